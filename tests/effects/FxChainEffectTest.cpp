/*
 * Pins how the FX Chain lays out its inner effects' parameters in one flat list, then how it
 * sounds and reports once it runs. The table from fxChainParams ties a chain position to a kind
 * and an inner index, and mirrorOf looks positions up there by inner name. Sound tests set
 * parameters, push a signal through in blocks and measure its settled end. A changed slot or Live
 * setting is read back after a block has run.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/DynEqEffect.h"
#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/framework/EffectSwitches.h"
#include "support/Signals.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
// A kind indexes the per-kind tables such as bypassIndex. A slot parameter holds the kind plus
// one, which leaves 0 for an empty slot: the Gate, kind 1, reads 2.
constexpr int gateKind = 1, eqKind = 5, compressorKind = 4, duckingKind = 11;

const FxChainParams& table()
{
    return fxChainParams();
}

/** Chain position of a kind's inner parameter, found by the inner name. */
int mirrorOf(int kind, const char* innerName)
{
    // The layout effect is made for its parameter names; its index i is also the index into
    // innerToChain. An unknown name gives -1, and an inner parameter the chain does not mirror has
    // a negative entry too.
    auto fx = createCatalogueLayout(kind);
    for (int i = 0; i < fx->numParams(); ++i)
        if (std::strcmp(fx->paramInfo(i).name, innerName) == 0)
            return table().innerToChain[(size_t) kind][(size_t) i];
    return -1;
}

std::unique_ptr<FxChainEffect> preparedChain()
{
    auto fx = std::make_unique<FxChainEffect>();
    fx->prepare(rate, block);
    return fx;
}

// Works in place without a key. Both channels must be equally long, as the left's size sets the
// length. The last block may be short: 4800 samples make 18 full blocks and one of 192.
void runBlocks(InsertEffect& fx, std::vector<float>& left, std::vector<float>& right)
{
    for (int i = 0; i < (int) left.size(); i += block)
        fx.run(left.data() + i, right.data() + i, nullptr, nullptr, std::min(block, (int) left.size() - i));
}

int peakPosition(const std::vector<float>& x)
{
    return (int) (std::max_element(x.begin(), x.end(),
                                   [](float a, float b) { return std::abs(a) < std::abs(b); }) -
                  x.begin());
}
} // namespace

TEST(FxChainParams, LayoutIsPinned)
{
    const auto& t = table();
    // Every kind's layout counts, the pending ones included: a change here moves stored chains.
    EXPECT_EQ(t.dynEqFirst, 123);
    EXPECT_EQ(FxChainEffect().numParams(), 959);
    // The six dynamic EQ bands take six positions each, 123 to 158, so the bypass of kind 9 sits
    // at 159 and that of kind 71 at 221.
    EXPECT_EQ(t.bypassIndex[9], t.dynEqFirst + 36);
    EXPECT_EQ(t.bypassIndex[71], t.bypassIndex[9] + 62);
    EXPECT_STREQ(t.records[10].name, "Voice Denoise Bypass");
    EXPECT_STREQ(t.records[19].name, "Key Source");
    EXPECT_STREQ(t.records[(size_t) t.dynEqFirst].name, "EQ Band 1 Dynamics");
    EXPECT_STREQ(t.records[(size_t) t.dynEqFirst + 35].name, "EQ Band 6 Range");
    // The Chorus tail closes the layout: its last parameter.
    EXPECT_STREQ(t.records.back().name, "Chorus Note");
    struct Pending
    {
        int kind, mirrored;
    };
    // Key sources and "Toolbar" are not mirrored.
    for (auto p : {Pending{12, 74}, {14, 10}, {18, 35}, {19, 4}, {46, 12}, {70, 3}})
    {
        const auto& toChain = t.innerToChain[(size_t) p.kind];
        EXPECT_EQ(std::count_if(toChain.begin(), toChain.end(), [](int i) { return i >= 0; }), p.mirrored)
            << "kind " << p.kind;
    }
    EXPECT_EQ(FxChainEffect().numParams(), (int) t.records.size());
    EXPECT_LT((int) t.records.size(), InsertEffect::maxParams);
}

