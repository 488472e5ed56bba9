// The model's spreads: a user's change of one channel's control carried to the selected and grouped
// channels, and the learned MIDI values of a channel's controls.
#include "mixer/MixerModel.h"

#include <algorithm>
#include <cmath>

#include "engine/ChannelType.h"
#include "mixer/ControlNames.h"

namespace
{
// Keeps the input gain spreads to the channel types that have that control; the other targets are
// passed over.
bool hasInput(int type) noexcept
{
    return type == (int) ChannelType::audio || type == (int) ChannelType::aux;
}

/** On the control's steps from its lowest value, halves away from zero, within its range. */
double onSteps(double value, double min, double max, double step)
{
    // Divided rather than multiplied, so that a tenth lands on the value its decimal text reads.
    return juce::jlimit(min, max, std::round(juce::jlimit(min, max, value) / step) / (1.0 / step));
}

/** A stereo pan's width back to its whole; a balance has none. */
void widenFully(ChannelSettings& s)
{
    // A mode above 0 is the stereo pan; the balance keeps whatever width is stored.
    if (s.panMode > 0)
        s.panWidth = 100.0;
}

void showPanShape(MixerModel::ChannelView& view, const ChannelSettings& s)
{
    // Shows the width as stored after the edit, together with whether the pan is stereo, so one
    // function serves each spread that touches the width or the mode.
    view.showPanWidth(s.panWidth, s.panMode > 0);
}
} // namespace

// Collects who follows a change of this channel: the rest of the selection first, if the channel
// is in it, then the other members of its group. The channel itself is left out, since most
// callers have it changed already, and each target comes once. If 1 is selected with 2 and grouped
// with 2 and 3, the result is 2 and 3.
std::vector<MixerModel::ChannelKey> MixerModel::spreadTargets(int type, int number)
{
    std::vector<ChannelKey> targets;
    const ChannelKey own{type, number};
    if (isSelected(type, number) && selection.size() > 1)
        for (const auto& key : selection)
            if (key != own)
                targets.push_back(key);
    const auto links = channelLinks(type, number);
    const auto* group = links && links->group > 0 ? findTrackGroup(links->group) : nullptr;
    // A disabled group, or none, adds nothing, but the selected channels found so far still
    // follow.
    if (group == nullptr || group->disabled)
        return targets;
    // The search runs over the growing list, so a channel both selected and grouped does not take
    // a relative move twice.
    for (const auto& key : channelKeys())
        if (key != own && std::find(targets.begin(), targets.end(), key) == targets.end())
            if (const auto other = channelLinks(key.first, key.second); other && other->group == group->id)
                targets.push_back(key);
    return targets;
}

void MixerModel::takeSpreadSwitch(int type, int number, size_t which, bool on)
{
    // Polarity is stored with the channel's settings, while the other switches are members of its
    // basics reached through `switchOf`. Both the edit and the display have to make the same
    // choice, or the view would show a different switch from the one changed.
    changeChannel(
        type, number,
        [which, on](ShownValues& values)
        { (which == polaritySwitch ? values.settings.phase : values.basics.*switchOf(which)) = on; },
        [which](ChannelView& view, const ShownValues& values)
        {
            view.showSwitch(which,
                            which == polaritySwitch ? values.settings.phase : values.basics.*switchOf(which));
        });
}

void MixerModel::spreadSwitch(int type, int number, size_t which, bool on)
{
    // `polaritySwitch` is the highest index taken; anything above it is dropped before it can
    // reach `switchOf`.
    if (which > polaritySwitch)
        return;
    // Polarity goes to audio and aux channels only, while the other switches go to every target.
    // Targets take the given state rather than flipping their own, so channels that differed end
    // up alike.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        if (which != polaritySwitch || targetType == (int) ChannelType::audio ||
            targetType == (int) ChannelType::aux)
            takeSpreadSwitch(targetType, targetNumber, which, on);
}

void MixerModel::spreadPanMove(int type, int number, double delta)
{
    // A delta that is not finite would spoil the stored pan of each target, as it is added to the
    // old value.
    if (!std::isfinite(delta))
        return;
    // The move is relative, so channels keep their distance from each other: a delta of 10 asks
    // for -20 on a channel at -30 and for 15 on one at 5.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        if (const auto settings = channelSettings(targetType, targetNumber))
            setChannelPan(targetType, targetNumber, settings->panValue + delta);
}

