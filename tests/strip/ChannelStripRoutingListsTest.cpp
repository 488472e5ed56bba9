/*
 * Checks which rows the input, output and send lists of a channel strip hold, which of them are
 * greyed out, and what becomes of a stored choice that no longer fits. A test builds a small mixer
 * over a MixerStrips model, changes routes through the strips' settings and reads the list boxes
 * back as maps from row id to enabled state. A route on one strip changes what the others may
 * choose, so `route` rebuilds the lists of the whole mixer before they are read.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "strip/RoutingSnapshot.h"
#include "strip/StripButtons.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/FakeEngineHost.h"

#include <functional>
#include <map>
#include <memory>
#include <set>

using Settings = ChannelStrip::Settings;
using namespace IoRouting;

namespace
{
/** A small mixer: strips side by side in one container, four hardware channels each way, one running
    application and one jam-room peer, the host of the test's own behind the mixer's names. */
struct Mixer
{
    MixerStrips& mixer;
    FakeEngineHost host;
    // Members are built in this order and destroyed in reverse, so the scope gets a constructed
    // host and ends before that host is destroyed.
    HostedNamesScope hosted{mixer.ioNames(), host};
    explicit Mixer(MixerStrips& model) : mixer(model)
    {
        mixer.ioNames().hardwareInputNames = {"In 1", "In 2", "In 3", "In 4"};
        mixer.ioNames().hardwareOutputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
        mixer.ioNames().appInputs[0x123] = {"player.exe", "Player", true};
        host.peerSlots = {2};
        master = &add(ChannelType::master, 1);
    }
    ~Mixer() { strips.clear(); }

    ChannelStrip& add(ChannelType type, int number)
    {
        // Strips are held by pointer, so the references returned here stay valid when the vector
        // grows. Master 1 is already taken by the constructor.
        strips.push_back(std::make_unique<ChannelStrip>(mixer, type, number));
        parent.addChildComponent(*strips.back());
        return *strips.back();
    }

    /** Routes a strip: its current settings changed by `edit`, then every list rebuilt. */
    void route(ChannelStrip& strip, const std::function<void(Settings&)>& edit)
    {
        // Starting from the captured settings means `edit` changes just the fields it names, so
        // calls on one strip add up: a bus input set earlier survives a later call that sets a
        // send.
        auto s = strip.captureSettings();
        edit(s);
        strip.applySettings(s);
        rebuildAll();
    }

    void rebuildAll()
    {
        for (auto& s : strips)
            s->rebuildRoutingLists(true);
    }

    juce::Component parent;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    ChannelStrip* master = nullptr;
};

/** id -> enabled, for every row of a list. */
std::map<int, bool> rowsOf(juce::ComboBox& box)
{
    // The map is a copy taken at this moment and has to be read again after a rebuild. The
    // iterator does not enter submenus unless asked to, so these are the rows of the box's own
    // menu; should an id occur twice, the later row's state wins.
    std::map<int, bool> rows;
    for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu()); it.next();)
        if (const auto& item = it.getItem(); !item.isSeparator && item.itemID != 0)
            rows[item.itemID] = item.isEnabled;
    return rows;
}

/** Whether the list's row for the id is enabled; a missing row fails the test. */
bool enabled(juce::ComboBox& box, int id)
{
    const auto rows = rowsOf(box);
    const auto it = rows.find(id);
    if (it == rows.end())
    {
        // Returning false alone would satisfy an EXPECT_FALSE, so a missing row is reported as a
        // failure of its own and cannot pass for a greyed one.
        ADD_FAILURE() << "no row " << id;
        return false;
    }
    return it->second;
}

// Header rows are sorted out by number before decodeSource sees them. Single inputs and pairs
// share one name, as do the pads and the media player, so the tests compare kinds of source and
// not separate rows. A question mark stands for a decoded value outside the cases.
std::string sourceKindName(int id)
{
    if (id >= 999997 && id <= 999999)
        return "header";
    int n = 0;
    switch (decodeSource(id, n))
    {
        case SourceKind::none:
            return "none";
        case SourceKind::inputMono:
        case SourceKind::inputPair:
            return "hw";
        case SourceKind::bus:
            return "bus";
        case SourceKind::auxChannel:
            return "aux";
        case SourceKind::samplePads:
        case SourceKind::mediaPlayer:
            return "pads";
        case SourceKind::application:
            return "app";
        case SourceKind::jamPeer:
            return "jam";
    }
    return "?";
}

