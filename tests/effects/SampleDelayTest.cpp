/*
 * Feeds impulses, a ramp and noise through a sample delay and checks where each input sample comes
 * out, and that it comes out exact. The parameterised tests build everything from the sample rate
 * they are given, while the plain tests run at 48 kHz. Each case makes its own effect, so no delay
 * history passes between them. Parameters set before the first run count from its first sample,
 * whereas one changed between runs glides.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/SampleDelay.h"
#include "support/Signals.h"
#include "support/StereoRun.h"

namespace
{
class SampleDelayAtRate : public testing::TestWithParam<double>
{
};

int impulseArrival(const std::vector<float>& x)
{
    // Half the impulse's height picks the larger part of a split one: a delay of 44.1 samples
    // leaves about 0.9 at 44 and 0.1 at 45, so 44 is found.
    return Signals::firstAbove(x, 0.5f);
}
} // namespace

TEST_P(SampleDelayAtRate, DelaysByMillisecondsPlusSamplesPerSideAndReportsTheTargets)
{
    const double rate = GetParam();
    struct Case
    {
        float mode, ms, samples, msRight, samplesRight;
        double expectedLeft, expectedRight;
    };
    const double perMs = rate / 1000;
    // In mode 0 the right side follows the left, so the second case's 500 ms and 9 samples on the
    // right must have no effect. Mode 1 gives the right side its own values.
    for (const Case c :
         {Case{0, 1, 0, 0, 0, perMs, perMs}, Case{0, 0, 37, 500, 9, 37, 37},
          Case{1, 2, 5, 0, 100, 2 * perMs + 5, 100}, Case{0, 1000, 4800, 0, 0, rate + 4800, rate + 4800}})
    {
        SCOPED_TRACE(testing::Message() << "ms " << c.ms << " samples " << c.samples << " mode " << c.mode);
        auto fx = makeSampleDelay();
        fx->prepare(rate, 128);
        fx->setParam(SampleDelay::mode, c.mode);
        fx->setParam(SampleDelay::delayMs, c.ms);
        fx->setParam(SampleDelay::samples, c.samples);
        fx->setParam(SampleDelay::delayMsRight, c.msRight);
        fx->setParam(SampleDelay::samplesRight, c.samplesRight);
        // The longest case delays by rate + 4800, so the impulse put in at 10 still arrives inside
        // the buffer.
        const int n = (int) rate + 6000;
        const auto out = runStereo(*fx, Signals::impulse(n, 10), Signals::impulse(n, 10));
        // A fractional delay splits the impulse between two samples; the larger part arrives first.
        EXPECT_EQ(impulseArrival(out.left) - 10, std::lround(c.expectedLeft));
        EXPECT_EQ(impulseArrival(out.right) - 10, std::lround(c.expectedRight));
        // The meters carry the delay in samples with its fraction, unlike the rounded arrival.
        EXPECT_FLOAT_EQ(fx->gainReductionDb.load(), (float) c.expectedLeft);
        EXPECT_FLOAT_EQ(fx->liveMeters[1].load(), (float) c.expectedRight);
        EXPECT_EQ(fx->latencySamples(), 0);
    }
}

TEST_P(SampleDelayAtRate, ANewDelayGlidesOverAboutThirtyMillisecondsAndLandsExactly)
{
    const double rate = GetParam();
    auto fx = makeSampleDelay();
    fx->prepare(rate, 128);
    // A slow ramp shows the delay as the difference between input and output.
    const int n = (int) rate;
    // The ramp climbs 1/n per sample, so input minus output, times n, is the delay in samples.
    std::vector<float> ramp((size_t) n);
    for (int i = 0; i < n; ++i)
        ramp[(size_t) i] = (float) i / n;
    std::vector<float> left = ramp, right = ramp;
    const int half = n / 2;
    fx->run(left.data(), right.data(), nullptr, nullptr, half);
    fx->setParam(SampleDelay::samples, 100.0f);
    fx->run(left.data() + half, right.data() + half, nullptr, nullptr, n - half);
    auto delayAt = [&](int i) { return (ramp[(size_t) i] - left[(size_t) i]) * n; };
    // One time constant into the glide, 63.2 of the 100 samples should be reached.
    const int tau = (int) (0.03 * rate);
    EXPECT_NEAR(delayAt(half + tau), 100.0 * (1.0 - std::exp(-1.0)), 2.0);
    // Landed exactly: an impulse now comes out whole, not spread over two samples.
    auto l = Signals::impulse(256, 10), r = l;
    fx->run(l.data(), r.data(), nullptr, nullptr, 256);
    // The first 100 outputs still hold the ramp's end, so the test reads index 10 + 100 directly
    // instead of searching for a peak.
    EXPECT_EQ(l[110], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, SampleDelayAtRate, testing::ValuesIn(effectTestRates));

TEST(SampleDelay, PassesAudioBeforePrepareAndStartsAtItsTargetAfterReset)
{
    auto fx = makeSampleDelay();
    fx->setParam(SampleDelay::samples, 20.0f);
    auto l = Signals::impulse(64, 3), r = l;
    fx->process(l.data(), r.data(), 64);
    EXPECT_EQ(l, Signals::impulse(64, 3));

    fx->prepare(48000.0, 64);
    const auto out = runStereo(*fx, Signals::impulse(256, 3), Signals::impulse(256, 3));
    EXPECT_EQ(impulseArrival(out.left), 23) << "no glide from 0 after a reset";
}

// Guards the landed delay's block copy: whole-sample delays shorter and longer than the block, up to the
// longest, pass noise through exactly shifted, also across the ring's end.
TEST(SampleDelay, ALandedWholeSampleDelayShiftsNoiseExactlyAtEveryBlockLength)
{
    const double rate = 48000.0;
    for (const int block : {1, 64, 128, 1000})
        for (const float samples : {0.0f, 1.0f, 100.0f, 127.0f, 128.0f, 999.0f, 4800.0f})
            for (const float ms : {0.0f, 1000.0f})
            {
                SCOPED_TRACE(testing::Message()
                             << "block " << block << " samples " << samples << " ms " << ms);
                auto fx = makeSampleDelay();
                fx->prepare(rate, block);
                fx->setParam(SampleDelay::samples, samples);
                fx->setParam(SampleDelay::delayMs, ms);
                // 48 samples make a millisecond at this rate, so the longest delay is 4800 + 48000
                // = 52800.
                const int delay = (int) samples + (int) (ms * 48.0f);
                const int n = 2 * (int) rate + 10000;
                const auto in = Signals::noise(n, 0.5f, 5u);
                const auto out = runStereo(*fx, in, in, block);
                int wrong = 0;
                for (int i = 0; i < n; ++i)
                {
                    // Until the delay has passed, the output must be exact silence.
                    const float expected = i >= delay ? in[(size_t) (i - delay)] : 0.0f;
                    wrong += out.left[(size_t) i] != expected || out.right[(size_t) i] != expected ? 1 : 0;
                }
                EXPECT_EQ(wrong, 0);
            }
}
