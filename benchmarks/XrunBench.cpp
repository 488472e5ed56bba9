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
#include <benchmark/benchmark.h>

#include "ProgramRun.h"
#include "effects/framework/EffectTypes.h"
#include "support/TempFolder.h"

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace
{
constexpr int xrunPeriod = 128;

/** A client that copies its inputs to its outputs and counts the xruns the server reports. */
class TrivialClient
{
public:
    static constexpr const char* clientName = "trivial-client";

    TrivialClient()
    {
        jack_status_t status{};
        client = jack_client_open(clientName, JackNoStartServer, &status);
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

private:
    static int process(jack_nframes_t frames, void* self)
    {
        auto& me = *static_cast<TrivialClient*>(self);
        for (int c = 0; c < 2; ++c)
        {
            const auto* in = static_cast<const float*>(jack_port_get_buffer(me.ins[c], frames));
            auto* out = static_cast<float*>(jack_port_get_buffer(me.outs[c], frames));
            std::copy(in, in + frames, out);
        }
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

/** The sum of the counts of every client but the named one. */
int countBut(const std::map<std::string, int>& counts, const std::string& name)
{
    int sum = 0;
    for (const auto& [client, count] : counts)
        if (client != name)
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
    TrivialClient trivial;
    if (!trivial.isOpen())
    {
        state.SkipWithError("the trivial client did not open");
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
        // The start's one-off work (the splash, the first layout, the strips' first meters) done.
        std::this_thread::sleep_for(std::chrono::seconds(8));
        LateClients late(server.log);
        late.start();
        const int serverBefore = trivial.xruns();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        const int serverXruns = trivial.xruns() - serverBefore;
        late.stop();
        const std::string trivialName = TrivialClient::clientName;
        state.SetIterationTime(30.0);
        state.counters["program_xruns"] = countBut(late.late, trivialName);
        state.counters["program_running"] = countBut(late.running, trivialName);
        state.counters["program_after_late"] = countBut(late.afterServerLate, trivialName);
        state.counters["trivial_xruns"] = countFor(late.late, trivialName);
        state.counters["trivial_running"] = countFor(late.running, trivialName);
        state.counters["trivial_after_late"] = countFor(late.afterServerLate, trivialName);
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
