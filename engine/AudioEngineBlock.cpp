// The device callback: one audio block from the device inputs to the device outputs.

#include "engine/AudioEngineChannel.h"
#include "engine/AudioThreadPriority.h"

#include "engine/ChannelProcessing.h"
#include "engine/EngineOrder.h"
#include "engine/SoloSwitch.h"

#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "platform/CycleClock.h"

#include <algorithm>

namespace
{
/** How many channels ahead of its job a channel's record is asked for. */
constexpr int recordsAhead = 4;
/** How many channels ahead of its job a channel's inserts are asked for, once its record is in. */
constexpr int insertsAhead = 2;
/** How many channels ahead of its job a channel's input samples are asked for. */
constexpr int inputsAhead = 3;

/** Asks for this block's samples of the channel's main input ahead of its job: what every job reads
    first, and a silent one nothing else. A desk's worth of device inputs read one after the other would
    wait on the memory for each of them. Writes what it looked up into `into`, for the job to take: in
    place, as a copy of a returned one would read it back before its stores reached the cache. With
    warm, only the look-up is made. */
void prefetchInput(const EngineRouting& routing, AudioEngine::Channel& channel, int numSamples,
                   ChannelProcessing::InputAhead& into, bool warm) noexcept
{
    const auto ask = [numSamples, warm](const float* samples)
    {
        if (samples == nullptr || warm)
            return;
        const auto* at = reinterpret_cast<const char*>(samples);
        const auto* end = reinterpret_cast<const char*>(samples + numSamples);
        for (; at < end; at += 64)
            __builtin_prefetch(at, 0, 3);
    };
    const int id = channel.inputId.load(std::memory_order_relaxed);
    const auto in = routing.resolveKeptSource(id, channel.keptInput);
    ask(in.left);
    if (in.right != in.left)
        ask(in.right);
    into.id = id;
    into.pair = in;
}

double ticksToUs(juce::int64 ticks) noexcept
{
    return (double) ticks * 1.0e6 / (double) juce::Time::getHighResolutionTicksPerSecond();
}
} // namespace

void AudioEngine::LaneScratch::setSize(int numSamples)
{
    const int n = juce::jmax(0, numSamples);
    innerKeys.setSize(16, n);
    innerKeys.clear();
    for (auto* pair : {&key, &extraSum, &insertA, &insertB, &inputFade, &delayed, &filterFade})
    {
        pair->setSize(2, n);
        pair->clear();
    }
}

void AudioEngine::prepareBlockBuffers()
{
    const int n = maxBlock;
    // Every channel's run state starts again, so none stays at rest from before.
    ++restEpoch;
    for (auto* channel : channels)
    {
        for (auto& state : channel->filterStates)
            state = Biquad{};
        channel->highStatesClear = channel->lowStatesClear = true;
        channel->lastInputId = -1;
        channel->lastOutputId = 0;
        for (int s = 0; s < Channel::numSends; ++s)
        {
            channel->sendGainState[s] = 0.0f;
            channel->sendTargetState[s] = 0;
        }
        channel->sizeBlockBuffers(n);
        if (!channel->keyDelayLeft.empty())
        {
            channel->keyDelayLeft.assign((size_t) juce::jmax(minMaxBlock, n), 0.0f);
            channel->keyDelayRight.assign((size_t) juce::jmax(minMaxBlock, n), 0.0f);
        }
        for (auto& slot : channel->inserts)
            if (auto* fx = slot.load())
                fx->prepare(sampleRate, n);
        // A slot changed just before this start would crossfade from an effect that is no longer in
        // it and so was not prepared for the new block: after a restart the slots start as they are.
        for (int i = 0; i < Channel::numInserts; ++i)
        {
            auto* fx = channel->inserts[(size_t) i].load();
            channel->previousInserts[i] = !channel->insertBypassed[(size_t) i].load() ? fx : nullptr;
        }
    }

    while ((int) runSums.size() < maxRuns)
        runSums.push_back(std::make_unique<RunSum>());
    for (auto& run : runSums)
    {
        run->left.assign((size_t) n, 0.0);
        run->right.assign((size_t) n, 0.0);
    }

    if (laneScratch.empty())
        laneScratch.push_back(std::make_unique<LaneScratch>());
    for (auto& lane : laneScratch)
        lane->setSize(n);
    lanesReady.store((int) laneScratch.size(), std::memory_order_release);

    {
        // Tails that ring out across a device start meet the new rate and block size.
        const juce::SpinLock::ScopedLockType hold(tailLock);
        for (auto& tail : activeTails)
            tail.effect->prepare(sampleRate, n);
        for (auto& effect : pendingTails)
            effect->prepare(sampleRate, n);
    }
    for (auto* pair : {&channelOut, &tailScratch})
    {
        pair->setSize(2, n);
        pair->clear();
    }
    sources.prepare(n);
    routing.prepare(n);
    jamSendInterleaved.assign((size_t) (2 * n), 0.0f);
    recorders.prepareDeviceOuts(sampleRate);

    if (monitorEffect != nullptr)
        monitorEffect->prepare(sampleRate, n);
    prepareMonitorAnalysis(sampleRate);
    if (monitorLeft.size() < (size_t) n)
    {
        monitorLeft.assign((size_t) n, 0.0f);
        monitorRight.assign((size_t) n, 0.0f);
    }
}

