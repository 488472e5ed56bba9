// The mixer model's channel records: reading and setting them, the plain channel state and the mixer's
// part of a scene.
#include "mixer/MixerModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngineRecord.h"
#include "mixer/ChannelNumbers.h"
#include "mixer/ChannelSettingsRules.h"
#include "mixer/MixerChannel.h"
#include "mixer/InsertRecordWatch.h"
#include "mixer/PluginMaker.h"
#include "mixer/RunningInserts.h"

namespace
{
using Key = std::pair<int, int>;

bool keyOf(const juce::var& record, Key& key)
{
    return MixerModel::readChannelKey(record, key.first, key.second);
}

juce::String jsonOf(const juce::var& value)
{
    return juce::JSON::toString(value, true);
}

/** The top-level keys that a channel record made from its values can have, and "partial": every other
    key is one the model does not read. */
const juce::NamedValueSet& readKeys()
{
    static const juce::NamedValueSet keys = []
    {
        // Values with every link set, so that each key the writer knows is written.
        MixerModel::ShownValues every;
        auto& links = every.links;
        links.hidden = links.stackHead = links.stackCollapsed = links.vstiCollapsed = true;
        links.vcaHead = links.vcaCollapsed = links.vcaFolder = true;
        links.padsChannel = links.mediaChannel = links.linkChannel = true;
        links.stackOf = links.stackParent = links.stackPrevOut = links.vcaNum = links.vcaOf = 1;
        links.stackPrevExtra.fill(1);
        links.fxWindowSizes.fill(1);
        auto made =
            MixerModel::shownRecordOf({0, 1}, every, every.settings).getDynamicObject()->getProperties();
        made.set("partial", true);
        return made;
    }();
    return keys;
}

/** A partial record laid over a held one, at the top and inside the settings. */
juce::var laidOver(const juce::var& base, const juce::var& partial)
{
    auto merged = base.clone();
    auto* target = merged.getDynamicObject();
    for (const auto& entry : partial.getDynamicObject()->getProperties())
        if (entry.name.toString() != "settings")
            target->setProperty(entry.name, entry.value.clone());
    if (partial["settings"].isObject())
    {
        auto inner = merged["settings"].clone();
        if (auto* into = inner.getDynamicObject())
            ChannelSettings::layPartOver(*into, partial["settings"]);
        target->setProperty("settings", inner);
    }
    return merged;
}

double roundTenth(double x)
{
    return std::nearbyint(x * 10.0) / 10.0;
}
/** What the insert slots hold, the part of a settings record the model keeps from the write path. */
void copyInserts(const ChannelSettings& from, ChannelSettings& to)
{
    to.insertId = from.insertId;
    to.insertBypassed = from.insertBypassed;
    to.insertParams = from.insertParams;
    to.insertNp = from.insertNp;
    to.insertPluginName = from.insertPluginName;
    to.insertPresetName = from.insertPresetName;
    to.insertPluginState = from.insertPluginState;
    to.insertKeys = from.insertKeys;
}
} // namespace

bool MixerModel::readChannelKey(const juce::var& record, int& type, int& index)
{
    if (!record.isObject())
        return false;
    const int t = record.hasProperty("type") ? (int) record["type"] : -1;
    const int n = record.hasProperty("index") ? (int) record["index"] : 0;
    if (t < 0 || t > 4 || n < 1)
        return false;
    type = t;
    index = n;
    return true;
}

MixerModel::ChannelView* MixerModel::findView(int type, int number) const noexcept
{
    for (auto* view : views)
        if (view->viewedChannel() == Key{type, number})
            return view;
    return nullptr;
}

MixerModel::ChannelView* MixerModel::viewOf(int type, int number) const noexcept
{
    for (auto* view : views)
        if (view->viewedChannel() == Key{type, number} && !leaving(view))
            return view;
    return nullptr;
}

MixerModel::RunningEntry* MixerModel::heldEntry(int type, int number) const noexcept
{
    return freeEntry({type, number});
}

const MixerModel::ShownValues* MixerModel::channelValues(int type, int number) const noexcept
{
    if (const auto* view = viewOf(type, number))
        return &shownValues(*view);
    if (const auto* entry = heldEntry(type, number))
        return &*entry->values;
    return nullptr;
}

MixerModel::ShownValues MixerModel::heldValuesOf(const juce::var& record, const RunningEntry* before,
                                                 juce::NamedValueSet& unknown)
{
    // A partial record is laid over the whole one the channel has, as the model stored it before.
    const bool partial = before != nullptr && (bool) record.getProperty("partial", false);
    auto whole = partial
                     ? laidOver(shownRecordOf(before->key, *before->values, before->values->settings), record)
                     : record;
    if (partial)
        for (const auto& kept : before->unknownKeys)
            if (!whole.hasProperty(kept.name))
                whole.getDynamicObject()->setProperty(kept.name, kept.value);
    ShownValues values;
    values.links = ChannelLinks::fromRecord(whole);
    values.basics = basicsFromRecord(whole, {});
    // As on a strip: a record without a name (a pasted one) leaves the channel its own.
    if (values.basics.name.isEmpty() && before != nullptr)
        values.basics.name = before->values->basics.name;
    values.settings = ChannelSettings::fromVar(whole["settings"]);
    // Settings marked partial on their own are laid over the channel's too.
    if (const auto& given = record["settings"];
        !partial && before != nullptr && given.isObject() && (bool) given.getProperty("partial", false))
    {
        auto merged = ChannelSettings::toVar(before->values->settings);
        ChannelSettings::layPartOver(*merged.getDynamicObject(), given);
        values.settings = ChannelSettings::fromVar(merged);
    }
    unknown.clear();
    if (auto* object = whole.getDynamicObject())
        for (const auto& entry : object->getProperties())
            if (!readKeys().contains(entry.name))
                unknown.set(entry.name, entry.value.clone());
    return values;
}