// Has no range for headers, unlike sourceKindName, so kindsIn counts each row of a destination
// list as a choice.
std::string destinationKindName(int id)
{
    int n = 0;
    switch (decodeDestination(id, n))
    {
        case DestinationKind::none:
            return "none";
        case DestinationKind::master:
            return "master";
        case DestinationKind::group:
            return "group";
        case DestinationKind::outputMono:
        case DestinationKind::outputPair:
            return "hw";
        case DestinationKind::bus:
            return "bus";
        case DestinationKind::jamSend:
            return "jam";
        case DestinationKind::outputRouter:
            return "router";
    }
    return "?";
}

std::set<std::string> kindsIn(juce::ComboBox& box, std::string (*kindOf)(int))
{
    std::set<std::string> kinds;
    for (const auto& [id, enabled] : rowsOf(box))
        if (kindOf(id) != "header")
            kinds.insert(kindOf(id));
    return kinds;
}
} // namespace

// Compares whole sets, so a kind that is missing and a kind that should not be there both fail.
// Disabled rows count as listed. Aux sources are offered to audio and aux strips alone, and
// neither a group nor a master may write to a group or a bus.
TEST(ChannelStripRoutingLists, EveryChannelTypeListsExactlyTheKindsItMayUse)
{
    MixerStrips mixer;
    struct Case
    {
        ChannelType type;
        std::set<std::string> inputs, outputs;
    };
    const Case cases[] = {
        {ChannelType::audio,
         {"none", "hw", "bus", "aux", "pads", "app", "jam"},
         {"none", "master", "group", "hw", "bus", "jam", "router"}},
        {ChannelType::instrument,
         {"none", "hw", "bus"},
         {"none", "master", "group", "hw", "bus", "jam", "router"}},
        {ChannelType::aux,
         {"none", "bus", "aux", "jam"},
         {"none", "master", "group", "hw", "bus", "jam", "router"}},
        {ChannelType::group, {"none", "hw", "bus"}, {"none", "master", "hw", "jam", "router"}},
        {ChannelType::master, {"none", "hw", "bus"}, {"none", "hw", "router"}},
    };
    for (const auto& c : cases)
    {
        Mixer m{mixer};
        m.add(ChannelType::aux, 7); // another aux strip, so aux sources exist
        auto& strip = c.type == ChannelType::master ? *m.master : m.add(c.type, 1);
        m.rebuildAll();
        SCOPED_TRACE(ChannelStrip::defaultName(c.type, 1).toStdString());
        EXPECT_EQ(kindsIn(strip.inputBox(), sourceKindName), c.inputs);
        EXPECT_EQ(kindsIn(strip.outputBox(), destinationKindName), c.outputs);
    }
}

