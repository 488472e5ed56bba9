#pragma once

#include <juce_core/juce_core.h>

#include "app/DelayedCalls.h"

class AudioEngine;

/** The short fade of the whole output around a scene change that touches the audio hardware: down over
    5 ms, the change, then 75 ms later back up over 25 ms. A fade started before an earlier one came back
    takes over, so only the newest end brings the output back.

    Thread: message
*/
class SceneFade
{
public:
    explicit SceneFade(AudioEngine& engine);
    ~SceneFade();

    static constexpr double downSeconds = 0.005;
    static constexpr double upSeconds = 0.025;
    static constexpr int holdMs = 75;

    /** Starts the ramp down and returns once the audio thread has reached silence (at once when no
        device calls in). Returns the new generation. */
    int begin();
    /** Schedules the ramp up for that generation; a later begin cancels it. */
    void end(int ending);
    int currentGeneration() const noexcept { return generation; }

    /** Begins the fade at construction and ends it at destruction, so a failure in between never
        leaves the output silent. */
    class Scope
    {
    public:
        explicit Scope(SceneFade& fade) : owner(fade), generation(fade.begin()) {}
        ~Scope() { owner.end(generation); }

    private:
        SceneFade& owner;
        int generation;
        JUCE_DECLARE_NON_COPYABLE(Scope)
    };

    /** The per-sample step of a ramp of that length at the engine's rate (48000 when none runs). */
    static float stepFor(const AudioEngine& engine, double seconds) noexcept;

private:
    AudioEngine& engine;
    int generation = 0;
    /** The ramps up still waiting; they go with the fade, whose destructor brings the output back. */
    DelayedCalls delayedCalls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SceneFade)
};
