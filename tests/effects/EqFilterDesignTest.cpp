#include <gtest/gtest.h>

#include "effects/dynamics-eq/EqEffect.h"
#include "juce_dsp/juce_dsp.h"
#include "support/Signals.h"

#include <complex>
#include <numbers>

namespace
{
constexpr int block = 256;

void runBlocks(InsertEffect& fx, std::vector<float>& left, std::vector<float>& right)
{
    for (int i = 0; i < (int) left.size(); i += block)
        fx.run(left.data() + i, right.data() + i, nullptr, nullptr, std::min(block, (int) left.size() - i));
}

/** Gain in dB the EQ applies to a steady sine, read from the second half of a half-second run. */
double measuredGainDb(InsertEffect& fx, double frequency, double rate)
{
    fx.reset();
    const int n = (int) rate / 2;
    auto left = Signals::sine(frequency, rate, n, 0.25f), right = left;
    runBlocks(fx, left, right);
    return Signals::db(Signals::amplitudeAt(left, frequency, rate, n / 2, n / 2) / 0.25);
}

std::unique_ptr<InsertEffect> flatEq(double rate)
{
    auto fx = makeEqEffect();
    fx->prepare(rate, block);
    for (int band = 0; band < EqLayout::numBands; ++band)
        fx->setParam(EqLayout::bandBase[band] + 2, 0.0f);
    return fx;
}

/** The analogue prototypes the designs are the bilinear images of: the digital response at w is the
    prototype's at the pre-warped frequency ratio tan(w / 2) / tan(w0 / 2). */
struct Analytic
{
    enum Kind
    {
        highPass,
        lowPass,
        bell,
        lowShelf,
        highShelf
    } kind;
    double frequency, gainDb = 0.0, q = 0.71;
    int order = 2;

    double gainDbAt(double f, double rate) const
    {
        const double omega =
            std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * frequency / rate);
        const double a = std::pow(10.0, gainDb / 40.0);
        const std::complex<double> s(0.0, omega);
        std::complex<double> h;
        switch (kind)
        {
            case highPass:
                return -10.0 * std::log10(1.0 + std::pow(omega, -2.0 * order));
            case lowPass:
                return -10.0 * std::log10(1.0 + std::pow(omega, 2.0 * order));
            case bell:
                h = (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
                break;
            case lowShelf:
                h = a * (s * s + s * (std::sqrt(a) / q) + a) / (a * s * s + s * (std::sqrt(a) / q) + 1.0);
                break;
            case highShelf:
                h = a * (a * s * s + s * (std::sqrt(a) / q) + 1.0) / (s * s + s * (std::sqrt(a) / q) + a);
                break;
        }
        return 20.0 * std::log10(std::abs(h));
    }
};
} // namespace

// All fourteen filter records: the four high-pass and four low-pass sections of the 48 dB/oct cascades
// and the six bands in each shape, measured with sines against the analogue responses.
TEST(EqFilterDesign, TheFourteenBiquadsMeetTheirAnalyticResponses)
{
    struct Case
    {
        const char* what;
        int band; // -1 high-pass, -2 low-pass
        float shape;
        Analytic response;
    };
    const Case cases[] = {
        {"48 dB/oct high-pass", -1, 0, {Analytic::highPass, 400.0, 0.0, 0.71, 8}},
        {"48 dB/oct low-pass", -2, 0, {Analytic::lowPass, 3000.0, 0.0, 0.71, 8}},
        {"band 1 low shelf", 0, 1, {Analytic::lowShelf, 120.0, 9.0, 0.71}},
        {"band 2 bell", 1, 0, {Analytic::bell, 300.0, -12.0, 2.0}},
        {"band 3 bell", 2, 0, {Analytic::bell, 1000.0, 15.0, 0.5}},
        {"band 4 high shelf", 3, 2, {Analytic::highShelf, 2500.0, -6.0, 1.0}},
        {"band 5 bell", 4, 0, {Analytic::bell, 6000.0, 6.0, 4.0}},
        {"band 6 high shelf", 5, 2, {Analytic::highShelf, 10000.0, 8.0, 0.71}},
    };
    const double rate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = flatEq(rate);
        if (c.band < 0)
        {
            const int on = c.band == -1 ? EqLayout::highPassOnIndex : EqLayout::lowPassOnIndex;
            fx->setParam(on, 1.0f);
            fx->setParam(on + 1, (float) c.response.frequency);
            fx->setParam(on + 2, 3.0f);
        }
        else
        {
            const int base = EqLayout::bandBase[c.band];
            fx->setParam(base, 1.0f);
            fx->setParam(base + 1, (float) c.response.frequency);
            fx->setParam(base + 2, (float) c.response.gainDb);
            fx->setParam(base + 3, (float) c.response.q);
            fx->setParam(EqLayout::shapeIndex[c.band], c.shape);
        }
        for (double f : {40.0, 100.0, 250.0, 630.0, 1000.0, 2500.0, 6000.0, 12000.0, 18000.0})
        {
            const double expected = c.response.gainDbAt(f, rate);
            if (expected < -60.0)
                continue; // below the reading's noise
            EXPECT_NEAR(measuredGainDb(*fx, f, rate), expected, 0.05) << f << " Hz";
        }
    }
}

