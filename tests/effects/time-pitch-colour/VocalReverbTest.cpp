#include <gtest/gtest.h>

#include "effects/time-pitch-colour/VocalReverb.h"
#include "support/ReverbMeasure.h"
#include "support/Signals.h"

namespace
{
constexpr int block = 128;

std::unique_ptr<VocalReverb> prepared(double rate = 48000)
{
    auto fx = std::make_unique<VocalReverb>();
    fx->prepare(rate, block);
    return fx;
}

/** Runs the stereo signal through in blocks and returns the left output; the lowest duck meter seen. */
std::vector<float> runThrough(VocalReverb& fx, std::vector<float> l, std::vector<float> r,
                              float* lowestDuckDb = nullptr)
{
    float lowest = 0.0f;
    for (int i = 0; i < (int) l.size(); i += block)
    {
        fx.run(l.data() + i, r.data() + i, nullptr, nullptr, std::min(block, (int) l.size() - i));
        lowest = std::min(lowest, fx.gainReductionDb.load());
    }
    if (lowestDuckDb != nullptr)
        *lowestDuckDb = lowest;
    return l;
}
} // namespace

TEST(VocalReverb, Rt60MatchesDecayInEveryMode)
{
    struct Case
    {
        double rate;
        int mode;
        float decay;
    };
    for (const Case c : {Case{48000, 2, 1.8f}, Case{44100, 0, 0.6f}, Case{96000, 1, 5.0f}})
    {
        auto fx = prepared(c.rate);
        fx->setParam(VocalReverb::mode, (float) c.mode);
        fx->setParam(VocalReverb::decay, c.decay);
        fx->setParam(VocalReverb::duck, 0);    // the impulse itself would duck the tail
        fx->setParam(VocalReverb::damping, 0); // so the whole tail falls alike
        const auto ir = ReverbMeasure::impulseResponse(*fx, c.decay * 1.5 + 0.5, c.rate);
        const double rt = ReverbMeasure::rt60(ir, c.rate);
        EXPECT_NEAR(rt, c.decay, 0.08 * c.decay) << c.mode;
    }
}

TEST(VocalReverb, DuckLowersTheWetSignalWhileTheSingerIsLoudOnly)
{
    // A 1 kHz tone at the level of the case: the wet part's gain against an unducked twin.
    struct Case
    {
        float levelDb, duckDb;
        double expectedDb;
    };
    for (const Case c : {Case{-20, 12, -12}, Case{-60, 12, 0}, Case{-20, 0, 0}, Case{-42, 12, -6}})
    {
        auto ducked = prepared(), open = prepared();
        for (auto* fx : {ducked.get(), open.get()})
        {
            fx->setParam(VocalReverb::deEss, 0);
            fx->setParam(VocalReverb::preDelay, 0);
        }
        ducked->setParam(VocalReverb::duck, c.duckDb);
        open->setParam(VocalReverb::duck, 0);
        const auto tone = Signals::sine(1000, 48000, 48000, std::pow(10.0f, c.levelDb / 20.0f));
        float meter = 0.0f;
        const auto a = runThrough(*ducked, tone, tone, &meter);
        const auto b = runThrough(*open, tone, tone);
        const double gain = Signals::db(Signals::rms(a, 36000, 12000) / Signals::rms(b, 36000, 12000));
        EXPECT_NEAR(gain, c.expectedDb, 0.5) << c.levelDb << " " << c.duckDb;
        EXPECT_NEAR(meter, c.expectedDb, 0.5) << c.levelDb << " " << c.duckDb;
    }
}

TEST(VocalReverb, TheTailSwellsBackOverDuckRelease)
{
    // Loud tone, then silence: the wet gain recovers 63 % of the way (in dB-free linear terms) in the
    // release time after the envelope has fallen below -48 dBFS.
    auto fast = prepared(), slow = prepared();
    fast->setParam(VocalReverb::duckRelease, 100);
    slow->setParam(VocalReverb::duckRelease, 2000);
    for (auto* fx : {fast.get(), slow.get()})
    {
        fx->setParam(VocalReverb::duck, 24);
        fx->setParam(VocalReverb::decay, 8);
    }
    auto signal = Signals::sine(300, 48000, 72000, 0.5f);
    std::fill(signal.begin() + 24000, signal.end(), 0.0f);
    const auto a = runThrough(*fast, signal, signal), b = runThrough(*slow, signal, signal);
    // One second after the singer stops, the fast release gives the tail back far sooner.
    EXPECT_GT(Signals::db(Signals::rms(a, 60000, 4800) / Signals::rms(b, 60000, 4800)), 10.0);
}

TEST(VocalReverb, DeEsserKeepsSibilanceOutOfTheTailButLeavesVowels)
{
    auto tailLevel = [](float deEss, double frequency)
    {
        auto fx = prepared();
        fx->setParam(VocalReverb::deEss, deEss);
        fx->setParam(VocalReverb::duck, 0);
        fx->setParam(VocalReverb::hiCut, 20000);
        auto l = Signals::sine(frequency, 48000, 24000, 0.3f);
        l.resize(48000, 0.0f);
        const auto out = runThrough(*fx, l, l);
        return Signals::amplitudeAt(out, frequency, 48000, 24000, 4800);
    };
    // An 8 kHz "s" reaches the tail about 9 dB lower (the part above the 5 kHz two-pole low-pass drops
    // by 85 %); a 300 Hz vowel unchanged.
    EXPECT_LT(Signals::db(tailLevel(100, 8000) / tailLevel(0, 8000)), -7.0);
    EXPECT_NEAR(Signals::db(tailLevel(100, 300) / tailLevel(0, 300)), 0.0, 0.5);

    auto fx = prepared();
    fx->setParam(VocalReverb::deEss, 100);
    runThrough(*fx, Signals::sine(8000, 48000, 4800, 0.3f), Signals::sine(8000, 48000, 4800, 0.3f));
    EXPECT_NEAR(fx->liveMeters[1].load(), Signals::db(0.15), 0.5);
}

TEST(VocalReverb, MixZeroReturnsTheDryInput)
{
    auto fx = prepared();
    fx->setParam(VocalReverb::mix, 0);
    const auto noise = Signals::noise(4096, 0.5f);
    EXPECT_EQ(runThrough(*fx, noise, noise), noise);
}
