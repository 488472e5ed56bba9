#include <gtest/gtest.h>

#include "effects/time-pitch-colour/DjFx.h"
#include "support/AllocationCounter.h"
#include "support/ModulationMeasure.h"
#include "support/Signals.h"

#include <cmath>
#include <limits>

using ModulationMeasure::BeatClockScope;

namespace
{
constexpr double rate = 48000.0;

std::unique_ptr<DjFx> djFx(std::initializer_list<std::pair<int, float>> settings, double at = rate)
{
    return ModulationMeasure::prepared<DjFx>(at, settings);
}

/** Plays signals through the effect block by block as the engine does, advancing the beat clock after
    each block, and keeps everything it put out. */
struct Deck
{
    DjFx& fx;
    double sampleRate = rate;
    int block = 128;
    std::vector<float> left, right;

    void play(const std::vector<float>& inLeft, const std::vector<float>& inRight)
    {
        auto out = ModulationMeasure::run(fx, inLeft, inRight, sampleRate, block);
        left.insert(left.end(), out.left.begin(), out.left.end());
        right.insert(right.end(), out.right.begin(), out.right.end());
    }
    void play(const std::vector<float>& both) { play(both, both); }
    void silence(int n) { play(std::vector<float>((size_t) n, 0.0f)); }
};

double toneDb(DjFx& fx, double frequency, double at = rate)
{
    const int n = (int) at;
    auto out = ModulationMeasure::run(fx, Signals::sine(frequency, at, n, 0.25f),
                                      Signals::sine(frequency, at, n, 0.25f), at);
    return Signals::db(Signals::amplitudeAt(out.left, frequency, at, n / 2, n / 2) / 0.25);
}

std::vector<float> slice(const std::vector<float>& x, int from, int count)
{
    return {x.begin() + from, x.begin() + from + count};
}
} // namespace

TEST(DjFx, WithEverythingOffOrMixAtZeroTheInputPassesExactly)
{
    const BeatClockScope clock(120);
    const auto noise = Signals::noise(9600, 0.5f);
    {
        auto fx = djFx({});
        const auto out = ModulationMeasure::run(*fx, noise, noise, rate);
        EXPECT_EQ(out.left, noise);
        EXPECT_EQ(out.right, noise);
    }
    // Mix 0 gives the dry input back however much is switched on.
    auto fx = djFx({{DjFx::mix, 0},
                    {DjFx::filter, -60},
                    {DjFx::gater, 1},
                    {DjFx::wobble, 1},
                    {DjFx::crush, 1},
                    {DjFx::chorus, 1},
                    {DjFx::phaser, 1},
                    {DjFx::flanger, 1},
                    {DjFx::reverse, 1},
                    {DjFx::delay, 1},
                    {DjFx::reverb, 1}});
    const auto out = ModulationMeasure::run(*fx, noise, noise, rate);
    EXPECT_EQ(out.left, noise);
    EXPECT_EQ(out.right, noise);
}

TEST(DjFx, SweepFilterCutsAtItsCutoffAndSlopesTwelveDbPerOctave)
{
    const BeatClockScope clock(120);
    struct Case
    {
        float filter, resonance;
        double sampleRate, frequency, expectedDb, toleranceDb;
    };
    // At 30 % resonance the damping is 1.43: 1/1.43 = -3.1 dB at the cutoff.
    const Case cases[] = {
        {-100, 30, rate, 80, -3.1, 0.2},      // low-pass at 80 Hz
        {-100, 30, rate, 800, -40.0, 0.5},    // a decade above: 12 dB per octave
        {-100, 30, rate, 20, 0.0, 0.3},       // the pass band
        {-100, 100, rate, 80, 20.0, 0.5},     // full resonance: damping 0.1
        {100, 30, rate, 8000, -3.1, 0.2},     // high-pass at 8 kHz
        {100, 30, rate, 800, -41.8, 0.3},     // a decade below, on the scale warped near 8 kHz
        {-3, 30, rate, 18913, -3.1, 0.3},     // the first step below off: 20000 x 0.004^(1/98)
        {-2.1f, 30, 44100, 19845, -3.1, 0.3}, // held at 0.45 x the rate
        {2, 30, rate, 19000, 0.0, 0.001},     // -2..2 is off
        {-2, 30, rate, 20, 0.0, 0.001},       //
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " at " << c.frequency << " Hz");
        auto fx = djFx({{DjFx::filter, c.filter}, {DjFx::resonance, c.resonance}}, c.sampleRate);
        EXPECT_NEAR(toneDb(*fx, c.frequency, c.sampleRate), c.expectedDb, c.toleranceDb);
    }
}