// Each case lays a path of routes and asks about one row; where `true` is expected, a nearly equal
// set-up shows that a harmless choice stays open. In the first case a1 writes bus 1 and a2 carries
// bus 1 to bus 2, so a1 reading bus 2 would hear itself.
TEST(ChannelStripRoutingLists, RoutesThatWouldCloseAFeedbackLoopAreGreyed)
{
    MixerStrips mixer;
    const int keyedByAudio2 = recordingChannelId(ChannelType::audio, 2);
    const int heldAudio = (int) ChannelType::audio;
    struct Case
    {
        const char* what;
        std::function<void(Mixer&, ChannelStrip& a1, ChannelStrip& a2, ChannelStrip& aux, ChannelStrip& g1)>
            setUp;
        int strip; // 0 a1, 1 a2, 2 aux, 3 g1
        int list;  // 0 input, 1 output, 2 send slot 0
        int id;
        bool enabled;
    };
    auto toBus = [](int bus) { return [bus](Settings& s) { s.outputId = busDestinationId(bus); }; };
    auto fromBus = [](int bus) { return [bus](Settings& s) { s.inputId = busSourceId(bus); }; };
    const Case cases[] = {
        {"a bus chain back to its writer",
         [&](Mixer& m, ChannelStrip& a1, ChannelStrip& a2, auto&, auto&)
         {
             m.route(a1, toBus(1));
             m.route(a2, [](Settings& s) { s.inputId = busSourceId(1), s.outputId = busDestinationId(2); });
         },
         0, 0, busSourceId(2), false},
        {"an unrelated bus stays free",
         [&](Mixer& m, ChannelStrip& a1, ChannelStrip& a2, auto&, auto&)
         {
             m.route(a1, toBus(1));
             m.route(a2, [](Settings& s) { s.inputId = busSourceId(1), s.outputId = busDestinationId(2); });
         },
         0, 0, busSourceId(3), true},
        {"a group whose send feeds this strip's bus",
         [&](Mixer& m, ChannelStrip&, ChannelStrip& a2, auto&, ChannelStrip& g1)
         {
             // The group writes bus 1 through a send and not its output, so a2 to group 1 to bus 1
             // and back to a2 closes the loop. The next case leaves this send out and the same row
             // is enabled.
             m.route(g1, [](Settings& s) { s.sendId[0] = sendIdForBus(1); });
             m.route(a2, fromBus(1));
         },
         1, 1, groupId(1), false},
        {"the same group without that send",
         [&](Mixer& m, ChannelStrip&, ChannelStrip& a2, auto&, auto&) { m.route(a2, fromBus(1)); }, 1, 1,
         groupId(1), true},
        {"a side-chain key from the bus's reader",
         [&](Mixer& m, ChannelStrip& a1, ChannelStrip& a2, auto&, auto&)
         {
             m.route(a2, fromBus(1));
             // A side-chain key is a link in the loop as well: a1 would feed bus 1, a2 reads it,
             // and a2 comes back to a1 through the key, not through an input.
             m.route(a1, [&](Settings& s) { s.hpfSc.src = keyedByAudio2, s.hpfSc.amount = 50.0; });
         },
         0, 1, busDestinationId(1), false},
        {"through a group, a bus and a key at once",
         [&](Mixer& m, ChannelStrip& a1, ChannelStrip& a2, auto&, ChannelStrip& g1)
         {
             m.route(g1, [](Settings& s) { s.sendId[0] = sendIdForBus(2); });
             m.route(a2, fromBus(2));
             m.route(a1, [&](Settings& s) { s.hpfSc.src = keyedByAudio2, s.hpfSc.amount = 50.0; });
         },
         0, 1, groupId(1), false},
        {"an aux fed by this strip's bus",
         [&](Mixer& m, ChannelStrip& a1, auto&, ChannelStrip& aux, auto&)
         {
             m.route(aux, fromBus(1));
             m.route(a1, toBus(1));
         },
         0, 0, auxSourceId(1), false},
        {"a send into the strip's own input bus",
         [&](Mixer& m, ChannelStrip& a1, auto&, auto&, auto&) { m.route(a1, fromBus(1)); }, 0, 2,
         sendIdForBus(1), false},
        {"a send to another bus",
         [&](Mixer& m, ChannelStrip& a1, auto&, auto&, auto&) { m.route(a1, fromBus(1)); }, 0, 2,
         sendIdForBus(2), true},
        {"a bus chain through a channel without a strip",
         [&](Mixer& m, ChannelStrip& a1, auto&, auto&, auto&)
         {
             // Audio 5 exists as a record in the model and has no strip, yet it passes bus 1 on to
             // bus 2. A graph built from the strips alone would miss this loop.
             Settings held;
             held.inputId = busSourceId(1);
             held.outputId = busDestinationId(2);
             // A fatal assertion inside a lambda leaves the lambda and not the test, so the checks
             // after the set-up still run if this one fails.
             ASSERT_TRUE(m.mixer.model().setChannelRecord(channelRecord(heldAudio, 5, "Held", held)));
             m.route(a1, toBus(1));
         },
         0, 0, busSourceId(2), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mixer m{mixer};
        auto& a1 = m.add(ChannelType::audio, 1);
        auto& a2 = m.add(ChannelType::audio, 2);
        auto& aux = m.add(ChannelType::aux, 1);
        auto& g1 = m.add(ChannelType::group, 1);
        c.setUp(m, a1, a2, aux, g1);
        ChannelStrip* strips[] = {&a1, &a2, &aux, &g1};
        auto& strip = *strips[c.strip];
        juce::ComboBox& box = c.list == 0   ? (juce::ComboBox&) strip.inputBox()
                              : c.list == 1 ? (juce::ComboBox&) strip.outputBox()
                                            : (juce::ComboBox&) strip.sendBox(0);
        const auto rows = rowsOf(box);
        ASSERT_TRUE(rows.count(c.id)) << "row " << c.id << " is listed";
        EXPECT_EQ(rows.at(c.id), c.enabled);
        // The record sits in the model, which is shared by the cases and outlives this Mixer, so
        // it is taken out before the next case starts.
        mixer.model().removeChannel(heldAudio, 5);
    }
}

TEST(ChannelStripRoutingLists, AVirtualCableCarryingAnOutputCannotAlsoFeedAnotherStripsInput)
{
    MixerStrips mixer;
    Mixer m{mixer};
    m.host.channelDevice = [](bool, int channel)
    { return channel == 3 ? juce::String("Cable A") : juce::String(); };
    auto& a1 = m.add(ChannelType::audio, 1);
    auto& a2 = m.add(ChannelType::audio, 2);
    m.route(a2, [](Settings& s) { s.inputId = inputMonoId(3); });
    m.route(a1, [](Settings& s) { s.outputExtra[0] = outputMonoId(3); });
    EXPECT_FALSE(enabled(a1.inputBox(), inputMonoId(3))) << "the cable carries a1's output";
    EXPECT_TRUE(enabled(a1.inputBox(), inputMonoId(4)));
    EXPECT_TRUE(enabled(a2.inputBox(), inputMonoId(3))) << "the strip already using it keeps it";
    // Pair 2 covers channels 3 and 4. a2 may keep the single input 3 it already had, but the pair
    // is a different choice and gets no such exception.
    EXPECT_FALSE(enabled(a2.inputBox(), inputPairId(2))) << "the pair starts on the cable's channel";
    m.route(a1, [](Settings& s) { s.outputExtra[0] = 0; });
    EXPECT_TRUE(enabled(a1.inputBox(), inputMonoId(3))) << "free again once the output is gone";
}

// Pair n covers channels 2n-1 and 2n. With pair 1 in use, outputs 1 and 2 are greyed and 3 stays
// free; with output 3 in use, pair 2 is greyed while pair 1 and output 4 remain.
TEST(ChannelStripRoutingLists, HardwareOutputsThatOverlapAUsedOneAreGreyed)
{
    MixerStrips mixer;
    struct Case
    {
        int output;
        std::set<int> greyed, free;
    };
    const Case cases[] = {
        {outputPairId(1), {outputMonoId(1), outputMonoId(2)}, {outputMonoId(3), outputPairId(2)}},
        {outputMonoId(3), {outputPairId(2)}, {outputPairId(1), outputMonoId(4)}},
    };
    for (const auto& c : cases)
    {
        Mixer m{mixer};
        auto& a1 = m.add(ChannelType::audio, 1);
        m.route(a1, [&](Settings& s) { s.outputId = c.output; });
        const auto rows = rowsOf(a1.outputBox());
        for (int id : c.greyed)
            EXPECT_FALSE(rows.at(id)) << c.output << " greys " << id;
        for (int id : c.free)
            EXPECT_TRUE(rows.at(id)) << c.output << " leaves " << id;
    }
}

// A choice that does not fit ends in one of three ways: it is replaced (an aux on a hardware
// input, master 3, a master strip on a bus), kept with its row (a vanished pair, a departed peer),
// or dropped from the extra outputs.
TEST(ChannelStripRoutingLists, ChoicesAreNormalisedOrKeptAsUnavailable)
{
    MixerStrips mixer;
    Mixer m{mixer};
    auto& aux = m.add(ChannelType::aux, 1);
    auto& a1 = m.add(ChannelType::audio, 1);
    auto& peerListener = m.add(ChannelType::audio, 2);

    m.route(aux, [](Settings& s) { s.inputId = inputMonoId(1); });
    EXPECT_EQ(aux.inputId(), noInputId) << "an aux keeps only a bus";
    m.route(aux, [](Settings& s) { s.inputId = busSourceId(2); });
    EXPECT_EQ(aux.inputId(), busSourceId(2));

    m.route(a1, [](Settings& s) { s.inputId = busSourceId(7); });
    auto rows = rowsOf(a1.inputBox());
    EXPECT_TRUE(rows.count(busSourceId(7)) && !rows.count(busSourceId(8))) << "buses up to the current one";

    // Pair 9 would need channels 17 and 18, while the mixer names four inputs.
    m.route(a1, [](Settings& s) { s.inputId = inputPairId(9); });
    EXPECT_EQ(a1.inputId(), inputPairId(9)) << "a vanished pair stays chosen";
    const int index = a1.inputBox().indexOfItemId(inputPairId(9));
    EXPECT_TRUE(a1.inputBox().getItemText(index).endsWith(" (n/a)"));

    m.route(a1, [](Settings& s) { s.outputId = masterId(3); });
    EXPECT_EQ(a1.outputId(), masterOneId) << "there is no master 3";

    m.route(m.master ? *m.master : a1, [](Settings& s) { s.outputId = busDestinationId(1); });
    EXPECT_EQ(m.master->outputId(), mixer.model().defaultMasterOut());

    m.route(a1,
            [](Settings& s)
            {
                s.outputId = outputPairId(2);
                // Two of these seven extras remain. Bus 300 is not offered here, noOutputId and 0
                // name no output, pair 2 repeats the main output and the second pair 1 repeats an
                // extra. The survivors keep their order, and the badge count leaves out the main
                // output.
                s.outputExtra = {busDestinationId(300), noOutputId, outputPairId(2), outputPairId(1),
                                 outputPairId(1),       0,          groupId(1)};
            });
    EXPECT_EQ(a1.outputIds(), (std::vector<int>{outputPairId(2), outputPairId(1), groupId(1)}));
    EXPECT_EQ((int) a1.outputBox().getProperties()["extraCount"], 2);

    m.route(peerListener, [](Settings& s) { s.inputId = jamPeerId(5); });
    rows = rowsOf(peerListener.inputBox());
    EXPECT_TRUE(rows.count(jamPeerId(5))) << "a departed peer keeps its row";
    EXPECT_FALSE(enabled(peerListener.outputBox(), jamSendId)) << "the room never hears itself";
}

TEST(ChannelStripRoutingLists, OneFullRebuildOfAStripsListsBuildsOneRoutingGraph)
{
    MixerStrips mixer;
    Mixer m{mixer};
    auto& a1 = m.add(ChannelType::audio, 1);
    auto& a2 = m.add(ChannelType::audio, 2);
    auto& aux = m.add(ChannelType::aux, 1);
    m.route(aux, [](Settings& s) { s.inputId = busSourceId(2), s.outputId = busDestinationId(3); });
    m.route(a2, [](Settings& s) { s.inputId = busSourceId(3); });
    m.route(a1, [](Settings& s) { s.sendId[1] = sendIdForBus(1); });

    const auto built = [](const ChannelStrip& strip)
    { return ChannelStrip::RoutingSnapshot::graphsBuilt(strip); };
    // The routes above have built graphs already, so the differences count and not the absolute
    // values.
    const int before1 = built(a1), before2 = built(a2);
    a1.rebuildRoutingLists(true);
    EXPECT_EQ(built(a1) - before1, 1) << "inputs, outputs and the four sends share one graph";
    a2.rebuildRoutingLists(false);
    EXPECT_EQ(built(a2) - before2, 1);
    EXPECT_EQ(built(a1) - before1, 1) << "another strip's rebuild is not counted as this one's";

    // The shared graph still answers as separate ones would: a2 reads bus 3, which the aux writes
    // from bus 2, so a2 sending to bus 2 feeds itself; a1 is free to.
    a2.rebuildRoutingLists(true);
    EXPECT_FALSE(enabled(a2.sendBox(0), sendIdForBus(2)));
    EXPECT_TRUE(enabled(a1.sendBox(0), sendIdForBus(2)));
    EXPECT_TRUE(enabled(a2.sendBox(0), sendIdForBus(1)));
}

// A loop that one send already closes does not make every other send look like one: each send's rows
// are judged by what that send would add. An earlier test asked the later slots to see the earlier
// slots' choices, which greyed every bus of slots 2 to 4, Bus 1 too, although nothing reads Bus 1.
TEST(ChannelStripRoutingLists, ALoopClosedByOneSendGreysNoRowOfTheOtherSends)
{
    MixerStrips mixer;
    Mixer m{mixer};
    auto& a1 = m.add(ChannelType::audio, 1);
    m.route(a1, [](Settings& s) { s.inputId = busSourceId(3); });
    ASSERT_TRUE(enabled(a1.sendBox(1), sendIdForBus(1)));

    // The settings accept a send that the list shows greyed. The assertion below makes sure the
    // loop is really there before the other slots are judged.
    m.route(a1, [](Settings& s) { s.sendId[0] = sendIdForBus(3); });
    ASSERT_EQ(a1.sendBox(0).getSelectedId(), sendIdForBus(3));
    for (int slot = 1; slot < 4; ++slot)
    {
        SCOPED_TRACE(testing::Message() << "send " << slot + 1);
        EXPECT_TRUE(enabled(a1.sendBox(slot), sendIdForBus(1)));
        EXPECT_TRUE(enabled(a1.sendBox(slot), sendIdForBus(2)));
        EXPECT_FALSE(enabled(a1.sendBox(slot), sendIdForBus(3))) << "the bus the strip reads";
    }
}

namespace
{
/** The bus numbers a send list offers, in list order. */
std::vector<int> busesIn(juce::ComboBox& box)
{
    std::vector<int> buses;
    for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu()); it.next();)
        if (const int bus = busOfSend(it.getItem().itemID); !it.getItem().isSeparator && bus > 0)
            buses.push_back(bus);
    return buses;
}
} // namespace

