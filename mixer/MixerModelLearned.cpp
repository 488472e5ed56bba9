// Learned MIDI controls and learned keys of a channel's controls, as the model's operations on the
// channel by its type and number: the same whether a strip shows the channel or not.
#include "mixer/MixerModel.h"

#include <cmath>
#include <optional>

#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ValueSteps.h"
#include "mixer/ControlNames.h"
#include "mixer/FaderTaper.h"
#include "mixer/InsertRecordWatch.h"
#include "mixer/MixerChannel.h"

namespace
{
/** -100 at 0; a band around the middle of the controller's travel is the centre. */
double bipolar(int value)
{
    if (value == 0)
        return -100.0;
    const double x = value / 127.0 * 200.0 - 100.0;
    return (x > -2.0 && x < 2.0) ? 0.0 : x;
}

/** The filter knobs' travel: 1 kHz at its middle. */
juce::NormalisableRange<double> filterTravel()
{
    juce::NormalisableRange<double> travel(MixerModel::minFilterHz, MixerModel::maxFilterHz);
    travel.setSkewForCentre(1000.0);
    return travel;
}

bool twoState(const ParamInfo& info)
{
    return info.step > 0.0f && info.max - info.min <= info.step * 1.01f;
}

/** The index of the parameter an effect control names after its "/" in the effect, -1 for none or no effect.
 */
int learnedParamIndex(const InsertEffect* effect, const juce::String& control)
{
    if (effect == nullptr)
        return -1;
    const auto name = control.fromFirstOccurrenceOf("/", false, false);
    for (int i = 0; i < effect->numParams(); ++i)
        if (name == effect->paramInfo(i).name)
            return i;
    return -1;
}

/** The slot and parameter name of an effect control ("fx" slot "/" name); -1 when it names none. */
int effectSlotOf(const juce::String& control)
{
    if (!control.startsWith("fx") || !control.containsChar('/'))
        return -1;
    const int slot = ControlNames::numberAfter(control.upToFirstOccurrenceOf("/", false, false), "fx");
    return slot < ChannelSettings::numInsertSlots ? slot : -1;
}

} // namespace

InsertEffect* MixerModel::learnedEffect(int type, int number, int slot) const
{
    // The running channel's: a shown channel's hosted plug-in too, a held channel's built-in effect.
    auto* running = findChannel(type, number);
    if (running == nullptr || slot < 0 || slot >= ChannelSettings::numInsertSlots)
        return nullptr;
    return running->insertEffects()[(size_t) slot].get();
}

void MixerModel::writeEffectParam(InsertEffect& effect, int index, double value, EffectEdit::Source source)
{
    // The channel's record follows the effect's write path, shown or held (`InsertRecordWatch`).
    EffectEdit::write(effect, index, (float) value, source);
}

bool MixerModel::toggleLearnedSwitch(int type, int number, const juce::String& control)
{
    const auto settings = channelSettings(type, number);
    if (!settings)
        return false;
    if (const auto which = MixerModel::switchNamed(control, "inv"))
    {
        const auto held = heldSwitch(type, number, *which);
        return held.has_value() && setChannelSwitch(type, number, *which, !*held);
    }
    if (const int slot = ControlNames::numberAfter(control, "sendmute"); slot != -1)
    {
        if (slot >= ChannelSettings::numSendSlots)
            return true;
        // As a click of the send's mute button: this channel, then its spread targets.
        const auto s = (size_t) slot;
        const bool muted = !settings->sendMuted[s];
        takeSpreadSettings(
            type, number, [s, muted](ChannelSettings& held) { held.sendMuted[s] = muted; },
            [slot, muted](ChannelView& view, const ChannelSettings&) { view.showSendMute(slot, muted); });
        spreadSendMute(type, number, slot, muted);
        return true;
    }
    int slot = ControlNames::numberAfter(control, "bypass");
    if (slot == -1 && control.endsWith("/__bypass"))
        slot = effectSlotOf(control);
    if (slot == -1)
        return false;
    if (slot < ChannelSettings::numInsertSlots && settings->insertId[(size_t) slot] > 1)
        setChannelInsertBypass(type, number, slot, !settings->insertBypassed[(size_t) slot]);
    return true;
}

