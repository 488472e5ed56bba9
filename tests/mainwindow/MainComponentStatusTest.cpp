// The status widgets fed by a running mixer: the CPU meter and panel read the engine's own loads,
// worker busy times and block timing on a JACK dummy server, Reset XR clears the engine's and the
// server's counts, the rate indicator shows the open device's rate, and the sync indicator follows a
// MIDI clock that arrives through the MIDI router (this machine has no ALSA sequencer).
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "docks/CpuPanel.h"
#include "docks/CpuWindow.h"
#include "engine/AudioEngineChannel.h"
#include "engine/IoRouting.h"
#include "engine/WorkerPool.h"
#include "mainwindow/MainComponent.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/JackTestServer.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/TestEffects.h"
#include "support/WindowManagedTest.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <pthread.h>

namespace
{
/** An insert that keeps its thread busy for a set time each block, so the load is known. */
class Burn : public TestEffects::Gain
{
public:
    Burn() : TestEffects::Gain(1.0f, false, 993) {}
    void processWithKey(float* l, float* r, const float* kl, const float* kr, int n) override
    {
        const auto until =
            juce::Time::getHighResolutionTicks() + WorkerPool::ticksFromUs(microseconds.load());
        while (juce::Time::getHighResolutionTicks() < until)
            WorkerPool::pause();
        TestEffects::Gain::processWithKey(l, r, kl, kr, n);
    }
    std::atomic<int> microseconds{0};
};

/** Channels of their own on the given running engine, all on one processing level, each with a Burn. */
struct BusyChannels
{
    BusyChannels(AudioEngine& audio, int count) : engine(audio)
    {
        for (int n = 0; n < count; ++n)
        {
            burns.push_back(std::make_unique<Burn>());
            channels.push_back(std::make_unique<AudioEngine::Channel>());
            auto& c = *channels.back();
            c.setType(ChannelType::audio);
            c.setNumber(40 + n);
            c.setInputId(IoRouting::inputMonoId(1));
            c.setOutputId(IoRouting::masterId(1));
            c.setInsert(0, burns.back().get());
            c.setReady(true);
            engine.addChannelToEngine(c);
        }
    }
    ~BusyChannels()
    {
        for (auto& c : channels)
        {
            c->setInsert(0, nullptr);
            engine.removeChannelFromEngine(*c);
        }
    }
    void burn(int microseconds)
    {
        for (auto& b : burns)
            b->microseconds = microseconds;
    }

    AudioEngine& engine;
    std::vector<std::unique_ptr<Burn>> burns;
    std::vector<std::unique_ptr<AudioEngine::Channel>> channels;
};

juce::Image renderArea(juce::Component& component, juce::Rectangle<int> area)
{
    return component.createComponentSnapshot(area.getIntersection(component.getLocalBounds()), true, 1.0f);
}
/** The CPU panel opens in a real top-level window. */
class MainComponentStatusWindows : public WindowManagedTest
{
};
} // namespace

