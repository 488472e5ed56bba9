#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "player/RecordingDisk.h"

class ArmRecorder;
class RetroRecorder;

namespace PlayerLib
{
class PlayerModel;

/** The take of the media recorder, with or without a window that shows it: the armed channels' rings it
    installs in the engine's multitrack slots, or the retrospective ring for a master take, drained into
    WAV files in the recording folder; the time recorded, the frames lost, the free-space and maximum-time
    checks and why the take ended. Listeners hear the frames written and the take start and stop; what is
    said about it is theirs.

    Thread: message
*/
class RecorderTake
{
public:
    /** One armed channel of a take: its name (for the file's name) and its recording-source id. */
    struct Track
    {
        juce::String name;
        int sourceId = 0;
    };

    /** How a start went. */
    enum class Start
    {
        started,
        /** An armed take without an armed channel. */
        nothingArmed,
        /** More channels armed than the multitrack slots hold: none is recorded. */
        tooManyArmed,
        /** The device runs below 1000 Hz, the retrospective ring is off or the recorder refused. */
        notRunning,
        /** Less than `diskReserve` free on the recording folder's disk. */
        diskLow,
        /** The master take's file cannot be opened (`file` names it). */
        cannotCreate,
        /** A take file's writer could not be made. */
        writerFailed
    };

    /** What ended a take before it was asked to stop, besides the disk and the maximum time. */
    enum class Cut
    {
        none,
        /** Armed take: the engine's recorder is gone. */
        recorderGone,
        /** Armed take: the device changed its rate. */
        rateChanged,
        /** Armed take: the engine's recorder holds another number of slots (stopped by someone else). */
        recorderStopped,
        /** Master take: the device changed or Retrospective Record was switched off. */
        masterLost
    };

    /** Hears the take. Thread: message. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void takeStarted() {}
        /** The frames of one pass just written (the sum of the armed channels for an armed take). */
        virtual void takeWrote(const juce::AudioBuffer<float>& /*block*/, int /*numFrames*/) {}
        /** The free space of the take's disk, checked while the take goes on. */
        virtual void takeDiskChecked(juce::int64 /*freeBytes*/) {}
        /** The take ended, asked or not; its files are complete. */
        virtual void takeStopped() {}
    };

    /** The free-space check while a take runs, at most this often. */
    static constexpr juce::uint32 diskCheckMs = 2000;

    /** `model` gives the take format and hears that a take runs; the engine's retrospective
        recorder and multitrack recorder may be null: no take that needs them then starts. */
    RecorderTake(PlayerModel& model, RetroRecorder* retro, ArmRecorder* armRecorder);
    /** A running take is finished quietly: its files are complete and the slots it installed emptied. */
    ~RecorderTake();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** Whether armed channels can be recorded at all: `started` when they can. */
    static Start checkTracks(const std::vector<Track>& tracks) noexcept;
    /** Bytes per second of one stereo take file at this rate in the library's take format. */
    static double bytesPerSecond(double rate, int recFormat, bool rec24) noexcept;

    /** Starts a take of the armed channels in the folder: one file each with `oneFileEach` and two or
        more tracks, else one file of their sum. */
    Start startArmed(const juce::File& folder, const std::vector<Track>& tracks, bool oneFileEach);
    /** Starts a master take: what the retrospective ring gets from now on, into one file. */
    Start startMaster(const juce::File& folder);
    /** One step: drains the rings into the files, checks the disk (every `diskCheckMs`) and the
        maximum time (`maxSeconds` above 0). A take that cannot go on is stopped. */
    void pump(double maxSeconds);
    /** Writes what the rings still hold and finishes the files; nothing when no take runs. */
    void stop();

    bool isRunning() const noexcept { return recording; }
    bool isMasterTake() const noexcept { return armedTake.empty(); }
    /** The armed channels of the running take; none for a master take. */
    const std::vector<Track>& tracks() const noexcept { return armedTake; }
    bool isOneFileEach() const noexcept { return oneFileEach; }
    /** The rate of the take, taken at its start. */
    double sampleRate() const noexcept { return recRate; }
    /** Seconds recorded so far. */
    double seconds() const noexcept { return takeSeconds; }
    /** The master take's file or the first file of an armed take (also one that could not be made). */
    const juce::File& file() const noexcept { return takeFile; }
    /** The free space the last start found (0 when the disk gives no figure). */
    juce::int64 freeBytesAtStart() const noexcept { return startFree; }
    /** The files of the take that just ended. */
    std::vector<juce::File> finishedTakeFiles() const;

    // Why the last take ended; kept until the next start.
    /** Frames were lost: the reader fell behind the ring. */
    bool hadGap() const noexcept { return takeGap; }
    /** A write failed (the disk is full). */
    bool didWriteFail() const noexcept { return writeFailed; }
    bool stoppedForDisk() const noexcept { return diskLow; }
    bool reachedMaxTime() const noexcept { return maxTimeReached; }
    Cut cut() const noexcept { return takeEndReason; }

    /** The free space that must stay on the recording disk (lowered only by tests of a tiny disk). */
    juce::int64 diskReserve = RecordingDisk::minFreeBytes;
    /** The millisecond counter of the disk checks (a test's clock may stand in). */
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

private:
    /** True when the ring can be read and there is room for the take (checked as a start's first steps). */
    Start prepare(const juce::File& folder);
    /** A take file: a WAV writer on the file, 24-bit for takes that are converted or with rec24, else
        32-bit float; null when the file or the writer cannot be made. */
    std::unique_ptr<juce::AudioFormatWriter> makeTakeWriter(const juce::File& file) const;
    void began();
    void pumpArmedTakes();
    void pumpMasterTake();
    template <typename Call> void tellListeners(Call&& call)
    {
        const auto told = listeners;
        for (auto* listener : told)
            if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
                call(*listener);
    }

    PlayerModel& model;
    RetroRecorder* const retro;
    ArmRecorder* const armRecorder;
    std::vector<Listener*> listeners;

    bool recording = false;
    double recRate = 0.0;
    std::vector<Track> armedTake;
    bool oneFileEach = false;
    std::vector<std::unique_ptr<juce::AudioFormatWriter>> takeWriters;
    std::vector<juce::File> takeFiles, lastTakeFiles;
    std::unique_ptr<juce::AudioFormatWriter> masterWriter;
    juce::File takeFile;
    juce::int64 startFree = 0;
    std::vector<juce::int64> ringReadPos;
    juce::int64 retroReadPos = 0;
    juce::AudioBuffer<float> readBuffer{2, 16384}, mixBuffer{2, 16384};
    double takeSeconds = 0.0;
    bool takeGap = false, diskLow = false, maxTimeReached = false, writeFailed = false;
    Cut takeEndReason = Cut::none;
    juce::uint32 lastDiskCheckMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RecorderTake)
};
} // namespace PlayerLib
