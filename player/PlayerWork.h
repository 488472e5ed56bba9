#pragma once

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include "engine/JobQueue.h"
#include "platform/MFEncoder.h"
#include "player/MediaFiles.h"
#include "player/PlayerModel.h"
#include "player/WaveMaker.h"

namespace PlayerLib
{
class ImportSearch;

/** The player's work in the background, with or without the Media window: songs imported from files and
    folders (copied into the Player folder or used where they are), their tags read, their waveform and
    loudness files made, finished takes entered and converted, and the Auto Gain of the song the player
    holds. Results go into the model's library record; listeners hear how the work goes.

    Thread: message (the copies, the tag reads and the conversions run on threads of their own)
*/
class PlayerWork : private PlayerModel::Listener
{
public:
    /** One file to import and the playlist it joins (empty for none). */
    struct ImportTask
    {
        juce::String path;
        juce::String playlist;
    };

    /** Hears the work's progress. Thread: message. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A file of the import under way was copied (`ok`) or could not be. */
        virtual void importStep(const juce::String& /*file*/, bool /*ok*/) {}
        /** Songs were added to the library: `count` of them, `failed` could not be copied; `copied` false
            for songs used where they are. */
        virtual void importFinished(int /*count*/, int /*failed*/, bool /*copied*/) {}
        /** A song's tags were read; `failures` counts the files that could not be read so far. */
        virtual void tagsRead(const juce::String& /*key*/, bool /*readable*/, int /*failures*/) {}
        /** A cache file of a song is in place: detailed false for the overview. */
        virtual void waveformReady(const juce::File& /*song*/, bool /*detailed*/) {}
        /** A take's conversion ended with the files made, now in the library: `allConverted` false when
            a file stayed WAV. */
        virtual void conversionDone(const std::vector<juce::File>& /*converted*/, bool /*allConverted*/) {}
    };

    explicit PlayerWork(PlayerModel& model);
    /** Stops the import and the tag reads and waits for their threads; no thread is killed. */
    ~PlayerWork();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Import
    /** The tasks for media paths (files and folders): into the named playlist, or with
        `makeNewPlaylist` each folder into a new playlist of its name. */
    std::vector<ImportTask> tasksFor(const juce::StringArray& paths, const juce::String& playlistName,
                                     bool makeNewPlaylist) const;
    /** The same for media already sorted out (by a search off the message thread). */
    std::vector<ImportTask> tasksFor(const MediaSet& set, const juce::String& playlistName,
                                     bool makeNewPlaylist) const;
    /** Finds what an import brings (playlist files, music libraries, folders) off the message thread. */
    ImportSearch& importSearch() noexcept { return *search; }
    /** Adds the tasks' songs to the library: copied into the Player folder on a thread of its own
        (`copy`), or at once where they are. False (nothing started) when there is nothing to do, a take
        runs, or the Player folder cannot be made. */
    bool startImport(const std::vector<ImportTask>& tasks, bool copy);
    /** The copies not made yet are left out; the songs copied so far stay. */
    void cancelImport();
    bool isImporting() const noexcept { return importDone < importTotal; }
    int importTotalCount() const noexcept { return importTotal; }
    int importDoneCount() const noexcept { return importDone; }

    // Tags
    /** Reads in the background the tags of every song whose length is not known yet (not while an import
        or a take is under way: the files would read as 0:00). */
    void readTags();
    int tagFailures() const noexcept { return failedTags; }
    /** The song's tags were asked for (read or being read). */
    bool isTagQueued(const juce::String& key) const { return tagQueued.contains(key); }

    // Waveforms and loudness
    WaveMaker& waves() noexcept { return waveMaker; }
    /** Queues the waveform and loudness files of the song; urgent ones go first. */
    void requestWave(const juce::File& song, bool urgent);
    /** Queues the files of every song of the library, so Auto Gain knows a song's level before it first
        plays. */
    void requestAllWaves();
    /** The song's loudness (LUFS) and peak (dB) from its loudness file, kept once read. */
    bool songLoudness(const juce::String& file, double& loudness, double& peak);
    /** Forgets the loudness read, so the next question reads the files again. */
    void forgetLoudness() { loudnessCache.clear(); }
    /** Sets the player's song gain from Auto Gain: exactly 1 when it is off or the loudness is unknown. */
    void applySongGain();
    /** Switches Auto Gain, or sets its target (LUFS), for every view: stored in the library and applied
        to the song held. */
    void setAutoGain(bool on);
    void setAutoTarget(double lufs);

    // Takes
    /** A take is being written: the tag reads wait, no import starts. */
    void setTakeRunning(bool running) noexcept { takeRunning = running; }
    bool isTakeRunning() const noexcept { return takeRunning; }
    /** Enters a finished take (or any recording) into the library and queues its waveform; false when
        the file is not there. */
    bool addRecording(const juce::File& file);
    /** Converts a take's WAV files to the format on a thread of its own; each converted file is entered
        and a WAV that went to the trash leaves the library. */
    void convertTakes(const std::vector<juce::File>& files, int format, int kbps);
    int conversionsRunning() const noexcept { return conversions; }
    /** The encoders `convertTakes` uses, this build's from the start; a format whose encoder is null
        cannot be made (a test puts one of its own in). Thread: message */
    MFEncoder::Encoders& encoders() noexcept { return takeEncoders; }

private:
    /** A song newly held by the player gets its Auto Gain and its waveform first, also when no window
        loaded it. */
    void transportChanged() override;

    struct CopyOutcome
    {
        juce::String result;
        bool ok = false;
    };

    /** Enters one file into the library record (neither saves nor tells). */
    void addSong(const juce::String& path, const juce::String& playlist, bool useLibraryKey);
    void importResult(const CopyOutcome& outcome, const juce::String& playlist);
    void importEnded();
    void applyTags(const juce::String& key, const TagInfo& tags);
    void takesConverted(const std::vector<juce::File>& originals, const std::vector<juce::File>& converted,
                        bool allConverted);
    template <typename Call> void tell(Call&& call)
    {
        const auto told = listeners;
        for (auto* listener : told)
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
                call(*listener);
    }

    PlayerModel& model;
    std::vector<Listener*> listeners;
    WaveMaker waveMaker;
    std::map<juce::String, std::pair<double, double>> loudnessCache;
    int importTotal = 0, importDone = 0, importFailed = 0;
    /** How many songs of the import under way went to the front of the list so far: the next new one
        goes after them, so an import keeps the order in which its files were found. */
    int importFront = 0;
    std::atomic<bool> importCancelled{false};
    std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false);
    juce::StringArray tagQueued;
    int failedTags = 0;
    bool takeRunning = false;
    int conversions = 0;
    MFEncoder::Encoders takeEncoders = MFEncoder::buildEncoders();
    juce::String gainSong;
    JobQueue importJobs{"Player import", 1}, tagJobs{"Player tags", 1};
    // Last of the workers, so its thread is stopped first; it reads nothing of the model.
    std::unique_ptr<ImportSearch> search;
    juce::WeakReference<PlayerWork>::Master masterReference;
    friend class juce::WeakReference<PlayerWork>;

    JUCE_DECLARE_NON_COPYABLE(PlayerWork)
};
} // namespace PlayerLib
