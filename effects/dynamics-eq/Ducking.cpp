#include "effects/dynamics-eq/Ducking.h"

#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>

void Ducking::prepare(double sampleRate, int)
{
    rate = sampleRate;
    reset();
}

void Ducking::reset()
{
    envelope = 0.0f;
    gain = 1.0f;
    ducked = false;
}

void Ducking::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                             int numSamples)
{
    const float t = getParam(threshold);
    const float openLevel = std::pow(10.0f, t / 20.0f);
    const float closeLevel = std::pow(10.0f, (t - 4.0f) / 20.0f);
    const float rangeDb = getParam(range);
    const float duckGain = rangeDb <= -59.9f ? 0.0f : std::pow(10.0f, rangeDb / 20.0f);
    const float attackCoef = onePoleCoefficient(getParam(attack), rate);
    const float releaseCoef = onePoleCoefficient(getParam(release), rate);
    const float decay = onePoleCoefficient(5.0, rate);
    const bool enabled = getParam(toolbar) < 0.5f || switchedDucking();
    const float* first = keyLeft != nullptr ? keyLeft : left;
    const float* second = keyRight != nullptr ? keyRight : right;
    float minGain = 1.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // A non-finite key counts as silence: an infinite one would otherwise hold the envelope up for good.
        const float k = std::max(std::abs(finiteOrSilence(first[i])), std::abs(finiteOrSilence(second[i])));
        envelope = std::max(decay * envelope, k);
        if (envelope > openLevel)
            ducked = true;
        else if (envelope < closeLevel)
            ducked = false;

        const float target = enabled && ducked ? duckGain : 1.0f;
        const float c = gain > target ? attackCoef : releaseCoef;
        gain = (1.0f - c) * target + c * gain;
        left[i] = finiteOrSilence(left[i]) * gain;
        right[i] = finiteOrSilence(right[i]) * gain;
        minGain = std::min(minGain, gain);
    }

    gainReductionDb.store(20.0f * std::log10(std::max(minGain, 0.0001f)), std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeDucking()
{
    return makeEffect<Ducking>();
}
