/*
 * Checks the voice denoiser at several sample rates with a synthetic voice of known harmonics over
 * steady noise. The fixture supplies the rate, the frame length derived from it and the signals,
 * and the tests compare output with input at single frequencies or over windows, allowing for the
 * delay of the latency mode. Learning is tested by feeding one effect in several runs, since its
 * count of learned time has to carry over between them.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/VoiceDenoise.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
class VoiceDenoiseAtRate : public testing::TestWithParam<double>
{
protected:
    double rate = GetParam();
    // Gives a frame of about 10.7 ms at both 48 kHz (512) and 96 kHz (1024). It must stay below
    // rate, because members are initialised in the order they are declared.
    int base = rate < 70000.0 ? 512 : 1024;

    std::unique_ptr<InsertEffect> prepared(std::initializer_list<std::pair<int, float>> settings = {})
    {
        auto fx = makeVoiceDenoise();
        for (auto [index, value] : settings)
            fx->setParam(index, value);
        fx->prepare(rate, 128);
        return fx;
    }

    int seconds(double s) const { return (int) (s * rate); }

    /** Harmonics of a 220 Hz voice, up to 1760 Hz. */
    std::vector<float> voice(int n) const
    {
        std::vector<float> v((size_t) n, 0.0f);
        // Harmonic k has amplitude 0.1 / k, from 0.1 down to 0.0125, and its own phase, so that
        // the peaks do not all line up.
        for (int k = 1; k <= 8; ++k)
        {
            const auto h = Signals::sine(220.0 * k, rate, n, 0.1f / (float) k, k * 0.7);
            for (int i = 0; i < n; ++i)
                v[(size_t) i] += h[(size_t) i];
        }
        return v;
    }

    /** Mean power of the noise between 4 and 10 kHz, far above the voice, over a window. */
    double highBandPower(const std::vector<float>& x, int from, int length) const
    {
        double sum = 0.0;
        int count = 0;
        // Probes 29 frequencies, from 4003 to 9911 Hz, and averages their squares, as a single
        // probe of noise would scatter widely.
        for (double f = 4003.0; f < 10000.0; f += 211.0, ++count)
        {
            const double a = Signals::amplitudeAt(x, f, rate, from, length);
            sum += a * a;
        }
        return sum / count;
    }
};

std::vector<float> plus(std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}
} // namespace

TEST_P(VoiceDenoiseAtRate, EachLatencyModeDelaysByItsFrameAndAmountZeroKeepsTheSignal)
{
    const auto in = plus(Signals::noise(seconds(1.0), 0.1f), voice(seconds(1.0)));
    for (const auto [mode, delay] :
         {std::pair{0, base}, std::pair{1, base / 2}, std::pair{2, base / 4}, std::pair{3, 0}})
    {
        SCOPED_TRACE(mode);
        auto fx = prepared({{VoiceDenoise::latencyMode, (float) mode}, {VoiceDenoise::amount, 0}});
        EXPECT_EQ(fx->latencySamples(), delay);
        const auto out = EffectBlocks::runMono(*fx, in);
        float worst = 0.0f;
        // Starts one frame after the delay to leave out the start-up, then compares each output
        // sample with the input sample delay earlier. With base 512, mode 1 compares output 768
        // with input 512 first.
        for (int i = delay + base; i < (int) in.size(); ++i)
            worst = std::max(worst, std::abs(out.left[(size_t) i] - in[(size_t) (i - delay)]));
        EXPECT_LT(worst, 1e-4f);
        EXPECT_NEAR(out.meter.back(), 0.0f, 0.01f);
    }
    // Before prepare() the effect has to pass the input through bit for bit and report no latency.
    auto unprepared = makeVoiceDenoise();
    EXPECT_EQ(EffectBlocks::runMono(*unprepared, in).left, in);
    EXPECT_EQ(unprepared->latencySamples(), 0);
}

TEST_P(VoiceDenoiseAtRate, LowersSteadyNoiseAndKeepsTheVoice)
{
    // Four seconds of noise alone, then four of the voice over the same noise.
    const auto hiss = Signals::noise(seconds(8.0), 0.01f);
    auto in = hiss;
    const auto v = voice(seconds(4.0));
    for (int i = 0; i < seconds(4.0); ++i)
        in[(size_t) (seconds(4.0) + i)] += v[(size_t) i];

    struct Case
    {
        int mode;
        float amount;
        double aloneDb, underVoiceDb; // the most the noise may keep of its level
    };
    for (const Case c : {Case{0, 70, -8.0, -6.5}, Case{3, 70, -8.0, -6.5}, Case{1, 100, -10.5, -8.5}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " amount " << c.amount);
        auto fx = prepared({{VoiceDenoise::latencyMode, (float) c.mode}, {VoiceDenoise::amount, c.amount}});
        const auto out = EffectBlocks::runMono(*fx, in);
        // The windows cover the last second of each part, 3 to 4 s and 7 to 8 s, so the noise
        // estimate has had time to settle. Output can only lag behind input, so the first window
        // still holds no voice.
        const int window = seconds(1.0);
        EXPECT_LT(Signals::db(Signals::rms(out.left, seconds(3.0), window) /
                              Signals::rms(in, seconds(3.0), window)),
                  c.aloneDb)
            << "noise alone";
        // The meter is indexed in blocks of 128 samples: 3.9 s at 48 kHz is entry 1462. It may
        // show up to 2 dB less reduction than the audio limit.
        EXPECT_LT(out.meter[(size_t) (seconds(3.9) / 128)], c.aloneDb + 2.0);
        EXPECT_LT(10.0 * std::log10(highBandPower(out.left, seconds(7.0), window) /
                                    highBandPower(in, seconds(7.0), window)),
                  c.underVoiceDb)
            << "noise under the voice";
        for (int k = 1; k <= 8; ++k)
            EXPECT_GT(Signals::db(Signals::amplitudeAt(out.left, 220.0 * k, rate, seconds(7.0), window) /
                                  Signals::amplitudeAt(in, 220.0 * k, rate, seconds(7.0), window)),
                      -2.0)
                << "harmonic " << k;
    }
}

