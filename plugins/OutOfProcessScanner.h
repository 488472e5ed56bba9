#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

/** The scan child's parent side: the coordinator of one child process and what it last answered.
    Thread: its handlers run on the framework's connection thread, `getResponse` on the scanning thread */
class Superprocess : public juce::ChildProcessCoordinator
{
public:
    enum class State
    {
        timeout,
        result,
        lost
    };
    struct Response
    {
        State state = State::timeout;
        std::unique_ptr<juce::XmlElement> xml;
        /** True for a result whose text did not parse as XML. */
        bool malformed = false;
    };

    Superprocess() = default;
    ~Superprocess() override;

    /** Starts the program as a scan child; false when it did not start or did not connect. */
    bool start(const juce::File& program);

    /** Waits up to 50 ms for a result or a lost connection. */
    Response getResponse();
    /** True once since the last call when a heartbeat came. */
    bool takeHeartbeat() { return heartbeat.exchange(false); }

    void handleMessageFromWorker(const juce::MemoryBlock& message) override;
    void handleConnectionLost() override;

private:
    std::mutex lock;
    std::condition_variable wake;
    std::unique_ptr<juce::XmlElement> response;
    bool malformed = false;
    bool connectionLost = false;
    bool gotResult = false;
    std::atomic<bool> heartbeat{false};
};

/** The known list's scanner: every plug-in file is scanned in a child copy of the program, so a file
    that crashes or hangs the scan is blacklisted instead of taking the mixer down. A child that sends
    no heartbeat for the silence limit, or takes longer than the total limit for one file, is ended.
    Thread: the framework's scanning thread
*/
class OutOfProcessScanner : public juce::KnownPluginList::CustomScanner
{
public:
    struct Limits
    {
        double silenceSeconds = 30.0;
        double totalSeconds = 900.0;
    };

    /** How a scanner scans: the program it starts as the scan child and its limits. */
    struct Settings
    {
        /** The program started as the scan child; an invalid file means this program's own file (the
            tests name the program's file, since they run in a test binary). */
        juce::File program;
        Limits limits;
    };

    explicit OutOfProcessScanner(const Settings& settings);
    ~OutOfProcessScanner() override;

    bool findPluginTypesFor(juce::AudioPluginFormat& format,
                            juce::OwnedArray<juce::PluginDescription>& result,
                            const juce::String& fileOrIdentifier) override;
    void scanFinished() override;

    /** What a child's reply block means: true for a well-formed list, whose descriptions are appended;
        false for a text that is no XML "LIST", which counts as a failed scan. */
    static bool readReply(const juce::XmlElement* xml, bool malformed,
                          juce::OwnedArray<juce::PluginDescription>& out);

private:
    const Settings settings;
    std::unique_ptr<Superprocess> child;
};
