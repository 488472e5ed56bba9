// Xruns of the whole program beside a trivial JACK client: one JACK server on the dummy driver at 128
// frames, the built program on it with 64 strips (idle, or the realistic live mix: a Gate, an EQ and a
// Compressor on every strip) and, on the same server at the same time, a client that only copies its
// two inputs to its two outputs. The server names the client that had not finished when a cycle ended;
// over 30 s, once the program has settled, the case counts those lines for each of the two
// ("program_xruns", "trivial_xruns"), the ones of them still running rather than not yet woken
// ("program_running", "trivial_running"), the xruns the server reported to its clients
// ("server_xruns") and the machine's load at the end ("load1"). The server runs without real-time
// scheduling, as the tests' servers do, or with it, as jackd's own default gives it (realtime 0 or 1).
#include <benchmark/benchmark.h>

#include "ProgramRun.h"
#include "effects/framework/EffectTypes.h"
#include "support/TempFolder.h"

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <map>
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

/** The server's "client = NAME was not finished, state = STATE" lines of the log from an offset on:
    for each client, how many, and how many of them still running. */
struct LateClients
{
    std::map<std::string, int> late, running;
};

LateClients lateClientsIn(const juce::File& log, juce::int64 from)
{
    LateClients result;
    juce::FileInputStream in(log);
    if (!in.openedOk())
        return result;
    in.setPosition(from);
    const std::regex line("client = (.*) was not finished, state = (\\w+)");
    while (!in.isExhausted())
    {
        const auto text = in.readNextLine().toStdString();
        std::smatch match;
        if (!std::regex_search(text, match, line))
            continue;
        ++result.late[match[1].str()];
        if (match[2].str() == "Running")
            ++result.running[match[1].str()];
    }
    return result;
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
        const auto from = server.log.getSize();
        const int serverBefore = trivial.xruns();
        std::this_thread::sleep_for(std::chrono::seconds(30));
        const int serverXruns = trivial.xruns() - serverBefore;
        const auto late = lateClientsIn(server.log, from);
        int programLate = 0, programRunning = 0;
        for (const auto& [name, count] : late.late)
            if (name != TrivialClient::clientName)
            {
                programLate += count;
                const auto r = late.running.find(name);
                programRunning += r != late.running.end() ? r->second : 0;
            }
        const auto trivialLate = late.late.find(TrivialClient::clientName);
        const auto trivialRunning = late.running.find(TrivialClient::clientName);
        state.SetIterationTime(30.0);
        state.counters["program_xruns"] = programLate;
        state.counters["program_running"] = programRunning;
        state.counters["trivial_xruns"] = trivialLate != late.late.end() ? trivialLate->second : 0;
        state.counters["trivial_running"] = trivialRunning != late.running.end() ? trivialRunning->second : 0;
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
