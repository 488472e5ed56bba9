// The engine's host of a mixer, as the engine library builds it: no display, no strips. The mixer's
// channels are held records, so whatever the host answers comes from the model.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/ChannelType.h"
#include "engine/HardwareSetup.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "jamroom/client/JamRoomPeers.h"
#include "engine/PeerAudioLink.h"
#include "mixer/MixerEngineHost.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"

namespace
{
constexpr int aux = (int) ChannelType::aux, master = (int) ChannelType::master,
              audio = (int) ChannelType::audio;

// A juce::var holding an object shares it by reference count, so the properties land in the
// caller's record and the returned var is that same object. The record must hold an object,
// because the pointer is used without a null check.
juce::var withLinks(juce::var record, int stackOf, bool head)
{
    record.getDynamicObject()->setProperty("stackOf", stackOf);
    if (head)
        record.getDynamicObject()->setProperty("stackHead", true);
    return record;
}

struct Room : JamRoomPeers
{
    std::vector<int> peers() const override
    {
        std::vector<int> slots;
        // The map iterates in ascending slot order, so the list comes out sorted whatever order
        // people were added in.
        for (const auto& [slot, name] : people)
            slots.push_back(slot);
        return slots;
    }
    juce::String peerName(int slot) const override
    {
        const auto found = people.find(slot);
        return found != people.end() ? found->second : juce::String();
    }
    std::map<int, juce::String> people;
};

/** A mixer of held channels whose engine asks the host, in a language that renames the aux fallback. */
struct HostedMixer
{
    HostedMixer()
    {
        juce::Array<juce::var> records{channelRecord(audio, 1, "Kick"), channelRecord(aux, 2, "Reverb"),
                                       channelRecord(master, 1, "Main")};
        // The juce::var made from this pointer below takes ownership by reference count, so
        // nothing here deletes it.
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", records);
        mixer.applyState(juce::var(state));
        engine.setHost(&host);
    }
    // Detaches the host while both objects still exist. Members go in reverse order of
    // declaration, so the host is destroyed before the engine that points to it.
    ~HostedMixer() { engine.setHost(nullptr); }

    PeerAudioLink bridge;
    AudioEngine engine{bridge};
    MixerModel mixer;
    HardwareSetup hardware;
    Room room;
    int namesChanged = 0;
    // Declared last because it is built from the mixer, hardware, room and engine, which must
    // exist first. The translation matches "Aux " exactly, trailing space included, and passes
    // other text through.
    MixerEngineHost host{mixer,
                         hardware,
                         room,
                         engine,
                         EngineText([](const juce::String& english)
                                    { return english == "Aux " ? juce::String("Bantu ") : english; }),
                         [this] { ++namesChanged; }};
};
} // namespace

TEST(MixerEngineHost, ANameChangedThroughTheModelIsWhatTheEngineNames)
{
    HostedMixer rig;
    auto& names = rig.engine.ioNames();
    ASSERT_EQ(names.host(), &rig.host);
    EXPECT_EQ(names.destinationName(IoRouting::masterId(1)), "Main");
    EXPECT_EQ(names.sourceName(IoRouting::auxSourceId(2)), "Reverb");

    // Both names were already read above, so one kept from that first read would show up below as
    // the old name.
    ASSERT_TRUE(rig.mixer.setChannelName(master, 1, "Stage"));
    ASSERT_TRUE(rig.mixer.setChannelName(aux, 2, "Plate"));
    EXPECT_EQ(names.destinationName(IoRouting::masterId(1)), "Stage");
    EXPECT_EQ(names.sourceName(IoRouting::auxSourceId(2)), "Plate");

    // A channel the mixer does not have.
    EXPECT_EQ(rig.host.masterName(2), "");
    // The host's empty answer makes the engine fall back to its own numbered name.
    EXPECT_EQ(names.destinationName(IoRouting::masterId(2)), "Master 2");
    EXPECT_EQ(rig.host.auxName(3), "Bantu 3") << "the fallback is in the user-interface language";
    EXPECT_EQ(rig.host.translate("Bus "), "Bus ");
}

