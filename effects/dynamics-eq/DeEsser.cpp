/*
 * Band-passes the input and, when present, the key, follows the band's peak, and turns its excess
 * over the threshold into a smoothed gain in dB. The envelope and reduction carry over between
 * blocks, while coefficients are recomputed from the parameters at each block's start. One
 * detector takes the louder channel, so left and right get the same gain.
 */
#include "effects/dynamics-eq/DeEsser.h"

#include "effects/framework/BandPassFilter.h"
#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

void DeEsser::prepare(double sampleRate, int)
{
    rate = sampleRate;
    reset();
}

void DeEsser::reset()
{
    for (Biquad* b : {&inputLeft, &inputRight, &keyBandLeft, &keyBandRight})
        b->reset();
    envelope = 0.0f;
    reductionDb = 0.0f;
}

void DeEsser::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                             int numSamples)
{
    const float attackCoef = onePoleCoefficient(getParam(attack), rate);
    const float releaseCoef = onePoleCoefficient(getParam(release), rate);
    const float detectorCoef = onePoleCoefficient(2.0, rate);
    const float f = getParam(frequency);
    const float bandQ = getParam(q);
    BandPassFilter::setup(inputLeft, f, bandQ, rate);
    BandPassFilter::setup(inputRight, f, bandQ, rate);
    const bool keyed = keyLeft != nullptr && keyRight != nullptr;
    if (keyed)
    {
        BandPassFilter::setup(keyBandLeft, f, bandQ, rate);
        BandPassFilter::setup(keyBandRight, f, bandQ, rate);
    }
    if (numSamples <= 0)
    {
        gainReductionDb.store(0.0f, std::memory_order_relaxed);
        return;
    }

    const float t = getParam(threshold);
    const float rangeDb = getParam(range);
    const bool wide = getParam(mode) > 0.5f;
    const bool listening = getParam(listen) > 0.5f;
    float minReduction = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = finiteOrSilence(left[i]);
        const float y = finiteOrSilence(right[i]);
        // The input band is filtered even with a key present, because Split subtracts from it.
        const float bl = inputLeft.processSample(x);
        const float br = inputRight.processSample(y);
        float dl = bl, dr = br;
        if (keyed)
        {
            dl = keyBandLeft.processSample(finiteOrSilence(keyLeft[i]));
            dr = keyBandRight.processSample(finiteOrSilence(keyRight[i]));
        }

        // Rises at once to the louder channel's peak, then decays with the fixed 2 ms coefficient.
        envelope = std::max(detectorCoef * envelope, std::max(std::abs(dl), std::abs(dr)));
        // The small offset keeps log10 finite at silence, which reads as about -180 dB.
        const float over = 20.0f * std::log10(envelope + 1.0e-9f) - t;
        // Above the knee the band is held at the threshold; the 4 dB knee meets that line at +2 dB.
        float target = over > 2.0f ? -over : over > -2.0f ? -(over + 2.0f) * (over + 2.0f) / 8.0f : 0.0f;
        // At 0 dB over, the knee asks for -0.5 dB; at 20 dB over, a 12 dB range stops the target
        // at -12 dB.
        target = std::max(-rangeDb, target);

        // Reduction is negative, so a value above the target needs more reduction and takes the
        // attack coefficient.
        const float k = reductionDb > target ? attackCoef : releaseCoef;
        reductionDb = (1.0f - k) * target + k * reductionDb;
        const float g = std::exp(reductionDb * 0.11512925f);

        if (listening)
        {
            left[i] = dl;
            right[i] = dr;
        }
        else if (wide)
        {
            left[i] = g * x;
            right[i] = g * y;
        }
        else
        {
            // Adding the band times g - 1 leaves the rest of the signal at full level; at g = 1
            // the input passes unchanged.
            left[i] = x + bl * (g - 1.0f);
            right[i] = y + br * (g - 1.0f);
        }
        minReduction = std::min(minReduction, reductionDb);
    }

    gainReductionDb.store(minReduction, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeDeEsser()
{
    return makeEffect<DeEsser>();
}
