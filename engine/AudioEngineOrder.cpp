// Swapping a new processing order into the engine, and the report lines that describe it.

#include "engine/AudioEngineChannel.h"

#include "engine/ChannelBlockArena.h"
#include "engine/EngineOrder.h"
#include "engine/ProcessingOrder.h"

#include <algorithm>

namespace
{
constexpr float reportedCostUs = 5.0f;

const char* typeName(ChannelType type) noexcept
{
    static const char* const names[] = {"Audio", "Instrument", "Aux", "Group", "Master"};
    return names[juce::jlimit(0, 4, static_cast<int>(type))];
}
} // namespace

void AudioEngine::updateOrder()
{
    rebuildOrder();
    layOutBlockBuffers();
}

void AudioEngine::layOutBlockBuffers()
{
    const auto& list = order->orderList();
    const int blockLength = maxBlock;
    if (list.empty() || blockLength <= 0 || blockArena->holds(list))
        return;
    // After a device start sized them again, or a record left: the order itself is as it was.
    auto storage = ChannelBlockArena::makeStorage(list, blockLength);
    {
        const LockHolder hold(*this, "updateOrder");
        blockArena->moveInto(storage);
    }
    // The arena's old storage is freed here, after the lock.
}

void AudioEngine::rebuildOrder()
{
    collectTails();
    deleteRetired();

    auto& scratch = order->graphScratch();
    // A resting desk changes none of what the order is made from; only a changed record, or a channel
    // list patched since the last rebuild (which clears the signature), is described again.
    if (scratch.records.unchanged(channels) && !order->signature().empty())
        return;
    scratch.all.assign(channels.begin(), channels.end()); // only the message thread changes the list
    scratch.nonMasters.clear();
    scratch.masters.clear();
    for (auto* channel : scratch.all)
        (channel->getType() == ChannelType::master ? scratch.masters : scratch.nonMasters).push_back(channel);
    const auto& nonMasters = scratch.nonMasters;
    const auto& masters = scratch.masters;

    scratch.nodes.resize(nonMasters.size());
    for (size_t i = 0; i < nonMasters.size(); ++i)
        ProcessingOrder::describe(*nonMasters[i], scratch.nodes[i]);

    ProcessingOrder::signature(scratch.all, scratch.nodes, scratch.signature);
    if (scratch.signature == order->signature())
        return;
    order->setSignature(scratch.signature);

    const auto result = ProcessingOrder::build(scratch.nodes);
    order->setLoopReport(result.loopReport);

    // Loop copies are sized before the flag tells the audio thread to use them.
    const int copyLength = juce::jmax(minMaxBlock, maxBlock);
    const bool anyLoop =
        std::any_of(result.loopNumbers.begin(), result.loopNumbers.end(), [](int loop) { return loop != 0; });
    if (anyLoop)
        keyLoopsCut.store(true, std::memory_order_release);
    for (size_t i = 0; i < nonMasters.size(); ++i)
    {
        auto& channel = *nonMasters[i];
        const int loop = result.loopNumbers[i];
        if (loop != 0)
        {
            if (channel.keyLoop.load(std::memory_order_acquire) == 0 &&
                ((int) channel.keyDelayLeft.size() < juce::jmax(1, maxBlock) ||
                 (int) channel.keyDelayRight.size() < juce::jmax(1, maxBlock)))
            {
                channel.keyDelayLeft.assign((size_t) copyLength, 0.0f);
                channel.keyDelayRight.assign((size_t) copyLength, 0.0f);
            }
            channel.setKeyLoop(loop);
        }
        else if (channel.keyLoop.load(std::memory_order_acquire) != 0)
        {
            channel.setKeyLoop(0);
        }
    }
    if (!anyLoop)
        keyLoopsCut.store(false, std::memory_order_release);

    std::vector<Channel*> newOrder;
    newOrder.reserve(scratch.all.size());
    for (int index : result.order)
        newOrder.push_back(nonMasters[(size_t) index]);
    newOrder.insert(newOrder.end(), masters.begin(), masters.end());
    if (order->matches(newOrder, result.levels))
        return;

    auto replacement = EngineOrder::prepare(newOrder, result.levels, (int) nonMasters.size());
    // The block buffers move with the order, under the same lock.
    const int blockLength = maxBlock;
    auto storage =
        ChannelBlockArena::makeStorage(blockLength > 0 ? newOrder : std::vector<Channel*>{}, blockLength);
    {
        const LockHolder hold(*this, "updateOrder");
        order->swapIn(replacement);
        if (blockLength > 0)
            blockArena->moveInto(storage);
    }
    // The old lists and the arena's old storage are freed here, after the lock.
}

const std::vector<AudioEngine::Channel*>& AudioEngine::getOrderList() const noexcept
{
    return order->orderList();
}

const std::vector<AudioEngine::Level>& AudioEngine::getLevels() const noexcept
{
    return order->levels();
}

int AudioEngine::getNonMasterCount() const noexcept
{
    return order->nonMasterCount();
}

const std::vector<juce::int64>& AudioEngine::getOrderSignature() const noexcept
{
    return order->signature();
}

int AudioEngine::orderRebuilds() const noexcept
{
    return order->rebuilds();
}

const juce::String& AudioEngine::getLoopReport() const noexcept
{
    return order->loopReport();
}

juce::String AudioEngine::describeSerialChannels()
{
    int count = 0;
    float sum = 0.0f;
    Channel* top[3] = {};
    float topCost[3] = {-1.0f, -1.0f, -1.0f};
    const auto& orderList = order->orderList();
    for (const auto& level : order->levels())
    {
        float levelCost = 0.0f;
        for (int i = level.begin; i < level.end; ++i)
            levelCost += orderList[(size_t) i]->costUs.load();
        if (level.end - level.begin >= 2 && levelCost >= forkWorthUs)
            continue;
        for (int i = level.begin; i < level.end; ++i)
        {
            auto* channel = orderList[(size_t) i];
            const float cost = channel->costUs.load();
            ++count;
            sum += cost;
            for (int k = 0; k < 3; ++k)
                if (cost > topCost[k]) // ties keep the earlier channel
                {
                    for (int j = 2; j > k; --j)
                    {
                        top[j] = top[j - 1];
                        topCost[j] = topCost[j - 1];
                    }
                    top[k] = channel;
                    topCost[k] = cost;
                    break;
                }
        }
    }

    juce::String text;
    text << "Serial channels: " << count << ", " << juce::String(sum / 1000.0f, 2) << " ms";
    bool first = true;
    for (int k = 0; k < 3; ++k)
    {
        if (top[k] == nullptr || topCost[k] < reportedCostUs)
            continue;
        text << (first ? "  (" : ", ") << typeName(top[k]->getType()) << " " << top[k]->number.load() << " "
             << juce::String(topCost[k] / 1000.0f, 2);
        first = false;
    }
    if (top[0] != nullptr && topCost[0] >= reportedCostUs)
        text << " ms)";
    serialReport = text;
    return text;
}
