/*
 * Turns the routing of the channels into an order in which each one runs after those it takes
 * audio or keys from. A channel is first copied into a plain `Node`; from then on the work uses
 * only nodes, and channels are named by their index in the node list. `feeders` derives the edges
 * from who writes which bus or group, and `build` sorts the graph into levels whose members don't
 * depend on one another. Loops get special treatment: those that need a key edge to close are
 * opened, the rest run member by member at the end. The signature flattens the same routing into
 * numbers that can be compared.
 */
#include "engine/ProcessingOrder.h"

#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace
{
// Extra outputs to buses from this number up add no writer in `feeders`; main outputs and sends
// have no such limit.
constexpr int firstSumBus = 257;
constexpr int reportedLoopChannels = 6;

/** Tarjan's strongly connected components over the nodes allowed by `include`, visiting them in index
    order and each node's successors in their order; components come out in the order found. */
std::vector<std::vector<int>> stronglyConnected(const std::vector<std::vector<int>>& successors,
                                                const std::vector<bool>& include)
{
    // A component is complete only after everything it feeds, so the list runs from the last
    // consumers back to the sources; `build` relies on this when it reads the list backwards.
    // Members come out in stack order, not sorted, and a node outside any loop forms a component
    // of one.
    const int n = (int) successors.size();
    std::vector<int> index((size_t) n, -1), low((size_t) n, 0);
    std::vector<bool> onStack((size_t) n, false);
    std::vector<int> stack;
    std::vector<std::vector<int>> components;
    int counter = 0;

    // Calls itself once per unvisited successor, so the recursion can get as deep as the longest
    // chain of nodes.
    std::function<void(int)> visit = [&](int v)
    {
        index[(size_t) v] = low[(size_t) v] = counter++;
        stack.push_back(v);
        onStack[(size_t) v] = true;
        for (int w : successors[(size_t) v])
        {
            if (!include[(size_t) w])
                continue;
            if (index[(size_t) w] < 0)
            {
                visit(w);
                low[(size_t) v] = std::min(low[(size_t) v], low[(size_t) w]);
            }
            else if (onStack[(size_t) w])
            {
                // Only nodes still on the stack count: one already popped belongs to a finished
                // component and can't lead back to `v`.
                low[(size_t) v] = std::min(low[(size_t) v], index[(size_t) w]);
            }
        }
        // No path leads from `v` to an earlier open node, so `v` and all above it on the stack are
        // one component. With 0 feeding 1 and 1 feeding 0, node 1 gets low 0 and stays on the
        // stack; back at 0, both are popped as {1, 0}.
        if (low[(size_t) v] == index[(size_t) v])
        {
            std::vector<int> component;
            int w = -1;
            do
            {
                w = stack.back();
                stack.pop_back();
                onStack[(size_t) w] = false;
                component.push_back(w);
            } while (w != v);
            components.push_back(std::move(component));
        }
    };

    for (int v = 0; v < n; ++v)
        if (include[(size_t) v] && index[(size_t) v] < 0)
            visit(v);
    return components;
}

// Leaves a sorted list, which `contains` needs for its binary search. Dropping `self` matters too:
// a channel that feeds itself would otherwise wait for itself and never be placed.
void sortUnique(std::vector<int>& v, int self)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    v.erase(std::remove(v.begin(), v.end(), self), v.end());
}

bool contains(const std::vector<int>& sorted, int value)
{
    return std::binary_search(sorted.begin(), sorted.end(), value);
}
} // namespace

ProcessingOrder::Node ProcessingOrder::describe(const AudioEngine::Channel& channel)
{
    Node node;
    describe(channel, node);
    return node;
}

