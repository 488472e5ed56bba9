// How the strip tells its model of every change of its channel record: the record's controls by their
// values, its fields by their assignment (`RecordField`), its effects and hosted plug-ins once a tick.
#include "strip/ChannelStrip.h"

#include <cmath>

#include "effects/framework/InsertEffect.h"
#include "plugins/HostedPluginEffect.h"
#include "strip/StripRecordWatch.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"

namespace
{
bool sameValue(double a, double b) noexcept
{
    // A NaN equals a NaN here: a parameter that holds one is not a change on every tick.
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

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

void ChannelStrip::watchInsertEffects()
{
    if (recordWatch == nullptr)
        return;
    bool changed = false;
    for (size_t slot = 0; slot < (size_t) numInsertSlots; ++slot)
    {
        auto& seen = recordWatch->effects[slot];
        auto* effect = insertEffects[slot].get();
        if (effect != seen.effect)
        {
            changed = changed || seen.effect != nullptr || effect != nullptr;
            seen = {};
            seen.effect = effect;
            seen.hosted = dynamic_cast<HostedPluginEffect*>(effect);
        }
        if (effect == nullptr)
            continue;
        const int count = juce::jmin(effect->numParams(), InsertEffect::maxParams);
        if ((int) seen.params.size() != count)
        {
            seen.params.assign((size_t) count, std::nanf(""));
            changed = true;
        }
        for (int j = 0; j < count; ++j)
            if (const float v = effect->getParam(j); !sameValue(v, seen.params[(size_t) j]))
            {
                seen.params[(size_t) j] = v;
                changed = true;
            }
        const int extra = effect->extraStateSize();
        if ((int) seen.extra.size() != extra)
        {
            seen.extra.assign((size_t) juce::jmax(0, extra), 0.0);
            changed = true;
        }
        for (int k = 0; k < extra; ++k)
            if (const double v = effect->getExtraState(k); !sameValue(v, seen.extra[(size_t) k]))
            {
                seen.extra[(size_t) k] = v;
                changed = true;
            }
        for (size_t k = 0; k < seen.keys.size(); ++k)
            if (const int v = effect->extraKeySources[k].load(); v != seen.keys[k])
            {
                seen.keys[k] = v;
                changed = true;
            }
        if (effect->presetName != seen.preset)
        {
            seen.preset = effect->presetName;
            changed = true;
        }
        if (seen.hosted != nullptr && seen.hosted->stateChanges() != seen.hostedChanges)
        {
            seen.hostedChanges = seen.hosted->stateChanges();
            changed = true;
        }
    }
    if (changed)
        noteRecordEdit();
}
