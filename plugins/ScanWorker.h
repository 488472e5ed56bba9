#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

/** The plug-in scan child's side: a copy of the program started by the scanning mixer with the scan
    identifier on its command line. It scans the plug-in files its parent names, one request at a time,
    and sends back their descriptions; while a scan works (it uses the processor, or waits only for its
    turn on one) it sends the heartbeat "HB" every half second, so the parent can tell a slow scan, also
    one that gets a sliver of an overloaded machine, from a hung one.

    Thread: message (requests arrive on the connection thread and scans that need it move to the
    message thread)
*/
class ScanWorker : public juce::ChildProcessWorker, private juce::AsyncUpdater
{
public:
    /** The command-line identifier of the scan child. */
    static constexpr const char* identifier = "tessaropluginscan";

    /** Registers the mixer's plug-in formats and starts the heartbeat thread. */
    ScanWorker();
    /** Stops and joins the heartbeat thread, then the framework closes the connection. */
    ~ScanWorker() override;

    /** True when the command line holds the scan child's form and the parent was reached: the
        worker is then handed to `keeper` (replacing an earlier one), which keeps it for as long as the
        child serves its parent. Otherwise `keeper` is left as it was. */
    static bool startIfRequested(const juce::String& commandLine, std::unique_ptr<ScanWorker>& keeper);

    void handleMessageFromCoordinator(const juce::MemoryBlock& message) override;
    void handleConnectionLost() override;

    /** The reply text for the found descriptions: an XML "LIST" of description elements. */
    static juce::String resultText(const juce::OwnedArray<juce::PluginDescription>& found);

private:
    void handleAsyncUpdate() override;
    juce::OwnedArray<juce::PluginDescription> doScan(const juce::MemoryBlock& request);
    void sendResults(const juce::OwnedArray<juce::PluginDescription>& found);
    void heartbeatLoop();

    std::atomic<bool> scanning{false};
    /** The system's id of the thread the current scan runs on. */
    std::atomic<int> scanThread{0};
    std::atomic<bool> stopping{false};
    std::mutex wakeLock;
    std::condition_variable wake;
    std::mutex lock;
    std::deque<juce::MemoryBlock> pending;
    juce::AudioPluginFormatManager formatManager;
    std::thread heartbeat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScanWorker)
};
