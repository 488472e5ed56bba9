#pragma once

#include <atomic>
#include <vector>

#include <juce_core/juce_core.h>

/** A media file decoded ahead of playback on its own thread.

    The producer thread opens the file, publishes its rate and length, and then keeps up to about ten
    seconds decoded from the position the consumer is reading at, in 32 reusable stereo chunks. The
    consumer (the audio thread) reads single frames with `sampleAt` without locks: each chunk carries a
    sequence number that is odd while the producer rewrites it, so a read that overlapped a rewrite is
    rejected. Owned through `std::shared_ptr`; the engine player and the media window share it.
*/
class PlayerStream
{
public:
    static constexpr int numChunks = 32;
    static constexpr int chunkSamples = 16384;
    /** The producer stops decoding this far beyond the wanted position. */
    static constexpr juce::int64 maxAhead = 0x7C000;
    /** A chunk that starts further than this beyond the wanted position may be reused. */
    static constexpr juce::int64 farAhead = 0x80000;
    /** Rate of the silent stream that stands in for a video without readable sound. */
    static constexpr double silentRate = 48000.0;

    /** One block of decoded frames. `start` and `count` are valid while `sequence` is even. The samples
        are only ever stored and loaded as atomics (`std::atomic_ref`), since the consumer may read a
        chunk while the producer rewrites it (and then rejects what it read). */
    struct Chunk
    {
        std::atomic<int> sequence{0};
        std::atomic<juce::int64> start{0};
        std::atomic<int> count{0};
        std::vector<float> left, right;
    };

    /** The decoding thread "Tessaro player stream". */
    class Producer : public juce::Thread
    {
    public:
        explicit Producer(PlayerStream& owner);
        void run() override;

    private:
        PlayerStream& stream;

        JUCE_DECLARE_NON_COPYABLE(Producer)
    };

    /** Starts decoding the file at once, on the producer thread at high priority. Thread: message. */
    explicit PlayerStream(const juce::String& filePath);
    /** Stops the producer (waiting for it) before the chunks go. Thread: message. */
    ~PlayerStream();

    /** The frame at `position` when it is decoded; false when it is not (yet) buffered.
        Thread: audio (no locks, no allocation). */
    bool sampleAt(juce::int64 position, float& left, float& right) noexcept;

    /** Asks the producer to stop soon without waiting for it. Thread: any. */
    void stopProducing();

    const juce::String path;
    /** Length in frames once known; -1 before. Published after `sampleRate`. */
    std::atomic<juce::int64> length{-1};
    std::atomic<double> sampleRate{0.0};
    std::atomic<bool> failed{false};
    Chunk chunks[numChunks];
    /** The frame the consumer reads at; the producer buffers from here. Written by the audio thread. */
    std::atomic<juce::int64> wantedPosition{0};
    /** The chunk that served the last read: where the next lookup starts. Audio thread only. */
    int lastChunk = 0;

private:
    Producer producer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayerStream)
};

/** The duration stored in the movie header of an MP4, MOV or M4V file, in seconds; 0 when the file has
    none that can be read. Thread: any. */
double mp4DurationSeconds(const juce::File& file);
