#pragma once

#include "effects/framework/InsertEffect.h"
#include "support/KernelForms.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/** A fingerprint of everything an effect puts out for a fixed programme: noise from fixed seeds in bursts
    of changing level, cut into blocks of changing size, in stereo (own input, then a key of its own where
    the effect takes one) and then, where it has one, through its mono kernel. Every output sample's bits,
    the meters after each block and the reported latency go into one 64-bit hash, so a change meant to
    leave the sound alone can be held to the same number. */
namespace RenderHash
{
struct Case
{
    std::string name;
    std::function<std::unique_ptr<InsertEffect>()> make;
    uint64_t plain;
    uint64_t wide;
};

/** A maker of the effect with the given parameters set. */
inline std::function<std::unique_ptr<InsertEffect>()> configured(std::unique_ptr<InsertEffect> (*make)(),
                                                                 std::vector<std::pair<int, float>> settings)
{
    return [make, settings]
    {
        auto fx = make();
        for (auto [index, value] : settings)
            fx->setParam(index, value);
        return fx;
    };
}

class Hasher
{
public:
    void add(const void* data, size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    template <typename T> void add(const T& x) { add(&x, sizeof x); }
    uint64_t value = 14695981039346656037ull;
};

inline void addMeters(Hasher& h, const InsertEffect& fx)
{
    h.add(fx.gainReductionDb.load());
    h.add(fx.liveMeters[1].load());
    h.add(fx.latencySamples());
}

inline uint64_t render(InsertEffect& fx, double rate = 48000.0)
{
    constexpr int maxBlock = 256;
    constexpr int stereoSamples = 36000;
    constexpr int keyedSamples = 24000;
    constexpr int monoSamples = 24000;
    const std::array<float, 8> levels{0.3f, 0.001f, 0.05f, 0.8f, 0.0f, 0.02f, 0.5f, 0.004f};
    const auto left = Signals::noiseBursts(stereoSamples + keyedSamples, levels, 1700, 11u);
    const auto right = Signals::noiseBursts(stereoSamples + keyedSamples, levels, 1300, 23u);
    const auto key = Signals::noiseBursts(keyedSamples, levels, 2100, 37u);
    const auto mono = Signals::noiseBursts(monoSamples, levels, 1500, 41u);
    const int blocks[] = {128, 37, 256, 1, 64, 128, 7, 200};

    fx.prepare(rate, maxBlock);
    Hasher h;
    std::vector<float> l(maxBlock), r(maxBlock);
    int blockIndex = 0;
    auto inBlocks = [&](int from, int total, const std::function<void(int, int)>& block)
    {
        for (int at = from; at < from + total;)
        {
            const int n = std::min(blocks[blockIndex++ % std::size(blocks)], from + total - at);
            block(at, n);
            h.add(l.data(), sizeof(float) * (size_t) n);
            h.add(r.data(), sizeof(float) * (size_t) n);
            addMeters(h, fx);
            at += n;
        }
    };
    inBlocks(0, stereoSamples,
             [&](int at, int n)
             {
                 std::copy_n(left.begin() + at, n, l.begin());
                 std::copy_n(right.begin() + at, n, r.begin());
                 fx.run(l.data(), r.data(), nullptr, nullptr, n);
             });
    inBlocks(stereoSamples, keyedSamples,
             [&](int at, int n)
             {
                 std::copy_n(left.begin() + at, n, l.begin());
                 std::copy_n(right.begin() + at, n, r.begin());
                 const float* k = key.data() + (at - stereoSamples);
                 fx.run(l.data(), r.data(), k, k, n);
             });
    if (fx.hasMonoKernel())
        inBlocks(0, monoSamples,
                 [&](int at, int n)
                 {
                     std::copy_n(mono.begin() + at, n, l.begin());
                     std::fill_n(r.begin(), n, 0.0f);
                     fx.runMono(l.data(), n);
                 });
    return h.value;
}

/** Renders every case in each kernel form the processor has (the plain one always), its effect following
    the switches given (none: their starting values), and expects the number taken for that form. */
inline void expectSameBits(const std::vector<Case>& cases, const EffectSwitches* switches = nullptr)
{
    for (const auto& form : KernelForms::available())
    {
        const KernelForms::Use use{form.wide};
        for (const auto& c : cases)
        {
            auto fx = c.make();
            fx->followSwitches(switches);
            const uint64_t rendered = render(*fx);
            EXPECT_EQ(rendered, form.wide ? c.wide : c.plain)
                << c.name << " (" << form.name << "): 0x" << std::hex << rendered;
        }
    }
}
} // namespace RenderHash
