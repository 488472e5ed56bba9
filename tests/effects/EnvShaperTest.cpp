#include <gtest/gtest.h>

#include "effects/dynamics-eq/EnvShaper.h"
#include "support/ModulationMeasure.h"
#include "support/Signals.h"

#include <cmath>
#include <limits>

using namespace ModulationMeasure;

namespace
{
constexpr double rate = 48000.0;

/** Drum-like hits: a 60 Hz tone that starts at full level and dies away over about 80 ms, one hit at
    each of the given sample positions. */
std::vector<float> drumHits(int numSamples, std::initializer_list<int> starts, float level = 0.8f)
{
    std::vector<float> out((size_t) numSamples, 0.0f);
    for (int start : starts)
        for (int i = 0; start + i < numSamples && i < 24000; ++i)
            out[(size_t) (start + i)] +=
                level * (float) (std::exp(-i / (0.08 * rate)) * std::sin(2.0 * M_PI * 60.0 * i / rate));
    return out;
}

/** The gain the shaper applied, read off a steady level of 0.5 in each window. */
std::vector<float> gainCurve(const Stereo& out, int window = 240)
{
    auto g = envelope(out.left, window);
    for (auto& v : g)
        v /= 0.5f;
    return g;
}

Stereo keyedRun(EnvShaper& fx, const std::vector<float>& audio, const std::vector<float>& key,
                int block = 128)
{
    Stereo out{audio, audio};
    for (int i = 0; i < (int) audio.size(); i += block)
    {
        const int n = std::min(block, (int) audio.size() - i);
        fx.run(out.left.data() + i, out.right.data() + i, key.data() + i, key.data() + i, n);
    }
    return out;
}

int argMin(const std::vector<float>& v, size_t from, size_t to)
{
    return (int) (std::min_element(v.begin() + (long) from, v.begin() + (long) to) - v.begin());
}
} // namespace

TEST(EnvShaper, TempoCurveRepeatsOncePerNoteAtTheClampedTempoShiftedByTheOffset)
{
    struct Case
    {
        float bpm;
        int note;
        float offsetMs;
        double cycleSamples;
        double shiftSamples; // where in the cycle the curve restarts
    };
    // 1/4 = note 10 (one beat), 1/8 = note 7 (half a beat); 20 and 400 BPM are the tempo's ends.
    for (const auto c :
         {Case{120, 10, 0, 24000, 0}, Case{120, 10, 100, 24000, 4800}, Case{90, 7, -50, 16000, 16000 - 2400},
          Case{0, 7, 0, 72000, 0}, Case{-30, 10, 0, 144000, 0}, Case{1000, 10, 0, 7200, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.bpm << " BPM, offset " << c.offsetMs);
        const BeatClockScope clock(c.bpm);
        auto fx = prepared<EnvShaper>(
            rate,
            {{EnvShaper::note, (float) c.note}, {EnvShaper::smooth, 0}, {EnvShaper::offset, c.offsetMs}});
        // One long block: the curve inside it follows the effect's own reading of the tempo.
        const std::vector<float> dc((size_t) (c.cycleSamples * 4.5), 0.5f);
        const auto out = run(*fx, dc, dc, rate, (int) dc.size(), false);
        for (int cycle = 1; cycle < 3; ++cycle)
        {
            const auto start = (size_t) (cycle * c.cycleSamples + c.shiftSamples);
            // The "Kick" curve drops to silence at each restart, its P4 (58 %) lies a fifth of the note
            // in, and it is back at full level by 70 %.
            EXPECT_LT(
                *std::min_element(out.left.begin() + (long) start - 2, out.left.begin() + (long) start + 3),
                0.005f)
                << cycle;
            EXPECT_GT(out.left[start - 3], 0.499f) << cycle;
            EXPECT_NEAR(out.left[start + (size_t) (0.2 * c.cycleSamples)] / 0.5f, 0.58f, 0.01f) << cycle;
            EXPECT_NEAR(out.left[start + (size_t) (0.7 * c.cycleSamples)], 0.5f, 0.001f) << cycle;
        }
    }
}

TEST(EnvShaper, StoppedTransportLeavesTheAudioAndTheMetersAlone)
{
    const BeatClockScope clock(120, 0.0, false);
    auto fx = prepared<EnvShaper>(rate, {});
    fx->liveMeters[1] = 0.25f;
    const auto in = Signals::noise(4096, 0.5f, 3);
    const auto out = run(*fx, in, in, rate, 128, false);
    EXPECT_EQ(out.left, in);
    EXPECT_EQ(out.right, in);
    EXPECT_EQ(fx->meterValue(), 0.25f);
}

TEST(EnvShaper, DepthAndMixScaleTheDip)
{
    struct Case
    {
        float depth, mix, lowestGain;
    };
    for (const auto c : {Case{100, 100, 0.0f}, Case{0, 100, 1.0f}, Case{100, 0, 1.0f}, Case{50, 100, 0.5f},
                         Case{100, 40, 0.6f}, Case{50, 50, 0.75f}})
    {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " mix " << c.mix);
        const BeatClockScope clock(120);
        auto fx = prepared<EnvShaper>(
            rate, {{EnvShaper::smooth, 0}, {EnvShaper::depth, c.depth}, {EnvShaper::mix, c.mix}});
        const std::vector<float> dc(48000, 0.5f);
        const auto out = run(*fx, dc, dc, rate);
        EXPECT_NEAR(minOf(out.left) / 0.5f, c.lowestGain, 0.002f);
        EXPECT_NEAR(maxOf(out.left) / 0.5f, 1.0f, 0.002f);
    }
}

