#include "effects/time-pitch-colour/MeterSuite.h"
#include "engine/BeatClock.h"
#include "support/BeatClockGuard.h"
#include "visualiser/VisualiserAnalysis.h"
#include "visualiser/VisualiserFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double tickMs = 33.0;

/** A prepared Meter Suite fed by a signal generator, ticked like the canvas's 33 ms timer. */
struct Rig
{
    explicit Rig(double rate = 48000.0) : rate(rate)
    {
        suite.prepare(rate, 128);
        analysis.tick(true, &suite, now); // the analysis starts on the still silent ring
    }

    /** Plays the generator's next 33 ms through the suite, then ticks. */
    template <typename Signal> void tick(Signal&& signal)
    {
        const int count = (int) std::lround(rate * tickMs / 1000.0);
        std::vector<float> left((size_t) count), right;
        for (int i = 0; i < count; ++i)
            left[(size_t) i] = signal(sample++ / rate);
        right = left;
        for (int i = 0; i < count; i += 128)
        {
            const int n = std::min(128, count - i);
            suite.run(left.data() + i, right.data() + i, nullptr, nullptr, n);
        }
        now += tickMs;
        analysis.tick(true, &suite, now);
    }

    double rate;
    MeterSuite suite;
    VisualiserAnalysis analysis;
    double now = 1000.0;
    juce::int64 sample = 0;
};

int bandOf(double hz)
{
    for (int i = 0; i < VisualiserAnalysis::numBands; ++i)
        if (hz >= VisualiserAnalysis::bandEdgeHz(i) && hz < VisualiserAnalysis::bandEdgeHz(i + 1))
            return i;
    return -1;
}

auto sine(double hz, double peak)
{
    return [hz, peak](double t)
    { return (float) (peak * std::sin(2.0 * juce::MathConstants<double>::pi * hz * t)); };
}

auto silence()
{
    return [](double) { return 0.0f; };
}
} // namespace

struct ToneCase
{
    double rate, hz;
};

class VisualiserAnalysisTone : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P(VisualiserAnalysisTone, ASineAtMinusSixDbLightsItsOwnBandAndLeavesFarBandsDark)
{
    const auto [rate, hz] = GetParam();
    Rig rig(rate);
    for (int i = 0; i < 8; ++i)
        rig.tick(sine(hz, 0.5));
    const int lit = bandOf(hz);
    ASSERT_GE(lit, 0);
    EXPECT_GT(rig.analysis.band(lit), 0.95f) << "band " << lit << " of " << hz << " Hz";
    // Far means eight bands and eight transform bins away: the window's leakage into neighbouring bins
    // is what a 2048-point transform shows of a low tone.
    const double binHz = rate / VisualiserAnalysis::fftSize;
    for (int i = 0; i < VisualiserAnalysis::numBands; ++i)
    {
        const bool farBelow = VisualiserAnalysis::bandEdgeHz(i + 1) < hz - 8.0 * binHz;
        const bool farAbove = VisualiserAnalysis::bandEdgeHz(i) > hz + 8.0 * binHz;
        if (std::abs(i - lit) >= 8 && (farBelow || farAbove))
            EXPECT_LT(rig.analysis.band(i), 0.1f) << "band " << i << " with a tone in band " << lit;
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, VisualiserAnalysisTone,
                         ::testing::Values(ToneCase{48000.0, 1000.0}, ToneCase{48000.0, 120.0},
                                           ToneCase{48000.0, 9000.0}, ToneCase{44100.0, 1000.0},
                                           ToneCase{96000.0, 3000.0}));

TEST(VisualiserAnalysis, ABandRisesSeventyPercentOfTheGapPerTick)
{
    Rig rig;
    // Fill the whole 2048-sample window with the tone before the measured ticks.
    rig.tick(silence());
    const int lit = bandOf(1000.0);
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i)
    {
        rig.tick(sine(1000.0, 0.5));
        seen.push_back(rig.analysis.band(lit));
    }
    // The first window still holds some silence; from the second on the level is the tone's alone.
    EXPECT_NEAR(seen[2], seen[1] + (1.0f - seen[1]) * 0.7f, 0.02f);
    EXPECT_NEAR(seen[3], seen[2] + (1.0f - seen[2]) * 0.7f, 0.02f);
    EXPECT_GT(seen[1], 0.85f);
}

