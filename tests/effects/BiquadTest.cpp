/*
 * Holds second-order filter sections to known coefficients, to gains measured on sines and to a
 * reference run. The helpers turn a design into coefficients, load them into a fresh section and
 * send a sine through it, while the slope shelves are evaluated from their coefficients without a
 * signal. The rest tests run two equal filter pairs side by side, one of them allowed to skip
 * blocks, and demand the same bits from both.
 */
#include <gtest/gtest.h>

#include "effects/framework/Biquad.h"
#include "support/Signals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <numbers>

namespace
{
/** Runs a steady sine through a copy of the section and returns its gain in dB, measured after the
    filter has settled. */
double measuredGainDb(Biquad section, double frequency, double sampleRate)
{
    const int n = (int) sampleRate; // one second
    auto x = Signals::sine(frequency, sampleRate, n, 0.5f);
    Biquad::processBlock(section, x.data(), n);
    const int start = n / 2;
    // Dividing by the sine's own amplitude of 0.5 makes this a gain: an output amplitude of 0.25
    // gives -6.02 dB, an unchanged one 0 dB.
    return Signals::db(Signals::amplitudeAt(x, frequency, sampleRate, start, n - start) / 0.5);
}

BiquadCoefficients peaking(double frequency, double gainDb, double q, double rate)
{
    BiquadCoefficients c;
    return BiquadDesign::peaking(c, frequency, gainDb, q, rate);
}

BiquadCoefficients shelf(bool high, double frequency, double gainDb, double q, double rate)
{
    BiquadCoefficients c;
    return BiquadDesign::shelf(c, high, frequency, gainDb, q, rate);
}

Biquad fromCoefficients(const BiquadCoefficients& c)
{
    Biquad b;
    b.setCoefficients(c);
    return b;
}
} // namespace

// The gain at DC is (b0 + b1 + b2) / (1 + a1 + a2). With the values below both sums are
// 0.0156645067, so a constant 0.25 must settle at 0.25.
TEST(BiquadDesign, LowPassAt1kHzHasTheCookbookCoefficientsAndPassesDc)
{
    Biquad b;
    BiquadDesign::lowHighPass(b, false, 1000.0f, 48000.0, 0.70710678);
    EXPECT_NEAR(b.b0, 0.0039161267, 1e-10);
    EXPECT_NEAR(b.b2, 0.0039161267, 1e-10);
    EXPECT_NEAR(b.b1, 0.0078322533, 1e-10);
    EXPECT_NEAR(b.a1, -1.8153410824, 1e-10);
    EXPECT_NEAR(b.a2, 0.8310055891, 1e-10);

    std::vector<float> dc(4800, 0.25f);
    Biquad::processBlock(b, dc.data(), (int) dc.size());
    EXPECT_NEAR(dc.back(), 0.25f, 1e-5f);
}

// A design is skipped when the frequency matches the one designed last, and Q is not looked at.
// Code that changes Q alone must reset the section first, or the old Q stays in force.
TEST(BiquadDesign, SecondDesignAtTheSameFrequencyIsSkippedEvenWithAnotherQ)
{
    Biquad b;
    BiquadDesign::lowHighPass(b, true, 1000.0f, 48000.0, 0.70710678);
    const Biquad first = b;
    BiquadDesign::lowHighPass(b, true, 1000.0f, 48000.0, 4.0);
    EXPECT_EQ(b.b0, first.b0);
    EXPECT_EQ(b.a1, first.a1);
    EXPECT_EQ(b.a2, first.a2);

    // A reset forgets the cache, so the next call designs with the new Q.
    b.reset();
    BiquadDesign::lowHighPass(b, true, 1000.0f, 48000.0, 4.0);
    EXPECT_NE(b.a2, first.a2);
}

TEST(BiquadDesign, PassFiltersAreThreeDecibelsDownAtTheCornerAndTwelveAnOctaveBeyond)
{
    struct Case
    {
        bool highPass;
        double corner, beyond;
    };
    for (const Case c :
         {Case{false, 1000.0, 2000.0}, Case{true, 1000.0, 500.0}, Case{false, 5000.0, 10000.0}})
    {
        SCOPED_TRACE(c.highPass ? "high-pass" : "low-pass");
        Biquad b;
        BiquadDesign::lowHighPass(b, c.highPass, (float) c.corner, 48000.0, 0.70710678);
        EXPECT_NEAR(measuredGainDb(b, c.corner, 48000.0), -3.01, 0.05);
        // Second-order Butterworth an octave beyond: 10 log10(1 + r^4) down, r the octave ratio after the
        // bilinear transform's frequency warping (12.3 dB at low corners, more near Nyquist).
        const double warped =
            std::tan(std::numbers::pi * c.beyond / 48000.0) / std::tan(std::numbers::pi * c.corner / 48000.0);
        // Below the corner the warped ratio is under 1, so the high-pass takes its inverse and r
        // grows into the stop band for both kinds. From 1000 to 2000 Hz r is 2.009 and the loss
        // 12.4 dB; from 5000 to 10000 Hz they are 2.260 and 14.3 dB.
        const double r = c.highPass ? 1.0 / warped : warped;
        EXPECT_NEAR(measuredGainDb(b, c.beyond, 48000.0), -10.0 * std::log10(1.0 + std::pow(r, 4.0)), 0.05);
        const double pass = c.highPass ? c.corner * 8.0 : c.corner / 8.0;
        EXPECT_NEAR(measuredGainDb(b, pass, 48000.0), 0.0, 0.05);
    }
}

