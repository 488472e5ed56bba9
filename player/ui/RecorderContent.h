#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ContentSizeLimits.h"
#include "app/KnobSteps.h"
#include "app/ValueEntry.h"
#include "app/WindowPlace.h"
#include "karaoke/LyricsEditorWindow.h"
#include "karaoke/LyricsWindow.h"
#include "karaoke/SubtitleBar.h"
#include "player/ImportSearch.h"
#include "player/Library.h"
#include "player/MediaFiles.h"
#include "player/PlayerModel.h"
#include "player/PlayerView.h"
#include "player/PlayerWork.h"
#include "player/RecorderTake.h"
#include "player/SongList.h"
#include "player/WaveMaker.h"
#include "player/ui/PlayerWindows.h"
#include "player/ui/ProKey.h"
#include "player/ui/RecorderHost.h"
#include "player/ui/RecordingDisk.h"
#include "player/ui/ShiftWheelOnly.h"
#include "player/ui/TransportLcd.h"
#include "player/ui/SmoothList.h"
#include "player/ui/VideoWindow.h"
#include "player/ui/ZoomWave.h"
#include "setup/FaderMidi.h"

namespace RecorderUi
{
/** The playback volume knob. */
class VolumeKnob : public KnobSteps::SteppedSlider
{
public:
    VolumeKnob() = default;
    ~VolumeKnob() override = default;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
};

/** What a media window with a model of its own (one made without the program's) starts from when it is
    closed and opened again in the same run, kept by the window's maker; the program's model keeps these
    itself. */
struct SavedView
{
    PlayerLib::PlayerView view;
    juce::String currentSong;
    bool shuffle = false;
};

/** The media window's content: the player's controls and the song library with its sidebar and songs
    table, a view of the player model. The model's work (imports, tags, waveforms) runs without it; the
    content starts it and shows how it goes.

    Thread: message
*/
class Content : public juce::Component,
                public juce::Timer,
                public juce::TableListBoxModel,
                public juce::FileDragAndDropTarget,
                public PlayerLib::PlayerWork::Listener,
                public PlayerLib::RecorderTake::Listener,
                public PlayerLib::PlayerModel::Listener
{
public:
    using SongRow = PlayerLib::SongRow;
    using LibrarySnapshot = PlayerLib::LibrarySnapshot;

    /** One row of the library sidebar. */
    struct SideRow
    {
        juce::String label;
        int view = 0;
        juce::String key;
        bool header = false;
        bool newPlaylist = false;
        bool importFolder = false;
    };

    /** The sidebar's list model. */
    class SideModel : public juce::ListBoxModel
    {
    public:
        explicit SideModel(Content& owner) : content(owner) {}
        int getNumRows() override;
        void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
        juce::String getNameForRow(int row) override;
        void listBoxItemClicked(int row, const juce::MouseEvent& e) override;
        void backgroundClicked(const juce::MouseEvent& e) override;

    private:
        Content& content;
    };

    /** Notes changes of the songs table's columns, so they are stored once they settle. */
    class ColumnWatch : public juce::TableHeaderComponent::Listener
    {
    public:
        explicit ColumnWatch(Content& owner) : content(owner) {}
        void tableColumnsChanged(juce::TableHeaderComponent*) override;
        void tableColumnsResized(juce::TableHeaderComponent*) override;
        void tableSortOrderChanged(juce::TableHeaderComponent*) override {}

    private:
        Content& content;
    };

    explicit Content(Host host);
    ~Content() override;

    // Window and lifecycle
    void refreshSources();
    void saveView();
    /** The key press that the window does not keep for itself; true when it was used. */
    bool handleCommand(const juce::KeyPress& key);
    void addRecording(const juce::File& file);
    /** A recording the library took in: the list shows it and it waits in the paused player. */
    void showRecording(const juce::File& file);

    // Layout and window-set state
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void resetWindow();
    juce::var videoState() const;
    void setVideoState(const juce::var& state);

    // Sidebar
    void rebuildSidebar();
    void addSideGroup(const juce::String& title, int view,
                      const std::function<juce::String(const PlayerLib::SongInfo&)>& field);
    /** The sidebar row under a point of the content: -2 outside the list, -1 below its last row. */
    int sideRowAt(int x, int y) const;
    void updateDropTarget(int x, int y);
    /** The label of the view on display. */
    juce::String currentListName() const;

    // Song list and library edits
    void refreshSongs(const juce::String& selectFile);
    /** Puts the text into the search box and filters the list by it, trimmed, keeping the selected song
        (or the loaded one) selected; with announce the status line tells the number of rows. A trimmed
        text equal to the current search changes nothing. */
    void setSearchText(const juce::String& text, bool announce);
    void saveLibrary();
    /** After the model wrote the record: a failure shows in the status line, the karaoke queue follows. */
    void librarySaved();
    /** Why the last library write failed, as the status line says it; empty when it succeeded. */
    juce::String librarySaveError() const;
    void syncKaraoke();
    PlayerLib::Playlist* karaokePlaylist();
    PlayerLib::Playlist* findPlaylist(const juce::String& name);
    void pushUndo(const juce::String& label, bool withTags);
    bool undo();
    bool redo();
    void clearUndoHistory();
    void moveSongs(const juce::StringArray& files, int targetRow);
    void askPlaylistName(const juce::String& oldName, const juce::StringArray& files, juce::Component* anchor,
                         bool show);
    /** Adds dropped or chosen media (files and folders) to the library where they are, to a named
        playlist or to a new one made from a dropped folder's name. The media are looked for off the
        message thread, the search's progress with a Cancel shown meanwhile; `sayWhenNone` tells a
        folder choice that held no media. */
    void importFiles(const juce::StringArray& paths, const juce::String& playlistName, bool makeNewPlaylist,
                     bool sayWhenNone = false);
    void addToPlaylist(const juce::String& playlistName, const juce::StringArray& files);
    juce::String libraryKey(const juce::String& file) const;
    juce::File playerFolder() const;

    // Selection and status
    juce::StringArray selectedRows() const;
    void reselectRows(const juce::StringArray& files);
    /** Selects the rows of the files (scrolling the first into view on `scroll`) and shares them. */
    void selectSongs(const juce::StringArray& files, bool scroll);
    void setStatusText(const juce::String& text);
    void selectAll();
    /** The one selected song: loaded ready to play, or only shown while another song plays. */
    void announceSelectedSong();
    /** The player holds the stream of the file the content handed it. */
    bool isSongLoaded() const;
    /** Loads the song into the engine's player (unless it is loaded already) and starts it on `play`. */
    void loadSong(const juce::String& file, bool play);
    /** Shows the song's cached waveform, or asks for it and shows a hint meanwhile. */
    void showWaveform(const juce::String& file);
    /** The waveform view's text while no song is shown. */
    void showWaveHint();
    /** The waveform view's click: seeks the loaded song, or loads the shown one and starts it there. */
    void seekShownSong(double seconds);
    void setLoop(bool on);
    void setShuffle(bool on);
    void showPlayMenu(juce::Component* anchor);

    // Transport
    /** Runs a transport control by index: 0 Previous song, 1 Play / pause, 2 Stop, 3 Record, 4 Next
        song, 5 Loop, 6 Shuffle, 7 Back 5 seconds, 8 Forward 5 seconds; other indices do nothing. */
    void triggerControl(int index);
    /** What a transport key does, by the same index, at once: the model's control (a take for Record
        and for Stop while one records and no song plays), which key commands reach with the window open
        or closed; this window only shows what came of it. */
    void runTransport(int index);
    /** The model's Play / pause. */
    void playPause();
    /** The model plays the song `offset` places from the current one in the list on display (a random
        other one with Shuffle). */
    void playRelative(int offset);
    /** Starts the loaded song and counts a play. */
    void startPlaying();
    /** The model counted a play of the loaded song: its row shows it. */
    void playCounted();
    void stopPressed();
    double playProgress() const;
    juce::String nowPlayingTitle() const;
    juce::String shownSongName() const;
    juce::String rowTitle(int row) const;
    bool isRowSelected(int row) const;
    void selectRow(int row, juce::ModifierKeys mods);
    void playRow(int row);
    void updateAutoGainControls();
    void setAutoGain(bool on);
    juce::String autoTargetText() const;
    void showAutoTargetMenu(juce::Component* anchor);

    // Songs table
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    juce::String getCellTooltip(int row, int column) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void cellDoubleClicked(int row, int column, const juce::MouseEvent& e) override;
    void returnKeyPressed(int lastRowSelected) override;
    void deleteKeyPressed(int lastRowSelected) override;

    // Mouse and drops
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // Recording
    /** The growing waveform of a running take. */
    struct LiveWave
    {
        PlayerLib::Waveform wave;
        juce::int64 framesCovered = 0;
        float runMin = 1.0f, runMax = -1.0f;
        int framesInPair = 0;
        juce::uint32 lastHandOverMs = 0;
    };

    /** REC: the checks that refuse a take with their texts and alerts, then the take's start. */
    void startRecording();
    /** One step of a running take (the take drains the rings into its files, checks the disk and the
        maximum time), then the live waveform. */
    void pumpRecording();
    void stopRecording();
    /** The take as the window shows it: the keys and the status line follow its start, the live
        waveform its frames, the report and the library its end. */
    void takeStarted() override;
    void takeWrote(const juce::AudioBuffer<float>& block, int numFrames) override;
    void takeDiskChecked(juce::int64 freeBytes) override;
    void takeStopped() override;
    /** A take runs. */
    bool recording() const noexcept { return take.isRunning(); }
    /** The rate of the running or last take, as the remaining time and the live waveform count it. */
    double recRate() const noexcept { return take.sampleRate(); }
    juce::String remainingText(juce::int64 freeBytes) const;
    /** What the running take records: the armed channel's name, their count, or the source box. */
    juce::String recordingSourceText() const;
    /** Bytes per second of one stereo file of the take format at the take's rate. */
    double takeBytesPerSecond() const;
    void resetLiveWave();
    void addLivePeaks(const juce::AudioBuffer<float>& block, int numFrames);
    void refreshLiveWave();
    /** The format of new takes, as the menu and the display name it. */
    juce::String takeFormatText() const;
    void showRetroMenu();
    /** A choice of the REC key's menu; `wasOn` is Retrospective Record when the menu opened. */
    void retroMenuResult(int result, bool wasOn);
    void updateRetroKey();
    /** Has the model's work convert the finished WAV files of a take when the format asks for it. */
    void startConversion(const std::vector<juce::File>& files);

    // Song menu
    /** A right click on a row opens the song menu. */
    void cellClicked(int row, int columnId, const juce::MouseEvent& e) override;
    /** The song menu for the selection, `row` being the row clicked. */
    juce::PopupMenu songMenu(int row) const;
    void showSongMenu(int row);
    void songMenuResult(int result, const juce::String& clicked, const juce::StringArray& files);
    void copySongs(const juce::StringArray& files);
    void pasteIntoPlaylist(const juce::String& name);
    void removeFromPlaylist(const juce::StringArray& files);
    void removeFromLibrary(const juce::StringArray& files);
    /** Asks, then moves the files to the desktop trash and cleans the library. */
    void trashMany(const juce::Array<juce::File>& files);
    void trashFiles(const juce::Array<juce::File>& files);
    void askInfo(const juce::File& file);
    void askRename(const juce::File& file);
    void renameSong(const juce::File& file, const juce::String& typed);
    /** A song that leaves the list stops being shown, and stops playing when asked. */
    void forgetShownSong(const juce::String& file, bool unloadWhenCurrent);

    // Importing songs
    using ImportTask = PlayerLib::PlayerWork::ImportTask;

    /** The file chooser for media files (OPEN); the chosen files are imported into the playlist. */
    void chooseFiles(const juce::String& playlist);
    /** The folder chooser: into the named playlist, or each folder a playlist of its own. */
    void chooseFolders(const juce::String& playlist);
    /** A playlist name not used yet: the base, else the base with 2, 3, ... */
    juce::String uniquePlaylistName(const juce::String& base, const juce::StringArray& taken) const;
    /** The "Add songs" dialog for the tasks, of `bytes` together: copy into the Player folder or use the
        files where they are. */
    void askImport(const std::vector<ImportTask>& tasks, juce::int64 bytes);
    void startImport(const std::vector<ImportTask>& tasks, bool copy);
    /** How the model's work goes, as the status line and the list show it. */
    void importStep(const juce::String& file, bool ok) override;
    void importFinished(int count, int failed, bool copied) override;
    void tagsRead(const juce::String& key, bool readable, int failures) override;
    void waveformReady(const juce::File& song, bool detailed) override;
    void conversionDone(const std::vector<juce::File>& converted, bool allConverted) override;
    /** False while a remote helper controls the program (the guard runs its notice then). */
    bool mayOpenFileDialog() const;

    // Playlist files and menu
    void showPlaylistMenu(const juce::String& name);
    void playlistMenuResult(int result, const juce::String& name);
    /** Builds the M3U8 text of a playlist and opens the save chooser. */
    void exportPlaylist(const juce::String& name);
    /** The M3U8 text of a playlist's songs that the library holds; empty when there is no such playlist. */
    juce::String playlistText(const juce::String& name) const;
    /** Writes an exported playlist (an extension other than m3u8 or m3u becomes m3u8) and reports. */
    void writePlaylistFile(const juce::String& text, const juce::File& chosen);
    void chooseListFile(bool fromMusicLibrary);
    /** Reads a playlist file or a music library off the message thread, its progress with a Cancel
        shown meanwhile, and imports the playlists found in it. */
    void importListFile(const juce::File& file, bool fromMusicLibrary);
    /** Asks to add what a search of a playlist file found, or says why there is nothing. */
    void importPlaylists(const PlayerLib::ImportSearch::Found& found);

    void timerCallback() override;

    // Lyrics views
    /** Shows (true) or hides the lyrics of the player's song: the model's switch, which the Lyrics
        window and every LYRICS toggle follow. */
    void compactShowLyrics(bool open);
    /** The LYRICS toggle follows the model's switch, wherever it was set. */
    void lyricsShownChanged() override;
    /** A song loaded from anywhere (a key command, the compact player, this window) shows its waveform
        and its row selected. */
    void transportChanged() override;
    /** What a transport control came to, from this window or anywhere else: the status line says it. */
    void transportSaid(const juce::String& text) override;
    /** The Lyrics window, the player windows' (it lives on without this window); null while none is
        open. */
    Karaoke::LyricsWindow* lyricsWindow() const noexcept { return windows.lyricsWindow(); }
    /** The songs table's menus (sort by a column, the library views and playlists, the columns) as
        built, and what a choice in each does. */
    juce::PopupMenu makeSortMenu() const;
    void applySortChoice(int column);
    juce::PopupMenu makeViewMenu(std::vector<int>& rowOfId, juce::String& shownPlaylist);
    void applyViewChoice(int result, const std::vector<int>& rowOfId, const juce::String& shownPlaylist,
                         juce::Component* panel, const std::function<void()>& onDone);
    juce::PopupMenu makeColumnMenu() const;
    void applyColumnChoice(int result);

    /** Keeps the Video window in step with the loaded song: opens it for a video, closes it for a song
        without one, hands it the player's state. Runs on every tick; the player windows do the work,
        which goes on without this window. */
    void followVideo();
    /** The VIDEO switch: the player windows open or close the Video window; the switch follows. */
    void setVideoShown(bool show);
    /** Moves the video into the mixer's sidebar or back; with `store` the choice is kept. */
    void setVideoPinned(bool pin, bool store);
    void closeVideoWindow();
    void updateVideoToggle();
    /** The LYRICS switch shows whether the lyrics show (the Lyrics window is open). */
    void updateLyricsToggle();
    /** A song is loaded and its file has a picture. */
    bool isVideoLoaded() const;
    /** The Video window of the player windows; null while none is open. */
    VideoWindow* videoWindow() const noexcept { return windows.videoWindow(); }
    /** The song the user closed the Video window for: it stays closed for that song. */
    const juce::String& videoClosedFor() const noexcept { return windows.videoClosedFor(); }
    /** Opens the editor of the loaded song's lyric file, or brings the open one to the front; the player
        windows keep it. */
    void showLyricsEditor();
    Karaoke::LyricsEditorWindow* lyricsEditorWindow() const noexcept { return windows.lyricsEditorWindow(); }
    /** The loaded song as the lyrics views read it; `seek` fills in seekTo. */
    Karaoke::Feed lyricsFeed(bool seek);
    /** The song name cell's lyrics state ("  (lyrics ready)"), empty for a song the engine does not list. */
    juce::String lyricsSuffix(const juce::String& file) const;
    /** The text a song-table cell shows, without the play marker. Thread: message. */
    juce::String cellText(int row, int column) const;
    /** What a screen reader hears for a row: the song's title, its artist when it has one and its
        length; empty for a row outside the list. */
    juce::String songRowName(int row) const;

    /** The library keys copied with Copy: the session's, or the content's own. */
    juce::StringArray& songClipboard() noexcept;
    const juce::StringArray& songClipboard() const noexcept;
    /** Where a content with a model of its own keeps its view when it closes; null for the program's
        model, or when its maker keeps none. */
    SavedView* savedView() const noexcept;

    /** Set by the window that holds the content: its always-on-top follows ON TOP. */
    std::function<void(bool)> onTopChanged;

    // Members, in construction order.
    SideModel sideModel{*this};
    juce::ListBox sideList{"library", &sideModel};
    Host host;
    /** The song clipboard of a content made without the session's. */
    juce::StringArray ownSongClipboard;
    /** The model of a content made without one (a content on its own, as the tests make it). */
    std::unique_ptr<PlayerLib::PlayerModel> ownModel;
    /** The library and player this content shows and drives. */
    PlayerLib::PlayerModel& model;
    /** The lyrics engine of a content made without one. */
    std::unique_ptr<Karaoke::Engine> ownLyrics;
    /** The lyrics engine that makes the lyrics of this library's Karaoke playlist. */
    Karaoke::Engine& lyrics;
    /** The key commands and learn of a content made without the session's. */
    std::unique_ptr<CommandRegistry> ownCommands;
    /** The key commands the content answers to and the learn its menus start. */
    CommandRegistry& commands;
    /** The Video and Lyrics windows of a content made without the session's. */
    std::unique_ptr<PlayerWindows> ownWindows;
    /** The Video and Lyrics windows of the player's song, which this content switches and shows. */
    PlayerWindows& windows;
    /** The model's library record. */
    PlayerLib::Library& library;
    /** The take that REC records, in the engine's rings and the Player folder. */
    PlayerLib::RecorderTake take{model, host.retro, host.armRecorder};
    /** The model's change count the list last showed: a change made elsewhere refreshes it. */
    int seenChanges = -1;
    /** The view the model keeps for every window and the compact player: shown here, changed here. */
    PlayerLib::PlayerView& shared = model.view();
    int& currentView = shared.view;
    juce::String& currentViewKey = shared.viewKey;
    std::vector<SideRow> sideRows;
    std::vector<SongRow> rows;
    int& sortColumn = shared.sortColumn;
    bool& sortForwards = shared.sortForwards;
    juce::TextButton outputButton, openButton, resetButton, cancelImportButton, targetButton;
    PlayerLib::ZoomWave wave;
    juce::TextEditor searchBox;
    /** What the search box showed when this view last wrote it or heard its change: a text the box
        holds beyond it is a change whose message has not arrived yet, which the shared view must not undo. */
    juce::String searchBoxText;
    juce::Label volumeLabel, statusLabel;
    juce::ComboBox sourceBox;
    std::vector<SourceOption> sourceOptions;
    ShiftWheelOnly<ValueEntry::TypeInOnDoubleClick<VolumeKnob>> volumeKnob;
    ProKey recKey{4, "Record"}, stopKey{2, "Stop"}, playKey{3, "Play"}, prevKey{0, "Previous song"},
        nextKey{6, "Next song"}, backKey{1, "Back 5 seconds"}, forwardKey{5, "Forward 5 seconds"},
        loopKey{7, "Loop"}, shuffleKey{8, "Shuffle"};
    ProToggle onTopToggle{"ON TOP"}, pinToggle{"PIN"}, autoGainToggle{"AUTO GAIN"}, videoToggle{"VIDEO"},
        lyricsToggle{"LYRICS"};
    TransportLcd lcd;
    StereoMeter meter;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<juce::TableListBox> songsTable;
    /** After the lists they scroll, so they let go first. */
    SmoothList::Scroller tableScroller, sideScroller;
    /** The song the waveform view shows (the one loaded, or one selected while another plays). */
    juce::String shownSong;
    juce::AudioFormatManager formats;
    bool closing = false;
    ColumnWatch columnWatch{*this};
    bool columnsDirty = false;
    int columnsDirtySteps = 0;
    bool suppressColumnWatch = false;
    juce::String defaultColumns;
    bool quietSelection = false;
    juce::StringArray dragSongs;
    /** The shared selection as this table last showed or wrote it. */
    juce::StringArray sharedSelectionSeen;
    /** The song the model held when this window last followed it. */
    juce::String followedSong;
    bool dragArmed = false, dragMoved = false, announcePending = false;
    int dragRow = -1, dragInsertRow = -1;
    int dropRow = -1;
    bool dropNew = false;
    bool fileDragOver = false;
    LiveWave liveWave;
    bool listDirty = false;
    /** The library has been loaded: list refreshes before that would judge an empty record. */
    bool started = false;
    int listDirtySteps = 0;

    juce::Rectangle<int> transportPanel, wavePanel, sidePanel, listPanel, statusPanel;

    /** The sung line under the waveform, shown while the loaded song has lyrics or a lyrics job. */
    Karaoke::SubtitleBar subtitleBar;
    int lyricsChangeCount = 0;

private:
    /** The stored column layout last taken up: another view's layout is taken up once it changes. */
    juce::String columnsSeen;
    /** The column layout as chosen (stored, put back or changed by the user); the header shows it fitted
        to the table's width. */
    juce::String chosenColumns;
    /** The header's layout and the table's width after the last fit: a report of that layout is the fit's
        own, not a change by the user. */
    juce::String fittedColumns;
    int fittedRoom = -1;
    /** The order the songs table's header was given or reported last. */
    int headerSortColumn = PlayerLib::numberColumn;
    bool headerSortForwards = true;

    void makeControls();
    void makeLyricsViews();
    /** Gives the subtitle bar the foot of the waveform panel while it is active. */
    void layoutSubtitleBar();
    /** Repaints the song list when the lyrics engine changed something. */
    void followLyricsEngine();
    void startUp();
    void restorePlayingSong();
    /** After an undo or redo step: a playlist view whose playlist went shows all songs. */
    void afterLibraryStep();
    /** Undo or redo: the newest step of one stack is put back and the present state goes onto the other. */
    bool takeStep(bool forwards, const juce::String& word);
    void announce(const juce::String& text);
    /** The timer's transport step: a waiting seek, and Loop or the next song at the end of a song. */
    void followTransport();
    /** The transport display after the loaded song: its time, length and time left, and its title. */
    void showTransportState();
    /** Takes up the sort, search, volume and column layout changed by another view of the model. */
    void followSharedView();
    /** Puts `layout` in the header as the chosen one, fitted to the table. */
    void showColumns(const juce::String& layout);
    /** Sets the shown columns' widths so they fill the table's width (see `fitColumnWidths`). */
    void fitColumns();
    /** A layout the header reports that is not the last fit becomes the chosen one, fitted at once; a
        column the user left keeps its chosen width. */
    void takeUpColumnChange();
    /** The table's selected songs become the shared selection, which every view shows and Play plays. */
    void shareSelection();
    /** The table selects the songs of the shared selection when another view changed it. */
    void followSharedSelection();
    /** The media output button: "Output: " and where the player goes. */
    void updateOutputButton();
    /** The level meter: bars falling 1.5 dB a step, the held peak only rising. */
    void showLevels();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Content)
};

/** The media window: a document window titled "Media" that owns its content. */
class Window : public juce::DocumentWindow
{
public:
    explicit Window(Host host);
    ~Window() override;

    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress& key) override;
    /** Hidden, the window keeps where it stood; shown again it goes back there, inside a present
        screen's work area. */
    void setVisible(bool shouldBeVisible) override;

    std::function<void()> onClose;
    Content* content = nullptr;

private:
    ContentSizeLimits limits{*this};
    WindowPlace::OpenOnWorkArea placement{*this};
    juce::Rectangle<int> placeWhenHidden;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};
} // namespace RecorderUi