void MixerModel::spreadSendMove(int type, int number, int slot, double deltaDb)
{
    // The slot indexes the settings' send arrays below, so it has to be in range before any target
    // is touched.
    if (slot < 0 || slot >= ChannelSettings::numSendSlots || !std::isfinite(deltaDb))
        return;
    const auto s = (size_t) slot;
    // In the knob's own single precision, as its turn would set it.
    const auto moved = [deltaDb](double held)
    { return (double) juce::jlimit((float) minSendDb, (float) maxSendDb, (float) held + (float) deltaDb); };
    // A send that meets either end of the range stops there, and later moves start from that end.
    // The edit holds `moved` by reference, so it is valid only while this function runs.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        takeSpreadSettings(
            targetType, targetNumber,
            [s, &moved](ChannelSettings& held) { held.sendLevel[s] = moved(held.sendLevel[s]); },
            [slot, s](ChannelView& view, const ChannelSettings& held)
            { view.showSendLevel(slot, held.sendLevel[s]); });
}

void MixerModel::spreadFaderMove(int type, int number, double deltaDb)
{
    // The steps the fader itself takes: a spread level is one the fader can show.
    const juce::NormalisableRange<double> steps(minFaderDb, maxFaderDb, faderStepDb);
    // Snapping also keeps the level between `minFaderDb` and `maxFaderDb`, so a fader already at
    // the top stays there on a move upwards.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        takeSpreadSettings(
            targetType, targetNumber,
            [&steps, deltaDb](ChannelSettings& held)
            { held.fader = steps.snapToLegalValue(held.fader + deltaDb); },
            [this](ChannelView& view, const ChannelSettings& held)
            {
                // A shown channel's fader is heard at once; a held one's at the model's next publish.
                view.showFader(held.fader);
                // `publishFader` reads the level from the model's values, not from the view, so
                // the edit has to be stored by now. It does nothing for a view without a running
                // channel.
                publishFader(view);
            });
}

void MixerModel::takeSpreadSettings(int type, int number, const std::function<void(ChannelSettings&)>& edit,
                                    const std::function<void(ChannelView&, const ChannelSettings&)>& show)
{
    // The result is dropped here, so a caller that has to report whether the channel took the
    // change calls `changeSettings` itself, as `setChannelMeterSource` does.
    changeSettings(type, number, edit, show);
}

void MixerModel::spreadFaderLevel(int type, int number, double db)
{
    // The targets are fixed before the first fader is set, so nothing that setting it brings about
    // can alter who follows. Unlike `spreadFaderMove`, this sets the channel itself too and gives
    // all the same level, so differences between them are lost.
    const auto targets = spreadTargets(type, number);
    setChannelFader(type, number, db);
    for (const auto& [targetType, targetNumber] : targets)
        setChannelFader(targetType, targetNumber, db);
}

void MixerModel::spreadPanReset(int type, int number, bool width)
{
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
    {
        // The pan goes to the centre on each target; the width follows only when asked for, and
        // then only on a stereo pan.
        setChannelPan(targetType, targetNumber, 0.0);
        if (width)
            takeSpreadSettings(targetType, targetNumber, widenFully, showPanShape);
    }
}

void MixerModel::spreadPanWidthMove(int type, int number, double delta)
{
    if (!std::isfinite(delta))
        return;
    // The width is kept in whole units from 0 to 100: 40 moved by 2.6 becomes 43, and 95 moved by
    // 7.4 rounds to 102 and is held at 100.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        takeSpreadSettings(
            targetType, targetNumber,
            [delta](ChannelSettings& s)
            { s.panWidth = juce::jlimit(0.0, 100.0, std::round(s.panWidth + delta)); },
            showPanShape);
}

void MixerModel::spreadPanWidthReset(int type, int number)
{
    // The pan position is left alone here, unlike in `spreadPanReset`.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        takeSpreadSettings(targetType, targetNumber, widenFully, showPanShape);
}

void MixerModel::spreadPanMode(int type, int number, bool stereo)
{
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        takeSpreadSettings(
            targetType, targetNumber,
            [stereo](ChannelSettings& s)
            {
                // A target already in the wanted mode keeps its width; without this return,
                // spreading stereo would widen a stereo pan the user had narrowed. Any mode above
                // 0 counts as stereo, so a 2 is not rewritten to 1.
                if ((s.panMode > 0) == stereo)
                    return;
                s.panMode = stereo ? 1 : 0;
                // A change to balance leaves the stored width as it is, but it does not come back:
                // the next change to stereo starts from 100.
                if (stereo)
                    s.panWidth = 100.0;
            },
            showPanShape);
}

