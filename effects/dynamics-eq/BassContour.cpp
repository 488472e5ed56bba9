/*
 * Splits off the low band with two cascaded filter sections per side, derives one gain reduction
 * from the mean power of both bands, and adds the reduced band to the level-scaled input. The
 * sample rate set in prepare feeds the filter design and the time constants, so prepare comes
 * before process. Filter, detector and reduction states carry over from block to block until
 * reset.
 */
#include "effects/dynamics-eq/BassContour.h"

#include <algorithm>
#include <cmath>

void BassContour::prepare(double newRate, int)
{
    rate = newRate;
    sampleRate.store(newRate);
    reset();
}

void BassContour::reset()
{
    for (auto& s : stages)
        s.z1 = s.z2 = 0.0;
    bandPowerLeft = bandPowerRight = 0.0f;
    reductionDb = 0.0f;
    tracedPower = 0.0001f;
    // Tune is never negative, so the next block redesigns the filters, which a new sample rate
    // needs.
    designedTune = -1.0f;
    gainReductionDb.exchange(0.0f);
}

void BassContour::process(float* left, float* right, int numSamples)
{
    const float tuneHz = getParam(tune);
    if (tuneHz != designedTune)
    {
        designedTune = tuneHz;
        // Q 0.7071 written as 1 / 1.4142, as the design has always had it.
        const auto c = BiquadDesign::pass(false, tuneHz, rate, 0.70711);
        for (auto& s : stages)
            s.setCoefficients(c);
    }

    const float levelGain = std::pow(10.0f, getParam(level) / 20.0f);
    const float driveGain = std::pow(10.0f, getParam(drive) / 20.0f);
    const float mixGain = std::pow(10.0f, getParam(mix) / 20.0f) * (getParam(phase) > 0.5f ? -1.0f : 1.0f);
    const float fs = (float) rate;
    const float powerCoef = std::exp(-1.0f / (fs * 0.01f));
    const float attackCoef = std::exp(-1.0f / (fs * 0.008f));
    const float releaseCoef = std::exp(-1.0f / (fs * 0.12f));
    const float traceCoef = std::exp(-1.0f / (fs * 2.0f));
    const bool trace = getParam(autoTrace) > 0.5f, soloBand = getParam(solo) > 0.5f;
    float maxReduction = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float dL = levelGain * left[i], dR = levelGain * right[i];
        const float bL = stages[1].processSample(stages[0].processSample(dL * driveGain));
        const float bR = stages[3].processSample(stages[2].processSample(dR * driveGain));
        bandPowerLeft = powerCoef * bandPowerLeft + (1.0f - powerCoef) * bL * bL;
        bandPowerRight = powerCoef * bandPowerRight + (1.0f - powerCoef) * bR * bR;
        // The floor keeps the logarithm finite: silence reads -120 dB.
        const float p = std::max((bandPowerLeft + bandPowerRight) * 0.5f, 1.0e-12f);
        const float levelDb = 10.0f * std::log10(p);
        // Updated with AutoTrace off too, so switching it on starts from a running average. After
        // reset it stands at -40 dB, a threshold of -46 dB.
        tracedPower = traceCoef * tracedPower + (1.0f - traceCoef) * p;
        const float threshold = trace ? 10.0f * std::log10(tracedPower) - 6.0f : -24.0f;
        // 0.75 is 1 - 1/4: a band 8 dB over the threshold is reduced by 6 dB.
        const float want = std::max((levelDb - threshold) * 0.75f, 0.0f);
        reductionDb += (want - reductionDb) * (reductionDb < want ? 1.0f - attackCoef : 1.0f - releaseCoef);
        const float g = std::pow(10.0f, -reductionDb / 20.0f);
        const float wetL = g * mixGain * bL, wetR = g * mixGain * bR;
        // The dry part carries Level but not Drive.
        left[i] = soloBand ? wetL : wetL + dL;
        right[i] = soloBand ? wetR : wetR + dR;
        maxReduction = std::max(maxReduction, reductionDb);
    }
    gainReductionDb.exchange(-maxReduction);
}

std::unique_ptr<InsertEffect> makeBassContour()
{
    return makeEffect<BassContour>();
}
