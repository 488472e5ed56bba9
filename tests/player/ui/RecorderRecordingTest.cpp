/*
 * Runs takes through a real engine rig and a media window's content, then compares the WAV files
 * on disk with the signals that were fed in, mostly bit for bit. The rig plays blocks, keeps a
 * copy of what ran while recording was on, and drains the recorder's rings as the window's timer
 * would. A test starts through the rig's own startRecording, which clears those copies, plays,
 * stops, and only then reads the files. Further tests cover full disks, time and channel limits,
 * remaining time, conversion to compressed formats and the status line.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/ArmRecorder.h"
#include "engine/RetroRecorder.h"
#include "platform/MFEncoder.h"
#include "player/ui/RecordingDisk.h"
#include "player/ui/RecorderContent.h"
#include "support/Artefacts.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"
#include "support/TempFolder.h"
#include "support/TextFit.h"
#include "support/X11Support.h"

#include <cstdlib>

namespace
{
using Signal = std::vector<float>;
constexpr int blockSize = 128;

/** A tiny memory disk mounted on a folder of its own for the test's lifetime (the tests run as root). */
struct TinyDisk
{
    explicit TinyDisk(const juce::String& size)
    {
        // The mount point has to exist before mount runs. If mounting fails, `mounted` stays false
        // and the test stops at its ASSERT.
        folder.createDirectory();
        mounted =
            run({"mount", "-t", "tmpfs", "-o", "size=" + size, "tessaro-test", folder.getFullPathName()});
    }
    ~TinyDisk()
    {
        // Runs before the members are destroyed, so the disk is unmounted before the temporary
        // folder around it is removed.
        if (mounted)
            run({"umount", folder.getFullPathName()});
    }
    static bool run(const juce::StringArray& args)
    {
        juce::ChildProcess process;
        // True only if the program started, ended within 30 seconds and returned 0. A process that
        // did not start is not waited for.
        return process.start(args, juce::ChildProcess::wantStdErr) && process.waitForProcessToFinish(30000) &&
               process.getExitCode() == 0;
    }

    TempFolder temp;
    juce::File folder = temp.file("disk");
    bool mounted = false;
};

/** A media window on an engine rig whose armed channels are the given ones, recording into `folder`. */
struct RecordingRig
{
    struct Armed
    {
        juce::String name;
        ChannelType type;
        int number;
    };

    /** A host without an armed-channel list (`masterHost`) records master takes. */
    RecordingRig(const juce::File& takeFolder, std::vector<Armed> armedChannels, bool oneFileEach = true,
                 bool masterHost = false)
        : folder(takeFolder), armed(std::move(armedChannels))
    {
        folder.createDirectory(); // as the host's recording folder does
        // The first armed channel listens to input 1, the second to input 2 and so on. The input
        // number is also the noise seed, so the signals differ and a take written from the wrong
        // channel shows up as mismatches.
        int input = 1;
        for (const auto& a : armed)
        {
            auto& channel = rig.add(a.type, a.number, IoRouting::inputMonoId(input), IoRouting::masterId(1));
            channel.setFaderGain(0.5f); // takes are recorded before the fader
            inputs.push_back(Signals::noise(EngineRig::maxSamples, 0.5f, (uint32_t) input));
            ++input;
        }
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.order();

        RecorderUi::Host h;
        h.retro = &rig.engine.retroRecorder();
        h.retroFolder = [f = folder] { return f; };
        // Leaving out both the recorder and the channel list selects master takes. An empty list
        // is another case: it means that nothing is armed, and REC is refused.
        if (!masterHost)
        {
            h.armRecorder = &rig.engine.armRecorder();
            h.armedChannels = [this]
            {
                std::vector<RecorderUi::SourceOption> options;
                for (const auto& a : armed)
                    options.push_back({a.name, IoRouting::recordingChannelId(a.type, a.number)});
                return options;
            };
        }
        h.recMultitrack = [oneFileEach] { return oneFileEach; };
        // Read through `this`, so a test can set `maxSeconds` after construction. The takes here
        // run without a limit while it is 0.
        h.maxRecordSeconds = [this] { return maxSeconds; };
        content = std::make_unique<RecorderUi::Content>(h);
        content->setSize(1000, 640);
        // The test machine's own disk may hold less than the 20 GB a take keeps free: the rule has
        // tests of its own on a tiny disk.
        content->take.diskReserve = 0;
    }
    // The content holds pointers to the engine's recorders, so it goes while the engine still
    // exists.
    ~RecordingRig() { content.reset(); }

