// The visualiser's picture on a machine without a graphics processor (Mesa's software renderer on the
// benchmark's own Xvfb of 1920 x 1080), full screen and, as its peer in the same run, in its window of
// 720 x 480: for some seconds of frames ("TESSARO_VIS_SECONDS", 5 by default) the process's CPU time per
// wall second ("visualiserFullScreenCores" full screen, "windowedCores" in the window; the goal is at
// most one core full screen), the frames drawn per second and the size they were drawn at. Beside it, on
// a JACK server of the dummy driver at 128 frames, a client that plays a tone counts its callbacks that
// ended after their cycle's time ("lateCallbacks", the goal is none) and the xruns the server told it of
// ("xruns"), beside the same client's over the same time with no picture at all ("aloneLateCallbacks",
// "aloneXruns"): a loaded machine makes the dummy server late without any picture. The machine's load
// at the end is "load1".
#include <benchmark/benchmark.h>

#include "BenchDisplay.h"
#include "support/JackTestServer.h"
#include "support/MessagePump.h"
#include "visualiser/ui/VisualiserCanvas.h"
#include "visualiser/ui/VisualiserContent.h"

#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <sys/resource.h>

namespace
{
double processCpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (double) use.ru_utime.tv_sec + (double) use.ru_stime.tv_sec +
           ((double) use.ru_utime.tv_usec + (double) use.ru_stime.tv_usec) / 1.0e6;
}

/** A JACK client that only plays a sine, and counts the callbacks that ended past their cycle. */
class ToneClient
{
public:
    ToneClient()
    {
        jack_status_t status{};
        client = jack_client_open("tessaro-vis-tone", JackNoStartServer, &status);
        if (client == nullptr)
            return;
        out = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client, &ToneClient::process, this);
        jack_set_xrun_callback(client, &ToneClient::xrun, this);
        jack_activate(client);
    }
    ~ToneClient()
    {
        if (client != nullptr)
        {
            jack_deactivate(client);
            jack_client_close(client);
        }
    }
    bool isOpen() const noexcept { return client != nullptr; }

    std::atomic<int> cycles{0}, late{0}, xruns{0};

private:
    static int process(jack_nframes_t frames, void* self)
    {
        auto& me = *static_cast<ToneClient*>(self);
        auto* buffer = static_cast<float*>(jack_port_get_buffer(me.out, frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            buffer[i] = 0.25f * std::sin(me.phase);
            me.phase += 2.0f * juce::MathConstants<float>::pi * 440.0f / (float) JackTestServer::rate;
            if (me.phase > juce::MathConstants<float>::twoPi)
                me.phase -= juce::MathConstants<float>::twoPi;
        }
        if (jack_frames_since_cycle_start(me.client) >= frames)
            me.late.fetch_add(1);
        me.cycles.fetch_add(1);
        return 0;
    }
    static int xrun(void* self)
    {
        static_cast<ToneClient*>(self)->xruns.fetch_add(1);
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    float phase = 0.0f;
};

struct Run
{
    double cores = 0.0, framesPerSecond = 0.0;
    int drawnWidth = 0, drawnHeight = 0, pictureWidth = 0, pictureHeight = 0;
    int late = 0, xruns = 0, cycles = 0;
    bool ok = false;
    juce::String error;
};

/** Waits until the tone client is being called; false, with the reason in the run, when it is not. */
bool toneRunning(ToneClient& tone, Run& run)
{
    if (tone.isOpen() && pumpMessagesUntil([&] { return tone.cycles.load() > 10; }, 20000))
        return true;
    run.error = tone.isOpen() ? "the tone client is not called" : "the tone client did not open";
    return false;
}

Run runPicture(bool fullScreen, int mode, double seconds)
{
    Run run;
    VisualiserUi::Host host;
    host.loadMode = [mode] { return mode; };
    VisualiserUi::Window window(std::move(host), "100 100 720 480");
    auto& canvas = window.content()->canvas();
    if (fullScreen)
    {
        window.toggleFullScreen();
        // No window manager on the benchmark's display makes the window full screen: it is given the
        // whole screen itself, as a manager's full screen would.
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            window.setBounds(display->totalArea);
    }
    const int wantedWidth = fullScreen ? 1920 : -1;
    if (!pumpMessagesUntil(
            [&]
            {
                return canvas.framesDrawn() >= 5 &&
                       (wantedWidth < 0 || (canvas.getWidth() == wantedWidth &&
                                            canvas.shownFrameSize().getWidth() == wantedWidth));
            },
            30000))
    {
        run.error = "no frames at full size: " + juce::String(canvas.framesDrawn()) + " frames, picture " +
                    juce::String(canvas.getWidth()) + "x" + juce::String(canvas.getHeight());
        return run;
    }
    // The frames of the size now asked for have come in.
    pumpMessagesUntil([&, start = canvas.framesDrawn()] { return canvas.framesDrawn() >= start + 3; }, 30000);

    ToneClient tone;
    if (!toneRunning(tone, run))
        return run;
    const int lateBefore = tone.late.load(), xrunsBefore = tone.xruns.load(),
              cyclesBefore = tone.cycles.load();
    const int framesBefore = canvas.framesDrawn();
    const double cpuBefore = processCpuSeconds();
    const double wallBefore = juce::Time::getMillisecondCounterHiRes();
    pumpMessages((int) (seconds * 1000.0));
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
    run.cores = (processCpuSeconds() - cpuBefore) / wall;
    run.framesPerSecond = (canvas.framesDrawn() - framesBefore) / wall;
    run.late = tone.late.load() - lateBefore;
    run.xruns = tone.xruns.load() - xrunsBefore;
    run.cycles = tone.cycles.load() - cyclesBefore;
    run.drawnWidth = canvas.drawnFrameSize().getWidth();
    run.drawnHeight = canvas.drawnFrameSize().getHeight();
    run.pictureWidth = canvas.getWidth();
    run.pictureHeight = canvas.getHeight();
    run.ok = true;
    return run;
}

/** The tone client alone for the same time, with no picture: what the machine's load makes by itself. */
Run runToneAlone(double seconds)
{
    Run run;
    ToneClient tone;
    if (!toneRunning(tone, run))
        return run;
    const int lateBefore = tone.late.load(), xrunsBefore = tone.xruns.load(),
              cyclesBefore = tone.cycles.load();
    const double cpuBefore = processCpuSeconds();
    const double wallBefore = juce::Time::getMillisecondCounterHiRes();
    pumpMessages((int) (seconds * 1000.0));
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallBefore) / 1000.0;
    run.cores = (processCpuSeconds() - cpuBefore) / wall;
    run.late = tone.late.load() - lateBefore;
    run.xruns = tone.xruns.load() - xrunsBefore;
    run.cycles = tone.cycles.load() - cyclesBefore;
    run.ok = true;
    return run;
}

