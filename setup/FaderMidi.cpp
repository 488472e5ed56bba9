/*
 * Binds MIDI codes and computer keys to mixer controls and gives those controls readable names. A
 * choice in the learn menu reaches handleLearnMenuResult, which clears a binding, cancels a learn
 * or calls startLearn; a key press then goes through learnKey to setKey, while MIDI input is noted
 * by MidiActivity::record. The functions keep no session state of their own: maps, running learn
 * and changed flag live in the CommandRegistry passed in. Every learn ends through endLearn, so
 * its control hears of it. isToggleTarget decides the form in which a key is stored and matched.
 */
#include "setup/FaderMidi.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/VellHelp.h"
#include "mixer/MixerModel.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommands.h"

#include <cstring>

namespace
{
void say(const CommandRegistry& registry, const juce::String& text, bool urgent)
{
    // The registry holds its speaker through a safe pointer, so a window that is unset or already
    // deleted gives null here and the text is dropped.
    if (auto* window = registry.speaker())
        A11y::announce(*window, text, urgent);
}
} // namespace

void FaderMidi::MidiActivity::record(const juce::MidiMessage& message) noexcept
{
    // The code stays -1 for messages that are neither controller nor note, and these return before
    // any field is touched. The amount stays 0 for a note-off.
    int code = -1, amount = 0;
    if (message.isController())
    {
        code = message.getControllerNumber();
        amount = message.getControllerValue();
    }
    else if (message.isNoteOn())
    {
        // Notes are shifted past the 128 controllers so both share one array: note 60 with
        // velocity 100 stores 100 at index 188. JUCE counts a note-on with velocity 0 as a
        // note-off, so it takes the branch below.
        code = message.getNoteNumber() + 128;
        amount = juce::jmax(1, (int) message.getVelocity());
    }
    else if (message.isNoteOff())
    {
        code = message.getNoteNumber() + 128;
    }
    if (code < 0)
        return;
    // The total is raised last: a reader that sees it differ from the number kept at the start of
    // a learn also finds this message's value, count and last code stored.
    value[(size_t) code].store(amount);
    count[(size_t) code].fetch_add(1);
    lastCode.store(code);
    total.fetch_add(1);
}

FaderMidi::MidiActivity& FaderMidi::midiActivity(CommandRegistry& registry)
{
    return registry.midiActivity();
}

// Hands out the slot itself. Assigning to it directly would skip the onLearnState calls that
// startLearn and endLearn make.
std::unique_ptr<FaderMidi::PendingLearn>& FaderMidi::pendingLearn(CommandRegistry& registry)
{
    return registry.runningLearn();
}

const juce::String& FaderMidi::learningTarget(const CommandRegistry& registry)
{
    // The result is a reference, so "none" needs a string that outlives the call. With a learn
    // running it refers into that learn and dies with it; copy it before anything that may end the
    // learn, as learnKey does.
    static const juce::String none;
    const auto* pending = registry.runningLearn();
    return pending != nullptr ? pending->target : none;
}

void FaderMidi::startLearn(CommandRegistry& registry, const juce::String& targetId,
                           std::function<void(bool)> onLearnState)
{
    // Made before the running learn ends: the id given may be that learn's own.
    auto learn = std::make_unique<PendingLearn>();
    learn->target = targetId;
    learn->onLearnState = std::move(onLearnState);
    // The control of the earlier learn gets its false before the new one gets its true, so a
    // control that restarts its own learn finishes in the learning state.
    endLearn(registry);
    // Input recorded up to this moment counts as old; only a total above this number means that
    // something was moved or played during the learn.
    learn->activityAtStart = registry.midiActivity().total.load();
    // Set before the control is told, so it already sees its learn running.
    const auto tell = learn->onLearnState;
    // The callback is called through the copy in "tell", because it may itself end or replace the
    // learn and so destroy the object that holds the original.
    registry.runningLearn() = std::move(learn);
    if (tell)
        tell(true);
}

juce::String FaderMidi::endLearn(CommandRegistry& registry)
{
    // Taken away first, so the control told false already sees no learn running.
    auto ended = std::move(registry.runningLearn());
    // The slot is already empty here, so a callback that calls endLearn again ends up at this
    // return and its control is not told false twice.
    if (ended == nullptr)
        return {};
    if (ended->onLearnState)
        ended->onLearnState(false);
    return ended->target;
}