const MixerModel::ShownValues& MixerModel::shownValues(const ChannelView& view) const
{
    static const ShownValues none;
    const auto* own = entryOf(view);
    return own != nullptr && own->values ? *own->values : none;
}

MixerModel::ShownValues& MixerModel::editShownValues(const ChannelView& view)
{
    auto& own = storeOf(view);
    if (!own.values)
        own.values = ShownValues{};
    own.values->changes = ++changeCounter;
    return *own.values;
}

void MixerModel::stampChannel(const ChannelView& view)
{
    ++changeCounter;
    if (auto* own = entryOf(view); own != nullptr && own->values)
        own->values->changes = changeCounter;
}

void MixerModel::forgetShownValues(const ChannelView& view)
{
    if (auto* own = entryOf(view))
    {
        own->values.reset();
        InsertRecordWatch::forget(*own);
        dropIdleEntry(view);
    }
}

ChannelSettings MixerModel::withShownInserts(const ChannelView& view, ChannelSettings settings) const
{
    // A view the model holds no values for yet is read as it is.
    const auto* own = entryOf(view);
    if (own == nullptr || !own->values)
        return settings;
    copyInserts(own->values->settings, settings);
    return settings;
}

ChannelSettings MixerModel::completedSettings(ChannelKey key, const ChannelSettings& settings) const
{
    ChannelSettingsRules::Mixer mixer;
    mixer.masterOut = masterOutDefault;
    // A state names its channels before they are made: a channel may play to a Master that comes later.
    for (const auto& keys : {presentKeys(), channelOrder})
        for (const auto& present : keys)
            if (present.first == (int) ChannelType::master)
                mixer.highestMaster = juce::jmax(mixer.highestMaster, present.second);
    return ChannelSettingsRules::complete((ChannelType) key.first, settings, mixer);
}

ChannelSettings MixerModel::ruledSettings(ChannelKey key, const ChannelSettings& settings) const
{
    auto taken = completedSettings(key, settings);
    // Records in memory keep a plug-in's state as its short key.
    if (pluginSource != nullptr)
        for (auto& state : taken.insertPluginState)
            state = pluginSource->shortState(state);
    return taken;
}

void MixerModel::takeRecord(RunningEntry& entry, ChannelView* view, const juce::var& record)
{
    juce::NamedValueSet unknown;
    auto values = heldValuesOf(record, entry.values ? &entry : nullptr, unknown);
    entry.unknownKeys = std::move(unknown);
    takeValues(entry, view, std::move(values));
}

void MixerModel::takeSettings(RunningEntry& entry, ChannelView* view, const ChannelSettings& settings)
{
    auto values = entry.values.value_or(ShownValues{});
    values.settings = settings;
    takeValues(entry, view, std::move(values));
}

void MixerModel::takeValues(RunningEntry& entry, ChannelView* view, ShownValues values)
{
    const auto before = entry.values ? entry.values->settings : ChannelSettings{};
    values.settings = ruledSettings(entry.key, values.settings);
    values.monoMonitor = entry.values && entry.values->monoMonitor;
    values.changes = ++changeCounter;
    entry.values = std::move(values);
    if (entry.record)
        entry.record->stale = true;
    followTakenInserts(entry, view, before);
    // A shown channel's meter point is heard from the next block; a held one's on the model's publish.
    if (view != nullptr && entry.values->settings.meterSrc != before.meterSrc)
        publishMeterSource(*view);
}

void MixerModel::followTakenInserts(RunningEntry& entry, ChannelView* view, const ChannelSettings& before)
{
    auto& settings = entry.values->settings;
    const auto [type, number] = entry.key;
    // The model's running channel of the channel plays what the slots name from now on. A second view
    // of the channel plays no effect of its own: it shows the model's running channel's. A view not
    // registered yet has nothing of an old effect to let go of, and is not the model's yet.
    auto* running = view != nullptr ? channelOf(*view) : entry.channel.get();
    auto* slots = view != nullptr ? findChannel(type, number) : running;
    const bool registered = view == nullptr || std::find(views.begin(), views.end(), view) != views.end();
    if (running != nullptr && slots == running)
    {
        RunningInserts::follow(*running, settings, editHub());
        loadRecordPlugins(*running, settings, &before);
    }
    // The record follows what runs in each slot from now on, shown or held alike: a made effect's values
    // as it holds them, so a project saved with a window or without one is the same file. An empty slot,
    // a slot waiting for its plug-in or one keeping what could not be had keeps what the record stored
    // (the effects' later changes reach it through the record watch).
    if (!registered)
        return;
    for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
    {
        const auto s = (size_t) slot;
        auto* effect = slots != nullptr ? slots->insertEffects()[s].get() : nullptr;
        if (effect == nullptr)
            continue;
        InsertRecordWatch::told(entry, slot, effect);
        InsertRecordWatch::readInto(*effect, settings, slot);
        if (pluginSource != nullptr && effect->typeId() >= EffectRegistry::firstHostedTypeId)
        {
            settings.insertPluginName[s] = effect->name();
            settings.insertPluginState[s] = pluginSource->stateKey(*effect);
        }
    }
}

void MixerModel::showTaken(ChannelView& view, bool record)
{
    // The view only shows what the model holds now: what it sets is no news to the model.
    const juce::ScopedValueSetter<const ChannelView*> showing(showingState, &view);
    if (record)
        view.showRecord(shownRecord(view).record);
    else
        view.showSettings(shownValues(view).settings);
}

void MixerModel::markTakenHeard(const ChannelView& view)
{
    storeOf(view).heard = valuesState(view);
    markHeard(view);
}

void MixerModel::showInsert(const ChannelView& view, int slot, const InsertEffect* effect,
                            const InsertChoice* stored)
{
    if (slot < 0 || slot >= ChannelSettings::numInsertSlots)
        return;
    InsertRecordWatch::told(storeOf(view), slot, effect);
    auto& settings = editShownValues(view).settings;
    const auto s = (size_t) slot;
    if (effect != nullptr)
    {
        InsertRecordWatch::readInto(*effect, settings, slot);
    }
    else
    {
        putInsertValues(settings, s, stored != nullptr ? *stored : InsertChoice{});
    }
    viewInsertsEdited(view);
}

