#pragma once

#include <juce_core/juce_core.h>

/** The mixer's own undo and redo, for controls outside the mixer's code. It sits here, below both the
    mixer's undo controller that answers it and the FX Chain's panels of the framework that ask it. */
namespace MixerUndo
{
/** What undoes and redoes the mixer's changes for the controls outside the mixer's own code (an FX Chain
    slot, the pads): the undo controller, which they find above them through their window's registry
    (WindowServices). Thread: message. */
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
} // namespace MixerUndo
