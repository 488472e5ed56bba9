/*
 * Checks how a HardwareSetup is read from and written to JSON, how it carries channels and output
 * ids over to another set-up, and how VellCables recognises, renames and shows cables. Reading
 * also repairs: old cable names are replaced, the halves of a cable are merged, counts are limited
 * and the master is made to fit the devices. The remapping tests number channels from 1 through
 * the devices in list order, with inputs and outputs counted apart.
 */
#include "engine/HardwareSetup.h"
#include "engine/VellCables.h"

#include <gtest/gtest.h>

namespace
{
using Device = HardwareSetup::Device;

// The master is stored as given, even if it names no device, since nothing is repaired on this
// path.
HardwareSetup setOf(std::vector<Device> devices, juce::String master = {})
{
    HardwareSetup s;
    s.devices = std::move(devices);
    s.master = std::move(master);
    return s;
}

// Takes the path of stored settings, so the repairs of fromVar are part of each result.
HardwareSetup read(const char* json)
{
    return HardwareSetup::fromVar(juce::JSON::parse(json));
}

} // namespace

TEST(HardwareSetup, ReadingRenamesOldCablesMergesTheirHalvesAndFixesTheMaster)
{
    struct Case
    {
        const char* json;
        std::vector<Device> devices;
        const char* master;
    };
    // The halves with 2 ins and 2 outs become one device with both, and a master that named a half
    // follows to the merged name. A stored 6 by 6 mix that meets its old half ends as 2 by 2. A
    // master that is missing or names no listed device falls back to the first one; with no
    // devices at all, the name is kept after any renaming. Counts are held to 0..999, so -4 gives
    // 0, and the text "2" reads as 2.
    const Case cases[] = {
        {R"({"devices": [{"name": "Vell 1", "ins": 2, "outs": 2}], "master": "Vell 1"})",
         {{"Vell-Music Mix", 2, 2}},
         "Vell-Music Mix"},
        {R"({"devices": [{"name": "Vell-Zoom In", "ins": 2, "outs": 0}, {"name": "Vell-Zoom Out", "ins": 0, "outs": 2}],
             "master": "Vell-Zoom Out"})",
         {{"Vell-Zoom Mix", 2, 2}},
         "Vell-Zoom Mix"},
        // A numbered cable is renamed but stays a device of its own, with its channel counts.
        {R"({"devices": [{"name": "Vell 16", "ins": 16, "outs": 16}], "master": "Vell 16"})",
         {{"Vell-16", 16, 16}},
         "Vell-16"},
        {R"({"devices": [{"name": "Card", "ins": 8, "outs": 4}, {"name": "Vell-Game Mix", "ins": 6, "outs": 6},
             {"name": "Vell-Game In", "ins": 2, "outs": 0}], "master": "Elsewhere"})",
         {{"Card", 8, 4}, {"Vell-Game Mix", 2, 2}},
         "Card"},
        // Endings are case-exact, and a name with an ending that is no cable stays as it is.
        {R"({"devices": [{"name": "Vell-Zoom out", "ins": 1, "outs": 1}, {"name": "Mic In", "ins": 1, "outs": 0}]})",
         {{"Vell-Zoom out", 1, 1}, {"Mic In", 1, 0}},
         "Vell-Zoom out"},
        {R"({"devices": [], "master": "Vell 2"})", {}, "Vell-Discord"},
        // Guards against broken counts overflowing the channel sums.
        {R"({"devices": [{"name": "X", "ins": -4, "outs": 99999999999}, {"ins": "2"}], "master": "X"})",
         {{"X", 0, 999}, {"", 2, 0}},
         "X"},
        {R"({"devices": "nonsense", "master": "Kept"})", {}, "Kept"},
        {R"([1, 2])", {}, ""},
    };
    for (const auto& c : cases)
    {
        const auto s = read(c.json);
        // Compares the whole list, so the order of the devices counts as well as their names and
        // channels.
        EXPECT_EQ(s.devices, c.devices) << c.json;
        EXPECT_EQ(s.master, c.master) << c.json;
    }
}

