#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The toolbar's undo or redo button: a curved arrow on the look-and-feel's button face, mirrored for
    redo. It holds no logic; `UndoButtons` enables it from the mixer's undo and connects its click.
    Thread: message
*/
class UndoRedoButton : public juce::Button
{
public:
    explicit UndoRedoButton(bool isRedo);

    const bool isRedo;

    /** The arrow's outline for a button of that size (its icon square is 74 % of the shorter side). */
    static juce::Path iconFor(juce::Rectangle<float> bounds, bool mirrored);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UndoRedoButton)
};
