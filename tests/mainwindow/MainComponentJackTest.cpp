// The mixer end to end on a real sound server: a private JACK server on its dummy driver, a test client
// that plays a tone into the mixer's first input and records the mixer's first output.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "support/JackToneProbe.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/ToneMeasure.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
/** The probe's tone into the mixer's first input, the mixer's first output into the probe. */
testing::AssertionResult wireProbe(JackToneProbe& probe)
{
    if (!probe.isOpen())
        return testing::AssertionFailure() << "the probe did not open";
    const auto inputs = mixerPorts(probe.handle(), JackPortIsInput);
    const auto outputs = mixerPorts(probe.handle(), JackPortIsOutput);
    if (inputs.isEmpty() || outputs.size() < 2)
        return testing::AssertionFailure()
               << inputs.size() << " mixer inputs, " << outputs.size() << " outputs";
    if (jack_connect(probe.handle(), probe.toneName().toRawUTF8(), inputs[0].toRawUTF8()) != 0 ||
        jack_connect(probe.handle(), outputs[0].toRawUTF8(), probe.probeName().toRawUTF8()) != 0)
        return testing::AssertionFailure() << "the probe could not be connected";
    return testing::AssertionSuccess();
}
/** A JACK client that runs late on demand and counts the xruns the server tells it of: the server's own
    count, which every client of the server hears. */
class JackLateClient
{
public:
    JackLateClient()
    {
        jack_status_t status{};
        client = jack_client_open("tessaro-late", JackNoStartServer, &status);
        if (client == nullptr)
            return;
        jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        jack_set_xrun_callback(client, &JackLateClient::onXrun, this);
        jack_set_process_callback(client, &JackLateClient::process, this);
        jack_activate(client);
    }

    ~JackLateClient()
    {
        if (client != nullptr)
        {
            jack_deactivate(client);
            jack_client_close(client);
        }
    }

    bool isOpen() const noexcept { return client != nullptr; }
    /** The next `count` cycles each run three periods long. */
    void runLate(int count) noexcept { lateCycles.store(count); }
    int lateCyclesLeft() const noexcept { return lateCycles.load(); }
    int cyclesRun() const noexcept { return cycles.load(); }
    int xruns() const noexcept { return xrunCount.load(); }

private:
    static int process(jack_nframes_t, void* self)
    {
        auto& me = *static_cast<JackLateClient*>(self);
        me.cycles.fetch_add(1);
        if (me.lateCycles.load() > 0)
        {
            const auto until =
                std::chrono::steady_clock::now() +
                std::chrono::microseconds(3'000'000 * JackTestServer::period / JackTestServer::rate);
            while (std::chrono::steady_clock::now() < until)
            {
            }
            me.lateCycles.fetch_sub(1);
        }
        return 0;
    }

    static int onXrun(void* self)
    {
        static_cast<JackLateClient*>(self)->xrunCount.fetch_add(1);
        return 0;
    }

    jack_client_t* client = nullptr;
    std::atomic<int> lateCycles{0}, cycles{0}, xrunCount{0};
};

/** The engine's blocks as the probe follows them: the engine counts each block as it begins, and this
    callback, which the device calls after the engine's, notes each as finished. */
class EngineBlocks : public juce::AudioIODeviceCallback, public JackToneProbe::Upstream
{
public:
    explicit EngineBlocks(MainComponent& main) : devices(main.getDeviceManager()), engine(main.getEngine())
    {
        devices.addAudioCallback(this);
    }
    ~EngineBlocks() override { devices.removeAudioCallback(this); }

    juce::int64 lastFinishedBlock() const noexcept override
    {
        const auto finished = finishedBlock.load(std::memory_order_acquire);
        return engine.callbackCountSoFar() == finished ? finished : JackToneProbe::underWayBlock;
    }

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        // The device adds this to the engine's output: silence leaves the engine's as it was.
        for (int ch = 0; ch < numOutputs; ++ch)
            if (outputs[ch] != nullptr)
                juce::FloatVectorOperations::clear(outputs[ch], numSamples);
        finishedBlock.store(engine.callbackCountSoFar(), std::memory_order_release);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

private:
    juce::AudioDeviceManager& devices;
    const AudioEngine& engine;
    std::atomic<juce::int64> finishedBlock{JackToneProbe::underWayBlock};
};
} // namespace

