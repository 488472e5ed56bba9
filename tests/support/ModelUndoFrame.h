#pragma once

#include "mixer/MixerModel.h"
#include "mixer/MixerUndoController.h"
#include "pads/SamplePads.h"

/** An undo history's frame with no window: its steps are the mixer model's state, with a steady tempo, an
    empty pad kit and no mouse press. */
class ModelUndoFrame : public MixerUndoController::Frame
{
public:
    explicit ModelUndoFrame(MixerModel& model) : model(model) {}

    juce::var undoSnapshot() override { return model.captureState(); }
    void applyUndoStep(const juce::var& state) override { model.applyState(state); }
    double undoTempo() override { return 120.0; }
    const SamplePads& undoPadKit() override { return pads; }
    void mixerChangeRecorded() override {}
    void undoStepApplied() override {}
    juce::int64 lastMousePressMillis() override { return 0; }

private:
    MixerModel& model;
    SamplePads pads;
};
