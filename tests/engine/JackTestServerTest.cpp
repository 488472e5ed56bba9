// The tests' own JACK server.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/JackToneProbe.h"

#include <optional>
#include <thread>

#include <sys/file.h>
#include <sys/stat.h>

namespace
{
/** The inode of a file, or 0 when there is none. */
ino_t inodeOf(const juce::File& file)
{
    struct stat info = {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
}

/** The source tree's scripts folder: this file's own path is given whole or relative to the build folder,
    the one above the test binary that holds the build's cache. */
juce::File scriptsFolder()
{
    auto build = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    while (!build.getChildFile("CMakeCache.txt").existsAsFile() && build.getParentDirectory() != build)
        build = build.getParentDirectory();
    return build.getChildFile(__FILE__).getParentDirectory().getParentDirectory().getSiblingFile("scripts");
}
} // namespace

TEST(JackTestServer, JacksMetadataStoreOutlivesTheServer)
{
    // Guards the other test processes: a JACK client that opens the store while it is removed dies of
    // a bus error. The same files afterwards, not ones that another process made again.
    const auto store = juce::File("/dev/shm").getChildFile("jack_db-" + juce::String((int) ::getuid()));
    ino_t before[2] = {};
    {
        JackTestServer server;
        ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
        before[0] = inodeOf(store.getChildFile("metadata.db"));
        before[1] = inodeOf(store.getChildFile("__db.001"));
        ASSERT_NE(before[0], 0u);
        ASSERT_NE(before[1], 0u);
    }
    EXPECT_EQ(inodeOf(store.getChildFile("metadata.db")), before[0]);
    EXPECT_EQ(inodeOf(store.getChildFile("__db.001")), before[1]);
}

TEST(JackTestServer, TheSetUpScriptLeavesJacksSharedMemoryAloneWhileATestServerStarts)
{
    // Guards the servers of a test run beside another run that readies JACK: a server on its way up
    // shows no jackd yet, and the script, seeing none, removed JACK's registry and shared memory from
    // under it, so that its clients broke mid-test ("Cannot connect to server socket"). The servers'
    // lock is held here as a starting server holds it; a file in JACK's own pattern stands for its
    // memory.
    const auto script = scriptsFolder().getChildFile("prepare-jack.sh");
    ASSERT_TRUE(script.existsAsFile()) << script.getFullPathName();
    const int lock = ::open(JackTestServer::lockFile().getFullPathName().toRawUTF8(),
                            O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const auto memory = juce::File("/dev/shm")
                            .getChildFile("jack-" + juce::String((int) ::getuid()) + "-starting-" +
                                          juce::String((int) ::getpid()));
    ASSERT_TRUE(memory.replaceWithText("in use"));

    ChildProgram prepare;
    ASSERT_TRUE(prepare.start({"bash", script.getFullPathName()}));
    EXPECT_EQ(prepare.waitForExit(120000), 0);
    EXPECT_TRUE(memory.existsAsFile()) << "removed while a test server held its lock";

    memory.deleteFile();
    ::close(lock);
}

TEST(JackTestServer, ARecordingEndsWhereItWasEndedBeforeItsLength)
{
    // Guards the tests that act on a recording under way: one ended early ends at the sample named,
    // with all the samples before it, not at its own length, and a shortening comes to nothing once
    // the recording is over.
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
    JackToneProbe probe(500.0, 0.25f);
    ASSERT_TRUE(probe.isOpen());
    ASSERT_TRUE(probe.waitUntilPublished());
    ASSERT_EQ(jack_connect(probe.handle(), probe.toneName().toRawUTF8(), probe.probeName().toRawUTF8()), 0);

    constexpr int length = JackTestServer::rate * 4, tenth = JackTestServer::rate / 10;
    std::vector<float> take;
    std::thread recorder([&] { take = probe.record(length); });
    const auto end = juce::Time::getMillisecondCounter() + 20000u;
    while (probe.recordedSoFar() < tenth && juce::Time::getMillisecondCounter() < end)
        juce::Thread::yield();
    const int seen = probe.recordedSoFar();
    const int endsAt = probe.endRecordingAfter(tenth);
    recorder.join();
    ASSERT_GE(seen, tenth) << "the recording did not begin";
    ASSERT_GE(endsAt, seen + tenth);
    ASSERT_LT(endsAt, length);
    EXPECT_EQ((int) take.size(), endsAt);
    // The tone looped back into the probe: the take is sound through to its end, not a tail of zeros.
    EXPECT_GT(ToneMeasure::rmsDb(std::vector<float>(take.end() - tenth, take.end()), JackTestServer::rate),
              -20.0);

    EXPECT_EQ(probe.endRecordingAfter(tenth), 0);
}

TEST(JackTestServer, AProbeShutOutByItsServerEndsItsWaitsAndFailsTheTestWithTheReason)
{
    // Guards the tests that wait on the probe: a server that goes away calls the probe no more, and its
    // waits went on to their limits, so that the test said only that nothing came, or nothing at all
    // when its own limit ended it first. The recording keeps what came before.
    std::optional<JackTestServer> server;
    server.emplace();
    ASSERT_TRUE(server->waitUntilReady()) << "jackd did not start";
    JackToneProbe probe(500.0, 0.25f);
    ASSERT_TRUE(probe.isOpen());
    ASSERT_TRUE(probe.waitUntilPublished());
    ASSERT_EQ(jack_connect(probe.handle(), probe.toneName().toRawUTF8(), probe.probeName().toRawUTF8()), 0);
    EXPECT_TRUE(probe.shutOutReason().isEmpty());

    constexpr int length = JackTestServer::rate * 4, tenth = JackTestServer::rate / 10;
    std::vector<float> take;
    bool begun = false, publishedAfter = true;
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        std::thread recorder([&] { take = probe.record(length); });
        const auto end = juce::Time::getMillisecondCounter() + 20000u;
        while (probe.recordedSoFar() < tenth && juce::Time::getMillisecondCounter() < end)
            juce::Thread::yield();
        begun = probe.recordedSoFar() >= tenth;
        server.reset();
        recorder.join();
        publishedAfter = probe.waitUntilPublished();
    }
    ASSERT_TRUE(begun) << "the recording did not begin";
    const auto reason = probe.shutOutReason();
    EXPECT_FALSE(reason.isEmpty()) << "the probe did not hear that its server ended";
    EXPECT_FALSE(publishedAfter);
    EXPECT_GE((int) take.size(), tenth);
    EXPECT_LT((int) take.size(), length);
    // One failure for the probe, however many of its waits ended so, which names the probe and the reason.
    ASSERT_EQ(failures.size(), 1);
    const juce::String message(failures.GetTestPartResult(0).message());
    EXPECT_TRUE(message.contains("the JACK server shut the probe tessaro-probe out: ")) << message;
    EXPECT_TRUE(reason.isNotEmpty() && message.endsWith(reason)) << message;
}
