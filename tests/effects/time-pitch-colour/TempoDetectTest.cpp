#include <gtest/gtest.h>

#include "effects/time-pitch-colour/TempoDetect.h"
#include "engine/BeatClock.h"
#include "support/ClickTrack.h"
#include "support/Signals.h"

namespace
{
/** The beat clock is process-wide: each test that lets the detector write it puts it back. */
struct BeatClockScope
{
    BeatClockScope() : bpm(BeatClock::bpm().load()), source(BeatClock::tempoSource().load()) {}
    ~BeatClockScope()
    {
        BeatClock::bpm() = bpm;
        BeatClock::tempoSource() = source;
    }
    float bpm;
    int source;
};

void run(InsertEffect& fx, std::vector<float> mono, int block = 512)
{
    auto right = mono;
    for (int at = 0; at < (int) mono.size(); at += block)
    {
        const int n = std::min(block, (int) mono.size() - at);
        fx.run(mono.data() + at, right.data() + at, nullptr, nullptr, n);
    }
}

/** The dance loop with the kick on every beat: the snare of 2 and 4 lands on a kick. */
std::vector<float> fourOnTheFloor(double bpm, double rate, double seconds)
{
    auto out = drumLoop(bpm, rate, seconds);
    const double beat = rate * 60.0 / bpm;
    for (int b = 1; b * beat < (double) out.size(); b += 2)
    {
        const int start = (int) std::lround(b * beat);
        for (int i = 0; i < (int) (0.2 * rate) && start + i < (int) out.size(); ++i)
        {
            const double t = i / rate;
            const double phase =
                2.0 * 3.14159265358979 * (50.0 * t + 60.0 * 0.03 * (1.0 - std::exp(-t / 0.03)));
            out[(size_t) (start + i)] += (float) (0.7 * std::sin(phase) * std::exp(-t / 0.08));
        }
    }
    return out;
}

class TempoDetectAtRate : public testing::TestWithParam<double>
{
};
} // namespace

// Guards against reading a loop at half its tempo: with a kick on every beat under a snare on 2 and 4,
// the snare pattern repeats at half the tempo and used to win (165 BPM read 82.6). Auto shows the tempo
// folded into 75 to 170 BPM: a 70 BPM loop reads 140, a 180 BPM one 90. An earlier test asked that 70
// and 180 BPM loops read their own tempo in Auto, which the fold never allowed.
TEST_P(TempoDetectAtRate, DrumLoopsReadTheirTempoFoldedInto75To170Bpm)
{
    const double rate = GetParam();
    BeatClockScope clock;
    struct Case
    {
        double bpm, shown;
    };
    for (const bool kickOnEveryBeat : {false, true})
        for (const Case c : {Case{70, 140}, Case{85, 85}, Case{100, 100}, Case{120, 120}, Case{128, 128},
                             Case{140, 140}, Case{160, 160}, Case{165, 165}, Case{180, 90}})
        {
            SCOPED_TRACE(testing::Message()
                         << c.bpm << " BPM" << (kickOnEveryBeat ? ", four to the floor" : ""));
            TempoDetect fx;
            fx.prepare(rate, 512);
            fx.setParam(TempoDetect::apply, 0.0f);
            run(fx, kickOnEveryBeat ? fourOnTheFloor(c.bpm, rate, 20.0) : drumLoop(c.bpm, rate, 20.0));
            EXPECT_EQ(fx.liveMeters[3].load(), 1.0f) << "locked";
            EXPECT_NEAR(fx.gainReductionDb.load(), c.shown, 1.0f);
            EXPECT_GT(fx.liveMeters[2].load(), 20.0f) << "onsets counted";
        }
}

