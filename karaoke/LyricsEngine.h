#pragma once

#include "engine/BackgroundTask.h"
#include "karaoke/Lyrics.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace SpeechRecogniser
{
class Model;
}

namespace Karaoke
{
/** Makes timed lyrics for the songs of the media library's Karaoke playlist by speech recognition on
    this computer: one low-priority thread that takes one song at a time, keeps a status per song and
    stores the lyrics as LRC files in the "Lyrics" folder of the library, with their index and the
    chosen languages.

    Thread: any for the public operations (each takes the lock briefly, never while recognising); the
    model belongs to the engine's own thread.
*/
class Engine : private juce::Thread
{
public:
    /** One song to make lyrics for. */
    struct Job
    {
        /** The song's path as the library lists it; every per-song operation compares it exactly. */
        juce::String key;
        /** Full path of the song file. */
        juce::String file;
        juce::String title;
    };

    enum JobState
    {
        none = 0,
        waiting = 1,
        making = 2,
        done = 3,
        failed = 4
    };

    struct Status
    {
        int state = none;
        float progress = 0.0f;
        juce::String message;
    };

    /** Made without starting its thread; the first queue with a song starts it. */
    Engine();
    ~Engine() override;

    void setEnabled(bool on);
    bool isEnabled() const noexcept { return enabled.load(); }

    /** The songs of the Karaoke playlist, in its order; starts the thread when it is not running. */
    void setQueue(std::vector<Job> jobs);

    int jobState(const juce::String& key) const;
    float jobProgress(const juce::String& key) const;
    juce::String jobMessage(const juce::String& key) const;
    /** Makes the song again from the start unless it is being made now; true when it went back to
        waiting (false for a song without a status or one being made). */
    bool makeAgain(const juce::String& key);

    /** Ends the thread (waiting up to 8 s) and frees the model once the thread can no longer use it. */
    void stop();

    // The lyrics cache in the library folder.
    void setLibraryFolder(const juce::File& folder);
    /** Full path of the song's lyric file, empty when it has none. */
    juce::String lyricsFileFor(const juce::String& key) const;
    /** Stores the lyrics of an LRC file as the song's lyrics, as if the engine had made them; false when
        the file holds no timed line or no library folder is set. With a task's control it tells its
        progress and stops before storing anything once cancelled (false). Thread: any; a long file is
        imported on a `BackgroundTask`. */
    bool importLyrics(const Job& job, const juce::File& lrc, BackgroundTask::Control* control = nullptr);
    juce::String cacheFileNameFor(const Job& job) const;
    juce::String defaultLanguage() const;
    void setDefaultLanguage(const juce::String& code);
    juce::String songLanguage(const juce::String& key) const;
    void setSongLanguage(const juce::String& key, const juce::String& code);

    // Speech models.
    /** "Application Support/Tessaro/Models" in the user's application data; not created. */
    static juce::File modelsFolder();
    /** The model the recogniser of this system reads: its installed model when there is one, else the
        first file of the preference list in the Models folder; empty for none. */
    static juce::String findModelFile();
    /** Fetches the base model into the Models folder, checked by size and SHA-256; its path, or empty
        after a failure (recorded in the job's status). */
    juce::String downloadModel(const Job& job);

    /** The model host's base address and the published file's size and digest (settings of this
        implementation; tests point them at a server of their own). */
    struct ModelSource
    {
        juce::String baseAddress;
        juce::int64 size = 0;
        juce::String sha256;
    };
    /** The public host of the speech models, with no file of it known. */
    static ModelSource publicModels();
    /** Where this engine's downloads of the model come from: the public host until its owner sets
        another, which it does before any song is queued. */
    ModelSource& modelSource() noexcept { return models; }

    /** Incremented by every change a view shows. */
    std::atomic<int> changeCount{1};

    /** The sample at which the first pass ends: the middle of the quietest 0.1 s between 24 and 36 s of
        a song longer than 40 s, else the song's end. */
    static int findSplitPoint(const std::vector<float>& audio);

private:
    void run() override;
    bool process(const Job& job);
    void setStatus(const juce::String& key, int state, float progress, const juce::String& message);
    void clearWaiting();
    void freeModel();

    juce::String detectLanguage(const std::vector<float>& audio);
    bool transcribeRange(const std::vector<float>& audio, int first, int end, float from, float to,
                         juce::String& language, const Job& job, Lyrics& lyrics);
    void storeLyrics(Lyrics& lyrics, const Job& job, const juce::String& name, bool complete);
    void loadCache();
    void saveIndex();
    void saveLanguages();
    juce::File lyricsFolder() const;
    /** A name the index may hold: a plain file name inside the Lyrics folder. */
    static bool isCacheFileName(const juce::String& name);
    bool stopRequested() const { return threadShouldExit() || cancel.load(); }
    /** A stopped pass's song waits for its turn again, unless the engine was switched off. */
    int stoppedState() const noexcept { return enabled.load() ? waiting : none; }

    mutable juce::CriticalSection lock;
    juce::File libraryFolder;
    std::vector<Job> queue;
    std::map<juce::String, Status> statuses;
    std::map<juce::String, juce::String> index;
    std::map<juce::String, juce::String> songLanguages;
    juce::String defaultLanguageCode = "auto";
    std::atomic<bool> cancel{false};
    std::atomic<bool> enabled{true};
    juce::String currentKey;
    juce::WaitableEvent wakeEvent;
    /** Raised when the model could not be fetched for want of a connection: the songs stay waiting and
        the thread tries again after a pause instead of failing each song for good. */
    std::atomic<bool> modelUnreachable{false};
    ModelSource models = publicModels();

    std::unique_ptr<SpeechRecogniser::Model> model;
    juce::String loadedModelPath;
};

/** The 20 language codes offered, "auto" first. */
juce::StringArray languageCodes();
/** The translated display name of a code; the code itself when it is not offered. */
juce::String languageName(const juce::String& code);
/** A lyric file name from a song title: blanks trimmed ("Lyrics" when empty), characters no file name
    may hold removed, at most 120 characters, then ".lrc". */
juce::String lrcFileNameFor(const juce::String& title);
/** SHA-256 of the file's content as 64 lowercase hexadecimal characters; empty when it cannot be read. */
juce::String sha256OfFile(const juce::File& file);
} // namespace Karaoke
