#include "setup/FaderMidi.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"

std::function<juce::String(InsertEffect*, const juce::String&)>& FaderMidi::effectTargetHook()
{
    static std::function<juce::String(InsertEffect*, const juce::String&)> hook;
    return hook;
}

void FaderMidi::MidiActivity::record(const juce::MidiMessage& message) noexcept
{
    int code = -1, amount = 0;
    if (message.isController())
    {
        code = message.getControllerNumber();
        amount = message.getControllerValue();
    }
    else if (message.isNoteOn())
    {
        code = message.getNoteNumber() + 128;
        amount = juce::jmax(1, (int) message.getVelocity());
    }
    else if (message.isNoteOff())
    {
        code = message.getNoteNumber() + 128;
    }
    if (code < 0)
        return;
    value[(size_t) code].store(amount);
    count[(size_t) code].fetch_add(1);
    lastCode.store(code);
    total.fetch_add(1);
}

FaderMidi::MidiActivity& FaderMidi::midiActivity()
{
    static MidiActivity activity;
    return activity;
}

std::function<juce::String(const juce::String&)>& FaderMidi::targetNameHook()
{
    static std::function<juce::String(const juce::String&)> hook;
    return hook;
}

juce::String& FaderMidi::learningTarget()
{
    static juce::String target;
    return target;
}

void FaderMidi::addLearnItems(juce::PopupMenu& menu, const juce::String& targetId, int baseId)
{
    const bool learning = learningTarget() == targetId;
    menu.addItem(baseId, Lang::tr(learning ? "Cancel MIDI Learn" : "MIDI / Key Learn"));
}

bool FaderMidi::handleLearnMenuResult(const juce::String& targetId, int result, int baseId,
                                      const std::function<void()>& done)
{
    if (targetId.isEmpty() || result != baseId)
        return false;
    auto& target = learningTarget();
    if (target == targetId)
        target.clear();
    else
    {
        target = targetId;
        A11y::announce(Lang::tr(": MIDI / Key Learn. Move a control or play a note on the MIDI "
                                "device, or press a key. Escape cancels."),
                       false);
    }
    if (done)
        done();
    return true;
}

void FaderMidi::showMenuAtMouse(const juce::String& targetId)
{
    if (targetId.isEmpty())
        return;
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("MIDI"));
    addLearnItems(menu, targetId, 1);
    const auto point = A11y::popupPoint().roundToInt();
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea({point.x, point.y, 1, 1})
                             .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    menu.showMenuAsync(options, [targetId](int result) { handleLearnMenuResult(targetId, result, 1, {}); });
}
