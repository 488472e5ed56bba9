#include "platform/AppAudioCapture.h"

#include "support/AppStart.h"
#include "support/PulseTestServer.h"
#include "support/Signals.h"
#include "support/ToneMeasure.h"

#include <gtest/gtest.h>

#include <mutex>

namespace
{
/** Collects what a capture delivers, from the capture's thread. */
struct Recorder
{
    std::mutex lock;
    std::vector<float> left;

    AppAudioCapture::FrameSink sink()
    {
        return [this](const float* frames, int count)
        {
            const std::lock_guard<std::mutex> g(lock);
            for (int i = 0; i < count; ++i)
                left.push_back(frames[2 * i]);
        };
    }

    size_t size()
    {
        const std::lock_guard<std::mutex> g(lock);
        return left.size();
    }

    /** The last `frames` frames, once `atLeast` frames in all (at least that many) have arrived. */
    std::vector<float> last(size_t frames, size_t atLeast, int timeoutMs)
    {
        atLeast = std::max(atLeast, frames);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (size() < atLeast && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep(10);
        const std::lock_guard<std::mutex> g(lock);
        if (left.size() < atLeast)
            return {};
        return {left.end() - (std::ptrdiff_t) frames, left.end()};
    }
};

template <typename Condition> bool waitUntil(Condition c, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!c())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep(10);
    }
    return true;
}

bool lists(AppAudioCapture::SessionLister& lister, int pid)
{
    bool answered = false;
    for (const auto& p : lister.list(1000, &answered))
        if (p.pid == pid)
            return answered;
    return false;
}

std::unique_ptr<AppAudioCapture::Stream> startRunning(int pid, Recorder& recorder)
{
    auto stream = AppAudioCapture::startStream(pid, recorder.sink(), {});
    waitUntil([&] { return stream->state() != AppAudioCapture::Stream::State::starting; }, 5000);
    return stream;
}
} // namespace

TEST(AppAudioCapture, ListerSeesAPlayingProcessAndForgetsItWhenItEnds)
{
    TESSARO_REQUIRE_PULSE_SERVER(server);
    AppAudioCapture::SessionLister lister;
    auto* player = server.play(server.writeTone("tone.wav", 1000.0, 0.5f, 20.0));
    ASSERT_NE(player, nullptr);

    ASSERT_TRUE(waitUntil([&] { return lists(lister, player->processId()); }, 5000));
    player->stop();
    EXPECT_TRUE(waitUntil([&] { return !lists(lister, player->processId()); }, 5000));
}

TEST(AppAudioCapture, CapturesTheToneOfTheTargetProcessTreeOnly)
{
    TESSARO_REQUIRE_PULSE_SERVER(server);
    AppAudioCapture::SessionLister lister;
    // The first application plays from below a shell, so only its process tree leads to it.
    ChildProgram shell;
    const auto toneA = server.writeTone("a.wav", 1000.0, 0.5f, 20.0);
    ASSERT_TRUE(shell.start(
        {"/bin/sh", "-c",
         "\"" + findProgram("paplay").getFullPathName() + "\" \"" + toneA.getFullPathName() + "\"; true"}));
    auto* playerB =
        server.play(server.writeTone("b.wav", 440.0, 0.25f, 20.0), server.playerCopy("otherplay"));
    ASSERT_NE(playerB, nullptr);
    ASSERT_TRUE(waitUntil(
        [&] { return lists(lister, playerB->processId()) && lister.list(1000).size() == 2; }, 5000));

    Recorder a, b;
    auto captureA = startRunning(shell.processId(), a);
    auto captureB = startRunning(playerB->processId(), b);
    ASSERT_EQ(captureA->state(), AppAudioCapture::Stream::State::running) << captureA->error();
    ASSERT_EQ(captureB->state(), AppAudioCapture::Stream::State::running) << captureB->error();
    EXPECT_EQ(captureA->rate(), 48000.0);

    const auto heardA = a.last(48000, 0, 8000);
    const auto heardB = b.last(48000, 0, 8000);
    ASSERT_FALSE(heardA.empty());
    ASSERT_FALSE(heardB.empty());
    EXPECT_NEAR(ToneMeasure::frequency(heardA, 48000.0), 1000.0, 2.0);
    EXPECT_NEAR(ToneMeasure::rmsDb(heardA), 20.0 * std::log10(0.5 / std::sqrt(2.0)), 0.5);
    EXPECT_NEAR(ToneMeasure::frequency(heardB, 48000.0), 440.0, 1.0);
    EXPECT_NEAR(ToneMeasure::rmsDb(heardB), 20.0 * std::log10(0.25 / std::sqrt(2.0)), 0.5);
}

