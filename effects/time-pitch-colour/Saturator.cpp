/*
 * Drives each channel through a tanh curve evaluated by way of its antiderivative, then a DC
 * blocker and a low-pass, and blends the result with the dry input. A reset only clears the
 * channels and raises a flag; the next kernel call settles them before it touches any audio.
 * Channel state carries over from chunk to chunk, so samples must be processed in order.
 */
#include "effects/time-pitch-colour/Saturator.h"

#include "effects/framework/ChoiceIndex.h"

#include <algorithm>
#include <cmath>

namespace
{
long modeOf(float value) noexcept
{
    return choiceIndex(value, 2);
}

// The tube curve's output for silence; 0.18 must match the tube bias in biasOf, or an offset
// remains.
const double tubeRest = std::tanh(0.18);
} // namespace

double Saturator::biasOf(long m) noexcept
{
    return m == tape ? 0.04 : m == tube ? 0.18 : 0.0;
}

void Saturator::resetOwn() noexcept
{
    // Settling waits for the kernel so that it uses the mode in force when audio starts.
    settlePending = true;
    for (auto& c : channels)
        c = Channel{};
}

void Saturator::settle() noexcept
{
    const long m = modeOf(getParam(mode));
    const double b = biasOf(m);
    for (auto& c : channels)
    {
        c = Channel{};
        c.main.settleAt(b);
        // At rest the curve sits at tanh(bias); Tube takes its rest value off, Tape leaves it to the
        // DC blocker, which then holds it as its previous input.
        c.dc.previousIn = m == tape ? std::tanh(b) : 0.0;
    }
}

void Saturator::kernel(float* left, float* right, int numSamples) noexcept
{
    if (settlePending)
    {
        settlePending = false;
        settle();
    }
    const double rate = frame.processRate;
    const long m = modeOf(getParam(mode));
    const double g = std::pow(10.0, getParam(drive) / 20.0);
    const double out = std::pow(10.0, getParam(output) / 20.0);
    const double wet = getParam(mix) * 0.01;
    // Chosen so that a level of 0.3 leaves the unbiased curve at 0.3: at 8 dB of drive g is 2.51,
    // tanh(0.754) is 0.637 and the factor is 0.47.
    const double a = getParam(autoGain) > 0.5f ? 0.3 / std::tanh(0.3 * g) : 1.0;
    // Falls exponentially from 20 kHz at 0 % to 2.4 kHz at 100 %; the default 35 % gives about 9.5
    // kHz.
    const double softenHz = 20000.0 * std::pow(0.12, getParam(soften) / 100.0);
    const double b = biasOf(m);
    const double split =
        1.0 - std::exp(-2.0 * juce::MathConstants<double>::pi * std::min(160.0, 0.45 * rate) / rate);

    float* data[2] = {left, right};
    constexpr int chunk = TanhCurve::chunk;
    double mainArgument[chunk], mainF[chunk], lowArgument[chunk], lowF[chunk];
    for (int ch = 0; ch < 2; ++ch)
    {
        auto& c = channels[ch];
        c.tone.setFrequency(softenHz, rate);
        for (int from = 0; from < numSamples; from += chunk)
        {
            const int n = std::min(chunk, numSamples - from);
            float* x = data[ch] + from;
            // The curve's arguments first (only the transformer's split filter feeds them), then their
            // antiderivatives side by side, then the steps that carry state.
            for (int i = 0; i < n; ++i)
            {
                const double in = x[i];
                if (m == transformer)
                {
                    // The one-pole's remainder is the high band, so the two bands add up to the
                    // input. The lows are driven 2.5 times harder than the highs and halved after
                    // the curve, so they saturate earlier at a similar small-signal gain.
                    c.low += (in - c.low) * split;
                    mainArgument[i] = (in - c.low) * g * 0.8;
                    lowArgument[i] = c.low * g * 2.0;
                }
                else
                {
                    mainArgument[i] = in * g + b;
                }
            }
            TanhCurve::antiderivatives(mainArgument, mainF, n);
            if (m == transformer)
                TanhCurve::antiderivatives(lowArgument, lowF, n);
            for (int i = 0; i < n; ++i)
            {
                const double in = x[i];
                double s;
                if (m == transformer)
                {
                    const double h = c.main.process(mainArgument[i], mainF[i]);
                    const double l = c.lowBand.process(lowArgument[i], lowF[i]);
                    s = 0.5 * l + h;
                }
                else
                {
                    s = c.main.process(mainArgument[i], mainF[i]);
                    if (m == tube)
                        s -= tubeRest;
                }
                const double lp = c.tone.process(c.dc.process(s));
                // The input was read into in before this overwrites it; auto gain and output gain
                // scale only the wet part.
                x[i] = (float) (a * out * lp * wet + (1.0 - wet) * in);
            }
        }
    }
}

std::unique_ptr<InsertEffect> makeSaturator()
{
    return makeEffect<Saturator>();
}
