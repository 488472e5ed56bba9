/*
 * Captures the sound of other applications into a fixed set of resampling slots. A low-priority
 * thread keeps a list of the applications that play; sync copies it, updates the input names, and
 * stops or starts captures to match the wanted codes. A new capture holds its slot privately until
 * checkStarts finds its stream running and publishes it by storing the code in the slot's tag. The
 * list has its own lock, while the captures have none, so stream state changes are passed to the
 * message thread. The appcap functions turn playing processes into one entry per executable.
 */
#include "engine/AppCaptureManager.h"

#include "engine/IoNames.h"
#include "engine/IoRouting.h"

#include <algorithm>
#include <cstring>

AppCaptureManager::Backend AppCaptureManager::Backend::system()
{
    Backend b;
    // Shared by both lambdas, so that a cancel reaches the very lister whose listing is under way.
    auto sessions = std::make_shared<AppAudioCapture::SessionLister>();
    b.listApplications = [sessions] { return appcap::listAudioProcesses(*sessions); };
    b.cancelListing = [sessions] { sessions->cancel(); };
    b.startStream = [](int pid, AppAudioCapture::FrameSink sink, std::function<void()> changed)
    { return AppAudioCapture::startStream(pid, std::move(sink), std::move(changed)); };
    b.milliseconds = [] { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); };
    return b;
}

AppCaptureManager::AppCaptureManager(std::span<ResamplingFifo, numSlots> s, IoNames& n)
    : AppCaptureManager(s, n, Backend::system())
{
}

AppCaptureManager::AppCaptureManager(std::span<ResamplingFifo, numSlots> s, IoNames& n, Backend b)
    : slots(s), names(n), backend(std::move(b))
{
    lister.startThread(juce::Thread::Priority::low);
}

AppCaptureManager::~AppCaptureManager()
{
    for (auto& c : captures)
        release(c);
    captures.clear();
    // The lister is woken and its listing cut short, so it leaves on its own: it is waited for,
    // never ended by force (that would leave the sound server's connection and its locks behind).
    lister.signalThreadShouldExit();
    if (backend.cancelListing)
        backend.cancelListing();
    lister.notify();
    lister.waitForThreadToExit(-1);
}

void AppCaptureManager::AppLister::run()
{
    while (!threadShouldExit())
    {
        manager.listNow();
        // The destructor's notify ends this wait early, and the loop then sees the exit signal.
        wait(listIntervalMs);
    }
}

void AppCaptureManager::listNow()
{
    // One listing at a time (the lister's and a caller's); sync only ever waits for the copy below.
    const juce::ScopedLock listing(listingLock);
    std::optional<std::vector<AppEntry>> fresh =
        backend.listApplications ? backend.listApplications() : std::vector<AppEntry>{};
    if (!fresh.has_value())
    {
        // No answer says nothing about what plays: the captures go on, unless the silence lasts.
        if (++unansweredListings <= unansweredListingsKept)
            return;
        // Past the limit an empty list is published, so the next sync finds no application listed
        // and ends the captures.
        fresh.emplace();
    }
    else
        unansweredListings = 0;
    const juce::ScopedLock sl(listLock);
    list = std::move(*fresh);
    listReady = true;
}

// Gives -1 for a capture that is still starting, although it already holds a slot.
int AppCaptureManager::slotOf(int code) const
{
    for (const auto& c : captures)
        if (c.code == code && c.published)
            return c.slot;
    return -1;
}

void AppCaptureManager::release(ActiveCapture& c)
{
    // The engine stops reading the slot before its writer goes.
    if (c.published)
        slots[(size_t) c.slot].tag.store(0);
    c.capture.reset();
}

