/*
 * Checks the path from audio samples to chroma, from chroma to a chord and from a pitch class
 * profile to a key. Most tests hand made-up chroma or profiles straight to the estimators, so the
 * expected switching and reset counts are exact. The two progression tests push synthesised chords
 * through Listener instead, which runs the analysis frame by frame and records the chord as it
 * goes. Each test builds its own objects, so their order doesn't matter.
 */
#include <gtest/gtest.h>

#include "effects/framework/ChordFollower.h"
#include "effects/framework/ChromaAnalyser.h"
#include "effects/framework/ChromaProfile.h"
#include "effects/framework/HarmonyListener.h"
#include "support/Chords.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
/** Feeds a signal to the pitch effects' harmony listener, estimating the key every sixth frame, and
    keeps the chord after each analysed frame. */
struct Listener
{
    HarmonyListener heard;
    // Refers into heard, so heard must be declared first; a copied Listener would still refer to
    // the original's profile.
    ChromaProfile& profile = heard.profile;
    int frames = 0;
    std::vector<ChordMatch> chordPerFrame;

    explicit Listener(double rate) { heard.prepare(rate); }

    // Most samples only fill the current hop. When push reports a finished frame, the chord is
    // recorded, so an index into chordPerFrame is a frame number.
    void listen(const std::vector<float>& x)
    {
        for (float v : x)
        {
            if (!heard.push(v))
                continue;
            heard.hearFrame(6, true);
            chordPerFrame.push_back({heard.chords.root, heard.chords.type, heard.chords.score});
            // Counts before testing, so the first key estimate follows the sixth frame rather than
            // the first.
            if (++frames % 6 == 0)
                estimateKey(profile);
        }
    }
};

ChromaProfile withProfile(std::initializer_list<int> pitchClasses, float each = 1.0f)
{
    ChromaProfile p;
    for (int pc : pitchClasses)
        p.profile[pc] = each;
    return p;
}
} // namespace

TEST(ChromaAnalyser, FrameSizesFollowTheRate)
{
    struct Case
    {
        double rate;
        int fft, hop;
    };
    // The hop is 0.043 s in whole samples: 44100 x 0.043 = 1896.3 gives 1896. The frame is 0.17 s
    // raised to a power of two: 48000 x 0.17 = 8160 gives 8192.
    for (const Case c : {Case{44100, 8192, 1896}, Case{48000, 8192, 2064}, Case{96000, 16384, 4128}})
    {
        ChromaAnalyser a;
        a.prepare(c.rate, 0.17, 0.043);
        EXPECT_EQ(a.fftLength(), c.fft) << c.rate;
        EXPECT_EQ(a.hopLength(), c.hop) << c.rate;
    }
}

TEST(ChromaAnalyser, ATonesEnergyLandsOnItsPitchClassAtItsMeasuredLevel)
{
    const double rate = 48000.0;
    struct Case
    {
        double hz;
        int pitchClass;
    };
    for (const Case c : {Case{440.0, 9}, Case{261.63, 0}, Case{138.59, 1}, Case{2093.0, 0}, Case{98.0, 7}})
    {
        SCOPED_TRACE(c.hz);
        ChromaAnalyser a;
        a.prepare(rate, 0.17, 0.043);
        // 14384 samples hold six whole hops of 2064. The sixth ends at sample 12384, past the 8192
        // of one frame, so the last chroma and level come from the tone alone, without the silent
        // start.
        const auto x = Signals::sine(c.hz, rate, 8192 + 2064 * 3, 0.5f);
        int completed = 0;
        for (float v : x)
            completed += a.pushSample(v) ? 1 : 0;
        // Frames complete on every hop from the first sample on, without waiting for a full
        // window.
        EXPECT_EQ(completed, (int) x.size() / 2064);
        float sum = 0.0f;
        for (float v : a.chroma)
            sum += v;
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        // Low notes leak into their neighbours (a semitone is a bin or two there), but win.
        EXPECT_EQ(std::max_element(a.chroma, a.chroma + 12) - a.chroma, c.pitchClass);
        if (c.hz > 400.0)
            EXPECT_GT(a.chroma[c.pitchClass], 0.8f);
        // A Hann-windowed sine of amplitude A: sqrt(1.5) x A / 4.
        EXPECT_NEAR(a.level, std::sqrt(1.5) * 0.5 / 4.0, 0.003);
    }

    // Outside 90 Hz .. 3.2 kHz only leakage counts; silence gives an empty chroma.
    for (double hz : {60.0, 5000.0, 0.0})
    {
        ChromaAnalyser a;
        a.prepare(rate, 0.17, 0.043);
        // A frequency of 0 stands for silence here.
        for (float v : hz > 0 ? Signals::sine(hz, rate, 12000, 0.5f) : std::vector<float>(12000, 0.0f))
            a.pushSample(v);
        EXPECT_LT(a.level, 1e-3f) << hz;
        if (hz == 0.0)
            for (float v : a.chroma)
                EXPECT_EQ(v, 0.0f);
    }
}

