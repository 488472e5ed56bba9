// What the mixer hands the engine's record of a channel moves the record's change count once for each value
// that moved and not at all for one that held, whichever of the hand-over's functions wrote it.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelEngineRecord.h"

#include <functional>

namespace
{
using Channel = AudioEngine::Channel;

// One row of the test: a hand-over and the check that the record took it. The change count alone
// wouldn't tell which value moved.
struct HandOver
{
    const char* what;
    /** Hands the record the settings with one value other than the defaults'. */
    std::function<void(Channel&)> hand;
    // Must be false for the record as the loop sets it up, otherwise the row would start with its
    // value already held and no change to count.
    std::function<bool(const Channel&)> holds;
};

juce::uint32 changesOf(const Channel& channel)
{
    return channel.recordChanges.load();
}

// The defaults with one edit, so that handing the whole settings through a function that writes
// many values still moves just one.
ChannelSettings settingsWith(const std::function<void(ChannelSettings&)>& edit)
{
    ChannelSettings s;
    edit(s);
    return s;
}
} // namespace

TEST(ChannelEngineChanges, EachValueHandedToTheRecordMovesItsChangeCountOnceAndAHeldOneNot)
{
    const auto output = settingsWith([](ChannelSettings& s) { s.outputId = IoRouting::outputPairId(2); });
    const auto extra =
        settingsWith([](ChannelSettings& s) { s.outputExtra[3] = IoRouting::outputPairId(3); });
    const auto send = settingsWith([](ChannelSettings& s) { s.sendMuted[2] = true; });
    // The settings hold the amount as 40, and the row's check wants more than 0.39 in the record,
    // which a fraction of 0.4 meets.
    const auto key = settingsWith([](ChannelSettings& s) { s.hpfSc.amount = 40.0; });
    const auto meter = settingsWith([](ChannelSettings& s) { s.meterSrc = 0; });
    const auto bypass = settingsWith([](ChannelSettings& s) { s.insertBypassed[1] = true; });
    // The fader's -12 dB is a gain of 10^(-12/20), about 0.251, hence its bounds of 0.25 and 0.26.
    // Rows that capture by reference use the settings above, which live as long as the rows do.
    const std::vector<HandOver> rows = {
        {"the fader", [](Channel& c) { ChannelEngine::applyFader(-12.0, c); },
         [](const Channel& c) { return c.faderGain < 0.26f && c.faderGain > 0.25f; }},
        {"the output with the rest of the routing", [&](Channel& c) { ChannelEngine::applyIo(output, c); },
         [](const Channel& c) { return c.outputId == IoRouting::outputPairId(2); }},
        {"an extra output", [&](Channel& c) { ChannelEngine::applyIo(extra, c); },
         [](const Channel& c) { return c.extraOutputIds[3] == IoRouting::outputPairId(3); }},
        {"a send's mute with the other levels", [&](Channel& c) { ChannelEngine::applyLevels(send, c); },
         [](const Channel& c) { return c.sendMuted[2].load(); }},
        {"the mute", [](Channel& c) { ChannelEngine::applySwitches(true, false, false, false, c); },
         [](const Channel& c) { return c.mute.load(); }},
        {"the solo", [](Channel& c) { ChannelEngine::applySwitches(false, true, false, false, c); },
         [](const Channel& c) { return c.solo.load(); }},
        {"a filter's key amount", [&](Channel& c) { ChannelEngine::applyFilterSidechains(key, c); },
         [](const Channel& c) { return c.sidechainFilters[0].amount.load() > 0.39f; }},
        {"the meter point", [&](Channel& c) { ChannelEngine::applyMeterSource(meter, c); },
         [](const Channel& c) { return c.meterSource == 0; }},
        {"an insert's bypass", [&](Channel& c) { ChannelEngine::applyInsertBypass(bypass, c); },
         [](const Channel& c) { return c.insertBypassed[1].load(); }},
        {"one slot's bypass", [](Channel& c) { ChannelEngine::applyInsertBypass(2, true, c); },
         [](const Channel& c) { return c.insertBypassed[2].load(); }},
        {"the number", [](Channel& c) { ChannelEngine::applyIdentity(ChannelType::audio, 9, c); },
         [](const Channel& c) { return c.number == 9; }},
        {"the application's mono", [](Channel& c) { ChannelEngine::applyAppMono(true, c); },
         [](const Channel& c) { return c.appMono.load(); }},
        {"the sound of its own", [](Channel& c) { ChannelEngine::applyMakesSound(true, c); },
         [](const Channel& c) { return c.generatesSound.load(); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Channel channel;
        // The record as the defaults leave it, so that only the row's value moves next.
        ChannelEngine::applyRecord(ChannelSettings{}, -3.0f, channel);
        // These four switches go over in one call, so all must be off beforehand for the mute and
        // solo rows to move a single one.
        ChannelEngine::applySwitches(false, false, false, false, channel);
        // The same type the number row hands over, so there only the number moves, from 1 to 9.
        ChannelEngine::applyIdentity(ChannelType::audio, 1, channel);
        ASSERT_FALSE(row.holds(channel));

        // Read after the setup, whose own hand-overs may have moved the count; what follows is
        // measured against it.
        const auto before = changesOf(channel);
        row.hand(channel);
        EXPECT_TRUE(row.holds(channel));
        // One step exactly, though functions such as applyIo hand over several values: those that
        // already match must not count.
        EXPECT_EQ(changesOf(channel), before + 1);
        row.hand(channel);
        EXPECT_EQ(changesOf(channel), before + 1) << "handed again, it holds";
    }
}