TEST(FxChainParams, OlderStoredLayoutsReadEveryKindIntoItsPlace)
{
    const auto& t = table();
    FxChainEffect source;
    for (int p = 0; p < source.numParams(); ++p)
        source.setParam(p, source.paramInfo(p).max);
    for (int kinds : {10, 24, 40, 71})
    {
        // The list as a chain that knew `kinds` kinds stored it.
        std::vector<int> positions;
        for (int p = 0; p < source.numParams(); ++p)
        {
            const auto& m = t.mappings[(size_t) p];
            const bool bypass = m.kind < 0 && p >= t.bypassIndex[9];
            // A bypass has a negative kind in its mapping and keeps the kind it switches in
            // innerIndex.
            const int kind = bypass ? m.innerIndex : m.kind;
            const bool tail =
                m.kind == FxChainParams::chorusKind && m.innerIndex >= FxChainParams::chorusSplit;
            // Positions below 159 are in each of these lists; above that the kind must have been
            // known. With 24 kinds, the bypass of kind 23 is in and that of kind 24 is not. The
            // Chorus tail stays out of all four.
            if (p < t.bypassIndex[9] || (kind < kinds && !tail))
                positions.push_back(p);
        }
        std::vector<float> stored;
        for (int p : positions)
            stored.push_back(source.getParam(p));

        FxChainEffect restored;
        // The length of the list is all that tells which layout it has; mapStoredParamIndex then
        // turns place j of that layout into today's position.
        const int n = restored.storedParamCount((int) stored.size());
        ASSERT_EQ(n, (int) stored.size()) << kinds;
        for (int j = 0; j < n; ++j)
            restored.setParam(restored.mapStoredParamIndex(j, n), stored[(size_t) j]);
        for (int p : positions)
            ASSERT_EQ(restored.getParam(p), source.getParam(p)) << kinds << " kinds, position " << p;
    }
    // Surplus values are cut off: 966 reads as 959. A count of 123, which ends just before the
    // dynamic EQ positions, reads as 159, so the result can exceed the count passed in.
    EXPECT_EQ(source.storedParamCount(source.numParams() + 7), source.numParams());
    EXPECT_EQ(source.storedParamCount(123), t.bypassIndex[9]);
}

TEST(FxChainEffect, NewChainIsBypassedAndDelaysByTheGateLookahead)
{
    auto fx = preparedChain();
    // 48 samples are 1 ms at 48 kHz. The bypassed path is delayed as well, so the impulse at 100
    // comes out at 148.
    EXPECT_EQ(fx->latencySamples(), 48);
    auto left = Signals::impulse(2048, 100), right = left;
    runBlocks(*fx, left, right);
    EXPECT_EQ(peakPosition(left), 148);
    EXPECT_NEAR(left[148], 1.0f, 1e-6f);

    // An active path lines up with the bypassed one.
    fx->setParam(table().bypassIndex[gateKind], 0.0f);
    // The low threshold lets the impulse open the gate, and the half second before it gives the
    // bypass change time to settle.
    fx->setParam(mirrorOf(gateKind, "Threshold"), -80.0f);
    auto l2 = Signals::impulse(48000, 24000), r2 = l2;
    runBlocks(*fx, l2, r2);
    EXPECT_EQ(peakPosition(l2), 24048);
}

TEST(FxChainEffect, BypassFadesOverFiveMillisecondsAndTrimsRamp)
{
    auto fx = preparedChain();
    fx->setParam(table().bypassIndex[eqKind], 0.0f);
    fx->setParam(mirrorOf(eqKind, "B3 Gain"), 12.0f);
    auto measure = [&](int samples)
    {
        auto l = Signals::sine(800.0, rate, samples, 0.1f), r = l;
        const auto in = l;
        runBlocks(*fx, l, r);
        // Reads the last 100 ms, 80 whole cycles of the tone, well after a bypass change has
        // faded.
        return Signals::db(Signals::amplitudeAt(l, 800.0, rate, samples - 4800, 4800) / 0.1);
    };
    EXPECT_NEAR(measure(24000), 12.0, 0.1);
    fx->setParam(table().bypassIndex[eqKind], 1.0f);
    EXPECT_NEAR(measure(24000), 0.0, 0.05);

    fx->setParam(FxChainParams::inTrimIndex, 6.0f);
    auto l = Signals::sine(800.0, rate, 4800, 0.1f), r = l;
    runBlocks(*fx, l, r);
    // A peak of 0.1 is -20 dB, so the reading of -14 dB shows that the level is taken after the
    // trim.
    EXPECT_NEAR(fx->core.inputLevelDb.load(), -20.0 + 6.0, 0.1);
}

TEST(FxChainEffect, SlotChoicesThatCannotRunReadEmpty)
{
    auto fx = preparedChain();
    fx->setParam(3, 10.0f); // a fourth slot
    fx->setParam(1, 2.0f);  // the Gate again
    fx->setParam(2, 25.0f); // Gate Reverb, not offered
    auto l = Signals::noise(256), r = l;
    runBlocks(*fx, l, r);
    EXPECT_EQ(fx->getParam(0), 2.0f);
    for (int slot : {1, 2, 3})
        EXPECT_EQ(fx->getParam(slot), 0.0f) << slot;
}

