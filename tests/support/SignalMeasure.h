#pragma once

#include <cmath>
#include <vector>

/** Measurements of recorded test signals: level, and frequency from interpolated zero crossings. */
namespace SignalMeasure
{
inline double rms(const float* samples, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += (double) samples[i] * samples[i];
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

inline double rms(const std::vector<float>& samples, size_t from, size_t to)
{
    return rms(samples.data() + from, (int) (to - from));
}

inline double toDb(double linear)
{
    return 20.0 * std::log10(std::max(linear, 1e-20));
}

/** Frequency in Hz of a periodic signal recorded at sampleRate: whole cycles between the first and the
    last rising zero crossing, each crossing placed by linear interpolation. 0 when fewer than two. */
inline double frequency(const float* samples, int count, double sampleRate)
{
    double firstCrossing = -1.0, lastCrossing = -1.0;
    int crossings = 0;
    for (int i = 1; i < count; ++i)
    {
        const double a = samples[i - 1], b = samples[i];
        if (a < 0.0 && b >= 0.0)
        {
            const double at = (i - 1) + (-a / (b - a));
            if (crossings == 0)
                firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * sampleRate / (lastCrossing - firstCrossing);
}

inline double frequency(const std::vector<float>& samples, size_t from, size_t to, double sampleRate)
{
    return frequency(samples.data() + from, (int) (to - from), sampleRate);
}
} // namespace SignalMeasure
