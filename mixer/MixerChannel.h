#pragma once

#include "engine/AudioEngineChannel.h"
#include "mixer/ChannelSettings.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class AudioEngine;
class InsertEffect;

/** One channel of a mixer as it plays: the engine's record of it (`AudioEngine::Channel`), the engine
    that record is registered with, and the effects in its insert slots with what a slot keeps that could
    not get its effect. The mixer's model (`MixerModel`) owns one for each of its channels,
    shown on screen or held alone, so the record lives as long as the channel, not as long as whatever
    shows it; a strip plays the one its channel has. Thread: message. */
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
        is registered with the new one. Nothing when it plays there already. */
    void playIn(AudioEngine* engine);
    /** The engine the record is registered with; null while it plays nowhere. */
    AudioEngine* engine() const noexcept { return playing; }
    /** Leaves the engine and lets go of the insert effects the record names: no block reaches them
        from then on. */
    void stop();

    /** The insert slots' effects, which the strip that shows the channel makes, moves and retires. */
    InsertEffects& insertEffects() noexcept { return effects; }
    const InsertEffects& insertEffects() const noexcept { return effects; }
    /** What each slot keeps without an effect. */
    KeptInserts& keptInserts() noexcept { return kept; }

private:
    Key id;
    AudioEngine::Channel record;
    AudioEngine* playing = nullptr;
    // After the record: they go before it, once it left the engine.
    InsertEffects effects;
    KeptInserts kept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerChannel)
};
