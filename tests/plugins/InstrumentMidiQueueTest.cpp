// The hosted instruments' MIDI queue: placement in the block by age, order, the buffer's byte limit, a
// full queue, and several writers against the audio thread's reader.
#include <gtest/gtest.h>

#include "plugins/FakeInstrument.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginStateStore.h"
#include "plugins/InstrumentMidiQueue.h"
#include "setup/MidiRouter.h"

#include <atomic>
#include <thread>

namespace
{
// Keeps the buffer's order but drops the sample positions.
std::vector<juce::MidiMessage> messagesOf(const juce::MidiBuffer& buffer)
{
    std::vector<juce::MidiMessage> out;
    for (const auto meta : buffer)
        out.push_back(meta.getMessage());
    return out;
}

// Gives the arrival time explicitly, so a placement can be checked without the real clock. False
// means the queue refused the message.
bool addAt(InstrumentMidiQueue& queue, const juce::MidiMessage& m, double arrivalMs)
{
    return queue.add(m.getRawData(), m.getRawDataSize(), arrivalMs);
}
} // namespace

TEST(InstrumentMidiQueue, AMessageIsPlacedInTheBlockByItsAge)
{
    // 48 samples per millisecond; the block of 480 samples (10 ms) ends at 1000 ms.
    InstrumentMidiQueue queue;
    queue.setSampleRate(48000.0);
    struct Case
    {
        double arrivalMs;
        int position;
    };
    // The position is 479 minus the age in samples, held within the block. An age of 5 ms is 240
    // samples and gives 239. At 990 ms the sum is -1 and becomes 0, as does anything older, while
    // an arrival after the block's end counts as age zero.
    const Case cases[] = {{1000.0, 479}, {995.0, 239}, {999.5, 455}, {990.0, 0}, {900.0, 0}, {1005.0, 479}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(addAt(queue, juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), c.arrivalMs));
        juce::MidiBuffer buffer;
        // Each drain empties the queue again, so every case starts with its own message alone.
        EXPECT_EQ(queue.drainInto(buffer, 480, 4096, 1000.0), 1);
        ASSERT_EQ(buffer.getNumEvents(), 1);
        EXPECT_EQ(buffer.getFirstEventTime(), c.position) << "arrived at " << c.arrivalMs << " ms";
    }
}

TEST(InstrumentMidiQueue, NoMoreGoesInThanTheBufferHoldsAndTheRestKeepsItsOrder)
{
    InstrumentMidiQueue queue;
    // All ten share one arrival time, so only the order of adding can keep them apart.
    for (int note = 0; note < 10; ++note)
        ASSERT_TRUE(addAt(queue, juce::MidiMessage::noteOn(1, 40 + note, (juce::uint8) 100), 0.0));

    // A note takes 3 bytes and 6 of bookkeeping: 30 bytes hold three.
    juce::MidiBuffer buffer;
    // Three notes take 27 bytes and a fourth would need 36, which is over the limit of 30.
    EXPECT_EQ(queue.drainInto(buffer, 256, 30, 100.0), 3);
    auto got = messagesOf(buffer);
    ASSERT_EQ(got.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got[(size_t) i].getNoteNumber(), 40 + i);

    // What the buffer holds already counts against the limit.
    EXPECT_EQ(queue.drainInto(buffer, 256, 30 + 9, 100.0), 1);
    buffer.clear();
    // Notes 40 to 42 went in the first drain and 43 in the second, so the six left are 44 to 49.
    EXPECT_EQ(queue.drainInto(buffer, 256, 4096, 100.0), 6);
    got = messagesOf(buffer);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got.front().getNoteNumber(), 44);
    EXPECT_EQ(got.back().getNoteNumber(), 49);
}

TEST(InstrumentMidiQueue, AFullQueueRefusesAndCountsAndTakesMessagesAgainOnceEmptied)
{
    InstrumentMidiQueue queue;
    const auto note = juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100);
    for (int i = 0; i < InstrumentMidiQueue::capacity; ++i)
        ASSERT_TRUE(queue.add(note)) << i;
    EXPECT_FALSE(queue.add(note));
    EXPECT_EQ(queue.droppedCount(), 1);

    juce::uint8 longSysex[InstrumentMidiQueue::maxMessageBytes] = {};
    EXPECT_FALSE(queue.add(juce::MidiMessage::createSysExMessage(longSysex, (int) sizeof(longSysex))))
        << "with its two framing bytes it is too long to be kept";
    EXPECT_EQ(queue.droppedCount(), 2);

    juce::MidiBuffer buffer;
    // 65536 bytes have room for 7281 notes of 9 bytes, so the queue's capacity and not the byte
    // limit decides how many come out.
    buffer.ensureSize(1 << 16);
    EXPECT_EQ(queue.drainInto(buffer, 512, 1 << 16), InstrumentMidiQueue::capacity);
    EXPECT_TRUE(queue.add(note));
}

