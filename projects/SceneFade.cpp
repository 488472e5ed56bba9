/*
 * Ramps the engine's whole output to silence and back; `begin` numbers each fade, and a waiting
 * ramp up runs only while its number is still the newest.
 */
#include "projects/SceneFade.h"

#include "engine/AudioEngine.h"

SceneFade::SceneFade(AudioEngine& audioEngine) : engine(audioEngine) {}

SceneFade::~SceneFade()
{
    // A fade-in still waiting goes with the fade; the output goes back up at once instead.
    engine.setOutputFade(1.0f, 1.0f);
}

float SceneFade::stepFor(const AudioEngine& engine, double seconds) noexcept
{
    const double rate = engine.getSampleRate() > 0.0 ? engine.getSampleRate() : 48000.0;
    // At 48000 Hz, 0.005 s is 240 samples, so a step of 1/240; a ramp shorter than one sample
    // takes a single step.
    return (float) (1.0 / juce::jmax(1.0, rate * seconds));
}

int SceneFade::begin()
{
    ++generation;
    const auto serial = engine.setOutputFade(0.0f, stepFor(engine, downSeconds));
    engine.awaitAudioThread([this, serial] { return engine.outputFadeReached(serial); });
    return generation;
}

void SceneFade::end(int ending)
{
    delayedCalls.after(holdMs,
                       [this, ending]
                       {
                           if (generation == ending)
                               engine.setOutputFade(1.0f, stepFor(engine, upSeconds));
                       });
}
