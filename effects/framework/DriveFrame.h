#pragma once

#include "effects/framework/LogCosh.h"
#include "effects/framework/Oversampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

/** First-order antiderivative anti-aliasing of a curve: the difference quotient of its antiderivative
    between this argument and the last, which takes out most of the aliasing the plain curve makes. Where
    the two arguments nearly meet, the curve at their midpoint. `Curve` gives static `antiderivative (x)`
    and `at (x)`. */
template <typename Curve> struct Antialiased
{
    double previousX = 0.0, previousF = 0.0;

    double process(double x) noexcept { return process(x, Curve::antiderivative(x)); }

    /** The same step, for a caller that computed f = the antiderivative at x itself (several at once). */
    double process(double x, double f) noexcept
    {
        const double y = std::abs(x - previousX) < 1.0e-6 ? Curve::at((x + previousX) * 0.5)
                                                          : (f - previousF) / (x - previousX);
        previousX = x;
        previousF = f;
        return y;
    }

    /** The memory that a steady argument x leaves, as if x had been held for a while. */
    void settleAt(double x) noexcept
    {
        previousX = x;
        previousF = Curve::antiderivative(x);
    }

    void reset() noexcept { previousX = previousF = 0.0; }
};

struct TanhCurve
{
    /** log cosh x. */
    static double antiderivative(double x) noexcept { return LogCosh::of(x); }
    /** f[i] = log cosh x[i]; side by side, as no state links them. */
    static void antiderivatives(const double* x, double* f, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            f[i] = LogCosh::of(x[i]);
    }
    /** How many arguments the drive kernels gather before taking their antiderivatives. */
    static constexpr int chunk = 64;
    static double at(double x) noexcept { return std::tanh(x); }
};

struct HardClipCurve
{
    static double antiderivative(double x) noexcept
    {
        return std::abs(x) <= 1.0 ? x * x * 0.5 : std::abs(x) - 0.5;
    }
    static double at(double x) noexcept { return std::clamp(x, -1.0, 1.0); }
};

/** Anti-aliased tanh, the saturator of the drive effects. */
using AdaaTanh = Antialiased<TanhCurve>;
/** Anti-aliased hard clip to +-1. */
using AdaaHardClip = Antialiased<HardClipCurve>;

/** The drive effects' DC blocker: y = x - previous x + 0.995 previous y. */
struct DriveDcBlocker
{
    double previousIn = 0.0, previousOut = 0.0;

    double process(double x) noexcept
    {
        const double y = x - previousIn + 0.995 * previousOut;
        previousIn = x;
        previousOut = y;
        return y;
    }

    void reset() noexcept { previousIn = previousOut = 0.0; }
};

/** The drive effects' tone low-pass: a one-pole kept in double, fed the float value. */
struct ToneLowpass
{
    double coefficient = 1.0, state = 0.0;

    /** Thread: audio. */
    void setFrequency(double frequency, double rate) noexcept
    {
        coefficient =
            1.0 - std::exp(-2.0 * std::numbers::pi * std::clamp(frequency, 5.0, 0.45 * rate) / rate);
    }

    double process(double y) noexcept
    {
        state += ((double) (float) y - state) * coefficient;
        return state;
    }
};

/** The frame the drive effects share (Distortion, Saturator, Analog Warmer, Sub Booster, Megaphone): the
    kernel runs at the host rate, or at twice it through the 2x `Oversampler` while best-quality
    processing is on. A change of that switch changes the processing rate, which resets the effect. */
struct DriveFrame
{
    double hostRate = 48000.0;
    double processRate = 48000.0;
    Oversampler oversampler;

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock)
    {
        hostRate = processRate = sampleRate;
        oversampler.prepare(maxBlock);
    }

    /** With the effect's best-quality switch. Thread: any. */
    int latencySamples(bool bestQuality) const noexcept { return oversampler.latencySamples(bestQuality); }

    /** Checks the processing rate for the effect's best-quality switch (calling `reset` of the effect
        when it changed), then runs `kernel (left, right, numSamples)` at it.
        Thread: audio (no locks, no allocation). */
    template <typename Reset, typename Kernel>
    void process(bool bestQuality, float* left, float* right, int numSamples, Reset&& reset, Kernel&& kernel)
    {
        const double wanted = oversampler.active(bestQuality) ? 2.0 * hostRate : hostRate;
        if (wanted != processRate)
        {
            processRate = wanted;
            reset();
        }
        oversampler.process(bestQuality, left, right, numSamples, kernel);
    }
};
