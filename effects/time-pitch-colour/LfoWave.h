#pragma once

#include "effects/framework/ParamInfo.h"

#include <cmath>
#include <cstdint>

/** The six wave shapes that Auto Pan and Tremolo share, each in -1..1. */
namespace LfoWave
{
enum Shape
{
    sine,
    triangle,
    square,
    sawUp,
    sawDown,
    random,
    shapeCount
};

static constexpr const char* choices = "Sine|Triangle|Square|Saw Up|Saw Down|Random";

/** The "Shape" row of the effects that sweep with these waves. */
inline constexpr ParamInfo shapeRow{.name = "Shape", .max = 5, .group = "LFO", .step = 1, .choices = choices};

/** The wave at the fraction f (0..1) of cycle number `cycle`; Random holds one value per cycle, the same
    for the same seed and cycle. Thread: any. */
inline float value(int shape, double f, int64_t cycle, uint64_t seed) noexcept
{
    switch (shape)
    {
        case sine:
            return (float) std::sin(2.0 * 3.14159265358979323846 * f);
        case triangle:
            return (float) (f < 0.25 ? 4.0 * f : (f < 0.75 ? 2.0 - 4.0 * f : 4.0 * f - 4.0));
        case square:
            return f < 0.5 ? 1.0f : -1.0f;
        case sawUp:
            return (float) (2.0 * f - 1.0);
        case sawDown:
            return (float) (1.0 - 2.0 * f);
        default:
        {
            // Unsigned, so the multiply wraps instead of overflowing.
            uint64_t x = seed + (uint64_t) cycle * 0x9E3779B97F4A7C15ull;
            x ^= x >> 29;
            x *= 0xBF58476D1CE4E5B9ull;
            return (float) ((double) ((x ^ (x >> 32)) & 0xffffffull) / 8388607.5 - 1.0);
        }
    }
}

/** The shape a "Shape" parameter value selects. Thread: any. */
inline int shapeOf(float param) noexcept
{
    const long s = std::lround(param);
    return (int) (s < 0 ? 0 : (s > shapeCount - 1 ? shapeCount - 1 : s));
}

/** The coefficient of the "Smooth" glide: 1 (no smoothing) below 0.2 ms. Thread: any. */
inline float smoothing(float smoothMs, double sampleRate) noexcept
{
    return smoothMs < 0.2f ? 1.0f : 1.0f - std::exp(-1.0f / ((float) sampleRate * smoothMs * 0.001f));
}
} // namespace LfoWave
