/*
 * Cascades peaking cuts at the mains frequency and its multiples, run in series over each channel.
 * In the automatic mode each block first feeds two running resonators that judge whether 50 or 60
 * Hz is stronger; their verdict, or the fixed choice, sets the frequency the cuts are designed
 * for. Coefficients are worked out again only when a key packed from the settings changes, while
 * the filter memory carries on from block to block.
 */
#include "effects/dynamics-eq/HumRemover.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void HumRemover::prepare(double sampleRate, int)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    reset();
}

void HumRemover::reset()
{
    for (auto& section : sections)
        for (auto& channel : section.s)
            channel[0] = channel[1] = 0.0;
    for (auto& g : goertzel)
        g[0] = g[1] = 0.0;
    detectCount = 0;
    detectEnergy = 0.0;
    // No real key is negative, so this makes the next block design the sections again, at the rate
    // prepare has just set.
    designKey = -1;
    detectedHz = 60.0f;
    gainReductionDb.exchange(0.0f);
}

void HumRemover::detect(const float* left, const float* right, int numSamples) noexcept
{
    const double c[2] = {2.0 * std::cos(2.0 * std::numbers::pi * 50.0 / rate),
                         2.0 * std::cos(2.0 * std::numbers::pi * 60.0 / rate)};
    // Half a second, 24000 samples at 48 kHz, holds 25 whole cycles of 50 Hz and 30 of 60 Hz. The
    // count lives in a member, so a measurement spans as many process calls as it needs.
    const int blockLength = (int) (rate * 0.5);
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = ((double) left[i] + right[i]) * 0.5;
        ++detectCount;
        for (int f = 0; f < 2; ++f)
        {
            const double s = x + c[f] * goertzel[f][0] - goertzel[f][1];
            goertzel[f][1] = goertzel[f][0];
            goertzel[f][0] = s;
        }
        detectEnergy += x * x;
        if (detectCount >= blockLength)
        {
            // Near silence says nothing about the mains, so the earlier choice stands.
            if (detectEnergy > 1e-9)
            {
                double power[2];
                for (int f = 0; f < 2; ++f)
                {
                    const double s1 = goertzel[f][0], s2 = goertzel[f][1];
                    // Squared magnitude of the Goertzel bin, taken from the last two resonator
                    // values without a complex step.
                    power[f] = s1 * s1 + s2 * s2 - c[f] * s1 * s2;
                }
                if (power[0] > 1.5 * power[1])
                    detectedHz = 50.0f;
                else if (power[1] > 1.5 * power[0])
                    detectedHz = 60.0f;
            }
            for (auto& g : goertzel)
                g[0] = g[1] = 0.0;
            detectCount = 0;
            detectEnergy = 0.0;
        }
    }
}

void HumRemover::design(float mainsHz, int count, float q, float depthDb) noexcept
{
    for (int i = 0; i < numSections; ++i)
    {
        const double k = i + 1;
        const bool cut = i < count && k * mainsHz < 0.45 * rate;
        // A section that is not needed gets a 0 dB design, whose numerator equals its denominator.
        const double fc = cut ? k * mainsHz : 1000.0;
        const double sectionQ = cut ? q : 1.0;
        // The gain at the centre is a squared, so the exponent divides by 40: a depth of 30 dB
        // gives a = 0.178 and a centre gain of 0.0316, which is -30 dB.
        const double a = cut ? std::pow(10.0, -depthDb / 40.0) : 1.0;
        const double w0 = 2.0 * std::numbers::pi * fc / rate;
        const double alpha = std::sin(w0) / (2.0 * sectionQ);
        const double a0 = 1.0 + alpha / a;
        auto& s = sections[i];
        s.b0 = (1.0 + alpha * a) / a0;
        s.b1 = s.a1 = -2.0 * std::cos(w0) / a0;
        s.b2 = (1.0 - alpha * a) / a0;
        s.a2 = (1.0 - alpha / a) / a0;
    }
}

void HumRemover::process(float* left, float* right, int numSamples)
{
    const int mode = std::clamp((int) std::lround(getParam(mains)), 0, 2);
    const int count = std::clamp((int) std::lround(getParam(harmonics)), 1, numSections);
    const float q = getParam(widthQ);
    const float depthDb = getParam(depth);

    if (mode == 2)
        detect(left, right, numSamples);
    const float f = mode == 0 ? 50.0f : mode == 1 ? 60.0f : detectedHz;

    // Whole decibels, whole Q units, tenths of a hertz and the count: a knob moving within one whole
    // number does not redesign every block.
    const long long key = 10000000LL * (long long) std::trunc(depthDb) +
                          1000LL * (long long) std::trunc(10.0f * f) + 100LL * count +
                          (long long) std::trunc(q);
    // The fields do not run into each other within the table's ranges: 30 dB, 60 Hz, 5 harmonics
    // and Q 30 pack to 300600530.
    if (key != designKey)
    {
        designKey = key;
        design(f, count, q, depthDb);
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        float* data = ch == 0 ? left : right;
        for (int i = 0; i < numSamples; ++i)
        {
            float x = data[i];
            for (int k = 0; k < count; ++k)
            {
                auto& s = sections[k];
                auto& z = s.s[ch];
                const double in = x;
                // Transposed direct form II: two values of memory per channel, kept in double
                // because narrow cuts at low frequencies put the poles very close to the unit
                // circle.
                const double y = s.b0 * in + z[0];
                z[0] = s.b1 * in - s.a1 * y + z[1];
                z[1] = s.b2 * in - s.a2 * y;
                x = (float) y;
            }
            data[i] = x;
        }
    }
    gainReductionDb.store(f, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeHumRemover()
{
    return makeEffect<HumRemover>();
}
