#pragma once

#include "engine/AudioEngineChannel.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelSettings.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AudioEngine;
class InsertEffect;

namespace EffectEdit
{
class Hub;
}

/** One channel of a mixer as it plays: the engine's record of it (`AudioEngine::Channel`), the engine
    that record is registered with, and the effects in its insert slots with what a slot keeps that could
    not get its effect. The mixer's model (`MixerModel`) owns one for each of its channels,
    shown on screen or held alone, so the record lives as long as the channel, not as long as whatever
    shows it, and plays it in the mixer's engine; a strip binds to the one its channel has. Thread:
    message. */
class MixerChannel
{
public:
    /** The channel's type (0 audio .. 4 master) and its number within the type. */
    using Key = std::pair<int, int>;
    static constexpr int numInsertSlots = ChannelSettings::numInsertSlots;
    /** The effect of each insert slot; null for an empty slot or one whose effect is not made. */
    using InsertEffects = std::array<std::unique_ptr<InsertEffect>, numInsertSlots>;
    /** What a slot that could not get its effect stored, kept for the next save. */
    struct KeptInsert
    {
        bool held = false;
        int id = 1;
        std::vector<double> params;
        int np = 0;
        juce::String pluginState, pluginName, presetName;
    };
    using KeptInserts = std::array<KeptInsert, numInsertSlots>;

    /** A record that plays nowhere yet, named after the channel. */
    explicit MixerChannel(Key channel);
    /** Leaves the engine it plays in first, so no engine reads a record that is gone nor reaches an
        effect of its slots; the effects go then. */
    ~MixerChannel();

    Key key() const noexcept { return id; }
    AudioEngine::Channel& engineChannel() noexcept { return record; }
    const AudioEngine::Channel& engineChannel() const noexcept { return record; }

    /** Plays in that engine from now on (null: none): the record leaves the engine it played in and
        is registered with the new one, its effects prepared for it first. Nothing when it plays there
        already. */
    void playIn(AudioEngine* engine);
    /** The engine the record is registered with; null while it plays nowhere. */
    AudioEngine* engine() const noexcept { return playing; }
    /** Leaves the engine and lets go of the insert effects the record names: no block reaches them
        from then on. */
    void stop();

    /** The insert slots' effects; they come and go through the operations below. */
    InsertEffects& insertEffects() noexcept { return effects; }
    const InsertEffects& insertEffects() const noexcept { return effects; }
    /** What each slot keeps without an effect. */
    KeptInserts& keptInserts() noexcept { return kept; }

    /** A slot's hosted plug-in on its way: the load it waits for (0: none), the plug-in, and the stored
        state and values the plug-in takes as it comes; and the plug-in whose last load failed, with the
        text its answer gave. */
    struct PluginLoad
    {
        juce::uint64 waitingFor = 0;
        int pluginId = 0;
        juce::String state;
        std::vector<double> params;
        int failedId = 0;
        juce::String error;
    };
    using PluginLoads = std::array<PluginLoad, numInsertSlots>;
    PluginLoads& pluginLoads() noexcept { return loads; }
    const PluginLoads& pluginLoads() const noexcept { return loads; }

    // Insert slots: the engine's side -------------------------------------------------------------------

    /** A built-in effect of that type made for the engine the record plays in (its rate and block, a
        plain one while it plays nowhere); null for a type that is not built in. */
    std::unique_ptr<InsertEffect> makeInsert(int typeId) const;
    /** An effect made elsewhere (a hosted plug-in) takes the rate and block `makeInsert` gives. */
    void prepareInsert(InsertEffect& effect) const;
    /** The effect runs in the slot from the next block (null empties it), following the engine's
        switches, meter suites and jam room and telling that edit hub of its writes. The effect it
        replaces leaves under the bypass the slot had (`disposeInsert`). */
    void placeInsert(int slot, std::unique_ptr<InsertEffect> effect, EffectEdit::Hub* hub);
    /** Told of every effect placed in a slot through `placeInsert`, whoever placed it, once it is there:
        the mixer's record watch takes what the effect holds then as what the channel's record holds. */
    void followPlacements(std::function<void(int slot)> placed) { onPlaced = std::move(placed); }
    /** Told before the effect in a slot changes (the one there, if any, goes; another, or none, comes),
        by whoever changes it (`tellLeaving`): the mixer's model has what shows the channel let go of
        what it shows of the old effect first. */
    void followLeaving(std::function<void(int slot)> leaving) { onLeaving = std::move(leaving); }
    /** The slot's effect is about to change: whoever follows the channel hears it now. */
    void tellLeaving(int slot) const
    {
        if (onLeaving)
            onLeaving(slot);
    }
    /** The slot's effect, which the engine lets go of from the next block: the slot is empty then. */
    std::unique_ptr<InsertEffect> takeInsert(int slot);
    /** An effect that left its slot: a reverb or delay that was sounding rings out in the engine at the
        channel's level, anything else is deleted once no block can reach it. */
    void disposeInsert(std::unique_ptr<InsertEffect> effect, bool wasBypassed);
    /** The effects follow the switches and meter suites of the engine the record plays in now and tell
        that hub, as an engine or hub comes or goes. */
    void followEngine(EffectEdit::Hub* hub);

