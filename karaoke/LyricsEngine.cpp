/*
 * Works through the queue on one background thread: `run` picks the first waiting song, and
 * `process` decodes it, recognises it in one or two passes and stores the lyrics. Other threads
 * reach that thread through the queue and statuses under `lock`, through the atomic flags, and by
 * signalling `wakeEvent`. Long work polls `stopRequested`, so a cancelled song ends at the next
 * check rather than at once. Views are not called back; they compare `changeCount` with the value
 * they saw last.
 */
#include "karaoke/LyricsEngine.h"

#include "app/Lang.h"
#include "engine/BoundedFlacFormat.h"
#include "karaoke/SpeechAudio.h"
#include "platform/SpeechRecogniser.h"
#include "player/MediaFiles.h"

namespace Karaoke
{
namespace
{
// At most the first 20 minutes of a song are recognised; they are read in blocks of this many frames.
constexpr double longestSongSeconds = 20.0 * 60.0;
// 65536 frames, about 1.5 s at 44.1 kHz; a stop request waits for one such block at most while a
// song is being read.
constexpr int readBlock = 1 << 16;
// After a download failed for want of a connection the thread waits this long before trying again.
constexpr int unreachableRetryMs = 60000;
} // namespace

Engine::Engine() : juce::Thread("Tessaro Lyrics") {}

Engine::~Engine()
{
    // The thread uses the members until it ends, so it has to be gone before they are destroyed.
    stop();
}

void Engine::setEnabled(bool on)
{
    // `exchange` returns the old value, so setting the same state twice changes nothing and does
    // not disturb the song in work.
    if (enabled.exchange(on) == on)
        return;
    if (on)
    {
        bool start = false;
        {
            // Only songs in state `none` go back to waiting; done and failed ones keep their
            // result. A song without a status gets a fresh one here, which starts as `none`.
            const juce::ScopedLock sl(lock);
            for (const auto& job : queue)
                if (auto& s = statuses[job.key]; s.state == none)
                    s.state = waiting;
            start = !queue.empty();
        }
        if (start && !isThreadRunning())
            startThread(juce::Thread::Priority::low);
    }
    else
    {
        // The song in work is `making`, so `clearWaiting` passes it over. It gets its state when
        // `process` notices the stop, and that is `none` because `enabled` is already false.
        cancel = true;
        clearWaiting();
    }
    ++changeCount;
    wakeEvent.signal();
}

void Engine::setQueue(std::vector<Job> jobs)
{
    {
        const juce::ScopedLock sl(lock);
        // A song that left the queue while being made is cancelled; one that is still listed goes
        // on undisturbed, even at another position.
        if (currentKey.isNotEmpty() &&
            std::none_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == currentKey; }))
            cancel = true;
        queue = std::move(jobs);
        for (const auto& job : queue)
        {
            auto& status = statuses[job.key];
            const auto found = index.find(job.key);
            // `lyricsFolder` takes the lock again while it is held here, which works because a
            // `juce::CriticalSection` is re-entrant.
            const auto file = found != index.end() && isCacheFileName(found->second)
                                  ? lyricsFolder().getChildFile(found->second)
                                  : juce::File();
            if (file != juce::File() && file.existsAsFile() && status.state != making)
            {
                // A file holding only the first pass is marked incomplete, so its song waits again
                // and is made from the start. Without a file, a failed song stays failed until
                // `makeAgain`.
                const bool complete = readLrc(readTextFile(file)).complete;
                status.state = complete ? done : (enabled ? waiting : none);
            }
            else if (status.state == none && enabled)
                status.state = waiting;
        }
    }
    ++changeCount;
    if (!isThreadRunning())
        startThread(juce::Thread::Priority::low);
    wakeEvent.signal();
}

int Engine::jobState(const juce::String& key) const
{
    const juce::ScopedLock sl(lock);
    const auto found = statuses.find(key);
    return found == statuses.end() ? none : found->second.state;
}

