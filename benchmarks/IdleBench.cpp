// The idle mixer: the built program on a display and a JACK server (dummy driver) of its own, its
// recent project a mixer of the argument's strips with their meters running, weighed once it has
// settled after the start. cpu_percent is its CPU time over 20 s as a share of one core (every thread
// of the process, from /proc/PID/stat); rss_mib and pss_mib its memory at the end of that time. The
// same span split by thread goes to the standard error (threads of one name summed), and the message
// thread's share is the counter cpu_main_percent. With bridge 1 the program runs with the desktop's
// accessibility service switched on (a bus of the case's own) and one screen-reader client, which has
// walked its whole window once, as a screen reader's first look does; its bridge then publishes and
// looks for changes on its own timer.
#include <benchmark/benchmark.h>

#include "ProgramRun.h"
#include "support/AccessibilityBus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>
#include <vector>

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

/** The process's threads by name (one name's threads summed) with their CPU share of one core over the
    span, the largest first; mainShare is the main (message) thread's. */
std::vector<std::pair<juce::String, double>> threadPercentsOver(int pid, std::chrono::milliseconds span,
                                                                double& mainShare, double& wholeShare)
{
    const auto before = ProcessFigures::threadCpuSeconds(pid);
    const double wholeBefore = ProcessFigures::cpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(span);
    const auto after = ProcessFigures::threadCpuSeconds(pid);
    const double wholeAfter = ProcessFigures::cpuSeconds(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    wholeShare = wholeBefore < 0.0 || wholeAfter < 0.0 ? -1.0 : 100.0 * (wholeAfter - wholeBefore) / wall;
    mainShare = 0.0;
    std::map<juce::String, double> byName;
    for (const auto& t : after)
    {
        double spent = t.seconds;
        for (const auto& b : before)
            if (b.id == t.id)
                spent -= b.seconds;
        const double share = 100.0 * spent / wall;
        if (t.id == pid)
            mainShare = share;
        byName[t.id == pid ? juce::String("(main) ") + t.name : t.name] += share;
    }
    std::vector<std::pair<juce::String, double>> sorted(byName.begin(), byName.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

void IdleMixer(benchmark::State& state)
{
    ProgramStage stage(state);
    if (!stage.ready())
        return;
    const bool bridge = state.range(1) != 0;
    // Before the program starts: it finds the service through the environment it inherits.
    std::optional<AccessibilityBus> bus;
    if (bridge)
    {
        bus.emplace();
        if (!bus->waitUntilReady())
        {
            state.SkipWithError("no accessibility bus launcher");
            return;
        }
    }
    for (auto _ : state)
    {
        ProgramRun run((int) state.range(0));
        ProgramRun::Windows windows;
        if (!run.startForCase(state, windows))
            break;
        const int pid = run.processId();
        if (bridge)
        {
            juce::ChildProcess walker;
            AccessibilityBus::startWalk(walker);
            walker.waitForProcessToFinish(120000);
        }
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
        double mainShare = 0.0, cpu = -1.0;
        const auto threads = threadPercentsOver(pid, std::chrono::seconds(20), mainShare, cpu);
        std::fprintf(stderr, "IdleMixer/%d/bridge:%d by thread (%% of one core):\n", (int) state.range(0),
                     bridge ? 1 : 0);
        for (const auto& [name, share] : threads)
            if (share >= 0.005)
                std::fprintf(stderr, "  %6.2f  %s\n", share, name.toRawUTF8());
        double rss = -1, pss = -1;
        if (cpu < 0.0 || !ProcessFigures::memoryMiB(pid, rss, pss))
        {
            state.SkipWithError("the program's figures could not be read");
            break;
        }
        state.SetIterationTime(20.0);
        state.counters["cpu_percent"] = cpu;
        state.counters["cpu_main_percent"] = mainShare;
        state.counters["rss_mib"] = rss;
        state.counters["pss_mib"] = pss;
        state.counters["strips"] = (double) run.strips();
        // Every thread's share as a counter of its own (threads of one name summed).
        for (const auto& [name, share] : threads)
            if (share >= 0.05)
                state.counters["cpu_thread " + name.toStdString()] = share;
        run.quit();
    }
}
} // namespace

BENCHMARK(IdleMixer)
    ->ArgNames({"strips", "bridge"})
    ->Args({8, 0})
    ->Args({64, 0})
    ->Args({64, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
