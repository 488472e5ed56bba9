#include "engine/HardwareMatch.h"

#include <algorithm>
#include <regex>

namespace HardwareNames
{
juce::String stablePart(const juce::String& name)
{
    // std::regex on the UTF-8 bytes: the patterns are plain ASCII, other characters pass as they are.
    static const std::regex plugIds(R"((plug)?hw:[0-9]+(,[0-9]+)*|\bcard ?[0-9]+\b|\bdev(ice)? ?[0-9]+\b)",
                                    std::regex::icase);
    static const std::regex counter(R"(( #[0-9]+| \([0-9]+\))+$)");
    static const std::regex emptyBrackets(R"(\(\s*[,;]?\s*\)|\[\s*[,;]?\s*\])");
    static const std::regex spaces(R"(\s+)");
    std::string s = name.toStdString();
    s = std::regex_replace(s, plugIds, "");
    s = std::regex_replace(s, emptyBrackets, "");
    s = std::regex_replace(s, counter, "");
    s = std::regex_replace(s, spaces, " ");
    return juce::String(s).trimCharactersAtStart(" ,;:-").trimCharactersAtEnd(" ,;:-").toLowerCase();
}
} // namespace HardwareNames

HardwareMatch matchAvailableHardware(const HardwareSetup& stored,
                                     const std::vector<VellCables::Device>& present)
{
    HardwareMatch match;
    std::vector<bool> taken(present.size(), false);
    auto findBy = [&](auto&& same) -> int
    {
        for (size_t i = 0; i < present.size(); ++i)
            if (!taken[i] && same(present[i]))
                return (int) i;
        return -1;
    };
    juce::String masterName;
    for (const auto& device : stored.devices)
    {
        int at = findBy([&](const VellCables::Device& d) { return d.name == device.name; });
        if (at < 0)
            at = findBy([&](const VellCables::Device& d)
                        { return d.displayName.isNotEmpty() && d.displayName == device.name; });
        if (at < 0)
        {
            const auto stable = HardwareNames::stablePart(device.name);
            if (stable.isNotEmpty())
                at = findBy([&](const VellCables::Device& d)
                            { return HardwareNames::stablePart(d.name) == stable; });
        }
        if (at < 0)
        {
            match.missing.add(device.name);
            continue;
        }
        taken[(size_t) at] = true;
        const auto& found = present[(size_t) at];
        match.usable.devices.push_back({found.name, found.numInputs, found.numOutputs});
        if (device.name == stored.master)
            masterName = found.name;
    }
    if (!match.usable.devices.empty())
        match.usable.master = masterName.isNotEmpty() ? masterName : match.usable.devices.front().name;
    return match;
}
