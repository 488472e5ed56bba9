/*
 * Weighs the running energy of one band of the mono sum against that of the whole sum, and turns
 * both channels down together by the dB that ratio stands above the threshold. Each block designs
 * the filters from the settings; each sample then updates two mean squares, a target reduction and
 * its smoothed value. These carry over from block to block until reset() clears them.
 */
#include "effects/dynamics-eq/SibilanceControl.h"

#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

void SibilanceControl::prepare(double sampleRate, int)
{
    rate = sampleRate;
    reset();
}

void SibilanceControl::reset()
{
    for (Biquad* b : {&detectHighPass, &detectLowPass, &listenHighPass, &listenLowPass})
        b->reset();
    // Both averages start below the 1e-8 gate in process(), so no reduction builds up before there
    // is a signal.
    bandMeanSquare = fullMeanSquare = 1.0e-9f;
    reductionDb = 0.0f;
    gainReductionDb.exchange(0.0f);
}

void SibilanceControl::process(float* left, float* right, int numSamples)
{
    // The band's edges: a high-pass at 0.8 F and a low-pass at 1.25 F, each of Q 0.7071.
    const float f = getParam(frequency);
    BiquadDesign::lowHighPass(detectHighPass, true, 0.8f * f, rate, BiquadDesign::butterworthQ);
    // The listen pair has the detector's design but needs its own memory: it is fed the left
    // channel, not the mono sum.
    BiquadDesign::lowHighPass(listenHighPass, true, 0.8f * f, rate, BiquadDesign::butterworthQ);
    BiquadDesign::lowHighPass(detectLowPass, false, 1.25f * f, rate, BiquadDesign::butterworthQ);
    BiquadDesign::lowHighPass(listenLowPass, false, 1.25f * f, rate, BiquadDesign::butterworthQ);

    const float rmsCoef = onePoleCoefficient(10.0, rate);
    const float attackCoef = onePoleCoefficient(1.0, rate);
    const float releaseCoef = onePoleCoefficient(30.0, rate);
    const float t = getParam(threshold);
    const float most = getParam(maxReduction);
    const bool listening = getParam(listen) > 0.5f;
    float largest = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = finiteOrSilence(left[i]);
        const float y = finiteOrSilence(right[i]);
        const float m = (x + y) * 0.5f;
        const float band = detectLowPass.processSample(detectHighPass.processSample(m));
        fullMeanSquare = (1.0f - rmsCoef) * m * m + rmsCoef * fullMeanSquare;
        bandMeanSquare = (1.0f - rmsCoef) * band * band + rmsCoef * bandMeanSquare;

        float target = 0.0f;
        if (fullMeanSquare > 1.0e-8f)
        {
            // Mean squares of 0.02 in the band and 0.1 overall give -7 dB; with the threshold at
            // -10 the excess is 3 dB.
            const float over =
                10.0f * std::log10(std::max(1.0e-12f, bandMeanSquare) / std::max(1.0e-12f, fullMeanSquare)) -
                t;
            target = over < 0.0f ? 0.0f : std::min(most, over);
        }
        // Rises with a 1 ms time constant and falls with 30 ms.
        reductionDb +=
            (target - reductionDb) * (target > reductionDb ? 1.0f - attackCoef : 1.0f - releaseCoef);
        largest = std::max(largest, reductionDb);
        const float g = reductionDb >= 100.0f ? 0.0f : std::pow(10.0f, -0.05f * reductionDb);

        if (listening)
        {
            const float s = listenLowPass.processSample(listenHighPass.processSample(x));
            left[i] = right[i] = s;
        }
        else
        {
            left[i] = g * x;
            right[i] = g * y;
        }
    }

    // The block's deepest reduction, negated, so a short dip still shows; it is updated while
    // listening too.
    gainReductionDb.exchange(-largest);
}

std::unique_ptr<InsertEffect> makeSibilanceControl()
{
    return makeEffect<SibilanceControl>();
}
