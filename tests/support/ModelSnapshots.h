#pragma once

#include "mixer/MixerModel.h"
#include "mixer/MixerSnapshots.h"
#include "pads/SamplePads.h"

/** An undo history's snapshots with no window: the mixer model's state, with a steady tempo and an empty
    pad kit. */
class ModelSnapshots : public MixerSnapshots
{
public:
    explicit ModelSnapshots(MixerModel& model) : model(model) {}

    juce::var takeMixerSnapshot() override { return model.captureState(); }
    void applyMixerSnapshot(const juce::var& state) override { model.applyState(state); }
    double snapshotTempo() override { return 120.0; }
    const SamplePads& snapshotPadKit() override { return pads; }

private:
    MixerModel& model;
    SamplePads pads;
};
