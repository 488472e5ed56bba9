#include <gtest/gtest.h>

#include "effects/dynamics-eq/TapeStop.h"
#include "support/ModulationMeasure.h"
#include "support/Signals.h"
#include "support/ToneMeasure.h"

#include <cmath>
#include <limits>

using namespace ModulationMeasure;

namespace
{
constexpr double rate = 48000.0;

/** A Tape Stop with its turntable motor (no tone loss, no wobble) and the settings applied. */
std::unique_ptr<TapeStop> turntable(std::initializer_list<std::pair<int, float>> settings)
{
    auto fx = prepared<TapeStop>(rate, {{TapeStop::motor, 0}});
    for (auto [index, value] : settings)
        fx->setParam(index, value);
    return fx;
}

/** Runs `numSamples` of the signal from `from` on, in blocks of 100. */
std::vector<float> play(TapeStop& fx, const std::vector<float>& signal, int from, int numSamples)
{
    std::vector<float> left(signal.begin() + from, signal.begin() + from + numSamples), right = left;
    for (int i = 0; i < numSamples; i += 100)
        fx.run(left.data() + i, right.data() + i, nullptr, nullptr, std::min(100, numSamples - i));
    return left;
}

double pitchOf(const std::vector<float>& x, int start, int length)
{
    return ToneMeasure::frequency(std::vector<float>(x.begin() + start, x.begin() + start + length), rate);
}
} // namespace

TEST(TapeStop, PitchFallsAlongTheCurveOverTheStopTime)
{
    struct Case
    {
        float curve;
        double (*speed)(double progress);
    };
    const Case cases[] = {{0, [](double p) { return 1.0 - p; }},
                          {50, [](double p) { return 1.0 - p * p; }},
                          {-50, [](double p) { return 1.0 - std::sqrt(p); }}};
    const auto tone = Signals::sine(1000.0, rate, 48000 * 3, 0.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.curve);
        auto fx = turntable({{TapeStop::curve, c.curve}, {TapeStop::stopTime, 2}});
        play(*fx, tone, 0, 4800);
        fx->setParam(TapeStop::stop, 1);
        const auto out = play(*fx, tone, 4800, 96000);
        // 40 ms windows around 20 %, 40 %, 60 % and 80 % of the run-down.
        for (double progress : {0.2, 0.4, 0.6, 0.8})
        {
            const int centre = (int) (progress * 96000);
            EXPECT_NEAR(pitchOf(out, centre - 960, 1920) / 1000.0, c.speed(progress), 0.02) << progress;
        }
        EXPECT_NEAR(fx->meterValue(), 0.0f, 0.01f);
    }
}

TEST(TapeStop, StopHoldsAtStandstillUntilReleasedThenStartsAndReturnsToTheLiveSignal)
{
    auto fx = turntable({{TapeStop::stopTime, 0.5f}, {TapeStop::hold, 0.3f}, {TapeStop::startTime, 0.4f}});
    const auto tone = Signals::sine(440.0, rate, 48000 * 6, 0.5f);
    EXPECT_EQ(fx->stateValue(), TapeStop::running);
    fx->setParam(TapeStop::stop, 1);
    play(*fx, tone, 0, 12000);
    EXPECT_EQ(fx->stateValue(), TapeStop::stopping);
    EXPECT_NEAR(fx->meterValue2(), 0.25f, 0.003f);
    // Left on well past the stop time: standstill, and the delayed signal faded out.
    auto out = play(*fx, tone, 12000, 60000);
    EXPECT_EQ(fx->stateValue(), TapeStop::stopped);
    EXPECT_EQ(fx->meterValue(), 0.0f);
    EXPECT_LT(Signals::peak(out, 48000, 12000), 1e-4f);
    EXPECT_NEAR(fx->meterValue2(), 0.5f + (72000 - 24000) / rate, 0.003f);
    // Released: the hold has long passed, so the start begins at once and runs over 0.4 s.
    fx->setParam(TapeStop::stop, 0);
    out = play(*fx, tone, 72000, 9600);
    EXPECT_EQ(fx->stateValue(), TapeStop::starting);
    EXPECT_NEAR(fx->meterValue2(), 0.5f + 0.3f + 0.2f, 0.003f);
    // Half-way up, "Curve" 35 gives the motor 1 - 0.5^(2^0.7) of its speed.
    EXPECT_NEAR(fx->meterValue(), 1.0 - std::pow(0.5, std::exp2(0.7)), 0.01);
    out = play(*fx, tone, 81600, 24000);
    EXPECT_EQ(fx->stateValue(), TapeStop::running);
    EXPECT_EQ(fx->meterValue(), 1.0f);
    for (int i = 12000; i < 24000; i += 37)
        ASSERT_EQ(out[(size_t) i], tone[(size_t) (81600 + i)]) << "back on the live signal at " << i;
}

