/*
 * Sets up a channel record's initial targets, sizes its audio buffers, and moves its six block
 * buffers between the record's own storage and places the caller gives. The setters for extra
 * inputs store a value first and move the change counts after it. Sizing also ends with a change
 * count, since a block may otherwise rely on what it found before. Block buffers must be sized
 * before they are placed elsewhere, because sizing points them back at the record's own storage.
 */
#include "engine/AudioEngineChannel.h"

#include <algorithm>

AudioEngine::Channel::Channel()
{
    for (auto& v : extraOutputIds)
        v.value.store(0, std::memory_order_relaxed);
    // Empty is -1 here, not 0: a code below 0 means no application, while the source ids use 0 for
    // none.
    for (auto& v : extraAppCodes)
        v.store(-1, std::memory_order_relaxed);
    for (auto& v : extraInputIds)
        v.store(0, std::memory_order_relaxed);
    for (int i = 0; i < numSends; ++i)
    {
        sendTargets[(size_t) i].value.store(0, std::memory_order_relaxed);
        sendGains[(size_t) i].value.store(0.0f, std::memory_order_relaxed);
        sendPre[(size_t) i].value.store(false, std::memory_order_relaxed);
        sendMuted[(size_t) i].value.store(false, std::memory_order_relaxed);
        sendDelay[(size_t) i].value.store(0, std::memory_order_relaxed);
    }
    // Gains 0 and 3 carry left to left and right to right, 1 and 2 are the cross terms, so a new
    // channel passes its pair unchanged.
    const float identity[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        panMatrixA[i].value.store(identity[i], std::memory_order_relaxed);
        panMatrixB[i].value.store(identity[i], std::memory_order_relaxed);
    }
    for (int i = 0; i < numInserts; ++i)
    {
        inserts[(size_t) i].value.store(nullptr, std::memory_order_relaxed);
        insertBypassed[(size_t) i].value.store(false, std::memory_order_relaxed);
    }
}

AudioEngine::Channel::~Channel() = default;

namespace
{
/** Stores the slot's new value and then moves the change count, so a block that sees the count moved
    finds the value too; nothing when the slot holds it already. */
template <std::size_t size>
void setSlot(std::array<std::atomic<int>, size>& slots, int slot, int value,
             std::atomic<juce::uint32>& changes, AudioEngine::Channel& channel) noexcept
{
    // An equal value returns before the counts move, so repeated writes don't end a channel's
    // rest.
    if (slot < 0 || slot >= (int) size || slots[(size_t) slot].load(std::memory_order_relaxed) == value)
        return;
    slots[(size_t) slot].store(value, std::memory_order_relaxed);
    changes.fetch_add(1, std::memory_order_release);
    // Moved last: a resting channel watches only the record's count, and once that wakes it, the
    // extra inputs' count has already moved.
    channel.noteRecordChange();
}
} // namespace

void AudioEngine::Channel::setExtraAppCode(int slot, int code) noexcept
{
    setSlot(extraAppCodes, slot, code, extraInputChanges, *this);
}

void AudioEngine::Channel::setExtraInputId(int slot, int sourceId) noexcept
{
    setSlot(extraInputIds, slot, sourceId, extraInputChanges, *this);
}

void AudioEngine::Channel::sizeBlockBuffers(int maxBlock)
{
    // A negative block size counts as 0 and gives empty buffers.
    const auto n = (size_t) juce::jmax(0, maxBlock);
    for (auto* v : {&auxLeft, &auxRight, &delayedLeft, &delayedRight})
        v->assign(n, 0.0f);
    ownBlockBuffers.assign(n * numBlockBuffers, 0.0f);
    int k = 0;
    for (auto* buffer : blockBuffers())
    {
        // Must follow the assign above, which may reallocate. With n = 512, the third buffer in
        // the list, faderLeft, starts at sample 1024.
        buffer->samples = ownBlockBuffers.data() + n * (size_t) k++;
        buffer->length = (int) n;
    }
    // Zero makes no claim about cleared frames, so the next silent block clears the pairs itself.
    postClearFrames = faderClearFrames = 0;
    sendBlockLeft.assign(n * numSends, 0.0f);
    sendBlockRight.assign(n * numSends, 0.0f);
    noteRecordChange();
}

void AudioEngine::Channel::sizeDelayRings()
{
    inputDelayLeft.assign((size_t) inputDelayRingLength, 0.0f);
    inputDelayRight.assign((size_t) inputDelayRingLength, 0.0f);
    // One vector holds all eight sends' rings: 4096 x 8 = 32768 samples a side.
    sendDelayLeft.assign((size_t) (sendDelayRingLength * numSends), 0.0f);
    sendDelayRight.assign((size_t) (sendDelayRingLength * numSends), 0.0f);
    outputDelayLeft.assign((size_t) outputDelayRingLength, 0.0f);
    outputDelayRight.assign((size_t) outputDelayRingLength, 0.0f);
    noteRecordChange();
}

void AudioEngine::Channel::placeBlockBuffers(float* const* places) noexcept
{
    int k = 0;
    for (auto* buffer : blockBuffers())
    {
        float* place = places[k++];
        // A buffer already in its place is not copied onto itself; only the pointer changes hands,
        // the length stays.
        if (place != buffer->samples)
            std::copy_n(buffer->samples, buffer->length, place);
        buffer->samples = place;
    }
}

void AudioEngine::Channel::bringBlockBuffersHome() noexcept
{
    const auto n = (size_t) blockBufferLength();
    // With storage shorter than six blocks of the current length, the buffers stay where they are,
    // as copying would run past its end.
    if (ownBlockBuffers.size() < n * numBlockBuffers)
        return;
    float* places[numBlockBuffers];
    for (int k = 0; k < numBlockBuffers; ++k)
        places[k] = ownBlockBuffers.data() + n * (size_t) k;
    placeBlockBuffers(places);
}

AudioEngine::Channel::BufferLengths AudioEngine::Channel::bufferLengths() const noexcept
{
    // The shorter side counts, so an index below the reported length is valid in both vectors.
    auto length = [](const auto& left, const auto& right)
    { return (int) juce::jmin(left.size(), right.size()); };
    BufferLengths lengths;
    lengths.work = length(workLeft, workRight);
    lengths.post = length(postLeft, postRight);
    lengths.aux = length(auxLeft, auxRight);
    lengths.fader = length(faderLeft, faderRight);
    lengths.inputDelay = length(inputDelayLeft, inputDelayRight);
    lengths.sendDelay = length(sendDelayLeft, sendDelayRight);
    lengths.outputDelay = length(outputDelayLeft, outputDelayRight);
    lengths.keyDelay = length(keyDelayLeft, keyDelayRight);
    return lengths;
}
