// How the strip's controls give the model their values as they take them (`ModelBinding`), and how the
// strip spreads its effects' edits to the selected and grouped strips as each change is made.
#include "strip/ChannelStrip.h"

#include "effects/framework/InsertEffect.h"
#include "strip/StripRecordWatch.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"

void ChannelStrip::installRecordWatch()
{
    recordWatch = std::make_unique<RecordWatch>(*this);
    auto& w = *recordWatch;
    // One value of the model's settings record of the channel; the model hears of a change at once. A
    // control told its own value again (a list rebuilt around it) writes nothing, so the channel stays at
    // rest.
    const auto write = [this](auto member, auto value) { takeChoice(member, value); };
    const auto writeAt = [this](auto member, size_t slot, auto value) { takeChoice(member, slot, value); };
    const auto number = [](const juce::var& v) { return (int) v; };
    const auto flag = [](const juce::var& v) { return (bool) v; };

    // The routing pickers and the MIDI channel only show the model's choice (`showRouting`,
    // `showMidiInput`): a choice made with a notice writes the model (`takeChoice`), a quiet set of one
    // writes nothing.
    write(&ChannelSettings::inputId, inputPicker->getSelectedId());
    write(&ChannelSettings::outputId, outputPicker->getSelectedId());
    write(&ChannelSettings::midiChannel, juce::jmax(0, midiChannelPicker->getSelectedId() - 1));
    // The polarity button only shows the model's state (`MixerModel::setChannelPhase`, `showPhase`): its
    // click writes the model, a quiet set of it writes nothing.
    write(&ChannelSettings::phase, phase->getToggleState());
    // So do the filter knobs (`MixerModel::setChannelFilter`, `showFilters`): a turn writes the model.
    write(&ChannelSettings::hpf, hpfKnob->getValue());
    write(&ChannelSettings::lpf, lpfKnob->getValue());
    for (size_t i = 0; i < (size_t) numInsertSlots; ++i)
    {
        // What a slot holds is the model's choice (`MixerModel::chooseChannelInsert`): the chooser
        // only shows it, and its shown id is kept for painting alone.
        w.bind(insertBoxes[i]->getSelectedIdAsValue(),
               [this, number, i](const juce::var& v) { copies.insertIds[i] = number(v); });
        // So is its bypass (`MixerModel::setChannelInsertBypass`, which a click asks for): the button
        // only shows it, and a quiet set of it writes nothing.
        w.bind(bypassButtons[i]->getToggleStateValue(),
               [this, flag, i](const juce::var& v) { copies.bypassed[i] = flag(v) ? 1 : 0; });
    }
    for (size_t i = 0; i < (size_t) numSendSlots; ++i)
    {
        // A send's destination is the model's too (`MixerModel::spreadRouting`, `showRouting`).
        writeAt(&ChannelSettings::sendId, i, juce::jmax(1, sendBoxes[i]->getSelectedId()));
        // The pre/post button only shows the model's send position (`spreadSendPre`, `showSendPre`,
        // `takeSendPre`): its click writes the model, a quiet set of it writes nothing.
        // The level knobs keep their value themselves and report every change of it.
        sendKnobs[i]->onValueChange = [writeAt, i](float db)
        { writeAt(&ChannelSettings::sendLevel, i, (double) db); };
        writeAt(&ChannelSettings::sendLevel, i, (double) sendKnobs[i]->getValue());
    }
    // The fader tells the model of the levels it is told with a notice (its change callback); what it
    // is set to quietly only shows the model's level, which may lie between the fader's steps.
    write(&ChannelSettings::fader, fader->getValue());
    inputGain->onValueChange = [write](float db) { write(&ChannelSettings::inputGain, (double) db); };
    write(&ChannelSettings::inputGain, (double) inputGain->getValue());

    // The pan control reports its position, width and mode; switching to Stereo Pan opens the width
    // without a position report, so each report takes all three.
    const auto writePan = [this, write]
    {
        write(&ChannelSettings::panValue, pan->getPan());
        write(&ChannelSettings::panWidth, pan->getWidthPercent());
        write(&ChannelSettings::panMode, pan->isStereoPan() ? 1 : 0);
    };
    pan->onModeChange = [writePan](bool) { writePan(); };
    pan->onPanChange = [writePan, shown = std::move(pan->onPanChange)]
    {
        writePan();
        if (shown)
            shown();
    };
    writePan();

    // The master's mono monitoring (`setMonoMonitor`, `showMonoMonitor`) and the switches (`pressSwitch`,
    // `setChannelSwitch`, `switchExclusive`, and the views' `showState`, `showSwitch`) only show the
    // model's state: a quiet set of one writes nothing.
}

ChannelStrip::RecordWatch::RecordWatch(ChannelStrip& owner) : strip(owner)
{
    listenTo(strip.mixer.model().editHub());
}

ChannelStrip::RecordWatch::~RecordWatch()
{
    membership.join(nullptr);
    for (auto& binding : bindings)
        binding->detach();
}

bool ChannelStrip::RecordWatch::holds(const InsertEffect& effect) const
{
    for (const auto& slot : strip.slotEffects())
        if (slot.get() == &effect)
            return true;
    return false;
}

void ChannelStrip::RecordWatch::parameterWillChange(InsertEffect& effect, int, EffectEdit::Source)
{
    // The effect still holds the old value: an effect that is new in its slot is snapshotted now.
    if (holds(effect))
        strip.takeInsertSnapshots();
}

void ChannelStrip::RecordWatch::parameterChanged(InsertEffect& effect, int index, EffectEdit::Source source)
{
    // The model keeps the values of the effects, and a hosted plug-in's state, from the same write path.
    if (!holds(effect))
        return;
    // Restored values belong to this strip alone, and a linked value came from another strip that
    // spreads it itself.
    if (source == EffectEdit::Source::restore || source == EffectEdit::Source::linked)
        strip.noteInsertParamKept(effect, index);
    else
        strip.propagateInsertParams();
}

void ChannelStrip::RecordWatch::effectsMoved()
{
    // A value an effect moved of its own spreads as an edit does.
    strip.propagateInsertParams();
}
