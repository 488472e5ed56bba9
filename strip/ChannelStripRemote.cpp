// The strip worked from outside: key commands on the selected or master strips, learned MIDI values and
// learned keys, and the web remote's setters and state objects.
#include "strip/ChannelStrip.h"

#include <cmath>

#include "app/A11y.h"
#include "app/Lang.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/ControlNames.h"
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
    auto& first = *strips.getFirst();
    // The plain state of a channel is read from its model; the controls change it.
    auto plain = [](const ChannelStrip& s) { return s.shownChannelState(); };

    // A switch's state is the model's; the button is pressed where the model holds the other state.
    auto toggleCommand = [&](auto button, auto held)
    {
        const bool on = !held(first);
        for (auto* s : strips)
        {
            auto& b = button(*s);
            if (held(*s) == on)
                continue;
            b.setToggleState(on, juce::dontSendNotification);
            if (b.onClick)
                b.onClick();
        }
        speak(first, command + Lang::tr(on ? " on" : " off"));
        return true;
    };
    // A switch goes by its record key, its buttons in the same order.
    for (size_t t = 0; t < std::size(MixerModel::switchKeys); ++t)
        if (command == MixerModel::switchKeys[t])
            return toggleCommand([t](ChannelStrip& s) -> juce::Button& { return *s.toggles[t]; },
                                 [t](const ChannelStrip& s)
                                 { return s.mixer.model().shownValues(s).basics.*MixerModel::switchOf(t); });
    if (command == "phase")
        return toggleCommand([](ChannelStrip& s) -> juce::Button& { return *s.phase; },
                             [](const ChannelStrip& s)
                             { return s.mixer.model().shownValues(s).settings.phase; });

    if (command == "faderUp" || command == "faderDown" || command == "faderZero")
    {
        for (auto* s : strips)
        {
            const double now = plain(*s).faderDb;
            s->setFaderQuietly(command == "faderZero" ? 0.0 : now + (command == "faderUp" ? 1.0 : -1.0));
        }
        return true;
    }
    if (command == "panLeft" || command == "panRight" || command == "panCentre")
    {
        for (auto* s : strips)
        {
            const double step = command == "panLeft" ? -5.0 : 5.0;
            s->pan->setPan(command == "panCentre" ? 0.0 : juce::jlimit(-100.0, 100.0, plain(*s).pan + step));
        }
        return true;
    }
    if (command == "gainUp" || command == "gainDown")
    {
        for (auto* s : strips)
            s->inputGain->setValue((float) s->mixer.model().shownValues(*s).settings.inputGain +
                                   (command == "gainUp" ? 1.0f : -1.0f));
        return true;
    }

    if (const int n = ControlNames::numberAfter(command, "bypass"); n != -1)
    {
        if (n < 1 || n > numInsertSlots || first.insertId(n - 1) < 2)
            return false;
        const int slot = n - 1;
        const bool bypassed = !first.mixer.model().shownValues(first).settings.insertBypassed[(size_t) slot];
        for (auto* s : strips)
            if (s->insertId(slot) >= 2 &&
                s->mixer.model().shownValues(*s).settings.insertBypassed[(size_t) slot] != bypassed)
                s->setInsertBypass(slot, bypassed);
        speak(first, Lang::tr("Insert ") + juce::String(n) + Lang::tr(bypassed ? " bypassed" : " active"));
        return true;
    }
    if (const int n = ControlNames::numberAfter(command, "sendMute"); n != -1)
    {
        if (n < 1 || n > numSendSlots ||
            first.mixer.model().shownValues(first).settings.sendId[(size_t) n - 1] < 2)
            return false;
        const int slot = n - 1;
        const bool muted = !first.sendMuted[(size_t) slot];
        for (auto* s : strips)
            s->setSlotOff(true, slot, muted);
        speak(first, Lang::tr("Send ") + juce::String(n) + Lang::tr(muted ? " muted" : " unmuted"));
        return true;
    }
    for (const char* word : {"sendUp", "sendDown"})
        if (const int n = ControlNames::numberAfter(command, word); n != -1)
        {
            if (n < 1 || n > numSendSlots)
                return false;
            const auto slot = (size_t) n - 1;
            const float delta = command.startsWith("sendUp") ? 1.0f : -1.0f;
            for (auto* s : strips)
                if (s->mixer.model().shownValues(*s).settings.sendId[slot] > 1)
                {
                    auto& knob = *s->sendKnobs[slot];
                    knob.setValue(juce::jlimit(
                        knob.minDb, knob.maxDb,
                        (float) s->mixer.model().shownValues(*s).settings.sendLevel[slot] + delta));
                    s->repaint();
                }
            return true;
        }
    return false;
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
    // takes the state and the button shows it; an insert's bypass button follows as a press would.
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
    *switchIn(mixer.model().editShownValues(*this)) = on;
    reportChannelState();
    followSwitch(suffix, on);
}

void ChannelStrip::followSwitch(const juce::String& suffix, bool on)
{
    juce::Button* button = learnButton(suffix);
    if (const int n = learnSlot(suffix, "bypass"); button == nullptr && n >= 0 && n < numInsertSlots)
        button = bypassButtons[(size_t) n].get();
    if (button == nullptr)
        return;
    // As a press of the button: its binding hands the model the state, its click action reaches the
    // action targets, and the change is announced.
    button->setToggleState(on, juce::dontSendNotification);
    if (button->onClick)
        button->onClick();
    speak(*this, button->getTitle() + Lang::tr(on ? " on" : " off"));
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