    /** Plays `frames` through the engine, the signals going round, and drains the rings every 8 blocks
        as the window's timer would; `played` gets what each input played. */
    void play(int frames, bool pump = true)
    {
        // Whole blocks are played, so a length that is no multiple of 128 is rounded up: 24000
        // frames become 188 blocks, or 24064 frames. Tests therefore compare a take with the size
        // of `played` or `heard`, not with the number they asked for.
        for (int done = 0; done < frames; done += blockSize)
        {
            // Wraps at the largest whole number of blocks that fits into the signal, so a block
            // does not read past its end.
            const int offset = (int) (position % (EngineRig::maxSamples / blockSize * blockSize));
            rig.runBlock(blockSize, inputs, offset, content->recording() ? &heard : nullptr);
            // Inputs are kept only while the take runs. A take that a drain below brings to an end
            // thus stops its reference at the same block.
            if (content->recording())
                for (size_t i = 0; i < inputs.size(); ++i)
                    played[i].insert(played[i].end(), inputs[i].begin() + offset,
                                     inputs[i].begin() + offset + blockSize);
            position += blockSize;
            // Drains after the 8th, 16th, 24th block, that is every 1024 frames. A call of 48000
            // frames has 375 blocks, so the last 7 are still in the rings when it returns, and
            // stopRecording has to write them. With `pump` false nothing is drained.
            if (pump && (done / blockSize) % 8 == 7)
                content->pumpRecording();
        }
    }

    void startRecording()
    {
        // Cleared before the start so that frame 0 of the reference is frame 0 of the take.
        // `position` is not reset: the signals run on from where they were.
        played.assign(inputs.size(), {});
        heard.clear();
        content->startRecording();
    }

    juce::File folder;
    std::vector<Armed> armed;
    EngineRig rig{blockSize};
    std::vector<Signal> inputs;
    std::vector<Signal> played;
    /** The device outputs while the take ran. */
    std::vector<Signal> heard;
    juce::int64 position = 0;
    double maxSeconds = 0.0;
    std::unique_ptr<RecorderUi::Content> content;
};

std::unique_ptr<juce::AudioFormatReader> openWav(const juce::File& file)
{
    juce::WavAudioFormat wav;
    auto in = file.createInputStream();
    if (in == nullptr)
        return nullptr;
    // The flag makes the format delete the stream when it cannot make a reader, since nobody else
    // owns it after release().
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(in.release(), true));
    return reader;
}

/** The whole take file, both sides; no frames when it cannot be read. */
juce::AudioBuffer<float> readTake(const juce::File& file)
{
    auto reader = openWav(file);
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio(2, (int) reader->lengthInSamples);
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

/** Frames whose sides differ from the signals in any bit. */
int mismatches(const juce::AudioBuffer<float>& audio, const Signal& left, const Signal& right)
{
    // Both signals must be at least as long as the take, and an empty take gives 0 mismatches.
    // Callers therefore assert that the lengths agree before they call this.
    int count = 0;
    for (int k = 0; k < audio.getNumSamples(); ++k)
        count +=
            audio.getSample(0, k) != left[(size_t) k] || audio.getSample(1, k) != right[(size_t) k] ? 1 : 0;
    return count;
}

juce::AlertWindow* openAlert()
{
    // Gives null when nothing is modal and also when the topmost modal component is not an alert,
    // so loops over it end in either case.
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

/** Alerts that a take shows are closed after each test. */
class RecorderRecording : public testing::Test
{
protected:
    RecorderRecording() { X11Support::tolerateXErrors(); }
    ~RecorderRecording() override
    {
        // The rig is a local of the test body, so its content is already gone when these alerts
        // are ended here.
        while (auto* alert = openAlert())
            alert->exitModalState(0);
        pumpMessagesUntil(
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 10000);
    }
};

juce::Array<juce::File> takesIn(const juce::File& folder)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, "Take *.wav");
    // Sorted by name, so that index 0 does not depend on the order in which the file system lists
    // the folder.
    files.sort();
    return files;
}
} // namespace

