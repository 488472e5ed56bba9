/*
 * Tests the pitch corrector at 48 kHz, from the bare note choice up to whole renders. Synthetic
 * voices with known pitches go through a prepared effect, and the tests then compare the output's
 * spectral peak, the live meters or the snapshot with the note that key, scale and chord should
 * select. Output is compared with input one latency later, since the effect delays even its dry
 * signal. Meters and snapshots are read after the run, so they show the state at its end.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/PitchCorrector.h"
#include "support/Chords.h"
#include "support/PitchEffectRun.h"
#include "support/Signals.h"
#include "support/SpectrumPeak.h"
#include "support/Voices.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

// Settings go in before prepare, so the effect is already configured when it is prepared for its
// rate and blocks of up to 512 samples.
std::unique_ptr<InsertEffect> prepared(std::initializer_list<std::pair<int, float>> settings = {})
{
    auto fx = makePitchCorrector();
    for (const auto& [index, value] : settings)
        fx->setParam(index, value);
    fx->prepare(rate, 512);
    return fx;
}

// Pitch classes count from C = 0 and index the array directly, so each must lie in 0..11.
std::array<bool, 12> maskOf(std::initializer_list<int> pcs)
{
    std::array<bool, 12> m{};
    for (int pc : pcs)
        m[(size_t) pc] = true;
    return m;
}
} // namespace

TEST(PitchCorrector, LatencyFollowsRangeAndLatencyChoice)
{
    struct Case
    {
        float range, latency;
        int samples;
    };
    // Latency choice 0 lets the range decide, from 2102 samples (about 44 ms) down to 993. Choice
    // 2 brings even range 0, the slowest, down to 514 (about 11 ms).
    for (const Case c :
         {Case{0, 0, 2102}, Case{1, 0, 1528}, Case{2, 0, 993}, Case{1, 1, 704}, Case{0, 2, 514}})
        EXPECT_EQ(prepared({{PitchCorrector::range, c.range}, {PitchCorrector::latency, c.latency}})
                      ->latencySamples(),
                  c.samples);
}

TEST(PitchCorrector, NearestAllowedNote)
{
    const auto all = maskOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    const auto cMajor = maskOf({0, 2, 4, 5, 7, 9, 11});
    const auto cChord = maskOf({0, 4, 7});
    struct Case
    {
        float x;
        const std::array<bool, 12>* mask;
        const std::array<bool, 12>* bonus;
        int expected;
    };
    const std::array<bool, 12> none{};
    // Ties go to the lower note: 60.5 gives 60, and 66.0 in C major gives 65 rather than 67. The
    // bonus mask favours chord notes: at 62.7, D is 0.7 away and E 1.3, yet E wins once it has the
    // bonus. Note -1 must wrap to pitch class 11, and an empty mask falls back to the nearest
    // semitone.
    for (const Case c :
         {Case{60.5f, &all, nullptr, 60}, Case{60.51f, &all, nullptr, 61}, Case{66.0f, &cMajor, nullptr, 65},
          Case{66.2f, &cMajor, nullptr, 67}, Case{63.5f, &cMajor, &cChord, 64},
          Case{62.7f, &cMajor, nullptr, 62}, Case{62.7f, &cMajor, &cChord, 64},
          Case{-1.2f, &cMajor, nullptr, -1}, Case{70.6f, &none, nullptr, 71}})
        EXPECT_EQ(PitchCorrector::nearestAllowedNote(c.x, *c.mask, c.bonus), c.expected) << c.x;
}

TEST(PitchCorrector, HardTuneLandsSungNotesOnTheScaleWithinAFewCents)
{
    struct Case
    {
        double sung;
        float key, scale;
        int target;
    };
    // In the second and third cases the nearest semitone is outside the scale: 61.4 skips 61 and
    // goes to 62, and 56.3 in A minor skips 56 and goes to 57.
    for (const Case c :
         {Case{63.7, 0, 0, 64}, Case{61.4, 0, 0, 62}, Case{56.3, 9, 1, 57}, Case{58.6, 0, 2, 59}})
    {
        SCOPED_TRACE(testing::Message() << "sung " << c.sung);
        auto fx = prepared({{PitchCorrector::style, 1.0f},
                            {PitchCorrector::key, c.key},
                            {PitchCorrector::scale, c.scale},
                            {PitchCorrector::snapTo, 0.0f}});
        const auto voice = Voices::tone(Voices::hzOfNote(c.sung), rate, 72000);
        const auto out = runStereo(*fx, voice, voice);
        const double expected = Voices::hzOfNote(c.target);
        // The first half second is left out as settling time. The search band reaches more than a
        // semitone either side of the target, so a voice left uncorrected, 30 to 70 cents off,
        // would still be found and fail the 4 cent limit.
        const double f = peakFrequency(out.left, 24000, 48000, rate, expected * 0.93, expected * 1.07);
        EXPECT_NEAR(1200.0 * std::log2(f / expected), 0.0, 4.0);
        EXPECT_EQ(fx->liveMeters[1].load(), (float) c.target);
        // For this effect gainReductionDb carries the detected note number, not decibels. Meter 2
        // is the sung note minus the target in cents: 63.7 against 64 reads -30.
        EXPECT_NEAR(fx->gainReductionDb.load(), c.sung, 0.02);
        EXPECT_NEAR(fx->liveMeters[2].load(), (c.sung - c.target) * 100.0, 2.0);
        EXPECT_EQ(fx->liveMeters[3].load(), 1.0f);
    }
}

TEST(PitchCorrector, RobotSitsOnTheKeysRootAndAmountZeroChangesNothing)
{
    // Key 2 is D, and both notes must land on note 50. From 57 the D above (62) is nearer than 50,
    // so the octave is not simply the closest one for each note.
    auto robot = prepared({{PitchCorrector::style, 2.0f}, {PitchCorrector::key, 2.0f}});
    const auto voice = Voices::sungNotes({55, 57}, 36000, rate, 0.5f, 0.0);
    const auto out = runStereo(*robot, voice, voice);
    const int L = robot->latencySamples();
    for (int n = 0; n < 2; ++n)
    {
        // Each window starts 12000 samples into its delayed note and ends 4000 before the next,
        // which keeps the note change out of the reading.
        const double f = peakFrequency(out.left, L + n * 36000 + 12000, 20000, rate, 130.0, 165.0);
        EXPECT_NEAR(1200.0 * std::log2(f / Voices::hzOfNote(50.0)), 0.0, 10.0) << n;
    }

    // At amount 0 the signal may differ from the delayed input by rounding, hence a small limit;
    // at mix 0 further down it must match exactly.
    auto none = prepared({{PitchCorrector::amount, 0.0f}});
    const auto tone = Voices::tone(300.0, rate, 48000);
    const auto same = runStereo(*none, tone, tone);
    float worst = 0.0f;
    for (int i = 12000; i < 48000; ++i)
        worst =
            std::max(worst, std::abs(same.left[(size_t) i] - tone[(size_t) (i - none->latencySamples())]));
    EXPECT_LT(worst, 1e-4f);

    auto dry = prepared({{PitchCorrector::mix, 0.0f}, {PitchCorrector::style, 1.0f}});
    const auto d = runStereo(*dry, tone, tone);
    const int dl = dry->latencySamples();
    for (int i = dl; i < 48000; i += 97)
        ASSERT_EQ(d.left[(size_t) i], tone[(size_t) (i - dl)]);
}

TEST(PitchCorrector, ChordsAndKeysOfTheKeySignal)
{
    const int length = 48000 * 4;
    // The accompaniment holds C major; the singer sits at 62.7, nearer D than E.
    const auto accompaniment = Chords::progression({{48, 60, 64, 67}}, length, rate);
    const auto voice = Voices::tone(Voices::hzOfNote(62.7), rate, length);

    // The same voice goes through twice, with and without the accompaniment, so the change of
    // target from 64 to 62 comes from the key signal and the snap setting.
    auto both = prepared({{PitchCorrector::style, 1.0f}, {PitchCorrector::snapTo, 2.0f}});
    runStereo(*both, voice, voice, 512, &accompaniment);
    auto snap = static_cast<PitchCorrector&>(*both).snapshot();
    EXPECT_TRUE(snap.keyInput);
    EXPECT_EQ(snap.chordRoot, 0);
    EXPECT_EQ(snap.chordType, 0);
    EXPECT_EQ(both->liveMeters[1].load(), 64.0f) << "the chord note E wins over D";

    // Without a key signal the chord is gone and Chord behaves like Scale.
    auto alone = prepared({{PitchCorrector::style, 1.0f}, {PitchCorrector::snapTo, 1.0f}});
    runStereo(*alone, voice, voice);
    snap = static_cast<PitchCorrector&>(*alone).snapshot();
    EXPECT_FALSE(snap.keyInput);
    EXPECT_EQ(snap.chordRoot, -1);
    EXPECT_EQ(alone->liveMeters[1].load(), 62.0f);

    // Auto key from a G major accompaniment: F# is in the key, F is not.
    const auto inG = Chords::progression(
        {{43, 55, 59, 62}, {48, 60, 64, 67}, {50, 62, 66, 69}, {43, 55, 59, 62}}, 48000, rate);
    // The singer's own notes teach the key too: a G major line, then a note at 65.3.
    auto sung = Voices::sungNotes({67, 71, 74, 62, 67, 71, 66}, 24000, rate, 0.5f, 0.0);
    double phase = 0.0;
    // The seven notes fill 168000 of the 192000 samples, so the test note sounds for the last half
    // second, when the key has been learnt. At 65.3 the nearest semitone is F; G major excludes
    // it, and F# at 0.7 beats E at 1.3.
    Voices::appendTone(sung, Voices::hzOfNote(65.3), (int) inG.size() - (int) sung.size(), rate, 0.5f, 6, 0.0,
                       0.0, phase);
    auto autoKey = prepared(
        {{PitchCorrector::style, 1.0f}, {PitchCorrector::keyMode, 1.0f}, {PitchCorrector::snapTo, 0.0f}});
    runStereo(*autoKey, sung, sung, 512, &inG);
    snap = static_cast<PitchCorrector&>(*autoKey).snapshot();
    EXPECT_EQ(snap.keyRoot, 7);
    EXPECT_FALSE(snap.keyMinor);
    EXPECT_TRUE(snap.keyAuto);
    EXPECT_EQ(autoKey->liveMeters[1].load(), 66.0f);
}
