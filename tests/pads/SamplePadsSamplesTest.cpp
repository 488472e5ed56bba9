/*
 * Drives SamplePads with real audio files and simulated recordings, covering what it accepts,
 * decodes, trims, renames, refuses and writes to disk. A test typically writes a file into a
 * temporary folder, loads it onto a pad and reads the outcome from the pad's fields and its
 * sample. A failed load leaves the pad as it was, and a file refused for its contents is named in
 * a list that takeRefusals hands out once. Recording tests need a fixed order: folder and rate,
 * startPadRecording, blocks through captureRecording, then finishPadRecording, which writes the
 * file and loads it onto the pad.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "pads/SamplePads.h"
#include "support/AddressSpaceCap.h"
#include "support/AllocationCounter.h"
#include "support/HostileSoundFiles.h"
#include "support/PadChanges.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

namespace
{
// Writes value(channel, frame) to a sound file, making its folder first, and returns the file so
// that a call can sit inside loadSample. With 0 frames the inner loop never runs and the file
// holds no audio, which the failed-load test uses.
juce::File writeTone(const juce::File& file, int channels, int frames, double rate,
                     const std::function<float(int, int)>& value)
{
    juce::AudioBuffer<float> audio(channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            audio.setSample(ch, i, value(ch, i));
    file.getParentDirectory().createDirectory();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a file. After a failed write the test goes on and its own
    // checks fail too.
    EXPECT_TRUE(writeWav(file, audio, rate));
    return file;
}

// All channels hold the same level, so the file's peak is the level itself and its normalising
// gain can be worked out by hand. The default of 4800 frames is 0.1 s at the 48 kHz used here.
juce::File constantFile(const juce::File& file, float level, int frames = 4800, int channels = 2)
{
    return writeTone(file, channels, frames, 48000.0, [level](int, int) { return level; });
}

/** Fills the capture buffers through the audio thread's entry, as the engine does. */
void capture(SamplePads& pads, const std::vector<float>& left, const std::vector<float>& right)
{
    // Blocks of 512 frames with a shorter last one: 1300 frames go in as 512, 512 and 276. Only
    // the size of left is looked at, so right must be at least as long.
    for (size_t done = 0; done < left.size(); done += 512)
    {
        const int n = (int) std::min<size_t>(512, left.size() - done);
        pads.captureRecording(left.data() + done, right.data() + done, n);
    }
    // A recording that filled its buffers has already left the running state. Otherwise the stop
    // request takes effect in the next captureRecording call, so one more block is sent; it adds
    // no frames, which is why its sources can be null.
    if (pads.getRecordState() == SamplePads::recordRunning)
    {
        pads.requestRecordStop();
        pads.captureRecording(nullptr, nullptr, 512);
    }
}
} // namespace

TEST(SamplePadsSamples, FilesOfTheKnownFormatsCanBeLoaded)
{
    TempFolder temp;
    SamplePads pads;
    const auto wav = constantFile(temp.file("a.wav"), 0.5f);
    temp.file("notes.txt").replaceWithText("x");
    temp.file("noext").replaceWithText("x");
    // A folder with a sound file's extension shows that the extension alone does not decide.
    temp.file("folder.wav").createDirectory();
    EXPECT_TRUE(pads.canLoadFile(wav.getFullPathName()));
    // The relative "a.wav" names a file that exists in the temporary folder, yet it is refused
    // because it comes without that folder. The other paths are empty, of an unknown type, without
    // an extension, a folder, missing, or a device.
    for (const auto& path :
         {juce::String(), temp.file("notes.txt").getFullPathName(), temp.file("noext").getFullPathName(),
          temp.file("folder.wav").getFullPathName(), temp.file("missing.wav").getFullPathName(),
          juce::String("a.wav"), juce::String("/dev/zero")})
        EXPECT_FALSE(pads.canLoadFile(path)) << path;
    EXPECT_TRUE(pads.canLoadFile(temp.file("x.flac").getFullPathName()) == false) << "a missing flac";
}