TEST(VisualiserAnalysis, SilenceLowersBandsByEighteenPercentAndMissingSamplesByFifteen)
{
    Rig rig;
    for (int i = 0; i < 6; ++i)
        rig.tick(sine(1000.0, 0.5));
    const int lit = bandOf(1000.0);
    for (int i = 0; i < 3; ++i) // until the window holds silence alone
        rig.tick(silence());
    const float before = rig.analysis.band(lit);
    rig.tick(silence());
    EXPECT_NEAR(rig.analysis.band(lit), before * 0.82f, 1e-5f);
    EXPECT_TRUE(rig.analysis.hasInput.load());

    // An effect that delivers no samples (no capture ring) lets the bands fall by 15 %.
    MeterSuite unprepared;
    const float held = rig.analysis.band(lit);
    rig.analysis.tick(true, &unprepared, rig.now += tickMs);
    EXPECT_NEAR(rig.analysis.band(lit), held * 0.85f, 1e-6f);
    EXPECT_TRUE(rig.analysis.hasInput.load());

    // No effect: the same fall, and no input.
    rig.analysis.tick(true, nullptr, rig.now += tickMs);
    EXPECT_NEAR(rig.analysis.band(lit), held * 0.85f * 0.85f, 1e-6f);
    EXPECT_FALSE(rig.analysis.hasInput.load());
    rig.analysis.tick(false, &rig.suite, rig.now += tickMs);
    EXPECT_FALSE(rig.analysis.hasInput.load());
}

TEST(VisualiserAnalysis, AKickEvery500MsFiresThePulseWhichThenFallsByTwelvePercentPerTick)
{
    Rig rig;
    // A kick: a 55 Hz burst of 120 ms that dies away, every 500 ms.
    auto kicks = [](double t)
    {
        const double since = std::fmod(t, 0.5);
        if (since > 0.12)
            return 0.0f;
        return (float) (0.9 * std::exp(-since * 25.0) *
                        std::sin(2.0 * juce::MathConstants<double>::pi * 55.0 * since));
    };
    std::vector<float> pulses;
    for (int i = 0; i < 75; ++i) // about 2.5 s
    {
        rig.tick(kicks);
        pulses.push_back(rig.analysis.pulse.load());
    }
    int fired = 0;
    for (size_t i = 1; i < pulses.size(); ++i)
    {
        if (pulses[i] == 1.0f && pulses[i - 1] < 1.0f)
            ++fired;
        else if (pulses[i] < 1.0f)
            EXPECT_NEAR(pulses[i], pulses[i - 1] * 0.88f, 1e-5f) << "tick " << i;
    }
    EXPECT_GE(fired, 4);
    EXPECT_LE(fired, 6);
    // 15 ticks after a kick the pulse is down to about 0.15.
    // After the last kick the pulse is down to about 0.15 after 15 ticks.
    std::vector<float> after;
    for (int i = 0; i < 24; ++i)
    {
        rig.tick(silence());
        after.push_back(rig.analysis.pulse.load());
    }
    pulses.insert(pulses.end(), after.begin(), after.end());
    size_t lastOnset = 0;
    for (size_t i = 0; i < pulses.size(); ++i)
        if (pulses[i] == 1.0f)
            lastOnset = i;
    ASSERT_LT(lastOnset + 15, pulses.size());
    EXPECT_NEAR(pulses[lastOnset + 15], 0.15f, 0.01f);
}

