/*
 * Runs takes through the real conversion and reads the results back with the ffprobe and ffmpeg
 * programs, which must be on the path. writeTake makes a WAV with known content, convertTake or
 * MFEncoder::encode turns it into AIFF, AAC or MP3, and probe and decodedSeconds measure what came
 * out. Tests that convert a take first set up a TrashHome, since a successful conversion moves the
 * WAV to the trash. The remaining tests cover the failures, where the source must stay and no
 * target may appear, and the choice of output rate.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "platform/MFEncoder.h"
#include "platform/Trash.h"
#include "player/TakeConversion.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"
#include "support/TempFolder.h"

#include <cmath>

namespace
{
/** A WAV take of a 1 kHz sine (noise in the other channels) with the given shape, 24-bit. */
juce::File writeTake(const juce::File& file, double rate, int channels, double seconds)
{
    // Rounding rather than truncating keeps the length right when the product falls just below a
    // whole number of frames.
    const int frames = (int) std::lround(rate * seconds);
    juce::AudioBuffer<float> audio(channels, frames);
    for (int ch = 0; ch < channels; ++ch)
    {
        // The seed differs by channel, so no two noise channels are alike. Channel 0 ignores its
        // noise and carries the sine.
        const auto noise = Signals::noise(frames, 0.3f, (uint32_t) ch + 1);
        for (int k = 0; k < frames; ++k)
            audio.setSample(
                ch, k,
                ch == 0 ? 0.5f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * k / rate)
                        : noise[(size_t) k]);
    }
    juce::WavAudioFormat wav;
    auto out = std::make_unique<juce::FileOutputStream>(file);
    // A writer that is made owns the stream; a failed createWriterFor leaves it with the caller.
    // So `out` lets go only after the null check, and on failure still deletes the stream itself.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(out.get(), rate, (unsigned) channels, 24, {}, 0));
    if (writer == nullptr)
        return {};
    out.release();
    // The WAV header gets its final sizes when the writer is destroyed at the end of this
    // function, so the caller receives a finished file.
    writer->writeFromAudioSampleBuffer(audio, 0, frames);
    return file;
}

/** What ffprobe reads of a file's first audio stream and container. */
struct Probe
{
    // The zeros stay when ffprobe cannot start or prints nothing, so a failed probe shows up as a
    // mismatch in the caller's checks.
    int channels = 0;
    int sampleRate = 0;
    double seconds = 0.0;
    juce::String codec;
};

Probe probe(const juce::File& file)
{
    juce::ChildProcess process;
    Probe result;
    if (!process.start(juce::StringArray{"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                         "stream=channels,sample_rate,codec_name:format=duration", "-of",
                                         "default=noprint_wrappers=1", file.getFullPathName()}))
        return result;
    // The output is read to its end before the wait: a child blocked on a full pipe would never
    // finish.
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    juce::StringArray lines;
    lines.addLines(text);
    for (const auto& line : lines)
    {
        // With the section wrappers switched off, each field comes as a line such as
        // "sample_rate=48000", and matching by key makes their order irrelevant.
        const auto key = line.upToFirstOccurrenceOf("=", false, false);
        const auto value = line.fromFirstOccurrenceOf("=", false, false);
        if (key == "channels")
            result.channels = value.getIntValue();
        else if (key == "sample_rate")
            result.sampleRate = value.getIntValue();
        else if (key == "duration")
            result.seconds = value.getDoubleValue();
        else if (key == "codec_name")
            result.codec = value;
    }
    return result;
}

/** Seconds of sound that ffmpeg decodes from a file (its priming and padding left out as the file says). */
double decodedSeconds(const juce::File& file, int rate)
{
    // "Take.mp3" decodes to "Take.raw" beside it; -y lets ffmpeg overwrite a file of that name.
    const auto raw = file.getSiblingFile(file.getFileNameWithoutExtension() + ".raw");
    juce::ChildProcess process;
    if (!process.start(juce::StringArray{"ffmpeg", "-nostdin", "-v", "error", "-y", "-i",
                                         file.getFullPathName(), "-f", "f32le", "-ac", "1",
                                         raw.getFullPathName()}))
        return 0.0;
    process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    // The decoder mixes down to one channel of 4-byte floats, so the channel count drops out:
    // 576000 bytes / 4 / 48000 Hz = 3 s. No resampling is asked for, so `rate` must be the file's
    // own.
    const double seconds = (double) raw.getSize() / 4.0 / rate;
    raw.deleteFile();
    return seconds;
}