TEST(AppAudioCapture, AbsentServerFailsAtOnceWithAReason)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("tessaro-noserver-", "", false);
    const char* old = std::getenv("PULSE_SERVER");
    const std::string saved = old != nullptr ? old : "";
    setenv("PULSE_SERVER", ("unix:" + folder.getChildFile("native").getFullPathName()).toRawUTF8(), 1);

    const auto started = juce::Time::getMillisecondCounter();
    AppAudioCapture::SessionLister lister;
    bool answered = true;
    EXPECT_TRUE(lister.list(1000, &answered).empty());
    EXPECT_FALSE(answered) << "no server is no answer, not a list of nothing";
    Recorder r;
    std::atomic<int> changes{0};
    auto stream = AppAudioCapture::startStream(AppAudioCapture::ownProcessId(), r.sink(), [&] { ++changes; });
    EXPECT_TRUE(waitUntil([&] { return stream->state() == AppAudioCapture::Stream::State::failed; }, 3000));
    EXPECT_LT(juce::Time::getMillisecondCounter() - started, 3000u);
    EXPECT_EQ(changes.load(), 1);
    EXPECT_TRUE(stream->error().startsWith("Application capture could not start (0x")) << stream->error();
    EXPECT_TRUE(stream->error().contains("virtual cable")) << stream->error();

    if (old != nullptr)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

TEST(AppAudioCapture, ListerTriesAnAbsentServerAgainAfterAWaitThatDoublesAndFindsItOnceItRuns)
{
    // Guards against a lister that looks for a server that is not there at every listing.
    ASSERT_TRUE(PulseTestServer::installed()) << "pulseaudio, paplay or pactl is not installed";
    PulseTestServer server;
    std::atomic<juce::int64> now{5000};
    AppAudioCapture::SessionLister lister([&] { return now.load(); });
    const auto answers = [&]
    {
        bool answered = false;
        lister.list(5000, &answered);
        return answered;
    };
    constexpr juce::int64 first = AppAudioCapture::SessionLister::firstRetryMs;
    EXPECT_FALSE(answers()) << "no server runs yet";
    now += first;
    EXPECT_FALSE(answers()) << "no server runs yet";
    ASSERT_TRUE(server.start()) << server.problem.toStdString();

    struct Case
    {
        juce::int64 at;
        bool answered;
    };
    // The second try in vain waits twice as long as the first.
    for (const auto [at, answered] : {Case{2 * first - 1, false}, Case{2 * first, true}})
    {
        now = 5000 + first + at;
        EXPECT_EQ(answers(), answered) << at << " ms after the second try";
    }

    // A server that went away is looked for again at once; after that try in vain the wait starts
    // afresh from the first one.
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return !answers(); }, 5000));
    EXPECT_FALSE(answers());
    ASSERT_TRUE(server.start()) << server.problem.toStdString();
    EXPECT_FALSE(answers()) << "the server is not tried again before the first wait is over";
    now += first;
    EXPECT_TRUE(answers());
}