void MixerModel::showPluginState(const ChannelView& view, int slot, const juce::String& name,
                                 const juce::String& state)
{
    if (slot < 0 || slot >= ChannelSettings::numInsertSlots)
        return;
    const auto s = (size_t) slot;
    // Looked at unchanged on every read of a record: only a change counts as an edit of the values.
    if (const auto& held = shownValues(view).settings;
        held.insertPluginName[s] == name && held.insertPluginState[s] == state)
        return;
    auto& settings = editShownValues(view).settings;
    settings.insertPluginName[s] = name;
    settings.insertPluginState[s] = state;
    viewInsertsEdited(view);
}

void MixerModel::viewInsertsEdited(const ChannelView& view)
{
    stampChannel(view);
    // A record read in already takes the inserts in place; a stale one, or one under an edit, is read in
    // again anyway.
    auto& shown = recordEntry(view);
    if (!shown.stale && !shown.edited && shown.settings.has_value())
        if (auto* record = shown.record.getDynamicObject())
        {
            shown.settings = withShownInserts(view, *shown.settings);
            record->setProperty("settings", ChannelSettings::toVar(*shown.settings));
            shown.json.clear();
        }
    if (std::find(insertEditedViews.begin(), insertEditedViews.end(), &view) == insertEditedViews.end())
        insertEditedViews.push_back(&view);
    triggerAsyncUpdate();
}

juce::var MixerModel::shownRecordOf(ChannelKey channel, const ShownValues& values,
                                    const ChannelSettings& settings)
{
    auto* record = new juce::DynamicObject();
    record->setProperty("type", channel.first);
    record->setProperty("index", channel.second);
    // The basics come first and are written again after the links, so they keep their places while
    // the switches follow the links.
    record->setProperty("name", values.basics.name);
    record->setProperty("colour", juce::String::toHexString((int) values.basics.colour));
    record->setProperty("icon", values.basics.icon);
    values.links.writeTo(*record);
    writeBasics(values.basics, *record);
    record->setProperty("settings", ChannelSettings::toVar(settings));
    values.links.writeWindowSizesTo(*record);
    return juce::var(record);
}

void MixerModel::writeBasics(const ChannelBasics& basics, juce::DynamicObject& record)
{
    record.setProperty("name", basics.name);
    record.setProperty("colour", juce::String::toHexString((int) basics.colour));
    record.setProperty("icon", basics.icon);
    for (size_t s = 0; s < 4; ++s)
        record.setProperty(switchKeys[s], basics.*switchOf(s));
}

std::optional<size_t> MixerModel::switchNamed(const juce::String& name, const char* polarityName)
{
    for (size_t t = 0; t < std::size(switchKeys); ++t)
        if (name == switchKeys[t])
            return t;
    if (name == polarityName)
        return polaritySwitch;
    return std::nullopt;
}

MixerModel::ChannelBasics MixerModel::basicsFromRecord(const juce::var& record, ChannelBasics basics)
{
    // An empty name or colour leaves the channel its own; a partial record without switches, its switches.
    if (const auto text = record["name"].toString(); text.isNotEmpty())
        basics.name = text;
    if (const auto text = record["colour"].toString(); text.isNotEmpty())
        basics.colour = (juce::uint32) text.getHexValue32();
    if (record.hasProperty("icon"))
        basics.icon = juce::jmax(0, (int) record["icon"]);
    if (!(bool) record.getProperty("partial", false) || record.hasProperty("mute"))
        for (size_t s = 0; s < 4; ++s)
            basics.*switchOf(s) = (bool) record.getProperty(switchKeys[s], false);
    return basics;
}

std::optional<ChannelLinks> MixerModel::channelLinks(int type, int number)
{
    if (const auto* values = channelValues(type, number))
        return values->links;
    return std::nullopt;
}

bool MixerModel::setChannelLinks(int type, int number, const ChannelLinks& links)
{
    // A view reads its links from here: it hears of the change with the other listeners.
    return changeChannel(type, number, [&links](ShownValues& values) { values.links = links; });
}

MixerModel::ShownRecord& MixerModel::recordEntry(const ChannelView& view)
{
    auto& own = storeOf(view);
    if (!own.record)
        own.record = ShownRecord{};
    return *own.record;
}

MixerModel::ShownRecord& MixerModel::shownRecord(const ChannelView& view)
{
    auto& shown = recordEntry(view);
    if (shown.stale || shown.edited)
    {
        const auto& values = shownValues(view);
        shown.settings = values.settings;
        shown.record = shownRecordOf(view.viewedChannel(), values, *shown.settings);
        shown.json.clear();
        shown.stale = false;
        ++recordReads;
    }
    return shown;
}

ChannelSettings MixerModel::withFullStates(const MixerChannel* running, ChannelSettings settings) const
{
    if (pluginSource == nullptr)
        return settings;
    for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
    {
        const auto s = (size_t) slot;
        const int id = settings.insertId[s];
        if (id < EffectRegistry::firstHostedTypeId)
            continue;
        // The plug-in the slot runs is read as it is now: its parameters move without a word.
        auto* effect = running != nullptr ? running->insertEffects()[s].get() : nullptr;
        if (effect != nullptr && effect->typeId() != id)
            effect = nullptr;
        auto& state = settings.insertPluginState[s];
        if (effect != nullptr || state.isNotEmpty())
            state = pluginSource->stateInFull(effect, state);
    }
    return settings;
}

juce::var MixerModel::heldRecordOf(const RunningEntry& entry) const
{
    const auto& values = *entry.values;
    auto record = shownRecordOf(entry.key, values,
                                stripCapture.fullState ? withFullStates(entry.channel.get(), values.settings)
                                                       : values.settings);
    // What a newer program wrote beside the values goes back with them.
    auto* object = record.getDynamicObject();
    for (const auto& kept : entry.unknownKeys)
        object->setProperty(kept.name, kept.value.clone());
    return record;
}

