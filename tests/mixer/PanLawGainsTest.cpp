/*
 * Checks the left and right gains that panLawGains writes for a pan and a law in decibels, first
 * at fixed points, then along a sweep where the power or the sum of the two must stay near one.
 */
#include <gtest/gtest.h>

#include "mixer/StereoPanGains.h"

#include <juce_core/juce_core.h>

#include <cmath>

TEST(PanLawGains, TheCentreSitsAtTheLawAndTheEndsAreFullOnOneSide)
{
    struct Case
    {
        float pan, law, left, right;
    };
    // A pan of 250 must give the gains of 100, and laws of -12 and 0 those of -6 and -3.
    for (const Case c : {Case{0, -3, 0.70795f, 0.70795f}, Case{0, -6, 0.50119f, 0.50119f},
                         Case{-100, -3, 1, 0}, Case{100, -6, 0, 1}, Case{250, -3, 0, 1},
                         Case{0, -12, 0.50119f, 0.50119f}, Case{0, 0, 0.70795f, 0.70795f}})
    {
        SCOPED_TRACE(juce::String(c.pan) + " at " + juce::String(c.law) + " dB");
        float left = -1.0f, right = -1.0f;
        const float returned = panLawGains(c.pan, c.law, left, right);
        EXPECT_NEAR(left, c.left, 2e-4);
        EXPECT_NEAR(right, c.right, 2e-4);
        EXPECT_EQ(returned, right);
    }
}

TEST(PanLawGains, TheMinusThreeLawKeepsThePowerAndTheMinusSixLawTheSumAcrossThePan)
{
    // The laws are whole decibels, so power and sum hold to within a few thousandths.
    for (float pan = -100.0f; pan <= 100.0f; pan += 12.5f)
    {
        float l = 0.0f, r = 0.0f;
        panLawGains(pan, -3.0f, l, r);
        EXPECT_NEAR(l * l + r * r, 1.0f, 5e-3) << pan;
        panLawGains(pan, -6.0f, l, r);
        EXPECT_NEAR(l + r, 1.0f, 5e-3) << pan;
    }
}
