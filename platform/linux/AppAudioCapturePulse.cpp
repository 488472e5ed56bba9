#include "platform/AppAudioCapture.h"

#include <pulse/pulseaudio.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace AppAudioCapture
{
namespace
{
constexpr const char* clientName = "Tessaro Nomi";
constexpr double captureRate = 48000.0;
constexpr int captureChannels = 2;
/** A second stream of the same application that delivers nothing (paused) must not hold back the
    others longer than this. It is a time, not an amount of sound the others are ahead: a loaded
    server hands on bursts of every monitor far larger than a fragment, and the capture reads one
    monitor's burst before the other's, so an amount would cut the one read second. */
constexpr double maxWaitMs = 100.0;

juce::String propertyOf(const pa_proplist* props, const char* key)
{
    if (props == nullptr)
        return {};
    const char* value = pa_proplist_gets(props, key);
    return value != nullptr ? juce::String::fromUTF8(value) : juce::String();
}

juce::String hexCode(int code)
{
    return "0x" + juce::String::toHexString((juce::uint32) code).paddedLeft('0', 8).toUpperCase();
}

/** A sound stream that the server plays, as the listing needs it. */
struct SinkInput
{
    juce::uint32 index = PA_INVALID_INDEX;
    int pid = 0;
    bool corked = false;
    bool eventSound = false;
    juce::String appName;
};

SinkInput readSinkInput(const pa_sink_input_info& info)
{
    SinkInput s;
    s.index = info.index;
    s.pid = propertyOf(info.proplist, PA_PROP_APPLICATION_PROCESS_ID).getIntValue();
    s.corked = info.corked != 0;
    s.eventSound = propertyOf(info.proplist, PA_PROP_MEDIA_ROLE) == "event";
    s.appName = propertyOf(info.proplist, PA_PROP_APPLICATION_NAME);
    return s;
}

pa_context* newContext(pa_threaded_mainloop* loop)
{
    auto* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, clientName);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "tessaro.nomi");
    auto* ctx = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), clientName, props);
    pa_proplist_free(props);
    return ctx;
}

bool contextGone(pa_context* ctx)
{
    const auto s = pa_context_get_state(ctx);
    return s == PA_CONTEXT_FAILED || s == PA_CONTEXT_TERMINATED;
}

std::set<int> processTree(int root)
{
    std::set<int> tree{root};
    std::multimap<int, int> children;
    for (const auto& [pid, entry] : processTable())
        children.emplace(entry.parent, pid);

    std::vector<int> open{root};
    while (!open.empty())
    {
        const int p = open.back();
        open.pop_back();
        auto [from, to] = children.equal_range(p);
        for (auto it = from; it != to; ++it)
            if (tree.insert(it->second).second)
                open.push_back(it->second);
    }
    return tree;
}
/** The one main loop of the sound server's client that every capture stream and the lister run on:
    the first of them makes and starts it, the last one to go ends it and its thread. Each keeps its
    own connection on it, and every call of ours into the library from outside the loop's thread takes
    the loop's lock, so no two threads of ours are ever inside the library at once.
    Thread: any (never the audio thread: it takes a lock; never the loop's own thread, which cannot end
    itself). */
class SharedLoop
{
public:
    /** The running loop, made now when none runs; null when the library could not make one. */
    static std::shared_ptr<SharedLoop> acquire()
    {
        const std::lock_guard<std::mutex> g(registryLock());
        if (auto running = current().lock())
            return running;
        auto* made = pa_threaded_mainloop_new();
        if (made == nullptr)
            return nullptr;
        auto loop = std::shared_ptr<SharedLoop>(new SharedLoop(made));
        // The loop's thread, as it starts, records in the library which thread it is, under a
        // run-once guard and outside every lock; the first lock of the loop from another thread
        // reaches the same guard. The guard hands over through an atomic inside the library, which
        // the thread sanitizer cannot see, so the two would meet there unseen. The loop is handed out
        // once its thread has run its first event (set up while no thread runs yet): the guard is
        // settled by then, and every later call of ours takes the loop's lock.
        auto* api = pa_threaded_mainloop_get_api(made);
        api->defer_new(
            api,
            [](pa_mainloop_api* a, pa_defer_event* e, void* self)
            {
                a->defer_free(e);
                static_cast<SharedLoop*>(self)->threadRuns.signal();
            },
            loop.get());
        if (pa_threaded_mainloop_start(made) < 0)
            return nullptr;
        loop->threadRuns.wait(10000);
        current() = loop;
        return loop;
    }

