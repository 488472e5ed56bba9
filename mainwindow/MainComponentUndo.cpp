// The main window's undo history of mixer changes: steps, undo and redo, and the change check.
#include "mainwindow/MainComponent.h"

#include "app/MixerUndo.h"
#include "strip/ChannelStrip.h"

#include <cstdint>

std::unique_ptr<MixerHistory> MainComponent::makeMixerHistory()
{
    MixerHistory::Mixer watched;
    watched.snapshot = [this] { return getMixerState(false); };
    auto made = std::make_unique<MixerHistory>(std::move(watched));
    made->clock.lastMousePressMillis = []
    { return juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime().toMilliseconds(); };
    made->clock.lastOtherEditMillis = [] { return MixerUndo::lastUserEditMs.load(); };
    return made;
}

void MainComponent::resetMixerHistory()
{
    history->reset();
    updateUndoButtons();
}

void MainComponent::recordMixerState(const juce::var& state, const juce::String& text)
{
    history->record(state, text);
    updateUndoButtons();
}

void MainComponent::noteMixerChange()
{
    if (history->noteChange())
        setProjectChanged(true);
    updateUndoButtons();
}

bool MainComponent::canUndoMixer()
{
    return history->canUndo();
}

bool MainComponent::canRedoMixer()
{
    return history->canRedo();
}

void MainComponent::undoMixer()
{
    if (const auto* state = history->stepBack())
    {
        applyMixerState(*state);
        afterUndoRedo();
    }
}

void MainComponent::redoMixer()
{
    if (const auto* state = history->stepForward())
    {
        applyMixerState(*state);
        afterUndoRedo();
    }
}

void MainComponent::afterUndoRedo()
{
    history->applied();
    projectChanged = true;
    updateTitle();
    refreshSceneBox();
    updateUndoButtons();
}

void MainComponent::checkMixerChanges()
{
    const auto& all = mixer.allStrips();
    juce::uint64 hash = (juce::uint64) all.size();
    for (auto* strip : all)
        hash = hash * 31u + (juce::uint64) reinterpret_cast<std::uintptr_t>(strip);
    const auto outcome = history->check(hash);
    if (outcome == MixerHistory::Outcome::skipped)
        return;
    if (outcome == MixerHistory::Outcome::recorded)
        setProjectChanged(true);
    if (undoButton.isEnabled() != history->undoAvailableAtCheck())
        undoButton.setEnabled(history->undoAvailableAtCheck());
    if (redoButton.isEnabled() != history->redoAvailableAtCheck())
        redoButton.setEnabled(history->redoAvailableAtCheck());
}

void MainComponent::updateUndoButtons()
{
    const bool undo = canUndoMixer(), redo = canRedoMixer();
    if (undoButton.isEnabled() != undo)
        undoButton.setEnabled(undo);
    if (redoButton.isEnabled() != redo)
        redoButton.setEnabled(redo);
}

void MainComponent::installUndoControls()
{
    undoButton.onClick = [this] { undoMixer(); };
    redoButton.onClick = [this] { redoMixer(); };
    MixerUndo::hook = [weak = juce::Component::SafePointer<MainComponent>(this)](bool redo)
    {
        if (auto* main = weak.getComponent())
            redo ? main->redoMixer() : main->undoMixer();
    };
}