TEST_F(RecorderRecording, EveryArmedChannelIsRecordedSampleExactIntoAFileOfItsOwnAlsoFromNumber100)
{
    TempFolder temp;
    // Channel numbers above 99 and two channel types are mixed, so an id that lost a digit or the
    // type would record the wrong channel or none.
    RecordingRig r(temp.file("Player"), {{"Vocals", ChannelType::audio, 1},
                                         {"Guitar", ChannelType::audio, 120},
                                         {"Keys", ChannelType::instrument, 100}});
    r.play(1024); // the channels are past their first fade-in when REC starts
    r.startRecording();
    ASSERT_TRUE(r.content->recording());
    // Two sentences, each ended: what is recorded, then how long it can go on.
    EXPECT_TRUE(
        r.content->statusLabel.getText().startsWith("Recording 3 armed channels, one file each. Remaining: "))
        << r.content->statusLabel.getText();
    EXPECT_TRUE(r.content->statusLabel.getText().endsWith(" GB free)."));
    r.play(48000);
    r.content->stopRecording();
    EXPECT_FALSE(r.content->recording());
    // Zero shows that stopping also released the channels in the engine, not just the window's own
    // state.
    EXPECT_EQ(r.rig.engine.armRecorder().count.load(), 0);
    EXPECT_TRUE(r.content->statusLabel.getText().startsWith("Take saved: Take "))
        << r.content->statusLabel.getText();

    const auto files = takesIn(r.folder);
    ASSERT_EQ(files.size(), 3);
    for (size_t i = 0; i < r.armed.size(); ++i)
    {
        SCOPED_TRACE(r.armed[i].name.toStdString());
        juce::File file;
        // The file is found by the " - name" ending, so the test does not rely on the order of the
        // files matching that of the channels.
        for (const auto& f : files)
            if (f.getFileNameWithoutExtension().endsWith(" - " + r.armed[i].name))
                file = f;
        ASSERT_TRUE(file.existsAsFile());
        auto reader = openWav(file);
        ASSERT_NE(reader, nullptr);
        // Takes that are not converted are 32-bit, which is what makes the exact comparison below
        // possible.
        EXPECT_EQ(reader->bitsPerSample, 32u);
        EXPECT_EQ(reader->numChannels, 2u);
        const auto audio = readTake(file);
        ASSERT_EQ(audio.getNumSamples(), (int) r.played[i].size());
        // The mono input must be on both sides at full level, although the channel's fader stands
        // at 0.5.
        EXPECT_EQ(mismatches(audio, r.played[i], r.played[i]), 0);
        EXPECT_NE(r.content->library.songs.find(file.getFileName()), r.content->library.songs.end())
            << "the take enters the library";
    }
}

TEST_F(RecorderRecording, WithoutOneFileEachTheTakeHoldsTheSumOfTheArmedChannels)
{
    TempFolder temp;
    RecordingRig r(temp.file("Player"), {{"Vocals", ChannelType::audio, 1}, {"Bass", ChannelType::aux, 250}},
                   false);
    r.play(1024);
    r.startRecording();
    r.play(9600);
    r.content->stopRecording();
    const auto files = takesIn(r.folder);
    ASSERT_EQ(files.size(), 1);
    // A take of several channels in one file carries no channel name.
    EXPECT_FALSE(files[0].getFileNameWithoutExtension().contains(" - "));
    const auto audio = readTake(files[0]);
    ASSERT_EQ(audio.getNumSamples(), (int) r.played[0].size());
    Signal sum(r.played[0].size());
    // Adding two floats gives the same result in either order, so the sum can be compared exactly.
    // The samples are added at input level, with the 0.5 of the faders left out.
    for (size_t k = 0; k < sum.size(); ++k)
        sum[k] = r.played[0][k] + r.played[1][k];
    EXPECT_EQ(mismatches(audio, sum, sum), 0);
}

TEST_F(RecorderRecording, NoArmedChannelRecordsNothingAndSaysSo)
{
    TempFolder temp;
    // The armed-channel list exists but is empty, so no master take is made in its place: REC
    // shows an alert and creates no file.
    RecordingRig r(temp.file("Player"), {});
    r.startRecording();
    EXPECT_FALSE(r.content->recording());
    EXPECT_TRUE(r.content->statusLabel.getText().startsWith("No channel is armed for recording."));
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Nothing to record");
    EXPECT_TRUE(takesIn(r.folder).isEmpty());
}

