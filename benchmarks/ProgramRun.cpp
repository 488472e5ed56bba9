/*
 * Runs the whole program as a child process in a home directory of its own and measures it from
 * outside, through X11 events and /proc. A ProgramStage provides the display and the JACK server;
 * a ProgramRun then writes a project and settings into the home, starts the program and times its
 * windows. The X connection opened in the constructor serves both waits, and the window found by
 * the first is the one whose title the second reads. The ProcessFigures functions need only a
 * process id, or nothing, and keep no state.
 */
#include "ProgramRun.h"

#include "DisplayRefresh.h"
#include "app/Resources.h"
#include "app/PlistFile.h"
#include "support/PrivateDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <sys/select.h>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

/** The bundled start project, its audio strips repeated (numbered on) until the mixer holds the count. */
juce::var projectOfStrips(int count, const std::vector<int>& insertIds)
{
    for (const char* name : Resources::names())
    {
        if (!juce::String::fromUTF8(Resources::fileNameOf(name)).endsWithIgnoreCase(".vellnomi"))
            continue;
        int size = 0;
        const char* data = Resources::getNamed(name, size);
        auto project = PlistFile::parseBytes(data, (size_t) size).value;
        // This points into the project's own array, so the edits below change the project that is
        // returned.
        auto* strips = project["scenes"][0]["state"]["strips"].getArray();
        if (strips == nullptr)
            return {};
        juce::Array<juce::var> others;
        juce::var audio;
        for (const auto& strip : *strips)
        {
            // The first strip of type 0 becomes the template and further ones are dropped; strips
            // of other types are kept for the end of the list.
            if ((int) strip["type"] != 0)
                others.add(strip);
            else if (audio.isVoid())
                audio = strip;
        }
        if (audio.isVoid())
            return {};
        strips->clear();
        // The other strips count towards the total: for a count of 8 with 3 others, audio strips 1
        // to 5 are made. If the others alone reach the count, no audio strip is added and none of
        // the others is removed.
        for (int number = 1; strips->size() + others.size() < count; ++number)
        {
            // A var holding an object shares it when copied. Without the clones every strip would
            // be the same object and end up with the last number.
            auto copy = audio.clone();
            auto settings = audio["settings"].clone();
            settings.getDynamicObject()->setProperty("inputId", number);
            // With no ids given, the template's own insertId stays.
            if (!insertIds.empty())
            {
                juce::Array<juce::var> ids;
                for (const int id : insertIds)
                    ids.add(id);
                settings.getDynamicObject()->setProperty("insertId", ids);
            }
            copy.getDynamicObject()->setProperty("index", number);
            copy.getDynamicObject()->setProperty("name", "Audio " + juce::String(number));
            copy.getDynamicObject()->setProperty("settings", settings);
            strips->add(copy);
        }
        strips->addArray(others);
        return project;
    }
    return {};
}

// The values go in unescaped, so they must already be valid XML.
juce::String settingsText(const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + values + "</PROPERTIES>\n";
}
} // namespace

ProgramRun::ProgramRun(int strips, const std::vector<int>& insertIds) : stripCount(strips)
{
    // Another build of the program may be run in its place, so two builds are measured side by side.
    const char* other = std::getenv("TESSARO_BENCH_PROGRAM");
    // A variable that is set but empty counts as unset.
    programPath = other != nullptr && *other != '\0' ? juce::String(other) : juce::String(TESSARO_APP_PATH);
    home.emplace();
    const auto project = home->file(juce::String(projectName) + ".vellnomi");
    PlistFile::write(project, projectOfStrips(strips, insertIds));
    writeFile(home->file(".config/Tessaro/Tessaro.settings"),
              settingsText("<VALUE name=\"helpLang\" val=\"en\"/><VALUE name=\"langChosen\" val=\"1\"/>"));
    writeFile(home->data().getChildFile("donation_shown"), "");
    writeFile(home->data().getChildFile("startup_sound_off"), "");
    writeFile(home->data().getChildFile("Tessaro Nomi.settings"),
              settingsText("<VALUE name=\"updateAuto\" val=\"0\"/><VALUE name=\"recentFiles\" val=\"" +
                           project.getFullPathName() + "\"/>"));
    // Connects to the display that DISPLAY names at this moment, so the display has to be up
    // before a ProgramRun is constructed. On failure the pointer stays null and the waits below
    // give up at once.
    display = XOpenDisplay(nullptr);
    if (display != nullptr)
    {
        // Asks for news of top-level windows being mapped. This is done before the program starts,
        // and XSync makes sure the server has handled the request, so that even an early window is
        // reported.
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
    }
}

ProgramRun::~ProgramRun()
{
    // The program is stopped first, also when a case ended without quit().
    program.stop();
    if (display != nullptr)
        XCloseDisplay(display);
}

