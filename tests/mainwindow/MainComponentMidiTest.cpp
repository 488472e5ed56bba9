// This machine has no ALSA sequencer, so the messages enter at the router's entry point as real MIDI
// messages, the way the framework's MIDI thread hands them over.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "plugins/FakeInstrument.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginHost.h"
#include "setup/FaderMidi.h"
#include "setup/MidiRouter.h"
#include "strip/ChannelStrip.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

#include <cmath>

namespace
{
// Stands still until a test assigns it. It is a global, so the value set by one test is still
// there for tests that run later in the same process.
juce::uint32 fakeNow = 1000;
juce::uint32 fakeClock()
{
    return fakeNow;
}

// One tenth of a second at 48000 Hz: the 4800 frames hold 44 whole periods of 440 Hz and peak at
// 0.5 on both sides. A pad without a sample is not triggered, so tests that look at a pending
// velocity load this one first.
std::shared_ptr<const PadSample> sineSample()
{
    auto sample = std::make_shared<PadSample>();
    sample->length = 4800;
    sample->left.resize(4800);
    for (int i = 0; i < sample->length; ++i)
        sample->left[(size_t) i] =
            0.5f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / 48000.0);
    sample->right = sample->left;
    return sample;
}

// A window whose MIDI routes are already installed, with a controller clock the tests set by hand.
// A message given to send has run through the matching routes when the call returns, so the tests
// read its effect on the next line, mostly as a pad's pendingVelocity.
class MainMidi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = std::make_unique<SessionMain>();
        main->getEngine().samplePads().setControllerClock(&fakeClock);
        // A new window has no routes until its timer has ticked several times. Reconciling here
        // installs them at once, so the tests need no ticks.
        main->reconcileMidiInputs();
    }

    bool send(const juce::MidiMessage& message, const juce::String& port = "port-a")
    {
        return main->getMidiRouter().dispatch(port, message);
    }
    SamplePads& kit() { return main->getEngine().samplePads(); }
    /** One block of the pads, as the engine renders it: the waiting triggers start their voices. */
    void takeTriggers()
    {
        // The audio is thrown away. What counts is that rendering takes the pending velocities, so
        // a value above zero read afterwards comes from a message sent after this call.
        std::vector<float> left(64), right(64);
        kit().render(left.data(), right.data(), 64, 48000.0);
    }

    // Declared before main, so it is set up before the window is built and is destroyed after it.
    TempHome home;
    std::unique_ptr<MainComponent> main;
};

int totalEvents(MainComponent& main)
{
    return FaderMidi::midiActivity(main.commandRegistry()).total.load();
}
} // namespace

TEST(MainComponentMidi, TheTimerInstallsThePadAndLearnRoutesOnTheTickCountedSeven)
{
    TempHome home;
    // The fixture is no use here because its SetUp reconciles by itself. This window gets its
    // routes from mainTick alone.
    auto fresh = std::make_unique<SessionMain>();
    for (int n = 0; n < 7; ++n)
        fresh->mainTick();
    EXPECT_TRUE(fresh->getMidiRouter().getRoutes().empty());
    // The eighth call. With ticks counted from 0 this is number 7, and the seven calls before it,
    // 0 to 6, must leave the router empty.
    fresh->mainTick();
    const auto routes = fresh->getMidiRouter().getRoutes();
    ASSERT_EQ(routes.size(), 2u);
    for (const auto& route : routes)
    {
        EXPECT_EQ(route.port, "*");
        EXPECT_EQ(route.channel, 0);
        EXPECT_EQ(route.collector, nullptr);
        EXPECT_TRUE((bool) route.callback);
    }
}