// The result tells whether an application input is new, renamed, started or gone; starting or
// stopping a capture does not count. Before the first listing nothing is touched.
bool AppCaptureManager::sync(const std::set<int>& wanted)
{
    std::vector<AppEntry> current;
    {
        const juce::ScopedLock sl(listLock);
        if (!listReady)
            return false;
        current = list;
    }

    // Entries are kept when their application stops, marked as not running, so their names remain
    // known.
    for (auto& [code, app] : names.appInputs)
        app.running = false;

    bool changed = false;
    std::map<int, std::vector<int>> currentPids;
    for (const auto& e : current)
    {
        const int code = IoRouting::applicationCode(e.key);
        auto it = names.appInputs.find(code);
        if (it == names.appInputs.end())
            changed = true;
        else if (it->second.running || runningBefore.count(code) > 0)
            changed = changed || it->second.name != e.name;
        else
            changed = true;

        auto& entry = names.appInputs[code];
        entry.key = e.key;
        entry.name = e.name;
        entry.running = true;
        auto pids = e.pids;
        std::sort(pids.begin(), pids.end());
        currentPids[code] = pids;
    }

    std::set<int> runningNow;
    for (const auto& [code, app] : names.appInputs)
        if (app.running)
            runningNow.insert(code);
    // The loop above sees only listed applications; comparing the sets also catches those that
    // have gone.
    changed = changed || runningNow != runningBefore;
    runningBefore = runningNow;

    checkStarts();
    const auto now = backend.milliseconds();
    for (auto it = captures.begin(); it != captures.end();)
    {
        auto& c = *it;
        const auto listed = currentPids.find(c.code);
        // A capture also ends when the mute setting differs from the one it was started with; if
        // still wanted and listed, the loop further down starts it again in this same call.
        bool stop =
            wanted.count(c.code) == 0 || listed == currentPids.end() || c.startedMuted != muteCaptured;
        if (!stop)
        {
            if (c.pids == listed->second)
                c.pending = false;
            else if (!c.pending || c.newIds != listed->second)
            {
                c.pending = true;
                c.newIds = listed->second;
                c.pendingSince = now;
            }
            else
                stop = now - c.pendingSince >= restartDelayMs;
        }
        if (stop)
        {
            release(c);
            // The erase gives the next element, so the iterator advances only in the other branch.
            it = captures.erase(it);
        }
        else
            ++it;
    }

    for (const int code : wanted)
    {
        const auto listed = currentPids.find(code);
        if (listed == currentPids.end())
            continue;
        if (std::any_of(captures.begin(), captures.end(),
                        [code](const ActiveCapture& c) { return c.code == code; }))
            continue;
        // A code that failed waits retryDelayMs before its next attempt, so a failing application
        // is not started on every sync.
        const auto failed = lastFailure.find(code);
        if (failed == lastFailure.end() || now - failed->second >= retryDelayMs)
            startCapture(code, listed->second);
    }
    return changed;
}

void AppCaptureManager::startCapture(int code, const std::vector<int>& pids)
{
    int slot = -1;
    for (int i = 0; i < numSlots && slot < 0; ++i)
    {
        // A starting capture's slot still has tag 0, so the tag alone would let a second capture
        // take it.
        const bool reserved = std::any_of(captures.begin(), captures.end(),
                                          [i](const ActiveCapture& c) { return c.slot == i; });
        if (slots[(size_t) i].tag.load() == 0 && !reserved)
            slot = i;
    }
    if (slot < 0)
        return;
    // The front of the list is used below, which is undefined for an empty one.
    if (pids.empty())
    {
        startFailed(code, "No process to capture.");
        return;
    }

    auto& fifo = slots[(size_t) slot];
    // The sink holds a reference to the slot, so the slots must outlive the stream that writes to
    // them.
    AppAudioCapture::FrameSink sink = [&fifo](const float* frames, int count)
    { fifo.write(frames, count, 2); };
    // The weak reference lets a queued call arrive after the manager is gone and do nothing; the
    // check runs on the message thread, whichever thread reports the change.
    auto stateChanged = [weak = juce::WeakReference<AppCaptureManager>(this)]
    {
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* m = weak.get())
                    m->checkStarts();
            });
    };

    ActiveCapture c;
    c.code = code;
    c.slot = slot;
    c.pids = pids;
    std::sort(c.pids.begin(), c.pids.end());
    c.startedMuted = muteCaptured;
    c.startedAt = backend.milliseconds();
    // Only the lowest process id is handed to the stream; the whole sorted list is kept for sync
    // to compare.
    c.capture = backend.startStream(c.pids.front(), std::move(sink), std::move(stateChanged));
    if (c.capture == nullptr)
    {
        startFailed(code, {});
        return;
    }
    captures.push_back(std::move(c));
    // Publishes at once a stream that is already running, without waiting for a state change or
    // the next sync.
    checkStarts();
}

void AppCaptureManager::checkStarts()
{
    const auto now = backend.milliseconds();
    for (auto it = captures.begin(); it != captures.end();)
    {
        auto& c = *it;
        if (c.published)
        {
            ++it;
            continue;
        }
        const auto state = c.capture->state();
        if (state == AppAudioCapture::Stream::State::running)
        {
            auto& fifo = slots[(size_t) c.slot];
            // The slot gets its rate before its tag, because the tag opens it to the engine.
            fifo.startStream(c.capture->rate());
            fifo.tag.store(c.code);
            c.published = true;
            ++it;
        }
        else if (state == AppAudioCapture::Stream::State::failed || now - c.startedAt >= startTimeoutMs)
        {
            // The code and the error are copied out first, since release drops the stream and
            // erase destroys c.
            const int code = c.code;
            const auto error =
                state == AppAudioCapture::Stream::State::failed ? c.capture->error() : juce::String();
            release(c);
            it = captures.erase(it);
            startFailed(code, error);
        }
        else
            ++it;
    }
}

