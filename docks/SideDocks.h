#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ChannelStrip;

/** The side columns of the main window. */
namespace SideDocks
{
/** The narrow bar left of the strips: it names the sections of the first shown strip at their heights,
    so a long mixer scrolled sideways keeps its landmarks. A click folds it to a thin edge and back.
    Thread: message
*/
class StripRail : public juce::Component, public juce::SettableTooltipClient
{
public:
    StripRail();

    static constexpr int width = 24, foldedWidth = 10, gap = 2;

    /** The strip whose sections the rail names; may return null. */
    std::function<ChannelStrip*()> firstStrip;
    /** Called after the rail was folded or unfolded. */
    std::function<void()> onFoldedChanged;

    /** Folds (true) or unfolds the rail; does not call onFoldedChanged. */
    void setFolded(bool shouldFold);
    bool isFolded() const noexcept { return folded; }

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;

    /** The rail's label of element 0..10 of a strip; empty for other numbers. */
    static juce::String elementLabel(int element);

private:
    bool folded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripRail)
};

/** The right sidebar that pinned panels (pads, media, meters, visualiser, jam room) share. No panel of
    this build pins itself into it, so it holds nothing and the main window keeps it hidden.
    Thread: message
*/
class RightBar : public juce::Component
{
public:
    RightBar();

    std::function<void()> onLayout;
    std::function<void(int page)> onPageChosen;
    std::function<void(int split, float position)> onSplitMoved;
    std::function<void(int tab)> onBottomTabChosen;

    static constexpr int numPages = 3;

    /** Shows page 0..2 (clamped); announce says it to a screen reader. */
    void setPage(int page, bool announce);
    int getPage() const noexcept { return page; }
    /** Sets split 0 or 1, clamped to 0.1..0.9; other indexes are ignored. */
    void setSplit(int index, float position);
    float getSplit(int index) const noexcept;
    /** Chooses the lower tab: 0 video, 1 visualiser. */
    void setBottomTab(int tab, bool announce);
    int getBottomTab() const noexcept { return bottomTab; }

    /** True when a pinned panel is inside; only then does the window show the bar. */
    bool hasContent() const noexcept { return getNumChildComponents() > 0; }

private:
    int page = 0, bottomTab = 0;
    float splits[2] = {0.5f, 0.5f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RightBar)
};
} // namespace SideDocks