void AudioEngine::audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                                   float* const* outputChannelData, int numOutputChannels,
                                                   int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    // Flush-to-zero and denormals-are-zero for the whole call; the saved control word comes back last.
    const juce::ScopedNoDenormals noDenormals;
    threadPriority.noteCallingThread();

    callbackCount.fetch_add(1, std::memory_order_relaxed);
    forkedTicks = 0;
    // The pool stays this block's until it returns, whatever a switch of the workers does meanwhile.
    takeBlockPool();
    struct LetGo
    {
        AudioEngine& engine;
        ~LetGo() { engine.letGoOfBlockPool(); }
    } const letGo{*this};
    if (blockPool != nullptr && sampleRate > 0.0 && numSamples > 0)
        blockPool->noteBlockStart(numSamples, sampleRate, lastBlockHandedOut);

    BlockInfo info;
    info.engine = this;
    info.numSamples = numSamples;
    info.startTicks = juce::Time::getHighResolutionTicks();
    info.startCycles = CycleClock::now();
    const auto previousStart = lastCallbackTicks.exchange(info.startTicks, std::memory_order_relaxed);
    info.intervalUs = previousStart != 0 ? ticksToUs(info.startTicks - previousStart) : 0.0;

    for (int ch = 0; ch < numOutputChannels; ++ch)
        if (outputChannelData[ch] != nullptr)
            juce::FloatVectorOperations::clear(outputChannelData[ch], juce::jmax(0, numSamples));

    if (!engineLock.tryEnter())
    {
        skippedLockBlocks.fetch_add(1, std::memory_order_relaxed);
        BlockStats stats;
        stats.kind = BlockStats::skipped;
        stats.budgetUs = sampleRate > 0.0 ? (float) (numSamples * 1.0e6 / sampleRate) : 0.0f;
        stats.intervalUs = (float) info.intervalUs;
        stats.text = lockHolder.load(std::memory_order_relaxed);
        pushBlockStats(stats);
        advanceBeatClock(info);
        if (blockPool != nullptr)
            blockPool->noteBlockEnd();
        return;
    }

    if (numSamples >= 1 && numSamples <= maxBlock)
    {
        blockOutputs = outputChannelData;
        blockNumOutputs = numOutputChannels;
        blockSamples = numSamples;
        const int n = numSamples;
        auto& lane0 = *laneScratch.front();

        const auto sourcesStart = CycleClock::now();

        sources.renderPadVoices(n, sampleRate);
        sources.pullJamPeers(n, sampleRate, jamSendInterleaved);
        sources.renderPlayer(n, sampleRate);
        sources.readAppCaptures(n, sampleRate);

        // The records are read for solo only after a switch moved or the list changed: with many
        // channels each record is a cache miss. The masters close the order.
        const auto soloMoves = soloChangeCount();
        if (soloListChanged || soloMoves != soloChangesSeen)
        {
            ++restEpoch;
            soloListChanged = false;
            soloChangesSeen = soloMoves;
            anySolo = std::any_of(channels.begin(), channels.end(),
                                  [](const Channel* channel)
                                  { return channel->solo.load(std::memory_order_relaxed); });
        }
        const void* monitored = monitorChannel.load(std::memory_order_relaxed);
        const bool skipping = skipsSilentChannels();
        if (monitored != restMonitor || skipping != restSkip || n != restBlockSamples)
        {
            ++restEpoch;
            restMonitor = monitored;
            restSkip = skipping;
            restBlockSamples = n;
        }
        int liveMasters = 1;
        bool hasMaster = false;
        for (const auto* channel : order->masters())
            if (channel->getType() == ChannelType::master)
            {
                hasMaster = true;
                liveMasters = juce::jmax(liveMasters, channel->number.load(std::memory_order_relaxed));
            }
        routing.beginBlock(inputChannelData, numInputChannels, n, liveMasters,
                           switches.processing64.load(std::memory_order_relaxed));

        // The media player's own destinations inside the mixer.
        for (int slot = 0; slot < EngineSources::numPlayerOuts; ++slot)
        {
            const int id = sources.playerOutId(slot);
            if (id < 1)
                continue;
            int index = 0;
            const auto kind = IoRouting::decodeDestination(id, index);
            if (kind != IoRouting::DestinationKind::master && kind != IoRouting::DestinationKind::group &&
                kind != IoRouting::DestinationKind::bus)
                continue;
            if (sources.playerSilent())
                channelOut.clear(0, n);
            else
                for (int side = 0; side < 2; ++side)
                    channelOut.copyFrom(side, 0, sources.playerBuffers(), side, 0, n);
            routing.mixIntoDestination({channelOut.getReadPointer(0), channelOut.getReadPointer(1)}, id,
                                       false, n, outputChannelData, numOutputChannels, 0, 1.0f, 1.0f);
        }

        processedBlocks.fetch_add(1, std::memory_order_relaxed);
        const auto channelsStart = CycleClock::now();
        preChannelsUs = (float) CycleClock::toMicroseconds(channelsStart - sourcesStart);

        const auto forkedBefore = forkedLevels.load(std::memory_order_relaxed);
        runChannelLevels(lane0);
        // The block hands out nothing more: idle workers may sleep until the next one.
        if (blockPool != nullptr)
            blockPool->noteBlockEnd();
        lastBlockHandedOut = forkedLevels.load(std::memory_order_relaxed) != forkedBefore;
        routing.flushDoubleBuses();
        const auto channelsEnd = CycleClock::now();
        channelsUs = (float) CycleClock::toMicroseconds(channelsEnd - channelsStart);

        if (hasMaster)
        {
            processing->runMasters(lane0);
        }
        else
        {
            const auto& master = routing.settledMaster(1);
            for (int side = 0; side < 2; ++side)
                channelOut.copyFrom(side, 0, master, side, 0, n);
            routing.mixIntoDestination({channelOut.getReadPointer(0), channelOut.getReadPointer(1)},
                                       IoRouting::outputPairId(1), false, n, outputChannelData,
                                       numOutputChannels, 0, 1.0f, 1.0f);
        }

        // The media player's hardware outputs.
        if (!sources.playerSilent())
            for (int slot = 0; slot < EngineSources::numPlayerOuts; ++slot)
            {
                int index = 0;
                const int id = sources.playerOutId(slot);
                if (id < 1)
                    continue;
                const auto kind = IoRouting::decodeDestination(id, index);
                if (kind == IoRouting::DestinationKind::outputPair && index <= maxHardwareChannels / 2)
                {
                    routing.addToOutputChannel(2 * index - 1, sources.playerBuffers().getReadPointer(0), n,
                                               1.0f, 1.0f, outputChannelData, numOutputChannels);
                    routing.addToOutputChannel(2 * index, sources.playerBuffers().getReadPointer(1), n, 1.0f,
                                               1.0f, outputChannelData, numOutputChannels);
                }
                else if (kind == IoRouting::DestinationKind::outputMono && index <= maxHardwareChannels)
                {
                    routing.addToOutputChannel(index, sources.playerBuffers().getReadPointer(0), n, 0.5f,
                                               0.5f, outputChannelData, numOutputChannels);
                    routing.addToOutputChannel(index, sources.playerBuffers().getReadPointer(1), n, 0.5f,
                                               0.5f, outputChannelData, numOutputChannels);
                }
            }

        applyOutputFade(outputChannelData, numOutputChannels, n);
        recorders.run(n);

        // Copies for side-chain readers that take this channel one block late.
        if (keyLoopsCut.load(std::memory_order_acquire))
            for (auto* channel : order->orderList())
                if (channel->keyLoop.load(std::memory_order_acquire) != 0 &&
                    (int) channel->keyDelayLeft.size() >= n && (int) channel->keyDelayRight.size() >= n &&
                    (int) channel->postLeft.size() >= n && (int) channel->postRight.size() >= n)
                {
                    std::copy_n(channel->postLeftData(), n, channel->keyDelayLeft.data());
                    std::copy_n(channel->postRightData(), n, channel->keyDelayRight.data());
                }

        renderTails(outputChannelData, numOutputChannels, n);

        postChannelsUs = (float) CycleClock::toMicroseconds(CycleClock::now() - channelsEnd);
        routing.endBlock();
        blockOutputs = nullptr;
        blockNumOutputs = 0;
    }

    engineLock.exit();
    advanceBeatClock(info);
}