TEST(SamplePadsSamples, ALoadedSampleHasItsDataNameAndNormalisingGain)
{
    TempFolder temp;
    struct Case
    {
        float peak, normGain;
    };
    // The gain brings the peak to 0.891, so a peak of 0.5 gives 0.891 / 0.5 = 1.782. A peak of
    // 0.001 would ask for 891 and is held at 100. Silence has no peak to divide by and gets 1.
    for (auto c : {Case{0.5f, 1.782f}, Case{0.001f, 100.0f}, Case{0.0f, 1.0f}})
    {
        SamplePads pads;
        int notified = 0;
        const PadChanges notifiedCounted(pads, notified);
        pads.setPadGainDb(3, -4.0f);
        pads.setPadKey(3, 'Z');
        // The counter restarts after the settings, so the one notification expected below belongs
        // to the load alone.
        notified = 0;
        const auto file = constantFile(temp.file("level.wav"), c.peak);
        ASSERT_TRUE(pads.loadSample(3, file));
        const auto& pad = pads.pad(3);
        EXPECT_NEAR(pad.sampleRef->normGain, c.normGain, 1e-3f) << c.peak;
        EXPECT_EQ(pad.name, "level");
        EXPECT_EQ(pad.path, file.getFullPathName());
        // Gain and key were set before the load and must survive it: loading replaces the sample,
        // its name and its path, not these settings.
        EXPECT_EQ(pad.gainDb, -4.0f);
        EXPECT_EQ(pad.key, 'Z');
        EXPECT_EQ(notified, 1);
        EXPECT_GT(pad.sampleRef->serial, 0u);
    }
}

TEST(SamplePadsSamples, MonoFilesPlayOnBothSidesAndExtraChannelsAreLeftOut)
{
    TempFolder temp;
    SamplePads pads;
    // A ramp and not a constant, so that frame 50 has a value of its own, 50 / 100 = 0.5, and a
    // shifted read would show.
    ASSERT_TRUE(pads.loadSample(
        0, writeTone(temp.file("mono.wav"), 1, 100, 44100.0, [](int, int i) { return (float) i / 100.0f; })));
    const auto& mono = *pads.pad(0).sampleRef;
    EXPECT_EQ(mono.length, 100);
    EXPECT_EQ(mono.sampleRate, 44100.0);
    EXPECT_EQ(mono.left, mono.right);
    EXPECT_FLOAT_EQ(mono.left[50], 0.5f);

    // The five channels hold 0.1 to 0.5. The first two become left and right, so the peak is 0.2
    // and the gain 0.891 / 0.2 = 4.455. If the channels left out were counted, the peak of 0.5
    // would give 1.782.
    ASSERT_TRUE(pads.loadSample(1, writeTone(temp.file("five.wav"), 5, 100, 48000.0,
                                             [](int ch, int) { return 0.1f * (float) (ch + 1); })));
    const auto& five = *pads.pad(1).sampleRef;
    EXPECT_FLOAT_EQ(five.left[10], 0.1f);
    EXPECT_FLOAT_EQ(five.right[10], 0.2f);
    EXPECT_NEAR(five.normGain, 0.891f / 0.2f, 1e-3f) << "the peak of the first two channels";
}

TEST(SamplePadsSamples, AtMost120SecondsAreDecoded)
{
    TempFolder temp;
    SamplePads pads;
    // 130 seconds at a low rate keep the file small.
    ASSERT_TRUE(pads.loadSample(
        0, writeTone(temp.file("long.wav"), 1, 130 * 1000, 1000.0, [](int, int) { return 0.25f; })));
    // The limit is in seconds, so it is counted at the file's own rate: of the 130,000 frames
    // written, 120,000 are kept.
    EXPECT_EQ(pads.pad(0).sampleRef->length, 120 * 1000);
}

TEST(SamplePadsSamples, FailedLoadsLeaveThePadAsItWas)
{
    TempFolder temp;
    SamplePads pads;
    const auto good = constantFile(temp.file("good.wav"), 0.5f);
    ASSERT_TRUE(pads.loadSample(0, good));
    // The address is kept, not a copy of the audio: a failed load must leave the very same sample
    // object on the pad, and not put an equal one in its place.
    const auto* before = pads.pad(0).sample.load();
    temp.file("broken.wav").replaceWithText("RIFF but not really");
    writeTone(temp.file("empty.wav"), 2, 0, 48000.0, [](int, int) { return 0.0f; });
    for (const auto& file : {temp.file("broken.wav"), temp.file("empty.wav"), temp.file("missing.wav")})
    {
        EXPECT_FALSE(pads.loadSample(0, file)) << file.getFileName();
        EXPECT_EQ(pads.pad(0).sample.load(), before);
        EXPECT_EQ(pads.pad(0).path, good.getFullPathName());
    }
    // Pads are numbered 0 to 63. The file is one that loaded above, so the index is what makes
    // these two calls fail.
    EXPECT_FALSE(pads.loadSample(64, good));
    EXPECT_FALSE(pads.loadSample(-1, good));
}

