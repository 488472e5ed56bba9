#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

/** The system's services for taking the sound of one running application: the list of processes
    whose sound is playing, one capture stream per application (the application's whole process tree)
    and the process table with executable names.

    On Linux it talks to the sound server (PulseAudio, or PipeWire's PulseAudio service) and reads /proc.
*/
namespace AppAudioCapture
{
/** One process that has a sound stream playing at this moment. */
struct PlayingProcess
{
    int pid = 0;
    /** The name the application gives its sound stream ("Firefox"); may be empty. */
    juce::String streamName;
};

/** Keeps one connection to the sound server, on the main loop the capture streams share, and lists
    the processes that play sound. Reconnects on the next call when the server went away. A server
    that was not there is tried again only after a wait that doubles with each try in vain, from
    firstRetryMs up to longestRetryMs: every try reads the client's configuration files and the
    machine's id and looks through the shared memory folder, which on a machine without a sound
    server would cost that much twice a second for nothing.

    Thread: any, one at a time (the application lister uses it from its own thread).
*/
class SessionLister
{
public:
    static constexpr int firstRetryMs = 1000;
    static constexpr int longestRetryMs = 8000;

    /** milliseconds is the clock the waits between tries are counted on (any steady one; the monotonic
        millisecond counter when none is given). */
    explicit SessionLister(std::function<juce::int64()> milliseconds = {});
    ~SessionLister();

    /** Every process with a playing (not paused) stream, each once, ascending by pid; system event
        sounds and streams without a process id are left out. Empty when the server cannot be reached
        within timeoutMs or is not tried again yet; answered, when given, then says false (true when the
        server gave its list). */
    std::vector<PlayingProcess> list(int timeoutMs, bool* answered = nullptr);

    /** Makes a listing in progress, and every later one, return at once with nothing: a lister that
        is asked to end leaves without waiting for the server. Thread: any. */
    void cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SessionLister)
};

/** One process: its parent and its lower-case executable file name. */
struct ProcessEntry
{
    int parent = 0;
    juce::String exeName;
};

using ProcessTable = std::map<int, ProcessEntry>;

/** A snapshot of all processes. Thread: any. */
ProcessTable processTable();

/** The full path of a process's executable, empty when it cannot be read. Thread: any. */
juce::String processImagePath(int pid);

/** The name to show for an application: the name its sound stream carries when there is one, else
    the file name of its executable (without a final ".exe" when the file name is long enough). */
juce::String friendlyAppName(const juce::String& imagePath, const juce::String& streamName);

int ownProcessId();

/** Receives captured sound: interleaved stereo floats, called on the capture's own thread. Thread: any. */
using FrameSink = std::function<void(const float* interleaved, int frames)>;

/** Sums the sound of several monitor streams of one capture. Each monitor delivers at its own pace and
    in bursts of its own size, so what one has delivered waits for the others; a monitor that has
    delivered nothing for too long (its stream paused) counts as silent until it delivers again.

    Thread: one at a time (the capture's own thread).
*/
class MonitorMix
{
public:
    explicit MonitorMix(FrameSink frameSink);

    /** A new monitor, empty; the id names it in the other calls. */
    int add();
    /** Hands on what the others can still mix without the monitor, then forgets it. */
    void remove(int id, double nowMs);
    /** Appends interleaved stereo values the monitor delivered (data null: that many of silence) and
        hands on what can be mixed at nowMs (milliseconds on any steady clock). */
    void deliver(int id, const float* data, size_t values, double nowMs);
    bool empty() const { return monitors.empty(); }

private:
    struct Monitor
    {
        int id = 0;
        std::vector<float> pending;
        /** When it began to hold the others back without delivering; negative while it does not. */
        double waitingSince = -1.0;
        /** Counted as silent until it delivers again. */
        bool silent = false;
    };

    void emit(double nowMs);

    FrameSink sink;
    std::vector<Monitor> monitors;
    std::vector<float> mix;
    int nextId = 1;
};

/** A running capture of one process tree. Destroying it stops it (quickly; it waits for nothing but
    the capture thread, which the streams share, and for that thread to end when it is the last).

    Thread: any.
*/
class Stream
{
public:
    enum class State
    {
        starting,
        running,
        failed
    };

    virtual ~Stream() = default;

    virtual State state() const = 0;
    /** The reason of a failed start; empty otherwise. Read it once state() is failed. */
    virtual juce::String error() const = 0;
    /** The sample rate of the frames handed to the sink. */
    virtual double rate() const = 0;
};

/** Begins capturing the sound of targetPid and every process below it, without waiting: the stream
    starts out `starting` and turns `running` or `failed` on the capture thread, which then calls
    stateChanged once. The sink and stateChanged run on the thread every capture shares: they hand on
    and return, and never end a stream there. */
std::unique_ptr<Stream> startStream(int targetPid, FrameSink sink, std::function<void()> stateChanged);

/** The capture streams and the session listers share one sound-server main loop and its thread, which
    ends with the last of them: how many streams and listers hold it now, 0 while none runs.
    Thread: any (not the audio thread). */
int usersOfSharedLoop();
} // namespace AppAudioCapture