// Refills an existing node; clearing the lists keeps their capacity, so repeated calls need few
// allocations. Ids are loaded once and the buses derived from the loaded copy, so `srcBus` and
// `outBus` match the ids that `signature` records even if the channel changes meanwhile.
void ProcessingOrder::describe(const AudioEngine::Channel& channel, Node& node)
{
    node.extraInBuses.clear();
    node.extraInAux.clear();
    node.keys.clear();
    node.type = channel.getType();
    node.number = channel.number.load();
    node.inputId = channel.inputId.load();
    node.outputId = channel.outputId.load();
    for (size_t i = 0; i < node.extraOutputIds.size(); ++i)
        node.extraOutputIds[i] = channel.extraOutputIds[i].load();

    // A group takes its audio from the channels routed to its number, which `feeders` looks up, so
    // its input ids are ignored here.
    const bool isGroup = node.type == ChannelType::group;
    node.srcBus = isGroup ? 0 : IoRouting::busOfSource(node.inputId);
    node.srcAux = isGroup ? 0 : IoRouting::auxOfSource(node.inputId);
    node.outBus = IoRouting::busOfDestination(node.outputId);
    if (!isGroup)
        for (auto& extra : channel.extraInputIds)
        {
            const int id = extra.load();
            if (id == 0)
                continue;
            if (const int bus = IoRouting::busOfSource(id); bus >= 1)
                node.extraInBuses.push_back(bus);
            if (const int aux = IoRouting::auxOfSource(id); aux >= 1)
                node.extraInAux.push_back(aux);
        }
    for (size_t s = 0; s < node.sendBuses.size(); ++s)
        node.sendBuses[s] = IoRouting::busOfSend(channel.sendTargets[s].load());

    for (auto& slot : channel.inserts)
    {
        // Loaded once, so the null check and the use see the same pointer.
        const auto* effect = slot.load();
        if (effect != nullptr)
            addKeysOf(*effect, node.keys);
    }
    // The id goes in unchecked; one that `feeders` can decode neither as a bus nor as a channel
    // simply adds no edge.
    for (const auto& filter : channel.sidechainFilters)
        if (filter.isActive())
            node.keys.push_back(filter.sourceId.load());
}

// Appends without clearing, so the keys of all inserts of a channel gather in one list. Duplicates
// may remain; `feeders` removes them once they are edges.
void ProcessingOrder::addKeysOf(const InsertEffect& effect, std::vector<int>& keys)
{
    int collected[1 + InsertEffect::numExtraKeySources] = {};
    const int count = effect.collectKeySources(collected);
    for (int k = 0; k < count; ++k)
        if (collected[k] >= 1)
            keys.push_back(collected[k]);
    // An effect can hold others in inner slots; their keys delay the whole channel just as its own
    // do. Inner keys count from 2 up, the effect's own from 1.
    const int innerSlots = effect.numInnerSlots();
    for (int s = 0; s < innerSlots; ++s)
        if (const int key = effect.innerKeySource(s); key >= 2)
            keys.push_back(key);
    for (int s = 0; s < innerSlots; ++s)
        for (int j = 0; j < InsertEffect::numExtraKeySources; ++j)
            if (const int key = effect.innerExtraKeySource(s, j); key >= 2)
                keys.push_back(key);
}

std::vector<juce::int64> ProcessingOrder::signature(const std::vector<AudioEngine::Channel*>& allChannels,
                                                    const std::vector<Node>& nonMasters)
{
    std::vector<juce::int64> sig;
    signature(allChannels, nonMasters, sig);
    return sig;
}

// The channel pointers come first, so a replaced or reordered channel changes the signature even
// when the routing stays the same. Derived fields such as `srcBus` are left out because they
// follow from the ids.
void ProcessingOrder::signature(const std::vector<AudioEngine::Channel*>& allChannels,
                                const std::vector<Node>& nonMasters, std::vector<juce::int64>& sig)
{
    sig.clear();
    sig.reserve(allChannels.size() + nonMasters.size() * 32);
    for (auto* channel : allChannels)
        sig.push_back((juce::int64) reinterpret_cast<std::intptr_t>(channel));
    for (const auto& node : nonMasters)
    {
        sig.insert(sig.end(), {static_cast<int>(node.type), node.number, node.inputId, node.outputId});
        // The offsets keep lists of varying length apart: an extra input from bus 3 becomes
        // 100003, one from aux 3 becomes 200003. The -1 and -2 below mark where the keys begin and
        // end.
        for (int id : node.extraOutputIds)
            sig.push_back(id + 300000);
        for (int bus : node.extraInBuses)
            sig.push_back(bus + 100000);
        for (int aux : node.extraInAux)
            sig.push_back(aux + 200000);
        for (int bus : node.sendBuses)
            sig.push_back(bus);
        sig.push_back(-1);
        for (int key : node.keys)
            sig.push_back(key);
        sig.push_back(-2);
    }
}

