#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DelayedCalls.h"

#include <vector>

class AudioEngine;
class ChannelStrip;

/** Strips silenced while their insert chains are replaced: their channels ramp down, the chains change,
    and 80 ms later the newest run brings them back. The list of strips waiting for their release has a
    generation and belongs to the mixer the runs serve, so a run that starts before an earlier one of
    that mixer released its strips takes the release over, while another mixer's runs leave it alone.

    Thread: message
*/
class StripMutes
{
public:
    static constexpr int releaseDelayMs = 80;

    /** The strips of one mixer waiting for their release, and the generation of the newest release; a
        release still pending when its list goes does nothing. */
    class Releases
    {
    public:
        Releases() = default;
        /** The generation of the newest release; a timer of an older one does nothing. */
        int currentGeneration() const noexcept { return generation; }
        /** The strips waiting for their release. */
        int pendingCount() const noexcept { return (int) strips.size(); }

    private:
        friend class StripMutes;
        int generation = 0;
        std::vector<juce::Component::SafePointer<ChannelStrip>> strips;
        DelayedCalls delayedCalls;

        JUCE_DECLARE_NON_COPYABLE(Releases)
    };

    /** Mutes the strips (fade factor 0) and returns once the audio thread has ramped each of them down
        (at once when no device calls in). Whatever happens afterwards, the destructor schedules the
        release in the list given. */
    StripMutes(AudioEngine& engine, Releases& releases, const std::vector<ChannelStrip*>& strips);
    ~StripMutes();

private:
    Releases& list;
    std::vector<juce::Component::SafePointer<ChannelStrip>> muted;

    JUCE_DECLARE_NON_COPYABLE(StripMutes)
};
