#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/framework/EffectLevels.h"
#include "support/EffectBlocks.h"
#include "support/KernelForms.h"
#include "support/ReportedPeaks.h"
#include "support/Signals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;

/** Runs the compressor over stereo copies of the signal in blocks; returns the left output. */
std::vector<float> runBlocks(InsertEffect& fx, std::vector<float> left,
                             const std::vector<float>* keyLeft = nullptr,
                             const std::vector<float>* keyRight = nullptr)
{
    auto right = left;
    for (int i = 0; i < (int) left.size(); i += block)
    {
        const int n = std::min(block, (int) left.size() - i);
        fx.run(left.data() + i, right.data() + i, keyLeft ? keyLeft->data() + i : nullptr,
               keyRight ? keyRight->data() + i : nullptr, n);
    }
    return left;
}

std::unique_ptr<InsertEffect> prepared()
{
    auto fx = makeCompressor();
    fx->prepare(rate, block);
    return fx;
}

double levelDb(float x)
{
    return Signals::db(std::abs(x));
}

/** Textbook soft-knee feed-forward curve: gain change in dB for an input level. */
double expectedChangeDb(double inDb, double t, double r, double k)
{
    const double over = inDb - t;
    if (k > 0 && std::abs(over) < k / 2)
        return (1 / r - 1) * (over + k / 2) * (over + k / 2) / (2 * k);
    return over > 0 ? (1 / r - 1) * over : 0.0;
}
} // namespace

TEST(Compressor, StaticCurveMatchesThresholdRatioAndKnee)
{
    struct Setting
    {
        float threshold, ratio, knee;
    };
    for (const Setting s : {Setting{-18, 4, 6}, Setting{-30, 20, 0}, Setting{-10, 2, 24}, Setting{-18, 1, 6}})
        for (const double inDb : {-48.0, -24.0, -21.0, -19.0, -18.0, -15.0, -6.0, 0.0})
        {
            SCOPED_TRACE(testing::Message()
                         << "T " << s.threshold << " R " << s.ratio << " K " << s.knee << " in " << inDb);
            auto fx = prepared();
            fx->setParam(Compressor::threshold, s.threshold);
            fx->setParam(Compressor::ratio, s.ratio);
            fx->setParam(Compressor::knee, s.knee);
            const float level = (float) std::pow(10.0, inDb / 20.0);
            const auto out =
                runBlocks(*fx, std::vector<float>(96000, level)); // two seconds of a steady level
            EXPECT_NEAR(levelDb(out.back()) - inDb, expectedChangeDb(inDb, s.threshold, s.ratio, s.knee),
                        0.02);
        }
}

TEST(Compressor, DefaultsSettleAtMinus13Point5DbOnFullScaleAndTheMeterShowsIt)
{
    auto fx = prepared();
    const auto out = runBlocks(*fx, std::vector<float>(48000, 1.0f));
    EXPECT_NEAR(levelDb(out.back()), -13.5, 0.01);
    EXPECT_NEAR(fx->gainReductionDb.load(), -13.5f, 0.01f);

    // A sine of the same peak is compressed less: the detector follows the instantaneous magnitude.
    auto sineFx = prepared();
    const auto sineOut = runBlocks(*sineFx, Signals::sine(1000.0, rate, 48000));
    EXPECT_GT(Signals::db(Signals::peak(sineOut, 24000, 24000)), -13.4);
    EXPECT_LT(Signals::db(Signals::peak(sineOut, 24000, 24000)), 0.0);
}

