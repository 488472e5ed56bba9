#pragma once

#include <cmath>
#include <vector>

#include "support/Signals.h"

/** A click track: a short decaying noise burst (4 ms, 1 ms decay) at every beat of a tempo. */
inline std::vector<float> clickTrack(double bpm, double rate, double seconds, float amplitude = 0.5f)
{
    const int total = (int) (seconds * rate);
    std::vector<float> out((size_t) total, 0.0f);
    const auto burst = Signals::noise((int) (0.004 * rate), 1.0f, 777u);
    const double period = rate * 60.0 / bpm;
    for (double at = 0.0; at < total; at += period)
    {
        const int start = (int) std::lround(at);
        for (int i = 0; i < (int) burst.size() && start + i < total; ++i)
            out[(size_t) (start + i)] =
                amplitude * burst[(size_t) i] * std::exp(-(float) i / (float) (0.001 * rate));
    }
    return out;
}
