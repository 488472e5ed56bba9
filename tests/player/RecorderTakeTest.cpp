#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/ArmRecorder.h"
#include "engine/RetroRecorder.h"
#include "player/PlayerModel.h"
#include "player/PlayerWork.h"
#include "player/RecorderTake.h"
#include "support/EngineRig.h"
#include "support/Signals.h"
#include "support/TempFolder.h"
#include "support/WavChunks.h"

#include <algorithm>
#include <limits>

namespace
{
using Signal = std::vector<float>;
using Take = PlayerLib::RecorderTake;
constexpr int blockSize = 128;
constexpr double rate = 48000.0;
/** Tones whose whole cycles fill the rig's looped input, so a loop plays on without a seam. */
constexpr double loopBin = rate / (double) EngineRig::maxSamples;

/** Counts what the take told. */
struct Heard : Take::Listener
{
    void takeStarted() override { ++starts; }
    void takeWrote(const juce::AudioBuffer<float>&, int numFrames) override { frames += numFrames; }
    void takeStopped() override { ++stops; }
    int starts = 0, stops = 0;
    juce::int64 frames = 0;
};

/** A take on a headless engine whose channels play looped tones, into a temporary folder, on a test
    clock; `armed` channels can be recorded, the master goes to outputs 1 and 2. */
struct TakeRig
{
    struct Tone
    {
        juce::String name;
        double frequency;
        float level;
    };

    explicit TakeRig(std::vector<Tone> channelTones, bool withArmRecorder = true)
        : tones(std::move(channelTones))
    {
        for (size_t i = 0; i < tones.size(); ++i)
        {
            rig.add(ChannelType::audio, (int) i + 1, IoRouting::inputMonoId((int) i + 1),
                    IoRouting::masterId(1));
            inputs.push_back(Signals::sine(tones[i].frequency, rate, EngineRig::maxSamples, tones[i].level));
            tracks.push_back({tones[i].name, IoRouting::recordingChannelId(ChannelType::audio, (int) i + 1)});
        }
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.order();
        take = std::make_unique<Take>(model, &rig.engine.retroRecorder(),
                                      withArmRecorder ? &rig.engine.armRecorder() : nullptr);
        take->clock = [this] { return now; };
        // The test machine's disk may hold less than the 20 GB a take keeps free.
        take->diskReserve = 0;
        take->addListener(&heard);
    }
    ~TakeRig() { take.reset(); }

    /** Plays `frames` through the engine and steps the take every 8 blocks, as the window's timer would;
        what reaches the master outputs while the take runs goes to `masterOut`. */
    void play(int frames)
    {
        for (int done = 0; done < frames; done += blockSize)
        {
            const int offset = (int) (position % EngineRig::maxSamples);
            rig.runBlock(blockSize, inputs, offset, take->isRunning() ? &masterOut : nullptr);
            position += blockSize;
            if ((done / blockSize) % 8 == 7)
                take->pump(0.0);
        }
    }

    juce::Array<juce::File> takeFiles() const
    {
        auto files = temp.folder.findChildFiles(juce::File::findFiles, false, "Take *.wav");
        files.sort();
        return files;
    }

    TempFolder temp;
    std::vector<Tone> tones;
    EngineRig rig{blockSize, rate};
    PlayerLib::PlayerModel model;
    std::vector<Signal> inputs;
    std::vector<Take::Track> tracks;
    std::unique_ptr<Take> take;
    Heard heard;
    juce::uint32 now = 1000;
    juce::int64 position = 0;
    std::vector<Signal> masterOut;
};

/** Both sides of a take file, or nothing when it cannot be read. */
std::vector<Signal> readTake(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr || reader->numChannels != 2)
        return {};
    juce::AudioBuffer<float> audio(2, (int) reader->lengthInSamples);
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    std::vector<Signal> sides;
    for (int ch = 0; ch < 2; ++ch)
        sides.emplace_back(audio.getReadPointer(ch), audio.getReadPointer(ch) + audio.getNumSamples());
    return sides;
}

