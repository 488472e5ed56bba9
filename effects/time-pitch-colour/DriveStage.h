#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/DriveFrame.h"

/** The part the drive and colour effects (Analog Warmer, Distortion, Saturator, Megaphone) have in
    common: the `DriveFrame` their kernel runs in, at the host rate or oversampled, with its latency, and
    no gain reduction to show.

    `prepare` takes the rate, sizes the frame and resets; `reset` lets the frame's oversampler start
    afresh and then resets the effect's own state through its `resetOwn`. `process` runs the effect's
    `kernel (left, right, numSamples)` over the block at the frame's processing rate (`frame.processRate`),
    resetting the effect first when that rate changed. `resetOwn` and `kernel` are private to the effect,
    which makes this base a friend.
*/
template <typename Effect> class DriveStage : public BuiltInEffect<Effect>
{
public:
    /** Thread: message. */
    void prepare(double rate, int maxBlock) override
    {
        this->sampleRate.store(rate);
        frame.prepare(rate, maxBlock);
        reset();
    }

    void reset() override
    {
        frame.oversampler.primed = false;
        self().resetOwn();
    }

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override
    {
        frame.process(
            this->switchedProcessing64(), left, right, numSamples, [this] { reset(); },
            [this](float* l, float* r, int n) { self().kernel(l, r, n); });
    }

    /** Thread: any. */
    int latencySamples() const override { return frame.latencySamples(this->switchedProcessing64()); }
    bool hasGainReduction() const override { return false; }

protected:
    DriveStage() = default;

    DriveFrame frame;

private:
    Effect& self() noexcept { return *static_cast<Effect*>(this); }
};
