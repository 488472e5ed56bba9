#include "plugins/InstrumentMidiQueue.h"

#include <cstring>

static_assert((InstrumentMidiQueue::capacity & (InstrumentMidiQueue::capacity - 1)) == 0,
              "the cell index is the position masked");

InstrumentMidiQueue::InstrumentMidiQueue() : cells(std::make_unique<Cell[]>((size_t) capacity))
{
    // A cell is free for the writer whose position equals its sequence, and holds a message for the
    // reader when the sequence is one past the reader's position.
    for (int i = 0; i < capacity; ++i)
        cells[(size_t) i].sequence.store((juce::uint32) i, std::memory_order_relaxed);
}

bool InstrumentMidiQueue::add(const juce::MidiMessage& message) noexcept
{
    return add(message.getRawData(), message.getRawDataSize(), juce::Time::getMillisecondCounterHiRes());
}

bool InstrumentMidiQueue::add(const juce::uint8* data, int size, double arrivalMs) noexcept
{
    if (data == nullptr || size <= 0 || size > maxMessageBytes)
    {
        dropped.fetch_add(1);
        return false;
    }
    auto position = writePosition.load(std::memory_order_relaxed);
    Cell* cell = nullptr;
    for (;;)
    {
        cell = &cells[position & (capacity - 1)];
        const auto sequence = cell->sequence.load(std::memory_order_acquire);
        const auto lead = (juce::int32)(sequence - position);
        if (lead == 0)
        {
            if (writePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                break;
        }
        else if (lead < 0)
        {
            // The reader has not freed this cell yet: the queue is full.
            dropped.fetch_add(1);
            return false;
        }
        else
        {
            position = writePosition.load(std::memory_order_relaxed);
        }
    }
    std::memcpy(cell->bytes, data, (size_t) size);
    cell->size = size;
    cell->arrivalMs = arrivalMs;
    cell->sequence.store(position + 1, std::memory_order_release);
    return true;
}

int InstrumentMidiQueue::drainInto(juce::MidiBuffer& buffer, int numSamples, int maxBufferBytes) noexcept
{
    return drainInto(buffer, numSamples, maxBufferBytes, juce::Time::getMillisecondCounterHiRes());
}

int InstrumentMidiQueue::drainInto(juce::MidiBuffer& buffer, int numSamples, int maxBufferBytes,
                                   double nowMs) noexcept
{
    const double samplesPerMs = sampleRate.load() * 0.001;
    const int last = juce::jmax(0, numSamples - 1);
    int used = buffer.data.size();
    int moved = 0;
    for (;;)
    {
        auto& cell = cells[readPosition & (capacity - 1)];
        // A writer that took this cell but has not finished it holds the ones after it back too, so
        // the order of arrival is kept.
        if (cell.sequence.load(std::memory_order_acquire) != readPosition + 1)
            break;
        if (used + cell.size + eventOverheadBytes > maxBufferBytes)
            break;
        const double age = juce::jmax(0.0, nowMs - cell.arrivalMs) * samplesPerMs;
        const int at = age >= (double) last ? 0 : last - (int) age;
        buffer.addEvent(cell.bytes, cell.size, at);
        used += cell.size + eventOverheadBytes;
        cell.sequence.store(readPosition + (juce::uint32) capacity, std::memory_order_release);
        ++readPosition;
        ++moved;
    }
    return moved;
}
