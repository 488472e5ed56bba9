/*
 * Checks LoudnessMeter and PeakMeter with sine tones whose results can be worked out beforehand.
 * measure() plays a list of segments through a new loudness meter, and peakOf() sends one short
 * tone through a new peak meter. The tests cover the gates, the frequency weighting, peaks between
 * samples and the floor of -100.
 */
#include <gtest/gtest.h>

#include "player/Loudness.h"

#include <cmath>
#include <vector>

namespace
{
/** A stereo sine segment: level in dBFS of its peak, on both channels. */
struct Segment
{
    double seconds, levelDb;
};

double measure(const std::vector<Segment>& segments, double rate, double frequency = 1000.0)
{
    PlayerLib::LoudnessMeter meter(rate, 2);
    // Counts on across the segments, so the sine keeps its phase where the level changes and does
    // not start again.
    long long n = 0;
    for (const auto& s : segments)
    {
        const double amplitude = std::pow(10.0, s.levelDb / 20.0);
        const auto frames = (long long) std::llround(s.seconds * rate);
        for (long long i = 0; i < frames; ++i, ++n)
        {
            const auto v =
                (float) (amplitude * std::sin(2.0 * 3.14159265358979323846 * frequency * (double) n / rate));
            const float frame[2] = {v, v};
            meter.addFrame(frame);
        }
    }
    return meter.integratedLufs();
}

double peakOf(double frequency, double phase, double levelDb, double rate = 48000.0)
{
    PlayerLib::PeakMeter meter(2);
    const double amplitude = std::pow(10.0, levelDb / 20.0);
    for (int i = 0; i < 4800; ++i)
    {
        const auto v =
            (float) (amplitude * std::sin(2.0 * 3.14159265358979323846 * frequency * i / rate + phase));
        // The right channel is the left one inverted; the peak goes by magnitude, so both have the
        // same.
        const float frame[2] = {v, -v};
        meter.addFrame(frame);
    }
    return meter.peakDb();
}
} // namespace

TEST(LoudnessMeter, TheEbuMinimumRequirementSignalsMeasureTheirStatedLoudness)
{
    struct Case
    {
        const char* name;
        std::vector<Segment> segments;
        double expected;
    };
    // In case 3 the mean of all is about -24.2, which puts the relative gate 10 lower at -34.2;
    // the parts at -36 fall below it and -23 remains. In case 4 the parts at -72 are already under
    // the absolute gate of -70. In case 5 nothing is dropped, and 40 s at -26 with 20.1 s at -20
    // average to -23.0 in power.
    const Case cases[] = {
        {"1: 20 s at -23 dBFS", {{20.0, -23.0}}, -23.0},
        {"2: 20 s at -33 dBFS", {{20.0, -33.0}}, -33.0},
        {"3: relative gate", {{10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}}, -23.0},
        {"4: absolute and relative gates",
         {{10.0, -72.0}, {10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}, {10.0, -72.0}},
         -23.0},
        {"5: loud middle", {{20.0, -26.0}, {20.1, -20.0}, {20.0, -26.0}}, -23.0},
    };
    for (const auto& c : cases)
        for (const double rate : {48000.0, 44100.0})
            EXPECT_NEAR(measure(c.segments, rate), c.expected, 0.1) << c.name << " at " << rate;
}

TEST(LoudnessMeter, SilenceAndSignalsBelowTheAbsoluteGateMeasureMinusOneHundred)
{
    // An exact comparison is right here: -100 is the fixed answer when no block passes the gate,
    // not a measured value.
    EXPECT_EQ(measure({{5.0, -300.0}}, 48000.0), -100.0);
    EXPECT_EQ(measure({{5.0, -75.0}}, 48000.0), -100.0);
    EXPECT_EQ(measure({{0.3, -10.0}}, 48000.0), -100.0) << "shorter than one 400 ms block";
}

TEST(LoudnessMeter, TheKWeightingLiftsHighFrequenciesAndCutsLowOnes)
{
    // The curve's own values: about +3.3 dB at 10 kHz against 1 kHz and a fall below 100 Hz.
    EXPECT_NEAR(measure({{10.0, -23.0}}, 48000.0, 10000.0), -23.0 + 3.3, 0.2);
    // Only an upper bound, where the check at 10 kHz asks for a value within 0.2.
    EXPECT_LT(measure({{10.0, -23.0}}, 48000.0, 30.0), -23.0 - 1.5);
}

TEST(PeakMeter, TheInterpolatedPeakFindsPeaksBetweenSamples)
{
    for (const double frequency : {997.0, 4000.0, 9000.0})
        for (const double phase : {0.0, 0.3, 0.785})
            EXPECT_NEAR(peakOf(frequency, phase, -6.0), -6.0, 0.2) << frequency << " Hz, phase " << phase;
    // At a quarter of the rate and 45 degrees every sample lies 3 dB below the crest; the curve
    // between samples finds most of it.
    EXPECT_GT(peakOf(12000.0, 0.785398, -6.0), -6.0 - 1.2);
    // A meter that has had no frames gives the same floor of -100 as the loudness meter.
    EXPECT_EQ(PlayerLib::PeakMeter(2).peakDb(), -100.0);
}