    /** How many streams and listers hold the loop now; 0 when none runs. */
    static int users()
    {
        const std::lock_guard<std::mutex> g(registryLock());
        return (int) current().use_count();
    }

    ~SharedLoop()
    {
        // The last holder has let go, outside the loop's thread and without its lock.
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    pa_threaded_mainloop* get() const noexcept { return loop; }

private:
    explicit SharedLoop(pa_threaded_mainloop* made) : loop(made) {}

    static std::mutex& registryLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::weak_ptr<SharedLoop>& current()
    {
        static std::weak_ptr<SharedLoop> running;
        return running;
    }

    pa_threaded_mainloop* const loop;
    juce::WaitableEvent threadRuns;

    JUCE_DECLARE_NON_COPYABLE(SharedLoop)
};
} // namespace

//==============================================================================
struct SessionLister::Impl
{
    std::shared_ptr<SharedLoop> shared;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* ctx = nullptr;
    juce::WaitableEvent wake;
    std::atomic<bool> cancelled{false};
    std::function<juce::int64()> milliseconds;

    // Filled by the listing callback on the loop's thread, read with the loop locked.
    std::vector<SinkInput> found;
    bool listDone = false;

    // Whether the context was ever ready: one that fails before is a try that found no server.
    bool contextReady = false;
    int failedConnects = 0;
    juce::int64 nextConnectMs = 0;

    explicit Impl(std::function<juce::int64()> clock) : milliseconds(std::move(clock))
    {
        if (!milliseconds)
            milliseconds = [] { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); };
        shared = SharedLoop::acquire();
        if (shared != nullptr)
            loop = shared->get();
    }

    ~Impl()
    {
        if (loop == nullptr)
            return;
        pa_threaded_mainloop_lock(loop);
        dropContext();
        pa_threaded_mainloop_unlock(loop);
        // The loop calls nothing of the lister any more; the last holder ends it.
        shared.reset();
    }

    void dropContext()
    {
        if (ctx == nullptr)
            return;
        pa_context_set_state_callback(ctx, nullptr, nullptr);
        pa_context_disconnect(ctx);
        pa_context_unref(ctx);
        ctx = nullptr;
    }

    void connectFailed()
    {
        const int doublings = std::min(failedConnects, 8);
        nextConnectMs =
            milliseconds() + std::min<juce::int64>((juce::int64) firstRetryMs << doublings, longestRetryMs);
        ++failedConnects;
    }

    /** With the loop locked: lets the loop run until ready() holds or the deadline passes. */
    template <typename Ready> bool waitFor(Ready ready, juce::uint32 deadline)
    {
        while (!ready())
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline || cancelled.load())
                return false;
            pa_threaded_mainloop_unlock(loop);
            wake.wait((int) std::min<juce::uint32>(deadline - now, 20));
            pa_threaded_mainloop_lock(loop);
        }
        return true;
    }

    std::vector<SinkInput> sinkInputs(int timeoutMs, bool& answered)
    {
        answered = false;
        if (loop == nullptr || cancelled.load())
            return {};
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) std::max(timeoutMs, 1);
        pa_threaded_mainloop_lock(loop);

        if (ctx != nullptr && contextGone(ctx))
            dropContext();
        if (ctx == nullptr)
        {
            if (failedConnects > 0 && milliseconds() < nextConnectMs)
            {
                pa_threaded_mainloop_unlock(loop);
                return {};
            }
            contextReady = false;
            ctx = newContext(loop);
            if (ctx == nullptr)
            {
                connectFailed();
                pa_threaded_mainloop_unlock(loop);
                return {};
            }
            pa_context_set_state_callback(
                ctx, [](pa_context*, void* self) { static_cast<Impl*>(self)->wake.signal(); }, this);
            if (pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            {
                dropContext();
                connectFailed();
                pa_threaded_mainloop_unlock(loop);
                return {};
            }
        }

        std::vector<SinkInput> result;
        const bool ready = waitFor(
            [this] { return contextGone(ctx) || pa_context_get_state(ctx) == PA_CONTEXT_READY; }, deadline);
        if (ready && !contextGone(ctx))
        {
            contextReady = true;
            failedConnects = 0;
            found.clear();
            listDone = false;
            auto* op = pa_context_get_sink_input_info_list(
                ctx,
                [](pa_context*, const pa_sink_input_info* info, int eol, void* userData)
                {
                    auto* self = static_cast<Impl*>(userData);
                    if (eol != 0 || info == nullptr)
                    {
                        self->listDone = true;
                        self->wake.signal();
                        return;
                    }
                    self->found.push_back(readSinkInput(*info));
                },
                this);
            if (op != nullptr)
            {
                answered = waitFor([this] { return listDone || contextGone(ctx); }, deadline) && listDone;
                if (answered)
                    result = found;
                else
                    pa_operation_cancel(op);
                pa_operation_unref(op);
            }
        }
        if (contextGone(ctx))
        {
            if (!contextReady)
                connectFailed();
            dropContext();
        }
        pa_threaded_mainloop_unlock(loop);
        return result;
    }
};

