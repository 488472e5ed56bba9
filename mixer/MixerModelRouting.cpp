// The model's routing operations: a routing choice of one channel carried to the selected and grouped
// channels in the mixer's order, and the loop checks over the records the model holds.
#include "mixer/MixerModel.h"

#include <algorithm>

#include "effects/framework/InsertEffect.h"
#include "engine/ChannelType.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mixer/MixerChannel.h"

namespace
{
using ChannelRouting::Part;
using IoRouting::SourceKind;

// The part decides which decoder reads the id. spreadRouting takes a result above 0 to mean that a
// bus is involved, and only then asks for the loop check on it.
int busOf(Part part, int id)
{
    return part == Part::input    ? IoRouting::busOfSource(id)
           : part == Part::output ? IoRouting::busOfDestination(id)
                                  : IoRouting::busOfSend(id);
}

/** An aux listens to a bus or to nothing. */
int inputFor(int type, int id)
{
    // Only the kind matters here; the number that decodeSource writes into n is not used.
    int n = 0;
    const auto kind = IoRouting::decodeSource(id, n);
    return type == (int) ChannelType::aux && kind != SourceKind::bus && kind != SourceKind::none
               ? IoRouting::noInputId
               : id;
}

// A count of zero or less becomes 8, so stepping still has a range when no hardware names are
// known: 0 gives 8, 2 stays 2.
int countOr8(int n) noexcept
{
    return n > 0 ? n : 8;
}

void showPart(Part part, MixerModel::ChannelView& view, const ChannelSettings& settings)
{
    view.showRouting(part, settings);
}
} // namespace

// Builds one node for each channel that has values, masters left out, so a place in the graph is
// not a place in channelKeys(). `self` receives the index of `channel`, or -1 when it has no node;
// callers must test that before they index with it.
std::vector<ChannelRouting::Node> MixerModel::routingGraph(ChannelKey channel, int& self)
{
    std::vector<ChannelRouting::Node> graph;
    self = -1;
    for (const auto& key : channelKeys())
    {
        if (key.first == (int) ChannelType::master)
            continue;
        const auto* values = channelValues(key.first, key.second);
        if (values == nullptr)
            continue;
        const auto* settings = &values->settings;
        std::vector<int> keys;
        // Key sources are read from the effects in the running channel, not from the record. A
        // channel without a running one still gets its node, with no effect keys.
        if (const auto* running = findChannel(key.first, key.second))
            for (const auto& effect : running->insertEffects())
                if (effect != nullptr)
                    ProcessingOrder::addKeysOf(*effect, keys);
        // Taken before the push, when the size is the index the new node is about to get: with two
        // nodes in the graph, self becomes 2.
        if (key == channel)
            self = (int) graph.size();
        graph.push_back(
            ChannelRouting::nodeOf((ChannelType) key.first, key.second, *settings, std::move(keys)));
    }
    return graph;
}

// Tries the choice on a copy of the channel's node and changes no record. The graph is built anew
// on each call, so during a spread it is read from the records as they stand at that moment. A
// channel without a node, such as a master, never counts as looping.
bool MixerModel::routingWouldLoop(int type, int number, Part part, int slot, int id)
{
    int self = -1;
    const auto graph = routingGraph({type, number}, self);
    if (self < 0)
        return false;
    return ChannelRouting::feedsItself(graph, self,
                                       ChannelRouting::withChoice(graph[(size_t) self], part, slot, id));
}

bool MixerModel::filterKeyWouldLoop(int type, int number, int keyId)
{
    // A filter moved by its own channel's level feeds itself.
    if (keyId == IoRouting::recordingChannelId((ChannelType) type, number))
        return true;
    int self = -1;
    const auto graph = routingGraph({type, number}, self);
    if (self < 0)
        return false;
    auto candidate = graph[(size_t) self];
    // The key joins those the node already has; none of them is taken out for the trial.
    candidate.keys.push_back(keyId);
    return ChannelRouting::feedsItself(graph, self, candidate);
}

