#pragma once

#include "effects/framework/ui/ParamLearn.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

class CommandRegistry;
class InsertEffect;

/** MIDI and computer-key learn of the mixer's controls. The learned maps, the running learn and the
    MIDI activity record are those of the session's registry (CommandRegistry) that each call is given.
    Thread: message
*/
namespace FaderMidi
{
/** Recent MIDI input for learn: codes 0..127 are controllers, 128..255 notes (note + 128). Written by
    the MIDI input thread, read by the learn step on the message thread; every field is atomic. */
struct MidiActivity
{
    static constexpr int numCodes = 256;
    /** The last value of each code: a controller's value, a note-on's velocity (at least 1), 0 for a
        note-off. */
    std::array<std::atomic<int>, numCodes> value{};
    std::array<std::atomic<int>, numCodes> count{};
    std::atomic<int> lastCode{-1};
    std::atomic<int> total{0};

    /** Records one controller change or note; other messages leave the record alone.
        Thread: MIDI input (no locks, no allocation). */
    void record(const juce::MidiMessage& message) noexcept;
};

/** The session's record of recent MIDI input. */
MidiActivity& midiActivity(CommandRegistry& registry);

/** The one learn that runs in a session: its target, the started control's state callback and the
    activity record's total when it started. */
struct PendingLearn
{
    juce::String target;
    /** Told true when the learn starts and false exactly once when it ends, whichever way; may be
        empty. */
    std::function<void(bool)> onLearnState;
    int activityAtStart = 0;
};

/** The running learn; empty when none runs. */
std::unique_ptr<PendingLearn>& pendingLearn(CommandRegistry& registry);

/** The target that learn is running for; empty when none. */
const juce::String& learningTarget(const CommandRegistry& registry);

/** Starts a learn for the target, ending (silently) one that runs for another control first; tells
    onLearnState true. */
void startLearn(CommandRegistry& registry, const juce::String& targetId,
                std::function<void(bool)> onLearnState);

/** Ends the running learn without a word and tells its control false; returns the target it ran for
    (empty when none ran). */
juce::String endLearn(CommandRegistry& registry);

/** Adds the learn items of the target: at baseId "MIDI / Key Learn" (or "Cancel MIDI Learn" while it
    is learning), at baseId + 1 and + 50 the clearing of a learned code and key, at baseId + 60 the key
    hint of a continuous control, at baseId + 61 (disabled) the word that only a key can be learned on a
    system without MIDI input. */
void addLearnItems(const CommandRegistry& registry, juce::PopupMenu& menu, const juce::String& targetId,
                   int baseId);
/** Carries out a result of those items: learn starts (onLearnState is told true, and false when it
    ends) or is cancelled, or a learned code or key is cleared. False for a result that is not one of
    them. */
bool handleLearnMenuResult(CommandRegistry& registry, const juce::String& targetId, int result, int baseId,
                           std::function<void(bool)> onLearnState);

/** The learned MIDI codes by learn-target id, in id order: 0..127 a controller, 128..255 a note + 128. */
std::map<juce::String, int>& midiMap(CommandRegistry& registry);
/** Sets (code 0..255) or erases (any other code) a target's learned code and raises the changed flag. */
void setMidiCode(CommandRegistry& registry, const juce::String& target, int code);
/** Raised by every change of a learned map; the main window's learn step saves the maps and clears it. */
std::atomic<bool>& mapsChanged(CommandRegistry& registry);
/** The map as {target id: code}, the form of the setting faderCcMap. */
juce::var midiMapToVar(const CommandRegistry& registry);
/** Replaces the map with the object's entries; ids without "/" are channel faders. */
void midiMapFromVar(CommandRegistry& registry, const juce::var& stored);
/** True for on/off controls (mute, solo, bypass, scene recalls, ...), false for continuous ones. */
bool isToggleTarget(const juce::String& target);
/** "CC " and the controller number, or "Note " and the note name. */
juce::String describeCode(int code);

/** What a learn can take on a system without a single MIDI input ("only a key can be learned"); empty
    while a MIDI input exists (the registry may answer whether one exists, else the system). */
juce::String keysOnlyNote(const CommandRegistry& registry);

/** Shows the "MIDI" learn menu of the target at the mouse and carries out the choice; a learn it starts
    tells onLearnState. */
void showMenuAtMouse(CommandRegistry& registry, const juce::String& targetId,
                     std::function<void(bool)> onLearnState = {});

/** The readable name of a learn target: the application actions and pad gains by their own names,
    strip targets by the name the registry gives, with the control part spelled out. */
juce::String describeTarget(const CommandRegistry& registry, const juce::String& target);
/** The readable name of a control part ("insert 2 Threshold", "send 1 mute", "input gain" ...). */
juce::String describeControl(const juce::String& control);

/** Ends the learn in progress (nothing when none runs), telling its control false; with announce, says
    the target and ": learn cancelled". */
void cancelLearn(CommandRegistry& registry, bool announce);

/** The learned computer keys by learn-target id, in id order (the framework's key descriptions). */
std::map<juce::String, juce::String>& keyMap(CommandRegistry& registry);
/** Sets a target's learned key (an empty text erases it) and raises the changed flag. */
void setKey(CommandRegistry& registry, const juce::String& target, const juce::String& keyText);
/** The key map as {target id: key text}, the form of the setting faderKeyMap. */
juce::var keyMapToVar(const CommandRegistry& registry);
/** Replaces the key map with the object's entries whose text is not empty. */
void keyMapFromVar(CommandRegistry& registry, const juce::var& stored);
/** The targets a pressed key fires: on/off targets by the key as pressed, continuous ones by the key
    without Shift and Alt (those choose down and reset). */
juce::StringArray targetsForKey(const CommandRegistry& registry, const juce::KeyPress& key);
/** The key a continuous target learns and matches: Shift, Alt and the typed character taken away. */
juce::KeyPress stepKeyOf(const juce::KeyPress& key);
/** Completes the pending learn with a key: Escape cancels; a key that nobody uses is stored; a key that
    another control or a key command has is offered for replacement; any other owner (a sample pad)
    gets the plain conflict message and the learn goes on. The key holders are those of the registry. */
void learnKey(CommandRegistry& registry, const juce::KeyPress& key);

/** The warning box "Shortcut already used" for a key and its owner, the message ending in `closing`;
    the caller adds the buttons. */
juce::MessageBoxOptions keyTakenBox(const juce::String& key, const juce::String& owner,
                                    const juce::String& closing);
/** Shows "Shortcut already used" for a key that is taken and cannot be moved, with an "OK" button; a
    registry tells the user through this unless its owner gave another way. */
void showKeyTaken(const juce::String& key, const juce::String& owner);
/** The application targets that have names of their own ("app/ducking", "app/mediaPlay" ...). */
juce::StringArray applicationTargets();
} // namespace FaderMidi