// Points the desktop's trash into a temporary folder, so converted takes don't land in the user's
// own. `temp` must be declared before `data`, whose initialiser uses it; destruction runs the
// other way round.
struct TrashHome
{
    TempFolder temp;
    ScopedEnvironment data{"XDG_DATA_HOME", temp.file("data").getFullPathName().toRawUTF8()};
};
} // namespace

TEST(TakeConversion, EveryFormatIsReadBackByFfmpegWithTheTakesLengthAndChannels)
{
    struct Case
    {
        int format;
        double rate;
        int channels;
        const char* codec;
        int expectedRate;
        int expectedChannels;
    };
    // The expected columns differ from the input where a format cannot carry it: AAC goes from
    // 96000 or 32000 Hz to 48000 and from three channels to two, and MP3 halves 88200 but keeps
    // 32000.
    const Case cases[] = {
        {PlayerLib::takeAiff, 48000.0, 2, "pcm_s24be", 48000, 2},
        {PlayerLib::takeAiff, 44100.0, 1, "pcm_s24be", 44100, 1},
        {PlayerLib::takeM4a, 48000.0, 2, "aac", 48000, 2},
        {PlayerLib::takeM4a, 96000.0, 1, "aac", 48000, 1},
        {PlayerLib::takeM4a, 32000.0, 3, "aac", 48000, 2},
        {PlayerLib::takeMp3, 44100.0, 2, "mp3", 44100, 2},
        {PlayerLib::takeMp3, 88200.0, 1, "mp3", 44100, 1},
        {PlayerLib::takeMp3, 32000.0, 2, "mp3", 32000, 2},
    };
    for (const auto& c : cases)
    {
        const auto what = juce::String(c.codec) + " from " + juce::String(c.rate) + " Hz, " +
                          juce::String(c.channels) + " channels";
        SCOPED_TRACE(what.toStdString());
        TrashHome home;
        // The dots inside the name check that only the last one begins the extension.
        const auto wav = writeTake(home.temp.file("Take 2025-01-31 21.05.09.wav"), c.rate, c.channels, 3.0);
        ASSERT_TRUE(wav.existsAsFile());
        // AIFF is converted without an encoder, so null is valid for it; the compressed formats
        // need the matching one.
        const auto encoder = c.format == PlayerLib::takeMp3   ? MFEncoder::buildEncoders().mp3
                             : c.format == PlayerLib::takeM4a ? MFEncoder::buildEncoders().aac
                                                              : nullptr;
        const auto made = PlayerLib::convertTake(wav, c.format, 192, encoder);
        ASSERT_TRUE(made.existsAsFile());
        EXPECT_EQ(made.getFileExtension(), "." + PlayerLib::takeExtension(c.format));
        const auto read = probe(made);
        EXPECT_EQ(read.codec, c.codec);
        EXPECT_EQ(read.channels, c.expectedChannels);
        EXPECT_EQ(read.sampleRate, c.expectedRate);
        EXPECT_NEAR(read.seconds, 3.0, 0.1)
            << "the container's length, up to a frame and the encoder's delay";
        // AAC comes in frames of 1024 samples: the last one may end in up to a frame of padding.
        const double slack = c.format == PlayerLib::takeM4a ? 1024.0 / c.expectedRate : 0.005;
        EXPECT_NEAR(decodedSeconds(made, read.sampleRate), 3.0, slack) << "the sound itself";
        EXPECT_FALSE(wav.exists()) << "the WAV goes to the trash";
        // The WAV keeps its own name in the trash because each case starts with a fresh, empty
        // one.
        EXPECT_TRUE(Trash::folder().getChildFile("files").getChildFile(wav.getFileName()).existsAsFile());
    }
}

TEST(TakeConversion, AnExistingTargetIsLeftAloneAndTheNextFreeNameIsWritten)
{
    TrashHome home;
    const auto wav = writeTake(home.temp.file("Take.wav"), 48000.0, 2, 1.0);
    const auto existing = home.temp.file("Take.mp3");
    ASSERT_TRUE(existing.replaceWithText("not a take"));
    const auto made = PlayerLib::convertTake(wav, PlayerLib::takeMp3, 128, MFEncoder::buildEncoders().mp3);
    ASSERT_TRUE(made.existsAsFile());
    EXPECT_NE(made, existing);
    EXPECT_EQ(existing.loadFileAsString(), "not a take");
    // The tolerance leaves room for whole MP3 frames: one holds 1152 samples, or 24 ms at 48000
    // Hz.
    EXPECT_NEAR(probe(made).seconds, 1.0, 0.06);
}

