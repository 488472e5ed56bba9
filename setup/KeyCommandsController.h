#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11yContextMenuKey.h"
#include "setup/KeyCommands.h"
#include "setup/SetupMenuWindow.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ChannelStrip;
class CommandRegistry;
class MixerStrips;
class MixerUndoSteps;
class RetroTakes;
class SceneRecall;
class SettingsFile;
class StripCommands;
class TempoKeys;
class ViewCommands;
class WindowSetCommands;
class PresetModeWatcher;
class ProjectCommands;
class SamplePads;
struct EffectSwitches;
struct WindowSetMember;
namespace KeyCommandsUi
{
class Window;
}

/** The mixer window's side of keyboard control and of MIDI and key learn: the window's key commands and
    application learn targets registered in its registry, the keys that reach the window (a pending key
    learn, learned keys, the key commands, the pad keys played once per press), the learn step that turns
    MIDI input into learned actions, finishes a MIDI learn and keeps the learned maps in the settings, the
    user's stored keys with the Key Commands window, the answers the registry's users ask for (pad keys,
    learned keys, who holds a key) and the end of a strip's keyboard preset mode on a press elsewhere.
    The mixer's strips, the pads and the effect switches it acts on itself, the scenes, Retrospective
    Record, the strips' commands and the undo history through the narrow interfaces it is given
    (`Owners`); whatever else is the window's it reaches through `Frame`. It keeps the keys it wants from
    the context-menu key in its window (`A11y::ContextMenuKey::Claim`). Thread: message */
