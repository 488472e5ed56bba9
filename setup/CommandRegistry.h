#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/ui/ParamLearn.h"
#include "setup/FaderMidi.h"
#include "setup/KeyCommands.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class InsertEffect;

/** The key commands and learn targets of the mixer window, each carried out by the owner that registered
    it (the mixer window, the media player, the pads, the window sets ...), and the owners' answers the
    key-command table and the learn engine ask for: pad keys, learned keys, target names, who else uses a
    key. It also holds the session's key and learn state: the user's keys, the learned MIDI codes and
    keys, the learn that runs and the record of recent MIDI input.

    Each main window owns one and hands it to whoever needs it, so two windows side by side keep their own
    keys and learns.

    Thread: message, except the MIDI activity record (see FaderMidi::MidiActivity)
*/
class CommandRegistry : public FaderMidi::ParamLearn
{
public:
    CommandRegistry();
    ~CommandRegistry() override;

    /** Implemented by the window that owns a registry: the controls inside it, and in the windows opened
        from it, find the registry through WindowServices. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual CommandRegistry& commandRegistry() = 0;
    };
    /** The registry of the window the component belongs to; null when it belongs to none. */
    static CommandRegistry* of(juce::Component& component);

    /** The window that speaks what the learns of the registry do for screen-reader users: the owner's. */
    void setSpeaker(juce::Component* window) { speakerWindow = window; }
    juce::Component* speaker() const noexcept { return speakerWindow.getComponent(); }

    /** Carries out a command id; false when it did nothing with it. */
    using CommandAction = std::function<bool(const juce::String& id)>;
    /** Acts on a learned target with a MIDI value (0..127) and whether it was a press. */
    using TargetAction = std::function<void(const juce::String& target, int value, bool pressed)>;

    /** Registers the owner of a command id; an id ending in "*" owns every id that starts with the text
        before it. A later registration of the same id replaces the earlier one. */
    void addCommand(const juce::String& id, CommandAction action);
    /** Whether an owner answers for the id: its own registration, else the longest "*" one it starts
        with. */
    bool hasCommand(const juce::String& id) const;
    /** Hands the id to its owner; false when none answers for it or the owner did nothing. */
    bool runCommand(const juce::String& id) const;

    /** Registers the owner of a learn target, with the same "*" rule as commands. */
    void addTarget(const juce::String& target, TargetAction action);
    bool hasTarget(const juce::String& target) const;
    /** Hands a learned value to the target's owner; false when none answers for it. */
    bool applyTarget(const juce::String& target, int value, bool pressed) const;

    /** What the media commands and the learned player targets act on; the player registers one. */
    class Media
    {
    public:
        virtual ~Media() = default;
        virtual void playPause() = 0;
        virtual void stop() = 0;
        virtual void record() = 0;
        virtual void previousSong() = 0;
        virtual void nextSong() = 0;
        virtual void toggleLoop() = 0;
        virtual void toggleShuffle() = 0;
    };
    /** Puts the player's controls behind "media.play", "media.loop", "media.shuffle" and the "app/media"
        targets; null takes them away (the commands then do nothing). */
    void setMedia(std::unique_ptr<Media> media);
    Media* media() const noexcept { return mediaControls.get(); }

    /** The pads' keys: the key text of pad 0..63 (empty for none), and storing one (empty removes it). */
    void setPadKeys(std::function<juce::String(int)> keyOf,
                    std::function<void(int, const juce::String&)> store);
    juce::String padKey(int pad) const;
    void setPadKey(int pad, const juce::String& keyText) const;
    const std::function<juce::String(int)>& padKeyReader() const noexcept { return padKeyOf; }
    const std::function<void(int, const juce::String&)>& padKeyWriter() const noexcept { return storePadKey; }

    /** The learned keys: every one with its display name, and storing one for a target (empty removes it). */
    void setLearnedKeys(std::function<std::vector<KeyCommands::Learned>()> list,
                        std::function<void(const juce::String&, const juce::String&)> store);
    bool hasLearnedKeys() const noexcept { return (bool) learnedList; }
    std::vector<KeyCommands::Learned> learnedKeys() const;
    void setLearnedKey(const juce::String& target, const juce::String& keyText) const;

    /** Runs before every key lookup of the registry's users, so the user's keys are loaded first. */
    void setKeysLoader(std::function<void()> load);
    /** The command a key press triggers once the user's keys are loaded; empty for none. */
    juce::String commandForKey(const juce::KeyPress& key) const;

