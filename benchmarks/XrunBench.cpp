// Xruns of the whole program beside a trivial JACK client: one JACK server on the dummy driver at 128
// frames, the built program on it with 64 strips (idle, or the realistic live mix: a Gate, an EQ and a
// Compressor on every strip) and, on the same server at the same time, a client that only copies its
// two inputs to its two outputs. The server names the client that had not finished when a cycle ended;
// over 30 s, once the program has settled, the case counts those lines for each of the two
// ("program_xruns", "trivial_xruns"), the ones of them still running rather than not yet woken
// ("program_running", "trivial_running"), the xruns the server reported to its clients
// ("server_xruns") and the machine's load at the end ("load1"). The server runs without real-time
// scheduling, as the tests' servers do, or with it, as jackd's own default gives it (realtime 0 or 1).
//
// A dummy server that wakes past a cycle's deadline says so ("JackTimedDriver::Process XRun") and
// starts the next cycle at once: that cycle's check finds whichever client is still in its block, so
// the longer block is caught there however punctually it was woken. The log is followed while the case
// runs and each line stamped as it comes: "server_late" counts those late wakes of the server, and
// "program_after_late" and "trivial_after_late" the xruns of each client found within a millisecond
// after one, the part of the counts that the server's own lateness lays on them.
//
// A third client on the server does the trivial one's copy and then waits on the clock for as long as
// the program's audio thread ran per cycle over the last second, less the trivial client's own run
// ("program_block_us", "trivial_block_us"): the peer doing the same work in time, with nothing else of
// the program (its faults, waits, priority or memory). Its xruns are "same_xruns", "same_running" and
// "same_after_late"; the program's beside them show what the program loses beyond the length of its
// blocks.
//
// The counts alone are few and follow the machine's load, so the cycles are also looked at one by one,
// the same cycles for every client: a watcher reads each client's process thread's schedstat every few
// hundred µs and takes each burst of its running as one cycle, its run ("*_run_p50", "_p99", "_max", in
// µs) and the time it was ready but not yet running ("*_wait_…", the lateness the scheduler lays on it:
// priority, a busy processor). The watcher itself runs without real-time scheduling and its reads may
// come milliseconds apart ("watch_gap_max_us"), so a burst may hold several cycles: the kernel's count
// of the thread's arrivals on a processor tells them, and a burst with more than one is left out of the
// cycles and counted apart ("*_many_wakes", its longest run "*_many_wakes_run_max"), as is a block that
// waited or was pushed off its processor on the way. The two trivial clients also time themselves: their
// process callback's start after the cycle's start ("trivial_start_…", "same_start_…") and its length
// ("trivial_len_…").
// Over the measured seconds the program's audio thread's page faults ("program_minflt", "_majflt"),
// its switches forced by the scheduler ("program_nvcsw") and its real-time priority beside the trivial
// client's ("program_rtprio", "trivial_rtprio") tell what else might make it late. Where the server
// gives its clients no real-time scheduling the program raises its audio thread to it itself, and both
// peers then raise theirs alike, so all three run at the same priority; "xrunRatio" is the program's
// xruns over the trivial client's. Once the program has
// settled its audio thread touches no new memory, so its minor faults are pages of the heap that the
// kernel's compaction moved meanwhile: each one waits for the compaction thread to finish the move,
// tens of µs on a quiet machine and milliseconds on a loaded one, where that thread waits for a processor
// at normal priority.
//
// The server signals its clients one after the other in the order of the numbers it gave them as they
// opened, and a cycle it starts late is checked at once by the next one, which catches the client
// signalled last in its block more often than the others: the two peers are opened before the program
// and signalled before it for the first half of each round, then opened again behind it for the second
// ("*_xruns_peers_ahead", "*_xruns_peers_behind").
//
// TESSARO_XRUN_SECONDS (30 by default) sets the measured seconds of a round and TESSARO_XRUN_ROUNDS (1)
// the rounds, each with a fresh start of the program; counts and distributions are over all rounds.
#include <benchmark/benchmark.h>

