#pragma once

#include "effects/framework/InsertEffect.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

/** Runs effects over whole test signals in engine-sized blocks. */
namespace EffectBlocks
{
struct Output
{
    std::vector<float> left, right;
    /** gainReductionDb after each block. */
    std::vector<float> meter;
};

/** Stereo signal through the effect in blocks through `InsertEffect::run`; keys may be null. */
inline Output run(InsertEffect& fx, std::vector<float> left, std::vector<float> right, int block = 128,
                  const std::vector<float>* keyLeft = nullptr, const std::vector<float>* keyRight = nullptr)
{
    Output out;
    for (int i = 0; i < (int) left.size(); i += block)
    {
        const int n = std::min(block, (int) left.size() - i);
        fx.run(left.data() + i, right.data() + i, keyLeft != nullptr ? keyLeft->data() + i : nullptr,
               keyRight != nullptr ? keyRight->data() + i : nullptr, n);
        out.meter.push_back(fx.gainReductionDb.load());
    }
    out.left = std::move(left);
    out.right = std::move(right);
    return out;
}

/** A new effect from the maker, prepared at the rate for 128-sample blocks, with the settings
    (parameter index, value) applied. */
template <typename Make>
std::unique_ptr<InsertEffect> prepared(Make make, double rate,
                                       std::initializer_list<std::pair<int, float>> settings = {})
{
    auto fx = make();
    fx->prepare(rate, 128);
    for (auto [index, value] : settings)
        fx->setParam(index, value);
    return fx;
}

/** Linear gain of a level in dB. */
inline float fromDb(double db)
{
    return (float) std::pow(10.0, db / 20.0);
}

/** The same signal on both channels. */
inline Output runMono(InsertEffect& fx, const std::vector<float>& signal, int block = 128)
{
    return run(fx, signal, signal, block);
}
} // namespace EffectBlocks

/** Sets a switch for a scope and puts the old value back. */
template <typename T> class SwitchScope
{
public:
    SwitchScope(std::atomic<T>& s, T value) : target(s), before(s.load()) { target.store(value); }
    ~SwitchScope() { target.store(before); }
    SwitchScope(const SwitchScope&) = delete;
    SwitchScope& operator=(const SwitchScope&) = delete;

private:
    std::atomic<T>& target;
    T before;
};

/** The sample rates every dynamics test runs at. */
inline constexpr double testRates[] = {44100.0, 48000.0, 96000.0};
