/*
 * Calls the setters of a channel record and checks the stored value, the returned flag and the
 * record's change count together. A table pairs each tested setter with a check of the value it
 * writes, and one loop takes the rows through the same steps on a fresh record. A second test
 * hands indexed setters slots outside their arrays and expects the count to stay put. Counts are
 * compared with a reading taken just before, so the tests don't depend on where a new record's
 * count begins.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/AudioEngineChannel.h"

namespace
{
using Channel = AudioEngine::Channel;

/** A target's setter given a value other than the record's new one, then that value again. */
struct TargetCase
{
    // Goes into the failure trace: the rows share the same expectations, so a failing line alone
    // would not tell which setter broke.
    const char* name;
    // Passes on the setter's own result, true when the value moved. The value is fixed inside the
    // callable, so a second call repeats it exactly.
    std::function<bool(Channel&)> set;
    // Reads the field directly rather than relying on the setter's result, so a setter that
    // returns true without storing anything is caught.
    std::function<bool(const Channel&)> holds;
};

juce::uint32 changesOf(const Channel& channel)
{
    return channel.recordChanges.load();
}
} // namespace

// The block keeps what it resolved of a record while the record's change count holds: a target that
// moved without moving the count would go unheard, and one that moves it with the value unchanged
// would wake a channel at rest for nothing.
TEST(ChannelTargets, EverySetterMovesTheChangeCountOnceWhenTheValueMovesAndNotWhenItHolds)
{
    // Only its address is kept: the record never reaches through it here.
    alignas(64) static char effectPlace[64];
    // Static storage keeps the address valid for the whole test. It has to be non-null, as a null
    // pointer stands for an empty slot and would not show a change.
    auto* const effect = reinterpret_cast<InsertEffect*>(effectPlace);
    // Each row's value must differ from what a new record holds. That is why meterSource is set to
    // 0 while other rows use non-zero values or true. A setter added to the record is covered only
    // once it has a row here.
    const std::vector<TargetCase> cases = {
        {"type", [](Channel& c) { return c.setType(ChannelType::aux); },
         [](const Channel& c) { return c.getType() == ChannelType::aux; }},
        {"number", [](Channel& c) { return c.setNumber(5); }, [](const Channel& c) { return c.number == 5; }},
        {"keyLoop", [](Channel& c) { return c.setKeyLoop(1); },
         [](const Channel& c) { return c.keyLoop == 1; }},
        {"inputId", [](Channel& c) { return c.setInputId(7); },
         [](const Channel& c) { return c.inputId == 7; }},
        {"outputId", [](Channel& c) { return c.setOutputId(9); },
         [](const Channel& c) { return c.outputId == 9; }},
        {"appMono", [](Channel& c) { return c.setAppMono(true); },
         [](const Channel& c) { return c.appMono.load(); }},
        {"ready", [](Channel& c) { return c.setReady(true); },
         [](const Channel& c) { return c.ready.load(); }},
        {"generatesSound", [](Channel& c) { return c.setGeneratesSound(true); },
         [](const Channel& c) { return c.generatesSound.load(); }},
        {"polarity", [](Channel& c) { return c.setPolarity(true); },
         [](const Channel& c) { return c.polarity.load(); }},
        {"mute", [](Channel& c) { return c.setMute(true); }, [](const Channel& c) { return c.mute.load(); }},
        {"soloSafe", [](Channel& c) { return c.setSoloSafe(true); },
         [](const Channel& c) { return c.soloSafe.load(); }},
        {"monoMaster", [](Channel& c) { return c.setMonoMaster(true); },
         [](const Channel& c) { return c.monoMaster.load(); }},
        {"removing", [](Channel& c) { return c.setRemoving(true); },
         [](const Channel& c) { return c.removing.load(); }},
        {"faderGain", [](Channel& c) { return c.setFaderGain(0.25f); },
         [](const Channel& c) { return c.faderGain == 0.25f; }},
        {"inputGainTarget", [](Channel& c) { return c.setInputGainTarget(2.0f); },
         [](const Channel& c) { return c.inputGainTarget == 2.0f; }},
        {"highPassHz", [](Channel& c) { return c.setHighPassHz(80.0f); },
         [](const Channel& c) { return c.highPassHz == 80.0f; }},
        {"lowPassHz", [](Channel& c) { return c.setLowPassHz(9000.0f); },
         [](const Channel& c) { return c.lowPassHz == 9000.0f; }},
        {"inputDelay", [](Channel& c) { return c.setInputDelay(12); },
         [](const Channel& c) { return c.inputDelay == 12; }},
        {"outputDelay", [](Channel& c) { return c.setOutputDelay(13); },
         [](const Channel& c) { return c.outputDelay == 13; }},
        {"meterSource", [](Channel& c) { return c.setMeterSource(0); },
         [](const Channel& c) { return c.meterSource == 0; }},
        {"panMatrixA", [](Channel& c) { return c.setPanMatrixA(3, 0.5f); },
         [](const Channel& c) { return c.panMatrixA[3] == 0.5f; }},
        {"panMatrixB", [](Channel& c) { return c.setPanMatrixB(1, 0.5f); },
         [](const Channel& c) { return c.panMatrixB[1] == 0.5f; }},
        {"inserts", [effect](Channel& c) { return c.setInsert(7, effect); },
         [effect](const Channel& c) { return c.inserts[7] == effect; }},
        {"insertBypassed", [](Channel& c) { return c.setInsertBypassed(2, true); },
         [](const Channel& c) { return c.insertBypassed[2].load(); }},
        {"sendTargets", [](Channel& c) { return c.setSendTarget(4, 3); },
         [](const Channel& c) { return c.sendTargets[4] == 3; }},
        {"sendGains", [](Channel& c) { return c.setSendGain(5, 0.5f); },
         [](const Channel& c) { return c.sendGains[5] == 0.5f; }},
        {"sendPre", [](Channel& c) { return c.setSendPre(6, true); },
         [](const Channel& c) { return c.sendPre[6].load(); }},
        {"sendMuted", [](Channel& c) { return c.setSendMuted(7, true); },
         [](const Channel& c) { return c.sendMuted[7].load(); }},
        {"sendDelay", [](Channel& c) { return c.setSendDelay(0, 64); },
         [](const Channel& c) { return c.sendDelay[0] == 64; }},
        {"extraOutputIds", [](Channel& c) { return c.setExtraOutputId(6, 11); },
         [](const Channel& c) { return c.extraOutputIds[6] == 11; }},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        // A new record per row keeps one setter's value from hiding or causing a change in the
        // next.
        Channel channel;
        // If the record already held the value, the first set would rightly return false and the
        // row would prove nothing. The assertion ends the whole test, so later rows do not run
        // either.
        ASSERT_FALSE(row.holds(channel));
        const auto before = changesOf(channel);
        EXPECT_TRUE(row.set(channel));
        EXPECT_TRUE(row.holds(channel));
        // Exactly one step: from a count of n, the first call gives n + 1, and the repeated call
        // below must leave it at n + 1.
        EXPECT_EQ(changesOf(channel), before + 1);
        EXPECT_FALSE(row.set(channel));
        EXPECT_EQ(changesOf(channel), before + 1);
    }
}

TEST(ChannelTargets, ASlotOutsideTheRecordChangesNothing)
{
    Channel channel;
    const auto before = changesOf(channel);
    // The size itself is the first index past the end, so this catches a bound written with <=
    // instead of <.
    EXPECT_FALSE(channel.setInsert(Channel::numInserts, nullptr));
    // A signed index needs a lower bound too: checking only the upper one would let -1 through.
    EXPECT_FALSE(channel.setSendTarget(-1, 3));
    // Index 3 is accepted in the table above, so 4 is the first one refused here.
    EXPECT_FALSE(channel.setPanMatrixA(4, 0.0f));
    EXPECT_FALSE(channel.setExtraOutputId(Channel::numExtraOutputs, 2));
    EXPECT_EQ(changesOf(channel), before);
}
