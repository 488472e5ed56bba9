#include "projects/SceneFade.h"

#include "app/DelayedCall.h"
#include "engine/AudioEngine.h"

SceneFade::SceneFade(AudioEngine& engine) : state(std::make_shared<State>(State{engine})) {}

SceneFade::~SceneFade()
{
    // A fade-in still waiting must not find the engine gone; the output goes back up at once.
    state->engine.setOutputFade(1.0f, 1.0f);
}

float SceneFade::stepFor(const AudioEngine& engine, double seconds) noexcept
{
    const double rate = engine.getSampleRate() > 0.0 ? engine.getSampleRate() : 48000.0;
    return (float) (1.0 / juce::jmax(1.0, rate * seconds));
}

int SceneFade::begin()
{
    auto& engine = state->engine;
    const int generation = ++state->generation;
    const auto serial = engine.setOutputFade(0.0f, stepFor(engine, downSeconds));
    engine.awaitAudioThread([&engine, serial] { return engine.outputFadeReached(serial); });
    return generation;
}

void SceneFade::end(int generation)
{
    DelayedCall::after(holdMs,
                       [weak = std::weak_ptr<State>(state), generation]
                       {
                           auto s = weak.lock();
                           if (s == nullptr || s->generation != generation)
                               return;
                           s->engine.setOutputFade(1.0f, stepFor(s->engine, upSeconds));
                       });
}
