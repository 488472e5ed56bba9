// The strip's channel record: its writer, its reader and pasting a copied record.
#include "strip/ChannelStrip.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/IoRouting.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripMeter.h"

juce::var ChannelStrip::toChannelVar() const
{
    return toChannelVar(captureSettings());
}

juce::var ChannelStrip::toChannelVar(const Settings& settings) const
{
    // The name, colour, icon, links and switches, as the model holds them, by the model's writer.
    return MixerModel::shownRecordOf(viewedChannel(), mixer.model().shownValues(*this), settings);
}

juce::var ChannelStrip::freshChannelVar(ChannelType type, int number, int masterOut)
{
    Settings settings;
    // As a new strip starts: no input; a Master never feeds a Master.
    settings.inputId = IoRouting::noInputId;
    if (type == ChannelType::master)
        settings.outputId = masterOut;
    auto* record = new juce::DynamicObject();
    record->setProperty("type", (int) type);
    record->setProperty("index", number);
    record->setProperty("name", defaultName(type, number));
    record->setProperty("colour", juce::String::toHexString((int) typeColour(type).getARGB()));
    record->setProperty("icon", typeIcon(type));
    record->setProperty("group", 0);
    for (const auto* key : MixerModel::switchKeys)
        record->setProperty(key, false);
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
    ChannelSettings::layPartOver(*merged.getDynamicObject(), settings);
    return settingsFromVar(merged);
}

void ChannelStrip::applyChannelVar(const juce::var& record)
{
    if (!record.isObject())
        return;
    ensurePluginMaker(settingsFromVar(record["settings"]));
    mixer.model().setViewRecord(*this, record);
}

void ChannelStrip::showChannelRecord()
{
    // Every value is the model's already (`MixerModel::takeRecord`): the controls only show them.
    showChannelSettings();
    refreshToggleTitles();
    showSwitches();
    repaint();
}

void ChannelStrip::pasteFromClipboard()
{
    if (mixer.model().pasteChannelClipboard((int) getType(), getNumber()))
        repaint();
}

void ChannelStrip::pasteToSelection(MixerStrips& mixer)
{
    mixer.model().pasteChannelClipboardToSelection();
}

// The plain channel state the model owns
// ----------------------------------------------------------------------------------------------------

MixerModel::ChannelState ChannelStrip::shownChannelState() const
{
    return mixer.model().viewState(*this).value_or(MixerModel::ChannelState{});
}

void ChannelStrip::showSwitches()
{
    const auto& basics = mixer.model().shownValues(*this).basics;
    for (size_t t = 0; t < toggles.size(); ++t)
        toggles[t]->setToggleState(basics.*MixerModel::switchOf(t), juce::dontSendNotification);
}

void ChannelStrip::reportChannelState()
{
    // Controls change while the strip is still being built; the constructor reports once at its end.
    if (!controlsBuilt)
        return;
    mixer.model().viewStateEdited(*this);
    noteRecordEdit();
}

void ChannelStrip::noteRecordEdit()
{
    // While the strip is built its record is read for the first time afterwards; while it goes the
    // model has let it go.
    if (controlsBuilt)
        mixer.model().viewRecordEdited(*this);
}

void ChannelStrip::showState(const MixerModel::ChannelState&)
{
    // The name and the switches are the model's already, which spread them too: the titles and the
    // buttons follow quietly, and a switch that moved is spoken.
    refreshAccessibleTitles();
    repaint();
    const auto& basics = mixer.model().shownValues(*this).basics;
    for (size_t t = 0; t < toggles.size(); ++t)
        if (const bool on = basics.*MixerModel::switchOf(t); toggles[t]->getToggleState() != on)
        {
            toggles[t]->setToggleState(on, juce::dontSendNotification);
            speakSwitch(*toggles[t], on);
        }
}

void ChannelStrip::showPhase(bool inverted)
{
    if (phase->getToggleState() == inverted)
        return;
    phase->setToggleState(inverted, juce::dontSendNotification);
    speakSwitch(*phase, inverted);
}

void ChannelStrip::showSwitch(size_t which, bool on)
{
    // A spread from another channel: shown, not spoken.
    if (which == MixerModel::polaritySwitch)
        phase->setToggleState(on, juce::dontSendNotification);
    else if (which < toggles.size())
        toggles[which]->setToggleState(on, juce::dontSendNotification);
}

void ChannelStrip::speakSwitch(const juce::Button& button, bool on) const
{
    if (A11y::screenReaderActive() && !switchSpeechHushed)
        A11y::announce(*this, button.getTitle() + Lang::tr(on ? " on" : " off"), false);
}

void ChannelStrip::showFader(double db)
{
    juce::ignoreUnused(db);
    // The level is the model's already: the fader shows it without telling anyone.
    fader->setValue(faderLevel, juce::dontSendNotification);
}

void ChannelStrip::showPan(double position)
{
    pan->showPan(position);
}

void ChannelStrip::showPanWidth(double width, bool stereo)
{
    pan->showShape(stereo, width);
    repaint();
}

void ChannelStrip::showSendMute(int slot, bool muted)
{
    if (slot < 0 || slot >= numSendSlots)
        return;
    // The model holds the state already: the knob dims and the button follows, quietly.
    const auto s = (size_t) slot;
    sendKnobs[s]->dimmed = muted;
    sendKnobs[s]->repaint();
    sendMuteButtons[s]->setToggleState(muted, juce::dontSendNotification);
    repaint();
}

void ChannelStrip::showSendPre(int slot, bool pre)
{
    if (slot >= 0 && slot < numSendSlots)
        prePostButtons[(size_t) slot]->setToggleState(pre, juce::dontSendNotification);
}

void ChannelStrip::takeSendPre(size_t slot, bool pre)
{
    if (slot >= (size_t) numSendSlots)
        return;
    takeChoice(&ChannelSettings::sendPre, slot, pre);
    prePostButtons[slot]->setToggleState(mixer.model().shownValues(*this).settings.sendPre[slot],
                                         juce::dontSendNotification);
}

void ChannelStrip::showMeterSource(int)
{
    repaint();
    overlay->repaint();
}

void ChannelStrip::showFilters(double highPassHz, double lowPassHz)
{
    const std::array<double, 2> cutoffs{{highPassHz, lowPassHz}};
    for (int f = 0; f < 2; ++f)
    {
        auto& knob = f == 0 ? *hpfKnob : *lpfKnob;
        const double hz = juce::jlimit(knob.getMinimum(), knob.getMaximum(), cutoffs[(size_t) f]);
        if (knob.getValue() == hz)
            continue;
        knob.setValue(hz, juce::dontSendNotification);
        // The side chain's live state follows a moved cutoff as it does the user's turn.
        noteFilterScActivity(f);
    }
}

void ChannelStrip::showInputGain(double db)
{
    inputGain->showValue((float) db);
}

void ChannelStrip::showSendLevel(int slot, double db)
{
    if (slot < 0 || slot >= numSendSlots)
        return;
    sendKnobs[(size_t) slot]->showValue((float) db);
    repaint();
}