TEST(SamplePadsSamples, NormalFilesLoadBitExactAcrossManyReadBlocks)
{
    TempFolder temp;
    const auto audio = noise(2, 150000, 5);
    const auto wav = temp.file("noise24.wav");
    ASSERT_TRUE(writeWav(wav, audio, 48000.0, 24));
    const auto flac = temp.file("noise.flac");
    ASSERT_TRUE(HostileSoundFiles::flacClaiming(flac, audio, 48000, 150000));
    for (const auto& file : {wav, flac})
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
        ASSERT_NE(reader, nullptr);
        // The reference is what the framework's reader gives, not the noise itself: writing rounds
        // the noise to the file's bit depth, so comparing with the source would report differences
        // that loading did not cause.
        const auto expected = readAll(*reader);

        SamplePads pads;
        ASSERT_TRUE(pads.loadSample(0, file)) << file.getFileName();
        const auto& s = *pads.pad(0).sampleRef;
        ASSERT_EQ(s.length, 150000) << file.getFileName();
        int differing = 0;
        // Counting gives one message instead of up to 150,000. A frame adds 1 whether one side
        // differs or both.
        for (int i = 0; i < s.length; ++i)
            differing += s.left[(size_t) i] != expected.getSample(0, i) ||
                         s.right[(size_t) i] != expected.getSample(1, i);
        EXPECT_EQ(differing, 0) << file.getFileName();
        EXPECT_TRUE(pads.takeRefusals().isEmpty());
    }
}

TEST(SamplePadsSamples, AHeaderClaimingMoreThanTheFileHoldsCostsNoMoreThanTheFile)
{
    // Guards against a 244-byte kit sample taking gigabytes at every start: the header's length and rate
    // decided the buffer, not the file.
    TempFolder temp;
    const auto wav = temp.file("endless.wav");
    ASSERT_TRUE(HostileSoundFiles::save(wav, HostileSoundFiles::wavClaimingEndlessData(48000)));
    const auto flac = temp.file("endless.flac");
    const auto audio = noise(2, 300, 9);
    // 2^36 - 1 is the largest total that the 36-bit field of a FLAC header can hold. At 48 kHz it
    // claims more than 16 days of sound, in a file that was given 300 frames.
    ASSERT_TRUE(HostileSoundFiles::flacClaiming(flac, audio, 48000, ((juce::uint64) 1 << 36) - 1));

    SamplePads pads;
    {
        // The inner block limits the counter to this one load. The bound of 1 MiB is generous: 100
        // stereo frames need 800 bytes as floats, while a buffer sized from the claim would be far
        // above it.
        const AllocationCounter counter;
        ASSERT_TRUE(pads.loadSample(0, wav));
        if (AllocationCounter::available())
            EXPECT_LT(counter.largest(), (size_t) 1 << 20) << "bytes of the largest allocation";
    }
    const auto& fromWav = *pads.pad(0).sampleRef;
    ASSERT_EQ(fromWav.length, 100) << "the 200 bytes hold 100 frames of 8-bit stereo";
    const auto bytes = HostileSoundFiles::ramp(200, 3);
    for (int i = 0; i < 100; ++i)
    {
        // 8-bit WAV data is unsigned around 128, so byte 0 becomes -1, 128 becomes 0 and 255
        // becomes 0.9921875. The channels alternate: frame i has its left byte at 2i and its right
        // byte at 2i + 1.
        EXPECT_EQ(fromWav.left[(size_t) i], ((float) bytes[(size_t) (2 * i)] - 128.0f) / 128.0f) << i;
        EXPECT_EQ(fromWav.right[(size_t) i], ((float) bytes[(size_t) (2 * i + 1)] - 128.0f) / 128.0f) << i;
    }

    {
        const AllocationCounter counter;
        ASSERT_TRUE(pads.loadSample(1, flac));
        if (AllocationCounter::available())
            EXPECT_LT(counter.largest(), (size_t) 16 << 20)
                << "bytes of the largest allocation: at most what 1024 frames a byte of the file need";
    }
    const auto& fromFlac = *pads.pad(1).sampleRef;
    // The length may come out above the 300 frames written, so it is checked between two bounds.
    // The upper one grows with the file: 2,000 bytes would allow at most 2,048,000 frames.
    EXPECT_GE(fromFlac.length, 300);
    EXPECT_LE(fromFlac.length, flac.getSize() * 1024) << "never more than the file can hold";
    juce::FlacAudioFormat format;
    // The reader takes over the input stream, hence release(). The true makes the format delete
    // the stream as well when no reader can be made, so nothing leaks in either case.
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(flac.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> expected(2, 300);
    reader->read(&expected, 0, 300, 0, true, true);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(fromFlac.left[(size_t) i], expected.getSample(0, i)) << i;
}

struct FlacLayout
{
    int channels;
    int bits;
};

// Has no set-up of its own. It only carries the layout, so that the test below runs once for each
// entry of the instantiation.
class SamplePadsLongFlac : public ::testing::TestWithParam<FlacLayout>
{
};

TEST_P(SamplePadsLongFlac, LoadsExactlyItsLengthAndSamples)
{
    TempFolder temp;
    const auto file = temp.file("long.flac");
    const int frames = 300000;
    // The noise is made for the file's bit depth, so the file can hold its values exactly. That
    // allows the comparison with the source audio itself, without a second reader.
    const auto audio = steppedNoise(GetParam().channels, frames, GetParam().bits, 11);
    ASSERT_TRUE(writeFlac(file, audio, 48000.0, GetParam().bits));

    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(0, file));
    const auto& s = *pads.pad(0).sampleRef;
    ASSERT_EQ(s.length, frames);
    int differing = 0;
    // With one channel, channels - 1 is 0 and the right side is compared with the same channel as
    // the left. With two it is channel 1.
    for (int i = 0; i < frames; ++i)
        differing += s.left[(size_t) i] != audio.getSample(0, i) ||
                     s.right[(size_t) i] != audio.getSample(GetParam().channels - 1, i);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(pads.takeRefusals().isEmpty());
}

