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
#include <benchmark/benchmark.h>

#include "ProgramRun.h"
#include "effects/framework/EffectTypes.h"
#include "support/TempFolder.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include <sched.h>
#include <unistd.h>

namespace
{
constexpr int xrunPeriod = 128;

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

private:
    static int process(jack_nframes_t frames, void* self)
    {
        auto& me = *static_cast<TrivialClient*>(self);
        const auto start = std::chrono::steady_clock::now();
        if (me.thread.load(std::memory_order_relaxed) == 0)
            me.thread.store((int) ::gettid());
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
        me.cycleCount.fetch_add(1, std::memory_order_relaxed);
        return 0;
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
};

/** The time a thread has run on a processor so far, in ns (the kernel's schedstat); -1 when unreadable. */
juce::int64 runNs(int pid, int tid)
{
    const auto text = juce::File("/proc/" + juce::String(pid) + "/task/" + juce::String(tid) + "/schedstat")
                          .loadFileAsString();
    return text.isEmpty() ? -1 : text.upToFirstOccurrenceOf(" ", false, false).getLargeIntValue();
}

/** The program's audio thread: its one thread of first-in-first-out scheduling; 0 when none is. */
int realtimeThreadOf(int pid)
{
    for (const auto& task : juce::File("/proc/" + juce::String(pid) + "/task")
                                .findChildFiles(juce::File::findDirectories, false))
    {
        // The fields after the command name, which may hold spaces: the policy is the 41st of the line.
        const auto fields = juce::StringArray::fromTokens(
            task.getChildFile("stat").loadFileAsString().fromLastOccurrenceOf(")", false, false).trim(), " ",
            "");
        if (fields.size() > 38 && fields[38].getIntValue() == SCHED_FIFO)
            return task.getFileName().getIntValue();
    }
    return 0;
}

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

void ProgramXruns(benchmark::State& state)
{
    const bool realistic = state.range(0) != 0;
    TempFolder logs;
    JackTestServer::Options server;
    server.periodFrames = xrunPeriod;
    server.realtime = state.range(1) != 0;
    server.log = logs.folder.getChildFile("jackd.log");
    ProgramStage stage(state, server);
    if (!stage.ready())
        return;
    TrivialClient trivial(TrivialClient::trivialName);
    TrivialClient sameBlock(TrivialClient::sameBlockName);
    if (!trivial.isOpen() || !sameBlock.isOpen())
    {
        state.SkipWithError("the trivial clients did not open");
        return;
    }
    std::vector<int> inserts;
    if (realistic)
        inserts = {EffectTypeId::gate, EffectTypeId::eq, EffectTypeId::compressor, 1};
    for (auto _ : state)
    {
        ProgramRun run(64, inserts);
        ProgramRun::Windows windows;
        if (!run.startForCase(state, windows))
            break;
        // The start's one-off work (the splash, the first layout, the strips' first meters) done, and the
        // same-block client's cycles brought to the program's length meanwhile.
        SameBlock follower(run.processId(), trivial, sameBlock);
        follower.follow(8);
        follower.clear();
        LateClients late(server.log);
        late.start();
        const int serverBefore = trivial.xruns();
        follower.follow(30);
        const int serverXruns = trivial.xruns() - serverBefore;
        late.stop();
        const std::string trivialName = TrivialClient::trivialName, peerName = TrivialClient::sameBlockName;
        state.SetIterationTime(30.0);
        state.counters["program_xruns"] = countBut(late.late, {trivialName, peerName});
        state.counters["program_running"] = countBut(late.running, {trivialName, peerName});
        state.counters["program_after_late"] = countBut(late.afterServerLate, {trivialName, peerName});
        state.counters["trivial_xruns"] = countFor(late.late, trivialName);
        state.counters["trivial_running"] = countFor(late.running, trivialName);
        state.counters["trivial_after_late"] = countFor(late.afterServerLate, trivialName);
        state.counters["same_xruns"] = countFor(late.late, peerName);
        state.counters["same_running"] = countFor(late.running, peerName);
        state.counters["same_after_late"] = countFor(late.afterServerLate, peerName);
        state.counters["program_block_us"] = SameBlock::mean(follower.programUs);
        state.counters["trivial_block_us"] = SameBlock::mean(follower.trivialUs);
        state.counters["server_late"] = late.serverLate;
        state.counters["server_xruns"] = serverXruns;
        state.counters["load1"] = loadAverage();
        run.quit();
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
