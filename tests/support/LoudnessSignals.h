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

inline std::vector<float> tones(const std::vector<Segment>& segments, double rate);

inline std::vector<float> tones(std::initializer_list<Segment> segments, double rate)
{
    return tones(std::vector<Segment>(segments), rate);
}

inline std::vector<float> tones(const std::vector<Segment>& segments, double rate)
{
    std::vector<float> out;
    double phase = 0.0;
    const double step = 2.0 * std::numbers::pi * 1000.0 / rate;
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

/** The stereo tone cases of the loudness-meter conformance suite, with the integrated loudness each
    must read within 0.1 LU and, for the steady ones, the short-term and momentary loudness at the end. */
struct IntegratedCase
{
    const char* name;
    std::vector<Segment> segments;
    float integrated;
    float steadyAtEnd; // 0: not steady at the end
};

inline std::vector<IntegratedCase> integratedCases()
{
    return {
        {"-23 dBFS, 20 s", {{-23, 20}}, -23.0f, -23.0f},
        {"-33 dBFS, 20 s", {{-33, 20}}, -33.0f, -33.0f},
        {"-36/-23/-36", {{-36, 10}, {-23, 60}, {-36, 10}}, -23.0f, 0},
        {"-72/-36/-23/-36/-72", {{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}, -23.0f, 0},
        {"-26/-20/-26", {{-26, 20}, {-20, 20.1}, {-26, 20}}, -23.0f, 0},
    };
}

/** The tone cases of the loudness-range conformance suite: the range within 1 LU. */
struct RangeCase
{
    std::vector<Segment> segments;
    float range;
};

inline std::vector<RangeCase> rangeCases()
{
    return {
        {{{-20, 20}, {-30, 20}}, 10.0f},
        {{{-20, 20}, {-15, 20}}, 5.0f},
        {{{-40, 20}, {-20, 20}}, 20.0f},
        {{{-50, 20}, {-35, 20}, {-20, 20}, {-35, 20}, {-50, 20}}, 15.0f},
    };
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
