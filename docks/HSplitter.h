#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace SideDocks
{
/** A horizontal grip that shares a dock's height between a panel and what stands under it. It reports
    drags and arrow-key steps; collapsed, it stands for a folded area and a click opens it.
    Thread: message
*/
class HSplitter : public juce::Component, public juce::SettableTooltipClient
{
public:
    HSplitter();

    /** Vertical distance from the press in screen pixels. */
    std::function<void(int dy)> onDrag;
    /** -20 for Up, +20 for Down. */
    std::function<void(int step)> onKeyStep;
    std::function<void()> onDragStart, onDragEnd, onClick;

    bool collapsed = false;

    static constexpr int clickSlop = 3, keyStep = 20;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }

private:
    int pressY = 0;
    bool moved = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HSplitter)
};
} // namespace SideDocks