// Fills, for each node, the sorted indices of the nodes that must run before it, with no index in
// both lists. Returns whether a key names a channel directly, even if that edge is then dropped as
// a duplicate of an audio feed.
bool ProcessingOrder::feeders(const std::vector<Node>& nodes, std::vector<std::vector<int>>& audioPreds,
                              std::vector<std::vector<int>>& keyPreds)
{
    const int n = (int) nodes.size();
    // Who writes what.
    std::map<int, std::vector<int>> busWriters, groupWriters;
    std::map<std::pair<ChannelType, int>, std::vector<int>> byTypeNumber;
    for (int i = 0; i < n; ++i)
    {
        const auto& node = nodes[(size_t) i];
        const bool feedsExtras = takesOwnInput(node.type);
        if (node.outBus >= 1)
            busWriters[node.outBus].push_back(i);
        for (int bus : node.sendBuses)
            if (bus >= 1)
                busWriters[bus].push_back(i);
        if (feedsExtras)
            for (int id : node.extraOutputIds)
            {
                const int bus = IoRouting::busOfDestination(id);
                if (bus >= 1 && bus < firstSumBus && bus != node.outBus)
                    busWriters[bus].push_back(i);
            }

        int mainGroup = 0;
        // A number left in `mainGroup` by another kind of destination must be reset, or the
        // comparison below could skip an extra output to the group of that number.
        if (IoRouting::decodeDestination(node.outputId, mainGroup) == IoRouting::DestinationKind::group)
            groupWriters[mainGroup].push_back(i);
        else
            mainGroup = 0;
        if (feedsExtras)
            for (int id : node.extraOutputIds)
            {
                int group = 0;
                if (id >= 1 && IoRouting::decodeDestination(id, group) == IoRouting::DestinationKind::group &&
                    group != mainGroup)
                    groupWriters[group].push_back(i);
            }
        byTypeNumber[{node.type, node.number}].push_back(i);
    }

    auto append = [](std::vector<int>& to, const std::map<int, std::vector<int>>& map, int key)
    {
        if (auto it = map.find(key); it != map.end())
            to.insert(to.end(), it->second.begin(), it->second.end());
    };
    auto appendChannel = [&](std::vector<int>& to, ChannelType type, int number)
    {
        if (auto it = byTypeNumber.find({type, number}); it != byTypeNumber.end())
            to.insert(to.end(), it->second.begin(), it->second.end());
    };

    // Predecessors: audio feeds and side-chain keys.
    audioPreds.assign((size_t) n, {});
    keyPreds.assign((size_t) n, {});
    bool anyChannelKey = false;
    for (int i = 0; i < n; ++i)
    {
        const auto& node = nodes[(size_t) i];
        auto& audio = audioPreds[(size_t) i];
        auto& key = keyPreds[(size_t) i];
        if (node.type == ChannelType::group)
            append(audio, groupWriters, node.number);
        if (node.srcBus >= 1)
            append(audio, busWriters, node.srcBus);
        for (int bus : node.extraInBuses)
            append(audio, busWriters, bus);
        for (int aux : node.extraInAux)
            appendChannel(audio, ChannelType::aux, aux);
        if (node.srcAux >= 1)
            appendChannel(audio, ChannelType::aux, node.srcAux);
        for (int k : node.keys)
        {
            int bus = 0;
            ChannelType keyType{};
            int keyNumber = 0;
            // A key taken from a bus depends on everything that writes the bus and counts as
            // audio, so `build` never cuts it.
            if (IoRouting::decodeRecordingSource(k, bus) == IoRouting::RecordingKind::bus)
                append(audio, busWriters, bus);
            else if (IoRouting::recordingChannel(k, keyType, keyNumber))
            {
                appendChannel(key, keyType, keyNumber);
                anyChannelKey = true;
            }
        }
        sortUnique(audio, i);
        sortUnique(key, i);
        // A key that is also an audio feed is an audio edge only.
        key.erase(std::remove_if(key.begin(), key.end(), [&](int p) { return contains(audio, p); }),
                  key.end());
    }
    return anyChannelKey;
}