void BM_VisualiserFullScreenBesideTone(benchmark::State& state)
{
    useOwnDisplay();
    juce::ScopedJuceInitialiser_GUI gui;
    JackTestServer::Options options;
    options.periodFrames = 128;
    JackTestServer server(options);
    if (!server.waitUntilReady())
    {
        state.SkipWithError("no JACK dummy server");
        return;
    }
    const char* secondsText = std::getenv("TESSARO_VIS_SECONDS");
    const double seconds = secondsText != nullptr ? std::max(1.0, std::atof(secondsText)) : 5.0;
    const int mode = (int) state.range(0);
    Run full, windowed, alone;
    for (auto _ : state)
    {
        // Ours and the peers in the same run, one after the other.
        alone = runToneAlone(seconds);
        windowed = runPicture(false, mode, seconds);
        full = runPicture(true, mode, seconds);
    }
    if (!full.ok || !windowed.ok || !alone.ok)
    {
        state.SkipWithError((full.error + " / " + windowed.error + " / " + alone.error).toRawUTF8());
        return;
    }
    state.counters["visualiserFullScreenCores"] = full.cores;
    state.counters["windowedCores"] = windowed.cores;
    state.counters["fullScreenFps"] = full.framesPerSecond;
    state.counters["windowedFps"] = windowed.framesPerSecond;
    state.counters["pictureWidth"] = full.pictureWidth;
    state.counters["pictureHeight"] = full.pictureHeight;
    state.counters["drawnWidth"] = full.drawnWidth;
    state.counters["drawnHeight"] = full.drawnHeight;
    state.counters["lateCallbacks"] = full.late;
    state.counters["xruns"] = full.xruns;
    state.counters["toneCycles"] = full.cycles;
    state.counters["windowedLateCallbacks"] = windowed.late;
    state.counters["windowedXruns"] = windowed.xruns;
    state.counters["aloneLateCallbacks"] = alone.late;
    state.counters["aloneXruns"] = alone.xruns;
    double load[1] = {0.0};
    getloadavg(load, 1);
    state.counters["load1"] = load[0];
}
// Modes of both drawing programs: "Liquid Glass", "Tunnel" and "Fractal Zoom".
BENCHMARK(BM_VisualiserFullScreenBesideTone)
    ->Arg(2)
    ->Arg(3)
    ->Arg(6)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
} // namespace
