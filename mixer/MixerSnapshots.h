#pragma once

#include <juce_core/juce_core.h>

class SamplePads;

/** The live mixer as the undo steps hold it: taken whole and put back, with what the snapshot holds beside
    the mixer model (the tempo and the pad kit). The mixer state controller answers it.
    Thread: message */
class MixerSnapshots
{
public:
    virtual ~MixerSnapshots() = default;
    /** The live mixer in the snapshot form of a step. */
    virtual juce::var takeMixerSnapshot() = 0;
    /** Turns the live mixer into the one a step holds. */
    virtual void applyMixerSnapshot(const juce::var& state) = 0;
    /** The tempo and the pad kit as the snapshot would hold them; read at every change check, so they
        cost no text. */
    virtual double snapshotTempo() = 0;
    virtual const SamplePads& snapshotPadKit() = 0;
};
