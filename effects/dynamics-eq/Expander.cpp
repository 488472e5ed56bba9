/*
 * Derives one gain per channel from the key's level and blends it into the signal. processWithKey
 * reads the parameters once per call, then gives runLookahead two steps: detect turns a key pair
 * into linked levels and target gains, which follow smooths, and apply multiplies a signal pair by
 * the latest gains. Both share detectorState, so levels, gains and hold counts carry over to the
 * next call.
 */
#include "effects/dynamics-eq/Expander.h"

#include "effects/dynamics-eq/KneeCurve.h"

#include "effects/framework/OnePole.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Gain change in dB below the threshold, with the knee centred on it; knees under 0.01 dB are hard. */
float expansionDb(float x, float t, float k, float slope) noexcept
{
    // The curve is fed the distance below the threshold, t - x, and negated to become a cut. With
    // a hard knee and a ratio of 3 (slope 2), a level 10 dB under the threshold gives -20 dB.
    return -kneeCurve(t - x, k > 0.01f ? k : 0.0f, slope);
}

/** One channel's gain: rising with the attack, holding, falling with the release. */
void follow(float target, float& gain, int& holdCounter, int holdSamples, float attackCoef,
            float releaseCoef) noexcept
{
    // A target above 0.97, about -0.26 dB, counts as open and refills the hold, which is spent
    // only while the target is not above the gain.
    if (target > 0.97f)
        holdCounter = holdSamples;
    if (target > gain)
        gain = target * (1.0f - attackCoef) + gain * attackCoef;
    else if (holdCounter >= 1)
        --holdCounter;
    else
        gain = target * (1.0f - releaseCoef) + gain * releaseCoef;
}
} // namespace

void Expander::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                              int numSamples)
{
    if (!delay.ready())
        return;

    const float attackCoef = onePoleCoefficient(getParam(attack), rate);
    const float releaseCoef = onePoleCoefficient(getParam(release), rate);
    const float peakCoef = onePoleCoefficient(5.0, rate);
    const float rmsCoef = onePoleCoefficient(10.0, rate);
    const int holdSamples = (int) ((double) getParam(hold) * rate * 0.001);
    const float floorGain = std::pow(10.0f, -getParam(range) / 20.0f);
    const float slope = std::max(getParam(ratio), 1.0f) - 1.0f;
    const float linkAmount = getParam(link) * 0.01f;
    const float wet = getParam(mix) * 0.01f;
    const float t = getParam(threshold);
    const float k = getParam(knee);
    const bool rms = getParam(detector) > 0.5f;
    auto& d = detectorState;
    float minGain = 1.0f;

    auto detect = [&](float kl, float kr)
    {
        float dbLeft, dbRight;
        if (rms)
        {
            // Squared levels take 10 log10 and peak levels 20 log10; the small added constants put
            // both floors at -120 dB.
            d.levelLeft = (1.0f - rmsCoef) * kl * kl + rmsCoef * d.levelLeft;
            d.levelRight = (1.0f - rmsCoef) * kr * kr + rmsCoef * d.levelRight;
            dbLeft = 10.0f * std::log10(d.levelLeft + 1.0e-12f);
            dbRight = 10.0f * std::log10(d.levelRight + 1.0e-12f);
        }
        else
        {
            d.levelLeft = std::max(peakCoef * d.levelLeft, std::abs(kl));
            d.levelRight = std::max(peakCoef * d.levelRight, std::abs(kr));
            dbLeft = 20.0f * std::log10(d.levelLeft + 1.0e-6f);
            dbRight = 20.0f * std::log10(d.levelRight + 1.0e-6f);
        }

        const float louder = std::max(dbLeft, dbRight);
        // At 50 % link, levels of -20 and -40 dB become -20 and -30; at 100 % both channels get
        // the same target.
        const float xl = dbLeft + (louder - dbLeft) * linkAmount;
        const float xr = dbRight + (louder - dbRight) * linkAmount;
        const float targetLeft = std::max(floorGain, std::pow(10.0f, expansionDb(xl, t, k, slope) / 20.0f));
        const float targetRight = std::max(floorGain, std::pow(10.0f, expansionDb(xr, t, k, slope) / 20.0f));
        follow(targetLeft, d.gainLeft, d.holdLeft, holdSamples, attackCoef, releaseCoef);
        follow(targetRight, d.gainRight, d.holdRight, holdSamples, attackCoef, releaseCoef);
        minGain = std::min({minGain, d.gainLeft, d.gainRight});
    };
    auto apply = [&](float dl, float dr, float& outLeft, float& outRight)
    {
        outLeft = wet * d.gainLeft * dl + (1.0f - wet) * dl;
        outRight = wet * d.gainRight * dr + (1.0f - wet) * dr;
    };
    runLookahead(left, right, keyLeft, keyRight, numSamples, detect, apply);

    // Reports the call's deepest gain on either channel, no lower than -80 dB.
    gainReductionDb.store(20.0f * std::log10(std::max(0.0001f, minGain)), std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeExpander()
{
    return makeEffect<Expander>();
}
