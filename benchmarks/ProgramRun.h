#pragma once

#include "support/ChildProgram.h"
#include "support/JackTestServer.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The X connection only by name here, so the framework's headers may follow this one (Xlib defines
// macros that clash with them).
typedef struct _XDisplay Display;

/** The built program started as its user starts it, for the cases that time or weigh the whole
    program: a fresh home folder whose recent project holds a mixer of the given number of strips, the
    language chosen, no donation offer, no start-up sound and no update check. The program runs on the
    display and JACK server of this process (DISPLAY, JACK_DEFAULT_SERVER). Thread: message. */
class ProgramRun
{
public:
    /** Times since the start, in ms; -1 when the window did not show. */
    struct Windows
    {
        double splashMs = -1, mainMs = -1;
    };

    /** insertIds, when given, are the effect type ids every audio strip holds in its insert slots. */
    explicit ProgramRun(int strips, const std::vector<int>& insertIds = {});
    ~ProgramRun();

    /** Runs the program at the path instead of the build's own (or the one `TESSARO_BENCH_PROGRAM`
        names), so a case can weigh two builds in turn. */
    void useProgram(const juce::String& path) { programPath = path; }

    /** Starts the program and waits until its main window maps (or gives up after the limit). */
    Windows startAndWaitForMainWindow(int timeoutMs = 30000);
    /** `startAndWaitForMainWindow`, then `waitForProjectTitle`; false, with the case marked failed, when
        the main window did not show the project. */
    bool startForCase(benchmark::State& state, Windows& windows);

    /** Waits (up to the limit) until the main window's title names the prepared project, which tells
        that its strips were opened; false when it does not. */
    bool waitForProjectTitle(int timeoutMs = 20000);

    /** Quits as the desktop asks it to; true on a clean end. */
    bool quit();

    int processId() const noexcept { return program.processId(); }
    int strips() const noexcept { return stripCount; }

    /** The project's name, as the main window's title shows it. */
    static constexpr const char* projectName = "Bench Mixer";

private:
    const int stripCount;
    juce::String programPath;
    std::optional<TempHome> home;
    ChildProgram program;
    Display* display = nullptr;
    unsigned long mainWindow = 0;

    JUCE_DECLARE_NON_COPYABLE(ProgramRun)
};

/** What a case of the whole program runs on: this process's private display (started once) and a JACK
    server on the dummy driver for the case's lifetime. */
class ProgramStage
{
public:
    /** Marks the case failed when the server does not start. */
    explicit ProgramStage(benchmark::State& state, const JackTestServer::Options& server = {});
    bool ready() const noexcept { return isReady; }

private:
    JackTestServer jack;
    bool isReady = false;
};

/** What the kernel counts for a running process. */
namespace ProcessFigures
{
/** One thread's name and CPU time so far. */
struct ThreadTime
{
    int id = 0;
    juce::String name;
    double seconds = 0.0;
    /** How often it has been put on a processor so far: at rest, its wakes. */
    juce::int64 runs = 0;
};
/** Every thread of the process with its CPU time so far, to the nanosecond (the scheduler's own sum
    from /proc/PID/task/TID/schedstat, not the clock-tick samples of stat), and its runs on a processor
    from the same line; empty when unreadable. */
std::vector<ThreadTime> threadCpuSeconds(int pid);
/** The one-minute load average of the machine; -1 when it cannot be read. */
double loadAverage();
/** Resident and proportional set sizes in MiB (from smaps_rollup); false when they cannot be read. */
bool memoryMiB(int pid, double& rss, double& pss);
} // namespace ProcessFigures
