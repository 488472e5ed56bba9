#include <gtest/gtest.h>

#include "engine/BeatClock.h"
#include "effects/time-pitch-colour/Delay.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"

namespace
{
constexpr int block = 128;

struct Stereo
{
    std::vector<float> left, right;
};

Stereo run(InsertEffect& fx, std::vector<float> left, std::vector<float> right)
{
    for (int i = 0; i < (int) left.size(); i += block)
        fx.run(left.data() + i, right.data() + i, nullptr, nullptr, std::min(block, (int) left.size() - i));
    return {std::move(left), std::move(right)};
}

/** Every sample index whose magnitude is above the threshold, in order. */
std::vector<int> peaksAbove(const std::vector<float>& x, float threshold)
{
    std::vector<int> at;
    for (int i = 0; i < (int) x.size(); ++i)
        if (std::abs(x[(size_t) i]) > threshold)
            at.push_back(i);
    return at;
}

std::unique_ptr<Delay> prepared(double rate, std::initializer_list<std::pair<int, float>> settings)
{
    auto fx = std::make_unique<Delay>();
    for (auto [index, value] : settings)
        fx->setParam(index, value);
    fx->prepare(rate, block);
    return fx;
}

/** The beat clock's tempo is process-wide: a test that sets it puts it back. */
struct TempoScope
{
    explicit TempoScope(float bpm) : before(BeatClock::bpm().load()) { BeatClock::bpm() = bpm; }
    ~TempoScope() { BeatClock::bpm() = before; }
    float before;
};
} // namespace

TEST(Delay, UnpreparedDelayLeavesTheAudioAlone)
{
    Delay fx;
    const auto tone = Signals::sine(440.0, 48000.0, 1000);
    const auto out = run(fx, tone, tone);
    EXPECT_EQ(out.left, tone);
    EXPECT_EQ(out.right, tone);
}

TEST(Delay, WithoutFeedbackEachModePlacesItsEchoesWhereItSays)
{
    struct Case
    {
        double rate;
        int mode;
        float timeMs, ratio;
        std::vector<int> left, right; // echo positions in samples
    };
    const std::vector<Case> cases = {
        {48000, 1, 250, 50, {12000}, {6000}}, // stereo: each side its own time
        {44100, 1, 100, 200, {4410}, {8820}},
        {96000, 0, 50, 100, {4800}, {9600}},   // ping-pong: left, then across to the right
        {48000, 0, 125, 200, {6000}, {18000}}, // the right echo after dA + dB
        {44100, 2, 20, 150, {882}, {882}},     // mono: the same echo on both sides
    };
    for (const auto& c : cases)
    {
        auto fx = prepared(c.rate, {{Delay::mode, (float) c.mode},
                                    {Delay::time, c.timeMs},
                                    {Delay::rightRatio, c.ratio},
                                    {Delay::feedback, 0}});
        const int n = (int) (0.5 * c.rate);
        const auto out = run(*fx, Signals::impulse(n), Signals::impulse(n));
        // Mono echoes the mean of both (equal) inputs; an integer delay reads the line exactly.
        EXPECT_EQ(peaksAbove(out.left, 1e-6f), c.left) << c.rate << " mode " << c.mode;
        EXPECT_EQ(peaksAbove(out.right, 1e-6f), c.right) << c.rate << " mode " << c.mode;
        EXPECT_NEAR(out.left[(size_t) c.left[0]], 1.0f, 1e-6f);
    }
}

TEST(Delay, FeedbackRepeatsFallByTheFeedbackGain)
{
    // A 1 kHz burst far inside the feedback filters: each repeat is the previous one times "Feedback".
    auto fx = prepared(48000, {{Delay::mode, 1},
                               {Delay::time, 200},
                               {Delay::feedback, 50},
                               {Delay::loCut, 20},
                               {Delay::hiCut, 20000}});
    auto burst = Signals::sine(1000.0, 48000.0, 48000);
    std::fill(burst.begin() + 2400, burst.end(), 0.0f);
    const auto out = run(*fx, burst, burst);
    const double first = Signals::amplitudeAt(out.left, 1000.0, 48000.0, 9600 + 240, 1920);
    const double second = Signals::amplitudeAt(out.left, 1000.0, 48000.0, 19200 + 240, 1920);
    const double third = Signals::amplitudeAt(out.left, 1000.0, 48000.0, 28800 + 240, 1920);
    EXPECT_NEAR(first, 1.0, 0.01);
    EXPECT_NEAR(second / first, 0.5, 0.01);
    EXPECT_NEAR(third / second, 0.5, 0.01);
}

TEST(Delay, NoteTimesFollowTheTempoWithinTwentyToFourHundredBpm)
{
    struct Case
    {
        float bpm;
        int note;
        double expectedMs;
    };
    // 1/4 = note 10, 1/8. = note 9, 1/64 = note 1, 64/1 = note 21.
    for (const Case c :
         {Case{120, 10, 500}, Case{120, 9, 375}, Case{0, 1, 187.5}, Case{10, 1, 187.5}, Case{-5, 10, 3000},
          Case{500, 10, 150}, Case{std::nanf(""), 1, 187.5}, Case{20, 21, 180000}})
    {
        const TempoScope tempo(c.bpm);
        auto fx = prepared(48000, {{Delay::base, 1}, {Delay::note, (float) c.note}});
        EXPECT_DOUBLE_EQ(fx->leftTimeMs(), c.expectedMs) << c.bpm;
        if (c.expectedMs <= 3000)
        {
            fx->setParam(Delay::feedback, 0);
            fx->setParam(Delay::mode, 1);
            const int at = (int) std::lround(c.expectedMs * 48.0);
            const auto out = run(*fx, Signals::impulse(at + 256), Signals::impulse(at + 256));
            EXPECT_EQ(Signals::firstAbove(out.left, 1e-6f), at) << c.bpm;
        }
    }
}

