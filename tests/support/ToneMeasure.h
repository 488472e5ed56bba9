#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/** Measurements of a recorded tone that a short dropout of the recording (a busy test machine) does
    not spoil: the frequency from the median period between rising zero crossings, the level from the
    median RMS of 50 ms blocks. */
namespace ToneMeasure
{
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + (std::ptrdiff_t)(v.size() / 2), v.end());
    return v[v.size() / 2];
}

/** The frequency in Hz; 0 when fewer than three rising crossings are found. */
inline double frequency(const std::vector<float>& x, double rate)
{
    std::vector<double> periods;
    double previous = -1.0;
    for (size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
            if (previous >= 0.0)
                periods.push_back(t - previous);
            previous = t;
        }
    }
    return periods.size() < 2 ? 0.0 : rate / median(periods);
}

/** The level in dB (RMS, full scale 1.0). */
inline double rmsDb(const std::vector<float>& x, double rate = 48000.0)
{
    const size_t block = std::max<size_t>(1, (size_t) (rate * 0.05));
    std::vector<double> levels;
    for (size_t start = 0; start + block <= x.size(); start += block)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + block; ++i)
            sum += (double) x[i] * x[i];
        levels.push_back(std::sqrt(sum / (double) block));
    }
    return 20.0 * std::log10(std::max(median(levels), 1e-12));
}
} // namespace ToneMeasure