juce::var MixerModel::recordOf(const ChannelView& view)
{
    auto& shown = shownRecord(view);
    auto record = shown.record.clone();
    if (stripCapture.fullState && shown.settings.has_value())
        if (auto* object = record.getDynamicObject())
            object->setProperty("settings",
                                ChannelSettings::toVar(withFullStates(channelOf(view), *shown.settings)));
    return record;
}

const juce::String& MixerModel::recordJson(const ChannelView& view)
{
    auto& shown = shownRecord(view);
    if (shown.json.isEmpty())
        shown.json = jsonOf(shown.record);
    return shown.json;
}

void MixerModel::markHeard(const ChannelView& view)
{
    auto& shown = recordEntry(view);
    shown.heard = recordJson(view);
    shown.announced = true;
}

void MixerModel::viewRecordEdited(const ChannelView& view)
{
    stampChannel(view);
    auto& shown = recordEntry(view);
    shown.stale = true;
    if (!shown.edited)
    {
        shown.edited = true;
        editedViews.push_back(&view);
    }
    triggerAsyncUpdate();
}

void MixerModel::handleAsyncUpdate()
{
    deliverChannelChanges();
}

void MixerModel::deliverChannelChanges()
{
    cancelPendingUpdate();
    // A listener may edit again: what it edits waits for the next turn.
    const auto edited = std::move(editedViews);
    editedViews.clear();
    const auto insertsEdited = std::move(insertEditedViews);
    insertEditedViews.clear();
    std::vector<Key> changed;
    // The channel is told of once its record reads otherwise than last heard, or the first time.
    auto hear = [&](const ChannelView& done, const ShownRecord& shown)
    {
        const auto before = shown.heard;
        const bool first = !shown.announced;
        markHeard(done);
        if (first || shown.heard != before)
            changed.push_back(done.viewedChannel());
    };
    for (const auto* done : edited)
    {
        auto* own = entryOf(*done);
        if (own == nullptr || !own->record)
            continue; // the view went meanwhile
        own->record->edited = false;
        own->record->stale = true;
        if (!leaving(done))
            hear(*done, *own->record);
    }
    // Views whose inserts alone changed hold their records already: nothing is read from them.
    for (const auto* done : insertsEdited)
    {
        if (std::find(edited.begin(), edited.end(), done) != edited.end())
            continue;
        if (const auto* own = entryOf(*done); own != nullptr && own->record && !leaving(done))
            hear(*done, *own->record);
    }
    for (const auto& key : changed)
        notify([key](Listener& l) { l.mixerChannelChanged(key.first, key.second); });
}

juce::Array<juce::var> MixerModel::channelRecords()
{
    std::vector<Key> keys;
    juce::Array<juce::var> found;
    for (auto* view : views)
        if (!leaving(view))
        {
            keys.push_back(view->viewedChannel());
            found.add(recordOf(*view));
        }
    for (const auto& entry : running)
        if (entry->view == nullptr)
        {
            keys.push_back(entry->key);
            found.add(heldRecordOf(*entry));
        }
    // In the mixer's order, held channels standing among the shown ones.
    juce::Array<juce::var> records;
    for (const auto i : inChannelOrder(keys))
        records.add(found[(int) i]);
    return records;
}

juce::var MixerModel::channelRecord(int type, int number)
{
    if (auto* view = viewOf(type, number))
        return recordOf(*view);
    if (const auto* entry = heldEntry(type, number))
        return heldRecordOf(*entry);
    return {};
}

bool MixerModel::setChannelRecord(const juce::var& record)
{
    Key key;
    if (!keyOf(record, key))
        return false;
    // A new strip may show a channel whose old strip is still fading out: the record is the new one's.
    auto* view = viewOf(key.first, key.second);
    if (view == nullptr && findView(key.first, key.second) != nullptr)
        return false;
    // A record the channel holds already stores nothing new and leaves the count alone: what watches
    // the mixer would read it all again.
    const auto* own = view != nullptr ? entryOf(*view) : heldEntry(key.first, key.second);
    if (own != nullptr && own->values && holdsRecord(*own, record))
        return true;
    applyRecordChanges({{record, view}});
    return true;
}

std::optional<ChannelSettings> MixerModel::channelSettings(int type, int number)
{
    if (auto* view = viewOf(type, number))
        return stripCapture.fullState ? withFullStates(channelOf(*view), *shownRecord(*view).settings)
                                      : *shownRecord(*view).settings;
    if (const auto* entry = heldEntry(type, number))
        return stripCapture.fullState ? withFullStates(entry->channel.get(), entry->values->settings)
                                      : entry->values->settings;
    return std::nullopt;
}

bool MixerModel::setChannelSettings(int type, int number, const ChannelSettings& settings)
{
    ++changeCounter;
    auto* view = viewOf(type, number);
    auto* entry = view != nullptr ? &storeOf(*view) : heldEntry(type, number);
    if (entry == nullptr)
        return false;
    takeSettings(*entry, view, settings);
    if (view != nullptr)
    {
        showTaken(*view, false);
        markTakenHeard(*view);
    }
    notify([type, number](Listener& l) { l.mixerChannelChanged(type, number); });
    return true;
}

void MixerModel::setViewSettings(ChannelView& view, const ChannelSettings& settings)
{
    ++changeCounter;
    takeSettings(storeOf(view), &view, settings);
    showTaken(view, false);
    // The listeners hear of a changed plain state now and of a changed record as the loop turns.
    viewStateEdited(view);
    viewRecordEdited(view);
}

