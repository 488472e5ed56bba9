/*
 * Checks the effect catalogue, which turns a position in a list into a type id, a name and a new
 * effect. Positions and type ids are separate numberings: position 24 makes type 38. Some entries
 * yield placeholders that carry parameters but cannot be duplicated, and others may yield no
 * effect at all. The duplication tests start from a catalogue effect and compare the copy with its
 * source.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectCatalogue.h"
#include "support/Signals.h"

TEST(EffectCatalogue, GateReverbPlaceholderKeepsItsLayoutAndLeavesTheSoundAlone)
{
    auto fx = createCatalogueEffect(24);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->typeId(), 38);
    EXPECT_EQ(fx->name(), "Gate Reverb");
    ASSERT_EQ(fx->numParams(), 13);
    for (int i = 0; i < 13; ++i)
    {
        const auto& p = fx->paramInfo(i);
        EXPECT_EQ(juce::String(p.name), "Reserved " + juce::String(i + 1));
        EXPECT_EQ(p.min, 0.0f);
        EXPECT_EQ(p.max, 1.0f);
        EXPECT_EQ(juce::String(p.group), "RESERVED");
        EXPECT_EQ(p.choices, nullptr) << "even the key parameter is a plain record";
    }
    // The key parameter is the last of the thirteen, so it is one of the records the loop has just
    // found to be plain.
    EXPECT_EQ(fx->keySourceParamIndex(), 12);
    EXPECT_TRUE(fx->hasGainReduction());

    fx->prepare(48000.0, 256);
    auto left = Signals::noise(256, 0.5f, 1), right = Signals::noise(256, 0.5f, 2);
    // The effect processes in place, so the input has to be copied before the run to have
    // something to compare with.
    const auto l0 = left, r0 = right;
    fx->run(left.data(), right.data(), nullptr, nullptr, 256);
    EXPECT_EQ(left, l0);
    EXPECT_EQ(right, r0);
}

TEST(EffectCatalogue, RetiredKindHasItsTwoUnusedParameters)
{
    auto fx = createCatalogueEffect(40);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->typeId(), 50);
    EXPECT_EQ(fx->name(), "(unused)");
    ASSERT_EQ(fx->numParams(), 2);
    EXPECT_EQ(juce::String(fx->paramInfo(0).name), "Unused 1");
    EXPECT_EQ(fx->paramInfo(0).max, 2000.0f);
    EXPECT_EQ(juce::String(fx->paramInfo(1).name), "Unused 2");
    EXPECT_EQ(fx->paramInfo(1).max, 4.0f);
    EXPECT_EQ(fx->paramInfo(1).step, 1.0f);
    EXPECT_FALSE(fx->hasGainReduction());
    EXPECT_EQ(fx->gainReductionMeterCount(), 0);
}

TEST(EffectCatalogue, IndicesMapToTheirKinds)
{
    struct Case
    {
        int index, typeId;
        const char* catalogueName;
        int numParams; // -1: a real kind
        // -1 stands for an effect that reports no key parameter.
        int keyIndex;
    };
    for (const Case c :
         {Case{1, 2, "Gate", -1, 10}, Case{4, 4, "Compressor", -1, 9}, Case{5, 3, "EQ", -1, -1},
          Case{10, 28, "Multiband Comp", -1, -1}, Case{40, 50, "(unused)", 2, -1},
          Case{55, 65, "Spectral Ducking", 7, 6}, Case{52, 62, "M/S EQ", 27, -1},
          Case{70, 80, "Dimension Chorus", -1, -1}, Case{0, 30, "Voice Denoise", -1, -1}})
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(EffectCatalogue::typeIdAt(c.index), c.typeId);
        EXPECT_EQ(EffectCatalogue::nameAt(c.index), c.catalogueName);
        auto fx = createCatalogueEffect(c.index);
        if (fx == nullptr)
            continue; // a real kind whose effect is not in this build
        // The effect's own name is not compared, because it may differ from the catalogue's: type
        // 28 is "Multiband Comp" here, while the registry test expects "Multiband Compressor" from
        // the effect.
        EXPECT_EQ(fx->typeId(), c.typeId);
        EXPECT_EQ(fx->keySourceParamIndex(), c.keyIndex);
        if (c.numParams >= 0)
            EXPECT_EQ(fx->numParams(), c.numParams);
    }
    // The loop above skips a null effect, so it could pass without creating anything. These three
    // have to exist.
    for (int index : {1, 4, 5})
        EXPECT_NE(createCatalogueEffect(index), nullptr) << index;
    EXPECT_EQ(createCatalogueEffect(72), nullptr);
    EXPECT_EQ(createCatalogueEffect(-1), nullptr);
    // A position without an entry gives type id 0 rather than a failure, so callers can ask before
    // they create.
    EXPECT_EQ(EffectCatalogue::typeIdAt(72), 0);
}

TEST(EffectCatalogue, DuplicateCopiesValuesKeysAndIsPrepared)
{
    auto source = createCatalogueEffect(1); // Gate
    source->setParam(0, -23.5f);
    source->setParam(6, 10.0f); // 10 ms look-ahead
    source->presetName = "Drums";
    // The list mixes values beyond both ends with values inside. In the copy 7000 becomes 6000 and
    // -5 becomes -1, while -1, 0, 3 and 6000 arrive unchanged.
    const int keys[7] = {7000, -5, 3, -1, 6000, 0, -1};
    for (int i = 0; i < 7; ++i)
        source->extraKeySources[i].store(keys[i]);

    auto copy = duplicateEffect(*source, 48000.0, 512);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(copy->getParam(0), -23.5f);
    const int expected[7] = {6000, -1, 3, -1, 6000, 0, -1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(copy->extraKeySources[i].load(), expected[i]) << i;
    // The preset name is left behind although the values it stood for are copied.
    EXPECT_TRUE(copy->presetName.isEmpty());
    // 10 ms of look-ahead at 48000 Hz is 0.010 * 48000 = 480 samples, a latency the copy reports
    // without a prepare call from the test.
    EXPECT_EQ(copy->latencySamples(), 480) << "the copy comes prepared at the given rate";

    source->setParam(0, -60.0f);
    EXPECT_EQ(copy->getParam(0), -23.5f) << "independent of its source";
}

TEST(EffectCatalogue, DuplicateOfAKindWithoutAClassGivesNothing)
{
    for (int index : {37, 40, 43})
    {
        auto source = createCatalogueEffect(index);
        // The source itself must exist, so that the null below comes from the duplication and not
        // from a missing entry.
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(duplicateEffect(*source, 48000.0, 512), nullptr) << index;
    }
}
