#pragma once

#include <juce_core/juce_core.h>

/** The steps of the mixer's undo history that operations record themselves.
    Thread: message */
class MixerUndoSteps
{
public:
    virtual ~MixerUndoSteps() = default;
    /** Makes a mixer change not yet recorded an undo step of its own. */
    virtual void noteMixerChange() = 0;
    /** Appends an undo step without marking the project changed. */
    virtual void recordMixerState(const juce::var& state, const juce::String& text) = 0;
};