TEST_F(MainMidi, PadPortAndChannelAndSyncFollowAtTheNextReconciliation)
{
    kit().setMidiPort("usb-pads");
    kit().setMidiChannel(10);
    main->getEngine().midiSync().setPort("*");
    main->reconcileMidiInputs();
    auto routes = main->getMidiRouter().getRoutes();
    // The pads' route comes first and the sync route last, which is why the checks below use index
    // 0 and index 2. The learn route lies between them.
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0].port, "usb-pads");
    EXPECT_EQ(routes[0].channel, 10);
    EXPECT_EQ(routes[2].port, "*");

    // A note on another channel or port reaches learn but no pad.
    kit().setPadNote(0, 40);
    // Without a sample the pad would ignore every note, and the zero expected below would prove
    // nothing about port and channel.
    kit().swapSample(0, sineSample());
    // Each of these two notes misses one condition: the first has the right port but channel 1,
    // the second has channel 10 but the wrong port. The third note meets both and is the one that
    // triggers.
    send(juce::MidiMessage::noteOn(1, 40, (juce::uint8) 100), "usb-pads");
    send(juce::MidiMessage::noteOn(10, 40, (juce::uint8) 100), "other");
    EXPECT_EQ(kit().pad(0).pendingVelocity.load(), 0.0f);
    send(juce::MidiMessage::noteOn(10, 40, (juce::uint8) 100), "usb-pads");
    EXPECT_GT(kit().pad(0).pendingVelocity.load(), 0.0f);

    // The prefix before the colon is not part of the port: the route listens to "clock-port"
    // alone.
    main->getEngine().midiSync().setPort("mtc:clock-port");
    main->reconcileMidiInputs();
    routes = main->getMidiRouter().getRoutes();
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[2].port, "clock-port");

    main->getEngine().midiSync().setPort("");
    main->reconcileMidiInputs();
    EXPECT_EQ(main->getMidiRouter().getRoutes().size(), 2u);
}

TEST_F(MainMidi, PadLearnTakesTheNumberAndPlaysNothing)
{
    kit().swapSample(5, sineSample());
    kit().setLearnTarget(5);
    // Learn steps are compared with the count before them, so the check does not depend on where
    // the counter starts.
    const int counter = kit().getLearnCount();
    // The pad has a sample and the note matches after learning, yet its velocity stays 0: the
    // message that is learned is used up by learning. The target falls back to noLearn, so one
    // arming takes one message.
    send(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90));
    EXPECT_EQ(kit().pad(5).note.load(), 60);
    EXPECT_EQ(kit().getLearnTarget(), SamplePads::noLearn);
    EXPECT_EQ(kit().getLearnCount(), counter + 1);
    EXPECT_EQ(kit().pad(5).pendingVelocity.load(), 0.0f);

    // The stop key is armed through the same target as the pads. Controller 21 must end up there
    // and leave pad 5, the earlier target, at -1.
    kit().setLearnTarget(SamplePads::learnStopKey);
    send(juce::MidiMessage::controllerEvent(1, 21, 127));
    EXPECT_EQ(kit().getStopCc(), 21);
    EXPECT_EQ(kit().pad(5).cc.load(), -1);

    // Note-offs and controller 0 neither learn nor play.
    kit().setLearnTarget(7);
    const int note7 = kit().pad(7).note.load();
    send(juce::MidiMessage::noteOff(1, 62));
    // In MIDI a note-on with velocity 0 means note-off, so it has to be ignored just as the real
    // note-off above it is.
    send(juce::MidiMessage::noteOn(1, 62, (juce::uint8) 0));
    send(juce::MidiMessage::controllerEvent(1, 22, 0));
    EXPECT_EQ(kit().getLearnTarget(), 7);
    EXPECT_EQ(kit().pad(7).note.load(), note7);
}

TEST_F(MainMidi, NotesAndControllersTriggerTheirPadsAndTheStopKeys)
{
    kit().swapSample(2, sineSample());
    kit().swapSample(3, sineSample());
    kit().setPadNote(2, 48);
    kit().setPadNote(3, 48);
    kit().setPadNote(4, 48); // no sample: never triggered
    // Sent on channel 3 although no pad channel was set: the default lets every channel through.
    // One note may drive several pads, here 2 and 3, and velocity 127 becomes 1.0.
    send(juce::MidiMessage::noteOn(3, 48, (juce::uint8) 127));
    EXPECT_FLOAT_EQ(kit().pad(2).pendingVelocity.load(), 1.0f);
    EXPECT_FLOAT_EQ(kit().pad(3).pendingVelocity.load(), 1.0f);
    EXPECT_EQ(kit().pad(4).pendingVelocity.load(), 0.0f);

    kit().setVelocitySensitive(false);
    takeTriggers();
    // The earlier velocity of 1.0 was taken by the render above, so the 1.0 read next comes from
    // this note of velocity 20, raised to full because sensitivity is off.
    send(juce::MidiMessage::noteOn(3, 48, (juce::uint8) 20));
    EXPECT_FLOAT_EQ(kit().pad(2).pendingVelocity.load(), 1.0f);

    kit().setStopNote(48);
    send(juce::MidiMessage::noteOn(3, 48, (juce::uint8) 20));
    EXPECT_TRUE(kit().isStopPending());
}

