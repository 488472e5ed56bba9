// The Output Router's four outputs on a real sound server: a private JACK server on its dummy driver
// and four recording clients, one per output, restored from the settings with their gains and delays.
#include <gtest/gtest.h>

#include "engine/AudioThreadPriority.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/FakeAudioDevice.h"
#include "support/JackToneProbe.h"
#include "support/MainWindowRig.h"
#include "support/MixerSettingsFile.h"
#include "support/SessionMain.h"
#include "support/Signals.h"
#include "support/ToneMeasure.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr int block = 256;
constexpr double toneHz = 1000.0;
constexpr float toneLevel = 0.5f;
const std::array<const char*, 4> probeNames{"tessaro-router-1", "tessaro-router-2", "tessaro-router-3",
                                            "tessaro-router-4"};
constexpr std::array<float, 4> gainsDb{0.0f, -6.0f, -12.0f, -18.0f};
constexpr std::array<float, 4> delaysMs{0.0f, 100.0f, 200.0f, 300.0f};

/** Where the tone's envelope first reaches a third of the level the output plays it at. */
int onsetOf(const std::vector<float>& take, double gain)
{
    return Signals::firstAbove(take, (float) (toneLevel * gain / 3.0));
}
} // namespace

TEST(DeviceOutsJack, FourOutputsReachTheirJackClientsWithTheirGainsAndDelays)
{
    // The server and the thread that plays the engine's blocks run at real-time priority, as a sound
    // server's audio threads do: at normal priority a loaded machine holds them up for cycles, and the
    // outputs then drop out and fall behind one another by more than the test allows.
    JackTestServer::Options options;
    options.realtime = true;
    JackTestServer server(options);
    ASSERT_TRUE(server.waitUntilReady());
    std::vector<std::unique_ptr<JackToneProbe>> probes;
    for (const char* name : probeNames)
    {
        probes.push_back(std::make_unique<JackToneProbe>(440.0, 0.0f, name));
        ASSERT_TRUE(probes.back()->isOpen()) << name;
        ASSERT_TRUE(probes.back()->waitUntilPublished()) << name;
    }

    MainWindowRig rig;
    rig.main.reset();
    juce::StringPairArray values;
    for (int n = 1; n <= 4; ++n)
    {
        values.set("deviceOut" + juce::String(n) + "Name", probeNames[(size_t) n - 1]);
        values.set("deviceOut" + juce::String(n) + "Gain", juce::String(gainsDb[(size_t) n - 1]));
        values.set("deviceOut" + juce::String(n) + "Delay", juce::String(delaysMs[(size_t) n - 1]));
    }
    MixerSettingsFile::write(rig.home, values);
    rig.main = std::make_unique<SessionMain>();
    auto& main = *rig.main;
    auto& engine = main.getEngine();
    for (int j = 0; j < 4; ++j)
        ASSERT_TRUE(engine.deviceOut(j).route.isConnected())
            << j << engine.deviceOut(j).route.getDeviceError();

    // The engine runs on the test's own clock, kept at the server's pace, with the first audio channel
    // taking input 1 to all four outputs.
    main.getDeviceManager().closeAudioDevice();
    FakeAudioDevice device(block, JackTestServer::rate, 2, 2);
    engine.audioDeviceAboutToStart(&device);
    ChannelStrip* strip = nullptr;
    for (const auto& s : main.getStrips())
        if (s->getType() == ChannelType::audio && strip == nullptr)
            strip = s.get();
    ASSERT_NE(strip, nullptr);
    auto record = strip->captureSettings();
    record.inputId = IoRouting::inputMonoId(1);
    record.outputId = IoRouting::outputRouterId(1);
    for (int n = 2; n <= 4; ++n)
        record.outputExtra[(size_t) n - 2] = IoRouting::outputRouterId(n);
    strip->applySettings(record);
    engine.updateOrder();

    std::atomic<bool> stop{false}, toneOn{false};
    std::thread player(
        [&]
        {
            AudioThreadPriority::applyToCallingThread(AudioThreadPriority::fallbackPriority);
            std::vector<float> in1(block), in2(block), out1(block), out2(block);
            const float* inputs[] = {in1.data(), in2.data()};
            float* outputs[] = {out1.data(), out2.data()};
            const jack_nframes_t start = jack_frame_time(probes[0]->handle());
            long written = 0, toneAt = -1;
            std::array<bool, 4> restarted{};
            while (!stop.load())
            {
                if ((long) (jack_frame_time(probes[0]->handle()) - start) + 2048 < written)
                {
                    // Waiting at real-time priority must give the core up, not spin.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                // Every output's stream starts again at the same distance before its tone leaves its
                // delay, so that their buffers hold the same: a stream that primed or ran dry apart from
                // the others keeps a different fill for seconds, as its drift correction is slow by
                // design. Each starts just before its own tone: a device that the loaded machine holds up
                // for cycles after the start plays behind until its stream has seen that it stays behind,
                // and that stretch is then as short for every output.
                if (toneOn.load() && toneAt < 0)
                    toneAt = written + 2048;
                for (int j = 0; j < 4 && toneAt >= 0; ++j)
                {
                    const long delayFrames =
                        std::lround(delaysMs[(size_t) j] * JackTestServer::rate / 1000.0);
                    if (!restarted[(size_t) j] && written >= toneAt + delayFrames - 2048)
                    {
                        engine.deviceOut(j).route.fifo.startStream(JackTestServer::rate);
                        restarted[(size_t) j] = true;
                    }
                }
                for (int i = 0; i < block; ++i)
                {
                    const long k = written + i - toneAt;
                    in1[(size_t) i] = toneAt >= 0 && k >= 0
                                          ? toneLevel * (float) std::sin(2.0 * M_PI * toneHz * (double) k /
                                                                         JackTestServer::rate)
                                          : 0.0f;
                }
                engine.audioDeviceIOCallbackWithContext(inputs, 2, outputs, 2, block, {});
                written += block;
            }
        });

    // The devices join the server's graph in their own time; their ports are connected through
    // messages, so the wait delivers them.
    const auto deliverMessages = []
    {
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::yield();
    };
    const bool taking = [&]
    {
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        while (juce::Time::getMillisecondCounter() < end)
        {
            bool all = true;
            for (int j = 0; j < 4; ++j)
                all = all && engine.deviceOut(j).route.takesAudio();
            if (all)
                return true;
            deliverMessages();
        }
        return false;
    }();
    // Half a second more lets every stream prime its buffer.
    probes[0]->record(JackTestServer::rate / 2, 20000, deliverMessages);

    // All four record about the same stretch of the server's time, then the tone starts. Each take starts
    // when its thread gets to it (on a loaded machine periods apart), and a probe held up misses cycles
    // of the server, so the onsets are compared by the server's frame times of their samples.
    const int length = 3 * JackTestServer::rate / 2;
    std::array<std::vector<float>, 4> takes;
    std::vector<std::thread> recorders;
    for (int j = 1; j < 4; ++j)
        recorders.emplace_back([&, j] { takes[(size_t) j] = probes[(size_t) j]->record(length); });
    std::thread starter(
        [&]
        {
            while (probes[0]->recordedSoFar() < JackTestServer::rate / 10 && !stop.load())
                std::this_thread::yield();
            toneOn.store(true);
        });
    takes[0] = probes[0]->record(length, 20000, deliverMessages);
    for (auto& t : recorders)
        t.join();
    stop.store(true);
    starter.join();
    player.join();
    engine.audioDeviceStopped();
    ASSERT_TRUE(taking) << "not every device took its stream";

    const float panLawDb = engine.effectSwitches().panLawDb.load();
    std::array<int, 4> onsets{};
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(probeNames[(size_t) j]);
        ASSERT_EQ(takes[(size_t) j].size(), (size_t) length);
        const double gain = juce::Decibels::decibelsToGain((double) (panLawDb + gainsDb[(size_t) j]));
        onsets[(size_t) j] = onsetOf(takes[(size_t) j], gain);
        ASSERT_GE(onsets[(size_t) j], 0) << "the tone never arrived";
        // The level a quarter second after the onset, when the 10 ms gain glide is long over.
        const int from = onsets[(size_t) j] + JackTestServer::rate / 20;
        ASSERT_LT(from + JackTestServer::rate / 5, length);
        const std::vector<float> steady(takes[(size_t) j].begin() + from,
                                        takes[(size_t) j].begin() + from + JackTestServer::rate / 5);
        // A mono channel at the centre plays each side at the pan law, then the output's own gain. The
        // level is the median of 10 ms windows (ten whole cycles each): a loaded machine can hold up the
        // feeding thread or a device's client for a few cycles, which leaves a short gap in one output's
        // stream, and a gap must not pass for a wrong gain; most windows must hold the level all the same.
        const double expectedDb = Signals::db(toneLevel) + panLawDb + gainsDb[(size_t) j];
        const int window = JackTestServer::rate / 100;
        std::vector<double> windowDb;
        for (int w = 0; w + window <= (int) steady.size(); w += window)
            windowDb.push_back(Signals::db(Signals::rms(steady, w, window) * std::sqrt(2.0)));
        std::vector<double> sorted = windowDb;
        std::nth_element(sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
        EXPECT_NEAR(sorted[sorted.size() / 2], expectedDb, 0.3);
        const auto holding =
            std::count_if(windowDb.begin(), windowDb.end(),
                          [expectedDb](double db) { return std::abs(db - expectedDb) < 0.3; });
        EXPECT_GE(holding * 4, (long) windowDb.size() * 3) << "the level held in too few 10 ms windows";
        EXPECT_NEAR(ToneMeasure::frequency(steady, JackTestServer::rate), toneHz, 5.0);
    }
    // Each output's buffer holds about as much as the others', so the onsets lie apart by the delays,
    // within a couple of the server's periods.
    for (int j = 1; j < 4; ++j)
    {
        // Frame times wrap around; their difference does not.
        const auto onsetsApart = (juce::int32)(probes[(size_t) j]->serverFrameOf(onsets[(size_t) j]) -
                                               probes[0]->serverFrameOf(onsets[0]));
        const double apartMs = 1000.0 * onsetsApart / (double) JackTestServer::rate;
        EXPECT_NEAR(apartMs, delaysMs[(size_t) j], 12.0) << probeNames[(size_t) j];
    }
}
