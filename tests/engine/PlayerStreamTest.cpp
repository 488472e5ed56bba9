/*
 * Runs PlayerStream against files written on the spot and compares what it serves, frame by frame,
 * with a reference decode or the source audio. A stream fills in the background, so the tests
 * poll: they wait for a length or a failure, store a wanted position to make the producer move,
 * and wait again for frames to appear. Further tests feed it damaged, hostile or soundless files
 * and check that it fails, shortens its length or plays silence. Hand-built MPEG-4 boxes supply
 * the movie headers for the duration tests.
 */
#include <gtest/gtest.h>

#include "engine/PlayerStream.h"
#include "platform/MFReader.h"
#include "support/HostileSoundFiles.h"
#include "support/MediaEncoder.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

namespace
{
template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 10000)
{
    // The condition is tested before the clock, so one that already holds succeeds without
    // sleeping. One that never holds costs the whole timeout, 10 seconds by default, and then
    // gives false rather than hanging the test run.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep(2);
    }
    return true;
}

bool opened(PlayerStream& s)
{
    // A failed stream counts as opened too, which ends the wait early. Callers that need a
    // playable stream must check the failed flag themselves.
    return waitFor([&] { return s.failed.load() || s.length.load() > 0; });
}

/** Largest difference between the stream's frames [start, start + count) and the expected audio; a
    frame that never becomes available counts as 1e9. */
float worstDifference(PlayerStream& s, const juce::AudioBuffer<float>& expected, int start, int count)
{
    // This never moves wantedPosition. The caller has to place it so that the producer can reach
    // the whole range; otherwise the first frame that stays away uses up the timeout and ends the
    // comparison.
    float worst = 0.0f;
    // One channel gives index 0 and two give index 1, so a mono reference is compared with both
    // sides of the stream.
    const int rightChannel = juce::jmin(1, expected.getNumChannels() - 1);
    for (int i = start; i < start + count; ++i)
    {
        float l = 0.0f, r = 0.0f;
        if (!waitFor([&] { return s.sampleAt(i, l, r); }))
            return 1.0e9f;
        worst = std::max({worst, std::abs(l - expected.getSample(0, i)),
                          std::abs(r - expected.getSample(rightChannel, i))});
    }
    return worst;
}

juce::AudioBuffer<float> readWithFramework(const juce::File& file)
{
    juce::WavAudioFormat wav;
    // The reader takes over the released input stream, and the `true` has it deleted as well when
    // no reader can be made. A file that can't be read gives an empty buffer, which the callers'
    // check of the frame count can catch.
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    return reader != nullptr ? readAll(*reader) : juce::AudioBuffer<float>();
}

struct WavCase
{
    int channels;
    int bits;
};

class PlayerStreamWav : public ::testing::TestWithParam<WavCase>
{
};

TEST_P(PlayerStreamWav, StreamsEveryFrameExactlyAsTheFileHoldsIt)
{
    TempFolder folder;
    const auto file = folder.file("noise.wav");
    const int frames = 3 * 44100 + 123; // several chunks and a partial one
    ASSERT_TRUE(writeWav(file, noise(GetParam().channels, frames), 44100.0, GetParam().bits));
    // The reference is the file read back, not the noise that went in: storing at 16 or 24 bits
    // rounds the samples, and the comparison below allows no difference at all.
    const auto expected = readWithFramework(file);
    ASSERT_EQ(expected.getNumSamples(), frames);

    PlayerStream stream(file.getFullPathName());
    ASSERT_TRUE(opened(stream));
    EXPECT_FALSE(stream.failed.load());
    EXPECT_EQ(stream.sampleRate.load(), 44100.0);
    EXPECT_EQ(stream.length.load(), frames);
    // A mono file plays on both sides: `expected` has its left channel in both.
    EXPECT_EQ(worstDifference(stream, expected, 0, frames), 0.0f);
    float l = 0.0f, r = 0.0f;
    // Frames count from 0, so with 132423 of them the last is 132422 and this index is the first
    // one past the end.
    EXPECT_FALSE(stream.sampleAt(frames, l, r));
}

INSTANTIATE_TEST_SUITE_P(Formats, PlayerStreamWav,
                         ::testing::Values(WavCase{2, 32}, WavCase{1, 16}, WavCase{2, 24}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names; WavCase{2, 32} becomes "2ch32bit".
                             return std::to_string(info.param.channels) + "ch" +
                                    std::to_string(info.param.bits) + "bit";
                         });