bool MixerModel::removeChannel(int type, int number)
{
    ++changeCounter;
    const auto* entry = heldEntry(type, number);
    if (entry == nullptr)
        return false;
    // The channel leaves the engine with its entry.
    running.erase(placeOf(*entry));
    dropChannelPlace({type, number});
    followHeldChannels();
    forgetSelectedKey({type, number}, nullptr);
    endGesturesOf({type, number}, nullptr);
    notify([](Listener& l) { l.mixerStripsChanged(); });
    return true;
}

std::vector<MixerModel::RecordChange>
MixerModel::changedRecords(const juce::Array<juce::var>& records,
                           const std::unordered_set<const ChannelView*>& fresh)
{
    // One pass over the views: a scene of many channels is compared often (undo, recall).
    std::map<Key, ChannelView*> shown;
    for (auto* view : views)
        if (!leaving(view))
            shown.emplace(view->viewedChannel(), view);
    std::vector<RecordChange> changes;
    for (const auto& record : records)
    {
        Key key;
        if (!keyOf(record, key))
            continue;
        const auto view = shown.find(key);
        if (view == shown.end())
        {
            // Compared as both are made from values: a record the channel holds already, in any key
            // order or with values it limits, changes nothing.
            const auto* own = heldEntry(key.first, key.second);
            if (own == nullptr || (bool) record.getProperty("partial", false) || !holdsRecord(*own, record))
                changes.push_back({record, nullptr});
            continue;
        }
        if (fresh.count(view->second) > 0 || jsonOf(record) != recordJson(*view->second))
            changes.push_back({record, view->second});
    }
    return changes;
}

bool MixerModel::holdsRecord(const RunningEntry& own, const juce::var& record)
{
    RunningEntry given;
    given.key = own.key;
    given.values = heldValuesOf(record, &own, given.unknownKeys);
    given.values->settings = ruledSettings(own.key, given.values->settings);
    // In the short form both keep: a stored record names its plug-in states by key.
    const juce::ScopedValueSetter<bool> shortForm(stripCapture.fullState, false);
    return jsonOf(heldRecordOf(own)) == jsonOf(heldRecordOf(given));
}

void MixerModel::applyRecordChanges(const std::vector<RecordChange>& changes)
{
    ++changeCounter;
    for (const auto& change : changes)
    {
        Key key;
        if (!keyOf(change.record, key))
            continue;
        if (change.view != nullptr)
        {
            takeRecord(storeOf(*change.view), change.view, change.record);
            showTaken(*change.view, true);
            // The listeners hear of it below.
            markTakenHeard(*change.view);
        }
        else if (findView(key.first, key.second) != nullptr)
            continue; // the channel's view is on its way out: the channel is going, not held
        else if (auto* own = heldEntry(key.first, key.second))
            takeRecord(*own, nullptr, change.record);
        else
        {
            // A new channel held alone plays what its record names from the start.
            listChannel(key);
            running.push_back(runningEntry(key, nullptr));
            takeRecord(*running.back(), nullptr, change.record);
            notify([](Listener& l) { l.mixerStripsChanged(); });
        }
        notify([key](Listener& l) { l.mixerChannelChanged(key.first, key.second); });
    }
}

void MixerModel::setViewRecord(ChannelView& view, const juce::var& record)
{
    if (!record.isObject())
        return;
    ++changeCounter;
    takeRecord(storeOf(view), &view, record);
    showTaken(view, true);
    // The listeners hear of a changed plain state now and of a changed record as the loop turns.
    viewStateEdited(view);
    viewRecordEdited(view);
}

// Plain channel state
// ----------------------------------------------------------------------------------------------------

MixerModel::ChannelState MixerModel::valuesState(const ChannelView& view) const
{
    return stateOf(view.viewedChannel(), shownValues(view));
}

void MixerModel::takeBasics(ChannelBasics& basics, const ChannelState& state)
{
    basics.name = state.name;
    basics.mute = state.mute;
    basics.solo = state.solo;
    basics.safe = state.safe;
    basics.arm = state.arm;
    basics.colour = state.colour;
    basics.icon = state.icon;
}

MixerModel::ChannelState MixerModel::stateOf(ChannelKey key, const ShownValues& values)
{
    const auto& basics = values.basics;
    ChannelState state;
    state.type = key.first;
    state.number = key.second;
    state.name = basics.name;
    state.faderDb = values.settings.fader;
    state.mute = basics.mute;
    state.solo = basics.solo;
    state.safe = basics.safe;
    state.arm = basics.arm;
    state.colour = basics.colour;
    state.icon = basics.icon;
    state.pan = values.settings.panValue;
    return state;
}

bool MixerModel::samePlainState(const ChannelState& a, const ChannelState& b) noexcept
{
    return a.name == b.name && a.faderDb == b.faderDb && a.mute == b.mute && a.solo == b.solo &&
           a.safe == b.safe && a.arm == b.arm && a.pan == b.pan && a.colour == b.colour && a.icon == b.icon &&
           a.type == b.type && a.number == b.number;
}

void MixerModel::viewStateEdited(const ChannelView& view)
{
    // While the model has a view show what it set, the listeners hear of it once, afterwards.
    if (showingState == &view)
        return;
    const auto state = valuesState(view);
    auto& own = storeOf(view);
    if (!own.heard)
        own.heard = ChannelState{};
    auto& heard = *own.heard;
    if (samePlainState(heard, state))
        return;
    ++changeCounter;
    heard = state;
    if (leaving(&view))
        return;
    notify([type = state.type, number = state.number](Listener& l) { l.mixerChannelChanged(type, number); });
}

std::optional<MixerModel::ChannelState> MixerModel::viewState(const ChannelView& view) const
{
    if (const auto* own = entryOf(view); own == nullptr || !own->values)
        return std::nullopt;
    return valuesState(view);
}