TEST(DjFx, GaterEdgesFallOnTheBeatAtEveryTempo)
{
    struct Case
    {
        float bpm;
        double startBeat;
    };
    // The clock starts a little after a beat, so that no edge falls exactly on a sample.
    const Case cases[] = {{120, 1e-5}, {90, 1e-5}, {140, 1e-5}, {400, 1e-5}, {128, 0.0625 + 1e-5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bpm << " BPM from beat " << c.startBeat);
        const BeatClockScope clock(c.bpm, c.startBeat);
        auto fx = djFx({{DjFx::gater, 1}, {DjFx::gaterRate, 4}}); // 1/16, 100 % depth
        Deck deck{*fx};
        const double samplesPerBeat = rate * 60.0 / c.bpm;
        const int length = (int) (4.5 * 0.25 * samplesPerBeat) + 1;
        deck.play(std::vector<float>((size_t) length, 1.0f));

        // Each sixteenth opens on its start and closes half way; the first sample of each half shows it.
        for (int edge = 1; edge <= 8; ++edge)
        {
            const double beats = edge * 0.125 - std::fmod(c.startBeat, 0.125);
            const int at = (int) std::ceil(beats * samplesPerBeat);
            if (at >= length - 200)
                continue;
            SCOPED_TRACE(at);
            const bool closing = std::fmod(c.startBeat + beats + 1e-9, 0.25) >= 0.125;
            const float before = deck.left[(size_t) at - 1], earlier = deck.left[(size_t) at - 2];
            if (closing)
            {
                EXPECT_GE(before, earlier);
                EXPECT_LT(deck.left[(size_t) at], before);
                // 4 ms later the gain has fallen to 1/e of where it stood.
                EXPECT_NEAR(deck.left[(size_t) at + 191], before * std::exp(-1.0f), 0.01f);
            }
            else
            {
                EXPECT_LE(before, earlier);
                EXPECT_GT(deck.left[(size_t) at], before);
            }
        }
    }
}

TEST(DjFx, BeatLengthsFollowTheTempoAndRateAndAZeroOrBrokenTempoIsClamped)
{
    struct Case
    {
        float bpm;
        double sampleRate;
        int echoAt; // "1/8" in samples
    };
    const Case cases[] = {{120, rate, 12000},
                          {87, rate, 16551},
                          {120, 44100, 11025},
                          {120, 96000, 24000},
                          {0, rate, 72000},
                          {-50, rate, 72000},
                          {std::numeric_limits<float>::quiet_NaN(), rate, 72000},
                          {1000, rate, 3600},
                          {400, rate, 3600}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bpm << " BPM at " << c.sampleRate);
        const BeatClockScope clock(c.bpm);
        auto fx = djFx({{DjFx::delay, 1}, {DjFx::delayTime, 2}}, c.sampleRate);
        Deck deck{*fx, c.sampleRate};
        deck.silence(9600);
        deck.play(Signals::impulse(80000, 0, 1.0f));
        EXPECT_EQ(Signals::firstAbove(deck.right, 0.01f, 9601), 9600 + c.echoAt);
    }
}

