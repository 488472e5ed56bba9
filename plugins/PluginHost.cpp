/*
 * Keeps the known plug-ins, the type ids given to them and the insert lists in step with the data
 * folder, and turns an id into a hosted effect. ensureLoaded reads the files once; rebuildLists
 * then derives idTable from the known list and the kept ids, and fillList derives the two insert
 * lists from idTable and the preferences. Later changes to the known list arrive in
 * changeListenerCallback, which saves, rebuilds and passes the news on. Both ways of creating an
 * effect look the id up in idTable and go through wrap, unless instantiate takes over the
 * asynchronous one. The plain lookups load nothing, so they find no plug-in before the lists are
 * first built.
 */
#include "plugins/PluginHost.h"

#include "app/AppPaths.h"
#include "effects/framework/EffectRegistry.h"
#include "engine/OutsideXml.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/Lv2Format.h"
#include "plugins/OutOfProcessScanner.h"
#include "plugins/PluginCategories.h"

#include <algorithm>

namespace
{
constexpr const char* notKnownText = "Plug-In is not in the known list (rescan in Setup > Plug-Ins).";
constexpr const char* layoutText = "Plug-In does not support a stereo or mono layout.";
constexpr double initialRate = 48000.0;
constexpr int initialBlock = 512;

void writeXml(const juce::XmlElement& xml, const juce::File& file)
{
    // The first save may go to a folder that does not exist yet.
    file.getParentDirectory().createDirectory();
    xml.writeTo(file);
}
} // namespace

PluginHost::PluginHost(const juce::File& folder, const OutOfProcessScanner::Settings& scanner)
    : fixedFolder(folder), scannerSettings(scanner)
{
}

PluginHost::~PluginHost()
{
    knownList.removeChangeListener(this);
    // The safe pointer gives null once the window is gone, and deleting null does nothing.
    delete managerWindow.getComponent();
}

std::unique_ptr<InsertEffect> PluginHost::makeHostedEffect(int typeId)
{
    juce::String ignored;
    return createEffect(typeId, ignored);
}

juce::String PluginHost::hostedEffectName(int typeId) const
{
    return pluginName(typeId);
}

juce::File PluginHost::dataFolder()
{
    auto folder = AppPaths::get().productDataFolder;
    folder.createDirectory();
    return folder;
}

juce::File PluginHost::folder() const
{
    return fixedFolder != juce::File() ? fixedFolder : dataFolder();
}

// The hash is made unsigned first, since a negative remainder would fall below firstPluginId.
// Results run from 0x40000000 to 0x7FFFFFFF, so the sum still fits an int: a hash of -1 leaves the
// remainder 0x3FFFFFFF and gives 0x7FFFFFFF.
int PluginHost::computedTypeId(const juce::String& identifierString)
{
    const auto h = (juce::uint64) identifierString.hashCode64();
    return firstPluginId + (int) (h % (juce::uint64) 0x40000000);
}

// Drops the path and the last extension, cuts the rest into runs of letters and digits, and looks
// for a run that is exactly "ARA", in capitals. "Tune ARA.vst3" and "Tune_ARA.vst3" match,
// "CLARA.vst3" does not.
bool PluginHost::isAraPlugin(const juce::String& fileOrIdentifier)
{
    auto name = fileOrIdentifier.fromLastOccurrenceOf("/", false, false);
    name = name.fromLastOccurrenceOf("\\", false, false);
    if (name.containsChar('.'))
        name = name.upToLastOccurrenceOf(".", false, false);
    juce::String word;
    // One step past the end supplies a zero that closes the last word; without it a name ending in
    // "ARA" would be missed.
    for (int i = 0; i <= name.length(); ++i)
    {
        const auto c = i < name.length() ? name[i] : (juce::juce_wchar) 0;
        if (c != 0 && juce::CharacterFunctions::isLetterOrDigit(c))
        {
            word << c;
            continue;
        }
        if (word == "ARA")
            return true;
        word.clear();
    }
    return false;
}

