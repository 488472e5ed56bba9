// The side-chain dynamics render the programme of support/RenderHash.h to the same bits as when the numbers
// below were taken, at their defaults and at settings that reach their look-ahead, key filters, key
// listening, hold, detectors and mix, in each kernel form. A change meant to leave their sound alone (a
// shared base, a member moved) is held to these numbers; one meant to change the sound takes new ones.
#include "effects/dynamics-eq/Compander.h"
#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/Expander.h"
#include "effects/dynamics-eq/Gate.h"
#include "support/KernelForms.h"
#include "support/RenderHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
using RenderHash::configured;

std::vector<RenderHash::Case> cases()
{
    return {
        {"GateDefaults", configured(makeGate, {}), 0xe59887f65af84cfaull, 0x31124de89f1687faull},
        {"GateLookaheadHold",
         configured(makeGate, {{Gate::threshold, -30.0f},
                               {Gate::hold, 5.0f},
                               {Gate::range, -40.0f},
                               {Gate::lookahead, 4.0f},
                               {Gate::liveMode, 1.0f}}),
         0xcd40e9f54b2c9863ull, 0x2e20b431965df712ull},
        {"GateKeyFiltered",
         configured(makeGate, {{Gate::threshold, -30.0f}, {Gate::keyHp, 300.0f}, {Gate::keyLp, 4000.0f}}),
         0xf2174955700ccacdull, 0xf2174955700ccacdull},
        {"GateListen", configured(makeGate, {{Gate::keyHp, 500.0f}, {Gate::keyListen, 1.0f}}),
         0x790179b0de1d3fe5ull, 0x70aa30e547a3c4f6ull},
        {"ExpanderDefaults", configured(makeExpander, {}), 0x8797086572513c81ull, 0x8797086572513c81ull},
        {"ExpanderPeakUnlinkedLookahead",
         configured(makeExpander, {{Expander::detector, 0.0f},
                                   {Expander::link, 30.0f},
                                   {Expander::mix, 60.0f},
                                   {Expander::lookahead, 3.0f},
                                   {Expander::liveMode, 1.0f}}),
         0x43ac5992357ced0full, 0x43ac5992357ced0full},
        {"ExpanderKeyFilteredListen",
         configured(makeExpander,
                    {{Expander::keyHp, 200.0f}, {Expander::keyLp, 5000.0f}, {Expander::keyListen, 1.0f}}),
         0x9d3ff4e2f30cd28aull, 0x9d3ff4e2f30cd28aull},
        {"CompanderDefaults", configured(makeCompander, {}), 0x139b0acfb5d5a70aull, 0x139b0acfb5d5a70aull},
        {"CompanderBothSides",
         configured(makeCompander, {{Compander::compRatio, 4.0f},
                                    {Compander::compThreshold, -20.0f},
                                    {Compander::expThreshold, -45.0f},
                                    {Compander::makeup, 3.0f},
                                    {Compander::mix, 80.0f},
                                    {Compander::lookahead, 2.0f},
                                    {Compander::liveMode, 1.0f}}),
         0x50f0ea0c4debe97bull, 0x50f0ea0c4debe97bull},
        {"CompanderKeyFiltered",
         configured(makeCompander,
                    {{Compander::compRatio, 3.0f}, {Compander::keyHp, 150.0f}, {Compander::keyLp, 6000.0f}}),
         0xd08fb913612567f2ull, 0xd08fb913612567f2ull},
        {"CompressorDefaults", configured(makeCompressor, {}), 0xb3d19f32ce1eb7c6ull, 0x3c8ac841be3f7aa6ull},
        {"CompressorParallelMakeup",
         configured(makeCompressor, {{Compressor::threshold, -24.0f},
                                     {Compressor::ratio, 3.0f},
                                     {Compressor::makeup, 4.0f},
                                     {Compressor::mix, 70.0f}}),
         0x92e25f37ef821d75ull, 0x115978144feea724ull},
        {"CompressorHardKneeKeyFiltered",
         configured(makeCompressor, {{Compressor::knee, 0.0f}, {Compressor::keyHp, 250.0f}}),
         0x2e916131774faf81ull, 0x9dd3cee170e0a927ull},
        {"CompressorListen",
         configured(makeCompressor, {{Compressor::keyHp, 250.0f}, {Compressor::keyListen, 1.0f}}),
         0xd58ceea9178c7b7eull, 0x98cce1265f8186ull},
    };
}
} // namespace

TEST(SideChainDynamicsRenders, RenderTheSameBitsAsBeforeInEveryKernelForm)
{
    RenderHash::expectSameBits(cases());
}

// A reset mid-stream leaves nothing of what came before: the ring, the key filters and every detector and
// gain state start again, so what follows is what a freshly prepared one puts out, to the bit.
TEST(SideChainDynamicsRenders, AResetPlaysOnAsAFreshOne)
{
    const std::array<float, 8> levels{0.6f, 0.002f, 0.1f, 0.9f, 0.0f, 0.03f, 0.4f, 0.005f};
    const auto before = Signals::noiseBursts(6000, levels, 700, 5u);
    const auto after = Signals::noiseBursts(6000, levels, 900, 7u);
    const auto key = Signals::noiseBursts(6000, levels, 1100, 9u);
    auto play = [&](InsertEffect& fx, const std::vector<float>& input)
    {
        std::vector<float> l = input, r = input;
        std::reverse(r.begin(), r.end());
        for (int at = 0; at < (int) l.size(); at += 200)
            fx.run(l.data() + at, r.data() + at, key.data() + at, key.data() + at, 200);
        l.insert(l.end(), r.begin(), r.end());
        return l;
    };
    for (const auto& c : cases())
    {
        auto used = c.make();
        auto fresh = c.make();
        used->prepare(48000.0, 256);
        fresh->prepare(48000.0, 256);
        play(*used, before);
        used->reset();
        const auto a = play(*used, after);
        const auto b = play(*fresh, after);
        EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(float) * a.size()), 0) << c.name;
    }
}