TEST_F(MainMidi, AStreamingControllerRetriggersItsPadOnlyAfter80Ms)
{
    kit().swapSample(9, sineSample());
    kit().setPadCc(9, 20);
    // A controller message at clock time "at" in milliseconds, and whether it must trigger the
    // pad.
    struct Case
    {
        juce::uint32 at;
        bool triggers;
    };
    // The wait runs from the last accepted trigger, not from the last message. After 1000, the
    // messages at 1050 and 1079 are 50 and 79 ms late and are dropped. 1080 is exactly 80 ms after
    // 1000 and passes, although only 1 ms has gone by since the dropped one.
    const Case cases[] = {{1000, true}, {1050, false}, {1079, false}, {1080, true}, {1200, true}};
    for (const auto& c : cases)
    {
        // Clears what the previous case left pending. Otherwise a trigger from 1000 would still be
        // seen at 1050.
        takeTriggers();
        fakeNow = c.at;
        send(juce::MidiMessage::controllerEvent(1, 20, 127));
        EXPECT_EQ(kit().pad(9).pendingVelocity.load() > 0.0f, c.triggers) << c.at;
    }
}

TEST_F(MainMidi, ANoteFromTheRouterSoundsFromThePadBus)
{
    kit().swapSample(0, sineSample());
    kit().setPadNote(0, 36);
    std::vector<float> left(512), right(512);
    kit().render(left.data(), right.data(), 512, 48000.0);
    EXPECT_EQ(*std::max_element(left.begin(), left.end()), 0.0f);

    send(juce::MidiMessage::noteOn(1, 36, (juce::uint8) 127));
    // 512 frames at 48000 Hz last about 10.7 ms, or more than four periods of 440 Hz, so the
    // sample reaches its full peak within this one block.
    kit().render(left.data(), right.data(), 512, 48000.0);
    float peak = 0.0f;
    for (auto v : left)
        peak = std::max(peak, std::abs(v));
    // The sample peaks at 0.5 and is normalised towards 0.891; either way it is clearly audible.
    EXPECT_GT(peak, 0.3f);
}

TEST_F(MainMidi, TheLearnMonitorRecordsEveryControllerAndNote)
{
    auto& activity = FaderMidi::midiActivity(main->commandRegistry());
    // Taken before any message is sent, because the total is checked as a difference at the end.
    const int before = totalEvents(*main);
    const int ccCount = activity.count[7].load();
    send(juce::MidiMessage::controllerEvent(4, 7, 64));
    EXPECT_EQ(activity.value[7].load(), 64);
    EXPECT_EQ(activity.count[7].load(), ccCount + 1);
    EXPECT_EQ(activity.lastCode.load(), 7);

    // Controllers and notes share one table: a controller is stored under its own number and a
    // note under 128 plus its number, so note 60 is found at 128 + 60 = 188.
    send(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 99));
    EXPECT_EQ(activity.value[188].load(), 99);
    EXPECT_EQ(activity.lastCode.load(), 188);
    send(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 0));
    EXPECT_EQ(activity.value[188].load(), 0);

    // Pitch wheel and clock are not counted. The total grows by 3: one controller, one note-on and
    // one note-on with velocity 0.
    send(juce::MidiMessage::pitchWheel(1, 9000));
    send(juce::MidiMessage::midiClock());
    EXPECT_EQ(totalEvents(*main), before + 3);
    EXPECT_NE(main->getMidiRouter().lastActivity(), 0u);
}

TEST_F(MainMidi, SyncRouteStartsTheEnginesClockReader)
{
    auto& sync = main->getEngine().midiSync();
    // No sync route exists yet, so a Start that passes only the pad and learn routes must not
    // start the clock reader.
    send(juce::MidiMessage::midiStart());
    EXPECT_FALSE(sync.isRunning());
    sync.setPort("*");
    main->reconcileMidiInputs();
    send(juce::MidiMessage::midiStart());
    EXPECT_TRUE(sync.isRunning());
    send(juce::MidiMessage::midiStop());
    EXPECT_FALSE(sync.isRunning());
}

