#include "mixer/MixerUndoController.h"

#include "pads/SamplePads.h"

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

MixerHistory::Mixer watchedMixer(MixerModel& mixer, MixerSnapshots*& snapshots)
{
    MixerHistory::Mixer watched;
    watched.snapshot = [&snapshots]
    {
        jassert(snapshots != nullptr);
        return snapshots != nullptr ? snapshots->takeMixerSnapshot() : juce::var();
    };
    // The model counts its own changes; the tempo and the pads are read, which costs no text.
    watched.changeCount = [&mixer, &snapshots]
    {
        const auto outside = snapshots != nullptr
                                 ? outsideFingerprint(snapshots->snapshotTempo(), snapshots->snapshotPadKit())
                                 : 0;
        return mixer.changeCount() * 1099511628211ull ^ outside;
    };
    // A hand on a strip's control is one step from its press to its release.
    watched.gestureOpen = [&mixer] { return mixer.gestureOpen(); };
    watched.gesturesEnded = [&mixer] { return mixer.gesturesEnded(); };
    return watched;
}
} // namespace

// The framework's listener list links an iterator on the stack into the list while it calls and unlinks it
// in the iterator's destructor; GCC sees the link but not the unlink and warns of a dangling pointer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
template <typename Call> void MixerUndoController::tell(Call call)
{
    listeners.call(call);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

MixerUndoController::MixerUndoController(MixerModel& mixerToWatch,
                                         std::function<juce::int64()> lastMousePress)
    : mixer(mixerToWatch), history(watchedMixer(mixerToWatch, mixerSnapshots))
{
    history.clock.lastMousePressMillis = std::move(lastMousePress);
    mixer.addListener(this);
}

MixerUndoController::~MixerUndoController()
{
    mixer.removeListener(this);
}

void MixerUndoController::resetMixerHistory()
{
    history.reset();
    updateUndoButtons();
}

void MixerUndoController::recordMixerState(const juce::var& state, const juce::String& text)
{
    history.record(state, text);
    updateUndoButtons();
}

void MixerUndoController::noteMixerChange()
{
    if (history.noteChange())
        tell([](Listener& l) { l.mixerChangeRecorded(); });
    updateUndoButtons();
}

bool MixerUndoController::canUndoMixer()
{
    return history.canUndo();
}

bool MixerUndoController::canRedoMixer()
{
    return history.canRedo();
}

void MixerUndoController::undoMixer()
{
    if (const auto* state = history.stepBack())
    {
        if (mixerSnapshots != nullptr)
            mixerSnapshots->applyMixerSnapshot(*state);
        afterUndoRedo();
    }
}

void MixerUndoController::redoMixer()
{
    if (const auto* state = history.stepForward())
    {
        if (mixerSnapshots != nullptr)
            mixerSnapshots->applyMixerSnapshot(*state);
        afterUndoRedo();
    }
}

bool MixerUndoController::runEditCommand(const juce::String& commandId)
{
    if (commandId == "edit.undo")
        undoMixer();
    else if (commandId == "edit.redo" || commandId == "edit.redo2")
        redoMixer();
    else
        return false;
    return true;
}

bool MixerUndoController::handleEditMenuItem(int id)
{
    if (id == editMenuUndo)
        undoMixer();
    else if (id == editMenuRedo)
        redoMixer();
    else
        return false;
    return true;
}

void MixerUndoController::afterUndoRedo()
{
    history.applied();
    tell([](Listener& l) { l.undoStepApplied(); });
    updateUndoButtons();
}

void MixerUndoController::checkMixerChanges()
{
    const auto outcome = history.check(stripListChanges);
    if (outcome == MixerHistory::Outcome::skipped)
        return;
    if (outcome == MixerHistory::Outcome::recorded)
        tell([](Listener& l) { l.mixerChangeRecorded(); });
    offer(history.undoAvailableAtCheck(), history.redoAvailableAtCheck());
}

void MixerUndoController::updateUndoButtons()
{
    const bool undo = canUndoMixer(), redo = canRedoMixer();
    offer(undo, redo);
}

void MixerUndoController::offer(bool undo, bool redo)
{
    // The timer's check comes ten times a second and mostly changes nothing: the views hear of changes.
    if (undo == undoOffer && redo == redoOffer)
        return;
    undoOffer = undo;
    redoOffer = redo;
    tell([](Listener& l) { l.undoAvailabilityChanged(); });
}