TEST(VisualiserAnalysis, TheGroupsAreTheMeansOfTheirBandsScaled)
{
    Rig rig;
    for (int i = 0; i < 8; ++i)
        rig.tick(sine(6000.0, 0.5)); // band of 6 kHz lies in the high group alone
    ASSERT_GE(bandOf(6000.0), 46);
    auto mean = [&](int first, int last)
    {
        float sum = 0.0f;
        for (int i = first; i <= last; ++i)
            sum += rig.analysis.band(i);
        return sum / (float) (last - first + 1);
    };
    const float pulse = rig.analysis.pulse.load();
    EXPECT_NEAR(rig.analysis.bass.load(), std::clamp(0.5f * pulse + 0.5f * mean(0, 9), 0.0f, 1.2f), 1e-5f);
    EXPECT_NEAR(rig.analysis.mid.load(), std::clamp(1.3f * mean(18, 41), 0.0f, 1.0f), 1e-5f);
    EXPECT_NEAR(rig.analysis.high.load(), std::clamp(1.6f * mean(46, 63), 0.0f, 1.0f), 1e-5f);
    EXPECT_GT(rig.analysis.high.load(), 0.05f);
    EXPECT_GT(rig.analysis.high.load(), 4.0f * rig.analysis.mid.load()) << "a high tone moves the high group";
}

TEST(VisualiserFrameClock, FollowBpmAt120RampsThePhaseEvery500MsWithAnExponentialPulse)
{
    BeatClockGuard guard;
    BeatClock::bpm().store(120.0f);
    BeatClock::position().store(3.25);
    VisualiserAnalysis analysis;
    analysis.tick(false, nullptr, 10000.0);
    EXPECT_DOUBLE_EQ(analysis.beatOriginMs.load(), 10000.0 - 125.0);
    VisualiserFrameClock clock;
    clock.restart(9000.0);
    for (double at : {0.0, 100.0, 250.0, 499.0, 500.0, 750.0})
    {
        const auto u = clock.next(analysis, 4, true, 1.0f, 320.0f, 200.0f, 9875.0 + at);
        const double phase = std::fmod(at / 500.0, 1.0);
        EXPECT_NEAR(u.ph, phase, 1e-4) << at;
        EXPECT_NEAR(u.pulse, std::exp(-3.2 * phase), 1e-4) << at;
    }
    const auto late = clock.next(analysis, 4, true, 1.0f, 320.0f, 200.0f, 9875.0 + 499.0);
    EXPECT_NEAR(late.pulse, 0.04, 0.002);
}

TEST(VisualiserFrameClock, MixerTempiOutsideThirtyToThreeHundredAreLimitedForThePhase)
{
    BeatClockGuard guard;
    for (auto [bpm, period] : {std::pair{20.0f, 2000.0}, std::pair{400.0f, 200.0}})
    {
        BeatClock::bpm().store(bpm);
        BeatClock::position().store(8.0);
        VisualiserAnalysis analysis;
        analysis.tick(false, nullptr, 5000.0);
        EXPECT_FLOAT_EQ(analysis.tempoBpm.load(), 60000.0f / (float) period);
        VisualiserFrameClock clock;
        const auto u = clock.next(analysis, 0, true, 1.0f, 10.0f, 10.0f, 5000.0 + period * 0.25);
        EXPECT_NEAR(u.ph, 0.25, 1e-4) << bpm;
    }
}

TEST(VisualiserFrameClock, WithoutFollowBpmThePulseIsTheHeardOneAndThePhaseItsComplement)
{
    VisualiserAnalysis analysis;
    analysis.pulse.store(0.3f);
    analysis.hasInput.store(true);
    VisualiserFrameClock clock;
    const auto u = clock.next(analysis, 0, false, 1.5f, 10.0f, 10.0f, 100.0);
    EXPECT_FLOAT_EQ(u.pulse, 0.3f);
    EXPECT_FLOAT_EQ(u.ph, 0.7f);
    EXPECT_FLOAT_EQ(u.en, 0.8f);
    EXPECT_FLOAT_EQ(u.intensity, 1.5f);
    analysis.hasInput.store(false);
    const auto quiet = clock.next(analysis, 0, false, 1.5f, 10.0f, 10.0f, 110.0);
    EXPECT_FLOAT_EQ(quiet.en, 0.0f);
    EXPECT_FLOAT_EQ(quiet.intensity, 0.0f);
}