TEST(DjFx, ModulationPhasesComeFromTheBeatPositionAndStandStillWithTheClock)
{
    // The wobble ("1/2": two beats a cycle, full depth) is shut on the beat and open a beat later,
    // wherever the clock stands, and a clock that does not move holds it there.
    for (double beat : {0.0, 1.0, 6.0, 7.0})
    {
        SCOPED_TRACE(beat);
        const BeatClockScope clock(120, beat);
        auto fx = djFx({{DjFx::wobble, 1}, {DjFx::wobbleRate, 0}, {DjFx::wobbleDepth, 100}});
        const auto tone = Signals::sine(2000, rate, 24000, 0.5f);
        const auto out = ModulationMeasure::run(*fx, tone, tone, rate, 128, false);
        const double level = Signals::db(Signals::amplitudeAt(out.left, 2000, rate, 12000, 12000) / 0.5);
        if (std::fmod(beat, 2.0) == 0.0)
            EXPECT_LT(level, -30.0);
        else
            EXPECT_NEAR(level, 0.0, 1.5);
    }
}

TEST(DjFx, RepeatLoopsTheLastBeatValueAndARepressTakesTheLatestInput)
{
    for (float bpm : {120.0f, 140.0f})
    {
        SCOPED_TRACE(bpm);
        const BeatClockScope clock(bpm);
        auto fx = djFx({{DjFx::repeatLength, 2}}); // 1/8
        Deck deck{*fx};
        const int loop = (int) (0.5 * rate * 60.0 / bpm);
        const int fade = 144;
        const auto input = Signals::noise(30000 + 3 * loop, 0.5f);
        deck.play(slice(input, 0, 30000));
        fx->setParam(DjFx::repeat, 1);
        deck.play(slice(input, 30000, 3 * loop));

        for (int k = 0; k < 3 * loop; k += 37)
        {
            const int inLoop = k % loop;
            if (k >= loop && inLoop < fade)
                continue; // the crossfade at each restart
            ASSERT_EQ(deck.left[(size_t) (30000 + k)], input[(size_t) (30000 - loop + inLoop)]) << k;
        }
        // Released: the live input at once; pressed again after new input: a loop of that input.
        fx->setParam(DjFx::repeat, 0);
        const auto fresh = Signals::noise(20000, 0.5f, 99u);
        deck.play(fresh);
        EXPECT_EQ(slice(deck.left, 30000 + 3 * loop, 20000), fresh);
        fx->setParam(DjFx::repeat, 1);
        deck.silence(loop);
        EXPECT_EQ(slice(deck.left, 50000 + 3 * loop, loop), slice(fresh, 20000 - loop, loop));
    }
}

TEST(DjFx, RepeatRightAfterResetPassesTheInputAndCapturesNothing)
{
    const BeatClockScope clock(120);
    auto fx = djFx({{DjFx::repeat, 1}});
    Deck deck{*fx};
    const auto input = Signals::noise(20000, 0.5f);
    deck.play(input);
    EXPECT_EQ(deck.left, input);
    // Still held: nothing was captured, so silence stays silence.
    deck.silence(4000);
    EXPECT_EQ(Signals::peak(deck.left, 20000, 4000), 0.0f);
}

TEST(DjFx, ReversePlaysEachSliceBackwardsWithShortFades)
{
    const BeatClockScope clock(120);
    auto fx = djFx({{DjFx::reverseLength, 1}}); // 1/4: 24000 samples
    Deck deck{*fx};
    const auto input = Signals::noise(30000 + 48000, 0.5f);
    deck.play(slice(input, 0, 30000));
    fx->setParam(DjFx::reverse, 1);
    deck.play(slice(input, 30000, 48000));
    constexpr int slice1 = 24000, fade = 144;
    for (int k = fade; k < slice1 - fade; k += 53)
        ASSERT_EQ(deck.left[(size_t) (30000 + k)], input[(size_t) (30000 - 1 - k)]) << k;
    // The second slice is what arrived while the first one played, again backwards.
    for (int k = fade; k < slice1 - fade; k += 53)
        ASSERT_EQ(deck.left[(size_t) (30000 + slice1 + k)], input[(size_t) (30000 + slice1 - k)]) << k;
    // Each slice starts and ends in silence.
    EXPECT_EQ(deck.left[30000], 0.0f);
    EXPECT_LT(std::abs(deck.left[(size_t) (30000 + slice1 - 1)]), 1e-6f);
    EXPECT_NEAR(std::abs(deck.left[30000 + fade / 2]), 0.5f * std::abs(input[30000 - 1 - fade / 2]), 1e-5f);
}