TEST(MidiRouter, RoutesMatchTheirPortAndChannel)
{
    MidiRouter router;
    auto first = std::make_shared<InstrumentMidiQueue>();
    auto second = std::make_shared<InstrumentMidiQueue>();
    int everything = 0;
    // Each route is a port, a channel, a queue and a callback. The first two share a port and
    // differ by channel, and the last takes any port and, with channel 0, any channel.
    router.setRoutes({{"keys", 1, first, {}},
                      {"keys", 2, second, {}},
                      {"*", 0, nullptr, [&everything](const juce::MidiMessage&) { ++everything; }}});

    router.dispatch("keys", juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100));
    router.dispatch("keys", juce::MidiMessage::noteOn(2, 62, (juce::uint8) 100));
    router.dispatch("drums", juce::MidiMessage::noteOn(1, 64, (juce::uint8) 100));
    // A system message has no channel: it passes every channel filter of its port.
    router.dispatch("keys", juce::MidiMessage::midiClock());
    EXPECT_EQ(everything, 4);

    // Drains a queue and names its messages in the order they come out, so that a whole queue can
    // be compared with one list.
    auto kinds = [](InstrumentMidiQueue& collector)
    {
        juce::MidiBuffer buffer;
        collector.drainInto(buffer, 4096, 4096);
        std::vector<juce::String> seen;
        for (const auto meta : buffer)
        {
            const auto m = meta.getMessage();
            seen.push_back(m.isMidiClock() ? juce::String("clock")
                                           : "note " + juce::String(m.getNoteNumber()));
        }
        return seen;
    };
    EXPECT_EQ(kinds(*first), (std::vector<juce::String>{"note 60", "clock"}));
    EXPECT_EQ(kinds(*second), (std::vector<juce::String>{"note 62", "clock"}));
}

TEST(MidiRouter, WantedPortsFollowTheRoutesAndTheAvailableDevices)
{
    juce::Array<juce::MidiDeviceInfo> devices;
    devices.add({"Keys", "id-keys"});
    devices.add({"Pads", "id-pads"});
    using Routes = std::vector<MidiRouter::Route>;
    // Ports are matched by device identifier, not by display name. The wildcard stands for the
    // devices present, so with no devices it yields nothing, and an identifier that no device has
    // is dropped.
    EXPECT_EQ(MidiRouter::wantedPorts(Routes{{"*", 0, nullptr, {}}}, devices),
              juce::StringArray({"id-keys", "id-pads"}));
    EXPECT_EQ(MidiRouter::wantedPorts(Routes{{"id-pads", 0, nullptr, {}}, {"gone", 0, nullptr, {}}}, devices),
              juce::StringArray({"id-pads"}));
    EXPECT_TRUE(MidiRouter::wantedPorts(Routes{{"gone", 0, nullptr, {}}}, devices).isEmpty());
    EXPECT_TRUE(MidiRouter::wantedPorts(Routes{{"*", 0, nullptr, {}}}, {}).isEmpty());

    // A port that cannot be opened is skipped and nothing is kept open for it.
    MidiRouter router;
    router.openOnly({"no-such-port"});
    EXPECT_TRUE(router.openPortIds().isEmpty());
}