TEST_F(RecorderRecording, TheMaximumRecordTimeStopsTheTakeAndKeepsIt)
{
    TempFolder temp;
    RecordingRig r(temp.file("Player"), {{"Vocals", ChannelType::audio, 1}});
    // 0.25 s at 48 kHz is 12000 frames. The rig drains every 1024 frames, so the first drain past
    // the limit comes at 12288, and the take may run over by a little. The bounds below allow for
    // that but not for a take of twice the length.
    r.maxSeconds = 0.25;
    r.startRecording();
    ASSERT_TRUE(r.content->recording());
    r.play(48000);
    EXPECT_FALSE(r.content->recording());
    EXPECT_EQ(r.content->statusLabel.getText(),
              "The maximum record time was reached: the take was stopped and saved.");
    auto* alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Recorder");
    const auto files = takesIn(r.folder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].getFileNameWithoutExtension().endsWith(" - Vocals"));
    auto reader = openWav(files[0]);
    ASSERT_NE(reader, nullptr);
    EXPECT_GE(reader->lengthInSamples, 12000);
    EXPECT_LT(reader->lengthInSamples, 24000);
}

// Guards against a take that ends early being reported as saved, or one of too many channels starting.
TEST_F(RecorderRecording, ATakeCutShortByARateChangeOrTooManyChannelsSaysWhy)
{
    {
        TempFolder temp;
        RecordingRig r(temp.file("Player"), {{"Vocals", ChannelType::audio, 1}});
        r.startRecording();
        r.play(2048);
        // Changes the rate behind the window's back. The next drain has to notice that it no
        // longer fits the running take.
        r.rig.engine.armRecorder().sampleRate = 44100.0;
        r.content->pumpRecording();
        EXPECT_FALSE(r.content->recording());
        EXPECT_EQ(
            r.content->statusLabel.getText(),
            "The take stopped early: the audio device changed its sample rate. What was recorded before is "
            "in " +
                takesIn(r.folder)[0].getFileNameWithoutExtension() + ".");
    }
    {
        TempFolder temp;
        std::vector<RecordingRig::Armed> many;
        // 70 channels are over the limit of 64. The take is refused as a whole instead of
        // recording the first 64, so no file and no claimed channel may be left.
        for (int i = 1; i <= 70; ++i)
            many.push_back({"Channel " + juce::String(i), ChannelType::audio, i});
        RecordingRig r(temp.file("Player"), many);
        r.startRecording();
        EXPECT_FALSE(r.content->recording());
        EXPECT_TRUE(r.content->statusLabel.getText().startsWith(
            "More than 64 channels are armed: a take records at most 64."));
        EXPECT_TRUE(takesIn(r.folder).isEmpty());
        EXPECT_EQ(r.rig.engine.armRecorder().count.load(), 0);
    }
    {
        // The engine's recorder stopped by someone else ends the take with that reason.
        TempFolder temp;
        RecordingRig two(temp.file("Two"),
                         {{"Vocals", ChannelType::audio, 1}, {"Keys", ChannelType::audio, 2}});
        two.startRecording();
        ASSERT_TRUE(two.content->recording());
        // Played without draining, so the window first learns that the recorder has stopped in the
        // pumpRecording call below.
        two.play(1024, false);
        two.rig.engine.armRecorder().stop();
        two.content->pumpRecording();
        EXPECT_FALSE(two.content->recording());
        EXPECT_TRUE(two.content->statusLabel.getText().startsWith(
            "The take stopped early: the mixer's recorder was stopped."));
    }
}