// Loop number 0 means that no key of the channel was cut; the loops that were opened count from 1.
ProcessingOrder::Result ProcessingOrder::build(const std::vector<Node>& nodes)
{
    const int n = (int) nodes.size();
    Result result;
    result.loopNumbers.assign((size_t) n, 0);

    std::vector<std::vector<int>> audioPreds, keyPreds;
    const bool anyChannelKey = feeders(nodes, audioPreds, keyPreds);

    // Loops made of side-chain keys alone are cut: their keys arrive one block late.
    std::set<std::pair<int, int>> cut;
    // Without channel keys there are only audio edges, and none of those may be cut.
    if (anyChannelKey)
    {
        std::vector<std::vector<int>> allSucc((size_t) n), audioSucc((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            for (int p : audioPreds[(size_t) i])
            {
                allSucc[(size_t) p].push_back(i);
                audioSucc[(size_t) p].push_back(i);
            }
            for (int p : keyPreds[(size_t) i])
                allSucc[(size_t) p].push_back(i);
        }
        int loopNumber = 0;
        for (auto& component : stronglyConnected(allSucc, std::vector<bool>((size_t) n, true)))
        {
            // Self-feeds are already removed, so a component of one is no loop.
            if (component.size() < 2)
                continue;
            std::sort(component.begin(), component.end());
            std::map<int, int> count;
            for (int m : component)
            {
                int c = 0;
                for (int p : audioPreds[(size_t) m])
                    c += std::binary_search(component.begin(), component.end(), p) ? 1 : 0;
                count[m] = c;
            }
            // Tries to order the component by its audio edges alone. If A feeds B and B is a key
            // of A, A starts with count 0, B follows, and all are taken: the key edge from B to A
            // is cut, and A runs before B.
            std::vector<int> taken;
            for (int m : component)
                if (count[m] == 0)
                    taken.push_back(m);
            // Indexed because `taken` grows while it is read. The membership test comes first, so
            // `count` gets no entries for nodes outside the component.
            for (size_t t = 0; t < taken.size(); ++t)
                for (int s : audioSucc[(size_t) taken[t]])
                    if (std::binary_search(component.begin(), component.end(), s) && --count[s] == 0)
                        taken.push_back(s);
            if (taken.size() != component.size())
                continue; // a loop of audio edges: nothing is cut
            ++loopNumber;
            for (int m : component)
            {
                result.loopNumbers[(size_t) m] = loopNumber;
                // Cuts all key edges inside the component, not just the one that closes the loop.
                // Keys from outside it stay in force.
                for (int p : keyPreds[(size_t) m])
                    if (std::binary_search(component.begin(), component.end(), p))
                        cut.insert({p, m});
            }
        }
    }

    // The final graph and its levels.
    std::vector<std::vector<int>> succ((size_t) n);
    std::vector<int> inDegree((size_t) n, 0);
    for (int i = 0; i < n; ++i)
    {
        for (int p : audioPreds[(size_t) i])
        {
            succ[(size_t) p].push_back(i);
            ++inDegree[(size_t) i];
        }
        for (int p : keyPreds[(size_t) i])
            if (cut.count({p, i}) == 0)
            {
                succ[(size_t) p].push_back(i);
                ++inDegree[(size_t) i];
            }
    }

    std::vector<int> queue, level((size_t) n, 0);
    std::vector<bool> placed((size_t) n, false);
    for (int i = 0; i < n; ++i)
        if (inDegree[(size_t) i] == 0)
            queue.push_back(i);
    for (size_t q = 0; q < queue.size(); ++q)
    {
        const int t = queue[q];
        placed[(size_t) t] = true;
        for (int s : succ[(size_t) t])
        {
            // The level is the longest path from a source. With 0 feeding 1 and 2, and 1 feeding
            // 2, node 2 lands on level 2, not 1, since it must also wait for 1.
            level[(size_t) s] = std::max(level[(size_t) s], level[(size_t) t] + 1);
            if (--inDegree[(size_t) s] == 0)
                queue.push_back(s);
        }
    }
    std::stable_sort(queue.begin(), queue.end(),
                     [&](int a, int b) { return level[(size_t) a] < level[(size_t) b]; });
    // Each level is a half-open range of positions in `order`; three nodes on levels 0, 0 and 1
    // give {0, 2} and {2, 3}.
    for (size_t q = 0; q < queue.size(); ++q)
    {
        if (q == 0 || level[(size_t) queue[q]] != level[(size_t) queue[q - 1]])
            result.levels.push_back({(int) q, (int) q + 1});
        else
            result.levels.back().end = (int) q + 1;
    }
    result.order = queue;

    // Channels never placed are caught in loops of audio edges: reported, then run one after the other.
    std::vector<bool> unplaced((size_t) n, false);
    int unplacedCount = 0;
    for (int i = 0; i < n; ++i)
        if (!placed[(size_t) i])
        {
            // This also takes in channels that merely come after a loop: their in-degree never
            // reaches zero either.
            unplaced[(size_t) i] = true;
            ++unplacedCount;
        }
    if (unplacedCount == 0)
        return result;

    juce::String report;
    report << unplacedCount << " channels in a loop; first ones: ";
    int reported = 0;
    for (int i = 0; i < n && reported < reportedLoopChannels; ++i)
    {
        if (!unplaced[(size_t) i])
            continue;
        ++reported;
        const auto& node = nodes[(size_t) i];
        report << "[type " << static_cast<int>(node.type) << " idx " << node.number << " in " << node.inputId
               << " out " << node.outputId << " inBus " << node.srcBus << " outBus " << node.outBus
               << " keys";
        for (int k : node.keys)
            report << " " << k;
        report << " feeds";
        for (int s : succ[(size_t) i])
            if (unplaced[(size_t) s])
                report << " " << static_cast<int>(nodes[(size_t) s].type) << "/" << nodes[(size_t) s].number;
        report << "] ";
    }
    result.loopReport = report;

    const auto components = stronglyConnected(succ, unplaced);
    std::vector<int> componentOf((size_t) n, -1);
    for (size_t c = 0; c < components.size(); ++c)
        for (int m : components[c])
            componentOf[(size_t) m] = (int) c;
    std::vector<int> depth(components.size(), 0);
    int maxDepth = 0;
    // Backwards through the components means feeders first, so a depth is final before it is
    // passed on. A loop {A, B} that feeds C gets depth 0 and C depth 1.
    for (int c = (int) components.size() - 1; c >= 0; --c)
        for (int m : components[(size_t) c])
            for (int s : succ[(size_t) m])
            {
                const int other = componentOf[(size_t) s];
                if (other >= 0 && other != c)
                {
                    depth[(size_t) other] = std::max(depth[(size_t) other], depth[(size_t) c] + 1);
                    maxDepth = std::max(maxDepth, depth[(size_t) other]);
                }
            }

    auto addLevel = [&result](const std::vector<int>& members)
    {
        if (members.empty())
            return;
        const int begin = (int) result.order.size();
        result.order.insert(result.order.end(), members.begin(), members.end());
        result.levels.push_back({begin, (int) result.order.size()});
    };
    for (int d = 0; d <= maxDepth; ++d)
    {
        // Components of equal depth don't feed one another, so the channels outside loops can
        // share a level, with groups in a level of their own after the others.
        std::vector<int> singles, singleGroups;
        for (int c = (int) components.size() - 1; c >= 0; --c)
            if (depth[(size_t) c] == d && components[(size_t) c].size() == 1)
            {
                const int m = components[(size_t) c].front();
                (nodes[(size_t) m].type == ChannelType::group ? singleGroups : singles).push_back(m);
            }
        addLevel(singles);
        addLevel(singleGroups);

        for (int c = (int) components.size() - 1; c >= 0; --c)
        {
            if (depth[(size_t) c] != d || components[(size_t) c].size() < 2)
                continue;
            auto members = components[(size_t) c];
            std::sort(members.begin(), members.end());
            // Within a loop, groups run after the channels, both in index order: members 2, 5 and
            // 7 with 2 a group run as 5, 7, 2.
            std::stable_partition(members.begin(), members.end(),
                                  [&](int m) { return nodes[(size_t) m].type != ChannelType::group; });
            // One level per member, because members of a loop depend on each other and must not
            // share one.
            for (int m : members)
                addLevel({m});
        }
    }
    return result;
}
