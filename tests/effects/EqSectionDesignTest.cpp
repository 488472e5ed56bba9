/*
 * Tests the step that turns EQ parameters into filter sections, judged by which sections are
 * active and by the level of a sine sent through them. Each test sets parameters on an effect,
 * wraps it in an EqDesignInput and has DynEq::designSections fill an EqStage array for 48 kHz.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/EqEffect.h"
#include "effects/framework/Biquad.h"
#include "effects/framework/EqSectionDesign.h"
#include "support/Signals.h"

namespace
{
/** Gain in dB of the active sections in series, measured on a steady sine. */
double cascadeGainDb(const EqStage* sections, double frequency)
{
    const int n = 48000;
    auto x = Signals::sine(frequency, 48000.0, n, 0.25f);
    for (int s = 0; s < EqLayout::numSections; ++s)
        if (sections[s].active)
        {
            Biquad b;
            b.setCoefficients(sections[s]);
            Biquad::processBlock(b, x.data(), n);
        }
    // Only the second half of the one-second run is measured, after the filters' start-up has died
    // away; dividing by the input amplitude 0.25 makes an empty cascade read 0 dB.
    return Signals::db(Signals::amplitudeAt(x, frequency, 48000.0, n / 2, n / 2) / 0.25);
}
} // namespace

TEST(DynEqDesign, BandFollowingItsDynamicGainUsesTheLiveGainInsteadOfItsParameter)
{
    auto eq = makeEqEffect(); // the dynamic EQ's first 38 parameters have the EQ's layout
    eq->setParam(16, 0.0f);   // B3 Gain
    eq->setParam(15, 1000.0f);

    struct Case
    {
        bool dynamic;
        double liveGainDb;
        bool active;
        double expectedDb;
    };
    // The last two rows bracket the smallest live gain that switches the section on: 0.004 dB
    // leaves it off, -0.006 dB does not.
    for (const Case c : {Case{true, -6.0, true, -6.0}, Case{false, -6.0, false, 0.0},
                         Case{true, 0.004, false, 0.0}, Case{true, -0.006, true, -0.006}})
    {
        SCOPED_TRACE(testing::Message() << "dynamic " << c.dynamic << " live " << c.liveGainDb);
        EqDesignInput input{*eq};
        input.dynamicActive[2] = c.dynamic;
        input.dynamicGainDb[2] = c.liveGainDb;
        EqStage sections[EqLayout::numSections];
        DynEq::designSections(input, 48000.0, sections);
        EXPECT_EQ(sections[EqLayout::firstBandSection + 2].active, c.active);
        EXPECT_NEAR(cascadeGainDb(sections, 1000.0), c.expectedDb, 0.002);
    }
}

TEST(DynEqDesign, SlopeChoicesOutsideTheRangeStillGiveOneToFourSections)
{
    auto eq = makeEqEffect();
    eq->setParam(0, 1.0f);
    struct Case
    {
        float stored;
        int sections;
    };
    // Out-of-range values land on the end choices; 0.4 rounds to choice 0 and 1.5 to choice 2, and
    // the section count is the choice plus one.
    for (const Case c : {Case{-3.0f, 1}, Case{0.4f, 1}, Case{1.5f, 3}, Case{9.0f, 4}})
    {
        eq->params[2].store(c.stored);
        EqDesignInput input{*eq};
        EqStage sections[EqLayout::numSections];
        DynEq::designSections(input, 48000.0, sections);
        int active = 0;
        for (int s = 0; s < 4; ++s)
            active += sections[s].active ? 1 : 0;
        EXPECT_EQ(active, c.sections) << c.stored;
    }
}