std::optional<MixerModel::ChannelState> MixerModel::channelState(int type, int number)
{
    if (auto* view = viewOf(type, number))
    {
        auto state = valuesState(*view);
        // A view keeps its channel when the mixer renumbers: the key is the view's.
        state.type = type;
        state.number = number;
        const auto* running = channelOf(*view);
        addPathReadings(state, shownValues(*view).settings, running);
        if (running != nullptr)
            state.meterDb = running->meterReading().levelDb;
        return state;
    }
    const auto* entry = heldEntry(type, number);
    if (entry == nullptr)
        return std::nullopt;
    auto state = stateOf(entry->key, *entry->values);
    const auto* running = findChannel(type, number);
    addPathReadings(state, entry->values->settings, running);
    // A held channel plays: its meter is read on the model's publishing tick.
    if (running != nullptr)
        state.meterDb = running->meterReading().levelDb;
    return state;
}

void MixerModel::addPathReadings(ChannelState& state, const ChannelSettings& held,
                                 const MixerChannel* playing)
{
    state.inputGainDb = held.inputGain;
    state.phase = held.phase;
    state.inserts.clear();
    state.sends.clear();
    for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
    {
        const int id = held.insertId[(size_t) slot];
        if (id <= 1)
            continue;
        const auto* effect = playing != nullptr ? playing->insertEffects()[(size_t) slot].get() : nullptr;
        const bool hosted = id >= EffectRegistry::firstHostedTypeId;
        const auto& pluginName = held.insertPluginName[(size_t) slot];
        state.inserts.push_back(
            {.slot = slot,
             .name = effect != nullptr                   ? effect->name()
                     : hosted && pluginName.isNotEmpty() ? pluginName
                                                         : effectTypeName(id),
             .typeId = effect != nullptr ? effect->typeId() : 0,
             .bypassed = held.insertBypassed[(size_t) slot],
             .hosted = hosted,
             .missing = effect == nullptr && hosted && pluginListed && !pluginListed(id)});
    }
    const auto& names = ioNames();
    for (int slot = 0; slot < ChannelSettings::numSendSlots; ++slot)
    {
        const int id = held.sendId[(size_t) slot];
        if (id <= 1)
            continue;
        int index = 0;
        const auto kind = IoRouting::decodeSend(id, index);
        const auto name = kind == IoRouting::SendKind::bus ? names.busName(index)
                          : kind == IoRouting::SendKind::outputPair
                              ? names.destinationName(IoRouting::outputPairId(index))
                              : juce::String(id);
        state.sends.push_back({.slot = slot, .name = name, .levelDb = held.sendLevel[(size_t) slot]});
    }
}

std::optional<juce::String> MixerModel::channelName(int type, int number)
{
    if (const auto* values = channelValues(type, number))
        return values->basics.name;
    return std::nullopt;
}

bool MixerModel::channelShown(int type, int number)
{
    if (auto* view = viewOf(type, number))
        return screen == nullptr || screen->isShownView(*view);
    if (const auto* entry = heldEntry(type, number))
        return !entry->values->links.hidden && !channelFolded({type, number});
    return false;
}

MixerModel::ShownValues* MixerModel::valuesToEdit(int type, int number, ChannelView*& shownBy)
{
    shownBy = viewOf(type, number);
    if (shownBy != nullptr)
    {
        auto& own = storeOf(*shownBy);
        if (!own.values)
            own.values = ShownValues{};
        return &*own.values;
    }
    if (auto* entry = heldEntry(type, number))
        return &*entry->values;
    return nullptr;
}

bool MixerModel::changeChannel(int type, int number, const std::function<void(ShownValues&)>& edit,
                               const std::function<void(ChannelView&, const ShownValues&)>& show)
{
    ChannelView* view = nullptr;
    auto* values = valuesToEdit(type, number, view);
    if (values == nullptr)
        return false;
    const auto before = *values;
    edit(*values);
    // Settings an edit gives the channel follow the rules a set record does: a key command or the phone
    // may name a value the channel's type cannot have, such as an input gain or a polarity for a group.
    if (values->settings != before.settings)
        values->settings = completedSettings({type, number}, values->settings);
    // What stores nothing new leaves the count alone: what watches the mixer would read it all again.
    const bool changed = values->settings != before.settings || values->links != before.links ||
                         values->basics != before.basics || values->monoMonitor != before.monoMonitor;
    if (view != nullptr)
    {
        // A shown channel's listeners hear of a new plain state at once and of its record as the
        // change is over, as they do of its strip's own edits.
        if (changed)
            viewRecordEdited(*view);
        auto& heard = storeOf(*view).heard;
        // Of a view never heard of so, the state before the edit is what they know.
        if (!heard)
            heard = stateOf({type, number}, before);
        if (const auto state = valuesState(*view); !samePlainState(*heard, state))
        {
            heard = state;
            notify([type, number](Listener& l) { l.mixerChannelChanged(type, number); });
        }
    }
    else if (changed)
    {
        values->changes = ++changeCounter;
        notify([type, number](Listener& l) { l.mixerChannelChanged(type, number); });
    }
    // The view only shows what the model holds now: what it sets is no news to the model.
    if (view != nullptr && show)
    {
        const juce::ScopedValueSetter<const ChannelView*> showing(showingState, view);
        show(*view, *values);
    }
    return true;
}

bool MixerModel::changeState(int type, int number, const std::function<void(ChannelState&)>& onState)
{
    bool faderMoved = false, panMoved = false;
    return changeChannel(
        type, number,
        [&](ShownValues& values)
        {
            const auto before = stateOf({type, number}, values);
            auto state = before;
            onState(state);
            takeBasics(values.basics, state);
            faderMoved = state.faderDb != before.faderDb && takeFaderLevel(values, state.faderDb);
            panMoved = state.pan != before.pan;
            if (panMoved)
                values.settings.panValue = state.pan;
        },
        [&](ChannelView& view, const ShownValues& values)
        {
            view.showState(stateOf({type, number}, values));
            if (faderMoved)
            {
                // A shown channel's fader is heard at once; a held one's at the model's next publish.
                publishFader(view);
                view.showFader(values.settings.fader);
            }
            if (panMoved)
                view.showPan(values.settings.panValue);
        });
}

