// The routes on channels, pads and a sync reader of the test's own, without a main window; messages enter
// at the router's entry point, the way the framework's MIDI thread hands them over.
#include <gtest/gtest.h>

#include "engine/MidiSyncReader.h"
#include "pads/SamplePads.h"
#include "plugins/FakeInstrument.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginStateStore.h"
#include "setup/FaderMidi.h"
#include "setup/MidiInputController.h"

#include <memory>
#include <vector>

namespace
{
/** A window without a main component: its channels as a list, learn's counts and the pad learns seen. */
struct MidiFrame : MidiInputController::Frame
{
    std::vector<MidiInputController::ChannelInput> midiChannelInputs() override { return channels; }
    FaderMidi::MidiActivity& learnActivity() override { return activity; }
    void padLearned() noexcept override { ++padLearns; }

    std::vector<MidiInputController::ChannelInput> channels;
    FaderMidi::MidiActivity activity;
    int padLearns = 0;
};

class MidiInputControllerTest : public ::testing::Test
{
protected:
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
    MidiFrame frame;
    MidiInputController controller{router, pads, sync, frame};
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

    const int before = frame.activity.total.load();
    router.dispatch("28-0", juce::MidiMessage::controllerEvent(1, 7, 64));
    EXPECT_EQ(frame.activity.total.load(), before + 1) << "learn hears every input";
    EXPECT_EQ(frame.padLearns, 0);

    // A note the pads learn is an edit without the mouse; a note they only play is not.
    pads.setLearnTarget(5);
    router.dispatch("28-0", juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90));
    EXPECT_EQ(pads.pad(5).note.load(), 60);
    EXPECT_EQ(frame.padLearns, 1);
    router.dispatch("28-0", juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90));
    EXPECT_EQ(frame.padLearns, 1);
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
        int choice;
        InsertEffect* insert;
        int channel; // -1: no route
    };
    const Case cases[] = {
        {ChannelType::instrument, "port-b", 3, &instrument, 2},
        {ChannelType::instrument, "*", 1, &instrument, 0},
        {ChannelType::instrument, "port-b", 17, &instrument, 16},
        {ChannelType::instrument, "port-b", 0, &instrument, 0},
        {ChannelType::instrument, "port-b", 40, &instrument, 16},
        {ChannelType::instrument, "", 3, &instrument, -1},
        {ChannelType::audio, "port-b", 3, &instrument, -1},
        {ChannelType::aux, "port-b", 3, &instrument, -1},
        {ChannelType::instrument, "port-b", 3, nullptr, -1},
        {ChannelType::instrument, "port-b", 3, &notInstrument, -1},
    };
    for (const auto& c : cases)
    {
        frame.channels = {{ChannelType::audio, "port-a", 1, &instrument},
                          {c.type, c.port, c.choice, c.insert}};
        std::vector<MidiRouter::Route> hosted;
        for (auto& route : controller.wantedMidiRoutes())
            if (route.collector != nullptr)
                hosted.push_back(route);
        if (c.channel < 0)
        {
            EXPECT_TRUE(hosted.empty()) << c.port << " " << c.choice;
            continue;
        }
        ASSERT_EQ(hosted.size(), 1u) << c.port << " " << c.choice;
        EXPECT_EQ(hosted[0].port, c.port);
        EXPECT_EQ(hosted[0].channel, c.channel) << c.choice;
        EXPECT_EQ(hosted[0].collector, instrument.midiCollector);
    }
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
    MidiInputController watched{router, pads, sync, frame, std::move(owned)};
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
