// The media window's takes: REC and STOP, draining the armed rings or the retrospective ring into take
// files, the disk and time checks, the live waveform of the take and its report.
#include "player/ui/RecorderContent.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/ArmRecorder.h"
#include "engine/RetroRecorder.h"
#include "player/ui/RecordingDisk.h"

#include <cmath>

namespace RecorderUi
{
namespace
{
constexpr int passesPerStep = 8;
constexpr juce::uint32 diskCheckMs = 2000;
constexpr juce::uint32 waveHandOverMs = 250;
constexpr int framesPerPair = 256;
/** A reader further behind than the ring's capacity less this has lost frames. */
constexpr int ringSafety = 4096;

juce::String oneDecimalGb(juce::int64 bytes)
{
    return juce::String((double) bytes / 1.0e9, 1);
}

juce::int8 peakByte(float v)
{
    return (juce::int8) juce::jlimit(-127, 127, (int) std::lround(v * 127.0f));
}
} // namespace

double Content::takeBytesPerSecond() const
{
    const bool floatWav = library.recFormat == 0 && !library.rec24;
    return (floatWav ? 8.0 : 6.0) * recRate;
}

juce::String Content::remainingText(juce::int64 free) const
{
    const auto gb = " (" + oneDecimalGb(free) + Lang::tr(" GB free)");
    if (free <= diskReserve || takeBytesPerSecond() <= 0.0)
        return Lang::tr("Remaining: none") + gb;
    const auto minutes =
        (juce::int64) std::floor((double) (free - diskReserve) / takeBytesPerSecond() / 60.0);
    const auto amount = minutes < 120 ? juce::String(minutes) + Lang::tr(" minutes")
                                      : juce::String(minutes / 60) + Lang::tr(" hours");
    return Lang::tr("Remaining: ") + amount + gb;
}

juce::String Content::recordingSourceText() const
{
    if (armedTake.size() == 1)
        return armedTake.front().name;
    if (!armedTake.empty())
        return juce::String((int) armedTake.size()) + Lang::tr(" armed channels");
    return sourceBox.getText();
}

std::unique_ptr<juce::AudioFormatWriter> Content::makeTakeWriter(const juce::File& file) const
{
    auto stream = std::make_unique<juce::FileOutputStream>(file, 16384);
    if (!stream->openedOk())
        return nullptr;
    const int bits = library.recFormat != 0 || library.rec24 ? 24 : 32;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), recRate, 2, bits, {}, 0));
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return writer;
}

void Content::resetLiveWave()
{
    liveWave = {};
    liveWave.wave.sampleRate = recRate;
    liveWave.wave.samplesPerPair = framesPerPair;
    wave.showText(Lang::tr("Recording"));
}

void Content::addLivePeaks(const juce::AudioBuffer<float>& block, int numFrames)
{
    const float* left = block.getReadPointer(0);
    const float* right = block.getReadPointer(block.getNumChannels() > 1 ? 1 : 0);
    auto& live = liveWave;
    for (int k = 0; k < numFrames; ++k)
    {
        const float v = (left[k] + right[k]) * 0.5f;
        live.runMax = juce::jmax(live.runMax, v);
        live.runMin = juce::jmin(live.runMin, v);
        if (++live.framesInPair == framesPerPair)
        {
            live.wave.peaks.push_back(peakByte(live.runMin));
            live.wave.peaks.push_back(peakByte(live.runMax));
            live.framesCovered += framesPerPair;
            live.wave.lengthSamples = live.framesCovered;
            live.framesInPair = 0;
            live.runMin = 1.0f;
            live.runMax = -1.0f;
        }
    }
}

void Content::refreshLiveWave()
{
    if (!recording || liveWave.wave.peaks.empty())
        return;
    const auto now = juce::Time::getMillisecondCounter();
    if (now - liveWave.lastHandOverMs < waveHandOverMs && liveWave.lastHandOverMs != 0)
        return;
    liveWave.lastHandOverMs = now;
    wave.setWaveform(liveWave.wave);
}