TEST_F(MainMidi, AnInstrumentChannelPlaysTheHostedInstrumentInItsFirstInsertFromItsPortAndChannel)
{
    ChannelStrip* instrument = nullptr;
    // There is no break, so with several instrument channels the last one is used.
    for (const auto& strip : main->getStrips())
        if (strip->getType() == ChannelType::instrument)
            instrument = strip.get();
    ASSERT_NE(instrument, nullptr);

    // Counts routes that feed a plug-in, told by their collector; the pad and learn routes have
    // only a callback. It asks for the wanted routes rather than those in the router, so a change
    // shows before any reconciliation.
    auto hostedRoutes = [&]
    {
        int n = 0;
        for (const auto& route : main->midiInputsControl().wantedMidiRoutes())
            n += route.collector != nullptr ? 1 : 0;
        return n;
    };
    auto instance = std::make_unique<FakeInstrument>();
    // Plain pointers, here and in hosted below, because ownership moves into the effect and then
    // into the strip. They must not be used once slot 0 gets another effect.
    auto* fake = instance.get();
    auto effect = std::make_unique<HostedPluginEffect>(std::move(instance), 0x40000001, true,
                                                       main->getSession().pluginHost().stateStore());
    ASSERT_TRUE(effect->layoutOk);
    effect->prepare(48000.0, 256);
    auto* hosted = effect.get();
    instrument->setSlotEffect(0, std::move(effect));
    EXPECT_EQ(hostedRoutes(), 0) << "no route while the channel has no MIDI port";

    // "All" ports, channel 2.
    instrument->midiPortBox().setSelectedId(2, juce::sendNotificationSync);
    // Item ids are one above the channel number, so id 3 is channel 2. The synchronous
    // notification lets the strip take the choice before the next line reads it.
    instrument->midiChannelBox().setSelectedId(3, juce::sendNotificationSync);
    ASSERT_EQ(instrument->midiPortText(), MidiRouter::anyPort);
    ASSERT_EQ(hostedRoutes(), 1);
    main->reconcileMidiInputs();

    // Two of the three messages get through. The note 65 is on channel 1 and is dropped, while the
    // note-off comes from another port but on channel 2 and is taken, because the channel listens
    // to all ports.
    send(juce::MidiMessage::noteOn(2, 64, (juce::uint8) 90), "port-b");
    send(juce::MidiMessage::noteOn(1, 65, (juce::uint8) 90), "port-b");
    send(juce::MidiMessage::noteOff(2, 64), "port-a");
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    // The queued notes reach the instrument during this call, so its event list can be read only
    // afterwards.
    hosted->processWithKey(left.data(), right.data(), nullptr, nullptr, 256);
    ASSERT_EQ(fake->events.size(), 2u);
    EXPECT_TRUE(fake->events[0].message.isNoteOn());
    EXPECT_EQ(fake->events[0].message.getNoteNumber(), 64);
    EXPECT_TRUE(fake->events[1].message.isNoteOff());

    // An effect rather than an instrument in the first insert takes no notes.
    auto plainEffect = std::make_unique<HostedPluginEffect>(
        std::make_unique<FakeInstrument>(), 0x40000001, false, main->getSession().pluginHost().stateStore());
    instrument->setSlotEffect(0, std::move(plainEffect));
    EXPECT_EQ(hostedRoutes(), 0);
}

// An input set in the window's mixer model, as a scene or a preset sets it, is listened to from the
// window's next reconciliation on.
TEST_F(MainMidi, AnInputSetThroughTheMixerModelReachesTheWindowsRoutes)
{
    ChannelStrip* instrument = nullptr;
    for (const auto& strip : main->getStrips())
        if (strip->getType() == ChannelType::instrument)
            instrument = strip.get();
    ASSERT_NE(instrument, nullptr);

    auto& model = main->mixerModel();
    const int type = (int) ChannelType::instrument, number = instrument->getNumber();
    // Reads the whole settings, changes two fields and writes them back, so the channel's other
    // settings keep their values.
    auto settings = model.channelSettings(type, number);
    ASSERT_TRUE(settings.has_value());
    settings->midiPort = "port-c";
    settings->midiChannel = 5;
    ASSERT_TRUE(model.setChannelSettings(type, number, *settings));

    // The instrument comes after, as a plug-in that finishes loading does.
    auto effect = std::make_unique<HostedPluginEffect>(std::make_unique<FakeInstrument>(), 0x40000001, true,
                                                       main->getSession().pluginHost().stateStore());
    ASSERT_TRUE(effect->layoutOk);
    effect->prepare(48000.0, 256);
    // Taken before the effect is moved into the strip, as the local pointer is empty after that.
    // The last check compares it with the route's collector, to show that the notes go to this
    // very plug-in.
    auto collector = effect->midiCollector;
    instrument->setSlotEffect(0, std::move(effect));
    main->reconcileMidiInputs();

    std::vector<MidiRouter::Route> hosted;
    for (const auto& route : main->getMidiRouter().getRoutes())
        if (route.collector != nullptr)
            hosted.push_back(route);
    ASSERT_EQ(hosted.size(), 1u);
    EXPECT_EQ(hosted[0].port, "port-c");
    EXPECT_EQ(hosted[0].channel, 5);
    EXPECT_EQ(hosted[0].collector, collector);
}