TEST(VisualiserFrameClock, APauseOfTwoSecondsAdvancesTpByAtMostOneTenthOfASecondsWorth)
{
    VisualiserAnalysis analysis;
    analysis.pulse.store(1.0f);
    VisualiserFrameClock clock;
    clock.next(analysis, 0, false, 2.0f, 10.0f, 10.0f, 1000.0);
    EXPECT_DOUBLE_EQ(clock.timeTp(), 0.0); // the first frame has no step
    clock.next(analysis, 0, false, 2.0f, 10.0f, 10.0f, 3000.0);
    EXPECT_NEAR(clock.timeTp(), 0.1 * (1.0 + 2.5 * 1.0 * 2.0), 1e-9);
    // A steady frame rate without beats runs TP at one unit per second.
    analysis.pulse.store(0.0f);
    const double before = clock.timeTp();
    for (int i = 1; i <= 60; ++i)
        clock.next(analysis, 0, false, 2.0f, 10.0f, 10.0f, 3000.0 + i * 1000.0 / 60.0);
    EXPECT_NEAR(clock.timeTp() - before, 1.0, 1e-9);
}

struct TrackedBeat
{
    double timeMs;
    double originAfter;
};

TEST(VisualiserAnalysis, TrackedBeatsWithinThirtyPercentOfAPeriodPullTheOrigin35PercentOfTheWay)
{
    BeatClockGuard guard;
    VisualiserAnalysis analysis;
    analysis.setTempoSource(1);
    AudioEngine::MonitorTempo snapshot;
    snapshot.bpm = 120.0f;
    snapshot.locked = true;
    analysis.setMonitorTempo([&snapshot] { return snapshot; });
    // At 120 BPM a period is 500 ms: 100 ms late (20 %) moves the origin 35 ms, 200 ms off (40 %) not.
    const TrackedBeat beats[] = {
        {1000.0, 1000.0}, {1600.0, 1035.0}, {2235.0, 1035.0}, {2485.0, 1035.0 - 17.5}};
    int count = 0;
    for (const auto& beat : beats)
    {
        snapshot.onsetCount = ++count;
        snapshot.lastOnsetMs = beat.timeMs;
        analysis.tick(false, nullptr, beat.timeMs + 10.0);
        EXPECT_NEAR(analysis.beatOriginMs.load(), beat.originAfter, 1e-9) << beat.timeMs;
        EXPECT_TRUE(analysis.locked.load());
        EXPECT_FLOAT_EQ(analysis.tempoBpm.load(), 120.0f);
    }
    // The same beat seen again changes nothing.
    analysis.tick(false, nullptr, 3000.0);
    EXPECT_NEAR(analysis.beatOriginMs.load(), 1035.0 - 17.5, 1e-9);
    // Back on the mixer's tempo the lock is off.
    analysis.setTempoSource(0);
    analysis.tick(false, nullptr, 3033.0);
    EXPECT_FALSE(analysis.locked.load());
}

// Guards against a broken beat position leaving the beat origin not a number for every later frame.
TEST(VisualiserAnalysis, ABeatPositionThatIsNotANumberLeavesTheOriginAtTheTick)
{
    BeatClockGuard guard;
    BeatClock::position().store(std::numeric_limits<double>::quiet_NaN());
    VisualiserAnalysis analysis;
    analysis.tick(false, nullptr, 4200.0);
    EXPECT_DOUBLE_EQ(analysis.beatOriginMs.load(), 4200.0);
}
