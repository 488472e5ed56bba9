/*
 * Tests the checks that hold the framework's sound file readers to what a file really contains.
 * Files are built in memory with chosen header claims, so a chunk's stated length and its real
 * body can differ. The first test puts each file through both the stream and the file form of the
 * chunk check. The second takes one reader through a series of limits, each starting from the
 * length the last one left. The third also opens its files the way the player does and reads
 * samples where that succeeds.
 */
#include <gtest/gtest.h>

#include "engine/SoundFileGuard.h"
#include "player/MediaFiles.h"
#include "support/HostileSoundFiles.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

namespace
{
using HostileSoundFiles::Chunk;
using HostileSoundFiles::ramp;
using HostileSoundFiles::wav;

/** An RF64 file: the ds64 chunk with the sizes, the format, the data and the chunks given. */
juce::MemoryBlock rf64(juce::int64 riffSize, const std::vector<Chunk>& after)
{
    // Only what follows the first 12 bytes is used: the RIFF id, size and WAVE mark give way to
    // the RF64 header and ds64 chunk written below.
    const auto plain = wav(1, 16, 48000, 8, ramp(8), after);
    juce::MemoryOutputStream out;
    out.write("RF64", 4);
    out.writeInt(-1);
    out.write("WAVE", 4);
    out.write("ds64", 4);
    // The 28 bytes are three 64-bit sizes and a 32-bit table length. The data size of 8 and the
    // sample count of 4 agree with 8 bytes of 16-bit mono.
    out.writeInt(28);
    out.writeInt64(riffSize);
    out.writeInt64(8);
    out.writeInt64(4);
    out.writeInt(0);
    out.write(static_cast<const char*>(plain.getData()) + 12, plain.getSize() - 12);
    return {out.getData(), out.getDataSize()};
}

/** An AIFF file with one chunk after the form's header. */
juce::MemoryBlock aiff(const Chunk& chunk, juce::int32 formSize = -1)
{
    juce::MemoryOutputStream out;
    out.write("FORM", 4);
    // The default size counts the real body, not the chunk's claim: 20 bytes give 4 + 8 + 20 = 32
    // even where the chunk claims 0xFFFFFFF0.
    out.writeIntBigEndian(formSize >= 0 ? formSize : (int) (4 + 8 + chunk.body.size()));
    out.write("AIFF", 4);
    out.write(chunk.type, 4);
    out.writeIntBigEndian((int) chunk.claimedLength);
    out.write(chunk.body.data(), chunk.body.size());
    return {out.getData(), out.getDataSize()};
}

struct ChunkCase
{
    const char* what;
    juce::MemoryBlock bytes;
    // The answer expected when the check starts at the beginning of the file.
    bool fit;
};
} // namespace

TEST(SoundFileGuard, ChunksTheReaderLoadsWholeMustLieWithinTheFile)
{
    // Guards against the framework's reader allocating a chunk's claim (up to 4 GiB) and reading on
    // through a null pointer where that failed.
    const std::vector<ChunkCase> cases = {
        {"a plain file", wav(2, 16, 48000, 1000, ramp(1000)), true},
        {"data claiming more than the file (a cut recording)", wav(2, 16, 48000, 0xFFFFFFFFu, ramp(100)),
         true},
        {"smpl of 0xFFFFFFF0 bytes", HostileSoundFiles::wavWithHugeSmpl(), false},
        {"smpl that fits", wav(2, 16, 48000, 4, ramp(4), {{"smpl", 36, ramp(36)}}), true},
        {"smpl one byte too long", wav(2, 16, 48000, 4, ramp(4), {{"smpl", 37, ramp(36)}}), false},
        {"odd smpl without its pad byte at the end", wav(2, 16, 48000, 4, ramp(4), {{"smpl", 35, ramp(35)}}),
         true},
        {"bext beyond the file", wav(2, 16, 48000, 4, ramp(4), {{"bext", 1u << 30, ramp(8)}}), false},
        {"cue  beyond the file", wav(2, 16, 48000, 4, ramp(4), {{"cue ", 100, ramp(8)}}), false},
        {"inst beyond the file", wav(2, 16, 48000, 4, ramp(4), {{"inst", 100, ramp(8)}}), false},
        {"a chunk the reader reads in pieces may claim more",
         wav(2, 16, 48000, 4, ramp(4), {{"LIST", 0xFFFFFF00u, ramp(8)}}), true},
        {"after an empty unknown chunk the reader stops",
         wav(2, 16, 48000, 4, ramp(4), {{"junk", 0, {}}, {"smpl", 0xFFFFFFF0u, {}}}), true},
        {"behind an endless data chunk nothing is read",
         wav(2, 16, 48000, 0xFFFFFFFFu, ramp(4), {{"smpl", 0xFFFFFFF0u, {}}}), true},
        {"RF64 with an overlong smpl", rf64(1000, {{"smpl", 0xFFFFFFF0u, ramp(8)}}), false},
        {"RF64 with a smpl that fits", rf64(1000, {{"smpl", 8, ramp(8)}}), true},
        {"AIFF with an overlong INST", aiff({"INST", 0xFFFFFFF0u, ramp(20)}), false},
        {"AIFF with an INST that fits", aiff({"INST", 20, ramp(20)}), true},
        {"not a sound file", juce::MemoryBlock("plain text, no chunks at all", 28), true},
    };
    TempFolder temp;
    for (const auto& c : cases)
    {
        // The stream refers to the case's bytes without copying them.
        juce::MemoryInputStream in(c.bytes, false);
        // From inside the stream the answer must be true even for files that fail from the start,
        // so only a stream at position 0 gets a real verdict.
        in.setPosition(3);
        EXPECT_EQ(SoundFileGuard::chunksFit(in), true) << c.what << ": read from a position inside";
        in.setPosition(0);
        EXPECT_EQ(SoundFileGuard::chunksFit(in), c.fit) << c.what;
        EXPECT_EQ(in.getPosition(), 0) << c.what << ": the position is kept";
        // Each case overwrites the same file. The AIFF and plain text cases get the .wav name too,
        // and must still be judged as their streams were.
        const auto file = temp.file("case.wav");
        ASSERT_TRUE(HostileSoundFiles::save(file, c.bytes));
        EXPECT_EQ(SoundFileGuard::chunksFit(file), c.fit) << c.what;
    }
    // A missing file is refused, unlike an existing one that is no sound file.
    EXPECT_FALSE(SoundFileGuard::chunksFit(temp.file("missing.wav")));
}