TEST_P(VoiceDenoiseAtRate, ALearnedProfileIsStoredAndKeepsTheVoiceFromTheFirstFrame)
{
    const auto hiss = Signals::noise(seconds(3.0), 0.01f);
    auto learner = prepared({{VoiceDenoise::learn, 1}});
    // Stops at 1.9 s, just short of the two seconds that learning takes; the rest of the hiss then
    // carries the same effect past that point.
    const auto learning =
        EffectBlocks::runMono(*learner, std::vector<float>(hiss.begin(), hiss.begin() + seconds(1.9)));
    EXPECT_EQ(learner->getParam(VoiceDenoise::learn), 1.0f) << "still learning";
    EXPECT_GT(learning.meter.back(), -0.5f) << "no reduction while learning";
    EffectBlocks::runMono(*learner, std::vector<float>(hiss.begin() + seconds(1.9), hiss.end()));
    EXPECT_EQ(learner->getParam(VoiceDenoise::learn), 0.0f) << "learning turns itself off after two seconds";
    ASSERT_EQ(learner->extraStateSize(), 258);
    EXPECT_EQ(learner->getExtraState(0), 1.0);
    EXPECT_GT(learner->getExtraState(100), 0.0);

    // A voice that starts at once: without a profile its first frame is taken for noise.
    const auto in = plus(Signals::noise(seconds(1.0), 0.01f, 99), voice(seconds(1.0)));
    auto fresh = prepared();
    // The learner ran in the default latency mode and this effect runs in mode 1, so the stored
    // profile has to work across modes.
    auto informed = prepared({{VoiceDenoise::latencyMode, 1}});
    for (int i = 0; i < learner->extraStateSize(); ++i)
        informed->setExtraState(i, learner->getExtraState(i));
    const auto freshOut = EffectBlocks::runMono(*fresh, in).left;
    const auto informedOut = EffectBlocks::runMono(*informed, in).left;
    // Each output window below is shifted by its effect's delay, base / 2 in mode 1 and base by
    // default, so that it covers the same stretch of input as the reference.
    const int from = base, length = seconds(0.4);
    for (int k : {1, 2, 4})
    {
        SCOPED_TRACE(k);
        const double reference = Signals::amplitudeAt(in, 220.0 * k, rate, from, length);
        EXPECT_GT(Signals::db(Signals::amplitudeAt(informedOut, 220.0 * k, rate, from + base / 2, length) /
                              reference),
                  -2.0);
        EXPECT_LT(
            Signals::db(Signals::amplitudeAt(freshOut, 220.0 * k, rate, from + base, length) / reference),
            -4.0);
    }
}

TEST_P(VoiceDenoiseAtRate, ChangingTheLatencyWhileLearningRestartsTheTwoSeconds)
{
    const auto hiss = Signals::noise(seconds(4.0), 0.01f);
    auto fx = prepared({{VoiceDenoise::learn, 1}});
    auto part = [&](double from, double to)
    { return std::vector<float>(hiss.begin() + seconds(from), hiss.begin() + seconds(to)); };
    EffectBlocks::runMono(*fx, part(0.0, 1.0));
    fx->setParam(VoiceDenoise::latencyMode, 2);
    EffectBlocks::runMono(*fx, part(1.0, 2.9));
    // By now 2.9 s have been heard, but only 1.9 s since the change, so learning must still be on.
    // The last 0.3 s make it 2.2 s and end it.
    EXPECT_EQ(fx->getParam(VoiceDenoise::learn), 1.0f);
    EXPECT_EQ(fx->latencySamples(), base / 4);
    EffectBlocks::runMono(*fx, part(2.9, 3.2));
    EXPECT_EQ(fx->getParam(VoiceDenoise::learn), 0.0f);
}

// With all-zero input the signal and the noise are both 0, where a ratio or a logarithm of levels
// could turn into NaN or infinity. The meter must also stay at or above -80 dB.
TEST_P(VoiceDenoiseAtRate, SilenceKeepsEverythingFinite)
{
    for (const int mode : {0, 3})
    {
        auto fx = prepared({{VoiceDenoise::latencyMode, (float) mode}});
        const auto out = EffectBlocks::runMono(*fx, std::vector<float>((size_t) seconds(2.0), 0.0f));
        EXPECT_TRUE(Signals::allFinite(out.left));
        EXPECT_TRUE(std::isfinite(out.meter.back()));
        EXPECT_GE(out.meter.back(), -80.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, VoiceDenoiseAtRate, testing::ValuesIn(testRates));