TEST(KeyDetection, FirstEstimateOfTheCMajorScaleIsCMajor)
{
    // A minor has the same seven notes, so only the weighting of the notes separates the two keys.
    auto p = withProfile({0, 2, 4, 5, 7, 9, 11});
    EXPECT_TRUE(estimateKey(p));
    EXPECT_EQ(p.key, 0);
    // The expected confidence equals five times the gap between the two best scores: (0.756 -
    // 0.712) x 5 = 0.22.
    EXPECT_FALSE(p.minor);
    // C major scores 0.756, A minor 0.712.
    EXPECT_NEAR(p.confidence, 0.22f, 0.01f);
}

TEST(KeyDetection, EmptyOrFlatProfilesGiveNoKeyAndKeepTheConfidence)
{
    ChromaProfile small = withProfile({0, 4, 7}, 0.16f); // sums to 0.48
    EXPECT_FALSE(estimateKey(small));
    EXPECT_EQ(small.key, -1);

    ChromaProfile flat;
    for (float& v : flat.profile)
        v = 1.0f;
    // Set beforehand to a recognisable value, so that a failed estimate which reset the confidence
    // would show.
    flat.confidence = 0.4f;
    EXPECT_FALSE(estimateKey(flat));
    EXPECT_EQ(flat.key, -1);
    EXPECT_EQ(flat.confidence, 0.4f);
}

TEST(KeyDetection, AnotherKeyTakesOverOnlyAfterSixEstimatesInARow)
{
    auto p = withProfile({0, 2, 4, 5, 7, 9, 11});
    ASSERT_TRUE(estimateKey(p));
    // Now the profile is G major: it must win six estimates.
    std::fill(std::begin(p.profile), std::end(p.profile), 0.0f);
    for (int pc : {7, 9, 11, 0, 2, 4, 6})
        p.profile[pc] = 1.0f;
    // Unlike the very first key, which is taken at once, a challenger leaves the key unchanged for
    // five estimates.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(estimateKey(p)) << i;
        EXPECT_EQ(p.key, 0);
    }
    // One estimate back in C resets the count.
    auto backInC = p;
    std::fill(std::begin(backInC.profile), std::end(backInC.profile), 0.0f);
    for (int pc : {0, 2, 4, 5, 7, 9, 11})
        backInC.profile[pc] = 1.0f;
    // Runs on a copy taken with five G major wins pending. p keeps its own count, so its next
    // estimate is the sixth win and changes the key.
    estimateKey(backInC);
    EXPECT_EQ(backInC.pendingCount, 0);
    EXPECT_TRUE(estimateKey(p));
    EXPECT_EQ(p.key, 7);
    EXPECT_FALSE(p.minor);
}

TEST(KeyDetection, ScaleMasksWrapTheirTonic)
{
    auto pcs = [](const std::array<bool, 12>& mask)
    {
        std::vector<int> v;
        for (int i = 0; i < 12; ++i)
            if (mask[(size_t) i])
                v.push_back(i);
        return v;
    };
    // A tonic of -1 wraps to 11, and 14 further down wraps to 2.
    EXPECT_EQ(pcs(scaleNoteMask(-1, 0)), (std::vector<int>{1, 3, 4, 6, 8, 10, 11})) << "B major";
    EXPECT_EQ(pcs(scaleNoteMask(9, 1)), (std::vector<int>{0, 2, 4, 5, 7, 9, 11})) << "A minor";
    EXPECT_EQ(pcs(scaleNoteMask(2, 9)), (std::vector<int>{0, 2, 5, 7, 8, 9})) << "D blues";
    EXPECT_EQ(pcs(scaleNoteMask(0, 12)), pcs(scaleNoteMask(0, 9))) << "scale clamped";
    EXPECT_EQ(pcs(scaleNoteMask(14, 7)), (std::vector<int>{2, 4, 6, 9, 11})) << "D major pentatonic";
}

