#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/FloatWavWriter.h"
#include "engine/RetroRecorder.h"
#include "support/TempFolder.h"
#include "support/WavChunks.h"

#include <functional>

namespace
{
/** Two sides of distinct ramps, so a swapped or shifted frame shows. */
juce::AudioBuffer<float> ramps(int frames)
{
    juce::AudioBuffer<float> audio(2, frames);
    for (int i = 0; i < frames; ++i)
    {
        audio.setSample(0, i, (float) i / (float) frames - 0.5f);
        audio.setSample(1, i, 0.25f - 0.5f * (float) i / (float) frames);
    }
    return audio;
}

/** What a float WAV of those frames must hold: format 3 with an 18-byte format chunk ending in a zero
    cbSize, a fact chunk giving the frames, and the samples as written. */
void expectFullFloatHeader(const juce::File& file, const juce::AudioBuffer<float>& written)
{
    const WavChunks wav(file);
    EXPECT_EQ(wav.riff, "RIFF");
    ASSERT_TRUE(wav.has("fmt "));
    EXPECT_EQ(wav.chunks.at("fmt ").size, 18u) << "the format chunk carries its cbSize";
    EXPECT_EQ(wav.field16("fmt ", 0), 3) << "IEEE float";
    EXPECT_EQ(wav.field16("fmt ", 2), written.getNumChannels());
    EXPECT_EQ(wav.field32("fmt ", 4), 48000u);
    EXPECT_EQ(wav.field32("fmt ", 8), 48000u * 4u * (juce::uint32) written.getNumChannels());
    EXPECT_EQ(wav.field16("fmt ", 12), 4 * written.getNumChannels());
    EXPECT_EQ(wav.field16("fmt ", 14), 32);
    EXPECT_EQ(wav.field16("fmt ", 16), 0) << "cbSize";
    ASSERT_TRUE(wav.has("fact")) << "a non-PCM format names its frames";
    EXPECT_EQ(wav.chunks.at("fact").size, 4u);
    EXPECT_EQ(wav.field32("fact", 0), (juce::uint32) written.getNumSamples());
    ASSERT_TRUE(wav.has("data"));
    EXPECT_EQ(wav.chunks.at("data").size,
              (juce::uint32)(written.getNumSamples() * written.getNumChannels() * 4));
    EXPECT_LT(wav.order.indexOf("fmt "), wav.order.indexOf("fact"));
    EXPECT_LT(wav.order.indexOf("fact"), wav.order.indexOf("data"));
    EXPECT_EQ(file.getSize(), (juce::int64) wav.chunks.at("data").size + FloatWavWriter::headerBytes);

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(file.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->usesFloatingPointData);
    ASSERT_EQ(reader->lengthInSamples, written.getNumSamples());
    juce::AudioBuffer<float> back(written.getNumChannels(), written.getNumSamples());
    ASSERT_TRUE(reader->read(&back, 0, written.getNumSamples(), 0, true, true));
    int differing = 0;
    for (int c = 0; c < written.getNumChannels(); ++c)
        for (int i = 0; i < written.getNumSamples(); ++i)
            differing += back.getSample(c, i) != written.getSample(c, i);
    EXPECT_EQ(differing, 0) << "every sample reads back bit for bit";

    const auto info = soxInfo(file);
    ASSERT_TRUE(info.contains("Channels")) << info;
    EXPECT_FALSE(info.containsIgnoreCase("warn")) << info;
    EXPECT_FALSE(info.contains("missing extended part")) << info;
    EXPECT_TRUE(info.contains("32-bit Floating Point PCM")) << info;
}
} // namespace

// Guards against float takes written with the 16-byte format chunk and no fact chunk of integer PCM, for
// which sox warns "wave header missing extended part of fmt chunk".
TEST(FloatWavWriter, AFloatWavCarriesTheFloatFormatsFullHeaderAndReadsBackBitForBit)
{
    TempFolder temp;
    struct Case
    {
        const char* what;
        std::function<juce::File(const juce::AudioBuffer<float>&)> write;
    };
    const Case cases[] = {
        {"the writer, in blocks",
         [&](const juce::AudioBuffer<float>& audio)
         {
             const auto file = temp.file("Blocks.wav");
             auto writer = FloatWavWriter::create(file, 48000.0, 2);
             for (int at = 0; writer != nullptr && at < audio.getNumSamples(); at += 1000)
                 writer->writeFromAudioSampleBuffer(audio, at, juce::jmin(1000, audio.getNumSamples() - at));
             return file;
         }},
        {"the retrospective save",
         [&](const juce::AudioBuffer<float>& audio)
         {
             RetroRecorder::Take take;
             take.sampleRate = 48000.0;
             take.audio = audio;
             const auto file = temp.file("Retro.wav");
             EXPECT_EQ(RetroRecorder::saveToFile(take, file, true), "");
             return file;
         }},
    };
    const auto audio = ramps(4410);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        expectFullFloatHeader(c.write(audio), audio);
    }
}

// Guards against a writer whose file, cut off before the writer went, holds sizes of nothing: each flush
// writes the sizes of what is in the file so far.
TEST(FloatWavWriter, AFlushLeavesAFileWhoseHeaderCountsWhatWasWritten)
{
    TempFolder temp;
    const auto file = temp.file("Growing.wav");
    auto writer = FloatWavWriter::create(file, 48000.0, 2);
    ASSERT_NE(writer, nullptr);
    const auto audio = ramps(3000);
    writer->writeFromAudioSampleBuffer(audio, 0, 1200);
    ASSERT_TRUE(writer->flush());
    const WavChunks early(file);
    EXPECT_EQ(early.field32("fact", 0), 1200u);
    EXPECT_EQ(early.chunks.at("data").size, 1200u * 8u);
    writer->writeFromAudioSampleBuffer(audio, 1200, 1800);
    writer.reset();
    expectFullFloatHeader(file, audio);
}
