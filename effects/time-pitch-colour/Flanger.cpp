/*
 * Sweeps one short delay ring per channel and blends it with the input. For each sample the swept
 * read comes first, then the input plus filtered feedback is pushed, so feedback uses the
 * channel's previous output. The LFO phase lives in the base class: beginSweep supplies start and
 * step, and endSweep takes the same step back after the loop.
 */
#include "effects/time-pitch-colour/Flanger.h"

#include "effects/framework/Phasor.h"

#include <algorithm>
#include <cmath>

void Flanger::prepareOwn()
{
    // 8 ms x 1.9 at the deepest sweep fits in 20 ms.
    const int longest = (int) std::ceil(rateHz * 0.02) + 16;
    for (auto& c : channels)
        c.ring.setMaxDelay(longest);
}

void Flanger::resetOwn() noexcept
{
    for (auto& c : channels)
    {
        c.ring.reset();
        c.previousOutput = 0.0f;
        c.lowPass = 0.0;
    }
}

void Flanger::process(float* left, float* right, int numSamples)
{
    if (channels[0].ring.isEmpty())
        return;
    const double coefficient =
        1.0 -
        std::exp(-6.283185307179586 * std::clamp((double) getParam(hiCut), 5.0, 0.45 * rateHz) / rateHz);
    const bool isSynced = synced();
    const auto step = beginSweep(isSynced);
    const float sweep = getParam(depth) * 0.01f * 0.9f;
    const float fb = getParam(feedback) * 0.0095f;
    const float wet = getParam(mix) * 0.01f;
    const float samplesPerMs = (float) rateHz * 0.001f;
    const float baseMs = getParam(delay);
    const double offset = getParam(spread) / 360.0;
    const float longest = (float) channels[0].ring.maxDelay() - 1.0f;

    float* io[2] = {left, right};
    // The right sweep starts Spread / 360 of a cycle ahead, so 90 degrees is 0.25.
    Phasor sweeps[2] = {Phasor(TempoSync::fraction(step.start), step.perSample),
                        Phasor(TempoSync::fraction(step.start + offset), step.perSample)};
    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[c];
            const float ms = std::max(((float) sweeps[c].s * sweep + 1.0f) * baseMs, 0.03f);
            sweeps[c].turn();
            // The multiplier runs from 0.1 to 1.9 at full depth. The floor of 2 samples keeps the
            // four-point read clear of the write position.
            const float y = ch.ring.readCubic(std::clamp(ms * samplesPerMs, 2.0f, longest));
            ch.lowPass += (ch.previousOutput - ch.lowPass) * coefficient;
            const float in = io[c][i];
            ch.ring.push(in + (float) ch.lowPass * fb);
            ch.previousOutput = y;
            io[c][i] = in + (y - in) * wet;
        }
    }
    endSweep(isSynced, step, numSamples);
}