/** The tone's amplitude on one side of a take, past the channels' first fade-in, over whole loops of
    the input (whole cycles of every tone). */
double levelOf(const Signal& side, double frequency)
{
    const int skip = 4800;
    const int length = ((int) side.size() - skip) / (int) EngineRig::maxSamples * (int) EngineRig::maxSamples;
    return Signals::amplitudeAt(side, frequency, rate, skip, length);
}

/** Samples that differ in any bit. */
int mismatches(const Signal& a, const Signal& b)
{
    int count = 0;
    for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
        count += a[k] != b[k] ? 1 : 0;
    return count;
}
} // namespace

// Guards against an armed take whose files hold another channel's sound, or none.
TEST(RecorderTake, AnArmedTakeWritesEachChannelsToneIntoItsFileOrTheirSumIntoOne)
{
    const std::vector<TakeRig::Tone> tones{{"Vocals", 40 * loopBin, 0.5f}, {"Keys", 100 * loopBin, 0.125f}};
    for (const bool oneFileEach : {true, false})
    {
        SCOPED_TRACE(oneFileEach ? "one file each" : "one file");
        TakeRig r(tones);
        r.play(1024);
        ASSERT_EQ(r.take->startArmed(r.temp.folder, r.tracks, oneFileEach), Take::Start::started);
        EXPECT_EQ(r.rig.engine.armRecorder().count.load(), 2) << "a ring per armed channel";
        EXPECT_EQ(r.heard.starts, 1);
        r.play(48000);
        r.take->stop();
        EXPECT_FALSE(r.take->isRunning());
        EXPECT_EQ(r.rig.engine.armRecorder().count.load(), 0) << "the take empties the slots it filled";
        EXPECT_EQ(r.heard.stops, 1);
        EXPECT_NEAR(r.take->seconds(), 1.0, 0.01);
        EXPECT_FALSE(r.take->hadGap());

        const auto files = r.takeFiles();
        ASSERT_EQ(files.size(), oneFileEach ? 2 : 1);
        std::vector<juce::File> expected(files.begin(), files.end());
        std::sort(expected.begin(), expected.end());
        auto finished = r.take->finishedTakeFiles();
        std::sort(finished.begin(), finished.end());
        EXPECT_EQ(finished, expected);
        for (const auto& file : files)
        {
            SCOPED_TRACE(file.getFileName().toStdString());
            const auto sides = readTake(file);
            ASSERT_EQ(sides.size(), 2u);
            EXPECT_EQ((juce::int64) sides[0].size(), r.heard.frames);
            for (const auto& tone : tones)
            {
                const bool held =
                    !oneFileEach || file.getFileNameWithoutExtension().endsWith(" - " + tone.name);
                for (const auto& side : sides)
                    EXPECT_NEAR(levelOf(side, tone.frequency), held ? tone.level : 0.0, 1.0e-3) << tone.name;
            }
        }
    }
}

TEST(RecorderTake, AMasterTakeHoldsWhatTheMasterPlayedAfterItsStart)
{
    TakeRig r({{"Vocals", 40 * loopBin, 0.5f}}, false);
    r.play(4096); // the retrospective history before the start stays out of the take
    ASSERT_EQ(r.take->startArmed(r.temp.folder, r.tracks, true), Take::Start::notRunning)
        << "no armed take without the engine's recorder";
    ASSERT_EQ(r.take->startMaster(r.temp.folder), Take::Start::started);
    EXPECT_TRUE(r.take->isMasterTake());
    r.play(24000);
    r.take->stop();
    const auto files = r.takeFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(r.take->finishedTakeFiles(), std::vector<juce::File>{files[0]});
    const auto sides = readTake(files[0]);
    ASSERT_EQ(sides.size(), 2u);
    ASSERT_EQ(sides[0].size(), r.masterOut[0].size());
    EXPECT_EQ(mismatches(sides[0], r.masterOut[0]), 0);
    EXPECT_EQ(mismatches(sides[1], r.masterOut[1]), 0);
    EXPECT_GT(Signals::peak(sides[0], 0, (int) sides[0].size()), 0.1f);
    // A float take has the float format's full header: the cbSize of its format and a fact chunk.
    const WavChunks header(files[0]);
    EXPECT_EQ(header.field16("fmt ", 0), 3);
    EXPECT_EQ(header.chunks.count("fmt ") ? header.chunks.at("fmt ").size : 0u, 18u);
    EXPECT_EQ(header.field32("fact", 0), (juce::uint32) sides[0].size());
    EXPECT_FALSE(soxInfo(files[0]).containsIgnoreCase("warn"));

    // Retrospective Record switched off under a master take ends it and says why.
    ASSERT_EQ(r.take->startMaster(r.temp.folder), Take::Start::started);
    r.play(2048);
    r.rig.engine.retroRecorder().setEnabled(false);
    r.take->pump(0.0);
    EXPECT_FALSE(r.take->isRunning());
    EXPECT_EQ(r.take->cut(), Take::Cut::masterLost);
    EXPECT_EQ(r.heard.stops, 2);
}