TEST(Compressor, AttackAndReleaseFollowTheirTimeConstantsOnALevelStep)
{
    struct Case
    {
        float attackMs, releaseMs;
        bool setWhileRunning; // after blocks with other times, before the step
    };
    for (const auto form : KernelForms::available())
        for (const Case c :
             {Case{10, 120, false}, Case{1, 500, false}, Case{50, 40, false}, Case{10, 120, true}})
        {
            SCOPED_TRACE(testing::Message()
                         << form.name << ": attack " << c.attackMs << " release " << c.releaseMs
                         << (c.setWhileRunning ? ", set while running" : ""));
            const KernelForms::Use use(form.wide);
            auto fx = prepared();
            fx->setParam(Compressor::attack, c.setWhileRunning ? 200.0f : c.attackMs);
            fx->setParam(Compressor::release, c.setWhileRunning ? 2000.0f : c.releaseMs);
            const int stepUp = 4800, stepDown = 4800 + 96000;
            std::vector<float> x(stepDown + 144000, 0.01f); // -40 dB: below the knee
            std::fill(x.begin() + stepUp, x.begin() + stepDown, 1.0f);
            auto out = x, right = x;
            for (int i = 0; i < (int) x.size(); i += block)
            {
                if (i == 19 * block)
                {
                    fx->setParam(Compressor::attack, c.attackMs);
                    fx->setParam(Compressor::release, c.releaseMs);
                }
                fx->run(out.data() + i, right.data() + i, nullptr, nullptr,
                        std::min(block, (int) x.size() - i));
            }

            // Gain change relative to the input, in dB, sample by sample.
            auto changeAt = [&](int i) { return levelDb(out[(size_t) i]) - levelDb(x[(size_t) i]); };
            const double full = changeAt(stepDown - 1);
            ASSERT_NEAR(full, -13.5, 0.01);
            int attackEnd = stepUp;
            while (changeAt(attackEnd) > full * (1.0 - std::exp(-1.0)))
                ++attackEnd;
            EXPECT_NEAR((attackEnd - stepUp) / rate * 1000.0, c.attackMs, c.attackMs * 0.02 + 0.05);

            // On the way back the reduction shrinks by 1/e per release time.
            const double startDb = changeAt(stepDown);
            int releaseEnd = stepDown;
            while (changeAt(releaseEnd) < startDb * std::exp(-1.0))
                ++releaseEnd;
            EXPECT_NEAR((releaseEnd - stepDown) / rate * 1000.0, c.releaseMs, c.releaseMs * 0.02 + 0.05);
        }
}

TEST(Compressor, MixZeroAndRatioOneLeaveTheLevelToTheMakeup)
{
    auto dry = prepared();
    dry->setParam(Compressor::mix, 0.0f);
    dry->setParam(Compressor::makeup, 12.0f);
    const auto tone = Signals::sine(440.0, rate, 9600, 0.9f);
    EXPECT_EQ(runBlocks(*dry, tone), tone) << "makeup acts only through the wet part";

    auto linear = prepared();
    linear->setParam(Compressor::ratio, 1.0f);
    linear->setParam(Compressor::makeup, 6.0f);
    const auto out = runBlocks(*linear, tone);
    EXPECT_NEAR(Signals::db(Signals::peak(out, 4800, 4800) / Signals::peak(tone, 4800, 4800)), 6.0, 0.01);
}

TEST(Compressor, SideChainKeyDrivesTheDetectorChannelByChannel)
{
    const std::vector<float> quiet(48000, 0.01f), loud(48000, 1.0f), silent(48000, 0.0f);
    struct Case
    {
        const char* what;
        const std::vector<float>& input;
        const std::vector<float>* keyLeft;
        const std::vector<float>* keyRight;
        double expectedChangeDb;
    };
    for (const Case c : {Case{"loud key on a quiet input", quiet, &loud, &loud, -13.5},
                         Case{"silent key on a loud input", loud, &silent, &silent, 0.0},
                         Case{"left key alone falls back to the right input", loud, &silent, nullptr, -13.5}})
    {
        SCOPED_TRACE(c.what);
        auto fx = prepared();
        const auto out = runBlocks(*fx, c.input, c.keyLeft, c.keyRight);
        EXPECT_NEAR(levelDb(out.back()) - levelDb(c.input.back()), c.expectedChangeDb, 0.01);
    }
}

