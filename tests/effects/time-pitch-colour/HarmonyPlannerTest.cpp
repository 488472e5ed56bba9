#include <gtest/gtest.h>

#include "effects/time-pitch-colour/HarmonyPlanner.h"

#include <cmath>

namespace
{
PitchFrame voicedFrame(float note, float clarity = 0.9f)
{
    PitchFrame f;
    f.voiced = true;
    f.note = note;
    f.confidence = clarity;
    return f;
}

HarmonyPlanner::Settings oneVoice(int mode, int interval, float lock = 0.0f)
{
    HarmonyPlanner::Settings s;
    s.voiceCount = 1;
    s.mode = mode;
    s.autoKey = false;
    s.intervals[0] = interval;
    s.pitchLock = lock;
    s.humanize = 0.0f;
    return s;
}

ChordFollower chordOf(int root, int type)
{
    ChordFollower c;
    c.root = root;
    c.type = type;
    return c;
}
} // namespace

TEST(HarmonyPlanner, VoicesLandOnScaleStepsChordTonesOrSemitones)
{
    using P = HarmonyPlanner;
    struct Case
    {
        int mode, key, scale, chordRoot, chordType;
        float sung;
        int interval;
        float lock;
        int note;
        float shift;
    };
    // clang-format off
    const Case cases[] = {
        {P::scaleMode, 0, 0, -1, 0, 64.0f, 2, 0, 67, 3.0f},      // C major, E: a third up is G
        {P::scaleMode, 0, 0, -1, 0, 64.0f, 4, 0, 71, 7.0f},
        {P::scaleMode, 0, 0, -1, 0, 64.0f, -3, 0, 59, -5.0f},
        {P::scaleMode, 0, 0, -1, 0, 64.0f, 7, 0, 76, 12.0f},
        {P::scaleMode, 0, 0, -1, 0, 64.0f, 0, 0, 64, 0.0f},
        {P::scaleMode, 0, 0, -1, 0, 61.0f, 2, 0, 64, 3.0f},      // C# snaps down to C first
        {P::scaleMode, 9, 1, -1, 0, 69.0f, 2, 0, 72, 3.0f},      // A minor: A up a third is C
        {P::scaleMode, 0, 7, -1, 0, 64.0f, 1, 0, 67, 3.0f},      // C pentatonic major skips F
        {P::fixedMode, 0, 0, -1, 0, 61.0f, 7, 0, 68, 7.0f},      // whatever the key
        {P::fixedMode, 0, 0, -1, 0, 64.0f, -24, 0, 40, -24.0f},
        {P::chordMode, 0, 0, 0, 0, 64.0f, 1, 0, 67, 3.0f},       // C major chord
        {P::chordMode, 0, 0, 0, 0, 64.0f, -1, 0, 60, -4.0f},
        {P::chordMode, 0, 0, 0, 0, 64.0f, 3, 0, 76, 12.0f},
        {P::chordMode, 0, 0, 9, 1, 64.0f, 1, 0, 69, 5.0f},       // A minor chord: E up one tone is A
        {P::chordMode, 0, 0, -1, 0, 64.0f, 1, 0, 65, 1.0f},      // no chord: scale steps
        {P::scaleMode, 0, 0, -1, 0, 63.7f, 2, 1.0f, 67, 3.3f},   // full lock lands exactly on G
        {P::scaleMode, 0, 0, -1, 0, 63.7f, 2, 0.5f, 67, 3.15f},
        {P::scaleMode, 0, 0, -1, 0, 64.0f, 24, 0, 105, 24.0f},   // beyond two octaves the shift clamps
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " sung " << c.sung << " interval " << c.interval);
        HarmonyPlanner planner;
        auto s = oneVoice(c.mode, c.interval, c.lock);
        s.keyRoot = c.key;
        s.scale = c.scale;
        ChromaProfile profile;
        auto frame = voicedFrame(c.sung);
        planner.assignVoiceNotes(frame, s, profile, chordOf(c.chordRoot, c.chordType));
        EXPECT_EQ(planner.view().voiceNote[0], c.note);
        EXPECT_NEAR(frame.voiceShift[0], c.shift, 1e-4f);
        EXPECT_EQ(frame.voiceShift[1], 0.0f) << "voices above the count are not touched";
    }
}

TEST(HarmonyPlanner, HeldNoteIgnoresSlidesAndTakesANewNoteOnItsThirdFrame)
{
    HarmonyPlanner planner;
    const auto s = oneVoice(HarmonyPlanner::fixedMode, 4);
    ChromaProfile profile;
    ChordFollower none;
    auto run = [&](float note)
    {
        auto f = voicedFrame(note);
        planner.assignVoiceNotes(f, s, profile, none);
        return f.voiceShift[0];
    };
    run(64.0f);
    // A slide of 0.6 semitone keeps the note, and with no lock the voice slides with the singer.
    for (float x : {64.2f, 64.4f, 64.6f})
    {
        EXPECT_FLOAT_EQ(run(x), 4.0f);
        EXPECT_EQ(planner.view().heldNote, 64);
        EXPECT_FLOAT_EQ(planner.view().detectedNote, x);
    }
    // Two frames at 65.1 are a candidate only; the third takes it.
    run(65.1f);
    run(65.1f);
    EXPECT_EQ(planner.view().heldNote, 64);
    run(65.1f);
    EXPECT_EQ(planner.view().heldNote, 65);
    EXPECT_EQ(planner.view().voiceNote[0], 69);
    // A candidate interrupted by a frame near the held note starts counting again.
    run(67.0f);
    run(67.0f);
    run(65.0f);
    run(67.0f);
    EXPECT_EQ(planner.view().heldNote, 65);
}

