/*
 * Checks the waveform and loudness cache files without a WaveMaker: records are written and read
 * back, damaged files are built byte by byte, and cache paths are compared. A reader reports
 * failure by returning false, while the writers return a result that the tests require to be ok.
 * Cache files are found through the song's path and the Player folder, so reading and writing must
 * be given the same pair.
 */
#include <gtest/gtest.h>

#include "player/Library.h"
#include "player/Waveform.h"
#include "support/TempFolder.h"

namespace
{
void writeBytes(const juce::File& file, const juce::MemoryOutputStream& out)
{
    file.replaceWithData(out.getData(), out.getDataSize());
}

} // namespace

TEST(WaveformCache, DetailedAndOverviewRecordsSurviveTheirFiles)
{
    TempFolder temp;
    PlayerLib::Waveform wave;
    // Three pairs of minimum and maximum: full scale, an uneven pair that would show swapped or
    // mirrored values, and silence.
    wave.peaks = {-127, 127, -3, 5, 0, 0};
    wave.sampleRate = 44100.0;
    // 150 samples at 64 to a pair need three pairs, the last one only partly filled.
    wave.lengthSamples = 150;
    for (bool coarse : {false, true})
    {
        wave.coarse = coarse;
        wave.samplesPerPair = coarse ? 900 : 64;
        const auto file = temp.file(coarse ? "w.vlwc" : "w.vellwave");
        ASSERT_TRUE(PlayerLib::writeWaveform(file, wave).wasOk());
        PlayerLib::Waveform read;
        ASSERT_TRUE(PlayerLib::readWaveform(file, read));
        EXPECT_EQ(read.peaks, wave.peaks);
        EXPECT_EQ(read.sampleRate, 44100.0);
        EXPECT_EQ(read.lengthSamples, 150);
        EXPECT_EQ(read.samplesPerPair, wave.samplesPerPair);
        EXPECT_EQ(read.coarse, coarse);
    }
}

TEST(WaveformCache, ADeclaredPeakCountBeyondTheFileIsRefusedWithoutAllocating)
{
    // Guards against a damaged cache file whose count made the reader allocate terabytes.
    TempFolder temp;
    // The header's fields in order: magic, sample rate, length in samples and number of peaks. The
    // whole file is 36 bytes, yet it declares 2^42 peaks, about 4.4 trillion, so the count has to
    // be checked against the file's size before any memory is reserved.
    juce::MemoryOutputStream out;
    out.writeInt(0x564c5756); // "VLWV"
    out.writeDouble(48000.0);
    out.writeInt64(100);
    // The cast comes before the shift because 1 << 42 does not fit an int.
    out.writeInt64((juce::int64) 1 << 42);
    out.writeInt64(0);
    const auto file = temp.file("huge.vellwave");
    writeBytes(file, out);
    PlayerLib::Waveform read;
    // A marker no file here contains, so any write to the record during a refused read would show.
    read.sampleRate = 7.0;
    EXPECT_FALSE(PlayerLib::readWaveform(file, read));
    EXPECT_EQ(read.sampleRate, 7.0) << "a refused file leaves the record alone";

    juce::MemoryOutputStream wrongMagic;
    wrongMagic.writeInt(0x12345678);
    writeBytes(temp.file("magic.vellwave"), wrongMagic);
    EXPECT_FALSE(PlayerLib::readWaveform(temp.file("magic.vellwave"), read));
    EXPECT_FALSE(PlayerLib::readWaveform(temp.file("absent.vellwave"), read));

    juce::MemoryOutputStream shortHeader; // fields missing at the end read as 0
    shortHeader.writeInt(0x564c5756);
    writeBytes(temp.file("short.vellwave"), shortHeader);
    // A missing count reads as 0, which makes an empty waveform and not an error.
    ASSERT_TRUE(PlayerLib::readWaveform(temp.file("short.vellwave"), read));
    EXPECT_TRUE(read.peaks.empty());
}

TEST(WaveformCache, TheLoudnessFileIsFoundByTheSongAndRefusedWhenNotFinite)
{
    TempFolder temp;
    const auto& folder = temp.folder;
    const auto song = temp.file("song.wav");
    // The song's content is never decoded here, so one letter will do.
    song.replaceWithText("x");
    double loudness = 0.0, peak = 0.0;
    EXPECT_FALSE(PlayerLib::readLoudness(folder, song, loudness, peak));
    ASSERT_TRUE(PlayerLib::writeLoudness(folder, song, -18.5, -2.25).wasOk());
    ASSERT_TRUE(PlayerLib::readLoudness(folder, song, loudness, peak));
    // Both values are exact in binary, so they can be compared without a tolerance.
    EXPECT_EQ(loudness, -18.5);
    EXPECT_EQ(peak, -2.25);
    EXPECT_TRUE(PlayerLib::waveCacheFile(folder, song).isAChildOf(temp.file(".waveforms")));

    // Writing infinity succeeds and replaces the good values; the refusal comes from the reader.
    ASSERT_TRUE(
        PlayerLib::writeLoudness(folder, song, std::numeric_limits<double>::infinity(), -2.0).wasOk());
    EXPECT_FALSE(PlayerLib::readLoudness(folder, song, loudness, peak));
}

TEST(WaveformCache, TheCacheNameFollowsThePathWithItsLetterCase)
{
    // These paths serve only as names; the test creates no file.
    const juce::File folder("/music/Player");
    const auto a = PlayerLib::waveCacheFile(folder, juce::File("/music/Player/a.wav"));
    const auto b = PlayerLib::waveCacheFile(folder, juce::File("/music/Player/A.wav"));
    // On a file system that tells letter case apart these are two songs, and a shared cache name
    // would give one the other's waveform.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.getParentDirectory(), juce::File("/music/Player/.waveforms"));
    EXPECT_EQ(a.getFileExtension(), ".vellwave");
    EXPECT_EQ(PlayerLib::waveCacheFile({}, juce::File("/elsewhere/a.wav")).getParentDirectory(),
              juce::File("/elsewhere/.waveforms"))
        << "without a Player folder the cache lies beside the song";
    EXPECT_EQ(PlayerLib::waveCacheFile(juce::File("/other/Player"), juce::File("/music/Player/a.wav"))
                  .getFileName(),
              a.getFileName())
        << "the name follows the song, the folder its library";
}