// The names come out as 1ch16bit, 2ch24bit and so on. GoogleTest accepts letters, digits and
// underscores in them, so a separator such as a dash would not work.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SamplePadsLongFlac,
    ::testing::Values(FlacLayout{1, 16}, FlacLayout{2, 16}, FlacLayout{1, 24}, FlacLayout{2, 24}),
    [](const auto& info)
    { return std::to_string(info.param.channels) + "ch" + std::to_string(info.param.bits) + "bit"; });

TEST(SamplePadsSamples, AFlacFileCutShortKeepsOnlyTheFramesItHolds)
{
    // Guards against a cut download loading at its header's length, the missing part as silence.
    TempFolder temp;
    const auto whole = temp.file("whole.flac");
    const auto audio = steppedNoise(2, 300000, 16, 5);
    ASSERT_TRUE(writeFlac(whole, audio, 48000.0, 16));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(whole.loadFileAsData(bytes));
    const auto cut = temp.file("cut.flac");
    // Half the bytes of evenly noisy audio hold roughly half of the 300,000 frames. Thirty-six
    // whole encoder frames, for example, are 147,456 samples. The bounds below are wide enough not
    // to depend on the exact compression.
    ASSERT_TRUE(cut.replaceWithData(bytes.getData(), bytes.getSize() / 2));

    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(0, cut));
    const auto& s = *pads.pad(0).sampleRef;
    EXPECT_GT(s.length, 65536);
    EXPECT_LT(s.length, 200000);
    EXPECT_EQ(s.length % 4096, 0) << "whole frames of the encoder's 4096";
    // The length alone would not show whether the end is real audio, so each kept frame is
    // compared with the source. Silence filled in for lost frames would count as differences.
    int differing = 0;
    for (int i = 0; i < s.length; ++i)
        differing +=
            s.left[(size_t) i] != audio.getSample(0, i) || s.right[(size_t) i] != audio.getSample(1, i);
    EXPECT_EQ(differing, 0);
}