int AudioEngine::runLengthFor(int levelWidth) const noexcept
{
    if (levelWidth < minRunLevel || (int) runSums.size() < maxRuns ||
        (int) runSums.front()->left.size() < blockSamples)
        return 1;
    return (levelWidth + maxRuns - 1) / maxRuns;
}

void AudioEngine::runLevelHere(const Level& level, LaneScratch& lane, bool warm) noexcept
{
    if (warm)
        runLevelSteps<true>(level, lane);
    else
        runLevelSteps<false>(level, lane);
}

template <bool warm> void AudioEngine::runLevelSteps(const Level& level, LaneScratch& lane) noexcept
{
    const auto& orderList = order->orderList();
    const int length = runLengthFor(level.end - level.begin);
    // The first ones' whole records at once: no step of the walk below comes between for the rest of
    // theirs.
    for (int i = level.begin; !warm && i < juce::jmin(level.end, level.begin + recordsAhead); ++i)
        if (i < level.begin + insertsAhead)
            ChannelProcessing::prefetchRecord(*orderList[(size_t) i]);
        else
            ChannelProcessing::prefetchRecordStart(*orderList[(size_t) i]);
    // The inputs looked up ahead, one place per channel on the way (a level's channels read nothing the
    // others of the level write, so what an id gives stays the same through the level).
    // A power of two of them, so a channel's place is a mask of its distance from the level's start.
    static_assert((inputsAhead & (inputsAhead + 1)) == 0);
    ChannelProcessing::InputAhead ahead[inputsAhead + 1];
    const auto aheadOf = [&ahead, &level](int i) -> ChannelProcessing::InputAhead&
    { return ahead[(unsigned) (i - level.begin) & (unsigned) inputsAhead]; };
    for (int i = level.begin; i < juce::jmin(level.end, level.begin + inputsAhead); ++i)
        prefetchInput(routing, *orderList[(size_t) i], blockSamples, aheadOf(i), warm);
    for (int first = level.begin; first < level.end; first += length)
    {
        const int last = juce::jmin(level.end, first + length);
        for (int i = first; i < last; ++i)
        {
            // Records a few channels ahead (a channel left out as silent takes far less than a read from
            // memory), so each is in cache when its job starts: first the lines that tell whether it is
            // at rest, which is all such a channel reads.
            if (!warm && i + recordsAhead < level.end)
                ChannelProcessing::prefetchRecordStart(*orderList[(size_t) (i + recordsAhead)]);
            // Half way there, those lines have come in: the rest of a channel not at rest, its inserts
            // and the pairs it writes are asked for next.
            if (!warm && i + insertsAhead < level.end)
            {
                const auto& soon = *orderList[(size_t) (i + insertsAhead)];
                ChannelProcessing::prefetchRecordRest(soon);
                ChannelProcessing::prefetchInserts(soon);
                ChannelProcessing::prefetchBlockBuffers(soon, blockSamples);
            }
            // The input as soon as the line with its id has come in.
            if (i + inputsAhead < level.end)
                prefetchInput(routing, *orderList[(size_t) (i + inputsAhead)], blockSamples,
                              aheadOf(i + inputsAhead), warm);
            // And the parameters of the next one's inserts, whose first lines have come in meanwhile.
            if (!warm && i + 1 < level.end)
                ChannelProcessing::prefetchInsertParams(*orderList[(size_t) (i + 1)]);
            processing->renderChannelJob(*orderList[(size_t) i], lane, length > 1, &aheadOf(i));
        }
        // Each run is added in before the next one starts, so one sum serves them all and stays in cache.
        if (length > 1)
        {
            processing->sumRun(*runSums.front(), orderList.data() + first, last - first);
            finishRunAt(first, last - first, *runSums.front());
        }
        else
        {
            processing->finishChannel(*orderList[(size_t) first]);
        }
    }
}