namespace
{
juce::String pactl(const juce::StringArray& arguments)
{
    juce::ChildProcess p;
    juce::StringArray all{findProgram("pactl").getFullPathName()};
    all.addArray(arguments);
    if (!p.start(all))
        return {};
    auto out = p.readAllProcessOutput();
    p.waitForProcessToFinish(3000);
    return out;
}

/** The streams playing on the server now. */
int playingStreams()
{
    int count = 0;
    for (const auto& line : juce::StringArray::fromLines(pactl({"list", "short", "sink-inputs"})))
        count += line.trim().isNotEmpty() ? 1 : 0;
    return count;
}

/** Moves every playing stream of the server to the named device. */
void moveAllStreamsTo(const juce::String& sink)
{
    for (const auto& line : juce::StringArray::fromLines(pactl({"list", "short", "sink-inputs"})))
        if (line.trim().isNotEmpty())
            pactl({"move-sink-input", line.upToFirstOccurrenceOf("\t", false, false).trim(), sink});
}
} // namespace

TEST(AppAudioCapture, MixesEveryStreamOfTheTreeIncludingLaterAndMovedOnes)
{
    TESSARO_REQUIRE_PULSE_SERVER(server);
    const auto player = findProgram("paplay").getFullPathName();
    const auto high = server.writeTone("high.wav", 1000.0, 0.3f, 30.0);
    const auto low = server.writeTone("low.wav", 600.0, 0.2f, 30.0);
    auto* outsider = server.play(server.writeTone("outsider.wav", 440.0, 0.3f, 30.0));
    ASSERT_NE(outsider, nullptr);

    // The second stream of the tree starts only after the capture runs.
    ChildProgram shell;
    ASSERT_TRUE(shell.start({"/bin/sh", "-c",
                             "\"" + player + "\" \"" + high.getFullPathName() + "\" & sleep 0.7; \"" +
                                 player + "\" \"" + low.getFullPathName() + "\"; wait"}));
    Recorder r;
    auto capture = startRunning(shell.processId(), r);
    ASSERT_EQ(capture->state(), AppAudioCapture::Stream::State::running) << capture->error();
    // The outsider and both of the tree's, the later one among them, before anything is measured: a
    // loaded machine may start the later player well after its pause.
    ASSERT_TRUE(waitUntil([] { return playingStreams() >= 3; }));
    ASSERT_EQ(playingStreams(), 3);

    // The last second of 1.5 s heard from now on.
    const auto measure = [&](const char* when)
    {
        const auto heard = r.last(48000, r.size() + 72000, 8000);
        ASSERT_FALSE(heard.empty()) << when;
        EXPECT_NEAR(Signals::db(Signals::amplitudeAt(heard, 1000.0, 48000.0, 0, 48000)), Signals::db(0.3),
                    0.5)
            << when;
        EXPECT_NEAR(Signals::db(Signals::amplitudeAt(heard, 600.0, 48000.0, 0, 48000)), Signals::db(0.2), 0.5)
            << when;
        EXPECT_LT(Signals::db(Signals::amplitudeAt(heard, 440.0, 48000.0, 0, 48000)), -50.0) << when;
    };
    measure("both streams playing");

    // Moving a stream to another device ends its monitor on the server; the capture takes it again.
    pactl({"load-module", "module-null-sink", "sink_name=tessaro_other", "rate=44100"});
    moveAllStreamsTo("tessaro_other");
    for (const auto& line : juce::StringArray::fromLines(pactl({"list", "short", "sink-inputs"})))
        if (line.trim().isNotEmpty())
            ASSERT_NE(juce::StringArray::fromTokens(line, "\t", "")[1], "0")
                << line; // all left the first device
    measure("after the move");
}

namespace
{
/** Stereo values whose left and right channels count up from `from` in steps of one frame. */
std::vector<float> ramp(int from, int frames)
{
    std::vector<float> v;
    for (int i = 0; i < frames; ++i)
    {
        v.push_back((float) (from + i));
        v.push_back((float) (from + i));
    }
    return v;
}
} // namespace

