/*
 * Turns channel settings into nodes of the processing graph and answers what a routing choice
 * would do to them. To test a choice, nodeOf builds the node, withChoice applies the choice to a
 * copy, and feedsItself looks for a loop with that copy in the channel's place. The other
 * functions work on bare ids, which IoRouting decodes into a kind and a number: they step an id,
 * toggle it in an output list, or say whether a channel type accepts it. Nothing is kept between
 * calls, and bus 0 stands for no bus throughout.
 */
#include "mixer/ChannelRouting.h"

#include <algorithm>

#include "engine/IoRouting.h"

namespace ChannelRouting
{
namespace
{
using IoRouting::DestinationKind;
using IoRouting::SendKind;
using IoRouting::SourceKind;

// Groups and masters are left out, so toggledOutput does not add a group or user bus to their
// outputs.
bool carriesToBuses(ChannelType type) noexcept
{
    return type == ChannelType::audio || type == ChannelType::instrument || type == ChannelType::aux;
}
} // namespace

Node nodeOf(ChannelType type, int number, const ChannelSettings& settings, std::vector<int> effectKeys)
{
    Node node;
    node.type = type;
    node.number = number;
    node.inputId = settings.inputId;
    node.outputId = settings.outputId;
    std::copy_n(settings.outputExtra.begin(),
                std::min(node.extraOutputIds.size(), settings.outputExtra.size()),
                node.extraOutputIds.begin());
    // A group's source bus and aux stay 0 and its extra inputs are skipped, whatever input ids its
    // settings hold.
    const bool isGroup = type == ChannelType::group;
    node.srcBus = isGroup ? 0 : IoRouting::busOfSource(node.inputId);
    node.srcAux = isGroup ? 0 : IoRouting::auxOfSource(node.inputId);
    node.outBus = IoRouting::busOfDestination(node.outputId);
    if (!isGroup)
        for (const int id : settings.extraInputIds)
        {
            // An extra input can be a bus, an aux or neither. Results below 1 are left out, so the
            // lists hold real buses and auxes only.
            if (const int bus = IoRouting::busOfSource(id); id != 0 && bus >= 1)
                node.extraInBuses.push_back(bus);
            if (const int aux = IoRouting::auxOfSource(id); id != 0 && aux >= 1)
                node.extraInAux.push_back(aux);
        }
    for (size_t s = 0; s < node.sendBuses.size() && s < settings.sendId.size(); ++s)
        node.sendBuses[s] = IoRouting::busOfSend(settings.sendId[s]);
    node.keys = std::move(effectKeys);
    // Filter side chains join the effects' keys in one list. With an amount of 0 the source has no
    // influence, so it adds no edge that could count as a loop.
    for (const auto* sc : {&settings.hpfSc, &settings.lpfSc})
        if (sc->src > 0 && sc->amount != 0.0)
            node.keys.push_back(sc->src);
    return node;
}

Node withChoice(const Node& node, Part part, int slot, int id)
{
    auto candidate = node;
    const bool isGroup = node.type == ChannelType::group;
    if (part == Part::input)
    {
        candidate.inputId = id;
        candidate.srcBus = isGroup ? 0 : IoRouting::busOfSource(id);
        candidate.srcAux = isGroup ? 0 : IoRouting::auxOfSource(id);
    }
    else if (part == Part::output)
    {
        candidate.outputId = id;
        candidate.outBus = IoRouting::busOfDestination(id);
    }
    else if (slot >= 0 && slot < (int) candidate.sendBuses.size())
    {
        // The other sends are cleared so that a loop found later is due to this choice or to the
        // channel's outputs. With sends to buses 3 and 5, choosing bus 7 in slot 1 leaves 0 and 7.
        // A slot outside the range leaves the node unchanged.
        candidate.sendBuses.fill(0);
        candidate.sendBuses[(size_t) slot] = IoRouting::busOfSend(id);
    }
    return candidate;
}

bool feedsItself(const std::vector<Node>& graph, int self, const Node& candidate)
{
    if (self < 0 || self >= (int) graph.size())
        return false;
    // A channel writing a bus it reads feeds itself directly; the feeder lists leave such edges out.
    std::vector<int> written{candidate.outBus};
    written.insert(written.end(), candidate.sendBuses.begin(), candidate.sendBuses.end());
    for (const int id : candidate.extraOutputIds)
        written.push_back(IoRouting::busOfDestination(id));
    std::vector<int> read{candidate.srcBus};
    read.insert(read.end(), candidate.extraInBuses.begin(), candidate.extraInBuses.end());
    // Unused entries are 0 on both sides, so without the lower limit a channel with no input bus
    // and an empty send would seem to feed itself.
    for (const int bus : read)
        if (bus >= 1 && std::find(written.begin(), written.end(), bus) != written.end())
            return true;
    auto nodes = graph;
    nodes[(size_t) self] = candidate;
    std::vector<std::vector<int>> audio, keys;
    // audio[i] and keys[i] list the nodes that feed node i. The search below walks the other way,
    // so both are turned into one list of successors per node.
    ProcessingOrder::feeders(nodes, audio, keys);
    std::vector<std::vector<int>> successors(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        for (const int p : audio[i])
            successors[(size_t) p].push_back((int) i);
        for (const int p : keys[i])
            successors[(size_t) p].push_back((int) i);
    }
    std::vector<bool> seen(nodes.size(), false);
    // The search starts at the successors, not at self, so meeting self means a real way back.
    // With 0 feeding 1, 1 feeding 2 and 2 feeding 0, it visits 1, then 2, then finds 0.
    std::vector<int> todo = successors[(size_t) self];
    while (!todo.empty())
    {
        const int v = todo.back();
        todo.pop_back();
        if (v == self)
            return true;
        // Expanding a node once is enough, and it ends the search when other channels form a loop
        // that does not include self.
        if (seen[(size_t) v])
            continue;
        seen[(size_t) v] = true;
        todo.insert(todo.end(), successors[(size_t) v].begin(), successors[(size_t) v].end());
    }
    return false;
}

bool takes(ChannelType type, Part part, int id)
{
    if (part == Part::input)
        return type == ChannelType::audio || type == ChannelType::aux;
    if (part == Part::send)
        return true;
    int n = 0;
    const auto d = IoRouting::decodeDestination(id, n);
    const bool hardware = d == DestinationKind::outputMono || d == DestinationKind::outputPair;
    switch (type)
    {
        case ChannelType::group:
            return d == DestinationKind::none || d == DestinationKind::master || hardware;
        case ChannelType::master:
            return d == DestinationKind::none || hardware;
        default:
            return true;
    }
}

int steppedId(Part part, int id, int step, int hardwareInputs, int hardwareOutputs)
{
    int n = 0;
    // Ids of one kind lie in two blocks: numbers up to low count from lowBase, higher ones from
    // highBase. For mono inputs, 8 gives id 8 and 9 gives 1009. A number past the limit gives 0.
    auto pick = [](int v, int limit, int low, int lowBase, int highBase) {
        return v > limit ? 0 : v <= low ? lowBase + v : highBase + v;
    };
    const int outs = hardwareOutputs, ins = hardwareInputs;
    if (part == Part::input)
    {
        switch (IoRouting::decodeSource(id, n))
        {
            case SourceKind::inputMono:
                return pick(n + step, ins, 8, 0, 1000);
            case SourceKind::inputPair:
                // Halving rounds down, so five inputs offer two pairs.
                return pick(n + step, ins / 2, 4, 8, 2000);
            case SourceKind::bus:
                // Only user buses step. A source already past them gives 0 rather than moving into
                // a different range.
                return n > IoRouting::numUserBuses ? 0 : pick(n + step, IoRouting::numUserBuses, 4, 12, 5000);
            default:
                return id;
        }
    }
    if (part == Part::output)
    {
        switch (IoRouting::decodeDestination(id, n))
        {
            case DestinationKind::group:
                // Groups 1 to 4 have ids 2 to 5, and groups 5 to 16 have 14 to 25, as ids 6 to 13
                // belong to the first mono outputs and pairs.
                return pick(n + step, 16, 4, 1, 9);
            case DestinationKind::outputMono:
                return pick(n + step, outs, 4, 5, 3000);
            case DestinationKind::outputPair:
                return pick(n + step, outs / 2, 4, 9, 4000);
            case DestinationKind::bus:
                return n > IoRouting::numUserBuses ? 0
                                                   : pick(n + step, IoRouting::numUserBuses, 0, 7000, 7000);
            default:
                return id;
        }
    }
    switch (IoRouting::decodeSend(id, n))
    {
        case SendKind::bus:
            return n > IoRouting::numUserBuses ? 0 : pick(n + step, IoRouting::numUserBuses, 8, 1, 6000);
        case SendKind::outputPair:
            // At least two pairs are offered, even when the hardware has fewer outputs.
            return pick(n + step, juce::jmax(2, outs / 2), 2, 9, 8000);
        case SendKind::none:
            return id < 2 ? id : 0;
    }
    return 0;
}

// Works on one flat list with the main output in front, then splits it again. An empty result
// means the click is refused, which differs from returning the outputs unchanged.
std::optional<Outputs> toggledOutput(ChannelType type, const Outputs& outputs, int id, int masterOut)
{
    const bool master = type == ChannelType::master;
    int n = 0;
    const auto kind = IoRouting::decodeDestination(id, n);
    bool combinable = false;
    switch (kind)
    {
        case DestinationKind::outputMono:
        case DestinationKind::outputPair:
        case DestinationKind::jamSend:
        case DestinationKind::outputRouter:
            combinable = true;
            break;
        case DestinationKind::master:
            combinable = !master;
            break;
        case DestinationKind::group:
            combinable = carriesToBuses(type);
            break;
        case DestinationKind::bus:
            combinable = carriesToBuses(type) && n <= IoRouting::numUserBuses;
            break;
        case DestinationKind::none:
            break;
    }

    std::vector<int> list;
    if (outputs.main > 0 && outputs.main != IoRouting::noOutputId)
        list.push_back(outputs.main);
    for (const int extra : outputs.extra)
        if (extra != 0)
            list.push_back(extra);
    auto has = [&](int x) { return std::find(list.begin(), list.end(), x) != list.end(); };
    if (combinable)
    {
        // Destinations on a bus past the user buses do not combine, so they leave the list before
        // anything is put beside them.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](int x)
                                  { return IoRouting::busOfDestination(x) > IoRouting::numUserBuses; }),
                   list.end());
        if (!has(id))
        {
            bool overlaps = false;
            if (kind == DestinationKind::outputMono)
                overlaps = has(IoRouting::outputPairId((n + 1) / 2));
            else if (kind == DestinationKind::outputPair)
                overlaps = has(IoRouting::outputMonoId(2 * n - 1)) || has(IoRouting::outputMonoId(2 * n));
            if (overlaps)
                return std::nullopt;
            // With the main output and all extras in use, the click adds nothing and the same
            // outputs come back.
            if ((int) list.size() < 1 + ChannelSettings::numExtraOutputs)
                list.push_back(id);
        }
        else if (!(master && list.size() == 1))
        {
            list.erase(std::find(list.begin(), list.end(), id));
        }
    }
    else if (list == std::vector<int>{id} && !master)
        list.clear();
    else
        list = {id};

    Outputs result;
    // Taking out the main output moves the first extra into its place. Extras that are not filled
    // stay 0, which the list above reads as unused.
    result.main = !list.empty() ? list.front() : master ? masterOut : IoRouting::noOutputId;
    for (size_t k = 1; k < list.size() && k <= result.extra.size(); ++k)
        result.extra[k - 1] = list[k];
    return result;
}

bool takesOutputClick(ChannelType type, int id)
{
    int n = 0;
    const auto kind = IoRouting::decodeDestination(id, n);
    const bool hardware = kind == DestinationKind::outputMono || kind == DestinationKind::outputPair;
    // Narrower than toggledOutput, which also combines a jam send or the router for a group or
    // master. Here those two types refuse them.
    return carriesToBuses(type) || kind == DestinationKind::none ||
           (type == ChannelType::group && (kind == DestinationKind::master || hardware)) ||
           (type == ChannelType::master && hardware);
}
} // namespace ChannelRouting