TEST(Compressor, KeyHighPassLetsLowNotesThroughUncompressedAndListenPlaysTheKey)
{
    const auto bass = Signals::sine(60.0, rate, 48000, 0.9f);
    auto plain = prepared();
    runBlocks(*plain, bass);
    auto filtered = prepared();
    filtered->setParam(Compressor::keyHp, 2000.0f);
    runBlocks(*filtered, bass);
    EXPECT_LT(plain->gainReductionDb.load(), -6.0f);
    EXPECT_GT(filtered->gainReductionDb.load(), -0.01f);

    // Listening to the filtered key: the 60 Hz tone is about 60 dB down (second order, 5 octaves).
    filtered->setParam(Compressor::keyListen, 1.0f);
    const auto heard = runBlocks(*filtered, bass);
    EXPECT_NEAR(Signals::db(Signals::amplitudeAt(heard, 60.0, rate, 24000, 24000) / 0.9), -60.0, 2.0);

    // A chosen source the engine cannot find arrives as a silent key: listening then gives silence.
    const std::vector<float> silent(4800, 0.0f);
    auto lost = prepared();
    lost->setParam(Compressor::keyListen, 1.0f);
    const auto none = runBlocks(*lost, Signals::sine(440.0, rate, 4800), &silent, &silent);
    EXPECT_EQ(Signals::peak(none, 0, 4800), 0.0f);
}

TEST(Compressor, EmptyBlockWritesAZeroMeterAndKeepsTheGain)
{
    auto fx = prepared();
    runBlocks(*fx, std::vector<float>(24000, 1.0f));
    ASSERT_LT(fx->gainReductionDb.load(), -13.0f);
    float l = 0, r = 0;
    fx->run(&l, &r, nullptr, nullptr, 0);
    EXPECT_EQ(fx->gainReductionDb.load(), 0.0f);
    const auto out = runBlocks(*fx, std::vector<float>(1, 1.0f));
    EXPECT_NEAR(levelDb(out[0]), -13.5, 0.01) << "the gain state survived the empty block";
}

// Guards against one broken key block silencing the channel for good.
TEST(Compressor, NonFiniteKeyBlockDoesNotPoisonTheGain)
{
    auto fx = prepared();
    auto l = Signals::sine(440.0, rate, block, 0.01f), r = l;
    std::vector<float> badKey(block, std::numeric_limits<float>::infinity());
    badKey[3] = std::nanf("");
    fx->run(l.data(), r.data(), badKey.data(), badKey.data(), block);
    const auto after = Signals::sine(440.0, rate, 4800, 0.01f);
    const auto out = runBlocks(*fx, after);
    ASSERT_TRUE(Signals::allFinite(out));
    EXPECT_EQ(out, after) << "a quiet tone below the knee passes unchanged again";
}

// Guards against the block being worked through in chunks showing at chunk or block edges.
TEST(Compressor, OutputDoesNotDependOnHowTheSignalIsCutIntoBlocks)
{
    const auto noise = Signals::noise(4801, 0.8f);
    for (const auto form : KernelForms::available())
    {
        SCOPED_TRACE(form.name);
        const KernelForms::Use use(form.wide);
        std::vector<std::vector<float>> outputs;
        for (const int size : {128, 1, 37, 64, 65, 200, 7, 9})
        {
            auto fx = prepared();
            fx->setParam(Compressor::knee, 12.0f);
            auto left = noise, right = noise;
            for (int i = 0; i < (int) left.size(); i += size)
                fx->run(left.data() + i, right.data() + i, nullptr, nullptr,
                        std::min(size, (int) left.size() - i));
            outputs.push_back(left);
        }
        ASSERT_LT(Signals::peak(outputs[0], 2400, 2400), 0.7f) << "the noise is compressed";
        for (size_t k = 1; k < outputs.size(); ++k)
            EXPECT_EQ(outputs[k], outputs[0]) << "partition " << k;
    }
}

