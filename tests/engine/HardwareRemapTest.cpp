/*
 * Checks how port ids, port names and whole channel routings are renumbered when the set of audio
 * devices changes, and how stored devices are matched to those present. Channels are numbered
 * through the devices in list order, so removing or reordering a device shifts the numbers of
 * those after it. HardwareRemap translates from one set-up to another, and its Park holds what
 * belonged to a missing device until that device returns. The order is to park the old routes
 * first, then remap, and after a later change remap again before restoring. HardwareMatch covers
 * devices whose system name has changed since they were stored.
 */
#include <gtest/gtest.h>

#include "engine/HardwareMatch.h"
#include "engine/HardwareRemap.h"
#include "engine/IoRouting.h"

namespace
{
// The order of the devices matters, as it decides the channel numbers. The first device becomes
// the master, and an empty list gives an empty master.
HardwareSetup setupOf(std::vector<HardwareSetup::Device> devices)
{
    HardwareSetup s;
    s.devices = std::move(devices);
    s.master = s.devices.empty() ? juce::String() : s.devices.front().name;
    return s;
}

// Each device gives its inputs, then its outputs. Here A has inputs 1-2 and outputs 1-2, while B
// has inputs 3-6 and outputs 3-10.
const HardwareSetup ab = setupOf({{"A", 2, 2}, {"B", 4, 8}});
// Without A in front, B's inputs are 1-4 and its outputs 1-8.
const HardwareSetup bOnly = setupOf({{"B", 4, 8}});
// The same device name with two outputs left, so B is still found but its outputs 3-8 are gone.
const HardwareSetup bSmall = setupOf({{"B", 4, 2}});
} // namespace

TEST(HardwareRemap, IdsFollowTheirDeviceAndChannelIntoTheNewNumbering)
{
    using namespace IoRouting;
    struct Case
    {
        const char* what;
        // The input, output, extra output and send translations share this signature, which lets
        // one table drive them all.
        int (*fn)(const HardwareSetup&, const HardwareSetup&, int);
        const HardwareSetup& from;
        const HardwareSetup& to;
        int id, expected;
    };
    // What stands for "gone" depends on the kind of slot: noInputId or noOutputId for a main port,
    // 0 for an extra output, noSendId for a send. Ids that name no hardware channel, such as buses
    // and masters, pass through unchanged.
    const Case cases[] = {
        {"B's first input becomes input 1", HardwareRemap::inputId, ab, bOnly, inputMonoId(3),
         inputMonoId(1)},
        {"A's input is gone", HardwareRemap::inputId, ab, bOnly, inputMonoId(1), noInputId},
        {"input pair 2 (3-4) becomes pair 1", HardwareRemap::inputId, ab, bOnly, inputPairId(2),
         inputPairId(1)},
        {"a pair landing on an even channel falls back to mono", HardwareRemap::inputId, bOnly, ab,
         inputPairId(1), inputPairId(2)},
        {"bus input untouched", HardwareRemap::inputId, ab, bOnly, busSourceId(3), busSourceId(3)},
        {"output 5 of 8 is gone with 2 outputs", HardwareRemap::outputId, bOnly, bSmall, outputMonoId(5),
         noOutputId},
        {"output pair 1 stays", HardwareRemap::outputId, bOnly, bSmall, outputPairId(1), outputPairId(1)},
        {"master destination untouched", HardwareRemap::outputId, ab, bOnly, masterId(1), masterId(1)},
        {"a gone extra output empties its slot", HardwareRemap::extraOutputId, bOnly, bSmall, outputMonoId(5),
         0},
        {"an empty extra slot stays empty", HardwareRemap::extraOutputId, ab, bOnly, 0, 0},
        {"send to pair 2 (B's first) becomes pair 1", HardwareRemap::sendId, ab, bOnly,
         sendIdForOutputPair(2), sendIdForOutputPair(1)},
        {"send to A's pair is gone", HardwareRemap::sendId, ab, bOnly, sendIdForOutputPair(1),
         HardwareRemap::noSendId},
        {"send to a bus untouched", HardwareRemap::sendId, ab, bOnly, sendIdForBus(2), sendIdForBus(2)},
        {"a send of 0 becomes none", HardwareRemap::sendId, ab, bOnly, 0, HardwareRemap::noSendId},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fn(c.from, c.to, c.id), c.expected) << c.what;
}

