#include <gtest/gtest.h>

#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginStateStore.h"
#include "plugins/TestPlugins.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include <cmath>

namespace
{
juce::AudioProcessorParameter* parameterNamed(HostedPluginEffect& e, const juce::String& name)
{
    for (auto* p : e.instance()->getParameters())
        if (p->getName(64) == name)
            return p;
    return nullptr;
}

/** A host over temporary folders with the tests' gain plug-in scanned in. */
struct GainRig
{
    GainRig()
    {
        TestPlugins::install(plugs.folder, "TessaroTestGain");
        TestPlugins::scanFolder(host, plugs.folder);
        id = TestPlugins::idOfBundle(host, "TessaroTestGain");
    }

    /** The gain a fresh instance has after taking the state text. */
    float gainOf(const juce::String& stateText)
    {
        auto fresh = make();
        if (fresh == nullptr || !fresh->setStateText(stateText))
            return -1.0f;
        return 2.0f * parameterNamed(*fresh, "Gain")->getValue();
    }

    std::unique_ptr<HostedPluginEffect> make()
    {
        juce::String error;
        auto effect = host.createEffect(id, error);
        EXPECT_TRUE(error.isEmpty()) << error;
        return std::unique_ptr<HostedPluginEffect>(dynamic_cast<HostedPluginEffect*>(effect.release()));
    }

    TempFolder data, plugs;
    PluginHost host{data.folder, TestPlugins::scanSettings()};
    int id = 0;
};

/** Runs n samples of left/right (and the key, when given) through the effect in blocks of 256. */
void run(HostedPluginEffect& e, std::vector<float>& left, std::vector<float>& right,
         const std::vector<float>* key = nullptr)
{
    for (size_t at = 0; at < left.size(); at += 256)
    {
        const int n = (int) std::min<size_t>(256, left.size() - at);
        e.processWithKey(left.data() + at, right.data() + at, key != nullptr ? key->data() + at : nullptr,
                         nullptr, n);
    }
}

} // namespace

TEST(HostedPluginEffect, TheScannedGainRunsAsAStereoInsertWithItsLatencyAndSideChainKey)
{
    GainRig rig;
    ASSERT_NE(rig.id, 0) << "the scan child listed the plug-in";
    const auto* d = rig.host.describe(rig.id);
    EXPECT_EQ(d->name, "TessaroTestGain");
    EXPECT_EQ(d->manufacturerName, "Tessaro Tests");
    EXPECT_EQ(rig.host.categoryFor(*d), "Dynamics") << "from its own category, " << d->category;
    EXPECT_EQ(rig.host.listedEffects(), std::set<int>{rig.id});

    auto effect = rig.make();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->hasKeyInput());
    EXPECT_FALSE(effect->usesMonoLayout());
    EXPECT_EQ(effect->keySourceParamIndex(), 0);
    EXPECT_EQ(effect->numParams(), 1);
    EXPECT_STREQ(effect->paramInfo(0).name, "Key Source");
    EXPECT_EQ(effect->name(), "TessaroTestGain");

    effect->prepare(44100.0, 32);
    EXPECT_EQ(effect->latencySamples(), 480) << "known once prepared";
    EXPECT_EQ(effect->preparedBlockSize(), 64) << "blocks are at least 64";
    std::vector<float> left(2048, 0.0f), right(2048, 0.0f);
    left[10] = 1.0f;
    right[20] = -0.5f;
    run(*effect, left, right);
    EXPECT_FLOAT_EQ(left[490], 1.0f) << "delayed by the latency it reports";
    EXPECT_FLOAT_EQ(right[500], -0.5f);
    EXPECT_FLOAT_EQ(left[10], 0.0f);
    const auto position = effect->head.samples.load();
    EXPECT_EQ(position, 2048);
    effect->prepare(44100.0, 48);
    EXPECT_EQ(effect->head.samples.load(), position) << "the same rate and block prepare nothing again";

    // Keyed on nothing, the plug-in hears the channel itself; keyed on a source, that source.
    auto* mix = parameterNamed(*effect, "Key Mix");
    ASSERT_NE(mix, nullptr);
    mix->setValueNotifyingHost(1.0f);
    std::fill(left.begin(), left.end(), 0.25f);
    std::fill(right.begin(), right.end(), 0.25f);
    run(*effect, left, right);
    EXPECT_NEAR(left[1500], 0.5f, 1e-6f);
    std::vector<float> key(2048, 0.125f);
    std::fill(left.begin(), left.end(), 0.25f);
    std::fill(right.begin(), right.end(), 0.25f);
    run(*effect, left, right, &key);
    EXPECT_NEAR(left[1500], 0.375f, 1e-6f);
    EXPECT_NEAR(right[1500], 0.375f, 1e-6f) << "a single key channel feeds both key inputs";
}