TEST_F(MainComponentStatusWindows, TheCpuMeterAndPanelShowTheRunningEnginesLoadsAndResetXrClearsItsCounts)
{
    TempHome home;
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
    auto main = std::make_unique<SessionMain>();
    ASSERT_EQ(main->getDeviceManager().getCurrentAudioDeviceType(), "JACK");
    ASSERT_NE(main->getDeviceManager().getCurrentAudioDevice(), nullptr);
    main->setSize(1400, 800);
    auto& engine = main->getEngine();
    auto& meter = main->getCpuMeter();

    // The rate indicator shows the open device's rate.
    auto& rate = main->getSampleRateIndicator();
    EXPECT_EQ(rate.getText(), "48 kHz");
    EXPECT_EQ(rate.getDescription(), "48.0 kilohertz. Click to change.");
    saveArtefact(renderArea(*main, rate.getBoundsInParent().expanded(60, 3)),
                 "docks/toolbar-sample-rate-jack");

    // Two workers and six channels of 700 us each on one level: every lane has work.
    main->setMultiCoreWorkers(2);
    ASSERT_EQ(engine.getWorkerCount(), 2);
    BusyChannels busy(engine, 6);
    busy.burn(700);
    engine.requestOrderUpdate();

    CpuMeter::Snapshot first = meter.getSnapshot();
    EXPECT_EQ(first.workers, 2);
    EXPECT_NEAR(first.budgetMs, 1000.0f * JackTestServer::period / JackTestServer::rate, 0.01f);
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            const auto s = meter.getSnapshot();
            return s.load > 0.1f && s.workerBusy[1] > first.workerBusy[1] &&
                   s.workerBusy[2] > first.workerBusy[2] && s.parallelMs > 0.2f;
        },
        20000))
        << "the workers never ran the busy channels";

    meter.openPanel();
    ASSERT_NE(meter.window, nullptr);
    auto* panel = meter.window->getPanel();
    ASSERT_NE(panel, nullptr);
    // Loads are busy time between two polls of the panel's own timer.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return panel->lanes == 3 && panel->values[0] > 0.1f && panel->values[1] > 0.03f &&
                   panel->values[2] > 0.03f;
        },
        20000))
        << panel->getDescription();
    const auto& shown = panel->previous;
    EXPECT_GT(shown.blockMs, shown.parallelMs * 0.5f);
    EXPECT_LE(shown.parallelMs, shown.blockMs + 0.01f);
    EXPECT_TRUE(shown.serialText.startsWith("Serial channels: ")) << shown.serialText;
    EXPECT_TRUE(panel->getDescription().contains(", helper 1 ")) << panel->getDescription();
    EXPECT_TRUE(panel->getDescription().contains(" of 5.33 ms: ")) << panel->getDescription();
    main->refreshCpuMeter();
    EXPECT_GT(meter.shownLoad, 0.1f);
    // The status line reaches the panel with its next poll.
    ASSERT_TRUE(pumpMessagesUntil([&] { return panel->detailLines()[1].startsWith("MC3"); }, 5000));
    EXPECT_TRUE(panel->detailLines()[1].startsWith(
        main->getEngine().effectSwitches().processing64.load() ? "MC3  64" : "MC3  32"))
        << panel->detailLines().joinIntoString(" | ");
    if (!panel->details)
        panel->toggleDetails();
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return panel->values[1] > 0.03f && panel->values[2] > 0.03f; }, 20000));
    saveArtefact(panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f),
                 "docks/cpu-panel-running");
    saveArtefact(renderArea(*main, meter.getBoundsInParent().expanded(60, 4)), "docks/cpu-meter-running");

    // Blocks past their deadline: the server and the engine count them, the meter turns red.
    busy.burn(4000);
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            const auto s = meter.getSnapshot();
            return s.xrCount >= 3 && s.worstBlock > 1.2f && s.load > 0.85f;
        },
        20000));
    main->refreshCpuMeter();
    ASSERT_TRUE(pumpMessagesUntil([&] { return panel->previous.xrCount >= 3; }, 5000));
    saveArtefact(panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f),
                 "docks/cpu-panel-overload");
    saveArtefact(renderArea(*main, meter.getBoundsInParent().expanded(60, 4)), "docks/cpu-meter-overload");
    EXPECT_GE(meter.shownXr, 3);
    EXPECT_GT(meter.shownLoad, 0.85f) << meter.getSnapshot().blockMs << " " << meter.getSnapshot().load << " "
                                      << engine.loadFigures().smoothedBlockUs;

    busy.burn(0);
    // A block still burning when the burn stops would count after the reset: wait for a light one.
    ASSERT_TRUE(pumpMessagesUntil([&] { return engine.loadFigures().lastBlockUs < 2000.0f; }, 5000));
    const auto before = meter.getSnapshot();
    const auto engineBefore = engine.loadFigures();
    panel->resetButton.triggerClick();
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return engine.loadFigures().overruns < engineBefore.overruns; }, 5000));
    const auto after = meter.getSnapshot();
    EXPECT_LT(after.xrCount, before.xrCount);
    // Only light blocks since the reset; a preempted thread on a loaded machine may still make one long.
    EXPECT_LT(after.worstBlock, before.worstBlock);
    main->refreshCpuMeter();
    EXPECT_LT(meter.shownXr, before.xrCount);

    meter.window->closeButtonPressed();
    EXPECT_TRUE(pumpMessagesUntil([&] { return meter.window == nullptr; }));
    main->setMultiCoreWorkers(0);
}

