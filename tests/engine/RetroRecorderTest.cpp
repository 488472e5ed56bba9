#include <gtest/gtest.h>

#include <numeric>

#include <sys/resource.h>

#include "engine/IoRouting.h"
#include "engine/RetroRecorder.h"
#include "support/FileSizeLimit.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
/** Writes `total` samples in blocks, sample i holding the value i (left) and -i (right). */
void writeCounter(RetroRecorder& recorder, juce::int64 total, int block = 512, juce::int64 from = 0)
{
    std::vector<float> left((size_t) block), right((size_t) block);
    for (juce::int64 done = 0; done < total;)
    {
        const int n = (int) juce::jmin<juce::int64>(block, total - done);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = (float) (from + done + i);
            right[(size_t) i] = -(float) (from + done + i);
        }
        recorder.write(left.data(), right.data(), n);
        done += n;
    }
}

TEST(RetroRecorder, CapacityIsThreeHundredAndFourSecondsAtTheRate)
{
    const std::pair<double, int> cases[] = {
        {44100.0, 13406400}, {48000.0, 14592000}, {96000.0, 29184000}, {1000.0, 0}, {0.0, 0}, {1.0e7, 0}};
    for (auto [rate, capacity] : cases)
        EXPECT_EQ(RetroRecorder::capacityFor(rate), capacity) << rate;
}

TEST(RetroRecorder, HoldsExactlyTheLastThreeHundredAndFourSeconds)
{
    RetroRecorder recorder;
    ASSERT_TRUE(recorder.prepare(48000.0));
    const juce::int64 written = 305 * 48000;
    writeCounter(recorder, written);

    ASSERT_EQ(recorder.currentRing()->capacity, 14592000);
    auto take = recorder.takeNewest(1LL << 40);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->sampleRate, 48000.0);
    // A copy of the whole ring leaves out the oldest half second, where the block may be writing.
    ASSERT_EQ(take->audio.getNumSamples(), 14592000 - 24000);
    // The oldest sample kept is the one written 1.5 seconds in; the newest is the last one.
    EXPECT_EQ(take->audio.getSample(0, 0), 72000.0f);
    EXPECT_EQ(take->audio.getSample(1, 0), -72000.0f);
    EXPECT_EQ(take->audio.getSample(0, take->audio.getNumSamples() - 1), (float) (written - 1));
    bool continuous = true;
    for (int i = 1; i < take->audio.getNumSamples() && continuous; ++i)
        continuous = take->audio.getSample(0, i) == take->audio.getSample(0, i - 1) + 1.0f;
    EXPECT_TRUE(continuous);

    auto lastSecond = recorder.takeNewest(48000);
    ASSERT_NE(lastSecond, nullptr);
    EXPECT_EQ(lastSecond->audio.getSample(0, 0), (float) (written - 48000));
}

/** Minor page faults the calling thread has taken so far. */
long threadMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

TEST(RetroRecorder, WritingAFreshRingTakesNoPageFaults)
{
    // Guards against a ring mapped lazily, whose every new page faulted on the audio thread for the first
    // five minutes after a device start.
    RetroRecorder recorder;
    ASSERT_TRUE(recorder.prepare(48000.0));
    constexpr int block = 256;
    std::vector<float> left((size_t) block, 0.25f), right((size_t) block, -0.25f);
    recorder.write(left.data(), right.data(), block); // the code and the source blocks themselves

    // Thirty seconds of blocks cover about 1400 pages of each channel.
    const long before = threadMinorFaults();
    for (int b = 0; b < 30 * 48000 / block; ++b)
        recorder.write(left.data(), right.data(), block);
    const long faults = threadMinorFaults() - before;
    EXPECT_LE(faults, 8);
    EXPECT_EQ(recorder.currentRing()->writeCount.load(), (juce::int64)(30 * 48000 / block + 1) * block);
}

