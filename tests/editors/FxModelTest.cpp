/*
 * Tests the model that sits between the effects chain and its editor: slots, trims, bypasses, key
 * sources and the cells of the inner effects. FxModel keeps a reference to the chain and each test
 * compares what the model reports with the chain's own parameters and extra state. Some changes
 * reach the inner effects only when the chain runs, so those tests call runBlock() between the
 * write and the check.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/editors/FxModel.h"
#include "support/Signals.h"

#include <cstring>

namespace
{
constexpr int gateKind = 1, eqKind = 5, compressorKind = 4;

// The chain is declared before the model that refers to it, so it is built first and destroyed
// last.
struct ChainRig
{
    ChainRig() { chain.prepare(48000.0, 256); }

    // Pushes one block through the chain. The sound is discarded; the point is that run() hands
    // mirrored values and mode changes to the inner effects.
    void runBlock()
    {
        auto l = Signals::sine(440.0, 48000.0, 256, 0.1f), r = l;
        chain.run(l.data(), r.data(), nullptr, nullptr, 256);
    }

    // A full copy of the chain's parameters, so a refused or needless change can be shown to have
    // touched none of them.
    std::vector<float> params() const
    {
        std::vector<float> v;
        for (int i = 0; i < chain.numParams(); ++i)
            v.push_back(chain.getParam(i));
        return v;
    }

    FxChainEffect chain;
    FxModel model{chain};
};
} // namespace

TEST(FxModel, ANewChainShowsGateEqCompressorInThreeSlots)
{
    ChainRig rig;
    EXPECT_EQ(rig.model.numSlots(), 3);
    EXPECT_EQ(rig.model.slotType(0), gateKind);
    EXPECT_EQ(rig.model.slotType(1), eqKind);
    EXPECT_EQ(rig.model.slotType(2), compressorKind);
    // Slot parameters hold the kind plus one, leaving 0 for an empty slot: 7 reads back as kind 6.
    rig.chain.setParam(3, 7.0f);
    EXPECT_EQ(rig.model.slotType(3), 6) << "the fourth slot parameter is read";
    EXPECT_EQ(rig.model.findSlot(6), -1) << "but is not one of the editor's slots";
    EXPECT_EQ(rig.model.slotType(6), -1);
    EXPECT_EQ(rig.model.slotType(-1), -1);
}

TEST(FxModel, ChoosingAKindInUseMovesItAndRefusalsChangeNothing)
{
    ChainRig rig;
    // The gate was in slot 0, so the two slots trade places and the compressor lands there.
    EXPECT_TRUE(rig.model.setSlotType(2, gateKind));
    EXPECT_EQ(rig.model.slotType(0), compressorKind);
    EXPECT_EQ(rig.model.slotType(2), gateKind);

    auto before = rig.params();
    EXPECT_TRUE(rig.model.setSlotType(2, gateKind));
    EXPECT_EQ(rig.params(), before) << "the kind already there writes nothing";

    // Kind -1 empties the slot, which leaves the EQ in no slot for the next step.
    EXPECT_TRUE(rig.model.setSlotType(1, -1));
    EXPECT_EQ(rig.model.slotType(1), -1);
    EXPECT_TRUE(rig.model.setSlotType(0, eqKind)) << "a kind from no slot into a full one";
    EXPECT_EQ(rig.model.slotType(0), eqKind);
    EXPECT_TRUE(rig.model.setSlotType(1, eqKind)) << "moved into the empty slot, the first slot empties";
    EXPECT_EQ(rig.model.slotType(0), -1);

    before = rig.params();
    struct Refused
    {
        int slot, type;
    };
    // Covers kinds outside the range, slots outside the range and, in the last four, kinds that
    // are refused although the slot is valid.
    for (auto r :
         {Refused{1, 72}, {1, -2}, {3, gateKind}, {-1, gateKind}, {0, 24}, {0, 37}, {0, 51}, {0, 68}})
        EXPECT_FALSE(rig.model.setSlotType(r.slot, r.type)) << r.slot << " " << r.type;
    // Swapping a slot with itself is refused too, as are the slots -1 and 3.
    for (auto [a, b] : {std::pair{0, 0}, {-1, 1}, {0, 3}})
        EXPECT_FALSE(rig.model.swapSlots(a, b)) << a << " " << b;
    EXPECT_EQ(rig.params(), before);

    // Before this, slot 1 holds the EQ and slot 2 the gate.
    EXPECT_TRUE(rig.model.swapSlots(1, 2));
    EXPECT_EQ(rig.model.slotType(1), gateKind);
    EXPECT_EQ(rig.model.slotType(2), eqKind);
}

TEST(FxModel, TrimsBypassesAndKeySourcesAreClamped)
{
    ChainRig rig;
    rig.model.setInTrimDb(30.0f);
    rig.model.setOutTrimDb(-100.0f);
    EXPECT_EQ(rig.model.inTrimDb(), 24.0f);
    EXPECT_EQ(rig.model.outTrimDb(), -24.0f);

    rig.model.setTypeBypassed(compressorKind, false);
    EXPECT_FALSE(rig.model.isTypeBypassed(compressorKind));
    rig.model.setTypeBypassed(compressorKind, true);
    EXPECT_TRUE(rig.model.isTypeBypassed(compressorKind));
    EXPECT_FALSE(rig.model.isTypeBypassed(72));

    // The hidden state lies at the end of the extra state, so this is where it begins; the key
    // source of a kind is at n plus the kind.
    const int n = rig.chain.extraStateSize() - FxChainEffect::hiddenExtraState;
    rig.model.setTypeKeySource(3, 7000);
    EXPECT_EQ(rig.chain.getExtraState(n + 3), 6001.0) << "6000, kept shifted by one";
    // Kind 71 has the last entry of that run, so a write for kind 72 that was merely pulled into
    // range would show here.
    const auto before = rig.chain.getExtraState(n + 71);
    rig.model.setTypeKeySource(72, 5);
    EXPECT_EQ(rig.chain.getExtraState(n + 71), before);
    rig.model.setTypeFlag(compressorKind, true);
    EXPECT_EQ(rig.chain.getExtraState(n + FxChainEffect::hiddenKeyBlock + compressorKind), 1.0);

    rig.model.setLive(true);
    EXPECT_TRUE(rig.model.isLive());
}

TEST(FxModel, InnerCellsReadAndWriteTheirMirrorsAndTheEqFollowsItsMode)
{
    ChainRig rig;
    rig.chain.ensureSlotEffects();
    ASSERT_TRUE(rig.model.hasEffect(compressorKind));
    auto* comp = rig.model.effectForType(compressorKind);
    ASSERT_NE(comp, nullptr);
    ASSERT_TRUE(rig.model.hasInnerParam(compressorKind, 0));
    // Written to the chain's mirror first; the inner compressor has the value only after the next
    // block.
    rig.model.setInnerParam(compressorKind, 0, -31.0f);
    EXPECT_EQ(rig.model.innerParam(compressorKind, 0), -31.0f);
    rig.runBlock();
    EXPECT_EQ(comp->getParam(0), -31.0f) << "the chain hands the mirror to its inner effect";

    const int key = comp->keySourceParamIndex();
    ASSERT_GE(key, 0);
    EXPECT_FALSE(rig.model.hasInnerParam(compressorKind, key)) << "the key source has no mirror";
    // Without a mirror to read, the model answers with the parameter's default.
    EXPECT_EQ(rig.model.innerParam(compressorKind, key), comp->paramInfo(key).defaultValue);

    // The index counts from the chain's first dynamic EQ parameter, which is why the name is
    // looked up at dynEqFirst + 12.
    rig.model.setChainParam(12, 1.0f);
    EXPECT_EQ(rig.model.chainParam(12), 1.0f);
    EXPECT_STREQ(rig.chain.paramInfo(fxChainParams().dynEqFirst + 12).name, "EQ Band 3 Dynamics");

    auto* standard = rig.model.effectForType(eqKind);
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(rig.model.setDynamicEqMode(true));
    EXPECT_TRUE(rig.model.isDynamicEqMode());
    // The model names the dynamic EQ as the EQ's effect once a block has run in the new mode.
    rig.runBlock();
    ASSERT_NE(rig.model.dynamicEqEffect(), nullptr);
    EXPECT_EQ(rig.model.effectForType(eqKind), rig.model.dynamicEqEffect());
    rig.model.setDynamicEqMode(false);
    rig.runBlock();
    // The very same object as before: the standard EQ is kept while the dynamic one takes its
    // place.
    EXPECT_EQ(rig.model.effectForType(eqKind), standard);
}

TEST(FxModel, InnerKeyChoicesStartWithTheirOwnSignalAndTheChainsKey)
{
    ChainRig rig;
    rig.chain.ensureSlotEffects();
    rig.chain.keyOptions = []
    {
        return std::vector<KeyOption>{
            {0, "Chain internal", true}, {1, "Chain side", true}, {12, "Audio 3", true}};
    };
    rig.chain.keySourceName = [](int id) { return "Source " + juce::String(id); };

    auto* comp = rig.model.effectForType(compressorKind);
    ASSERT_NE(comp, nullptr);
    // Ids 0 and 1 mean something else inside the chain, so they get labels of their own; id 12
    // keeps its number and asks the chain for its name.
    rig.model.wireInnerKey(*comp);
    const auto options = comp->keyOptions();
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].id, 0);
    EXPECT_EQ(options[0].label, "Internal (input)");
    EXPECT_EQ(options[1].id, 1);
    EXPECT_EQ(options[1].label, "FX Chain KEY");
    EXPECT_EQ(options[2].id, 12);
    EXPECT_EQ(comp->keySourceName(1), "FX Chain KEY");
    EXPECT_EQ(comp->keySourceName(12), "Source 12");

    auto* eq = rig.model.effectForType(eqKind);
    ASSERT_NE(eq, nullptr);
    ASSERT_LT(eq->keySourceParamIndex(), 0);
    // Presence is compared before and after, so the check holds whether or not the EQ came with a
    // callback.
    const bool hadOptions = eq->keyOptions != nullptr;
    rig.model.wireInnerKey(*eq);
    EXPECT_EQ(eq->keyOptions != nullptr, hadOptions) << "an effect without a key keeps its callbacks";
}
