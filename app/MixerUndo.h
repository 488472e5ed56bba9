#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/** The mixer's own undo and redo, for controls outside the main window. */
namespace MixerUndo
{
/** Installed by the main window while it exists: false undoes the last mixer change, true redoes one.
    Callers do nothing while it is empty. Thread: message. */
inline std::function<void(bool redo)> hook;

/** One undo (or redo) step through the hook; false, and nothing done, while it is empty.
    Thread: message. */
inline bool step(bool redo)
{
    if (!hook)
        return false;
    hook(redo);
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