TEST(HardwareSetup, StoredFormRoundTrips)
{
    const auto original = setOf({{"Card", 8, 4}, {"Vell-16", 16, 16}}, "Vell-16");
    // Written on one line, with the space after the colon that the last check of this test looks
    // for.
    const auto text = juce::JSON::toString(original.toVar(), true);
    const auto again = read(text.toRawUTF8());
    EXPECT_EQ(again.devices, original.devices);
    EXPECT_EQ(again.master, original.master);
    EXPECT_EQ(again.deviceNames(), juce::StringArray({"Card", "Vell-16"}));
    // Pins the stored key names. If writer and reader changed a key together, the round trip would
    // still pass but settings already on disk would no longer be read.
    EXPECT_TRUE(text.contains("\"devices\"") && text.contains("\"ins\": 8")) << text;
}

TEST(HardwareSetup, ChannelsFollowTheirDeviceIntoTheNewSet)
{
    // A has inputs 1-2 and B 3-10; in the new order B has 1-8 and A 9-10.
    const auto oldInputs = setOf({{"A", 2, 0}, {"B", 8, 0}});
    const auto newInputs = setOf({{"B", 8, 0}, {"A", 2, 0}});
    const auto smallerB = setOf({{"A", 2, 0}, {"B", 4, 0}});
    struct Case
    {
        const HardwareSetup* to;
        int channel, expected;
    };
    // Input 3 is B's first and becomes 1, input 1 is A's first and becomes 9, and input 10 is B's
    // eighth and becomes 8. The result 0 means no channel, and it is also the answer for a channel
    // outside the old set.
    const Case cases[] = {
        {&newInputs, 3, 1}, {&newInputs, 1, 9},  {&newInputs, 2, 10}, {&newInputs, 10, 8},
        {&newInputs, 0, 0}, {&newInputs, -3, 0}, {&newInputs, 11, 0}, // beyond the old set
        {&smallerB, 6, 6},  {&smallerB, 7, 0},                        // B lost its channels 5..8
    };
    // The last argument chooses the side that is counted: true for inputs, false for outputs.
    for (const auto& c : cases)
        EXPECT_EQ(oldInputs.remapChannel(*c.to, c.channel, true), c.expected) << "input " << c.channel;

    // A set with no devices has nowhere to put a channel.
    EXPECT_EQ(oldInputs.remapChannel(HardwareSetup{}, 1, true), 0);
    // Outputs are counted on their own: A has no outputs here, so output 1 is B's first.
    const auto mixed = setOf({{"A", 2, 0}, {"B", 2, 2}});
    EXPECT_EQ(mixed.remapChannel(setOf({{"B", 2, 2}}), 1, false), 1);
}

TEST(HardwareSetup, OutputIdsFollowOrBecomeNone)
{
    // A has outputs 1-2 and B 3-4.
    const auto oldSet = setOf({{"A", 0, 2}, {"B", 0, 2}});
    const auto aAlone = setOf({{"A", 0, 2}});
    const auto shifted = setOf({{"X", 0, 3}, {"B", 0, 2}, {"A", 0, 2}}); // A lands on 6..7, B on 4..5
    struct Case
    {
        const HardwareSetup* to;
        int id, expected;
    };
    // In these ids 6 to 9 are mono outputs 1 to 4, 10 and 11 are pairs 1 and 2, and 26 is no
    // output. A pair must start on an odd output. If its device now starts on an even one, the id
    // falls back to the mono output of the pair's first channel, so the route keeps its left side.
    const Case cases[] = {
        {&aAlone, 11, 26},    // pair 2 (B) is gone
        {&aAlone, 10, 10},    // pair 1 stays
        {&aAlone, 8, 26},     // mono output 3 (B's first) is gone
        {&shifted, 11, 9},    // B's pair lands on 4 and 5: split, mono output 4
        {&shifted, 10, 3006}, // A's pair lands on 6 and 7: split, mono output 6
        {&shifted, 6, 3006},  // mono output 1 becomes mono output 6
        {&shifted, 9, 3005},  // mono output 4 (B's second) becomes 5
        {&aAlone, 1, 1},      // not a hardware output: unchanged
        {&aAlone, 7001, 7001},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oldSet.remapOutputId(*c.to, c.id), c.expected) << "id " << c.id;

    // With eight outputs of B in front, A's pair moves to 9-10. That is an odd start, so it
    // remains a pair.
    const auto pairs = setOf({{"A", 0, 2}, {"B", 0, 8}});
    EXPECT_EQ(pairs.remapOutputId(setOf({{"B", 0, 8}, {"A", 0, 2}}), 11), 10);   // B's first pair on 1-2
    EXPECT_EQ(pairs.remapOutputId(setOf({{"B", 0, 8}, {"A", 0, 2}}), 10), 4005); // A's pair on 9-10
}

