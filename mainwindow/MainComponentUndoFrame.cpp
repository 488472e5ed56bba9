// The undo history's names on this window, carried out by the undo controller, and the mouse clock it asks.
#include "mainwindow/MainComponent.h"

void MainComponent::resetMixerHistory()
{
    undoController.resetMixerHistory();
}

void MainComponent::recordMixerState(const juce::var& state, const juce::String& text)
{
    undoController.recordMixerState(state, text);
}

void MainComponent::noteMixerChange()
{
    undoController.noteMixerChange();
}

bool MainComponent::canUndoMixer()
{
    return undoController.canUndoMixer();
}

bool MainComponent::canRedoMixer()
{
    return undoController.canRedoMixer();
}

void MainComponent::undoMixer()
{
    undoController.undoMixer();
}

void MainComponent::redoMixer()
{
    undoController.redoMixer();
}

void MainComponent::checkMixerChanges()
{
    undoController.checkMixerChanges();
}

void MainComponent::afterUndoRedo()
{
    undoController.afterUndoRedo();
}

juce::int64 MainComponent::lastMousePressMillis()
{
    return juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime().toMilliseconds();
}
