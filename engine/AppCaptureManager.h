#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "engine/ResamplingFifo.h"
#include "platform/AppAudioCapture.h"

class IoNames;

/** Takes the sound of single running applications into the engine's eight application-capture slots.

    A low-priority lister lists the applications that play sound every 500 ms. `sync`, called by the
    main window every 500 ms with the applications that channels want, turns that list into the
    application map of `IoNames` and reconciles the running captures with it: one capture per wanted
    application that plays, restarted when its processes are replaced or the mute choice changes,
    retried no sooner than 15 s after a failed start, released when the application stops playing.

    A capture starts without blocking the message thread: its slot is published to the engine (rate,
    generation, then tag) once the capture runs, and a failed or timed-out start reaches the error hook,
    once per application.

    Thread: message (construction, sync, destruction); the lister and the captures run on their own
    threads.
*/
class AppCaptureManager
{
public:
    static constexpr int numSlots = 8;
    static constexpr int listIntervalMs = 500;
    static constexpr int listTimeoutMs = 1000;
    static constexpr int restartDelayMs = 1500;
    static constexpr int retryDelayMs = 15000;
    static constexpr int startTimeoutMs = 8000;
    /** Listings in a row without an answer (a server held up) that leave the last list standing; after
        them, nothing counts as playing. */
    static constexpr int unansweredListingsKept = 6;

    /** One application of the lister's list. */
    struct AppEntry
    {
        juce::String key;      // lower-case executable file name
        juce::String name;     // display name
        std::vector<int> pids; // root process ids, ascending
    };

    /** What the manager needs of the system; tests put in their own. */
    struct Backend
    {
        /** Called on the lister's own thread; nothing when the system gave no answer (as opposed to
            an empty list: nothing plays). Thread: any. */
        std::function<std::optional<std::vector<AppEntry>>()> listApplications;
        /** Makes a listing in progress return at once; called once, when the manager goes.
            Thread: any. */
        std::function<void()> cancelListing;
        std::function<std::unique_ptr<AppAudioCapture::Stream>(int pid, AppAudioCapture::FrameSink sink,
                                                               std::function<void()> stateChanged)>
            startStream;
        std::function<juce::int64()> milliseconds;

        /** The sound server, /proc and the monotonic millisecond clock. */
        static Backend system();
    };

    /** Captures into the engine's slots and keeps the application map of the engine's port names. */
    AppCaptureManager(std::span<ResamplingFifo, numSlots> slots, IoNames& names);
    AppCaptureManager(std::span<ResamplingFifo, numSlots> slots, IoNames& names, Backend backend);
    ~AppCaptureManager();

    /** Reconciles with the latest list; wanted holds the application codes that channels use. True when
        the application map changed in a way that must be saved and shown. */
    bool sync(const std::set<int>& wanted);

    /** Starts one capture into the first free slot (nothing happens when none is free). */
    void startCapture(int code, const std::vector<int>& pids);

    /** Lists the applications once and publishes the list, as the lister does on its own. A listing
        without an answer keeps the last list for up to unansweredListingsKept listings, so a held-up
        server does not stop every capture. Thread: any. */
    void listNow();

    /** The slot that carries the application's sound, or -1. */
    int slotOf(int code) const;

    /** True at construction; the main window sets it from "appCaptureMute". A change restarts every
        running capture. */
    bool muteCaptured = true;
    /** Receives the text of a failed start. */
    std::function<void(const juce::String&)> errorHook;

private:
    struct ActiveCapture
    {
        int code = 0;
        int slot = 0;
        std::unique_ptr<AppAudioCapture::Stream> capture;
        std::vector<int> pids;
        bool startedMuted = true;
        std::vector<int> newIds;
        juce::int64 pendingSince = 0;
        bool pending = false;
        bool published = false;
        juce::int64 startedAt = 0;
    };

    class AppLister : public juce::Thread
    {
    public:
        explicit AppLister(AppCaptureManager& m) : juce::Thread("Tessaro app list"), manager(m) {}
        void run() override;

    private:
        AppCaptureManager& manager;
    };

    /** Publishes captures that run and drops those that failed or did not start in time. */
    void checkStarts();
    void startFailed(int code, const juce::String& error);
    void release(ActiveCapture& c);

    std::span<ResamplingFifo, numSlots> slots;
    IoNames& names;
    Backend backend;
    std::vector<ActiveCapture> captures;
    std::set<int> runningBefore;
    std::set<int> reportedFailures;
    std::map<int, juce::int64> lastFailure;

    juce::CriticalSection listingLock;
    juce::CriticalSection listLock;
    std::vector<AppEntry> list;
    bool listReady = false;
    int unansweredListings = 0; // guarded by listingLock
    AppLister lister{*this};

    JUCE_DECLARE_WEAK_REFERENCEABLE(AppCaptureManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppCaptureManager)
};

/** The system side of the application list. */
namespace appcap
{
/** The applications that play sound, grouped by executable, without this program; nothing when the
    sound server did not answer in time. Thread: any. */
std::optional<std::vector<AppCaptureManager::AppEntry>>
listAudioProcesses(AppAudioCapture::SessionLister& lister);

/** Groups playing processes into applications: each process climbs (at most 16 steps) to its top-most
    ancestor of the same executable; an application is listed once with those root ids, under the
    name one of its streams carries (else its executable's file name); this program (by executable or friendly
   name) is left out; sorted by name. */
std::vector<AppCaptureManager::AppEntry>
groupApplications(const std::vector<AppAudioCapture::PlayingProcess>& playing,
                  const AppAudioCapture::ProcessTable& table, int ownPid, const juce::String& ownExe,
                  const juce::String& ownFriendlyName, const std::function<juce::String(int pid)>& imagePath);

/** The part of a path after its last "\" or "/". */
juce::String fileNameOf(const juce::String& path);
} // namespace appcap