// Carries the choice that the channel's own record holds to its spread targets, so that record
// must have the choice before the call. Returns the buses that sends were pointed at, each once
// and in the order first met; for inputs and outputs the list stays empty.
std::vector<int> MixerModel::spreadRouting(int type, int number, Part part, int slot, bool ascending)
{
    std::vector<int> buses;
    // Only sends use the slot, as an index into sendId, so only they need the range check.
    if (part == Part::send && (slot < 0 || slot >= ChannelSettings::numSendSlots))
        return buses;
    std::optional<ChannelSettings> own;
    if (const auto* values = channelValues(type, number))
        own = values->settings;
    auto targets = spreadTargets(type, number);
    if (!own || targets.empty())
        return buses;
    const int chosen = part == Part::input    ? own->inputId
                       : part == Part::output ? own->outputId
                                              : own->sendId[(size_t) slot];

    // The steps follow the mixer's order, which is the order the channels are shown in.
    const auto order = channelKeys();
    // A key that is not in the order gets the place after the last one, so it sorts behind all
    // known channels.
    const auto place = [&order](ChannelKey key)
    { return (size_t) (std::find(order.begin(), order.end(), key) - order.begin()); };
    std::stable_sort(targets.begin(), targets.end(),
                     [&place](ChannelKey a, ChannelKey b) { return place(a) < place(b); });
    const auto ownPlace = place({type, number});
    const int ins = countOr8(ioNames().hardwareInputNames.size());
    const int outs = countOr8(ioNames().hardwareOutputNames.size());

    int count = 0;
    for (const auto& target : targets)
    {
        // Named, not bound: clang 14 cannot capture a structured binding in the lambda below.
        const int targetType = target.first;
        const int targetNumber = target.second;
        int id = chosen;
        if (ascending)
        {
            // Ascending changes only channels after the one the choice was made on; that channel
            // itself and those before it keep what they have.
            if (place({targetType, targetNumber}) <= ownPlace)
                continue;
            // The step follows the targets taken so far, not those looked at. If the second of
            // three targets is refused, the first gets step 1 and the third step 2, with no gap.
            id = ChannelRouting::steppedId(part, chosen, count + 1, ins, outs);
            if (id == 0)
                continue;
        }
        // From here on a refused target is passed over alone: it keeps its routing and the others
        // are still tried.
        if (!ChannelRouting::takes((ChannelType) targetType, part, id))
            continue;
        const int bus = busOf(part, id);
        if (bus > 0 && routingWouldLoop(targetType, targetNumber, part, slot, id))
            continue;
        // An input can also come from an aux, which busOf may not show as a bus. An aux must not
        // listen to itself, and any other target goes through the graph check; slot 0 is a filler,
        // as an input has no slot.
        if (part == Part::input)
            if (const int aux = IoRouting::auxOfSource(id); aux > 0)
                if ((targetType == (int) ChannelType::aux && targetNumber == aux) ||
                    routingWouldLoop(targetType, targetNumber, part, 0, id))
                    continue;
        takeSpreadSettings(
            targetType, targetNumber,
            [part, slot, id, targetType](ChannelSettings& s)
            {
                // An extra output that the choice makes the main one goes, and those after it move up, by
                // the channel's rules, which every changed setting takes.
                if (part == Part::input)
                    s.inputId = inputFor(targetType, id);
                else if (part == Part::output)
                    s.outputId = id;
                else
                    s.sendId[(size_t) slot] = id;
            },
            [part](ChannelView& view, const ChannelSettings& s) { showPart(part, view, s); });
        // Sends to buses 3, 3 and 4 give the list {3, 4}.
        if (part == Part::send && bus > 0 && std::find(buses.begin(), buses.end(), bus) == buses.end())
            buses.push_back(bus);
        ++count;
    }
    // A member routed away from its Sum bus leaves its stack, a head that no longer listens to its bus
    // heads nothing: for a channel held without a strip as for one with.
    if (part != Part::send)
        repairLinks();
    return buses;
}

// The click is toggled against each target's own outputs, so one channel may gain the output while
// another loses it.
void MixerModel::spreadOutputClick(int type, int number, int id)
{
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
    {
        const auto channelType = (ChannelType) targetType;
        if (!ChannelRouting::takesOutputClick(channelType, id))
            continue;
        takeSpreadSettings(
            targetType, targetNumber,
            [this, channelType, id](ChannelSettings& s)
            {
                // Without a result the record keeps its outputs. With one, main and extras are
                // written together, as a toggle may change both.
                if (const auto outputs = ChannelRouting::toggledOutput(
                        channelType, {s.outputId, s.outputExtra}, id, defaultMasterOut()))
                {
                    s.outputId = outputs->main;
                    s.outputExtra = outputs->extra;
                }
            },
            [](ChannelView& view, const ChannelSettings& s) { showPart(Part::output, view, s); });
    }
    repairLinks();
}

// Brings the targets to the wanted state instead of toggling them blindly. With `use` true, a
// channel that already feeds the router stays as it is and one that doesn't gains it.
void MixerModel::spreadRouterUse(int type, int number, int routerId, bool use)
{
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
    {
        const auto channelType = (ChannelType) targetType;
        if (channelType != ChannelType::audio && channelType != ChannelType::instrument &&
            channelType != ChannelType::aux)
            continue;
        takeSpreadSettings(
            targetType, targetNumber,
            [this, channelType, routerId, use](ChannelSettings& s)
            {
                const bool used =
                    s.outputId == routerId ||
                    std::find(s.outputExtra.begin(), s.outputExtra.end(), routerId) != s.outputExtra.end();
                // Toggling here would turn the state into the opposite of the wanted one. The
                // return leaves only this lambda; the other targets still follow.
                if (used == use)
                    return;
                if (const auto outputs = ChannelRouting::toggledOutput(
                        channelType, {s.outputId, s.outputExtra}, routerId, defaultMasterOut()))
                {
                    s.outputId = outputs->main;
                    s.outputExtra = outputs->extra;
                }
            },
            [](ChannelView& view, const ChannelSettings& s) { showPart(Part::output, view, s); });
    }
    repairLinks();
}