TEST(HarmonyPlanner, ElevenUnvoicedFramesReleaseTheNote)
{
    HarmonyPlanner planner;
    const auto s = oneVoice(HarmonyPlanner::scaleMode, 2);
    ChromaProfile profile;
    ChordFollower none;
    auto f = voicedFrame(64.0f);
    planner.assignVoiceNotes(f, s, profile, none);
    for (int i = 1; i <= 11; ++i)
    {
        PitchFrame quiet;
        planner.assignVoiceNotes(quiet, s, profile, none);
        EXPECT_FALSE(planner.view().voiced);
        EXPECT_EQ(planner.view().voiceNote[0], -1);
        EXPECT_EQ(quiet.voiceShift[0], 0.0f);
        EXPECT_EQ(planner.view().heldNote, i <= 10 ? 64 : -1) << i;
    }
    // The next note is taken at once, with no candidate wait.
    auto g = voicedFrame(69.0f);
    planner.assignVoiceNotes(g, s, profile, none);
    EXPECT_EQ(planner.view().heldNote, 69);
    EXPECT_EQ(planner.view().voiceNote[0], 72);
}

TEST(HarmonyPlanner, KeyInUseManualOrDetected)
{
    HarmonyPlanner::Settings s;
    s.autoKey = true;
    s.keyRoot = 2;
    s.scale = 2; // Dorian
    ChromaProfile profile;
    auto k = HarmonyPlanner::currentScale(s, profile);
    EXPECT_EQ(k.root, 2);
    EXPECT_FALSE(k.automatic) << "no key detected yet";
    EXPECT_FALSE(k.minor) << "Dorian does not count as minor";
    EXPECT_EQ(k.mask, scaleNoteMask(2, 2));

    for (int scale : {1, 6, 8})
        EXPECT_TRUE(HarmonyPlanner::currentScale({.autoKey = false, .scale = scale}, profile).minor) << scale;

    profile.key = 7;
    profile.minor = true;
    profile.confidence = 0.4f;
    k = HarmonyPlanner::currentScale(s, profile);
    EXPECT_EQ(k.root, 7);
    EXPECT_TRUE(k.minor);
    EXPECT_TRUE(k.automatic);
    EXPECT_EQ(k.mask, scaleNoteMask(7, 1));

    s.autoKey = false;
    EXPECT_EQ(HarmonyPlanner::currentScale(s, profile).root, 2);

    // The planner shows the key in use and feeds clear sung notes into the profile.
    HarmonyPlanner planner;
    s.autoKey = true;
    ChromaProfile fresh;
    auto f = voicedFrame(64.0f, 0.9f);
    planner.assignVoiceNotes(f, s, fresh, ChordFollower{});
    EXPECT_EQ(planner.view().keyRoot, 2);
    EXPECT_FALSE(planner.view().keyAuto);
    EXPECT_NEAR(fresh.profile[4], 0.063f, 1e-6f);
    auto unclear = voicedFrame(67.0f, 0.5f);
    planner.assignVoiceNotes(unclear, s, fresh, ChordFollower{});
    EXPECT_EQ(fresh.profile[7], 0.0f) << "an unclear frame adds nothing";
}

TEST(HarmonyPlanner, HumanizeDriftsEachVoiceByUpToATenthOfASemitone)
{
    HarmonyPlanner planner;
    HarmonyPlanner::Settings s;
    s.voiceCount = 4;
    s.mode = HarmonyPlanner::fixedMode;
    s.intervals[0] = s.intervals[1] = s.intervals[2] = s.intervals[3] = 0;
    s.pitchLock = 0.0f;
    s.humanize = 1.0f;
    s.hop = 130;
    ChromaProfile profile;
    float lo[4] = {1, 1, 1, 1}, hi[4] = {-1, -1, -1, -1};
    // Five seconds of frames cover a full drift cycle of every voice (0.27 .. 0.42 Hz).
    for (int i = 0; i < 48000 * 5 / 130; ++i)
    {
        auto f = voicedFrame(64.0f);
        planner.assignVoiceNotes(f, s, profile, ChordFollower{});
        for (int v = 0; v < 4; ++v)
        {
            lo[v] = std::min(lo[v], f.voiceShift[v]);
            hi[v] = std::max(hi[v], f.voiceShift[v]);
        }
    }
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_NEAR(hi[v], 0.1f, 0.002f) << v;
        EXPECT_NEAR(lo[v], -0.1f, 0.002f) << v;
    }
}