TEST(AppAudioCaptureMix, AlignsMonitorsThatDeliverInLargeBurstsOneAfterTheOther)
{
    // A loaded server or client hands on a large burst of every monitor at once; the capture reads
    // one monitor's burst before the other's. Each burst here is 30 ms, the second comes 2 ms later.
    Recorder r;
    AppAudioCapture::MonitorMix mix(r.sink());
    const int a = mix.add(), b = mix.add();
    double now = 1000.0;
    for (int burst = 0; burst < 4; ++burst, now += 30.0)
    {
        const auto up = ramp(burst * 1440, 1440);
        mix.deliver(a, up.data(), up.size(), now);
        mix.deliver(b, up.data(), up.size(), now + 2.0);
    }
    const auto heard = r.last(4 * 1440, 0, 0);
    ASSERT_EQ(heard.size(), 4u * 1440u) << "one monitor's sound was cut or shifted";
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], 2.0f * (float) i) << "frame " << i;
}

TEST(AppAudioCaptureMix, AMonitorThatStopsDeliveringCountsAsSilentAfterABoundedWait)
{
    Recorder r;
    AppAudioCapture::MonitorMix mix(r.sink());
    const int a = mix.add(), b = mix.add();
    const auto both = ramp(0, 480);
    mix.deliver(a, both.data(), both.size(), 0.0);
    mix.deliver(b, both.data(), both.size(), 1.0);
    ASSERT_EQ(r.size(), 480u);

    // The second stream pauses: the first is held back only for a while, then flows alone.
    double now = 10.0;
    int from = 480;
    for (; now < 1000.0 && r.size() == 480u; now += 10.0, from += 480)
    {
        const auto up = ramp(from, 480);
        mix.deliver(a, up.data(), up.size(), now);
    }
    EXPECT_LE(now, 160.0) << "a paused stream held the others back too long";
    ASSERT_EQ(r.size(), (size_t) from) << "nothing of the first stream may be lost";
    for (size_t i = 480; i < r.size(); ++i)
        ASSERT_EQ(r.left[i], (float) i) << "frame " << i;

    // Once it delivers again it is mixed in from where the mix stands, and waited for again.
    const auto again = ramp(0, 480);
    mix.deliver(b, again.data(), again.size(), now);
    const auto up = ramp(from, 480);
    mix.deliver(a, up.data(), up.size(), now + 1.0);
    ASSERT_EQ(r.size(), (size_t) from + 480u);
    for (int i = 0; i < 480; ++i)
        ASSERT_EQ(r.left[(size_t) (from + i)], (float) (from + 2 * i)) << "frame " << i;

    // A monitor that ends hands on what the other delivered.
    const auto rest = ramp(0, 100);
    mix.deliver(a, rest.data(), rest.size(), now + 2.0);
    mix.remove(b, now + 3.0);
    EXPECT_EQ(r.size(), (size_t) from + 580u);
}

namespace
{
/** The threads of this process that run a sound-server main loop, by the name the library gives them. */
int mainLoopThreads()
{
    int count = 0;
    for (const auto& task : juce::RangedDirectoryIterator(juce::File("/proc/self/task"), false, "*",
                                                          juce::File::findDirectories))
        if (task.getFile().getChildFile("comm").loadFileAsString().trim() == "threaded-ml")
            ++count;
    return count;
}
} // namespace

