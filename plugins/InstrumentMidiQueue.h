#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

/** The MIDI on its way to one hosted instrument: any number of threads add messages (the MIDI input
    threads of the router, the message thread's panic and reset), the audio thread alone takes them
    out per block. Bounded and lock-free in both directions, so neither side ever waits for the other
    and the audio thread never takes a lock. Each message is stamped on arrival and placed in the
    block by its age, one block behind real time, so notes keep their spacing within a block.
*/
class InstrumentMidiQueue
{
public:
    /** Messages that fit at once; the audio thread empties the queue at every block. */
    static constexpr int capacity = 1024;
    /** The longest message kept: every channel and system message, and short system-exclusive ones. */
    static constexpr int maxMessageBytes = 48;
    /** What one message takes of a MIDI buffer besides its bytes: its position and size. */
    static constexpr int eventOverheadBytes = 6;

    InstrumentMidiQueue();

    /** Queues a message stamped now; false, the message dropped and counted, when the queue is full or
        the message is empty or longer than maxMessageBytes. Thread: any (several at once; no locks, no
        allocation) */
    bool add(const juce::MidiMessage& message) noexcept;
    /** The same with the arrival time given on the high-resolution millisecond counter. */
    bool add(const juce::uint8* data, int size, double arrivalMs) noexcept;

    /** The sample rate used to place messages in a block. Thread: any */
    void setSampleRate(double rate) noexcept { sampleRate.store(rate > 0.0 ? rate : 48000.0); }

    /** Moves the queued messages, oldest first, into the buffer of a block of numSamples that ends now:
        a message is placed by its age (older than the block: at its start), and no more go in than
        maxBufferBytes of buffer data hold, so a buffer reserved to that size never grows; the rest
        stay for the next block. Returns the number moved. Thread: audio (one consumer; no locks, no
        allocation) */
    int drainInto(juce::MidiBuffer& buffer, int numSamples, int maxBufferBytes) noexcept;
    /** The same for a block ending at nowMs on the high-resolution millisecond counter. */
    int drainInto(juce::MidiBuffer& buffer, int numSamples, int maxBufferBytes, double nowMs) noexcept;

    /** Messages refused because the queue was full or they were too long. Thread: any */
    int droppedCount() const noexcept { return dropped.load(); }

private:
    struct Cell
    {
        std::atomic<juce::uint32> sequence{0};
        int size = 0;
        double arrivalMs = 0.0;
        juce::uint8 bytes[maxMessageBytes] = {};
    };

    std::unique_ptr<Cell[]> cells;
    std::atomic<juce::uint32> writePosition{0};
    juce::uint32 readPosition = 0; // the audio thread's own
    std::atomic<double> sampleRate{48000.0};
    std::atomic<int> dropped{0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InstrumentMidiQueue)
};
