#include <gtest/gtest.h>

#include "meters/RealFft.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

/** |X[k]| for k = 0 .. n / 2 of the plain forward transform, summed directly in double. */
std::vector<double> directMagnitudes(const std::vector<float>& x)
{
    const int n = (int) x.size();
    std::vector<double> c((size_t) n), s((size_t) n), out((size_t) (n / 2 + 1));
    for (int i = 0; i < n; ++i)
    {
        c[(size_t) i] = std::cos(twoPi * i / n);
        s[(size_t) i] = std::sin(twoPi * i / n);
    }
    for (int k = 0; k <= n / 2; ++k)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto at = (size_t) (((long long) i * k) % n);
            re += x[(size_t) i] * c[at];
            im -= x[(size_t) i] * s[at];
        }
        out[(size_t) k] = std::sqrt(re * re + im * im);
    }
    return out;
}

std::vector<float> hann(std::vector<float> x)
{
    const int n = (int) x.size();
    for (int i = 0; i < n; ++i)
        x[(size_t) i] *= (float) (0.5 - 0.5 * std::cos(twoPi * i / (n - 1)));
    return x;
}

std::vector<float> signal(int n, const std::function<double(int)>& at)
{
    std::vector<float> x((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) at(i);
    return x;
}

struct Case
{
    const char* name;
    int order;
    std::function<std::vector<float>(int n)> make;
};

const Case cases[] = {
    {"a full-scale sine on bin 1 of 4 samples", 2,
     [](int n) { return signal(n, [n](int i) { return std::sin(twoPi * 1.0 * i / n); }); }},
    {"DC beside the highest frequency, 8 samples", 3,
     [](int n) { return signal(n, [](int i) { return 0.25 + ((i & 1) != 0 ? -0.5 : 0.5); }); }},
    {"noise, 16 samples", 4,
     [](int n)
     {
         juce::Random random(16);
         return signal(n, [&](int) { return 2.0 * random.nextDouble() - 1.0; });
     }},
    {"a sine between bins, 32 samples", 5,
     [](int n) { return signal(n, [n](int i) { return 0.7 * std::sin(twoPi * 5.37 * i / n + 0.3); }); }},
    {"a windowed tone of 1 kHz at 48 kHz and one 80 dB under it at 5 kHz, 1024 samples", 10,
     [](int n)
     {
         return hann(signal(n,
                            [](int i) {
                                return 0.9 * std::sin(twoPi * 1000.0 * i / 48000.0) +
                                       0.9e-4 * std::sin(twoPi * 5000.0 * i / 48000.0);
                            }));
     }},
    {"windowed noise at -6 dBFS, 8192 samples", 13,
     [](int n)
     {
         juce::Random random(8192);
         return hann(signal(n, [&](int) { return random.nextDouble() - 0.5; }));
     }},
    {"a windowed full-scale sine of 997 Hz at 48 kHz with its third harmonic 40 dB under it, 8192 samples",
     13,
     [](int n)
     {
         return hann(signal(n,
                            [](int i) {
                                return 0.99 * std::sin(twoPi * 997.0 * i / 48000.0) +
                                       0.0099 * std::sin(twoPi * 2991.0 * i / 48000.0);
                            }));
     }},
};
} // namespace

TEST(RealFft, MatchesADirectTransformOfRealSignalsWithinAMillionthOfFullScale)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RealFft fft(c.order);
        const int n = fft.size();
        ASSERT_EQ(n, 1 << c.order);
        const auto x = c.make(n);
        const auto expected = directMagnitudes(x);
        std::vector<float> out((size_t) (n / 2 + 1), -1.0f);
        fft.magnitudes(x.data(), out.data());
        // A full-scale sine on a bin reaches n / 2; the float transform's rounding stays a millionth of
        // that (120 dB) from the exact sum in every bin, quiet ones included.
        const double allowed = 1.0e-6 * n / 2.0;
        for (int k = 0; k <= n / 2; ++k)
            EXPECT_NEAR(out[(size_t) k], expected[(size_t) k], allowed) << "bin " << k;
        // Worked in the samples' own buffer, the transform gives the same bits.
        auto inPlace = x;
        inPlace.resize((size_t) std::max(n, n / 2 + 1));
        fft.magnitudes(inPlace.data(), inPlace.data());
        for (int k = 0; k <= n / 2; ++k)
            ASSERT_EQ(inPlace[(size_t) k], out[(size_t) k]) << "bin " << k;
        // And a second run on the same buffers gives the same bits: nothing is left over between runs.
        std::vector<float> again((size_t) (n / 2 + 1), -1.0f);
        fft.magnitudes(x.data(), again.data());
        EXPECT_EQ(again, out);
    }
}

TEST(RealFft, ReadsAQuietToneEightyDecibelsUnderALoudOneAtItsLevel)
{
    // The analyser's own use: 8192 Hann-windowed samples, magnitudes to dB as its bands take them.
    constexpr int n = 8192;
    RealFft fft(13);
    // Both tones on bins, so that each bin's magnitude under the window is a quarter of n times the
    // amplitude (to the window's tiny asymmetry).
    const double loudBin = 171.0, quietBin = 1707.0;
    const auto x = hann(signal(
        n, [&](int i)
        { return 0.5 * std::sin(twoPi * loudBin * i / n) + 0.5e-4 * std::sin(twoPi * quietBin * i / n); }));
    std::vector<float> out(n / 2 + 1);
    fft.magnitudes(x.data(), out.data());
    const auto expected = directMagnitudes(x);
    auto db = [](double m) { return 20.0 * std::log10(m * 4.0 / n); };
    EXPECT_NEAR(db(out[(size_t) loudBin]), db(expected[(size_t) loudBin]), 1.0e-4);
    EXPECT_NEAR(db(out[(size_t) quietBin]), db(expected[(size_t) quietBin]), 0.01);
    EXPECT_NEAR(db(out[(size_t) loudBin]), 20.0 * std::log10(0.5), 0.01);
    EXPECT_NEAR(db(out[(size_t) quietBin]), 20.0 * std::log10(0.5e-4), 0.01);
}
