#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/** Measurements of a recorded tone: its frequency from the timing of its rising zero crossings and its
    RMS level. */
namespace ToneMeasure
{
/** The frequency in Hz; 0 when fewer than two rising crossings are found. */
inline double frequency(const std::vector<float>& x, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double)(i - 1) + x[i - 1] / (double)(x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

inline double rmsDb(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += (double)v * v;
    const double rms = x.empty() ? 0.0 : std::sqrt(sum / (double)x.size());
    return 20.0 * std::log10(std::max(rms, 1e-12));
}
} // namespace ToneMeasure
