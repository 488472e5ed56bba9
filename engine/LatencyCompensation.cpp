// Latency compensation: how late each channel's signal reaches the end of the mixer, and the delays
// that line parallel paths up again.

#include "engine/LatencyCompensation.h"

#include "engine/AudioEngineChannel.h"

#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"

#include <array>
#include <functional>
#include <map>

namespace
{
// The longest delays, in samples, that update gives a channel; a path that needs more is cut
// there. A live input that wants 40000 samples gets 32767 and stays 7233 early.
constexpr int maxInputDelay = 32767;
constexpr int maxOutputDelay = 8191;
constexpr int maxSendDelay = 4095;
// An extra output to a bus with this index or a higher one adds nothing to a channel's path.
constexpr int firstSumBus = 257;

// What a send means for latency: none is left out, bus goes on through the channels that read that
// bus, and direct adds zero.
enum class SendKind
{
    none,
    bus,
    direct
};

// The result tells whether the value moved, so that update can report real changes alone. Load and
// store are two separate steps, so a field needs a single writing thread.
template <typename T> bool storeIfChanged(std::atomic<T>& field, T value)
{
    if (field.load() == value)
        return false;
    field.store(value);
    return true;
}
} // namespace

// Flattens the settings into one list that update can compare with the last. A further setting
// read by the computation must be added here too, or a change to it would leave the old delays
// standing.
void LatencyCompensation::gatherInputs(const AudioEngine& engine)
{
    using Channel = AudioEngine::Channel;
    inputs.clear();
    insertSums.clear();
    inputs.push_back(engine.effectSwitches().pdcEnabled.load() ? 1 : 0);
    for (int id : engine.playerOutIds())
        inputs.push_back(id);
    // The player's outputs vary in number, so a marker parts them from the channel records.
    inputs.push_back(-1);
    for (auto* channel : engine.getChannels())
    {
        const auto& c = *channel;
        int sum = 0;
        // An empty or bypassed slot and a negative report count as zero: 64, 128 (bypassed) and 32
        // samples sum to 96.
        for (int s = 0; s < Channel::numInserts; ++s)
            if (auto* effect = c.inserts[(size_t) s].load();
                effect != nullptr && !c.insertBypassed[(size_t) s].load())
                sum += juce::jmax(0, effect->latencySamples());
        insertSums.push_back(sum);
        // The address tells apart channels whose settings are equal, so a new order of channels
        // also shows as a change.
        inputs.push_back((juce::int64) reinterpret_cast<std::intptr_t>(channel));
        inputs.push_back(sum);
        inputs.push_back(static_cast<int>(c.getType()));
        inputs.push_back(c.number.load());
        inputs.push_back(c.inputId.load());
        inputs.push_back(c.outputId.load());
        inputs.push_back(c.mute.load() ? 1 : 0);
        for (auto& id : c.extraOutputIds)
            inputs.push_back(id.load());
        for (auto& id : c.extraInputIds)
            inputs.push_back(id.load());
        for (auto& code : c.extraAppCodes)
            inputs.push_back(code.load());
        // Of a send only whether it counts matters, not its level.
        for (int s = 0; s < Channel::numSends; ++s)
            inputs.push_back(c.sendMuted[(size_t) s].load() || !(c.sendGains[(size_t) s].load() > 0.0f)
                                 ? 0
                                 : c.sendTargets[(size_t) s].load());
    }
}