TEST(Compressor, AfterABurstAQuietSignalComesThroughUnchangedOnceTheGainHasSettled)
{
    // A loud burst pulls the gain down by many dB; a quiet tone after it, far below the knee, ends up at
    // exactly its own level once the release has run out, with no reduction shown, wet or half wet.
    for (const float mixPercent : {100.0f, 50.0f})
    {
        SCOPED_TRACE(mixPercent);
        auto fx = prepared();
        fx->setParam(Compressor::threshold, -20.0f);
        fx->setParam(Compressor::release, 5.0f);
        fx->setParam(Compressor::mix, mixPercent);
        auto signal = Signals::sine(1000.0, rate, 3 * (int) rate, 0.01f);
        for (int i = 0; i < (int) rate / 2; ++i)
            signal[(size_t) i] *= 90.0f;
        const auto in = signal;
        const auto out = runBlocks(*fx, signal);

        // Mid-burst the compressor is working.
        EXPECT_LT(Signals::amplitudeAt(out, 1000.0, rate, 12000, 4800), 0.75 * 0.9);
        // The last second: the input's own samples, to within a float's rounding.
        double worst = 0.0;
        for (int i = 2 * (int) rate; i < 3 * (int) rate; ++i)
            worst = std::max(worst, (double) std::abs(out[(size_t) i] - in[(size_t) i]));
        EXPECT_LT(worst, 1.0e-8);
        EXPECT_EQ(fx->gainReductionDb.load(), 0.0f);
    }
}

namespace
{
/** The compressor over a stereo signal (the right channel at half the left's level) in blocks of 128,
    under one kernel form. */
EffectBlocks::Output runUnder(bool wide, const std::function<void(InsertEffect&)>& set,
                              const std::vector<float>& signal)
{
    const KernelForms::Use use(wide);
    auto fx = prepared();
    set(*fx);
    auto right = signal;
    for (auto& v : right)
        v *= 0.5f;
    return EffectBlocks::run(*fx, signal, right, block);
}

/** A 60 Hz bass under a quieter 3 kHz treble: a key high-pass hears mostly the treble. */
std::vector<float> bassWithTreble(int numSamples)
{
    auto sum = Signals::sine(60.0, rate, numSamples, 0.6f);
    const auto treble = Signals::sine(3000.0, rate, numSamples, 0.3f);
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] += treble[i];
    return sum;
}

/** The first sample from `from` on where the gain (output over input, in dB) has passed `levelDb`:
    fallen to or below it when `falling`, else risen to or above it; -1 if it never does. */
int gainCrossing(const std::vector<float>& out, const std::vector<float>& in, int from, double levelDbMark,
                 bool falling)
{
    for (size_t i = (size_t) from; i < in.size(); ++i)
    {
        if (std::abs(in[i]) < 1.0e-3f)
            continue;
        const double g = levelDb(out[i]) - levelDb(in[i]);
        if (falling ? g <= levelDbMark : g >= levelDbMark)
            return (int) i;
    }
    return -1;
}
} // namespace

