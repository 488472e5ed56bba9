// Effect tails and the retire list: nothing the audio thread may still hold is deleted at once.

#include "engine/AudioEngineChannel.h"

#include "effects/framework/EffectLevels.h"
#include "effects/framework/InsertEffect.h"

namespace
{
constexpr juce::int64 tailWaitBlocks = 3;
constexpr float quietPeak = 0.0005f;
constexpr juce::uint32 retireAgeMs = 500;
constexpr juce::int64 retireBlocks = 8;
} // namespace

void AudioEngine::addTailToEngine(std::unique_ptr<InsertEffect> effect, float gain)
{
    if (effect == nullptr)
        return;
    {
        const juce::SpinLock::ScopedLockType hold(tailLock);
        if ((int) pendingTails.size() < maxPendingTails)
        {
            // The vectors have room for every pending tail, so nothing here can fail or allocate.
            pendingTails.push_back(std::move(effect));
            pendingTailGains.push_back(gain);
            pendingTailBlocks.push_back(callbackCount.load());
            pendingTailProcessed.push_back(processedBlocks.load());
            return;
        }
    }
    retire(std::move(effect));
}

void AudioEngine::renderTails(float* const* outputs, int numOutputs, int n) noexcept
{
    const auto callbacks = callbackCount.load(std::memory_order_relaxed);
    const auto processed = processedBlocks.load(std::memory_order_relaxed);
    if (tailLock.tryEnter())
    {
        // A removed effect waits until the channel that ran it has certainly let go of it: three
        // callbacks, and three blocks that really ran the channels (dropped blocks do not count).
        size_t kept = 0;
        for (size_t i = 0; i < pendingTails.size(); ++i)
        {
            const bool waiting = callbacks < pendingTailBlocks[i] + tailWaitBlocks ||
                                 processed < pendingTailProcessed[i] + tailWaitBlocks ||
                                 (int) activeTails.size() >= maxActiveTails;
            if (!waiting)
            {
                ActiveTail tail;
                tail.effect = std::move(pendingTails[i]);
                tail.gain = pendingTailGains[i];
                activeTails.push_back(std::move(tail));
                continue;
            }
            if (kept != i)
            {
                pendingTails[kept] = std::move(pendingTails[i]);
                pendingTailGains[kept] = pendingTailGains[i];
                pendingTailBlocks[kept] = pendingTailBlocks[i];
                pendingTailProcessed[kept] = pendingTailProcessed[i];
            }
            ++kept;
        }
        pendingTails.resize(kept);
        pendingTailGains.resize(kept);
        pendingTailBlocks.resize(kept);
        pendingTailProcessed.resize(kept);
        tailLock.exit();
    }

    if (activeTails.empty())
        return;
    if (tailScratch.getNumSamples() < n)
        return; // sized at device start; never grown here

    const double rate = EngineRate::orFallback(sampleRate);
    const int quietLimit = (int) std::floor(rate * 0.5 / juce::jmax(n, 1));
    const int lifeLimit = (int) std::floor(rate * 20.0 / juce::jmax(n, 1));
    float* left = tailScratch.getWritePointer(0);
    float* right = tailScratch.getWritePointer(1);

    for (int t = (int) activeTails.size() - 1; t >= 0; --t)
    {
        auto& tail = activeTails[(size_t) t];
        juce::FloatVectorOperations::clear(left, n);
        juce::FloatVectorOperations::clear(right, n);
        tail.effect->process(left, right, n);
        const float peak = stereoBlockPeak(left, right, n);
        for (int ch = 0; ch < numOutputs; ++ch)
            if (outputs[ch] != nullptr)
                juce::FloatVectorOperations::addWithMultiply(outputs[ch], (ch % 2) == 0 ? left : right,
                                                             tail.gain, n);
        ++tail.blocks;
        tail.quietBlocks = peak < quietPeak ? tail.quietBlocks + 1 : 0;

        if (tail.blocks > lifeLimit || tail.quietBlocks > quietLimit)
        {
            if (!tailLock.tryEnter())
                continue; // tried again next block
            if (finishedTails.size() < finishedTails.capacity())
            {
                finishedTails.push_back(std::move(tail.effect));
                activeTails.erase(activeTails.begin() + t);
            }
            tailLock.exit();
        }
    }
}

void AudioEngine::collectTails()
{
    const juce::SpinLock::ScopedLockType hold(tailLock);
    for (auto& effect : finishedTails)
        retire(std::move(effect));
    finishedTails.clear();
    while ((int) pendingTails.size() > maxActiveTails)
    {
        retire(std::move(pendingTails.back()));
        pendingTails.pop_back();
        pendingTailGains.pop_back();
        pendingTailBlocks.pop_back();
        pendingTailProcessed.pop_back();
    }
}

void AudioEngine::retireObject(std::shared_ptr<void> object)
{
    try
    {
        retireList.push_back(
            {std::move(object), millisecondClock(), callbackCount.load(), processedBlocks.load()});
    }
    catch (const std::bad_alloc&)
    {
        // The entry could not be queued; the object is deleted with it, here.
    }
}

void AudioEngine::deleteRetired()
{
    if (retireList.empty())
        return;
    const juce::uint32 now = millisecondClock();
    const auto callbacks = callbackCount.load();
    const auto processed = processedBlocks.load();
    // Old enough in time, in callbacks and in blocks that ran the channels: a block dropped for its size
    // or for a busy lock has not yet let a channel drop the effect it ran last.
    auto oldEnough = [&](const RetiredEntry& entry)
    {
        return (juce::uint32)(now - entry.stampMs) > retireAgeMs &&
               (juce::uint64)(callbacks - entry.callbacks) >= (juce::uint64) retireBlocks &&
               processed - entry.blocks >= retireBlocks;
    };
    retireList.erase(std::remove_if(retireList.begin(), retireList.end(), oldEnough), retireList.end());
}