TEST(RetroRecorder, AWriteAcrossTheEndSplitsBetweenTheEndAndTheStart)
{
    RetroRecorder recorder;
    ASSERT_TRUE(recorder.prepare(1001.0));
    const auto* ring = recorder.currentRing();
    ASSERT_NE(ring, nullptr);
    const int capacity = ring->capacity;
    ASSERT_EQ(capacity, 304304);

    writeCounter(recorder, capacity - 100, 4096);
    writeCounter(recorder, 512, 512, capacity - 100);
    EXPECT_EQ(ring->writeCount.load(), (juce::int64) capacity + 412);
    // 100 samples at the end of the buffer, 412 at its start.
    EXPECT_EQ(ring->audio.getSample(0, capacity - 100), (float) (capacity - 100));
    EXPECT_EQ(ring->audio.getSample(0, capacity - 1), (float) (capacity - 1));
    EXPECT_EQ(ring->audio.getSample(0, 0), (float) capacity);
    EXPECT_EQ(ring->audio.getSample(0, 411), (float) (capacity + 411));
    EXPECT_EQ(ring->audio.getSample(1, 411), -(float) (capacity + 411));
    EXPECT_EQ(ring->audio.getSample(0, 412), 412.0f); // older material beyond the write position

    auto take = recorder.takeNewest(1000);
    ASSERT_NE(take, nullptr);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(take->audio.getSample(0, i), (float) (capacity + 412 - 1000 + i)) << i;
}

TEST(RetroRecorder, WritesWithoutRightSignalStoreTheLeftInBoth)
{
    RetroRecorder recorder;
    ASSERT_TRUE(recorder.prepare(8000.0));
    std::vector<float> left(300);
    std::iota(left.begin(), left.end(), 1.0f);
    recorder.write(left.data(), nullptr, 300);
    recorder.write(nullptr, left.data(), 300); // no left signal: nothing
    recorder.write(left.data(), left.data(), 0);

    auto take = recorder.takeNewest(1000);
    ASSERT_NE(take, nullptr);
    ASSERT_EQ(take->audio.getNumSamples(), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(take->audio.getSample(1, i), left[(size_t) i]);
}

TEST(RetroRecorder, RingIsRebuiltOnlyWhenSwitchOrSourceChanges)
{
    RetroRecorder recorder;
    ASSERT_TRUE(recorder.prepare(8000.0));
    const auto* first = recorder.currentRing();
    ASSERT_NE(first, nullptr);

    recorder.setEnabled(true);
    recorder.resetSource(); // already master 1
    EXPECT_EQ(recorder.currentRing(), first);

    recorder.setSource(IoRouting::recordingChannelId(ChannelType::aux, 4));
    const auto* second = recorder.currentRing();
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    recorder.resetSource();
    EXPECT_NE(recorder.currentRing(), second);
    EXPECT_EQ(recorder.source.load(), 0);

    recorder.setEnabled(false);
    EXPECT_EQ(recorder.currentRing(), nullptr);
    std::vector<float> block(64, 1.0f);
    recorder.write(block.data(), block.data(), 64); // no ring: nothing happens
    EXPECT_EQ(recorder.takeNewest(64), nullptr);
    recorder.setEnabled(true);
    EXPECT_NE(recorder.currentRing(), nullptr);
}

TEST(RetroRecorder, ARingThatCannotBeMadeAtDeviceStartLeavesRecordingOffWithoutThrowing)
{
    // Guards against an allocation failure escaping the device's start callback.
    RetroRecorder recorder;
    ASSERT_TRUE(recorder.prepare(8000.0));
    bool result = true;
    EXPECT_NO_THROW(result = recorder.prepare(1.0e7));
    EXPECT_FALSE(result);
    EXPECT_TRUE(recorder.lastBuildFailed.load());
    // The old ring held another rate's material: it is not written on.
    EXPECT_EQ(recorder.currentRing(), nullptr);

    EXPECT_TRUE(recorder.prepare(500.0)); // no ring at this rate is not a failure
    EXPECT_EQ(recorder.currentRing(), nullptr);
    EXPECT_TRUE(recorder.prepare(8000.0));
    EXPECT_FALSE(recorder.lastBuildFailed.load());
    EXPECT_NE(recorder.currentRing(), nullptr);
}

TEST(RetroRecorder, AFailedRebuildKeepsTheOldRing)
{
    RetroRecorder recorder;
    ASSERT_TRUE(recorder.prepare(8000.0));
    const auto* before = recorder.currentRing();
    recorder.sampleRate.store(1.0e7);
    EXPECT_THROW(recorder.rebuild(), std::bad_alloc);
    EXPECT_EQ(recorder.currentRing(), before);
}
TEST(RetroRecorder, ReadFollowsTheRingAndReportsWhatWasLost)
{
    RetroRecorder recorder;
    ASSERT_TRUE(recorder.prepare(48000.0));
    juce::AudioBuffer<float> buffer(2, 1000);
    bool gap = false;
    writeCounter(recorder, 2500);

    juce::int64 position = 700;
    EXPECT_EQ(recorder.read(position, buffer, gap), 1000);
    EXPECT_EQ(position, 1700);
    EXPECT_FALSE(gap);
    EXPECT_EQ(buffer.getSample(0, 0), 700.0f);
    EXPECT_EQ(buffer.getSample(1, 999), -1699.0f);
    EXPECT_EQ(recorder.read(position, buffer, gap), 800);
    EXPECT_EQ(recorder.read(position, buffer, gap), 0) << "nothing new";
    EXPECT_FALSE(gap);

    position = 3000; // ahead of the ring
    EXPECT_EQ(recorder.read(position, buffer, gap), 0);
    EXPECT_EQ(position, 2500);
    EXPECT_TRUE(gap);

    // Far behind: half a second inside the oldest frames still held.
    const auto capacity = (juce::int64) RetroRecorder::capacityFor(48000.0);
    writeCounter(recorder, capacity, 48000, 2500);
    gap = false;
    position = 0;
    EXPECT_EQ(recorder.read(position, buffer, gap), 1000);
    EXPECT_TRUE(gap);
    EXPECT_EQ(buffer.getSample(0, 0), (float) (2500 + 24000)) << "written - capacity + half a second";

    juce::AudioBuffer<float> mono(1, 10);
    EXPECT_EQ(recorder.read(position, mono, gap), 0) << "a buffer needs two channels";
}
} // namespace

