/*
 * Translates hardware ids and port-name keys from one set-up's channel numbering to another's, and
 * parks what is lost with a missing device until it can come back. Ids are decoded by IoRouting,
 * their channels moved by HardwareSetup, and the result encoded again; ids of other kinds mostly
 * pass through unchanged. A Routing is handled as a flat list of slots, where a slot's position
 * gives its kind, and the kind decides how it is moved and which value means empty. Park keeps ids
 * in the old numbering together with that old set-up, so keep has to run with the routing as it
 * was before the change.
 */
#include "engine/HardwareRemap.h"

#include "engine/IoRouting.h"

namespace HardwareRemap
{
namespace
{
/** The new pair of old pair p, or 0 when its two channels do not land on one odd-even pair. */
int movedPair(const HardwareSetup& from, const HardwareSetup& to, int p, bool isInput, int& left)
{
    // Pair p covers channels 2p-1 and 2p. If a one-channel device is put ahead of a stereo device,
    // pair 1 lands on channels 2 and 3: the result is 0 because 2 is even, but `left` still
    // reports 2, which inputId uses to keep a mono route.
    left = from.remapChannel(to, 2 * p - 1, isInput);
    const int right = from.remapChannel(to, 2 * p, isInput);
    return left > 0 && right == left + 1 && left % 2 == 1 ? (left + 1) / 2 : 0;
}

/** The name of the device that holds hardware channel k, or empty. */
juce::String holderOf(const HardwareSetup& setup, int k, bool isInput)
{
    int start = 0;
    for (const auto& d : setup.devices)
    {
        const int count = isInput ? d.ins : d.outs;
        // Channels count from 1 and `start` is the number of channels before this device, so a
        // device with no channels in this direction cannot hold k.
        if (k > start && k <= start + count)
            return d.name;
        start += count;
    }
    return {};
}

/** The hardware channel an id starts on and its direction; 0 for ids of other kinds. */
int firstChannel(int id, bool& isInput, int slotKind)
{
    int index = 0;
    isInput = slotKind == 0 || slotKind == 4;
    if (isInput)
    {
        const auto kind = IoRouting::decodeSource(id, index);
        return kind == IoRouting::SourceKind::inputMono   ? index
               : kind == IoRouting::SourceKind::inputPair ? 2 * index - 1
                                                          : 0;
    }
    if (slotKind == 1)
    {
        const auto kind = IoRouting::decodeDestination(id, index);
        return kind == IoRouting::DestinationKind::outputMono   ? index
               : kind == IoRouting::DestinationKind::outputPair ? 2 * index - 1
                                                                : 0;
    }
    return IoRouting::decodeSend(id, index) == IoRouting::SendKind::outputPair ? 2 * index - 1 : 0;
}

/** True when the id's hardware device is absent from `to`, so its route is gone for that reason. */
bool goneWithDevice(const HardwareSetup& from, const HardwareSetup& to, int id, int slotKind)
{
    bool isInput = false;
    const int k = firstChannel(id, isInput, slotKind);
    if (k <= 0)
        return false;
    // A device that is still there but has fewer channels gives false, so a route lost that way is
    // not parked.
    const auto holder = holderOf(from, k, isInput);
    return holder.isNotEmpty() && !to.deviceNames().contains(holder);
}

/** A port-name key ("ip:3") in the new numbering; empty when the port is gone. */
juce::String movedKey(const HardwareSetup& from, const HardwareSetup& to, const juce::String& key,
                      int& channel, bool& isInput)
{
    // The channel stays 0 for keys of other kinds and for bad numbers. Park::keep relies on this
    // to tell a malformed key from a port that is really gone, as both give an empty result.
    channel = 0;
    const auto kind = key.upToFirstOccurrenceOf(":", false, false);
    const int n = key.containsChar(':') ? key.fromFirstOccurrenceOf(":", false, false).getIntValue() : 0;
    const bool mono = kind == "im" || kind == "om";
    const bool pair = kind == "ip" || kind == "op";
    if (!mono && !pair)
        return key;
    isInput = kind[0] == 'i';
    if (n <= 0)
        return {};
    // The first channel of the port in the old numbering: "ip:3" gives 5, "im:3" gives 3.
    channel = mono ? n : 2 * n - 1;
    if (mono)
    {
        const int m = from.remapChannel(to, n, isInput);
        return m > 0 ? kind + ":" + juce::String(m) : juce::String();
    }
    int left = 0;
    const int q = movedPair(from, to, n, isInput, left);
    return q > 0 ? kind + ":" + juce::String(q) : juce::String();
}

// What counts as empty depends on the slot: the main input and output have their own "none" id
// besides 0, extra slots use 0 or less, and sends treat both 0 and noSendId as empty.
bool isEmptySlot(int value, int slot)
{
    switch (slot)
    {
        case 0:
            return value == IoRouting::noInputId || value == 0;
        case 1:
            return value == IoRouting::noOutputId || value == 0;
        case 2:
        case 4:
            return value <= 0;
        default:
            return value <= noSendId;
    }
}

// 2 + 7 + 4 + 15 = 28 slots.
constexpr int numSlots = 2 + numExtraOutputs + numSends + numExtraInputs;

/** The routing's slots in one order: input, output, extra outputs, sends, extra inputs. */
std::array<int*, numSlots> slotsOf(Routing& r)
{
    // The pointers lead into `r`, so writing through them changes it, and they are valid only as
    // long as it lives. The order has to agree with slotKind: 0 and 1 are the main slots, 2 to 8
    // extra outputs, 9 to 12 sends, 13 to 27 extra inputs.
    std::array<int*, numSlots> slots{};
    slots[0] = &r.inputId;
    slots[1] = &r.outputId;
    for (int i = 0; i < numExtraOutputs; ++i)
        slots[(size_t) (2 + i)] = &r.extraOutputs[(size_t) i];
    for (int i = 0; i < numSends; ++i)
        slots[(size_t) (2 + numExtraOutputs + i)] = &r.sends[(size_t) i];
    for (int i = 0; i < numExtraInputs; ++i)
        slots[(size_t) (2 + numExtraOutputs + numSends + i)] = &r.extraInputs[(size_t) i];
    return slots;
}

/** 0 input, 1 main output, 2 extra output, 3 send, 4 extra input. */
int slotKind(int index)
{
    return index < 2                                ? index
           : index < 2 + numExtraOutputs            ? 2
           : index < 2 + numExtraOutputs + numSends ? 3
                                                    : 4;
}

int moved(const HardwareSetup& from, const HardwareSetup& to, int id, int slot)
{
    switch (slot)
    {
        case 0:
            return inputId(from, to, id);
        case 1:
            return outputId(from, to, id);
        case 2:
            return extraOutputId(from, to, id);
        case 4:
            return extraInputId(from, to, id);
        default:
            return sendId(from, to, id);
    }
}
} // namespace

bool isHardwareInput(int id)
{
    bool in = false;
    return firstChannel(id, in, 0) > 0;
}

bool isHardwareOutput(int id)
{
    bool in = false;
    return firstChannel(id, in, 1) > 0;
}

bool isHardwareSend(int id)
{
    bool in = false;
    return firstChannel(id, in, 3) > 0;
}

int inputId(const HardwareSetup& from, const HardwareSetup& to, int id)
{
    int index = 0;
    switch (IoRouting::decodeSource(id, index))
    {
        case IoRouting::SourceKind::inputMono:
        {
            const int m = from.remapChannel(to, index, true);
            return m > 0 ? IoRouting::inputMonoId(m) : IoRouting::noInputId;
        }
        case IoRouting::SourceKind::inputPair:
        {
            int left = 0;
            if (const int q = movedPair(from, to, index, true, left); q > 0)
                return IoRouting::inputPairId(q);
            // When only the left channel survives, or the two no longer form an odd-even pair, the
            // route goes on as a mono input. With the left channel gone there is no input, even if
            // the right one is still present.
            return left > 0 ? IoRouting::inputMonoId(left) : IoRouting::noInputId;
        }
        default:
            return id;
    }
}

int outputId(const HardwareSetup& from, const HardwareSetup& to, int id)
{
    return from.remapOutputId(to, id);
}

int extraInputId(const HardwareSetup& from, const HardwareSetup& to, int id)
{
    if (id <= 0)
        return 0;
    const int result = inputId(from, to, id);
    // An extra slot is empty at 0, so a route that was lost becomes 0 and not the main input's
    // "none" id. A slot that already held that id keeps it.
    return result == IoRouting::noInputId && id != IoRouting::noInputId ? 0 : result;
}

int extraOutputId(const HardwareSetup& from, const HardwareSetup& to, int id)
{
    if (id <= 0)
        return 0;
    const int result = from.remapOutputId(to, id);
    return result == IoRouting::noOutputId && id != IoRouting::noOutputId ? 0 : result;
}

int sendId(const HardwareSetup& from, const HardwareSetup& to, int id)
{
    // Zero is turned into noSendId, so a send slot left at its default value of 0 comes out of
    // routing() as 1.
    if (id <= 0)
        return noSendId;
    int index = 0;
    if (IoRouting::decodeSend(id, index) != IoRouting::SendKind::outputPair)
        return id;
    int left = 0;
    const int q = movedPair(from, to, index, false, left);
    // Unlike main inputs and outputs, a broken pair does not fall back to its left channel.
    return q > 0 ? IoRouting::sendIdForOutputPair(q) : noSendId;
}

Routing routing(const HardwareSetup& from, const HardwareSetup& to, const Routing& r)
{
    Routing result = r;
    // The slots point into the copy, so `r` itself is not changed.
    const auto slots = slotsOf(result);
    for (int i = 0; i < numSlots; ++i)
        *slots[(size_t) i] = moved(from, to, *slots[(size_t) i], slotKind(i));
    return result;
}

std::map<juce::String, juce::String> portNames(const HardwareSetup& from, const HardwareSetup& to,
                                               const std::map<juce::String, juce::String>& names)
{
    // Keys are visited in ascending order, so of two names landing on one key the later one wins.
    std::map<juce::String, juce::String> result;
    for (const auto& [key, name] : names)
    {
        int channel = 0;
        bool isInput = false;
        const auto newKey = movedKey(from, to, key, channel, isInput);
        if (newKey.isNotEmpty())
            result[newKey] = name;
    }
    return result;
}

void Park::keep(const HardwareSetup& from, const HardwareSetup& to,
                const std::map<juce::String, Routing>& before,
                const std::map<juce::String, juce::String>& names)
{
    Record record;
    record.setup = from;
    for (const auto& [key, original] : before)
    {
        // slotsOf needs a Routing it may write to, hence the copy. `parked` starts with all slots
        // at 0, which restoreRoutes reads as nothing parked there.
        Routing copy = original, parked;
        const auto originalSlots = slotsOf(copy);
        const auto into = slotsOf(parked);
        bool any = false;
        for (int i = 0; i < numSlots; ++i)
        {
            const int id = *originalSlots[(size_t) i], slot = slotKind(i);
            // Three things must hold: the slot ends up empty, it was not empty before, and its
            // device is absent from the new set-up. A pair that lives on as a mono input fails the
            // first test and is not parked.
            if (isEmptySlot(moved(from, to, id, slot), slot) && !isEmptySlot(id, slot) &&
                goneWithDevice(from, to, id, slot))
            {
                *into[(size_t) i] = id;
                any = true;
            }
        }
        if (any)
            record.routes[key] = parked;
    }
    for (const auto& [key, name] : names)
    {
        int channel = 0;
        bool isInput = false;
        // Names of buses and groups keep their key, so they do not get in here.
        if (movedKey(from, to, key, channel, isInput).isEmpty() && channel > 0)
        {
            const auto holder = holderOf(from, channel, isInput);
            if (holder.isNotEmpty() && !to.deviceNames().contains(holder))
                record.names[key] = name;
        }
    }
    if (!record.routes.empty() || !record.names.empty())
        records.push_back(std::move(record));
}

std::map<juce::String, Routing> Park::restoreRoutes(const HardwareSetup& now,
                                                    const std::map<juce::String, Routing>& current)
{
    std::map<juce::String, Routing> changed;
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        for (auto entry = record->routes.begin(); entry != record->routes.end();)
        {
            const auto found = current.find(entry->first);
            // A channel missing from `current` keeps its parked routes for a later call.
            if (found == current.end())
            {
                ++entry;
                continue;
            }
            // emplace starts from the current routing, or finds the one a newer record has already
            // filled. A slot filled by the newer record then counts as taken, so the older
            // record's id for it is dropped.
            auto& result = changed.emplace(entry->first, found->second).first->second;
            const auto targets = slotsOf(result);
            const auto parkedSlots = slotsOf(entry->second);
            bool left = false;
            for (int i = 0; i < numSlots; ++i)
            {
                int& parked = *parkedSlots[(size_t) i];
                int& target = *targets[(size_t) i];
                const int slot = slotKind(i);
                if (parked == 0)
                    continue;
                // A slot routed again meanwhile stays as the user set it and is not parked any more.
                if (!isEmptySlot(target, slot))
                {
                    parked = 0;
                    continue;
                }
                // Goes straight from the record's own numbering to the present one, so set-ups
                // that came in between do not matter.
                const int back = moved(record->setup, now, parked, slot);
                if (isEmptySlot(back, slot))
                {
                    left = true;
                    continue;
                }
                target = back;
                parked = 0;
            }
            // Slots are only ever filled here, so equality means no record has given this channel
            // anything yet.
            if (result == found->second)
                changed.erase(entry->first);
            // The entry stays while one of its slots still waits for its device; otherwise erase
            // hands back the next one.
            entry = left ? std::next(entry) : record->routes.erase(entry);
        }
    // A record may still hold names after its routes are gone, so it goes only when both maps are
    // empty.
    std::erase_if(records, [](const Record& r) { return r.routes.empty() && r.names.empty(); });
    return changed;
}

bool Park::restoreNames(const HardwareSetup& now, std::map<juce::String, juce::String>& names)
{
    bool added = false;
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        for (auto entry = record->names.begin(); entry != record->names.end();)
        {
            int channel = 0;
            bool isInput = false;
            const auto key = movedKey(record->setup, now, entry->first, channel, isInput);
            if (key.isEmpty())
            {
                ++entry;
                continue;
            }
            // A port that has been named meanwhile keeps that name, and the parked one is
            // forgotten all the same. As records run from newest to oldest, the newest parked name
            // wins.
            if (names.find(key) == names.end())
            {
                names[key] = entry->second;
                added = true;
            }
            entry = record->names.erase(entry);
        }
    std::erase_if(records, [](const Record& r) { return r.routes.empty() && r.names.empty(); });
    return added;
}
} // namespace HardwareRemap