TEST(PlayerStream, CompressedFilesStreamExactlyWhatTheReaderDecodes)
{
    TempFolder folder;
    const auto sine = sineAfterSilence(2 * 44100, 44100.0, 441.0, 1000);
    for (auto [codec, name] : {std::pair{"aac", "song.m4a"}, std::pair{"libmp3lame", "song.mp3"}})
    {
        const auto file = folder.file(name);
        ASSERT_TRUE(encodeMediaFile(file, codec, sine, 44100));
        auto reader = MFReader::open(file);
        ASSERT_NE(reader, nullptr);
        // Lossy codecs change the samples, so the reference is a direct decode of the same file
        // rather than the sine. The sine serves only to check the timing further down.
        const auto direct = readAll(*reader);

        PlayerStream stream(file.getFullPathName());
        ASSERT_TRUE(opened(stream));
        EXPECT_EQ(stream.length.load(), direct.getNumSamples()) << name;
        EXPECT_EQ(worstDifference(stream, direct, 0, direct.getNumSamples()), 0.0f) << name;
        // The onset lands where it was encoded, as in the WAV.
        float l = 0.0f, r = 0.0f;
        // The comparison above has already waited for these frames, so sampleAt is asked just once
        // for each. If none of the first 3000 reaches 0.1, the onset stays at -1.
        int onset = -1;
        for (int i = 0; i < 3000 && onset < 0; ++i)
            if (stream.sampleAt(i, l, r) && std::abs(l) >= 0.1f)
                onset = i;
        // Coding alters the waveform a little, so the crossing of 0.1 may move by up to 3 frames;
        // padding left in by a decoder would move it much further.
        EXPECT_NEAR(onset, firstAbove(sine.getReadPointer(0), sine.getNumSamples(), 0.1f), 3) << name;
    }
}

// One jump back from the 25 second mark. Going back 20 seconds lands at 5 s, where the old
// position is expected to be dropped; going back 5 lands at 20 s, where it should still be there.
struct JumpCase
{
    int backSeconds;
    bool oldPositionStaysBuffered;
};

class PlayerStreamJump : public ::testing::TestWithParam<JumpCase>
{
};

TEST_P(PlayerStreamJump, ABackwardJumpRefillsFromTheNewPositionAndKeepsNearbyChunks)
{
    TempFolder folder;
    const auto file = folder.file("long.wav");
    const int rate = 48000;
    ASSERT_TRUE(writeWav(file, noise(1, 37 * rate), rate, 16));
    const auto expected = readWithFramework(file);

    PlayerStream stream(file.getFullPathName());
    ASSERT_TRUE(opened(stream));
    const juce::int64 before = 25 * rate;
    float l = 0.0f, r = 0.0f;
    stream.wantedPosition.store(before);
    // Waiting for the last frame of the look-ahead makes sure that the buffer is full before the
    // jump. That frame must exist: the file has 1,776,000 frames and `before` is 1,200,000, so a
    // maxAhead above 576,000 would make this wait time out.
    ASSERT_TRUE(waitFor([&] { return stream.sampleAt(before + PlayerStream::maxAhead - 1, l, r); }));

    const juce::int64 after = before - GetParam().backSeconds * rate;
    stream.wantedPosition.store(after);
    EXPECT_EQ(worstDifference(stream, expected, (int) after, 200000), 0.0f);
    // The producer settles once it has decoded as far ahead of the new position as it goes.
    ASSERT_TRUE(waitFor([&] { return stream.sampleAt(after + PlayerStream::maxAhead - 1, l, r); }));
    // The frame asked for is 1,201,000. After the 20 second jump it lies 961,000 frames ahead of
    // the new position, after the 5 second jump only 241,000. The check must come after the
    // producer has settled, or it could see chunks that are about to go.
    EXPECT_EQ(stream.sampleAt(before + 1000, l, r), GetParam().oldPositionStaysBuffered);
    EXPECT_FALSE(stream.failed.load());
}

INSTANTIATE_TEST_SUITE_P(Jumps, PlayerStreamJump, ::testing::Values(JumpCase{20, false}, JumpCase{5, true}),
                         [](const auto& info)
                         { return "Back" + std::to_string(info.param.backSeconds) + "s"; });

