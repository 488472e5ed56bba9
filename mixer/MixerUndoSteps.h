#pragma once

#include <juce_core/juce_core.h>

/** The steps of the mixer's undo history that operations record themselves, and the edits they announce.
    Thread: message */
class MixerUndoSteps
{
public:
    virtual ~MixerUndoSteps() = default;
    /** Empties the history and starts it afresh from the live mixer (another project is open). */
    virtual void resetMixerHistory() = 0;
    /** The undo key commands: "edit.undo", and "edit.redo" or its second key "edit.redo2"; false for
        any other id. */
    virtual bool runEditCommand(const juce::String& commandId) = 0;
    /** Makes a mixer change not yet recorded an undo step of its own. */
    virtual void noteMixerChange() = 0;
    /** Appends an undo step without marking the project changed. */
    virtual void recordMixerState(const juce::var& state, const juce::String& text) = 0;
    /** An edit is on its way that no mouse press announced (a key, a learned control, the web remote):
        the history takes it as the user's. */
    virtual void noteEditWithoutMouse() = 0;
};
