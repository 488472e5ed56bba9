#pragma once

#include "app/OnDemandTextField.h"
#include "app/ValueEntry.h"
#include "docks/DockHeading.h"
#include "docks/FineSlider.h"
#include "docks/SmallButton.h"
#include "karaoke/SubtitleBar.h"
#include "player/PlayerModel.h"
#include "player/SongList.h"
#include "player/ui/ProKey.h"
#include "player/ui/ShiftWheelOnly.h"
#include "player/ui/ZoomWave.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace SideDocks
{
/** The media player in miniature that the right sidebar shows on its Media page, a view of the player
    model (`getModel`, asked on every use): its transport keys, now-playing lines, waveform, volume and
    switches show and drive the model, and its song list shows the model's shared view, sort and search,
    with the Media window open or not. It owns no player, library or settings; what needs a window of
    the media player's (the song menu, the file choosers, the lyrics and video windows, a take) it asks
    its owner for. Without a model it shows its frame and "No song loaded" and does nothing. The song
    list selects the model's shared selection and folds by its shared flag; it keeps its own smooth
    scrolling, column scrolling and drag reordering.
    Thread: message
*/
class MediaCompact : public juce::Component,
                     public juce::FileDragAndDropTarget,
                     public juce::Timer,
                     public juce::ScrollBar::Listener
{
public:
    MediaCompact();
    ~MediaCompact() override;

    static constexpr int rowHeight = 30, headingHeight = 22, tickMs = 66, smoothTickMs = 16, numKeys = 9;

    /** The media library and player model; null while there is none. */
    std::function<PlayerLib::PlayerModel*()> getModel;
    /** The window's key commands, which the list's keys answer to, and the learn the keys' menus start;
        null while there are none. */
    void useCommands(CommandRegistry* registry);
    CommandRegistry* commands() const noexcept { return keyCommands; }
    /** The lyrics engine the sung line reads; may be empty. */
    std::function<Karaoke::Engine*()> getLyrics;
    /** The Record key: a take starts or stops. */
    std::function<void()> onRecord;
    /** The other transport keys, by the Media window's numbering: the owner's transport, the one the
        key commands run (a Stop while a take records ends the take); without one, the model's. */
    std::function<void(int control)> onControl;
    /** A take runs, and how long it is so far. */
    std::function<bool()> isRecording;
    std::function<double()> recordedSeconds;
    /** The LYRICS and VIDEO switches: the windows open or close; the queries say whether one is open. */
    std::function<void(bool)> onShowLyrics, onShowVideo;
    std::function<bool()> isLyricsShown, isVideoShown;
    /** OPEN: the file chooser for songs that join the playlist (empty: none). */
    std::function<void(const juce::String& playlist)> onChooseFiles;
    /** Dropped files and folders are imported into the playlist (empty: none). */
    std::function<void(const juce::StringArray& paths, const juce::String& playlist)> onImport;
    /** The view menu's playlist items: "+ New Playlist", and the folder chooser (into the playlist
        named, or with an empty name each folder a playlist of its own). */
    std::function<void()> onNewPlaylist;
    std::function<void(const juce::String& playlist)> onChooseFolders;
    /** A right click on a song: the song menu for the selected files, `clicked` the song clicked. */
    std::function<void(const juce::StringArray& files, const juce::String& clicked)> onSongMenu;
    /** The playback volume was set (dB): the owner keeps it. */
    std::function<void(double)> onVolumeChanged;
    /** Opens the Media window or brings it to the front. */
    std::function<void()> onOpenMediaWindow;
    /** Takes the player out of the sidebar. */
    std::function<void()> onUnpin;
    /** The player changed its own layout; the sidebar lays out again. */
    std::function<void()> onLayoutChanged;

    bool isFolded() const noexcept { return folded; }
    /** Whether the song list is collapsed: the model's flag, shared with the Media window for the run. */
    bool listCollapsed() const;

    /** Folds the player to its heading row or opens it again. */
    void foldStep();
    /** Collapses the song list to its header row or opens it again. */
    void listFoldStep();
    /** The text of the now-playing line and of the time line under it. */
    juce::String nowPlayingLine() const;
    juce::String timeLine() const;
    /** One step of the timer: a smooth-scroll step, and (every fourth step while one runs) a refresh. */
    void tick();
    /** True while the player is on screen and its timer follows the model. */
    bool isFollowing() const noexcept { return isTimerRunning(); }
    /** One refresh: the waveform, search text, list, scroll bars, volume and keys follow the model. */
    void refresh();
    /** The keys and switches (Loop, Shuffle, AUTO GAIN, its target, VIDEO, LYRICS) follow the model. */
    void refreshControls();
    /** Builds the rows of the model's view again and applies the search filter. */
    void rebuildList();
    /** The rows of the model's view, sorted, and the indices of those the list shows, in order. */
    const std::vector<PlayerLib::SongRow>& rows() const noexcept { return songRows; }
    const std::vector<int>& shownRows() const noexcept { return shown; }
    /** The title of a row; empty for none. */
    juce::String rowTitle(int row) const;
    bool isRowSelected(int row) const;
    /** The files of the selected rows, in list order. */
    juce::StringArray selectedFiles() const;
    /** Selects a row as a click with the modifiers does (Shift a range, Ctrl one more). */
    void selectRow(int row, juce::ModifierKeys mods);
    /** Plays the row's song (double click, Return). */
    void playRow(int row);
    /** What the player said last (a sort, a move), as a screen reader hears it. */
    const juce::String& lastMessage() const noexcept { return said; }
    /** Says how something went: kept as the last message and told to a screen reader. */
    void say(const juce::String& text);
    /** Selects every song the list shows. */
    void selectAll();
    /** Undoes (`back`) or redoes the newest library step and says which; a playlist view whose playlist
        went shows all songs. */
    void stepLibrary(bool back);
    /** The columns as the list shows them: the library's stored layout of the songs table. */
    juce::TableHeaderComponent& getColumnLayout() noexcept { return columnLayout; }
    float getScroll() const noexcept { return scroll; }
    float getScrollTarget() const noexcept { return scrollTarget; }
    float getColumnOffset() const noexcept { return columnOffset; }
    bool isSmoothScrolling() const noexcept { return smoothScrolling; }
    int getDropRow() const noexcept { return dropRow; }
    /** The playlist on display when the model's view is one that still exists, else empty. */
    juce::String targetPlaylist() const;

    /** A visible column of the list: id, x from the list's left and width. */
    struct ColumnSpan
    {
        int id = 0, x = 0, width = 0;
    };
    std::vector<ColumnSpan> columns() const;

    // Controls, reachable by tests and by the sidebar.
    Heading& getHeading() noexcept { return heading; }
    SmallButton& getOpenButton() noexcept { return openButton; }
    SmallButton& getUnpinButton() noexcept { return unpinButton; }
    RecorderUi::ProKey& getKey(int index) noexcept
    {
        return *keys[(size_t) juce::jlimit(0, numKeys - 1, index)];
    }
    juce::Slider& getVolumeSlider() noexcept { return volume; }
    RecorderUi::ProToggle& getAutoGainToggle() noexcept { return autoGainToggle; }
    RecorderUi::ProToggle& getVideoToggle() noexcept { return videoToggle; }
    RecorderUi::ProToggle& getLyricsToggle() noexcept { return lyricsToggle; }
    juce::TextButton& getTargetButton() noexcept { return targetButton; }
    juce::TextButton& getListFoldButton() noexcept { return listFoldButton; }
    juce::TextButton& getListButton() noexcept { return listButton; }
    juce::TextButton& getOpenSongsButton() noexcept { return openSongsButton; }
    juce::TextButton& getSortButton() noexcept { return sortButton; }
    OnDemandTextField& getSearchBox() noexcept { return searchBox; }
    juce::ScrollBar& getListScrollBar() noexcept { return listBar; }
    juce::ScrollBar& getColumnScrollBar() noexcept { return columnBar; }
    PlayerLib::ZoomWave& getWave() noexcept { return wave; }
    Karaoke::SubtitleBar& getSubtitleBar() noexcept { return subtitleBar; }
    juce::Rectangle<int> getListArea() const noexcept { return listArea; }
    juce::Rectangle<int> getColumnHeaderArea() const noexcept { return columnHeader; }
    juce::Rectangle<int> getNowPlayingArea() const noexcept { return nowPlayingBox; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void timerCallback() override;
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;

    /** True for a file or folder the player takes when dropped. */
    static bool isDroppable(const juce::File& file);

private:
    using VolumeSlider = RecorderUi::ShiftWheelOnly<ValueEntry::TypeInOnDoubleClick<FineSlider>>;

    PlayerLib::PlayerModel* model() const { return getModel ? getModel() : nullptr; }
    void makePlayerControls();
    void makeListControls();
    void refreshListControls();
    /** The fold button's caption: the arrow, with the word "PLAYLIST" when asked (and always, with the
        song count, while the list is collapsed). */
    juce::String foldCaption(bool withWord) const;
    /** The width a text button needs to show the caption whole. */
    static int captionWidth(const juce::String& caption);
    /** The narrowest the fold button gets: its arrow alone. */
    static constexpr int foldArrowWidth = 24;
    void layoutList(juce::Rectangle<int> rest);
    /** The Auto Gain, target, video and lyrics switches, on as many rows (taken from the top) as they need.
     */
    void layoutToggles(const std::function<juce::Rectangle<int>(int)>& take, int d);
    void paintList(juce::Graphics& g);
    void paintColumnHeader(juce::Graphics& g);
    void paintRows(juce::Graphics& g, PlayerLib::PlayerModel& m);
    /** The stored column layout taken up when it changed; `store` writes the list's own into the
        library. */
    void followColumns(PlayerLib::PlayerModel& m);
    void storeColumns();
    void showWaveOf(PlayerLib::PlayerModel& m);
    void showPlayMenu();
    void showViewMenu();
    void showSortMenu();
    void showColumnMenu(juce::Rectangle<int> screenArea);
    void applySort(int columnId, bool forwards);
    void setVolume(double db);
    bool runCommand(const juce::KeyPress& key);
    void deleteSelected();
    void searchChanged();
    void sortBy(int columnId);
    void updateScrollBars();
    void setScroll(float newScroll);
    float maxScroll() const;
    float maxColumnOffset() const;
    void smoothStep();
    void followPlayingSong();
    int rowAt(int y) const;
    int columnEdgeAt(int x) const;
    bool mayDragRows() const;
    void selectStep(int delta);

    /** Hears of the player coming on screen or leaving it, through its own or an owner's showing. */
    class ShowWatch : public juce::ComponentMovementWatcher
    {
    public:
        explicit ShowWatch(MediaCompact& watched) : juce::ComponentMovementWatcher(&watched), compact(watched)
        {
        }

        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;
        void componentMovedOrResized(bool, bool) override {}
        void componentPeerChanged() override {}
        void componentVisibilityChanged() override { compact.followShowing(); }

    private:
        MediaCompact& compact;
    };

    /** Starts the timer, with a refresh at once, when the player comes on screen; stops it when it goes. */
    void followShowing();

    bool folded = false;
    /** The fold button shows its word: the sidebar leaves room for it beside the list's name. */
    bool foldWordShown = true;
    /** The collapsed flag while there is no model. */
    bool ownListCollapsed = false;
    Heading heading;
    SmallButton openButton, unpinButton;
    std::array<std::unique_ptr<RecorderUi::ProKey>, numKeys> keys;
    CommandRegistry* keyCommands = nullptr;
    VolumeSlider volume;
    juce::Rectangle<int> volumeLabelBox, volumeValueBox, nowPlayingBox, waveBox, listArea;
    Karaoke::SubtitleBar subtitleBar;
    juce::Rectangle<int> columnHeader, listHeader;
    juce::ScrollBar columnBar{false};
    float columnOffset = 0.0f;
    int resizeColumn = 0, resizeStartWidth = 0, resizePressX = 0;
    juce::ScrollBar listBar{true};
    RecorderUi::ProToggle autoGainToggle{"AUTO GAIN"};
    juce::TextButton targetButton, listFoldButton, listButton, openSongsButton, sortButton;
    RecorderUi::ProToggle videoToggle{"VIDEO"}, lyricsToggle{"LYRICS"};
    bool dragHover = false;
    // At rest a field, not a framework editor, since the player shows it at all times.
    OnDemandTextField searchBox;
    PlayerLib::ZoomWave wave;

    std::vector<PlayerLib::SongRow> songRows;
    std::vector<int> shown;
    /** What `songRows` were built from: the model's change count and view. */
    struct Built
    {
        const PlayerLib::PlayerModel* model = nullptr;
        int changes = -1, view = -1, sortColumn = 0;
        bool sortForwards = true;
        juce::String viewKey, search, needle;
        bool operator==(const Built&) const = default;
    } built;
    /** The selected songs: the model's shared selection (the Media window's too); empty without one. */
    juce::StringArray& selected();
    const juce::StringArray& selected() const;
    juce::StringArray noSelection;
    juce::String selectionAnchor, said;
    juce::TableHeaderComponent columnLayout;
    juce::String defaultColumns, appliedColumns;
    juce::String waveSong;
    bool waveDetailed = false;
    float scroll = 0.0f, scrollTarget = 0.0f;
    bool smoothScrolling = false;
    int pressedSong = -1, dropRow = -1;
    bool dragging = false;
    int pressX = 0, pressY = 0;
    int lastPlayingRow = -1;
    int tickCount = 0;
    bool wasPlaying = false;
    ShowWatch showWatch{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MediaCompact)
};
} // namespace SideDocks