TEST(PlayerStream, FlacFilesStreamEveryFrameAndAUsersSeekLandsOnTheRightFrames)
{
    TempFolder folder;
    const auto file = folder.file("long.flac");
    const int rate = 48000;
    const int frames = 37 * rate; // far longer than the producer buffers, so a seek has to seek
    // The stream is compared with this very buffer, without reading the file back, so its values
    // have to survive 16-bit storage unchanged.
    const auto audio = steppedNoise(2, frames, 16, 21);
    ASSERT_TRUE(writeFlac(file, audio, rate, 16));

    PlayerStream stream(file.getFullPathName());
    ASSERT_TRUE(opened(stream));
    EXPECT_FALSE(stream.failed.load());
    EXPECT_EQ(stream.length.load(), frames);
    EXPECT_EQ(worstDifference(stream, audio, 0, 3 * 65536), 0.0f)
        << "across the pads' and the chunks' blocks";
    // Far ahead of what is buffered, back behind it, and up to the end.
    for (const int at : {25 * rate, 12 * rate + 77, 36 * rate})
    {
        // The targets are frames 1,200,000, 576,077 and 1,728,000; the extra 77 keeps the middle
        // one off a round position. Even the last leaves 48,000 frames to the end, so 20,000 are
        // compared each time.
        stream.wantedPosition.store(at);
        EXPECT_EQ(worstDifference(stream, audio, at, juce::jmin(20000, frames - at)), 0.0f) << at;
    }
    EXPECT_FALSE(stream.failed.load());
    EXPECT_EQ(stream.length.load(), frames);
}

TEST(PlayerStream, AFlacFileThatSentTheSeekIntoAnEndlessLoopFails)
{
    // Guards against the 212-byte file on which libFLAC's seek, asked for at the second chunk, never
    // returned: the producer hung, and so did whoever ended the stream.
    TempFolder folder;
    const auto file = folder.file("endless-seek.flac");
    ASSERT_TRUE(HostileSoundFiles::fromSampleCorpus(file, "endless-seek-flac"));
    PlayerStream stream(file.getFullPathName());
    EXPECT_TRUE(waitFor([&] { return stream.failed.load(); })) << "it holds no frame";
}

/** Rewrites the size of the WAV file's data chunk. */
void patchDataSize(const juce::File& file, juce::uint32 size)
{
    // The whole file is loaded, changed in memory and written back. Only the data chunk's own size
    // changes; the RIFF size at the start stays as it was.
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    auto* bytes = static_cast<char*>(data.getData());
    // The search begins after the 12 bytes of RIFF header and goes byte by byte, stopping at the
    // first match, so audio that happens to spell the same letters later on is left alone. The
    // bound keeps the four size bytes inside the buffer.
    for (size_t i = 12; i + 8 <= data.getSize(); ++i)
        if (std::memcmp(bytes + i, "data", 4) == 0)
        {
            // WAV sizes are little-endian: 204000 is 0x00031CE0 and is written as E0 1C 03 00.
            for (int b = 0; b < 4; ++b)
                bytes[i + 4 + (size_t) b] = (char) ((size >> (8 * b)) & 0xff);
            break;
        }
    file.replaceWithData(data.getData(), data.getSize());
}

TEST(PlayerStream, AFileShorterThanItsHeaderEndsAtItsRealEnd)
{
    // Guards against a header's length making a stream that plays on past its data (or endlessly).
    TempFolder folder;
    const int frames = 50000;
    // A stereo 16-bit frame takes 4 bytes. The first claim is 204,000 bytes where 200,000 exist,
    // the second over a billion frames.
    const juce::uint32 claims[] = {(juce::uint32)(frames + 1000) * 4, 0xFFFFFFF0u};
    for (auto claimed : claims)
    {
        const auto file = folder.file("short.wav");
        const auto audio = noise(2, frames);
        ASSERT_TRUE(writeWav(file, audio, 44100.0, 16));
        // The reference has to be read before the header is changed, while the file still
        // describes itself correctly.
        const auto expected = readWithFramework(file);
        patchDataSize(file, claimed);

        PlayerStream stream(file.getFullPathName());
        ASSERT_TRUE(opened(stream));
        ASSERT_FALSE(stream.failed.load());
        // The first length may still be too long, but a file can't be credited with more frames
        // than it has bytes. Once the real end is found, the length has to come down to 50000.
        EXPECT_LE(stream.length.load(), file.getSize()) << claimed;
        EXPECT_TRUE(waitFor([&] { return stream.length.load() == frames; })) << stream.length.load();
        EXPECT_EQ(worstDifference(stream, expected, frames - 500, 500), 0.0f);
    }
}

