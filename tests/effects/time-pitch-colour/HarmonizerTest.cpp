/*
 * Checks the harmonizer from outside, by feeding it synthetic sung lines and measuring pitch,
 * level and delay in the output, and from inside, by reading the snapshot it publishes. prepared()
 * builds an effect with chosen settings, and soloVoice() narrows it to a single centred voice with
 * the dry signal off, so that a measured peak can belong to that voice alone. Output lags the
 * input by latencySamples(), so pitch measurements must start late enough to skip that delay and
 * the settling of the tracker. The last two tests cover non-finite input, an unprepared effect and
 * allocation while processing.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/Harmonizer.h"
#include "support/AllocationCounter.h"
#include "support/Chords.h"
#include "support/PitchEffectRun.h"
#include "support/Signals.h"
#include "support/SpectrumPeak.h"
#include "support/Voices.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;
using Setting = std::pair<int, float>;

// Settings go in before prepare(), so the effect is prepared with them already in place.
// Parameters not listed keep their defaults, which several tests rely on.
std::unique_ptr<InsertEffect> prepared(std::initializer_list<Setting> settings = {})
{
    auto fx = makeHarmonizer();
    for (const auto& [index, value] : settings)
        fx->setParam(index, value);
    fx->prepare(rate, 512);
    return fx;
}

/** One voice alone, in the middle, at unity, with no drift and the dry signal off. */
std::unique_ptr<InsertEffect> soloVoice(std::initializer_list<Setting> settings)
{
    // The base settings come first and the caller's are applied after them, so a test can override
    // any of these, as the case without pitch lock does. The caller's settings reach an effect
    // that is already prepared.
    auto fx = prepared({{Harmonizer::voices, 1.0f},
                        {Harmonizer::keyMode, 0.0f},
                        {Harmonizer::v1Level, 0.0f},
                        {Harmonizer::v1Pan, 0.0f},
                        {Harmonizer::humanize, 0.0f},
                        {Harmonizer::pitchLock, 100.0f},
                        {Harmonizer::dry, -60.0f}});
    for (const auto& [index, value] : settings)
        fx->setParam(index, value);
    return fx;
}

HarmonizerEffect::Snapshot snapshotOf(InsertEffect& fx)
{
    // The cast is unchecked, so fx must really be a HarmonizerEffect; here it is only given
    // effects built by makeHarmonizer().
    return static_cast<HarmonizerEffect&>(fx).snapshot();
}

// Signed distance in cents, 100 to the semitone and positive when hz is sharp of the note. The 5
// cent limit used below is about 0.3 % in frequency.
double centsOff(double hz, double note)
{
    return 1200.0 * std::log2(hz / Voices::hzOfNote(note));
}
} // namespace

TEST(Harmonizer, LatencyIsExactAndTheDrySignalRunsThatLate)
{
    const auto tone = Voices::tone(196.0, rate, 24000, 0.5f, 6, 5.5, 20.0);
    // A higher range value means a shorter latency: 2102 samples is about 44 ms at 48 kHz and 993
    // about 21 ms. The counts are exact because the dry signal is compared sample by sample at
    // that offset.
    for (const auto& [range, samples] : {std::pair{0.0f, 2102}, {1.0f, 1528}, {2.0f, 993}})
    {
        // Harmony at -60 dB has to mean off. A true gain of 0.001 would leave traces of the voices
        // and break the exact comparisons below.
        auto fx = prepared({{Harmonizer::range, range}, {Harmonizer::harmony, -60.0f}});
        ASSERT_EQ(fx->latencySamples(), samples);
        EXPECT_EQ(snapshotOf(*fx).latency, samples);
        const auto out = runStereo(*fx, tone, tone, 480);
        for (int i = 0; i < samples; ++i)
            ASSERT_EQ(out.left[(size_t) i], 0.0f) << i;
        for (int i = samples; i < 24000; ++i)
            ASSERT_EQ(out.left[(size_t) i], tone[(size_t) (i - samples)]) << i;
    }
    // With the dry signal at -60 dB too nothing is left.
    auto none = prepared({{Harmonizer::harmony, -60.0f}, {Harmonizer::dry, -60.0f}});
    const auto out = runStereo(*none, tone, tone);
    EXPECT_EQ(Signals::peak(out.left, 0, 24000) + Signals::peak(out.right, 0, 24000), 0.0f);
}

