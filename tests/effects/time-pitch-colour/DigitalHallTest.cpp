/*
 * Measures a reverb from its impulse response: decay time by band, first arrival of early and late
 * sound, pre-delay shift, clearing on a program change and dry pass-through. Most tests build a
 * fresh effect through one helper, change a few settings and hand it to the ReverbMeasure
 * functions. The last test instead runs blocks through the effect in place, so its buffers hold
 * the output afterwards.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/DigitalHall.h"
#include "support/ReverbMeasure.h"
#include "support/Signals.h"

namespace
{
constexpr int block = 128;

std::unique_ptr<DigitalHall> prepared(double rate)
{
    auto fx = std::make_unique<DigitalHall>();
    fx->prepare(rate, block);
    fx->setParam(DigitalHall::depth, 100); // the late tail only
    // Keeps the treble damping high up, so that the bands measured below it decay close to the set
    // reverb time.
    fx->setParam(DigitalHall::trebleDecay, 16000);
    return fx;
}

struct DecayCase
{
    double rate;
    int program;
    // In seconds; it also sets how long a response is recorded.
    float reverbTime;
};

class DigitalHallDecay : public ::testing::TestWithParam<DecayCase>
{
};
} // namespace

TEST_P(DigitalHallDecay, Rt60MatchesReverbTimeForEveryProgramAndRate)
{
    const auto c = GetParam();
    auto fx = prepared(c.rate);
    fx->setParam(DigitalHall::program, (float) c.program);
    fx->setParam(DigitalHall::reverbTime, c.reverbTime);
    // The recording must outlast the decay being measured: 2.4 s gives 2.4 x 1.4 + 0.3 = 3.66 s.
    const auto ir = ReverbMeasure::impulseResponse(*fx, c.reverbTime * 1.4 + 0.3, c.rate);
    // Read low in the band: the treble damping in the loop shortens even 1 kHz a little in long rooms.
    const double rt = ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 300.0, c.rate), c.rate);
    EXPECT_NEAR(rt, c.reverbTime, 0.08 * c.reverbTime);
}

// Four chosen combinations, not the full grid; programs 0 to 2 and the three rates each occur at
// least once.
INSTANTIATE_TEST_SUITE_P(ProgramsRates, DigitalHallDecay,
                         ::testing::Values(DecayCase{48000, 0, 2.4f}, DecayCase{44100, 1, 0.8f},
                                           DecayCase{96000, 2, 6.0f}, DecayCase{48000, 1, 12.0f}));

TEST(DigitalHall, BassTimeStretchesOnlyTheLowsBelowTheCrossover)
{
    auto fx = prepared(48000);
    fx->setParam(DigitalHall::reverbTime, 1.2f);
    fx->setParam(DigitalHall::bassTime, 2.5f);
    fx->setParam(DigitalHall::crossover, 500);
    const auto ir = ReverbMeasure::impulseResponse(*fx, 5.0, 48000);
    const double low = ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 80.0, 48000), 48000);
    const double high = ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 5000.0, 48000), 48000);
    // Bass time multiplies the reverb time: 1.2 s x 2.5 = 3.0 s at 80 Hz, while 5 kHz, a decade
    // above the crossover, keeps 1.2 s.
    EXPECT_NEAR(low, 3.0, 0.4);
    EXPECT_NEAR(high, 1.2, 0.15);
}

TEST(DigitalHall, TrebleDecayShortensTheHighs)
{
    auto open = prepared(48000), damped = prepared(48000);
    damped->setParam(DigitalHall::trebleDecay, 1000);
    auto rt8k = [](DigitalHall& fx)
    {
        const auto ir = ReverbMeasure::impulseResponse(fx, 3.5, 48000);
        return ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 8000.0, 48000), 48000);
    };
    EXPECT_LT(rt8k(*damped), 0.5 * rt8k(*open));
}

TEST(DigitalHall, DepthChoosesBetweenEarlyReflectionsAndTheLateTail)
{
    auto early = prepared(48000), late = prepared(48000);
    early->setParam(DigitalHall::depth, 0);
    const auto e = ReverbMeasure::impulseResponse(*early, 0.5, 48000);
    const auto l = ReverbMeasure::impulseResponse(*late, 0.5, 48000);
    // The first reflection arrives after 7 ms on the left, 9 ms on the right (the taps count the newest
    // sample as one back), in opposite polarity; the last one after 67 ms, and nothing follows.
    EXPECT_EQ(Signals::firstAbove(e.left, 0.01f), 335);
    EXPECT_EQ(Signals::firstAbove(e.right, 0.01f), 431);
    EXPECT_GT(e.left[335], 0.3f);
    EXPECT_LT(e.right[431], -0.3f);
    // The last reflection, 67 ms, lies near sample 3216, so from 3300 on the output must be
    // exactly zero.
    EXPECT_EQ(Signals::peak(e.left, 3300, 20000), 0.0f);
    // The network's first echo comes with its shortest line, 1087 samples, and it keeps ringing.
    EXPECT_EQ(Signals::firstAbove(l.left, 1e-6f), 1087);
    EXPECT_GT(Signals::rms(l.left, 12000, 12000), 1e-3);
}

TEST(DigitalHall, PreDelayShiftsTheResponseUpToItsLongestSetting)
{
    for (double rate : {44100.0, 48000.0})
    {
        auto none = prepared(rate), delayed = prepared(rate);
        delayed->setParam(DigitalHall::preDelay, 255);
        const int shift = (int) std::lround(0.255 * rate);
        // Stops here if the line cannot hold the shift, 12240 samples at 48 kHz.
        ASSERT_LE(shift, delayed->maxPreDelay());
        const auto a = ReverbMeasure::impulseResponse(*none, 0.6, rate).left;
        const auto b = ReverbMeasure::impulseResponse(*delayed, 0.6, rate).left;
        // Dropping the head of one response and the tail of the other leaves equal lengths, which
        // must match bit for bit.
        EXPECT_EQ(std::vector<float>(b.begin() + shift, b.end()),
                  std::vector<float>(a.begin(), a.end() - shift))
            << rate;
    }
}

TEST(DigitalHall, ProgramChangeSilencesTheTailAndMixZeroIsDry)
{
    auto fx = prepared(48000);
    auto l = Signals::noise(24000, 0.5f), r = Signals::noise(24000, 0.5f, 5u);
    for (int i = 0; i < 24000; i += block)
        fx->run(l.data() + i, r.data() + i, nullptr, nullptr, std::min(block, 24000 - i));
    fx->setParam(DigitalHall::program, 1);
    std::vector<float> sl(4800, 0.0f), sr(4800, 0.0f);
    for (int i = 0; i < 4800; i += block)
        fx->run(sl.data() + i, sr.data() + i, nullptr, nullptr, std::min(block, 4800 - i));
    // The input is now silence, so anything but zero would be left over from the noise played
    // under the old program.
    EXPECT_EQ(Signals::peak(sl, 0, 4800), 0.0f);
    // 1087 x 0.4 = 434.8, rounded to 435.
    EXPECT_EQ(fx->lineLength(0), 435); // Room: 0.4 of the hall's lines
    fx->setParam(DigitalHall::program, 0);

    fx->setParam(DigitalHall::mix, 0);
    // A copy is needed because the run overwrites the buffer; the signal is the wet output of the
    // first pass, used here as plain input.
    const auto input = l;
    for (int i = 0; i < 24000; i += block)
        fx->run(l.data() + i, r.data() + i, nullptr, nullptr, std::min(block, 24000 - i));
    EXPECT_EQ(l, input);
}
