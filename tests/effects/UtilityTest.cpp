#include <gtest/gtest.h>

#include "effects/dynamics-eq/Utility.h"
#include "support/Signals.h"
#include "support/StereoRun.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

std::unique_ptr<InsertEffect> prepared()
{
    auto fx = makeUtility();
    fx->prepare(rate, 128);
    return fx;
}
} // namespace

TEST(Utility, SettingsRouteAndScaleTheTwoSidesAsAMixerUserExpects)
{
    // Distinct tones on each side: 500 Hz at 0.5 on the left, 1300 Hz at 0.25 on the right. Each case
    // gives the amplitudes of both tones expected on each output side (negative: polarity inverted).
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> settings;
        float leftOfLeft, leftOfRight, rightOfLeft, rightOfRight;
    };
    const float h = 0.70710677f;
    const std::vector<Case> cases = {
        {"defaults", {}, 0.5f, 0.0f, 0.0f, 0.25f},
        {"width 0 is mono", {{Utility::width, 0}}, 0.25f, 0.125f, 0.25f, 0.125f},
        {"width 200 doubles the side", {{Utility::width, 200}}, 0.75f, -0.125f, -0.25f, 0.375f},
        {"pan +100", {{Utility::pan, 100}}, 0.0f, 0.0f, 0.5f * h, 0.25f},
        {"pan -100", {{Utility::pan, -100}}, 0.5f, 0.25f * h, 0.0f, 0.0f},
        {"phase L", {{Utility::phaseLeft, 1}}, -0.5f, 0.0f, 0.0f, 0.25f},
        {"swap", {{Utility::swap, 1}}, 0.0f, 0.25f, 0.5f, 0.0f},
        {"mute R", {{Utility::muteRight, 1}}, 0.5f, 0.0f, 0.0f, 0.0f},
        {"mid solo", {{Utility::mode, Utility::midSolo}}, 0.25f, 0.125f, 0.25f, 0.125f},
        {"side solo", {{Utility::mode, Utility::sideSolo}}, 0.25f, -0.125f, 0.25f, -0.125f},
        {"swap then left only plays the right input",
         {{Utility::swap, 1}, {Utility::mode, Utility::leftOnly}},
         0.0f,
         0.25f,
         0.0f,
         0.25f},
        {"right only", {{Utility::mode, Utility::rightOnly}}, 0.0f, 0.25f, 0.0f, 0.25f},
        {"gain -6 dB", {{Utility::gain, -6.0206f}}, 0.25f, 0.0f, 0.0f, 0.125f},
    };
    const int n = 9600;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = prepared();
        for (auto [index, value] : c.settings)
            fx->setParam(index, value);
        const auto out =
            runStereo(*fx, Signals::sine(500.0, rate, n, 0.5f), Signals::sine(1300.0, rate, n, 0.25f));
        // Signed amplitude: correlation with the input tone's own phase.
        auto signedAmplitude = [&](const std::vector<float>& x, double f)
        {
            double s = 0.0;
            for (int i = 0; i < n; ++i)
                s += x[(size_t) i] * std::sin(2 * std::numbers::pi * f * i / rate);
            return 2.0 * s / n;
        };
        EXPECT_NEAR(signedAmplitude(out.left, 500.0), c.leftOfLeft, 1e-3);
        EXPECT_NEAR(signedAmplitude(out.left, 1300.0), c.leftOfRight, 1e-3);
        EXPECT_NEAR(signedAmplitude(out.right, 500.0), c.rightOfLeft, 1e-3);
        EXPECT_NEAR(signedAmplitude(out.right, 1300.0), c.rightOfRight, 1e-3);
    }
}

TEST(Utility, DefaultsLeaveTheSamplesUntouchedButForRounding)
{
    // The width stage splits into mid and side and back, which may move a sample by one float step.
    auto fx = prepared();
    const auto l = Signals::noise(4096, 0.9f, 1), r = Signals::noise(4096, 0.9f, 2);
    const auto out = runStereo(*fx, l, r);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_NEAR(out.left[i], l[i], 1e-7f) << i;
        ASSERT_NEAR(out.right[i], r[i], 1e-7f) << i;
    }
}

TEST(Utility, DcFilterRemovesAnOffsetAsATenHertzHighPass)
{
    auto fx = prepared();
    fx->setParam(Utility::dcFilter, 1.0f);
    std::vector<float> offset(48000, 0.5f);
    const auto out = runStereo(*fx, offset, offset);
    // First-order high-pass at 10 Hz: the step decays with a time constant of 1 / (2 pi 10) s.
    const int tau = (int) std::lround(rate / (2 * std::numbers::pi * 10));
    EXPECT_NEAR(out.left[(size_t) tau], 0.5f * std::exp(-1.0f), 0.005f);
    EXPECT_LT(std::abs(out.left.back()), 3e-5f) << "down to the filter state's float resolution";
    // A 1 kHz tone passes unchanged in level.
    auto tone = prepared();
    tone->setParam(Utility::dcFilter, 1.0f);
    const auto sine = Signals::sine(1000.0, rate, 9600, 0.5f);
    const auto toneOut = runStereo(*tone, sine, sine).left;
    EXPECT_NEAR(Signals::amplitudeAt(toneOut, 1000.0, rate, 4800, 4800), 0.5, 0.001);
}

TEST(Utility, GainGlidesWithAOnePoleStepAndStartsAtItsTargetAfterReset)
{
    auto fx = prepared();
    fx->setParam(Utility::gain, -24.0f);
    std::vector<float> ones(1000, 1.0f);
    auto first = runStereo(*fx, ones, ones).left;
    EXPECT_NEAR(first[0], std::pow(10.0f, -24.0f / 20.0f), 1e-6f) << "no glide from a reset";

    fx->setParam(Utility::gain, 0.0f);
    auto second = runStereo(*fx, ones, ones).left;
    // 0.002 per sample: 63 % of the way after 500 samples.
    const float from = std::pow(10.0f, -24.0f / 20.0f);
    EXPECT_NEAR((second[499] - from) / (1.0f - from), 1.0f - std::exp(-1.0f), 0.01f);
}
