#pragma once

#include "engine/AudioEngineChannel.h"

#include <utility>

class AudioEngine;

/** One channel of a mixer as it plays: the engine's record of it (`AudioEngine::Channel`) and the engine
    that record is registered with. The mixer's model (`MixerModel`) owns one for each of its channels,
    shown on screen or held alone, so the record lives as long as the channel, not as long as whatever
    shows it; a strip plays the one its channel has. Thread: message. */
class MixerChannel
{
public:
    /** The channel's type (0 audio .. 4 master) and its number within the type. */
    using Key = std::pair<int, int>;

    /** A record that plays nowhere yet, named after the channel. */
    explicit MixerChannel(Key channel);
    /** Leaves the engine it plays in first: no engine reads a record that is gone. */
    ~MixerChannel();

    Key key() const noexcept { return id; }
    AudioEngine::Channel& engineChannel() noexcept { return record; }
    const AudioEngine::Channel& engineChannel() const noexcept { return record; }

    /** Plays in that engine from now on (null: none): the record leaves the engine it played in and
        is registered with the new one. Nothing when it plays there already. */
    void playIn(AudioEngine* engine);
    /** The engine the record is registered with; null while it plays nowhere. */
    AudioEngine* engine() const noexcept { return playing; }
    /** Leaves the engine and lets go of the insert effects the record names: their owner frees them
        next, and no block may reach them then. */
    void stop();

private:
    Key id;
    AudioEngine::Channel record;
    AudioEngine* playing = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerChannel)
};
