/*
 * Runs a stereo block through input gain, five cascaded biquads, a tanh drive and output gain.
 * process() reads the parameters once per block and calls design() only when a filter choice or
 * gain differs from the last one, or when reset() has cleared the designed flag. Both channels get
 * the same coefficients but keep separate filter state.
 */
#include "effects/dynamics-eq/ConsoleEq.h"

#include "effects/framework/ChoiceIndex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
float dbGain(float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow(10.0f, 0.05f * db);
}
} // namespace

void ConsoleEq::prepare(double newRate, int)
{
    rate = newRate;
    sampleRate.store(newRate);
    // Clearing the designed flag makes the next block recompute the coefficients, which depend on
    // the rate.
    reset();
}

void ConsoleEq::reset()
{
    for (auto& channel : stages)
        for (auto& s : channel)
            s.z1 = s.z2 = 0.0;
    designed = false;
}

void ConsoleEq::design(int highPassChoice, int lowChoice, int midChoice, float lowDb, float midDb,
                       float highDb) noexcept
{
    BiquadCoefficients c[numStages];
    if (highPassChoice > 0)
    {
        // A first-order and a Q = 1 second-order high-pass make the third-order Butterworth.
        const double f = BiquadDesign::limitFrequency(highPassHz[highPassChoice], rate);
        // Bilinear transform of a one-pole high-pass, with tan() prewarping the corner; the two
        // opposite numerator terms give zero gain at DC.
        const double K = std::tan(std::numbers::pi * f / rate);
        c[0] = {1.0 / (K + 1.0), -1.0 / (K + 1.0), 0.0, (K - 1.0) / (K + 1.0), 0.0};
        c[1] = BiquadDesign::pass(true, f, rate, 1.0);
    }
    // A gain within 0.005 dB of zero counts as flat, so that stage keeps its default coefficients.
    if (std::abs(lowDb) > 0.005f)
        BiquadDesign::shelf(c[2], false, lowShelfHz[lowChoice], lowDb, 0.9, rate);
    if (std::abs(midDb) > 0.005f)
        BiquadDesign::peaking(c[3], midHz[midChoice], midDb, 0.9, rate);
    if (std::abs(highDb) > 0.005f)
        BiquadDesign::shelf(c[4], true, 12000.0, highDb, 0.9, rate);
    for (auto& channel : stages)
        for (int s = 0; s < numStages; ++s)
            channel[s].setCoefficients(c[s]);
}

void ConsoleEq::process(float* left, float* right, int numSamples)
{
    const int choices[3] = {choiceIndex(getParam(highPass), 4), choiceIndex(getParam(lowFreq), 3),
                            choiceIndex(getParam(midFreq), 5)};
    const float gains[3] = {getParam(low), getParam(mid), getParam(high)};
    if (!designed || !std::equal(choices, choices + 3, lastChoices) ||
        !std::equal(gains, gains + 3, lastGains))
    {
        std::copy(choices, choices + 3, lastChoices);
        std::copy(gains, gains + 3, lastGains);
        designed = true;
        design(choices[0], choices[1], choices[2], gains[0], gains[1], gains[2]);
    }

    const float gIn = dbGain(getParam(inputGain)), gOut = dbGain(getParam(output));
    const float u = getParam(drive) * 0.01f;
    const bool filtersOn = getParam(eqIn) > 0.5f;
    // Quiet signals gain k * driveMakeup = 1 + 0.5u, while tanh limits peaks to driveMakeup. At
    // 100 % drive k is 4 and driveMakeup 0.375, so quiet input rises 1.5 times and peaks stay
    // within 0.375 before the output gain.
    const float k = 1.0f + 3.0f * u, driveMakeup = (1.0f + 0.5f * u) / k;

    float* channels[2] = {left, right};
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < 2; ++c)
        {
            float y = gIn * channels[c][i];
            if (filtersOn)
                for (auto& s : stages[c])
                    y = s.processSample(y);
            if (u > 0.0f)
                y = std::tanh(k * y) * driveMakeup;
            channels[c][i] = gOut * y;
        }
}

std::unique_ptr<InsertEffect> makeConsoleEq()
{
    return makeEffect<ConsoleEq>();
}
