// The main window's undo history of mixer changes: steps, undo and redo, and the change check.
#include "mainwindow/MainComponent.h"

#include "pads/SamplePads.h"
#include "strip/ChannelStrip.h"

#include <cstdint>
#include <cstring>

namespace
{
/** What the undo snapshot holds beside the mixer model, which tells of no change to it: the tempo and the
    pad kit, folded into one number field by field, as the kit writes them into the snapshot. */
juce::uint64 outsideFingerprint(double tempo, const SamplePads& kit)
{
    juce::uint64 h = 1469598103934665603ull;
    auto mix = [&h](juce::uint64 v) { h = (h ^ v) * 1099511628211ull; };
    auto bitsOf = [](double v)
    {
        juce::uint64 b;
        std::memcpy(&b, &v, sizeof(b));
        return b;
    };
    mix(bitsOf(tempo));
    mix((juce::uint64) kit.getMidiPort().hashCode64());
    mix((juce::uint64) kit.getMidiChannel());
    mix((juce::uint64) kit.isVelocitySensitive() + 2u * (juce::uint64) kit.isNormalizing());
    mix(bitsOf(kit.getMasterGainDb()));
    mix((juce::uint64)(juce::uint32) kit.getStopNote() ^
        ((juce::uint64)(juce::uint32) kit.getStopCc() << 32));
    for (const auto& pad : kit.allPads())
    {
        mix((juce::uint64) pad.path.hashCode64());
        mix((juce::uint64) pad.name.hashCode64());
        mix(bitsOf(pad.gainDb));
        mix(bitsOf(pad.start.load()) ^ (bitsOf(pad.end.load()) << 1));
        mix((juce::uint64)(juce::uint32) pad.note.load() ^
            ((juce::uint64)(juce::uint32) pad.choke.load() << 32));
        mix((juce::uint64)(juce::uint32) pad.cc.load() ^ ((juce::uint64)(juce::uint32) pad.key << 32));
        mix((juce::uint64)(juce::uint32) pad.colour);
    }
    return h;
}
} // namespace

std::unique_ptr<MixerHistory> MainComponent::makeMixerHistory()
{
    MixerHistory::Mixer watched;
    watched.snapshot = [this] { return getMixerState(false); };
    // The model counts its own changes; the tempo and the pads are read, which costs no text.
    watched.changeCount = [this]
    {
        return mixer.changeCount() * 1099511628211ull ^
               outsideFingerprint(tempoController.getTempo(), engine.samplePads());
    };
    // A hand on a strip's control is one step from its press to its release.
    watched.gestureOpen = [this] { return mixer.gestureOpen(); };
    watched.gesturesEnded = [this] { return mixer.gesturesEnded(); };
    auto made = std::make_unique<MixerHistory>(std::move(watched));
    made->clock.lastMousePressMillis = []
    { return juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime().toMilliseconds(); };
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
    projects.noteChanged();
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
}
