// The input, output and send lists: which sources and destinations each kind of channel may use, and
// which of them would close a loop or share a busy virtual cable.
#include "strip/ChannelStrip.h"

#include <algorithm>
#include <optional>

#include "app/ArrowSafeComboBox.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/EngineHost.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelSettingsRules.h"
#include "strip/ListRebuildQueue.h"
#include "strip/RoutingSnapshot.h"
#include "strip/StripButtons.h"

namespace
{
using IoRouting::DestinationKind;
using IoRouting::SourceKind;

// Ids for the title rows inside the pickers. They have to differ from each other and from the
// routing ids, because addRow drops a row whose id is already in the box. The pop-ups filter out
// the range 999997 to 999999, so a new header id must fall inside it or that filter must grow too.
constexpr int jamHeaderId = 999997, auxHeaderId = 999998, appHeaderId = 999999;
using IoRouting::firstSumBus;
// Rows 1 to 4 are listed whether or not anything uses those buses. busRows extends the list when
// the current choice lies higher.
constexpr int defaultBusRows = 4;
constexpr int routerRowsOffered = 4;

/** Gives every row of a picker the short name its box shows when the full one does not fit. */
void setCompactTexts(juce::ComboBox& box, const std::function<juce::String(int)>& compactOf)
{
    // Works from the rows already in the box, so it has to run after the last addRow. A row added
    // later would have no short name.
    for (int i = 0; i < box.getNumItems(); ++i)
        TessaroLookAndFeel::setCompactItemText(box, box.getItemId(i), compactOf(box.getItemId(i)));
}

// The first row with an id wins. A second call with the same id changes neither its text nor its
// enabled state, so a section that is sure of a row's state must add it before one that is not.
void addRow(juce::ComboBox& box, int id, const juce::String& text, bool enabled = true)
{
    if (box.indexOfItemId(id) >= 0)
        return;
    box.addItem(text, id);
    box.setItemEnabled(id, enabled);
}

SourceKind sourceKind(int id)
{
    int index = 0;
    return IoRouting::decodeSource(id, index);
}

DestinationKind destinationKind(int id)
{
    int index = 0;
    return IoRouting::decodeDestination(id, index);
}

/** The virtual-cable device of hardware channel n, empty for a plain one. */
juce::String cableOf(const IoNames& names, bool isInput, int channel)
{
    // Without a host the result is empty, which the callers read as a plain channel, so no row is
    // greyed for sharing a cable.
    auto* host = names.host();
    return host != nullptr ? host->deviceNameForChannel(isInput, channel) : juce::String();
}

/** First hardware channel of a mono or pair id of either list; 0 for other kinds. */
int firstHardwareChannel(bool isInput, int id)
{
    // Pair p covers channels 2p-1 and 2p, so pair 3 gives 5 and mono 5 gives 5 as well. The
    // callers test for a result above 0 before they look up a device, which skips buses,
    // applications and empty choices.
    int n = 0;
    if (isInput)
    {
        const auto kind = IoRouting::decodeSource(id, n);
        return kind == SourceKind::inputMono ? n : kind == SourceKind::inputPair ? 2 * n - 1 : 0;
    }
    const auto kind = IoRouting::decodeDestination(id, n);
    return kind == DestinationKind::outputMono ? n : kind == DestinationKind::outputPair ? 2 * n - 1 : 0;
}

/** Highest bus row a list shows: the current bus when it lies above the default rows, else those. */
int busRows(int currentBus, int defaultRows)
{
    // With 4 default rows a current bus 6 gives 6, so rows 1 to 6 appear without a gap, provided 6
    // is below firstSumBus. A current bus of 0, or one from firstSumBus upwards, leaves the
    // default. Sum buses get their rows from busIds instead.
    return currentBus > defaultRows && currentBus < firstSumBus ? currentBus : defaultRows;
}

bool isJamSource(int id)
{
    // The test for 0 comes first because 0 marks an empty slot in extraInputs, which is passed
    // through here entry by entry.
    return id != 0 && sourceKind(id) == SourceKind::jamPeer;
}
} // namespace

int ChannelStrip::hardwareInputs() const
{
    // Falls back to 8 while no channel names are known, so the lists still offer hardware rows.
    const int n = ioNames().hardwareInputNames.size();
    return n > 0 ? n : 8;
}

int ChannelStrip::hardwareOutputs() const
{
    const int n = ioNames().hardwareOutputNames.size();
    return n > 0 ? n : 8;
}

