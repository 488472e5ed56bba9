// The built program's start on a display and a JACK server (dummy driver) of its own: from the process
// start to the splash shown and to the main window shown, on a fresh home folder whose recent project
// holds the mixer (the argument is its strip count). Each repetition is one start; the median of the
// repetitions is the figure.
#include <benchmark/benchmark.h>

#include "ProgramRun.h"
#include "app/VellSplash.h"

#include <algorithm>

namespace
{
void ApplicationStart(benchmark::State& state)
{
    ProgramStage stage(state);
    if (!stage.ready())
        return;
    for (auto _ : state)
    {
        ProgramRun run((int) state.range(0));
        ProgramRun::Windows s;
        if (!run.startForCase(state, s))
            break;
        state.SetIterationTime(s.mainMs / 1000.0);
        state.counters["splash_ms"] = s.splashMs;
        state.counters["main_window_ms"] = s.mainMs;
        // The main window waits for the splash's fixed hold; what the mixer takes beyond it is the wait
        // a user sees (none when it was ready within the hold: the two map events are a few ms apart).
        state.counters["beyond_hold_ms"] = std::max(0.0, s.mainMs - s.splashMs - (double) VellSplash::holdMs);
        state.counters["strips"] = (double) run.strips();
        run.quit();
    }
}
} // namespace

// splash_ms is the start itself; main_window_ms follows the splash's three-second hold.
BENCHMARK(ApplicationStart)
    ->Arg(8)
    ->Arg(64)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