// Times run from just before the process is started to the arrival of each window's map event
// here. On a timeout or a failed start mainMs stays negative, which is how callers recognise
// failure.
ProgramRun::Windows ProgramRun::startAndWaitForMainWindow(int timeoutMs)
{
    Windows result;
    if (display == nullptr)
        return result;
    const auto start = Clock::now();
    if (!program.start({programPath}))
        return result;

    const int fd = ConnectionNumber(display);
    while (result.mainMs < 0 && Clock::now() - start < std::chrono::milliseconds(timeoutMs))
    {
        // Xlib may already hold events it has read from the socket, and select() would not report
        // those, so the queue is checked first. The 100 ms limit lets the loop notice the timeout
        // when nothing arrives.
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
            // Only the first override-redirect window sets the splash time; later ones are
            // ignored, and none of them ends the wait.
            if (result.splashMs < 0)
                result.splashMs = ms;
            continue;
        }
        result.mainMs = ms;
        mainWindow = event.xmap.window;
    }
    return result;
}

bool ProgramRun::startForCase(benchmark::State& state, Windows& windows)
{
    windows = startAndWaitForMainWindow();
    // The title is looked at only once a main window is known. The windows argument is filled in
    // even when the result is false.
    if (windows.mainMs >= 0 && waitForProjectTitle())
        return true;
    state.SkipWithError("the main window did not show the project");
    return false;
}

bool ProgramRun::waitForProjectTitle(int timeoutMs)
{
    // Without a window from startAndWaitForMainWindow() there is nothing to ask about.
    if (display == nullptr || mainWindow == 0)
        return false;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        juce::String title;
        // The length is counted in 32-bit units, so up to 4096 bytes of title are read. The title
        // is polled because the window may be mapped before it names the project.
        if (XGetWindowProperty(display, (Window) mainWindow, XA_WM_NAME, 0, 1024, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data != nullptr)
        {
            title = juce::String::fromUTF8(reinterpret_cast<const char*>(data), (int) count);
            XFree(data);
        }
        if (title.contains(projectName))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool ProgramRun::quit()
{
    // A program that has already ended by itself counts as a failure, and no signal goes to its
    // old process id.
    if (!program.running())
        return false;
    ::kill(program.processId(), SIGINT);
    // True only for an exit code of 0, with up to 20 seconds allowed for shutting down.
    return program.waitForExit(20000) == 0;
}

ProgramStage::ProgramStage(benchmark::State& state, const JackTestServer::Options& server) : jack(server)
{
    // Static, so one display serves every stage in this benchmark process and is not rebuilt for
    // each case.
    static std::optional<PrivateDisplay> display;
    if (!display)
        display.emplace();
    // A display's own pace for the framework's frames, as a real screen gives, in place of Xvfb's none.
    static std::optional<DisplayRefresh> refresh;
    if (const char* hz = std::getenv("TESSARO_BENCH_REFRESH_HZ"); hz != nullptr && !refresh)
    {
        refresh.emplace(juce::String(hz).getIntValue());
        if (!refresh->isSet())
            state.SkipWithError("the display's refresh rate could not be set");
    }
    // A case has to check isReady before it goes on, since SkipWithError() only marks the state
    // and does not leave the caller.
    isReady = jack.waitUntilReady();
    if (!isReady)
        state.SkipWithError("the JACK server did not start");
}

namespace ProcessFigures
{
std::vector<ThreadTime> threadCpuSeconds(int pid)
{
    std::vector<ThreadTime> threads;
    for (const auto& task : juce::File("/proc/" + juce::String(pid) + "/task")
                                .findChildFiles(juce::File::findDirectories, false))
    {
        // The first field is the time on a processor in ns; a thread gone since the listing has none.
        const auto fields =
            juce::StringArray::fromTokens(task.getChildFile("schedstat").loadFileAsString().trim(), " ", "");
        if (fields.isEmpty() || fields[0].isEmpty())
            continue;
        // The directory name is the thread id. A first field of 2500000000 becomes 2.5 seconds;
        // the third field, the number of time slices run, is passed on as a plain count.
        threads.push_back({task.getFileName().getIntValue(),
                           task.getChildFile("comm").loadFileAsString().trim(),
                           (double) fields[0].getLargeIntValue() * 1.0e-9, fields[2].getLargeIntValue()});
    }
    return threads;
}

double loadAverage()
{
    const auto text = juce::File("/proc/loadavg").loadFileAsString();
    // Takes the one-minute average: "0.42 0.30 0.25 1/500 1234" gives 0.42. An unreadable file
    // gives -1, since 0 is a possible load.
    return text.isEmpty() ? -1.0 : text.upToFirstOccurrenceOf(" ", false, false).getDoubleValue();
}

bool memoryMiB(int pid, double& rss, double& pss)
{
    juce::StringArray lines;
    lines.addLines(juce::File("/proc/" + juce::String(pid) + "/smaps_rollup").loadFileAsString());
    // Preset to -1 so that a missing line, or a process that is gone, makes the result false
    // instead of reporting 0 MiB.
    rss = pss = -1.0;
    for (const auto& line : lines)
    {
        // The number parser stops at the unit, so "Rss: 12288 kB" gives 12288 and then 12 MiB. The
        // colon in the prefixes below keeps lines such as "Pss_Anon:" from matching.
        const double kib = line.fromFirstOccurrenceOf(":", false, false).trim().getDoubleValue();
        if (line.startsWith("Rss:"))
            rss = kib / 1024.0;
        else if (line.startsWith("Pss:"))
            pss = kib / 1024.0;
    }
    return rss >= 0.0 && pss >= 0.0;
}
} // namespace ProcessFigures
