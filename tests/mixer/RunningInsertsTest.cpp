// The running inserts of a channel that no view shows: each record set on it, and each choice, puts the
// effects it names in the channel's slots, and the model tells its listeners of each effect that leaves
// while it still runs there.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"
#include "support/InsertLeavingHeard.h"

namespace
{
constexpr int audio = 0;
// A record marks a slot without an effect with this id, while runningTypes reports such a slot as
// 0. The two must not be mixed when the arrays are compared.
constexpr int empty = 1;
using Slots = std::array<int, ChannelSettings::numInsertSlots>;

// The record is for audio channel 1, the channel that the rest of the test changes and reads.
juce::var recordWith(const Slots& ids)
{
    ChannelSettings settings;
    settings.insertId = ids;
    return channelRecord(audio, 1, "Held", settings);
}

// Asks the model slot by slot and turns a null effect into 0, so that all slots compare as one
// array.
Slots runningTypes(const MixerModel& model)
{
    Slots types{};
    for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
    {
        const auto* effect = model.runningInsertEffect(audio, 1, slot);
        types[(size_t) slot] = effect != nullptr ? effect->typeId() : 0;
    }
    return types;
}
} // namespace

TEST(RunningInserts, AChannelWithNoViewPlaysWhatItsRecordNamesAndTellsEachEffectThatLeavesWhileItRuns)
{
    using namespace EffectTypeId;
    struct Case
    {
        const char* what;
        std::function<bool(MixerModel&)> change;
        Slots running;
        // Slot and effect type of each effect that must be told as leaving. The vectors are
        // compared in order, so slot 0 comes before slot 1.
        std::vector<std::pair<int, int>> heard;
        /** Whether the compressor of slot 0 is the one that ran before. */
        bool compressorStays;
    };
    const Case cases[] = {
        {"a record with another effect in slot 1",
         [](MixerModel& m) {
             return m.setChannelRecord(recordWith({compressor, eq, empty, empty}));
         },
         {compressor, eq, 0, 0},
         {{1, gate}},
         true},
        {"a record with empty slots",
         [](MixerModel& m) {
             return m.setChannelRecord(recordWith({empty, empty, empty, empty}));
         },
         {0, 0, 0, 0},
         {{0, compressor}, {1, gate}},
         false},
        {"a record with the two effects the other way round",
         [](MixerModel& m) {
             // Both types are still wanted, but not in the slots where they run, so both are told
             // as leaving.
             return m.setChannelRecord(recordWith({gate, compressor, empty, empty}));
         },
         {gate, compressor, 0, 0},
         {{0, compressor}, {1, gate}},
         false},
        {"the same record again",
         [](MixerModel& m) {
             // Nothing leaves here, yet the change count must still rise, as it must in every
             // case.
             return m.setChannelRecord(recordWith({compressor, gate, empty, empty}));
         },
         {compressor, gate, 0, 0},
         {},
         true},
        {"a choice of another effect",
         [](MixerModel& m) { return m.chooseChannelInsert(audio, 1, 1, eq); },
         {compressor, eq, 0, 0},
         {{1, gate}},
         true},
        {"a choice for an empty slot",
         [](MixerModel& m) { return m.chooseChannelInsert(audio, 1, 2, eq); },
         {compressor, gate, eq, 0},
         {},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerModel model;
        ASSERT_TRUE(model.setChannelRecord(recordWith({compressor, gate, empty, empty})));
        ASSERT_FALSE(model.channelIndex({audio, 1}) < 0);
        ASSERT_EQ(runningTypes(model), (Slots{compressor, gate, 0, 0}));
        // Kept as an address to compare only: after the change the effect may have left, so
        // nothing is read through it.
        const auto* compressorBefore = model.runningInsertEffect(audio, 1, 0);
        const auto countBefore = model.changeCount();

        // Made after the starting record is set, so it hears only what the change under test
        // causes.
        InsertLeavingHeard listener(model);
        ASSERT_TRUE(c.change(model));
        EXPECT_EQ(runningTypes(model), c.running);
        EXPECT_EQ(listener.heard, c.heard) << "each leaving effect is told once, while it still runs";
        EXPECT_EQ(model.runningInsertEffect(audio, 1, 0) == compressorBefore, c.compressorStays);
        EXPECT_GT(model.changeCount(), countBefore);
        const auto settings = model.channelSettings(audio, 1);
        ASSERT_TRUE(settings.has_value());
        // Turns the 0 of a slot without an effect into the id that a record uses: running
        // {compressor, eq, 0, 0} must be stored as {compressor, eq, 1, 1}.
        for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
            EXPECT_EQ(settings->insertId[(size_t) slot], juce::jmax(empty, c.running[(size_t) slot]))
                << "the record names what runs, slot " << slot;
    }
}
