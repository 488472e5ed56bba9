#include "jamroom/lib/media/DriftEstimator.h"
#include "jamroom/lib/media/PlayoutDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

using namespace norvex::veyra;

namespace
{

constexpr int frame = 480; // 10 ms
constexpr int64_t frameUs = 10'000;

/** Feeds frames sent every 10 ms arriving after the delay (µs) the function gives for each. */
template <typename DelayOf>
void feed(PlayoutDelay& delay, int from, int to, DelayOf delayOf, const PlayoutDelay::Context& context = {})
{
    for (int k = from; k < to; ++k)
    {
        const int64_t arrival = k * frameUs + delayOf(k);
        const double d = delay.delaySample(static_cast<uint32_t>(k * frame), arrival, frame);
        delay.recordDelay(d, frame, arrival, false, context);
    }
}

} // namespace

TEST(PlayoutDelay, BurstFramesAreMeasuredFromTheHeadOfTheirBurst)
{
    auto delay = std::make_unique<PlayoutDelay>();
    EXPECT_EQ(delay->delaySample(0, 1'000'000, frame), -1.0);
    // The next frame 100 µs behind the first, though it was sent a frame later: one burst.
    const double d = delay->delaySample(frame, 1'000'100, frame);
    EXPECT_NEAR(d, 100.0, 0.1); // the floor creeps up by 300 ppm of those 100 µs
    // A frame on time after a gap is a new head.
    EXPECT_NEAR(delay->delaySample(2 * frame, 1'000'000 + 2 * frameUs, frame), 0.0, 30.0);
}

TEST(PlayoutDelay, FewerThan32SamplesLeaveTheTargetAlone)
{
    auto delay = std::make_unique<PlayoutDelay>();
    feed(*delay, 0, 31, [](int k) { return 20'000 + (k % 2) * 25'000; });
    EXPECT_EQ(delay->targetMs, 2.0);
    feed(*delay, 31, 64, [](int k) { return 20'000 + (k % 2) * 25'000; });
    EXPECT_GT(delay->targetMs, 25.0);
    EXPECT_TRUE(delay->raise);
}

TEST(PlayoutDelay, TargetFollowsTheJitterItMeasures)
{
    for (const double jitterMs : {5.0, 20.0, 40.0})
    {
        auto delay = std::make_unique<PlayoutDelay>();
        std::mt19937 random(11);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        feed(*delay, 0, 1500,
             [&](int) { return 20'000 + static_cast<int64_t>(unit(random) * jitterMs * 1000.0); });
        // Enough to cover nearly all of the uniform spread plus a frame, not much more, and never below two
        // frames.
        EXPECT_GE(delay->targetMs, std::max(20.0, jitterMs * 0.8 + 10.0)) << jitterMs;
        EXPECT_LE(delay->targetMs, std::max(20.0, jitterMs + 15.0)) << jitterMs;
        EXPECT_NEAR(delay->p95(), jitterMs * 0.95, jitterMs * 0.1 + 1.0);
    }
}

TEST(PlayoutDelay, PathThatStays30msSlowerShiftsTheBaselineAndClearsTheHistograms)
{
    auto delay = std::make_unique<PlayoutDelay>();
    feed(*delay, 0, 500, [](int k) { return 20'000 + (k % 3) * 1000; });
    const double before = delay->targetMs;
    feed(*delay, 500, 900, [](int k) { return 50'000 + (k % 3) * 1000; });
    EXPECT_EQ(delay->baselineShifts(), 1);
    // The delays above the new floor are as small as before, so the target came back to about where it was.
    EXPECT_NEAR(delay->targetMs, before, 6.0);
    const double d = delay->delaySample(900 * frame, 900 * frameUs + 50'000, frame);
    EXPECT_LT(d, 5000.0);
}

TEST(PlayoutDelay, ShortFramesKeepTheTargetAtTwoFramesOrThePlayoutTarget)
{
    auto delay = std::make_unique<PlayoutDelay>();
    const PlayoutDelay::Context context{.playoutTargetMs = 3.0};
    for (int k = 0; k < 2000; ++k)
    {
        const int64_t arrival = k * 2500 + 20'000 + (k % 2) * 500;
        const double d = delay->delaySample(static_cast<uint32_t>(k * 120), arrival, 120);
        delay->recordDelay(d, 120, arrival, false, context);
    }
    EXPECT_GE(delay->targetMs, 5.0);
    EXPECT_LT(delay->targetMs, 10.0);
}

TEST(DriftEstimator, ConvergesOnTheSendersClockAndNeverPassesFiveHundredPpm)
{
    for (const double ppm : {100.0, -100.0, 2000.0})
    {
        DriftEstimator drift;
        std::mt19937 random(5);
        std::normal_distribution<double> noise(0.0, 48.0); // a millisecond of level noise
        const double rate = 48000.0;
        double level = 4800.0, clock = 0.0;
        DriftEstimator::Averages averages{level, level};
        for (int pull = 0; pull < 60 * 100; ++pull)
        {
            // The sender adds 480 × (1 + ppm) frames per 10 ms; the pull takes 480 × (1 + v).
            clock += 10'000.0;
            drift.driftSample(level + noise(random), clock, 1.0);
            const double v = drift.rateCorrection(480, rate, level, 4800.0, 480, false, averages);
            level += 480.0 * (ppm - v * 1e6) * 1e-6;
        }
        if (std::abs(ppm) <= 500.0)
            EXPECT_NEAR(drift.drift * 1e6, ppm, 15.0) << ppm;
        else
            EXPECT_DOUBLE_EQ(drift.drift, 5e-4);
        EXPECT_LE(std::abs(drift.drift), 5e-4);
    }
}

TEST(DriftEstimator, UnderHighLoadOnlyTheDriftTermActs)
{
    DriftEstimator drift;
    drift.drift = 1e-4;
    DriftEstimator::Averages averages{20000.0, 20000.0};
    // The level is far above the target: without high load the level term adds its full 100 ppm.
    EXPECT_NEAR(drift.rateCorrection(480, 48000.0, 20000.0, 4800.0, 480, true, averages), 1e-4, 1e-12);
    EXPECT_NEAR(drift.rateCorrection(480, 48000.0, 20000.0, 4800.0, 480, false, averages), 2e-4, 1e-12);
}
