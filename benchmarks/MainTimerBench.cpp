// The main window's timer with 64 strips: one iteration is one tick, so the mean covers the phased
// jobs in their share (the MIDI routes every 15th tick); the reconciliation is also timed alone.
// The mixer runs on a fresh home folder and without an audio device, as on a machine without sound.
#include <benchmark/benchmark.h>

#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

namespace
{
constexpr int stripsWanted = 64;

std::unique_ptr<MainComponent> mixerOf64Strips()
{
    juce::MessageManager::getInstance();
    auto main = std::make_unique<SessionMain>();
    main->setSize(1920, 1080);
    for (int number = 5; (int) main->getStrips().size() < stripsWanted; ++number)
        main->appendStrip(ChannelType::audio, number);
    main->layoutStrips();
    return main;
}

void MainTimerTick(benchmark::State& state)
{
    TempHome home;
    auto main = mixerOf64Strips();
    for (auto _ : state)
        main->mainTick();
    state.counters["strips"] = (double) main->getStrips().size();
}

void MainTimerMidiReconcile(benchmark::State& state)
{
    TempHome home;
    auto main = mixerOf64Strips();
    for (auto _ : state)
        main->reconcileMidiInputs();
}
} // namespace

BENCHMARK(MainTimerTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(MainTimerMidiReconcile)->Unit(benchmark::kMicrosecond);