std::vector<ChannelStrip*> ChannelStrip::mixerStrips() const
{
    // Takes the strips among the parent's children, this one included, in child order and not by
    // number. Callers that show a list must sort it themselves. A strip without a parent answers
    // with itself alone, so its own routing still counts in the checks.
    std::vector<ChannelStrip*> strips;
    if (auto* parent = getParentComponent())
    {
        for (auto* child : parent->getChildren())
            if (auto* strip = dynamic_cast<ChannelStrip*>(child))
                strips.push_back(strip);
    }
    else
    {
        strips.push_back(const_cast<ChannelStrip*>(this));
    }
    return strips;
}

// The sum buses the host reports, plus the current one if it is in range. The result is ascending
// and free of duplicates, and a currentBus of 0 stands for no current bus.
std::vector<int> ChannelStrip::busIds(int currentBus) const
{
    std::vector<int> buses;
    if (auto* host = ioNames().host())
        for (const auto& [number, busName] : host->sumBuses())
            if (number >= firstSumBus && number <= IoRouting::numBuses)
                buses.push_back(number);
    // Added even when the host no longer lists it or there is no host, so that the current choice
    // keeps its row.
    if (currentBus >= firstSumBus && currentBus <= IoRouting::numBuses)
        buses.push_back(currentBus);
    std::sort(buses.begin(), buses.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first. The usual
    // duplicate is the current bus, which the host often lists too.
    buses.erase(std::unique(buses.begin(), buses.end()), buses.end());
    return buses;
}

// Fills a with the cable devices that the strips' inputs read from, and b with those that their
// outputs and hardware sends write to. rebuildIoLists greys output rows by the first set and input
// rows by the second, since using one cable in both directions would join the two ends.
void ChannelStrip::collectCableDevicesInUse(std::set<juce::String>& a, std::set<juce::String>& b) const
{
    auto put = [](std::set<juce::String>& set, const juce::String& device)
    {
        if (device.isNotEmpty())
            set.insert(device);
    };
    for (auto* strip : mixerStrips())
    {
        if (const int ch = firstHardwareChannel(true, strip->inputId()); ch > 0)
            put(a, cableOf(ioNames(), true, ch));
        for (int id : strip->outputIds())
            if (const int ch = firstHardwareChannel(false, id); ch > 0)
                put(b, cableOf(ioNames(), false, ch));
        // Sends are read from the model's shown values and not from the send boxes, so boxes that
        // are just being refilled do not matter. A send to pair 2 is looked up by channel 3, its
        // first.
        for (const int send : strip->mixer.model().shownValues(*strip).settings.sendId)
        {
            int pair = 0;
            if (IoRouting::decodeSend(send, pair) == IoRouting::SendKind::outputPair)
                put(b, cableOf(ioNames(), false, 2 * pair - 1));
        }
    }
}

// Answers whether choosing targetId would make this strip feed itself. kind 0 means the input, 1
// the output and 2 the send in sendSlot, which the other kinds ignore. The answer comes from
// trying the choice on a copy of the strip's node in the routing graph, so nothing in the model
// changes.
bool ChannelStrip::wouldCreateLoop(int kind, int sendSlot, int targetId)
{
    if (getType() == ChannelType::master)
        return false;
    // A rebuild around this call lends its snapshot, so that a whole list of rows shares one
    // graph. Otherwise a snapshot is made here for the single question. It is declared at function
    // level because cache points into it until the return.
    std::optional<RoutingSnapshot> own;
    auto* cache = routingSnapshot;
    if (cache == nullptr)
        cache = &own.emplace(*this);
    // The graph is built on the first question only. A rebuild whose rows need no loop check does
    // not pay for it.
    if (!cache->built)
        cache->buildRoutingGraph();
    const auto* self = cache->selfNode();
    if (self == nullptr)
        return false;
    // A copy, because the snapshot is shared: writing the tried id into the real node would carry
    // it into the checks of the following rows.
    auto candidate = *self;
    const bool isGroup = getType() == ChannelType::group;
    if (kind == 0)
    {
        candidate.inputId = targetId;
        // A group's input is not followed as a bus or aux source, hence the zeros. rebuildIoLists
        // fills the shared node by the same rule, and the two have to stay in step.
        candidate.srcBus = isGroup ? 0 : IoRouting::busOfSource(targetId);
        candidate.srcAux = isGroup ? 0 : IoRouting::auxOfSource(targetId);
    }
    else if (kind == 1)
    {
        candidate.outputId = targetId;
        candidate.outBus = IoRouting::busOfDestination(targetId);
    }
    else if (kind == 2 && sendSlot >= 0 && sendSlot < numSendSlots)
    {
        // A send is judged by what it adds: a loop that another send already closes is that send's
        // row to grey, not every row of this one.
        candidate.sendBuses.fill(0);
        candidate.sendBuses[(size_t) sendSlot] = IoRouting::busOfSend(targetId);
    }
    return cache->feedsItself(candidate);
}

// Brings the input and output into a valid state, refills both pickers around them and writes the
// result to the model. An argument below 1 means keep the current choice. A light rebuild puts
// just the chosen row in a list, skipping the loop and cable checks, and queues a full one. The
// order matters: the input is settled before the output rows are made, because their checks depend
// on it.
void ChannelStrip::rebuildIoLists(int input, int output, bool light)
{
    const auto type = getType();
    // Lives until the end of the function so that each loop check below shares one graph. A light
    // rebuild makes no such checks and creates none.
    std::optional<RoutingSnapshot> cache;
    if (!light)
        cache.emplace(*this);

    if (input < 1)
        input = inputId();
    if (type == ChannelType::aux && sourceKind(input) != SourceKind::bus &&
        sourceKind(input) != SourceKind::none)
        input = IoRouting::noInputId;

    if (output < 1)
        output = outputId();
    // Masters that are going away do not count. With Masters 1 and 2 staying and 3 leaving, this
    // is 2, so a strip routed to Master 3 falls back to Master 1. The test for n > 1 keeps Master
    // 1 valid even when no Master strip is found.
    int highestMaster = 0;
    for (auto* strip : mixerStrips())
        if (strip->getType() == ChannelType::master && !strip->goingAway)
            highestMaster = juce::jmax(highestMaster, strip->getNumber());
    auto vanishedMaster = [&](int id)
    {
        int n = 0;
        return IoRouting::decodeDestination(id, n) == DestinationKind::master && n > 1 && n > highestMaster;
    };
    // A Master may end only in hardware or in the explicit no-output choice. Anything else, such
    // as a bus or an unset output, is replaced by the model's default.
    if (type == ChannelType::master)
    {
        const auto k = destinationKind(output);
        if (output < 1 || (k != DestinationKind::outputMono && k != DestinationKind::outputPair &&
                           k != DestinationKind::none))
            output = mixer.model().defaultMasterOut();
    }
    else
    {
        if (vanishedMaster(output))
            output = IoRouting::masterOneId;
        // Written only where a Master went: lists rebuilt around the model's routing leave it at rest.
        auto extras = extraOutputs.get();
        for (auto& extra : extras)
            if (vanishedMaster(extra))
                extra = 0;
        extraOutputs = extras;
        // A group cannot feed a group: group 1 set to group 2 ends up on Master 1.
        if (type == ChannelType::group && destinationKind(output) == DestinationKind::group)
            output = IoRouting::masterOneId;
    }

    // Collected before either picker is filled, as the input rows need cablesOut and the output
    // rows need cablesIn. In a light rebuild both stay empty and unused.
    std::set<juce::String> cablesIn, cablesOut;
    if (!light)
        collectCableDevicesInUse(cablesIn, cablesOut);

    // The box is emptied and selected without notification throughout, so refilling it does not
    // look like a user's choice and start the change handler.
    inputPicker->clear(juce::dontSendNotification);
    // For an id in this range, both ends included, the picker holds that single row and is
    // disabled, so the input cannot be changed from the strip. showInputMenu gives up on a
    // disabled picker as well.
    if (input >= 0x60000000 && input <= 0x6000FFFF)
    {
        addRow(*inputPicker, input, ioNames().sourceName(input));
        takeChoice(&ChannelSettings::inputId, input);
        inputPicker->setSelectedId(inputId(), juce::dontSendNotification);
        inputPicker->setEnabled(false);
    }
    else
    {
        if (light)
        {
            const int shown = input < 1 ? IoRouting::inputPairId(1) : input;
            addRow(*inputPicker, shown, ioNames().sourceName(shown));
        }
        else
        {
            addSourceRows(input);
            // Greys the hardware inputs whose cable device some strip already plays into. The
            // strip's current input is left enabled, so an existing choice stays usable even if it
            // shares a cable.
            for (int i = 0; i < inputPicker->getNumItems(); ++i)
            {
                const int id = inputPicker->getItemId(i);
                if (const int ch = firstHardwareChannel(true, id); ch > 0 && id != input)
                    if (const auto device = cableOf(ioNames(), true, ch);
                        device.isNotEmpty() && cablesOut.count(device) > 0)
                        inputPicker->setItemEnabled(id, false);
            }
        }
        setCompactTexts(
            *inputPicker, [&names = ioNames()](int id)
            { return id == IoRouting::noInputId ? juce::String("-") : names.compactSourceName(id); });
        // The lists are made around the routing chosen: the model's, which the picker only shows.
        takeChoice(&ChannelSettings::inputId, input < 1 ? IoRouting::inputPairId(1) : input);
        inputPicker->setSelectedId(inputId(), juce::dontSendNotification);
        // Needed because the fixed-input branch above may have disabled the picker in an earlier
        // rebuild.
        inputPicker->setEnabled(true);
        // updateAppCaptureButton uses the button without testing it, so the test belongs here for
        // a strip that has none.
        if (appCaptureButton != nullptr)
            updateAppCaptureButton();
    }

    // The output checks below, and the send checks of a full rebuild, see the chosen input.
    if (auto* self = routingSnapshot != nullptr ? routingSnapshot->selfNode() : nullptr)
    {
        const bool isGroup = type == ChannelType::group;
        self->inputId = inputId();
        self->srcBus = isGroup ? 0 : IoRouting::busOfSource(self->inputId);
        self->srcAux = isGroup ? 0 : IoRouting::auxOfSource(self->inputId);
    }

    outputPicker->clear(juce::dontSendNotification);
    if (light)
        addRow(*outputPicker, output < 1 ? IoRouting::masterOneId : output,
               ioNames().destinationName(output < 1 ? IoRouting::masterOneId : output));
    else
        addDestinationRows(output, cablesIn);
    setCompactTexts(*outputPicker, [&names = ioNames()](int id) { return names.compactDestinationName(id); });
    takeChoice(&ChannelSettings::outputId, output < 1 ? IoRouting::masterOneId : output);
    outputPicker->setSelectedId(outputId(), juce::dontSendNotification);

    // Has to follow takeChoice, since which extra outputs may stay depends on the main output just
    // chosen.
    cleanExtraOutputs(outputId());
    if (auto* self = routingSnapshot != nullptr ? routingSnapshot->selfNode() : nullptr)
    {
        // Brings the shared node up to date with the chosen output and the extras that survived
        // the cleaning. Later checks on the same snapshot would otherwise judge the old routing.
        self->outputId = outputId();
        self->outBus = IoRouting::busOfDestination(self->outputId);
        for (size_t i = 0; i < self->extraOutputIds.size(); ++i)
            self->extraOutputIds[i] = extraOutputs[i];
    }
    repaint();
    // The full refill follows once the batch that asked for a light one is over.
    if (light)
        ListRebuildQueue::enqueue(*this, false);
}

// Adds the numbered buses and then the sum buses, to the input picker for kind 0 and to the output
// picker otherwise. currentBus is 0 when the current choice is no bus.
void ChannelStrip::addBusRows(int kind, int current, int currentBus)
{
    auto& box = kind == 0 ? *inputPicker : *outputPicker;
    auto addBus = [&](int bus)
    {
        const int id = kind == 0 ? IoRouting::busSourceId(bus) : IoRouting::busDestinationId(bus);
        const auto text = kind == 0 ? ioNames().sourceName(id) : ioNames().destinationName(id);
        // The current choice is enabled without a loop check, while the others are greyed if they
        // would close one.
        addRow(box, id, text, id == current || !wouldCreateLoop(kind, 0, id));
    };
    box.addSeparator();
    for (int bus = 1; bus <= busRows(currentBus, defaultBusRows); ++bus)
        addBus(bus);
    if (const auto sums = busIds(currentBus); !sums.empty())
    {
        box.addSeparator();
        for (int bus : sums)
            addBus(bus);
    }
}

void ChannelStrip::addSourceRows(int input)
{
    const auto type = getType();
    auto& box = *inputPicker;
    const auto currentKind = sourceKind(input);
    box.addItem(Lang::tr("None"), IoRouting::noInputId);

    if (type != ChannelType::aux)
    {
        box.addSeparator();
        for (int n = 1; n <= hardwareInputs(); ++n)
            addRow(box, IoRouting::inputMonoId(n), ioNames().sourceName(IoRouting::inputMonoId(n)));
        box.addSeparator();
        // An odd channel count leaves the last channel without a pair: 7 inputs give pairs 1 to 3,
        // and input 7 can be had as mono only.
        for (int p = 1; 2 * p <= hardwareInputs(); ++p)
            addRow(box, IoRouting::inputPairId(p), ioNames().sourceName(IoRouting::inputPairId(p)));
    }

    addBusRows(0, input, currentKind == SourceKind::bus ? IoRouting::busOfSource(input) : 0);

    // Channel types that are not normally offered aux sources still get the section while one is
    // their current input.
    if (type == ChannelType::audio || type == ChannelType::aux || currentKind == SourceKind::auxChannel)
    {
        std::vector<ChannelStrip*> auxes;
        for (auto* strip : mixerStrips())
            if (strip != this && strip->getType() == ChannelType::aux && strip->getName().isNotEmpty())
                auxes.push_back(strip);
        // The strips arrive in child order, so they are sorted by number for display.
        std::stable_sort(auxes.begin(), auxes.end(),
                         [](auto* a, auto* b) { return a->getNumber() < b->getNumber(); });
        if (!auxes.empty())
        {
            box.addSeparator();
            addRow(box, auxHeaderId, Lang::tr("- Aux Channels -"), false);
            for (auto* aux : auxes)
            {
                const int id = IoRouting::auxSourceId(aux->getNumber());
                const bool self = type == ChannelType::aux && aux->getNumber() == getNumber();
                addRow(box, id, aux->getName(), id == input || (!self && !wouldCreateLoop(0, 0, id)));
            }
        }
    }

    // For channels other than audio these two rows appear only while one of them is the input, so
    // the current choice can be shown.
    if (type == ChannelType::audio || input == IoRouting::samplePadsId || input == IoRouting::mediaPlayerId)
    {
        box.addSeparator();
        addRow(box, IoRouting::samplePadsId, ioNames().sourceName(IoRouting::samplePadsId));
        addRow(box, IoRouting::mediaPlayerId, ioNames().sourceName(IoRouting::mediaPlayerId));
    }

    if (type == ChannelType::audio)
    {
        std::vector<std::pair<juce::String, int>> apps;
        // An application that has stopped is listed only if it is this strip's input. The others
        // disappear until they run again.
        for (const auto& [code, app] : ioNames().appInputs)
            if (app.running || IoRouting::applicationSourceId(code) == input)
                apps.push_back({app.name, code});
        std::stable_sort(apps.begin(), apps.end(),
                         [](const auto& a, const auto& b) { return a.first.compareIgnoreCase(b.first) < 0; });
        if (!apps.empty())
        {
            box.addSeparator();
            addRow(box, appHeaderId, Lang::tr("- Applications -"), false);
            for (const auto& [appName, code] : apps)
                addRow(box, IoRouting::applicationSourceId(code), ioNames().appSourceName(code));
        }
    }

    if (type == ChannelType::audio || type == ChannelType::aux)
    {
        auto* host = ioNames().host();
        auto peers = host != nullptr ? host->jamPeers() : std::vector<int>();
        int slot = 0;
        // A peer that has left keeps its row while it is the input. The room has its own row, so
        // its slot is excluded here and in the loop below, where jamRoomSlot is the limit no peer
        // number may reach.
        if (IoRouting::decodeSource(input, slot) == SourceKind::jamPeer && slot < IoRouting::jamRoomSlot &&
            std::find(peers.begin(), peers.end(), slot) == peers.end())
            peers.push_back(slot);
        std::sort(peers.begin(), peers.end());
        box.addSeparator();
        addRow(box, jamHeaderId, Lang::tr("- Veyra -"), false);
        addRow(box, IoRouting::jamRoomId, ioNames().sourceName(IoRouting::jamRoomId));
        for (int peer : peers)
            if (peer >= 0 && peer < IoRouting::jamRoomSlot)
                addRow(box, IoRouting::jamPeerId(peer), ioNames().sourceName(IoRouting::jamPeerId(peer)));
    }

    // Last resort for a choice that no section above has added, such as input pair 9 when the
    // device has only 8 inputs and the pairs end at 4. Without this row the picker would have
    // nothing to select for it.
    if (input > 0 && box.indexOfItemId(input) < 0)
    {
        box.addSeparator();
        addRow(box, input, ioNames().sourceName(input) + Lang::tr(" (n/a)"));
    }
}

void ChannelStrip::addDestinationRows(int output, const std::set<juce::String>& cablesIn)
{
    const auto type = getType();
    const bool master = type == ChannelType::master;
    auto& box = *outputPicker;
    box.addItem(ioNames().destinationName(IoRouting::noOutputId), IoRouting::noOutputId);
    if (!master)
    {
        box.addSeparator();
        // Starts at 1 so that Master 1 is offered even without a Master strip. The rows run up to
        // the highest number, so Masters 1 and 3 also give a row for 2.
        int highest = 1;
        for (auto* strip : mixerStrips())
            if (strip->getType() == ChannelType::master)
                highest = juce::jmax(highest, strip->getNumber());
        for (int n = 1; n <= highest; ++n)
            addRow(box, IoRouting::masterId(n), ioNames().destinationName(IoRouting::masterId(n)));
        box.addSeparator();
    }
    if (type != ChannelType::group && !master)
    {
        // The group rows go through the loop check only if some group sends to a bus. With no such
        // send they are enabled straight away.
        bool groupSendsToBus = false;
        for (auto* strip : mixerStrips())
            if (strip->getType() == ChannelType::group)
                for (const int send : strip->mixer.model().shownValues(*strip).settings.sendId)
                    groupSendsToBus = groupSendsToBus || IoRouting::busOfSend(send) >= 1;
        for (int g = 1; g <= 2; ++g)
        {
            const int id = IoRouting::groupId(g);
            addRow(box, id, ioNames().destinationName(id),
                   id == output || !groupSendsToBus || !wouldCreateLoop(1, 0, id));
        }
        box.addSeparator();
    }

    // Main and extra outputs together, without the empty ones. These are the rows shown as taken,
    // and they decide which overlapping hardware rows have to be greyed.
    std::vector<int> used;
    if (output != 0 && output != IoRouting::noOutputId)
        used.push_back(output);
    for (int id : extraOutputs)
        if (id != 0)
            used.push_back(id);
    auto isUsed = [&](int id) { return std::find(used.begin(), used.end(), id) != used.end(); };
    // Two rules can grey a hardware row: its cable device is already read by some strip, or it
    // shares a channel with an output in use. The current output is exempt from the first. A row
    // that is itself in use is exempt from the second, so an overlap alone does not stop it from
    // being clicked off.
    auto addHardware = [&](int id, std::initializer_list<int> overlapping)
    {
        bool enabled = true;
        if (id != output)
            if (const auto device = cableOf(ioNames(), false, firstHardwareChannel(false, id));
                device.isNotEmpty() && cablesIn.count(device) > 0)
                enabled = false;
        if (!isUsed(id))
            for (int other : overlapping)
                enabled = enabled && !isUsed(other);
        addRow(box, id, ioNames().destinationName(id), enabled);
    };
    const int outputs = hardwareOutputs();
    // Mono n lies in pair (n + 1) / 2, so channels 3 and 4 both give pair 2. With pair 2 in use,
    // monos 3 and 4 are greyed, and with mono 3 in use the loop below greys pair 2.
    for (int n = 1; n <= outputs; ++n)
        addHardware(IoRouting::outputMonoId(n), {IoRouting::outputPairId((n + 1) / 2)});
    box.addSeparator();
    for (int p = 1; 2 * p <= outputs; ++p)
        addHardware(IoRouting::outputPairId(p),
                    {IoRouting::outputMonoId(2 * p - 1), IoRouting::outputMonoId(2 * p)});

    if (type == ChannelType::audio || type == ChannelType::instrument || type == ChannelType::aux)
    {
        addBusRows(1, output,
                   destinationKind(output) == DestinationKind::bus ? IoRouting::busOfDestination(output) : 0);
    }

    if (!master)
    {
        // A strip that hears a jam source, as its main or an extra input, may not newly pick the
        // jam send, which would return that sound to where it came from. inputId() already holds
        // the new input here, because rebuildIoLists takes it before filling the outputs.
        bool hearsRoom = isJamSource(inputId());
        for (int id : extraInputs)
            hearsRoom = hearsRoom || isJamSource(id);
        box.addSeparator();
        addRow(box, IoRouting::jamSendId, ioNames().destinationName(IoRouting::jamSendId),
               output == IoRouting::jamSendId || !hearsRoom);
    }

    box.addSeparator();
    for (int n = 1; n <= routerRowsOffered; ++n)
        addRow(box, IoRouting::outputRouterId(n), ioNames().destinationName(IoRouting::outputRouterId(n)));

    if (output > 0 && box.indexOfItemId(output) < 0)
    {
        box.addSeparator();
        addRow(box, output, ioNames().destinationName(output) + Lang::tr(" (n/a)"));
    }
}

void ChannelStrip::cleanExtraOutputs(int output)
{
    // The model's rule, which a record set on the channel has met already.
    extraOutputs = ChannelSettingsRules::keptExtraOutputs(getType(), output, extraOutputs.get());
    // The picker carries the number of extra outputs as a property. It is written on each
    // cleaning, so it cannot lag behind the list.
    outputPicker->getProperties().set(
        "extraCount",
        (int) std::count_if(extraOutputs.begin(), extraOutputs.end(), [](int id) { return id != 0; }));
}

// Refills the send boxes around the ids given, one per slot, and writes each resulting choice to
// the model. An id below 1 is treated as 1, the row for no send.
void ChannelStrip::rebuildSendLists(const std::array<int, numSendSlots>& ids)
{
    // One graph for all four lists, unless a rebuild around this one already holds one.
    RoutingSnapshot cache(*this);
    const auto type = getType();
    for (int slot = 0; slot < numSendSlots; ++slot)
    {
        auto& box = *sendBoxes[(size_t) slot];
        int current = juce::jmax(1, ids[(size_t) slot]);
        // A master is summed after every bus: a send from it to a bus would never be heard.
        if (type == ChannelType::master && IoRouting::busOfSend(current) > 0)
            current = 1;
        box.clear(juce::dontSendNotification);
        box.addItem(Lang::tr("- None -"), 1);
        int currentBus = 0;
        // decodeSend also returns a number for hardware pairs. Without the reset, a send to output
        // pair 2 would pass for bus 2 and get the wrong rows and text.
        if (IoRouting::decodeSend(current, currentBus) != IoRouting::SendKind::bus)
            currentBus = 0;
        const bool userBus = currentBus >= 1 && currentBus < firstSumBus;
        auto addBus = [&](int bus, bool checked)
        {
            const int id = IoRouting::sendIdForBus(bus);
            addRow(box, id, ioNames().busName(bus),
                   id == current || !checked || !wouldCreateLoop(2, slot, id));
        };
        if (type == ChannelType::group)
        {
            // A group offers no new buses, only the one its send already uses.
            if (userBus)
            {
                box.addSeparator();
                addBus(currentBus, false);
            }
        }
        else if (type != ChannelType::master)
        {
            box.addSeparator();
            // A current user bus above the defaults extends the rows: bus 6 gives 1 to 6. A sum
            // bus does not, and is added from busIds below.
            for (int bus = 1; bus <= juce::jmax(defaultBusRows, userBus ? currentBus : 0); ++bus)
                addBus(bus, true);
            if (const auto sums = busIds(currentBus); !sums.empty())
            {
                box.addSeparator();
                for (int bus : sums)
                    addBus(bus, true);
            }
        }
        box.addSeparator();
        for (int p = 1; 2 * p <= hardwareOutputs(); ++p)
        {
            const int id = IoRouting::sendIdForOutputPair(p);
            addRow(box, id, ioNames().destinationName(IoRouting::outputPairId(p)));
        }
        // Catches a send that got no row above, for instance a group's send to a sum bus or a pair
        // beyond the present outputs. A bus is shown by name, anything else by its bare id.
        if (box.indexOfItemId(current) < 0)
        {
            box.addSeparator();
            addRow(box, current,
                   (currentBus > 0 ? ioNames().busName(currentBus) : juce::String(current)) +
                       Lang::tr(" (n/a)"));
        }
        setCompactTexts(box,
                        [&names = ioNames()](int id)
                        {
                            int pair = 0;
                            return IoRouting::decodeSend(id, pair) == IoRouting::SendKind::outputPair
                                       ? names.compactDestinationName(IoRouting::outputPairId(pair))
                                       : juce::String();
                        });
        // The model is written first and the box then shows what the model holds, the same order
        // as for the input and output pickers.
        takeSendChoice((size_t) slot, current);
        box.setSelectedId(mixer.model().shownValues(*this).settings.sendId[(size_t) slot],
                          juce::dontSendNotification);
    }
}
