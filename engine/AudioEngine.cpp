#include "engine/AudioEngineChannel.h"

#include "engine/AudioThreadPriority.h"
#include "engine/ChannelBlockArena.h"
#include "engine/ChannelProcessing.h"
#include "engine/EngineOrder.h"

#include "effects/framework/InsertEffect.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "platform/CycleClock.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <new>
#include <vector>

AudioEngine::AudioEngine(PeerAudioLink& jamBridge)
    : order(std::make_unique<EngineOrder>()), blockArena(std::make_unique<ChannelBlockArena>()),
      bridge(jamBridge), processing(std::make_unique<ChannelProcessing>(*this, routing))
{
    // The clock that times channels and inserts calibrates here, never on the audio thread.
    CycleClock::ticksPerSecond();
    for (int k = 0; k < EngineRecorders::numDeviceOuts; ++k)
        recorders.deviceOut(k).route.useDevices(&cables);
    channels.reserve(1024);
    pendingTails.reserve(maxPendingTails);
    pendingTailGains.reserve(maxPendingTails);
    pendingTailBlocks.reserve(maxPendingTails);
    pendingTailProcessed.reserve(maxPendingTails);
    activeTails.reserve(maxActiveTails);
    finishedTails.reserve(maxFinishedTails);
    laneScratch.reserve(256);
}

AudioEngine::~AudioEngine()
{
    // Before anything a worker's job could touch goes; a retired pool's workers still read the
    // audio thread's priority.
    livePool.store(nullptr);
    pool->stop();
    poolRetirer.finish();
    // A record left in the engine outlives the arena: it takes its samples home.
    for (auto* channel : channels)
        if (blockArena->contains(*channel))
            channel->bringBlockBuffersHome();
    monitorEffect.reset();
    // Tails and retired objects go with their members; nothing runs them any more.
    // Released last: an order-update message still queued finds the engine gone.
    aliveToken.reset();
}

void AudioEngine::addChannelToEngine(Channel& channel)
{
    // Allocate before the lock: every block that finds the lock taken is silent.
    const int blockSize = maxBlock;
    channel.sizeBlockBuffers(blockSize);
    channel.sizeDelayRings();
    {
        const LockHolder hold(*this, "addChannel");
        if (maxBlock != blockSize) // a device start ran in between
            channel.sizeBlockBuffers(maxBlock);

        channels.push_back(&channel);
        order->add(channel);
        channel.solo.countInto(&soloChanges);
        soloListChanged = true;
    }
    latency.forget();
    requestOrderUpdate();
}

void AudioEngine::removeChannelFromEngine(Channel& channel)
{
    {
        const LockHolder hold(*this, "removeChannel");
        // A record that is another engine's keeps moving that engine's count.
        const bool registered = std::find(channels.begin(), channels.end(), &channel) != channels.end();
        channels.erase(std::remove(channels.begin(), channels.end(), &channel), channels.end());
        Channel* expected = &channel;
        monitorChannel.compare_exchange_strong(expected, nullptr);
        order->remove(channel);
        if (registered)
            channel.solo.countInto(nullptr);
        // Its buffers leave the arena with it, which the next layout may free.
        if (registered && blockArena->contains(channel))
            channel.bringBlockBuffersHome();
        soloListChanged = true;
    }
    latency.forget();
    requestOrderUpdate();
}

void AudioEngine::setMonitorChannel(Channel* channel)
{
    if (monitorChannel.load() == channel)
        return;
    monitorChannel.store(channel);
    if (monitorEffect != nullptr)
    {
        const LockHolder hold(*this, "setMonitorChannel");
        monitorEffect->reset();
        monitorTempo.reset();
        publishedOnsetCount = 0;
    }
}

void AudioEngine::setMonitorEffect(std::unique_ptr<InsertEffect> effect)
{
    const int n = juce::jmax(minMaxBlock, deviceMaxBlock.load());
    if (effect != nullptr)
    {
        effect->useEditHub(&edits);
        if (auto* suite = dynamic_cast<MeterSuiteEffect*>(effect.get()))
            suite->listIn(&suites);
        const double rate = deviceRate.load();
        effect->prepare(EngineRate::orFallback(rate), n);
    }
    std::vector<float> newLeft((size_t) n, 0.0f), newRight((size_t) n, 0.0f);
    // Without a spectrum the block leaves the tempo analysis alone, so it is prepared here, unlocked.
    auto spectrum = monitorSpectrum == nullptr ? makeMonitorAnalysis(deviceRate.load()) : nullptr;
    {
        const LockHolder hold(*this, "setMonitorEffect");
        if (spectrum != nullptr)
            std::swap(spectrum, monitorSpectrum);
        std::swap(effect, monitorEffect);
        monitorEffectActive = monitorEffect.get();
        if (monitorLeft.size() < (size_t) n)
        {
            std::swap(newLeft, monitorLeft);
            std::swap(newRight, monitorRight);
        }
    }
    // The previous effect and the swapped-out vectors are freed here, outside the lock.
}