void FaderMidi::addLearnItems(const CommandRegistry& registry, juce::PopupMenu& menu,
                              const juce::String& targetId, int baseId)
{
    // The offsets 0, 1, 50, 60 and 61 from baseId belong to these items; other entries of the same
    // menu must stay clear of them. handleLearnMenuResult has to be given the same baseId.
    const bool learning = learningTarget(registry) == targetId;
    menu.addItem(baseId, Lang::tr(learning ? "Cancel MIDI Learn" : "MIDI / Key Learn"));
    // Said before the learn is armed: its "CC?" would otherwise wait for a controller that cannot come.
    if (const auto note = keysOnlyNote(registry); note.isNotEmpty())
        menu.addItem(baseId + 61, note, false);
    if (!isToggleTarget(targetId))
        menu.addItem(baseId + 60, VellHelp::winKeyNames(Lang::tr("Key: up   Shift: down   Alt: reset")),
                     false);
    const auto& codes = registry.midiCodes();
    if (const auto code = codes.find(targetId); code != codes.end())
        menu.addItem(baseId + 1, Lang::tr("Clear MIDI Mapping (") + describeCode(code->second) + ")");
    // The map holds the key's description text; it is turned back into a KeyPress only to show it
    // in the form keyPressText gives.
    const auto& keys = registry.learnedKeyMap();
    if (const auto key = keys.find(targetId); key != keys.end())
        menu.addItem(baseId + 50,
                     Lang::tr("Clear Key Shortcut (") +
                         KeyCommands::keyPressText(juce::KeyPress::createFromDescription(key->second)) + ")");
}

bool FaderMidi::handleLearnMenuResult(CommandRegistry& registry, const juce::String& targetId, int result,
                                      int baseId, std::function<void(bool)> onLearnState)
{
    if (targetId.isEmpty())
        return false;
    if (result == baseId + 1 || result == baseId + 50)
    {
        // Code -1 and an empty key text are the erasing values of the two setters, which also
        // raise the changed flag.
        if (result == baseId + 1)
            setMidiCode(registry, targetId, -1);
        else
            setKey(registry, targetId, {});
        say(registry,
            describeTarget(registry, targetId) +
                Lang::tr(result == baseId + 1 ? ": MIDI mapping cleared" : ": key shortcut cleared"),
            false);
        return true;
    }
    if (result != baseId)
        return false;
    // Decided by the state at the moment of the choice, not when the menu was built: if the learn
    // ended while the menu was open, its cancel item starts a new one.
    if (learningTarget(registry) == targetId)
    {
        cancelLearn(registry, true);
        return true;
    }
    startLearn(registry, targetId, std::move(onLearnState));
    if (const auto note = keysOnlyNote(registry); note.isNotEmpty())
        say(registry,
            describeTarget(registry, targetId) + Lang::tr(": Key Learn. ") + note +
                Lang::tr(" Press a key. Escape cancels."),
            true);
    else
        say(registry,
            describeTarget(registry, targetId) +
                Lang::tr(": MIDI / Key Learn. Move a control or play a note on the MIDI "
                         "device, or press a key. Escape cancels."),
            true);
    return true;
}

juce::String FaderMidi::keysOnlyNote(const CommandRegistry& registry)
{
    // Asked anew on each call, so a device plugged in later changes the next menu. An answer set
    // in the registry takes precedence over the system's device list.
    const bool present = registry.midiInputPresent() ? registry.midiInputPresent()()
                                                     : !juce::MidiInput::getAvailableDevices().isEmpty();
    return present ? juce::String() : Lang::tr("No MIDI input on this system: only a key can be learned.");
}

// Changes made directly through this map do not raise the changed flag; setMidiCode does both.
std::map<juce::String, int>& FaderMidi::midiMap(CommandRegistry& registry)
{
    return registry.midiCodes();
}

std::atomic<bool>& FaderMidi::mapsChanged(CommandRegistry& registry)
{
    return registry.learnedMapsChanged();
}

void FaderMidi::setMidiCode(CommandRegistry& registry, const juce::String& target, int code)
{
    // The range check doubles as the erase switch: 255 is stored, while -1 or 256 removes the
    // entry. The flag goes up even if there was nothing to remove.
    if (code >= 0 && code < MidiActivity::numCodes)
        registry.midiCodes()[target] = code;
    else
        registry.midiCodes().erase(target);
    registry.learnedMapsChanged().store(true);
}

juce::var FaderMidi::midiMapToVar(const CommandRegistry& registry)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [target, code] : registry.midiCodes())
        object->setProperty(target, code);
    return juce::var(object);
}