TEST(EnvShaper, GateCurveKeepsTheAttackOfEachHitAndCutsItsTail)
{
    const BeatClockScope clock(120);
    // "Gate": full level for the first half of the note, then silence; 1/4 at 120 BPM = 0.5 s.
    auto fx = prepared<EnvShaper>(rate, {{EnvShaper::trigger, 1}, {EnvShaper::smooth, 0.5f}});
    for (int i = 0; i < 16; ++i)
        fx->setParam(EnvShaper::firstPoint + i, i < 8 ? 100.0f : 0.0f);
    const int hitAt[] = {4800, 48000, 91200};
    const auto hits = drumHits(144000, {hitAt[0], hitAt[1], hitAt[2]});
    const auto out = run(*fx, hits, hits, rate, 128, false);
    for (int start : hitAt)
    {
        SCOPED_TRACE(start);
        // The attack passes as it came (the detector reacts within a few milliseconds).
        EXPECT_NEAR(Signals::rms(out.left, start + 240, 4800), Signals::rms(hits, start + 240, 4800), 1e-4);
        // Past the gate's edge (about 0.27 s into the note) the tail is gone.
        EXPECT_LT(Signals::rms(out.left, start + 14400, 9600),
                  Signals::rms(hits, start + 14400, 9600) * 0.01);
    }
}

TEST(EnvShaper, KeyHitsRestartTheCurveOnlyOnceTheHoldHasPassedAndTheKeyHasFallen)
{
    struct Case
    {
        float holdMs;
        int secondHitAfter;
        bool restarts;
    };
    // 400 ms on the first hit has died away but a 500 ms hold still runs; 150 ms on it still rings.
    for (const auto c : {Case{500, 19200, false}, Case{20, 7200, false}, Case{20, 19200, true}})
    {
        SCOPED_TRACE(testing::Message() << "hold " << c.holdMs << " second hit after " << c.secondHitAfter);
        const BeatClockScope clock(120);
        // The default "Kick" curve ducks from silence back to full level over a quarter note (0.5 s).
        auto fx = prepared<EnvShaper>(rate, {{EnvShaper::trigger, 1},
                                             {EnvShaper::smooth, 0},
                                             {EnvShaper::threshold, -20},
                                             {EnvShaper::hold, c.holdMs}});
        const int first = 4800, second = first + c.secondHitAfter;
        const auto out = keyedRun(*fx, std::vector<float>(48000, 0.5f), drumHits(48000, {first, second}));
        const auto gain = gainCurve(out); // windows of 5 ms
        // Before any hit the curve rests on its last point: no reduction.
        EXPECT_NEAR(minOf(std::vector<float>(gain.begin(), gain.begin() + first / 240)), 1.0f, 1e-6f);
        const int dip = argMin(gain, first / 240, first / 240 + 20);
        EXPECT_NEAR(dip * 240, first, 480);
        EXPECT_LT(gain[(size_t) dip], 0.2f);
        const float atSecond = gain[(size_t) argMin(gain, second / 240, second / 240 + 10)];
        if (c.restarts)
            EXPECT_LT(atSecond, 0.2f);
        else
            EXPECT_GT(atSecond, 0.6f);
    }
}

TEST(EnvShaper, BrokenKeySamplesNeverStopLaterHitsFromTriggering)
{
    const BeatClockScope clock(120);
    auto fx = prepared<EnvShaper>(rate, {{EnvShaper::trigger, 1}, {EnvShaper::smooth, 0}});
    auto key = drumHits(72000, {48000});
    for (int i = 1000; i < 1100; ++i)
        key[(size_t) i] =
            i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    const auto out = keyedRun(*fx, std::vector<float>(72000, 0.5f), key);
    EXPECT_TRUE(Signals::allFinite(out.left));
    const auto gain = gainCurve(out);
    EXPECT_LT(minOf(gain, 48000 / 240), 0.2f);
}

TEST(EnvShaper, SixtyFourPointsFollowTheirOwnPointsStraightLined)
{
    const BeatClockScope clock(120);
    auto fx = prepared<EnvShaper>(rate, {{EnvShaper::smooth, 0}, {EnvShaper::curveResolution, 1}});
    // A falling ramp over 64 points.
    for (int i = 0; i < 64; ++i)
        fx->setParam(EnvShaper::firstPoint + i, 100.0f - 100.0f * (float) i / 63.0f);
    const std::vector<float> dc(48000, 0.5f);
    const auto out = run(*fx, dc, dc, rate);
    for (double x : {0.1, 0.35, 0.6, 0.9})
        EXPECT_NEAR(out.left[(size_t) (24000 + x * 24000)] / 0.5f, 1.0 - x, 0.01) << x;
    // At 16 points P17 .. P64 are ignored: the curve ends on P16.
    fx->setParam(EnvShaper::curveResolution, 0);
    const auto few = run(*fx, dc, dc, rate);
    EXPECT_NEAR(minOf(few.left, 240) / 0.5f, 1.0f - 15.0f / 63.0f, 0.005f);
}