// Guards against a band or pass filter set above what a low rate can carry: every frequency is designed
// at 0.45 of the rate at most, so a 20 kHz bell at 32 or 44.1 kHz peaks there, stable and finite.
TEST(EqFilterDesign, FrequenciesAreLimitedToFortyFivePercentOfTheRate)
{
    for (const double rate : {32000.0, 44100.0})
    {
        SCOPED_TRACE(rate);
        const double top = 0.45 * rate;
        auto bell = flatEq(rate);
        bell->setParam(EqLayout::bandBase[5], 1.0f);
        bell->setParam(EqLayout::bandBase[5] + 1, 20000.0f);
        bell->setParam(EqLayout::bandBase[5] + 2, 12.0f);
        bell->setParam(EqLayout::bandBase[5] + 3, 2.0f);
        bell->setParam(EqLayout::shapeIndex[5], 0.0f);
        EXPECT_NEAR(measuredGainDb(*bell, top, rate), 12.0, 0.1);

        auto lowPass = flatEq(rate);
        lowPass->setParam(EqLayout::lowPassOnIndex, 1.0f);
        lowPass->setParam(EqLayout::lowPassOnIndex + 1, 20000.0f);
        EXPECT_NEAR(measuredGainDb(*lowPass, top, rate), -3.01, 0.1);

        auto left = Signals::noise((int) rate, 0.5f), right = left;
        runBlocks(*lowPass, left, right);
        EXPECT_TRUE(Signals::allFinite(left));
    }
}

// A change is not smoothed: the gain it sets is there in full as soon as the filter's own ringing has
// died away (ten time constants of a 300 Hz, Q 1 band), from the first block after the write. This
// replaces a test that asked the gains to glide over 15 ms, which the EQ was never meant to do.
TEST(EqFilterDesign, ANewGainHoldsFromTheNextBlockWithoutAGlide)
{
    struct Case
    {
        const char* what;
        int param;
        float from, to;
    };
    const int band = EqLayout::bandBase[1];
    const double rate = 48000.0;
    for (const Case c : {Case{"band 6 to -6 dB", band + 2, 6, -6}, Case{"band 0 to 12 dB", band + 2, 0, 12},
                         Case{"band -9 to 3 dB", band + 2, -9, 3},
                         Case{"out gain 0 to -6 dB", EqLayout::outGainIndex, 0, -6}})
    {
        SCOPED_TRACE(c.what);
        auto fx = flatEq(rate);
        fx->setParam(band, 1.0f);
        fx->setParam(band + 1, 300.0f);
        fx->setParam(band + 3, 1.0f);
        fx->setParam(c.param, c.from);
        const int change = 64 * block, n = change + 4 * block;
        auto left = Signals::sine(300.0, rate, n, 0.25f), right = left;
        for (int i = 0; i < n; i += block)
        {
            if (i == change)
                fx->setParam(c.param, c.to);
            fx->run(left.data() + i, right.data() + i, nullptr, nullptr, block);
        }
        const double before = Signals::db(Signals::amplitudeAt(left, 300.0, rate, change - 480, 480) / 0.25);
        const double after = Signals::db(Signals::amplitudeAt(left, 300.0, rate, change + 480, 480) / 0.25);
        EXPECT_NEAR(before, c.from, 0.05);
        EXPECT_NEAR(after, c.to, 0.1) << "a glide would still be on its way";
    }
}

TEST(EqFilterDesign, SlopeChoicesGiveTheirSectionCounts)
{
    auto fx = makeEqEffect();
    fx->setParam(EqLayout::highPassOnIndex, 1.0f);
    fx->setParam(EqLayout::lowPassOnIndex, 1.0f);
    for (int band = 0; band < EqLayout::numBands; ++band)
        fx->setParam(EqLayout::bandBase[band] + 2, 0.0f);
    struct Case
    {
        float slope;
        int sections;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{1.6f, 3}, Case{3, 4}})
    {
        fx->params[EqLayout::highPassOnIndex + 2].store(c.slope);
        fx->params[EqLayout::lowPassOnIndex + 2].store(c.slope);
        EqStage filters[EqLayout::numSections];
        designEqStages(*fx, 48000.0, filters);
        int high = 0, low = 0, bands = 0;
        for (int i = 0; i < EqLayout::numSections; ++i)
            (i < 4 ? high : i < 10 ? bands : low) += filters[i].active ? 1 : 0;
        EXPECT_EQ(high, c.sections) << c.slope;
        EXPECT_EQ(low, c.sections) << c.slope;
        EXPECT_EQ(bands, 0) << "bands at 0 dB are inactive";
    }
}
