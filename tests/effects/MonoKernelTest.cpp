// The mono kernels stand for the stereo ones on two equal channels: the same output bit for bit, and the
// same state, so a channel that turns stereo goes on exactly as if it had always run stereo.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/framework/EqSectionDesign.h"
#include "support/KernelForms.h"
#include "support/RenderHash.h"
#include "support/Signals.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

/** Noise in bursts of changing level, loud and quiet, so dynamics open, close, attack and release. */
std::vector<float> programme(int numSamples, uint32_t seed)
{
    return Signals::noiseBursts(numSamples, {0.3f, 0.001f, 0.05f, 0.8f, 0.0f, 0.02f, 0.5f, 0.004f}, 1500,
                                seed);
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Case
{
    std::string name;
    std::function<std::unique_ptr<InsertEffect>()> make;
};

std::unique_ptr<InsertEffect> eqWith(int highSlope, std::initializer_list<std::pair<int, float>> bandGains,
                                     bool lowPass, int lowSlope = 0)
{
    auto fx = makeEqEffect();
    fx->setParam(EqLayout::highPassOnIndex, 1.0f);
    fx->setParam(EqLayout::highPassOnIndex + 1, 120.0f);
    fx->setParam(EqLayout::highPassOnIndex + 2, (float) highSlope);
    for (auto [band, gain] : bandGains)
        fx->setParam(EqLayout::bandBase[band] + 2, gain);
    fx->setParam(EqLayout::lowPassOnIndex, lowPass ? 1.0f : 0.0f);
    fx->setParam(EqLayout::lowPassOnIndex + 1, 9000.0f);
    fx->setParam(EqLayout::lowPassOnIndex + 2, (float) lowSlope);
    return fx;
}

using RenderHash::configured;

std::vector<Case> cases()
{
    return {
        // One to fourteen sections: odd and even groups, and groups of four followed by a remainder.
        {"EqOneSection", [] { return eqWith(0, {}, false); }},
        {"EqTwoSections",
         [] {
             return eqWith(0, {{2, -3.0f}}, false);
         }},
        {"EqThreeSections",
         [] {
             return eqWith(0, {{0, -2.0f}, {3, 2.5f}}, false);
         }},
        {"EqFourSections",
         [] {
             return eqWith(0, {{0, -2.0f}, {2, -3.0f}, {3, 2.5f}}, false);
         }},
        {"EqFiveSections",
         [] {
             return eqWith(1, {{0, 4.0f}, {1, -3.0f}, {2, 6.0f}}, false);
         }},
        {"EqEverySection",
         []
         {
             auto fx =
                 eqWith(3, {{0, 4.0f}, {1, -3.0f}, {2, 6.0f}, {3, -2.0f}, {4, 3.0f}, {5, -4.0f}}, true, 3);
             fx->setParam(EqLayout::outGainIndex, -1.5f);
             return fx;
         }},
        {"Gate",
         configured(makeGate, {{Gate::threshold, -30.0f}, {Gate::hold, 5.0f}, {Gate::range, -40.0f}})},
        {"GateKeyFiltered",
         configured(makeGate, {{Gate::threshold, -30.0f}, {Gate::keyHp, 300.0f}, {Gate::keyLp, 4000.0f}})},
        {"GateListen", configured(makeGate, {{Gate::keyHp, 500.0f}, {Gate::keyListen, 1.0f}})},
        {"Compressor", configured(makeCompressor, {{Compressor::threshold, -24.0f},
                                                   {Compressor::ratio, 3.0f},
                                                   {Compressor::makeup, 4.0f},
                                                   {Compressor::mix, 70.0f}})},
        {"CompressorHardKneeKeyFiltered",
         configured(makeCompressor, {{Compressor::knee, 0.0f}, {Compressor::keyHp, 250.0f}})},
        {"CompressorListen",
         configured(makeCompressor, {{Compressor::keyHp, 250.0f}, {Compressor::keyListen, 1.0f}})},
    };
}
} // namespace

/** Runs a test in the plain kernel form or in the wide one (AVX2/FMA), which each effect picks per block
    for its stereo and mono runs alike. */
class MonoKernelForms : public ::testing::TestWithParam<bool>
{
};

