#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/TempoTracker.h"
#include "support/ClickTrack.h"

namespace
{
/** A tracker with its FFT, fed a mono signal on both sides in 256-sample blocks. */
struct TrackerRig
{
    explicit TrackerRig(double rate)
    {
        tracker.prepare(rate);
        fft = std::make_unique<juce::dsp::FFT>(tracker.fftOrder());
        buffer.assign((size_t) (2 * tracker.getFrameLength()), 0.0f);
    }

    void feed(const std::vector<float>& signal)
    {
        for (size_t at = 0; at < signal.size(); at += 256)
        {
            const int n = (int) std::min<size_t>(256, signal.size() - at);
            tracker.processSamples(signal.data() + at, signal.data() + at, n, *fft, buffer.data());
        }
    }

    TempoTracker tracker;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> buffer;
};
} // namespace

TEST(TempoTracker, FrameAndHopFollowTheSampleRate)
{
    struct Case
    {
        double rate;
        int hop, frame, order;
        float framesPerSecond;
    };
    const Case cases[] = {
        {44100.0, 256, 1024, 10, 172.265625f}, {48000.0, 256, 1024, 10, 187.5f},
        {88200.0, 512, 2048, 11, 172.265625f}, {96000.0, 512, 2048, 11, 187.5f},
        {0.0, 256, 1024, 10, 187.5f}, // no rate yet: 48000
    };
    for (const auto& c : cases)
    {
        TempoTracker tracker;
        tracker.prepare(c.rate);
        EXPECT_EQ(tracker.getHop(), c.hop) << c.rate;
        EXPECT_EQ(tracker.getFrameLength(), c.frame) << c.rate;
        EXPECT_EQ(tracker.fftOrder(), c.order) << c.rate;
        EXPECT_FLOAT_EQ(tracker.getFramesPerSecond(), c.framesPerSecond) << c.rate;
    }
}

TEST(TempoTracker, ClickTrackLocksToItsTempo)
{
    struct Case
    {
        double clickBpm, rate, expectedBpm;
    };
    const Case cases[] = {
        {90.0, 48000.0, 90.0},   {100.0, 48000.0, 100.0}, {128.0, 48000.0, 128.0}, {150.0, 48000.0, 150.0},
        {128.0, 96000.0, 128.0}, {110.0, 44100.0, 110.0}, {60.0, 48000.0, 120.0}, // folded up into 75..170
        {200.0, 48000.0, 100.0},                                                  // folded down
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("click track at " + std::to_string(c.clickBpm) + " BPM, " + std::to_string(c.rate) +
                     " Hz");
        TrackerRig rig(c.rate);
        rig.feed(clickTrack(c.clickBpm, c.rate, 16.0));
        EXPECT_TRUE(rig.tracker.isLocked());
        EXPECT_TRUE(rig.tracker.isLockedShown());
        EXPECT_NEAR(rig.tracker.getReportedBpm(), c.expectedBpm, c.expectedBpm * 0.01);
        EXPECT_GT(rig.tracker.getConfidence(), 0.2f);
        // One onset per click, none in between (the first click may fall before the threshold settles).
        const int clicks = (int) std::ceil(16.0 * c.clickBpm / 60.0);
        EXPECT_GE(rig.tracker.getOnsetCount(), clicks - 2);
        EXPECT_LE(rig.tracker.getOnsetCount(), clicks);
    }
}

// Guards against one non-finite sample stopping the tracker for good (its level stayed NaN).
TEST(TempoTracker, ANonFiniteSampleIsSkippedAndTrackingGoesOn)
{
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE("one sample of " + std::to_string(bad));
        TrackerRig rig(48000.0);
        auto clicks = clickTrack(128.0, 48000.0, 16.0);
        clicks[24000] = bad;
        rig.feed(clicks);
        EXPECT_TRUE(std::isfinite(rig.tracker.getLevel()));
        EXPECT_TRUE(rig.tracker.isLocked());
        EXPECT_NEAR(rig.tracker.getReportedBpm(), 128.0, 1.28);
        EXPECT_GE(rig.tracker.getOnsetCount(), (int) std::ceil(16.0 * 128.0 / 60.0) - 3);
    }
}

TEST(TempoTracker, TempoChangeWhileLockedIsFollowedOnlyWhenItPersists)
{
    TrackerRig rig(48000.0);
    rig.feed(clickTrack(100.0, 48000.0, 14.0));
    ASSERT_TRUE(rig.tracker.isLocked());
    ASSERT_NEAR(rig.tracker.getReportedBpm(), 100.0, 1.0);

    // A second of a new tempo hardly shows in ten seconds of onsets: the lock holds.
    rig.feed(clickTrack(140.0, 48000.0, 1.0));
    EXPECT_NEAR(rig.tracker.getReportedBpm(), 100.0, 1.0);

    // Once the new tempo fills the analysis, agreeing estimates move the locked tempo.
    rig.feed(clickTrack(140.0, 48000.0, 20.0));
    EXPECT_TRUE(rig.tracker.isLocked());
    EXPECT_NEAR(rig.tracker.getReportedBpm(), 140.0, 1.4);
}

