#pragma once

#include "mixer/MixerUndoSteps.h"
#include "projects/ProjectChanges.h"

/** The undo history and the project's unsaved state of a test without a window: it counts the undo steps
    it was asked to take, the fresh starts of the history and the times the project was marked changed. */
struct ProjectNotes : MixerUndoSteps, ProjectChanges
{
    void noteMixerChange() override { ++undoSteps; }
    void recordMixerState(const juce::var&, const juce::String&) override {}
    void noteEditWithoutMouse() override {}
    void resetMixerHistory() override { ++historyResets; }
    bool runEditCommand(const juce::String&) override { return false; }
    void setChanged(bool isChanged) override { changes += isChanged ? 1 : 0; }

    int undoSteps = 0, historyResets = 0, changes = 0;
};