TEST(Delay, LongerTimesWaitAtTheLineEndUntilTheMessageThreadHandsOverLongerLines)
{
    auto fx = prepared(48000, {{Delay::mode, 1}, {Delay::feedback, 0}, {Delay::time, 2000}});
    const int firstLength = fx->lineLength();
    EXPECT_EQ(firstLength, (int) std::ceil(2.05 * 48000) + 16);

    fx->setParam(Delay::rightRatio, 200); // asks 4000 ms on the right
    const int n = 48000 + firstLength;
    auto impulseLate = Signals::impulse(n, 48000); // after the glide has settled
    auto out = run(*fx, impulseLate, impulseLate);
    EXPECT_EQ(Signals::firstAbove(out.right, 1e-6f), 48000 + firstLength - 8);

    fx->maintainBuffers();
    EXPECT_EQ(fx->lineLength(), firstLength); // published, not yet taken
    std::vector<float> l(block, 0.0f), r(block, 0.0f);
    {
        AllocationCounter allocations;
        fx->run(l.data(), r.data(), nullptr, nullptr, block); // the audio thread swaps
        EXPECT_EQ(allocations.count(), 0);
    }
    EXPECT_EQ(fx->lineLength(), (int) std::ceil(4.05 * 48000) + 16);
    const auto echo = run(*fx, Signals::impulse(192100), Signals::impulse(192100));
    EXPECT_EQ(Signals::firstAbove(echo.right, 1e-6f), 192000);
    fx->maintainBuffers(); // frees the old pair

    // Lines of eight seconds or less stay when the need drops; far longer ones shrink.
    fx->setParam(Delay::rightRatio, 100);
    fx->maintainBuffers();
    fx->run(l.data(), r.data(), nullptr, nullptr, block);
    EXPECT_EQ(fx->lineLength(), (int) std::ceil(4.05 * 48000) + 16);
    const TempoScope tempo(20);
    fx->setParam(Delay::base, 1);
    fx->setParam(Delay::note, 18); // 8/1 at 20 BPM: 96 s
    fx->maintainBuffers();
    fx->run(l.data(), r.data(), nullptr, nullptr, block);
    fx->maintainBuffers();
    EXPECT_EQ(fx->lineLength(), (int) std::ceil(96.05 * 48000) + 16);
    fx->setParam(Delay::base, 0);
    fx->maintainBuffers();
    fx->run(l.data(), r.data(), nullptr, nullptr, block);
    fx->maintainBuffers();
    EXPECT_EQ(fx->lineLength(), (int) std::ceil(2.05 * 48000) + 16);
}

TEST(Delay, ResetOfAThreeMinuteLineForgetsTheEchoesWithoutClearingIt)
{
    const TempoScope tempo(20);
    auto fx = prepared(48000, {{Delay::mode, 1}, {Delay::base, 1}, {Delay::note, 21}, {Delay::feedback, 0}});
    EXPECT_EQ(fx->lineLength(), (int) std::ceil(180.05 * 48000) + 16);
    // Fill the line end to end, then reset: nothing of it may come back.
    fx->setParam(Delay::base, 0);
    fx->setParam(Delay::time, 1.0f);
    auto noise = Signals::noise(block, 0.5f);
    for (int b = 0; b < fx->lineLength() / block + 2; ++b)
    {
        auto l = noise, r = noise;
        fx->run(l.data(), r.data(), nullptr, nullptr, block);
    }
    {
        AllocationCounter allocations;
        fx->reset();
        EXPECT_EQ(allocations.count(), 0);
    }
    fx->setParam(Delay::base, 1); // read far back, into slots written before the reset
    std::vector<float> silenceL(48000, 0.0f), silenceR(48000, 0.0f);
    const auto out = run(*fx, silenceL, silenceR);
    EXPECT_EQ(Signals::peak(out.left, 0, 48000), 0.0f);
    EXPECT_EQ(Signals::peak(out.right, 0, 48000), 0.0f);
}

TEST(Delay, MixIsEqualPowerAndATimeChangeGlides)
{
    auto fx = prepared(48000, {{Delay::mode, 1}, {Delay::feedback, 0}, {Delay::mix, 50}, {Delay::time, 10}});
    const auto out = run(*fx, Signals::impulse(1000), Signals::impulse(1000));
    EXPECT_NEAR(out.left[0], 0.70710678f, 1e-6f);
    EXPECT_NEAR(out.left[480], 0.70710678f, 1e-6f);

    // From 10 ms to 110 ms on a fresh line: the echo of an impulse at sample s comes at the t where
    // t - s equals the gliding delay, 10 + 100 x (1 - exp(-0.0006 t)) ms.
    auto glider = prepared(48000, {{Delay::mode, 1}, {Delay::feedback, 0}, {Delay::time, 10}});
    glider->setParam(Delay::time, 110);
    const int start = 1667;
    const auto moved =
        run(*glider, Signals::impulse(start + 8000, start), Signals::impulse(start + 8000, start));
    double expected = start;
    for (int i = 0; i < 50; ++i)
        expected = start + 48.0 * (10.0 + 100.0 * (1.0 - std::exp(-0.0006 * expected)));
    EXPECT_NEAR(Signals::firstAbove(moved.left, 0.05f), expected, 3.0);
}