TEST(MixerEngineHost, SumBusesAreTheStackHeadsInTheMixersOrder)
{
    HostedMixer rig;
    ASSERT_TRUE(rig.mixer.setChannelRecord(withLinks(channelRecord(audio, 3, "Choir"), 258, true)));
    ASSERT_TRUE(rig.mixer.setChannelRecord(withLinks(channelRecord(audio, 4, "Alto"), 258, false)));
    ASSERT_TRUE(rig.mixer.setChannelRecord(withLinks(channelRecord(aux, 5, "Drums"), 257, true)));
    // Alto links to 258 but is no head, so it adds no bus. 258 comes before 257 because Choir's
    // channel precedes Drums' in the mixer; sorting by id would reverse them.
    EXPECT_EQ(rig.host.sumBuses(),
              (std::vector<std::pair<int, juce::String>>{{258, "Choir"}, {257, "Drums"}}));

    ASSERT_TRUE(rig.mixer.setChannelName(aux, 5, "Kit"));
    EXPECT_EQ(rig.engine.ioNames().busName(257), "Kit");
    // No head carries 259, so the name falls back to a number, 259 - 256 = 3.
    EXPECT_EQ(rig.engine.ioNames().busName(259), "Sum 3");
}

TEST(MixerEngineHost, PeopleDevicesAndTheChangeWordComeFromTheirOwners)
{
    HostedMixer rig;
    auto& names = rig.engine.ioNames();
    EXPECT_TRUE(rig.host.jamPeers().empty());
    rig.room.people = {{1, "Ana"}, {4, "Budi"}};
    EXPECT_EQ(rig.host.jamPeers(), (std::vector<int>{1, 4}));
    EXPECT_EQ(names.sourceName(IoRouting::jamPeerId(4)), "Veyra: Budi");
    // Nobody is in slot 2, so peerName gives an empty string and the fallback counts slots from
    // one: slot 2 reads as person 3.
    EXPECT_EQ(names.sourceName(IoRouting::jamPeerId(2)), "Veyra: person 3");

    // The engine's index starts at zero and the host's number at one, so index 3 here is output 4
    // below.
    rig.engine.deviceOut(3).deviceName = "Headphones";
    EXPECT_EQ(rig.host.deviceOutName(4), "Headphones");
    EXPECT_EQ(names.destinationName(IoRouting::outputRouterId(4)), "Output Router 4: Headphones");
    // The values just outside 1 to 4, and a negative one, give an empty name.
    for (int outside : {0, 5, -1})
        EXPECT_EQ(rig.host.deviceOutName(outside), "") << outside;

    rig.hardware.devices = {{"Card", 2, 2}, {"Vell - 3", 2, 2}};
    // Card takes inputs 1 and 2, so input 3 is the second device's first. Output 2 still belongs
    // to Card, which gets no name.
    EXPECT_EQ(rig.host.deviceNameForChannel(true, 3), "Vell - 3");
    EXPECT_EQ(rig.host.deviceNameForChannel(false, 2), "");

    names.setName(IoNames::bus, 1, "Drums");
    EXPECT_EQ(rig.namesChanged, 1);
}

TEST(MixerEngineHost, VirtualCableDevicesAreNamedOnlyForTheirOwnChannels)
{
    HardwareSetup setup;
    // Each entry gives a name, its inputs and its outputs, and channels are numbered on from one
    // device to the next. Vell Stream 2 therefore has inputs 3 to 4 but outputs 3 to 6, Vell-Music
    // has outputs 7 to 8, and Vell - 12 has outputs 9 to 10 and no inputs.
    setup.devices = {{"Card", 2, 2}, {"Vell Stream 2", 2, 4}, {"Vell-Music", 2, 2}, {"Vell - 12", 0, 2}};
    struct Case
    {
        bool inputs;
        int channel;
        const char* name;
    };
    // The cases sit on both sides of those limits: input 7 and output 11 lie past the last device,
    // and 0 comes before the first channel. Input 5 and output 7 belong to Vell-Music, whose name
    // is not reported.
    const Case cases[] = {
        {true, 1, ""},
        {true, 3, "Vell Stream 2"},
        {true, 4, "Vell Stream 2"},
        {true, 5, ""},
        {true, 7, ""},
        {false, 6, "Vell Stream 2"},
        {false, 7, ""},
        {false, 9, "Vell - 12"},
        {false, 11, ""},
        {false, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MixerEngineHost::virtualCableDeviceName(setup, c.inputs, c.channel), c.name)
            << (c.inputs ? "in " : "out ") << c.channel;
}
