#pragma once

#include "support/ChildProgram.h"

#include <jack/jack.h>
#include <juce_core/juce_core.h>

#include "support/ScopedEnvironment.h"
#include "support/ToneMeasure.h"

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

    JackTestServer()
        : name("tessaro-test-" + juce::String((int) ::getpid()) + "-" +
               juce::String(juce::Random::getSystemRandom().nextInt(1 << 30)))
    {
        // One server of these tests at a time on the machine: JACK keeps its servers and clients in a
        // machine-wide shared registry, and several servers starting and stopping at once on a loaded
        // machine refuse clients now and then. The lock lives in /tmp, so test runs of other build
        // folders wait too; it goes with the process, also when it dies.
        const auto lockPath = juce::File("/tmp").getChildFile("tessaro-jack-test-server-" +
                                                              juce::String((int) ::getuid()) + ".lock");
        lockFd =
            ::open(lockPath.getFullPathName().toRawUTF8(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd >= 0)
            ::flock(lockFd, LOCK_EX);
        environment.emplace("JACK_DEFAULT_SERVER", name.toRawUTF8());
        environment2.emplace("JACK_NO_AUDIO_RESERVATION", "1");
        process.start(juce::StringArray{"jackd", "-n", name, "-r", "-d", "dummy", "-r", juce::String(rate),
                                        "-p", juce::String(period), "-C", "2", "-P", "2"});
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

/** A JACK client that plays a sine into one port and records another, lock-free. */
class JackToneProbe
{
public:
    explicit JackToneProbe(double frequency, float amplitude) : frequency(frequency), amplitude(amplitude)
    {
        jack_status_t status{};
        client = jack_client_open("tessaro-probe", JackNoStartServer, &status);
        if (client == nullptr)
            return;
        tone = jack_port_register(client, "tone", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        probe = jack_port_register(client, "probe", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        recording.assign((size_t) JackTestServer::rate * 4, 0.0f);
        jack_set_process_callback(client, &JackToneProbe::process, this);
        jack_activate(client);
    }

    ~JackToneProbe()
    {
        if (client != nullptr)
        {
            jack_deactivate(client);
            jack_client_close(client);
        }
    }

    bool isOpen() const noexcept { return client != nullptr; }

    /** Waits (up to the limit) until other clients see both ports: the server shows a new port only from
        its next cycle on, which a loaded machine can hold up for seconds. */
    bool waitUntilPublished(int timeoutMs = 20000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            int count = 0;
            if (const char** ports = jack_get_ports(client, "^tessaro-probe:", nullptr, 0))
            {
                while (ports[count] != nullptr)
                    ++count;
                jack_free(ports);
            }
            if (count == 2)
                return true;
            juce::Thread::yield();
        }
        return false;
    }
    jack_client_t* handle() const noexcept { return client; }
    juce::String toneName() const { return jack_port_name(tone); }
    juce::String probeName() const { return jack_port_name(probe); }

    /** The level (dB) and frequency of one second of the probe's input, after a quarter second that
        lets the mixer's glides and a change of processing order settle. */
    double settledLevelDb(double& measuredFrequency)
    {
        record(JackTestServer::rate / 4);
        const auto take = record(JackTestServer::rate);
        measuredFrequency = ToneMeasure::frequency(take, JackTestServer::rate);
        return ToneMeasure::rmsDb(take, JackTestServer::rate);
    }

    /** Samples of the recording under way written so far; 0 while none is under way. */
    int recordedSoFar() const noexcept { return recordingOn.load() ? written.load() : 0; }

    /** Starts a new recording of the given length (at most 4 s) and waits until it is full, calling
        waitStep while it waits: a test on the message thread passes one that delivers messages, which
        the framework's JACK device needs to hear that its ports were connected. */
    template <typename WaitStep = void (*)()>
    std::vector<float> record(int samples, int timeoutMs = 20000, WaitStep waitStep = &juce::Thread::yield)
    {
        wanted.store(std::min<int>(samples, (int) recording.size()));
        written.store(0);
        recordingOn.store(true);
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (written.load() < wanted.load() && juce::Time::getMillisecondCounter() < end)
            waitStep();
        recordingOn.store(false);
        return {recording.begin(), recording.begin() + written.load()};
    }

private:
    static int process(jack_nframes_t frames, void* self)
    {
        static_cast<JackToneProbe*>(self)->run((int) frames);
        return 0;
    }

    void run(int frames)
    {
        auto* out = static_cast<float*>(jack_port_get_buffer(tone, (jack_nframes_t) frames));
        const double step = 2.0 * juce::MathConstants<double>::pi * frequency / JackTestServer::rate;
        for (int i = 0; i < frames; ++i)
        {
            out[i] = amplitude * (float) std::sin(phase);
            phase = std::fmod(phase + step, 2.0 * juce::MathConstants<double>::pi);
        }
        if (!recordingOn.load())
            return;
        auto* in = static_cast<const float*>(jack_port_get_buffer(probe, (jack_nframes_t) frames));
        int at = written.load();
        for (int i = 0; i < frames && at < wanted.load(); ++i)
            recording[(size_t) at++] = in[i];
        written.store(at);
    }

    const double frequency;
    const float amplitude;
    double phase = 0.0;
    jack_client_t* client = nullptr;
    jack_port_t* tone = nullptr;
    jack_port_t* probe = nullptr;
    std::vector<float> recording;
    std::atomic<int> wanted{0}, written{0};
    std::atomic<bool> recordingOn{false};
};

/** The mixer's own ports of one direction, sorted, leaving out the server's and the probe's. */
inline juce::StringArray mixerPorts(jack_client_t* client, unsigned long direction)
{
    juce::StringArray names;
    if (const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, direction))
    {
        for (int i = 0; ports[i] != nullptr; ++i)
        {
            const juce::String name(ports[i]);
            if (!name.startsWith("system:") && !name.startsWith("tessaro-probe"))
                names.add(name);
        }
        jack_free(ports);
    }
    names.sortNatural();
    return names;
}