// Guards against a master keeping a bus send and bus rows, a group offering every bus, and the lists
// offering eight buses instead of four or the current one.
TEST(ChannelStripRoutingLists, SendListsOfferBusesByTheStripsKind)
{
    MixerStrips model;
    Mixer m{model};
    auto& audio = m.add(ChannelType::audio, 1);
    auto& group = m.add(ChannelType::group, 1);
    // The sum is set after the strips exist, and the rebuild in each case picks it up. Audio lists
    // it behind the numbered buses; the group and the master do not list it.
    m.host.sums = {{300, "Sum 1"}};

    struct Case
    {
        const char* what;
        ChannelStrip* strip;
        int sendId, selected;
        std::vector<int> buses;
    };
    // An audio strip lists buses 1 to 4, or up to its current bus if that is higher: bus 7 gives 1
    // to 7, while bus 2 still gives four. A group lists the bus it is on and no other. A master's
    // bus send falls back to id 1, the row for no send.
    const Case cases[] = {
        {"audio, no send", &audio, 1, 1, {1, 2, 3, 4, 300}},
        {"audio, on bus 7", &audio, sendIdForBus(7), sendIdForBus(7), {1, 2, 3, 4, 5, 6, 7, 300}},
        {"audio, on bus 2", &audio, sendIdForBus(2), sendIdForBus(2), {1, 2, 3, 4, 300}},
        {"group, no send", &group, 1, 1, {}},
        {"group, on bus 6", &group, sendIdForBus(6), sendIdForBus(6), {6}},
        {"master, on bus 3", m.master, sendIdForBus(3), 1, {}},
        {"master, on output pair 2", m.master, sendIdForOutputPair(2), sendIdForOutputPair(2), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The strips are shared between the cases, so each case sets all four slots anew.
        c.strip->rebuildSendLists({c.sendId, 1, 1, 1});
        auto& box = c.strip->sendBox(0);
        EXPECT_EQ(box.getSelectedId(), c.selected);
        EXPECT_EQ(busesIn(box), c.buses);
        EXPECT_EQ(box.getItemText(0), "- None -");
        EXPECT_TRUE(enabled(box, sendIdForOutputPair(1))) << "hardware pairs stay on every kind";
    }
}
