#pragma once

#include "docks/ArrowButton.h"
#include "docks/FoldArrow.h"
#include "docks/HSplitter.h"
#include "docks/MediaCompact.h"
#include "docks/MeterPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace SideDocks
{
/** The column at the right edge of the main window. It has up to three pages, each with one main panel:
    page 0 the Media page, page 1 the Sample Pads panel, page 2 the jam-room panel. With more than one
    page to show, a tab bar with two arrows stands at the top and a row of page dots at the bottom.
    Page 0 can also hold a lower section with a pinned video or the pinned visualiser. Under the main
    panel stand the pinned Meter Suite panels of that page, behind a splitter; a 250 ms timer keeps one
    panel for each Meter Suite whose "Pin to sidebar" is on.
    The host keeps ownership of the panels it hands in and sets the public pointers and flags directly,
    then calls resized. A hosted panel its host deletes leaves the sidebar as it goes.
    Thread: message
*/
class RightBar : public juce::Component, public juce::Timer
{
public:
    /** A sidebar over the Meter Suites listed in `suites`, its session's, which outlive it. */
    explicit RightBar(const MeterSuiteRegistry& suites);
    ~RightBar() override;

    static constexpr int numPages = 3, mediaPage = 0, padsPage = 1, jamRoomPage = 2;
    static constexpr int tabBarHeight = 28, dotRowHeight = 12, margin = 5, lowerHeaderHeight = 26;
    static constexpr int meterTickMs = 250, foldedMeterHeight = 22, splitterHeight = 10;

    /** After the sidebar changed its own layout (fold arrow, lower tab, pinned component). */
    std::function<void()> onLayoutChanged;
    /** With the asked-for page whenever it changes. */
    std::function<void(int page)> onPageChanged;
    /** With the shown page and its fraction once the user finished moving the splitter. */
    std::function<void(int page, float fraction)> onSplitChanged;
    /** With the lower tab when the user chose it. */
    std::function<void(int tab)> onBottomTabChanged;

    /** Weak, as the other hosted components: a host may delete its panel before the sidebar lays out
        again (the pads go before the jam-room tab as the window closes). */
    juce::Component::SafePointer<juce::Component> padsPanel, veyraPanel;
    bool padsPinned = false, mediaPinned = false;
    /** The name of the channel whose insert slots hold an effect, or an empty text (filled by the host). */
    std::function<juce::String(const InsertEffect*)> channelNameOf;

    /** Asks for page 0..2 (clamped); announce says its name to a screen reader. */
    void setPage(int page, bool announce);
    /** Steps from the shown page to the next available page in that direction. */
    void stepPage(int delta);
    /** The asked-for page, and the one that shows (the asked-for one when it has content). */
    int getPage() const noexcept { return page; }
    int getShownPage() const noexcept { return shownPage; }
    /** Sets the fraction of page 0 or 1 (the index is clamped) within 0.1..0.9. */
    void setSplit(int index, float fraction);
    float getSplit(int index) const noexcept { return splits[(size_t) juce::jlimit(0, numPages - 1, index)]; }
    /** Chooses the lower tab: 0 video, 1 visualiser. */
    void setBottomTab(int tab, bool announce);
    int getBottomTab() const noexcept { return bottomTab; }
    void setInviteBadge(bool waiting);
    bool hasInviteBadge() const noexcept { return inviteBadge; }
    void setPinnedVideo(juce::Component* video);
    bool isVisualiserFolded() const noexcept { return visualiserFolded; }

    /** The folds a window set keeps: "media" (the player folded to its heading), "list" (its song list
        collapsed), "vis" (the lower visualiser folded) and "meters" (each meter panel folded, in order). */
    juce::var foldState() const;
    /** Folds or opens what differs from a record of `foldState` through the same steps a click takes;
        the visualiser's fold is set quietly; a missing flag counts as open. Anything but an object
        changes nothing. */
    void applyFoldState(const juce::var& state);
    void setPinnedVisualiser(juce::Component* visualiser);

    /** True when any page has something to show; only then does the window show the sidebar. */
    bool hasContent() const;
    bool isPageAvailable(int p) const;
    bool areTabsShown() const noexcept { return tabsShown; }

    MediaCompact& getMedia() noexcept { return media; }
    /** The pinned Meter Suite panels, in the order of the process-wide Meter Suite list. */
    const std::vector<std::unique_ptr<MeterPanel>>& getMeterPanels() const noexcept { return meterPanels; }
    /** The page a meter panel stands on: 0 under the Player, 1 under the Sample Pads. */
    int meterPage(const MeterPanel& panel) const;
    juce::TextButton& getPageTab(int p) noexcept
    {
        return pageTabs[(size_t) juce::jlimit(0, numPages - 1, p)];
    }
    ArrowButton& getLeftArrow() noexcept { return leftArrow; }
    ArrowButton& getRightArrow() noexcept { return rightArrow; }
    HSplitter& getSplitter() noexcept { return splitter; }
    FoldArrow& getVisualiserFold() noexcept { return visualiserFold; }
    juce::TextButton& getLowerTab(int tab) noexcept { return lowerTabs[(size_t) juce::jlimit(0, 1, tab)]; }
    juce::Rectangle<int> getContentArea() const noexcept { return contentArea; }
    juce::Rectangle<int> getMainArea() const noexcept { return mainArea; }

    static juce::String pageName(int page);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    /** Keeps the meter panels in step with the pinned Meter Suites and refreshes their headings. */
    void timerCallback() override;
    /** The bar keeps in step on a timer of its own, every meterTickMs. An owner whose tick already runs
        stops that timer here and calls timerCallback at about that pace, so the bar costs the framework's
        timer thread no wakes of its own. */
    void followOwnersTick() { stopTimer(); }

private:
    void layoutContent();
    void dragSplit(int dy);
    void installComponent(juce::Component::SafePointer<juce::Component>& slot, juce::Component* replacement,
                          bool makeVisible);

    MediaCompact media;
    std::array<juce::TextButton, numPages> pageTabs;
    std::array<juce::TextButton, 2> lowerTabs;
    ArrowButton leftArrow, rightArrow;
    HSplitter splitter;
    FoldArrow visualiserFold;

    juce::Component::SafePointer<juce::Component> pinnedVideo, pinnedVisualiser;
    bool visualiserFolded = false;
    int bottomTab = 0;
    bool tabsShown = false;
    int page = 0, shownPage = 0;
    int splitDragStart = 0;
    std::array<float, numPages> splits{0.5f, 0.5f, 0.5f};
    bool inviteBadge = false;
    juce::Rectangle<int> dotsArea, contentArea, mainArea;
    const MeterSuiteRegistry& listedSuites;
    std::vector<std::unique_ptr<MeterPanel>> meterPanels;
    std::vector<int> lastMeterPages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RightBar)
};
} // namespace SideDocks
