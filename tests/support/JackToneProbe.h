#pragma once

#include <gtest/gtest.h>

#include "support/JackTestServer.h"
#include "support/ToneMeasure.h"

#include <jack/jack.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

/** A JACK client that plays a sine into one port and records another, lock-free. */
class JackToneProbe
{
public:
    /** The client that writes what the probe records, asked at the start and the end of each of the
        probe's cycles: the number of its last finished block, or -1 while one is under way. */
    struct Upstream
    {
        virtual ~Upstream() = default;
        virtual juce::int64 lastFinishedBlock() const noexcept = 0;
    };

    /** One run of the probe's process callback in a recording. */
    struct Cycle
    {
        /** Where its samples begin in the take, and how many. */
        juce::uint32 at = 0, count = 0;
        /** The server's frame time at the cycle's start and at its end: apart when the probe ran over
            into the next cycle of the server. */
        juce::uint32 frame = 0, endFrame = 0;
        /** The upstream's block at the cycle's start and at its end. */
        juce::int64 upstream = notFollowed, upstreamAtEnd = notFollowed;
    };
    static constexpr juce::int64 underWayBlock = -1, notFollowed = -2;

    /** The client's name is "tessaro-probe" unless another is given (tests with several probes). */
    explicit JackToneProbe(double frequency, float amplitude, const char* clientName = "tessaro-probe")
        : frequency(frequency), amplitude(amplitude), clientName(clientName)
    {
        jack_status_t status{};
        client = jack_client_open(clientName, JackNoStartServer, &status);
        if (client == nullptr)
            return;
        tone = jack_port_register(client, "tone", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        probe = jack_port_register(client, "probe", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        recording.assign((size_t) JackTestServer::rate * 4, 0.0f);
        recordingFrames.assign(recording.size(), 0u);
        // A cycle is at least 16 frames, and one more marks a recording longer than this can hold.
        cycles.assign(recording.size() / 16 + 1, Cycle{});
        portSamples.assign(4096, 0.0f);
        jack_set_process_callback(client, &JackToneProbe::process, this);
        jack_on_info_shutdown(client, &JackToneProbe::onShutdown, this);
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

    /** Why the server shut the probe out (it ended, or it dropped the client), or empty while it has not.
        A probe shut out is called no more, so every wait of it ends at once, and the first to end so fails
        the test with the reason: it would otherwise wait out its whole limit and leave the test to
        report only that nothing came. */
    juce::String shutOutReason() const
    {
        return shutOut.load() ? juce::String::fromUTF8(shutdownText) : juce::String();
    }

    /** Waits (up to the limit) until other clients see both ports: the server shows a new port only from
        its next cycle on, which a loaded machine can hold up for seconds. */
    bool waitUntilPublished(int timeoutMs = 20000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end && !reportShutOut())
        {
            int count = 0;
            if (const char** ports = jack_get_ports(client, ("^" + clientName + ":").toRawUTF8(), nullptr, 0))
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

    /** The server's frame time of the last recording's sample at index: recordings that threads start
        apart (a loaded machine holds one up for periods) are compared on the server's clock, and a
        probe held up misses whole cycles of the server, so its samples are not all one frame apart. */
    juce::uint32 serverFrameOf(int index) const noexcept
    {
        return recordingFrames[(size_t) std::clamp<int>(index, 0, (int) recordingFrames.size() - 1)];
    }

    /** Follows the upstream's blocks from the next recording on (nullptr: none); it must outlive the
        probe or be followed no longer. */
    void follow(const Upstream* source) noexcept { upstream.store(source); }

    /** The stretches [begin, end) of the last recording that run on without a break: the probe ran in
        each cycle of the server and within it, and, with an upstream followed, each of its cycles
        recorded the upstream's next block whole. A break is the server's (an xrun, a cycle that one of
        the clients missed or ran over), not the sound's; within a stretch the sound is as the upstream
        made it. */
    std::vector<std::pair<int, int>> unbrokenStretches() const
    {
        std::vector<std::pair<int, int>> stretches;
        const Cycle* previous = nullptr;
        bool previousFresh = false;
        for (size_t i = 0; i < std::min<size_t>(cyclesTaken.load(), cycles.size()); ++i)
        {
            const auto& c = cycles[i];
            // A cycle during which the upstream wrote may have read its block half old, half new.
            const bool whole =
                c.frame == c.endFrame && c.upstream == c.upstreamAtEnd && c.upstream != underWayBlock;
            if (!whole)
            {
                previous = nullptr;
                previousFresh = false;
                continue;
            }
            // Fresh: the next cycle of the server, and exactly one upstream block since the cycle before,
            // which so took its input from that cycle's tone. Two fresh cycles in a row carry on the
            // upstream's sound; any other starts a stretch of its own, as its first sample joins nothing.
            const bool fresh = previous != nullptr && previous->at + previous->count == c.at &&
                               c.frame == previous->frame + previous->count &&
                               (c.upstream == notFollowed || c.upstream == previous->upstream + 1);
            if (fresh && previousFresh)
                stretches.back().second = (int) (c.at + c.count);
            else
                stretches.emplace_back((int) c.at, (int) (c.at + c.count));
            previous = &c;
            previousFresh = fresh;
        }
        return stretches;
    }

    /** Samples of the recording under way written so far; 0 while none is under way. */
    int recordedSoFar() const noexcept
    {
        const auto done = progress.load();
        return underWay.load() && generationOf(done) == generation.load() ? (int) samplesOf(done) : 0;
    }

    /** Starts a new recording of the given length (at most 4 s) and waits until it is full, calling
        waitStep while it waits: a test on the message thread passes one that delivers messages, which
        the framework's JACK device needs to hear that its ports were connected. The length may be
        shortened while it records (endRecordingAfter). Thread: one at a time. */
    template <typename WaitStep = void (*)()>
    std::vector<float> record(int samples, int timeoutMs = 20000, WaitStep waitStep = &juce::Thread::yield)
    {
        // Each recording is an order of its own number: a cycle that began under an earlier order can
        // neither carry its count over into this one nor go on writing where this one reads.
        const auto wanted = (juce::uint32) std::clamp<int>(samples, 0, (int) recording.size());
        const auto mine = generation.load() + 1;
        generation.store(mine);
        order.store(pack(mine, wanted));
        underWay.store(true);
        const auto asked = [this, mine]
        {
            const auto o = order.load();
            return generationOf(o) == mine ? samplesOf(o) : 0u;
        };
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        auto done = progress.load();
        while ((generationOf(done) != mine || samplesOf(done) < asked()) &&
               juce::Time::getMillisecondCounter() < end && !reportShutOut())
        {
            waitStep();
            done = progress.load();
        }
        const int taken = generationOf(done) == mine ? (int) samplesOf(done) : 0;
        if (taken < (int) asked())
            stopWriting(end + 1000u);
        underWay.store(false);
        return {recording.begin(), recording.begin() + taken};
    }

    /** Ends the recording under way once it holds `more` samples beyond those written so far (never
        beyond its own length); the sample it then ends at, or 0 with none under way. A test that acts
        once the recording has come so far, and wants the recording to go on after it acted, starts a
        long one and ends it so: a recording of its own fixed length may be over before a thread that a
        loaded machine holds up sees that it has begun. Thread: any but the recording's. */
    int endRecordingAfter(int more) noexcept
    {
        auto asked = order.load();
        while (underWay.load() && generationOf(asked) == generation.load())
        {
            const auto done = progress.load();
            const auto from = generationOf(done) == generationOf(asked) ? samplesOf(done) : 0u;
            const auto endAt =
                std::min<juce::uint32>(from + (juce::uint32) std::max(more, 0), samplesOf(asked));
            // The recording's own thread may have ended the order meanwhile: that one stands.
            if (order.compare_exchange_weak(asked, pack(generationOf(asked), endAt)))
                return (int) endAt;
        }
        return 0;
    }

private:
    static int process(jack_nframes_t frames, void* self)
    {
        static_cast<JackToneProbe*>(self)->run((int) frames);
        return 0;
    }

    /** JACK's thread, as a signal handler would run: the reason is copied, then published. */
    static void onShutdown(jack_status_t, const char* reason, void* self)
    {
        auto& me = *static_cast<JackToneProbe*>(self);
        std::strncpy(me.shutdownText, reason != nullptr ? reason : "", sizeof(me.shutdownText) - 1);
        me.shutOut.store(true);
    }

    /** True once the server has shut the probe out; the first wait that sees it fails the test. */
    bool reportShutOut() const
    {
        if (!shutOut.load())
            return false;
        if (!shutOutReported.exchange(true))
            ADD_FAILURE() << "the JACK server shut the probe " << clientName << " out: " << shutOutReason();
        return true;
    }

    static juce::uint64 pack(juce::uint32 orderNumber, juce::uint32 samples) noexcept
    {
        return ((juce::uint64) orderNumber << 32) | samples;
    }
    static juce::uint32 generationOf(juce::uint64 packed) noexcept { return (juce::uint32)(packed >> 32); }
    static juce::uint32 samplesOf(juce::uint64 packed) noexcept { return (juce::uint32) packed; }

    /** After a recording that did not fill in time: an order for nothing, and a wait (up to the limit)
        until the process cycle has taken it, so no cycle still writes while the samples are copied. */
    void stopWriting(juce::uint32 until)
    {
        const auto stop = generation.load() + 1;
        generation.store(stop);
        order.store(pack(stop, 0));
        // A probe shut out runs no cycle that could take it.
        while (generationOf(progress.load()) != stop && juce::Time::getMillisecondCounter() < until &&
               !shutOut.load())
            juce::Thread::yield();
    }

    void run(int frames)
    {
        // Asked before the tone is written: an upstream block under way while this cycle runs may read
        // the tone half written as well.
        const auto* source = upstream.load();
        const auto upstreamAtStart = source != nullptr ? source->lastFinishedBlock() : notFollowed;
        const auto cycleFrame = jack_last_frame_time(client);
        auto* out = static_cast<float*>(jack_port_get_buffer(tone, (jack_nframes_t) frames));
        const double step = 2.0 * juce::MathConstants<double>::pi * frequency / JackTestServer::rate;
        for (int i = 0; i < frames; ++i)
        {
            out[i] = amplitude * (float) std::sin(phase);
            phase = std::fmod(phase + step, 2.0 * juce::MathConstants<double>::pi);
        }
        const auto asked = order.load();
        if (generationOf(asked) != takenGeneration)
        {
            takenGeneration = generationOf(asked);
            at = 0;
            cycleCount = 0;
            cyclesTaken.store(0);
            progress.store(pack(takenGeneration, 0));
        }
        // An order shortened while this cycle's recording ran may end before what is written already.
        const auto count =
            std::min<juce::uint32>((juce::uint32) frames, samplesOf(asked) > at ? samplesOf(asked) - at : 0u);
        if (count == 0)
            return;
        const auto* in = static_cast<const float*>(jack_port_get_buffer(probe, (jack_nframes_t) frames));
        for (juce::uint32 i = 0; i < count; ++i)
            recordingFrames[at + i] = cycleFrame + i;
        for (juce::uint32 done = 0; done < count;)
        {
            const auto part = std::min<juce::uint32>(count - done, (juce::uint32) portSamples.size());
            takeFromPort(in + done, portSamples.data(), part);
            std::copy(portSamples.begin(), portSamples.begin() + part, recording.begin() + at + done);
            done += part;
        }
        // A recording with more cycles than there is room for keeps its last slot marked broken.
        auto& cycle = cycles[std::min<size_t>(cycleCount, cycles.size() - 1)];
        cycle.at = at;
        cycle.count = count;
        cycle.frame = cycleFrame;
        cycle.endFrame = cycleCount + 1 < cycles.size() ? jack_last_frame_time(client) : cycleFrame + 1;
        cycle.upstream = upstreamAtStart;
        cycle.upstreamAtEnd = source != nullptr ? source->lastFinishedBlock() : notFollowed;
        cycleCount = std::min<size_t>(cycleCount + 1, cycles.size());
        cyclesTaken.store(cycleCount);
        at += count;
        progress.store(pack(takenGeneration, at));
    }

    /** Copies what the upstream client wrote into the port in this cycle to the cycle's own samples.
        JACK hands the buffer over through futexes in its shared memory, which the thread sanitizer
        cannot see: its suppression names this function alone, which touches nothing else. */
    __attribute__((noinline)) static void takeFromPort(const float* port, float* to, juce::uint32 count)
    {
        for (juce::uint32 i = 0; i < count; ++i)
            to[i] = port[i];
    }

    const double frequency;
    const float amplitude;
    const juce::String clientName;
    jack_client_t* client = nullptr;
    jack_port_t* tone = nullptr;
    jack_port_t* probe = nullptr;
    std::vector<float> recording, portSamples;
    /** The server's frame time of each recorded sample, and the recording's cycles. */
    std::vector<juce::uint32> recordingFrames;
    std::vector<Cycle> cycles;
    std::atomic<size_t> cyclesTaken{0};
    std::atomic<const Upstream*> upstream{nullptr};
    /** The recording asked for and how far the process cycle has come, each with its order number. */
    std::atomic<juce::uint64> order{0}, progress{0};
    /** The test's side: the last order number given, and whether a recording is under way. */
    std::atomic<juce::uint32> generation{0};
    std::atomic<bool> underWay{false};
    /** Set once by the server's shutdown notice, with its reason. */
    char shutdownText[256] = {};
    std::atomic<bool> shutOut{false};
    mutable std::atomic<bool> shutOutReported{false};
    /** The process cycle's own side. */
    double phase = 0.0;
    juce::uint32 takenGeneration = 0, at = 0;
    size_t cycleCount = 0;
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
