// The routes on a mixer model's channels, pads and a sync reader of the test's own, without a main window
// or a strip; messages enter at the router's entry point, the way the framework's MIDI thread hands them
// over.
#include <gtest/gtest.h>

#include "engine/AudioEngineChannel.h"
#include "engine/MidiSyncReader.h"
#include "mixer/MixerHistory.h"
#include "mixer/MixerModel.h"
#include "pads/SamplePads.h"
#include "plugins/FakeInstrument.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginStateStore.h"
#include "setup/FaderMidi.h"
#include "setup/MidiInputController.h"
#include "support/PlayingChannelView.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
class MidiInputControllerTest : public ::testing::Test
{
protected:
    /** The channel's MIDI input as its menus would set it, through the mixer model. */
    void setMidiInput(ChannelType type, int number, const juce::String& port, int midiChannel)
    {
        auto settings = mixer.channelSettings((int) type, number);
        ASSERT_TRUE(settings.has_value());
        settings->midiPort = port;
        settings->midiChannel = midiChannel;
        ASSERT_TRUE(mixer.setChannelSettings((int) type, number, *settings));
    }
    /** The routes that play hosted instruments. */
    std::vector<MidiRouter::Route> hostedRoutes()
    {
        std::vector<MidiRouter::Route> hosted;
        for (auto& route : controller.wantedMidiRoutes())
            if (route.collector != nullptr)
                hosted.push_back(route);
        return hosted;
    }
    /** A hosted instrument, ready to play, that the test keeps. */
    HostedPluginEffect& addInstrument()
    {
        auto effect = std::make_unique<HostedPluginEffect>(std::make_unique<FakeInstrument>(), 0x40000001,
                                                           true, states);
        effect->prepare(48000.0, 256);
        effects.push_back(std::move(effect));
        return *effects.back();
    }

    MidiRouter router;
    SamplePads pads;
    MidiSyncReader sync;
    MixerModel mixer;
    FaderMidi::MidiActivity activity;
    MixerHistory history{{[this] { return mixer.captureState(); }}};
    MidiInputController controller{router, pads, sync, mixer, activity, history};
    PluginStateStore states;
    std::vector<std::unique_ptr<HostedPluginEffect>> effects;
};
} // namespace

TEST_F(MidiInputControllerTest, ThePadsAndLearnListenAlwaysAndSyncOnlyWhileItIsOn)
{
    struct Case
    {
        juce::String clockPort;
        const char* padPort;
        int padChannel;
        juce::StringArray ports;
    };
    const Case cases[] = {
        {"", "", 0, {"*", "*"}},
        {"", "usb-pads", 10, {"usb-pads", "*"}},
        {"*", "", 0, {"*", "*", "*"}},
        {"20-0", "usb-pads", 0, {"usb-pads", "*", "20-0"}},
        {"mtc:24-0", "", 3, {"*", "*", "24-0"}},
        {"mtc:*", "", 0, {"*", "*", "*"}},
    };
    for (const auto& c : cases)
    {
        sync.setPort(c.clockPort);
        pads.setMidiPort(c.padPort);
        pads.setMidiChannel(c.padChannel);
        const auto routes = controller.wantedMidiRoutes();
        juce::StringArray ports;
        for (const auto& route : routes)
        {
            ports.add(route.port);
            EXPECT_EQ(route.collector, nullptr) << c.clockPort;
            EXPECT_TRUE((bool) route.callback) << c.clockPort;
        }
        EXPECT_EQ(ports, c.ports) << c.clockPort;
        ASSERT_GE(routes.size(), 2u);
        EXPECT_EQ(routes[0].channel, c.padChannel) << c.clockPort;
        EXPECT_EQ(routes[1].channel, 0) << "learn hears every channel";
    }
}

TEST_F(MidiInputControllerTest, EachRouteFeedsItsOwnConsumer)
{
    sync.setPort("20-0");
    controller.reconcileMidiInputs();

    router.dispatch("28-0", juce::MidiMessage::midiStart());
    EXPECT_FALSE(sync.isRunning()) << "another input's clock";
    router.dispatch("20-0", juce::MidiMessage::midiStart());
    EXPECT_TRUE(sync.isRunning());

    const int before = activity.total.load();
    router.dispatch("28-0", juce::MidiMessage::controllerEvent(1, 7, 64));
    EXPECT_EQ(activity.total.load(), before + 1) << "learn hears every input";
    EXPECT_EQ(history.lastEditWithoutMouse(), 0);

    // A note the pads learn is an edit without the mouse; a note they only play is not.
    pads.setLearnTarget(5);
    router.dispatch("28-0", juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90));
    EXPECT_EQ(pads.pad(5).note.load(), 60);
    const auto learnedAt = history.lastEditWithoutMouse();
    EXPECT_NE(learnedAt, 0);
    history.noteEditWithoutMouse(1);
    router.dispatch("28-0", juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90));
    EXPECT_EQ(history.lastEditWithoutMouse(), 1);
}