TEST(DjFx, CrushQuantisesAndHoldsSamples)
{
    const BeatClockScope clock(120);
    auto fx = djFx({{DjFx::crush, 1}, {DjFx::crushAmount, 100}}); // 3 bits, held for 25 samples
    const auto tone = Signals::sine(110, rate, 4800, 0.9f);
    const auto out = ModulationMeasure::run(*fx, tone, tone, rate);
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_EQ(std::fmod(out.left[i], 0.25f), 0.0f) << i;
        ASSERT_EQ(out.left[i], out.left[i - i % 25]) << i;
    }
    EXPECT_EQ(out.left[25], std::round(tone[25] / 0.25f) * 0.25f);
}

TEST(DjFx, DelayBouncesLeftAndRightOnTheBeatAndRingsOutThenForgets)
{
    const BeatClockScope clock(120);
    auto fx = djFx({{DjFx::delay, 1}, {DjFx::delayTime, 2}, {DjFx::delayFeedback, 50}}); // 1/8, F = 0.5
    Deck deck{*fx};
    deck.silence(9600); // the 20 ms switch glide is over
    const int hit = (int) deck.left.size();
    constexpr int L = 12000;
    deck.play(std::vector<float>(4 * L, 0.0f), Signals::impulse(4 * L, 0, 1.0f));
    struct Echo
    {
        int at;
        bool left;
        float level;
    };
    // A right-hand sound comes back first on the left, then on the right, each time at half.
    for (const Echo e : {Echo{L, true, 0.56f}, Echo{2 * L, false, 0.28f}, Echo{3 * L, true, 0.14f}})
    {
        const auto& side = e.left ? deck.left : deck.right;
        const auto& other = e.left ? deck.right : deck.left;
        EXPECT_NEAR(side[(size_t) (hit + e.at)], e.level, 0.002f) << e.at;
        EXPECT_EQ(other[(size_t) (hit + e.at)], 0.0f) << e.at;
        EXPECT_EQ(Signals::peak(side, hit + e.at - L + 1, L - 1), 0.0f) << "nothing between echoes";
    }

    // Switched off with strong feedback, the echoes keep going for 8 s and then the line is forgotten.
    fx->setParam(DjFx::delayFeedback, 100);
    deck.play(std::vector<float>(L, 0.0f), Signals::impulse(L, 0, 1.0f));
    fx->setParam(DjFx::delay, 0);
    const int off = (int) deck.left.size();
    deck.silence(9 * 48000);
    EXPECT_GT(Signals::peak(deck.left, off + 7 * 48000, 2 * L), 0.001f);
    EXPECT_EQ(Signals::peak(deck.left, off + 8 * 48000 + 256, 48000 - 256), 0.0f);
    fx->setParam(DjFx::delay, 1);
    deck.silence(4 * L);
    EXPECT_EQ(Signals::peak(deck.left, off + 9 * 48000, 4 * L), 0.0f) << "an old echo came back";
    EXPECT_EQ(Signals::peak(deck.right, off + 9 * 48000, 4 * L), 0.0f);

    // A reset forgets the line too.
    deck.play(Signals::impulse(L, 0, 1.0f));
    fx->reset();
    deck.silence(10 * 9600);
    fx->setParam(DjFx::delay, 1);
    deck.silence(2 * L);
    EXPECT_EQ(Signals::peak(deck.left, (int) deck.left.size() - 2 * L, 2 * L), 0.0f);
}

TEST(DjFx, ReverbAddsARoomOnTopOfTheUntouchedDirectSignalAndLargeRingsLonger)
{
    const BeatClockScope clock(120);
    double tailEnergy[3] = {};
    for (int size = 0; size < 3; ++size)
    {
        SCOPED_TRACE(size);
        auto fx = djFx({{DjFx::reverb, 1}, {DjFx::reverbSize, (float) size}});
        Deck deck{*fx};
        deck.silence(9600);
        deck.play(Signals::impulse(48000, 0, 0.5f));
        EXPECT_EQ(deck.left[9600], 0.5f) << "the direct signal is not changed";
        EXPECT_GT(Signals::peak(deck.left, 9600 + 2000, 4800), 0.001f);
        tailEnergy[size] = Signals::rms(deck.left, 9600 + 24000, 24000);
    }
    EXPECT_GT(tailEnergy[1], tailEnergy[0] * 1.5);
    EXPECT_GT(tailEnergy[2], tailEnergy[1] * 1.5);
}

