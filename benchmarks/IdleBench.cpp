// The idle mixer: the built program on a display and a JACK server (dummy driver) of its own, its
// recent project a mixer of the argument's strips with their meters running, weighed once it has
// settled after the start. cpu_percent is its CPU time over 20 s as a share of one core (every thread
// of the process, from /proc/PID/stat); rss_mib and pss_mib its memory at the end of that time.
#include <benchmark/benchmark.h>

#include "ProgramRun.h"

#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

/** The process's CPU share of one core over the span, in percent; negative when it cannot be read. */
double cpuPercentOver(int pid, std::chrono::milliseconds span)
{
    const double before = ProcessFigures::cpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(span);
    const double after = ProcessFigures::cpuSeconds(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return before < 0.0 || after < 0.0 ? -1.0 : 100.0 * (after - before) / wall;
}

void IdleMixer(benchmark::State& state)
{
    ProgramStage stage(state);
    if (!stage.ready())
        return;
    for (auto _ : state)
    {
        ProgramRun run((int) state.range(0));
        ProgramRun::Windows windows;
        if (!run.startForCase(state, windows))
            break;
        const int pid = run.processId();
        // Settled: the splash has faded and the start's one-off work is done, so two successive
        // seconds cost about the same (within a point of a core); at most 30 s.
        double previous = cpuPercentOver(pid, std::chrono::seconds(2));
        for (int step = 0; step < 15; ++step)
        {
            const double now = cpuPercentOver(pid, std::chrono::seconds(2));
            if (now < 0.0 || std::abs(now - previous) < 1.0)
                break;
            previous = now;
        }
        const double cpu = cpuPercentOver(pid, std::chrono::seconds(20));
        double rss = -1, pss = -1;
        if (cpu < 0.0 || !ProcessFigures::memoryMiB(pid, rss, pss))
        {
            state.SkipWithError("the program's figures could not be read");
            break;
        }
        state.SetIterationTime(20.0);
        state.counters["cpu_percent"] = cpu;
        state.counters["rss_mib"] = rss;
        state.counters["pss_mib"] = pss;
        state.counters["strips"] = (double) run.strips();
        run.quit();
    }
}
} // namespace

BENCHMARK(IdleMixer)->Arg(8)->Arg(64)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