TEST(SamplePadsSamples, AFlacFileThatSentTheSeekIntoAnEndlessLoopIsRefusedByName)
{
    // Guards against the 212-byte file on which the second block's seek in libFLAC never returned.
    TempFolder temp;
    const auto file = temp.file("endless-seek.flac");
    ASSERT_TRUE(HostileSoundFiles::fromSampleCorpus(file, "endless-seek-flac"));
    SamplePads pads;
    // That this call returns is part of the test: a load caught in the seek would never reach the
    // checks after it.
    EXPECT_FALSE(pads.loadSample(0, file));
    EXPECT_EQ(pads.pad(0).sample.load(), nullptr);
    const auto refused = pads.takeRefusals();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0], "The sample " + file.getFullPathName() + " was not loaded: it holds no sound.");
}

TEST(SamplePadsSamples, RatesBeyondRealFilesAndOverlongChunksAreRefusedByName)
{
    // Guards against a sample rate of a million hertz sizing the buffer, and against a `smpl` chunk of
    // 4 GiB that the framework's reader allocated and, where that failed, read through a null pointer.
    TempFolder temp;
    const auto fast = temp.file("fast.wav");
    ASSERT_TRUE(HostileSoundFiles::save(fast, HostileSoundFiles::wavClaimingEndlessData(1000000)));
    const auto fastFlac = temp.file("fast.flac");
    // 1048575 is 2^20 - 1, the highest rate that fits the 20-bit field of a FLAC header, so this
    // is the most a FLAC file can claim.
    ASSERT_TRUE(
        HostileSoundFiles::flacClaiming(fastFlac, noise(2, 300), 1048575, ((juce::uint64) 1 << 36) - 1));
    const auto smpl = temp.file("smpl.wav");
    ASSERT_TRUE(HostileSoundFiles::save(smpl, HostileSoundFiles::wavWithHugeSmpl()));
    // Makes sure that the file is small on disk, so that a refusal comes from what the chunk
    // claims and not from real data of that size.
    ASSERT_EQ(smpl.getSize(), 1116);

    for (const auto& file : {fast, fastFlac, smpl})
    {
        SamplePads pads;
        EXPECT_FALSE(pads.loadSample(0, file)) << file.getFileName();
        EXPECT_EQ(pads.pad(0).sample.load(), nullptr);
        const auto refused = pads.takeRefusals();
        ASSERT_EQ(refused.size(), 1) << file.getFileName();
        EXPECT_TRUE(refused[0].contains(file.getFullPathName())) << refused[0];
        EXPECT_TRUE(pads.takeRefusals().isEmpty()) << "taken once";
    }
    // A missing file is no news: a kit keeps such paths quietly.
    SamplePads pads;
    EXPECT_FALSE(pads.loadSample(0, temp.file("missing.wav")));
    EXPECT_TRUE(pads.takeRefusals().isEmpty());
}

TEST(SamplePadsSamples, AKitWithAnOverlongChunkStartsWhereMemoryIsLimited)
{
    // Guards against the segfault at every start under an address-space limit: the kit's sample was
    // read with its chunk's claim of 4 GiB.
    if (!AddressSpaceCap::available())
        GTEST_SKIP() << "the sanitizers' allocator ends the process on a failed allocation";
    TempFolder temp;
    const auto smpl = temp.file("smpl.wav");
    ASSERT_TRUE(HostileSoundFiles::save(smpl, HostileSoundFiles::wavWithHugeSmpl()));
    // DynamicObject is reference counted. The raw pointer has no owner until it is put into a
    // juce::var, which then deletes it with the last reference, so it must not be deleted by hand.
    auto* pad = new juce::DynamicObject();
    pad->setProperty("path", smpl.getFullPathName());
    juce::Array<juce::var> list;
    list.add(juce::var(pad));
    auto* kit = new juce::DynamicObject();
    kit->setProperty("pads", list);

    SamplePads pads;
    {
        // 256 MiB is far below the 4 GiB that the chunk claims. The cap ends with the inner block,
        // so the checks and their messages run without it.
        const AddressSpaceCap cap(256u << 20);
        pads.fromVar(juce::var(kit));
    }
    EXPECT_EQ(pads.pad(0).sample.load(), nullptr) << "the pad stays empty";
    EXPECT_EQ(pads.pad(0).path, smpl.getFullPathName()) << "and keeps its file for the kit";
    EXPECT_EQ(pads.takeRefusals().size(), 1);
}

