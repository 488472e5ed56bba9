/*
 * Rounds samples to a coarse grid and holds each result for several samples, then blends it with
 * the input in place. The counter, the held values and the dither state outlive a block, so the
 * hold pattern does not depend on block size.
 */
#include "effects/time-pitch-colour/Bitcrusher.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The next value of the linear congruential generator, mapped to -0.5..0.5 from its top 24 bits. */
float nextCentred(uint32_t& state) noexcept
{
    // Unsigned overflow wraps by definition and is part of the generator. Its lowest bits repeat
    // soonest, which is why the result leaves them out.
    state = 1664525u * state + 1013904223u;
    return (float) (state >> 8) * (1.0f / 16777216.0f) - 0.5f;
}
} // namespace

void Bitcrusher::prepare(double rate, int)
{
    sampleRate.store(rate);
    reset();
}

void Bitcrusher::reset()
{
    sampleCounter = 0;
    heldLeft = heldRight = 0.0f;
    // A fixed seed makes the dither repeat exactly after each reset.
    ditherSeed = 22222;
}

void Bitcrusher::process(float* left, float* right, int numSamples)
{
    const long b = std::clamp(std::lround(getParam(bits)), 1L, 16L);
    // Steps per unit of amplitude: 8 bits give 128, so 0.3 becomes 38 / 128, about 0.297. One bit
    // leaves -1, 0 and 1 for input within full scale.
    const float levels = (float) (1L << (b - 1));
    const int hold = (int) std::clamp(std::lround(getParam(downsample)), 1L, 64L);
    const bool useDither = getParam(dither) > 0.5f;
    const float wet = getParam(mix) / 100.0f;
    // A hold cut below the count so far starts the next value now instead of never.
    if (sampleCounter >= hold)
        sampleCounter = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        if (sampleCounter == 0)
        {
            float d = 0.0f;
            if (useDither)
            {
                const float u1 = nextCentred(ditherSeed);
                const float u2 = nextCentred(ditherSeed);
                // The sum of two even spreads is triangular and reaches one step either way. Both
                // sides get the same dither.
                d = (u1 + u2) / levels;
            }
            heldLeft = std::round((left[i] + d) * levels) / levels;
            heldRight = std::round((right[i] + d) * levels) / levels;
        }
        // With a hold of 4, samples 0, 4 and 8 are taken fresh; with 1 the counter stays at zero
        // and no sample is repeated.
        if (++sampleCounter >= hold)
            sampleCounter = 0;
        left[i] += (heldLeft - left[i]) * wet;
        right[i] += (heldRight - right[i]) * wet;
    }
}

std::unique_ptr<InsertEffect> makeBitcrusher()
{
    return makeEffect<Bitcrusher>();
}
