#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** The mixer's own undo and redo, for controls outside the main window. */
namespace MixerUndo
{
/** What undoes and redoes the mixer's changes for the controls outside the mixer's own code (an FX Chain
    slot, the pads): the mixer window, which they find above them (WindowServices). Thread: message. */
class Target
{
public:
    virtual ~Target() = default;
    /** False undoes the last mixer change, true redoes one. */
    virtual void mixerUndoStep(bool redo) = 0;
};

/** One undo (or redo) step through the target; false, and nothing done, without one.
    Thread: message. */
inline bool step(Target* target, bool redo)
{
    if (target == nullptr)
        return false;
    target->mixerUndoStep(redo);
    return true;
}

/** Wall-clock time (ms) of the last mixer edit that came without a mouse press (MIDI, keys, remote);
    0 = none yet. The undo history never folds a change made after it into its first entry. */
inline std::atomic<juce::int64> lastUserEditMs{0};

/** Called by every input path that edits the mixer without the mouse.
    Thread: any (no locks, no allocation). */
inline void noteUserEdit() noexcept
{
    lastUserEditMs.store(juce::Time::currentTimeMillis());
}
} // namespace MixerUndo
