// The plug-in preferences of the host and their file "PluginPrefs.xml": listed formats, the preferred
// format, the menu view, built-in grouping, switched-off plug-ins, categories chosen by hand and Recent.
#include "plugins/PluginHost.h"

#include "engine/OutsideXml.h"
#include "plugins/PluginCategories.h"

#include <algorithm>

// Overwrites only what the file supplies: a missing or unreadable file, or one with another root
// tag, leaves the members as they are, and a missing attribute keeps its current value. Nothing is
// cleared first, so a second call would append the Recent keys again.
void PluginHost::loadPrefs()
{
    auto xml = OutsideXml::parse(folder().getChildFile("PluginPrefs.xml"));
    if (xml == nullptr || !xml->hasTagName("PluginPrefs"))
        return;
    formatFilterPref = xml->getIntAttribute("formatFilter", formatFilterPref);
    preferPref = xml->getIntAttribute("prefer", preferPref);
    menuViewPref = xml->getIntAttribute("menuView", menuViewPref);
    // Stored as 0 or 1; any non-zero number reads as true.
    groupBuiltInPref = xml->getIntAttribute("groupBuiltIn", groupBuiltInPref ? 1 : 0) != 0;
    // Recent keys are appended in file order. savePrefs writes the newest first, so the order
    // survives a restart, and keys past maxRecent, the oldest, are dropped.
    for (auto* e : xml->getChildIterator())
    {
        // Elements of other kinds are skipped; the rest of the file still counts.
        if (e->hasTagName("Disabled"))
            disabled.insert(e->getStringAttribute("id"));
        else if (e->hasTagName("Category") && e->getStringAttribute("name").isNotEmpty())
            categoryOverrides[e->getStringAttribute("id")] = e->getStringAttribute("name");
        else if (e->hasTagName("Recent") && (int) recent.size() < maxRecent)
            recent.push_back(e->getStringAttribute("key"));
    }
}

// Writes the whole file anew from the members; each setter below calls it, so a choice is on disk
// before listeners hear of it.
void PluginHost::savePrefs() const
{
    juce::XmlElement xml("PluginPrefs");
    xml.setAttribute("formatFilter", formatFilterPref);
    xml.setAttribute("prefer", preferPref);
    xml.setAttribute("menuView", menuViewPref);
    xml.setAttribute("groupBuiltIn", groupBuiltInPref ? 1 : 0);
    for (const auto& id : disabled)
        xml.createNewChildElement("Disabled")->setAttribute("id", id);
    for (const auto& [id, name] : categoryOverrides)
    {
        auto* e = xml.createNewChildElement("Category");
        e->setAttribute("id", id);
        e->setAttribute("name", name);
    }
    for (const auto& key : recent)
        xml.createNewChildElement("Recent")->setAttribute("key", key);
    const auto file = folder().getChildFile("PluginPrefs.xml");
    // The folder may not exist at the first save, and the file can only be written into an
    // existing one.
    file.getParentDirectory().createDirectory();
    xml.writeTo(file);
}

void PluginHost::setFormatFilter(int filter)
{
    formatFilterPref = filter;
    savePrefs();
    // The lists are rebuilt before the message goes out, so listeners that read them find the new
    // filter applied.
    rebuildLists();
    sendChangeMessage();
}

void PluginHost::setPreferredFormat(int prefer)
{
    preferPref = prefer;
    savePrefs();
    rebuildLists();
    sendChangeMessage();
}

void PluginHost::setMenuView(int view)
{
    menuViewPref = view;
    savePrefs();
    // Only the stored view changes here, so the plug-in lists need no rebuild.
    sendChangeMessage();
}

void PluginHost::setGroupBuiltIn(bool group)
{
    groupBuiltInPref = group;
    savePrefs();
    sendChangeMessage();
}

// Only switched-off plug-ins are remembered, so one that has never been seen before counts as
// enabled. Repeating a call with the same value leaves the set unchanged.
void PluginHost::setEnabled(const juce::PluginDescription& d, bool enabled)
{
    if (enabled)
        disabled.erase(identity(d));
    else
        disabled.insert(identity(d));
    savePrefs();
    rebuildLists();
    sendChangeMessage();
}

bool PluginHost::isEnabled(const juce::PluginDescription& d) const
{
    return disabled.count(identity(d)) == 0;
}

// An empty name removes the choice, and categoryFor then falls back to the automatic category. No
// list is rebuilt, because searchEntries asks categoryFor afresh on every call.
void PluginHost::setCategory(const juce::PluginDescription& d, const juce::String& name)
{
    if (name.isNotEmpty())
        categoryOverrides[identity(d)] = name;
    else
        categoryOverrides.erase(identity(d));
    savePrefs();
    sendChangeMessage();
}

bool PluginHost::hasCategoryOverride(const juce::PluginDescription& d) const
{
    return categoryOverrides.count(identity(d)) > 0;
}

juce::String PluginHost::categoryFor(const juce::PluginDescription& d) const
{
    if (auto found = categoryOverrides.find(identity(d)); found != categoryOverrides.end())
        return found->second;
    return PluginCategories::automaticCategory(d.name, d.category, d.isInstrument, d.manufacturerName);
}

// Ids below 2 are ignored. Ids from 2 up to firstPluginId are built-in effects and are stored by
// number, so 12 becomes "b:12"; higher ids are stored by a key made from the plug-in's
// description.
void PluginHost::addRecent(int typeId)
{
    if (typeId < 2)
        return;
    juce::String key;
    if (typeId >= firstPluginId)
    {
        const auto* d = describe(typeId);
        // Without a description there is no key to store, so the list stays as it was.
        if (d == nullptr)
            return;
        key = recentKeyOfPlugin(*d);
    }
    else
    {
        key = "b:" + juce::String(typeId);
    }
    // Taking the key out first moves a repeated entry to the front instead of listing it twice:
    // adding C to A, B, C gives C, A, B.
    recent.erase(std::remove(recent.begin(), recent.end(), key), recent.end());
    recent.insert(recent.begin(), key);
    if ((int) recent.size() > maxRecent)
        recent.resize((size_t) maxRecent);
    savePrefs();
    sendChangeMessage();
}

std::vector<int> PluginHost::recentBuiltInIds() const
{
    std::vector<int> ids;
    // Keeps the newest-first order and passes over plug-in keys; "b:12" gives 12.
    for (const auto& key : recent)
        if (key.startsWith("b:"))
            ids.push_back(key.substring(2).getIntValue());
    return ids;
}

std::vector<PluginSearch::Entry> PluginHost::builtInEntries() const
{
    std::vector<PluginSearch::Entry> entries;
    for (const auto& row : catalogue)
        if (row.enabled)
            entries.push_back({row.typeId, row.name, {}, row.group, PluginSearch::builtIn});
    return entries;
}

std::vector<PluginSearch::Entry> PluginHost::searchEntries(bool instruments) const
{
    std::vector<PluginSearch::Entry> entries;
    // Built-in effects come first in an effect search and are left out of an instrument search.
    if (!instruments)
        entries = builtInEntries();
    // An id that describe cannot resolve is skipped rather than shown as an empty entry.
    for (int id : instruments ? instrumentIds : effectIds)
        if (const auto* d = describe(id))
            entries.push_back({id, d->name, d->manufacturerName, categoryFor(*d),
                               isVst3Format(*d) ? PluginSearch::vst3 : PluginSearch::lv2});
    return entries;
}