TEST_P(MonoKernelForms, MonoRunMatchesTheStereoRunOnEqualChannelsAndHandsOverItsState)
{
    if (GetParam() && !CpuFeatures::processorHasWideKernels())
        GTEST_SKIP() << "no AVX2/FMA on this processor: only the plain form runs";
    const KernelForms::Use form{GetParam()};
    // Block sizes below, at and above the EQ's four-section groups, and an odd one.
    const int blocks[] = {1, 2, 3, 5, 128, 37, 64, 128, 7, 128};
    constexpr int monoSamples = 24000;
    constexpr int stereoSamples = 6000;
    const auto mono = programme(monoSamples, 3u);
    const auto left = programme(stereoSamples, 5u);
    const auto right = programme(stereoSamples, 9u);

    for (const auto& c : cases())
    {
        SCOPED_TRACE(c.name);
        auto viaStereo = c.make();
        auto viaMono = c.make();
        ASSERT_TRUE(viaMono->hasMonoKernel());
        viaStereo->prepare(rate, 128);
        viaMono->prepare(rate, 128);

        // Cuts `total` samples into the blocks of the table, going on where the last call stopped.
        int blockIndex = 0;
        auto inBlocks = [&](int total, const std::function<void(int, int)>& block)
        {
            for (int at = 0; at < total;)
            {
                const int n = std::min(blocks[blockIndex++ % std::size(blocks)], total - at);
                block(at, n);
                at += n;
            }
        };

        std::vector<float> l(128), r(128), m(128), r2(128);
        int differing = 0;
        double energy = 0.0, inEnergy = 0.0;
        inBlocks(monoSamples,
                 [&](int at, int n)
                 {
                     std::copy_n(mono.begin() + at, n, l.begin());
                     std::copy_n(mono.begin() + at, n, r.begin());
                     std::copy_n(mono.begin() + at, n, m.begin());
                     viaStereo->run(l.data(), r.data(), nullptr, nullptr, n);
                     viaMono->runMono(m.data(), n);
                     for (int i = 0; i < n; ++i)
                     {
                         differing += sameBits(l[(size_t) i], m[(size_t) i]) ? 0 : 1;
                         energy += (double) m[(size_t) i] * m[(size_t) i];
                         inEnergy += (double) mono[(size_t) (at + i)] * mono[(size_t) (at + i)];
                     }
                 });
        EXPECT_EQ(differing, 0);
        // The case really shapes the signal: neither silence nor a plain copy.
        EXPECT_GT(energy, 1.0e-3 * inEnergy);
        EXPECT_EQ(viaStereo->gainReductionDb.load(), viaMono->gainReductionDb.load());
        EXPECT_EQ(viaStereo->outputLevelDb(), viaMono->outputLevelDb());

        // Then both go on in stereo with different channels: every state must have been handed over.
        differing = 0;
        inBlocks(stereoSamples,
                 [&](int at, int n)
                 {
                     std::copy_n(left.begin() + at, n, l.begin());
                     std::copy_n(right.begin() + at, n, r.begin());
                     std::copy_n(left.begin() + at, n, m.begin());
                     std::copy_n(right.begin() + at, n, r2.begin());
                     viaStereo->run(l.data(), r.data(), nullptr, nullptr, n);
                     viaMono->run(m.data(), r2.data(), nullptr, nullptr, n);
                     for (int i = 0; i < n; ++i)
                         differing += (sameBits(l[(size_t) i], m[(size_t) i]) ? 0 : 1) +
                                      (sameBits(r[(size_t) i], r2[(size_t) i]) ? 0 : 1);
                 });
        EXPECT_EQ(differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(MonoKernelTest, MonoKernelForms, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Wide" : "Plain"; });

TEST(MonoKernelTest, EqMonoRunIsTheDesignedFilter)
{
    // Not just the stereo kernel's twin: a 1 kHz bell of +6 dB measured on a sine through the mono run,
    // and a high-pass at 120 Hz taking a 30 Hz tone down by its 12 dB per octave.
    auto fx = makeEqEffect();
    fx->setParam(EqLayout::highPassOnIndex, 1.0f);
    fx->setParam(EqLayout::highPassOnIndex + 1, 120.0f);
    fx->setParam(EqLayout::bandBase[2] + 1, 1000.0f);
    fx->setParam(EqLayout::bandBase[2] + 2, 6.0f);
    fx->prepare(rate, 128);
    auto gainAt = [&](double frequency)
    {
        fx->reset();
        auto x = Signals::sine(frequency, rate, 48000, 0.25f);
        for (int at = 0; at < 48000; at += 128)
            fx->runMono(x.data() + at, 128);
        return Signals::db(Signals::amplitudeAt(x, frequency, rate, 24000, 24000) / 0.25);
    };
    EXPECT_NEAR(gainAt(1000.0), 6.0, 0.1);
    EXPECT_NEAR(gainAt(30.0), -24.0, 1.0);
    EXPECT_NEAR(gainAt(5000.0), 0.0, 0.3);
}