void MixerModel::spreadSendReset(int type, int number, int slot)
{
    if (slot < 0 || slot >= ChannelSettings::numSendSlots)
        return;
    const auto s = (size_t) slot;
    // A reset puts the send at the bottom of its range, `minSendDb`, and not at 0 dB. Its mute and
    // pre flags stay.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        takeSpreadSettings(
            targetType, targetNumber, [s](ChannelSettings& held) { held.sendLevel[s] = minSendDb; },
            [slot](ChannelView& view, const ChannelSettings&) { view.showSendLevel(slot, minSendDb); });
}

void MixerModel::spreadSendMute(int type, int number, int slot, bool muted)
{
    if (slot < 0 || slot >= ChannelSettings::numSendSlots)
        return;
    const auto s = (size_t) slot;
    // Only the flag changes, so the send's level is still there when the mute is lifted.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        takeSpreadSettings(
            targetType, targetNumber, [s, muted](ChannelSettings& held) { held.sendMuted[s] = muted; },
            [slot, muted](ChannelView& view, const ChannelSettings&) { view.showSendMute(slot, muted); });
}

void MixerModel::spreadSendPre(int type, int number, int slot, bool pre)
{
    if (slot < 0 || slot >= ChannelSettings::numSendSlots)
        return;
    const auto s = (size_t) slot;
    // Each target takes the state given, so sends that differed before agree afterwards.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        takeSpreadSettings(
            targetType, targetNumber, [s, pre](ChannelSettings& held) { held.sendPre[s] = pre; },
            [slot, pre](ChannelView& view, const ChannelSettings&) { view.showSendPre(slot, pre); });
}

bool MixerModel::setChannelMeterSource(int type, int number, int source)
{
    // A source outside 0 to 2 is brought to the nearer end rather than refused: 5 becomes 2 and -1
    // becomes 0.
    const int point = juce::jlimit(0, 2, source);
    return changeSettings(
        type, number, [point](ChannelSettings& held) { held.meterSrc = point; },
        [this, point](ChannelView& view, const ChannelSettings&)
        {
            // `publishMeterSource` takes the source from the model's stored settings, so it relies
            // on the edit having been made before the view is told.
            publishMeterSource(view);
            view.showMeterSource(point);
        });
}

void MixerModel::spreadMeterSource(int type, int number, int source)
{
    const int point = juce::jlimit(0, 2, source);
    // Repeats the edit and display of `setChannelMeterSource` on the followers, without a result;
    // the channel the user changed is not among them.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        takeSpreadSettings(
            targetType, targetNumber, [point](ChannelSettings& held) { held.meterSrc = point; },
            [this, point](ChannelView& view, const ChannelSettings&)
            {
                publishMeterSource(view);
                view.showMeterSource(point);
            });
}

void MixerModel::spreadInputGainMove(int type, int number, double deltaDb)
{
    if (!std::isfinite(deltaDb))
        return;
    // In the knob's own single precision, as its turn would set it.
    const auto moved = [deltaDb](double held)
    {
        // The stored double is a widened float: a gain of 0 moved by 0.1 holds about 0.1000000015,
        // the value a float gives, and not the double nearest to 0.1.
        return (double) juce::jlimit((float) minInputGainDb, (float) maxInputGainDb,
                                     (float) held + (float) deltaDb);
    };
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        if (hasInput(targetType))
            takeSpreadSettings(
                targetType, targetNumber, [&moved](ChannelSettings& s) { s.inputGain = moved(s.inputGain); },
                [](ChannelView& view, const ChannelSettings& s) { view.showInputGain(s.inputGain); });
}

void MixerModel::spreadInputGainReset(int type, int number)
{
    // A gain of 0 dB leaves the input's level unchanged.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        if (hasInput(targetType))
            takeSpreadSettings(
                targetType, targetNumber, [](ChannelSettings& s) { s.inputGain = 0.0; },
                [](ChannelView& view, const ChannelSettings& s) { view.showInputGain(s.inputGain); });
}

void MixerModel::spreadFilter(int type, int number, int filter, double hz)
{
    if (filter < 0 || filter > 1 || !std::isfinite(hz))
        return;
    // The cutoff is absolute: the targets take the same frequency whatever they had. Filter 0 is
    // the high-pass and 1 the low-pass.
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
        setChannelFilter(targetType, targetNumber, filter, hz);
}

