// The media window's takes: REC and STOP, the checks that refuse a take and their texts, the take's start
// and end as the window shows them, the live waveform of the take and its report.
#include "player/ui/RecorderContent.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "player/ui/RecordingDisk.h"

#include <cmath>

namespace RecorderUi
{
namespace
{
// Takes a recording from REC to its report and shows it in the window meanwhile. startRecording()
// refuses what cannot be recorded and starts either a take of the armed channels or one of the
// master; pumpRecording() drives it and needs to be called again and again while it runs. Each
// block given to takeWrote() is reduced to peak pairs in liveWave, which refreshLiveWave() passes
// to the display at intervals. takeStopped() undoes the window changes of takeStarted(), adds the
// take to the library and reports how it ended.
constexpr juce::uint32 waveHandOverMs = 250;
constexpr int framesPerPair = 256;

// Counts a GB as 1000000000 bytes: 20500000000 bytes read "20.5".
juce::String oneDecimalGb(juce::int64 bytes)
{
    return juce::String((double) bytes / 1.0e9, 1);
}

// Rounds first, then limits, so that a sample over full scale cannot wrap round in the 8-bit cast:
// 0.5 gives 64, and 1.2 gives 152, which becomes 127.
juce::int8 peakByte(float v)
{
    return (juce::int8) juce::jlimit(-127, 127, (int) std::lround(v * 127.0f));
}

/** Why the take ended before it was asked to, as the report says it. */
juce::String cutText(PlayerLib::RecorderTake::Cut cut)
{
    using Cut = PlayerLib::RecorderTake::Cut;
    switch (cut)
    {
        case Cut::recorderGone:
            return Lang::tr("the mixer's recorder is gone.");
        case Cut::rateChanged:
            return Lang::tr("the audio device changed its sample rate.");
        case Cut::recorderStopped:
            return Lang::tr("the mixer's recorder was stopped.");
        case Cut::masterLost:
            return Lang::tr("the audio device changed or Retrospective Record was switched off.");
        case Cut::none:
            break;
    }
    // The empty text for a take that was not cut is what takeStopped() tests to tell an early end
    // from a normal one.
    return {};
}
} // namespace

double Content::takeBytesPerSecond() const
{
    return PlayerLib::RecorderTake::bytesPerSecond(recRate(), library.recFormat, library.rec24);
}

// The reserve is not counted as room for recording, while the figure in brackets shows all the
// free space. The text can therefore say "none" beside a free amount well above zero.
juce::String Content::remainingText(juce::int64 free) const
{
    const auto gb = " (" + oneDecimalGb(free) + Lang::tr(" GB free)");
    // Covers the reserve already reached and also a rate of zero, which the division below could
    // not take.
    if (free <= take.diskReserve || takeBytesPerSecond() <= 0.0)
        return Lang::tr("Remaining: none") + gb;
    // Rounded down. With 26 GB free, a reserve of 20 GB and 288000 bytes a second, 6 GB last 20833
    // seconds, which is 347 minutes.
    const auto minutes =
        (juce::int64) std::floor((double) (free - take.diskReserve) / takeBytesPerSecond() / 60.0);
    // From 120 minutes on only whole hours are shown, again rounded down: 347 minutes read as 5
    // hours.
    const auto amount = minutes < 120 ? juce::String(minutes) + Lang::tr(" minutes")
                                      : juce::String(minutes / 60) + Lang::tr(" hours");
    return Lang::tr("Remaining: ") + amount + gb;
}

// One armed track is named and several are counted; a take without tracks goes by the text of the
// source box.
juce::String Content::recordingSourceText() const
{
    const auto& tracks = take.tracks();
    if (tracks.size() == 1)
        return tracks.front().name;
    if (!tracks.empty())
        return juce::String((int) tracks.size()) + Lang::tr(" armed channels");
    return sourceBox.getText();
}

void Content::resetLiveWave()
{
    // Clears the peaks of the take before. The rate and pair size have to be set after this, or
    // they would be wiped with the rest.
    liveWave = {};
    liveWave.wave.sampleRate = recRate();
    liveWave.wave.samplesPerPair = framesPerPair;
    wave.showText(Lang::tr("Recording"));
}

// Adds a block to the running pair. The state stays in liveWave between calls, so blocks need not
// fit the pair size: a first block of 480 frames completes one pair and leaves 224 frames for the
// next block to fill up.
void Content::addLivePeaks(const juce::AudioBuffer<float>& block, int numFrames)
{
    const float* left = block.getReadPointer(0);
    // A block with one channel is read twice, so the mean below is that channel unchanged.
    const float* right = block.getReadPointer(block.getNumChannels() > 1 ? 1 : 0);
    auto& live = liveWave;
    for (int k = 0; k < numFrames; ++k)
    {
        const float v = (left[k] + right[k]) * 0.5f;
        live.runMax = juce::jmax(live.runMax, v);
        live.runMin = juce::jmin(live.runMin, v);
        if (++live.framesInPair == framesPerPair)
        {
            // Lowest first, then highest: the order within each pair has to stay the same for the
            // whole wave.
            live.wave.peaks.push_back(peakByte(live.runMin));
            live.wave.peaks.push_back(peakByte(live.runMax));
            live.framesCovered += framesPerPair;
            // The length grows with whole pairs only, so it matches the peaks stored; frames of an
            // unfinished pair are not in it yet.
            live.wave.lengthSamples = live.framesCovered;
            live.framesInPair = 0;
            // The limits start at the opposite ends, so the first frame of the next pair replaces
            // them.
            live.runMin = 1.0f;
            live.runMax = -1.0f;
        }
    }
}

void Content::refreshLiveWave()
{
    if (!recording() || liveWave.wave.peaks.empty())
        return;
    const auto now = juce::Time::getMillisecondCounter();
    // The display gets the whole wave gathered so far each time, so hand-overs are kept at least
    // 250 ms apart. A lastHandOverMs of 0 means none was made yet, and the first one goes out at
    // once.
    if (now - liveWave.lastHandOverMs < waveHandOverMs && liveWave.lastHandOverMs != 0)
        return;
    liveWave.lastHandOverMs = now;
    wave.setWaveform(liveWave.wave);
}

void Content::startRecording()
{
    if (host.retro == nullptr || !host.retroFolder)
        return;
    using Start = PlayerLib::RecorderTake::Start;
    // Both hooks are needed for a take of armed channels; a host that lacks one of them gets a
    // master take.
    const bool armedHost = host.armedChannels && host.armRecorder != nullptr;
    std::vector<PlayerLib::RecorderTake::Track> tracks;
    if (armedHost)
    {
        for (const auto& option : host.armedChannels())
            tracks.push_back({option.name, option.id});
        // The number of armed channels is checked before the host is asked for anything more, so a
        // refusal here has nothing to release.
        const auto usable = PlayerLib::RecorderTake::checkTracks(tracks);
        if (usable == Start::nothingArmed)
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
        if (usable == Start::tooManyArmed)
        {
            setStatusText(Lang::tr("More than 64 channels are armed: a take records at most 64. Disarm some "
                                   "channels, then press REC again."));
            return;
        }
    }
    if (host.armRetro)
        host.armRetro();

    const auto folder = host.retroFolder();
    // The last argument is false when the host has no recMultitrack hook. The hook is asked at
    // each start, so a changed setting counts from the next take on.
    const auto started = armedHost
                             ? take.startArmed(folder, tracks, host.recMultitrack && host.recMultitrack())
                             : take.startMaster(folder);
    switch (started)
    {
        case Start::notRunning:
            setStatusText(Lang::tr("The audio device is not running: nothing can be recorded."));
            break;
        case Start::diskLow:
        {
            const auto text = RecordingDisk::lowSpaceMessage(take.freeBytesAtStart());
            setStatusText(text);
            RecordingDisk::showWarning(text);
            if (host.releaseRetro)
                host.releaseRetro();
            break;
        }
        case Start::cannotCreate:
            setStatusText(Lang::tr("Cannot create \"") + take.file().getFullPathName() + "\".");
            break;
        case Start::writerFailed:
            setStatusText(Lang::tr("The take file could not be created."));
            break;
        // A started take needs no text here, as takeStarted() sets the window; the other two
        // results were answered before the start.
        case Start::started:
        case Start::nothingArmed:
        case Start::tooManyArmed:
            break;
    }
}

void Content::takeStarted()
{
    resetLiveWave();
    sourceBox.setEnabled(false);
    // Set without a notification, so showing the state does not act like a press of the key.
    recKey.setToggleState(true, juce::dontSendNotification);
    recKey.getProperties().set("recording", true);
    const auto free = take.freeBytesAtStart();
    if (take.isMasterTake())
        setStatusText(Lang::tr("Recording: press REC or STOP to finish the take. ") + remainingText(free) +
                      ".");
    // Two sentences: what is recorded, then how long it can go on.
    else if (take.isOneFileEach())
        setStatusText(Lang::tr("Recording ") + juce::String((int) take.tracks().size()) +
                      Lang::tr(" armed channels, one file each ").trimEnd() + ". " + remainingText(free) +
                      ".");
    else
        setStatusText(Lang::tr("Recording the armed channels ").trimEnd() + ". " + remainingText(free) + ".");
    repaint();
}

void Content::takeWrote(const juce::AudioBuffer<float>& block, int numFrames)
{
    addLivePeaks(block, numFrames);
}

void Content::takeDiskChecked(juce::int64 free)
{
    // Only a master take has its remaining time renewed here; the text for armed channels is left
    // as it is.
    if (take.isMasterTake())
        statusLabel.setText(Lang::tr("Recording: press REC or STOP to finish the take. ") +
                                remainingText(free) + ".",
                            juce::dontSendNotification);
}

void Content::pumpRecording()
{
    if (!recording())
        return;
    // A host without the hook passes 0.0 as the maximum time.
    take.pump(host.maxRecordSeconds ? host.maxRecordSeconds() : 0.0);
    // Comes after the pump so that newly written blocks can be shown. The take may have ended in
    // the pump, which is why refreshLiveWave() asks recording() again.
    refreshLiveWave();
}

void Content::stopRecording()
{
    take.stop();
}

void Content::takeStopped()
{
    sourceBox.setEnabled(true);
    recKey.setToggleState(false, juce::dontSendNotification);
    recKey.getProperties().set("recording", false);
    refreshSources();

    const auto name = take.file().getFileNameWithoutExtension();
    const auto cut = cutText(take.cut());
    // Only a failed write or an early cut counts as failed. Reaching the maximum time, stopping
    // for disk space or losing a short gap still leaves a finished take.
    const bool failed = take.didWriteFail() || cut.isNotEmpty();
    juce::String report;
    // The first match wins, so the gravest news comes first: a take with a failed write and a gap
    // is reported for the write alone.
    if (take.didWriteFail())
        report = Lang::tr("The recording disk is full: the take was stopped. What was recorded before "
                          "is in ") +
                 name + ".";
    else if (cut.isNotEmpty())
        report = Lang::tr("The take stopped early: ") + cut + " " +
                 Lang::tr("What was recorded before is in ") + name + ".";
    else if (take.reachedMaxTime())
        report = Lang::tr("The maximum record time was reached: the take was stopped and saved.");
    else if (take.stoppedForDisk())
        report = Lang::tr("The recording disk is down to 20 GB free: the take was stopped and saved.");
    else if (take.hadGap())
        report = Lang::tr("Take saved (a short gap was lost: the computer was too busy).");
    else
        report = Lang::tr("Take saved: ") + name;

    // The take enters the library first, so a failed library write is reported beside the take's news.
    addRecording(take.file());
    // Set after addRecording() so that the report is the text that stays, with a failed save of
    // the library added behind it.
    setStatusText(librarySaveError().isEmpty() ? report : report + " " + librarySaveError());

    if (host.releaseRetro)
        host.releaseRetro();
    // These boxes are tested apart from the chain above, each on its own condition, and come in
    // addition to the status text.
    if (take.reachedMaxTime())
        DialogUtil::showAsync(
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::InfoIcon)
                .withTitle(Lang::tr("Recorder"))
                .withMessage(Lang::tr("The maximum record time (Setup) was reached: the take "
                                      "was stopped and saved."))
                .withButton(Lang::tr("OK")),
            {});
    if (take.stoppedForDisk())
        RecordingDisk::showWarning(
            Lang::tr("The recording disk is down to 20 GB free: the recording was stopped and the take is "
                     "saved (nothing was lost). Free some space before you record again."));
    if (take.didWriteFail())
        RecordingDisk::showWarning(Lang::tr("The recording disk is full: the take was stopped. Free some "
                                            "space before you record again."));
    repaint();
    // A failed take stays in the library but is not converted; one with a short gap is.
    if (!failed)
        startConversion(take.finishedTakeFiles());
}
} // namespace RecorderUi