class KeyCommandsController : public SetupMenuWindow, public A11y::ContextMenuKey::Claim
{
public:
    /** What stays the window's: its Ducking button's colour and its learn indicator. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The ducking switch changed: its toolbar button follows. */
        virtual void keysDuckingChanged() = 0;
        /** The toolbar's learn indicator: "LRN" while a learn waits, else "CC". */
        virtual void keysShowLearnState(const juce::String& text) = 0;
    };

    /** The controllers whose work some commands and learned targets are; each outlives this one. */
    struct Owners
    {
        /** The undo history, told of each edit a key or learned control makes. */
        MixerUndoSteps& undo;
        /** The scenes the scene keys and learned controls recall. */
        SceneRecall& scenes;
        /** Retrospective Record's choice and save. */
        RetroTakes& retro;
        /** The "channel." and "master." commands, the shown strips, the selection's deletion and grouping. */
        StripCommands& strips;
        /** The tap tempo and the toolbar key one note up or down. */
        TempoKeys& tempo;
        /** The project's commands: "file.", "scene.", undo and redo. */
        ProjectCommands& project;
        /** The "windowset." commands. */
        WindowSetCommands& windowSets;
    };

    /** The window is what the Key Commands window opens over and what announces a learn; the learned
        maps and the user's keys are kept in the settings file. */
    KeyCommandsController(CommandRegistry& registry, MixerStrips& mixer, SamplePads& pads,
                          EffectSwitches& switches, Owners owners, juce::Component& window,
                          SettingsFile& settings, juce::Button& duckingButton, Frame& frame);
    ~KeyCommandsController() override;

    /** What the commands that open, show or switch the views of other parts do: each the owner's own
        action, as its toolbar button or menu item takes it. */
    struct Views
    {
        /** "window.meters" and "window.meterPin": the Meter Strip shown, its dock pinned or unpinned. */
        std::function<void()> meterStrip, meterPin;
        /** "view.channels": the channels list's switch between its panel and its window. */
        std::function<void()> channelsList;
        /** "window.visualiser" and "window.hardware". */
        std::function<void()> visualiser, hardware;
        /** "window.pads" and "window.recorder": the source channel revealed, then the pads or the Media
            window. */
        std::function<void()> pads, recorder;
    };
    /** Once, as some of those owners are made after this controller; each outlives it. A command whose
        view was not handed over does nothing. */
    void useViews(Views shown) { views = std::move(shown); }
    /** The owners of the view commands ("view.uiZoom*", "edit.selectAll", "edit.find", "mixer.prev" and
        the other channel steps, "mixer.zoom*", "mixer.focus*"), asked in turn until one carries the id out;
        once, as some are made after this controller. Each outlives it. */
    void useViewCommands(std::vector<ViewCommands*> owners) { viewCommands = std::move(owners); }

    /** Reads the learned maps of the settings, registers the window's commands and learn targets and its
        answers (the names of the targets among them) in the registry, takes the ducking button's clicks
        and starts watching for preset mode; once. */
    void install();
    /** Ends preset mode and a learn that waits, closes the Key Commands window and takes the answers
        back from the registry and the click back from the ducking button; before the window comes down. */
    void close();
    /** Flips the ducking switch every ducking effect reads; its toolbar button follows. */
    void toggleDucking();

    /** The name of a learn target as the learn messages show it: the name of the first strip whose
        channel key is the target's channel part, " - " and the control part; the id itself when no
        strip has that key. */
    juce::String learnTargetName(const juce::String& id) const;

    // Commands and learned targets ------------------------------------------------------------------------
    /** Performs a key-command id; false when the id is unknown or, for a known one, did nothing. */
    bool runKeyCommand(const juce::String& id);
    /** A learned value 0..127 for a target; pressed when the code crossed into its on state. */
    void applyLearnedMidi(const juce::String& target, int value, bool pressed);
    /** One key step on a continuous learn target: +1 up, -1 down, 0 back to its default. */
    void stepLearnedTarget(const juce::String& target, int steps);
    /** Every learned key with its readable name, in natural order of the names. */
    std::vector<KeyCommands::Learned> learnedKeyList();
    /** The timer's learn step: learned MIDI codes that moved act on their targets, a pending learn takes
        the first new code, and changed maps are saved. */
    void pollLearnedMidi();

    // Keys ------------------------------------------------------------------------------------------------
    /** A key for a learn: a pending key learn takes it (Escape cancels), else the learned keys that match
        fire; false when neither used it. */
    bool takeLearnKey(const juce::KeyPress& key);
    /** A key for the key commands once the window's own keys passed it on: the command of the key runs,
        a pad key plays its pad once per press; false when the key has no command or it did nothing. */
    bool takeCommandKey(const juce::KeyPress& key);
    /** Drops the held pad keys that are no longer down, so they can play again. */
    void keyStatesChanged();
    /** The keys went to another window: the held pad keys are forgotten. */
    void keysLeftWindow() { heldPadKeys.clear(); }
    /** True when a waiting learn, a learned control or a command wants the key (pad keys excluded). */
    bool claimsKey(const juce::KeyPress& key) override;

    // The user's keys and the Key Commands window -----------------------------------------------------------
    /** Reads the user's keys ("keyCommands") once per run. */
    void loadKeyCommands();
    /** Writes the user's keys under "keyCommands". */
    void saveKeyCommands();
    /** Opens the Key Commands window, or brings the open one to the front. */
    void showKeyCommands();
    void showFromSetupMenu() override { showKeyCommands(); }
    KeyCommandsUi::Window* keyCommandsWindow() const noexcept { return keysWindow.get(); }
    /** The Key Commands window as a window set saves and recalls it. */
    WindowSetMember windowSetMember();

    /** Ends a strip's keyboard preset mode on a press outside its preset row; null until installed. */
    PresetModeWatcher* presetModeWatcher() const noexcept { return presetWatcher.get(); }

private:
    void registerKeyCommands();
    void registerLearnTargets();
    void installAnswers();
    void loadLearnedMaps();
    /** Copies the current MIDI activity into the snapshot, so nothing that came before fires. */
    void takeMidiSnapshot();

    CommandRegistry& registry;
    MixerStrips& mixer;
    SamplePads& pads;
    EffectSwitches& switches;
    Owners owners;
    /** The window the Key Commands window opens over and that announces a learn. */
    juce::Component& owner;
    SettingsFile& settings;
    juce::Button& duckingButton;
    Frame& frame;
    Views views;
    std::vector<ViewCommands*> viewCommands;

    std::unique_ptr<PresetModeWatcher> presetWatcher;
    std::unique_ptr<KeyCommandsUi::Window> keysWindow;
    /** The MIDI activity the learn step saw last, per code: event count and value. */
    std::array<int, 256> midiCountSeen{}, midiValueSeen{};
    /** The activity's total when those were taken: while it stays, no code has anything new. */
    int midiTotalSeen = 0;
    /** Whether a learn was shown, and in which language; -1 before the first poll. */
    int shownLearnMark = -1;
    bool keyCommandsLoaded = false;
    /** Key codes of pad keys held down: a held key does not play its pad again. */
    std::vector<int> heldPadKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyCommandsController)
};
