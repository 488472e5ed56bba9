/*
 * Converts a channel's links between the plain struct and its stored record. Reading gives missing
 * keys their defaults and drops values that make sense on a head alone; writing removes keys that
 * hold a default, so a record used again keeps no stale ones. Window sizes are written by a call
 * of their own, and on reading they can be carried over from the earlier links.
 */
#include "mixer/ChannelLinks.h"

#include <algorithm>

namespace
{
void setFlag(juce::DynamicObject& record, const char* key, bool value)
{
    // Absence means false, which is also the default fromRecord reads.
    if (value)
        record.setProperty(key, true);
    else
        record.removeProperty(key);
}

void setPositive(juce::DynamicObject& record, const char* key, int value)
{
    if (value > 0)
        record.setProperty(key, value);
    else
        record.removeProperty(key);
}

template <size_t n> bool anyPositive(const std::array<int, n>& values)
{
    return std::any_of(values.begin(), values.end(), [](int v) { return v > 0; });
}

template <size_t n> juce::var listOf(const std::array<int, n>& values)
{
    juce::Array<juce::var> list;
    for (int v : values)
        list.add(v);
    return list;
}
} // namespace

ChannelLinks ChannelLinks::fromRecord(const juce::var& record, const ChannelLinks& before)
{
    auto flag = [&](const char* key) { return (bool) record.getProperty(key, false); };
    auto number = [&](const char* key) { return (int) record.getProperty(key, 0); };
    ChannelLinks links;
    links.group = number("group");
    links.hidden = flag("hidden");
    links.stackOf = number("stackOf");
    links.stackHead = flag("stackHead");
    // A parent left in the record of a channel that is no longer a head is read as 0.
    links.stackParent = links.stackHead ? number("stackParent") : 0;
    links.padsChannel = flag("padsChannel");
    links.mediaChannel = flag("mediaChannel");
    links.linkChannel = flag("linkChannel");
    links.stackCollapsed = flag("stackCollapsed");
    links.vstiCollapsed = flag("vstiCollapsed");
    links.stackPrevOut = number("stackPrevOut");
    // A missing or non-list value leaves the zeros. A longer list is cut to the array, a shorter
    // one leaves the rest at 0, and negative entries become 0.
    if (const auto* stored = record["stackPrevExtra"].getArray())
        for (int i = 0; i < juce::jmin(stored->size(), (int) links.stackPrevExtra.size()); ++i)
            links.stackPrevExtra[(size_t) i] = juce::jmax(0, (int) (*stored)[i]);
    links.vcaHead = flag("vcaHead");
    links.vcaNum = links.vcaHead ? number("vcaNum") : 0;
    links.vcaOf = number("vcaOf");
    links.vcaCollapsed = links.vcaHead && flag("vcaCollapsed");
    links.vcaFolder = links.vcaHead && flag("vcaFolder");

    links.fxWindowSizes = before.fxWindowSizes;
    // A full record without "fxWin" clears the sizes, since there the missing key means none are
    // known; a partial one just didn't mention them.
    if (!(bool) record.getProperty("partial", false) || record.hasProperty("fxWin"))
    {
        const auto* sizes = record["fxWin"].getArray();
        links.fxWindowSizes = {};
        // Sizes are taken as whole width and height pairs: a list of five numbers fills two pairs
        // and the fifth is dropped.
        for (size_t i = 0; sizes != nullptr && i < links.fxWindowSizes.size(); i += 2)
            if (sizes->size() >= (int) i + 2)
            {
                links.fxWindowSizes[i] = (int) (*sizes)[(int) i];
                links.fxWindowSizes[i + 1] = (int) (*sizes)[(int) i + 1];
            }
    }
    return links;
}

void ChannelLinks::writeTo(juce::DynamicObject& record) const
{
    record.setProperty("group", group);
    setFlag(record, "hidden", hidden);
    setPositive(record, "stackOf", stackOf);
    setFlag(record, "stackHead", stackHead);
    setPositive(record, "stackParent", stackParent);
    setFlag(record, "padsChannel", padsChannel);
    setFlag(record, "mediaChannel", mediaChannel);
    setFlag(record, "linkChannel", linkChannel);
    setFlag(record, "stackCollapsed", stackCollapsed);
    setFlag(record, "vstiCollapsed", vstiCollapsed);
    setPositive(record, "stackPrevOut", stackPrevOut);
    // One extra output above 0 is enough to store the whole list, zeros included, so that each
    // entry keeps its position.
    if (anyPositive(stackPrevExtra))
        record.setProperty("stackPrevExtra", listOf(stackPrevExtra));
    else
        record.removeProperty("stackPrevExtra");
    setFlag(record, "vcaHead", vcaHead);
    setPositive(record, "vcaNum", vcaNum);
    setPositive(record, "vcaOf", vcaOf);
    setFlag(record, "vcaCollapsed", vcaCollapsed);
    setFlag(record, "vcaFolder", vcaHead && vcaFolder);
}

void ChannelLinks::writeWindowSizesTo(juce::DynamicObject& record) const
{
    bool anyWindow = false;
    // Steps over the widths at the even indices; a slot whose width is 0 counts as having no known
    // size, whatever its height.
    for (size_t i = 0; i < fxWindowSizes.size(); i += 2)
        anyWindow = anyWindow || fxWindowSizes[i] > 0;
    if (anyWindow)
        record.setProperty("fxWin", listOf(fxWindowSizes));
    else
        record.removeProperty("fxWin");
}