SessionLister::SessionLister(std::function<juce::int64()> milliseconds)
    : impl(std::make_unique<Impl>(std::move(milliseconds)))
{
}
SessionLister::~SessionLister() = default;

void SessionLister::cancel()
{
    impl->cancelled.store(true);
    impl->wake.signal();
}

std::vector<PlayingProcess> SessionLister::list(int timeoutMs, bool* answered)
{
    bool gotList = false;
    std::map<int, PlayingProcess> byPid;
    for (const auto& s : impl->sinkInputs(timeoutMs, gotList))
        if (s.pid > 0 && !s.corked && !s.eventSound && byPid.count(s.pid) == 0)
            byPid[s.pid] = PlayingProcess{s.pid, s.appName};

    std::vector<PlayingProcess> out;
    for (auto& [pid, p] : byPid)
        out.push_back(p);
    if (answered != nullptr)
        *answered = gotList;
    return out;
}

//==============================================================================
ProcessTable processTable()
{
    ProcessTable table;
    DIR* dir = opendir("/proc");
    if (dir == nullptr)
        return table;

    while (auto* entry = readdir(dir))
    {
        const char* name = entry->d_name;
        if (name[0] < '1' || name[0] > '9' || !juce::String(name).containsOnly("0123456789"))
            continue;
        const int pid = juce::String(name).getIntValue();

        std::ifstream statFile("/proc/" + std::string(name) + "/stat");
        std::string stat;
        if (!std::getline(statFile, stat))
            continue;
        // The command name sits in parentheses and may itself hold spaces and parentheses.
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        int parent = 0;
        rest >> state >> parent;

        auto exeName = processImagePath(pid).fromLastOccurrenceOf("/", false, false);
        if (exeName.isEmpty())
            exeName = juce::String::fromUTF8(stat.substr(open + 1, close - open - 1).c_str());
        table[pid] = ProcessEntry{parent, exeName.toLowerCase()};
    }
    closedir(dir);
    return table;
}

juce::String processImagePath(int pid)
{
    char buffer[4096];
    const auto link = "/proc/" + std::to_string(pid) + "/exe";
    const auto n = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return {};
    buffer[n] = 0;
    auto path = juce::String::fromUTF8(buffer);
    // A replaced executable still names its old file.
    if (path.endsWith(" (deleted)"))
        path = path.dropLastCharacters(10);
    return path;
}

juce::String friendlyAppName(const juce::String& imagePath, const juce::String& streamName)
{
    if (streamName.trim().isNotEmpty())
        return streamName.trim();
    auto file = imagePath.fromLastOccurrenceOf("/", false, false);
    if (file.length() >= 5 && file.endsWithIgnoreCase(".exe"))
        file = file.dropLastCharacters(4);
    return file;
}

int ownProcessId()
{
    return (int) getpid();
}

//==============================================================================
MonitorMix::MonitorMix(FrameSink frameSink) : sink(std::move(frameSink)) {}

int MonitorMix::add()
{
    monitors.push_back(Monitor{nextId, {}});
    return nextId++;
}