void FaderMidi::midiMapFromVar(CommandRegistry& registry, const juce::var& stored)
{
    auto& map = registry.midiCodes();
    // Cleared before the type is checked, so a stored value that is not an object leaves an empty
    // map. Unlike setMidiCode, loading leaves the changed flag alone.
    map.clear();
    if (auto* object = stored.getDynamicObject())
        for (const auto& entry : object->getProperties())
        {
            // Text, booleans and other non-numbers are skipped rather than read as code 0. Numbers
            // are limited as doubles before the cast, so a huge one cannot overflow the int: 300
            // becomes 255, -5 becomes 0.
            if (!entry.value.isInt() && !entry.value.isInt64() && !entry.value.isDouble())
                continue;
            // A code written out of range by hand or by another version still binds, at the nearest end.
            const int code =
                (int) juce::jlimit(0.0, (double) (MidiActivity::numCodes - 1), (double) entry.value);
            auto target = entry.name.toString();
            // An id "x" is stored as "x/fader". If the object holds both forms, the later entry
            // wins.
            map[target.containsChar('/') ? target : target + "/fader"] = code;
        }
}

// learnKey and targetsForKey both rely on this answer. If a target's answer changed from true to
// false, a key saved for it as "shift + K" would be compared with plain "K" and no longer match.
bool FaderMidi::isToggleTarget(const juce::String& target)
{
    // The control is what follows the first slash: "x/fx2/__bypass" gives "fx2/__bypass". The
    // insert case returns at once, so a parameter that happens to be named like a switch below
    // still counts as continuous.
    auto control = target.fromFirstOccurrenceOf("/", false, false);
    // An insert effect's parameter switches only when it is the effect's bypass.
    if (control.startsWith("fx") && control.containsChar('/'))
        return control.fromFirstOccurrenceOf("/", false, false) == "__bypass";
    // Every application action happens on a press.
    if (target.startsWith("app/"))
        return true;
    // A channel's switches go by their record keys.
    for (auto* word : MixerModel::switchKeys)
        if (control == word)
            return true;
    for (auto* word : {"inv", "__bypass", "ducking", "transposeUp", "transposeDown", "padStop"})
        if (control == word)
            return true;
    // These carry a number after the word, hence the prefix test. "sendmute3" is a switch, while
    // "send3", a level, falls through to false.
    return control.startsWith("scene") || control.startsWith("sendmute") || control.startsWith("bypass");
}

juce::String FaderMidi::describeCode(int code)
{
    // 7 reads "CC 7"; 188 is note 60.
    if (code < 128)
        return "CC " + juce::String(code);
    // Middle C (note 60) reads C3, note 0 C-2, as the pad panel names notes.
    return Lang::tr("Note ") + juce::MidiMessage::getMidiNoteName(code - 128, true, true, 3);
}

void FaderMidi::showMenuAtMouse(CommandRegistry& registry, const juce::String& targetId,
                                std::function<void(bool)> onLearnState)
{
    if (targetId.isEmpty())
        return;
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("MIDI"));
    // Base id 1 gives results 1, 2 and 51. A dismissed menu answers 0, which matches none of them;
    // with base id 0 a dismissal would start a learn.
    addLearnItems(registry, menu, targetId, 1);
    const auto point = A11y::popupPoint().roundToInt();
    const auto options = juce::PopupMenu::Options()
                             .withTargetScreenArea({point.x, point.y, 1, 1})
                             .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    // The registry is the session's, which outlives the menus of its windows.
    menu.showMenuAsync(options, [&registry, targetId, onLearnState = std::move(onLearnState)](int result)
                       { handleLearnMenuResult(registry, targetId, result, 1, onLearnState); });
}

juce::String FaderMidi::describeControl(const juce::String& control)
{
    const auto number = [&control](const char* prefix)
    {
        const auto rest = control.substring((int) strlen(prefix));
        return rest.isNotEmpty() && rest.containsOnly("0123456789") ? rest : juce::String();
    };
    // "fx2/Threshold" becomes "insert 2 Threshold" and "fx2/__bypass" becomes "insert 2 bypass";
    // the parameter's own name is kept as it is.
    if (control.startsWith("fx") && control.containsChar('/'))
    {
        const auto parameter = control.fromFirstOccurrenceOf("/", false, false);
        return "insert " + control.substring(2).upToFirstOccurrenceOf("/", false, false) + " " +
               (parameter == "__bypass" ? juce::String("bypass") : parameter);
    }
    if (const auto n = number("sendmute"); n.isNotEmpty())
        return "send " + n + " mute";
    if (const auto n = number("send"); n.isNotEmpty())
        return "send " + n;
    if (const auto n = number("bypass"); n.isNotEmpty())
        return "insert " + n + " bypass";
    static const std::pair<const char*, const char*> words[] = {
        {"hpf", "high pass"},    {"lpf", "low pass"},    {"hpfsc", "high pass sidechain amount"},
        {"inv", "phase invert"}, {"gain", "input gain"}, {"lpfsc", "low pass sidechain amount"},
    };
    for (const auto& [part, word] : words)
        if (control == part)
            return word;
    // A control without a wording here, such as "fader", is its own name.
    return control;
}

