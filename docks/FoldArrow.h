#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace SideDocks
{
/** A bare fold triangle that reports its clicks; the owner gives it the hand cursor and keyboard focus.
    Thread: message
*/
class FoldArrow : public juce::Component, public juce::SettableTooltipClient
{
public:
    FoldArrow() = default;

    bool folded = false;
    /** Click, Space, Return or a screen reader's press; a right-click is ignored. */
    std::function<void()> onClick;

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseEnter(const juce::MouseEvent&) override { repaint(); }
    void mouseExit(const juce::MouseEvent&) override { repaint(); }
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FoldArrow)
};
} // namespace SideDocks