TEST_F(RecorderRecording, ADiskWithLessThan20GbFreeRefusesTheTake)
{
    TinyDisk disk("1m");
    ASSERT_TRUE(disk.mounted) << "mounting a tmpfs needs root";
    RecordingRig r(disk.folder, {{"Vocals", ChannelType::audio, 1}});
    // Puts back the real reserve, which the rig had set to 0. A 1 MB disk can never meet it.
    r.content->take.diskReserve = RecordingDisk::minFreeBytes;
    r.startRecording();
    EXPECT_FALSE(r.content->recording());
    // The refused take wrote nothing, so the free space measured now gives the same figure as the
    // one in the message.
    EXPECT_EQ(r.content->statusLabel.getText(),
              RecordingDisk::lowSpaceMessage(RecordingDisk::freeBytes(disk.folder)));
    EXPECT_TRUE(r.content->statusLabel.getText().startsWith(
        "There is not enough free space on the recording disk: at least 20 GB must stay free ("));
    EXPECT_TRUE(takesIn(disk.folder).isEmpty());
}

// Guards against a take that runs out of disk being reported as saved.
TEST_F(RecorderRecording, AFullDiskStopsTheTakeWithAReportAndKeepsWhatWasWritten)
{
    // 512k is 524288 bytes. At 8 bytes a frame that is room for about 65500 frames, 1.4 seconds,
    // while the 96000 frames played need 768000 bytes.
    TinyDisk disk("512k");
    ASSERT_TRUE(disk.mounted) << "mounting a tmpfs needs root";
    RecordingRig r(disk.folder, {{"Vocals", ChannelType::audio, 1}});
    // The reserve stays 0: the disk is tiny on purpose, so the write itself must fail.
    r.startRecording();
    ASSERT_TRUE(r.content->recording()) << r.content->statusLabel.getText();
    r.play(96000); // two seconds of 32-bit float stereo are far more than the disk holds
    EXPECT_FALSE(r.content->recording());
    EXPECT_TRUE(
        r.content->statusLabel.getText().startsWith("The recording disk is full: the take was stopped."))
        << r.content->statusLabel.getText();
    const auto files = takesIn(disk.folder);
    ASSERT_EQ(files.size(), 1);
    // More than a bare header: the part recorded before the disk filled up is kept.
    EXPECT_GT(files[0].getSize(), 100000);
}

TEST_F(RecorderRecording, TheRemainingTimeFollowsTheTakeFormat)
{
    TempFolder temp;
    RecordingRig r(temp.file("Player"), {}, true, true);
    auto& c = *r.content;
    // The take is started first because the remaining time is worked out at the rate of the
    // running take.
    r.startRecording();
    ASSERT_TRUE(c.recording()) << c.statusLabel.getText();
    ASSERT_EQ(c.recRate(), 48000.0) << "the rate the take runs at";
    c.take.diskReserve = RecordingDisk::minFreeBytes;
    c.library.recFormat = 0;
    c.library.rec24 = false;
    // The figures fit a reserve of 20 * 1024^3 = 21474836480 bytes. That leaves 525163520 bytes,
    // and at 48000 * 8 = 384000 bytes a second they last 1367 seconds, shown as 22 whole minutes.
    EXPECT_EQ(c.remainingText(22000000000), "Remaining: 22 minutes (22.0 GB free)");
    c.library.rec24 = true;
    // 24-bit stereo takes 6 bytes a frame, 288000 a second, so the same space lasts 1823 seconds,
    // or 30 minutes.
    EXPECT_EQ(c.remainingText(22000000000), "Remaining: 30 minutes (22.0 GB free)");
    c.library.rec24 = false;
    // 5368709120 bytes above the reserve last about 3.9 hours. From an hour up the text gives
    // hours, rounded down as the minutes are.
    EXPECT_EQ(c.remainingText(26843545600), "Remaining: 3 hours (26.8 GB free)");
    // 25163520 bytes last 65 seconds, which is 1 minute. In the case after it the free space is
    // below the reserve, so the text says none instead of a negative time.
    EXPECT_EQ(c.remainingText(21500000000), "Remaining: 1 minutes (21.5 GB free)");
    EXPECT_EQ(c.remainingText(21000000000), "Remaining: none (21.0 GB free)");
}