TEST(TapeStop, ReleasedDuringTheRunDownSpeedsUpWithoutReachingStandstill)
{
    auto fx = turntable({{TapeStop::curve, 0}, {TapeStop::stopTime, 1}, {TapeStop::startTime, 1}});
    const auto tone = Signals::sine(1000.0, rate, 48000 * 3, 0.5f);
    fx->setParam(TapeStop::stop, 1);
    play(*fx, tone, 0, 22080);
    // Half-way down the straight curve: about 500 Hz.
    EXPECT_NEAR(pitchOf(play(*fx, tone, 22080, 1920), 0, 1920) / 1000.0, 0.52, 0.02);
    fx->setParam(TapeStop::stop, 0);
    // Straight back up from 50 %, at the start time's pace: 62.5 % after 1/8 s, 87.5 % after 3/8 s.
    struct Step
    {
        int samples;
        float speed;
    };
    int at = 24000;
    for (const auto step : {Step{6000, 0.625f}, Step{12000, 0.875f}})
    {
        play(*fx, tone, at, step.samples);
        at += step.samples;
        EXPECT_EQ(fx->stateValue(), TapeStop::starting);
        EXPECT_NEAR(fx->meterValue(), step.speed, 0.01f);
    }
    play(*fx, tone, at, 12000);
    EXPECT_NE(fx->stateValue(), TapeStop::stopped);
    EXPECT_EQ(fx->meterValue(), 1.0f);
}

TEST(TapeStop, TempoWindowStopsOnTheChosenBeatAtTheClampedTempo)
{
    struct Case
    {
        float bpm;
        double beatSamples;
    };
    // "Every" 1 bar, "At" Beat 4, "Length" 1/4: the trigger is on from beat 3 to beat 4 of each bar.
    for (const auto c : {Case{120, 24000}, Case{0, 144000}, Case{1000, 7200}})
    {
        SCOPED_TRACE(c.bpm);
        const BeatClockScope clock(c.bpm);
        auto stateAfter = [&](double samples)
        {
            auto fx = turntable({{TapeStop::trigger, 2},
                                 {TapeStop::every, 0},
                                 {TapeStop::at, 3},
                                 {TapeStop::length, 1},
                                 {TapeStop::stopTime, 5}});
            std::vector<float> l((size_t) samples, 0.25f), r = l;
            // One block: the window inside it follows the effect's own reading of the tempo.
            fx->run(l.data(), r.data(), nullptr, nullptr, (int) samples);
            return fx->stateValue();
        };
        EXPECT_EQ(stateAfter(3 * c.beatSamples - 20), TapeStop::running);
        EXPECT_EQ(stateAfter(3 * c.beatSamples + 20), TapeStop::stopping);
        EXPECT_EQ(stateAfter(4 * c.beatSamples + 20), TapeStop::starting);
    }
}

TEST(TapeStop, BrokenInputSamplesNeverReachTheStoppedSignal)
{
    auto fx = prepared<TapeStop>(rate, {{TapeStop::motor, 1}, {TapeStop::stopTime, 0.3f}});
    auto tone = Signals::sine(300.0, rate, 48000, 0.5f);
    for (int i = 1000; i < 1100; ++i)
        tone[(size_t) i] =
            i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    play(*fx, tone, 0, 3000);
    fx->setParam(TapeStop::stop, 1);
    // The run-down reads back through the broken stretch; the tone-loss filter must not keep it.
    const auto out = play(*fx, tone, 3000, 30000);
    EXPECT_TRUE(Signals::allFinite(out));
    EXPECT_GT(Signals::peak(out, 0, 4800), 0.3f);
}

TEST(TapeStop, PrepareSwitchesStopOffAndResetReportsRunning)
{
    auto fx = turntable({});
    fx->setParam(TapeStop::stop, 1);
    std::vector<float> l(4800, 0.5f), r = l;
    fx->run(l.data(), r.data(), nullptr, nullptr, 4800);
    EXPECT_EQ(fx->stateValue(), TapeStop::stopping);
    fx->reset();
    EXPECT_EQ(fx->stateValue(), TapeStop::running);
    EXPECT_EQ(fx->meterValue(), 1.0f);
    fx->prepare(rate, 128);
    EXPECT_EQ(fx->getParam(TapeStop::stop), 0.0f);
}
