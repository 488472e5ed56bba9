#pragma once

#include "effects/framework/InsertEffect.h"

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
    for (int i = 0; i < (int) left.size(); i += block)
    {
        const int n = std::min(block, (int) left.size() - i);
        fx.run(left.data() + i, right.data() + i, nullptr, nullptr, n);
    }
    return {std::move(left), std::move(right)};
}

/** The same signal on both channels; the left output. */
inline std::vector<float> runMonoLeft(InsertEffect& fx, const std::vector<float>& signal, int block = 128)
{
    return runStereo(fx, signal, signal, block).left;
}

/** Sets a process-wide switch for a scope and puts the old value back. */
template <typename T> class ScopedSwitch
{
public:
    ScopedSwitch(std::atomic<T>& s, T value) : target(s), before(s.load()) { target.store(value); }
    ~ScopedSwitch() { target.store(before); }
    ScopedSwitch(const ScopedSwitch&) = delete;
    ScopedSwitch& operator=(const ScopedSwitch&) = delete;

private:
    std::atomic<T>& target;
    T before;
};

/** The sample rates the effect tests sweep. */
inline constexpr double effectTestRates[] = {44100.0, 48000.0, 96000.0};