namespace
{
// Feeds both applicationTargets, in this order, and describeTarget, which passes the second text
// through Lang::tr. An entry added here therefore appears in both.
const std::pair<const char*, const char*> applicationNames[] = {
    {"app/ducking", "Ducking"},
    {"app/scenePrev", "Previous scene"},
    {"app/sceneNext", "Next scene"},
    {"app/transposeUp", "Transpose up"},
    {"app/transposeDown", "Transpose down"},
    {"app/tapTempo", "tapTempo"},
    {"app/padStop", "Stop all Sample Pads"},
    {"app/mediaPrev", "Player previous song"},
    {"app/mediaPlay", "Player play"},
    {"app/mediaStop", "Player stop"},
    {"app/mediaRec", "Player record"},
    {"app/mediaNext", "Player next song"},
    {"app/mediaLoop", "Player loop"},
    {"app/mediaShuffle", "Player shuffle"},
};
} // namespace

juce::StringArray FaderMidi::applicationTargets()
{
    juce::StringArray ids;
    for (const auto& entry : applicationNames)
        ids.add(entry.first);
    return ids;
}

juce::String FaderMidi::describeTarget(const CommandRegistry& registry, const juce::String& target)
{
    // The table goes first because "app/scenePrev" also starts with "app/scene" and would
    // otherwise read "Scene Prev".
    for (const auto& [id, name] : applicationNames)
        if (target == id)
            return Lang::tr(name);
    if (target.startsWith("app/scene"))
        return Lang::tr("Scene ") + target.substring(9);
    if (target.startsWith("pads/gain"))
    {
        // Pads are named in banks of 16: 17 gives 17 / 16 = 1 and 17 % 16 + 1 = 2, so "B2". The
        // limit keeps the bank within A to D, and text that is no number reads as pad A1.
        const int n = juce::jlimit(0, 63, target.substring(9).getIntValue());
        return Lang::tr("Sample Pad ") + juce::String::charToString((juce::juce_wchar)('A' + n / 16)) +
               juce::String(n % 16 + 1) + Lang::tr(" gain");
    }
    const auto name = registry.targetName(target);
    // Without a "strip - control" name only the control part is described. Otherwise the split is
    // at the last " - ", so a strip name may contain one: "Lead - Vox - gain" gives "Lead - Vox
    // input gain".
    if (name == target || !name.contains(" - "))
        return describeControl(target.fromFirstOccurrenceOf("/", false, false));
    return name.upToLastOccurrenceOf(" - ", false, false) + " " +
           describeControl(name.fromLastOccurrenceOf(" - ", false, false));
}

void FaderMidi::cancelLearn(CommandRegistry& registry, bool announce)
{
    // Ended before anything is said; the returned id is a copy and stays valid for the
    // announcement.
    const auto was = endLearn(registry);
    if (was.isEmpty())
        return;
    if (announce)
        say(registry, describeTarget(registry, was) + Lang::tr(": learn cancelled"), false);
}

std::map<juce::String, juce::String>& FaderMidi::keyMap(CommandRegistry& registry)
{
    return registry.learnedKeyMap();
}

// The text must be in the form of KeyPress::getTextDescription, since targetsForKey and learnKey
// compare it as plain text.
void FaderMidi::setKey(CommandRegistry& registry, const juce::String& target, const juce::String& keyText)
{
    if (keyText.isEmpty())
        registry.learnedKeyMap().erase(target);
    else
        registry.learnedKeyMap()[target] = keyText;
    registry.learnedMapsChanged().store(true);
}

juce::var FaderMidi::keyMapToVar(const CommandRegistry& registry)
{
    auto* object = new juce::DynamicObject();
    const juce::var holder(object);
    for (const auto& [target, key] : registry.learnedKeyMap())
        object->setProperty(target, key);
    return holder;
}

void FaderMidi::keyMapFromVar(CommandRegistry& registry, const juce::var& stored)
{
    auto& map = registry.learnedKeyMap();
    map.clear();
    if (auto* object = stored.getDynamicObject())
        for (const auto& entry : object->getProperties())
            if (const auto key = entry.value.toString(); key.isNotEmpty())
                map[entry.name.toString()] = key;
}

