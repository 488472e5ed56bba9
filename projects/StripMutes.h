#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class AudioEngine;
class ChannelStrip;

/** Strips silenced while their insert chains are replaced: their channels ramp down, the chains change,
    and 80 ms later the newest run brings them back. One process-wide list with a generation, so a run
    that starts before an earlier one released its strips takes the release over.

    Thread: message
*/
class StripMutes
{
public:
    static constexpr int releaseDelayMs = 80;

    /** Mutes the strips (fade factor 0) and returns once the audio thread has ramped each of them down
        (at once when no device calls in). Whatever happens afterwards, the destructor schedules the
        release. */
    StripMutes(AudioEngine& engine, const std::vector<ChannelStrip*>& strips);
    ~StripMutes();

    /** The generation of the newest release; a timer of an older one does nothing. */
    static int currentGeneration() noexcept;
    /** The strips waiting for their release. */
    static int pendingCount() noexcept;

private:
    std::vector<juce::Component::SafePointer<ChannelStrip>> muted;

    JUCE_DECLARE_NON_COPYABLE(StripMutes)
};
