#include <gtest/gtest.h>

#include "effects/framework/BandPassFilter.h"
#include "support/Signals.h"

TEST(BandPassFilter, PassesItsCentreAtUnityAndDesignsOnlyOnChange)
{
    const double rate = 48000.0;
    Biquad s;
    BandPassFilter::setup(s, 3000.0f, 0.5f, rate);
    auto gainAt = [&](double hz)
    {
        Biquad copy = s;
        copy.z1 = copy.z2 = 0.0;
        auto x = Signals::sine(hz, rate, 48000, 0.5f);
        Biquad::processBlock(copy, x.data(), (int) x.size());
        return Signals::db(Signals::amplitudeAt(x, hz, rate, 24000, 24000) / 0.5);
    };
    EXPECT_NEAR(gainAt(3000.0), 0.0, 0.01);
    // Q 0.5: an octave either side lies about 1.9 dB down (a little more above, where the band warps).
    EXPECT_NEAR(gainAt(1500.0), -1.94, 0.1);
    EXPECT_NEAR(gainAt(6000.0), -2.1, 0.15);
    EXPECT_LT(gainAt(100.0), -20.0);

    // The same frequency and Q at another rate designs nothing: the rate is not cached.
    const double b0 = s.b0;
    BandPassFilter::setup(s, 3000.0f, 0.5f, 96000.0);
    EXPECT_EQ(s.b0, b0);
    s.reset();
    BandPassFilter::setup(s, 3000.0f, 0.5f, 96000.0);
    EXPECT_NE(s.b0, b0);
}

TEST(TapeStopCurve, RunsFromFullSpeedToStandstill)
{
    struct Case
    {
        float progress, shape, speed;
    };
    for (const Case c : {Case{0, 0, 1}, Case{1, 50, 0}, Case{0.5f, 0, 0.5f}, Case{0.5f, 50, 0.75f},
                         Case{0.25f, -50, 0.5f}, Case{-1, 0, 1}, Case{2, -30, 0}})
        EXPECT_NEAR(tapeStopCurve(c.progress, c.shape), c.speed, 1e-6f) << c.progress << " " << c.shape;
}