float Engine::jobProgress(const juce::String& key) const
{
    const juce::ScopedLock sl(lock);
    const auto found = statuses.find(key);
    return found == statuses.end() ? 0.0f : found->second.progress;
}

juce::String Engine::jobMessage(const juce::String& key) const
{
    const juce::ScopedLock sl(lock);
    const auto found = statuses.find(key);
    return found == statuses.end() ? juce::String() : found->second.message;
}

bool Engine::makeAgain(const juce::String& key)
{
    {
        const juce::ScopedLock sl(lock);
        const auto found = statuses.find(key);
        if (found == statuses.end() || found->second.state == making)
            return false;
        // The whole status is replaced, so the old progress and message go too. The index entry
        // stays, and the new lyrics will go to the same file name.
        found->second = {waiting, 0.0f, {}};
    }
    ++changeCount;
    wakeEvent.signal();
    return true;
}

void Engine::stop()
{
    cancel = true;
    signalThreadShouldExit();
    // The thread may be asleep on `wakeEvent`, which the exit flag alone does not end.
    wakeEvent.signal();
    // Recognition, reading and the model download each look at the stop request between pieces, so the
    // thread ends soon; it is waited for, never killed, and the model is freed once it has ended.
    stopThread(-1);
    freeModel();
}

void Engine::setStatus(const juce::String& key, int state, float progress, const juce::String& message)
{
    {
        const juce::ScopedLock sl(lock);
        // Replaces the whole status, so an empty message clears the one before. The count is
        // raised after the change, so a view that sees the new count also reads the new status.
        statuses[key] = {state, progress, message};
    }
    ++changeCount;
}

void Engine::clearWaiting()
{
    const juce::ScopedLock sl(lock);
    for (auto& [key, status] : statuses)
        if (status.state == waiting)
            status.state = none;
}

void Engine::freeModel()
{
    // Model and path are cleared together, since `process` compares the path to decide whether to
    // load. Called on the engine's thread or after it has ended.
    model.reset();
    loadedModelPath.clear();
}

void Engine::run()
{
    while (!threadShouldExit())
    {
        Job job;
        bool found = false;
        {
            // The lock covers only the choice. The job is copied, so `setQueue` may replace the
            // queue while the song is being made.
            const juce::ScopedLock sl(lock);
            if (enabled)
                for (const auto& j : queue)
                    if (const auto s = statuses.find(j.key);
                        s != statuses.end() && s->second.state == waiting)
                    {
                        job = j;
                        found = true;
                        currentKey = j.key;
                        break;
                    }
        }
        if (found)
        {
            // Clears a request meant for an earlier song; left standing, it would end this one at
            // its first check.
            cancel = false;
            process(job);
            {
                const juce::ScopedLock sl(lock);
                currentKey.clear();
            }
            // The song is still waiting, so without this pause the loop would try the download
            // again at once. Any signal, such as a new queue or `stop`, ends the pause early.
            if (modelUnreachable.exchange(false))
                wakeEvent.wait(unreachableRetryMs);
            continue;
        }
        // `makeAgain` can set a song to waiting while the engine is off; it is put back here.
        if (!enabled)
            clearWaiting();
        // Nothing is left to do, so the model's memory is given back before sleeping. A signal
        // raised before the wait begins is kept by the event and not lost.
        freeModel();
        wakeEvent.wait(-1);
    }
    freeModel();
}

