#pragma once

#include "effects/framework/EffectSwitches.h"
#include "effects/framework/InsertEffect.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <algorithm>
#include <atomic>
#include <vector>

/** A stereo recording of what an effect made of two input signals. */
struct StereoOut
{
    std::vector<float> left, right;
};

/** Runs the signals through the effect in blocks of the given size through `InsertEffect::run`. */
inline StereoOut runStereo(InsertEffect& fx, std::vector<float> left, std::vector<float> right,
                           int block = 128)
{
    auto out = EffectBlocks::run(fx, std::move(left), std::move(right), block);
    return {std::move(out.left), std::move(out.right)};
}

/** The same signal on both channels; the left output. */
inline std::vector<float> runMonoLeft(InsertEffect& fx, const std::vector<float>& signal, int block = 128)
{
    return runStereo(fx, signal, signal, block).left;
}

/** Gain in dB that the effect gives a steady sine of that frequency and amplitude on both channels,
    read from the second half of one second, after the filters have settled. */
inline double toneGainDb(InsertEffect& fx, double frequency, double rate, float amplitude)
{
    const int n = (int) rate;
    const auto out = runMonoLeft(fx, Signals::sine(frequency, rate, n, amplitude));
    return Signals::db(Signals::amplitudeAt(out, frequency, rate, n / 2, n / 2) / amplitude);
}

/** Gain in dB at 0 Hz and at half the rate: a constant and an alternating signal of that amplitude,
    read at the end of half a second. */
inline double dcGainDb(InsertEffect& fx, double rate, float amplitude)
{
    const auto out = runMonoLeft(fx, std::vector<float>((size_t) (rate / 2), amplitude));
    return Signals::db(std::abs(out.back()) / amplitude);
}

inline double nyquistGainDb(InsertEffect& fx, double rate, float amplitude)
{
    std::vector<float> x((size_t) (rate / 2));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (i % 2 == 0) ? amplitude : -amplitude;
    const auto out = runMonoLeft(fx, x);
    return Signals::db(std::abs(out.back()) / amplitude);
}

/** A session's switches with its best-quality processing on or off, for the effects of a test to follow;
    they outlive those effects. */
struct QualitySwitches : EffectSwitches
{
    explicit QualitySwitches(bool bestQuality) { processing64 = bestQuality; }
};

/** The scope guard and the rates of the effect tests are those of the dynamics tests. */
template <typename T> using ScopedSwitch = SwitchScope<T>;
inline constexpr const auto& effectTestRates = testRates;