TEST_F(MidiInputControllerTest, OnlyAnInstrumentChannelWithAPortPlaysTheHostedInstrumentInItsFirstInsert)
{
    auto& instrument = addInstrument();
    auto effect =
        std::make_unique<HostedPluginEffect>(std::make_unique<FakeInstrument>(), 0x40000001, false, states);
    auto& notInstrument = *effect;
    effects.push_back(std::move(effect));

    struct Case
    {
        ChannelType type;
        const char* port;
        int midiChannel;
        InsertEffect* insert;
        int channel; // -1: no route
    };
    const Case cases[] = {
        {ChannelType::instrument, "port-b", 2, &instrument, 2},
        {ChannelType::instrument, "*", 0, &instrument, 0},
        {ChannelType::instrument, "port-b", 16, &instrument, 16},
        {ChannelType::instrument, "port-b", -1, &instrument, 0},
        {ChannelType::instrument, "port-b", 39, &instrument, 16},
        {ChannelType::instrument, "", 2, &instrument, -1},
        {ChannelType::audio, "port-b", 2, &instrument, -1},
        {ChannelType::aux, "port-b", 2, &instrument, -1},
        {ChannelType::instrument, "port-b", 2, nullptr, -1},
        {ChannelType::instrument, "port-b", 2, &notInstrument, -1},
    };
    for (const auto& c : cases)
    {
        PlayingChannelView audio(mixer, (int) ChannelType::audio, 1);
        audio.engine.setInsert(0, &instrument);
        setMidiInput(ChannelType::audio, 1, "port-a", 0);
        PlayingChannelView shown(mixer, (int) c.type, 2);
        shown.engine.setInsert(0, c.insert);
        setMidiInput(c.type, 2, c.port, c.midiChannel);

        const auto hosted = hostedRoutes();
        if (c.channel < 0)
        {
            EXPECT_TRUE(hosted.empty()) << c.port << " " << c.midiChannel;
            continue;
        }
        ASSERT_EQ(hosted.size(), 1u) << c.port << " " << c.midiChannel;
        EXPECT_EQ(hosted[0].port, c.port);
        EXPECT_EQ(hosted[0].channel, c.channel) << c.midiChannel;
        EXPECT_EQ(hosted[0].collector, instrument.midiCollector);
    }
}

// Guards against the instruments' routes following the strips on screen instead of the mixer's channels:
// a channel with no strip plays from the input its record names, and follows a change made there.
TEST_F(MidiInputControllerTest, AnInstrumentChannelWithoutAStripPlaysFromTheInputTheMixerModelGivesIt)
{
    auto& first = addInstrument();
    auto& second = addInstrument();
    PlayingChannelView keys(mixer, (int) ChannelType::instrument, 1);
    PlayingChannelView strings(mixer, (int) ChannelType::instrument, 2);
    keys.engine.setInsert(0, &first);
    strings.engine.setInsert(0, &second);
    EXPECT_TRUE(hostedRoutes().empty()) << "no route while the channels have no MIDI input";

    setMidiInput(ChannelType::instrument, 1, "port-b", 1);
    setMidiInput(ChannelType::instrument, 2, "port-b", 2);
    const auto hosted = hostedRoutes();
    ASSERT_EQ(hosted.size(), 2u);
    EXPECT_EQ(hosted[0].collector, first.midiCollector) << "in the mixer's order";
    EXPECT_EQ(hosted[1].collector, second.midiCollector);

    // Two channels on one port: each plays only its own MIDI channel.
    controller.reconcileMidiInputs();
    router.dispatch("port-b", juce::MidiMessage::noteOn(2, 64, (juce::uint8) 90));
    router.dispatch("port-a", juce::MidiMessage::noteOn(1, 65, (juce::uint8) 90));
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    auto played = [&](HostedPluginEffect& effect)
    {
        auto* fake = static_cast<FakeInstrument*>(effect.instance());
        const auto before = fake->events.size();
        effect.processWithKey(left.data(), right.data(), nullptr, nullptr, 256);
        juce::Array<int> notes;
        for (auto i = before; i < fake->events.size(); ++i)
            notes.add(fake->events[i].message.getNoteNumber());
        return notes;
    };
    EXPECT_EQ(played(first), juce::Array<int>());
    EXPECT_EQ(played(second), juce::Array<int>({64}));

    // The record's next input is the one listened to at the next reconciliation.
    setMidiInput(ChannelType::instrument, 2, "port-a", 0);
    controller.reconcileMidiInputs();
    router.dispatch("port-b", juce::MidiMessage::noteOn(2, 66, (juce::uint8) 90));
    router.dispatch("port-a", juce::MidiMessage::noteOn(3, 67, (juce::uint8) 90));
    EXPECT_EQ(played(second), juce::Array<int>({67}));
    EXPECT_EQ(played(first), juce::Array<int>());
}

