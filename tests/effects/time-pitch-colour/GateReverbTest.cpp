#include <gtest/gtest.h>

#include "effects/time-pitch-colour/GateReverb.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
constexpr int block = 128;

struct Run
{
    std::vector<float> left, right, meter, keyMeter;
};

/** Noise through the gate reverb, keyed by the given key or (when empty) by its own input. */
Run run(GateReverb& fx, std::vector<float> input, const std::vector<float>& key)
{
    Run out{input, input, {}, {}};
    for (int i = 0; i < (int) input.size(); i += block)
    {
        const int n = std::min(block, (int) input.size() - i);
        const float* k = key.empty() ? nullptr : key.data() + i;
        fx.run(out.left.data() + i, out.right.data() + i, k, k, n);
        out.meter.push_back(fx.gainReductionDb.load());
        out.keyMeter.push_back(fx.liveMeters[1].load());
    }
    return out;
}

std::unique_ptr<GateReverb> prepared(double rate)
{
    auto fx = std::make_unique<GateReverb>();
    fx->prepare(rate, block);
    return fx;
}

struct GateCase
{
    double rate;
    float holdMs;
    float releaseMs;
};

class GateReverbTiming : public ::testing::TestWithParam<GateCase>
{
};
} // namespace

TEST_P(GateReverbTiming, OneKeySampleOpensFastHoldsThenClosesOverRelease)
{
    // The gate's gain is read off the output as the ratio to the same reverb with its gate held open.
    const auto c = GetParam();
    const int n = (int) (1.6 * c.rate);
    const auto input = Signals::noise(n, 0.2f);
    const int spike = (int) (0.3 * c.rate);
    std::vector<float> key((size_t) n, 0.0f), open((size_t) n, 1.0f);
    key[(size_t) spike] = 1.0f;

    auto gated = prepared(c.rate), reference = prepared(c.rate);
    for (auto* fx : {gated.get(), reference.get()})
    {
        fx->setParam(GateReverb::hold, c.holdMs);
        fx->setParam(GateReverb::release, c.releaseMs);
    }
    const auto out = run(*gated, input, key);
    const auto ref = run(*reference, input, open);

    std::vector<double> gain((size_t) n, -1.0);
    for (int i = 0; i < n; ++i)
        if (std::abs(ref.left[(size_t) i]) > 1e-3f)
            gain[(size_t) i] = out.left[(size_t) i] / ref.left[(size_t) i];
    auto first = [&](int from, auto pred)
    {
        for (int i = from; i < n; ++i)
            if (gain[(size_t) i] >= 0.0 && pred(gain[(size_t) i]))
                return i;
        return -1;
    };

    // The dry path's cos 90 degrees (about 4e-8) leaves a trace far below these marks.
    EXPECT_EQ(first(0, [](double g) { return g > 1e-3; }), spike);
    const int fullyOpen = first(spike, [](double g) { return g > 0.999; });
    EXPECT_LE(fullyOpen - spike, (int) std::ceil(0.0005 * c.rate) + 4);
    // Open while the key envelope (5 ms fall from 0 dB) is above -30 dB, then for "Hold".
    const int closing = first(fullyOpen, [](double g) { return g < 0.999; });
    const double expectedClosing =
        spike + 0.005 * c.rate * std::log(std::pow(10.0, 1.5)) + c.holdMs * 0.001 * c.rate;
    EXPECT_NEAR(closing, expectedClosing, 6);
    const int shut = first(closing, [](double g) { return g < 1e-3; });
    EXPECT_NEAR(shut - closing, 0.998 * c.releaseMs * 0.001 * c.rate, 3); // from 0.999 down to 0.001
    EXPECT_EQ(first(shut, [](double g) { return g > 1e-3; }), -1);
}

INSTANTIATE_TEST_SUITE_P(Rates, GateReverbTiming,
                         ::testing::Values(GateCase{48000, 250, 40}, GateCase{44100, 10, 100},
                                           GateCase{96000, 600, 5}));

TEST(GateReverb, QuietKeyKeepsTheWetSignalOutAndTheMeterShut)
{
    auto fx = prepared(48000);
    const auto input = Signals::noise(48000, 0.5f);
    const std::vector<float> key(48000, 0.01f); // -40 dB, below the -30 dB threshold
    const auto out = run(*fx, input, key);
    EXPECT_LT(Signals::peak(out.left, 0, 48000), 1e-6f); // Mix 100: dry x cos 90 degrees only
    EXPECT_FLOAT_EQ(out.meter.back(), -60.0f);
    EXPECT_NEAR(out.keyMeter.back(), -40.0f, 0.01f);
}

TEST(GateReverb, WithoutAKeyTheGateFollowsTheInput)
{
    auto fx = prepared(48000);
    auto input = Signals::noise(24000, 0.5f);
    const auto out = run(*fx, input, {});
    EXPECT_GT(Signals::rms(out.left, 12000, 12000), 0.02);
    EXPECT_FLOAT_EQ(out.meter.back(), 0.0f);
}

TEST(GateReverb, MixZeroLeavesTheDryInputExactly)
{
    auto fx = prepared(48000);
    fx->setParam(GateReverb::mix, 0);
    const auto input = Signals::noise(4800, 0.5f);
    const auto out = run(*fx, input, {});
    EXPECT_EQ(out.left, input);
    EXPECT_EQ(out.right, input);
}
