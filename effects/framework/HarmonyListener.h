#pragma once

#include "effects/framework/ChordFollower.h"
#include "effects/framework/ChromaAnalyser.h"
#include "effects/framework/ChromaProfile.h"

#include <cmath>

/** How the pitch effects that follow the harmony (Pitch Corrector, Harmonizer) hear it: the chroma of
    170 ms frames every 43 ms, the chord that chroma holds, and the slowly decaying pitch-class profile the
    key is found in. The effect feeds it sample by sample; after each frame it lets the listener hear
    the frame and decides itself when to estimate the key in `profile` and what to show.
*/
struct HarmonyListener
{
    /** What one frame brought. */
    struct Heard
    {
        /** The frame's level was below `silentLevel`. */
        bool silent;
        bool chordChanged;
    };

    static constexpr float silentLevel = 2.0e-4f;

    ChromaAnalyser analyser;
    ChordFollower chords;
    ChromaProfile profile;

    /** Sizes the analysis for the rate. Thread: message. */
    void prepare(double sampleRate) { analyser.prepare(sampleRate, 0.17, 0.043); }

    void reset() noexcept
    {
        analyser.reset();
        chords.reset();
        profile.reset();
    }

    /** True when the sample completed a frame. Thread: audio (no locks, no allocation). */
    bool push(float mono) noexcept { return analyser.pushSample(mono); }

    /** The chord follower takes the frame, a new chord holding for `chordHold` frames; where `intoKey` and
        the frame is not silent, the profile takes it in too. Thread: audio (no locks, no allocation). */
    Heard hearFrame(int chordHold, bool intoKey) noexcept
    {
        const bool silent = analyser.level < silentLevel;
        const bool chordChanged = chords.update(analyser.chroma, silent, chordHold, 0.5f);
        if (intoKey && !silent)
            profile.blend(analyser.chroma, 0.7f, std::exp(-0.0035833335f));
        return {silent, chordChanged};
    }
};