// Guards against a channel held without a strip being given no instrument: the mixer plays its running
// channel, so a note from its input must reach the hosted instrument in its first slot and sound.
TEST_F(MidiInputControllerTest, AHeldInstrumentChannelPlaysTheNotesOfItsInputThroughItsOwnInstrument)
{
    ASSERT_TRUE(mixer.setChannelRecord(
        []
        {
            auto* record = new juce::DynamicObject();
            record->setProperty("type", (int) ChannelType::instrument);
            record->setProperty("index", 3);
            record->setProperty("name", "Held keys");
            return juce::var(record);
        }()));
    ASSERT_EQ(mixer.findView((int) ChannelType::instrument, 3), nullptr);
    auto* running = mixer.findChannel((int) ChannelType::instrument, 3);
    ASSERT_NE(running, nullptr);
    setMidiInput(ChannelType::instrument, 3, "port-b", 5);
    // Placed in the running channel as a load of the channel's plug-in places it.
    auto made =
        std::make_unique<HostedPluginEffect>(std::make_unique<FakeInstrument>(), 0x40000001, true, states);
    made->prepare(48000.0, 256);
    auto& instrument = *made;
    running->placeInsert(0, std::move(made), &mixer.editHub());

    const auto hosted = hostedRoutes();
    ASSERT_EQ(hosted.size(), 1u) << "the held channel's instrument listens";
    EXPECT_EQ(hosted[0].port, "port-b");
    EXPECT_EQ(hosted[0].channel, 5);
    controller.reconcileMidiInputs();
    router.dispatch("port-b", juce::MidiMessage::noteOn(5, 60, (juce::uint8) 100));
    router.dispatch("port-b", juce::MidiMessage::noteOn(6, 61, (juce::uint8) 100));
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    instrument.processWithKey(left.data(), right.data(), nullptr, nullptr, 256);
    auto* fake = static_cast<FakeInstrument*>(instrument.instance());
    ASSERT_EQ(fake->events.size(), 1u) << "its own MIDI channel only";
    EXPECT_EQ(fake->events[0].message.getNoteNumber(), 60);
    EXPECT_FLOAT_EQ(*std::max_element(left.begin(), left.end()), 0.5f) << "the note sounds";

    // The instrument goes before the store it keeps its state in.
    effects.push_back(std::unique_ptr<HostedPluginEffect>(
        static_cast<HostedPluginEffect*>(running->takeInsert(0).release())));
}

namespace
{
/** The system's inputs as the test has them: a list it changes and a count it moves as the system's
    watch would, and how often the list was read. */
struct TestInputs : MidiInputController::Inputs
{
    std::uint64_t changeCount() override { return changes; }
    juce::Array<juce::MidiDeviceInfo> list() override
    {
        ++reads;
        return devices;
    }

    juce::Array<juce::MidiDeviceInfo> devices;
    std::uint64_t changes = 1;
    int reads = 0;
};

juce::StringArray identifiersOf(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray ids;
    for (const auto& device : devices)
        ids.add(device.identifier);
    return ids;
}
} // namespace

// Guards against listing the system's inputs at every reconciliation of a mixer at rest (each list opens
// and closes a sequencer client), and against missing a device that comes or goes once it is not.
TEST_F(MidiInputControllerTest, TheInputsAreListedOnlyWhenTheSystemMovedThemAndADeviceThatComesOrGoesIsSeen)
{
    auto owned = std::make_unique<TestInputs>();
    auto& system = *owned;
    system.devices = {juce::MidiDeviceInfo("Keys", "20-0")};
    MidiInputController watched{router, pads, sync, mixer, activity, history, std::move(owned)};
    watched.reconcileMidiInputs();
    EXPECT_EQ(system.reads, 1) << "the first reconciliation lists the inputs";
    EXPECT_EQ(identifiersOf(watched.presentInputs()), juce::StringArray("20-0"));

    for (int i = 0; i < 20; ++i)
        watched.reconcileMidiInputs();
    EXPECT_EQ(system.reads, 1) << "reconciliations without a change list nothing";

    struct Step
    {
        const char* what;
        juce::Array<juce::MidiDeviceInfo> devices;
        juce::StringArray seen;
    };
    const Step steps[] = {
        {"a device plugged in",
         {juce::MidiDeviceInfo("Keys", "20-0"), juce::MidiDeviceInfo("Pads", "24-0")},
         {"20-0", "24-0"}},
        {"a device unplugged", {juce::MidiDeviceInfo("Pads", "24-0")}, {"24-0"}},
        {"the last one gone", {}, {}},
        {"one back under a new identifier", {juce::MidiDeviceInfo("Keys", "28-0")}, {"28-0"}},
    };
    int reads = system.reads;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        system.devices = step.devices;
        ++system.changes;
        watched.reconcileMidiInputs();
        EXPECT_EQ(system.reads, ++reads);
        EXPECT_EQ(identifiersOf(watched.presentInputs()), step.seen);
        watched.reconcileMidiInputs();
        EXPECT_EQ(system.reads, reads) << "listed once per change";
    }
}
