/*
 * Makes the waveform and loudness cache files of songs on low-priority worker threads. request()
 * puts a song into two queues, and each worker takes jobs through work(), which empties the
 * overview queue before it starts on details, so a rough picture comes early for many songs. The
 * queues and the list of jobs in progress are shared under one lock, which is not held while audio
 * is decoded. Finished passes are announced through onReady on the message thread.
 */
#include "player/WaveMaker.h"

#include <algorithm>
#include <cmath>

#include "engine/BoundedFlacFormat.h"
#include "player/Loudness.h"
#include "player/MediaFiles.h"
#include "player/Waveform.h"

namespace PlayerLib
{
namespace
{
juce::int8 peakByte(float value) noexcept
{
    // Scales to -127..127, so -128 does not occur: 1.0 gives 127, and a peak of -1.5 is held at
    // -127.
    return (juce::int8) juce::jlimit(-127.0f, 127.0f, std::nearbyint(value * 127.0f));
}

/** Appends the pair of the frames [start, start + count) of the first one or two channels. */
void appendPair(std::vector<juce::int8>& peaks, const juce::AudioBuffer<float>& buffer, int channels,
                int start, int count)
{
    // Starting at 0 makes each pair include the zero line: samples between 0.2 and 0.5 give a low
    // of 0.
    float low = 0.0f, high = 0.0f;
    for (int c = 0; c < channels; ++c)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax(buffer.getReadPointer(c, start), count);
        low = std::min(low, range.getStart());
        high = std::max(high, range.getEnd());
    }
    peaks.push_back(peakByte(low));
    peaks.push_back(peakByte(high));
}
} // namespace

WaveMaker::Worker::Worker(WaveMaker& owner) : juce::Thread("Tessaro waveform cache"), maker(owner)
{
    // Each worker registers formats of its own, so the threads share no format manager.
    BoundedFlacFormat::registerBasicFormats(formats);
}

void WaveMaker::Worker::run()
{
    // Goes straight to the next job while there is one. The wait ends early on notify(), and after
    // 500 ms the queues are looked at again anyway.
    while (!threadShouldExit())
        if (!maker.work(*this, formats))
            wait(500);
}

WaveMaker::WaveMaker()
{
    // Workers that finish together each take a weak reference to the maker at once, and the framework
    // makes the references' shared master lazily, without a lock: it is made here, before any worker.
    const juce::WeakReference<WaveMaker> first(this);
}

WaveMaker::~WaveMaker()
{
    for (auto& w : workers)
    {
        w->signalThreadShouldExit();
        w->notify();
    }
    // The passes look at the stop flag before every block and every pair, so each worker leaves soon;
    // it is waited for rather than killed, which could leave a decoder's lock or file held.
    for (auto& w : workers)
        w->waitForThreadToExit(-1);
    // Announcements still waiting on the message thread then find a null reference and do nothing.
    masterReference.clear();
}

// Takes no lock itself: callers must hold it for as long as they use the index. Paths are compared
// without regard to letter case.
int WaveMaker::indexOf(const std::vector<Job>& list, const juce::File& song)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].song.getFullPathName().equalsIgnoreCase(song.getFullPathName()))
            return (int) i;
    return -1;
}

int WaveMaker::pendingCount() const
{
    const juce::ScopedLock held(lock);
    // A song waiting for both passes counts twice; jobs in progress are not counted.
    return (int) (overviewQueue.size() + detailQueue.size());
}

bool WaveMaker::makingDetailOf(const juce::File& song) const
{
    const auto path = song.getFullPathName();
    const auto matches = [&path](const Job& job)
    { return job.song.getFullPathName().equalsIgnoreCase(path); };
    const juce::ScopedLock held(lock);
    // A song taken from its queue is still found, because work() moves it to inProgress under the
    // same lock.
    return std::any_of(detailQueue.begin(), detailQueue.end(), matches) ||
           std::any_of(inProgress.begin(), inProgress.end(), matches);
}

int WaveMaker::inProgressCount() const
{
    const juce::ScopedLock held(lock);
    return (int) inProgress.size();
}

void WaveMaker::request(const juce::File& playerFolder, const juce::File& song, bool urgent)
{
    const Job job{song, waveCacheFile(playerFolder, song)};
    // The detail pass makes both files, so one alone is not enough to skip the song.
    if (job.detailed.existsAsFile() && job.detailed.withFileExtension("vllu").existsAsFile())
        return;
    {
        const juce::ScopedLock held(lock);
        // A song a worker is busy with is not queued again, which would repeat its pass.
        if (indexOf(inProgress, song) >= 0)
            return;
        const bool needOverview = !job.detailed.withFileExtension("vlwc").existsAsFile();
        if (urgent)
        {
            // Older entries go first, so an urgent song moves to the front instead of standing in
            // a queue twice. The latest urgent request is served first.
            for (auto* list : {&overviewQueue, &detailQueue})
                if (const int at = indexOf(*list, song); at >= 0)
                    list->erase(list->begin() + at);
            if (needOverview)
                overviewQueue.insert(overviewQueue.begin(), job);
            detailQueue.insert(detailQueue.begin(), job);
        }
        else
        {
            if (needOverview && indexOf(overviewQueue, song) < 0)
                overviewQueue.push_back(job);
            if (indexOf(detailQueue, song) < 0)
                detailQueue.push_back(job);
        }
    }
    // Threads start with the first request that queues something. Two cores are left free within
    // the limits: 2 cores give 1 worker, 4 give 2 and 16 give 6. The vector is used outside the
    // lock, so requests must not run at the same time.
    if (workers.empty())
    {
        const int count = juce::jlimit(1, 6, juce::SystemStats::getNumPhysicalCpus() - 2);
        for (int i = 0; i < count; ++i)
        {
            workers.push_back(std::make_unique<Worker>(*this));
            workers.back()->startThread(juce::Thread::Priority::low);
        }
    }
    // A notify is remembered by a worker that is not waiting at the moment, so its next wait
    // returns at once.
    for (auto& w : workers)
        w->notify();
}