bool AudioEngine::renderChannelOutput(Channel& channel, int numSamples, bool muted, int sendMode) noexcept
{
    return processing->renderChannelOutput(channel, numSamples, muted, sendMode);
}

void AudioEngine::runChannelLevels(LaneScratch& lane)
{
    const auto& orderList = order->orderList();
    const bool contiguous = order->levelsAreContiguous();
    const bool pooled = contiguous && poolCanFork();
    // The first block after a start is timed, so a stall in it shows who finished slowest.
    processing->timingPeriod = pooled ? insertTimingPeriod : unpooledTimingPeriod;
    // Without the pool one channel a block is timed, in turn.
    const int timedCount = juce::jmin(order->nonMasterCount(), (int) orderList.size());
    processing->timedChannel = pooled || timedCount <= 0
                                   ? nullptr
                                   : orderList[(size_t) (processedBlocks.load(std::memory_order_relaxed) %
                                                         (juce::uint64) timedCount)];
    processing->timesOneChannel = !pooled;
    processing->timeFinishes =
        pooled || (processedBlocks.load(std::memory_order_relaxed) - 1) % unpooledTimingPeriod == 0;
    if (processing->timeFinishes)
    {
        finishTicks = 0;
        maxFinishTicks = 0;
        maxFinishType = -1;
    }
    if (pooled)
    {
        for (const auto& level : order->levels())
            runLevelOnPool(level, lane);
        return;
    }

    // Without a running worker pool every level runs here, one channel after the other. This thread
    // ran the very same jobs a block ago, and nothing else ran them since: their records, inserts and
    // pairs are still in its caches, and asking for them again costs more than it saves; a job reads
    // its device input in order from the start, as the core's own prefetcher follows. The realistic
    // mix, measured with and without the asks side by side, is the quicker without.
    if (contiguous)
    {
        for (const auto& level : order->levels())
        {
            routing.flushDoubleBuses();
            runLevelHere(level, lane, true);
        }
        return;
    }

    // Between a change of the channel list and the next processing order.
    const int count = juce::jmin(order->nonMasterCount(), (int) orderList.size());
    for (int i = 0; i < count; ++i)
    {
        routing.flushDoubleBuses();
        processing->renderChannelJob(*orderList[(size_t) i], lane, false);
        processing->finishChannel(*orderList[(size_t) i]);
    }
}