TEST(RecorderTake, ATakeOfNoArmedChannelOrOfTooManyIsRefusedBeforeAnyFileOrRing)
{
    const struct
    {
        int armed;
        Take::Start expected;
    } cases[] = {{0, Take::Start::nothingArmed}, {ArmRecorder::maxSlots + 1, Take::Start::tooManyArmed}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.armed);
        TakeRig r({});
        std::vector<Take::Track> tracks;
        for (int i = 1; i <= c.armed; ++i)
            tracks.push_back(
                {"Channel " + juce::String(i), IoRouting::recordingChannelId(ChannelType::audio, i)});
        EXPECT_EQ(Take::checkTracks(tracks), c.expected);
        EXPECT_EQ(r.take->startArmed(r.temp.folder, tracks, true), c.expected);
        EXPECT_FALSE(r.take->isRunning());
        EXPECT_FALSE(r.model.work().isTakeRunning());
        EXPECT_EQ(r.rig.engine.armRecorder().count.load(), 0);
        EXPECT_TRUE(r.takeFiles().isEmpty());
        EXPECT_EQ(r.heard.starts, 0);
    }
}

// Guards against a take that goes on when its disk fills, or stops without saying why.
TEST(RecorderTake, TooLittleFreeDiskStopsTheTakeAtTheNextCheckAndKeepsWhatWasWritten)
{
    TakeRig r({{"Vocals", 40 * loopBin, 0.5f}});
    ASSERT_EQ(r.take->startArmed(r.temp.folder, r.tracks, true), Take::Start::started);
    EXPECT_TRUE(r.model.work().isTakeRunning());
    r.play(9600);
    r.take->diskReserve = std::numeric_limits<juce::int64>::max(); // the disk is now "full"
    r.now += Take::diskCheckMs - 1;
    r.take->pump(0.0);
    EXPECT_TRUE(r.take->isRunning()) << "the disk is checked every 2 seconds";
    r.now += 1;
    r.take->pump(0.0);
    EXPECT_FALSE(r.take->isRunning());
    EXPECT_TRUE(r.take->stoppedForDisk());
    EXPECT_FALSE(r.take->reachedMaxTime());
    EXPECT_EQ(r.take->cut(), Take::Cut::none);
    EXPECT_FALSE(r.model.work().isTakeRunning());
    EXPECT_EQ(r.heard.stops, 1);
    EXPECT_EQ(r.rig.engine.armRecorder().count.load(), 0);
    const auto files = r.takeFiles();
    ASSERT_EQ(files.size(), 1);
    const auto sides = readTake(files[0]);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ((int) sides[0].size(), 9600);
    EXPECT_NEAR(levelOf(sides[0], 40 * loopBin), 0.5, 1.0e-3);

    // The next start that finds the disk full is refused before it makes a file.
    EXPECT_EQ(r.take->startArmed(r.temp.folder, r.tracks, true), Take::Start::diskLow);
    EXPECT_GT(r.take->freeBytesAtStart(), 0);
    EXPECT_EQ(r.takeFiles().size(), 1);
}
