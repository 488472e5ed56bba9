/*
 * Colours a stereo pair in place, with the same filter coefficients but separate states for the
 * two sides. The kernel reads the settings once per call, rebuilds the filters when Warmth, Tone
 * or Soften has moved, then runs one side after the other. The rebuild test does not look at the
 * rate, so resetOwn has to run before the first block at a new rate; it clears the states and
 * forces a rebuild.
 */
#include "effects/time-pitch-colour/AnalogWarmer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void AnalogWarmer::resetOwn() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& c = channels[ch];
        c.lowShelf.z1 = c.lowShelf.z2 = c.highShelf.z1 = c.highShelf.z2 = 0.0;
        c.saturator.reset();
        c.dc.reset();
        c.soften.state = 0.0;
        // The right side starts 0.37 of a cycle ahead, which keeps the two drifts different.
        c.driftPhase = ch == 0 ? 0.0 : 0.37;
        c.driftValue = 0.0f;
    }
    // No scaled setting can equal -999, so the next kernel call computes the coefficients.
    builtWarmth = builtTone = builtSoften = -999.0f;
}

void AnalogWarmer::kernel(float* left, float* right, int numSamples) noexcept
{
    const double r = frame.processRate;
    const float w = getParam(warmth) * 0.01f, s = getParam(saturation) * 0.01f, t = getParam(tone) * 0.01f;
    const float f = getParam(soften) * 0.01f, d = getParam(drift) * 0.01f;
    const double out = std::pow(10.0, getParam(output) / 20.0);

    if (w != builtWarmth || t != builtTone || f != builtSoften)
    {
        builtWarmth = w;
        builtTone = t;
        builtSoften = f;
        BiquadCoefficients low, high;
        BiquadDesign::slopeShelf(low, false, std::min(120.0, 0.45 * r), w * 5.0, 1.0, r);
        BiquadDesign::slopeShelf(high, true, std::min(7000.0, 0.45 * r), t * 4.0, 1.0, r);
        for (auto& c : channels)
        {
            c.lowShelf.setCoefficients(low);
            c.highShelf.setCoefficients(high);
            // The cutoff falls exponentially: 20 kHz at 0 %, about 16.2 kHz at 20 % and 7 kHz at
            // 100 %.
            c.soften.setFrequency(20000.0 * std::pow(0.35, (double) f), r);
        }
    }

    const bool saturate = s > 0.001f;
    const double satGain = 3.0 * s + 1.0;
    // Chosen so that a steady level of 0.3 keeps its size. At 30 % the gain is 1.9 and the
    // compensation about 0.58, so quieter signals rise by about 1.1 and peaks are pressed down.
    const double compensation = saturate ? 0.3 / std::tanh(satGain * 0.3) : 1.0;
    const double k = 0.06 * w;

    float* data[2] = {left, right};
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& c = channels[ch];
        float* x = data[ch];
        for (int j = 0; j < numSamples; ++j)
        {
            if (j % 64 == 0)
            {
                // The stored phase is not wrapped: taking off a whole cycle would make the second
                // sine, 2.71 times as fast, jump.
                c.driftPhase += 0.05 * 64.0 / r;
                const double p = c.driftPhase - std::floor(c.driftPhase);
                const double p2 = 2.71 * c.driftPhase - std::floor(2.71 * c.driftPhase);
                c.driftValue = (float) (std::sin(2.0 * std::numbers::pi * p) +
                                        0.5 * std::sin(2.0 * std::numbers::pi * p2));
            }
            double y = c.lowShelf.processSample(x[j]);
            // Squaring also adds a constant offset, which the DC blocker after the saturator takes
            // out.
            if (k > 0.0)
                y = k * y * y + y;
            if (saturate)
                y = (double) (float) c.saturator.process(y * satGain) * compensation;
            y = c.highShelf.processSample((float) c.dc.process(y));
            const double lp = c.soften.process(y);
            // The two sines reach at most 1.5, and 0.667 brings that back to about 1, so full
            // Drift moves the level by about 0.15 dB either way.
            x[j] = (float) (std::pow(10.0, d * 0.15 * c.driftValue * 0.667 / 20.0) * lp * out);
        }
    }
}

std::unique_ptr<InsertEffect> makeAnalogWarmer()
{
    return makeEffect<AnalogWarmer>();
}
