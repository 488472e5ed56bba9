/*
 * Writes or forges FLAC files, opens them with the bounded reader and compares what it decodes
 * with the samples that went in, without tolerance. openFlac and wrongFrames carry most of the
 * tests: one makes the reader, the other counts differing samples and wants silence past the end.
 * Whole files check decoding and seeking; the forged ones check that a stream with a missing or
 * false length, or with no frame to find, still gets an answer from each read.
 */
#include <gtest/gtest.h>

#include "engine/BoundedFlacFormat.h"
#include "engine/BoundedFlacReader.h"
#include "support/HostileSoundFiles.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

namespace
{
// The stream is released into createReaderFor, which deletes it if no reader can be made;
// otherwise the reader owns it. The format object ends with this call, so the reader must not
// depend on it.
std::unique_ptr<juce::AudioFormatReader> openFlac(const juce::File& file)
{
    BoundedFlacFormat format;
    return std::unique_ptr<juce::AudioFormatReader>(
        format.createReaderFor(file.createInputStream().release(), true));
}

/** Frames of `expected` from `start` that the buffer read there does not hold exactly; frames at and
    after the end of `expected` must be silent. */
int wrongFrames(const juce::AudioBuffer<float>& read, const juce::AudioBuffer<float>& expected,
                juce::int64 start)
{
    int wrong = 0;
    for (int i = 0; i < read.getNumSamples(); ++i)
    {
        const auto frame = start + i;
        for (int ch = 0; ch < read.getNumChannels(); ++ch)
        {
            const auto want =
                frame < expected.getNumSamples()
                    ? expected.getSample(juce::jmin(ch, expected.getNumChannels() - 1), (int) frame)
                    : 0.0f;
            // Counts samples, not frames: a stereo frame wrong on both sides adds 2. FLAC is
            // lossless, so the comparison is exact.
            wrong += read.getSample(ch, i) != want;
        }
    }
    return wrong;
}

/** A FLAC stream without end: the stream header of a file, claiming 2^30 frames, then zero bytes for
    ever, in which no frame begins. Where it is read, libFLAC's seek looks for a frame without end. */
class EndlessStream : public juce::InputStream
{
public:
    explicit EndlessStream(const juce::MemoryBlock& file)
    {
        const auto* bytes = static_cast<const juce::uint8*>(file.getData());
        // Metadata starts after the 4-byte marker. Each block has a 4-byte header: the top bit of
        // the first byte marks the last block, the other three bytes give the body's length,
        // big-endian. A length of 00 00 22, that is 34, moves `at` from 4 to 42. The loop leaves
        // `at` on the first audio frame, so header keeps what comes before it.
        size_t at = 4;
        for (bool last = false; !last && at + 4 <= file.getSize();)
        {
            last = (bytes[at] & 0x80) != 0;
            at += 4 + (size_t) ((bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
        }
        header.append(bytes, juce::jmin(at, file.getSize()));
    }

    // With 2^40 bytes, isExhausted never true and read filling every request, nothing the stream
    // reports tells a decoder to stop; the reader has to set the limit itself.
    juce::int64 getTotalLength() override { return (juce::int64) 1 << 40; }
    bool isExhausted() override { return false; }
    juce::int64 getPosition() override { return position; }
    bool setPosition(juce::int64 newPosition) override
    {
        position = juce::jmax<juce::int64>(0, newPosition);
        return true;
    }
    int read(void* dest, int numBytes) override
    {
        auto* out = static_cast<char*>(dest);
        for (int i = 0; i < numBytes; ++i, ++position)
            out[i] = position < (juce::int64) header.getSize() ? header[(size_t) position] : 0;
        return numBytes;
    }

private:
    juce::MemoryBlock header;
    juce::int64 position = 0;
};

struct LongFileCase
{
    int channels;
    int bits;
};
} // namespace

class BoundedFlacReaderLongFile : public ::testing::TestWithParam<LongFileCase>
{
};

TEST_P(BoundedFlacReaderLongFile, DecodesEveryFrameAndSeeksToTheRightOnes)
{
    TempFolder temp;
    const auto file = temp.file("long.flac");
    const int frames = 300000; // several of the 65536-frame blocks the pads read
    const auto audio = steppedNoise(GetParam().channels, frames, GetParam().bits, GetParam().bits);
    ASSERT_TRUE(writeFlac(file, audio, 48000.0, GetParam().bits));

    auto reader = openFlac(file);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, frames);
    EXPECT_EQ((int) reader->numChannels, GetParam().channels);
    EXPECT_EQ((int) reader->bitsPerSample, GetParam().bits);
    juce::AudioBuffer<float> block(GetParam().channels, 65536);
    // 300000 frames fill four blocks and 37856 frames of a fifth. The loop goes on to a sixth, at
    // 327680, which lies wholly past the end and must still succeed and be silent.
    for (juce::int64 at = 0; at < frames + 65536; at += 65536)
    {
        block.clear();
        ASSERT_TRUE(reader->read(&block, 0, block.getNumSamples(), at, true, true)) << at;
        EXPECT_EQ(wrongFrames(block, audio, at), 0) << "block at " << at;
    }
    EXPECT_EQ(reader->lengthInSamples, frames) << "a whole file keeps its length";

