/*
 * Feeds tones, silence and single samples through a VuMeter in blocks and checks the needle
 * reading, the peak lamps and that the audio passes unchanged. The meter keeps its state between
 * blocks, so consecutive runs on one instance form one continuous signal, which the release and
 * hold checks depend on. prepare comes before any parameter or audio.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/VuMeter.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
// Takes copies because the effect works in place on the buffers; the caller's tone stays reusable.
// The last block is shortened when the length is no multiple of the block size.
void run(InsertEffect& fx, std::vector<float> left, std::vector<float> right, int block = 480)
{
    for (int at = 0; at < (int) left.size(); at += block)
    {
        const int n = std::min(block, (int) left.size() - at);
        fx.run(left.data() + at, right.data() + at, nullptr, nullptr, n);
    }
}

class VuMeterAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(VuMeterAtRate, ASineAtTheCalibrationLevelReadsZeroVuAndItsPeakOnPpm)
{
    const double rate = GetParam();
    struct Case
    {
        float calibration, mode;
        float rmsDbfs, reading, tolerance;
    };
    // A sine's peak is 3 dB over its RMS; the PPM envelope settles just under the peak.
    for (const Case c : {Case{1, 0, -18, 0.0f, 0.1f}, Case{0, 0, -20, 0.0f, 0.1f},
                         Case{3, 0, -22, -10.0f, 0.1f}, Case{1, 1, -18, 2.8f, 0.2f}})
    {
        SCOPED_TRACE(testing::Message() << "calibration " << c.calibration << " mode " << c.mode);
        VuMeter fx;
        fx.prepare(rate, 512);
        fx.setParam(VuMeter::calibration, c.calibration);
        fx.setParam(VuMeter::mode, c.mode);
        // Turns the RMS level into a sine's peak: -18 dBFS gives 1.414 * 0.126 = 0.178.
        const float amplitude = std::sqrt(2.0f) * std::pow(10.0f, c.rmsDbfs / 20.0f);
        const auto tone = Signals::sine(1000.0, rate, (int) rate, amplitude);
        run(fx, tone, std::vector<float>(tone.size(), 0.0f));
        EXPECT_NEAR(fx.vuLevel(0), c.reading, c.tolerance);
        // The silent right channel reads the floor: -120 dB below the calibration level.
        const float calibrationDb[] = {-20.0f, -18.0f, -14.0f, -12.0f};
        // With calibration 1 the reference is -18 dB, so silence reads -120 + 18 = -102.
        EXPECT_NEAR(fx.vuLevel(1), -120.0f - calibrationDb[(int) c.calibration], 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, VuMeterAtRate, testing::Values(44100.0, 48000.0, 96000.0));

TEST(VuMeter, VuRisesWithSixtyFiveMillisecondsAndPpmFallsTwentyDecibelsInAboutOneAndAHalfSeconds)
{
    VuMeter vu;
    vu.prepare(48000.0, 480);
    const auto tone = Signals::sine(1000.0, 48000.0, 48000, 1.0f);
    std::vector<float> readings;
    // One reading per 10 ms block, so index 29 is taken after 300 ms and index 5 after 60 ms.
    for (int at = 0; at < 48000; at += 480)
    {
        std::vector<float> l(tone.begin() + at, tone.begin() + at + 480), r = l;
        vu.run(l.data(), r.data(), nullptr, nullptr, 480);
        readings.push_back(vu.vuLevel(0));
    }
    // 300 ms reaches 99 % of the final level (within 0.1 dB of it); 60 ms is still well below.
    EXPECT_NEAR(readings[29], readings.back(), 0.1f);
    EXPECT_LT(readings[5], readings.back() - 3.0f);

    VuMeter ppm;
    ppm.prepare(48000.0, 480);
    ppm.setParam(VuMeter::mode, 1.0f);
    run(ppm, tone, tone);
    const float settled = ppm.vuLevel(0);
    // 72000 samples are the 1.5 s in which the reading has to drop 20 dB.
    run(ppm, std::vector<float>(72000, 0.0f), std::vector<float>(72000, 0.0f));
    EXPECT_NEAR(settled - ppm.vuLevel(0), 20.0f, 1.5f);
}

TEST(VuMeter, PeakLampLightsAtMinusPointThreeDecibelsForTheHoldTime)
{
    // About -0.30 and -0.31 dBFS: the pair brackets the lamp's threshold.
    for (const float sample : {0.966f, 0.965f})
    {
        SCOPED_TRACE(sample);
        VuMeter fx;
        fx.prepare(48000.0, 480);
        fx.setParam(VuMeter::peakHold, 1.0f);
        EXPECT_FALSE(fx.peakLit(0));
        // Before any block has run the needle rests at -30, not at the reading of measured
        // silence.
        EXPECT_EQ(fx.vuLevel(0), -30.0f);
        std::vector<float> left(480, 0.0f), right(480, 0.0f);
        right[100] = sample;
        run(fx, left, right);
        EXPECT_FALSE(fx.peakLit(0));
        EXPECT_EQ(fx.peakLit(3), sample >= 0.966f);
        run(fx, std::vector<float>(47520, 0.0f), std::vector<float>(47520, 0.0f)); // 0.99 s later
        EXPECT_EQ(fx.peakLit(1), sample >= 0.966f);
        // The total is now 48480 samples, past the one-second hold counted from sample 100.
        run(fx, std::vector<float>(480, 0.0f), std::vector<float>(480, 0.0f));
        EXPECT_FALSE(fx.peakLit(1));
    }
}

TEST(VuMeter, LeavesTheAudioBitIdentical)
{
    VuMeter fx;
    fx.prepare(48000.0, 1024);
    const auto noise = Signals::noise(1024, 1.0f);
    auto l = noise, r = noise;
    fx.run(l.data(), r.data(), nullptr, nullptr, 1024);
    EXPECT_EQ(l, noise);
    EXPECT_EQ(r, noise);
}