void LatencyCompensation::update(const AudioEngine& engine)
{
    using Channel = AudioEngine::Channel;
    using Kind = IoRouting::DestinationKind;
    gatherInputs(engine);
    // The new list holds at least the switch and the marker, so it cannot equal the empty list
    // that forget leaves.
    if (inputs == lastInputs)
        return;
    // Swapping keeps the storage of both lists; the old one is cleared by the next gatherInputs.
    inputs.swap(lastInputs);
    ++recomputeCount;

    const std::vector<Channel*> all = engine.getChannels();
    const int n = (int) all.size();
    const bool enabled = engine.effectSwitches().pdcEnabled.load();

    // Indexed like `all`: both follow the order of getChannels, so the channel list must not
    // change between the two calls.
    const std::vector<int> insLat = insertSums;
    // Live channels take a hardware input themselves and can be delayed at that input; the others
    // can only line up their own output and sends.
    std::vector<bool> live((size_t) n, false);
    std::map<int, std::vector<int>> busReaders, groupsByNumber;
    for (int i = 0; i < n; ++i)
    {
        auto& c = *all[(size_t) i];
        const auto type = c.getType();
        int index = 0;
        const auto source = IoRouting::decodeSource(c.inputId.load(), index);
        live[(size_t) i] = takesOwnInput(type) && (source == IoRouting::SourceKind::inputMono ||
                                                   source == IoRouting::SourceKind::inputPair);
        if (source == IoRouting::SourceKind::bus)
            busReaders[index].push_back(i);
        if (type == ChannelType::group)
            groupsByNumber[c.number.load()].push_back(i);
    }

    auto sendKind = [](const Channel& c, int s, int& bus)
    {
        bus = 0;
        const int target = c.sendTargets[(size_t) s].load();
        // Must match the test in gatherInputs, or a send could start to count without a recompute.
        // Written as "not above zero", it also leaves out a NaN gain.
        if (target <= 1 || c.sendMuted[(size_t) s].load() || !(c.sendGains[(size_t) s].load() > 0.0f))
            return SendKind::none;
        if ((bus = IoRouting::busOfSend(target)) >= 1)
            return SendKind::bus;
        if (target == 10 || target == 11 || (target >= 8003 && target <= 8999))
            return SendKind::direct;
        return SendKind::none;
    };

    // Path latency: from a channel's input to the end of the mixer; a loop adds nothing.
    std::vector<int> state((size_t) n, 0), lat((size_t) n, 0), mainComp((size_t) n, 0);
    std::vector<std::array<int, Channel::numSends>> sendComp((size_t) n);
    // Declared before it is assigned because largestOf and the function itself call it by name;
    // nothing may call largestOf before the assignment below.
    std::function<int(int)> pathLatency;
    auto largestOf = [&](const std::map<int, std::vector<int>>& map, int key)
    {
        int largest = 0;
        if (auto it = map.find(key); it != map.end())
            for (int reader : it->second)
                largest = juce::jmax(largest, pathLatency(reader));
        return largest;
    };
    pathLatency = [&](int i) -> int
    {
        // State 1 marks a channel still being worked out further up the call stack, so the routing
        // has come round in a loop. With A (10 samples of inserts) and B (20) feeding each other,
        // starting at A gives B 20 and A 30.
        if (state[(size_t) i] == 1)
            return 0;
        if (state[(size_t) i] == 2)
            return lat[(size_t) i];
        state[(size_t) i] = 1;
        auto& c = *all[(size_t) i];
        const auto type = c.getType();

        // g is the slowest way on from the channel's outputs; a destination that is neither bus
        // nor group leaves it at zero.
        int g = 0;
        int index = 0;
        const int outputId = c.outputId.load();
        const auto kind = IoRouting::decodeDestination(outputId, index);
        if (kind == Kind::bus)
            g = juce::jmax(g, largestOf(busReaders, index));
        else if (kind == Kind::group)
            g = juce::jmax(g, largestOf(groupsByNumber, index));
        if (takesOwnInput(type))
            for (auto& extra : c.extraOutputIds)
            {
                const auto extraKind = IoRouting::decodeDestination(extra.load(), index);
                if (extraKind == Kind::group)
                    g = juce::jmax(g, largestOf(groupsByNumber, index));
                else if (extraKind == Kind::bus && index < firstSumBus)
                    g = juce::jmax(g, largestOf(busReaders, index));
            }

        // f is the slowest way on, sends included, and the faster ways are held back to it. With
        // 100 samples behind the output, 300 behind a bus send and a direct send, f is 300, the
        // output waits 200, the bus send 0 and the direct send 300. A live channel skips this, as
        // its sends are weighed in the pass over live inputs.
        int f = g;
        sendComp[(size_t) i].fill(0);
        mainComp[(size_t) i] = 0;
        if (!live[(size_t) i])
        {
            // Filled just for sends in use; hasSendLat guards the other entries, which hold no
            // value.
            int sendLat[Channel::numSends];
            bool hasSendLat[Channel::numSends] = {};
            for (int s = 0; s < Channel::numSends; ++s)
            {
                int bus = 0;
                const auto k = sendKind(c, s, bus);
                if (k == SendKind::none)
                    continue;
                sendLat[s] = k == SendKind::bus ? largestOf(busReaders, bus) : 0;
                hasSendLat[s] = true;
                f = juce::jmax(f, sendLat[s]);
            }
            mainComp[(size_t) i] = f - g;
            for (int s = 0; s < Channel::numSends; ++s)
                if (hasSendLat[s])
                    sendComp[(size_t) i][(size_t) s] = f - sendLat[s];
        }
        lat[(size_t) i] = insLat[(size_t) i] + f;
        state[(size_t) i] = 2;
        return lat[(size_t) i];
    };
    // After this loop each channel is in state 2, so later calls of largestOf read finished
    // figures.
    for (int i = 0; i < n; ++i)
        pathLatency(i);

    // Live inputs all reach the outputs together: each is delayed up to the slowest unmuted one.
    std::vector<int> total((size_t) n, 0);
    std::vector<std::array<int, Channel::numSends>> sendPath((size_t) n);
    int target = 0;
    for (int k = 0; k < n; ++k)
    {
        if (!live[(size_t) k])
            continue;
        auto& c = *all[(size_t) k];
        total[(size_t) k] = lat[(size_t) k];
        for (int s = 0; s < Channel::numSends; ++s)
        {
            int bus = 0;
            const auto kind = sendKind(c, s, bus);
            // -1 marks a send not in use, since zero is a valid path.
            sendPath[(size_t) k][(size_t) s] = -1;
            if (kind == SendKind::none)
                continue;
            const int path = insLat[(size_t) k] + (kind == SendKind::bus ? largestOf(busReaders, bus) : 0);
            sendPath[(size_t) k][(size_t) s] = path;
            total[(size_t) k] = juce::jmax(total[(size_t) k], path);
        }
        // A muted input does not hold the others back, though it still gets delays of its own.
        if (!c.mute.load())
            target = juce::jmax(target, total[(size_t) k]);
    }

    for (int k = 0; k < n; ++k)
    {
        auto& c = *all[(size_t) k];
        // Stored even while compensation is off; the delays then stay at their zero defaults,
        // which clears earlier ones.
        bool moved = storeIfChanged(c.insertLatency, insLat[(size_t) k]);
        int inputDelay = 0, outputDelay = 0;
        int sendDelays[Channel::numSends] = {};
        if (enabled && live[(size_t) k])
        {
            // With totals of 500 and 120 samples the second input waits 380. A muted channel can
            // be slower than the target, and the lower limit then keeps its delay at zero.
            inputDelay = juce::jlimit(0, maxInputDelay, target - total[(size_t) k]);
            // The total is the slower of the output path and the send paths: with 100 and 300
            // samples the output waits 200 and that send 0.
            outputDelay = juce::jlimit(0, maxOutputDelay, total[(size_t) k] - lat[(size_t) k]);
            for (int s = 0; s < Channel::numSends; ++s)
                if (const int path = sendPath[(size_t) k][(size_t) s]; path >= 0)
                    sendDelays[s] = juce::jlimit(0, maxSendDelay, total[(size_t) k] - path);
        }
        else if (enabled)
        {
            // No lower limit is needed: f is at least as large as each path subtracted from it.
            outputDelay = juce::jmin(mainComp[(size_t) k], maxOutputDelay);
            for (int s = 0; s < Channel::numSends; ++s)
                sendDelays[s] = juce::jmin(sendComp[(size_t) k][(size_t) s], maxSendDelay);
        }
        // The compound assignment runs each setter even when moved is already true, and the change
        // is noted once, after all the delays are in place.
        moved |= c.setInputDelay(inputDelay);
        moved |= c.setOutputDelay(outputDelay);
        for (int s = 0; s < Channel::numSends; ++s)
            moved |= c.setSendDelay(s, sendDelays[s]);
        if (moved)
            c.noteRecordChange();
    }

    // The media player's way to the outputs.
    int masterLatency = 0;
    for (int i = 0; i < n; ++i)
        if (all[(size_t) i]->getType() == ChannelType::master)
            masterLatency = insLat[(size_t) i];
    int playerLatency = 0;
    for (int k = 0; k < n; ++k)
    {
        auto& c = *all[(size_t) k];
        // The master's inserts are added once at the end, so the master is not weighed as one of
        // the parallel ways.
        if (c.getType() == ChannelType::master)
            continue;
        bool takesPlayer = c.inputId.load() == IoRouting::mediaPlayerId;
        for (auto& extra : c.extraInputIds)
        {
            const int id = extra.load();
            takesPlayer =
                takesPlayer || id == IoRouting::mediaPlayerId || id == IoRouting::extraCodeMediaPlayer;
        }
        for (auto& code : c.extraAppCodes)
            takesPlayer = takesPlayer || code.load() == IoRouting::extraCodeMediaPlayer;
        if (takesPlayer)
            playerLatency = juce::jmax(playerLatency, c.outputDelay.load() + lat[(size_t) k]);
    }
    // Outputs the player feeds directly compete with the channels that take it as input; the
    // slowest way counts.
    for (int id : engine.playerOutIds())
    {
        int index = 0;
        const auto kind = IoRouting::decodeDestination(id, index);
        if (id < 1)
            continue;
        if (kind == Kind::group)
            playerLatency = juce::jmax(playerLatency, largestOf(groupsByNumber, index));
        else if (kind == Kind::bus)
            playerLatency = juce::jmax(playerLatency, largestOf(busReaders, index));
    }
    storeIfChanged(playerPathSamples, masterLatency + playerLatency);
}