TEST(InstrumentMidiQueue, SeveralWritersAgainstTheReaderLoseNothingAndKeepEachWritersOrder)
{
    InstrumentMidiQueue queue;
    constexpr int writers = 4;
    constexpr int perWriter = 16000; // counted in the controller number and value, 14 bits
    // Holds the writers back until all of them exist, so that they compete for the queue from the
    // start.
    std::atomic<bool> go{false};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back(
            [&, w]
            {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < perWriter; ++i)
                {
                    // The channel names the writer, and the count is split into two 7-bit halves.
                    // For i = 300 the controller is 2 and the value 44, which the reader joins
                    // again as 2 * 128 + 44. 16000 stays below the 16384 that 14 bits can hold.
                    const auto m = juce::MidiMessage::controllerEvent(w + 1, (i >> 7) & 127, i & 127);
                    // A full queue refuses: this writer waits for the reader, as no real input does.
                    while (!queue.add(m))
                        std::this_thread::yield();
                }
                // Raised after the writer's last add, so once it reaches the number of writers
                // every message has been queued.
                done.fetch_add(1);
            });

    // Holds the count expected next from each writer. Only the reading thread touches it, so it
    // needs no lock.
    int next[writers] = {};
    int received = 0;
    bool inOrder = true;
    juce::MidiBuffer buffer;
    buffer.ensureSize(8192);
    go.store(true);
    auto drainOnce = [&]
    {
        // What the buffer already holds counts against the byte limit. Without the clear it would
        // fill up, nothing more would be drained, and the writers would wait forever on a full
        // queue.
        buffer.clear();
        queue.drainInto(buffer, 256, 8192);
        for (const auto meta : buffer)
        {
            const auto m = meta.getMessage();
            const int w = m.getChannel() - 1;
            const int i = (m.getControllerNumber() << 7) | m.getControllerValue();
            // The range checks come first, so a stray channel never indexes next. A lost, repeated
            // or swapped message fails the comparison, and inOrder then stays false.
            inOrder = inOrder && w >= 0 && w < writers && i == next[w];
            if (w >= 0 && w < writers)
                next[w] = i + 1;
            ++received;
        }
    };
    // Drains while the writers run, since joining them first could hang on a full queue.
    while (done.load() < writers)
        drainOnce();
    for (auto& t : threads)
        t.join();
    // Messages added after the loop's last drain are still queued here. One drain takes at most
    // 910 controllers, 8192 bytes at 9 each, hence a second one.
    drainOnce();
    drainOnce();

    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, writers * perWriter);
}

TEST(InstrumentMidiQueue, NotesFromTheRouterReachAHostedInstrumentOnItsPortAndChannel)
{
    auto instance = std::make_unique<FakeInstrument>();
    auto* fake = instance.get();
    PluginStateStore states;
    HostedPluginEffect effect(std::move(instance), 0x40000001, true, states);
    ASSERT_TRUE(effect.layoutOk);
    effect.prepare(48000.0, 256);

    MidiRouter router;
    // The route takes port "keys" on channel 1 into the effect's own collector. The note on
    // channel 2 and the one from "drums" match no route, so two of the four messages arrive.
    router.setRoutes({{"keys", 1, effect.midiCollector, {}}});
    router.dispatch("keys", juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100));
    router.dispatch("keys", juce::MidiMessage::noteOn(2, 62, (juce::uint8) 100));
    router.dispatch("drums", juce::MidiMessage::noteOn(1, 36, (juce::uint8) 100));
    router.dispatch("keys", juce::MidiMessage::noteOff(1, 60));

    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    effect.processWithKey(left.data(), right.data(), nullptr, nullptr, 256);
    ASSERT_EQ(fake->events.size(), 2u);
    EXPECT_TRUE(fake->events[0].message.isNoteOn());
    EXPECT_EQ(fake->events[0].message.getNoteNumber(), 60);
    EXPECT_TRUE(fake->events[1].message.isNoteOff());
    // No arrival times are given to the router, so the test counts loud samples instead of
    // expecting one at a fixed index.
    int sounded = 0;
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i] > 0.4f && right[i] > 0.4f)
            ++sounded;
    EXPECT_EQ(sounded, 1) << "the note-on is heard once on both sides";

    // A reset silences every channel through the same queue, at the next block.
    fake->events.clear();
    effect.reset();
    effect.processWithKey(left.data(), right.data(), nullptr, nullptr, 256);
    int allSoundOff = 0;
    // Counts only all-sound-off messages, so anything else in the block would not disturb the
    // result of one per MIDI channel.
    for (const auto& e : fake->events)
        allSoundOff += e.message.isAllSoundOff() ? 1 : 0;
    EXPECT_EQ(allSoundOff, 16);
}
