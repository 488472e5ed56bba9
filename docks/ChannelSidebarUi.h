#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ContentSizeLimits.h"
#include "app/WindowBoundsWatch.h"
#include "app/WindowPlace.h"
#include "docks/ChannelSidebarSections.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

class ChannelStrip;
class MixerModel;

/** The channels list: every channel under its type heading, searched, shown, hidden and folded. */
namespace ChannelSidebarUi
{
/** How the list reaches the mixer; the main window fills it. Any member may be empty. */
struct Host
{
    std::function<std::vector<ChannelStrip*>()> getStrips;
    std::function<void(const std::vector<ChannelStrip*>&, bool shown)> setShown;
    std::function<void(ChannelStrip*)> selectStrip;
    std::function<void(const std::vector<ChannelStrip*>&, ChannelStrip* focus)> selectStrips;
    /** The mixer's range from its selection anchor to the strip, taking between them the channels that
        the predicate (type, number) names; the number selected, or nothing without an anchor. */
    std::function<std::optional<size_t>(ChannelStrip& to, const std::function<bool(int, int)>& takes)>
        selectRange;
    std::function<juce::String()> getFolds;
    std::function<void(const juce::String&)> setFolds;
    std::function<juce::String()> getSizes;
    std::function<void(const juce::String&)> setSizes;
};

/** The list panel. It changes the mixer only through its host.
    Thread: message */
class Panel : public juce::Component,
              private juce::AsyncUpdater,
              private juce::Timer,
              private juce::TextEditor::Listener,
              private juce::ListBoxModel
{
public:
    /** One entry: a channel (strip set) or a type heading (heading set, with its channel count). */
    struct Row
    {
        juce::Component::SafePointer<ChannelStrip> strip;
        juce::String heading;
        int count = 0;
    };

    /** With a mixer, the strip sections block at the bottom edits that mixer's shared sections. */
    explicit Panel(Host host, MixerModel* sections = nullptr);
    ~Panel() override;

    using FoldHeader = SectionsHeader;
    static constexpr int numSections = 11;
    /** The section's name as its toggle shows it ("Input" ... "Control"). */
    static juce::String sectionName(int id);
    /** Sets every toggle from its section's shared flag, without click notification. */
    void syncSectionToggles();
    /** The section before which a lifted toggle dropped at that screen point goes: -1 at the end (at or
        below the lowest toggle), -2 nowhere (on no toggle, or on the dragged one itself). */
    int sectionToggleAt(juce::Point<int> screen, const SecToggle* dragged) const;
    /** Stores the sections block's height and the second stored height through the host. */
    void saveSizes();
    bool hasSections() const noexcept { return sectionsMixer != nullptr; }
    SecToggle& getSectionToggle(int id) noexcept { return *sectionToggles[id]; }
    FoldHeader& getSectionsHeader() noexcept { return sectionsHeader; }
    Grip& getSectionsGrip() noexcept { return grip; }
    juce::TextButton& getShowAllSections() noexcept { return showAllSections; }
    juce::TextButton& getHideAllSections() noexcept { return hideAllSections; }
    juce::Viewport& getSectionsViewport() noexcept { return sectionsViewport; }
    /** The height the last layout gave the toggle area (0 folded), and the stored one (-1 first size). */
    int getSectionsHeight() const noexcept { return laidOutSections; }
    int getStoredSectionsHeight() const noexcept { return storedSections; }
    juce::Rectangle<int> getSectionsBlock() const noexcept { return sectionsBlock; }

    /** Called after the user flipped "On top", once the enclosing window follows it. */
    std::function<void(bool)> onTopChanged;
    /** Called after the user flipped "PIN", with its new state; the host moves the panel. */
    std::function<void(bool)> onPinChanged;
    /** The host placed the panel: sets "PIN" without notification; "On top" shows only unpinned. */
    void setPinned(bool pinned);
    juce::ToggleButton& getPinButton() noexcept { return pinButton; }
    juce::ToggleButton& getOnTopButton() noexcept { return onTopButton; }

    static constexpr int rowHeight = 20;

    /** The heading key of a channel type: "AUDIO", "INSTRUMENT", "AUX", "GROUP", "MASTER". */
    static juce::String typeHeading(int type);

    /** Rebuilds the rows when forced or when a name, shown state, selection, type, fold or the search
        changed since the last build. */
    void refresh(bool force);
    /** Posts one forced refresh; further calls while it waits do nothing. */
    void queueRefresh();
    /** Whether the list looks for changes of the mixer every 250 ms (from the start); without it, rows
        change only when asked to or when one finds its strip gone. */
    void setPolling(bool on);

    /** Folds or unfolds the heading of the row and stores the fold set. */
    void toggleFold(int row);
    /** True when the key is folded and no search keeps it open. */
    bool isFolded(const juce::String& key) const;
    /** Shows or hides the row's channel (or the selected channels, or a Shift range). */
    void toggleRowShown(int row, juce::ModifierKeys mods);
    void setAllShown(bool show);
    /** Shows the selected channels only; nothing when none is selected. */
    void showOnlySelected();

    const std::vector<Row>& getRows() const noexcept { return rows; }
    const std::set<juce::String>& getFoldSet() const noexcept { return folds; }
    /** The context menu of a channel row: show or hide its type or every channel, and channel groups. */
    void showTypeMenu(int row);
    /** Carries out a result of the row's context menu (0 and unknown ids do nothing). */
    void handleTypeMenuResult(int row, int result);
    /** The list's own keys, asked before the list moves its selection; true when handled. */
    bool handleListKey(const juce::KeyPress& key);
    /** The band at the right of each row where the eye stands, in the list's coordinates. */
    int eyeColumnX() const;

    juce::TextEditor& getSearchField() noexcept { return search; }
    juce::ListBox& getList() noexcept { return list; }
    juce::String getCountText() const { return countLabel.getText(); }
    juce::String getNameForRow(int row) override;

    void resized() override;
    void paint(juce::Graphics& g) override;
    /** The eye drag: a plain press on an eye shows or hides, the drag carries it over the rows passed. */
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    /** Changes that come together refresh the list once, after them. */
    void handleAsyncUpdate() override;
    void textEditorTextChanged(juce::TextEditor&) override;
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& e) override;
    void saveFolds();
    std::vector<ChannelStrip*> liveStrips() const;
    void buildSections();
    /** Places the sections block at the bottom of the area left and takes it (and the grip) off. */
    void layoutSections(juce::Rectangle<int>& area, int contentWidth);
    void toggleSectionsFold();
    void sectionModifierClick(SecToggle& toggle, juce::ModifierKeys mods);
    void paintOverSections(juce::Point<int> from, juce::Point<int> to);
    void markDropTarget(int target);
    void moveSectionByKey(SecToggle& toggle, int step);