TEST_F(RecorderRecording, TheWindowWhileATakeRunsShowsTheTakeAndItsLiveWaveform)
{
    TempFolder temp;
    RecordingRig r(temp.file("Player"),
                   {{"Vocals", ChannelType::audio, 1}, {"Guitar", ChannelType::audio, 2}});
    r.content->library.recFormat = 3;
    r.content->library.recKbps = 192;
    r.startRecording();
    r.play(24000);
    // Called by hand because play() does not run the message loop, so the real timer has had no
    // chance to update the display.
    r.content->timerCallback();
    EXPECT_GT(r.content->wave.waveform.numPairs(), 0);
    EXPECT_EQ(r.content->lcd.title, "Recording");
    EXPECT_TRUE(r.content->lcd.recording);
    EXPECT_EQ(r.content->lcd.info, "REC: 2 armed channels   MP3 192 kbps");
    EXPECT_TRUE((bool) r.content->recKey.getProperties()["recording"]);
    const auto image = r.content->createComponentSnapshot(r.content->getLocalBounds());
    ASSERT_TRUE(saveArtefact(image, "player/media-window-recording").exists());
    r.content->library.recFormat = 0; // no conversion thread outlives the test
    r.content->stopRecording();
}

TEST_F(RecorderRecording, TheRecKeyMenuChoosesTheTakeFormatAndTheTakeIsConvertedAfterStop)
{
    TempFolder temp;
    // The desktop trash lies below XDG_DATA_HOME, so the discarded WAV files end up in the test's
    // own folder. Declared before the rig, the setting lasts until the rig is gone.
    const ScopedEnvironment data{"XDG_DATA_HOME", temp.file("data").getFullPathName().toRawUTF8()};
    RecordingRig r(temp.file("Player"), {{"Vocals", ChannelType::audio, 1}, {"Keys", ChannelType::audio, 2}});
    auto& c = *r.content;
    c.retroMenuResult(13, false); // M4A (AAC) at 192 kbps
    EXPECT_EQ(c.library.recFormat, 2);
    EXPECT_EQ(c.library.recKbps, 192);
    EXPECT_EQ(c.statusLabel.getText(), "Takes are saved as M4A (AAC) 192 kbps");
    // A fresh library loaded from the folder shows what was really written to disk, not what the
    // window holds in memory.
    PlayerLib::Library stored;
    stored.load(r.folder);
    EXPECT_EQ(stored.recFormat, 2) << "the choice is saved with the library";

    r.startRecording();
    r.play(48000);
    c.stopRecording();
    // Listed before any message is pumped. The names are needed again at the end, when the files
    // have gone and their library entries must be gone too.
    const auto wavs = takesIn(r.folder);
    ASSERT_EQ(wavs.size(), 2);
    {
        auto reader = openWav(wavs[0]);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->bitsPerSample, 24u) << "a take that is converted is recorded at 24 bits";
    }
    // Converting runs in the background and its result arrives through the message loop, so the
    // status line is final only after this wait.
    ASSERT_TRUE(pumpMessagesUntil([&] { return c.model.work().conversionsRunning() == 0; }, 60000));
    EXPECT_EQ(c.statusLabel.getText(), "Take saved as M4A (AAC) 192 kbps");
    const auto made = r.folder.findChildFiles(juce::File::findFiles, false, "Take *.m4a");
    EXPECT_EQ(made.size(), 2);
    EXPECT_TRUE(takesIn(r.folder).isEmpty()) << "the WAV files went to the trash";
    for (const auto& f : made)
        EXPECT_EQ(c.library.songs.count(f.getFileName()), 1u);
    for (const auto& wav : wavs)
        EXPECT_EQ(c.library.songs.count(wav.getFileName()), 0u);
}