    /** The one writer of the engine's insert bypass: the slot's effect is left out from the next block
        or taken in again. */
    void setInsertBypass(int slot, bool bypassed);
    /** What the inserts hand the engine from the channel's record: each slot's bypass and whether an
        effect that is not bypassed makes sound of its own; the effects' buffers are kept up too. */
    void publishInserts(const ChannelSettings& settings);

    // The record into the engine ------------------------------------------------------------------------

    /** The channel's switches as the engine takes them. */
    struct Switches
    {
        bool mute = false, solo = false, safe = false, monoMonitor = false;
    };
    /** Hands the engine's record the channel's values: its identity; the I/O, levels, filter side
        chains, meter point and switches when the record moved since the last time (`changes`, the model's
       change count of the channel), the switches and the fader alone when only the VCA heads above moved; the
        pan when the record or the pan law moved. What rests is not written, so a resting channel's
        lines stay with the audio thread. Marks the record published. True when the record moved. */
    bool publish(const ChannelSettings& settings, const Switches& switches, juce::uint64 changes,
                 const ChannelEngine::VcaOffset& vca, float panLawDb);
    /** Only the fader with the heads above, as a drag moves it between publishes. */
    void publishFader(double faderDb, const ChannelEngine::VcaOffset& vca);
    /** Only the meter point and the capture's mono switch of the record, as their choices set them
        between publishes. */
    void publishMeterSource(const ChannelSettings& settings);
    void publishCaptureMono(const ChannelSettings& settings);

    // The meter ------------------------------------------------------------------------------------------

    /** The channel's level at its meter point as its meter shows it. */
    struct MeterReading
    {
        /** Each side in dB (floor -100). */
        std::array<float, 2> levelDb{{-100.0f, -100.0f}};
        /** The loudest reading heard, kept for the hold time. */
        float peakHoldDb = -100.0f;
        /** Readings since the held peak was taken. */
        int heldFor = 0;
    };
    static constexpr int meterReadingsPerSecond = 30;
    static constexpr float meterFloorDb = -100.0f;
    /** How far a side falls in one reading when nothing louder comes. */
    static constexpr float meterFallDb = 1.5f;
    /** One of 30 readings a second: takes the peaks the engine's record gathered at its meter point
        since the last one (clearing those of the other points); each side falls towards the louder of
        what came and `joinedDb` (the levels a VCA head's members show). The held peak rises to the
        reading's loudest and, with a hold time (`holdSeconds`; 0 holds until forgotten), falls to it
        once that time passed. A silent record is only read, so its lines stay with the audio thread.
        True when a side moved by more than 0.01 dB. */
    bool readMeter(const std::array<float, 2>& joinedDb, int holdSeconds);
    const MeterReading& meterReading() const noexcept { return meter; }
    /** Forgets the held peak. */
    void forgetMeterPeak() noexcept;

private:
    void prepareForEngine(InsertEffect& effect, EffectEdit::Hub* hub) const;
    /** The rate and block an effect is made for: the engine's, else a plain 48 kHz one. */
    double preparedRate() const noexcept;
    int preparedBlock() const noexcept;

    Key id;
    AudioEngine::Channel record;
    AudioEngine* playing = nullptr;
    // After the record: they go before it, once it left the engine.
    InsertEffects effects;
    KeptInserts kept;
    PluginLoads loads;
    /** What the engine's record was last handed: the channel's change count, the heads' offset, and
        for the pan the change count and the pan law. */
    std::optional<juce::uint64> publishedChanges, panChanges;
    ChannelEngine::VcaOffset publishedVca;
    float publishedPanLaw = 0.0f;
    MeterReading meter;
    std::function<void(int slot)> onPlaced, onLeaving;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerChannel)
};
