/*
 * Checks the computed response curve of the 32-band equaliser, first alone and then against the
 * running effect. Gains, Q and sample rate go in through setBands, and responseDb gives the summed
 * response of the bands in use at one frequency.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/Eq32Effect.h"
#include "effects/editors/Eq32Curve.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <array>

TEST(Eq32Curve, AFreshCurveIsFlatAndBandsBelowAHundredthOfADecibelTakeNoPart)
{
    Eq32Curve curve;
    for (const double hz : {20.0, 1000.0, 20000.0})
        EXPECT_EQ(curve.responseDb(hz), 0.0);
    std::array<float, 32> gains{};
    gains[17] = 0.009f;
    curve.setBands(gains.data(), 2.0f, 48000.0);
    EXPECT_FALSE(curve.inUse(17));
    EXPECT_EQ(curve.responseDb(1000.0), 0.0);
    gains[17] = 0.01f;
    curve.setBands(gains.data(), 2.0f, 48000.0);
    EXPECT_TRUE(curve.inUse(17));
    EXPECT_NEAR(curve.responseDb(1000.0), 0.01, 1e-4);
}

TEST(Eq32Curve, ABandReachesItsGainAtItsCentreWhateverTheQ)
{
    std::array<float, 32> gains{};
    gains[22] = 12.0f; // 3150 Hz
    for (const float q : {0.5f, 2.0f, 8.0f})
    {
        Eq32Curve curve;
        curve.setBands(gains.data(), q, 48000.0);
        EXPECT_NEAR(curve.responseDb(3150.0), 12.0, 1e-6) << q;
    }
}

TEST(Eq32Curve, ANewRateRedesignsEveryBandInUse)
{
    std::array<float, 32> gains{};
    gains[29] = 9.0f; // 16 kHz, where the warping of the two rates differs most
    Eq32Curve curve;
    curve.setBands(gains.data(), 4.0f, 48000.0);
    const double at48 = curve.responseDb(18000.0);
    // Gains and Q are unchanged, so the new rate alone must trigger the redesign. The centre keeps
    // its 9 dB at either rate; the difference shows beside it, at 18 kHz.
    curve.setBands(gains.data(), 4.0f, 96000.0);
    EXPECT_NEAR(curve.responseDb(16000.0), 9.0, 1e-6);
    EXPECT_GT(std::abs(curve.responseDb(18000.0) - at48), 0.05);
}

TEST(Eq32Curve, TheCurveIsTheMeasuredResponseOfTheEffect)
{
    // A sweep of sines through the running EQ 32 against the summed curve, at each band it uses.
    auto fx = createEffect(Eq32Effect::identity.typeId);
    fx->prepare(48000.0, 256);
    std::array<float, 32> gains{};
    for (auto [band, gain] : {std::pair{4, 6.0f}, std::pair{12, -5.0f}, std::pair{13, 3.0f},
                              std::pair{20, 8.0f}, std::pair{26, -7.0f}})
    {
        gains[(size_t) band] = gain;
        fx->setParam(band, gain);
    }
    Eq32Curve curve;
    curve.setBands(gains.data(), fx->getParam(Eq32Effect::q), 48000.0);
    for (const int band : {4, 12, 13, 20, 26})
    {
        const double hz = Eq32Effect::centreHz[band];
        fx->reset();
        // One second is run after a reset, and only its second half is measured, so the filters'
        // start-up transient stays out. Bands 12 and 13 are neighbours of opposite sign, which
        // tests the summing where they overlap.
        const auto out = EffectBlocks::runMono(*fx, Signals::sine(hz, 48000.0, 48000, 0.2f), 256);
        const double measured = Signals::db(Signals::amplitudeAt(out.left, hz, 48000.0, 24000, 24000) / 0.2);
        EXPECT_NEAR(curve.responseDb(hz), measured, 0.1) << hz << " Hz";
    }
}