TEST(RetroRecorderSave, TheExtensionChoosesTheFormatAndAnEmptyTakeWritesNothing)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("tessaro-retro-save-" + juce::Uuid().toString());
    folder.createDirectory();
    RetroRecorder::Take take;
    take.sampleRate = 48000.0;
    take.audio.setSize(2, 4800);
    for (int k = 0; k < 4800; ++k)
    {
        take.audio.setSample(0, k, 0.25f);
        take.audio.setSample(1, k, -0.5f);
    }
    auto bitsOf = [](const juce::File& file, juce::AudioFormat& format)
    {
        std::unique_ptr<juce::AudioFormatReader> reader(
            format.createReaderFor(file.createInputStream().release(), true));
        return reader != nullptr
                   ? std::pair<int, juce::int64>((int) reader->bitsPerSample, reader->lengthInSamples)
                   : std::pair<int, juce::int64>(0, 0);
    };
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;

    juce::File writtenAs;
    EXPECT_EQ(RetroRecorder::saveToFile(take, folder.getChildFile("Last.mp3"), true, &writtenAs), "");
    EXPECT_EQ(writtenAs, folder.getChildFile("Last.wav")) << "the caller learns the name it got";
    EXPECT_FALSE(folder.getChildFile("Last.mp3").exists());
    EXPECT_EQ(bitsOf(folder.getChildFile("Last.wav"), wav), (std::pair<int, juce::int64>(32, 4800)));

    EXPECT_EQ(RetroRecorder::saveToFile(take, folder.getChildFile("Last.AIFF"), true), "");
    EXPECT_EQ(bitsOf(folder.getChildFile("Last.AIFF"), aiff), (std::pair<int, juce::int64>(24, 4800)));

    // An existing file is replaced by the complete new one.
    const auto existing = folder.getChildFile("Old.wav");
    existing.replaceWithText("old");
    EXPECT_EQ(RetroRecorder::saveToFile(take, existing, false), "");
    EXPECT_EQ(bitsOf(existing, wav), (std::pair<int, juce::int64>(24, 4800)));

    RetroRecorder::Take empty;
    EXPECT_EQ(RetroRecorder::saveToFile(empty, folder.getChildFile("Empty.wav"), false),
              "Nothing has been recorded yet.");
    EXPECT_FALSE(folder.getChildFile("Empty.wav").exists());
    EXPECT_TRUE(folder.findChildFiles(juce::File::findFiles, false, ".*").isEmpty()) << "no temporary left";
    folder.deleteRecursively();
}