TEST(Harmonizer, VoicesSingThePlannedNotesOfASungLine)
{
    struct Case
    {
        const char* what;
        // An initializer_list only refers to its elements. They live as long as the array because
        // each Case is brace-initialised in place; copying a Case into a longer-lived container
        // would leave the list dangling.
        std::initializer_list<Setting> settings;
        std::vector<double> sung, heard;
    };
    const int perNote = 36000;
    // Intervals count scale steps unless the mode is 2, where they are semitones. In A minor two
    // steps down from A (57) pass G and reach F (53). In the last row the lock is off, so 63.7
    // plus 3 gives 66.7; a full lock would land on 67.
    const Case cases[] = {
        {"C major, a third up", {{Harmonizer::v1Interval, 2.0f}}, {60, 62, 64}, {64, 65, 67}},
        {"A minor, two steps down",
         {{Harmonizer::key, 9.0f}, {Harmonizer::scale, 1.0f}, {Harmonizer::v1Interval, -2.0f}},
         {57, 60},
         {53, 57}},
        {"C major, a sung C# snaps to C", {{Harmonizer::v1Interval, 2.0f}}, {61}, {64}},
        {"fixed fifth", {{Harmonizer::mode, 2.0f}, {Harmonizer::v1Interval, 7.0f}}, {57, 58}, {64, 65}},
        {"no lock keeps the singer's intonation",
         {{Harmonizer::mode, 2.0f}, {Harmonizer::v1Interval, 3.0f}, {Harmonizer::pitchLock, 0.0f}},
         {63.7},
         {66.7}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = soloVoice(c.settings);
        const auto line = Voices::sungNotes(c.sung, perNote, rate, 0.5f, 20.0);
        const auto out = runStereo(*fx, line, line);
        const int L = fx->latencySamples();
        for (size_t k = 0; k < c.heard.size(); ++k)
        {
            const double expected = Voices::hzOfNote(c.heard[k]);
            // Measuring starts 0.25 s into each note, past the onset, and ends 4000 samples before
            // the note does. That spare room also has to absorb the latency, or the last window
            // would run past the rendered audio.
            const int from = L + (int) k * perNote + 12000;
            // The search spans about 70 cents either side, so a voice on the neighbouring semitone
            // is not found as the peak and the check fails.
            const double f = peakFrequency(out.left, from, 20000, rate, expected * 0.96, expected * 1.04);
            EXPECT_NEAR(centsOff(f, c.heard[k]), 0.0, 5.0) << "note " << k;
            // The voice is the output: nothing is left at the sung pitch.
            EXPECT_LT(Signals::amplitudeAt(out.left, Voices::hzOfNote(c.sung[k]), rate, from, 20000),
                      0.1 * Signals::amplitudeAt(out.left, f, rate, from, 20000));
        }
        const auto snap = snapshotOf(*fx);
        EXPECT_TRUE(snap.voiced);
        // The snapshot holds whole notes, so 66.7 is expected as 67. Voices beyond the count
        // report -1.
        EXPECT_EQ(snap.voiceNote[0], (int) std::lround(c.heard.back()));
        EXPECT_EQ(snap.voiceNote[1], -1);
    }
}

TEST(Harmonizer, ChordModeFollowsTheChordOnTheKeyInput)
{
    const int length = 48000 * 4;
    const auto sungE = Voices::tone(Voices::hzOfNote(64.0), rate, length, 0.4f, 6, 5.5, 15.0);
    struct Case
    {
        std::vector<double> chord;
        int root, type, heard;
    };
    // An interval of 1 in chord mode is the next chord tone above the sung E (64): G (67) in C
    // major, A (69) in A minor. The bass note in each chord doubles its root.
    for (const auto& c : {Case{{48, 60, 64, 67}, 0, 0, 67}, Case{{45, 57, 60, 64}, 9, 1, 69}})
    {
        SCOPED_TRACE(testing::Message() << "chord on " << c.root);
        auto fx = soloVoice({{Harmonizer::mode, 1.0f}, {Harmonizer::v1Interval, 1.0f}});
        auto key = Chords::progression({c.chord}, length, rate);
        // One broken key block is ignored: the chord and the voice carry on.
        key[(size_t) 96000] = std::numeric_limits<float>::quiet_NaN();
        const auto out = runStereo(*fx, sungE, sungE, 512, &key);
        ASSERT_TRUE(Signals::allFinite(out.left));
        const auto snap = snapshotOf(*fx);
        EXPECT_EQ(snap.chordRoot, c.root);
        EXPECT_EQ(snap.chordType, c.type);
        EXPECT_EQ(snap.heldNote, 64);
        EXPECT_EQ(snap.voiceNote[0], c.heard);
        const double expected = Voices::hzOfNote(c.heard);
        // The window starts 36000 samples after the broken key sample, so it shows that the voice
        // carried on, not just that it had been right before.
        const double f =
            peakFrequency(out.left, length - 60000, 48000, rate, expected * 0.96, expected * 1.04);
        EXPECT_NEAR(centsOff(f, c.heard), 0.0, 5.0);
    }
}

TEST(Harmonizer, PanLevelsMuteSoloAndTheVoiceCount)
{
    const auto tone = Voices::tone(220.0, rate, 72000, 0.4f);
    auto levels = [&](std::initializer_list<Setting> settings)
    {
        auto fx = soloVoice({{Harmonizer::mode, 2.0f}, {Harmonizer::v1Interval, 4.0f}});
        for (const auto& [index, value] : settings)
            fx->setParam(index, value);
        const auto out = runStereo(*fx, tone, tone);
        return std::pair{Signals::rms(out.left, 36000, 36000), Signals::rms(out.right, 36000, 36000)};
    };
    // The hard-left level is the reference for the other pans. Equal power puts 0.70711, or -3 dB,
    // on each side at the centre, so the total power stays the same wherever the voice sits.
    const auto [hardLeftL, hardLeftR] = levels({{Harmonizer::v1Pan, -100.0f}});
    const auto [centreL, centreR] = levels({});
    const auto [hardRightL, hardRightR] = levels({{Harmonizer::v1Pan, 100.0f}});
    ASSERT_GT(hardLeftL, 0.05);
    EXPECT_LT(hardLeftR, 1e-5 * hardLeftL);
    EXPECT_LT(hardRightL, 1e-5 * hardLeftL);
    EXPECT_NEAR(hardRightR / hardLeftL, 1.0, 1e-4);
    EXPECT_NEAR(centreL / hardLeftL, 0.70711, 1e-3);
    EXPECT_NEAR(centreR / hardLeftL, 0.70711, 1e-3);
    const auto [quieterL, quieterR] = levels({{Harmonizer::v1Level, -12.0f}});
    EXPECT_NEAR(Signals::db(quieterL / centreL), -12.0, 0.1);

    // Four fixed voices a major third, a fifth, an octave and a semitone up; which of them are heard.
    // (Shifted grains keep the source's spectral envelope, so the fifth's fundamental is the weakest.)
    const double voiceHz[4] = {220.0 * std::exp2(4 / 12.0), 220.0 * std::exp2(7 / 12.0), 440.0,
                               220.0 * std::exp2(1 / 12.0)};
    struct Case
    {
        const char* what;
        std::initializer_list<Setting> settings;
        bool heard[4];
    };
    // No voice count is set in the shared settings, so the rows that leave it out depend on a
    // default of two. In the second row the solos belong to voices 3 and 4, which are not running;
    // if they counted, voices 1 and 2 would fall silent.
    const Case cases[] = {
        {"two voices", {}, {true, true, false, false}},
        {"a solo beyond the count counts for nothing",
         {{Harmonizer::v3Solo, 1.0f}, {Harmonizer::v4Solo, 1.0f}},
         {true, true, false, false}},
        {"solo voice 1", {{Harmonizer::v1Solo, 1.0f}}, {true, false, false, false}},
        {"mute voice 1", {{Harmonizer::v1Mute, 1.0f}}, {false, true, false, false}},
        {"four voices, voice 2 soloed and voice 4 too",
         {{Harmonizer::voices, 4.0f}, {Harmonizer::v2Solo, 1.0f}, {Harmonizer::v4Solo, 1.0f}},
         {false, true, false, true}},
        {"Harmony at -60 dB",
         {{Harmonizer::voices, 4.0f}, {Harmonizer::harmony, -60.0f}},
         {false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = prepared({{Harmonizer::mode, 2.0f},
                            {Harmonizer::v1Interval, 4.0f},
                            {Harmonizer::v2Interval, 7.0f},
                            {Harmonizer::v3Interval, 12.0f},
                            {Harmonizer::v4Interval, 1.0f},
                            {Harmonizer::v3Level, -4.0f},
                            {Harmonizer::v4Level, -4.0f},
                            {Harmonizer::humanize, 0.0f},
                            {Harmonizer::pitchLock, 0.0f},
                            {Harmonizer::dry, -60.0f}});
        for (const auto& [index, value] : c.settings)
            fx->setParam(index, value);
        const auto out = runStereo(*fx, tone, tone);
        std::vector<float> sum(out.left.size());
        // Pans are left at their defaults here, so both sides are added to catch a voice wherever
        // it is placed.
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] = out.left[i] + out.right[i];
        const auto snap = snapshotOf(*fx);
        for (int v = 0; v < 4; ++v)
        {
            // A window of 0.75 s resolves about 1.3 Hz, enough to keep the semitone at 233 Hz
            // apart from the third at 277 Hz. The gap between the two limits leaves no doubtful
            // level that would pass either way.
            const double a = Signals::amplitudeAt(sum, voiceHz[v], rate, 36000, 36000);
            if (c.heard[v])
                EXPECT_GT(a, 0.02) << "voice " << v + 1;
            else
                EXPECT_LT(a, 0.003) << "voice " << v + 1;
        }
        const int count = (int) fx->getParam(Harmonizer::voices);
        for (int v = count; v < 4; ++v)
            EXPECT_EQ(snap.voiceNote[v], -1) << "voice " << v + 1;
    }
}

TEST(Harmonizer, SilenceReleasesTheHeldNoteAndEveryVoiceNote)
{
    auto fx = prepared({{Harmonizer::voices, 3.0f}, {Harmonizer::keyMode, 0.0f}});
    auto line = Voices::tone(Voices::hzOfNote(64.0), rate, 24000, 0.4f, 6, 5.5, 20.0);
    auto out = runStereo(*fx, line, line);
    auto snap = snapshotOf(*fx);
    EXPECT_TRUE(snap.voiced);
    EXPECT_EQ(snap.heldNote, 64);
    EXPECT_NEAR(snap.detectedNote, 64.0, 0.25);
    EXPECT_EQ(snap.keyRoot, 0);
    EXPECT_FALSE(snap.keyAuto);
    // No interval is set, so these values pin the defaults. From E (64) in C major, two steps up
    // is G (67), four up is B (71) and three down is the B below (59).
    EXPECT_EQ(snap.voiceNote[0], 67);
    EXPECT_EQ(snap.voiceNote[1], 71);
    EXPECT_EQ(snap.voiceNote[2], 59);
    EXPECT_EQ(snap.voiceNote[3], -1);
    EXPECT_EQ(snap.sampleRate, rate);

    // The tracker's analysis window still holds the tone for a while after the input stops.
    const std::vector<float> flush((size_t) (fx->latencySamples() + 2048), 0.0f);
    out = runStereo(*fx, flush, flush, 128);
    snap = snapshotOf(*fx);
    EXPECT_FALSE(snap.voiced);
    EXPECT_EQ(snap.heldNote, -1);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(snap.voiceNote[v], -1) << v;
}

// A non-finite sample must not stay in the tracker, the grain rings or the dry delay.
TEST(Harmonizer, NonFiniteInputIsASilentGapAndNothingMore)
{
    const auto line = Voices::sungNotes({60, 64}, 24000, rate);
    auto bad = line, gap = line;
    // NaN and both infinities alternate, because a check for one of them alone would let the
    // others through. The reference run gets plain zeros in the same 512 places.
    for (int i = 20000; i < 20512; ++i)
    {
        bad[(size_t) i] = (i % 3 == 0) ? std::numeric_limits<float>::quiet_NaN()
                                       : (i % 3 == 1 ? std::numeric_limits<float>::infinity()
                                                     : -std::numeric_limits<float>::infinity());
        gap[(size_t) i] = 0.0f;
    }
    auto hit = prepared({{Harmonizer::voices, 4.0f}});
    auto clean = prepared({{Harmonizer::voices, 4.0f}});
    const auto out = runStereo(*hit, bad, bad);
    const auto expected = runStereo(*clean, gap, gap);
    ASSERT_TRUE(Signals::allFinite(out.left));
    ASSERT_TRUE(Signals::allFinite(out.right));
    // Exact equality over the whole run, including the second note, shows that nothing of the bad
    // samples lingers in any state.
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
}

TEST(Harmonizer, UnpreparedLeavesTheAudioAloneAndProcessingAllocatesNothing)
{
    auto fresh = makeHarmonizer();
    const auto sine = Signals::sine(300.0, rate, 2048, 0.5f);
    auto l = sine, r = sine;
    // An effect that was never prepared must pass the audio through unchanged. This part comes
    // before the skip, so it runs even where allocations cannot be counted.
    fresh->run(l.data(), r.data(), nullptr, nullptr, 2048);
    EXPECT_EQ(l, sine);

    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocations are not counted in this build";
    auto fx = prepared({{Harmonizer::voices, 4.0f}, {Harmonizer::mode, 1.0f}});
    std::vector<float> a = Voices::sungNotes({57, 60, 64}, 24000, rate), b = a;
    const auto key = Chords::progression({{45, 57, 60, 64}, {48, 60, 64, 67}, {43, 55, 59, 62}}, 24000, rate);
    // Created after the effect and the buffers, so that only what happens inside the loop is
    // counted.
    AllocationCounter counter;
    // Blocks of 1000 exceed the 512 given to prepare(), so larger calls must also be handled
    // without allocating. The loop condition keeps each block inside the buffers.
    for (size_t i = 0; i + 1000 <= a.size(); i += 1000)
    {
        if (i == 36000)
            fx->setParam(Harmonizer::range, 2.0f); // a new voice range restarts the tracker
        // The count steps through 1, 2, 3, 4 and back to 1, so voices start and stop during the
        // run and those paths are covered as well.
        fx->setParam(Harmonizer::voices, (float) (1 + (i / 1000) % 4));
        fx->run(a.data() + i, b.data() + i, key.data() + i, key.data() + i, 1000);
    }
    EXPECT_EQ(counter.count(), 0);
}