// The outcome reaches callers through the song's status; `run` does not look at the returned
// value.
bool Engine::process(const Job& job)
{
    auto modelPath = findModelFile();
    if (modelPath.isEmpty())
    {
        modelPath = downloadModel(job);
        if (modelPath.isEmpty() || !juce::File(modelPath).exists())
            return false;
    }
    setStatus(job.key, making, 0.0f, {});

    juce::AudioFormatManager formats;
    BoundedFlacFormat::registerBasicFormats(formats);
    auto reader = PlayerLib::openReader(formats, juce::File(job.file));
    if (reader == nullptr || reader->lengthInSamples < 1 || reader->sampleRate < 8000.0)
    {
        setStatus(job.key, failed, 0.0f, Lang::tr("The song could not be read."));
        return false;
    }

    // Read in blocks straight into the speech audio, so even a long song is never held at its own rate.
    const int channels = juce::jlimit(1, 2, (int) reader->numChannels);
    // At 44.1 kHz the limit is 52,920,000 frames, which the loop below reads in 808 blocks, the
    // last one shorter.
    const auto length =
        std::min(reader->lengthInSamples, (juce::int64)(reader->sampleRate * longestSongSeconds));
    std::vector<float> audio;
    {
        SpeechAudioMaker maker(reader->sampleRate, length);
        juce::AudioBuffer<float> block(channels, readBlock);
        for (juce::int64 at = 0; at < length && !stopRequested(); at += readBlock)
        {
            const int n = (int) std::min<juce::int64>(readBlock, length - at);
            reader->read(&block, 0, n, at, true, channels > 1);
            maker.add(block.getReadPointer(0), channels > 1 ? block.getReadPointer(1) : nullptr, n);
        }
        audio = maker.finish();
    }
    reader.reset();
    if (stopRequested())
    {
        setStatus(job.key, stoppedState(), 0.0f, {});
        return false;
    }

    // The model is kept from song to song and loaded again only for another path. The old one is
    // freed first, so two are never held at the same time.
    if (model == nullptr || loadedModelPath != modelPath)
    {
        freeModel();
        model = SpeechRecogniser::Model::open(juce::File(modelPath));
        if (model == nullptr)
        {
            setStatus(job.key, failed, 0.0f, Lang::tr("The speech model could not be loaded."));
            return false;
        }
        loadedModelPath = modelPath;
    }

    const int n = (int) audio.size();
    const int split = findSplitPoint(audio);
    Lyrics lyrics;
    lyrics.title = job.title;
    const auto name = cacheFileNameFor(job);

    juce::String language;
    {
        const juce::ScopedLock sl(lock);
        const auto own = songLanguages.find(job.key);
        // The song's own language goes before the default. "auto" or a code the recogniser does
        // not know leads to detection, which may give an empty code; the first pass then fills it
        // in.
        language = own != songLanguages.end() && own->second.isNotEmpty() ? own->second : defaultLanguageCode;
    }
    if (language.isEmpty() || language == "auto" || !SpeechRecogniser::knowsLanguage(language))
        language = detectLanguage(audio);

    const auto passFailed = [&]
    {
        setStatus(job.key, stopRequested() ? stoppedState() : failed, 0.0f,
                  Lang::tr("The speech engine stopped."));
        return false;
    };
    // A split song's first pass fills the progress up to 0.3 and its second the rest; a short song
    // has one pass from 0 to 1.
    if (!transcribeRange(audio, 0, split, 0.0f, split < n ? 0.3f : 1.0f, language, job, lyrics))
        return passFailed();
    if (split < n)
    {
        // The first part can already be found by `lyricsFileFor` while the rest is made. It is
        // marked incomplete, so an interrupted song is not taken for done.
        storeLyrics(lyrics, job, name, false);
        setStatus(job.key, making, 0.3f, {});
        if (!transcribeRange(audio, split, n, 0.3f, 1.0f, language, job, lyrics))
            return passFailed();
    }
    if (lyrics.lines.empty())
    {
        setStatus(job.key, failed, 0.0f, Lang::tr("No singing found (instrumental?)."));
        return false;
    }
    // Stored before the status says done, so whoever sees `done` can look up the finished file.
    storeLyrics(lyrics, job, name, true);
    setStatus(job.key, done, 1.0f, {});
    return true;
}
} // namespace Karaoke