void MonitorMix::remove(int id, double nowMs)
{
    monitors.erase(
        std::remove_if(monitors.begin(), monitors.end(), [id](const Monitor& m) { return m.id == id; }),
        monitors.end());
    emit(nowMs);
}

void MonitorMix::deliver(int id, const float* data, size_t values, double nowMs)
{
    auto it = std::find_if(monitors.begin(), monitors.end(), [id](const Monitor& m) { return m.id == id; });
    if (it == monitors.end())
        return;
    auto& pending = it->pending;
    if (data == nullptr)
        pending.insert(pending.end(), values, 0.0f); // a gap in the stream plays as silence
    else
        pending.insert(pending.end(), data, data + values);
    it->waitingSince = -1.0;
    it->silent = false;
    emit(nowMs);
}

void MonitorMix::emit(double nowMs)
{
    size_t most = 0;
    for (const auto& m : monitors)
        most = std::max(most, m.pending.size() / captureChannels);
    if (most == 0)
        return;

    // What a monitor that lags delivered goes out only with the sound it belongs beside; once it
    // has delivered nothing for too long, the others go on without it.
    size_t frames = most;
    for (auto& m : monitors)
    {
        const size_t has = m.pending.size() / captureChannels;
        if (m.silent || has == most)
            continue;
        if (m.waitingSince < 0.0)
            m.waitingSince = nowMs;
        if (nowMs - m.waitingSince >= maxWaitMs)
            m.silent = true;
        else
            frames = std::min(frames, has);
    }
    if (frames == 0)
        return;

    const size_t values = frames * captureChannels;
    mix.assign(values, 0.0f);
    for (auto& m : monitors)
    {
        const size_t n = std::min(values, m.pending.size());
        for (size_t i = 0; i < n; ++i)
            mix[i] += m.pending[i];
        m.pending.erase(m.pending.begin(), m.pending.begin() + (std::ptrdiff_t) n);
    }
    sink(mix.data(), (int) frames);
}

