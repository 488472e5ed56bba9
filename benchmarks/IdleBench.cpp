// The idle mixer: the built program on a display and a JACK server (dummy driver) of its own, its
// recent project a mixer of the argument's strips with their meters running, weighed once it has
// settled after the start, the server at 128 frames a period. cpu_percent (and idlePercent) is its CPU time
// over 20 s as a share of one core (every thread of the process, to the nanosecond from the scheduler's own
// count); rss_mib and pss_mib its memory at the end of that time. The same span split by thread goes to the
// standard error (threads of one name summed, with their wakes a second: a resting program's cost is
// mostly its wakes) and into a counter per thread, and the message thread's share
// is the counter cpu_main_percent. With bridge 1 the program runs with the desktop's accessibility service
// switched on (a bus of the case's own) and one screen-reader client, which has walked its whole window once,
// as a screen reader's first look does; its bridge then publishes and looks for changes on its own timer.
//
// With TESSARO_BENCH_PEER naming another build of the program, each round runs both, one after the
// other and in turns first, so both meet the same load of a shared machine; peer_cpu_percent is the
// other build's figure and every figure is the median of TESSARO_BENCH_ROUNDS rounds (3 with a peer,
// else 1). load_average is the machine's one-minute load over the rounds. display_hz is the refresh rate
// the framework finds for the display (0 for Xvfb's own mode, where it paces its frames at 100 a second;
// TESSARO_BENCH_REFRESH_HZ gives the display a mode of that rate and a work area, as a real desktop has).
#include <benchmark/benchmark.h>

#include "DisplayRefresh.h"
#include "ProgramRun.h"
#include "support/AccessibilityBus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

/** One span of the program's run: every thread's CPU share of one core in percent (threads of one name
    summed, the largest first), the whole process's and the main (message) thread's. */
struct Span
{
    std::vector<std::pair<juce::String, double>> threads;
    /** Each name's runs on a processor a second (its wakes), in the order of `threads`. */
    std::vector<double> wakes;
    double whole = -1.0, main = 0.0;
    /** Threads that ended within the span; their last part is not in the figures. */
    int ended = 0;
};

Span spanOver(int pid, std::chrono::milliseconds length)
{
    Span span;
    const auto before = ProcessFigures::threadCpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(length);
    const auto after = ProcessFigures::threadCpuSeconds(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (before.empty() || after.empty())
        return span;
    std::map<juce::String, double> byName, wakesByName;
    double whole = 0.0;
    for (const auto& t : after)
    {
        // A thread started within the span counts from nothing.
        double spent = t.seconds;
        auto runs = t.runs;
        for (const auto& b : before)
            if (b.id == t.id)
            {
                spent -= b.seconds;
                runs -= b.runs;
            }
        const double share = 100.0 * spent / wall;
        whole += share;
        if (t.id == pid)
            span.main = share;
        const auto name = t.id == pid ? juce::String("(main) ") + t.name : t.name;
        byName[name] += share;
        wakesByName[name] += (double) runs / wall;
    }
    for (const auto& b : before)
        span.ended += std::none_of(after.begin(), after.end(), [&](const auto& t) { return t.id == b.id; });
    span.whole = whole;
    span.threads.assign(byName.begin(), byName.end());
    std::sort(span.threads.begin(), span.threads.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [name, share] : span.threads)
        span.wakes.push_back(wakesByName[name]);
    return span;
}

/** Waits until the start's one-off work (the splash's fade, the first paints, the late loads) is over,
    which costs several times the rest in the first seconds: three successive seconds that cost about the
    same, within 0.3 points of a core or 15 % of their mean, whichever is more (a shared machine moves
    a resting second by that much). At most a minute; the seconds seen go to the standard error. */
void settle(int pid)
{
    std::vector<double> seconds;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end)
    {
        const double share = spanOver(pid, std::chrono::seconds(1)).whole;
        if (share < 0.0)
            return;
        seconds.push_back(share);
        if (seconds.size() < 3)
            continue;
        const auto last = seconds.end() - 3;
        const auto [low, high] = std::minmax_element(last, seconds.end());
        const double mean = (*low + *high) / 2.0;
        if (*high - *low <= std::max(0.3, 0.15 * mean))
            break;
    }
    std::fprintf(stderr, "  settled after %d s:", (int) seconds.size());
    for (const double share : seconds)
        std::fprintf(stderr, " %.2f", share);
    std::fprintf(stderr, "\n");
}

/** One run of the program at the path (the build's own when empty): started, settled and weighed. */
struct Weighing
{
    Span span;
    double rss = -1.0, pss = -1.0;
    bool ok = false;
};

