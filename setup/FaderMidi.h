#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>

class InsertEffect;

/** When set, every wheel-driven control of the strips and effect panels turns the other way; the
    setting "reverseWheel", default false. Thread: message. */
inline bool reverseWheel = false;

/** MIDI and computer-key learn of the mixer's controls.
    Thread: message
*/
namespace FaderMidi
{
/** Implemented by a component that learnable controls inside it belong to: it names their effect. */
class FxOwner
{
public:
    virtual ~FxOwner() = default;
    /** The effect of the controls inside; may be null. */
    virtual InsertEffect* ownedEffect() = 0;
};

/** Installed by the main window: (effect, parameter or learn name) -> the learn-target id of that
    parameter of the effect in its channel slot; empty when the effect sits in no slot. */
std::function<juce::String(InsertEffect*, const juce::String&)>& effectTargetHook();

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

/** The process-wide record of recent MIDI input. */
MidiActivity& midiActivity();

/** Installed by the main window: the readable name of a learn-target id. */
std::function<juce::String(const juce::String&)>& targetNameHook();

/** The target that learn is running for; empty when none. */
juce::String& learningTarget();

/** Adds the learn item of the target at baseId: "MIDI / Key Learn", or "Cancel MIDI Learn" while it
    is learning. */
void addLearnItems(juce::PopupMenu& menu, const juce::String& targetId, int baseId);
/** Carries out a result of those items: learn starts or is cancelled, then done. False for a result that
    is not one of them. */
bool handleLearnMenuResult(const juce::String& targetId, int result, int baseId,
                           const std::function<void()>& done);
/** The activity record's total event count when the running learn started. */
std::atomic<int>& learnStartTotal();

/** The learned MIDI codes by learn-target id, in id order: 0..127 a controller, 128..255 a note + 128. */
std::map<juce::String, int>& midiMap();
/** Sets (code 0..255) or erases (any other code) a target's learned code and raises the changed flag. */
void setMidiCode(const juce::String& target, int code);
/** Raised by every change of a learned map; the main window's learn step saves the maps and clears it. */
std::atomic<bool>& learnedMapsChanged();
/** The map as {target id: code}, the form of the setting faderCcMap. */
juce::var midiMapToVar();
/** Replaces the map with the object's entries; ids without "/" are channel faders. */
void midiMapFromVar(const juce::var& stored);
/** True for on/off controls (mute, solo, bypass, scene recalls, ...), false for continuous ones. */
bool isToggleTarget(const juce::String& target);
/** "CC " and the controller number, or "Note " and the note name. */
juce::String describeCode(int code);

/** Shows the "MIDI" learn menu of the target at the mouse and carries out the choice. */
void showMenuAtMouse(const juce::String& targetId);
} // namespace FaderMidi
