// The strip worked from outside: key commands on the selected or master strips, learned MIDI values and
// learned keys, and the web remote's setters and state objects.
#include "strip/ChannelStrip.h"

#include <cmath>
#include <optional>

#include "app/A11y.h"
#include "app/Lang.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/ChannelKeyCommands.h"
#include "mixer/ControlNames.h"
#include "strip/QuietInsertBypass.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "webremote/ui/RemoteStateDocument.h"

namespace
{
void speak(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}
} // namespace

// Strip commands
// --------------------------------------------------------------------------------------------------

bool ChannelStrip::runCommandOn(const juce::Array<ChannelStrip*>& strips, const juce::String& command)
{
    if (strips.isEmpty())
        return false;
    std::vector<MixerModel::ChannelKey> channels;
    for (auto* s : strips)
        channels.push_back(s->viewedChannel());
    auto& first = *strips.getFirst();
    return runCommandOnChannels(first.mixer, channels, command, first);
}

bool ChannelStrip::runCommandOnChannels(MixerStrips& mixer,
                                        const std::vector<MixerModel::ChannelKey>& channels,
                                        const juce::String& command, const juce::Component& speaker)
{
    if (channels.empty())
        return false;
    // The model's operations on the channels; the strips are only shown the result. The command speaks
    // once for all of them ("mute off", "Insert 2 bypassed"), so the strips it changes show it in silence.
    const auto shown = mixer.allStrips();
    std::optional<QuietInsertBypass> quiet;
    if (const int n = ControlNames::numberAfter(command, "bypass"); n >= 1)
        quiet.emplace(shown, n - 1);
    for (auto* s : shown)
        s->switchSpeechHushed = true;
    const auto outcome = ChannelKeyCommands::run(mixer.model(), channels, command,
                                                 [](const char* words) { return Lang::tr(words); });
    for (auto* s : shown)
        s->switchSpeechHushed = false;
    const auto* strip = mixer.findStrip(channels.front().first, channels.front().second);
    speak(strip != nullptr ? *strip : speaker, outcome.spoken);
    return outcome.handled;
}

// Learned MIDI values and keys
// --------------------------------------------------------------------------------------------------

juce::Button* ChannelStrip::learnButton(const juce::String& suffix) const
{
    for (size_t t = 0; t < std::size(MixerModel::switchKeys); ++t)
        if (suffix == MixerModel::switchKeys[t])
            return toggles[t].get();
    if (suffix == "inv")
        return phase.get();
    return nullptr;
}

int ChannelStrip::learnSlot(const juce::String& suffix, const juce::String& word)
{
    return ControlNames::numberAfter(suffix, word);
}

void ChannelStrip::setFaderQuietly(double db)
{
    // As the phone's fader: the model's operation on this channel alone, which a VCA folder head's
    // fader refuses; the fader only shows what the model took.
    const auto [type, number] = viewedChannel();
    mixer.model().setChannelFader(type, number, db);
}

bool ChannelStrip::applyLearnedValue(const juce::String& suffix, int value, bool press)
{
    // The model's operation on this channel, as on a channel no strip shows: the controls are only
    // shown what it took. A switch that turned over is said.
    juce::Button* button = learnButton(suffix);
    if (button == nullptr)
    {
        int slot = learnSlot(suffix, "bypass");
        if (slot == -1 && suffix.startsWith("fx") && suffix.endsWith("/__bypass"))
            slot = learnSlot(suffix.upToFirstOccurrenceOf("/", false, false), "fx");
        if (slot >= 0 && slot < numInsertSlots)
            button = bypassButtons[(size_t) slot].get();
        else if (const int send = learnSlot(suffix, "sendmute"); send >= 0 && send < numSendSlots)
            button = sendMuteButtons[(size_t) send].get();
    }
    const bool was = button != nullptr && button->getToggleState();
    const auto [type, number] = viewedChannel();
    if (!mixer.model().applyLearnedControl(type, number, suffix, value, press))
        return false;
    if (button != nullptr && button->getToggleState() != was)
        speak(*this, button->getTitle() + Lang::tr(button->getToggleState() ? " on" : " off"));
    return true;
}

bool ChannelStrip::stepLearnedControl(const juce::String& suffix, int steps)
{
    const auto [type, number] = viewedChannel();
    return mixer.model().stepLearnedControl(type, number, suffix, steps);
}

