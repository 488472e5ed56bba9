#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DelayedCalls.h"
#include "mixer/MixerModel.h"

#include <vector>

class AudioEngine;

/** Channels silenced while their insert chains are replaced: the running channels the mixer's model
    plays for them ramp down, the chains change, and 80 ms later the newest run brings them back, found
    by their keys again (a channel the model dropped meanwhile is left alone), whether a strip shows them
    or not. The list of channels waiting for their release has a generation and belongs to the mixer the
    runs serve, so a run that starts before an earlier one of that mixer released its channels takes the
    release over, while another mixer's runs leave it alone.

    Thread: message
*/
class StripMutes
{
public:
    static constexpr int releaseDelayMs = 80;

    /** The channels of one mixer waiting for their release, and the generation of the newest release; a
        release still pending when its list goes does nothing. */
    class Releases
    {
    public:
        Releases() = default;
        /** The generation of the newest release; a timer of an older one does nothing. */
        int currentGeneration() const noexcept { return generation; }
        /** The channels waiting for their release. */
        int pendingCount() const noexcept { return (int) channels.size(); }

    private:
        friend class StripMutes;
        int generation = 0;
        /** The model the waiting channels are found in; it outlives the list. */
        MixerModel* model = nullptr;
        std::vector<MixerModel::ChannelKey> channels;
        DelayedCalls delayedCalls;

        JUCE_DECLARE_NON_COPYABLE(Releases)
    };

    /** Mutes the model's channels with those keys (fade factor 0) and returns once the audio thread has
        ramped each of them down (at once when no device calls in). Whatever happens afterwards, the
        destructor schedules the release in the list given. */
    StripMutes(AudioEngine& engine, Releases& releases, MixerModel& model,
               const std::vector<MixerModel::ChannelKey>& channels);
    ~StripMutes();

    /** Whether the record's settings (a partial one laid over those playing) give another insert
        chain than the one playing: another effect or bypass in a slot, or other stored values of a
        built-in effect. */
    static bool chainChanges(const ChannelSettings& playing, const juce::var& record);

private:
    Releases& list;
    MixerModel& mixer;
    std::vector<MixerModel::ChannelKey> muted;

    JUCE_DECLARE_NON_COPYABLE(StripMutes)
};