TEST(SamplePadsSamples, AutoTrimFindsTheAudiblePart)
{
    TempFolder temp;
    SamplePads pads;
    ASSERT_TRUE(
        pads.loadSample(0, writeTone(temp.file("burst.wav"), 2, 48000, 48000.0,
                                     [](int, int i) { return i >= 12000 && i <= 24000 ? 0.5f : 0.0f; })));
    pads.autoTrim(0);
    // The sound fills frames 12000 to 24000. The start moves 240 frames (5 ms) earlier, to 11760 /
    // 48000 = 0.245. The end moves 1440 frames (30 ms) later, plus one because the end point lies
    // after the last frame: 25441 / 48000.
    EXPECT_FLOAT_EQ(pads.pad(0).start.load(), (12000.0f - 240.0f) / 48000.0f);
    EXPECT_FLOAT_EQ(pads.pad(0).end.load(), (24000.0f + 1440.0f + 1.0f) / 48000.0f);

    ASSERT_TRUE(pads.loadSample(1, constantFile(temp.file("silent.wav"), 0.0f, 48000)));
    pads.autoTrim(1);
    // With no audible frame the start is placed as if the sound began at the last one: 47999 - 240
    // = 47759. The end stays at 1.
    EXPECT_NEAR(pads.pad(1).start.load(), 47759.0f / 48000.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pads.pad(1).end.load(), 1.0f);

    // At 63 frames the call must change nothing, so a trim other than the default is set first to
    // make an unwanted change visible.
    ASSERT_TRUE(pads.loadSample(2, constantFile(temp.file("short.wav"), 0.0f, 63)));
    pads.setTrim(2, 0.5f, 0.75f);
    pads.autoTrim(2);
    EXPECT_FLOAT_EQ(pads.pad(2).start.load(), 0.5f) << "too short to trim";
}

TEST(SamplePadsSamples, RenamingMovesTheFileAndUpdatesEveryPadUsingIt)
{
    TempFolder temp;
    SamplePads pads;
    const auto kick = constantFile(temp.file("kick.wav"), 0.5f);
    constantFile(temp.file("taken.wav"), 0.5f);
    ASSERT_TRUE(pads.loadSample(0, kick));
    ASSERT_TRUE(pads.loadSample(1, kick));
    juce::String error;
    // The spaces around the name are dropped and the extension is kept, so the file becomes
    // snare.wav. Pad 1 uses the same file and must follow, or its path would point at nothing.
    ASSERT_TRUE(pads.renameSampleFile(0, "  snare  ", error)) << error;
    EXPECT_TRUE(temp.file("snare.wav").existsAsFile());
    EXPECT_FALSE(kick.exists());
    for (int p : {0, 1})
    {
        EXPECT_EQ(pads.pad(p).path, temp.file("snare.wav").getFullPathName());
        EXPECT_EQ(pads.pad(p).name, "snare");
    }
    // The slash is taken out of the name and not read as a folder, so the file stays where it is
    // and becomes ab.wav.
    ASSERT_TRUE(pads.renameSampleFile(0, "a/b", error));
    EXPECT_TRUE(temp.file("ab.wav").existsAsFile());
    // A change of case alone is a rename too: the name on disk is the one typed.
    EXPECT_TRUE(pads.renameSampleFile(0, "AB", error)) << error;
    // The two files are AB.wav and taken.wav. A third would mean that the rename had copied the
    // file instead of moving it.
    EXPECT_EQ(temp.folder.findChildFiles(juce::File::findFiles, false, "*.wav").size(), 2);
    EXPECT_TRUE(temp.file("AB.wav").existsAsFile());
    EXPECT_FALSE(temp.file("ab.wav").existsAsFile());
    EXPECT_EQ(pads.pad(1).name, "AB");

    struct Failure
    {
        juce::String name, error;
    };
    // The second name has nothing left once its spaces and forbidden characters are removed, so it
    // counts as empty. After either failure the file must still be there under its old name.
    for (const auto& f : {Failure{"taken", "A file named \"taken.wav\" already exists in that folder."},
                          Failure{" ?* ", "Enter a file name."}})
    {
        EXPECT_FALSE(pads.renameSampleFile(0, f.name, error)) << f.name;
        EXPECT_EQ(error, f.error);
        EXPECT_TRUE(temp.file("AB.wav").existsAsFile());
    }
    temp.file("AB.wav").deleteFile();
    EXPECT_FALSE(pads.renameSampleFile(0, "x", error));
    EXPECT_EQ(error, "The sample file no longer exists on disk.");
}

