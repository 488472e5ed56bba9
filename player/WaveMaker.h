#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

/** The waveform cache's maker: the overview, detailed and loudness files of songs, made on worker
    threads at low priority and announced to the message thread when they are in place.

    Thread: message (requests and `onReady`); the passes run on the workers.
*/
namespace PlayerLib
{
class WaveMaker
{
public:
    /** Songs of at least this length get an overview file first. */
    static constexpr double overviewSeconds = 240.0;

    WaveMaker();
    /** Asks every worker to stop and waits for each: a pass gives up at its next block or pair, so the
        wait is short and no thread is killed. Completions still queued are dropped. */
    ~WaveMaker();

    /** Queues what the song's cache in the library's Player folder lacks; urgent work goes to the front.
        Thread: message. */
    void request(const juce::File& playerFolder, const juce::File& song, bool urgent);

    /** Called after a file was written: detailed false for the overview, true for the detailed and
        loudness files. Thread: message. */
    std::function<void(const juce::File& song, bool detailed)> onReady;

    /** Songs waiting and being worked on (for the tests and the status). Thread: any. */
    int pendingCount() const;
    int inProgressCount() const;
    /** True while the song's detailed waveform waits or is being made (paths compared without regard to
        case); a song waiting only for its overview is not counted. Thread: any. */
    bool makingDetailOf(const juce::File& song) const;
    int numWorkers() const { return (int) workers.size(); }

private:
    /** One song's job: the files are named on the message thread, where the Player folder is set. */
    struct Job
    {
        juce::File song, detailed;
    };

    class Worker : public juce::Thread
    {
    public:
        explicit Worker(WaveMaker& owner);
        void run() override;

    private:
        WaveMaker& maker;
        juce::AudioFormatManager formats;
    };

    /** One turn of a worker; false when there was nothing to do. */
    bool work(Worker& worker, juce::AudioFormatManager& formats);
    static bool overviewPass(juce::Thread& thread, juce::AudioFormatReader* reader, const Job& job);
    static bool detailPass(juce::Thread& thread, juce::AudioFormatReader* reader, const Job& job);
    static int indexOf(const std::vector<Job>& list, const juce::File& song);

    std::vector<std::unique_ptr<Worker>> workers;
    juce::CriticalSection lock;
    std::vector<Job> overviewQueue, detailQueue, inProgress;
    juce::WeakReference<WaveMaker>::Master masterReference;
    friend class juce::WeakReference<WaveMaker>;

    JUCE_DECLARE_NON_COPYABLE(WaveMaker)
};
} // namespace PlayerLib
