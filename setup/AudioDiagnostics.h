#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/BlockStats.h"

class HostedEffects;

/** The audio glitch log: the set-up, the engine's counters and its newest block records, each record
    classed as an overrun, a skipped block or a late callback. Thread: message.
*/
namespace AudioDiagnostics
{
/** What the report's head shows. */
struct Figures
{
    /** Empty when no device is open. */
    juce::String deviceName;
    bool deviceOpen = false;
    double sampleRate = 0.0;
    int bufferSize = 0;
    int helpers = 0;
    bool processing64 = true, liveMode = false, pdc = false;
    double safetyBufferMs = 0.0;
    int instrumentBlocksNotReady = 0;
    juce::String poolDescription;
    int overruns = 0, skippedBlocks = 0;
    float worstBlockLoad = 0.0f;
    int nanResets = 0;
    /** The session's plug-in host, which names a hosted insert that was the slowest; null: "Plug-In". */
    const HostedEffects* plugins = nullptr;
};

/** The whole text, lines ending in "\n". */
juce::String buildReport(const Figures& figures, const std::vector<BlockStats>& records);
/** One record's line, without its line end. */
juce::String recordLine(const BlockStats& record, const HostedEffects* plugins = nullptr);
/** The text as UTF-8 with CR LF line ends, through a temporary file; false when it could not be written. */
bool write(const juce::String& text, const juce::File& file);

/** Writes the log on a thread of its own and at most once a second, so that a burst of glitches costs
    the message thread one report a second and never a wait for the disk. The message thread notes that
    a report is due, builds it once its second has come and hands the text over; a text still waiting
    to be written gives way to the newer one, which holds every record the older one had.
    Thread: message, except where said. */
class LogWriter
{
public:
    static constexpr double minIntervalSeconds = 1.0;

    LogWriter();
    /** Writes what was handed over, then ends its thread. */
    ~LogWriter();

    /** Seconds on a monotonic clock; tests replace it. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };

    /** Something new is to be written. */
    void markDue() noexcept { due = true; }
    bool isDue() const noexcept { return due; }
    /** Whether a report is due and the last one was handed over at least a second ago. */
    bool ready() const;
    /** Hands the text over to the writing thread and ends the due. */
    void handOver(const juce::String& text, const juce::File& file);
    /** Waits until every text handed over is written (or failed to be). */
    void waitUntilWritten();
    /** How many texts were handed over since the writer was made. */
    int handedOver() const noexcept { return handed; }
    /** The files written since the writer was made and the thread that wrote the last one. Thread: any. */
    struct Writes
    {
        int count = 0;
        std::thread::id lastThread;
    };
    Writes writes();

private:
    void run();

    bool due = false;
    int handed = 0;
    double lastHandOver = 0.0;
    bool anyHandedOver = false;

    std::mutex mutex;
    std::condition_variable wake, written;
    juce::String pendingText;
    juce::File pendingFile;
    bool pending = false, writing = false, stopping = false;
    Writes done;
    std::thread thread;
};
} // namespace AudioDiagnostics