TEST(PlayerStream, RatesBeyondRealFilesAndOverlongChunksFail)
{
    // Guards against a header's rate of a million hertz being played, and against a `smpl` chunk of
    // 4 GiB that the framework's reader allocated whole (and read through a null pointer where it failed).
    TempFolder folder;
    ASSERT_TRUE(
        HostileSoundFiles::save(folder.file("fast.wav"), HostileSoundFiles::wavClaimingEndlessData(1000000)));
    ASSERT_TRUE(HostileSoundFiles::save(folder.file("smpl.wav"), HostileSoundFiles::wavWithHugeSmpl()));
    // In a FLAC header the rate has 20 bits and the number of samples 36, so these are the largest
    // values the two fields can hold.
    ASSERT_TRUE(HostileSoundFiles::flacClaiming(folder.file("fast.flac"), noise(2, 300), 1048575,
                                                ((juce::uint64) 1 << 36) - 1));
    for (auto name : {"fast.wav", "smpl.wav", "fast.flac"})
    {
        PlayerStream stream(folder.file(name).getFullPathName());
        EXPECT_TRUE(waitFor([&] { return stream.failed.load(); })) << name;
        // A failed stream reports a length of -1, so code that looks only for a length above 0
        // would wait for ever.
        EXPECT_EQ(stream.length.load(), -1) << name;
    }
    // The counterpart to fast.wav: the same kind of endless claim at an ordinary rate must play.
    // It shows that the claim alone is no reason to fail, and the length settles at 100 frames.
    ASSERT_TRUE(HostileSoundFiles::save(folder.file("endless.wav"),
                                        HostileSoundFiles::wavClaimingEndlessData(48000)));
    PlayerStream endless(folder.file("endless.wav").getFullPathName());
    ASSERT_TRUE(opened(endless));
    EXPECT_FALSE(endless.failed.load());
    EXPECT_TRUE(waitFor([&] { return endless.length.load() == 100; })) << endless.length.load();
}

TEST(PlayerStream, UnreadableFilesFail)
{
    TempFolder folder;
    folder.file("text.wav").replaceWithText("RIFF but not really");
    folder.file("text.mp3").replaceWithText("no frames here");
    folder.file("notes.txt").replaceWithText("not media");
    // The last name is never written, so a path without a file must also end in the failed flag.
    for (auto name : {"text.wav", "text.mp3", "notes.txt", "missing.wav"})
    {
        PlayerStream stream(folder.file(name).getFullPathName());
        EXPECT_TRUE(waitFor([&] { return stream.failed.load(); })) << name;
        EXPECT_EQ(stream.length.load(), -1) << name;
    }
}

/** Big-endian writers for hand-made MPEG-4 boxes. */
struct Boxes
{
    juce::MemoryOutputStream out;

    // Takes 64 bits so that sizes and durations can be passed without casts; only the low 32 bits
    // are written.
    void u32(juce::uint64 v) { out.writeIntBigEndian((int) (juce::uint32) v); }
    void u64(juce::uint64 v) { out.writeInt64BigEndian((juce::int64) v); }
    void box(const char* type, const std::function<void(Boxes&)>& body, bool largeSize = false)
    {
        // The size stands in front of the contents, so the body is first written to a writer of
        // its own and then copied behind the header.
        Boxes inner;
        body(inner);
        const auto payload = inner.out.getDataSize();
        if (largeSize)
        {
            // A 32-bit size of 1 announces a 64-bit size after the type, which makes the header 16
            // bytes instead of 8. Four bytes of payload give a box size of 20 in this form and 12
            // in the short one.
            u32(1);
            out.write(type, 4);
            u64(payload + 16);
        }
        else
        {
            u32(payload + 8);
            out.write(type, 4);
        }
        out.write(inner.out.getData(), payload);
    }
    void mvhd(int version, juce::uint64 timeScale, juce::uint64 duration)
    {
        box("mvhd",
            [&](Boxes& b)
            {
                // The version is the top byte of this word and the flags are the other three.
                // Version 1 widens the two dates and the duration to 64 bits, while the time scale
                // stays at 32.
                b.u32((juce::uint32) version << 24);
                if (version == 1)
                {
                    b.u64(0);
                    b.u64(0);
                    b.u32(timeScale);
                    b.u64(duration);
                }
                else
                {
                    b.u32(0);
                    b.u32(0);
                    b.u32(timeScale);
                    b.u32(duration);
                }
                b.u32(0x00010000);
            });
    }
    void ftyp()
    {
        box("ftyp",
            [](Boxes& b)
            {
                b.out.write("isom", 4);
                b.u32(0);
            });
    }
    bool save(const juce::File& file) { return file.replaceWithData(out.getData(), out.getDataSize()); }
};