void PluginHost::ensureLoaded()
{
    if (loaded)
        return;
    // Set before the work, so that a call arriving during the load returns at once.
    loaded = true;
    Lv2Format::addFormatsTo(formatManager);
    loadPrefs();
    // Has to come before rebuildLists: with no kept ids in memory, keptIdFor would hand out ids
    // afresh and write them over the stored file.
    loadKeptIds();

    const auto dir = folder();
    if (auto xml = OutsideXml::parse(dir.getChildFile("KnownPlugins.xml")))
    {
        // Reached only when the file could be parsed; a missing or unreadable file leaves the list
        // as it is.
        knownList.clear();
        knownList.clearBlacklistedFiles();
        if (xml->getTagName().equalsIgnoreCase("KNOWNPLUGINS"))
            for (auto* child : xml->getChildIterator())
            {
                if (child->getTagName().equalsIgnoreCase("BLACKLISTED"))
                {
                    knownList.addToBlacklist(child->getStringAttribute("id"));
                    continue;
                }
                juce::PluginDescription d;
                // A child that does not hold a valid description is passed over, and the rest
                // still load.
                if (d.loadFromXml(*child))
                    knownList.addType(d);
            }
    }

    // Entries of a shell that once failed get one more scan per data folder.
    const auto marker = dir.getChildFile("waves_retry_625");
    if (!marker.existsAsFile())
    {
        int removed = 0;
        // A copy, because the loop takes entries out of the blacklist it came from.
        const auto blacklisted = knownList.getBlacklistedFiles();
        for (const auto& entry : blacklisted)
            if (entry.containsIgnoreCase("WaveShell") || entry.contains(",ksWV"))
            {
                knownList.removeFromBlacklist(entry);
                ++removed;
            }
        // Written even for a count of 0, as the file's presence is what stops the next run; the
        // number in it is not read here.
        marker.replaceWithText(juce::String(removed));
        if (removed > 0)
            saveKnownList();
    }

    // ARA plug-ins are not hosted here; they leave the list and the blacklist.
    bool purged = false;
    for (const auto& d : knownList.getTypes())
        if (isAraPlugin(d.fileOrIdentifier))
        {
            knownList.removeType(d);
            purged = true;
        }
    const auto blacklisted = knownList.getBlacklistedFiles();
    for (const auto& entry : blacklisted)
        if (isAraPlugin(entry))
            knownList.removeFromBlacklist(entry);
    if (purged)
        saveKnownList();

    rebuildLists();
    knownList.setCustomScanner(std::make_unique<OutOfProcessScanner>(scannerSettings));
    // Listening starts last, so the entries added during the load do not set off a save and
    // another rebuild.
    knownList.addChangeListener(this);
}

void PluginHost::loadKeptIds()
{
    keptIds.clear();
    keptOwners.clear();
    if (auto xml = OutsideXml::parse(folder().getChildFile("PluginIds.xml"));
        xml != nullptr && xml->hasTagName("PluginIds"))
        for (auto* e : xml->getChildWithTagNameIterator("Plugin"))
        {
            const auto identity = e->getStringAttribute("identity");
            const int id = e->getIntAttribute("typeId");
            // keptIds and keptOwners must stay exact inverses, so an entry that repeats an
            // identity or an id is dropped and the first one wins. Ids below firstPluginId are
            // refused too, which keeps them apart from the built-in effects and the menu's own
            // rows.
            if (identity.isNotEmpty() && id >= firstPluginId && keptOwners.count(id) == 0 &&
                keptIds.count(identity) == 0)
            {
                keptIds[identity] = id;
                keptOwners[id] = identity;
            }
        }
}

void PluginHost::saveKeptIds() const
{
    juce::XmlElement xml("PluginIds");
    for (const auto& [identity, id] : keptIds)
    {
        auto* e = xml.createNewChildElement("Plugin");
        e->setAttribute("identity", identity);
        e->setAttribute("typeId", id);
    }
    writeXml(xml, folder().getChildFile("PluginIds.xml"));
}