TEST(TempoTracker, SilenceKeepsTheLockedTempoWithNoConfidence)
{
    TrackerRig rig(48000.0);
    rig.feed(clickTrack(128.0, 48000.0, 14.0));
    ASSERT_TRUE(rig.tracker.isLocked());
    const float locked = rig.tracker.getReportedBpm();

    rig.feed(std::vector<float>((size_t) (48000 * 8), 0.0f));
    EXPECT_LE(rig.tracker.getLevel(), TempoTracker::silenceLevel);
    EXPECT_EQ(rig.tracker.getConfidence(), 0.0f);
    EXPECT_TRUE(rig.tracker.isLocked());
    // The clicks still in the analysis while the level decays may ease it a little.
    EXPECT_NEAR(rig.tracker.getReportedBpm(), locked, 0.1f);

    rig.tracker.reset();
    EXPECT_FALSE(rig.tracker.isLocked());
    EXPECT_EQ(rig.tracker.getReportedBpm(), 0.0f);
    EXPECT_EQ(rig.tracker.getOnsetCount(), 0);
}

TEST(TempoTracker, SilenceFromTheStartReportsNoTempo)
{
    TrackerRig rig(48000.0);
    rig.feed(std::vector<float>((size_t) (48000 * 3), 0.0f));
    EXPECT_FALSE(rig.tracker.isLocked());
    EXPECT_EQ(rig.tracker.getReportedBpm(), 0.0f);
    EXPECT_EQ(rig.tracker.getOnsetCount(), 0);
}

TEST(TempoTracker, FoldsEstimatesInto75To170)
{
    const std::pair<float, float> cases[] = {
        {60.0f, 120.0f}, {200.0f, 100.0f}, {170.0f, 85.0f}, {74.0f, 148.0f},
        {75.0f, 75.0f},  {169.9f, 169.9f}, {30.0f, 120.0f}, {1.0f, 0.0f},
    };
    for (const auto& [in, out] : cases)
        EXPECT_FLOAT_EQ(TempoTracker::foldBpm(in), out) << in;
}

TEST(TempoTracker, LockNeedsFiveAgreeingEstimatesAndIgnoresSingleOutliers)
{
    TempoTracker tracker;
    const float agreeing[] = {120.4f, 119.6f, 120.0f, 120.2f};
    for (float bpm : agreeing)
        tracker.takeEstimate(bpm, 0.5f);
    EXPECT_FALSE(tracker.isLocked());
    EXPECT_FLOAT_EQ(tracker.getReportedBpm(), 120.2f); // unlocked: the latest estimate

    tracker.takeEstimate(119.8f, 0.1f); // too unsure to count
    EXPECT_FALSE(tracker.isLocked());
    tracker.takeEstimate(119.8f, 0.5f);
    ASSERT_TRUE(tracker.isLocked());
    EXPECT_NEAR(tracker.getReportedBpm(), 120.0f, 0.001f);

    // A single wrong estimate does not move the tempo; nor do four.
    for (int i = 0; i < 4; ++i)
    {
        tracker.takeEstimate(97.0f + (float) i * 0.3f, 0.6f);
        EXPECT_NEAR(tracker.getReportedBpm(), 120.0f, 0.001f);
    }
    // A fifth agreeing one takes over with their median.
    tracker.takeEstimate(97.5f, 0.6f);
    EXPECT_TRUE(tracker.isLocked());
    EXPECT_FLOAT_EQ(tracker.getReportedBpm(), 97.5f);

    // Estimates within 3 % ease the locked tempo a quarter of the way.
    tracker.takeEstimate(99.6f, 0.6f);
    EXPECT_NEAR(tracker.getReportedBpm(), 98.025f, 0.001f);
}

TEST(TempoTracker, ScatteredEstimatesLockOnlyWhenEightHoldFourAgreeing)
{
    TempoTracker tracker;
    const float scattered[] = {90.0f, 131.0f, 131.5f, 150.0f, 130.8f, 104.0f, 131.2f};
    for (float bpm : scattered)
        tracker.takeEstimate(bpm, 0.4f);
    EXPECT_FALSE(tracker.isLocked()) << "four of seven agree";
    tracker.takeEstimate(160.0f, 0.4f);
    ASSERT_TRUE(tracker.isLocked()) << "four of eight agree";
    EXPECT_NEAR(tracker.getReportedBpm(), (131.0f + 131.5f + 130.8f + 131.2f) / 4.0f, 0.001f);
}