//==============================================================================
namespace
{
/** Captures the streams of one process tree, each through its own monitor stream on the server, and
    mixes them into the sink. Everything but construction, state queries and destruction runs on the
    shared main loop's thread. */
class PulseStream final : public Stream
{
public:
    PulseStream(int pid, FrameSink frameSink, std::function<void()> changed)
        : targetPid(pid), mixer(std::move(frameSink)), stateChanged(std::move(changed))
    {
        shared = SharedLoop::acquire();
        if (shared == nullptr)
        {
            failNow(PA_ERR_INTERNAL, " mainloop=failed");
            return;
        }
        loop = shared->get();
        // The loop runs already: its thread calls back only once the lock is let go.
        pa_threaded_mainloop_lock(loop);
        ctx = newContext(loop);
        if (ctx == nullptr)
        {
            pa_threaded_mainloop_unlock(loop);
            failNow(PA_ERR_INTERNAL, " context=failed");
            return;
        }
        pa_context_set_state_callback(
            ctx, [](pa_context*, void* self) { static_cast<PulseStream*>(self)->onContextState(); }, this);
        if (pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        {
            const int code = pa_context_errno(ctx);
            const juce::String reason(pa_strerror(code));
            pa_threaded_mainloop_unlock(loop);
            failNow(code, " connect=" + reason);
            return;
        }
        pa_threaded_mainloop_unlock(loop);
    }

    ~PulseStream() override
    {
        if (loop == nullptr)
            return;
        pa_threaded_mainloop_lock(loop);
        for (auto& m : monitors)
            dropMonitor(m.stream);
        monitors.clear();
        if (ctx != nullptr)
        {
            pa_context_set_state_callback(ctx, nullptr, nullptr);
            pa_context_set_subscribe_callback(ctx, nullptr, nullptr);
            pa_context_disconnect(ctx);
            pa_context_unref(ctx);
            ctx = nullptr;
        }
        pa_threaded_mainloop_unlock(loop);
        // The loop calls nothing of this stream any more: its connection, whose operations went with
        // it, is gone. The last stream ends the loop.
        shared.reset();
    }

    State state() const override { return currentState.load(std::memory_order_acquire); }

    juce::String error() const override
    {
        const juce::ScopedLock sl(errorLock);
        return errorText;
    }

    double rate() const override { return captureRate; }

private:
    struct Monitor
    {
        pa_stream* stream = nullptr;
        juce::uint32 sinkInput = PA_INVALID_INDEX;
        int mixId = 0;
    };

    /** A failure before the loop runs: nothing else will report it. */
    void failNow(int code, const juce::String& what)
    {
        log << what;
        finishStart(false, code);
    }

    void finishStart(bool ok, int code)
    {
        if (currentState.load() != State::starting)
            return;
        if (!ok)
        {
            const juce::ScopedLock sl(errorLock);
            errorText = "Application capture could not start (" + hexCode(code) + ";" + log +
                        "; sound server " +
                        (serverName.isNotEmpty() ? serverName : juce::String("not reached")) +
                        "). A PulseAudio or PipeWire sound server is needed; if it still fails, play the "
                        "application into a virtual cable and use that cable as the INPUT.";
        }
        currentState.store(ok ? State::running : State::failed, std::memory_order_release);
        if (stateChanged)
            stateChanged();
    }

    void onContextState()
    {
        switch (pa_context_get_state(ctx))
        {
            case PA_CONTEXT_READY:
            {
                const char* name = pa_context_get_server(ctx);
                serverName = juce::String(name != nullptr ? name : "") + " (protocol " +
                             juce::String((int) pa_context_get_server_protocol_version(ctx)) + ")";
                pa_context_set_subscribe_callback(
                    ctx,
                    [](pa_context*, pa_subscription_event_type_t, juce::uint32, void* self)
                    { static_cast<PulseStream*>(self)->scan(); },
                    this);
                if (auto* op = pa_context_subscribe(ctx, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
                    pa_operation_unref(op);
                scan();
                break;
            }
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
            {
                const int code = pa_context_errno(ctx);
                log << " connect=" << pa_strerror(code);
                finishStart(false, code);
                break;
            }
            default:
                break;
        }
    }

    /** Looks for streams of the tree that are not captured yet (new ones, and ones the server moved to
        another device, which ends their monitor). */
    void scan()
    {
        if (scanning)
        {
            scanAgain = true;
            return;
        }
        scanning = true;
        scanAgain = false;
        scanned.clear();
        auto* op = pa_context_get_sink_input_info_list(
            ctx,
            [](pa_context*, const pa_sink_input_info* info, int eol, void* userData)
            {
                auto* self = static_cast<PulseStream*>(userData);
                if (eol != 0 || info == nullptr)
                    self->scanFinished(eol < 0);
                else
                    self->scanned.push_back(readSinkInput(*info));
            },
            this);
        if (op == nullptr)
        {
            scanning = false;
            const int code = pa_context_errno(ctx);
            log << " list=" << pa_strerror(code);
            finishStart(false, code);
            return;
        }
        pa_operation_unref(op);
    }

    void scanFinished(bool failedList)
    {
        scanning = false;
        if (failedList)
        {
            const int code = pa_context_errno(ctx);
            log << " list=" << pa_strerror(code);
            finishStart(false, code);
            return;
        }
        for (const auto& s : scanned)
        {
            const bool known = std::any_of(monitors.begin(), monitors.end(),
                                           [&](const Monitor& m) { return m.sinkInput == s.index; });
            if (!known && belongsToTree(s.pid))
                attach(s.index);
        }
        if (scanAgain)
            scan();
        else
            checkStarted();
    }

    /** Reads /proc only for a process not seen before: volume changes and the like on the server
        come as a stream of events, and each one rescans. A process outside the tree stays outside
        (a process is only ever moved to a new parent when its own parent ends). */
    bool belongsToTree(int pid)
    {
        if (pid <= 0 || outsideTree.count(pid) > 0)
            return false;
        if (tree.count(pid) == 0)
            tree = processTree(targetPid);
        if (tree.count(pid) > 0)
            return true;
        outsideTree.insert(pid);
        return false;
    }

    void attach(juce::uint32 sinkInput)
    {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, (juce::uint32) captureRate, captureChannels};
        pa_channel_map map;
        pa_channel_map_init_stereo(&map);
        auto* s = pa_stream_new(ctx, "Tessaro Nomi capture", &format, &map);
        if (s == nullptr)
        {
            log << " stream=" << pa_strerror(pa_context_errno(ctx));
            return;
        }
        pa_stream_set_monitor_stream(s, sinkInput);
        pa_stream_set_read_callback(
            s, [](pa_stream* st, size_t, void* self) { static_cast<PulseStream*>(self)->onRead(st); }, this);
        pa_stream_set_state_callback(
            s, [](pa_stream* st, void* self) { static_cast<PulseStream*>(self)->onStreamState(st); }, this);

        pa_buffer_attr attr;
        attr.maxlength = (juce::uint32) -1;
        attr.tlength = (juce::uint32) -1;
        attr.prebuf = (juce::uint32) -1;
        attr.minreq = (juce::uint32) -1;
        attr.fragsize = (juce::uint32)(captureRate / 100) * captureChannels * sizeof(float); // 10 ms
        monitors.push_back(Monitor{s, sinkInput, mixer.add()});
        ++attachedEver;
        if (pa_stream_connect_record(
                s, nullptr, &attr, (pa_stream_flags_t) (PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE)) < 0)
        {
            log << " record(" << (int) sinkInput << ")=" << pa_strerror(pa_context_errno(ctx));
            removeMonitor(s);
        }
    }

    void onStreamState(pa_stream* s)
    {
        switch (pa_stream_get_state(s))
        {
            case PA_STREAM_READY:
                ++readyEver;
                checkStarted();
                break;
            case PA_STREAM_FAILED:
            case PA_STREAM_TERMINATED:
                log << " record=" << pa_strerror(pa_context_errno(ctx));
                removeMonitor(s);
                checkStarted();
                break;
            default:
                break;
        }
    }

    /** The start is over once the first listing is done and either no stream of the tree plays yet,
        one monitor runs, or every monitor tried has failed. */
    void checkStarted()
    {
        if (currentState.load() != State::starting || scanning)
            return;
        if (attachedEver == 0 || readyEver > 0)
            finishStart(true, 0);
        else if (monitors.empty())
            finishStart(false, pa_context_errno(ctx));
    }

    void dropMonitor(pa_stream* s)
    {
        pa_stream_set_read_callback(s, nullptr, nullptr);
        pa_stream_set_state_callback(s, nullptr, nullptr);
        if (pa_stream_get_state(s) == PA_STREAM_READY || pa_stream_get_state(s) == PA_STREAM_CREATING)
            pa_stream_disconnect(s);
        pa_stream_unref(s);
    }

    void removeMonitor(pa_stream* s)
    {
        auto it =
            std::find_if(monitors.begin(), monitors.end(), [s](const Monitor& m) { return m.stream == s; });
        if (it == monitors.end())
            return;
        dropMonitor(s);
        const int mixId = it->mixId;
        monitors.erase(it);
        mixer.remove(mixId, juce::Time::getMillisecondCounterHiRes());
    }

    void onRead(pa_stream* s)
    {
        auto it =
            std::find_if(monitors.begin(), monitors.end(), [s](const Monitor& m) { return m.stream == s; });
        if (it == monitors.end())
            return;
        for (;;)
        {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0)
                break;
            mixer.deliver(it->mixId, static_cast<const float*>(data), bytes / sizeof(float),
                          juce::Time::getMillisecondCounterHiRes());
            pa_stream_drop(s);
        }
    }

    const int targetPid;
    MonitorMix mixer;
    std::function<void()> stateChanged;

    std::shared_ptr<SharedLoop> shared;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* ctx = nullptr;
    std::vector<Monitor> monitors;
    std::vector<SinkInput> scanned;
    std::set<int> tree, outsideTree;
    bool scanning = false, scanAgain = false;
    int attachedEver = 0, readyEver = 0;
    juce::String log, serverName;

    std::atomic<State> currentState{State::starting};
    juce::CriticalSection errorLock;
    juce::String errorText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PulseStream)
};
} // namespace

std::unique_ptr<Stream> startStream(int targetPid, FrameSink sink, std::function<void()> stateChanged)
{
    return std::make_unique<PulseStream>(targetPid, std::move(sink), std::move(stateChanged));
}

int usersOfSharedLoop()
{
    return SharedLoop::users();
}
} // namespace AppAudioCapture