bool MixerModel::takeFaderLevel(ShownValues& values, double db)
{
    // A VCA folder head's fader is drawn from its members, not set.
    if ((values.links.vcaHead && values.links.vcaFolder) || values.settings.fader == db)
        return false;
    values.settings.fader = db;
    return true;
}

bool MixerModel::setChannelFader(int type, int number, double db)
{
    if (!std::isfinite(db))
        return false;
    const double level = juce::jlimit(minFaderDb, maxFaderDb, roundTenth(db));
    return changeState(type, number, [level](ChannelState& state) { state.faderDb = level; });
}

bool MixerModel::setChannelMute(int type, int number, bool on)
{
    return setChannelSwitch(type, number, 0, on);
}

bool MixerModel::setChannelSolo(int type, int number, bool on)
{
    return setChannelSwitch(type, number, 1, on);
}

std::optional<bool> MixerModel::heldSwitch(int type, int number, size_t which)
{
    const auto* values = channelValues(type, number);
    if (values == nullptr)
        return std::nullopt;
    return which == polaritySwitch ? values->settings.phase : values->basics.*switchOf(which);
}

bool MixerModel::setChannelSwitch(int type, int number, size_t which, bool on)
{
    if (which > polaritySwitch)
        return false;
    const auto was = heldSwitch(type, number, which);
    if (!was.has_value())
        return false;
    bool taken = false;
    if (which == polaritySwitch)
        taken = changeSettings(
            type, number, [on](ChannelSettings& settings) { settings.phase = on; },
            [](ChannelView& view, const ChannelSettings& settings) { view.showPhase(settings.phase); });
    else
    {
        static constexpr bool ChannelState::*states[] = {&ChannelState::mute, &ChannelState::solo,
                                                         &ChannelState::safe, &ChannelState::arm};
        taken = changeState(type, number, [which, on](ChannelState& state) { state.*states[which] = on; });
    }
    // As a press of the switch would: the selected and grouped channels follow a change.
    if (taken && *was != on)
        spreadSwitch(type, number, which, on);
    return taken;
}

bool MixerModel::setChannelPan(int type, int number, double position)
{
    if (!std::isfinite(position))
        return false;
    const double pan = juce::jlimit(-100.0, 100.0, (double) juce::roundToInt(position));
    return changeState(type, number, [pan](ChannelState& state) { state.pan = pan; });
}

bool MixerModel::setChannelName(int type, int number, const juce::String& name)
{
    if (name.isEmpty())
        return false;
    return changeState(type, number, [&name](ChannelState& state) { state.name = name; });
}

bool MixerModel::setChannelSafe(int type, int number, bool on)
{
    return setChannelSwitch(type, number, 2, on);
}

bool MixerModel::changeSettings(int type, int number, const std::function<void(ChannelSettings&)>& edit,
                                const std::function<void(ChannelView&, const ChannelSettings&)>& show)
{
    return changeChannel(
        type, number, [&edit](ShownValues& values) { edit(values.settings); },
        show ? [&show](ChannelView& view, const ShownValues& values) { show(view, values.settings); }
             : std::function<void(ChannelView&, const ShownValues&)>{});
}

bool MixerModel::setChannelPhase(int type, int number, bool inverted)
{
    return setChannelSwitch(type, number, polaritySwitch, inverted);
}

bool MixerModel::setChannelInputGain(int type, int number, double db)
{
    if (!std::isfinite(db))
        return false;
    const double level = juce::jlimit(minInputGainDb, maxInputGainDb, roundTenth(db));
    return changeSettings(
        type, number, [level](ChannelSettings& settings) { settings.inputGain = level; },
        [](ChannelView& view, const ChannelSettings& settings) { view.showInputGain(settings.inputGain); });
}

ChannelSettings::FilterSc MixerModel::limitedFilterSc(const ChannelSettings::FilterSc& settings) noexcept
{
    auto sc = settings;
    sc.amount = juce::jlimit(-100.0, 100.0, settings.amount);
    sc.range = juce::jlimit(0.5, 6.0, settings.range);
    sc.thresh = juce::jlimit(-60.0, 0.0, settings.thresh);
    sc.attack = juce::jlimit(1.0, 200.0, settings.attack);
    sc.release = juce::jlimit(10.0, 3000.0, settings.release);
    return sc;
}

bool MixerModel::setFilterScSettings(int type, int number, int filter,
                                     const ChannelSettings::FilterSc& settings)
{
    const auto sc = limitedFilterSc(settings);
    const bool high = (filter & 1) == 0;
    return changeSettings(
        type, number, [high, &sc](ChannelSettings& held) { (high ? held.hpfSc : held.lpfSc) = sc; },
        [this, filter, &sc](ChannelView& view, const ChannelSettings&)
        {
            // A shown channel's engine record takes the drive at once, a held one's at the next publish.
            publishFilterSc(view);
            view.showFilterSc(filter & 1, sc);
        });
}

void MixerModel::setViewFilterScSettings(ChannelView& view, int filter,
                                         const ChannelSettings::FilterSc& settings, bool publish)
{
    // A view that is no longer the model's (on its last steps) has nothing held to change.
    if (std::find(views.begin(), views.end(), &view) == views.end())
        return;
    const auto sc = limitedFilterSc(settings);
    auto& held = editShownValues(view).settings;
    ((filter & 1) == 0 ? held.hpfSc : held.lpfSc) = sc;
    if (publish)
        publishFilterSc(view);
    view.showFilterSc(filter & 1, sc);
    viewRecordEdited(view);
}

void MixerModel::publishFilterSc(ChannelView& view)
{
    if (auto* running = channelOf(view))
        ChannelEngine::applyFilterSidechains(shownValues(view).settings, running->engineChannel());
}