TEST(VellCables, NamesAreRecognisedExactly)
{
    struct Case
    {
        const char* name;
        bool cable, numbered;
    };
    // Cable names are case-exact and take no " Mix" ending. A numbered name must end in its
    // digits, so a trailing space, a letter after the digits or no digits at all rule it out.
    // "Vell 16" is the old spelling and counts as neither.
    const Case cases[] = {
        {"Vell-Music", true, false},  {"Vell-Stream", true, false},     {"Vell-TTS", true, false},
        {"vell-music", false, false}, {"Vell-Music Mix", false, false}, {"Vell 1", false, false},
        {"Vell - 3", false, true},    {"Vell Stream 2", false, true},   {"Vell-16", false, true},
        {"Vell - ", false, false},    {"Vell-12a", false, false},       {"Vell-", false, false},
        {"Vell 16", false, false},    {"Vell - 3 ", false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(VellCables::isVirtualCable(c.name), c.cable) << c.name;
        EXPECT_EQ(VellCables::isNumberedCable(c.name), c.numbered) << c.name;
    }
    // Not every old-style number is renamed: 128 gets the new form, while 5 is left as it is.
    EXPECT_EQ(VellCables::currentName("Vell 128"), "Vell-128");
    EXPECT_EQ(VellCables::currentName("Vell 5"), "Vell 5");
}

TEST(VellCables, DisplayNamesComeFromTheListedDevices)
{
    EXPECT_EQ(VellCables::displayName("Anything", {}), "Anything"); // nothing listed

    // The fields used here are the name, the inputs, the outputs and, last, the display name. Some
    // shown names equal another device's real name on purpose, to catch a lookup that confuses the
    // two.
    const std::vector<VellCables::Device> listed{{"hw:0", 2, 2, {}, {}, "Interface"},
                                                 {"hw:1", 2, 0, {}, {}, "Interface"},
                                                 {"hw:2", 0, 2, {}, {}, ""},
                                                 {"Interface", 0, 0, {}, {}, ""},
                                                 {"usb", 0, 2, {}, {}, "hw:2"}};
    EXPECT_EQ(VellCables::displayName("hw:0", listed), "Interface");
    // An empty display name falls back to the device's own name, even though "usb" is shown under
    // that same text.
    EXPECT_EQ(VellCables::displayName("hw:2", listed), "hw:2");
    EXPECT_EQ(VellCables::displayName("unlisted", listed), "unlisted");

    // Two devices clash if they show the same name and both have channels in the same direction.
    // Here hw:0 and hw:1 share inputs, though hw:1 has no outputs.
    EXPECT_TRUE(VellCables::hasDuplicateDisplayName("hw:0", listed)); // both have inputs
    EXPECT_TRUE(VellCables::hasDuplicateDisplayName("hw:1", listed));
    EXPECT_FALSE(VellCables::hasDuplicateDisplayName("Interface", listed)); // same shown name, no channels
    EXPECT_TRUE(VellCables::hasDuplicateDisplayName("hw:2", listed)); // "usb" shows "hw:2" as output too
    EXPECT_FALSE(VellCables::hasDuplicateDisplayName("unlisted", listed));
    EXPECT_FALSE(VellCables::hasDuplicateDisplayName("hw:0", {listed.front()}))
        << "only the list asked counts";
}

TEST(VellCables, CombiningIsRefusedWithAReason)
{
    juce::String error;
    // Refusal shows as an empty result, and the reason comes back through the second argument.
    EXPECT_TRUE(VellCables::combineDevices({"A", "B"}, error).isEmpty());
    EXPECT_EQ(error, "Not available on this platform.");
}
