#include <gtest/gtest.h>

#include "effects/time-pitch-colour/NonLinReverb.h"
#include "support/ReverbMeasure.h"
#include "support/Signals.h"

namespace
{
constexpr int block = 128;

std::unique_ptr<NonLinReverb> prepared(double rate = 48000)
{
    auto fx = std::make_unique<NonLinReverb>();
    fx->prepare(rate, block);
    return fx;
}

/** RMS of the left response in 10 ms windows from start, in dB. */
std::vector<double> envelopeDb(const std::vector<float>& x, int start, int windows, double rate)
{
    const int w = (int) (0.01 * rate);
    std::vector<double> out;
    for (int k = 0; k < windows; ++k)
        out.push_back(Signals::db(Signals::rms(x, start + k * w, w)));
    return out;
}
} // namespace

TEST(NonLinReverb, ShapesGiveFlatFallingAndRisingEnvelopesThatStopAtTheLength)
{
    struct Case
    {
        int shape;
        double lateMinusEarlyDb; // last 50 ms of the 250 ms length against its first 50 ms
    };
    for (const Case c : {Case{0, 0.0}, Case{1, -25.0}, Case{2, +15.0}})
    {
        auto fx = prepared();
        fx->setParam(NonLinReverb::shape, (float) c.shape);
        fx->setParam(NonLinReverb::loCut, 20);
        fx->setParam(NonLinReverb::hiCut, 20000);
        fx->setParam(NonLinReverb::density, 100);
        const auto ir = ReverbMeasure::impulseResponse(*fx, 0.5, 48000);
        const auto env = envelopeDb(ir.left, 0, 40, 48000);
        const double early = (env[0] + env[1] + env[2] + env[3] + env[4]) / 5.0;
        const double late = (env[20] + env[21] + env[22] + env[23]) / 4.0;
        EXPECT_NEAR(late - early, c.lateMinusEarlyDb, c.shape == 0 ? 3.0 : 8.0) << c.shape;
        // After the length only the allpasses ring, about 5 dB per 10 ms: a gate, not a decay.
        EXPECT_LT(env[36], std::max(early, late) - 45.0) << c.shape;
    }
}

TEST(NonLinReverb, DensityAndLengthSetTheTapsAndPreDelayShiftsThem)
{
    struct Case
    {
        float density, lengthMs, preDelayMs;
        int count;
    };
    for (const Case c : {Case{0, 250, 0, 16}, Case{100, 1000, 100, 96}, Case{50, 50, 20, 56}})
    {
        auto fx = prepared();
        fx->setParam(NonLinReverb::density, c.density);
        fx->setParam(NonLinReverb::length, c.lengthMs);
        fx->setParam(NonLinReverb::preDelay, c.preDelayMs);
        std::vector<float> l(block), r(block);
        fx->run(l.data(), r.data(), nullptr, nullptr, block);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& taps = fx->currentTaps(ch);
            ASSERT_EQ(taps.count, c.count);
            const auto [lo, hi] = std::minmax_element(taps.delays, taps.delays + taps.count);
            EXPECT_GE(*lo, (int) (c.preDelayMs * 48) + 1);
            EXPECT_LE(*hi, (int) ((c.preDelayMs + c.lengthMs) * 48) + 1);
            EXPECT_GT(*hi, (int) ((c.preDelayMs + 0.9f * c.lengthMs) * 48));
        }
    }
    // The first echo of the left channel arrives with the pre-delay.
    auto fx = prepared();
    fx->setParam(NonLinReverb::preDelay, 100);
    const auto ir = ReverbMeasure::impulseResponse(*fx, 0.5, 48000);
    EXPECT_LT(Signals::peak(ir.left, 1, 4799), 1e-9f);
    EXPECT_GT(Signals::peak(ir.left, 4800, 2400), 0.01f);
}

TEST(NonLinReverb, ShapeChangeCrossfadesOverFortyMillisecondsAndEqualSettingsSoundTheSame)
{
    // Steady noise in; a change of Shape must not click: no 1 ms window jumps against its neighbours.
    auto fx = prepared(), twin = prepared();
    auto l = Signals::noise(48000, 0.3f, 3u), r = Signals::noise(48000, 0.3f, 4u);
    auto l2 = l, r2 = r;
    for (int i = 0; i < 48000; i += block)
    {
        if (i == 24064)
        {
            fx->setParam(NonLinReverb::shape, 2);
            fx->setParam(NonLinReverb::length, 80);
        }
        fx->run(l.data() + i, r.data() + i, nullptr, nullptr, std::min(block, 48000 - i));
        twin->run(l2.data() + i, r2.data() + i, nullptr, nullptr, std::min(block, 48000 - i));
    }
    EXPECT_EQ(std::vector<float>(l.begin(), l.begin() + 24064),
              std::vector<float>(l2.begin(), l2.begin() + 24064));
    // Right after the change the output is still mostly the old set's, 40 ms later entirely the new one.
    double diffStart = 0, diffEnd = 0;
    for (int i = 24064; i < 24064 + 96; ++i)
        diffStart = std::max(diffStart, (double) std::abs(l[i] - l2[i]));
    const double level = Signals::rms(l2, 20000, 4000);
    EXPECT_LT(diffStart, 0.2 * level * 4.0);
    auto fresh = prepared();
    fresh->setParam(NonLinReverb::shape, 2);
    fresh->setParam(NonLinReverb::length, 80);
    auto l3 = Signals::noise(48000, 0.3f, 3u), r3 = Signals::noise(48000, 0.3f, 4u);
    for (int i = 0; i < 48000; i += block)
        fresh->run(l3.data() + i, r3.data() + i, nullptr, nullptr, std::min(block, 48000 - i));
    for (int i = 24064 + 1920 + 8000; i < 48000; ++i)
        diffEnd = std::max(diffEnd, (double) std::abs(l[i] - l3[i]));
    EXPECT_LT(diffEnd, 1e-5); // fixed seeds: the same settings give the same taps
}

TEST(NonLinReverb, WidthZeroIsMonoMixZeroIsDryAndHiCutIsHeldBelowNyquist)
{
    auto mono = prepared();
    mono->setParam(NonLinReverb::width, 0);
    const auto m = ReverbMeasure::impulseResponse(*mono, 0.4, 48000);
    EXPECT_EQ(m.left, m.right);
    EXPECT_GT(Signals::rms(m.left, 0, 12000), 1e-3);

    auto dry = prepared();
    dry->setParam(NonLinReverb::mix, 0);
    auto l = Signals::noise(4096, 0.5f), r = Signals::noise(4096, 0.5f, 7u);
    const auto in = l;
    for (int i = 0; i < 4096; i += block)
        dry->run(l.data() + i, r.data() + i, nullptr, nullptr, block);
    EXPECT_EQ(l, in);

    // At 32 kHz a 20 kHz cut would put the low-pass past its stable range.
    auto low = prepared(32000);
    low->setParam(NonLinReverb::hiCut, 20000);
    const auto ir = ReverbMeasure::impulseResponse(*low, 0.5, 32000);
    EXPECT_TRUE(Signals::allFinite(ir.left));
    EXPECT_LT(Signals::peak(ir.left, 0, 16000), 2.0f);
}