bool MixerModel::applyLearnedControl(int type, int number, const juce::String& control, int value, bool press)
{
    const int v = juce::jlimit(0, 127, value);
    const auto settings = channelSettings(type, number);
    if (!settings)
        return false;
    if (control == "fader")
    {
        // On the fader's tenths, ties to even as the fader's own text rounds them.
        const double level = v == 0
                                 ? minFaderDb
                                 : juce::jlimit(minFaderDb, maxFaderDb,
                                                std::nearbyint(FaderTaper::levelAt(v / 127.0) * 10.0) / 10.0);
        if (std::abs(level - settings->fader) > 0.001)
            setChannelFader(type, number, level);
        return true;
    }
    if (setChannelLearnedValue(type, number, control, v))
        return true;
    if (control == "hpfsc" || control == "lpfsc")
    {
        const int filter = control == "hpfsc" ? 0 : 1;
        auto sc = filter == 0 ? settings->hpfSc : settings->lpfSc;
        sc.amount = ValueSteps::snap(bipolar(v), -100.0, 100.0, 0.1);
        return setFilterScSettings(type, number, filter, sc);
    }
    if (const int slot = effectSlotOf(control); slot != -1 && !control.endsWith("/__bypass"))
    {
        auto* effect = learnedEffect(type, number, slot);
        const int index = learnedParamIndex(effect, control);
        if (index < 0)
            return false;
        const auto& info = effect->paramInfo(index);
        if (twoState(info))
        {
            if (press)
                writeEffectParam(*effect, index,
                                 effect->getParam(index) > (info.min + info.max) * 0.5f ? info.min : info.max,
                                 EffectEdit::Source::learn);
            return true;
        }
        const double step = info.step >= 1.0f ? info.step : 0.1;
        writeEffectParam(
            *effect, index,
            ValueSteps::snap(info.min + (info.max - info.min) * (v / 127.0), info.min, info.max, step),
            EffectEdit::Source::learn);
        return true;
    }
    // A switch turns over on the press alone: a held controller's repeat is no press.
    const bool isSwitch = MixerModel::switchNamed(control, "inv").has_value() ||
                          ControlNames::numberAfter(control, "sendmute") != -1 ||
                          ControlNames::numberAfter(control, "bypass") != -1 ||
                          (control.endsWith("/__bypass") && effectSlotOf(control) != -1);
    if (!isSwitch)
        return false;
    if (!press)
        return true;
    return toggleLearnedSwitch(type, number, control);
}

bool MixerModel::stepLearnedControl(int type, int number, const juce::String& control, int steps)
{
    const int dir = juce::jlimit(-1, 1, steps);
    const auto settings = channelSettings(type, number);
    if (!settings)
        return false;
    if (control == "fader")
    {
        setChannelFader(
            type, number,
            dir == 0 ? 0.0 : FaderTaper::levelAt(FaderTaper::proportionOf(settings->fader) + 0.02 * dir));
        return true;
    }
    if (control == "pan")
        return setChannelPan(
            type, number,
            dir == 0 ? 0.0 : ValueSteps::stepped(settings->panValue, 4.0 * dir, -100.0, 100.0, 1.0));
    if (control == "hpfsc" || control == "lpfsc")
    {
        const int filter = control == "hpfsc" ? 0 : 1;
        auto sc = filter == 0 ? settings->hpfSc : settings->lpfSc;
        sc.amount = dir == 0 ? 0.0 : ValueSteps::stepped(sc.amount, 4.0 * dir, -100.0, 100.0, 1.0);
        return setFilterScSettings(type, number, filter, sc);
    }
    if (control == "hpf" || control == "lpf")
    {
        // 2 % of the knob's travel, at least a whole hertz; 0 switches the filter off.
        const int filter = control == "hpf" ? 0 : 1;
        const double now = filter == 0 ? settings->hpf : settings->lpf;
        double hz = filter == 0 ? minFilterHz : maxFilterHz;
        if (dir != 0)
        {
            const auto travel = filterTravel();
            const double target =
                travel.convertFrom0to1(juce::jlimit(0.0, 1.0, travel.convertTo0to1(now) + 0.02 * dir));
            const double delta = target - now;
            hz = ValueSteps::stepped(now, delta != 0.0 ? delta : (double) dir, minFilterHz, maxFilterHz, 1.0);
        }
        return setChannelFilter(type, number, filter, hz);
    }
    if (control == "gain")
    {
        const double db = dir == 0 ? 0.0
                                   : (double) (float) ValueSteps::stepped(
                                         settings->inputGain, dir, minInputGainDb, maxInputGainDb, 1.0);
        takeSpreadSettings(
            type, number, [db](ChannelSettings& s) { s.inputGain = db; },
            [db](ChannelView& view, const ChannelSettings&) { view.showInputGain(db); });
        return true;
    }
    if (const int slot = ControlNames::numberAfter(control, "send"); slot != -1)
    {
        if (slot >= ChannelSettings::numSendSlots)
            return false;
        const auto s = (size_t) slot;
        const double db = dir == 0 ? 0.0
                                   : (double) (float) ValueSteps::stepped(settings->sendLevel[s], dir,
                                                                          minSendDb, maxSendDb, 1.0);
        // A send not in use takes its level too, for when it is.
        takeSpreadSettings(
            type, number, [s, db](ChannelSettings& held) { held.sendLevel[s] = db; },
            [slot, db](ChannelView& view, const ChannelSettings&) { view.showSendLevel(slot, db); });
        return true;
    }
    if (const int slot = effectSlotOf(control); slot != -1)
    {
        auto* effect = learnedEffect(type, number, slot);
        const int index = learnedParamIndex(effect, control);
        if (index < 0)
            return false;
        const auto& info = effect->paramInfo(index);
        const double now = effect->getParam(index);
        if (twoState(info))
        {
            writeEffectParam(*effect, index, now > (info.min + info.max) * 0.5f ? info.min : info.max,
                             EffectEdit::Source::learn);
            return true;
        }
        if (dir == 0)
        {
            writeEffectParam(*effect, index, info.defaultValue, EffectEdit::Source::learn);
            return true;
        }
        // 2 % of the range, at least one of the parameter's steps.
        const double range = info.max - info.min;
        const double s = info.step >= 1.0f ? info.step : (range < 10.0 ? 0.1 : 1.0);
        const double d = info.step >= 1.0f ? s : juce::jmax(range * 0.02, s);
        writeEffectParam(*effect, index, ValueSteps::stepped(now, dir * d, info.min, info.max, s),
                         EffectEdit::Source::learn);
        return true;
    }
    return false;
}
