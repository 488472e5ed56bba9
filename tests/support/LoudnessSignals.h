#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "effects/framework/InsertEffect.h"

/** The loudness conformance signals: 1 kHz sines in both channels, given as segments of a peak level
    in dBFS and a duration, joined without a phase step; and a runner that feeds an effect in blocks. */
namespace LoudnessSignals
{
struct Segment
{
    double dbfs;
    double seconds;
};

inline std::vector<float> tones(std::initializer_list<Segment> segments, double rate,
                                double frequency = 1000.0)
{
    std::vector<float> out;
    double phase = 0.0;
    const double step = 2.0 * std::numbers::pi * frequency / rate;
    for (const auto& s : segments)
    {
        const double amplitude = std::pow(10.0, s.dbfs / 20.0);
        const auto n = (long) std::lround(s.seconds * rate);
        for (long i = 0; i < n; ++i)
        {
            out.push_back((float) (amplitude * std::sin(phase)));
            phase = std::fmod(phase + step, 2.0 * std::numbers::pi);
        }
    }
    return out;
}

/** The same segments repeated. */
inline std::vector<float> repeated(std::initializer_list<Segment> segments, int times, double rate)
{
    const auto once = tones(segments, rate);
    std::vector<float> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), once.begin(), once.end());
    return out;
}

/** Runs left and right through the effect in blocks; after each block `afterBlock` gets the number of
    samples processed so far. */
inline void feed(InsertEffect& fx, std::vector<float> left, std::vector<float> right, int block = 480,
                 const std::function<void(long)>& afterBlock = {})
{
    for (long at = 0; at < (long) left.size(); at += block)
    {
        const int n = (int) std::min<long>(block, (long) left.size() - at);
        fx.run(left.data() + at, right.data() + at, nullptr, nullptr, n);
        if (afterBlock)
            afterBlock(at + n);
    }
}

inline void feed(InsertEffect& fx, const std::vector<float>& both, int block = 480,
                 const std::function<void(long)>& afterBlock = {})
{
    feed(fx, both, both, block, afterBlock);
}
} // namespace LoudnessSignals
