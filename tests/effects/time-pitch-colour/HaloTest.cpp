/*
 * Checks the Halo reverb by rendering noise, tones and impulses through it and measuring the audio
 * and meters that come out. The audio tests start from prepared(), which strips the effect down to
 * a plain, fully wet reverb, and then set just the parameters under test. Shimmer, bloom and
 * tremolo are judged against a second render of the same input without the feature, so the two
 * renders must match in everything else. The motion test also writes the transport flag in
 * BeatClock, which is state shared with other code.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/Halo.h"
#include "engine/BeatClock.h"
#include "support/ReverbMeasure.h"
#include "support/Signals.h"

namespace
{
constexpr int block = 128;

/** A plain reverb: no shimmer, bloom or motion, fully wet. */
std::unique_ptr<Halo> prepared(double rate = 48000)
{
    auto fx = std::make_unique<Halo>();
    fx->prepare(rate, block);
    fx->setParam(Halo::shimmer, 0);
    fx->setParam(Halo::bloom, 0);
    fx->setParam(Halo::mix, 100);
    fx->setParam(Halo::preDelay, 0);
    return fx;
}

// Works in place, so a caller that still needs the dry signal must copy it first. The last block
// is cut to whatever remains, and r must be at least as long as l because only l's length is
// consulted.
void runBlocks(Halo& fx, std::vector<float>& l, std::vector<float>& r)
{
    for (int i = 0; i < (int) l.size(); i += block)
        fx.run(l.data() + i, r.data() + i, nullptr, nullptr, std::min(block, (int) l.size() - i));
}
} // namespace

TEST(Halo, Rt60MatchesDecayAtSizesAndRates)
{
    struct Case
    {
        double rate;
        float size, decay;
    };
    for (const Case c : {Case{48000, 62, 3.2f}, Case{44100, 0, 1.0f}, Case{96000, 100, 8.0f}})
    {
        auto fx = prepared(c.rate);
        fx->setParam(Halo::size, c.size);
        fx->setParam(Halo::decay, c.decay);
        fx->setParam(Halo::lowCut, 20);
        // The render outlasts the decay so that the full 60 dB fall fits in it: 4.78 s for the 3.2
        // s case.
        const auto ir = ReverbMeasure::impulseResponse(*fx, c.decay * 1.4 + 0.3, c.rate);
        // Low in the band: the loop's 7 kHz damping shortens the highs by design.
        const double rt = ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 300.0, c.rate), c.rate);
        EXPECT_NEAR(rt, c.decay, 0.1 * c.decay) << c.size;
    }
}

TEST(Halo, FreezeHoldsTheTailAndFadeReleasesIt)
{
    auto fx = prepared();
    // At a 1 s decay an unfrozen tail would drop about 100 dB between the two windows compared
    // below, so a freeze that does nothing cannot pass the 3 dB check.
    fx->setParam(Halo::decay, 1.0f);
    // Quiet enough that the loop's soft limit takes nothing worth hearing.
    auto l = Signals::noise(24000, 0.05f), r = Signals::noise(24000, 0.05f, 3u);
    runBlocks(*fx, l, r);
    fx->setParam(Halo::freeze, 1);
    // Input while frozen is kept out; two seconds later the tail is about as loud as at the start.
    auto hl = Signals::noise(96000, 0.5f, 5u), hr = Signals::noise(96000, 0.5f, 6u);
    runBlocks(*fx, hl, hr);
    // The lows: the interpolated reads of the swept lines dull the highs a little on every pass.
    const auto lows = ReverbMeasure::bandPassed({hl, hr}, 300.0, 48000).left;
    // Two 0.1 s windows, starting 0.1 s and 1.8 s into the freeze. The floor on the first keeps
    // two nearly silent windows from passing as a steady tail.
    const double start = Signals::rms(lows, 4800, 4800), end = Signals::rms(lows, 86400, 4800);
    EXPECT_GT(start, 0.001);
    EXPECT_NEAR(Signals::db(end / start), 0.0, 3.0);
    EXPECT_NEAR(fx->liveMeters[2].load(), 1.0f, 1e-3f);

    // Released with Fade 0.5 s: the tail falls again, at most a few seconds behind a 1 s decay.
    fx->setParam(Halo::freeze, 0);
    fx->setParam(Halo::fade, 0.5f);
    std::vector<float> sl(144000, 0.0f), sr(144000, 0.0f);
    runBlocks(*fx, sl, sr);
    EXPECT_LT(Signals::db(Signals::rms(sl, 134400, 4800) / Signals::rms(hl, 86400, 4800)), -60.0);
}

TEST(Halo, ShimmerAddsTheOctaveAndTheFifthAbove)
{
    // A 440 Hz tone into the tail: the shimmer modes feed back pitch-shifted copies at 880 and 660 Hz.
    auto partials = [](int mode)
    {
        auto fx = prepared();
        fx->setParam(Halo::shimmer, (float) mode);
        fx->setParam(Halo::shimmerAmount, 100);
        fx->setParam(Halo::decay, 6);
        auto l = Signals::sine(440, 48000, 96000, 0.3f);
        auto r = l;
        // The tone stops after 0.5 s and the levels are taken from 1.0 to 1.5 s, so only the
        // reverb's tail is measured.
        std::fill(l.begin() + 24000, l.end(), 0.0f);
        std::fill(r.begin() + 24000, r.end(), 0.0f);
        runBlocks(*fx, l, r);
        const double base = Signals::amplitudeAt(l, 440, 48000, 48000, 24000);
        // Levels are relative to the 440 Hz left in the same window, so a louder or quieter tail
        // in one mode does not skew the comparison. The equal-tempered fifth is 440 x 2^(7/12),
        // about 659.3 Hz.
        return std::pair{Signals::db(Signals::amplitudeAt(l, 880, 48000, 48000, 24000) / base),
                         Signals::db(Signals::amplitudeAt(l, 659.3, 48000, 48000, 24000) / base)};
    };
    const auto [offOctave, offFifth] = partials(0);
    const auto [octave, octaveFifth] = partials(1);
    const auto [fifthOctave, fifth] = partials(2);
    EXPECT_GT(octave, offOctave + 15.0);
    EXPECT_GT(fifth, offFifth + 15.0);
    // Each mode has to favour its own interval; one that fed back both equally would fail here.
    EXPECT_LT(octaveFifth, octave - 10.0);
    EXPECT_LT(fifthOctave, fifth - 10.0);
}

