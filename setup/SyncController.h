#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

class MidiSyncReader;
class SettingsFile;
class SyncIndicator;

/** The tempo sync choice: which clock the mixer's tempo follows (its own, MIDI Clock or MIDI time code)
    and from which MIDI input, the sync menu that chooses it, its stored form "clockPort" and the status
    bar's sync indicator, which the window owns and lays out. The choice lives in the engine's sync reader.
    Thread: message */
class SyncController
{
public:
    /** The keeper of the mixer's own tempo (`TempoController`). */
    class OwnTempo
    {
    public:
        virtual ~OwnTempo() = default;
        /** The own clock was chosen: the mixer's own tempo, clamped, becomes the shared one again and is
            shown as set by hand. */
        virtual void takeBackOwnTempo() = 0;
    };

    // Menu ids: the clock inputs from 3 on, the time code inputs from 501 on.
    static constexpr int internalItem = 1, allClockItem = 2, firstClockItem = 3, noInputItem = 499,
                         allTimecodeItem = 500, firstTimecodeItem = 501;

    /** The choice is kept in the window's settings file; all four outlive the controller. */
    SyncController(MidiSyncReader& reader, SyncIndicator& indicator, OwnTempo& tempo, SettingsFile& settings);

    /** The sync menu for these inputs, ticked from the stored choice. */
    juce::PopupMenu syncMenu(const juce::Array<juce::MidiDeviceInfo>& inputs);
    /** What the sync menu does with item r of a menu that listed these inputs; 0 and stale items do
        nothing. */
    void chooseSyncItem(int r, const juce::Array<juce::MidiDeviceInfo>& inputs);
    /** Lists the inputs afresh and shows the menu at the target, or at the mouse without one. */
    void showSyncMenu(juce::Component* target);
    /** Takes a sync choice ("" internal, "*" or an input identifier for MIDI Clock, "mtc:" and either
        for time code) into the sync reader; the internal clock also takes back the mixer's own tempo.
        Stored as "clockPort" when save is set. */
    void setClockPort(const juce::String& value, bool save);
    /** Gives the sync reader the choice the settings keep ("clockPort") as it stands, without writing it
        back and without taking back the own tempo; nothing without a settings file. Once, at start. */
    void loadClockPort();
    /** Gives the indicator its click hook (the menu) and its help text; once. */
    void installSyncIndicator();
    /** Brings the sync indicator to the sync reader's state. */
    void updateSyncIndicator();

private:
    MidiSyncReader& sync;
    SyncIndicator& indicator;
    OwnTempo& ownTempo;
    SettingsFile& settings;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SyncController)
    JUCE_DECLARE_NON_COPYABLE(SyncController)
};