// One main loop serves every capture: two captures started and stopped in either order run on the same
// loop thread, which ends with the last of them.
TEST(AppAudioCapture, CapturesShareOneMainLoopThatEndsWithTheLast)
{
    TESSARO_REQUIRE_PULSE_SERVER(server);
    ASSERT_EQ(AppAudioCapture::usersOfSharedLoop(), 0);
    const int before = mainLoopThreads();
    for (const bool firstEndsFirst : {true, false})
    {
        SCOPED_TRACE(firstEndsFirst ? "the first ends first" : "the second ends first");
        Recorder a, b;
        auto first = startRunning(AppAudioCapture::ownProcessId(), a);
        auto second = startRunning(AppAudioCapture::ownProcessId(), b);
        ASSERT_EQ(first->state(), AppAudioCapture::Stream::State::running) << first->error();
        ASSERT_EQ(second->state(), AppAudioCapture::Stream::State::running) << second->error();
        EXPECT_EQ(AppAudioCapture::usersOfSharedLoop(), 2);
        EXPECT_EQ(mainLoopThreads(), before + 1) << "both captures on one loop";

        auto& ending = firstEndsFirst ? first : second;
        auto& staying = firstEndsFirst ? second : first;
        ending.reset();
        EXPECT_EQ(AppAudioCapture::usersOfSharedLoop(), 1);
        EXPECT_EQ(mainLoopThreads(), before + 1) << "the loop goes on for the other capture";
        EXPECT_EQ(staying->state(), AppAudioCapture::Stream::State::running) << staying->error();

        staying.reset();
        EXPECT_EQ(AppAudioCapture::usersOfSharedLoop(), 0);
        EXPECT_TRUE(waitUntil([&] { return mainLoopThreads() == before; }, 10000))
            << "the loop's thread ends with the last capture: " << mainLoopThreads() - before << " left";
    }
}

// The lister's connection lives on the captures' loop too, so no second loop thread of ours is ever
// inside the sound server's library beside the first: whichever of the two is made or ended first,
// one loop thread serves both and ends with the last.
TEST(AppAudioCapture, TheListerAndACaptureShareOneMainLoopWhicheverComesOrGoesFirst)
{
    TESSARO_REQUIRE_PULSE_SERVER(server);
    auto* player = server.play(server.writeTone("tone.wav", 1000.0, 0.5f, 20.0));
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(AppAudioCapture::usersOfSharedLoop(), 0);
    const int before = mainLoopThreads();
    struct Case
    {
        bool listerFirst, listerEndsFirst;
    };
    for (const auto [listerFirst, listerEndsFirst] :
         {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}})
    {
        SCOPED_TRACE(juce::String(listerFirst ? "lister made first" : "capture made first") + ", " +
                     (listerEndsFirst ? "lister ends first" : "capture ends first"));
        Recorder r;
        std::unique_ptr<AppAudioCapture::SessionLister> lister;
        std::unique_ptr<AppAudioCapture::Stream> capture;
        if (listerFirst)
            lister = std::make_unique<AppAudioCapture::SessionLister>();
        capture = startRunning(player->processId(), r);
        if (!listerFirst)
            lister = std::make_unique<AppAudioCapture::SessionLister>();
        ASSERT_EQ(capture->state(), AppAudioCapture::Stream::State::running) << capture->error();
        EXPECT_TRUE(waitUntil([&] { return lists(*lister, player->processId()); }, 5000));
        EXPECT_EQ(AppAudioCapture::usersOfSharedLoop(), 2);
        EXPECT_EQ(mainLoopThreads(), before + 1) << "the lister and the capture on one loop";

        if (listerEndsFirst)
        {
            lister.reset();
            EXPECT_EQ(mainLoopThreads(), before + 1) << "the loop goes on for the capture";
            const size_t had = r.size();
            EXPECT_TRUE(waitUntil([&] { return r.size() > had; }, 5000)) << "the capture still delivers";
        }
        else
        {
            capture.reset();
            EXPECT_EQ(mainLoopThreads(), before + 1) << "the loop goes on for the lister";
            bool answered = false;
            lister->list(5000, &answered);
            EXPECT_TRUE(answered) << "the lister still lists";
        }
        EXPECT_EQ(AppAudioCapture::usersOfSharedLoop(), 1);

        lister.reset();
        capture.reset();
        EXPECT_EQ(AppAudioCapture::usersOfSharedLoop(), 0);
        EXPECT_TRUE(waitUntil([&] { return mainLoopThreads() == before; }, 10000))
            << "the loop's thread ends with the last: " << mainLoopThreads() - before << " left";
    }
}