// Guards against a failed conversion losing the take's WAV files.
TEST_F(RecorderRecording, AFailedConversionKeepsEveryWavOfTheTake)
{
    TempFolder temp;
    const ScopedEnvironment data{"XDG_DATA_HOME", temp.file("data").getFullPathName().toRawUTF8()};
    RecordingRig r(temp.file("Player"), {{"Vocals", ChannelType::audio, 1}, {"Keys", ChannelType::audio, 2}});
    auto& c = *r.content;
    // A reference to this window's own encoder: what is assigned to it here changes later takes of
    // this window and not those of `other`.
    auto& encoder = c.model.work().encoders().mp3;
    encoder = [](const juce::String&, const juce::String&, int) { return false; };
    c.retroMenuResult(17, false); // MP3 at 192 kbps
    r.startRecording();
    r.play(9600);
    c.stopRecording();
    ASSERT_TRUE(pumpMessagesUntil([&] { return c.model.work().conversionsRunning() == 0; }, 60000));
    EXPECT_EQ(c.statusLabel.getText(), "The take could not be converted: it stays WAV.");
    // Both files are still in the folder: a WAV goes to the trash only after a conversion that
    // worked.
    EXPECT_EQ(takesIn(r.folder).size(), 2);
    EXPECT_TRUE(r.folder.findChildFiles(juce::File::findFiles, false, "*.mp3").isEmpty());

    // A recorder beside it keeps the encoders it was made with.
    RecordingRig other(temp.file("Other"), {{"Bass", ChannelType::audio, 1}});
    auto& o = *other.content;
    // The same format with an encoder that was not replaced, so one MP3 has to appear. This would
    // fail if the encoders were shared between windows.
    o.retroMenuResult(17, false);
    other.startRecording();
    other.play(9600);
    o.stopRecording();
    ASSERT_TRUE(pumpMessagesUntil([&] { return o.model.work().conversionsRunning() == 0; }, 60000));
    EXPECT_EQ(other.folder.findChildFiles(juce::File::findFiles, false, "*.mp3").size(), 1)
        << "its take was converted";

    // Without an encoder no conversion is started, which differs from one that fails. The message
    // is there as soon as the take stops, so nothing is waited for.
    encoder = nullptr;
    r.startRecording();
    r.play(4800);
    c.stopRecording();
    EXPECT_EQ(c.statusLabel.getText(), "This format cannot be made on this computer: the take stays WAV.");
}

TEST_F(RecorderRecording, WithoutAnArmedListAMasterTakeHoldsWhatTheMasterPlayedAfterRec)
{
    TempFolder temp;
    RecordingRig r(temp.file("Player"), {{"Vocals", ChannelType::audio, 1}}, true, true);
    r.play(4096); // history before REC stays out of the take
    r.startRecording();
    ASSERT_TRUE(r.content->recording());
    EXPECT_TRUE(
        r.content->statusLabel.getText().startsWith("Recording: press REC or STOP to finish the take. "));
    r.play(24000);
    r.content->stopRecording();
    const auto files = takesIn(r.folder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(files[0].getFileNameWithoutExtension().contains(" - "));
    const auto audio = readTake(files[0]);
    // `heard` starts at REC, so equal lengths show that none of the 4096 frames played before it
    // got into the file.
    ASSERT_EQ(audio.getNumSamples(), (int) r.heard[0].size());
    // Unlike a take of armed channels, this one is compared with the first two device outputs, so
    // the faders and the master are part of it.
    EXPECT_EQ(mismatches(audio, r.heard[0], r.heard[1]), 0);
    // Two silent signals would match as well, so the take must also be audible.
    EXPECT_GT(audio.getMagnitude(0, 0, audio.getNumSamples()), 0.1f);
}

// Guards against the take's status line that ran its two sentences together ("... armed channels
// Remaining: ..."), and against it cut where the Media window has its first width (820 px) or a laptop's.
TEST_F(RecorderRecording, TheTakesStatusLineShowsItsTwoSentencesWholeAtTheWindowsWidths)
{
    for (const bool oneFileEach : {true, false})
        for (const int width : {820, 1366})
        {
            SCOPED_TRACE(juce::String(width) + (oneFileEach ? " one file each" : " one file"));
            TempFolder temp;
            RecordingRig r(temp.file("Player"),
                           {{"Vocals", ChannelType::audio, 1}, {"Guitar", ChannelType::audio, 2}},
                           oneFileEach);
            r.content->setSize(width, 530);
            r.play(1024);
            r.startRecording();
            ASSERT_TRUE(r.content->recording());
            const auto text = r.content->statusLabel.getText();
            // The first sentence ends in "channels." for one common file and in "each." for
            // separate ones. Either way a full stop and a space must come before the second.
            EXPECT_TRUE(text.contains("channels. Remaining: ") || text.contains("each. Remaining: ")) << text;
            const auto cut = TextFit::cutTexts(*r.content, "player/take-status-" + juce::String(width) +
                                                               (oneFileEach ? "-each" : "-one"));
            // Only the status line is judged. Other texts found to be cut appear in the failure
            // message but do not fail this test.
            EXPECT_FALSE(cut.contains(text + " (cut)") || cut.contains(text + " (squeezed)"))
                << cut.joinIntoString(", ");
            r.content->stopRecording();
        }
}
