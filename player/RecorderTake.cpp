// The media recorder's take: starting it on the armed rings or the retrospective ring, draining them into
// the take files at each step, the disk and time checks, and finishing the files.
#include "player/RecorderTake.h"

#include "engine/ArmRecorder.h"
#include "engine/FloatWavWriter.h"
#include "engine/RetroRecorder.h"
#include "player/PlayerModel.h"
#include "player/PlayerWork.h"

#include <limits>

namespace PlayerLib
{
namespace
{
// Bounds the blocks handled in one step, so that a long backlog does not hold the caller for as
// long as it takes to drain it.
constexpr int passesPerStep = 8;
/** A reader further behind than the ring's capacity less this has lost frames. */
constexpr int ringSafety = 4096;
} // namespace

// The model and both recorders are borrowed, not owned. Either recorder may be null, which makes a
// start that needs it answer notRunning; prepare() asks for the retrospective one, so armed takes
// need it as well.
RecorderTake::RecorderTake(PlayerModel& playerModel, RetroRecorder* retroRecorder, ArmRecorder* multitrack)
    : model(playerModel), retro(retroRecorder), armRecorder(multitrack)
{
}

RecorderTake::~RecorderTake()
{
    // Whoever listened may be gone already.
    listeners.clear();
    // A take still running is drained and finished here, so the model, its work object and the
    // recorders must still exist at this point.
    stop();
}

void RecorderTake::addListener(Listener* listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void RecorderTake::removeListener(Listener* listener)
{
    // Removing a listener that is not in the list changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

RecorderTake::Start RecorderTake::checkTracks(const std::vector<Track>& tracks) noexcept
{
    if (tracks.empty())
        return Start::nothingArmed;
    // Refused before any file is made: a take of only some of the armed channels would lose the rest.
    if ((int) tracks.size() > ArmRecorder::maxSlots)
        return Start::tooManyArmed;
    return Start::started;
}

// The rate of one stereo file: two channels of 4 bytes for float, or of 3 bytes for 24 bits. At
// 48000 Hz that is 384000 or 288000 bytes a second. The choice must match the one in
// makeTakeWriter(); any other format than 0 is first written as 24-bit WAV.
double RecorderTake::bytesPerSecond(double rate, int recFormat, bool rec24) noexcept
{
    const bool floatWav = recFormat == 0 && !rec24;
    return (floatWav ? 8.0 : 6.0) * rate;
}

// Uses `recRate`, so the rate of the take has to be settled before this is called. Null means the
// file could not be opened or the writer could not be made.
std::unique_ptr<juce::AudioFormatWriter> RecorderTake::makeTakeWriter(const juce::File& file) const
{
    const auto& library = model.library();
    const int bits = library.recFormat != 0 || library.rec24 ? 24 : 32;
    // Float takes carry the header their format asks for, which the framework's writer leaves out.
    if (bits == 32)
        return FloatWavWriter::create(file, recRate, 2);
    auto stream = std::make_unique<juce::FileOutputStream>(file, 16384);
    if (!stream->openedOk())
        return nullptr;
    juce::WavAudioFormat wav;
    // The writer takes over the stream only on success. Until then the unique_ptr keeps it, so a
    // failure closes the file instead of leaking it.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), recRate, 2, bits, {}, 0));
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return writer;
}

RecorderTake::Start RecorderTake::prepare(const juce::File& folder)
{
    // Ends a running take first, while its rate, flags and files are still its own; the code below
    // overwrites them.
    stop();
    if (retro == nullptr)
        return Start::notRunning;
    recRate = retro->sampleRate.load();
    if (recRate < RetroRecorder::minSampleRate || !retro->enabled.load())
        return Start::notRunning;
    folder.createDirectory();
    startFree = RecordingDisk::freeBytes(folder);
    // A reading of zero or less does not block the start; only a positive amount below the reserve
    // counts as a full disk.
    if (startFree > 0 && startFree < diskReserve)
        return Start::diskLow;
    // Reset after the checks, so a refused start leaves the length and end flags of the last take
    // as they were.
    takeSeconds = 0.0;
    takeGap = diskLow = maxTimeReached = writeFailed = false;
    takeEndReason = Cut::none;
    return Start::started;
}

namespace
{
juce::String takeStamp()
{
    // Year first, so the files sort by time when sorted by name. The resolution is one second,
    // which is why the names still pass through freeName().
    return juce::Time::getCurrentTime().formatted("%Y-%m-%d %H.%M.%S");
}

/** The file of that name in the folder, or its next free sibling: a second take in the same second
    overwrites nothing. */
juce::File freeName(const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile(name);
    // JUCE adds a number in brackets, as in "Take (2).wav".
    return file.exists() ? file.getNonexistentSibling(true) : file;
}
} // namespace

RecorderTake::Start RecorderTake::startMaster(const juce::File& folder)
{
    if (const auto prepared = prepare(folder); prepared != Start::started)
        return prepared;
    takeFile = freeName(folder, "Take " + takeStamp() + ".wav");
    {
        // Creates the file once to tell a folder that cannot be written to (cannotCreate) from a
        // writer that fails (writerFailed). The inner block closes this stream before the writer
        // opens the same file.
        juce::FileOutputStream probe(takeFile, 16384);
        if (!probe.openedOk())
            return Start::cannotCreate;
    }
    masterWriter = makeTakeWriter(takeFile);
    if (masterWriter == nullptr)
    {
        // Removes the file the probe left behind.
        takeFile.deleteFile();
        return Start::writerFailed;
    }
    // An empty `armedTake` is what sends pump() and stop() down the master path.
    armedTake.clear();
    oneFileEach = false;
    const auto* ring = retro->currentRing();
    // Begins at the ring's present write position, so what it held before the start stays out of
    // the take.
    retroReadPos = ring != nullptr ? ring->writeCount.load() : 0;
    began();
    return Start::started;
}

RecorderTake::Start RecorderTake::startArmed(const juce::File& folder, const std::vector<Track>& tracks,
                                             bool wantOneFileEach)
{
    // Tested before prepare(), so a start refused for its tracks does not end a take already
    // running.
    if (const auto usable = checkTracks(tracks); usable != Start::started)
        return usable;
    if (armRecorder == nullptr)
        return Start::notRunning;
    if (const auto prepared = prepare(folder); prepared != Start::started)
        return prepared;
    const auto stamp = takeStamp();
    std::vector<int> ids;
    for (const auto& track : tracks)
        ids.push_back(track.sourceId);
    // Must come after prepare(): that may finish an earlier armed take, and stop() then stops this
    // same recorder.
    if (!armRecorder->start(ids))
        return Start::notRunning;
    // Replaces the rate prepare() took from the retrospective recorder. The writers are made with
    // this one, and pumpArmedTakes() compares against it at each step.
    recRate = armRecorder->sampleRate.load();
    armedTake = tracks;
    // With one track the mix is the track itself, so separate files only make sense from two
    // tracks on.
    oneFileEach = wantOneFileEach && armedTake.size() >= 2;
    takeWriters.clear();
    takeFiles.clear();
    ringReadPos.assign(armedTake.size(), 0);
    const size_t numFiles = oneFileEach ? armedTake.size() : 1;
    for (size_t i = 0; i < numFiles; ++i)
    {
        // A file that holds a single track carries its name after the stamp; the mix of several
        // carries the stamp alone.
        const bool named = oneFileEach || armedTake.size() == 1;
        const auto file =
            freeName(folder, "Take " + stamp + (named ? " - " + armedTake[i].name : juce::String()) + ".wav");
        auto writer = makeTakeWriter(file);
        if (writer == nullptr)
        {
            // The files made so far are finished and stay.
            armRecorder->stop();
            takeWriters.clear();
            armedTake.clear();
            return Start::writerFailed;
        }
        takeWriters.push_back(std::move(writer));
        takeFiles.push_back(file);
    }
    // Stands for the whole take where one path is enough, as in the disk check of pump().
    takeFile = takeFiles.front();
    began();
    return Start::started;
}

void RecorderTake::began()
{
    // Counts the start as a check, prepare() having just looked at the disk. Listeners are told
    // last, when the take is fully set up.
    lastDiskCheckMs = clock();
    recording = true;
    model.work().setTakeRunning(true);
    tellListeners([](Listener& l) { l.takeStarted(); });
}

void RecorderTake::pumpArmedTakes()
{
    if (armRecorder == nullptr)
    {
        // Only notes the reason and leaves the stopping to pump(). stop() calls this method too
        // while `recording` is still true, so calling stop() from here would go round in a circle.
        takeEndReason = Cut::recorderGone;
        return;
    }
    // A file has one rate in its header, so frames of another rate would play at the wrong speed.
    if (armRecorder->sampleRate.load() != recRate)
    {
        takeEndReason = Cut::rateChanged;
        return;
    }
    if (armRecorder->count.load() != (int) armedTake.size())
    {
        takeEndReason = Cut::recorderStopped;
        return;
    }
    const auto numSlots = armedTake.size();
    for (int pass = 0; pass < passesPerStep && !writeFailed; ++pass)
    {
        // The slowest ring sets the block size, which keeps the tracks in step. With 1000 and 800
        // unread frames, 800 are taken from each and 200 wait for the next pass.
        juce::int64 available = std::numeric_limits<juce::int64>::max();
        for (size_t i = 0; i < numSlots; ++i)
        {
            const auto* ring = armRecorder->slots[i].ring.load();
            const juce::int64 written = ring != nullptr ? ring->written.load() : 0;
            available = juce::jmin(available, written - ringReadPos[i]);
        }
        const int n = (int) juce::jmin(available, (juce::int64) readBuffer.getNumSamples());
        if (n < 1)
            break;
        // Keeps the memory already allocated when it is large enough. The old contents may remain
        // then, and the tracks are added on top, hence the clear.
        mixBuffer.setSize(2, n, false, false, true);
        mixBuffer.clear();
        for (size_t i = 0; i < numSlots; ++i)
        {
            const auto* ring = armRecorder->slots[i].ring.load();
            if (ring == nullptr)
                continue;
            const int capacity = ring->audio.getNumSamples();
            const juce::int64 written = ring->written.load();
            // With a capacity of 96000 a reader may lag by 91904 frames. At 200000 written and
            // 100000 read the lag is 100000, so reading jumps to 108096: 8096 frames are lost and
            // the take is marked as having a gap.
            if (written - ringReadPos[i] > capacity - ringSafety)
            {
                ringReadPos[i] = written - (capacity - ringSafety);
                takeGap = true;
            }
            const int w = (int) juce::jmin(written - ringReadPos[i], (juce::int64) n);
            if (w < 1)
                continue;
            for (int done = 0; done < w;)
            {
                // Positions count on without end and are folded into the ring here. With a
                // capacity of 48000, 2000 frames from place 47000 are copied as 1000 up to the end
                // and 1000 from the beginning.
                const int at = (int) ((ringReadPos[i] + done) % capacity);
                const int run = juce::jmin(w - done, capacity - at);
                for (int ch = 0; ch < 2; ++ch)
                    readBuffer.copyFrom(ch, done, ring->audio, ch, at, run);
                done += run;
            }
            ringReadPos[i] += w;
            if (oneFileEach && !takeWriters[i]->writeFromAudioSampleBuffer(readBuffer, 0, w))
                writeFailed = true;
            // The tracks are summed without gain. The mix is made for separate files as well,
            // because listeners are handed it through takeWrote().
            for (int ch = 0; ch < 2; ++ch)
                mixBuffer.addFrom(ch, 0, readBuffer, ch, 0, w);
        }
        if (!oneFileEach && !takeWriters.front()->writeFromAudioSampleBuffer(mixBuffer, 0, n))
            writeFailed = true;
        tellListeners([this, n](Listener& l) { l.takeWrote(mixBuffer, n); });
        takeSeconds += n / recRate;
    }
}

void RecorderTake::pumpMasterTake()
{
    if (retro == nullptr || masterWriter == nullptr || !retro->enabled.load() ||
        retro->sampleRate.load() != recRate)
    {
        // A changed rate, a disabled ring and a missing writer all end the take for the same
        // reason, noted here for pump() to act on.
        takeEndReason = Cut::masterLost;
        return;
    }
    for (int pass = 0; pass < passesPerStep; ++pass)
    {
        readBuffer.setSize(2, 16384, false, false, true);
        const int n = retro->read(retroReadPos, readBuffer, takeGap);
        if (n < 1)
            break;
        if (!masterWriter->writeFromAudioSampleBuffer(readBuffer, 0, n))
        {
            writeFailed = true;
            break;
        }
        tellListeners([this, n](Listener& l) { l.takeWrote(readBuffer, n); });
        // The length comes from the frames written, not from the clock, so a stall in stepping
        // does not count as recorded time.
        takeSeconds += n / recRate;
    }
}

// One step of the take, to be called repeatedly while it runs: drain, then act on failures, then
// look at the disk and the time limit. Called too seldom, the rings overtake the reader and frames
// are lost.
void RecorderTake::pump(double maxSeconds)
{
    if (!recording)
        return;
    if (armedTake.empty())
        pumpMasterTake();
    else
        pumpArmedTakes();
    if (writeFailed || takeEndReason != Cut::none)
    {
        // With a failure or reason noted, stop() leaves out its final drain and only closes the
        // files.
        stop();
        return;
    }

    const auto now = clock();
    if (now - lastDiskCheckMs >= diskCheckMs)
    {
        lastDiskCheckMs = now;
        const auto free = RecordingDisk::freeBytes(takeFile);
        // As in prepare(), a reading of zero or less does not count as a full disk.
        if (free > 0 && free < diskReserve)
        {
            diskLow = true;
            stop();
            return;
        }
        tellListeners([free](Listener& l) { l.takeDiskChecked(free); });
    }
    // `recording` is asked again because a listener told of the disk check may have stopped the
    // take. A limit of zero or less means none. The take can run past the limit by what the last
    // step and the final drain bring.
    if (recording && maxSeconds > 0.0 && maxSeconds <= takeSeconds)
    {
        maxTimeReached = true;
        stop();
    }
}

std::vector<juce::File> RecorderTake::finishedTakeFiles() const
{
    // stop() fills this list for armed takes and empties it for master takes, which are answered
    // from `takeFile` instead.
    if (!lastTakeFiles.empty())
        return lastTakeFiles;
    return takeFile != juce::File() ? std::vector<juce::File>{takeFile} : std::vector<juce::File>{};
}

void RecorderTake::stop()
{
    if (!recording)
        return;
    // What the rings still hold goes into the files first (the reasons to stop were noted already).
    if (!writeFailed && takeEndReason == Cut::none)
    {
        if (armedTake.empty())
            pumpMasterTake();
        else
            pumpArmedTakes();
    }
    recording = false;
    // Cleared before listeners hear of the end, because startImport() refuses while a take runs.
    model.work().setTakeRunning(false);
    lastTakeFiles.clear();
    if (!armedTake.empty())
    {
        lastTakeFiles = takeFiles;
        // Destroying the writers completes the files, so they can be opened by the time
        // takeStopped() is told.
        takeWriters.clear();
        if (armRecorder != nullptr)
            armRecorder->stop();
        armedTake.clear();
    }
    masterWriter.reset();
    tellListeners([](Listener& l) { l.takeStopped(); });
}
} // namespace PlayerLib