void Content::startRecording()
{
    if (host.retro == nullptr || !host.retroFolder)
        return;
    const bool armedHost = host.armedChannels && host.armRecorder != nullptr;
    std::vector<SourceOption> armed;
    if (armedHost)
    {
        armed = host.armedChannels();
        if (armed.empty())
        {
            const auto text = Lang::tr("No channel is armed for recording. Press the R key of the channels "
                                       "to record, then press REC again.");
            setStatusText(text);
            DialogUtil::showAsync(juce::MessageBoxOptions()
                                      .withIconType(juce::MessageBoxIconType::WarningIcon)
                                      .withTitle(Lang::tr("Nothing to record"))
                                      .withMessage(text)
                                      .withButton(Lang::tr("OK")),
                                  {});
            return;
        }
        if ((int) armed.size() > ArmRecorder::maxSlots)
        {
            // Refused before any file is made: a take of only some of the armed channels would lose the rest.
            setStatusText(Lang::tr("More than 64 channels are armed: a take records at most 64. Disarm some "
                                   "channels, then press REC again."));
            return;
        }
    }
    if (host.armRetro)
        host.armRetro();
    auto& retro = *host.retro;
    recRate = retro.sampleRate.load();
    const auto notRunning = Lang::tr("The audio device is not running: nothing can be recorded.");
    if (recRate < 1000.0 || !retro.enabled.load())
    {
        setStatusText(notRunning);
        return;
    }

    const auto folder = host.retroFolder();
    folder.createDirectory();
    const auto free = RecordingDisk::freeBytes(folder);
    if (free > 0 && free < diskReserve)
    {
        const auto text = RecordingDisk::lowSpaceMessage(free);
        setStatusText(text);
        RecordingDisk::showWarning(text);
        if (host.releaseRetro)
            host.releaseRetro();
        return;
    }

    const auto stamp = juce::Time::getCurrentTime().formatted("%Y-%m-%d %H.%M.%S");
    auto freeName = [&folder](const juce::String& name)
    {
        const auto file = folder.getChildFile(name);
        return file.exists() ? file.getNonexistentSibling(true) : file;
    };
    takeSeconds = 0.0;
    takeGap = diskLow = maxTimeReached = writeFailed = false;
    takeEndReason = {};

    if (armed.empty())
    {
        takeFile = freeName("Take " + stamp + ".wav");
        {
            juce::FileOutputStream probe(takeFile, 16384);
            if (!probe.openedOk())
            {
                setStatusText(Lang::tr("Cannot create \"") + takeFile.getFullPathName() + "\".");
                return;
            }
        }
        masterWriter = makeTakeWriter(takeFile);
        if (masterWriter == nullptr)
        {
            takeFile.deleteFile();
            setStatusText(Lang::tr("The take file could not be created."));
            return;
        }
        const auto* ring = retro.currentRing();
        retroReadPos = ring != nullptr ? ring->writeCount.load() : 0;
    }
    else
    {
        auto& recorder = *host.armRecorder;
        std::vector<int> ids;
        for (const auto& option : armed)
            ids.push_back(option.id);
        if (!recorder.start(ids))
        {
            setStatusText(notRunning);
            return;
        }
        recRate = recorder.sampleRate.load();
        armedTake = armed;
        oneFileEach = host.recMultitrack && host.recMultitrack() && armedTake.size() >= 2;
        takeWriters.clear();
        takeFiles.clear();
        ringReadPos.assign(armedTake.size(), 0);
        const size_t numFiles = oneFileEach ? armedTake.size() : 1;
        for (size_t i = 0; i < numFiles; ++i)
        {
            const bool named = oneFileEach || armedTake.size() == 1;
            const auto file =
                freeName("Take " + stamp + (named ? " - " + armedTake[i].name : juce::String()) + ".wav");
            auto writer = makeTakeWriter(file);
            if (writer == nullptr)
            {
                recorder.stop();
                takeWriters.clear();
                armedTake.clear();
                setStatusText(Lang::tr("The take file could not be created."));
                return;
            }
            takeWriters.push_back(std::move(writer));
            takeFiles.push_back(file);
        }
        takeFile = takeFiles.front();
    }

    lastDiskCheckMs = juce::Time::getMillisecondCounter();
    recording = true;
    model.work().setTakeRunning(true);
    resetLiveWave();
    sourceBox.setEnabled(false);
    recKey.setToggleState(true, juce::dontSendNotification);
    recKey.getProperties().set("recording", true);
    if (armedTake.empty())
        setStatusText(Lang::tr("Recording: press REC or STOP to finish the take. ") + remainingText(free) +
                      ".");
    else if (oneFileEach)
        setStatusText(Lang::tr("Recording ") + juce::String((int) armedTake.size()) +
                      Lang::tr(" armed channels, one file each ") + remainingText(free) + ".");
    else
        setStatusText(Lang::tr("Recording the armed channels ") + remainingText(free) + ".");
    repaint();
}

