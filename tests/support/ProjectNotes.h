#pragma once

#include "mixer/MixerUndoSteps.h"
#include "projects/ProjectChanges.h"

/** The undo history and the project's unsaved state of a test without a window: it counts the undo steps
    it was asked to take and the times the project was marked changed. */
struct ProjectNotes : MixerUndoSteps, ProjectChanges
{
    void noteMixerChange() override { ++undoSteps; }
    void recordMixerState(const juce::var&, const juce::String&) override {}
    void noteEditWithoutMouse() override {}
    void setChanged(bool isChanged) override { changes += isChanged ? 1 : 0; }

    int undoSteps = 0, changes = 0;
};
