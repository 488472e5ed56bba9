// The undo history's way into this window: the names it is known by here and the snapshot.
#include "mainwindow/MainComponent.h"

#include "pads/SamplePads.h"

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

const SamplePads& MainComponent::undoPadKit()
{
    return engine.samplePads();
}

void MainComponent::undoStepApplied()
{
    projects.noteChanged();
    updateTitle();
    refreshSceneBox();
}

juce::int64 MainComponent::lastMousePressMillis()
{
    return juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime().toMilliseconds();
}