    /** A list box that asks its handler first on every key press. */
    struct Rows : juce::ListBox
    {
        std::function<bool(const juce::KeyPress&)> onKey;
        bool keyPressed(const juce::KeyPress& key) override;
    };
    ChannelStrip* liveStripAt(int row) const;

    /** The channels the open context menu acts on, by type and number: the model's selected channels,
        those without a strip too, or the row's channel alone. */
    std::vector<std::pair<int, int>> menuTargets;
    juce::Component::SafePointer<ChannelStrip> menuStrip;
    MixerModel* sectionsMixer = nullptr;
    FoldHeader sectionsHeader;
    juce::OwnedArray<SecToggle> sectionToggles;
    juce::TextButton showAllSections, hideAllSections;
    int storedSections = -1, secondStored = -1, laidOutSections = 0, sectionsDragStart = 0;
    int sectionAnchor = -1, paintCount = 0, seenOrderVersion = -1;
    bool paintMode = false;
    juce::Viewport sectionsViewport;
    juce::Component sectionsContent;
    Grip grip;
    juce::Rectangle<int> sectionsBlock;
    int dragRow = -1, dragCount = 0;
    bool dragShows = true;
    std::set<juce::String> folds;
    Host host;
    std::vector<Row> rows;
    juce::String signature;
    int showAnchor = -1;
    juce::Label heading, countLabel;
    juce::TextEditor search;
    juce::TextButton showAll, hideAll, onlySelected;
    /** Toggle buttons drawn as buttons, lit while on. */
    struct LitToggle : juce::ToggleButton
    {
        void paintButton(juce::Graphics& g, bool over, bool down) override;
    };
    LitToggle onTopButton, pinButton;
    Rows list;

    JUCE_DECLARE_WEAK_REFERENCEABLE(Panel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Panel)
};

/** The Channels window: holds the panel while it is not pinned to the main window.
    Thread: message */
class Window : public juce::DocumentWindow
{
public:
    /** A window titled "Channels" on the desktop, owning the panel at 260 x 560, resizable within
        150..600 x 240..3000. */
    explicit Window(std::unique_ptr<Panel> panel);
    ~Window() override;

    /** The close button; the window does not close itself. */
    std::function<void()> onClose;
    /** The bounds after every move or resize while the window shows. */
    std::function<void(juce::Rectangle<int>)> onBoundsChanged;

    Panel* getPanel() const noexcept;

    void closeButtonPressed() override;

private:
    ContentSizeLimits limits{*this};
    WindowPlace::OpenOnWorkArea placement{*this};
    WindowPlace::BoundsWatch boundsWatch{*this, [this](juce::Rectangle<int> bounds)
                                         {
                                             if (onBoundsChanged)
                                                 onBoundsChanged(bounds);
                                         }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};
} // namespace ChannelSidebarUi