TEST(MainComponentStatus, TheSyncIndicatorFollowsAClockArrivingThroughTheRouter)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(1400, 800);
    auto& indicator = main->getSyncIndicator();
    auto& router = main->getMidiRouter();
    auto snapshot = [&](const char* file)
    {
        saveArtefact(renderArea(*main, indicator.getBoundsInParent().expanded(90, 3)), file);
        return indicator.createComponentSnapshot(indicator.getLocalBounds(), true, 1.0f);
    };
    const int x0 = indicator.getWidth() - 14, yc = indicator.getHeight() / 2;

    main->mainTick();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::internalClock);
    EXPECT_EQ(indicator.getText(), "Sync");
    snapshot("docks/toolbar-sync-internal");

    main->setClockPort("28-0", false);
    main->reconcileMidiInputs();
    main->mainTick();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::silent);
    EXPECT_TRUE(coloursNear(snapshot("docks/toolbar-sync-silent").getPixelAt(x0, yc), Theme::soloYellow, 40));

    // A clock at 120 BPM: 24 ticks a beat, one every 20.8 ms, from the port the router serves. They
    // come from a thread of their own, as from a MIDI input: ticks sent by the message thread bunched
    // behind a slow pump on a loaded machine, and a bunch is no clock at 120 BPM.
    router.dispatch("28-0", juce::MidiMessage::midiStart());
    std::atomic<bool> clockDone{false};
    std::thread clock(
        [&]
        {
            sched_param realtime{};
            realtime.sched_priority = 5; // an outside device keeps its time whatever this machine does
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime);
            const auto start = std::chrono::steady_clock::now();
            for (int tick = 0; tick < 30; ++tick)
            {
                std::this_thread::sleep_until(start + std::chrono::microseconds(tick * 20833));
                router.dispatch("28-0", juce::MidiMessage::midiClock());
            }
            clockDone = true;
        });
    pumpMessagesUntil([&] { return clockDone.load(); }, 10000);
    clock.join();
    main->mainTick();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::locked);
    EXPECT_EQ(indicator.getText(), "EXT");
    EXPECT_TRUE(coloursNear(snapshot("docks/toolbar-sync-locked").getPixelAt(x0, yc), Theme::meterGreen, 40));
    EXPECT_NEAR(main->getEngine().midiSync().getClockBpm(), 120.0f, 12.0f);

    router.dispatch("28-0", juce::MidiMessage::midiStop());
    router.dispatch("28-0", juce::MidiMessage::midiClock());
    main->mainTick();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::stopped);
    EXPECT_TRUE(coloursNear(snapshot("docks/toolbar-sync-stopped").getPixelAt(x0 + 3, yc - 3),
                            Theme::accentBlue, 40));

    // The clock falls silent: half a second later the indicator says so.
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            main->mainTick();
            return indicator.getMode() == SyncIndicator::silent;
        },
        5000));

    // Time code on the same port reads "MTC".
    main->setClockPort("mtc:28-0", false);
    main->reconcileMidiInputs();
    for (int quarter = 0; quarter < 8; ++quarter)
        router.dispatch("28-0", juce::MidiMessage::quarterFrame(quarter, quarter == 7 ? 2 : 0));
    main->mainTick();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::locked);
    EXPECT_EQ(indicator.getText(), "MTC");
    snapshot("docks/toolbar-sync-mtc-locked");

    main->setClockPort({}, false);
    main->mainTick();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::internalClock);
}
