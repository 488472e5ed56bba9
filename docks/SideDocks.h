#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "docks/RightBar.h"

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

} // namespace SideDocks