TEST(KeyDetection, ChordProgressionsRevealTheirKey)
{
    const double rate = 48000.0;
    struct Case
    {
        const char* what;
        std::vector<std::vector<double>> chords;
        int key;
        bool minor;
    };
    // Notes are semitone numbers with C at multiples of 12. The A minor case includes 56, a G
    // sharp, which lies outside the natural minor scale.
    const std::vector<Case> cases = {
        {"I IV V I in C", {{48, 60, 64, 67}, {53, 60, 65, 69}, {55, 62, 67, 71}, {48, 60, 64, 67}}, 0, false},
        {"i iv V i in A minor",
         {{45, 57, 60, 64}, {50, 57, 62, 65}, {52, 56, 59, 64}, {45, 57, 60, 64}},
         9,
         true},
        {"I vi IV V in E flat",
         {{51, 63, 67, 70}, {48, 60, 63, 67}, {56, 63, 68, 72}, {58, 62, 65, 70}},
         3,
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Listener l(rate);
        auto x = Chords::progression(c.chords, 48000, rate);
        const auto again = x;
        // Inserted from a copy, because a vector must not insert a range of itself. Played twice,
        // the eight seconds give 186 frames and so 31 estimates, room for a wrong early key to be
        // replaced.
        x.insert(x.end(), again.begin(), again.end());
        l.listen(x);
        EXPECT_EQ(l.profile.key, c.key);
        EXPECT_EQ(l.profile.minor, c.minor);
    }
}

TEST(ChordFollower, EqualCEAndGIsCMajorAtOnce)
{
    float chroma[12] = {};
    chroma[0] = chroma[4] = chroma[7] = 1.0f / 3.0f;
    const auto m = matchChord(pitchClassSalience(chroma).data());
    EXPECT_EQ(m.root, 0);
    EXPECT_EQ(m.type, 0);

    // The first chord is accepted on one update; the run of six is asked only of a chord that
    // replaces another.
    ChordFollower f;
    EXPECT_TRUE(f.update(chroma, false, 6, 0.5f));
    EXPECT_EQ(f.root, 0);
    EXPECT_EQ(f.type, 0);
    EXPECT_NEAR(f.score, 1.007f, 0.01f);

    // An empty chroma never changes the chord, and matches nothing.
    const float zero[12] = {};
    EXPECT_EQ(matchChord(pitchClassSalience(zero).data()).root, -1);
    ChordFollower none;
    EXPECT_FALSE(none.update(zero, false, 6, 0.5f));
    EXPECT_EQ(none.root, -1);
}

TEST(ChordFollower, ThirteenSilentUpdatesClearTheChord)
{
    float chroma[12] = {};
    chroma[2] = chroma[5] = chroma[9] = 1.0f / 3.0f; // D minor
    ChordFollower f;
    ASSERT_TRUE(f.update(chroma, false, 6, 0.5f));
    ASSERT_EQ(f.root, 2);
    ASSERT_EQ(f.type, 1);
    // The chroma stays D minor throughout, so it's the silence flag alone that clears the chord.
    // Clearing reports a change like any new chord.
    for (int i = 1; i <= 12; ++i)
        EXPECT_FALSE(f.update(chroma, true, 6, 0.5f)) << i;
    EXPECT_EQ(f.root, 2);
    EXPECT_TRUE(f.update(chroma, true, 6, 0.5f));
    EXPECT_EQ(f.root, -1);
}

TEST(ChordFollower, AChallengerMustWinItsUpdatesInARow)
{
    float c[12] = {}, g[12] = {};
    c[0] = c[4] = c[7] = 1.0f / 3.0f;
    g[7] = g[11] = g[2] = 1.0f / 3.0f;
    ChordFollower f;
    ASSERT_TRUE(f.update(c, false, 6, 1.0f)); // no smoothing: each update sees its own chroma
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(f.update(g, false, 6, 1.0f)) << i;
    EXPECT_FALSE(f.update(c, false, 6, 1.0f)) << "C again breaks the run";
    // Had the C not reset the count, the first of these would already be the sixth win and return
    // true.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(f.update(g, false, 6, 1.0f)) << i;
    EXPECT_TRUE(f.update(g, false, 6, 1.0f));
    EXPECT_EQ(f.root, 7);
    EXPECT_EQ(f.type, 0);
}

TEST(ChordFollower, NoteMasks)
{
    auto count = [](const std::array<bool, 12>& m) { return (int) std::count(m.begin(), m.end(), true); };
    EXPECT_EQ(count(chordNoteMask(-1, 0)), 0);
    const auto g7 = chordNoteMask(7, 2);
    EXPECT_EQ(count(g7), 4);
    // The notes wrap past the octave: 7 + 7 = 14 gives D (2) and 7 + 10 = 17 gives F (5).
    EXPECT_TRUE(g7[7] && g7[11] && g7[2] && g7[5]);
    EXPECT_EQ(chordNoteMask(0, 9), chordNoteMask(0, 6)) << "type clamped";
}

TEST(ChordFollower, FollowsAProgressionPlayedOnHarmonicTones)
{
    const double rate = 48000.0;
    Listener l(rate);
    // C, F, G7, A minor, then silence, one second each.
    auto x = Chords::progression({{48, 60, 64, 67}, {53, 60, 65, 69}, {43, 59, 62, 65, 67}, {45, 60, 64, 69}},
                                 48000, rate);
    x.resize(x.size() + 48000, 0.0f);
    l.listen(x);
    struct Expect
    {
        double atSeconds;
        int root, type;
    };
    // 23.26 truncates to 23, so reads fall slightly early: 4.9 s picks frame 112, which ends at
    // about 4.86 s. Each read still lies late in its own second, after the follower has had time
    // to switch.
    const int framesPerSecond = (int) (rate / 2064);
    for (const Expect e :
         {Expect{0.9, 0, 0}, Expect{1.9, 5, 0}, Expect{2.9, 7, 2}, Expect{3.9, 9, 1}, Expect{4.9, -1, 0}})
    {
        const auto& got = l.chordPerFrame[(size_t) (e.atSeconds * framesPerSecond)];
        EXPECT_EQ(got.root, e.root) << e.atSeconds;
        // With no chord the type has no meaning, so the 0 in the last row isn't compared.
        if (e.root >= 0)
            EXPECT_EQ(got.type, e.type) << e.atSeconds;
    }
}