TEST(RetroRecorderSave, ADiskThatFillsDuringTheSaveIsAFailureAndLeavesTheOldFile)
{
    // Guards against a file cut short by a full disk being reported as saved and replacing the old one.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("tessaro-retro-full-" + juce::Uuid().toString());
    folder.createDirectory();
    const auto target = folder.getChildFile("Take.wav");
    target.replaceWithText("the earlier take");
    RetroRecorder::Take take;
    take.sampleRate = 48000.0;
    take.audio.setSize(2, 48000);
    take.audio.clear();
    for (rlim_t limit : {(rlim_t) 1000, (rlim_t) 200000})
        EXPECT_TRUE(inChildWithFileSizeLimit(limit,
                                             [&] {
                                                 return RetroRecorder::saveToFile(take, target, true) ==
                                                        "Writing the file failed (disk full?).";
                                             }))
            << limit;
    EXPECT_EQ(target.loadFileAsString(), "the earlier take");
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "*"), 1) << "no part file left";
    folder.deleteRecursively();
}

TEST(RetroRecorder, ACopyWhileTheBlockLapsTheRingKeepsOnlyUntouchedConsecutiveSamples)
{
    // Guards against a take that mixes old and new samples where the block overwrote them mid-copy.
    // The block writes from inside the copy, after it took the write count and before it copied a
    // sample, and overwrites the copy's oldest samples first.
    constexpr double rate = 2000.0; // a small ring, whose half-second slack still exceeds a block
    const int capacity = RetroRecorder::capacityFor(rate);
    const int whole = capacity - (int) (0.5 * rate); // the most a copy keeps: the slack is never kept
    constexpr juce::int64 before = 700000, all = 1LL << 40;
    struct Case
    {
        juce::int64 maxSamples;
        int writtenWhileCopying, kept;
    };
    const Case cases[] = {
        {.maxSamples = all, .writtenWhileCopying = 0, .kept = whole},
        {.maxSamples = all, .writtenWhileCopying = 512, .kept = whole - 512},
        {.maxSamples = all, .writtenWhileCopying = whole - 1, .kept = 1},
        {.maxSamples = all, .writtenWhileCopying = whole, .kept = 0},
        {.maxSamples = all, .writtenWhileCopying = capacity + 1000, .kept = 0},
        // A shorter copy keeps all it took until the block comes within the slack of it.
        {.maxSamples = 100000, .writtenWhileCopying = whole - 100000, .kept = 100000},
        {.maxSamples = 100000, .writtenWhileCopying = whole - 90000, .kept = 90000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.maxSamples << " samples, " << c.writtenWhileCopying << " written");
        RetroRecorder recorder;
        ASSERT_TRUE(recorder.prepare(rate));
        writeCounter(recorder, before);
        const auto ring = recorder.shareRing();
        ASSERT_NE(ring, nullptr);
        ring->positionTakenHook = [&] { writeCounter(recorder, c.writtenWhileCopying, 512, before); };
        const auto take = RetroRecorder::copyNewest(*ring, c.maxSamples);
        ring->positionTakenHook = nullptr;
        if (c.kept == 0)
        {
            EXPECT_TRUE(take == nullptr) << take->audio.getNumSamples() << " samples kept";
            continue;
        }
        ASSERT_NE(take, nullptr);
        const int n = take->audio.getNumSamples();
        EXPECT_EQ(n, c.kept);
        // The newest samples when the copy began, none of those the block wrote during it.
        const auto* left = take->audio.getReadPointer(0);
        const auto* right = take->audio.getReadPointer(1);
        int faults = 0;
        for (int i = 0; i < n; ++i)
            if (left[i] != (float) (before - n + i) || right[i] != -left[i])
                ++faults;
        EXPECT_EQ(faults, 0);
    }

    // A shared ring outlives its replacement: the copy still reads what it held.
    RetroRecorder recorder;
    ASSERT_TRUE(recorder.prepare(rate));
    writeCounter(recorder, 1000);
    const auto ring = recorder.shareRing();
    recorder.setEnabled(false);
    EXPECT_EQ(recorder.currentRing(), nullptr);
    const auto after = RetroRecorder::copyNewest(*ring, 100);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->audio.getNumSamples(), 100);
}
