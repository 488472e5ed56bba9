#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/EqualPowerMix.h"
#include "effects/framework/ReverbCore.h"

#include <algorithm>
#include <cmath>

/** The part the reverbs on the shared engine (Reverb, Gate Reverb, Vocal Reverb) have in common: the
    engine and the rate, the engine's settings read from the rows every one of them has ("Mode",
    "Pre-Delay", "Size", "Decay", "Damping", "Width", "Lo Cut", "Hi Cut"), and the block run a chunk at a
    time with the equal-power "Mix" of the dry signal and the engine's wet one.

    `prepare` takes the rate, sizes the engine, lets the effect set up what it keeps beside the engine
    through `prepareOwn` and then resets; `reset` silences the engine and then the effect's own state
    through `resetOwn` (both private to the effect, which makes this base a friend). Until prepare the
    effect passes its input through. The effect writes its kernel, as for any built-in effect, and runs
    the engine in it through `runChunks`.

    A percentage row becomes the engine's fraction through the effect's `percent`, `x / 100` unless the
    effect gives its own.
*/
template <typename Effect> class ReverbWrapper : public BuiltInEffect<Effect>
{
public:
    /** Thread: message. */
    void prepare(double newRate, int) override
    {
        rate = newRate;
        this->sampleRate.store(newRate);
        core.prepare(newRate);
        self().prepareOwn();
        prepared = true;
        reset();
    }

    void reset() override
    {
        core.reset();
        self().resetOwn();
    }

protected:
    ReverbWrapper() = default;

    static float percent(float value) noexcept { return value / 100.0f; }

    /** The engine's settings of the common rows, with the effect's diffusion and modulation (fractions).
        Thread: audio. */
    ReverbCore::Settings spaceSettings(float diffusion, float modulation) const noexcept
    {
        ReverbCore::Settings s;
        s.mode = (int) std::clamp(std::lround(this->getParam(Effect::mode)), 0L, 2L);
        s.preDelayMs = this->getParam(Effect::preDelay);
        s.size = Effect::percent(this->getParam(Effect::size));
        s.decaySeconds = this->getParam(Effect::decay);
        s.damping = Effect::percent(this->getParam(Effect::damping));
        s.diffusion = diffusion;
        s.modulation = modulation;
        s.width = Effect::percent(this->getParam(Effect::width));
        s.lowCutHz = this->getParam(Effect::loCut);
        s.highCutHz = this->getParam(Effect::hiCut);
        return s;
    }

    /** Runs the engine over the block a chunk of at most `ReverbCore::chunkFrames` frames at a time.
        `feed (start, n, inL, inR)` may fill the engine's input for the frames start .. start + n - 1 into
        inL and inR and say so (true); otherwise the engine hears the block itself. Each frame i then
        becomes dry x mix.dry + wet x mix.wet x `gain (i)`, gain called frame by frame in order, before the
        frame is overwritten. Thread: audio (no locks, no allocation). */
    template <typename Feed, typename Gain>
    void runChunks(float* left, float* right, int numSamples, const EqualPowerMix& mix, Feed&& feed,
                   Gain&& gain) noexcept
    {
        constexpr int chunk = ReverbCore::chunkFrames;
        float inL[chunk], inR[chunk], wetL[chunk], wetR[chunk];
        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = std::min(chunk, numSamples - start);
            float *l = left + start, *r = right + start;
            const bool fed = feed(start, n, inL, inR);
            core.processBlock(fed ? inL : l, fed ? inR : r, wetL, wetR, n);
            for (int j = 0; j < n; ++j)
            {
                const float g = gain(start + j);
                l[j] = l[j] * mix.dry + wetL[j] * mix.wet * g;
                r[j] = r[j] * mix.dry + wetR[j] * mix.wet * g;
            }
        }
    }

    /** The engine hears the block as it is. */
    static bool ownInput(int, int, float*, float*) noexcept { return false; }

    ReverbCore core;
    double rate = 48000.0;
    bool prepared = false;

private:
    Effect& self() noexcept { return *static_cast<Effect*>(this); }
};
