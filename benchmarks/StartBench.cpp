// The built program's start on a display of its own: from the process start to the splash shown and
// to the main window shown, on a fresh home folder with the language chosen, no donation offer and no
// start-up sound. Each repetition is one start; the median of the repetitions is the figure.
#include <benchmark/benchmark.h>

#include "support/PrivateDisplay.h"

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

void write(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text, false, false, "\n");
}

struct Start
{
    double splashMs = -1, mainMs = -1;
};

// One start: waits for the map events of the splash and of the main window (or gives up after 30 s).
Start measureOneStart()
{
    Start result;
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("tessaro-bench-" + juce::Uuid().toString());
    write(home.getChildFile(".config/Tessaro/Tessaro.settings"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"helpLang\" val=\"en\"/>"
          "<VALUE name=\"langChosen\" val=\"1\"/></PROPERTIES>\n");
    write(home.getChildFile(".config/TessaroNomi/donation_shown"), "");
    write(home.getChildFile(".config/TessaroNomi/startup_sound_off"), "");

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return result;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (!juce::String(*e).startsWith("HOME=") && !juce::String(*e).startsWith("XDG_CONFIG_HOME="))
            env.emplace_back(*e);
    env.push_back("HOME=" + home.getFullPathName().toStdString());
    env.push_back("XDG_CONFIG_HOME=" + home.getChildFile(".config").getFullPathName().toStdString());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* app = TESSARO_APP_PATH;
    char* argv[] = {const_cast<char*>(app), nullptr};

    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, app, nullptr, nullptr, argv, envp.data()) != 0)
    {
        XCloseDisplay(display);
        return result;
    }

    const int fd = ConnectionNumber(display);
    while (result.mainMs < 0 && Clock::now() - start < std::chrono::seconds(30))
    {
        if (XPending(display) == 0)
        {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            timeval wait{0, 100000};
            select(fd + 1, &set, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The splash is a temporary (override-redirect) window, the main window a managed one.
        if (event.xmap.override_redirect)
        {
            if (result.splashMs < 0)
                result.splashMs = ms;
        }
        else
            result.mainMs = ms;
    }

    kill(pid, SIGINT);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    home.deleteRecursively();
    return result;
}

std::optional<PrivateDisplay> display;

void ApplicationStart(benchmark::State& state)
{
    if (!display)
        display.emplace();
    for (auto _ : state)
    {
        const auto s = measureOneStart();
        if (s.mainMs < 0)
        {
            state.SkipWithError("the main window did not show");
            break;
        }
        state.SetIterationTime(s.mainMs / 1000.0);
        state.counters["splash_ms"] = s.splashMs;
        state.counters["main_window_ms"] = s.mainMs;
    }
}
} // namespace

// The main window follows the splash's fixed three-second hold; splash_ms is the start itself.
BENCHMARK(ApplicationStart)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