TEST(DjFx, WobbleClosesOnTheBeatAndOpensHalfWay)
{
    const BeatClockScope clock(120);
    // 1/2 at 120 BPM: one cycle a second; at 100 % depth from 200 Hz up to 8 kHz.
    auto fx = djFx({{DjFx::wobble, 1}, {DjFx::wobbleRate, 0}, {DjFx::wobbleDepth, 100}});
    const auto tone = Signals::sine(2000, rate, 2 * 48000, 0.5f);
    const auto out = ModulationMeasure::run(*fx, tone, tone, rate);
    const double onBeat = Signals::amplitudeAt(out.left, 2000, rate, 48000 - 480, 960);
    const double halfWay = Signals::amplitudeAt(out.left, 2000, rate, 72000 - 480, 960);
    EXPECT_LT(Signals::db(onBeat / 0.5), -30.0);
    EXPECT_NEAR(Signals::db(halfWay / 0.5), 0.0, 1.5);
}

TEST(DjFx, ModulationEffectsColourTheSignalAndLeaveItUntouchedOnceFadedOut)
{
    const BeatClockScope clock(120);
    for (int param : {(int) DjFx::chorus, (int) DjFx::flanger, (int) DjFx::phaser})
    {
        SCOPED_TRACE(param);
        auto fx = djFx({{param, 1}});
        Deck deck{*fx};
        const auto noise = Signals::noise(48000, 0.5f);
        deck.play(noise);
        double difference = 0.0;
        for (int i = 24000; i < 48000; ++i)
            difference += std::pow(deck.left[(size_t) i] - noise[(size_t) i], 2.0);
        EXPECT_GT(std::sqrt(difference / 24000), 0.05) << "the effect did nothing";
        fx->setParam(param, 0);
        deck.play(noise);
        // 20 ms glide: after half a second the section is idle and the signal exact.
        EXPECT_EQ(slice(deck.left, 48000 + 24000, 24000), slice(noise, 24000, 24000));
    }
}

TEST(DjFx, BrokenInputNeverSticksAndTheAudioThreadAllocatesNothing)
{
    const BeatClockScope clock(120);
    auto fx = djFx({{DjFx::filter, -40},
                    {DjFx::gater, 1},
                    {DjFx::wobble, 1},
                    {DjFx::crush, 1},
                    {DjFx::chorus, 1},
                    {DjFx::flanger, 1},
                    {DjFx::phaser, 1},
                    {DjFx::delay, 1},
                    {DjFx::reverb, 1},
                    {DjFx::reverse, 1},
                    {DjFx::mix, 80}});
    auto left = Signals::noise(4800 + 48000, 0.5f), right = Signals::noise(4800 + 48000, 0.5f, 3u);
    left[100] = std::numeric_limits<float>::quiet_NaN();
    right[2000] = std::numeric_limits<float>::infinity();
    left[3000] = -std::numeric_limits<float>::infinity();
    {
        const AllocationCounter allocations;
        auto play = [&](int from, int to, int block)
        {
            for (int i = from; i < to; i += block)
            {
                const int n = std::min(block, to - i);
                fx->run(left.data() + i, right.data() + i, nullptr, nullptr, n);
                BeatClock::advance(n, rate);
                if (i >= 2400)
                    fx->setParam(DjFx::repeat, 1);
            }
        };
        play(0, 4800, 128);
        // A block longer than the one prepared for is worked in pieces.
        play(4800, 4800 + 48000, 1000);
        if (AllocationCounter::available())
            EXPECT_EQ(allocations.count(), 0);
    }
    EXPECT_TRUE(Signals::allFinite(left));
    EXPECT_TRUE(Signals::allFinite(right));
    EXPECT_GT(Signals::rms(left, 4800, 48000), 0.01);
}