#include "ProgramRun.h"
#include "engine/AudioThreadPriority.h"
#include "effects/framework/EffectTypes.h"
#include "support/TempFolder.h"

#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace
{
constexpr int xrunPeriod = 128;

/** A distribution of times in whole µs, up to a bound past which they share the last bin, filled by one
    thread while others may read it: nothing allocates, locks or waits, so a process callback fills it. */
class MicrosHistogram
{
public:
    static constexpr int bins = 4000;

    void add(juce::int64 us) noexcept
    {
        const auto value = juce::jmax((juce::int64) 0, us);
        counts[(size_t) juce::jmin(value, (juce::int64) bins - 1)].fetch_add(1, std::memory_order_relaxed);
        if (value > highest.load(std::memory_order_relaxed))
            highest.store(value, std::memory_order_relaxed);
        total.fetch_add(1, std::memory_order_relaxed);
    }

    void addFrom(const MicrosHistogram& other) noexcept
    {
        for (size_t b = 0; b < counts.size(); ++b)
            counts[b].fetch_add(other.counts[b].load(), std::memory_order_relaxed);
        highest.store(juce::jmax(highest.load(), other.highest.load()));
        total.fetch_add(other.total.load());
    }

    juce::int64 size() const noexcept { return total.load(); }
    juce::int64 max() const noexcept { return highest.load(); }

    /** The least time at or below which the given share of the values lie, in µs; 0 when empty. */
    double percentile(double share) const noexcept
    {
        const auto all = total.load();
        if (all == 0)
            return 0.0;
        const auto wanted = (juce::int64) std::ceil(share * (double) all);
        juce::int64 seen = 0;
        for (size_t b = 0; b < counts.size(); ++b)
        {
            seen += counts[b].load(std::memory_order_relaxed);
            if (seen >= wanted)
                return (double) b;
        }
        return (double) (bins - 1);
    }

private:
    std::array<std::atomic<juce::int64>, bins> counts{};
    std::atomic<juce::int64> highest{0};
    std::atomic<juce::int64> total{0};
};

/** Sets the p50, p99 and max of a distribution as counters named after the prefix. */
void setDistribution(benchmark::State& state, const std::string& prefix, const MicrosHistogram& values)
{
    state.counters[prefix + "_p50"] = values.percentile(0.50);
    state.counters[prefix + "_p99"] = values.percentile(0.99);
    state.counters[prefix + "_max"] = (double) values.max();
}

/** A client that copies its inputs to its outputs and counts the xruns the server reports; it may also
    spend a given time in every cycle (a wait on the clock), and it tells its process thread and how
    many cycles it ran. */
class TrivialClient
{
public:
    static constexpr const char* trivialName = "trivial-client";
    static constexpr const char* sameBlockName = "same-block-client";

    explicit TrivialClient(const char* name)
    {
        jack_status_t status{};
        client = jack_client_open(name, JackNoStartServer, &status);
        if (client == nullptr)
            return;
        for (int c = 0; c < 2; ++c)
        {
            ins[c] = jack_port_register(client, ("in_" + std::to_string(c + 1)).c_str(),
                                        JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
            outs[c] = jack_port_register(client, ("out_" + std::to_string(c + 1)).c_str(),
                                         JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        }
        jack_set_process_callback(client, &TrivialClient::process, this);
        jack_set_xrun_callback(client, &TrivialClient::xrun, this);
        jack_activate(client);
    }

    ~TrivialClient()
    {
        if (client != nullptr)
        {
            jack_deactivate(client);
            jack_client_close(client);
        }
    }

    bool isOpen() const noexcept { return client != nullptr; }
    int xruns() const noexcept { return xrunCount.load(); }
    /** The kernel's id of the process thread, 0 before its first cycle. */
    int threadId() const noexcept { return thread.load(); }
    juce::int64 cycles() const noexcept { return cycleCount.load(); }
    /** The time each cycle spends after its copy, in ns. */
    void setSpin(juce::int64 ns) noexcept { spinNs.store(juce::jmax((juce::int64) 0, ns)); }
    /** Whether the cycles' start and length go into `startUs` and `lengthUs`. */
    void setTiming(bool on) noexcept { timing.store(on); }

    /** The process callback's start after its cycle's start and its length, in µs. */
    MicrosHistogram startUs, lengthUs;

private:
    static int process(jack_nframes_t frames, void* self)
    {
        auto& me = *static_cast<TrivialClient*>(self);
        const auto start = std::chrono::steady_clock::now();
        const auto wokenAt = jack_get_time();
        if (me.thread.load(std::memory_order_relaxed) == 0)
        {
            matchProgramPriority();
            me.thread.store((int) ::gettid());
        }
        for (int c = 0; c < 2; ++c)
        {
            const auto* in = static_cast<const float*>(jack_port_get_buffer(me.ins[c], frames));
            auto* out = static_cast<float*>(jack_port_get_buffer(me.outs[c], frames));
            std::copy(in, in + frames, out);
        }
        const auto until = start + std::chrono::nanoseconds(me.spinNs.load(std::memory_order_relaxed));
        while (std::chrono::steady_clock::now() < until)
        {
        }
        jack_nframes_t cycleFrames = 0;
        jack_time_t cycleStart = 0, nextStart = 0;
        float periodUs = 0.0f;
        if (me.timing.load(std::memory_order_relaxed) &&
            jack_get_cycle_times(me.client, &cycleFrames, &cycleStart, &nextStart, &periodUs) == 0)
        {
            me.startUs.add((juce::int64) wokenAt - (juce::int64) cycleStart);
            me.lengthUs.add((juce::int64)(jack_get_time() - wokenAt));
        }
        me.cycleCount.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }

    /** Does to this process thread what the program does to its own on its first block: where the server
        gave it no real-time scheduling, raises it to first-in-first-out at the priority the program takes
        then, so the peers are not measured at a priority below the program's. Thread: the process
        thread, on its first cycle. */
    static void matchProgramPriority() noexcept
    {
        const int policy = sched_getscheduler(0);
        if (policy == SCHED_FIFO || policy == SCHED_RR)
            return;
        sched_param param{};
        param.sched_priority = AudioThreadPriority::fallbackPriority;
        sched_setscheduler(0, SCHED_FIFO, &param);
    }

    static int xrun(void* self)
    {
        static_cast<TrivialClient*>(self)->xrunCount.fetch_add(1);
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* ins[2]{};
    jack_port_t* outs[2]{};
    std::atomic<int> xrunCount{0};
    std::atomic<int> thread{0};
    std::atomic<juce::int64> cycleCount{0};
    std::atomic<juce::int64> spinNs{0};
    std::atomic<bool> timing{false};
};

/** The time a thread has run on a processor so far, in ns (the kernel's schedstat); -1 when unreadable. */
juce::int64 runNs(int pid, int tid)
{
    const auto text = juce::File("/proc/" + juce::String(pid) + "/task/" + juce::String(tid) + "/schedstat")
                          .loadFileAsString();
    return text.isEmpty() ? -1 : text.upToFirstOccurrenceOf(" ", false, false).getLargeIntValue();
}

/** The fields of a thread's stat line after its command name (which may hold spaces): the line's Nth
    field is at N - 3. */
juce::StringArray statFieldsOf(int pid, int tid)
{
    return juce::StringArray::fromTokens(
        juce::File("/proc/" + juce::String(pid) + "/task/" + juce::String(tid) + "/stat")
            .loadFileAsString()
            .fromLastOccurrenceOf(")", false, false)
            .trim(),
        " ", "");
}

/** What the kernel counts for one thread that might make it late. */
struct ThreadCounts
{
    juce::int64 minorFaults = 0, majorFaults = 0, forcedSwitches = 0;
    int realtimePriority = 0;
};

ThreadCounts countsOf(int pid, int tid)
{
    ThreadCounts counts;
    const auto fields = statFieldsOf(pid, tid);
    if (fields.size() > 38)
    {
        counts.minorFaults = fields[7].getLargeIntValue();
        counts.majorFaults = fields[9].getLargeIntValue();
        counts.realtimePriority = fields[37].getIntValue();
    }
    juce::StringArray status;
    status.addLines(juce::File("/proc/" + juce::String(pid) + "/task/" + juce::String(tid) + "/status")
                        .loadFileAsString());
    for (const auto& line : status)
        if (line.startsWith("nonvoluntary_ctxt_switches:"))
            counts.forcedSwitches = line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
    return counts;
}

/** The program's audio thread: its one thread of first-in-first-out scheduling; 0 when none is. */
int realtimeThreadOf(int pid)
{
    for (const auto& task : juce::File("/proc/" + juce::String(pid) + "/task")
                                .findChildFiles(juce::File::findDirectories, false))
    {
        const int tid = task.getFileName().getIntValue();
        const auto fields = statFieldsOf(pid, tid);
        if (fields.size() > 38 && fields[38].getIntValue() == SCHED_FIFO)
            return tid;
    }
    return 0;
}

/** Each watched thread's cycles one by one, read from outside in its schedstat every few hundred µs: a
    burst of running, ended by two reads in a row that find no change, is one cycle; its time on a
    processor and the time it was ready but not yet on one go into that thread's distributions. Thread:
    its own, from start to stop. */
class ThreadWatch
{
public:
    struct Watched
    {
        MicrosHistogram runUs, waitUs;
        /** Bursts in which the thread was put on a processor more than once, kept apart from the cycles:
            reads that came late hold several cycles in one (the watcher is not real-time), or a block
            waited or was pushed off its processor on the way. */
        MicrosHistogram manyWakesRunUs;
        /** The longest time between two rounds of reads, in µs: past a cycle, bursts may hold several. */
        juce::int64 longestGapUs = 0;
    };

    /** The threads as (process id, thread id). */
    explicit ThreadWatch(const std::vector<std::pair<int, int>>& threads)
    {
        for (const auto& [pid, tid] : threads)
        {
            auto state = std::make_unique<State>();
            state->fd = ::open(
                ("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat").c_str(),
                O_RDONLY | O_CLOEXEC);
            states.push_back(std::move(state));
        }
    }

    ~ThreadWatch()
    {
        stop();
        for (const auto& state : states)
            if (state->fd >= 0)
                ::close(state->fd);
    }

    void start()
    {
        reader = std::thread([this] { follow(); });
    }

    void stop()
    {
        if (!reader.joinable())
            return;
        stopping.store(true);
        reader.join();
    }

    const Watched& of(size_t index) const { return states[index]->watched; }

private:
    struct State
    {
        int fd = -1;
        bool known = false, inBurst = false;
        int quietReads = 0;
        juce::int64 runNs = 0, waitNs = 0, burstRunNs = 0, burstWaitNs = 0;
        juce::int64 wakes = 0, burstWakes = 0;
        Watched watched;
    };

    static bool read(int fd, juce::int64& runNs, juce::int64& waitNs, juce::int64& wakes)
    {
        char text[128];
        const auto got = ::pread(fd, text, sizeof(text) - 1, 0);
        if (got <= 0)
            return false;
        text[got] = '\0';
        long long run = 0, wait = 0, onProcessor = 0;
        if (std::sscanf(text, "%lld %lld %lld", &run, &wait, &onProcessor) != 3)
            return false;
        runNs = run;
        waitNs = wait;
        wakes = onProcessor;
        return true;
    }

    void follow()
    {
        auto lastRound = std::chrono::steady_clock::now();
        while (!stopping.load())
        {
            const auto now = std::chrono::steady_clock::now();
            const auto gapUs = std::chrono::duration_cast<std::chrono::microseconds>(now - lastRound).count();
            lastRound = now;
            for (const auto& state : states)
            {
                juce::int64 run = 0, wait = 0, wakes = 0;
                if (state->fd < 0 || !read(state->fd, run, wait, wakes))
                    continue;
                if (state->known)
                    state->watched.longestGapUs =
                        juce::jmax(state->watched.longestGapUs, (juce::int64) gapUs);
                const bool changed = run != state->runNs || wait != state->waitNs;
                if (state->known && changed)
                {
                    if (!state->inBurst)
                        state->burstRunNs = state->burstWaitNs = state->burstWakes = 0;
                    state->inBurst = true;
                    state->quietReads = 0;
                    state->burstRunNs += run - state->runNs;
                    state->burstWaitNs += wait - state->waitNs;
                    state->burstWakes += wakes - state->wakes;
                }
                else if (state->inBurst && ++state->quietReads >= 2)
                {
                    state->inBurst = false;
                    if (state->burstWakes > 1)
                    {
                        state->watched.manyWakesRunUs.add(state->burstRunNs / 1000);
                    }
                    else
                    {
                        state->watched.runUs.add(state->burstRunNs / 1000);
                        state->watched.waitUs.add(state->burstWaitNs / 1000);
                    }
                }
                state->known = true;
                state->runNs = run;
                state->waitNs = wait;
                state->wakes = wakes;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }

    std::vector<std::unique_ptr<State>> states;
    std::atomic<bool> stopping{false};
    std::thread reader;
};

/** Keeps the same-block client's cycles as long as the program's blocks: once a second, its spin becomes
    the program's audio thread's run time per cycle over that second, less the trivial client's own. */
class SameBlock
{
public:
    SameBlock(int programPid, const TrivialClient& trivialClient, TrivialClient& sameBlockClient)
        : pid(programPid), trivial(trivialClient), peer(sameBlockClient)
    {
    }

    /** Follows the program for the given seconds, one second at a time. */
    void follow(int seconds)
    {
        for (int s = 0; s < seconds; ++s)
        {
            if (audioThread == 0)
                audioThread = realtimeThreadOf(pid);
            const auto programBefore = audioThread != 0 ? runNs(pid, audioThread) : -1;
            const auto trivialBefore = runNs((int) ::getpid(), trivial.threadId());
            const auto cyclesBefore = trivial.cycles();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const auto cycles = trivial.cycles() - cyclesBefore;
            const auto programNow = audioThread != 0 ? runNs(pid, audioThread) : -1;
            const auto trivialNow = runNs((int) ::getpid(), trivial.threadId());
            if (cycles <= 0 || programBefore < 0 || programNow < 0 || trivialBefore < 0 || trivialNow < 0)
                continue;
            const auto programPerCycle = (programNow - programBefore) / cycles;
            const auto trivialPerCycle = (trivialNow - trivialBefore) / cycles;
            peer.setSpin(programPerCycle - trivialPerCycle);
            programUs.push_back((double) programPerCycle * 1.0e-3);
            trivialUs.push_back((double) trivialPerCycle * 1.0e-3);
        }
    }

    void clear()
    {
        programUs.clear();
        trivialUs.clear();
    }

    static double mean(const std::vector<double>& values)
    {
        double sum = 0.0;
        for (const double v : values)
            sum += v;
        return values.empty() ? 0.0 : sum / (double) values.size();
    }

    /** The program's audio thread, once found; 0 before. */
    int programThread() const noexcept { return audioThread; }

    std::vector<double> programUs, trivialUs;

private:
    const int pid;
    const TrivialClient& trivial;
    TrivialClient& peer;
    int audioThread = 0;
};

/** The server's "client = NAME was not finished, state = STATE" lines and its own late wakes, followed in
    the log while a case runs: for each client, how many, how many of them still running, and how many
    came within a millisecond after a late wake of the server. Thread: its own, from start to stop. */
class LateClients
{
public:
    explicit LateClients(const juce::File& logFile) : log(logFile) {}
    ~LateClients() { stop(); }

    /** Starts following the log from its present end. */
    void start()
    {
        from = log.getSize();
        reader = std::thread([this] { follow(); });
    }

    /** Stops following after a last read. */
    void stop()
    {
        if (!reader.joinable())
            return;
        stopping.store(true);
        reader.join();
    }

    std::map<std::string, int> late, running, afterServerLate;
    int serverLate = 0;

private:
    using Clock = std::chrono::steady_clock;

    void follow()
    {
        const std::regex client("client = (.*) was not finished, state = (\\w+)");
        std::string pending;
        std::optional<Clock::time_point> lastServerLate;
        for (bool last = false; !last;)
        {
            last = stopping.load();
            std::string text;
            {
                juce::FileInputStream in(log);
                if (in.openedOk() && in.getTotalLength() > from)
                {
                    in.setPosition(from);
                    text = in.readString().toStdString();
                    from = in.getPosition();
                }
            }
            const auto now = Clock::now();
            pending += text;
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n'))
            {
                const auto line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.find("JackTimedDriver::Process XRun") != std::string::npos)
                {
                    ++serverLate;
                    lastServerLate = now;
                    continue;
                }
                std::smatch match;
                if (!std::regex_search(line, match, client))
                    continue;
                const auto name = match[1].str();
                ++late[name];
                if (match[2].str() == "Running")
                    ++running[name];
                if (lastServerLate && now - *lastServerLate <= std::chrono::milliseconds(1))
                    ++afterServerLate[name];
            }
            if (!last)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    const juce::File log;
    juce::int64 from = 0;
    std::atomic<bool> stopping{false};
    std::thread reader;
};

int countFor(const std::map<std::string, int>& counts, const std::string& name)
{
    const auto found = counts.find(name);
    return found != counts.end() ? found->second : 0;
}

/** The sum of the counts of every client but the named ones. */
int countBut(const std::map<std::string, int>& counts, std::initializer_list<std::string> names)
{
    int sum = 0;
    for (const auto& [client, count] : counts)
        if (std::find(names.begin(), names.end(), client) == names.end())
            sum += count;
    return sum;
}

double loadAverage()
{
    return juce::File("/proc/loadavg")
        .loadFileAsString()
        .upToFirstOccurrenceOf(" ", false, false)
        .getDoubleValue();
}

/** A positive whole number from the environment, or the fallback. */
int settingOf(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

/** Clients opened and never activated: they hold the server's lowest free client numbers, which it
    hands out in turn and signals its clients by, so the clients opened after them come behind a client
    opened before. */
class HeldClientNumbers
{
public:
    explicit HeldClientNumbers(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            jack_status_t status{};
            if (auto* client =
                    jack_client_open(("held-number-" + std::to_string(i)).c_str(),
                                     (jack_options_t) (JackNoStartServer | JackUseExactName), &status))
                clients.push_back(client);
        }
    }

    ~HeldClientNumbers()
    {
        for (auto* client : clients)
            jack_client_close(client);
    }

    HeldClientNumbers(const HeldClientNumbers&) = delete;
    HeldClientNumbers& operator=(const HeldClientNumbers&) = delete;

private:
    std::vector<jack_client_t*> clients;
};

/** What the case adds up over its rounds and their two halves. */
struct XrunFigures
{
    std::map<std::string, double> sums;
    std::vector<double> programUs, trivialUs;
    MicrosHistogram programRun, programWait, trivialRun, trivialWait, sameRun, sameWait;
    MicrosHistogram programManyWakes, trivialManyWakes, sameManyWakes;
    MicrosHistogram trivialStart, trivialLength, sameStart, sameLength;
    ThreadCounts programCounts;
    int trivialPriority = 0;
};

/** Measures the given seconds of the running program beside the two peers and adds them to the figures,
    the xruns also under the name ending in `half` (which side of the program the peers are signalled
    on); false, with the case marked failed, when a client's process thread is not found. */
bool measureHalf(benchmark::State& state, const juce::File& serverLog, ProgramRun& run,
                 TrivialClient& trivial, TrivialClient& sameBlock, int seconds, const std::string& half,
                 XrunFigures& figures)
{
    // The start's one-off work (the splash, the first layout, the strips' first meters) or the peers'
    // new start done, and the same-block client's cycles brought to the program's length meanwhile.
    SameBlock follower(run.processId(), trivial, sameBlock);
    follower.follow(8);
    follower.clear();
    const int programThread = follower.programThread();
    if (programThread == 0 || trivial.threadId() == 0 || sameBlock.threadId() == 0)
    {
        state.SkipWithError("the clients' process threads were not found");
        return false;
    }
    const int self = (int) ::getpid();
    ThreadWatch watch(
        {{run.processId(), programThread}, {self, trivial.threadId()}, {self, sameBlock.threadId()}});
    LateClients late(serverLog);
    const auto countsBefore = countsOf(run.processId(), programThread);
    late.start();
    watch.start();
    trivial.setTiming(true);
    sameBlock.setTiming(true);
    const int serverBefore = trivial.xruns();
    follower.follow(seconds);
    auto& sums = figures.sums;
    sums["server_xruns"] += trivial.xruns() - serverBefore;
    trivial.setTiming(false);
    sameBlock.setTiming(false);
    watch.stop();
    late.stop();
    const auto countsAfter = countsOf(run.processId(), programThread);
    figures.programCounts.minorFaults += countsAfter.minorFaults - countsBefore.minorFaults;
    figures.programCounts.majorFaults += countsAfter.majorFaults - countsBefore.majorFaults;
    figures.programCounts.forcedSwitches += countsAfter.forcedSwitches - countsBefore.forcedSwitches;
    figures.programCounts.realtimePriority = countsAfter.realtimePriority;
    figures.trivialPriority = countsOf(self, trivial.threadId()).realtimePriority;

    const std::string trivialName = TrivialClient::trivialName, peerName = TrivialClient::sameBlockName;
    const int programXruns = countBut(late.late, {trivialName, peerName});
    sums["program_xruns"] += programXruns;
    sums["program_running"] += countBut(late.running, {trivialName, peerName});
    sums["program_after_late"] += countBut(late.afterServerLate, {trivialName, peerName});
    sums["trivial_xruns"] += countFor(late.late, trivialName);
    sums["trivial_running"] += countFor(late.running, trivialName);
    sums["trivial_after_late"] += countFor(late.afterServerLate, trivialName);
    sums["same_xruns"] += countFor(late.late, peerName);
    sums["same_running"] += countFor(late.running, peerName);
    sums["same_after_late"] += countFor(late.afterServerLate, peerName);
    sums["server_late"] += late.serverLate;
    sums["program_xruns_" + half] += programXruns;
    sums["trivial_xruns_" + half] += countFor(late.late, trivialName);
    sums["same_xruns_" + half] += countFor(late.late, peerName);
    figures.programUs.insert(figures.programUs.end(), follower.programUs.begin(), follower.programUs.end());
    figures.trivialUs.insert(figures.trivialUs.end(), follower.trivialUs.begin(), follower.trivialUs.end());
    figures.programRun.addFrom(watch.of(0).runUs);
    figures.programWait.addFrom(watch.of(0).waitUs);
    figures.trivialRun.addFrom(watch.of(1).runUs);
    figures.trivialWait.addFrom(watch.of(1).waitUs);
    figures.sameRun.addFrom(watch.of(2).runUs);
    figures.sameWait.addFrom(watch.of(2).waitUs);
    figures.programManyWakes.addFrom(watch.of(0).manyWakesRunUs);
    figures.trivialManyWakes.addFrom(watch.of(1).manyWakesRunUs);
    figures.sameManyWakes.addFrom(watch.of(2).manyWakesRunUs);
    figures.trivialStart.addFrom(trivial.startUs);
    figures.trivialLength.addFrom(trivial.lengthUs);
    figures.sameStart.addFrom(sameBlock.startUs);
    figures.sameLength.addFrom(sameBlock.lengthUs);
    sums["watch_gap_max_us"] = juce::jmax(sums["watch_gap_max_us"], (double) watch.of(0).longestGapUs);
    return true;
}

void ProgramXruns(benchmark::State& state)
{
    const bool realistic = state.range(0) != 0;
    const int seconds = settingOf("TESSARO_XRUN_SECONDS", 30);
    const int rounds = settingOf("TESSARO_XRUN_ROUNDS", 1);
    TempFolder logs;
    JackTestServer::Options server;
    server.periodFrames = xrunPeriod;
    server.realtime = state.range(1) != 0;
    server.log = logs.folder.getChildFile("jackd.log");
    ProgramStage stage(state, server);
    if (!stage.ready())
        return;
    std::vector<int> inserts;
    if (realistic)
        inserts = {EffectTypeId::gate, EffectTypeId::eq, EffectTypeId::compressor, 1};
    // Half of each round with the peers ahead of the program in the server's order, half behind it.
    const int aheadSeconds = (seconds + 1) / 2, behindSeconds = juce::jmax(1, seconds - aheadSeconds);
    for (auto _ : state)
    {
        XrunFigures figures;
        for (int round = 0; round < rounds; ++round)
        {
            auto trivial = std::make_unique<TrivialClient>(TrivialClient::trivialName);
            auto sameBlock = std::make_unique<TrivialClient>(TrivialClient::sameBlockName);
            if (!trivial->isOpen() || !sameBlock->isOpen())
            {
                state.SkipWithError("the trivial clients did not open");
                return;
            }
            ProgramRun run(64, inserts);
            ProgramRun::Windows windows;
            if (!run.startForCase(state, windows))
                return;
            if (!measureHalf(state, server.log, run, *trivial, *sameBlock, aheadSeconds, "peers_ahead",
                             figures))
                return;
            // The numbers the peers free, and any the program's start left free below its own, are held,
            // so the peers opened again come behind the program.
            trivial.reset();
            sameBlock.reset();
            HeldClientNumbers held(8);
            trivial = std::make_unique<TrivialClient>(TrivialClient::trivialName);
            sameBlock = std::make_unique<TrivialClient>(TrivialClient::sameBlockName);
            if (!trivial->isOpen() || !sameBlock->isOpen())
            {
                state.SkipWithError("the trivial clients did not open again");
                return;
            }
            if (!measureHalf(state, server.log, run, *trivial, *sameBlock, behindSeconds, "peers_behind",
                             figures))
                return;
            run.quit();
        }
        state.SetIterationTime((double) ((aheadSeconds + behindSeconds) * rounds));
        for (const auto& [name, sum] : figures.sums)
            state.counters[name] = sum;
        state.counters["program_block_us"] = SameBlock::mean(figures.programUs);
        state.counters["trivial_block_us"] = SameBlock::mean(figures.trivialUs);
        setDistribution(state, "program_run", figures.programRun);
        setDistribution(state, "program_wait", figures.programWait);
        setDistribution(state, "trivial_run", figures.trivialRun);
        setDistribution(state, "trivial_wait", figures.trivialWait);
        setDistribution(state, "same_run", figures.sameRun);
        setDistribution(state, "same_wait", figures.sameWait);
        setDistribution(state, "trivial_start", figures.trivialStart);
        setDistribution(state, "trivial_len", figures.trivialLength);
        setDistribution(state, "same_start", figures.sameStart);
        setDistribution(state, "same_len", figures.sameLength);
        state.counters["program_cycles_seen"] = (double) figures.programRun.size();
        for (const auto& [name, values] :
             {std::pair<const char*, const MicrosHistogram*>{"program", &figures.programManyWakes},
              {"trivial", &figures.trivialManyWakes},
              {"same", &figures.sameManyWakes}})
        {
            state.counters[std::string(name) + "_many_wakes"] = (double) values->size();
            state.counters[std::string(name) + "_many_wakes_run_max"] = (double) values->max();
        }
        state.counters["trivial_cycles"] = (double) figures.trivialLength.size();
        state.counters["program_minflt"] = (double) figures.programCounts.minorFaults;
        state.counters["program_majflt"] = (double) figures.programCounts.majorFaults;
        state.counters["program_nvcsw"] = (double) figures.programCounts.forcedSwitches;
        state.counters["program_rtprio"] = figures.programCounts.realtimePriority;
        state.counters["trivial_rtprio"] = figures.trivialPriority;
        // The program's xruns over the trivial client's, both at the same real-time priority (over one
        // when the trivial client had none).
        state.counters["xrunRatio"] =
            figures.sums["program_xruns"] / juce::jmax(1.0, figures.sums["trivial_xruns"]);
        state.counters["load1"] = loadAverage();
    }
}
} // namespace

BENCHMARK(ProgramXruns)
    ->ArgNames({"realisticMix", "realtime"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
