#pragma once

#include "docks/UndoRedoButton.h"
#include "mixer/MixerUndoController.h"

/** The toolbar's undo and redo buttons as a view of the mixer's undo: each is enabled while the controller
    offers its step, and a click takes that step. The window lays the two buttons out as toolbar items of
    their own.
    Thread: message */
class UndoButtons : private MixerUndoController::Listener
{
public:
    explicit UndoButtons(MixerUndoController& controller);
    ~UndoButtons() override;

    /** Names the buttons in the language in use and shows them in the toolbar's component. */
    void addTo(juce::Component& toolbar);

    UndoRedoButton undo{false}, redo{true};

private:
    void undoAvailabilityChanged() override;

    MixerUndoController& controller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UndoButtons)
};