// A bell has its full gain at its centre whatever its Q, so it is measured there. Shelves are
// measured far from their corner: for 200 Hz, 30 Hz shows the lifted side and 8 kHz the untouched
// one.
TEST(BiquadDesign, PeakingAndShelvesReachTheirGain)
{
    EXPECT_NEAR(measuredGainDb(fromCoefficients(peaking(1000.0, 9.0, 1.0, 48000.0)), 1000.0, 48000.0), 9.0,
                0.02);
    EXPECT_NEAR(measuredGainDb(fromCoefficients(peaking(1000.0, -12.0, 4.0, 48000.0)), 1000.0, 48000.0),
                -12.0, 0.02);
    EXPECT_NEAR(measuredGainDb(fromCoefficients(shelf(false, 200.0, 6.0, 0.71, 48000.0)), 30.0, 48000.0), 6.0,
                0.1);
    EXPECT_NEAR(measuredGainDb(fromCoefficients(shelf(false, 200.0, 6.0, 0.71, 48000.0)), 8000.0, 48000.0),
                0.0, 0.1);
    EXPECT_NEAR(measuredGainDb(fromCoefficients(shelf(true, 4000.0, -8.0, 0.71, 48000.0)), 18000.0, 48000.0),
                -8.0, 0.2);
}

// At 0 dB the numerator and denominator are the same polynomial once a0 is divided out, so the
// output equals the input.
TEST(BiquadDesign, PeakingWithZeroGainIsFlat)
{
    const auto c = peaking(1234.0, 0.0, 2.0, 44100.0);
    EXPECT_DOUBLE_EQ(c.b0, 1.0);
    EXPECT_DOUBLE_EQ(c.b1, c.a1);
    EXPECT_DOUBLE_EQ(c.b2, c.a2);
}

/** Designs asked for frequencies at or beyond Nyquist must not turn unstable at any device rate. */
class BiquadAboveNyquist : public ::testing::TestWithParam<double>
{
};