int PluginHost::keptIdFor(const juce::String& identity)
{
    if (auto found = keptIds.find(identity); found != keptIds.end())
        return found->second;
    // A collision takes the next id upward that no plug-in of this data folder ever had.
    int id = computedTypeId(identity);
    // If 0x40000005 already has an owner, 0x40000006 is tried next; after the largest int the
    // search goes on at firstPluginId. Owners no longer in the known list count as well, so their
    // ids stay reserved.
    while (keptOwners.count(id) > 0)
        id = id == std::numeric_limits<int>::max() ? firstPluginId : id + 1;
    keptIds[identity] = id;
    keptOwners[id] = identity;
    // Saved at once, so an id already handed out is the same after a restart.
    saveKeptIds();
    return id;
}

// Starts from nothing each time, so pointers from describe end here. Identities seen for the first
// time get their id on the way, which may write "PluginIds.xml".
void PluginHost::rebuildLists()
{
    idTable.clear();
    effectIds.clear();
    instrumentIds.clear();
    for (const auto& d : knownList.getTypes())
        idTable[keptIdFor(identity(d))] = d;
    fillList(effectIds, false);
    fillList(instrumentIds, true);
}

// Narrows idTable to one insert list in two passes: the first drops disabled entries and unwanted
// formats and groups the rest by maker and name, the second picks within each group. If one
// plug-in is there as VST3 and AudioUnit, a preferPref of 1 lists only the AudioUnit id, 2 only
// the VST3 id, and 0 both.
void PluginHost::fillList(std::set<int>& list, bool instruments)
{
    std::vector<std::pair<juce::String, std::vector<int>>> groups;
    for (const auto& [id, d] : idTable)
    {
        if (d.isInstrument != instruments || disabled.count(identity(d)) > 0)
            continue;
        // An LV2 plug-in with neither audio inputs nor outputs only handles MIDI: no audio insert.
        if (!instruments && d.pluginFormatName == "LV2" && d.numInputChannels == 0 &&
            d.numOutputChannels == 0)
            continue;
        // A filter of 1 keeps AudioUnit only and 2 keeps VST3 only; any other value lets all
        // formats through, LV2 included.
        if ((formatFilterPref == 1 && !isAudioUnitFormat(d)) || (formatFilterPref == 2 && !isVst3Format(d)))
            continue;
        const auto key = d.manufacturerName + "|" + d.name;
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {key, {}});
        group->second.push_back(id);
    }
    for (const auto& [key, ids] : groups)
    {
        // Zero can stand for "none" because plug-in ids start at firstPluginId. A group without
        // the preferred format keeps all its ids, so a preference never hides a plug-in
        // altogether.
        int chosen = 0;
        if ((preferPref == 1 || preferPref == 2) && ids.size() > 1)
            for (int id : ids)
            {
                const auto& d = idTable.at(id);
                if (preferPref == 1 ? isAudioUnitFormat(d) : isVst3Format(d))
                    chosen = id;
            }
        if (chosen != 0)
            list.insert(chosen);
        else
            list.insert(ids.begin(), ids.end());
    }
}

void PluginHost::saveKnownList()
{
    if (auto xml = knownList.createXml())
        writeXml(*xml, folder().getChildFile("KnownPlugins.xml"));
}

void PluginHost::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Listeners are told last, so they read lists that already match the change.
    saveKnownList();
    rebuildLists();
    sendChangeMessage();
}

juce::String PluginHost::pluginName(int typeId) const
{
    const auto* d = describe(typeId);
    return d != nullptr ? d->name : juce::String();
}

// The pointer leads into idTable and is good only until the next rebuildLists; code that needs the
// description longer copies it.
const juce::PluginDescription* PluginHost::describe(int typeId) const
{
    const auto found = idTable.find(typeId);
    return found != idTable.end() ? &found->second : nullptr;
}

bool PluginHost::findDescription(int typeId, juce::PluginDescription& out) const
{
    const auto* d = describe(typeId);
    if (d == nullptr)
        return false;
    out = *d;
    return true;
}

bool PluginHost::mayLoadStored(int typeId, const juce::String& storedName) const
{
    const auto* d = describe(typeId);
    return d != nullptr && (storedName.isEmpty() || storedName == d->name);
}