TEST(HardwareRemap, PortNamesMoveWithTheirChannelsAndOthersStay)
{
    // Input 3 is B's first, so im:3 becomes im:1, and the pair ip:2 on inputs 3-4 becomes ip:1.
    // Output 7 is B's fifth, hence om:5. The name on A and the key without a number are dropped,
    // while the bus name stays.
    const std::map<juce::String, juce::String> names{{"im:3", "Vocal"}, {"im:1", "On A"},   {"ip:2", "Keys"},
                                                     {"b:2", "Reverb"}, {"ip:x", "broken"}, {"om:7", "Far"}};
    const auto moved = HardwareRemap::portNames(ab, bOnly, names);
    const std::map<juce::String, juce::String> expected{
        {"im:1", "Vocal"}, {"ip:1", "Keys"}, {"b:2", "Reverb"}, {"om:5", "Far"}};
    EXPECT_EQ(moved, expected);
}

TEST(HardwareRemap, RoutesAndNamesOfAMissingDeviceComeBackWhenItReturns)
{
    // Guards against routes and names of a device that is away at recall being lost for good.
    using namespace IoRouting;
    HardwareRemap::Routing vocal;
    vocal.inputId = inputMonoId(1);   // A's first input
    vocal.outputId = outputPairId(2); // B's first pair
    vocal.sends = {sendIdForOutputPair(1), HardwareRemap::noSendId, HardwareRemap::noSendId,
                   HardwareRemap::noSendId};
    // Routings are keyed by channel slot, so the park can tell later which slot a lost route
    // belongs to.
    const std::map<juce::String, HardwareRemap::Routing> before{{"0:1", vocal}};
    const std::map<juce::String, juce::String> names{{"im:1", "Vocal mic"}, {"im:3", "Guitar"}};

    HardwareRemap::Park park;
    // The park needs the routes and names in their old numbering. After the remap a lost route is
    // only "none" and no longer tells which device it was on.
    park.keep(ab, bOnly, before, names);
    // Input 1 and the send to pair 1 were A's and become none; output pair 2 was B's first and
    // becomes pair 1.
    auto now = HardwareRemap::routing(ab, bOnly, vocal);
    EXPECT_EQ(now.inputId, noInputId);
    EXPECT_EQ(now.outputId, outputPairId(1));
    EXPECT_EQ(now.sends[0], HardwareRemap::noSendId);
    auto namesNow = HardwareRemap::portNames(ab, bOnly, names);
    EXPECT_EQ(namesNow.count("im:1"), 1u); // Guitar moved onto 1
    EXPECT_EQ(namesNow["im:1"], "Guitar");

    // Still away: nothing comes back.
    EXPECT_TRUE(park.restoreRoutes(bOnly, {{"0:1", now}}).empty());
    // A restore that finds the device still missing must not use up what is parked.
    EXPECT_FALSE(park.empty());

    // A is back, after B: its input 1 is channel 5 of [B, A].
    const auto ba = setupOf({{"B", 4, 8}, {"A", 2, 2}});
    // The live routing is moved into the new numbering first, because the park fills the empty
    // slots of a routing that already fits the set-up it is given.
    now = HardwareRemap::routing(bOnly, ba, now);
    const auto back = park.restoreRoutes(ba, {{"0:1", now}});
    ASSERT_EQ(back.count("0:1"), 1u);
    EXPECT_EQ(back.at("0:1").inputId, inputMonoId(5));
    EXPECT_EQ(back.at("0:1").outputId, outputPairId(1)) << "the route the device kept is not touched";
    // B's eight outputs come first in [B, A], so A's outputs are 9 and 10, which is pair 5.
    EXPECT_EQ(back.at("0:1").sends[0], sendIdForOutputPair(5));

    namesNow = HardwareRemap::portNames(bOnly, ba, namesNow);
    // Restores into the map it is given and reports whether it did. A's name returns at input 5,
    // so Guitar keeps input 1.
    EXPECT_TRUE(park.restoreNames(ba, namesNow));
    EXPECT_EQ(namesNow["im:5"], "Vocal mic");
    EXPECT_EQ(namesNow["im:1"], "Guitar");
    // Routes and names are both back by now, so nothing is left that could be restored a second
    // time.
    EXPECT_TRUE(park.empty());
}

TEST(HardwareRemap, ASlotRoutedAgainWhileTheDeviceWasAwayKeepsTheNewRoute)
{
    using namespace IoRouting;
    HardwareRemap::Routing r;
    r.inputId = inputMonoId(1);
    // A master is no hardware port, so the input is the one thing this routing can lose.
    r.outputId = masterId(1);
    HardwareRemap::Park park;
    park.keep(ab, bOnly, {{"0:1", r}}, {});
    auto now = HardwareRemap::routing(ab, bOnly, r);
    now.inputId = inputMonoId(2); // the user chose another input meanwhile
    // The slot holds a real input again, so the parked one is discarded rather than written over
    // it. The park is empty afterwards, and a later return of A can't bring the old route back.
    EXPECT_TRUE(park.restoreRoutes(ab, {{"0:1", now}}).empty());
    EXPECT_TRUE(park.empty());
}

