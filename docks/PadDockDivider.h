#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A vertical bar between a side dock and the strips. It only reports gestures through its hooks; what a
    drag, step or fold does to the dock is the main window's.
    Thread: message
*/
class PadDockDivider : public juce::Component
{
public:
    PadDockDivider();

    static constexpr int openThickness = 6, foldedThickness = 12, dragThreshold = 3, stepSize = 20;

    /** Changes how the bar answers: a folded bar opens on a click, Return, Space or its opening arrow. */
    bool folded = false;
    /** The dock stands left of the bar, so Right opens it while folded; else Left does. */
    bool panelOnLeft = false;

    /** A press, and before each arrow-key step. */
    std::function<void()> onDragStart;
    /** Press x minus current x, once the pointer travelled more than 3 px. */
    std::function<void(int travel)> onDrag;
    /** Left +20, Right -20 (no modifier keys). */
    std::function<void(int step)> onStep;
    std::function<void()> onDragEnd;
    std::function<void()> onFoldToggle;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    bool moved = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadDockDivider)
};
