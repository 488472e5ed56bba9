/*
 * Splits each channel into four bands, compresses every band by its own smoothed gain and mixes
 * the sum with the input. process() reads the parameters once per call, redesigns the crossover
 * filters if a frequency has moved, then runs the left channel and after it the right. Band gains
 * persist between calls. A new rate must go through prepare(), because the filters are designed
 * from the stored one.
 */
#include "effects/dynamics-eq/MultibandComp.h"

#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>

void MultibandComp::prepare(double sampleRate, int)
{
    rate = sampleRate;
    reset();
}

void MultibandComp::reset()
{
    for (auto* bank : {&crossoverLeft, &crossoverRight})
        for (auto& s : bank->sections)
            s.reset();
    std::fill(std::begin(bandGainDb), std::end(bandGainDb), 0.0f);
    // No crossover can be -1, so the next process() designs the filters again; this is how a new
    // rate reaches them.
    std::fill(std::begin(lastCrossoverHz), std::end(lastCrossoverHz), -1.0f);
}

void MultibandComp::process(float* left, float* right, int numSamples)
{
    // The crossovers keep at least 20 Hz apart, so they always ascend.
    float hz[numCrossovers];
    hz[0] = getParam(crossover1);
    // Settings of 500, 120 and 500 Hz become 500, 520 and 540.
    hz[1] = std::max(getParam(crossover2), hz[0] + 20.0f);
    hz[2] = std::max(getParam(crossover3), hz[1] + 20.0f);
    if (!std::equal(std::begin(hz), std::end(hz), std::begin(lastCrossoverHz)))
    {
        // Crossover k owns sections 4k to 4k + 3: the second has its low-pass pair in 4 and 5, its
        // high-pass pair in 6 and 7.
        for (auto* bank : {&crossoverLeft, &crossoverRight})
            for (int k = 0; k < numCrossovers; ++k)
                for (int s = 0; s < 4; ++s)
                    BiquadDesign::lowHighPass(bank->sections[4 * k + s], s >= 2, hz[k], rate,
                                              BiquadDesign::butterworthQ);
        std::copy(std::begin(hz), std::end(hz), std::begin(lastCrossoverHz));
    }

    float threshold[numBands], slope[numBands], attackCoef[numBands], releaseCoef[numBands],
        levelGain[numBands];
    bool solo[numBands];
    bool anySolo = false;
    for (int b = 0; b < numBands; ++b)
    {
        const int p = bandParam(b);
        threshold[b] = getParam(p + bandThreshold);
        // Gain change per dB over the threshold: ratio 2 gives -0.5, ratio 1 gives 0 and so no
        // compression.
        slope[b] = 1.0f / getParam(p + bandRatio) - 1.0f;
        attackCoef[b] = onePoleCoefficient(getParam(p + bandAttack), rate);
        releaseCoef[b] = onePoleCoefficient(getParam(p + bandRelease), rate);
        const float gainDb = getParam(p + bandGain);
        levelGain[b] = gainDb <= -100.0f ? 0.0f : std::pow(10.0f, gainDb * 0.05f);
        solo[b] = getParam(p + bandSolo) > 0.5f;
        anySolo = anySolo || solo[b];
    }
    float heard[numBands];
    // Bands silenced by a solo still run their filters and detectors, so they are current when
    // heard again.
    for (int b = 0; b < numBands; ++b)
        heard[b] = !anySolo || solo[b] ? levelGain[b] : 0.0f;
    const float wet = getParam(mix) * 0.01f;
    const float outDb = getParam(output);
    const float outGain = outDb <= -100.0f ? 0.0f : std::pow(10.0f, outDb * 0.05f);

    // The channels share nothing, so each runs its whole block in turn.
    for (int c = 0; c < 2; ++c)
    {
        float* data = c == 0 ? left : right;
        Biquad* s = (c == 0 ? crossoverLeft : crossoverRight).sections;
        float* state = bandGainDb + c;
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = finiteOrSilence(data[i]);
            float band[numBands];
            band[0] = s[1].processSample(s[0].processSample(x));
            const float rest1 = s[3].processSample(s[2].processSample(x));
            band[1] = s[5].processSample(s[4].processSample(rest1));
            const float rest2 = s[7].processSample(s[6].processSample(rest1));
            band[2] = s[9].processSample(s[8].processSample(rest2));
            band[3] = s[11].processSample(s[10].processSample(rest2));

            float sum = 0.0f;
            for (int b = 0; b < numBands; ++b)
            {
                const float over = 20.0f * std::log10(std::abs(band[b]) + 1.0e-9f) - threshold[b];
                float target = 0.0f;
                // A soft knee 6 dB wide. At ratio 2 a level on the threshold gets -0.375 dB; at 3
                // dB over, both formulas give -1.5, so the curve has no jump.
                if (over > -3.0f && over < 3.0f)
                    target = (over + 3.0f) * (over + 3.0f) * slope[b] / 12.0f;
                else if (over >= 3.0f)
                    target = slope[b] * over;
                float& g = state[2 * b];
                // A lower target means more reduction, hence attack. The coefficient is the share
                // of the old gain that is kept.
                const float k = target < g ? attackCoef[b] : releaseCoef[b];
                g = (1.0f - k) * target + k * g;
                // The gain feeds its own next value, so a non-finite one would otherwise stay.
                if (!std::isfinite(g))
                    g = 0.0f;
                sum += std::exp(g * 0.11512925f) * band[b] * heard[b];
            }
            // Output scales only the wet sum: at mix 0 the input passes whatever Output is set to.
            data[i] = x + (sum * outGain - x) * wet;
        }
    }

    // Both channels reach the meter: a signal compressed only on the right shows too.
    gainReductionDb.store(*std::min_element(std::begin(bandGainDb), std::end(bandGainDb)),
                          std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeMultibandComp()
{
    return makeEffect<MultibandComp>();
}