TEST(HardwareMatch, DevicesAreFoundByNameDisplayNameOrTheirReplugStableName)
{
    // The last field is the display name. The first device has the stored card's name with another
    // hw number, and the second is known to the user as Desk.
    const std::vector<VellCables::Device> present{
        {"USB Audio CODEC (hw:3,0)", 2, 2, {}, {}, {}},
        {"system", 2, 2, {}, {}, "Desk"},
    };
    HardwareSetup stored = setupOf({{"USB Audio CODEC (hw:1,0)", 2, 2}, {"Desk", 2, 2}, {"Gone", 2, 2}});
    stored.master = "Desk";
    const auto match = matchAvailableHardware(stored, present);
    // The usable devices keep the stored order but carry the present names, and the master is
    // translated along with them.
    ASSERT_EQ(match.usable.devices.size(), 2u);
    EXPECT_EQ(match.usable.devices[0].name, "USB Audio CODEC (hw:3,0)") << "the re-plugged card";
    EXPECT_EQ(match.usable.devices[1].name, "system") << "by display name";
    EXPECT_EQ(match.usable.master, "system");
    EXPECT_EQ(match.missing, juce::StringArray{"Gone"});
}

TEST(HardwareMatch, StablePartDropsOnlyTheNumbersTheSystemHandsOut)
{
    // Case is folded and runs of white space become one space. Numbers that belong to the product
    // stay, as in "2i2" and "68c", and so does a bracketed number with text right after it.
    struct Case
    {
        const char* name;
        const char* stable;
    } cases[] = {
        {"USB Audio CODEC (hw:1,0)", "usb audio codec"},
        {"USB Audio CODEC, USB Audio; Front (plughw:2,0)", "usb audio codec, usb audio; front"},
        {"Scarlett 2i2 USB #2", "scarlett 2i2 usb"},
        {"Scarlett 2i2 USB", "scarlett 2i2 usb"},
        {"card 1: Babyface Pro", "babyface pro"},
        {"Studio 68c", "studio 68c"},
        {"Scarlett (hw:2) #2 (3)", "scarlett"},
        {"Pro (card 2, dev 0)", "pro"},
        {"xPLUGHW:1,2,3,x", "x,x"},
        {"card1 card 2x card 3", "card 2x"},
        {"device 4 dev5 devices 6", "devices 6"},
        {"Pro (2)x", "pro (2)x"},
        {"Pro  #1\t#2", "pro #1 #2"},
        {"HW:1,", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HardwareNames::stablePart(c.name), juce::String(c.stable)) << c.name;
}

// Guards against a scene from other hardware moving the main ports and leaving a channel's extra
// inputs on the numbers of the old set-up.
TEST(HardwareRemap, ExtraInputsMoveWithTheirDeviceAndComeBackWithIt)
{
    using namespace IoRouting;
    HardwareRemap::Routing r;
    r.inputId = inputMonoId(3);        // B's first input
    r.extraInputs[0] = inputMonoId(4); // B's second
    r.extraInputs[1] = inputPairId(1); // A's pair
    r.extraInputs[2] = samplePadsId;   // not hardware
    // B's inputs are 1-4 here and A's are 5-6.
    const auto ba = setupOf({{"B", 4, 8}, {"A", 2, 2}});
    auto now = HardwareRemap::routing(ab, ba, r);
    EXPECT_EQ(now.inputId, inputMonoId(1));
    EXPECT_EQ(now.extraInputs[0], inputMonoId(2));
    EXPECT_EQ(now.extraInputs[1], inputPairId(3)) << "A's pair is channels 5 and 6 of [B, A]";
    EXPECT_EQ(now.extraInputs[2], samplePadsId);
    // An extra slot that was never set stays 0, which is also what a lost one becomes below.
    EXPECT_EQ(now.extraInputs[3], 0);

    // Without A its pair is gone and its slot empty; the park brings it back with A.
    HardwareRemap::Park park;
    park.keep(ab, bOnly, {{"0:1", r}}, {});
    now = HardwareRemap::routing(ab, bOnly, r);
    EXPECT_EQ(now.extraInputs[0], inputMonoId(2));
    EXPECT_EQ(now.extraInputs[1], 0);
    // The routing goes back to [A, B] first, and the park then puts A's pair into the slot that is
    // still empty.
    const auto back = park.restoreRoutes(ab, {{"0:1", HardwareRemap::routing(bOnly, ab, now)}});
    ASSERT_EQ(back.count("0:1"), 1u);
    EXPECT_EQ(back.at("0:1").extraInputs[1], inputPairId(1));
}
