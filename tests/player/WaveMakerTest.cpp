/*
 * Drives a real WaveMaker over generated songs and checks the cache files it leaves: the detailed
 * waveform, the loudness and, for a long song, a coarse overview. A request only starts the work,
 * so each test pumps messages until MakerRig's counters show the completion and only then reads
 * the files. The last test destroys the maker during a pass and checks that nothing is written or
 * reported afterwards.
 */
#include <gtest/gtest.h>

#include "player/Library.h"
#include "player/WaveMaker.h"
#include "player/Waveform.h"
#include "support/FfmpegMedia.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

namespace
{
/** A maker whose Player folder is a temporary one; the completions are counted by song and kind. */
struct MakerRig
{
    MakerRig()
    {
        folder.createDirectory();
        maker = std::make_unique<PlayerLib::WaveMaker>();
        // The counters are plain ints, so onReady has to arrive on the thread that pumps the
        // messages and reads them.
        maker->onReady = [this](const juce::File&, bool detailed)
        { ++(detailed ? detailedReady : overviewReady); };
    }
    // Stopping the maker here, before any member is destroyed, keeps the counters and the folder
    // alive for as long as a worker or a completion could still use them.
    ~MakerRig() { maker.reset(); }

    TempFolder temp;
    // Built from `temp`, so it has to be declared after it.
    juce::File folder = temp.file("Player");
    std::unique_ptr<PlayerLib::WaveMaker> maker;
    int detailedReady = 0, overviewReady = 0;
};
} // namespace

TEST(WaveMaker, ASongGetsItsDetailedWaveformAndItsLoudnessButNoOverviewWhenShort)
{
    MakerRig rig;
    const auto song = rig.folder.getChildFile("tone.wav");
    // ffmpeg's sine has a peak of 1/8 (-18.06 dBFS); both sides carry it, so it measures -18.06 LUFS.
    ASSERT_TRUE(makeLavfiMedia(song, "sine=frequency=1000:sample_rate=48000:duration=2",
                               {"-af", "pan=stereo|c0=c0|c1=c0", "-c:a", "pcm_s16le"}));
    rig.maker->request(rig.folder, song, false);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.detailedReady == 1; }, 20000));
    EXPECT_EQ(rig.overviewReady, 0);
    EXPECT_GE(rig.maker->numWorkers(), 1);
    EXPECT_LE(rig.maker->numWorkers(), 6);

    const auto detailed = PlayerLib::waveCacheFile(rig.folder, song);
    EXPECT_EQ(detailed.getParentDirectory(), rig.folder.getChildFile(".waveforms"));
    EXPECT_FALSE(detailed.withFileExtension("vlwc").exists());
    PlayerLib::Waveform waveform;
    ASSERT_TRUE(PlayerLib::readWaveform(detailed, waveform));
    // 2 s at 48000 Hz give 96000 samples, and at 64 samples to a pair that makes 1500 pairs.
    EXPECT_EQ(waveform.lengthSamples, 96000);
    EXPECT_EQ(waveform.numPairs(), 1500);
    // Peaks lie as minimum and maximum in turn, so 200 and 201 are pair 100. A 1 kHz cycle takes
    // 48 samples at this rate, so any 64-sample pair holds a full cycle and reaches both extremes:
    // 0.125 x 127 = 15.875, rounded to 16.
    EXPECT_EQ(waveform.peaks[200], -16) << "round(-0.125 x 127)";
    EXPECT_EQ(waveform.peaks[201], 16);

    double loudness = 0.0, peak = 0.0;
    ASSERT_TRUE(PlayerLib::readLoudness(rig.folder, song, loudness, peak));
    EXPECT_NEAR(loudness, -18.06, 0.1);
    EXPECT_NEAR(peak, -18.06, 0.2);

    rig.maker->request(rig.folder, song, true);
    EXPECT_EQ(rig.maker->pendingCount(), 0) << "a song with both files queues nothing";
}

TEST(WaveMaker, ASilentSongHasZeroPeaksAndMinusOneHundredLoudnessAndPeak)
{
    MakerRig rig;
    const auto song = rig.folder.getChildFile("silence.wav");
    juce::AudioBuffer<float> silence(2, 48000);
    silence.clear();
    ASSERT_TRUE(writeWav(song, silence, 48000.0, 16));
    rig.maker->request(rig.folder, song, true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.detailedReady == 1; }, 20000));
    PlayerLib::Waveform waveform;
    ASSERT_TRUE(PlayerLib::readWaveform(PlayerLib::waveCacheFile(rig.folder, song), waveform));
    // 48000 samples / 64 = 750 pairs.
    EXPECT_EQ(waveform.numPairs(), 750);
    EXPECT_TRUE(std::all_of(waveform.peaks.begin(), waveform.peaks.end(), [](auto b) { return b == 0; }));
    double loudness = 0.0, peak = 0.0;
    ASSERT_TRUE(PlayerLib::readLoudness(rig.folder, song, loudness, peak));
    // The logarithm of silence would be minus infinity, and readLoudness refuses values that are
    // not finite. The floor of -100 keeps a silent song's file readable.
    EXPECT_EQ(loudness, -100.0);
    EXPECT_EQ(peak, -100.0);
}

TEST(WaveMaker, ALongSongGetsItsOverviewFirstAndAClosedMakerStopsItsWorkersWithoutWriting)
{
    // Guards against a maker whose destruction hangs on, or kills, a worker in the middle of a long song.
    MakerRig rig;
    const auto song = rig.folder.getChildFile("long.flac");
    // Half an hour is 79,380,000 samples, long enough for the detail pass to be still running when
    // the maker is destroyed below. The lowest compression level keeps making the file quick.
    ASSERT_TRUE(makeLavfiMedia(song, "sine=frequency=440:sample_rate=44100:duration=1800",
                               {"-c:a", "flac", "-compression_level", "0"}));
    rig.maker->request(rig.folder, song, true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.overviewReady == 1; }, 60000));
    PlayerLib::Waveform overview;
    const auto detailed = PlayerLib::waveCacheFile(rig.folder, song);
    ASSERT_TRUE(PlayerLib::readWaveform(detailed.withFileExtension("vlwc"), overview));
    EXPECT_TRUE(overview.coarse);
    EXPECT_EQ(overview.numPairs(), 900) << "one pair per two seconds";
    // Two seconds at 44100 Hz.
    EXPECT_EQ(overview.samplesPerPair, 88200);

    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.maker->inProgressCount() == 1; }, 20000))
        << "the detail pass of the long song is running";
    rig.maker.reset();
    EXPECT_FALSE(detailed.exists()) << "a stopped pass writes nothing";
    EXPECT_FALSE(detailed.withFileExtension("vllu").exists());
    // Runs whatever was posted before the maker went; a completion that outlived it would raise
    // the counter checked next.
    pumpPostedMessages();
    EXPECT_EQ(rig.detailedReady, 0);
}
