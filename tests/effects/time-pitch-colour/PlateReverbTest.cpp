/*
 * Holds the plate reverb to measured behaviour: decay time, damping of the highs, stereo symmetry,
 * pre-delay and an allocation-free dry path. A test sets parameters on a freshly prepared effect
 * and then runs it, mostly on an impulse. Responses that are compared come from separate
 * instances, so no tail of one run leaks into the other.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/PlateReverb.h"
#include "support/AllocationCounter.h"
#include "support/ReverbMeasure.h"
#include "support/Signals.h"

namespace
{
constexpr int block = 128;

std::unique_ptr<PlateReverb> prepared(double rate)
{
    auto fx = std::make_unique<PlateReverb>();
    fx->prepare(rate, block);
    return fx;
}

struct DecayCase
{
    double rate;
    float decay;
};

class PlateDecay : public ::testing::TestWithParam<DecayCase>
{
};
} // namespace

TEST_P(PlateDecay, UndampedTailFallsSixtyDecibelsInDecayAtEveryRate)
{
    const auto c = GetParam();
    auto fx = prepared(c.rate);
    fx->setParam(PlateReverb::decay, c.decay);
    fx->setParam(PlateReverb::damping, 0);
    // The render outlasts the decay, so the whole 60 dB fall is there to measure: a decay of 2.0 s
    // gives 2.0 * 1.5 + 0.3 = 3.3 s.
    const auto ir = ReverbMeasure::impulseResponse(*fx, c.decay * 1.5 + 0.3, c.rate);
    EXPECT_NEAR(ReverbMeasure::rt60(ir, c.rate), c.decay, 0.07 * c.decay);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlateDecay,
                         ::testing::Values(DecayCase{48000, 2.0f}, DecayCase{44100, 0.4f},
                                           DecayCase{96000, 5.0f}));

TEST(PlateReverb, DampingShortensOnlyTheHighs)
{
    auto bands = [](float damping)
    {
        auto fx = prepared(48000);
        fx->setParam(PlateReverb::damping, damping);
        // Both bands are cut from one response. Decay stays at its default, which the 2.0 s
        // expected of the low band relies on.
        const auto ir = ReverbMeasure::impulseResponse(*fx, 3.5, 48000);
        return std::pair{ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 250.0, 48000), 48000),
                         ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 8000.0, 48000), 48000)};
    };
    const auto [low, high] = bands(100);
    EXPECT_NEAR(low, 2.0, 0.2);
    EXPECT_LT(high, 0.5 * low); // about 0.9 s at 8 kHz against 2 s below
    EXPECT_GT(high, 0.05);
}

TEST(PlateReverb, EitherInputAloneGivesTheSameTailAndWidthZeroIsMono)
{
    auto fromLeft = prepared(48000), fromRight = prepared(48000);
    const auto l = ReverbMeasure::impulseResponse(*fromLeft, 0.5, 48000, block, true);
    // An impulse in the right channel only, processed in place. 24000 samples are 0.5 s at 48 kHz,
    // the length asked of the other response.
    ReverbMeasure::Response r{std::vector<float>(24000, 0.0f), std::vector<float>(24000, 0.0f)};
    r.right[0] = 1.0f;
    for (int i = 0; i < 24000; i += block)
        fromRight->run(r.left.data() + i, r.right.data() + i, nullptr, nullptr, std::min(block, 24000 - i));
    EXPECT_EQ(l.left, r.left);
    EXPECT_EQ(l.right, r.right);
    // Without this, a plate with the same signal on both sides would pass the two comparisons
    // above.
    EXPECT_NE(l.left, l.right);

    auto mono = prepared(48000);
    mono->setParam(PlateReverb::width, 0);
    const auto m = ReverbMeasure::impulseResponse(*mono, 0.5, 48000);
    EXPECT_EQ(m.left, m.right);
}

TEST(PlateReverb, PreDelayAndMixAtTheLineLimits)
{
    struct Case
    {
        double rate;
        float preDelayMs;
        int expectedShift;
    };
    for (const Case c : {Case{48000, 100, 4800}, Case{44100, 100, 4410}, Case{96000, 37, 3552}})
    {
        auto delayed = prepared(c.rate), direct = prepared(c.rate);
        delayed->setParam(PlateReverb::preDelay, c.preDelayMs);
        const auto a = ReverbMeasure::impulseResponse(*delayed, 0.4, c.rate).left;
        const auto b = ReverbMeasure::impulseResponse(*direct, 0.4, c.rate).left;
        // The difference cancels the plate's own onset delay: 37 ms at 96 kHz leaves 37 * 96 =
        // 3552 samples.
        EXPECT_EQ(Signals::firstAbove(a, 0.0f) - Signals::firstAbove(b, 0.0f), c.expectedShift) << c.rate;
        EXPECT_EQ(std::vector<float>(a.begin() + c.expectedShift, a.end()),
                  std::vector<float>(b.begin(), b.end() - c.expectedShift))
            << c.rate;
    }

    auto dry = prepared(48000);
    dry->setParam(PlateReverb::mix, 0);
    auto noise = Signals::noise(4096, 0.5f);
    const auto input = noise;
    auto other = noise;
    // Counting starts after the buffers are made and Mix is set, so only processing is held to
    // zero allocations.
    AllocationCounter allocations;
    for (int i = 0; i < 4096; i += block)
        dry->run(noise.data() + i, other.data() + i, nullptr, nullptr, block);
    EXPECT_EQ(allocations.count(), 0);
    EXPECT_EQ(noise, input);
}