// The AVX2/FMA form rounds differently from the baseline one but must measure the same: levels within
// 0.01 dB sample by sample, and attack and release within a sample.
TEST(Compressor, WideFormMeasuresTheSameAsThePlainForm)
{
    if (!CpuFeatures::processorHasWideKernels())
        GTEST_SKIP() << "the processor has no AVX2 and FMA";

    // A 1 kHz burst 20 dB over the threshold between stretches 22 dB under it.
    const int burstStart = 4800, burstEnd = 4800 + 48000, total = burstEnd + 48000;
    auto burst = Signals::sine(1000.0, rate, total, 1.0f);
    for (int i = 0; i < total; ++i)
        burst[(size_t) i] *= i >= burstStart && i < burstEnd ? 0.5f : 0.005f;
    const auto noise = Signals::noise(48000, 0.8f, 77u);
    const auto bassAndTreble = bassWithTreble(48000);

    struct Case
    {
        const char* what;
        std::function<void(InsertEffect&)> set;
        const std::vector<float>& signal;
    };
    const std::vector<Case> cases{
        {"defaults, sine burst", [](InsertEffect&) {}, burst},
        {"hard knee, fast attack, sine burst",
         [](InsertEffect& fx)
         {
             fx.setParam(Compressor::knee, 0.0f);
             fx.setParam(Compressor::attack, 0.5f);
             fx.setParam(Compressor::release, 30.0f);
         },
         burst},
        {"wide knee, makeup, half wet, noise",
         [](InsertEffect& fx)
         {
             fx.setParam(Compressor::knee, 24.0f);
             fx.setParam(Compressor::ratio, 8.0f);
             fx.setParam(Compressor::makeup, 6.0f);
             fx.setParam(Compressor::mix, 50.0f);
         },
         noise},
        {"key high-pass, bass and treble", [](InsertEffect& fx) { fx.setParam(Compressor::keyHp, 1000.0f); },
         bassAndTreble},
        {"key listen, noise",
         [](InsertEffect& fx)
         {
             fx.setParam(Compressor::keyHp, 250.0f);
             fx.setParam(Compressor::keyListen, 1.0f);
         },
         noise},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto plain = runUnder(false, c.set, c.signal);
        const auto wide = runUnder(true, c.set, c.signal);
        KernelForms::expectAlike(plain, wide);
        // Each case does shape the signal, or the comparison would say nothing.
        EXPECT_LT(*std::min_element(plain.meter.begin(), plain.meter.end()), -1.0f);
    }

    // The burst's measured response: reduction, attack and release times, output level.
    const auto plain = runUnder(false, cases[0].set, burst);
    const auto wide = runUnder(true, cases[0].set, burst);
    const double inDb = Signals::db(0.5);
    const double plainOut =
        Signals::db(Signals::amplitudeAt(plain.left, 1000.0, rate, burstEnd - 9600, 9600));
    const double wideOut = Signals::db(Signals::amplitudeAt(wide.left, 1000.0, rate, burstEnd - 9600, 9600));
    EXPECT_LT(plainOut - inDb, -6.0) << "the burst is compressed";
    EXPECT_NEAR(wideOut, plainOut, 0.01);
    const double fullDb =
        levelDb(plain.left[(size_t) burstEnd - 250]) - levelDb(burst[(size_t) burstEnd - 250]);
    for (const double share : {0.5, 1.0 - std::exp(-1.0), 0.9})
    {
        SCOPED_TRACE(share);
        const int plainAttack = gainCrossing(plain.left, burst, burstStart, share * fullDb, true);
        const int wideAttack = gainCrossing(wide.left, burst, burstStart, share * fullDb, true);
        ASSERT_GT(plainAttack, burstStart);
        EXPECT_NEAR(wideAttack, plainAttack, 1);
        const int plainRelease = gainCrossing(plain.left, burst, burstEnd, (1.0 - share) * fullDb, false);
        const int wideRelease = gainCrossing(wide.left, burst, burstEnd, (1.0 - share) * fullDb, false);
        ASSERT_GT(plainRelease, burstEnd);
        EXPECT_NEAR(wideRelease, plainRelease, 1);
    }
}

TEST(Compressor, TheMetersReadTheOutputPeaksTheLastPassMeasured)
{
    // The last pass measures the output peaks for the meters, so the block is not scanned again: each
    // block's held peaks, the mono run's peak and its finite flag must be what a scan of the output gives,
    // for blocks of any length, with and without the key filter, in both forms, and for a block that
    // turns infinite or NaN.
    struct Case
    {
        bool mono;
        float keyHpHz;
        int blockSize;
        float lastBlockSample; // the last input sample of the last block: 0 for none
    };
    const float huge = 3.0e38f; // 12 dB of makeup take it beyond a float
    for (const auto& form : KernelForms::available())
        for (const auto c :
             {Case{false, 20.0f, 128, 0.0f}, Case{true, 20.0f, 128, 0.0f}, Case{false, 20.0f, 77, 0.0f},
              Case{true, 20.0f, 13, 0.0f}, Case{true, 300.0f, 77, 0.0f}, Case{false, 300.0f, 300, 0.0f},
              Case{true, 20.0f, 300, 0.0f}, Case{true, 20.0f, 128, huge}, Case{false, 20.0f, 77, huge},
              Case{true, 20.0f, 77, std::nanf("")}, Case{true, 300.0f, 128, std::nanf("")},
              Case{false, 20.0f, 128, std::nanf("")}})
        {
            const KernelForms::Use use(form.wide);
            SCOPED_TRACE(testing::Message()
                         << form.name << (c.mono ? ", mono" : ", stereo") << ", key HP " << c.keyHpHz
                         << ", blocks of " << c.blockSize << ", last " << c.lastBlockSample);
            auto fx = prepared();
            fx->setParam(Compressor::threshold, -30.0f);
            fx->setParam(Compressor::makeup, 12.0f);
            fx->setParam(Compressor::mix, 80.0f);
            fx->setParam(Compressor::keyHp, c.keyHpHz);
            expectReportedPeaksOfAScan(*fx, c.mono, c.blockSize, c.lastBlockSample, 31);
        }
}

