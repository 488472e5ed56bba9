#include "effects/dynamics-eq/Compressor.h"

#include "effects/framework/OnePole.h"

#include <algorithm>
#include <cmath>

void Compressor::prepare(double sampleRate, int)
{
    rate = sampleRate;
    reset();
}

void Compressor::reset()
{
    gainDb = 0.0f;
    keyFilter.reset();
}

void Compressor::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                int numSamples)
{
    keyFilter.setFrequencies(getParam(keyHp), KeyFilter::lowPassOff, rate);
    const bool listen = getParam(keyListen) > 0.5f;
    const float attackCoef = onePoleCoefficient(getParam(attack), rate);
    const float releaseCoef = onePoleCoefficient(getParam(release), rate);
    const float t = getParam(threshold);
    const float r = getParam(ratio);
    const float k = getParam(knee);
    const float makeupDb = getParam(makeup);
    const float wet = getParam(mix) * 0.01f;
    const float slope = 1.0f / r - 1.0f;
    const float halfKnee = k * 0.5f;
    float minGain = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = left[i];
        const float y = right[i];
        float kl = keyLeft != nullptr ? keyLeft[i] : x;
        float kr = keyRight != nullptr ? keyRight[i] : y;
        keyFilter.process(kl, kr);

        const float over = 20.0f * std::log10(std::max(std::abs(kl), std::abs(kr)) + 1.0e-9f) - t;
        float target = 0.0f;
        if (k > 0.0f && over > -halfKnee && over < halfKnee)
        {
            const float into = over + halfKnee;
            target = into * into * slope / (2.0f * k);
        }
        else if (over >= halfKnee || (k <= 0.0f && over > 0.0f))
        {
            target = over * slope;
        }

        const float c = gainDb > target ? attackCoef : releaseCoef;
        gainDb = (1.0f - c) * target + c * gainDb;
        const float g = std::exp((gainDb + makeupDb) * 0.11512925f);

        if (listen)
        {
            left[i] = kl;
            right[i] = kr;
        }
        else
        {
            left[i] = x + (g * x - x) * wet;
            right[i] = y + (g * y - y) * wet;
        }
        minGain = std::min(minGain, gainDb);
    }

    if (!std::isfinite(gainDb))
        gainDb = 0.0f;
    gainReductionDb.store(minGain, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeCompressor()
{
    return makeEffect<Compressor>();
}
