#pragma once

#include "app/DragHandle.h"

#include <functional>

/** A vertical bar between a side dock and the strips. It only reports gestures through its hooks; what a
    drag, step or fold does to the dock is the main window's: a drag reports the press x minus the
    current x once the pointer travelled more than 3 px, Left steps +20 and Right -20 (each after
    `onDragStart`), and `onClick` folds or opens the dock (a double-click folds an open one).
    Thread: message
*/
class PadDockDivider : public DragHandle
{
public:
    PadDockDivider();

    static constexpr int openThickness = 6, foldedThickness = 12, dragThreshold = 3, stepSize = 20;

    /** Changes how the bar answers: a folded bar opens on a click, Return, Space or its opening arrow. */
    bool folded = false;
    /** The dock stands left of the bar, so Right opens it while folded; else Left does. */
    bool panelOnLeft = false;

    bool isFolded() const override { return folded; }
    int openingKey() const override
    {
        return panelOnLeft ? juce::KeyPress::rightKey : juce::KeyPress::leftKey;
    }
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadDockDivider)
};
