#include "StreamSimulation.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

#include "jamroom/lib/media/MediaFrames.h"
#include "jamroom/lib/media/ReceiveBuffer.h"
#include "jamroom/lib/media/StreamResampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace norvex::veyra;

namespace
{

constexpr int frame = 120; // 2.5 ms of PCM16

std::vector<uint8_t> pcmPayload(float value)
{
    std::vector<uint8_t> payload(frame * 4);
    const auto v = static_cast<int16_t>(std::lrintf(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    for (int i = 0; i < frame * 2; ++i)
    {
        payload[2 * i] = static_cast<uint8_t>(v & 0xff);
        payload[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
    }
    return payload;
}

/** A PCM16 frame of the sequence whose samples all hold seq / 100, optionally carrying a redundant copy
    of the frame lag before it. */
std::vector<uint8_t> dcFrame(int seq, int redundantLag = 0, float value = -1.0f)
{
    const auto payload = pcmPayload(value >= 0.0f ? value : seq / 100.0f);
    const auto red = pcmPayload((seq - redundantLag) / 100.0f);
    AudioFrame f;
    f.kind = CodecConfig::pcm16;
    f.sequence = static_cast<uint16_t>(seq);
    f.timestamp = static_cast<uint32_t>(seq * frame);
    f.frameSamples = frame;
    f.channels = 2;
    f.payload = payload.data();
    f.payloadLength = payload.size();
    if (redundantLag > 0)
    {
        f.redundant = red.data();
        f.redundantLength = red.size();
        f.lag = static_cast<uint8_t>(redundantLag);
    }
    std::vector<uint8_t> out(1400);
    out.resize(buildAudioFrame(f, out.data(), out.size()));
    return out;
}

struct Rig
{
    std::unique_ptr<ReceiveBuffer> buffer = std::make_unique<ReceiveBuffer>();
    std::vector<float> output;

    void push(int seq, int redundantLag = 0, int64_t lateBy = 0, float value = -1.0f)
    {
        const auto bytes = dcFrame(seq, redundantLag, value);
        buffer->push(0, bytes.data(), bytes.size(), 20'000 + seq * 2500 + lateBy);
    }

    void pull(int blocks, int n = frame)
    {
        std::vector<float> out(static_cast<size_t>(2 * n));
        for (int b = 0; b < blocks; ++b)
        {
            buffer->pull(out.data(), n);
            output.insert(output.end(), out.begin(), out.end());
        }
    }

    /** The DC plateaus of the left channel in output order, in hundredths; concealment and silence are
        left out. */
    std::vector<int> plateaus() const
    {
        std::vector<int> levels;
        int run = 0;
        for (size_t i = 2; i < output.size(); i += 2)
        {
            const bool steady = std::abs(output[i] - output[i - 2]) < 1e-5f && std::abs(output[i]) > 0.005f;
            run = steady ? run + 1 : 0;
            const int level = static_cast<int>(std::lround(output[i] * 100.0f));
            if (run == 40 && std::abs(output[i] * 100.0f - level) < 0.01f &&
                (levels.empty() || levels.back() != level))
                levels.push_back(level);
        }
        return levels;
    }
};

/** Longest run of output samples below the level, in frames. */
int longestQuietRun(const std::vector<float>& stereo, float below)
{
    int longest = 0, run = 0;
    for (size_t i = 0; i < stereo.size(); i += 2)
    {
        run = std::abs(stereo[i]) < below ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

double zeroCrossingFrequency(const std::vector<float>& stereo, double rate)
{
    int first = -1, last = -1, crossings = 0;
    for (size_t i = 1; i < stereo.size() / 2; ++i)
        if (stereo[2 * (i - 1)] < 0.0f && stereo[2 * i] >= 0.0f)
        {
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++crossings;
        }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

/** The median of the frequencies of 100 ms windows: the pitch, apart from the odd concealed frame. */
double medianFrequency(const std::vector<float>& stereo, double rate = 48000.0)
{
    const auto window = static_cast<size_t>(rate / 10.0);
    std::vector<double> estimates;
    for (size_t at = 0; at + 2 * window <= stereo.size(); at += 2 * window)
        estimates.push_back(
            zeroCrossingFrequency(std::vector<float>(stereo.begin() + static_cast<long>(at),
                                                     stereo.begin() + static_cast<long>(at + 2 * window)),
                                  rate));
    if (estimates.empty())
        return 0.0;
    std::nth_element(estimates.begin(), estimates.begin() + static_cast<long>(estimates.size() / 2),
                     estimates.end());
    return estimates[estimates.size() / 2];
}

} // namespace

TEST(StreamResampler, ReadsTheStepOfInputFramesPerOutputFrameAndKeepsASinesPitch)
{
    StreamResampler resampler(8192);
    std::vector<float> in(2 * 4800);
    for (int i = 0; i < 4800; ++i)
        in[2 * i] = in[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
    ASSERT_EQ(resampler.write(in.data(), 4800), 4800);
    EXPECT_DOUBLE_EQ(resampler.level(), 4800.0);
    const double step = 48000.0 / 44100.0;
    std::vector<float> out(2 * 4000);
    ASSERT_EQ(resampler.read(out.data(), 4000, step), 4000);
    EXPECT_NEAR(resampler.level(), 4800.0 - 4000 * step, 1e-6);
    // At 44.1 kHz the tone is still 1 kHz, at its level (interpolation loses well under 0.1 dB).
    EXPECT_NEAR(zeroCrossingFrequency(out, 44100.0), 1000.0, 1.0);
    double peak = 0.0;
    for (size_t i = 400; i < out.size(); i += 2)
        peak = std::max(peak, static_cast<double>(std::abs(out[i])));
    EXPECT_NEAR(20.0 * std::log10(peak / 0.5), 0.0, 0.1);
    // It stops three frames short of the end rather than reading past it.
    EXPECT_LT(resampler.read(out.data(), 4000, step), 4000);
    EXPECT_LT(resampler.level(), 3.0);
}

TEST(StreamResampler, CrossfadeTailBlendsIntoTheBufferedEnd)
{
    StreamResampler resampler(256);
    std::vector<float> ones(2 * 100, 1.0f), zeros(2 * 50, 0.0f);
    resampler.write(ones.data(), 100);
    EXPECT_EQ(resampler.crossfadeTail(zeros.data(), 50), 50);
    EXPECT_DOUBLE_EQ(resampler.level(), 100.0);
    std::vector<float> out(2 * 97);
    ASSERT_EQ(resampler.read(out.data(), 97, 1.0), 97);
    EXPECT_FLOAT_EQ(out[2 * 40], 1.0f);
    EXPECT_GT(out[2 * 51], 0.9f); // the blend starts gently
    EXPECT_LT(out[2 * 96], 0.1f); // and ends on the frames given
    for (int i = 51; i < 97; ++i)
        EXPECT_LE(out[2 * i], out[2 * (i - 1)] + 1e-6f);
}

TEST(ReceiveBuffer, ReorderedFramesArePlayedInSequence)
{
    Rig rig;
    rig.push(10);
    rig.push(12);
    rig.push(11);
    for (int s = 13; s < 24; ++s)
        rig.push(s);
    rig.pull(12);
    const auto levels = rig.plateaus();
    ASSERT_GE(levels.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(levels[i], 10 + static_cast<int>(i));
    const auto stats = rig.buffer->statistics();
    EXPECT_EQ(stats.received, 14);
    EXPECT_EQ(stats.late, 0);
    EXPECT_EQ(stats.concealedFrames, 0);
}

TEST(ReceiveBuffer, MissingFrameIsDecodedFromTheNextFramesRedundantCopy)
{
    Rig rig;
    for (int s = 10; s < 24; ++s)
        if (s != 11)
            rig.push(s, s == 12 ? 1 : 0);
    rig.pull(12);
    const auto levels = rig.plateaus();
    ASSERT_GE(levels.size(), 4u);
    EXPECT_EQ(levels[0], 10);
    EXPECT_EQ(levels[1], 11);
    EXPECT_EQ(levels[2], 12);
    const auto stats = rig.buffer->statistics();
    EXPECT_EQ(stats.recovered, 1);
    EXPECT_EQ(stats.concealedFrames, 0);
}

TEST(ReceiveBuffer, DuplicateOfAPlayedFrameCountsAsDuplicateNotLate)
{
    Rig rig;
    for (int s = 10; s < 20; ++s)
        rig.push(s);
    rig.pull(6);
    rig.push(11);
    rig.push(15);
    rig.pull(1);
    const auto stats = rig.buffer->statistics();
    EXPECT_EQ(stats.duplicates, 2);
    EXPECT_EQ(stats.late, 0);
}

TEST(ReceiveBuffer, ThreeFramesFarAheadRestartTheBufferAndTwoDoNot)
{
    for (const int far : {2, 3})
    {
        Rig rig;
        for (int s = 10; s < 20; ++s)
            rig.push(s);
        rig.pull(4);
        for (int i = 0; i < far; ++i)
            rig.push(1000 + i);
        rig.pull(1);
        EXPECT_EQ(rig.buffer->statistics().resyncs, far == 3 ? 1 : 0) << far;
    }
}

TEST(ReceiveBuffer, SilencedOutputIsSilentWhileTheStatisticsCount)
{
    Rig rig;
    rig.buffer->setSilenced(true);
    for (int s = 10; s < 30; ++s)
        rig.push(s);
    rig.pull(10);
    for (const float v : rig.output)
        ASSERT_EQ(v, 0.0f);
    const auto stats = rig.buffer->statistics();
    EXPECT_TRUE(stats.playing);
    EXPECT_GE(stats.playedSamples, 10 * frame);
}

TEST(ReceiveBuffer, OneSecondOfConcealmentResetsAndANewStreamStartsAgain)
{
    Rig rig;
    for (int s = 10; s < 20; ++s)
        rig.push(s);
    rig.pull(20);
    EXPECT_TRUE(rig.buffer->statistics().playing);
    rig.pull(450); // over a second with nothing arriving
    EXPECT_FALSE(rig.buffer->statistics().playing);
    // Frames from before the reset are old for 200 ms, then taken as the stream starting again.
    rig.push(15);
    rig.pull(1);
    EXPECT_EQ(rig.buffer->statistics().late, 1);
    EXPECT_FALSE(rig.buffer->statistics().playing);
    rig.push(16, 0, 100'000);
    rig.pull(1);
    EXPECT_EQ(rig.buffer->statistics().late, 2);
    for (int s = 17; s < 31; ++s)
        rig.push(s, 0, 250'000);
    rig.output.clear();
    rig.pull(10);
    const auto stats = rig.buffer->statistics();
    EXPECT_TRUE(stats.playing);
    EXPECT_EQ(stats.resyncs, 1);
    ASSERT_FALSE(rig.plateaus().empty());
    EXPECT_EQ(rig.plateaus().front(), 17);
}

TEST(ReceiveBuffer, ABufferKeptTooFullShrinksAFrameAfterTwoSeconds)
{
    Rig rig;
    // A steady loud signal, so no frame is quiet enough to be dropped early.
    for (int s = 0; s < 15; ++s)
        rig.push(s, 0, 0, 0.5f);
    rig.pull(1);
    const double fullMs = rig.buffer->statistics().levelMs;
    // One frame arrives per frame played: the level stays where it is unless the buffer removes a frame.
    int seq = 15;
    for (int pull = 0; pull < 800; ++pull, ++seq)
    {
        rig.push(seq, 0, 0, 0.5f);
        rig.pull(1);
        if (pull == 600)
            EXPECT_EQ(rig.buffer->statistics().shrinks, 0); // not before the excess has held for 2 s
    }
    const auto stats = rig.buffer->statistics();
    EXPECT_GE(stats.shrinks, 1);
    // Whole frames shrunk, plus the few samples the continuous correction took out meanwhile.
    EXPECT_GE(stats.shrunkSamples, stats.shrinks * frame);
    EXPECT_LT(stats.shrunkSamples, stats.shrinks * frame + frame);
    EXPECT_LT(stats.levelMs, fullMs - 2.0);
    EXPECT_EQ(stats.concealedFrames, 0);
}

TEST(ReceiveBuffer, LongBlocksAtALowRatePlayTheWholeTone)
{
    // Regression guard: a block needing more input than the resampler holds played mostly silence.
    StreamSimulation sim({.kind = CodecConfig::pcm16, .frameMs = 5.0}, {.jitterMs = 1.0, .seed = 2}, 0.0,
                         8000.0, 2048);
    sim.frequency = 300;
    std::vector<float> output;
    int64_t concealedAtStart = -1;
    sim.run(12.0,
            [&](const float* block, int n, double now)
            {
                if (now <= 5e6)
                    return;
                if (concealedAtStart < 0)
                    concealedAtStart = sim.receiver().statistics().concealedFrames;
                output.insert(output.end(), block, block + 2 * n);
            });
    EXPECT_NEAR(medianFrequency(output, 8000.0), 300.0, 2.0);
    EXPECT_LT(longestQuietRun(output, 0.05f), 40); // no gaps: a few samples near each zero crossing
    // Once the target covers the long block, nothing more is concealed.
    EXPECT_EQ(sim.receiver().statistics().concealedFrames, concealedAtStart);
}

TEST(ReceiveBuffer, MalformedAndRandomFramesAreDroppedWithoutHarm)
{
    // Regression guard: whatever arrives from the network is parsed before any length is trusted.
    Rig rig;
    std::mt19937 random(99);
    std::vector<uint8_t> bytes(1400);
    for (int i = 0; i < 3000; ++i)
    {
        const size_t length = 1 + random() % 1400;
        for (auto& b : bytes)
            b = static_cast<uint8_t>(random());
        bytes[0] = 0x30;
        if (i % 2 == 0 && length >= 12)
        {
            // A valid header with random lengths and payload.
            bytes[1] = static_cast<uint8_t>(random() % 3 | (random() % 2) << 4);
            bytes[8] = static_cast<uint8_t>(random());
            bytes[9] = static_cast<uint8_t>(random() % 12);
            bytes[10] = static_cast<uint8_t>(1 + random() % 2);
            bytes[11] = static_cast<uint8_t>(1 + random() % 3);
        }
        rig.buffer->push(static_cast<int>(random() % 2), bytes.data(), length, i * 1000);
        if (i % 8 == 0)
            rig.pull(1, 1 + static_cast<int>(random() % 2048));
    }
    rig.buffer->push(0, bytes.data(), 1401, 0); // refused outright
    rig.buffer->push(2, bytes.data(), 100, 0);
    const auto stats = rig.buffer->statistics();
    EXPECT_EQ(stats.packets[0] + stats.packets[1], 3000);
    for (const float v : rig.output)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(ReceiveBuffer, PlaysASineThroughJitterLossAndDuplicatesWithoutGaps)
{
    // 20 % loss, 30 ms of jitter, 2 % duplicates; Opus 10 ms frames with the previous frame carried.
    StreamSimulation sim({.kind = CodecConfig::opus, .bitrateKbps = 128, .frameMs = 10.0, .redundancy = 1},
                         {.jitterMs = 30.0, .lossRate = 0.2, .duplicateRate = 0.02, .seed = 20240601});
    std::vector<float> output;
    bool started = false;
    sim.run(30.0,
            [&](const float* block, int n, double now)
            {
                started = started || sim.receiver().statistics().playing;
                if (started && now > 3e6)
                    output.insert(output.end(), block, block + 2 * n);
            });
    const auto stats = sim.receiver().statistics();
    EXPECT_GT(sim.framesLost(), 500);
    EXPECT_GT(stats.recovered, sim.framesLost() * 7 / 10); // most losses come back from the copy
    EXPECT_EQ(stats.resyncs, 0);
    EXPECT_GT(stats.duplicates, 20);
    EXPECT_LE(stats.targetMs, 60.0);
    // The tone never stops for longer than a concealed frame, and keeps its pitch.
    EXPECT_LT(longestQuietRun(output, 0.05f), 480);
    EXPECT_NEAR(medianFrequency(output), 440.0, 1.0);
}

TEST(ReceiveBuffer, FollowsASenderClock200ppmAwayForAnHourWithoutGrowingOrStarving)
{
    for (const double ppm : {200.0, -200.0})
    {
        StreamSimulation sim({.kind = CodecConfig::pcm16, .frameMs = 5.0}, {.jitterMs = 2.0, .seed = 7}, ppm,
                             48000.0, 960);
        double lowest = 1e9, highest = 0.0;
        int64_t underrunsAfterStart = -1;
        sim.run(3600.0,
                [&](const float*, int, double now)
                {
                    if (now < 300e6 || static_cast<int64_t>(now) % 1'000'000 >= 20'000)
                        return;
                    const auto stats = sim.receiver().statistics();
                    if (underrunsAfterStart < 0)
                        underrunsAfterStart = stats.underrunEvents + stats.shrinks;
                    lowest = std::min(lowest, stats.levelMs);
                    highest = std::max(highest, stats.levelMs);
                });
        const auto stats = sim.receiver().statistics();
        // The resampler absorbs the drift: no underruns and no frames thrown away after the first minutes,
        // and the level stays within a few milliseconds.
        EXPECT_EQ(stats.underrunEvents + stats.shrinks, underrunsAfterStart) << ppm;
        EXPECT_GT(lowest, 2.0) << ppm;
        EXPECT_LT(highest, 40.0) << ppm;
        EXPECT_NEAR(stats.rateCorrectionPpm, ppm, 60.0) << ppm;
        // An hour at 200 ppm is 0.72 s of audio taken out or added by the correction, sample by sample.
        const int64_t corrected = ppm > 0 ? stats.shrunkSamples : stats.stretchedSamples;
        EXPECT_NEAR(static_cast<double>(corrected), 0.72 * 48000.0, 0.1 * 0.72 * 48000.0) << ppm;
        EXPECT_EQ(stats.resyncs, 0);
    }
}

TEST(ReceiveBuffer, PullNeitherAllocatesNorLocks)
{
    if (!AllocationCounter::available() || !LockCounter::available())
        GTEST_SKIP() << "this build leaves the allocator and the thread library alone";
    StreamSimulation sim({.kind = CodecConfig::opus, .bitrateKbps = 96, .frameMs = 5.0, .redundancy = 1},
                         {.jitterMs = 10.0, .lossRate = 0.1, .seed = 3});
    sim.run(2.0);
    auto& buffer = sim.receiver();
    buffer.setOutputRate(44100.0);
    std::vector<float> out(2 * 441);
    long allocations = 0, locks = 0;
    // Frames queued first, then pulled through a change of rate, losses and concealment.
    sim.run(0.0);
    for (int i = 0; i < 400; ++i)
    {
        AllocationCounter counted;
        LockCounter lockCount;
        buffer.pullTimed(out.data(), 441);
        allocations += counted.count();
        locks += lockCount.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
    EXPECT_GT(buffer.statistics().concealedFrames + buffer.statistics().playedSamples, 0);
}
