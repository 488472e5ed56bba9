#include <gtest/gtest.h>

#include "effects/framework/Oversampler.h"
#include "effects/time-pitch-colour/StudioPreamp.h"
#include "support/KernelForms.h"
#include "support/Signals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace
{
constexpr double stageRate = 192000.0; // four times 48 kHz, as the Studio Preamp runs its stages

std::vector<double> through(PreampStage& stage, const std::vector<double>& in)
{
    std::vector<double> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = stage.processSample(in[i]);
    return out;
}

std::vector<double> sineOf(double amplitude, double frequency, int n)
{
    std::vector<double> x((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / stageRate);
    return x;
}

/** Amplitude of harmonic k of a steady tone, over whole cycles at the end of the signal. */
double harmonic(const std::vector<double>& x, double frequency, int k)
{
    const int period = (int) (stageRate / frequency);
    const int length = period * std::min(100, (int) x.size() / 2 / period);
    double s = 0.0, c = 0.0;
    for (int i = (int) x.size() - length; i < (int) x.size(); ++i)
    {
        const double w = 2.0 * std::numbers::pi * frequency * k * i / stageRate;
        s += x[(size_t) i] * std::sin(w);
        c += x[(size_t) i] * std::cos(w);
    }
    return 2.0 * std::hypot(s, c) / length;
}

/** The linear clip level of a model, the scale of the stage's inner values. */
double clipLevelOf(int model)
{
    return std::pow(10.0, preampModels[model].clipLevelDbu / 20.0);
}

/** The soft clipper's curve, d = u / (1 + |u|^n)^(1/n), the model being written out here on its own. */
double clipCurve(double u, int n)
{
    return u / std::pow(1.0 + std::pow(std::abs(u), n), 1.0 / n);
}
} // namespace

// The Tube model's transfer: with no transformer and no output low-pass, a tone of peak a x clip level
// comes out with the fundamental of the clipper curve and the second harmonic of its even term.
TEST(PreampStage, TheTubeTransferIsTheClipperCurveAndItsEvenTerm)
{
    const double clip = std::pow(10.0, 21.0 / 20.0), even = 0.032;
    for (double a : {0.1, 0.5, 1.0, 2.0, 4.0})
    {
        SCOPED_TRACE(a);
        PreampStage stage;
        stage.setup(stageRate, 2, 0);
        stage.clear();
        const auto out = through(stage, sineOf(a * clip, 1000.0, (int) stageRate / 2));

        // The curve's first and second Fourier terms, integrated over one cycle of the input phase.
        double first = 0.0, second = 0.0;
        constexpr int steps = 20000;
        for (int i = 0; i < steps; ++i)
        {
            const double theta = 2.0 * std::numbers::pi * (i + 0.5) / steps;
            const double d = clipCurve(a * std::sin(theta), 5);
            first += d * std::sin(theta);
            second += d * d * std::cos(2.0 * theta);
        }
        first *= 2.0 / steps;
        second *= 2.0 / steps;
        EXPECT_NEAR(harmonic(out, 1000.0, 1) / clip, first, 1e-3 * first);
        EXPECT_NEAR(harmonic(out, 1000.0, 2) / clip, even * std::abs(second),
                    2e-3 * even * std::abs(second) + 1e-7);
    }
}

TEST(PreampStage, SmallSignalsPassAtUnityInEveryModelAndDcSettlesToZero)
{
    for (int model : {0, 1, 2})
    {
        SCOPED_TRACE(model);
        PreampStage stage;
        stage.setup(stageRate, model, 0);
        stage.clear();
        const auto out = through(stage, sineOf(0.01, 1000.0, (int) stageRate / 2));
        EXPECT_NEAR(Signals::db(harmonic(out, 1000.0, 1) / 0.01), 0.0, 0.02);

        PreampStage dc;
        dc.setup(stageRate, model, 0);
        dc.clear();
        double last = 1.0;
        for (int i = 0; i < (int) stageRate * 4; ++i)
            last = dc.processSample(3.0);
        EXPECT_LT(std::abs(last), 1e-4) << "the DC blocker takes the constant out";
    }
}

TEST(PreampStage, HugeInputsClipToTheCurvesEndsAndOutOfRangeChoicesFallBack)
{
    const double clip = std::pow(10.0, 21.0 / 20.0), even = (double) 0.032f, odd = 0.0;
    const double k = std::tan(std::numbers::pi * 2.0 / stageRate); // the Tube's 2 Hz DC blocker
    for (double x : {1.0e12, -1.0e12})
    {
        PreampStage stage;
        stage.setup(stageRate, 2, 0);
        stage.clear();
        const double into = x > 0 ? clip * (1.0 + even - odd) : clip * (-1.0 + even + odd);
        EXPECT_NEAR(stage.processSample(x), into / (k + 1.0), 1e-9 * clip) << x;
    }

    const auto noise = Signals::noise(9600, 20.0f);
    const std::vector<double> in(noise.begin(), noise.end());
    auto run = [&](int model, int highPass)
    {
        PreampStage s;
        s.setup(stageRate, model, highPass);
        s.clear();
        return through(s, in);
    };
    EXPECT_EQ(run(5, 0), run(2, 0)) << "model 5 is the Tube";
    EXPECT_EQ(run(0, 7), run(0, 0)) << "high-pass choice 7 is off";
    EXPECT_NE(run(0, 1), run(0, 0)) << "choice 1 is the 50 Hz high-pass";

    // The high-pass (a Q 1 pair and a first-order section) takes 18 dB per octave below its corner.
    PreampStage hp;
    hp.setup(stageRate, 0, 4);
    hp.clear();
    const auto low = through(hp, sineOf(0.01, 37.5, (int) stageRate * 2));
    EXPECT_NEAR(Signals::db(harmonic(low, 37.5, 1) / 0.01), -18.0 * 3.0, 3.0) << "three octaves below 300 Hz";
}

TEST(Oversampler, PreparesForOneSampleAtLeastAndReportsItsLatencyOnlyWhileItRuns)
{
    Oversampler o;
    o.prepare(0);
    EXPECT_EQ(o.blockSize, 1);
    ASSERT_NE(o.stage, nullptr);
    EXPECT_EQ(o.latency, (int) std::lround(o.stage->getLatencyInSamples()));
    EXPECT_GT(o.latency, 0);
    EXPECT_FALSE(o.primed);

    EXPECT_EQ(o.latencySamples(true), o.latency);
    // An impulse through the stage with a pass-through kernel comes out late by the reported latency.
    o.prepare(64);
    std::vector<float> left(512, 0.0f), right(512, 0.0f);
    left[10] = right[10] = 1.0f;
    for (int i = 0; i < 512; i += 64)
        o.process(true, left.data() + i, right.data() + i, 64, [](float*, float*, int) {});
    int loudest = 0;
    for (int i = 0; i < 512; ++i)
        if (std::abs(left[(size_t) i]) > std::abs(left[(size_t) loudest]))
            loudest = i;
    EXPECT_NEAR(loudest, 10 + o.latency, 1);
    EXPECT_TRUE(o.primed);
    EXPECT_EQ(o.latencySamples(false), 0);
}

// Both channels through one pass: each sample as the single stage takes it, bit for bit in the plain
// form, in every model with the high-pass off and on, on a programme that stays below the knee, crosses it
// and clips hard, while the gains glide and once they have arrived. The wide form, which fuses products and
// takes the clipper's root by its inverse series once the gains have arrived, stays within a millionth of
// the output's peak (-120 dB, far below the oversampler's own floor) and measures the same peak.
TEST(PreampStage, ThePairOfStagesGivesEachChannelWhatOneStageGivesBitForBit)
{
    constexpr int length = 48000;
    auto left = Signals::noise(length, 1.0f, 3u), right = Signals::noise(length, 1.0f, 4u);
    for (int i = 0; i < length; ++i)
    {
        // From far below the clipper's knee to far above it.
        const float level = 0.01f * std::pow(1000.0f, (float) i / length);
        left[(size_t) i] = level * (0.6f * std::sin(0.013f * (float) i) + 0.4f * left[(size_t) i]);
        right[(size_t) i] = level * (0.5f * std::sin(0.021f * (float) i) + 0.5f * right[(size_t) i]);
    }
    for (const auto& form : KernelForms::available())
        for (int model : {0, 1, 2})
            for (int highPass : {0, 3})
                for (bool gliding : {true, false})
                {
                    const KernelForms::Use use(form.wide);
                    SCOPED_TRACE(testing::Message()
                                 << form.name << " form, model " << model << ", high-pass " << highPass
                                 << (gliding ? ", gains gliding" : ", gains settled"));
                    PreampStage oneL, oneR, pairL, pairR;
                    for (auto* s : {&oneL, &oneR, &pairL, &pairR})
                    {
                        s->setup(stageRate, model, highPass);
                        s->clear();
                    }
                    const double targets[3] = {7.9, 0.12, 0.8}, smoothing = 1.0e-3;
                    double gains[3] = {2.0, 0.5, 1.0};
                    if (!gliding)
                        std::copy(std::begin(targets), std::end(targets), gains);
                    double expectedGains[3] = {gains[0], gains[1], gains[2]};
                    std::vector<float> expectedL(left), expectedR(right), gotL(left), gotR(right);
                    double expectedPeak = 0.0, gotPeak = 0.0;
                    for (int start = 0; start < length; start += 512)
                    {
                        const int n = std::min(512, length - start);
                        for (int i = start; i < start + n; ++i)
                        {
                            for (int k = 0; k < 3; ++k)
                                expectedGains[k] += (targets[k] - expectedGains[k]) * smoothing;
                            const double xL = expectedL[(size_t) i], xR = expectedR[(size_t) i];
                            const double wetL = oneL.processSample(expectedGains[0] * xL) * expectedGains[1];
                            const double wetR = oneR.processSample(expectedGains[0] * xR) * expectedGains[1];
                            expectedL[(size_t) i] = (float) ((wetL - xL) * expectedGains[2] + xL);
                            expectedR[(size_t) i] = (float) ((wetR - xR) * expectedGains[2] + xR);
                            expectedPeak = std::max({expectedPeak, std::abs(expectedGains[0] * xL),
                                                     std::abs(expectedGains[0] * xR)});
                        }
                        gotPeak = std::max(gotPeak, PreampStage::processPair(
                                                        pairL, pairR, gotL.data() + start,
                                                        gotR.data() + start, n, gains, targets, smoothing));
                    }
                    EXPECT_EQ(gotPeak, expectedPeak);
                    for (int k = 0; k < 3; ++k)
                        EXPECT_EQ(gains[k], expectedGains[k]);
                    if (form.wide && !gliding)
                    {
                        const float outPeak = std::max(Signals::peak(expectedL, 0, length),
                                                       Signals::peak(expectedR, 0, length));
                        double worst = 0.0;
                        for (int i = 0; i < length; ++i)
                            worst =
                                std::max({worst, (double) std::abs(gotL[(size_t) i] - expectedL[(size_t) i]),
                                          (double) std::abs(gotR[(size_t) i] - expectedR[(size_t) i])});
                        EXPECT_LT(worst, 1.0e-6 * outPeak);
                        EXPECT_NEAR(pairL.dcPrevOut, oneL.dcPrevOut, 1.0e-9 * clipLevelOf(model));
                        EXPECT_NEAR(pairR.flux, oneR.flux, 1.0e-9 * clipLevelOf(model));
                        EXPECT_NEAR(pairR.ls1, oneR.ls1, 1.0e-9 * clipLevelOf(model));
                        continue;
                    }
                    int differing = 0;
                    for (int i = 0; i < length; ++i)
                        differing += std::bit_cast<std::uint32_t>(gotL[(size_t) i]) !=
                                         std::bit_cast<std::uint32_t>(expectedL[(size_t) i]) ||
                                     std::bit_cast<std::uint32_t>(gotR[(size_t) i]) !=
                                         std::bit_cast<std::uint32_t>(expectedR[(size_t) i]);
                    EXPECT_EQ(differing, 0);
                    EXPECT_EQ(pairL.dcPrevOut, oneL.dcPrevOut);
                    EXPECT_EQ(pairR.flux, oneR.flux);
                    EXPECT_EQ(pairR.ls1, oneR.ls1);
                }
}