// Guards against a rename that only changes the case ("Kick" to "kick") being taken as no change.
TEST(SamplePadsSamples, ACaseOnlyRenameChangesTheNameOnDisk)
{
    TempFolder temp;
    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(3, constantFile(temp.file("Kick.wav"), 0.5f)));
    juce::String error;
    ASSERT_TRUE(pads.renameSampleFile(3, "kick", error)) << error;
    // The folder listing gives the name as stored. Asking whether kick.wav exists would also
    // succeed for Kick.wav on a file system that ignores case.
    const auto names = temp.folder.findChildFiles(juce::File::findFiles, false);
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0].getFileName(), "kick.wav");
    EXPECT_EQ(pads.pad(3).path, temp.file("kick.wav").getFullPathName());
    EXPECT_EQ(pads.pad(3).name, "kick");
    EXPECT_TRUE(pads.renameSampleFile(3, "kick", error)) << "the same name changes nothing";
    EXPECT_TRUE(temp.file("kick.wav").existsAsFile());
}

TEST(SamplePadsSamples, ARecordingIsWrittenTrimmedAndLoadedOntoItsPad)
{
    for (bool float32 : {true, false})
    {
        TempFolder temp;
        SamplePads pads;
        pads.setRecordingFolder(temp.file("Recording"));
        pads.setRecord32Float(float32);
        pads.setSampleRate(48000.0);
        ASSERT_TRUE(pads.startPadRecording(6, 5001));
        // Two seconds with sound from 0.5 s to 1.0 s.
        std::vector<float> left(96000, 0.0f), right(96000, 0.0f);
        for (int i = 24000; i < 48000; ++i)
            left[(size_t) i] = right[(size_t) i] = 0.25f;
        capture(pads, left, right);
        juce::String error;
        ASSERT_EQ(pads.finishPadRecording(error), 6) << error;
        EXPECT_EQ(pads.getRecordState(), SamplePads::recordIdle);
        EXPECT_TRUE(pads.recordedLeft().empty());
        const auto files =
            pads.getRecordingFolder().findChildFiles(juce::File::findFiles, false, "Rec_*.wav");
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(pads.pad(6).path, files[0].getFullPathName());
        const auto& s = *pads.pad(6).sampleRef;
        // The file runs from 240 frames before the first sounding frame to 1440 after the last:
        // 23760 to 49439, which is 25,680 frames with both ends. The first sounding frame, 24000,
        // therefore lands at 24000 - 23760 = 240, and frame 239 is still silent.
        EXPECT_EQ(s.length, (47999 + 1440) - (24000 - 240) + 1);
        EXPECT_FLOAT_EQ(s.left[240], 0.25f);
        EXPECT_EQ(s.left[239], 0.0f);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(files[0].createInputStream().release(), true));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->bitsPerSample, float32 ? 32u : 24u);
        EXPECT_EQ(reader->usesFloatingPointData, float32);
        EXPECT_EQ(reader->numChannels, 2u);
    }
}

TEST(SamplePadsSamples, ShortOrSilentRecordings)
{
    TempFolder temp;
    SamplePads pads;
    pads.setRecordingFolder(temp.file("Recording"));
    pads.setSampleRate(1000.0);
    ASSERT_TRUE(pads.startPadRecording(0, 5001));
    // The recording is loud, so its length of 63 frames is the reason it is dropped. No error is
    // expected: the result is -1 and not even the folder is made.
    capture(pads, std::vector<float>(63, 0.5f), std::vector<float>(63, 0.5f));
    juce::String error;
    EXPECT_EQ(pads.finishPadRecording(error), -1);
    EXPECT_FALSE(pads.getRecordingFolder().exists()) << "nothing written";
    EXPECT_EQ(pads.getRecordState(), SamplePads::recordIdle);

    ASSERT_TRUE(pads.startPadRecording(1, 5001));
    // Long enough but silent: with no sound to trim to, all 500 frames are kept.
    capture(pads, std::vector<float>(500, 0.0f), std::vector<float>(500, 0.0f));
    ASSERT_EQ(pads.finishPadRecording(error), 1);
    EXPECT_EQ(pads.pad(1).sampleRef->length, 500) << "silence is written whole";
    EXPECT_EQ(pads.finishPadRecording(error), -1) << "nothing captured any more";
}

