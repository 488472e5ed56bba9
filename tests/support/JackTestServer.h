#pragma once

#include "support/ChildProgram.h"

#include <jack/jack.h>
#include <juce_core/juce_core.h>

#include "support/ScopedEnvironment.h"
#include "support/ToneMeasure.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

/** A private JACK server on the dummy driver: its own server name, which JACK_DEFAULT_SERVER hands to
    every client of this process for the fixture's lifetime. */
class JackTestServer
{
public:
    static constexpr int rate = 48000;
    static constexpr int period = 256;

    /** The benchmarks' servers may run at another period, with real-time scheduling as jackd's own default
        gives it, and their messages (the xruns, with the client that was late) in a file. */
    struct Options
    {
        int periodFrames = period;
        bool realtime = false;
        juce::File log;
        /** The server's name, for a client that is to look for it before it starts; a fresh one when
            empty. */
        juce::String name;
    };

    /** The lock that each server of the tests holds for its whole life, machine-wide. */
    static juce::File lockFile()
    {
        return juce::File("/tmp").getChildFile("tessaro-jack-test-server-" + juce::String((int) ::getuid()) +
                                               ".lock");
    }

    /** A server name no other server of the tests has. */
    static juce::String freshName()
    {
        return "tessaro-test-" + juce::String((int) ::getpid()) + "-" +
               juce::String(juce::Random::getSystemRandom().nextInt(1 << 30));
    }

    JackTestServer() : JackTestServer(Options{}) {}

    explicit JackTestServer(const Options& options)
        : name(options.name.isNotEmpty() ? options.name : freshName())
    {
        // One server of these tests at a time on the machine: JACK keeps its servers and clients in a
        // machine-wide shared registry, and several servers starting and stopping at once on a loaded
        // machine refuse clients now and then. The lock lives in /tmp, so test runs of other build
        // folders wait too; it goes with the process, also when it dies. It is held from before the
        // server starts until it has ended, which tells scripts/prepare-jack.sh that JACK's shared
        // files are in use even while no jackd shows yet.
        lockFd =
            ::open(lockFile().getFullPathName().toRawUTF8(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd >= 0)
            ::flock(lockFd, LOCK_EX);
        environment.emplace("JACK_DEFAULT_SERVER", name.toRawUTF8());
        environment2.emplace("JACK_NO_AUDIO_RESERVATION", "1");
        // A server that ends removes JACK's metadata store, which other test processes may be opening:
        // the server of the tests leaves it in place.
        process.start(juce::StringArray{"env", "LD_PRELOAD=" TESSARO_KEEP_JACK_STORE, "jackd", "-n", name,
                                        options.realtime ? "-R" : "-r", "-d", "dummy", "-r",
                                        juce::String(rate), "-p", juce::String(options.periodFrames), "-C",
                                        "2", "-P", "2"},
                      options.log);
    }

    // Ended politely: a server that is killed outright leaves its entry in JACK's shared registry, and
    // after a handful of such runs no further server can start on the machine.
    ~JackTestServer()
    {
        process.stop();
        if (lockFd >= 0)
            ::close(lockFd);
    }
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    /** Waits (up to the limit) until the server takes clients. */
    bool waitUntilReady(int timeoutMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            jack_status_t status{};
            if (auto* client = jack_client_open("tessaro-probe-wait", JackNoStartServer, &status))
            {
                jack_client_close(client);
                return true;
            }
            if (process.hasEnded())
                return false;
            juce::Thread::yield();
        }
        return false;
    }

    const juce::String name;

private:
    int lockFd = -1;
    std::optional<ScopedEnvironment> environment, environment2;
    ChildProgram process;
};
