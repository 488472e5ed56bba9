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

/** A synthetic dance drum loop: a kick (a falling 110..50 Hz sine) on every beat, a snare (noise over a
    190 Hz tone) with it on 2 and 4, and a closed hi-hat (differenced noise) on every eighth note. */
inline std::vector<float> drumLoop(double bpm, double rate, double seconds)
{
    const int total = (int) (seconds * rate);
    std::vector<float> out((size_t) total, 0.0f);
    const auto noise = Signals::noise((int) (0.2 * rate), 1.0f, 4242u);
    const double beat = rate * 60.0 / bpm;
    auto add = [&](int start, int length, auto&& voice)
    {
        for (int i = 0; i < length && start + i < total; ++i)
            out[(size_t) (start + i)] += (float) voice(i / rate, i);
    };
    for (int eighth = 0; eighth * beat / 2 < total; ++eighth)
    {
        const int start = (int) std::lround(eighth * beat / 2);
        const int beatInBar = (eighth / 2) % 4;
        add(start, (int) (0.03 * rate),
            [&](double t, int i)
            {
                const double d = (double) noise[(size_t) i + 1] - noise[(size_t) i];
                return 0.08 * d * std::exp(-t / 0.01);
            });
        if (eighth % 2 != 0)
            continue;
        if (beatInBar == 0 || beatInBar == 2)
            add(start, (int) (0.2 * rate),
                [&](double t, int)
                {
                    const double phase =
                        2.0 * 3.14159265358979 * (50.0 * t + 60.0 * 0.03 * (1.0 - std::exp(-t / 0.03)));
                    return 0.7 * std::sin(phase) * std::exp(-t / 0.08);
                });
        else
            add(start, (int) (0.15 * rate),
                [&](double t, int i)
                {
                    return (0.3 * noise[(size_t) i] + 0.2 * std::sin(2.0 * 3.14159265358979 * 190.0 * t)) *
                           std::exp(-t / 0.05);
                });
    }
    return out;
}
