/*
 * Checks the dynamic equaliser against the plain one and against the arithmetic of its threshold
 * and ratio. One helper feeds whole buffers through an effect in blocks, and another plays a sine
 * at band 3's centre and returns the change in level. The tests set the band's mode and compare
 * the measured gain with the value the effect reports for that band. The rate is fixed at 48 kHz.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/DynEqEffect.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
// Dynamics parameters lie band after band, so band 3 starts after two full groups. The same band
// has index 2 in bandValue and EqLayout::bandBase, which count from zero.
constexpr int band3Dynamics = DynEq::firstDynamicsIndex + 2 * DynEq::paramsPerBand;

void runBlocks(InsertEffect& fx, std::vector<float>& left, std::vector<float>& right,
               const std::vector<float>* key = nullptr)
{
    // Works in place. The last block may be short: 48000 samples make 187 blocks of 256 and one of
    // 128. A key must be at least as long as left.
    for (int i = 0; i < (int) left.size(); i += block)
        fx.run(left.data() + i, right.data() + i, key != nullptr ? key->data() + i : nullptr, nullptr,
               std::min(block, (int) left.size() - i));
}

/** Output level change in dB of a 800 Hz sine (band 3's centre) at the given peak level. */
double gainAt800Hz(DynEqEffect& fx, double levelDb, double* band = nullptr)
{
    auto left = Signals::sine(800.0, rate, 48000, (float) std::pow(10.0, levelDb / 20.0));
    auto right = left;
    // The effect overwrites left, so the reference has to be copied before the run.
    const auto input = left;
    runBlocks(fx, left, right);
    if (band != nullptr)
        *band = fx.bandValue(2);
    const int from = 36000, length = 12000;
    return Signals::db(Signals::amplitudeAt(left, 800.0, rate, from, length) /
                       Signals::amplitudeAt(input, 800.0, rate, from, length));
}
} // namespace

TEST(DynEqEffect, WithoutDynamicsItIsTheEqOfTheSameSettings)
{
    DynEqEffect dyn;
    auto eq = makeEqEffect();
    // The cast gives both list entries the same pointer type, which the braced list needs. The
    // same parameter indices must mean the same settings in both effects.
    for (auto* fx : {(InsertEffect*) &dyn, eq.get()})
    {
        fx->prepare(rate, block);
        for (auto [index, value] : {std::pair{8, 6.0f}, {16, -9.0f}, {0, 1.0f}, {2, 2.0f}, {22, 3.0f}})
            fx->setParam(index, value);
    }
    auto a = Signals::noise(8192, 0.3f), b = a;
    auto c = a, d = a;
    runBlocks(dyn, a, b);
    runBlocks(*eq, c, d);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], c[i], 1e-6f) << "sample " << i;
}

TEST(DynEqEffect, BandTenDecibelsOverThresholdMovesByTwoThirdsOfItsExcess)
{
    struct Case
    {
        float mode;
        double expectedDb;
    };
    // Ratio 3: (1 - 1/3) x 10 dB; the envelope of a rectified sine sits a little under its peak.
    for (const auto c : {Case{1.0f, -6.67}, Case{2.0f, 6.67}, Case{0.0f, 0.0}})
    {
        DynEqEffect fx;
        fx.prepare(rate, block);
        fx.setParam(band3Dynamics, c.mode);
        double band = 0.0;
        const double gain = gainAt800Hz(fx, -14.0, &band);
        SCOPED_TRACE(c.mode);
        EXPECT_NEAR(band, c.expectedDb, 0.7);
        EXPECT_NEAR(gain, band, 0.3);
        EXPECT_EQ(fx.bandValue(6), 0.0f);
        EXPECT_EQ(fx.bandValue(-1), 0.0f);
    }
}

TEST(DynEqEffect, BelowThresholdOrWithTheBandOffNothingMoves)
{
    DynEqEffect quiet;
    quiet.prepare(rate, block);
    quiet.setParam(band3Dynamics, 1.0f);
    EXPECT_NEAR(gainAt800Hz(quiet, -40.0), 0.0, 0.05);

    DynEqEffect off;
    off.prepare(rate, block);
    off.setParam(band3Dynamics, 1.0f);
    off.setParam(EqLayout::bandBase[2], 0.0f);
    // Starts at 1 so that the zero checked below must have been written by the effect.
    double band = 1.0;
    EXPECT_NEAR(gainAt800Hz(off, -14.0, &band), 0.0, 0.05);
    EXPECT_EQ(band, 0.0);
}

TEST(DynEqEffect, KeySignalDrivesTheDetector)
{
    DynEqEffect fx;
    fx.prepare(rate, block);
    fx.setParam(band3Dynamics, 1.0f);
    auto left = Signals::sine(800.0, rate, 48000, 0.01f);
    auto right = left;
    const auto input = left;
    // The audio at 0.01 is -40 dB, too quiet to move the band by itself. The key at 0.2 is about
    // -14 dB, 10 dB over the threshold, so a cut near 6.67 dB can only come from the key.
    const auto key = Signals::sine(800.0, rate, 48000, 0.2f);
    runBlocks(fx, left, right, &key);
    const double gain = Signals::db(Signals::amplitudeAt(left, 800.0, rate, 36000, 12000) /
                                    Signals::amplitudeAt(input, 800.0, rate, 36000, 12000));
    EXPECT_LT(gain, -5.5);
    EXPECT_NEAR(gain, fx.bandValue(2), 0.3);
}
