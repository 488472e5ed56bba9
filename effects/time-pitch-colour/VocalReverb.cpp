#include "effects/time-pitch-colour/VocalReverb.h"

#include "effects/framework/EqualPowerMix.h"
#include "effects/framework/OnePole.h"

#include <algorithm>
#include <cmath>

void VocalReverb::prepareOwn() noexcept
{
    sibilanceCoefficient =
        (float) (1.0 - std::exp(-6.283185307179586 * std::min(0.45 * rate, 5000.0) / rate));
    attackPole = onePoleCoefficient(1.0, rate);
    releasePole = onePoleCoefficient(60.0, rate);
    duckAttackPole = onePoleCoefficient(10.0, rate);
}

void VocalReverb::resetOwn() noexcept
{
    l1 = l2 = r1 = r2 = 0.0f;
    level = highBand = duckEnvelope = 0.0f;
    duckGain = 1.0f;
}

void VocalReverb::process(float* left, float* right, int numSamples)
{
    if (!prepared)
        return;

    core.setParameters(spaceSettings(0.8f, 0.35f));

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

    // The de-esser and the duck run over each chunk first: the engine hears the de-essed chunk, and the
    // duck's gains wait beside it for the mix.
    float duckAt[ReverbCore::chunkFrames];
    runChunks(
        left, right, numSamples, m,
        [&](int start, int n, float* inL, float* inR)
        {
            const float *dryL = left + start, *dryR = right + start;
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
                inL[j] = xl - (xl - l2) * deEssAmount;
                inR[j] = xr - (xr - r2) * deEssAmount;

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
                duckGain =
                    target + (duckGain - target) * (duckGain > target ? duckAttackPole : duckReleasePole);
                smallestDuck = std::min(smallestDuck, duckGain);
                duckAt[j] = duckGain;
            }
            return true;
        },
        // A chunk starts at a multiple of its length, so frame i of the block is frame i % length of it.
        [&](int i) { return duckAt[i % ReverbCore::chunkFrames]; });

    gainReductionDb.store(20.0f * std::log10(std::max(1e-4f, smallestDuck)), std::memory_order_relaxed);
    liveMeters[1].store(20.0f * std::log10(std::max(1e-4f, 1.0f - largestDeEss)), std::memory_order_relaxed);
}