TEST(Halo, BloomDucksTheWetSignalUnderTheInput)
{
    auto level = [](float bloom)
    {
        auto fx = prepared();
        fx->setParam(Halo::bloom, bloom);
        auto l = Signals::sine(500, 48000, 48000, 0.5f);
        auto r = l;
        runBlocks(*fx, l, r);
        // For this effect the field carries the bloom amount from 0 to 1, not decibels, as the two
        // meter checks below expect.
        return std::pair{Signals::rms(l, 36000, 12000), fx->gainReductionDb.load()};
    };
    const auto [open, openMeter] = level(0);
    const auto [ducked, bloomMeter] = level(100);
    EXPECT_NEAR(Signals::db(ducked / open), Signals::db(0.15), 0.5); // 1 - 0.85 at full bloom
    EXPECT_EQ(openMeter, 0.0f);
    EXPECT_NEAR(bloomMeter, 1.0f, 1e-3f);
}

TEST(Halo, SyncedMotionStopsWithTheTransportAndFreeTremoloRunsAtItsRate)
{
    // The flag outlives this test, so its value is kept for the last line to put back.
    const bool runningBefore = BeatClock::running().load();
    auto response = [](bool transport, float tremoloSync)
    {
        BeatClock::running() = transport;
        auto fx = prepared();
        fx->setParam(Halo::tremolo, 1);
        fx->setParam(Halo::tremoloSync, tremoloSync);
        fx->setParam(Halo::tremoloRate, 4);
        fx->setParam(Halo::tremoloDepth, 100);
        // Synced pan is on in both tremolo runs. With the transport stopped it must add nothing,
        // which leaves the tremolo as the only difference from the plain render.
        fx->setParam(Halo::pan, 1);
        fx->setParam(Halo::panSync, 1);
        fx->setParam(Halo::mix, 100);
        fx->setParam(Halo::decay, 20);
        auto l = Signals::noise(96000, 0.3f), r = Signals::noise(96000, 0.3f, 8u);
        runBlocks(*fx, l, r);
        return l;
    };
    const auto stopped = response(false, 1);
    const auto still = [&]
    {
        BeatClock::running() = false;
        auto fx = prepared();
        fx->setParam(Halo::decay, 20);
        auto l = Signals::noise(96000, 0.3f), r = Signals::noise(96000, 0.3f, 8u);
        runBlocks(*fx, l, r);
        return l;
    }();
    // Exact equality: stopped synced motion must leave every sample as it was, not merely close.
    EXPECT_EQ(stopped, still);

    // Free at 4 Hz, full depth: against the same reverb without tremolo the gain swings from 1 to 0
    // four times a second.
    const auto moving = response(false, 0);
    int cycles = 0;
    bool wasUp = false;
    for (int i = 0; i < 48000; ++i)
    {
        // Near a zero crossing the quotient of two tiny samples says little about the gain, so
        // those samples are skipped.
        if (std::abs(still[(size_t) i]) < 1e-3f)
            continue;
        const float gain = moving[(size_t) i] / still[(size_t) i];
        ASSERT_GT(gain, -1e-3f);
        ASSERT_LT(gain, 1.001f);
        // A cycle counts only when the gain has been above 0.95 and then falls below 0.05, so
        // jitter around one mark is not counted twice. One second at 4 Hz gives 4.
        if (gain > 0.95f)
            wasUp = true;
        else if (gain < 0.05f && wasUp)
        {
            ++cycles;
            wasUp = false;
        }
    }
    EXPECT_EQ(cycles, 4);
    BeatClock::running() = runningBefore;
}

TEST(Halo, RandomWaveIsDeterministicAndSpansTheRange)
{
    float lo = 1.0f, hi = -1.0f;
    for (int64_t n = 0; n < 1000; ++n)
    {
        const float v = Halo::randomWave(n);
        ASSERT_EQ(v, Halo::randomWave(n));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, -0.9f);
    EXPECT_GT(hi, 0.9f);
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    // A float cannot tell 2^40 from 2^40 + 1, so a step number rounded to float on the way would
    // make these two equal.
    EXPECT_NE(Halo::randomWave(int64_t(1) << 40), Halo::randomWave((int64_t(1) << 40) + 1));
}

TEST(Halo, MixZeroIsTheDryInputTimesOut)
{
    auto fx = prepared();
    // Replaces the mix of 100 set by prepared(). The output gain must still apply to the dry path:
    // -6 dB is a factor of about 0.501.
    fx->setParam(Halo::mix, 0);
    fx->setParam(Halo::out, -6);
    auto l = Signals::noise(4096, 0.5f), r = l;
    const auto in = l;
    runBlocks(*fx, l, r);
    for (size_t i = 0; i < l.size(); i += 97)
        ASSERT_NEAR(l[i], in[i] * std::pow(10.0f, -6.0f / 20.0f), 1e-6f);
}