void AudioEngine::requestOrderUpdate()
{
    if (orderUpdatePending.exchange(true))
        return;
    std::weak_ptr<bool> alive = aliveToken;
    juce::MessageManager::callAsync(
        [alive, this]
        {
            if (alive.lock() == nullptr)
                return;
            orderUpdatePending.store(false);
            updateOrder();
            updatePdc();
        });
}

std::vector<BlockStats> AudioEngine::recentBlockStats() const
{
    return blockStats.recent();
}

void AudioEngine::pushBlockStats(BlockStats stats) noexcept
{
    stats.wallClockSeconds = (double) juce::Time::currentTimeMillis() * 0.001;
    blockStats.push(stats);
}

void AudioEngine::setDeviceOut(int index, const juce::String& deviceName)
{
    recorders.setDeviceOut(index, deviceName);
}

void AudioEngine::setPlayerOutIds(const std::vector<int>& ids)
{
    sources.setPlayerOutIds(ids);
}

std::vector<int> AudioEngine::playerOutIds() const
{
    return sources.playerOutIds();
}

int AudioEngine::defaultWorkerCountFor(int logicalProcessors) noexcept
{
    return juce::jlimit(1, 255, logicalProcessors - 1);
}

int AudioEngine::defaultWorkerCount()
{
    return defaultWorkerCountFor(juce::SystemStats::getNumCpus());
}

void AudioEngine::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    resetLoadFigures();
    threadPriority.expectDeviceThread(device != nullptr &&
                                      AudioThreadPriority::wantsRealtime(device->getTypeName()));
    ResamplingFifo::prepareTables(); // the capture readers must never build them on the audio thread

    const LockHolder hold(*this, "audioDeviceAboutToStart");
    const int deviceBlock = device != nullptr ? device->getCurrentBufferSizeSamples() : 0;
    maxBlock = juce::jmax(minMaxBlock, 2 * deviceBlock);
    // A driver may report 0 before it really runs: the input filters would be designed for no rate.
    sampleRate = EngineRate::orFallback(device != nullptr ? device->getCurrentSampleRate() : 0.0);
    processing->prepare(sampleRate);
    sources.samplePads().setSampleRate(sampleRate);
    // Never throws: without memory for the ring, recording runs without one and says so.
    recorders.prepareRings(sampleRate);
    deviceRate.store(sampleRate);
    deviceMaxBlock.store(maxBlock);
    const int outputLatency = device != nullptr ? device->getOutputLatencyInSamples() : 0;
    playerOutputLatency.store(juce::jmax(0, deviceBlock) + juce::jmax(0, outputLatency));

    routing.clearDeviceChannels();
    if (device != nullptr)
        routing.mapDeviceChannels(device->getActiveInputChannels(), device->getActiveOutputChannels());

    try
    {
        prepareBlockBuffers();
        // The capture readers' filter tables, built here rather than by the first block that reads.
        ResamplingFifo::prepareTables();
        blockBuffersFailed.store(false);
    }
    catch (const std::bad_alloc&)
    {
        // Nothing may be thrown into the device's start: every block stays silent (larger than the
        // buffers) until a later start finds the memory.
        maxBlock = 0;
        blockBuffersFailed.store(true);
    }

    if (workerCount > 0 && maxBlock > 0 && sampleRate > 0.0)
        replacePool(workerCount);
    // JUCE 7 devices offer no audio workgroup; the hand-over still tells every worker to look again.
    pool->setWorkgroup({});
}

void AudioEngine::updatePdc()
{
    latency.update(*this);
}

AudioEngine::LoadFigures AudioEngine::loadFigures() const noexcept
{
    LoadFigures figures;
    figures.overruns = overruns.load();
    figures.skippedLockBlocks = skippedLockBlocks.load();
    figures.peakLoad = peakLoad.load();
    figures.smoothedBlockUs = smoothedBlockUs.load();
    figures.smoothedForkedUs = smoothedForkedUs.load();
    figures.lastCallbackTicks = lastCallbackTicks.load();
    figures.lastBlockUs = lastBlockUs.load(std::memory_order_relaxed);
    figures.lastForkedUs = lastForkedUs.load(std::memory_order_relaxed);
    return figures;
}

void AudioEngine::resetLoadFigures() noexcept
{
    overruns.store(0);
    skippedLockBlocks.store(0);
    peakLoad.store(0.0f);
    lastCallbackTicks.store(0);
}

void AudioEngine::setLoadFigures(const LoadFigures& figures) noexcept
{
    overruns.store(figures.overruns);
    skippedLockBlocks.store(figures.skippedLockBlocks);
    peakLoad.store(figures.peakLoad);
    smoothedBlockUs.store(figures.smoothedBlockUs);
    smoothedForkedUs.store(figures.smoothedForkedUs);
    lastCallbackTicks.store(figures.lastCallbackTicks);
    lastBlockUs.store(figures.lastBlockUs);
    lastForkedUs.store(figures.lastForkedUs);
}

juce::StringArray AudioEngine::deviceStartProblems() const
{
    juce::StringArray problems;
    if (blockBuffersFailed.load())
        problems.add("The mixer is silent: there was not enough memory for its buffers of " +
                     juce::String(deviceMaxBlock.load()) + " samples");
    recorders.addStartProblems(problems);
    return problems;
}
