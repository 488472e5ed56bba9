// The strip's channel record: its writer, its reader and pasting a copied record.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "effects/dynamics-eq/EffectRegistry.h"
#include "engine/IoRouting.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"

namespace
{
void setIfTrue(juce::DynamicObject& record, const char* key, bool value)
{
    if (value)
        record.setProperty(key, true);
}

void setIfPositive(juce::DynamicObject& record, const char* key, int value)
{
    if (value > 0)
        record.setProperty(key, value);
}
} // namespace

juce::var ChannelStrip::toChannelVar() const
{
    return toChannelVar(captureSettings());
}

juce::var ChannelStrip::toChannelVar(const Settings& settings) const
{
    auto* record = new juce::DynamicObject();
    record->setProperty("type", (int) getType());
    record->setProperty("index", getNumber());
    record->setProperty("name", name);
    record->setProperty("colour", juce::String::toHexString((int) colour.getARGB()));
    record->setProperty("icon", icon);
    record->setProperty("group", trackGroup.get());
    setIfTrue(*record, "hidden", hiddenInView);
    // Stack and VCA links, then the view marks: only what the strip has.
    setIfPositive(*record, "stackOf", stackOf);
    setIfTrue(*record, "stackHead", stackHead);
    setIfPositive(*record, "stackParent", stackParent);
    setIfTrue(*record, "padsChannel", padsChannel);
    setIfTrue(*record, "mediaChannel", mediaChannel);
    setIfTrue(*record, "linkChannel", linkChannel);
    setIfTrue(*record, "stackCollapsed", stackCollapsed);
    setIfTrue(*record, "vstiCollapsed", vstiCollapsed);
    setIfPositive(*record, "stackPrevOut", stackPrevOut);
    if (std::any_of(stackPrevExtra.begin(), stackPrevExtra.end(), [](int id) { return id > 0; }))
    {
        juce::Array<juce::var> extras;
        for (int id : stackPrevExtra)
            extras.add(id);
        record->setProperty("stackPrevExtra", extras);
    }
    setIfTrue(*record, "vcaHead", vcaHead);
    setIfPositive(*record, "vcaNum", vcaNum);
    setIfPositive(*record, "vcaOf", vcaOf);
    setIfTrue(*record, "vcaCollapsed", vcaCollapsed);
    setIfTrue(*record, "vcaFolder", vcaHead && vcaFolder);
    record->setProperty("mute", toggles[(size_t) Toggle::mute]->getToggleState());
    record->setProperty("solo", toggles[(size_t) Toggle::solo]->getToggleState());
    record->setProperty("safe", toggles[(size_t) Toggle::safe]->getToggleState());
    record->setProperty("arm", toggles[(size_t) Toggle::arm]->getToggleState());
    record->setProperty("settings", settingsToVar(settings));
    bool anyWindow = false;
    for (int i = 0; i < numInsertSlots; ++i)
        anyWindow = anyWindow || fxWindowSizes[(size_t) (2 * i)] > 0;
    if (anyWindow)
    {
        juce::Array<juce::var> sizes;
        for (int v : fxWindowSizes)
            sizes.add(v);
        record->setProperty("fxWin", sizes);
    }
    return juce::var(record);
}

juce::var ChannelStrip::freshChannelVar(ChannelType type, int number)
{
    Settings settings;
    // As a new strip starts: no input; a Master never feeds a Master.
    settings.inputId = IoRouting::noInputId;
    if (type == ChannelType::master)
        settings.outputId = IoRouting::defaultMasterOut();
    auto* record = new juce::DynamicObject();
    record->setProperty("type", (int) type);
    record->setProperty("index", number);
    record->setProperty("name", defaultName(type, number));
    record->setProperty("colour", juce::String::toHexString((int) typeColour(type).getARGB()));
    record->setProperty("icon", typeIcon(type));
    record->setProperty("group", 0);
    for (const auto* toggle : {"mute", "solo", "safe", "arm"})
        record->setProperty(toggle, false);
    record->setProperty("settings", settingsToVar(settings));
    return juce::var(record);
}

bool ChannelStrip::readChannelKey(const juce::var& record, int& type, int& index)
{
    return MixerModel::readChannelKey(record, type, index);
}

ChannelStrip::Settings ChannelStrip::applySettingsVar(const juce::var& settings) const
{
    if (!settings.isObject() || !(bool) settings.getProperty("partial", false))
        return settingsFromVar(settings);
    auto merged = settingsToVar(captureSettings());
    auto* target = merged.getDynamicObject();
    for (const auto& entry : settings.getDynamicObject()->getProperties())
        target->setProperty(entry.name, entry.value);
    return settingsFromVar(merged);
}