Weighing weighOnce(benchmark::State& state, const juce::String& path, bool bridge)
{
    Weighing result;
    ProgramRun run((int) state.range(0));
    if (path.isNotEmpty())
        run.useProgram(path);
    ProgramRun::Windows windows;
    if (!run.startForCase(state, windows))
        return result;
    const int pid = run.processId();
    if (bridge)
    {
        juce::ChildProcess walker;
        AccessibilityBus::startWalk(walker);
        walker.waitForProcessToFinish(120000);
    }
    settle(pid);
    result.span = spanOver(pid, std::chrono::seconds(20));
    result.ok = result.span.whole >= 0.0 && ProcessFigures::memoryMiB(pid, result.rss, result.pss);
    run.quit();
    return result;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 != 0 ? values[half] : (values[half - 1] + values[half]) / 2.0;
}

void printSpan(const char* who, int round, const Weighing& w)
{
    std::fprintf(stderr, "  %s, round %d: %.3f %% (main %.3f %%)%s\n", who, round, w.span.whole, w.span.main,
                 w.span.ended > 0 ? ", some threads ended within the span" : "");
    for (size_t i = 0; i < w.span.threads.size(); ++i)
        if (const auto& [name, share] = w.span.threads[i]; share >= 0.005)
            std::fprintf(stderr, "    %6.3f  %6.0f wakes/s  %s\n", share, w.span.wakes[i], name.toRawUTF8());
}

/** The frames of the server's period: the block a live console runs at, as the engine's own cases
    use, so the audio thread wakes as often as it does on stage. */
constexpr int idlePeriodFrames = 128;

void IdleMixer(benchmark::State& state)
{
    JackTestServer::Options server;
    server.periodFrames = idlePeriodFrames;
    ProgramStage stage(state, server);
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
    const char* peerPath = std::getenv("TESSARO_BENCH_PEER");
    const juce::String peer = peerPath != nullptr ? juce::String(peerPath) : juce::String();
    const char* roundsText = std::getenv("TESSARO_BENCH_ROUNDS");
    const int rounds = juce::jmax(1, roundsText != nullptr ? juce::String(roundsText).getIntValue()
                                                           : (peer.isNotEmpty() ? 3 : 1));
    for (auto _ : state)
    {
        std::fprintf(stderr, "IdleMixer/%d/bridge:%d by thread (%% of one core):\n", (int) state.range(0),
                     bridge ? 1 : 0);
        std::vector<double> ours, oursMain, peers, peersMain, rss, pss, loads;
        std::map<juce::String, std::vector<double>> byThread;
        bool failed = false;
        for (int round = 0; round < rounds && !failed; ++round)
        {
            loads.push_back(ProcessFigures::loadAverage());
            // In turns first, so neither build always meets the machine as the other leaves it.
            for (int turn = 0; turn < (peer.isNotEmpty() ? 2 : 1) && !failed; ++turn)
            {
                const bool isPeer = peer.isNotEmpty() && (turn + round) % 2 != 0;
                const auto w = weighOnce(state, isPeer ? peer : juce::String(), bridge);
                if (!w.ok)
                {
                    failed = true;
                    break;
                }
                printSpan(isPeer ? "peer" : "this build", round + 1, w);
                (isPeer ? peers : ours).push_back(w.span.whole);
                (isPeer ? peersMain : oursMain).push_back(w.span.main);
                if (isPeer)
                    continue;
                rss.push_back(w.rss);
                pss.push_back(w.pss);
                for (const auto& [name, share] : w.span.threads)
                    byThread[name].push_back(share);
            }
        }
        if (failed)
        {
            state.SkipWithError("the program's figures could not be read");
            break;
        }
        state.SetIterationTime(20.0 * rounds);
        state.counters["cpu_percent"] = median(ours);
        // The same share under the name a script reads for every case; the case's name tells its
        // strips and whether the bridge runs.
        state.counters["idlePercent"] = median(ours);
        state.counters["cpu_main_percent"] = median(oursMain);
        state.counters["rss_mib"] = median(rss);
        state.counters["pss_mib"] = median(pss);
        state.counters["strips"] = (double) state.range(0);
        state.counters["load_average"] = median(loads);
        state.counters["display_hz"] = DisplayRefresh::currentHz();
        if (peer.isNotEmpty())
        {
            state.counters["peer_cpu_percent"] = median(peers);
            state.counters["peer_cpu_main_percent"] = median(peersMain);
        }
        // Every thread's share as a counter of its own (threads of one name summed; a round without
        // the thread counts it as nothing).
        for (auto& [name, shares] : byThread)
        {
            shares.resize(ours.size(), 0.0);
            if (const double share = median(shares); share >= 0.05)
                state.counters["cpu_thread " + name.toStdString()] = share;
        }
    }
}
} // namespace

BENCHMARK(IdleMixer)
    ->ArgNames({"strips", "bridge"})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({64, 0})
    ->Args({64, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