void Content::pumpArmedTakes()
{
    auto* recorder = host.armRecorder;
    if (recorder == nullptr)
    {
        takeEndReason = Lang::tr("the mixer's recorder is gone.");
        return;
    }
    if (recorder->sampleRate.load() != recRate)
    {
        takeEndReason = Lang::tr("the audio device changed its sample rate.");
        return;
    }
    if (recorder->count.load() != (int) armedTake.size())
    {
        takeEndReason = Lang::tr("the mixer's recorder was stopped.");
        return;
    }
    const auto numSlots = armedTake.size();
    for (int pass = 0; pass < passesPerStep && !writeFailed; ++pass)
    {
        juce::int64 available = std::numeric_limits<juce::int64>::max();
        for (size_t i = 0; i < numSlots; ++i)
        {
            const auto* ring = recorder->slots[i].ring.load();
            const juce::int64 written = ring != nullptr ? ring->written.load() : 0;
            available = juce::jmin(available, written - ringReadPos[i]);
        }
        const int n = (int) juce::jmin(available, (juce::int64) readBuffer.getNumSamples());
        if (n < 1)
            break;
        mixBuffer.setSize(2, n, false, false, true);
        mixBuffer.clear();
        for (size_t i = 0; i < numSlots; ++i)
        {
            const auto* ring = recorder->slots[i].ring.load();
            if (ring == nullptr)
                continue;
            const int capacity = ring->audio.getNumSamples();
            const juce::int64 written = ring->written.load();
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
                const int at = (int) ((ringReadPos[i] + done) % capacity);
                const int run = juce::jmin(w - done, capacity - at);
                for (int ch = 0; ch < 2; ++ch)
                    readBuffer.copyFrom(ch, done, ring->audio, ch, at, run);
                done += run;
            }
            ringReadPos[i] += w;
            if (oneFileEach && !takeWriters[i]->writeFromAudioSampleBuffer(readBuffer, 0, w))
                writeFailed = true;
            for (int ch = 0; ch < 2; ++ch)
                mixBuffer.addFrom(ch, 0, readBuffer, ch, 0, w);
        }
        if (!oneFileEach && !takeWriters.front()->writeFromAudioSampleBuffer(mixBuffer, 0, n))
            writeFailed = true;
        addLivePeaks(mixBuffer, n);
        takeSeconds += n / recRate;
    }
}

void Content::pumpMasterTake()
{
    auto* retro = host.retro;
    if (retro == nullptr || masterWriter == nullptr || !retro->enabled.load() ||
        retro->sampleRate.load() != recRate)
    {
        takeEndReason = Lang::tr("the audio device changed or Retrospective Record was switched off.");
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
        addLivePeaks(readBuffer, n);
        takeSeconds += n / recRate;
    }
}