TEST(TempoDetect, AClickTrackAt165BpmReadsItsTempo)
{
    BeatClockScope clock;
    TempoDetect fx;
    fx.prepare(48000.0, 512);
    fx.setParam(TempoDetect::apply, 0.0f);
    run(fx, clickTrack(165.0, 48000.0, 20.0));
    EXPECT_EQ(fx.liveMeters[3].load(), 1.0f);
    EXPECT_NEAR(fx.gainReductionDb.load(), 165.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, TempoDetectAtRate, testing::Values(44100.0, 48000.0, 96000.0));

TEST(TempoDetect, OctaveChoiceHalvesOrDoublesTheShownTempo)
{
    const auto loop = drumLoop(140.0, 48000.0, 16.0);
    struct Case
    {
        float octave, shown;
    };
    for (const Case c : {Case{0, 70}, Case{1, 140}, Case{2, 280}})
    {
        TempoDetect fx;
        fx.prepare(48000.0, 512);
        fx.setParam(TempoDetect::apply, 0.0f);
        fx.setParam(TempoDetect::octave, c.octave);
        run(fx, loop);
        EXPECT_NEAR(fx.gainReductionDb.load(), c.shown, 2.0f) << c.octave;
    }
}

TEST(TempoDetect, AppliesALockedTempoToTheBeatClockButNotAgainstAMidiClock)
{
    BeatClockScope clock;
    const auto loop = drumLoop(124.0, 48000.0, 16.0);
    {
        BeatClock::tempoSource() = BeatClock::manualTempo;
        BeatClock::bpm() = 90.0f;
        TempoDetect fx;
        fx.prepare(48000.0, 512);
        run(fx, loop);
        EXPECT_NEAR(BeatClock::bpm().load(), 124.0f, 1.0f);
        EXPECT_EQ(BeatClock::tempoSource().load(), BeatClock::detectedTempo);
        // Once: after the first write the clock stays where it is put.
        fx.setParam(TempoDetect::mode, 1.0f);
        fx.setParam(TempoDetect::redetect, 1.0f);
        run(fx, loop);
        EXPECT_EQ(fx.getParam(TempoDetect::redetect), 0.0f);
        BeatClock::bpm() = 100.0f;
        run(fx, loop);
        EXPECT_EQ(BeatClock::bpm().load(), 100.0f);
    }
    {
        BeatClock::tempoSource() = BeatClock::midiClockTempo;
        BeatClock::bpm() = 90.0f;
        TempoDetect fx;
        fx.prepare(48000.0, 512);
        run(fx, loop);
        EXPECT_EQ(fx.liveMeters[3].load(), 1.0f);
        EXPECT_EQ(BeatClock::bpm().load(), 90.0f);
        EXPECT_EQ(BeatClock::tempoSource().load(), BeatClock::midiClockTempo);
    }
}

// A steady tone has no onsets and so no tempo: it used to set the mixer's tempo to 72.9, then 121 BPM.
TEST(TempoDetect, ASteadyToneSetsNoTempo)
{
    BeatClockScope clock;
    BeatClock::tempoSource() = BeatClock::manualTempo;
    BeatClock::bpm() = 100.0f;
    for (const double hz : {1000.0, 220.0})
    {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        TempoDetect fx;
        fx.prepare(48000.0, 512);
        run(fx, Signals::sine(hz, 48000.0, 48000 * 20, 0.5f));
        EXPECT_EQ(fx.liveMeters[3].load(), 0.0f) << "not locked";
        EXPECT_EQ(fx.gainReductionDb.load(), 0.0f) << "no tempo shown";
        EXPECT_EQ(BeatClock::bpm().load(), 100.0f);
        EXPECT_EQ(BeatClock::tempoSource().load(), BeatClock::manualTempo);
    }
}

TEST(TempoDetect, SilenceDropsTheConfidenceAndKeepsTheLockedTempo)
{
    BeatClockScope clock;
    TempoDetect fx;
    fx.prepare(48000.0, 512);
    fx.setParam(TempoDetect::apply, 0.0f);
    run(fx, std::vector<float>(48000, 0.0f));
    EXPECT_EQ(fx.gainReductionDb.load(), 0.0f);
    EXPECT_EQ(fx.liveMeters[1].load(), 0.0f);
    run(fx, drumLoop(110.0, 48000.0, 16.0));
    ASSERT_EQ(fx.liveMeters[3].load(), 1.0f);
    // The analyser's level falls with a 0.4 s time constant; well before 8 s it is below the gate.
    run(fx, std::vector<float>(48000 * 8, 0.0f));
    EXPECT_EQ(fx.liveMeters[1].load(), 0.0f);
    EXPECT_NEAR(fx.gainReductionDb.load(), 110.0f, 1.0f);
}

TEST(TempoDetect, CrossedRangeStillSpansFiveBpmAndTheAudioPassesUntouched)
{
    EXPECT_EQ(TempoDetect::searchRange(150, 100), std::make_pair(95.0f, 155.0f));
    EXPECT_EQ(TempoDetect::searchRange(120, 120), std::make_pair(115.0f, 125.0f));
    EXPECT_EQ(TempoDetect::searchRange(80, 160), std::make_pair(80.0f, 160.0f));

    TempoDetect fx;
    fx.prepare(48000.0, 4096);
    const auto loop = drumLoop(120.0, 48000.0, 1.0);
    auto l = loop, r = loop;
    fx.run(l.data(), r.data(), nullptr, nullptr, (int) l.size());
    EXPECT_EQ(l, loop);
    EXPECT_EQ(r, loop);
}