std::vector<int> PluginHost::knownIds() const
{
    std::vector<int> ids;
    // Follows the order of the known list, not of the ids. Entries that share an identity share an
    // id, which is returned once.
    for (const auto& d : knownList.getTypes())
        if (auto found = keptIds.find(identity(d)); found != keptIds.end())
            if (std::find(ids.begin(), ids.end(), found->second) == ids.end())
                ids.push_back(found->second);
    return ids;
}

int PluginHost::addKnownPlugin(const juce::PluginDescription& description)
{
    // Loading later would clear the known list and lose the entry added here.
    ensureLoaded();
    knownList.addType(description);
    // Rebuilt straight away so the returned id can be used at once; the known list's own change
    // message, which leads to the save, arrives later.
    rebuildLists();
    sendChangeMessage();
    return keptIdFor(identity(description));
}

int PluginHost::addKnownPlugin(const Description& description)
{
    juce::PluginDescription d;
    d.name = d.descriptiveName = description.name;
    d.fileOrIdentifier = description.identifier;
    d.manufacturerName = description.manufacturer;
    d.category = description.category;
    d.isInstrument = description.instrument;
    d.pluginFormatName = "VST3";
    // Taken from the identifier, so the same short description gives the same identity, and with
    // it the same kept id, every time.
    d.uniqueId = d.deprecatedUid = description.identifier.hashCode();
    d.numInputChannels = description.instrument ? 0 : 2;
    d.numOutputChannels = 2;
    return addKnownPlugin(d);
}

void PluginHost::removeKnownPlugin(int typeId)
{
    if (const auto* d = describe(typeId))
    {
        const auto copy = *d;
        knownList.removeType(copy);
        rebuildLists();
        sendChangeMessage();
    }
}

void PluginHost::clearKnownPlugins()
{
    ensureLoaded();
    knownList.clear();
    knownList.clearBlacklistedFiles();
    rebuildLists();
    sendChangeMessage();
}

// The layout is known only once the effect exists. A refused effect is destroyed here together
// with the instance it owns.
std::unique_ptr<InsertEffect> PluginHost::wrap(std::unique_ptr<juce::AudioPluginInstance> made, int typeId,
                                               bool instrument, juce::String& error) const
{
    auto effect = std::make_unique<HostedPluginEffect>(std::move(made), typeId, instrument, *states);
    if (!effect->layoutOk)
    {
        error = layoutText;
        return {};
    }
    error.clear();
    return effect;
}

std::unique_ptr<InsertEffect> PluginHost::createEffect(int typeId, juce::String& error)
{
    ensureLoaded();
    const auto* d = describe(typeId);
    if (d == nullptr)
    {
        error = notKnownText;
        return {};
    }
    // Copied, so the description stays whole even if the table is rebuilt while the plug-in is
    // being made.
    const auto description = *d;
    auto made = formatManager.createPluginInstance(description, initialRate, initialBlock, error);
    if (made == nullptr)
        return {};
    return wrap(std::move(made), typeId, description.isInstrument, error);
}

void PluginHost::createEffectAsync(int typeId, Completion done)
{
    ensureLoaded();
    if (!done)
        done = [](std::unique_ptr<InsertEffect>, const juce::String&) {};
    const auto* d = describe(typeId);
    if (d == nullptr)
    {
        done(nullptr, notKnownText);
        return;
    }
    const auto description = *d;
    if (instantiate)
    {
        instantiate(description, typeId, std::move(done));
        return;
    }
    // Carried into the callback along with the id, so the answer needs no second lookup in a table
    // that may have changed meanwhile.
    const bool instrument = description.isInstrument;
    formatManager.createPluginInstanceAsync(
        description, initialRate, initialBlock,
        [this, done = std::move(done), typeId, instrument](std::unique_ptr<juce::AudioPluginInstance> made,
                                                           const juce::String& failure)
        {
            if (made == nullptr)
            {
                done(nullptr, failure.isNotEmpty() ? failure : juce::String("Could not create the plug-in."));
                return;
            }
            juce::String error;
            auto effect = wrap(std::move(made), typeId, instrument, error);
            // When wrap refuses the layout, the effect is null and the error holds the reason.
            done(std::move(effect), error);
        });
}
