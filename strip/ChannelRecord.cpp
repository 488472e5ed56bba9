// The strip's channel record: its writer, its reader and pasting a copied record.
#include "strip/ChannelStrip.h"

#include "effects/framework/EffectRegistry.h"
#include "engine/IoRouting.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"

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
    // The group, the stack and VCA links and the view marks, as the model holds them.
    const auto& links = mixer.shownValues(*this).links;
    links.writeTo(*record);
    record->setProperty("mute", toggles[(size_t) Toggle::mute]->getToggleState());
    record->setProperty("solo", toggles[(size_t) Toggle::solo]->getToggleState());
    record->setProperty("safe", toggles[(size_t) Toggle::safe]->getToggleState());
    record->setProperty("arm", toggles[(size_t) Toggle::arm]->getToggleState());
    record->setProperty("settings", settingsToVar(settings));
    links.writeWindowSizesTo(*record);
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

    // The links are the model's: a record given to the strip directly reaches them there.
    if (const auto links = ChannelLinks::fromRecord(record, mixer.shownValues(*this).links);
        !(links == mixer.shownValues(*this).links))
        mixer.editShownValues(*this).links = links;

    if (const auto text = record["name"].toString(); text.isNotEmpty())
        name = text;
    refreshToggleTitles();
    if (const auto text = record["colour"].toString(); text.isNotEmpty())
        colour = juce::Colour((juce::uint32) text.getHexValue32());
    if (record.hasProperty("icon"))
        icon = juce::jmax(0, (int) record["icon"]);

    auto flag = [&](const char* key) { return (bool) record.getProperty(key, false); };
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