juce::String ChannelStrip::effectLearnTargetId(const InsertEffect* effect,
                                               const juce::String& parameter) const
{
    if (effect != nullptr)
        for (int slot = 0; slot < numInsertSlots; ++slot)
            if (insertEffect(slot) == effect)
                return learnTargetId("fx" + juce::String(slot) + "/" + parameter);
    return {};
}

// Web remote
// --------------------------------------------------------------------------------------------------

void ChannelStrip::remoteSetFader(double db)
{
    // A phone moves one channel: the desktop's selection and groups are not the remote's to change.
    const auto [type, number] = viewedChannel();
    mixer.model().setChannelFader(type, number, db);
}

void ChannelStrip::remoteSetSend(int slot, double db)
{
    const auto [type, number] = viewedChannel();
    mixer.model().setChannelSendLevel(type, number, slot, db);
}

void ChannelStrip::remoteSetInsertParam(int slot, int index, double value)
{
    if (!std::isfinite(value) || slot < 0 || slot >= numInsertSlots)
        return;
    auto* effect = insertEffect(slot);
    if (effect == nullptr || insertId(slot) >= 0x40000000 || index < 0 || index >= effect->numParams())
        return;
    const auto& info = effect->paramInfo(index);
    EffectEdit::write(*effect, index, (float) juce::jlimit((double) info.min, (double) info.max, value),
                      EffectEdit::Source::remote);
}

void ChannelStrip::remoteSetGain(double db)
{
    const auto [type, number] = viewedChannel();
    mixer.model().setChannelInputGain(type, number, db);
}

void ChannelStrip::remoteSetPan(double position)
{
    const auto [type, number] = viewedChannel();
    mixer.model().setChannelPan(type, number, position);
}

void ChannelStrip::remoteSetToggle(const juce::String& suffix, bool on)
{
    // The model's switch decides, not what its button shows: a wanted state, not a toggle. The model
    // takes the state and the button shows it.
    const int slot = learnSlot(suffix, "bypass");
    // Only a filled slot has a bypass to switch.
    const bool bypass = slot >= 0 && slot < numInsertSlots && insertId(slot) > 1;
    const auto switchIn = [&suffix, slot, bypass](auto& values) -> decltype(&values.settings.phase)
    {
        for (size_t t = 0; t < std::size(MixerModel::switchKeys); ++t)
            if (suffix == MixerModel::switchKeys[t])
                return &(values.basics.*MixerModel::switchOf(t));
        if (suffix == "inv")
            return &values.settings.phase;
        if (bypass)
            return &values.settings.insertBypassed[(size_t) slot];
        return nullptr;
    };
    const auto* held = switchIn(mixer.model().shownValues(*this));
    if (held == nullptr || *held == on)
        return;
    // A channel switch is the model's operation, which spreads it as a press would.
    const auto [type, number] = viewedChannel();
    for (size_t t = 0; t < std::size(MixerModel::switchKeys); ++t)
        if (suffix == MixerModel::switchKeys[t])
        {
            mixer.model().setChannelSwitch(type, number, t, on);
            return;
        }
    if (suffix == "inv")
    {
        mixer.model().setChannelSwitch(type, number, MixerModel::polaritySwitch, on);
        return;
    }
    // An insert's bypass is the model's operation too, spread as a click of the slot's switch; the
    // buttons are only shown the state, without a word of their own.
    {
        const QuietInsertBypass quiet(mixer.allStrips(), slot);
        mixer.model().setChannelInsertBypass(type, number, slot, on);
    }
    speak(*this, bypassButtons[(size_t) slot]->getTitle() + Lang::tr(on ? " on" : " off"));
}

juce::var ChannelStrip::remoteState() const
{
    // What the phone gets: the model's state, the same whether the channel is shown or not.
    const auto [type, number] = viewedChannel();
    const auto state = mixer.model().channelState(type, number);
    return state.has_value() ? RemoteStateDocument::channelObject(*state) : juce::var();
}

juce::var ChannelStrip::remoteInsertState(int slot) const
{
    const bool built =
        slot >= 0 && slot < numInsertSlots && insertId(slot) < EffectRegistry::firstHostedTypeId;
    return RemoteStateDocument::insertObject(
        built ? insertEffect(slot) : nullptr,
        built && mixer.model().shownValues(*this).settings.insertBypassed[(size_t) slot]);
}
