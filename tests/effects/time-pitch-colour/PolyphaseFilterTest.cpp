/*
 * Checks the resampling filter's coefficients and its reads between samples, then the kernel table
 * shared by the process. A filter must be built for a playback ratio before it is read, since the
 * ratio sets the tap count and the cutoff. Gain is the peak of a unit sine read at fractional
 * positions.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/PolyphaseFilter.h"
#include "support/Signals.h"

#include <cmath>
#include <thread>

namespace
{
double phaseSum(const PolyphaseFilter& f, int phase)
{
    double sum = 0.0;
    for (int k = 0; k < f.taps; ++k)
        sum += f.coefficients[(size_t) (phase * PolyphaseFilter::maxTaps + k)];
    return sum;
}

/** Amplitude of a sine ring read by the filter at fractional positions between its samples. */
double passedAmplitude(const PolyphaseFilter& f, double hz, double rate)
{
    const auto ring = Signals::sine(hz, rate, 4096, 1.0f);
    double peak = 0.0;
    for (int i = 0; i < 800; ++i)
    {
        // Positions run from 2000 to about 2296, far from the ring's ends, where the sine need not
        // join up. The step of 0.37 visits many fractions, so some reads land near a crest.
        const double x = 2000.0 + i * 0.37;
        float l = 0.0f, r = 0.0f;
        f.readStereo(ring.data(), ring.data(), 4095, x, l, r);
        EXPECT_EQ(l, r);
        peak = std::max(peak, (double) std::abs(l));
    }
    return peak;
}
} // namespace

TEST(PolyphaseFilter, TapsFollowTheRatioAndEveryPhaseHasUnitGain)
{
    struct Case
    {
        double ratio;
        int halfTaps, taps;
    };
    // Half the taps are 12 times the ratio, rounded up, with 12 kept at ratio 0.5. The last case
    // is about 2.06, so 24.7 becomes 25.
    for (const Case c :
         {Case{0.5, 12, 24}, Case{1.0, 12, 24}, Case{2.0, 24, 48}, Case{std::exp2(12.5 / 12), 25, 50}})
    {
        SCOPED_TRACE(c.ratio);
        PolyphaseFilter f;
        f.build(c.ratio);
        EXPECT_EQ(f.halfTaps, c.halfTaps);
        EXPECT_EQ(f.taps, c.taps);
        for (int p = 0; p <= PolyphaseFilter::phases; ++p)
            EXPECT_NEAR(phaseSum(f, p), 1.0, 1e-5) << p;
        // Phase 128 is phase 0 one tap later.
        const float* p0 = f.coefficients.data();
        const float* p128 = p0 + PolyphaseFilter::phases * PolyphaseFilter::maxTaps;
        // The quotient of the sums takes out any difference in scale between the two rows. The
        // last tap of phase 0 has no partner, so k stops one short.
        for (int k = 0; k + 1 < f.taps; ++k)
            EXPECT_NEAR(p128[k + 1], p0[k] * phaseSum(f, 128) / phaseSum(f, 0), 1e-5) << k;
    }
}

TEST(PolyphaseFilter, WholePositionsReadTheirOwnSample)
{
    PolyphaseFilter f;
    f.build(1.0);
    auto ring = Signals::impulse(256, 100);
    float l = 0.0f, r = 0.0f;
    f.readStereo(ring.data(), ring.data(), 255, 100.0, l, r);
    // The kernel's own peak is 0.94, not 1, hence the wide tolerance.
    EXPECT_NEAR(l, 1.0f, 0.08f);
    // One sample away the kernel is still slightly above zero, as its first zero lies at about
    // 1.06 samples.
    for (double x : {99.0, 101.0, 90.0})
    {
        f.readStereo(ring.data(), ring.data(), 255, x, l, r);
        EXPECT_LT(std::abs(l), 0.1f) << x;
    }
}

TEST(PolyphaseFilter, PassesTheBandAndStretchedKernelsCutAboveTheirNyquist)
{
    const double rate = 48000.0;
    PolyphaseFilter unity, octaveUp;
    unity.build(1.0);
    octaveUp.build(2.0);
    EXPECT_NEAR(Signals::db(passedAmplitude(unity, 1000.0, rate)), 0.0, 0.05);
    EXPECT_NEAR(Signals::db(passedAmplitude(unity, 18000.0, rate)), 0.0, 0.2);
    EXPECT_NEAR(Signals::db(passedAmplitude(octaveUp, 1000.0, rate)), 0.0, 0.05);
    // Played twice as fast, 18 kHz would alias: the stretched kernel removes it.
    EXPECT_LT(Signals::db(passedAmplitude(octaveUp, 18000.0, rate)), -60.0);
}

TEST(SincKernelTable, IsOneTableForTheWholeProcess)
{
    const SincKernelTable* seenByOtherThread = nullptr;
    std::thread other([&] { seenByOtherThread = &SincKernelTable::get(); });
    const SincKernelTable* seenHere = &SincKernelTable::get();
    // The join must precede the comparison: it makes the other thread's write visible here.
    other.join();
    EXPECT_EQ(seenHere, seenByOtherThread);
    EXPECT_EQ(seenHere, &SincKernelTable::get());
}

TEST(SincKernelTable, KernelPeaksAtZeroCrossesZeroAtItsCutoffAndEndsAtTwelve)
{
    const auto& kernel = SincKernelTable::get();
    EXPECT_NEAR(kernel.at(0.0f), 0.94f, 1e-6f);
    // The cutoff is 0.94 of Nyquist: the first zero lies at 1 / 0.94 samples.
    EXPECT_NEAR(kernel.at(1.0f / 0.94f), 0.0f, 2e-3f);
    EXPECT_LT(kernel.at(1.5f), 0.0f);
    // The end of the kernel and positions past it must give exactly zero.
    EXPECT_EQ(kernel.at(12.0f), 0.0f);
    EXPECT_EQ(kernel.at(40.0f), 0.0f);
}
