/*
 * Checks which key sources a channel's insert is offered and how a stored key id is turned into a
 * name. One mixer is wired so that the aux feeds Audio 1 through bus 5 and Audio 1 feeds a held
 * Audio 3 through bus 4. Whatever hears the aux must be listed but disabled, since keying from it
 * would close a loop.
 */
#include <gtest/gtest.h>

#include "effects/framework/InsertEffect.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "support/ChannelRecord.h"

#include <algorithm>

using Settings = ChannelStrip::Settings;
using namespace IoRouting;

namespace
{
// The result points into the given vector, so it is valid only while that vector lives unchanged.
// Null means the id is not offered at all, which differs from an offered but disabled option.
const KeyOption* option(const std::vector<KeyOption>& options, int id)
{
    const auto it =
        std::find_if(options.begin(), options.end(), [id](const KeyOption& o) { return o.id == id; });
    return it != options.end() ? &*it : nullptr;
}

Settings routed(int input, int output)
{
    Settings s;
    s.inputId = input;
    s.outputId = output;
    return s;
}
} // namespace

TEST(KeySources, AnInsertIsOfferedEveryOtherChannelAndTheBusesWithTheOnesItFeedsUnusable)
{
    MixerStrips model;
    juce::Component mixer;
    ChannelStrip aux(model, ChannelType::aux, 1), fed(model, ChannelType::audio, 1),
        free(model, ChannelType::audio, 2);
    ChannelStrip inst(model, ChannelType::instrument, 1), grp(model, ChannelType::group, 1),
        master(model, ChannelType::master, 1);
    for (auto* s : {&aux, &fed, &free, &inst, &grp, &master})
        mixer.addAndMakeVisible(*s);
    aux.applySettings(routed(busSourceId(2), busDestinationId(5)));
    fed.applySettings(routed(busSourceId(5), busDestinationId(4))); // Aux 1 -> bus 5 -> Audio 1 -> bus 4
    // Audio 2 hears only a hardware input, so nothing from the aux reaches it and it stays usable.
    free.applySettings(routed(inputPairId(1), masterId(1)));
    fed.setName("Vocal");
    // A channel without a strip is offered too; this one hears bus 4, which the aux feeds.
    ASSERT_TRUE(model.model().setChannelRecord(
        channelRecord((int) ChannelType::audio, 3, "Held", routed(busSourceId(4), masterId(1)))));

    const auto options = aux.keySourceOptions(0);
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(options.front().id, 0);
    EXPECT_EQ(options.front().label, "Internal");
    EXPECT_TRUE(options.front().enabled);
    struct Row
    {
        int id;
        bool usable;
    };
    // Audio n has key id n + 1, so 2, 3 and 4 are Audio 1 to 3; 102 is the instrument, and 5000 +
    // n is bus n. Bus 2 stays usable because the aux only reads it, while bus 4 carries the aux's
    // own signal by way of Audio 1.
    for (const auto& row : {Row{2, false}, Row{3, true}, Row{4, false}, Row{102, true}, Row{5001, true},
                            Row{5002, true}, Row{5003, true}, Row{5004, false}})
    {
        const auto* o = option(options, row.id);
        ASSERT_NE(o, nullptr) << row.id;
        EXPECT_EQ(o->enabled, row.usable) << row.id;
    }
    EXPECT_EQ(option(options, 2)->label, "Vocal");
    EXPECT_EQ(option(options, 4)->label, "Held");
    EXPECT_EQ(option(options, 201), nullptr) << "not itself";
    EXPECT_EQ(option(options, 301), nullptr) << "no group";
    EXPECT_EQ(option(options, 401), nullptr) << "no master";
    EXPECT_EQ(option(options, 5005), nullptr) << "buses 1 to 4 unless the key sits higher";

    EXPECT_EQ(aux.keySourceName(0), "Internal");
    EXPECT_EQ(aux.keySourceName(2), "Vocal");
    EXPECT_EQ(aux.keySourceName(4), "Held");
    EXPECT_EQ(aux.keySourceName(201), "") << "its own key names no other strip";
    // 5000 and 5385 stand for bus 0 and bus 385; ids outside the bus range give an empty name.
    EXPECT_EQ(aux.keySourceName(5000), "");
    EXPECT_EQ(aux.keySourceName(5385), "");
    EXPECT_EQ(aux.keySourceName(5003), aux.ioNames().busName(3));
}
