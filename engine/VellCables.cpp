/*
 * Answers questions about cable devices from their names and from a device list the caller passes
 * in, keeping no state but two constant tables. Names are compared exactly, including case, and a
 * device without a display name is treated as showing its own name throughout.
 */
#include "engine/VellCables.h"

namespace VellCables
{
namespace
{
juce::String shownName(const Device& d)
{
    return d.displayName.isNotEmpty() ? d.displayName : d.name;
}
} // namespace

bool isVirtualCable(const juce::String& name)
{
    static const juce::StringArray cables{"Vell-Music",   "Vell-Discord", "Vell-Whatsapp", "Vell-Zoom",
                                          "Vell-Browser", "Vell-Game",    "Vell-TTS",      "Vell-Stream"};
    return cables.contains(name);
}

bool isNumberedCable(const juce::String& name)
{
    for (const char* prefix : {"Vell - ", "Vell Stream ", "Vell-"})
    {
        if (name.startsWith(prefix))
        {
            const auto rest = name.substring((int) strlen(prefix));
            // The check for an empty rest is needed because containsOnly accepts an empty string.
            // "Vell-16" passes; "Vell-" and "Vell-Music" do not.
            return rest.isNotEmpty() && rest.containsOnly("0123456789");
        }
    }
    return false;
}

const std::vector<std::pair<juce::String, juce::String>>& oldDeviceNames()
{
    static const std::vector<std::pair<juce::String, juce::String>> table{
        {"Vell 1", "Vell-Music"}, {"Vell 2", "Vell-Discord"}, {"Vell 3", "Vell-Whatsapp"},
        {"Vell 4", "Vell-Zoom"},  {"Vell 16", "Vell-16"},     {"Vell 32", "Vell-32"},
        {"Vell 64", "Vell-64"},   {"Vell 128", "Vell-128"}};
    return table;
}

// Looks the name up once, so the table must map straight to the current name and not through
// another old one.
juce::String currentName(const juce::String& name)
{
    for (const auto& [older, current] : oldDeviceNames())
        if (name == older)
            return current;
    return name;
}

juce::String displayName(const juce::String& name, const std::vector<Device>& listed)
{
    for (const auto& d : listed)
        if (d.name == name)
            return shownName(d);
    return name;
}

// Entries are told apart by position, not name. An input-only and an output-only device may share
// a display name without a clash; an unlisted name gives false.
bool hasDuplicateDisplayName(const juce::String& name, const std::vector<Device>& devices)
{
    for (size_t i = 0; i < devices.size(); ++i)
    {
        if (devices[i].name != name)
            continue;
        for (size_t j = 0; j < devices.size(); ++j)
        {
            if (j == i || shownName(devices[j]) != shownName(devices[i]))
                continue;
            const bool bothIn = devices[i].numInputs > 0 && devices[j].numInputs > 0;
            const bool bothOut = devices[i].numOutputs > 0 && devices[j].numOutputs > 0;
            if (bothIn || bothOut)
                return true;
        }
    }
    return false;
}

juce::String combineDevices(const juce::StringArray&, juce::String& error)
{
    error = "Not available on this platform.";
    return {};
}
} // namespace VellCables