    // The player's reads after a user's seek: far ahead, back, near the start, across the end.
    juce::AudioBuffer<float> span(GetParam().channels, 5000);
    // The order matters, as each jump starts from where the last read left the decoder. The read
    // at 298000 gets 2000 frames of audio and 3000 of silence.
    for (const juce::int64 at : {150000, 291000, 140000, 70, 230001, 298000, 0})
    {
        span.clear();
        ASSERT_TRUE(reader->read(&span, 0, span.getNumSamples(), at, true, true)) << at;
        EXPECT_EQ(wrongFrames(span, audio, at), 0) << "read at " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BoundedFlacReaderLongFile,
    ::testing::Values(LongFileCase{1, 16}, LongFileCase{2, 16}, LongFileCase{1, 24}, LongFileCase{2, 24}),
    [](const auto& info)
    { return std::to_string(info.param.channels) + "ch" + std::to_string(info.param.bits) + "bit"; });

TEST(BoundedFlacReader, AStreamThatDoesNotStoreItsLengthIsMeasuredByDecoding)
{
    TempFolder temp;
    const auto file = temp.file("unmeasured.flac");
    const auto audio = steppedNoise(2, 70000, 16);
    ASSERT_TRUE(HostileSoundFiles::flacClaiming(file, audio, 48000, 0));
    auto reader = openFlac(file);
    ASSERT_NE(reader, nullptr);
    // A stored length of 0 stands for unknown in FLAC, so the count must be there once the reader
    // is open, before any read.
    EXPECT_EQ(reader->lengthInSamples, 70000);
    juce::AudioBuffer<float> all(2, 70000);
    ASSERT_TRUE(reader->read(&all, 0, 70000, 0, true, true));
    EXPECT_EQ(wrongFrames(all, audio, 0), 0);
}

TEST(BoundedFlacReader, AStreamCutShortEndsWhereItsFramesEnd)
{
    TempFolder temp;
    const auto whole = temp.file("whole.flac");
    const auto audio = steppedNoise(2, 300000, 16, 3);
    ASSERT_TRUE(writeFlac(whole, audio, 48000.0, 16));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(whole.loadFileAsData(bytes));
    const auto cut = temp.file("cut.flac");
    ASSERT_TRUE(cut.replaceWithData(bytes.getData(), bytes.getSize() / 2));

    auto reader = openFlac(cut);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 300000) << "the header's claim, until the frames run out";
    juce::AudioBuffer<float> block(2, 65536);
    // These reads bring out the true end: they succeed past the cut too, and after them
    // lengthInSamples holds the decoded count instead of the header's.
    for (juce::int64 at = 0; at < 300000; at += 65536)
        ASSERT_TRUE(reader->read(&block, 0, 65536, at, true, true)) << at;
    const auto decoded = reader->lengthInSamples;
    EXPECT_GT(decoded, 65536);
    EXPECT_LT(decoded, 200000);
    EXPECT_EQ(decoded % 4096, 0) << "whole frames of the encoder's 4096";
    juce::AudioBuffer<float> all(2, (int) decoded);
    ASSERT_TRUE(reader->read(&all, 0, all.getNumSamples(), 0, true, true));
    EXPECT_EQ(wrongFrames(all, audio, 0), 0) << "what the frames hold";
    block.clear();
    ASSERT_TRUE(reader->read(&block, 0, 65536, decoded - 100, true, true));
    // Only the first 100 frames are compared, through a buffer that refers to block's own data.
    // `audio` goes on to 300000, so beyond the cut wrongFrames would want sound where the reader
    // gives silence.
    EXPECT_EQ(
        wrongFrames(juce::AudioBuffer<float>(block.getArrayOfWritePointers(), 2, 100), audio, decoded - 100),
        0);
    EXPECT_EQ(block.getMagnitude(100, 65436), 0.0f) << "silence after them";
}

TEST(BoundedFlacReader, AHostileStreamEndsEveryReadAndSeek)
{
    // Guards against the 212-byte file on which libFLAC's seek, asked for by the framework's reader at the
    // second block, never returned.
    TempFolder temp;
    const auto file = temp.file("endless-seek.flac");
    ASSERT_TRUE(HostileSoundFiles::fromSampleCorpus(file, "endless-seek-flac"));
    auto reader = openFlac(file);
    ASSERT_NE(reader, nullptr);
    // A seek straight away, before any frame was decoded, and then the front-to-back reads of the pads.
    // The stream is mono: its one channel is the one to look at.
    ASSERT_EQ(reader->numChannels, 1u);
    juce::AudioBuffer<float> block(1, 65536);
    // block was not cleared, and a new AudioBuffer has undefined contents, so the zeros checked
    // next have to come from the failed read itself.
    EXPECT_FALSE(reader->read(&block, 0, 65536, 200000, true, true)) << "the seek is given up";
    EXPECT_EQ(block.getMagnitude(0, 65536), 0.0f);
    // Giving up a seek must not spoil the reader: reads from the start still return true, with
    // silence.
    for (juce::int64 at = 0; at < 4 * 65536; at += 65536)
    {
        EXPECT_TRUE(reader->read(&block, 0, 65536, at, true, true)) << at;
        EXPECT_EQ(block.getMagnitude(0, 65536), 0.0f) << "the file holds no frame";
    }
    EXPECT_EQ(reader->lengthInSamples, 0) << "what it decoded";
}

TEST(BoundedFlacReader, ASeekThatWouldReadWithoutEndIsGivenUp)
{
    TempFolder temp;
    const auto file = temp.file("one-frame.flac");
    // The claim of 2^30 frames puts frame 100000 inside the stream, so it cannot be answered as
    // past the end. EndlessStream keeps the metadata and drops the one real frame.
    ASSERT_TRUE(
        HostileSoundFiles::flacClaiming(file, steppedNoise(1, 4096, 16), 48000, (juce::uint64) 1 << 30));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    auto reader = BoundedFlacReader::open(new EndlessStream(bytes), true);
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> block(1, 4096);
    EXPECT_FALSE(reader->read(&block, 0, 4096, 100000, true, true)) << "the seek is given up";
    EXPECT_EQ(block.getMagnitude(0, 4096), 0.0f);
}

TEST(BoundedFlacFormat, RegistersTheFrameworksBasicFormatsWithItsOwnFlacReader)
{
    juce::AudioFormatManager framework, ours;
    framework.registerBasicFormats();
    BoundedFlacFormat::registerBasicFormats(ours);
    ASSERT_EQ(ours.getNumKnownFormats(), framework.getNumKnownFormats());
    // Both managers must agree index by index. The two FLAC formats look alike here, so the cast
    // at the end is what tells them apart.
    for (int i = 0; i < ours.getNumKnownFormats(); ++i)
    {
        EXPECT_EQ(ours.getKnownFormat(i)->getFormatName(), framework.getKnownFormat(i)->getFormatName());
        EXPECT_EQ(ours.getKnownFormat(i)->getFileExtensions(),
                  framework.getKnownFormat(i)->getFileExtensions());
    }
    EXPECT_EQ(ours.getDefaultFormat()->getFormatName(), framework.getDefaultFormat()->getFormatName());
    EXPECT_NE(dynamic_cast<BoundedFlacFormat*>(ours.findFormatForFileExtension("flac")), nullptr);
}
