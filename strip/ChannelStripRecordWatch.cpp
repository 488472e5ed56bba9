// How the strip tells its model of every change of its channel record: the record's controls by their
// values, its fields by their assignment (`RecordField`), its effects and hosted plug-ins by the effects'
// write path as each change is made.
#include "strip/ChannelStrip.h"

#include "effects/framework/InsertEffect.h"
#include "plugins/HostedPluginEffect.h"
#include "strip/StripRecordWatch.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"

void ChannelStrip::installRecordWatch()
{
    recordWatch = std::make_unique<RecordWatch>(*this);
    auto& w = *recordWatch;
    for (auto* box : {inputPicker.get(), outputPicker.get()})
        w.watch(box->getSelectedIdAsValue());
    w.watch(midiPortPicker->getSelectedIdAsValue());
    w.watch(midiChannelPicker->getSelectedIdAsValue());
    w.watch(phase->getToggleStateValue());
    w.watch(hpfKnob->getValueObject());
    w.watch(lpfKnob->getValueObject());
    w.watch(fader->getValueObject());
    for (size_t i = 0; i < (size_t) numInsertSlots; ++i)
    {
        w.watch(insertBoxes[i]->getSelectedIdAsValue());
        w.watch(bypassButtons[i]->getToggleStateValue());
    }
    for (size_t i = 0; i < (size_t) numSendSlots; ++i)
    {
        w.watch(sendBoxes[i]->getSelectedIdAsValue());
        w.watch(prePostButtons[i]->getToggleStateValue());
        w.watch(sendMuteButtons[i]->getToggleStateValue());
        // The level knobs keep their value themselves and report every change of it.
        sendKnobs[i]->onValueChange = [this](float) { noteRecordEdit(); };
    }
    inputGain->onValueChange = [this](float) { noteRecordEdit(); };
    pan->onModeChange = [this](bool) { noteRecordEdit(); };
    for (auto& toggle : toggles)
        w.watch(toggle->getToggleStateValue());
}

ChannelStrip::RecordWatch::RecordWatch(ChannelStrip& owner) : strip(owner)
{
    lookAgain();
    EffectEdit::addListener(*this);
}

ChannelStrip::RecordWatch::~RecordWatch()
{
    EffectEdit::removeListener(*this);
    for (auto* value : watched)
        value->removeListener(this);
}

bool ChannelStrip::RecordWatch::holds(const InsertEffect& effect) const
{
    for (const auto& slot : strip.insertEffects)
        if (slot.get() == &effect)
            return true;
    return false;
}

bool ChannelStrip::RecordWatch::lookAgain()
{
    bool changed = false;
    for (size_t slot = 0; slot < (size_t) numInsertSlots; ++slot)
    {
        auto& seen = effects[slot];
        const auto* effect = strip.insertEffects[slot].get();
        const auto* hosted = dynamic_cast<const HostedPluginEffect*>(effect);
        const EffectSeen now{effect,
                             effect != nullptr ? effect->paramStamp.load(std::memory_order_acquire) : 0u,
                             hosted != nullptr ? hosted->stateChanges() : 0};
        if (now.effect != seen.effect || now.stamp != seen.stamp || now.hostedChanges != seen.hostedChanges)
            changed = true;
        seen = now;
    }
    return changed;
}

void ChannelStrip::RecordWatch::edited(const InsertEffect& effect)
{
    if (holds(effect))
    {
        lookAgain();
        strip.noteRecordEdit();
    }
    else if (lookAgain())
    {
        // Another effect's edit that moved one of ours: an FX Chain's inner effect mirrors into it.
        strip.noteRecordEdit();
    }
}

void ChannelStrip::RecordWatch::parameterWillChange(InsertEffect& effect, int, EffectEdit::Source)
{
    // The effect still holds the old value: an effect that is new in its slot is snapshotted now.
    if (holds(effect))
        strip.takeInsertSnapshots();
}

void ChannelStrip::RecordWatch::parameterChanged(InsertEffect& effect, int index, EffectEdit::Source source)
{
    edited(effect);
    if (!holds(effect))
        return;
    // Restored values belong to this strip alone, and a linked value came from another strip that
    // spreads it itself.
    if (source == EffectEdit::Source::restore || source == EffectEdit::Source::linked)
        strip.noteInsertParamKept(effect, index);
    else
        strip.propagateInsertParams();
}

void ChannelStrip::RecordWatch::extraKeyChanged(InsertEffect& effect, int, EffectEdit::Source)
{
    edited(effect);
}

void ChannelStrip::RecordWatch::stateChanged(InsertEffect& effect, EffectEdit::Source)
{
    edited(effect);
}

void ChannelStrip::RecordWatch::effectsMoved()
{
    if (lookAgain())
        strip.noteRecordEdit();
    // A value an effect moved of its own spreads as an edit does.
    strip.propagateInsertParams();
}