// Guards against a failed conversion losing the take: the WAV stays and no partial target is left.
TEST(TakeConversion, AFailedConversionKeepsTheWavAndLeavesNoTarget)
{
    TrashHome home;
    const auto wav = writeTake(home.temp.file("Take.wav"), 48000.0, 2, 1.0);
    // Stands in for an encoder that breaks off midway: it leaves data at whatever path it was
    // given and then reports failure, so the cleaning up falls to convertTake.
    auto failing = [](const juce::String&, const juce::String& target, int)
    {
        juce::File(target).replaceWithText("half");
        return false;
    };
    EXPECT_EQ(PlayerLib::convertTake(wav, PlayerLib::takeM4a, 192, failing), juce::File());
    EXPECT_EQ(PlayerLib::convertTake(wav, PlayerLib::takeM4a, 192, nullptr), juce::File());
    EXPECT_TRUE(wav.existsAsFile());
    EXPECT_FALSE(home.temp.file("Take.m4a").exists());

    // The same promise for a source that cannot be read, checked on the encoder directly and on
    // the AIFF path.
    const auto notWav = home.temp.file("Not a take.wav");
    ASSERT_TRUE(notWav.replaceWithText("plain text, no RIFF header"));
    const auto target = home.temp.file("Not a take.mp3");
    EXPECT_FALSE(MFEncoder::encode(notWav.getFullPathName(), target.getFullPathName(), 192, true));
    EXPECT_FALSE(target.exists());
    // Null is no reason for refusal here, as AIFF takes no encoder; the unreadable source is.
    EXPECT_EQ(PlayerLib::convertTake(notWav, PlayerLib::takeAiff, 0, nullptr), juce::File());
    EXPECT_TRUE(notWav.existsAsFile());
    // Covers both halves of the test, since both wrote into this folder.
    EXPECT_EQ(home.temp.folder.findChildFiles(juce::File::findFiles, false, "*.part").size(), 0);
}

TEST(MFEncoder, OutputRatesFollowTheFormats)
{
    // The flag is true for MP3 and false for AAC. A rate the format supports is kept, 88200 and
    // 176400 fall to 44100, and the other rates tried here become 48000.
    EXPECT_EQ(MFEncoder::outputRate(44100.0, false), 44100);
    EXPECT_EQ(MFEncoder::outputRate(48000.0, true), 48000);
    // 32000 Hz is where the two formats part: MP3 keeps it, while AAC goes up to 48000.
    EXPECT_EQ(MFEncoder::outputRate(32000.0, true), 32000);
    EXPECT_EQ(MFEncoder::outputRate(32000.0, false), 48000);
    EXPECT_EQ(MFEncoder::outputRate(88200.0, false), 44100);
    EXPECT_EQ(MFEncoder::outputRate(176400.0, true), 44100);
    EXPECT_EQ(MFEncoder::outputRate(96000.0, true), 48000);
    // Although 22050 is half of 44100, it goes to 48000: only the multiples above 44100 lead back
    // to it.
    EXPECT_EQ(MFEncoder::outputRate(22050.0, true), 48000);
}

TEST(MFEncoder, AnExistingTargetIsReplacedOnlyByACompleteFile)
{
    TempFolder temp;
    const auto wav = writeTake(temp.file("Take.wav"), 48000.0, 2, 1.0);
    const auto target = temp.file("Take.m4a");
    ASSERT_TRUE(target.replaceWithText("old"));
    // Unlike convertTake, which picks another name, encode writes to exactly the path it is given
    // and replaces what is there.
    ASSERT_TRUE(MFEncoder::encode(wav.getFullPathName(), target.getFullPathName(), 128, false));
    EXPECT_EQ(probe(target).codec, "aac");
    EXPECT_TRUE(wav.existsAsFile()) << "the encoder itself leaves the source alone";

    EXPECT_FALSE(
        MFEncoder::encode(wav.getFullPathName(), temp.file("missing/Take.mp3").getFullPathName(), 128, true))
        << "a folder that does not exist cannot take the file";
}
