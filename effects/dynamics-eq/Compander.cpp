#include "effects/dynamics-eq/Compander.h"

#include "effects/dynamics-eq/KneeCurve.h"

#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>

void Compander::resetDetector() noexcept
{
    peakLevel = meanSquare = 0.0f;
    compGainDb = expGainDb = 0.0f;
}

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
    const int lookaheadSamples = latencySamples();
    const float k = getParam(knee);
    const float expSlope = getParam(expRatio) - 1.0f;
    const float compSlope = 1.0f / getParam(compRatio) - 1.0f;
    const float expThr = getParam(expThreshold);
    const float compThr = getParam(compThreshold);
    const float rangeDb = getParam(range);
    const float makeupDb = getParam(makeup);
    const float wet = getParam(mix) * 0.01f;
    const bool listen = getParam(keyListen) > 0.5f;
    keyFilter.setFrequencies(getParam(keyHp), getParam(keyLp), rate);
    float minComp = 0.0f, minExp = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = finiteOrSilence(left[i]);
        const float y = finiteOrSilence(right[i]);
        delay.write(x, y);

        float kl = keyLeft != nullptr ? finiteOrSilence(keyLeft[i]) : x;
        float kr = keyRight != nullptr ? finiteOrSilence(keyRight[i]) : y;
        keyFilter.process(kl, kr);

        peakLevel = std::max(peakCoef * peakLevel, std::max(std::abs(kl), std::abs(kr)));
        meanSquare = (1.0f - rmsCoef) * 0.5f * (kl * kl + kr * kr) + rmsCoef * meanSquare;
        const float rmsDb = 10.0f * std::log10(meanSquare + 1.0e-18f);
        const float peakDb = 20.0f * std::log10(peakLevel + 1.0e-9f);

        // The expander works below its threshold, the compressor above its own.
        const float e = std::max(-rangeDb, -kneeCurve(expThr - peakDb, k, expSlope));
        const float c = kneeCurve(rmsDb - compThr, k, compSlope);

        const float ke = e < expGainDb ? expReleaseCoef : attackCoef;
        expGainDb = (1.0f - ke) * e + ke * expGainDb;
        const float kc = c < compGainDb ? attackCoef : releaseCoef;
        compGainDb = (1.0f - kc) * c + kc * compGainDb;
        const float g = std::exp((compGainDb + expGainDb + makeupDb) * 0.11512925f);

        if (listen)
        {
            left[i] = kl;
            right[i] = kr;
        }
        else
        {
            float dl, dr;
            delay.read(lookaheadSamples, dl, dr);
            left[i] = dl + (g * dl - dl) * wet;
            right[i] = dr + (g * dr - dr) * wet;
        }
        delay.advance();
        minComp = std::min(minComp, compGainDb);
        minExp = std::min(minExp, expGainDb);
    }

    gainReductionDb.store(minComp, std::memory_order_relaxed);
    liveMeters[1].store(minExp, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeCompander()
{
    return makeEffect<Compander>();
}
