/*
 * Shapes the left and right signals in place with the curve the mode selects, passes the result
 * through a DC blocker and a tone low-pass, then applies the output gain and blends in the input.
 * kernel reads its parameters once per call and works in short chunks, so that the tanh curves get
 * their antiderivatives in bulk. What lasts between calls sits in channels, one entry per side,
 * which resetOwn clears.
 */
#include "effects/time-pitch-colour/Distortion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// This drops the tone cutoff along with the filter memory; kernel sets the cutoff again on every
// call.
void Distortion::resetOwn() noexcept
{
    for (auto& c : channels)
        c = Channel{};
}

void Distortion::kernel(float* left, float* right, int numSamples) noexcept
{
    const double rate = frame.processRate;
    const long m = std::clamp(std::lround(getParam(mode)), 0L, 4L);
    const double g = std::pow(10.0, getParam(drive) / 20.0);
    const double b = getParam(bias) * 0.01 * 0.5;
    const double out = std::pow(10.0, getParam(output) / 20.0);
    const double wet = getParam(mix) * 0.01;
    // Exponential from 800 Hz at 0 to 20 kHz at 100, so the default of 65 gives about 6.5 kHz.
    const double toneHz = 800.0 * std::pow(25.0, getParam(tone) / 100.0);
    // Quantising steps per polarity: 8 bits give 2^7 = 128, so the crusher rounds to multiples of
    // 1/128.
    const double levels = std::pow(2.0, std::clamp(std::lround(getParam(bits)), 2L, 16L) - 1);
    int hold = (int) std::clamp(std::lround(getParam(down)), 1L, 32L);
    if (rate > 1.5 * frame.hostRate)
        hold *= 2; // the same audible rate reduction with and without oversampling
    const double crushGain = 1.0 + 0.05 * g;

    float* data[2] = {left, right};
    constexpr int chunk = TanhCurve::chunk;
    const bool curved = m == tube || m == fuzz;
    const double argumentGain = m == fuzz ? 1.5 * g : g, argumentBias = m == fuzz ? 2.0 * b : b;
    double argument[chunk], antiderivative[chunk];
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& c = channels[ch];
        c.tone.setFrequency(toneHz, rate);
        for (int from = 0; from < numSamples; from += chunk)
        {
            const int n = std::min(chunk, numSamples - from);
            float* x = data[ch] + from;
            // The tanh's arguments and their antiderivatives first, side by side, as no state feeds them.
            if (curved)
            {
                for (int i = 0; i < n; ++i)
                    argument[i] = argumentGain * x[i] + argumentBias;
                TanhCurve::antiderivatives(argument, antiderivative, n);
            }
            for (int i = 0; i < n; ++i)
            {
                const double in = x[i];
                double s = 0.0;
                switch (m)
                {
                    case tube:
                        s = c.tanhPair.process(argument[i], antiderivative[i]);
                        break;
                    case hard:
                        s = c.hardPair.process(in * g + b);
                        break;
                    case fuzz:
                        s = c.tanhPair.process(argument[i], antiderivative[i]);
                        if (s < 0.0)
                            s *= 0.55;
                        break;
                    case fold:
                        // The sine peaks when the driven, biased input reaches 1 / 0.6, about
                        // 1.67; beyond that the output folds back down.
                        s = std::sin((in * g + b) * 0.6 * std::numbers::pi / 2.0);
                        break;
                    default:
                        if (c.crushCounter >= hold)
                            c.crushCounter = 0; // the hold was shortened
                        if (c.crushCounter == 0)
                            c.held =
                                (float) (std::round(std::clamp(crushGain * in, -1.0, 1.0) * levels) / levels);
                        if (++c.crushCounter == hold)
                            c.crushCounter = 0;
                        s = c.held;
                        break;
                }
                const double lp = c.tone.process(c.dc.process(s));
                // Output gain scales the wet part only, so at a mix of 0 the input passes at its
                // own level.
                x[i] = (float) (lp * out * wet + (1.0 - wet) * in);
            }
        }
    }
}

std::unique_ptr<InsertEffect> makeDistortion()
{
    return makeEffect<Distortion>();
}
