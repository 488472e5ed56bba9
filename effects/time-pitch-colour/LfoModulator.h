#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/TempoSync.h"

/** The part the modulation effects (Auto Pan, Tremolo, Chorus, Flanger, Phaser, Auto Wah) have in
    common: the rate, the LFO that runs free in Hz or on a note at the mixer tempo, and no gain reduction
    to show.

    `prepare` takes the rate, lets the effect size what it keeps through its `prepareOwn` and resets;
    `reset` restarts the LFO and then the effect's own state through its `resetOwn` (both private to the
    effect, which makes this base a friend). An effect whose table has the "Sync", "Rate" and "Note" rows
    takes each block's sweep from `beginSweep` and moves the LFO on by the block with `endSweep`; one
    that keeps a phase of its own (Chorus) or follows its input instead (Auto Wah) leaves the LFO alone.
*/
template <typename Effect> class LfoModulator : public BuiltInEffect<Effect>
{
public:
    /** Thread: message. */
    void prepare(double newRate, int) override
    {
        rateHz = newRate;
        this->sampleRate.store(newRate);
        self().prepareOwn();
        reset();
    }

    void reset() override
    {
        lfo.reset();
        self().resetOwn();
    }

    bool hasGainReduction() const override { return false; }

protected:
    LfoModulator() = default;

    /** True while "Sync" follows the tempo. Thread: audio. */
    bool synced() const noexcept { return this->getParam(Effect::sync) > 0.5f; }

    /** Where the LFO stands at the start of the block and its step per sample, in cycles: free at
        "Rate" or on "Note" at the tempo. Thread: audio. */
    TempoSync::LfoStep beginSweep(bool isSynced) const noexcept
    {
        return lfo.begin(isSynced, this->getParam(Effect::rate), this->getParam(Effect::note), rateHz);
    }

    /** Moves the free LFO on by the block. Thread: audio. */
    void endSweep(bool isSynced, const TempoSync::LfoStep& step, int numSamples) noexcept
    {
        lfo.end(isSynced, step, numSamples);
    }

    double rateHz = 48000.0;

private:
    Effect& self() noexcept { return *static_cast<Effect*>(this); }

    TempoSync::Lfo lfo;
};
