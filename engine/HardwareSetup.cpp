/*
 * Stores a set of devices as a var, reads it back in current names, and translates channels and
 * output ids between two sets. Channels are numbered from 1 straight through the devices in list
 * order, inputs and outputs apart, so adding, removing or reordering a device shifts the numbers
 * behind it. The remap methods therefore find the device and the channel within it, then look that
 * device up by name in the other set.
 */
#include "engine/HardwareSetup.h"

#include "engine/IoRouting.h"
#include "engine/VellCables.h"

namespace
{
/** Hardware ids reach channel 999 at most; a broken file's negative or huge counts must not make the
    channel sums overflow. */
constexpr int maxChannelsPerDevice = 999;

int channelCount(const juce::var& v)
{
    // A missing property reads as 0 channels.
    return juce::jlimit(0, maxChannelsPerDevice, (int) v);
}

/** The cable a device belongs to: its own name, or its name without " In", " Out" or " Mix". */
juce::String cableOf(const juce::String& name)
{
    if (VellCables::isVirtualCable(name))
        return name;
    for (const char* ending : {" In", " Out", " Mix"})
        if (name.endsWith(ending))
        {
            const auto shorter = name.dropLastCharacters((int) strlen(ending));
            return VellCables::isVirtualCable(shorter) ? shorter : juce::String();
        }
    return {};
}
} // namespace

juce::var HardwareSetup::toVar() const
{
    juce::Array<juce::var> list;
    for (const auto& d : devices)
    {
        // The var made from the raw pointer takes over ownership by reference count.
        auto* o = new juce::DynamicObject();
        o->setProperty("name", d.name);
        o->setProperty("ins", d.ins);
        o->setProperty("outs", d.outs);
        list.add(juce::var(o));
    }
    auto* root = new juce::DynamicObject();
    root->setProperty("devices", list);
    root->setProperty("master", master);
    return juce::var(root);
}

HardwareSetup HardwareSetup::fromVar(const juce::var& stored)
{
    HardwareSetup read;
    // Without a device list the pointer is null and the set stays empty.
    if (const auto* list = stored["devices"].getArray())
        for (const auto& e : *list)
            read.devices.push_back({VellCables::currentName(e["name"].toString()), channelCount(e["ins"]),
                                    channelCount(e["outs"])});
    read.master = VellCables::currentName(stored["master"].toString());

    HardwareSetup merged;
    merged.master = read.master;
    juce::StringArray mergedSeen;
    for (const auto& d : read.devices)
    {
        const auto cable = cableOf(d.name);
        if (cable.isEmpty())
        {
            merged.devices.push_back(d);
            continue;
        }
        const auto mix = cable + " Mix";
        // Tested against read.master, as merged.master may already have been rewritten.
        if (read.master == d.name)
            merged.master = mix;
        // For a cable C, stored "C In" and "C Out" become a single "C Mix" with 2 inputs and 2
        // outputs, at the place of the first.
        if (!mergedSeen.contains(mix))
        {
            mergedSeen.add(mix);
            merged.devices.push_back({mix, 2, 2});
        }
    }

    // With no devices at all the stored master name is kept.
    if (!merged.devices.empty() && !merged.deviceNames().contains(merged.master))
        merged.master = merged.devices.front().name;
    return merged;
}

juce::StringArray HardwareSetup::deviceNames() const
{
    juce::StringArray names;
    for (const auto& d : devices)
        names.add(d.name);
    return names;
}

int HardwareSetup::remapChannel(const HardwareSetup& other, int k, bool isInput) const
{
    if (k <= 0)
        return 0;
    const auto count = [isInput](const Device& d) { return isInput ? d.ins : d.outs; };

    int start = 0;
    const Device* holder = nullptr;
    for (const auto& d : devices)
    {
        if (k > start && k <= start + count(d))
        {
            holder = &d;
            break;
        }
        start += count(d);
    }
    if (holder == nullptr)
        return 0;

    int sum = 0;
    for (const auto& d : other.devices)
    {
        // With A (2 channels) then B (4), channel 5 is B's third. If the other set lists B first
        // it becomes 3; if B has only 2 channels there, the result is 0.
        if (d.name == holder->name)
            return count(d) < k - start ? 0 : sum + (k - start);
        sum += count(d);
    }
    return 0;
}

int HardwareSetup::remapOutputId(const HardwareSetup& other, int id) const
{
    int index = 0;
    switch (IoRouting::decodeDestination(id, index))
    {
        case IoRouting::DestinationKind::outputMono:
        {
            const int m = remapChannel(other, index, false);
            return m <= 0 ? IoRouting::noOutputId : IoRouting::outputMonoId(m);
        }
        case IoRouting::DestinationKind::outputPair:
        {
            const int l = remapChannel(other, 2 * index - 1, false);
            const int r = remapChannel(other, 2 * index, false);
            if (l <= 0)
                return IoRouting::noOutputId;
            // Channels 3 and 4 give pair 2. Channels 2 and 3, or a right channel that is gone,
            // leave a mono output on the left one.
            if (r == l + 1 && l % 2 == 1)
                return IoRouting::outputPairId((l + 1) / 2);
            return IoRouting::outputMonoId(l);
        }
        default:
            return id;
    }
}