TEST(SoundFileGuard, AReaderIsHeldToWhatItsFileCanHold)
{
    juce::WavAudioFormat format;
    const auto bytes = HostileSoundFiles::wavClaimingEndlessData(48000);
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::MemoryInputStream(bytes, true), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(SoundFileGuard::uncompressedBytesPerFrame(*reader), 2);
    // The bound is the whole file's size, header included, divided by the 2 bytes of a frame.
    EXPECT_TRUE(SoundFileGuard::limitToFile(*reader, (juce::int64) bytes.getSize(), 2));
    EXPECT_EQ(reader->lengthInSamples, (juce::int64) bytes.getSize() / 2);
    // Zero bytes per frame stands for compressed data: a size of 100 leaves the length set by the
    // call above untouched.
    EXPECT_TRUE(SoundFileGuard::limitToFile(*reader, 100, 0));
    EXPECT_EQ(reader->lengthInSamples, (juce::int64) bytes.getSize() / 2)
        << "a compressed file's bound is far looser and never raises a claim";
    EXPECT_TRUE(SoundFileGuard::limitToFile(*reader, 0, 0));
    EXPECT_EQ(reader->lengthInSamples, 0) << "an empty file holds nothing";

    // 768000 Hz is the highest rate accepted; one more is refused, and so are zero and negative
    // rates.
    for (const double rate : {768000.0, 768001.0, 1.0e6, 0.0, -48000.0})
    {
        reader->sampleRate = rate;
        EXPECT_EQ(SoundFileGuard::limitToFile(*reader, 1000, 2), rate == 768000.0) << rate;
        EXPECT_EQ(SoundFileGuard::isRealRate(rate), rate == 768000.0) << rate;
    }
}

TEST(SoundFileGuard, AChannelCountTheFrameworksReaderWrapsIsRefused)
{
    // Guards against the media player and the pads reading a WAV whose header claims 0x8000 channels
    // or more: the framework's reader makes that over four thousand million, and its read then copies
    // through pointers from before its channel array (a crash found by the sample file fuzz target).
    struct Case
    {
        // The raw 16-bit header value; 256 is the highest that opens. Counts from 257 to 0x7FFF do
        // not wrap, yet are refused as well.
        int channelField;
        bool opens;
    };
    TempFolder temp;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto [channelField, opens] :
         {Case{1, true}, Case{64, true}, Case{256, true}, Case{257, false}, Case{0x7FFF, false},
          Case{0x8000, false}, Case{0xC801, false}, Case{0xFFFF, false}})
    {
        SCOPED_TRACE(juce::String::toHexString(channelField).toStdString());
        // At 8 bits a frame takes one byte per channel, so 256 channels leave 4096 / 256 = 16
        // frames, just what the read below asks for.
        const auto bytes = wav(channelField, 8, 8000, 4096, ramp(4096));
        std::unique_ptr<juce::AudioFormatReader> reader(
            juce::WavAudioFormat().createReaderFor(new juce::MemoryInputStream(bytes, true), true));
        // The framework opens every one of these headers, so the refusal has to come from the
        // guard.
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(SoundFileGuard::limitToFile(*reader, (juce::int64) bytes.getSize(), 1), opens);
        EXPECT_EQ(SoundFileGuard::uncompressedBytesPerFrame(*reader) > 0, opens);

        const auto file = temp.file("channels.wav");
        ASSERT_TRUE(HostileSoundFiles::save(file, bytes));
        auto opened = PlayerLib::openReader(formats, file);
        EXPECT_EQ(opened != nullptr, opens);
        if (opened != nullptr)
        {
            juce::AudioBuffer<float> buffer(2, 16);
            EXPECT_TRUE(opened->read(&buffer, 0, 16, 0, true, true));
        }
    }
}