// Guards against a parameter change outside a gesture leaving a stale stored state.
TEST(HostedPluginEffect, TheStateReadAfterAParameterChangeHoldsItAndARestoreRoundTrips)
{
    GainRig rig;
    auto effect = rig.make();
    ASSERT_NE(effect, nullptr);
    const auto first = effect->getStateText();
    EXPECT_TRUE(first.upToFirstOccurrenceOf(".", false, false).containsOnly("0123456789"));
    EXPECT_FLOAT_EQ(rig.gainOf(first), 1.0f);
    EXPECT_EQ(effect->getStateKey(), PluginStateStore::keyFor(first));
    EXPECT_EQ(rig.host.stateStore().resolve(effect->getStateKey()), first);
    TempFolder otherData;
    PluginHost otherHost{otherData.folder};
    EXPECT_FALSE(otherHost.stateStore().holds(effect->getStateKey())) << "kept by its own host only";

    auto* gain = parameterNamed(*effect, "Gain");
    ASSERT_NE(gain, nullptr);
    gain->setValueNotifyingHost(0.125f); // 0.25 of the 0..2 range, no gesture around it
    const auto changed = effect->getStateText();
    EXPECT_NE(changed, first);
    EXPECT_FLOAT_EQ(rig.gainOf(changed), 0.25f);

    EXPECT_TRUE(effect->setStateText(first));
    EXPECT_FLOAT_EQ(gain->getValue(), 0.5f);
    EXPECT_FALSE(effect->setStateText({}));
    EXPECT_FALSE(effect->setStateText("not base 64 !"));
    EXPECT_FLOAT_EQ(gain->getValue(), 0.5f) << "a refused text changes nothing";

    // A change right after a restore is not lost among the restore's own reports.
    EXPECT_TRUE(effect->setStateText(changed));
    EXPECT_EQ(effect->getStateText(), changed) << "the restored text needs no read";
    gain->setValueNotifyingHost(0.75f);
    EXPECT_FLOAT_EQ(rig.gainOf(effect->getStateText()), 1.5f);
}

// Guards against a plug-in that moves its own parameters making the strip take a new record on every tick:
// only gestures and program or state changes are counted.
TEST(HostedPluginEffect, ParametersThatMoveWithoutAGestureAreNotCountedAsStateChanges)
{
    GainRig rig;
    auto effect = rig.make();
    ASSERT_NE(effect, nullptr);
    effect->getStateText();
    auto* gain = parameterNamed(*effect, "Gain");
    ASSERT_NE(gain, nullptr);
    const int before = effect->stateChanges();
    for (int i = 0; i < 200; ++i)
        gain->setValueNotifyingHost((float) (i % 100) / 100.0f); // as the plug-in's own automation does
    EXPECT_EQ(effect->stateChanges(), before);
    EXPECT_FLOAT_EQ(rig.gainOf(effect->getStateText()), 2.0f * 0.99f) << "a read still holds the last move";

    gain->beginChangeGesture();
    gain->setValueNotifyingHost(0.25f);
    gain->endChangeGesture();
    EXPECT_EQ(effect->stateChanges(), before + 2) << "a gesture's begin and end are counted";
}

// Guards against a change the plug-in makes of its own, without a gesture, reaching the record only with
// the next gesture or poll: it is counted as soon as the plug-in holds still between two deliveries.
TEST(HostedPluginEffect, ParametersMovedWithoutAGestureCountOneChangeOnceThePluginHoldsStill)
{
    GainRig rig;
    auto effect = rig.make();
    ASSERT_NE(effect, nullptr);
    const auto first = effect->getStateText();
    auto* gain = parameterNamed(*effect, "Gain");
    ASSERT_NE(gain, nullptr);
    const int before = effect->stateChanges();
    EXPECT_FALSE(effect->settleOwnMoves()) << "nothing moved";

    // A steady modulation moves between every two deliveries: nothing is counted while it goes on.
    for (int i = 1; i <= 5; ++i)
    {
        gain->setValueNotifyingHost(0.1f * (float) i);
        EXPECT_FALSE(effect->settleOwnMoves()) << i;
    }
    EXPECT_EQ(effect->stateChanges(), before);
    EXPECT_TRUE(effect->settleOwnMoves()) << "counted once it holds still";
    EXPECT_EQ(effect->stateChanges(), before + 1);
    EXPECT_FALSE(effect->settleOwnMoves()) << "and only once";
    EXPECT_EQ(effect->stateChanges(), before + 1);
    EXPECT_FLOAT_EQ(rig.gainOf(effect->getStateText()), 1.0f) << "the read holds the last move";

    // Moves inside a gesture are counted by the gesture's begin and end alone.
    gain->beginChangeGesture();
    gain->setValueNotifyingHost(0.25f);
    gain->endChangeGesture();
    EXPECT_FALSE(effect->settleOwnMoves());
    EXPECT_FALSE(effect->settleOwnMoves());
    EXPECT_EQ(effect->stateChanges(), before + 3);

    // What a restore makes the plug-in report of its parameters is the restored state, not a move of
    // its own.
    ASSERT_TRUE(effect->setStateText(first));
    const int restored = effect->stateChanges();
    EXPECT_FALSE(effect->settleOwnMoves());
    EXPECT_FALSE(effect->settleOwnMoves());
    EXPECT_EQ(effect->stateChanges(), restored);
}

TEST(HostedPluginEffect, OneBufferGivenAsBothChannelsIsProcessedThroughTheWorkBuffer)
{
    GainRig rig;
    auto effect = rig.make();
    ASSERT_NE(effect, nullptr);
    effect->prepare(48000.0, 256);
    std::vector<float> one(1024, 0.0f);
    one[0] = 1.0f;
    for (size_t at = 0; at < one.size(); at += 256)
        effect->processWithKey(one.data() + at, one.data() + at, nullptr, nullptr, 256);
    EXPECT_FLOAT_EQ(one[480], 1.0f);
    EXPECT_FLOAT_EQ(one[0], 0.0f);
}
