// The anti-aliased tanh of the drive effects on its table of log cosh, against the library form it
// replaced (log1p and exp in double), on the signals and drives each effect feeds it.
#include <gtest/gtest.h>

#include "effects/framework/DriveFrame.h"
#include "effects/framework/LogCosh.h"
#include "effects/time-pitch-colour/Distortion.h"
#include "effects/time-pitch-colour/Megaphone.h"
#include "effects/time-pitch-colour/Saturator.h"
#include "support/Signals.h"
#include "support/Spectrum.h"
#include "support/StereoRun.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
/** The library form the table replaced. */
struct LibraryTanhCurve
{
    static double antiderivative(double x) noexcept
    {
        const double a = std::abs(x);
        return std::log1p(std::exp(-2.0 * a)) + a - std::numbers::ln2;
    }
    static double at(double x) noexcept { return std::tanh(x); }
};

struct DriveCase
{
    const char* what;
    double gain, bias, rate;
};

/** Level in dB of the difference between the two saturators' outputs, below the library output's RMS. */
double differenceDbBelowSignal(const std::vector<float>& in, const DriveCase& c)
{
    AdaaTanh ours;
    Antialiased<LibraryTanhCurve> library;
    ours.settleAt(c.bias);
    library.settleAt(c.bias);
    double signal = 0.0, difference = 0.0;
    for (float x : in)
    {
        const double u = x * c.gain + c.bias;
        const double a = ours.process(u), b = library.process(u);
        signal += b * b;
        difference += (a - b) * (a - b);
    }
    return 10.0 * std::log10(std::max(difference, 1e-300) / signal);
}
} // namespace

TEST(LogCosh, MatchesTheLibraryFormEverywhereWithin2e15)
{
    double worst = 0.0, worstAt = 0.0;
    for (int i = -4'000'000; i <= 4'000'000; ++i)
    {
        const double x = i * 1.0e-5; // -40 .. 40, past the end of the table
        const double error = std::abs(LogCosh::of(x) - LibraryTanhCurve::antiderivative(x));
        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    }
    EXPECT_LT(worst, 2.0e-15) << "at " << worstAt;
    EXPECT_NEAR(LogCosh::of(0.0), 0.0, 1.0e-15);
    EXPECT_DOUBLE_EQ(LogCosh::of(1.0e6), 1.0e6 - std::numbers::ln2);
    EXPECT_EQ(LogCosh::of(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(LogCosh::of(std::numeric_limits<double>::quiet_NaN())));
}

TEST(AntialiasedTanh, FollowsTheLibraryFormOnSineAndNoiseAtEachEffectsDrive)
{
    // The effects' heaviest settings, at the host rate and at the doubled rate of best quality, where the
    // steps between arguments are smallest and a difference of two log cosh values is divided by them.
    // At -6 dBFS the two differ by rounding alone (measured -211 dB at worst, -144 dB is a float's step).
    const std::vector<DriveCase> cases = {
        {"Megaphone, Drive 100 %", 30.0, 0.1, 48000.0},
        {"Megaphone, Drive 100 %, oversampled", 30.0, 0.1, 96000.0},
        {"Saturator Tube, Drive 24 dB", std::pow(10.0, 24.0 / 20.0), 0.18, 48000.0},
        {"Saturator Tape, Drive 24 dB, oversampled", std::pow(10.0, 24.0 / 20.0), 0.04, 96000.0},
        {"Distortion Tube, Drive 48 dB", std::pow(10.0, 48.0 / 20.0), 0.25, 48000.0},
        {"Distortion Fuzz, Drive 48 dB, oversampled", 1.5 * std::pow(10.0, 48.0 / 20.0), 0.5, 96000.0},
        {"Distortion Tube, Drive 0 dB, oversampled", 1.0, 0.0, 96000.0},
    };
    for (const auto& c : cases)
    {
        const int n = (int) c.rate;
        for (double frequency : {100.0, 1000.0, 9000.0})
            EXPECT_LT(differenceDbBelowSignal(Signals::sine(frequency, c.rate, n, 0.5f), c), -200.0)
                << c.what << ", sine " << frequency << " Hz";
        EXPECT_LT(differenceDbBelowSignal(Signals::noise(n, 0.5f), c), -200.0) << c.what << ", noise";
        // Near silence log cosh x is about x^2 / 2 and both forms round it to the same absolute step, which
        // the small steps between quiet samples magnify alike: measured -163 dB at worst.
        EXPECT_LT(differenceDbBelowSignal(Signals::noise(n, 0.001f), c), -155.0) << c.what << ", quiet noise";
    }
}

namespace
{
struct AliasCase
{
    const char* what;
    std::unique_ptr<InsertEffect> (*make)();
    std::vector<std::pair<int, float>> settings;
    double frequency;
    bool bestQuality;
    /** The stray level below the fundamental that the library form left, measured. */
    double libraryDb;
};
} // namespace

TEST(AntialiasedTanh, AHighSineThroughEachEffectAliasesNoMoreThanWithTheLibraryForm)
{
    // Hard-driven high sines, whose harmonics above half the rate fold back between the harmonics; the
    // worst such component against the fundamental, after a second of settling.
    const std::vector<AliasCase> cases = {
        {"Distortion Tube",
         makeDistortion,
         {{Distortion::drive, 36.0f}, {Distortion::tone, 100.0f}},
         7000.0,
         false,
         -24.78},
        {"Distortion Tube",
         makeDistortion,
         {{Distortion::drive, 36.0f}, {Distortion::tone, 100.0f}},
         7000.0,
         true,
         -36.11},
        {"Distortion Fuzz",
         makeDistortion,
         {{Distortion::mode, Distortion::fuzz}, {Distortion::drive, 36.0f}, {Distortion::tone, 100.0f}},
         9000.0,
         true,
         -33.28},
        {"Saturator Tube",
         makeSaturator,
         {{Saturator::mode, Saturator::tube}, {Saturator::drive, 24.0f}, {Saturator::soften, 0.0f}},
         7000.0,
         false,
         -26.58},
        {"Saturator Tape",
         makeSaturator,
         {{Saturator::drive, 24.0f}, {Saturator::soften, 0.0f}},
         9000.0,
         true,
         -40.84},
        {"Megaphone", makeMegaphone, {{Megaphone::drive, 100.0f}}, 2500.0, false, -58.39},
        {"Megaphone", makeMegaphone, {{Megaphone::drive, 100.0f}}, 2500.0, true, -85.71},
    };
    for (const auto& c : cases)
    {
        const QualitySwitches quality(c.bestQuality);
        auto fx = c.make();
        fx->followSwitches(&quality);
        fx->prepare(48000.0, 128);
        for (auto [index, value] : c.settings)
            fx->setParam(index, value);
        const int n = 48000 + SpectrumMeasure::Spectrum::size;
        const auto out = runMonoLeft(*fx, Signals::sine(c.frequency, 48000.0, n, 0.5f));
        const SpectrumMeasure::Spectrum s(out, 48000, 48000.0);
        const double strayDb = s.strayDb(c.frequency, 100.0, 20000.0) - s.harmonicDb(c.frequency, 1);
        EXPECT_LT(strayDb, c.libraryDb + 0.1) << c.what << (c.bestQuality ? ", best quality" : ", plain");
    }
}
