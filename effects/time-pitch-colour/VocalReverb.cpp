#include "effects/time-pitch-colour/VocalReverb.h"

#include "effects/framework/EqualPowerMix.h"
#include "effects/framework/OnePole.h"

#include <algorithm>
#include <cmath>

void VocalReverb::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(rate);
    core.prepare(rate);
    sibilanceCoefficient =
        (float) (1.0 - std::exp(-6.283185307179586 * std::min(0.45 * rate, 5000.0) / rate));
    attackPole = onePoleCoefficient(1.0, rate);
    releasePole = onePoleCoefficient(60.0, rate);
    duckAttackPole = onePoleCoefficient(10.0, rate);
    prepared = true;
    reset();
}

void VocalReverb::reset()
{
    core.reset();
    l1 = l2 = r1 = r2 = 0.0f;
    level = highBand = duckEnvelope = 0.0f;
    duckGain = 1.0f;
}

void VocalReverb::process(float* left, float* right, int numSamples)
{
    if (!prepared)
        return;

    ReverbCore::Settings s;
    s.mode = (int) std::clamp(std::lround(getParam(mode)), 0L, 2L);
    s.preDelayMs = getParam(preDelay);
    s.size = getParam(size) * 0.01f;
    s.decaySeconds = getParam(decay);
    s.damping = getParam(damping) * 0.01f;
    s.diffusion = 0.8f;
    s.modulation = 0.35f;
    s.width = getParam(width) * 0.01f;
    s.lowCutHz = getParam(loCut);
    s.highCutHz = getParam(hiCut);
    core.setParameters(s);

    const float deEssDepth = getParam(deEss) * 0.01f * 0.85f;
    const float duckDepthDb = getParam(duck);
    const float duckReleasePole = onePoleCoefficient(getParam(duckRelease), rate);
    const EqualPowerMix m(getParam(mix));
    const float k = sibilanceCoefficient;
    float smallestDuck = 1.0f, largestDeEss = 0.0f;
    // The duck's target moves only while its envelope is between -48 and -36 dBFS; below and above it
    // is a constant, so the logarithm and the power run only in between. The edges are widened a
    // little so that rounding never takes a frame across them.
    const float quietEdge = 0.00398107f * 0.999f, loudEdge = 0.0158489f * 1.001f;
    const float fullDuck = std::pow(10.0f, -duckDepthDb / 20.0f);

    float in[2][ReverbCore::chunkFrames], wet[2][ReverbCore::chunkFrames], duckAt[ReverbCore::chunkFrames];
    for (int start = 0; start < numSamples; start += ReverbCore::chunkFrames)
    {
        const int n = std::min(ReverbCore::chunkFrames, numSamples - start);
        float *dryL = left + start, *dryR = right + start;
        for (int j = 0; j < n; ++j)
        {
            const float xl = dryL[j], xr = dryR[j];
            l1 += (xl - l1) * k;
            l2 += (l1 - l2) * k;
            r1 += (xr - r1) * k;
            r2 += (r1 - r2) * k;

            const float peak = std::max(std::abs(xl), std::abs(xr));
            level = peak + (level - peak) * (level < peak ? attackPole : releasePole);
            const float high = std::max(std::abs(xl - l1), std::abs(xr - r1));
            highBand = high + (highBand - high) * (highBand < high ? attackPole : releasePole);

            const float ratio = level > 1e-5f ? highBand / level : 0.0f;
            const float deEssAmount = deEssDepth * std::clamp((ratio - 0.3f) / 0.3f, 0.0f, 1.0f);
            largestDeEss = std::max(largestDeEss, deEssAmount);
            in[0][j] = xl - (xl - l2) * deEssAmount;
            in[1][j] = xr - (xr - r2) * deEssAmount;

            duckEnvelope =
                peak + (duckEnvelope - peak) * (peak > duckEnvelope ? duckAttackPole : duckReleasePole);
            float target = 1.0f;
            if (duckEnvelope >= loudEdge)
                target = fullDuck;
            else if (duckEnvelope > quietEdge)
            {
                const float position =
                    std::clamp((20.0f * std::log10(duckEnvelope + 1e-9f) + 48.0f) / 12.0f, 0.0f, 1.0f);
                target = std::pow(10.0f, -duckDepthDb * position / 20.0f);
            }
            duckGain = target + (duckGain - target) * (duckGain > target ? duckAttackPole : duckReleasePole);
            smallestDuck = std::min(smallestDuck, duckGain);
            duckAt[j] = duckGain;
        }

        core.processBlock(in[0], in[1], wet[0], wet[1], n);
        for (int j = 0; j < n; ++j)
        {
            dryL[j] = m.dry * dryL[j] + wet[0][j] * m.wet * duckAt[j];
            dryR[j] = m.dry * dryR[j] + wet[1][j] * m.wet * duckAt[j];
        }
    }

    gainReductionDb.store(20.0f * std::log10(std::max(1e-4f, smallestDuck)), std::memory_order_relaxed);
    effectMeter1.store(20.0f * std::log10(std::max(1e-4f, 1.0f - largestDeEss)), std::memory_order_relaxed);
}
