/*
 * Shapes tone with four filters in series per channel, then adds slight saturation, a cross-fade
 * with the input and an output gain. process() compares the current controls with those of the
 * last design and calls design() only if they differ. reset() clears the designed flag, so a rate
 * set by prepare() takes effect at the next process().
 */
#include "effects/dynamics-eq/PassiveEq.h"

#include "effects/framework/ChoiceIndex.h"

#include <algorithm>
#include <cmath>

namespace
{
int tenths(float amount) noexcept
{
    // Truncates, so 3.27 gives 32 and moves within a tenth go unnoticed; NaN and infinity have no
    // int value and give 0.
    return std::isfinite(amount) ? (int) (amount * 10.0f) : 0;
}
} // namespace

void PassiveEq::prepare(double newRate, int)
{
    rate = newRate;
    sampleRate.store(newRate);
    reset();
}

void PassiveEq::reset()
{
    for (auto& section : sections)
        for (auto& channel : section)
            channel.z1 = channel.z2 = 0.0;
    designed = false;
    // Negative means unset: the next process() starts at its targets instead of gliding to them.
    smoothedGain = smoothedMix = -1.0f;
}

void PassiveEq::design() noexcept
{
    const double fLow = lowHz[choiceIndex(getParam(lowFreq), 3)];
    const double fHigh = highHz[choiceIndex(getParam(highFreq), 6)];
    const double fAtten = attenHz[choiceIndex(getParam(attenFreq), 2)];
    BiquadCoefficients c[4];
    // A control at 0 leaves its section with default coefficients. Low Boost 10 asks for 13.5 dB;
    // Low Atten 10 at 60 Hz asks for -17.5 dB at 132 Hz.
    if (getParam(lowBoost) > 0.0f)
        BiquadDesign::slopeShelf(c[0], false, fLow, 1.35 * getParam(lowBoost), 0.6, rate);
    if (getParam(lowAtten) > 0.0f)
        BiquadDesign::slopeShelf(c[1], false, 2.2 * fLow, -1.75 * getParam(lowAtten), 0.6, rate);
    if (getParam(highBoost) > 0.0f)
        BiquadDesign::peaking(c[2], fHigh, 1.6 * getParam(highBoost),
                              0.35 + 1.45 * getParam(bandwidth) / 10.0, rate);
    if (getParam(highAtten) > 0.0f)
        BiquadDesign::slopeShelf(c[3], true, fAtten / 2.0, -1.6 * getParam(highAtten), 0.6, rate);
    for (int s = 0; s < 4; ++s)
        for (auto& channel : sections[s])
            channel.setCoefficients(c[s]);
}

void PassiveEq::process(float* left, float* right, int numSamples)
{
    // Each control design() reads needs an entry here, or moving it alone would not trigger a
    // redesign.
    const DesignKey key{{choiceIndex(getParam(lowFreq), 3), choiceIndex(getParam(highFreq), 6),
                         choiceIndex(getParam(attenFreq), 2), tenths(getParam(lowBoost)),
                         tenths(getParam(lowAtten)), tenths(getParam(highBoost)), tenths(getParam(bandwidth)),
                         tenths(getParam(highAtten))}};
    if (!designed || !(key == lastDesign))
    {
        design();
        lastDesign = key;
        designed = true;
    }

    const float outDb = getParam(output);
    const float g = outDb > -100.0f ? std::pow(10.0f, 0.05f * outDb) : 0.0f;
    const float m = getParam(eqIn) > 0.5f ? 1.0f : 0.0f;
    if (smoothedGain < 0.0f)
    {
        smoothedGain = g;
        smoothedMix = m;
    }

    float* channels[2] = {left, right};
    for (int i = 0; i < numSamples; ++i)
    {
        smoothedGain += (g - smoothedGain) * 0.002f;
        smoothedMix += (m - smoothedMix) * 0.01f;
        for (int c = 0; c < 2; ++c)
        {
            const float x = channels[c][i];
            float e = x;
            // Runs even with the EQ out, so the filter memory is current for the cross-fade back
            // in.
            for (auto& section : sections)
                e = section[c].processSample(e);
            // An e of 0.5 becomes 0.503.
            const float w = e + 0.012f * e * std::abs(e);
            channels[c][i] = (x + (w - x) * smoothedMix) * smoothedGain;
        }
    }
}

std::unique_ptr<InsertEffect> makePassiveEq()
{
    return makeEffect<PassiveEq>();
}