// Returns false only when both queues are empty. A failed pass also returns true, so the worker
// goes on to the next job without waiting.
bool WaveMaker::work(Worker& worker, juce::AudioFormatManager& formats)
{
    Job job;
    bool detail = false;
    {
        const juce::ScopedLock held(lock);
        if (!overviewQueue.empty())
        {
            job = overviewQueue.front();
            overviewQueue.erase(overviewQueue.begin());
        }
        else if (!detailQueue.empty())
        {
            job = detailQueue.front();
            detailQueue.erase(detailQueue.begin());
            detail = true;
        }
        else
            return false;
        // Listed before the lock is released, so no other thread can see the song neither queued
        // nor in progress.
        inProgress.push_back(job);
    }
    const auto reader = openReader(formats, job.song);
    const bool written =
        detail ? detailPass(worker, reader.get(), job) : overviewPass(worker, reader.get(), job);
    {
        const juce::ScopedLock held(lock);
        if (const int at = indexOf(inProgress, job.song); at >= 0)
            inProgress.erase(inProgress.begin() + at);
    }
    // Passes that failed, were stopped or had nothing to do are not announced. The song and the
    // pass are copied into the call because `job` is gone by the time it runs.
    if (written)
        juce::MessageManager::callAsync(
            [weak = juce::WeakReference<WaveMaker>(this), song = job.song, detail]
            {
                if (auto* maker = weak.get(); maker != nullptr && maker->onReady)
                    maker->onReady(song, detail);
            });
    return true;
}

// Saves time by reading at most 2048 frames at the start of each pair's stretch and skipping the
// rest, so peaks in the skipped part do not show. Songs shorter than overviewSeconds get no
// overview.
bool WaveMaker::overviewPass(juce::Thread& thread, juce::AudioFormatReader* reader, const Job& job)
{
    if (reader == nullptr || reader->lengthInSamples < 1 || reader->sampleRate <= 0.0 ||
        (double) reader->lengthInSamples / reader->sampleRate < overviewSeconds)
        return false;
    const juce::int64 length = reader->lengthInSamples;
    // One pair for every two seconds, held between 600 and 2000: an hour gives 1800 pairs, while
    // five minutes would give 150 and gets 600.
    const auto pairs =
        juce::jlimit<juce::int64>(600, 2000, (juce::int64)((double) length / (2.0 * reader->sampleRate)));
    // Rounded up so that the pairs cover the whole song without exceeding the planned number. Five
    // minutes at 44100 Hz are 13230000 frames, or 22050 per pair, of which 2048 are read.
    const auto perPair = std::max<juce::int64>(64, (length + pairs - 1) / pairs);
    const int channels = std::min(2, std::max(1, (int) reader->numChannels));
    juce::AudioBuffer<float> buffer(2, 2048);
    Waveform waveform;
    waveform.coarse = true;
    waveform.sampleRate = reader->sampleRate;
    waveform.lengthSamples = length;
    waveform.samplesPerPair = (int) perPair;
    for (juce::int64 p = 0; p < length; p += perPair)
    {
        if (thread.threadShouldExit())
            return false;
        const int count = (int) std::min<juce::int64>({length - p, perPair, 2048});
        buffer.clear();
        reader->read(&buffer, 0, count, p, true, true);
        appendPair(waveform.peaks, buffer, channels, 0, count);
    }
    return writeWaveform(job.detailed.withFileExtension("vlwc"), waveform).wasOk();
}

// Decodes the whole song once and feeds the peaks, the peak meter and the loudness meter from the
// same blocks.
bool WaveMaker::detailPass(juce::Thread& thread, juce::AudioFormatReader* reader, const Job& job)
{
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return false;
    constexpr int blockFrames = 65536;
    const juce::int64 length = reader->lengthInSamples;
    const int channels = std::min(2, std::max(1, (int) reader->numChannels));
    LoudnessMeter loudness(reader->sampleRate, channels);
    PeakMeter peak(channels);
    juce::AudioBuffer<float> buffer(2, blockFrames);
    Waveform waveform;
    waveform.sampleRate = reader->sampleRate;
    waveform.lengthSamples = length;
    // Two bytes for each started run of 64 frames: 100 frames make 2 runs and 4 bytes.
    waveform.peaks.reserve((size_t) ((length + 63) / 64 * 2));
    for (juce::int64 at = 0; at < length; at += blockFrames)
    {
        // Stopping here writes neither file, so a later request finds them missing and queues the
        // song again.
        if (thread.threadShouldExit())
            return false;
        const int count = (int) std::min<juce::int64>(blockFrames, length - at);
        buffer.clear();
        reader->read(&buffer, 0, count, at, true, true);
        for (int i = 0; i < count; ++i)
        {
            const float frame[2] = {buffer.getSample(0, i), buffer.getSample(1, i)};
            peak.addFrame(frame);
            loudness.addFrame(frame);
        }
        // The block size is a multiple of 64, so runs never straddle two blocks and only the
        // song's last one can be shorter.
        for (int run = 0; run < count; run += 64)
            appendPair(waveform.peaks, buffer, channels, run, std::min(64, count - run));
    }
    job.detailed.getParentDirectory().createDirectory();
    // Comes before the waveform, so this write is over by the time a true result lets work()
    // announce the song.
    writeLoudnessFile(job.detailed.withFileExtension("vllu"), loudness.integratedLufs(), peak.peakDb());
    return writeWaveform(job.detailed, waveform).wasOk();
}
} // namespace PlayerLib