TEST_P(BiquadAboveNyquist, DesignsStayStableOnNoise)
{
    const double rate = GetParam();
    // Nyquist itself, a point beyond it, and a fixed 96 kHz that is over twice the device rate at
    // 44.1 kHz.
    for (const double f : {rate * 0.5, rate * 0.7, 96000.0})
    {
        SCOPED_TRACE(f);
        Biquad pass, bell, high;
        BiquadDesign::lowHighPass(pass, false, (float) f, rate, 0.70710678);
        bell.setCoefficients(peaking(f, 18.0, 10.0, rate));
        high.setCoefficients(shelf(true, f, 18.0, 10.0, rate));
        for (Biquad* s : {&pass, &bell, &high})
        {
            auto x = Signals::noise((int) rate, 0.5f);
            // One second gives a growing response time to show in the last quarter. The limit
            // below is 0.5 * 8 * 4 = 16: the input's peak, +18 dB as a factor of about 8, and 4 on
            // top.
            Biquad::processBlock(*s, x.data(), (int) x.size());
            ASSERT_TRUE(Signals::allFinite(x));
            // A bounded response: the last quarter is no louder than +18 dB on the input's peak.
            EXPECT_LT(Signals::peak(x, (int) x.size() * 3 / 4, (int) x.size() / 4), 0.5f * 8.0f * 4.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceRates, BiquadAboveNyquist,
                         ::testing::Values(44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0));

TEST(BiquadDesign, SlopeShelvesReachTheirGainAtTheEndsAndHalfwayAtTheirFrequency)
{
    // Response of a section at angular frequency w, in dB.
    auto responseDb = [](const BiquadCoefficients& c, double w)
    {
        // z is one sample of delay, e^(-jw), so the sums below run over powers of the delay, with
        // a0 already divided out.
        const std::complex<double> z = std::polar(1.0, -w);
        const auto h = (c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z);
        return 20.0 * std::log10(std::abs(h));
    };
    constexpr double rate = 48000.0;
    for (double slope : {0.6, 1.0})
        for (double gain : {13.5, -16.0})
        {
            SCOPED_TRACE(testing::Message() << "slope " << slope << " gain " << gain);
            BiquadCoefficients low, high;
            BiquadDesign::slopeShelf(low, false, 1000.0, gain, slope, rate);
            BiquadDesign::slopeShelf(high, true, 1000.0, gain, slope, rate);
            // At w = 0 z is 1, at w = pi it is -1, so these are the two ends of the band. A low
            // shelf has its gain at the first and none at the second, a high shelf the reverse.
            EXPECT_NEAR(responseDb(low, 0.0), gain, 1e-9);
            EXPECT_NEAR(responseDb(low, std::numbers::pi), 0.0, 1e-3);
            EXPECT_NEAR(responseDb(high, std::numbers::pi), gain, 1e-9);
            EXPECT_NEAR(responseDb(high, 0.0), 0.0, 1e-9);
            const double w = 2.0 * std::numbers::pi * 1000.0 / rate;
            EXPECT_NEAR(responseDb(low, w), gain / 2.0, 0.01);
            EXPECT_NEAR(responseDb(high, w), gain / 2.0, 0.01);
        }
}

// Guards against the rest skip of an idle strip's filters changing what they give out: a skipped
// section must give the very samples a running one gives, through silence, a signal and its tail.
TEST(BiquadRest, SkippingASectionAtRestGivesTheSameSamplesThroughSilenceASignalAndItsTail)
{
    struct Case
    {
        const char* what;
        bool highPass;
        double frequency;
        bool noise;
    };
    const Case cases[] = {
        {"80 Hz high-pass, 1 kHz sine", true, 80.0, false},
        {"300 Hz high-pass, noise", true, 300.0, true},
        {"2 kHz low-pass, noise", false, 2000.0, true},
    };
    constexpr double rate = 48000.0;
    // Counted in blocks: 40 of silence, 40 of signal, then 1920 of zeros, about 10 s in which the
    // tail can come to rest.
    constexpr int block = 256, silentStart = 40, burst = 40, total = 2000;
    const double qs[2] = {0.5411961, 1.3065630};
    // The engine's blocks run with denormals flushed, which is what lets a tail come to rest.
    juce::ScopedNoDenormals noDenormals;
    for (const auto& k : cases)
    {
        // Both pairs get the same designs and input and differ only in the call that processes
        // them, so a difference in output comes from the skipping.
        Biquad skipping[2], running[2];
        for (int s = 0; s < 2; ++s)
        {
            BiquadDesign::lowHighPass(skipping[s], k.highPass, (float) k.frequency, rate, qs[s]);
            BiquadDesign::lowHighPass(running[s], k.highPass, (float) k.frequency, rate, qs[s]);
        }
        const auto signal =
            k.noise ? Signals::noise(burst * block, 0.5f) : Signals::sine(1000.0, rate, burst * block, 0.5f);
        int skippedBefore = 0, skippedDuring = 0, skippedAfter = 0, ringingBlocks = 0, firstRestAfter = -1;
        bool same = true;
        for (int b = 0; b < total && same; ++b)
        {
            std::vector<float> x((size_t) block, 0.0f);
            if (b >= silentStart && b < silentStart + burst)
                std::copy_n(signal.begin() + (b - silentStart) * block, block, x.begin());
            auto y = x;
            bool zeros = Biquad::allZero(x.data(), block);
            bool skippedAll = true;
            for (int s = 0; s < 2; ++s)
            {
                const bool ran = Biquad::processBlockUnlessResting(skipping[s], x.data(), block, zeros);
                // Zeros stay zeros only through a skipped section. One that has run may have put
                // its tail into the block, so the next section must not take its input as silent.
                zeros = zeros && !ran;
                skippedAll = skippedAll && !ran;
                Biquad::processBlock(running[s], y.data(), block);
            }
            // Compares bits, which is stricter than ==: -0.0 against 0.0 counts as a difference.
            same = std::memcmp(x.data(), y.data(), sizeof(float) * (size_t) block) == 0;
            EXPECT_TRUE(same) << k.what << ", block " << b;
            const bool after = b >= silentStart + burst;
            if (after && Signals::peak(y, 0, block) > 0.0f)
                ++ringingBlocks;
            // Counts a block as skipped only when both sections rested; the first may rest while
            // the second still rings.
            if (!skippedAll)
                continue;
            if (b < silentStart)
                ++skippedBefore;
            else if (!after)
                ++skippedDuring;
            else
            {
                ++skippedAfter;
                if (firstRestAfter < 0)
                    firstRestAfter = b;
            }
        }
        EXPECT_EQ(skippedBefore, silentStart) << k.what;
        EXPECT_EQ(skippedDuring, 0) << k.what;
        // The tail rings on after the signal, and the section runs until it has come to rest.
        EXPECT_GT(ringingBlocks, 0) << k.what;
        // Rest may begin only once the output is zero: with 5 ringing blocks, 80 to 84, the first
        // skipped one is 85 or later.
        EXPECT_GE(firstRestAfter, silentStart + burst + ringingBlocks) << k.what;
        EXPECT_GT(skippedAfter, 0) << k.what << ": the tail never came to rest";
    }
}

TEST(BiquadRest, OnlyABlockOfPositiveZerosCountsAsSilence)
{
    std::vector<float> x(255, 0.0f);
    EXPECT_TRUE(Biquad::allZero(x.data(), (int) x.size()));
    for (int i : {0, 127, 254})
        for (float v : {-0.0f, 1.0e-30f, -1.0f})
        {
            // -0.0f compares equal to 0.0f, so a plain == would let it through. 1.0e-30f is tiny
            // but still a normal float, so flushing denormals does not turn it into zero.
            auto y = x;
            y[(size_t) i] = v;
            EXPECT_FALSE(Biquad::allZero(y.data(), (int) y.size())) << "sample " << i << " = " << v;
        }
}
