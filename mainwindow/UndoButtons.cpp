/*
 * Two toolbar buttons pass their clicks to the mixer's undo controller, whose availability
 * callback decides which of them is enabled.
 */
#include "mainwindow/UndoButtons.h"

#include "app/Lang.h"
#include "app/VellHelp.h"

UndoButtons::UndoButtons(MixerUndoController& undoController) : controller(undoController)
{
    undo.onClick = [this] { controller.undoMixer(); };
    redo.onClick = [this] { controller.redoMixer(); };
    controller.addListener(this);
    // Sets the first state without waiting for a change.
    undoAvailabilityChanged();
}

UndoButtons::~UndoButtons()
{
    // The controller outlives the buttons and must not call them afterwards.
    controller.removeListener(this);
}

void UndoButtons::addTo(juce::Component& toolbar)
{
    undo.setButtonText(Lang::tr("Undo"));
    redo.setButtonText(Lang::tr("Redo"));
    undo.setTooltip(VellHelp::winKeyNames(Lang::tr("Undo (Ctrl+Z)")));
    redo.setTooltip(VellHelp::winKeyNames(Lang::tr("Redo (Ctrl+Shift+Z)")));
    toolbar.addAndMakeVisible(undo);
    toolbar.addAndMakeVisible(redo);
}

void UndoButtons::undoAvailabilityChanged()
{
    undo.setEnabled(controller.undoOffered());
    redo.setEnabled(controller.redoOffered());
}