// Keeps the high-pass at or below the low-pass by letting the filter being set push the other
// along. With 100 and 2000 Hz, setting the high-pass to 3000 puts both at 3000, if the range
// allows it; setting the low-pass to 500 leaves the high-pass at 100.
void MixerModel::placeFilterCutoff(ChannelSettings& settings, int filter, double hz)
{
    const double cutoff = juce::jlimit(minFilterHz, maxFilterHz, hz);
    if (filter == 0)
    {
        settings.hpf = cutoff;
        settings.lpf = juce::jmax(settings.lpf, cutoff);
    }
    else
    {
        settings.lpf = cutoff;
        settings.hpf = juce::jmin(settings.hpf, cutoff);
    }
}

bool MixerModel::setChannelFilter(int type, int number, int filter, double hz)
{
    // The channel's existence is tested here because `takeSpreadSettings` returns nothing; without
    // the test, a missing channel would be reported as set.
    if (filter < 0 || filter > 1 || !std::isfinite(hz) || !channelSettings(type, number))
        return false;
    // Both cutoffs are shown, since setting one may have moved the other.
    takeSpreadSettings(
        type, number, [filter, hz](ChannelSettings& s) { placeFilterCutoff(s, filter, hz); },
        [](ChannelView& view, const ChannelSettings& s) { view.showFilters(s.hpf, s.lpf); });
    return true;
}

bool MixerModel::setChannelLearnedValue(int type, int number, const juce::String& control, int value)
{
    // A learned value is a 7-bit MIDI value; dividing by 127 rather than 128 lets the highest one
    // reach the very top of a control's range.
    const int v = juce::jlimit(0, 127, value);
    const double p = v / 127.0;
    if (control == "pan")
    {
        // The bottom is hard left; a band around the middle is the centre.
        const double x = p * 200.0 - 100.0;
        // Neither 63 nor 64 falls exactly on the middle: they give about -0.8 and 0.8, and the
        // band turns both into 0. The next values out, 62 and 65, give about -2.4 and 2.4, which
        // round to -2 and 2.
        const double position = v == 0 ? -100.0 : (x > -2.0 && x < 2.0 ? 0.0 : x);
        return setChannelPan(type, number, onSteps(position, -100.0, 100.0, 1.0));
    }
    const int slot = ControlNames::numberAfter(control, "send");
    const bool filter = control == "hpf" || control == "lpf";
    // An unknown control name or a missing channel is refused here, before any edit; -1 is the
    // slot of a name that is no send.
    if ((control != "pan" && control != "gain" && !filter && slot == -1) || !channelSettings(type, number))
        return false;
    // The levels and filters change the channel's record alone, which its listeners hear of once, as
    // the change ends; the pan is its plain state too, which they hear of at once as well.
    if (control == "gain")
    {
        // The gain runs evenly in decibels from its lowest at 0 to its highest at 127, rounded to
        // tenths: 3.14 becomes 3.1.
        const double level = onSteps(minInputGainDb + (maxInputGainDb - minInputGainDb) * p, minInputGainDb,
                                     maxInputGainDb, 0.1);
        takeSpreadSettings(
            type, number, [level](ChannelSettings& s) { s.inputGain = level; },
            [](ChannelView& view, const ChannelSettings& s) { view.showInputGain(s.inputGain); });
        return true;
    }
    if (filter)
    {
        // The filter knobs' travel: 1 kHz at its middle.
        juce::NormalisableRange<double> travel(minFilterHz, maxFilterHz);
        // The skew makes half of the travel 1000 Hz, so 63 lands a little below 1 kHz and 64 a
        // little above. An even travel would crowd the low frequencies into the first few values.
        travel.setSkewForCentre(1000.0);
        return setChannelFilter(type, number, control == "hpf" ? 0 : 1,
                                onSteps(travel.convertFrom0to1(p), minFilterHz, maxFilterHz, 0.1));
    }
    if (slot != -1)
    {
        // A send slot past the last is taken and ignored, as its control would be.
        if (slot >= ChannelSettings::numSendSlots)
            return true;
        // Like the gain, the send level runs evenly in decibels over its range, so 0 gives
        // `minSendDb` and 127 gives `maxSendDb`.
        const double level = onSteps(minSendDb + (maxSendDb - minSendDb) * p, minSendDb, maxSendDb, 0.1);
        const auto s = (size_t) slot;
        takeSpreadSettings(
            type, number, [s, level](ChannelSettings& held) { held.sendLevel[s] = level; },
            [slot, level](ChannelView& view, const ChannelSettings&) { view.showSendLevel(slot, level); });
        return true;
    }
    return false;
}