TEST(FxChainEffect, DynamicEqModeStaysChosenAndItsBandsAct)
{
    auto fx = preparedChain();
    fx->setParam(table().bypassIndex[eqKind], 0.0f);
    fx->setParam(FxChainParams::eqModeIndex, 1.0f);
    // Each band has six positions, so band 3 begins at 12; bandValue counts bands from 0 and calls
    // it 2.
    fx->setParam(table().dynEqFirst + 12, 1.0f); // band 3 compresses
    auto l = Signals::sine(800.0, rate, 48000, 0.2f), r = l;
    runBlocks(*fx, l, r);
    EXPECT_EQ(fx->getParam(FxChainParams::eqModeIndex), 1.0f);
    const double gain = Signals::db(Signals::amplitudeAt(l, 800.0, rate, 36000, 12000) / 0.2);
    EXPECT_LT(gain, -5.5);
    auto* dyn = dynamic_cast<DynEq::Info*>(fx->core.running(eqKind));
    ASSERT_NE(dyn, nullptr);
    EXPECT_NEAR(dyn->bandValue(2), gain, 0.3);
}

TEST(FxChainEffect, LiveTakesTheLookaheadOutAndRestoresTheValueSetMeanwhile)
{
    auto fx = preparedChain();
    auto l = Signals::noise(256), r = l;
    fx->setParam(FxChainParams::liveIndex, 1.0f);
    runBlocks(*fx, l, r);
    EXPECT_EQ(fx->latencySamples(), 0);
    // The value is kept while the latency stays 0. Leaving Live must bring 5 ms, 240 samples, and
    // not the 48 from before.
    fx->setParam(mirrorOf(gateKind, "Lookahead"), 5.0f);
    runBlocks(*fx, l, r);
    EXPECT_EQ(fx->latencySamples(), 0);
    fx->setParam(FxChainParams::liveIndex, 0.0f);
    runBlocks(*fx, l, r);
    EXPECT_EQ(fx->latencySamples(), 240);
}

TEST(FxChainEffect, HiddenStateStoresKeySourcesShiftedByOne)
{
    FxChainEffect fx;
    const int n = fx.extraStateSize() - FxChainEffect::hiddenExtraState;
    EXPECT_EQ(fx.getExtraState(n + compressorKind), 0.0); // 1, the chain's key
    fx.setExtraState(n + compressorKind, 8.0);
    EXPECT_EQ(fx.getExtraState(n + compressorKind), 8.0);
    // Extra key sources begin 256 entries into the hidden state, seven to a kind, so the
    // compressor's first is at 256 + 28 = 284. A stored 43 means source 42.
    const int extra = n + 256 + 7 * compressorKind;
    EXPECT_EQ(fx.getExtraState(extra), 0.0);
    fx.setExtraState(extra, 43.0);
    EXPECT_EQ(fx.core.published(compressorKind)->extraKeySources[0].load(), 42);
    EXPECT_EQ(fx.innerExtraKeySource(2, 0), 42);
    EXPECT_EQ(fx.getExtraState(n + 760), 0.0);
}

// Guards against an inner Ducking that follows no session's switch, or another session's, while its chain
// follows its own: the chain hands its switches to the effects it holds and to those it makes later.
TEST(FxChainEffect, AnInnerDuckingWithToolbarOnFollowsTheSwitchesTheChainIsHanded)
{
    // Declared before the chain, so that they outlive the chain that is handed their addresses.
    EffectSwitches mine, theirs;
    auto fx = preparedChain();
    // Handed over before the Ducking exists, so the chain must pass the switches on when it makes
    // the effect. The later call with the other session's switches reaches an effect it already
    // holds.
    fx->followSwitches(&mine);
    fx->setParam(0, (float) duckingKind + 1.0f);
    fx->setParam(table().bypassIndex[duckingKind], 0.0f);
    fx->setTypeFlag(duckingKind, true);
    fx->setParam(mirrorOf(duckingKind, "Release"), 10.0f);
    fx->ensureSlotEffects();
    ASSERT_NE(fx->core.published(duckingKind), nullptr);

    // A -6 dBFS tone above the -24 dB threshold keys the Ducking on its own input: -12 dB while it ducks.
    auto gainDb = [&]
    {
        auto l = Signals::sine(800.0, rate, 96000, 0.5f), r = l;
        runBlocks(*fx, l, r);
        return Signals::db(Signals::amplitudeAt(l, 800.0, rate, 72000, 24000) / 0.5);
    };
    EXPECT_NEAR(gainDb(), -12.0, 0.1) << "its session's switch on";
    theirs.duckingEnabled.store(false);
    EXPECT_NEAR(gainDb(), -12.0, 0.1) << "another session's switch off";
    mine.duckingEnabled.store(false);
    EXPECT_NEAR(gainDb(), 0.0, 0.05) << "its session's switch off";
    fx->followSwitches(&theirs);
    mine.duckingEnabled.store(true);
    EXPECT_NEAR(gainDb(), 0.0, 0.05) << "handed the other session's switches, which are off";
}
