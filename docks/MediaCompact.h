#pragma once

#include "app/ValueEntry.h"
#include "docks/DockHeading.h"
#include "docks/FineSlider.h"
#include "docks/SmallButton.h"
#include "karaoke/SubtitleBar.h"
#include "player/ui/ProKey.h"
#include "player/ui/RecorderContent.h"
#include "player/ui/ZoomWave.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace SideDocks
{
/** The media player in miniature that the right sidebar shows on its Media page. It owns no player,
    library or settings: its transport keys and now-playing lines show the player model (`getModel`), and
    it asks `getContent` for the Media window's content on every use to list, sort and play from the
    list, so both always show the same state. Without a model it shows its frame and "No song loaded" and
    does nothing. The song list below the transport keeps its own search filter, smooth scrolling, column
    scrolling and drag reordering on top of the content's list.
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

    /** The Media window content, or null while there is none (filled by the host). */
    std::function<RecorderUi::Content*()> getContent;
    /** The media library and player model; empty takes the content's. */
    std::function<PlayerLib::PlayerModel*()> getModel;
    /** Opens the Media window or brings it to the front. */
    std::function<void()> onOpenMediaWindow;
    /** Takes the player out of the sidebar. */
    std::function<void()> onUnpin;
    /** The player changed its own layout; the sidebar lays out again. */
    std::function<void()> onLayoutChanged;

    bool isFolded() const noexcept { return folded; }
    /** The process-wide collapsed state of the song list; it survives the sidebar. */
    static bool& listCollapsed();

    /** Folds the player to its heading row or opens it again. */
    void foldStep();
    /** Collapses the song list to its header row or opens it again. */
    void listFoldStep();
    /** The text of the now-playing line and of the time line under it. */
    juce::String nowPlayingLine() const;
    juce::String timeLine() const;
    /** One step of the timer: a smooth-scroll step, and (every fourth step while one runs) a refresh. */
    void tick();
    /** One refresh: the waveform, search text, list, scroll bars, volume and keys follow the content. */
    void refresh();
    /** Takes the content's list again and applies the search filter. */
    void rebuildList();
    /** Indices into the content's rows that the list shows, in order. */
    const std::vector<int>& shownRows() const noexcept { return shown; }
    float getScroll() const noexcept { return scroll; }
    float getScrollTarget() const noexcept { return scrollTarget; }
    float getColumnOffset() const noexcept { return columnOffset; }
    bool isSmoothScrolling() const noexcept { return smoothScrolling; }
    int getDropRow() const noexcept { return dropRow; }
    /** The playlist on display when the content's view is one that still exists, else empty. */
    juce::String targetPlaylist() const;

    /** A visible column of the content's table header: id, x from the list's left and width. */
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
    juce::TextEditor& getSearchBox() noexcept { return searchBox; }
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

    RecorderUi::Content* content() const { return getContent ? getContent() : nullptr; }
    PlayerLib::PlayerModel* model() const;
    void makePlayerControls();
    void makeListControls();
    void refreshControls();
    void refreshListControls();
    void layoutList(juce::Rectangle<int> rest);
    /** The Auto Gain, target, video and lyrics switches, on as many rows (taken from the top) as they need.
     */
    void layoutToggles(const std::function<juce::Rectangle<int>(int)>& take, int d);
    void paintList(juce::Graphics& g);
    void paintColumnHeader(juce::Graphics& g, RecorderUi::Content& c);
    void paintRows(juce::Graphics& g, RecorderUi::Content& c);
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
    void say(const juce::String& text) const;

    bool folded = false;
    Heading heading;
    SmallButton openButton, unpinButton;
    std::array<std::unique_ptr<RecorderUi::ProKey>, numKeys> keys;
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
    juce::TextEditor searchBox;
    PlayerLib::ZoomWave wave;

    std::vector<int> shown;
    size_t shownFromCount = 0; // length of the content's list that `shown` was built from
    float scroll = 0.0f, scrollTarget = 0.0f;
    bool smoothScrolling = false;
    int pressedSong = -1, dropRow = -1;
    bool dragging = false;
    int pressX = 0, pressY = 0;
    int lastPlayingRow = -1;
    int lastWaveGeneration = -1;
    int tickCount = 0;
    bool wasPlaying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MediaCompact)
};
} // namespace SideDocks