void AppCaptureManager::startFailed(int code, const juce::String& error)
{
    lastFailure[code] = backend.milliseconds();
    // Each code is reported once in the manager's lifetime, however often its retries fail; the
    // time above is renewed on every failure.
    if (reportedFailures.insert(code).second && errorHook)
        errorHook(error.isNotEmpty() ? error : juce::String("Application capture timed out."));
}

//==============================================================================
namespace appcap
{
juce::String fileNameOf(const juce::String& path)
{
    // With no separator both searches give -1, so the substring starts at 0 and returns the whole
    // name.
    const int cut = std::max(path.lastIndexOfChar('\\'), path.lastIndexOfChar('/'));
    return path.substring(cut + 1);
}

std::vector<AppCaptureManager::AppEntry>
groupApplications(const std::vector<AppAudioCapture::PlayingProcess>& playing,
                  const AppAudioCapture::ProcessTable& table, int ownPid, const juce::String& ownExe,
                  const juce::String& ownFriendlyName, const std::function<juce::String(int pid)>& imagePath)
{
    static constexpr int maxClimb = 16;
    std::map<int, juce::String> streamNames;
    // A process with several streams counts once, under the name of its first one.
    for (const auto& p : playing)
        if (p.pid != 0 && p.pid != ownPid && streamNames.count(p.pid) == 0)
            streamNames[p.pid] = p.streamName;

    struct App
    {
        std::set<int> roots;
        juce::String path, streamName;
    };
    std::map<juce::String, App> apps;
    for (const auto& [pid, streamName] : streamNames)
    {
        // Processes missing from the table are dropped, and the climb moves only to ids it has
        // found there, so table.at cannot throw.
        const auto known = table.find(pid);
        if (known == table.end())
            continue;
        const auto& exe = known->second.exeName;
        int root = pid;
        // Climbs to the topmost ancestor with the same executable: if 40 has parent 30, 30 has
        // parent 20, and 20's parent runs another program, the root is 20. The step limit ends a
        // loop of parent ids.
        for (int step = 0; step < maxClimb; ++step)
        {
            const int parent = table.at(root).parent;
            const auto up = table.find(parent);
            if (up == table.end() || parent == root || up->second.exeName != exe)
                break;
            root = parent;
        }
        const bool first = apps.count(exe) == 0;
        auto& app = apps[exe];
        app.roots.insert(root);
        // The path is looked up once per executable, for the lowest playing process id, as the map
        // is walked in order.
        if (first)
            app.path = imagePath ? imagePath(pid) : juce::String();
        // Every process of one executable stands for the same application: any stream's name will do.
        if (app.streamName.isEmpty())
            app.streamName = streamName;
    }

    std::vector<AppCaptureManager::AppEntry> entries;
    for (const auto& [exe, app] : apps)
    {
        auto name = AppAudioCapture::friendlyAppName(app.path, app.streamName);
        if (name.isEmpty())
            name = exe;
        if (exe == ownExe || name == ownFriendlyName)
            continue;
        entries.push_back({exe, name, std::vector<int>(app.roots.begin(), app.roots.end())});
    }
    // Names compare by UTF-8 bytes, so "Zed" comes before "apple"; equal names keep the executable
    // order of the map.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b)
                     { return std::strcmp(a.name.toRawUTF8(), b.name.toRawUTF8()) < 0; });
    return entries;
}

std::optional<std::vector<AppCaptureManager::AppEntry>>
listAudioProcesses(AppAudioCapture::SessionLister& lister)
{
    bool answered = false;
    const auto playing = lister.list(AppCaptureManager::listTimeoutMs, &answered);
    // No answer must stay distinct from an empty list: listNow keeps the old list for the first,
    // but takes the second as nothing playing.
    if (!answered)
        return std::nullopt;
    if (playing.empty())
        return std::vector<AppCaptureManager::AppEntry>{};
    const int ownPid = AppAudioCapture::ownProcessId();
    const auto ownPath = AppAudioCapture::processImagePath(ownPid);
    return groupApplications(playing, AppAudioCapture::processTable(), ownPid,
                             fileNameOf(ownPath).toLowerCase(), AppAudioCapture::friendlyAppName(ownPath, {}),
                             AppAudioCapture::processImagePath);
}
} // namespace appcap