void Content::pumpRecording()
{
    if (!recording)
        return;
    if (armedTake.empty())
        pumpMasterTake();
    else
        pumpArmedTakes();
    if (writeFailed || takeEndReason.isNotEmpty())
    {
        stopRecording();
        return;
    }
    refreshLiveWave();

    const auto now = juce::Time::getMillisecondCounter();
    if (now - lastDiskCheckMs >= diskCheckMs)
    {
        lastDiskCheckMs = now;
        const auto free = RecordingDisk::freeBytes(takeFile);
        if (free > 0 && free < diskReserve)
        {
            diskLow = true;
            stopRecording();
            return;
        }
        if (armedTake.empty())
            statusLabel.setText(Lang::tr("Recording: press REC or STOP to finish the take. ") +
                                    remainingText(free) + ".",
                                juce::dontSendNotification);
    }
    if (recording && host.maxRecordSeconds)
        if (const double limit = host.maxRecordSeconds(); limit > 0.0 && limit <= takeSeconds)
        {
            maxTimeReached = true;
            stopRecording();
        }
}

std::vector<juce::File> Content::finishedTakeFiles() const
{
    if (!lastTakeFiles.empty())
        return lastTakeFiles;
    return takeFile != juce::File() ? std::vector<juce::File>{takeFile} : std::vector<juce::File>{};
}

void Content::stopRecording()
{
    if (!recording)
        return;
    // What the rings still hold goes into the files first (the reasons to stop were noted already).
    if (!writeFailed && takeEndReason.isEmpty())
    {
        if (armedTake.empty())
            pumpMasterTake();
        else
            pumpArmedTakes();
    }
    recording = false;
    model.work().setTakeRunning(false);
    lastTakeFiles.clear();
    if (!armedTake.empty())
    {
        lastTakeFiles = takeFiles;
        takeWriters.clear();
        if (host.armRecorder != nullptr)
            host.armRecorder->stop();
        armedTake.clear();
    }
    masterWriter.reset();

    sourceBox.setEnabled(true);
    recKey.setToggleState(false, juce::dontSendNotification);
    recKey.getProperties().set("recording", false);
    refreshSources();

    const auto name = takeFile.getFileNameWithoutExtension();
    const bool failed = writeFailed || takeEndReason.isNotEmpty();
    juce::String report;
    if (writeFailed)
        report = Lang::tr("The recording disk is full: the take was stopped. What was recorded before "
                          "is in ") +
                 name + ".";
    else if (takeEndReason.isNotEmpty())
        report = Lang::tr("The take stopped early: ") + takeEndReason + " " +
                 Lang::tr("What was recorded before is in ") + name + ".";
    else if (maxTimeReached)
        report = Lang::tr("The maximum record time was reached: the take was stopped and saved.");
    else if (diskLow)
        report = Lang::tr("The recording disk is down to 20 GB free: the take was stopped and saved.");
    else if (takeGap)
        report = Lang::tr("Take saved (a short gap was lost: the computer was too busy).");
    else
        report = Lang::tr("Take saved: ") + name;

    // The take enters the library first, so a failed library write is reported beside the take's news.
    addRecording(takeFile);
    setStatusText(librarySaveError().isEmpty() ? report : report + " " + librarySaveError());

    if (host.releaseRetro)
        host.releaseRetro();
    if (maxTimeReached)
    {
        maxTimeReached = false;
        DialogUtil::showAsync(
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::InfoIcon)
                .withTitle(Lang::tr("Recorder"))
                .withMessage(Lang::tr("The maximum record time (Setup) was reached: the take "
                                      "was stopped and saved."))
                .withButton(Lang::tr("OK")),
            {});
    }
    if (diskLow)
    {
        diskLow = false;
        RecordingDisk::showWarning(
            Lang::tr("The recording disk is down to 20 GB free: the recording was stopped and the take is "
                     "saved (nothing was lost). Free some space before you record again."));
    }
    if (writeFailed)
        RecordingDisk::showWarning(Lang::tr("The recording disk is full: the take was stopped. Free some "
                                            "space before you record again."));
    repaint();
    if (!failed)
        startConversion(finishedTakeFiles());
}
} // namespace RecorderUi