bool MixerModel::setChannelSendLevel(int type, int number, int slot, double db)
{
    if (!std::isfinite(db) || slot < 0 || slot >= ChannelSettings::numSendSlots)
        return false;
    const auto settings = channelSettings(type, number);
    if (!settings || settings->sendId[(size_t) slot] <= 1)
        return false;
    const double level = juce::jlimit(minSendDb, maxSendDb, roundTenth(db));
    return changeSettings(
        type, number, [slot, level](ChannelSettings& held) { held.sendLevel[(size_t) slot] = level; },
        [slot, level](ChannelView& view, const ChannelSettings&) { view.showSendLevel(slot, level); });
}

InsertEffect* MixerModel::channelInsertEffect(int type, int number, int slot) const
{
    // The running channel's, as for a learned control: the same effect whether a strip shows it or not.
    auto* effect = learnedEffect(type, number, slot);
    return effect != nullptr && effect->typeId() < EffectRegistry::firstHostedTypeId ? effect : nullptr;
}

bool MixerModel::setChannelInsertParam(int type, int number, int slot, int index, double value)
{
    auto* effect = channelInsertEffect(type, number, slot);
    if (!std::isfinite(value) || effect == nullptr || index < 0 || index >= effect->numParams())
        return false;
    const auto& info = effect->paramInfo(index);
    writeEffectParam(*effect, index, juce::jlimit((double) info.min, (double) info.max, value),
                     EffectEdit::Source::remote);
    return true;
}

// Scene state
// ----------------------------------------------------------------------------------------------------

juce::var MixerModel::captureState()
{
    auto* state = new juce::DynamicObject();
    const auto records = channelRecords();
    std::vector<int> groupIds;
    for (const auto& record : records)
        groupIds.push_back((int) record["group"]);
    state->setProperty("strips", records);
    state->setProperty("trackGroups", trackGroupsToVar(groupIds));
    return juce::var(state);
}

bool MixerModel::applyState(const juce::var& state, StateViews* shownBy)
{
    ++changeCounter;
    // Numbers used twice or out of range would name one channel twice or one of another type.
    int renumbered = 0;
    const auto mended = ChannelNumbers::mend(state, renumbered);
    const auto* list = mended["strips"].getArray();
    if (list == nullptr)
        return false;
    juce::Array<juce::var> records;
    std::vector<Key> keys;
    for (const auto& record : *list)
        if (Key key; keyOf(record, key) && std::find(keys.begin(), keys.end(), key) == keys.end())
        {
            records.add(record);
            keys.push_back(key);
        }
    if (records.isEmpty())
        return false;
    trackGroupsFromVar(state["trackGroups"]);
    deselectAll();
    const auto heldCount = [this]
    {
        return std::count_if(running.begin(), running.end(),
                             [](const std::unique_ptr<RunningEntry>& entry)
                             { return entry->view == nullptr; });
    };
    const auto before = heldCount();
    // The held channels that the state leaves out leave the engine with their entries.
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [&keys](const std::unique_ptr<RunningEntry>& entry) {
                                     return entry->view == nullptr &&
                                            std::find(keys.begin(), keys.end(), entry->key) == keys.end();
                                 }),
                  running.end());
    followHeldChannels();
    leadChannelOrder(keys);
    std::unordered_set<const ChannelView*> made;
    if (shownBy != nullptr)
        made = shownBy->showStateChannels(keys);
    {
        const BulkChange::Scope many{bulk};
        // Compared and kept in the short form: a stored state names its plug-in states by key.
        struct ShortForm
        {
            StripCapture& capture;
            const bool before = capture.fullState;
            ~ShortForm() { capture.restoreFullState(before); }
        } shortForm{stripCapture};
        stripCapture.fullState = false;
        const auto changes = changedRecords(records, made);
        const auto apply = [this, &changes] { applyRecordChanges(changes); };
        if (shownBy != nullptr)
            shownBy->applyStateRecords(changes, made, apply);
        else
            apply();
    }
    followHeldChannels();
    // The channels the state made (held alone, or shown by views made for it) stand in its order too.
    leadChannelOrder(keys);
    if (heldCount() != before)
        notify([](Listener& l) { l.mixerStripsChanged(); });
    return true;
}

void MixerModel::openState(const juce::var& state, StateViews* shownBy)
{
    if (applyState(state, shownBy))
        repairLinks();
}

// The channel clipboard
// ----------------------------------------------------------------------------------------------------

bool MixerModel::pasteChannelClipboard(int type, int number)
{
    ++changeCounter;
    if (!channelClip.record.isObject())
        return false;
    const auto own = channelRecord(type, number);
    if (!own.isObject())
        return false;
    auto copy = channelClip.record.clone();
    auto* record = copy.getDynamicObject();
    record->setProperty("type", type);
    record->setProperty("index", number);
    record->setProperty("group", own["group"]);
    record->removeProperty("name");
    // The target's own links, by the writer's rules.
    for (const auto* key : identityKeys)
    {
        record->removeProperty(key);
        if (own.hasProperty(key))
            record->setProperty(key, own[key]);
    }
    return setChannelRecord(copy);
}

bool MixerModel::pasteSectionClipboard(int type, int number)
{
    if (!sectionClip.settings.isObject())
        return false;
    const auto part = sectionClip.settings;
    laySectionPart(type, number, [&part](int) { return part; });
    return true;
}

void MixerModel::laySectionPart(int type, int number, const std::function<juce::var(int type)>& partFor)
{
    std::vector<Key> targets{{type, number}};
    if (isSelected(type, number) && selection.size() > 1)
        targets = selection;
    const BulkChange::Scope together{bulk};
    for (const auto& [t, n] : targets)
        if (const auto own = channelSettings(t, n))
        {
            auto merged = ChannelSettings::toVar(*own);
            ChannelSettings::layPartOver(*merged.getDynamicObject(), partFor(t));
            setChannelSettings(t, n, ChannelSettings::fromVar(merged));
        }
}

void MixerModel::pasteChannelClipboardToSelection()
{
    if (!channelClip.filled)
        return;
    const auto targets = selection;
    for (const auto& key : targets)
        pasteChannelClipboard(key.first, key.second);
}
