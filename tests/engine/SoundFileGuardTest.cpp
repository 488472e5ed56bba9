#include <gtest/gtest.h>

#include "engine/SoundFileGuard.h"
#include "support/HostileSoundFiles.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

TEST(SoundFileGuard, AReaderIsHeldToWhatItsFileCanHold)
{
    juce::WavAudioFormat format;
    const auto bytes = HostileSoundFiles::wavClaimingEndlessData(48000);
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::MemoryInputStream(bytes, true), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(SoundFileGuard::uncompressedBytesPerFrame(*reader), 2);
    EXPECT_TRUE(SoundFileGuard::limitToFile(*reader, (juce::int64) bytes.getSize(), 2));
    EXPECT_EQ(reader->lengthInSamples, (juce::int64) bytes.getSize() / 2);
    EXPECT_TRUE(SoundFileGuard::limitToFile(*reader, 100, 0));
    EXPECT_EQ(reader->lengthInSamples, (juce::int64) bytes.getSize() / 2)
        << "a compressed file's bound is far looser and never raises a claim";
    EXPECT_TRUE(SoundFileGuard::limitToFile(*reader, 0, 0));
    EXPECT_EQ(reader->lengthInSamples, 0) << "an empty file holds nothing";

    for (const double rate : {768000.0, 768001.0, 1.0e6, 0.0, -48000.0})
    {
        reader->sampleRate = rate;
        EXPECT_EQ(SoundFileGuard::limitToFile(*reader, 1000, 2), rate == 768000.0) << rate;
        EXPECT_EQ(SoundFileGuard::isRealRate(rate), rate == 768000.0) << rate;
    }
}
