#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "engine/DelayedRelease.h"

/** Retrospective Record: a stereo ring that always holds the last 304 seconds of one source, so that a
    moment can be saved after it happened.

    The block appends its chosen source every block (`write`). The ring is replaced without a lock: a
    new ring is published with one atomic exchange and the old one is deleted on the message thread
    3000 ms later, long after the block has let go of it.
*/
class RetroRecorder
{
public:
    static constexpr double ringSeconds = 304.0;
    static constexpr int releaseDelayMs = 3000;
    /** Rates at or below this get no ring. */
    static constexpr double minSampleRate = 1000.0;

    /** The ring the block writes into. */
    struct Ring
    {
        double sampleRate = 0.0;
        /** Samples per channel. */
        int capacity = 0;
        juce::AudioBuffer<float> audio;
        /** Samples ever written; the next write goes to writeCount mod capacity. Written by the block
            only; readers may find the newest samples still being written. The samples themselves are
            written and read as relaxed atomics, so a reader racing the block sees old or new values,
            never torn ones. */
        std::atomic<juce::int64> writeCount{0};
        /** Only tests set it, never the running program: copyNewest calls it once it has taken the
            write count and before it copies a sample, so that a test can lap the ring at that very
            moment. Mutable, because readers hold the ring as const. */
        mutable std::function<void()> positionTakenHook;
    };

    /** A finished retrospective recording, shared and never changed once made. */
    struct Take
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
    };

    RetroRecorder() = default;
    /** Lets go of the current ring (the block must no longer run). */
    ~RetroRecorder();

    /** Samples per channel of a ring at this rate: ceil(rate x 304); 0 when the rate gets no ring or the
        ring would not fit an int. Thread: any. */
    static int capacityFor(double rate) noexcept;

    /** Switches recording on or off; the current value changes nothing. Thread: message. */
    void setEnabled(bool on);
    /** Records another source (see `source`); a change drops the material of the old one.
        Thread: message. */
    void setSource(int sourceId);
    /** Goes back to master 1, dropping the ring's material when the source was another.
        Thread: message. */
    void resetSource();

    /** Publishes a new empty ring for the current rate, or none when disabled or the rate is 1000 Hz or
        less. The ring's memory is written through before it is published, so the block's writes take no
        page faults. A failed allocation throws before anything is exchanged, so the old ring stays.
        Thread: any (the message thread or the device thread's start callback). */
    void rebuild();

    /** The device-start entry: takes the device's rate and rebuilds. Never throws: when the ring cannot
        be made, recording runs without one (the previous ring, made for another rate, is released) and
        `false` is returned, with `lastBuildFailed` set until a later build succeeds.
        Thread: any (the device thread's start callback). */
    bool prepare(double deviceSampleRate) noexcept;

    /** Appends n samples; the left side stands in for a missing right one. Nothing without a ring, a
        left signal or samples. Thread: audio (no locks, no allocation). */
    void write(const float* left, const float* right, int numSamples) noexcept;

    /** Copies the newest samples of the ring, at most `maxSamples` and at most what is valid, into a
        take; null when there is no ring or nothing recorded. Thread: any but audio. */
    std::shared_ptr<const Take> takeNewest(juce::int64 maxSamples) const;
    /** The same from a ring held by the caller, so that a long copy can run on a thread of its own
        while the block goes on writing. Samples the block may have overwritten during the copy (the
        oldest ones, within half a second of being lapped) are dropped from the start.
        Thread: any but audio. */
    static std::shared_ptr<const Take> copyNewest(const Ring& ring, juce::int64 maxSamples);

    /** Copies the frames after `position` (moved on by the count copied) into the buffer, at most its
        size; 0 without a ring or with fewer than two channels. `gap` is set when frames were lost: the
        position was ahead of the ring, fell behind its oldest frames (it then starts half a second
        inside them) or the block may have overwritten frames during the copy. Thread: message. */
    int read(juce::int64& position, juce::AudioBuffer<float>& buffer, bool& gap) const;

    /** Writes a take as WAV (32-bit float when `asFloat`, else 24-bit) or, for the extensions ".aif" and
        ".aiff", as 24-bit AIFF; any other extension becomes ".wav". The new file is complete under a
        hidden name before it replaces one of the same name. Returns an empty text on success, else why
        nothing or not everything was written; `writtenAs` gets the file's real name, so that a changed
        extension can be told. Thread: any. */
    static juce::String saveToFile(const Take& take, const juce::File& file, bool asFloat,
                                   juce::File* writtenAs = nullptr);

    /** The current ring, or null. Thread: any. */
    const Ring* currentRing() const noexcept { return ring.load(std::memory_order_acquire); }
    /** The current ring, kept alive for as long as the caller holds it (also after it was replaced).
        Thread: any but audio. */
    std::shared_ptr<const Ring> shareRing() const;

    std::atomic<bool> enabled{true};
    /** 0 = master 1; 1..4999 = a channel's post-insert output (type x 100 + number + 1);
        5001..5384 = bus (id - 5000). */
    std::atomic<int> source{0};
    std::atomic<double> sampleRate{0.0};
    std::atomic<bool> lastBuildFailed{false};

private:
    static std::shared_ptr<Ring> makeRing(double rate);
    /** Publishes `fresh` (may be null) and keeps the ring it replaces for the block's grace time. */
    void publish(std::shared_ptr<Ring> fresh);

    /** The block reads the plain pointer; `owned` holds the same ring for readers off the block. */
    std::atomic<Ring*> ring{nullptr};
    std::shared_ptr<Ring> owned;
    mutable std::mutex ownedLock;
    DelayedRelease retired{releaseDelayMs};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RetroRecorder)
};