juce::KeyPress FaderMidi::stepKeyOf(const juce::KeyPress& key)
{
    // Ctrl and Command stay part of the key, so Ctrl+Shift+K becomes Ctrl+K. The typed character
    // can change with Shift and is set to 0, so that all three presses of a step key give the same
    // description.
    const auto mods =
        key.getModifiers().withoutFlags(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);
    return juce::KeyPress(key.getKeyCode(), mods, 0);
}

juce::StringArray FaderMidi::targetsForKey(const CommandRegistry& registry, const juce::KeyPress& key)
{
    // Both forms are needed, as one press can serve both kinds: Shift+K finds a switch learned as
    // "shift + K" and a fader learned as "K".
    const auto asPressed = key.getTextDescription();
    const auto stepKey = stepKeyOf(key).getTextDescription();
    juce::StringArray found;
    for (const auto& [target, text] : registry.learnedKeyMap())
        if (text == (isToggleTarget(target) ? asPressed : stepKey))
            found.add(target);
    return found;
}

void FaderMidi::learnKey(CommandRegistry& registry, const juce::KeyPress& pressed)
{
    const auto target = learningTarget(registry);
    if (target.isEmpty())
        return;
    if (pressed.getKeyCode() == juce::KeyPress::escapeKey)
    {
        cancelLearn(registry, true);
        return;
    }
    // Stored in the form targetsForKey will look up; the conflict checks below use this reduced
    // key too, not the raw press.
    const auto key = isToggleTarget(target) ? pressed : stepKeyOf(pressed);
    const auto keyText = key.getTextDescription();

    juce::String owner, ownerTarget;
    // The target itself is skipped, so pressing the key it already has simply stores it again.
    for (const auto& [other, text] : registry.learnedKeyMap())
        if (other != target && text == keyText)
        {
            ownerTarget = other;
            owner = registry.targetName(other);
            break;
        }
    const auto& holders = registry.keyHolders();
    // Other holders are asked only when no learned control has the key; a learned control is
    // therefore named first.
    if (ownerTarget.isEmpty() && holders.ownerOf)
        owner = holders.ownerOf(key);

    // The registry is the session's, which outlives the question a replacement asks.
    const auto store = [&registry, target, keyText, key]
    {
        setKey(registry, target, keyText);
        if (A11y::screenReaderActive())
            say(registry,
                describeTarget(registry, target) + Lang::tr(": key ") + KeyCommands::keyPressText(key), true);
        // The answer to the replacement question may come after another learn has begun; that one
        // must keep running.
        if (learningTarget(registry) == target)
            endLearn(registry);
    };
    if (owner.isEmpty())
    {
        store();
        return;
    }

    // Whether the owner can give the key up is decided by what it is, never by its (translated) text.
    std::function<void()> release;
    // An empty release means that the key cannot be moved. A learned control loses its entry, a
    // key command is released by its holder, and a pad's key, which commandOf leaves out, gets
    // neither.
    if (ownerTarget.isNotEmpty())
        release = [&registry, ownerTarget] { setKey(registry, ownerTarget, {}); };
    else if (holders.release && holders.commandOf && holders.commandOf(key).isNotEmpty())
        release = [key, releaseKey = holders.release] { releaseKey(key); };

    if (!release || !holders.confirmReplace)
    {
        // Returns with the learn still running, so the next key press is tried for the same
        // target.
        registry.alertConflict(keyText, owner);
        return;
    }
    // Nothing changes until the user agrees. The key is then taken from its owner before it is
    // stored, so it does not have two owners in between.
    holders.confirmReplace(keyText, owner,
                           [release, store]
                           {
                               release();
                               store();
                           });
}

juce::MessageBoxOptions FaderMidi::keyTakenBox(const juce::String& key, const juce::String& owner,
                                               const juce::String& closing)
{
    // The closing follows the owner directly, so it has to bring its own line breaks, as the one
    // in showKeyTaken does.
    return juce::MessageBoxOptions()
        .withIconType(juce::MessageBoxIconType::WarningIcon)
        .withTitle(Lang::tr("Shortcut already used"))
        .withMessage(Lang::tr("The key \"") + key + Lang::tr("\" is already used by:\n\n") + owner + closing);
}

void FaderMidi::showKeyTaken(const juce::String& key, const juce::String& owner)
{
    DialogUtil::showAsync(keyTakenBox(key, owner, Lang::tr("\n\nPress another key, or Esc to cancel."))
                              .withButton(Lang::tr("OK")),
                          {});
}
