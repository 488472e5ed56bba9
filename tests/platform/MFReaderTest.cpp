/*
 * Checks that compressed audio decodes to the sound that was encoded, with the same onset, length
 * and level, and that damaged or misleading files are handled within bounds. Sound made in memory
 * is encoded into a temporary folder, opened with MFReader::open and compared with the original or
 * with a second read. The parameterised fixture encodes a file before each of its tests; the plain
 * tests prepare their own and partly rewrite the bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/MFReader.h"
#include "support/MediaEncoder.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

namespace
{
struct EncodedCase
{
    const char* codec;
    const char* extension;
    int rate;
    int channels;
};

// GoogleTest finds this by the argument's namespace, so it has to stay in the same one as
// EncodedCase; otherwise a failure prints the struct's raw bytes.
void PrintTo(const EncodedCase& c, std::ostream* os)
{
    *os << c.extension << " " << c.rate << " Hz, " << c.channels << " channel(s)";
}

// GoogleTest wants unique names of letters, digits and underscores, so the parts are joined
// without spaces or dots: m4a44100x2.
std::string caseName(const ::testing::TestParamInfo<EncodedCase>& info)
{
    return std::string(info.param.extension) + std::to_string(info.param.rate) + "x" +
           std::to_string(info.param.channels);
}

/** The lag (in samples, within +-range) at which `decoded` best matches `original`. */
int bestLag(const float* original, const float* decoded, int begin, int end, int range)
{
    int best = 0;
    // The sums can be negative, so the start value lies far below them all.
    double bestScore = -1.0e30;
    // A positive lag means the decoded sound comes late. The caller keeps begin - range and end +
    // range inside `decoded`, as nothing is checked here. The range should also stay below one
    // cycle of a steady tone: 441 Hz at 44100 Hz repeats every 100 samples, so within 64 either
    // way just one lag fits fully.
    for (int lag = -range; lag <= range; ++lag)
    {
        double score = 0.0;
        for (int i = begin; i < end; ++i)
            score += (double) original[i] * decoded[i + lag];
        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

class MFReaderEncoded : public ::testing::TestWithParam<EncodedCase>
{
protected:
    // Makes one second of sound, since the rate also serves as the number of samples. A fatal
    // failure here makes GoogleTest skip the test body, so the tests can rely on the file.
    void SetUp() override
    {
        const auto& p = GetParam();
        original = sineAfterSilence(p.rate, p.rate, 441.0, onset);
        // The last argument keeps the samples while the channel count is set to that of the case.
        original.setSize(p.channels, original.getNumSamples(), true);
        file = folder.file(juce::String("sine.") + p.extension);
        ASSERT_TRUE(encodeMediaFile(file, p.codec, original, p.rate)) << "encoder " << p.codec << " missing";
    }

    static constexpr int onset = 1000;
    TempFolder folder;
    juce::AudioBuffer<float> original;
    juce::File file;
};

TEST_P(MFReaderEncoded, PrimingIsTrimmedSoTheSoundStartsWhereItWasEncoded)
{
    const auto& p = GetParam();
    auto reader = MFReader::open(file);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->sampleRate, (double) p.rate);
    EXPECT_EQ((int) reader->numChannels, p.channels);
    // The encoder's padding at the end is gone too: the length is what was encoded.
    EXPECT_EQ(reader->lengthInSamples, (juce::int64) original.getNumSamples());

    const auto decoded = readAll(*reader);
    // Both onsets use the same threshold, so its own delay cancels out. Priming left in would move
    // the decoded onset by hundreds of samples or more, far past the 3 allowed.
    const int wavOnset = firstAbove(original.getReadPointer(0), original.getNumSamples(), 0.1f);
    const int decodedOnset = firstAbove(decoded.getReadPointer(0), decoded.getNumSamples(), 0.1f);
    EXPECT_NEAR(decodedOnset, wavOnset, 3);
    // Compares the steady part as a whole, which does not depend on how the codec shapes the
    // attack.
    EXPECT_NEAR(bestLag(original.getReadPointer(0), decoded.getReadPointer(0), 5000, 40000, 64), 0, 2);

    // Level of the steady sine, against the 0.5 that was encoded.
    const float level = decoded.getMagnitude(0, 5000, 30000);
    EXPECT_NEAR(level, 0.5f, 0.05f);
}

TEST_P(MFReaderEncoded, ReadsAtAnyPositionEqualTheReadFromTheStart)
{
    // One reader goes straight through as the reference; the other has to seek, so no state of the
    // first can help it.
    auto sequential = MFReader::open(file);
    ASSERT_NE(sequential, nullptr);
    const auto whole = readAll(*sequential);

    auto jumping = MFReader::open(file);
    ASSERT_NE(jumping, nullptr);
    // The order matters: it jumps back and forth, returns to the very start after a later read,
    // and covers part of the first read's range again.
    const std::pair<int, int> reads[] = {{30000, 500}, {100, 700},    {44100 - 300, 300}, {20000, 4096},
                                         {0, 64},      {29000, 2000}, {44000, 500}};
    for (auto [start, count] : reads)
    {
        // The last read passes the end of a 44100-sample file and is cut to 100 samples; in a
        // 48000-sample file all 500 are there.
        const int n = juce::jmin(count, (int) jumping->lengthInSamples - start);
        juce::AudioBuffer<float> slice(2, n);
        slice.clear();
        jumping->read(&slice, 0, n, start, true, true);
        float worst = 0.0f;
        for (int ch = 0; ch < (int) jumping->numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                worst = juce::jmax(worst, std::abs(slice.getSample(ch, i) - whole.getSample(ch, start + i)));
        EXPECT_LE(worst, 1.0e-6f) << "read of " << count << " at " << start;
    }
}

// Each codec runs once in stereo at 44100 Hz and once in mono at 48000 Hz.
INSTANTIATE_TEST_SUITE_P(Files, MFReaderEncoded,
                         ::testing::Values(EncodedCase{"aac", "m4a", 44100, 2},
                                           EncodedCase{"libmp3lame", "mp3", 44100, 2},
                                           EncodedCase{"aac", "m4a", 48000, 1},
                                           EncodedCase{"libmp3lame", "mp3", 48000, 1}),
                         caseName);

/** Overwrites the duration fields of every movie, track, media and edit header with all ones. */
void claimEndlessDuration(juce::MemoryBlock& data)
{
    auto* bytes = static_cast<juce::uint8*>(data.getData());
    const auto size = (int) data.getSize();
    // Stops at the end of the data, so a type found in the last bytes writes nothing outside the
    // block.
    auto fill = [&](int at, int count)
    {
        for (int i = 0; i < count && at + i < size; ++i)
            bytes[at + i] = 0xff;
    };
    // Starts at 4 because a box's type follows its four-byte size.
    for (int i = 4; i + 4 <= size; ++i)
    {
        // Raw bytes: most four-byte windows are not text at all.
        const auto type = [&](const char* name) { return std::memcmp(bytes + i, name, 4) == 0; };
        // The offsets below count from here. In a version 0 mvhd the duration comes after 4 bytes
        // of version and flags, two 4-byte times and a 4-byte time scale, so at 16; version 1 has
        // 8-byte times, which makes it 24, and an 8-byte duration. A tkhd has one more 4-byte
        // field before it: 20 or 28.
        const int payload = i + 4;
        const bool v1 = payload < size && bytes[payload] == 1;
        if (type("mvhd") || type("mdhd"))
            fill(payload + (v1 ? 4 + 16 + 4 : 4 + 8 + 4), v1 ? 8 : 4);
        else if (type("tkhd"))
            fill(payload + (v1 ? 4 + 16 + 4 + 4 : 4 + 8 + 4 + 4), v1 ? 8 : 4);
        else if (type("elst") && !v1)
            fill(payload + 8, 4);
    }
}

TEST(MFReader, ACraftedEndlessDurationEndsWhereTheDecodingEnds)
{
    // Guards against a header's duration making an endless (or overflowing) stream.
    TempFolder folder;
    const auto file = folder.file("endless.m4a");
    const auto sine = sineAfterSilence(44100, 44100.0, 441.0, 0);
    ASSERT_TRUE(encodeMediaFile(file, "aac", sine, 44100));
    juce::MemoryBlock data;
    ASSERT_TRUE(file.loadFileAsData(data));
    claimEndlessDuration(data);
    ASSERT_TRUE(file.replaceWithData(data.getData(), data.getSize()));

    auto reader = MFReader::open(file);
    ASSERT_NE(reader, nullptr);
    // An AAC frame holds 1024 samples and takes at least one byte, so the file's size bounds the
    // length that can be believed before decoding.
    EXPECT_LE(reader->lengthInSamples, file.getSize() * 1024);

    juce::AudioBuffer<float> block(2, 16384);
    juce::int64 position = 0;
    // The length is read anew on each pass because it may shrink once decoding reaches the real
    // end. The guard ends the loop after 1000 blocks if it does not.
    for (int guard = 0; guard < 1000 && position < reader->lengthInSamples;
         ++guard, position += block.getNumSamples())
        reader->read(&block, 0, block.getNumSamples(), position, true, true);
    // Everything encoded is there; the length stops at the last decoded frame.
    EXPECT_GE(reader->lengthInSamples, 44100);
    // With the true duration overwritten, the padding at the end cannot be told from sound, so two
    // AAC frames of 1024 are allowed.
    EXPECT_LE(reader->lengthInSamples, 44100 + 2048);
}

TEST(MFReader, ATruncatedMp3KeepsWhatIsLeft)
{
    TempFolder folder;
    const auto file = folder.file("cut.mp3");
    const auto sine = sineAfterSilence(88200, 44100.0, 441.0, 0);
    ASSERT_TRUE(encodeMediaFile(file, "libmp3lame", sine, 44100));
    juce::MemoryBlock data;
    ASSERT_TRUE(file.loadFileAsData(data));
    ASSERT_TRUE(file.replaceWithData(data.getData(), data.getSize() / 2));

    auto reader = MFReader::open(file);
    ASSERT_NE(reader, nullptr);
    // Half the bytes hold about half of the 88200 samples; the tolerance is two MP3 frames of
    // 1152.
    EXPECT_NEAR((double) reader->lengthInSamples, 44100.0, 2 * 1152.0);
    const auto decoded = readAll(*reader);
    // Looks at 1000 samples shortly before the end, so a length filled up with silence would fail.
    EXPECT_GT(decoded.getMagnitude(0, decoded.getNumSamples() - 2000, 1000), 0.4f);
}

TEST(MFReader, FilesWithoutReadableSoundGiveNoReader)
{
    TempFolder folder;
    // The fixed seed gives the same noise on each run. In 20000 random bytes the 11 set bits that
    // start an MP3 frame turn up about ten times on average, so such a match alone must not count
    // as sound.
    juce::Random random(7);
    juce::MemoryBlock noiseBytes(20000);
    for (size_t i = 0; i < noiseBytes.getSize(); ++i)
        noiseBytes[i] = (char) random.nextInt(256);

    folder.file("noise.mp3").replaceWithData(noiseBytes.getData(), noiseBytes.getSize());
    folder.file("empty.m4a").create();
    folder.file("text.aac").replaceWithText("not a media file");

    for (auto name : {"noise.mp3", "empty.m4a", "text.aac", "missing.mp3"})
        EXPECT_EQ(MFReader::open(folder.file(name)), nullptr) << name;
}

TEST(MFReader, APlaylistInDisguiseDoesNotOpenTheFilesItNames)
{
    // Guards against a crafted file making the decoder read other files (or addresses) it lists.
    TempFolder folder;
    // The listed file is real and playable, so a null reader below cannot be put down to a missing
    // target.
    ASSERT_TRUE(encodeMediaFile(folder.file("other.mp3"), "libmp3lame",
                                sineAfterSilence(44100, 44100.0, 441.0, 0), 44100));
    folder.file("list.m4a")
        .replaceWithText("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
                         "#EXTINF:1.0,\nother.mp3\n#EXT-X-ENDLIST\n");
    EXPECT_EQ(MFReader::open(folder.file("list.m4a")), nullptr);
}
} // namespace