TEST(MainComponentJack, TheXrunCountShownIsTheServersOwnCount)
{
    // Guards against the count of the engine's own slow blocks alone, which missed every cycle that
    // another client or the server made late (1 shown while the server logged over 100).
    TempHome home;
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
    auto main = std::make_unique<SessionMain>();
    ASSERT_EQ(main->getDeviceManager().getCurrentAudioDeviceType(), "JACK");
    ASSERT_NE(main->getDeviceManager().getCurrentAudioDevice(), nullptr);

    JackLateClient late;
    ASSERT_TRUE(late.isOpen());
    ASSERT_TRUE(pumpMessagesUntil([&] { return late.cyclesRun() > 20; }, 20000)) << "the client never ran";
    const auto shown = [&]
    {
        main->refreshCpuMeter();
        return main->getCpuMeter().getDropouts();
    };
    // The server tells its clients of an xrun one after the other, and a loaded machine makes xruns of
    // its own: a reset is only a common starting point when no xrun is on its way to either client.
    int before = 0;
    const auto resetWhileQuiet = [&](auto reset)
    {
        return pumpMessagesUntil(
            [&]
            {
                const int heard = late.xruns();
                pumpMessages(100);
                if (late.xruns() != heard)
                    return false;
                reset();
                pumpMessages(100);
                before = heard;
                return late.xruns() == heard && shown() == 0;
            },
            20000);
    };
    ASSERT_TRUE(resetWhileQuiet([&] { main->resetPeaksAndXruns(); })) << "the shown count never read 0";

    late.runLate(12);
    ASSERT_TRUE(pumpMessagesUntil([&] { return late.lateCyclesLeft() == 0; }, 20000));
    // Only a reading with the client's count the same on both sides of it is one in which both have heard
    // the same xruns.
    int serverCount = -1, agreed = -1;
    juce::String status, tooltip;
    pumpMessagesUntil(
        [&]
        {
            const int heard = late.xruns();
            const int count = shown();
            status = main->getStatusLine();
            tooltip = main->getCpuMeter().getTooltip();
            serverCount = heard - before;
            agreed = count;
            return late.xruns() == heard && serverCount >= 5 && count == serverCount;
        },
        10000);
    EXPECT_GE(serverCount, 5) << "the late cycles made no xruns";
    EXPECT_EQ(agreed, serverCount);
    EXPECT_TRUE(status.startsWith("XR " + juce::String(agreed))) << status;
    // The tooltip gives the same figure as the toolbar, not only the engine's own overruns.
    EXPECT_TRUE(tooltip.contains("\nXR " + juce::String(agreed) + ":")) << tooltip;
    // The engine itself was never late: its own overruns are no part of what the server counted.
    EXPECT_LT(main->getEngine().loadFigures().overruns, serverCount);

    EXPECT_TRUE(resetWhileQuiet([&] { main->getCpuMeter().handleMenuResult(1); })) // "Reset XR"
        << "the shown count was not reset";
}

TEST(MainComponentJack, ToneThroughAudio1ReachesTheMasterOutputAndFollowsTheFader)
{
    TempHome home;
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";

    auto main = std::make_unique<SessionMain>();
    auto& devices = main->getDeviceManager();
    ASSERT_EQ(devices.getCurrentAudioDeviceType(), "JACK");
    ASSERT_NE(devices.getCurrentAudioDevice(), nullptr);
    // The rate shows in the status bar's rate indicator, the buffer and round trip in the device label.
    EXPECT_EQ(main->getSampleRateIndicator().getText(), "48 kHz");
    EXPECT_TRUE(main->getDeviceStatusText().startsWith("256 smp | RTT ")) << main->getDeviceStatusText();

    auto* master = main->findStrip(ChannelType::master, 1);
    ASSERT_NE(master, nullptr);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(main->findStrip(ChannelType::audio, n)->inputId(), IoRouting::inputMonoId(n)) << n;
    EXPECT_EQ(main->findStrip(ChannelType::aux, 1)->inputId(), IoRouting::noInputId);
    EXPECT_EQ(master->outputId(), IoRouting::outputPairId(1));

    JackToneProbe probe(1000.0, 0.25f);
    ASSERT_TRUE(wireProbe(probe));

    const int ticks = main->getTickCount();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getTickCount() >= ticks + 3; }, 5000));

    double frequency = 0.0;
    const double inputDb = 20.0 * std::log10(0.25 / std::sqrt(2.0));
    const double unity = probe.settledLevelDb(frequency);
    EXPECT_NEAR(frequency, 1000.0, 1.0);
    // One mono source panned to the centre at unity faders: within the pan law's few dB of the input
    // (a second strip on the same input would be 6 dB louder).
    EXPECT_GT(unity, inputDb - 7.0);
    EXPECT_LT(unity, inputDb + 3.0);

    // The master fader moved the way its control moves it, then the timer carries it to the engine.
    master->faderSlider().setValue(-12.0, juce::sendNotificationSync);
    const int before = main->getTickCount();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getTickCount() >= before + 3; }, 5000));
    const double lowered = probe.settledLevelDb(frequency);
    EXPECT_NEAR(frequency, 1000.0, 1.0);
    EXPECT_NEAR(lowered - unity, -12.0, 0.5);

    main.reset();
    // The mixer's client left the server with its device.
    EXPECT_TRUE(mixerPorts(probe.handle(), JackPortIsInput).isEmpty());
}

