// The channel groups in a scene state: written for the strips that use them, read back as the list.
#include "strip/ChannelStrip.h"

#include <set>

juce::var ChannelStrip::trackGroupsToVar(const std::vector<ChannelStrip*>& strips)
{
    std::set<int> used;
    for (auto* strip : strips)
        if (strip->trackGroup > 0)
            used.insert(strip->trackGroup);
    juce::Array<juce::var> records;
    for (const auto& group : trackGroups())
    {
        if (used.count(group.id) == 0)
            continue;
        used.erase(group.id); // a repeated id in the list is written once
        auto* record = new juce::DynamicObject();
        record->setProperty("id", group.id);
        record->setProperty("name", group.name);
        record->setProperty("colour", juce::String::toHexString((int) group.colour));
        records.add(juce::var(record));
    }
    return records;
}

void ChannelStrip::trackGroupsFromVar(const juce::var& records)
{
    const auto previous = trackGroups();
    std::vector<TrackGroup> groups;
    if (const auto* list = records.getArray())
        for (const auto& record : *list)
        {
            if (!record.isObject() || (int) record["id"] < 1)
                continue;
            TrackGroup group;
            group.id = (int) record["id"];
            group.name = record["name"].toString();
            group.colour = (juce::uint32) record["colour"].toString().getHexValue32();
            for (const auto& old : previous)
                if (old.id == group.id && old.name == group.name)
                    group.disabled = old.disabled;
            groups.push_back(group);
        }
    trackGroups() = std::move(groups);
}