TEST(PlayerStream, Mp4DurationComesFromTheMovieHeader)
{
    TempFolder folder;
    auto filler = [](Boxes& b) { b.u32(0); };
    struct Case
    {
        const char* name;
        std::function<void(Boxes&)> build;
        double seconds;
    };
    // Seconds are duration over time scale: 2500 / 1000 is 2.5. In the version 1 case the duration
    // is 2^32, whose low half is 0 and high half 1, so a reader taking only 32 bits can't arrive
    // at 4294967.296. Headers that can't be followed are expected to give 0.
    const Case cases[] = {
        {"version 0",
         [](Boxes& b)
         {
             b.ftyp();
             b.box("moov", [](Boxes& m) { m.mvhd(0, 1000, 2500); });
         },
         2.5},
        {"version 1 reads 64 bits",
         [](Boxes& b) { b.box("moov", [](Boxes& m) { m.mvhd(1, 1000, 0x100000000ull); }); }, 4294967.296},
        {"64-bit box size and other children first",
         [&](Boxes& b)
         {
             b.ftyp();
             b.box("free", filler);
             b.box(
                 "moov",
                 [&](Boxes& m)
                 {
                     m.box("trak", filler);
                     m.mvhd(0, 600, 1200);
                 },
                 true);
         },
         2.0},
        {"no movie header", [&](Boxes& b) { b.box("moov", [&](Boxes& m) { m.box("trak", filler); }); }, 0.0},
        {"zero time scale", [](Boxes& b) { b.box("moov", [](Boxes& m) { m.mvhd(0, 0, 2500); }); }, 0.0},
        {"box smaller than its header",
         [](Boxes& b)
         {
             // A size of 4 doesn't even cover the 8 bytes of its own header, so there is no
             // telling where the next box begins; the valid movie header behind it must not be
             // used.
             b.u32(4);
             b.out.write("free", 4);
             b.box("moov", [](Boxes& m) { m.mvhd(0, 1000, 2500); });
         },
         0.0},
        {"box running past the end",
         [](Boxes& b)
         {
             // The whole file has 48 bytes, so a box of 1000 runs past its end.
             b.u32(1000);
             b.out.write("free", 4);
             b.box("moov", [](Boxes& m) { m.mvhd(0, 1000, 2500); });
         },
         0.0},
    };
    for (const auto& c : cases)
    {
        Boxes boxes;
        c.build(boxes);
        const auto file = folder.file("case.mp4");
        ASSERT_TRUE(boxes.save(file));
        EXPECT_DOUBLE_EQ(mp4DurationSeconds(file), c.seconds) << c.name;
    }
}

TEST(PlayerStream, AVideoWithoutSoundIsASilentStreamOfItsDuration)
{
    TempFolder folder;
    Boxes boxes;
    boxes.ftyp();
    boxes.box("moov", [](Boxes& m) { m.mvhd(0, 1000, 2500); });
    // These 4096 bytes also matter for the length. The next test limits a stream to 1024 frames
    // per byte of file, and the 56 bytes written so far would allow only 57,344 frames, fewer than
    // the 120,000 expected below.
    boxes.box("mdat", [](Boxes& b) { // stands in for the pictures
        for (int i = 0; i < 1024; ++i)
            b.u32(0);
    });
    const auto file = folder.file("picture only.mp4");
    ASSERT_TRUE(boxes.save(file));

    PlayerStream stream(file.getFullPathName());
    ASSERT_TRUE(opened(stream));
    EXPECT_FALSE(stream.failed.load());
    EXPECT_EQ(stream.sampleRate.load(), 48000.0);
    // 2.5 seconds at 48000 Hz.
    EXPECT_EQ(stream.length.load(), 120000);
    // Both start at 1, so the zeros below can only come from sampleAt.
    float l = 1.0f, r = 1.0f;
    EXPECT_TRUE(waitFor([&] { return stream.sampleAt(119999, l, r); }));
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
}

TEST(PlayerStream, AnEndlessMovieHeaderIsClampedToWhatTheFileCouldHold)
{
    // Guards against a 64-bit duration overflowing the length or making an endless silent stream.
    TempFolder folder;
    Boxes boxes;
    // With a time scale of 1 this is 2^63 - 1 seconds, and multiplying it by any usual sample rate
    // overflows 64 bits.
    boxes.box("moov", [](Boxes& m) { m.mvhd(1, 1, 0x7FFFFFFFFFFFFFFFull); });
    const auto file = folder.file("endless.mov");
    ASSERT_TRUE(boxes.save(file));

    PlayerStream stream(file.getFullPathName());
    ASSERT_TRUE(opened(stream));
    // Above 0 rules out a product that wrapped to a negative number. The upper limit for this
    // 52-byte file is 53,248 frames.
    EXPECT_GT(stream.length.load(), 0);
    EXPECT_LE(stream.length.load(), file.getSize() * 1024);
}
} // namespace
