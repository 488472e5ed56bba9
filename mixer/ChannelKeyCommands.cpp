/*
 * Matches a command's text against the known words and carries it out on a list of channels
 * through the mixer model's setters. The first channel must exist, and for on/off commands its
 * present state decides the new one, so a mixed list ends up alike instead of each channel
 * flipping. Steps such as a fader nudge start from each channel's own value instead. Values are
 * read from the model again for each channel just before its write, so a change the model has
 * already spread to a later channel is seen. Nothing is kept between calls.
 */
#include "mixer/ChannelKeyCommands.h"

#include <optional>

#include "mixer/ControlNames.h"

namespace
{
using Key = MixerModel::ChannelKey;

std::optional<bool> switchHeld(MixerModel& model, Key key, size_t which)
{
    // Polarity is part of the settings record, the other four switches are part of the channel's
    // state. Both ways give nullopt for a channel the model doesn't have.
    if (which == MixerModel::polaritySwitch)
    {
        const auto settings = model.channelSettings(key.first, key.second);
        return settings ? std::optional<bool>(settings->phase) : std::nullopt;
    }
    const auto state = model.channelState(key.first, key.second);
    if (!state)
        return std::nullopt;
    // The order has to match the model's switch numbers; the mask keeps the index within the four
    // entries.
    const bool held[] = {state->mute, state->solo, state->safe, state->arm};
    return held[which & 3];
}

/** Each channel whose settings `read` gives a value for takes it through `write`, the model's setter. */
template <typename Read, typename Write>
void eachChannel(MixerModel& model, const std::vector<Key>& channels, Read read, Write write)
{
    // A channel is skipped when the model has no settings for it or when `read` returns nullopt,
    // which is how callers leave out empty slots and channels already in the wanted state.
    for (const auto& key : channels)
        if (const auto settings = model.channelSettings(key.first, key.second))
            if (const auto value = read(*settings))
                write(key, *value);
}
} // namespace

namespace ChannelKeyCommands
{
Outcome run(MixerModel& model, const std::vector<Key>& channels, const juce::String& command,
            const std::function<juce::String(const char*)>& translate)
{
    if (channels.empty())
        return {};
    const auto first = channels.front();
    const auto firstSettings = model.channelSettings(first.first, first.second);
    if (!firstSettings)
        return {};

    // A switch goes to the other state of the first channel's, on each channel that holds the other; the
    // model spreads it to the selected and grouped channels as a press of the button would.
    if (const auto which = MixerModel::switchNamed(command, "phase"))
    {
        const auto held = switchHeld(model, first, *which);
        if (!held)
            return {};
        const bool on = !*held;
        // A nullopt equals neither true nor false, so a channel that is gone is skipped. With the
        // first channel unmuted, `on` is true: unmuted channels are set, muted ones left alone.
        for (const auto& key : channels)
            if (switchHeld(model, key, *which) == !on)
                model.setChannelSwitch(key.first, key.second, *which, on);
        return {true, command + translate(on ? " on" : " off")};
    }

    if (command == "faderUp" || command == "faderDown" || command == "faderZero")
    {
        // faderZero gets a step too, but the lambda returns 0.0 without using it.
        const double step = command == "faderUp" ? 1.0 : -1.0;
        eachChannel(
            model, channels,
            [&](const ChannelSettings& s)
            { return std::optional(command == "faderZero" ? 0.0 : s.fader + step); },
            [&model](Key key, double db) { model.setChannelFader(key.first, key.second, db); });
        return {true, {}};
    }
    if (command == "panLeft" || command == "panRight" || command == "panCentre")
    {
        // Pan is limited here before it is handed over: 98 with a step of 5 becomes 100. panCentre
        // ignores the step.
        const double step = command == "panLeft" ? -5.0 : 5.0;
        eachChannel(
            model, channels,
            [&](const ChannelSettings& s) {
                return std::optional(command == "panCentre" ? 0.0
                                                            : juce::jlimit(-100.0, 100.0, s.panValue + step));
            },
            [&model](Key key, double pan) { model.setChannelPan(key.first, key.second, pan); });
        return {true, {}};
    }
    if (command == "gainUp" || command == "gainDown")
    {
        const double step = command == "gainUp" ? 1.0 : -1.0;
        eachChannel(
            model, channels, [step](const ChannelSettings& s) { return std::optional(s.inputGain + step); },
            [&model](Key key, double db) { model.setChannelInputGain(key.first, key.second, db); });
        return {true, {}};
    }

    if (const int n = ControlNames::numberAfter(command, "bypass"); n != -1)
    {
        // Commands count slots from 1, the arrays from 0: "bypass2" is index 1. The range tests
        // must stay first, as they keep n = 0 from indexing the array. An id below 2 is treated as
        // an empty slot.
        if (n < 1 || n > ChannelSettings::numInsertSlots || firstSettings->insertId[(size_t) n - 1] < 2)
            return {};
        const auto slot = (size_t) n - 1;
        const bool bypassed = !firstSettings->insertBypassed[slot];
        eachChannel(
            model, channels,
            [slot, bypassed](const ChannelSettings& s)
            {
                return s.insertId[slot] >= 2 && s.insertBypassed[slot] != bypassed ? std::optional(bypassed)
                                                                                   : std::nullopt;
            },
            [&model, slot](Key key, bool on)
            { model.setChannelInsertBypass(key.first, key.second, (int) slot, on); });
        return {true, translate("Insert ") + juce::String(n) + translate(bypassed ? " bypassed" : " active")};
    }
    if (const int n = ControlNames::numberAfter(command, "sendMute"); n != -1)
    {
        if (n < 1 || n > ChannelSettings::numSendSlots || firstSettings->sendId[(size_t) n - 1] < 2)
            return {};
        const auto slot = (size_t) n - 1;
        const bool muted = !firstSettings->sendMuted[slot];
        // The learned send mute turns the channel's over and spreads it as a click of its button does.
        const auto control = "sendmute" + juce::String((int) slot);
        // The learned control flips whatever it finds, so only channels still in the old state may
        // reach it; one that an earlier flip already spread to would be turned back. The control's
        // name counts from 0: "sendMute3" uses "sendmute2".
        eachChannel(
            model, channels,
            [slot, muted](const ChannelSettings& s) {
                return s.sendId[slot] > 1 && s.sendMuted[slot] != muted ? std::optional(muted) : std::nullopt;
            },
            [&model, &control](Key key, bool)
            { model.applyLearnedControl(key.first, key.second, control, 127, true); });
        return {true, translate("Send ") + juce::String(n) + translate(muted ? " muted" : " unmuted")};
    }
    for (const char* word : {"sendUp", "sendDown"})
        if (const int n = ControlNames::numberAfter(command, word); n != -1)
        {
            if (n < 1 || n > ChannelSettings::numSendSlots)
                return {};
            const auto slot = (size_t) n - 1;
            const double step = command.startsWith("sendUp") ? 1.0 : -1.0;
            // Each channel steps from its own level, so differences between channels remain; one
            // without a destination in this slot is left out.
            eachChannel(
                model, channels,
                [slot, step](const ChannelSettings& s)
                { return s.sendId[slot] > 1 ? std::optional(s.sendLevel[slot] + step) : std::nullopt; },
                [&model, slot](Key key, double db)
                { model.setChannelSendLevel(key.first, key.second, (int) slot, db); });
            return {true, {}};
        }
    return {};
}
} // namespace ChannelKeyCommands
