/*
 * Tests the two ways the bitcrusher coarsens a signal, rounding to steps and holding samples,
 * along with its dither and mix. Parameters are set after prepare(), and the hold tests split the
 * signal into several blocks because the hold count has to survive from one block to the next.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/Bitcrusher.h"
#include "support/Signals.h"
#include "support/Spectrum.h"
#include "support/StereoRun.h"

#include <cmath>
#include <set>

namespace
{
std::unique_ptr<InsertEffect> prepared(float bitsValue, float hold)
{
    auto fx = makeBitcrusher();
    fx->prepare(48000.0, 128);
    fx->setParam(Bitcrusher::bits, bitsValue);
    fx->setParam(Bitcrusher::downsample, hold);
    return fx;
}
} // namespace

TEST(Bitcrusher, QuantisesToTheStepsOfItsWordLength)
{
    struct Case
    {
        float bits;
        double step;
    };
    // The step is 2^(1 - bits): 8 bits give 2^-7 = 1/128. One bit gives a step of 1, which leaves
    // the three values -1, 0 and 1.
    for (const Case c : {Case{1, 1.0}, Case{2, 0.5}, Case{8, 1.0 / 128}, Case{16, 1.0 / 32768}})
    {
        SCOPED_TRACE(c.bits);
        auto fx = prepared(c.bits, 1);
        const auto out = runMonoLeft(*fx, Signals::noise(4800, 1.0f));
        std::set<float> values;
        for (float v : out)
        {
            const double steps = v / c.step;
            ASSERT_NEAR(steps, std::round(steps), 1e-6) << v;
            values.insert(v);
        }
        if (c.bits == 1)
            EXPECT_EQ(values, (std::set<float>{-1.0f, 0.0f, 1.0f}));
    }
}

TEST(Bitcrusher, HoldsEachValueForDownsampleSamplesAcrossBlocks)
{
    auto fx = prepared(16, 4);
    const auto in = Signals::sine(100.0, 48000.0, 999, 0.9f);
    // The second block starts at sample 7, the last of the group 4 to 7. A count that restarted
    // with the block would fetch a new value there instead of repeating sample 4.
    const auto out = runMonoLeft(*fx, in, 7); // blocks that do not divide by 4
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], out[i - i % 4]) << i;
    EXPECT_NE(out[4], out[0]);
}

TEST(Bitcrusher, AHoldCutBelowTheCountSoFarTakesTheNextValueAtOnce)
{
    // The count must not run past a shortened hold, or the output would freeze for billions of samples.
    auto fx = prepared(16, 64);
    const auto in = Signals::sine(300.0, 48000.0, 256, 0.9f);
    auto l = in, r = in;
    fx->run(l.data(), r.data(), nullptr, nullptr, 40);
    fx->setParam(Bitcrusher::downsample, 4.0f);
    fx->run(l.data() + 40, r.data() + 40, nullptr, nullptr, 216);
    // Forty samples into a hold of 64, the count is already past the new hold of 4. Sample 40 must
    // therefore take a fresh value, keep it up to 43 and change again at 44.
    EXPECT_NE(l[40], l[39]);
    EXPECT_EQ(l[43], l[40]);
    EXPECT_NE(l[44], l[43]);
}

TEST(Bitcrusher, DitherTurnsQuantisationHarmonicsIntoNoise)
{
    auto thirdHarmonicDb = [](bool dither)
    {
        auto fx = prepared(6, 1);
        fx->setParam(Bitcrusher::dither, dither ? 1.0f : 0.0f);
        // At 6 bits the step is 1/32, so a sine of amplitude 0.1 spans only about three steps each
        // way. That coarse staircase gives the strong third harmonic at 3 kHz which the dither has
        // to break up.
        const auto out = runMonoLeft(*fx, Signals::sine(1000.0, 48000.0, 48000, 0.1f));
        const SpectrumMeasure::Spectrum s(out, 48000 - SpectrumMeasure::Spectrum::size, 48000.0);
        return s.harmonicDb(1000.0, 3) - s.harmonicDb(1000.0, 1);
    };
    const double plain = thirdHarmonicDb(false), dithered = thirdHarmonicDb(true);
    EXPECT_GT(plain, -40.0);
    EXPECT_LT(dithered, plain - 15.0);
}

TEST(Bitcrusher, MixZeroLeavesTheInput)
{
    // One bit and a hold of 64 distort heavily, so even a slight leak of the processed signal
    // would break the exact match.
    auto fx = prepared(1, 64);
    fx->setParam(Bitcrusher::mix, 0.0f);
    const auto in = Signals::noise(1000, 0.7f);
    EXPECT_EQ(runMonoLeft(*fx, in), in);
}