void ChannelStrip::applyChannelVar(const juce::var& record)
{
    if (!record.isObject())
        return;
    noteRecordEdit();
    const bool partial = record.getProperty("partial", false);
    applySettings(applySettingsVar(record["settings"]));

    if (!partial || record.hasProperty("fxWin"))
    {
        const auto* sizes = record["fxWin"].getArray();
        std::array<int, 2 * numInsertSlots> stored{};
        for (int slot = 0; slot < numInsertSlots; ++slot)
            if (sizes != nullptr && sizes->size() >= 2 * (slot + 1))
            {
                stored[(size_t) (2 * slot)] = (int) (*sizes)[2 * slot];
                stored[(size_t) (2 * slot + 1)] = (int) (*sizes)[2 * slot + 1];
            }
        fxWindowSizes = stored;
    }

    if (const auto text = record["name"].toString(); text.isNotEmpty())
        name = text;
    refreshToggleTitles();
    if (const auto text = record["colour"].toString(); text.isNotEmpty())
        colour = juce::Colour((juce::uint32) text.getHexValue32());
    if (record.hasProperty("icon"))
        icon = juce::jmax(0, (int) record["icon"]);

    auto flag = [&](const char* key) { return (bool) record.getProperty(key, false); };
    auto number = [&](const char* key) { return (int) record.getProperty(key, 0); };
    trackGroup = number("group");
    hiddenInView = flag("hidden");
    stackOf = number("stackOf");
    stackHead = flag("stackHead");
    stackParent = stackHead ? number("stackParent") : 0;
    padsChannel = flag("padsChannel");
    mediaChannel = flag("mediaChannel");
    linkChannel = flag("linkChannel");
    stackCollapsed = flag("stackCollapsed");
    vstiCollapsed = flag("vstiCollapsed");
    stackPrevOut = number("stackPrevOut");
    std::array<int, numExtraOutputs> extras{};
    if (const auto* stored = record["stackPrevExtra"].getArray())
        for (int i = 0; i < juce::jmin(stored->size(), numExtraOutputs); ++i)
            extras[(size_t) i] = juce::jmax(0, (int) (*stored)[i]);
    stackPrevExtra = extras;
    vcaHead = flag("vcaHead");
    vcaNum = vcaHead ? number("vcaNum") : 0;
    vcaOf = number("vcaOf");
    vcaCollapsed = vcaHead && flag("vcaCollapsed");
    vcaFolder = vcaHead && flag("vcaFolder");

    if (!partial || record.hasProperty("mute"))
    {
        // Without notification: no click actions run; the next tick tells the engine.
        toggles[(size_t) Toggle::mute]->setToggleState(flag("mute"), juce::dontSendNotification);
        toggles[(size_t) Toggle::solo]->setToggleState(flag("solo"), juce::dontSendNotification);
        toggles[(size_t) Toggle::safe]->setToggleState(flag("safe"), juce::dontSendNotification);
        toggles[(size_t) Toggle::arm]->setToggleState(flag("arm"), juce::dontSendNotification);
    }
    reportChannelState();
    repaint();
}

bool ChannelStrip::insertsMatchRecord(const juce::var& record) const
{
    const auto wanted = applySettingsVar(record["settings"]);
    const auto current = captureSettings();
    for (size_t slot = 0; slot < (size_t) numInsertSlots; ++slot)
    {
        if (wanted.insertId[slot] != current.insertId[slot] ||
            wanted.insertBypassed[slot] != current.insertBypassed[slot])
            return false;
        if (wanted.insertId[slot] > 1 && wanted.insertId[slot] < EffectRegistry::firstHostedTypeId &&
            wanted.insertParams[slot] != current.insertParams[slot])
            return false;
    }
    return true;
}

void ChannelStrip::pasteFromClipboard()
{
    if (mixer.pasteChannelClipboard((int) getType(), getNumber()))
        repaint();
}

void ChannelStrip::pasteToSelection(MixerStrips& mixer)
{
    mixer.pasteChannelClipboardToSelection();
}

// The plain channel state the model owns
// ----------------------------------------------------------------------------------------------------

MixerModel::ChannelState ChannelStrip::shownChannelState() const
{
    MixerModel::ChannelState state;
    state.type = (int) getType();
    state.number = getNumber();
    state.name = name;
    state.faderDb = faderLevel;
    state.mute = toggles[(size_t) Toggle::mute]->getToggleState();
    state.solo = toggles[(size_t) Toggle::solo]->getToggleState();
    state.safe = toggles[(size_t) Toggle::safe]->getToggleState();
    state.arm = toggles[(size_t) Toggle::arm]->getToggleState();
    state.colour = colour.getARGB();
    state.icon = icon;
    state.pan = pan->getPan();
    return state;
}

void ChannelStrip::reportChannelState()
{
    // Controls change while the strip is still being built; the constructor reports once at its end.
    if (!controlsBuilt)
        return;
    mixer.takeViewState(*this, shownChannelState());
    noteRecordEdit();
}

void ChannelStrip::noteRecordEdit()
{
    // While the strip is built its record is read for the first time afterwards; while it goes the
    // model has let it go.
    if (controlsBuilt)
        mixer.viewRecordEdited(*this);
}

void ChannelStrip::mixerChannelChanged(int type, int number)
{
    if (type != (int) getType() || number != getNumber())
        return;
    const auto wanted = mixer.viewState(*this);
    if (!wanted)
        return;
    const auto shown = shownChannelState();
    if (wanted->name.isNotEmpty() && wanted->name != shown.name)
        setName(wanted->name);
    if (wanted->faderDb != shown.faderDb)
        remoteSetFader(wanted->faderDb);
    if (wanted->pan != shown.pan)
        remoteSetPan(wanted->pan);
    if (wanted->mute != shown.mute)
        remoteSetToggle("mute", wanted->mute);
    if (wanted->solo != shown.solo)
        remoteSetToggle("solo", wanted->solo);
    if (wanted->safe != shown.safe)
        remoteSetToggle("safe", wanted->safe);
    if (wanted->arm != shown.arm)
        remoteSetToggle("arm", wanted->arm);
    // What the controls could not take (a VCA folder head's fader) goes back to the model.
    reportChannelState();
}
