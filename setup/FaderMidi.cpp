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
        learnStartTotal().store(midiActivity().total.load());
        A11y::announce(Lang::tr(": MIDI / Key Learn. Move a control or play a note on the MIDI "
                                "device, or press a key. Escape cancels."),
                       false);
    }
    if (done)
        done();
    return true;
}

std::atomic<int>& FaderMidi::learnStartTotal()
{
    static std::atomic<int> total{0};
    return total;
}

std::map<juce::String, int>& FaderMidi::midiMap()
{
    static std::map<juce::String, int> map;
    return map;
}

std::atomic<bool>& FaderMidi::learnedMapsChanged()
{
    static std::atomic<bool> changed{false};
    return changed;
}

void FaderMidi::setMidiCode(const juce::String& target, int code)
{
    if (code >= 0 && code < MidiActivity::numCodes)
        midiMap()[target] = code;
    else
        midiMap().erase(target);
    learnedMapsChanged().store(true);
}

juce::var FaderMidi::midiMapToVar()
{
    auto* object = new juce::DynamicObject();
    for (const auto& [target, code] : midiMap())
        object->setProperty(target, code);
    return juce::var(object);
}

void FaderMidi::midiMapFromVar(const juce::var& stored)
{
    auto& map = midiMap();
    map.clear();
    if (auto* object = stored.getDynamicObject())
        for (const auto& entry : object->getProperties())
        {
            const int code = entry.value.isInt() || entry.value.isDouble() ? (int) entry.value : -1;
            if (code < 0 || code >= MidiActivity::numCodes)
                continue;
            auto target = entry.name.toString();
            map[target.containsChar('/') ? target : target + "/fader"] = code;
        }
}

bool FaderMidi::isToggleTarget(const juce::String& target)
{
    auto control = target.fromFirstOccurrenceOf("/", false, false);
    // An insert effect's parameter switches only when it is the effect's bypass.
    if (control.startsWith("fx") && control.containsChar('/'))
        return control.fromFirstOccurrenceOf("/", false, false) == "__bypass";
    for (auto* word :
         {"mute", "solo", "safe", "inv", "__bypass", "ducking", "transposeUp", "transposeDown", "padStop"})
        if (control == word)
            return true;
    return control.startsWith("scene") || control.startsWith("sendmute") || control.startsWith("bypass");
}

juce::String FaderMidi::describeCode(int code)
{
    if (code < 128)
        return "CC " + juce::String(code);
    return "Note " + juce::MidiMessage::getMidiNoteName(code - 128, true, true, 4);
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