// The wide form's logarithm and exponential are polynomials short enough to keep up with the recursion;
// they hold the gain within 1e-4 dB of the plain form's (an error of about 1e-5 of the signal, 99 dB
// under it), where the library's own functions would give within about 2e-6 dB, on music-like signals
// across the curve and the timing: levels sample by sample, the meter, and the gain reduction a tone
// settles at.
TEST(Compressor, EveryFormsGainStaysWithinATenThousandthOfADecibelOfThePlainForms)
{
    constexpr double bound = 1.0e-4;
    const int total = 3 * (int) rate;
    const std::array<float, 8> levels{0.3f, 0.001f, 0.05f, 0.8f, 0.0f, 0.02f, 0.5f, 0.004f};
    const auto bursts = Signals::noiseBursts(total, levels, 2400, 5u);
    auto tone = Signals::sine(440.0, rate, total, 1.0f);
    for (int i = 0; i < total; ++i)
        tone[(size_t) i] *= (float) std::pow(10.0, (-50.0 + 50.0 * i / total) / 20.0); // -50 dB up to 0 dB
    const auto bassAndTreble = bassWithTreble(total);

    struct Case
    {
        const char* what;
        std::function<void(InsertEffect&)> set;
        const std::vector<float>& signal;
    };
    const std::vector<Case> cases{
        {"defaults, noise bursts", [](InsertEffect&) {}, bursts},
        {"-24 dB 3:1, noise bursts",
         [](InsertEffect& fx)
         {
             fx.setParam(Compressor::threshold, -24.0f);
             fx.setParam(Compressor::ratio, 3.0f);
         },
         bursts},
        {"hard knee 20:1, fast attack, rising tone",
         [](InsertEffect& fx)
         {
             fx.setParam(Compressor::knee, 0.0f);
             fx.setParam(Compressor::ratio, 20.0f);
             fx.setParam(Compressor::attack, 0.1f);
             fx.setParam(Compressor::release, 5.0f);
         },
         tone},
        {"wide knee, makeup, half wet, rising tone",
         [](InsertEffect& fx)
         {
             fx.setParam(Compressor::threshold, -40.0f);
             fx.setParam(Compressor::knee, 24.0f);
             fx.setParam(Compressor::makeup, 18.0f);
             fx.setParam(Compressor::mix, 50.0f);
         },
         tone},
        {"key high-pass, bass and treble", [](InsertEffect& fx) { fx.setParam(Compressor::keyHp, 1000.0f); },
         bassAndTreble},
        {"attack longer than the release, rising tone",
         [](InsertEffect& fx)
         {
             fx.setParam(Compressor::attack, 150.0f);
             fx.setParam(Compressor::release, 20.0f);
         },
         tone},
    };
    for (const auto& form : KernelForms::available())
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << form.name << ", " << c.what);
            const auto plain = runUnder(false, c.set, c.signal);
            const auto wide = runUnder(form.wide, c.set, c.signal);
            EXPECT_LT(KernelForms::worstDbApart(plain.left, wide.left), bound);
            EXPECT_LT(KernelForms::worstDbApart(plain.right, wide.right), bound);
            ASSERT_EQ(plain.meter.size(), wide.meter.size());
            double worstMeter = 0.0;
            for (size_t b = 0; b < plain.meter.size(); ++b)
                worstMeter = std::max(worstMeter, (double) std::abs(plain.meter[b] - wide.meter[b]));
            EXPECT_LT(worstMeter, bound);
            // Each case does compress, or the comparison would say nothing.
            EXPECT_LT(*std::min_element(plain.meter.begin(), plain.meter.end()), -3.0f);
        }
}
