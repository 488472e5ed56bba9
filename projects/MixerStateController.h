#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DelayedCalls.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerSnapshots.h"
#include "projects/ChannelMaking.h"
#include "projects/MixerStates.h"
#include "projects/NewSceneRecords.h"
#include "projects/SceneFade.h"
#include "projects/StateStrips.h"
#include "projects/StripMutes.h"

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class SettingsFile;

class AudioEngine;
class ChannelStrip;
class HardwareController;
class LoadTiming;
class MixerStrips;
class TempoController;

/** The live mixer as a scene state: capturing it in full or snapshot form, turning it into the mixer a
    state describes (strips kept, made and faded out, records applied, the hardware, port names, pads and
    the late settings), the scene fade around a change of hardware, the hardware choices of a new scene
    and the ports a device lacks. It works on the mixer model, the engine, the device manager and the
    hardware controller it is given, takes and puts back the undo steps' snapshots (`MixerSnapshots`)
    and places the strips a state makes through the channels controller (`ChannelMaking`); the strips and
    their layout are the mixer screen's (`MixerStrips`), the window's own controls reached through `Frame`.
    Thread: message */
class MixerStateController : public MixerStates,
                             public MixerSnapshots,
                             public StateStrips,
                             private MixerModel::StateViews
{
public:
    /** Only the window's own parts: its Ducking button. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The ducking switch changed: its button shows it. */
        virtual void duckingChanged() = 0;
    };

    /** The tempo controller keeps the tempo and the toolbar key a state holds; a state's tempo is not
        stored as the setting. The hardware notices belong to `windowContent`. */
    MixerStateController(MixerStrips& mixer, AudioEngine& engine, juce::AudioDeviceManager& devices,
                         HardwareController& hardware, TempoController& tempo, SettingsFile& settings,
                         juce::Component& windowContent, Frame& frame);
    ~MixerStateController() override;

    /** Where a strip a state made, already in the list, is shown among the strips and wired; once,
        before the first state, as the channels controller is made after this one. It outlives this
        controller. */
    void useChannelMaking(ChannelMaking& channels) noexcept { channelMaking = &channels; }
    /** True while a state is applied, so no channels are made on demand meanwhile. */
    bool applyingState() const noexcept override { return applying; }

    // Capturing and applying ------------------------------------------------------------------------------
    /** The live mixer as a scene state: full (scenes, files, templates) or snapshot (undo) form; only
        the snapshot carries the pad kit. */
    juce::var getMixerState(bool full) override;
    /** The snapshot form as one-line JSON text. */
    juce::String mixerStateJson();
    /** Turns the live mixer into the one the state describes while the sound goes on: strips named again
        are kept (and taken back from a fade-out that an earlier state began), new ones made, the others
        faded out and removed; only records that differ are applied. A state without strips changes
        nothing. */
    void applyMixerState(const juce::var& state) override;
    /** Applies a stored scene, inside the scene fade when it changes the hardware; a pad kit inside
        the scene is ignored (the project's kit stays). */
    void recallMixerState(const juce::var& state) override;
    /** The state without a "samplePads" entry: the same value when it has none. */
    static juce::var withoutPadKit(const juce::var& state);
    /** Silences the strips, hides them and removes them once faded; a strip a later state takes back
        before then stays. `done` runs after the removal. */
    void fadeOutThenRemove(const std::vector<ChannelStrip*>& leaving, std::function<void()> done) override;

    // The undo steps' snapshots ---------------------------------------------------------------------------
    juce::var takeMixerSnapshot() override { return getMixerState(false); }
    void applyMixerSnapshot(const juce::var& state) override { applyMixerState(state); }
    double snapshotTempo() override;
    const SamplePads& snapshotPadKit() override;

    // Hardware --------------------------------------------------------------------------------------------
    /** Whether applying the state would open other devices or change the device's rate or buffer. */
    bool sceneChangesHardware(const juce::var& state);
    /** The fade of the whole output around a change of hardware. */
    SceneFade& sceneFade() noexcept { return fade; }
    int beginSceneFade() override { return fade.begin(); }
    void endSceneFade(int generation) override { fade.end(generation); }
    /** The device, rate and buffer a new scene asks for; the ports the device then lacks go to None a
        little later. */
    void applyHardwareRequest(const NewSceneRequest& request) override;
    /** The engine's pad kit back to its defaults, or made the kit given. */
    void resetPadKit() override;
    void takePadKit(const juce::var& kit) override;
    /** Sets every strip port the open device lacks to None and says so (not during the hardware
        controller's start-up). */
    void dropMissingHardwarePorts();

    /** The strips whose insert chains this controller's states replaced, waiting to be heard again. */
    const StripMutes::Releases& stripReleases() const noexcept { return releases; }

    static constexpr int removalDelayMs = 30;
    static constexpr int missingPortsCheckDelayMs = 500;

private:
    /** The window's strips follow the channels of a state the model applies: kept, taken back from a
        fade-out, made, faded out and removed, and put in the state's order. */
    std::unordered_set<const MixerModel::ChannelView*>
    showStateChannels(const std::vector<MixerModel::ChannelKey>& keys) override;
    /** Silences the channels whose insert chains the records change while they change, with a strip
        before or without one, and refreshes the strips' slots and routing lists after. */
    void applyStateRecords(const std::vector<MixerModel::RecordChange>& changes,
                           const std::unordered_set<const MixerModel::ChannelView*>& made,
                           const std::function<void()>& apply) override;
    /** Compares (and with apply, opens and sets) the state's devices and device set-up. */
    bool handleStateHardware(const juce::var& state, bool apply);

    MixerStrips& mixer;
    AudioEngine& engine;
    juce::AudioDeviceManager& deviceManager;
    HardwareController& hardware;
    TempoController& tempo;
    SettingsFile& settings;
    juce::Component& windowContent;
    Frame& frame;
    ChannelMaking* channelMaking = nullptr;
    bool applying = false;
    SceneFade fade;
    StripMutes::Releases releases;
    /** The settings each channel of the state being applied played with before it, with a strip or
        without one; a channel new to the mixer has none. */
    std::map<MixerModel::ChannelKey, ChannelSettings> playedChains;
    /** The timing of the state being applied, while one is. */
    LoadTiming* applyTiming = nullptr;
    /** The removals of faded strips and the check for missing ports; they go with the controller. */
    DelayedCalls delayedCalls;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MixerStateController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerStateController)
};
