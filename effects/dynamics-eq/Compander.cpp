/*
 * Turns key levels into one gain shared by both channels, so the stereo image holds. Parameters
 * are read once per call; runLookahead then gets two lambdas, one that updates the detectors and
 * the gain, one that applies that gain to the audio. Smoothing state lives in detectorState and
 * carries over between blocks.
 */
#include "effects/dynamics-eq/Compander.h"

#include "effects/dynamics-eq/KneeCurve.h"

#include "effects/framework/OnePole.h"

#include <algorithm>
#include <cmath>

void Compander::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                               int numSamples)
{
    if (!delay.ready())
        return;

    const float attackCoef = onePoleCoefficient(getParam(attack), rate);
    const float releaseCoef = onePoleCoefficient(getParam(release), rate);
    const float expReleaseCoef = onePoleCoefficient(getParam(expRelease), rate);
    const float peakCoef = onePoleCoefficient(3.0, rate);
    const float rmsCoef = onePoleCoefficient(10.0, rate);
    const float k = getParam(knee);
    // Slopes are dB of gain per dB of distance: expander ratio 2.5 gives 1.5, compressor ratio 4
    // gives -0.75, so 8 dB over a hard knee means -6 dB.
    const float expSlope = getParam(expRatio) - 1.0f;
    const float compSlope = 1.0f / getParam(compRatio) - 1.0f;
    const float expThr = getParam(expThreshold);
    const float compThr = getParam(compThreshold);
    const float rangeDb = getParam(range);
    const float makeupDb = getParam(makeup);
    const float wet = getParam(mix) * 0.01f;
    auto& d = detectorState;
    float g = 1.0f, minComp = 0.0f, minExp = 0.0f;

    auto detect = [&](float kl, float kr)
    {
        d.peakLevel = std::max(peakCoef * d.peakLevel, std::max(std::abs(kl), std::abs(kr)));
        // Averages both channels, so a key present in one channel only reads 3 dB lower than in
        // both.
        d.meanSquare = (1.0f - rmsCoef) * 0.5f * (kl * kl + kr * kr) + rmsCoef * d.meanSquare;
        const float rmsDb = 10.0f * std::log10(d.meanSquare + 1.0e-18f);
        const float peakDb = 20.0f * std::log10(d.peakLevel + 1.0e-9f);

        // The expander works below its threshold, the compressor above its own.
        const float e = std::max(-rangeDb, -kneeCurve(expThr - peakDb, k, expSlope));
        const float c = kneeCurve(rmsDb - compThr, k, compSlope);

        // A falling expander gain means closing, hence its release time; the compressor below
        // takes the attack when its gain falls.
        const float ke = e < d.expGainDb ? expReleaseCoef : attackCoef;
        d.expGainDb = (1.0f - ke) * e + ke * d.expGainDb;
        const float kc = c < d.compGainDb ? attackCoef : releaseCoef;
        d.compGainDb = (1.0f - kc) * c + kc * d.compGainDb;
        // The factor is ln(10) / 20.
        g = std::exp((d.compGainDb + d.expGainDb + makeupDb) * 0.11512925f);
        minComp = std::min(minComp, d.compGainDb);
        minExp = std::min(minExp, d.expGainDb);
    };
    auto apply = [&](float dl, float dr, float& outLeft, float& outRight)
    {
        outLeft = dl + (g * dl - dl) * wet;
        outRight = dr + (g * dr - dr) * wet;
    };
    runLookahead(left, right, keyLeft, keyRight, numSamples, detect, apply);

    gainReductionDb.store(minComp, std::memory_order_relaxed);
    liveMeters[1].store(minExp, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeCompander()
{
    return makeEffect<Compander>();
}
