/*
 * Each frame is filtered, squared and summed over both channels into 100 ms sub-blocks, and the
 * last four of these average into one gating block. The result is worked out only when
 * integratedLufs is called, from all blocks kept so far, so it can be asked for at any point
 * without disturbing the running sums. The peak meter works beside it on the unfiltered samples
 * and keeps just three past samples per channel.
 */
#include "player/Loudness.h"

#include <algorithm>
#include <cmath>

namespace PlayerLib
{
LoudnessMeter::LoudnessMeter(double sampleRate, int numChannels) : channels(std::clamp(numChannels, 1, 2))
{
    const double fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    // A tenth of a second, 4410 frames at 44100 Hz; the floor of 1 keeps the division in addFrame
    // from dividing by zero.
    subBlockFrames = std::max(1, (int) std::lround(0.1 * fs));
    const double pi = 3.14159265358979323846;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(pi * f0 / fs);
        const double vh = std::pow(10.0, gainDb / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        for (auto& s : shelf)
        {
            s.b0 = (vh + vb * k / q + k * k) / a0;
            s.b1 = 2.0 * (k * k - vh) / a0;
            s.b2 = (vh - vb * k / q + k * k) / a0;
            s.a1 = 2.0 * (k * k - 1.0) / a0;
            s.a2 = (1.0 - k / q + k * k) / a0;
        }
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(pi * f0 / fs);
        const double a0 = 1.0 + k / q + k * k;
        for (auto& h : highPass)
        {
            h.b0 = 1.0;
            h.b1 = -2.0;
            h.b2 = 1.0;
            h.a1 = 2.0 * (k * k - 1.0) / a0;
            h.a2 = (1.0 - k / q + k * k) / a0;
        }
    }
}

void LoudnessMeter::addFrame(const float* samples) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        const double y = highPass[c].process(shelf[c].process((double) samples[c]));
        subBlockSum += y * y;
    }
    if (++subBlockCount < subBlockFrames)
        return;
    // Divided by frames, not by channels: the same signal on two channels counts twice, about 3 dB
    // more than on one.
    subBlocks.push_back(subBlockSum / subBlockFrames);
    subBlockSum = 0.0;
    subBlockCount = 0;
    const size_t n = subBlocks.size();
    // From the fourth sub-block on, each new one completes a block: 10 sub-blocks give 7 blocks,
    // fewer than 4 give none.
    if (n >= 4)
        blocks.push_back((subBlocks[n - 1] + subBlocks[n - 2] + subBlocks[n - 3] + subBlocks[n - 4]) * 0.25);
}

double LoudnessMeter::integratedLufs() const
{
    auto loudness = [](double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); };
    auto gatedMean = [&](double threshold)
    {
        double sum = 0.0;
        int count = 0;
        for (const double m : blocks)
            if (m > 1.0e-12 && loudness(m) > threshold)
            {
                sum += m;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (absolute <= 1.0e-12)
        return -100.0;
    // A first mean of -20 sets the gate at -30; one of -65 would give -75, so -70 holds.
    const double relative = std::max(-70.0, loudness(absolute) - 10.0);
    const double mean = gatedMean(relative);
    return mean > 1.0e-12 ? loudness(mean) : -100.0;
}

PeakMeter::PeakMeter(int numChannels) : channels(std::clamp(numChannels, 1, 2)) {}

void PeakMeter::addFrame(const float* samples) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        auto& k = kept[c];
        const float x0 = k[0], x1 = k[1], x2 = k[2], x3 = samples[c];
        for (const float t : {0.25f, 0.5f, 0.75f})
        {
            // A cubic that runs from x1 at t = 0 to x2 at t = 1; samples 0, 1, 1, 0 give 1.125 at
            // the middle.
            const float y = x1 + 0.5f * t * (x2 - x0) + t * t * (x0 - 2.5f * x1 + 2.0f * x2 - 0.5f * x3) +
                            t * t * t * (1.5f * (x1 - x2) + 0.5f * (x3 - x0));
            peak = std::max(peak, std::abs(y));
        }
        peak = std::max(peak, std::abs(x3));
        k[0] = x1;
        k[1] = x2;
        k[2] = x3;
    }
}

double PeakMeter::peakDb() const
{
    return peak > 0.0f ? std::max(-100.0, 20.0 * std::log10((double) peak)) : -100.0;
}
} // namespace PlayerLib