void MixerModel::spreadFilterSc(int type, int number, int filter, const ChannelSettings::FilterSc& settings)
{
    // The loop check is made per target, since a source that suits one channel may be another's
    // own signal. A target that would loop keeps all its filter settings, not just its source. A
    // src of 0 or less names no key and needs no check.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        if (settings.src <= 0 || !filterKeyWouldLoop(targetType, targetNumber, settings.src))
            setFilterScSettings(targetType, targetNumber, filter, settings);
}

// Spreads either the MIDI port or the MIDI channel, as `port` says, to the instrument channels
// among the targets; the other value is left alone.
void MixerModel::spreadMidiInput(int type, int number, const std::vector<juce::String>& ports, bool port,
                                 bool ascending)
{
    constexpr int firstDeviceRow = 3, firstChannelRow = 2, lastChannelRow = 17;
    // A copy, because own->midiPort is still read in the loop while records are being changed.
    std::optional<ChannelSettings> own;
    if (const auto* values = channelValues(type, number))
        own = values->settings;
    auto targets = spreadTargets(type, number);
    if (!own || targets.empty())
        return;
    // Rows as the pickers number them: the port's place in the list from 1, the MIDI channel's plus 1.
    const auto portAt = std::find(ports.begin(), ports.end(), own->midiPort);
    // Row 0 means the port is not in the list: it is then neither stepped nor copied to the
    // targets.
    const int p = portAt != ports.end() ? (int) (portAt - ports.begin()) + 1 : 0;
    // MIDI channel 0 is row 1, 1 is row 2 and 16 is row 17; values outside 0 to 16 are clamped
    // first.
    const int c = juce::jlimit(0, 16, own->midiChannel) + 1;
    // Stepping only makes sense from a real port or channel, not from "All" or "None".
    const bool stepping = ascending && (port ? p >= firstDeviceRow : c >= firstChannelRow);

    const auto order = channelKeys();
    const auto place = [&order](ChannelKey key)
    { return (size_t) (std::find(order.begin(), order.end(), key) - order.begin()); };
    std::stable_sort(targets.begin(), targets.end(),
                     [&place](ChannelKey a, ChannelKey b) { return place(a) < place(b); });
    const auto ownPlace = place({type, number});

    int count = 0;
    for (const auto& [targetType, targetNumber] : targets)
    {
        // Skipped before the count, so other channels between instruments use up no step.
        if (targetType != (int) ChannelType::instrument)
            continue;
        std::optional<juce::String> newPort;
        std::optional<int> newChannel;
        if (stepping)
        {
            if (place({targetType, targetNumber}) <= ownPlace)
                continue;
            // Counted before the value is checked, unlike in spreadRouting: an instrument that
            // meets an empty port name keeps its port, and the next one moves on to the following
            // entry.
            ++count;
            if (port)
            {
                // Rows start at 1 and the list at 0, so ports[p - 1] is the own port. With p = 3
                // the first instrument after it takes ports[3]. Past the end of the list the
                // targets keep their port.
                if (const int index = p + count - 1;
                    index < (int) ports.size() && ports[(size_t) index].isNotEmpty())
                    newPort = ports[(size_t) index];
            }
            else if (c + count <= lastChannelRow)
            {
                // Back from row to channel: own channel 5 is row 6, so the second instrument gets
                // 6 + 2 - 1 = 7. From channel 16 there is no further step, and nothing wraps round
                // to 1.
                newChannel = c + count - 1;
            }
        }
        else if (port)
        {
            if (p > 0)
                newPort = own->midiPort;
        }
        else
        {
            // The own channel after clamping, given alike to each instrument. An ascending spread
            // that starts from a row that cannot step ends up here too, or in the port branch
            // above.
            newChannel = c - 1;
        }
        if (!newPort && !newChannel)
            continue;
        // The edit refers to locals of this turn of the loop, so it must not be kept beyond it.
        takeSpreadSettings(
            targetType, targetNumber,
            [&newPort, &newChannel](ChannelSettings& s)
            {
                if (newPort)
                    s.midiPort = *newPort;
                if (newChannel)
                    s.midiChannel = *newChannel;
            },
            [](ChannelView& view, const ChannelSettings& s)
            { view.showMidiInput(s.midiPort, s.midiChannel); });
    }
}