TEST(MainComponentJack, ADeletedChannelFadesOutInsteadOfClicking)
{
    TempHome home;
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
    auto main = std::make_unique<SessionMain>();
    ASSERT_NE(main->getDeviceManager().getCurrentAudioDevice(), nullptr);

    constexpr double toneHz = 200.0;
    constexpr float amplitude = 0.25f;
    // On a loaded machine the engine misses cycles of the server, or runs into the next, and the probe
    // then records the engine's port as it was left or half rewritten; the probe, in turn, misses cycles
    // too. The take is judged only where it is the engine's own blocks one after the other. The blocks
    // are made before the probe so that they outlive its callback, which asks them until it is closed.
    EngineBlocks blocks(*main);
    JackToneProbe probe(toneHz, amplitude);
    ASSERT_TRUE(wireProbe(probe));
    probe.follow(&blocks);
    // The strips reach the engine on the window's timer.
    const int ticks = main->getTickCount();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getTickCount() >= ticks + 3; }, 5000));
    double frequency = 0.0;
    const double playing = probe.settledLevelDb(frequency);
    ASSERT_GT(playing, -30.0) << "the tone does not reach the output";

    // Record, deleting Audio 1 (the only channel with the tone) once a tenth of a second is in, and end
    // the recording 0.4 s after the delete. It ends only then: a loaded machine holds this thread up
    // for longer than a short recording of a fixed length lasts, which was then over unseen.
    std::vector<float> take;
    std::thread recorder([&] { take = probe.record(JackTestServer::rate * 4); });
    // A loaded machine can hold the server up for seconds; the recorder is joined before any verdict.
    const bool begun =
        pumpMessagesUntil([&] { return probe.recordedSoFar() >= JackTestServer::rate / 10; }, 20000);
    if (begun)
        main->deleteChannels({main->findStrip(ChannelType::audio, 1)});
    const int endsAt = probe.endRecordingAfter(JackTestServer::rate * 2 / 5);
    recorder.join();
    ASSERT_TRUE(begun) << "the recording did not begin (" << take.size() << " samples taken)";
    ASSERT_GT(endsAt, 0) << "the recording was over before the channel was deleted";
    ASSERT_GE((int) take.size(), endsAt);
    const int samples = (int) take.size();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->findStrip(ChannelType::audio, 1) == nullptr; }, 5000));

    // The envelope: the peak of each 240-sample stretch (more than one cycle of the tone).
    constexpr int stretch = 240;
    std::vector<float> envelope;
    for (int i = 0; i + stretch <= samples; i += stretch)
    {
        float peak = 0.0f;
        for (int k = 0; k < stretch; ++k)
            peak = std::max(peak, std::abs(take[(size_t) (i + k)]));
        envelope.push_back(peak);
    }
    const float full = envelope.front();
    ASSERT_GT(full, 0.01f) << "the recording began after the tone had gone";
    EXPECT_LT(envelope.back(), full * 1.0e-4f) << "still sounding after the channel was deleted";

    // Steps judged: those between two samples of one unbroken stretch of the take.
    std::vector<bool> judged(take.size(), false);
    for (const auto& [begin, end] : probe.unbrokenStretches())
        for (int i = std::max(begin, 0) + 1; i < std::min(end, samples); ++i)
            judged[(size_t) i] = true;

    // No sample-to-sample jump larger than the steady tone makes: a cut steps by up to the tone's peak,
    // a fade of a few milliseconds adds less than a tenth to the tone's own steepest step.
    float steadyStep = 0.0f;
    int steadySteps = 0;
    for (size_t i = 1; i < (size_t) stretch * 4; ++i)
        if (judged[i])
        {
            steadyStep = std::max(steadyStep, std::abs(take[i] - take[i - 1]));
            ++steadySteps;
        }
    ASSERT_GE(steadySteps, stretch) << "too little of the steady tone came through unbroken";
    // Judged from a little before the level starts to fall.
    size_t falling = 0;
    while (falling < envelope.size() && envelope[falling] > full * 0.9f)
        ++falling;
    ASSERT_LT(falling, envelope.size());
    const size_t from = std::max<size_t>((falling >= 4 ? falling - 4 : 0) * stretch, 1);
    // The fade and the step into the silence after it, which a cut would make, must have come through
    // unbroken for the most part.
    size_t silent = take.size();
    while (silent > 0 && take[silent - 1] == 0.0f)
        --silent;
    const size_t fadeEnd = std::min(silent + 1, take.size());
    ASSERT_GT(fadeEnd, from);
    size_t fadeJudged = 0;
    for (size_t i = from; i < fadeEnd; ++i)
        fadeJudged += judged[i] ? 1 : 0;
    ASSERT_GE(fadeJudged * 2, fadeEnd - from) << "the fade came through broken";
    float largestStep = 0.0f;
    size_t largestAt = 0;
    for (size_t i = from; i < take.size(); ++i)
        if (judged[i] && std::abs(take[i] - take[i - 1]) > largestStep)
        {
            largestStep = std::abs(take[i] - take[i - 1]);
            largestAt = i;
        }
    EXPECT_LE(largestStep, steadyStep * 1.1f) << "at sample " << largestAt << " of " << samples;
}