// Guards against two recordings of the same second sharing one file name, the second replacing the first.
TEST(SamplePadsSamples, RecordingsOfTheSameSecondGetDistinctNames)
{
    TempFolder temp;
    SamplePads pads;
    pads.setRecordingFolder(temp.file("Recording"));
    pads.setSampleRate(1000.0);
    juce::StringArray paths;
    for (int take = 0; take < 3; ++take)
    {
        ASSERT_TRUE(pads.startPadRecording(take, 5001));
        // The left level differs between takes (0.1, 0.2, 0.3), so a file written over by a later
        // take shows in the audio as well as in the path.
        capture(pads, std::vector<float>(200, 0.1f * (float) (take + 1)), std::vector<float>(200, 0.1f));
        juce::String error;
        ASSERT_EQ(pads.finishPadRecording(error), take) << error;
        paths.addIfNotAlreadyThere(pads.pad(take).path);
    }
    EXPECT_EQ(paths.size(), 3);
    for (int take = 0; take < 3; ++take)
        EXPECT_NEAR(pads.pad(take).sampleRef->left[100], 0.1f * (float) (take + 1), 1e-6f)
            << "every take kept its own audio";
}

// Guards against a recording that cannot be written staying captured, to be retried on every view tick.
TEST(SamplePadsSamples, ARecordingThatCannotBeWrittenIsReportedAndTheRecorderGoesIdle)
{
    TempFolder temp;
    SamplePads pads;
    temp.file("Recording").replaceWithText("a file where the folder should be");
    pads.setRecordingFolder(temp.file("Recording"));
    pads.setSampleRate(1000.0);
    ASSERT_TRUE(pads.startPadRecording(4, 5001));
    capture(pads, std::vector<float>(300, 0.3f), std::vector<float>(300, 0.3f));
    juce::String error;
    EXPECT_EQ(pads.finishPadRecording(error), -1);
    EXPECT_TRUE(error.contains("recording")) << error;
    EXPECT_EQ(pads.getRecordState(), SamplePads::recordIdle);
    EXPECT_TRUE(pads.recordedLeft().empty());
    EXPECT_EQ(pads.pad(4).sample.load(), nullptr);

    // This folder could be written to, so -1 here shows that the captured audio was given up and
    // not kept for another try.
    pads.setRecordingFolder(temp.file("Elsewhere"));
    EXPECT_EQ(pads.finishPadRecording(error), -1) << "nothing is left to write";
    EXPECT_TRUE(pads.startPadRecording(4, 5001)) << "the pad records anew";
}

// Guards against a channel numbered 100 or more being recorded from another channel's signal.
TEST(SamplePadsSamples, RecordingSourceIdsNameTheirOwnChannel)
{
    for (int type = 0; type <= 4; ++type)
        for (int number : {1, 2, 50, 99})
        {
            // The id is made by one class and decoded by another, and the two must agree: type and
            // number have to come back unchanged up to number 99.
            const int id = SamplePads::recordSourceIdOf(type, number);
            ChannelType decodedType{};
            int decodedNumber = 0;
            ASSERT_TRUE(IoRouting::recordingChannel(id, decodedType, decodedNumber)) << type << " " << number;
            EXPECT_EQ((int) decodedType, type);
            EXPECT_EQ(decodedNumber, number);
        }
    for (int number : {0, 100, 101, 150, 400})
        for (int type = 0; type <= 4; ++type)
            EXPECT_EQ(SamplePads::recordSourceIdOf(type, number), 0)
                << "a number the ids cannot name is not offered: " << type << " " << number;
    // Types run from 0 to 4. Like a number outside 1 to 99, type 5 gives id 0, which
    // startPadRecording refuses as a source.
    EXPECT_EQ(SamplePads::recordSourceIdOf(5, 1), 0);
    SamplePads pads;
    EXPECT_FALSE(pads.startPadRecording(0, SamplePads::recordSourceIdOf(0, 100)));
}