    /** The mixer's names: the readable name of a learn target, and the learn target of an effect's
        parameter in its channel slot (empty when the effect sits in no slot). */
    void setTargetNames(std::function<juce::String(const juce::String&)> nameOf,
                        std::function<juce::String(InsertEffect*, const juce::String&)> effectTargetOf);
    /** The owner's name of a target; the id itself when no owner names targets. */
    juce::String targetName(const juce::String& target) const;
    bool namesTargets() const noexcept { return (bool) nameOfTarget; }
    juce::String effectTarget(InsertEffect* effect, const juce::String& parameter) const;
    bool namesEffectTargets() const noexcept { return (bool) effectTargetOfParameter; }
    /** Opens the learn menu of the effect parameter's target at the mouse, outlining the control while a
        learn started there runs; nothing when no target names it. The registry answers the
        `FaderMidi::ParamLearn` of the effect editors of its window and of the windows opened from it. */
    void openParamLearnMenu(juce::Component& control, InsertEffect* effect,
                            const juce::String& parameterName) override;

    /** Who else holds keys a learn may want: the owner text of a key ("Key Command: " and the id, "Sample
        Pad key"; empty for none), the key command bound to a key (pads excluded), taking a key from its
        key command (false when none has it), and the question whether a key should move to the control
        (the continuation runs on yes only). */
    struct KeyHolders
    {
        std::function<juce::String(const juce::KeyPress&)> ownerOf;
        std::function<juce::String(const juce::KeyPress&)> commandOf;
        std::function<bool(const juce::KeyPress&)> release;
        std::function<void(const juce::String&, const juce::String&, std::function<void()>)> confirmReplace;
    };
    void setKeyHolders(KeyHolders holders);
    const KeyHolders& keyHolders() const noexcept { return holders; }

    /** Whether the system offers a MIDI input now; tests put an answer of their own in its place. */
    void setMidiInputPresent(std::function<bool()> present);
    /** The answer given, or null when the system is asked. */
    const std::function<bool()>& midiInputPresent() const noexcept { return inputPresent; }

    /** Tells the user that a key is taken and cannot be moved; by default the "Shortcut already used"
        warning. */
    void setConflictAlert(std::function<void(const juce::String& key, const juce::String& owner)> alert);
    void alertConflict(const juce::String& key, const juce::String& owner) const;

    // The session's key and learn state ----------------------------------------------------------------

    /** The user's keys, only those that differ from the default (`KeyCommands::userKeys`). */
    std::map<juce::String, juce::String>& userKeys() noexcept;
    const std::map<juce::String, juce::String>& userKeys() const noexcept;
    /** The learned MIDI codes by learn target (`FaderMidi::midiMap`). */
    std::map<juce::String, int>& midiCodes() noexcept;
    const std::map<juce::String, int>& midiCodes() const noexcept;
    /** The learned computer keys by learn target (`FaderMidi::keyMap`). */
    std::map<juce::String, juce::String>& learnedKeyMap() noexcept;
    const std::map<juce::String, juce::String>& learnedKeyMap() const noexcept;
    /** Raised by every change of a learned map (`FaderMidi::mapsChanged`). */
    std::atomic<bool>& learnedMapsChanged() noexcept;
    /** The learn that runs in this session; empty when none (`FaderMidi::pendingLearn`). */
    std::unique_ptr<FaderMidi::PendingLearn>& runningLearn() noexcept;
    const FaderMidi::PendingLearn* runningLearn() const noexcept;
    /** The record of recent MIDI input that the session's MIDI router writes from its input thread. */
    FaderMidi::MidiActivity& midiActivity() noexcept;

private:
    template <typename Action>
    static const Action* find(const std::map<juce::String, Action>& owners, const juce::String& id);
    void addMediaTargets();

    std::map<juce::String, CommandAction> commands;
    std::map<juce::String, TargetAction> targets;
    std::unique_ptr<Media> mediaControls;

    std::function<juce::String(int)> padKeyOf;
    std::function<void(int, const juce::String&)> storePadKey;
    std::function<std::vector<KeyCommands::Learned>()> learnedList;
    std::function<void(const juce::String&, const juce::String&)> storeLearnedKey;
    std::function<void()> loadKeys;
    std::function<juce::String(const juce::String&)> nameOfTarget;
    std::function<juce::String(InsertEffect*, const juce::String&)> effectTargetOfParameter;
    KeyHolders holders;
    std::function<bool()> inputPresent;
    std::function<void(const juce::String&, const juce::String&)> conflictAlert;

    std::map<juce::String, juce::String> userKeyMap;
    std::map<juce::String, int> midiCodeMap;
    std::map<juce::String, juce::String> learnedKeyTexts;
    std::atomic<bool> mapsChangedFlag{false};
    std::unique_ptr<FaderMidi::PendingLearn> pending;
    FaderMidi::MidiActivity activity;

    juce::Component::SafePointer<juce::Component> speakerWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CommandRegistry)
};
