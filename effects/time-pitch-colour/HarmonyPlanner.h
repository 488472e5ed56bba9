#pragma once

#include "effects/framework/ChordFollower.h"
#include "effects/framework/ChromaProfile.h"
#include "effects/framework/PitchShifter.h"
#include "effects/time-pitch-colour/HarmonizerEffect.h"

#include <array>

/** The musical decisions of the Harmonizer, once per tracker frame: which note the singer holds, which
    key is in use, which note each harmony voice sings (scale steps, chord tones or semitones) and the
    shift that takes the input there. It owns no audio, so it runs on frames alone. */
class HarmonyPlanner
{
public:
    enum Mode
    {
        scaleMode,
        chordMode,
        fixedMode
    };

    /** What the Harmonizer caches from its parameters once per block. */
    struct Settings
    {
        int voiceCount = 2;
        int mode = scaleMode;
        bool autoKey = true;
        int keyRoot = 0;
        int scale = 0;
        int intervals[4] = {2, 4, -3, 7};
        float pitchLock = 0.3f;
        float humanize = 0.35f;
        int hop = 128;
        double sampleRate = 48000.0;
    };

    /** The key in use and its pitch classes. */
    struct KeyInUse
    {
        std::array<bool, 12> mask{};
        int root = 0;
        bool minor = false;
        bool automatic = false;
    };

    /** What the planner shows of its last frame: the note and key fields of the editor's record. */
    using View = HarmonizerEffect::Snapshot;

    /** Unvoiced frames after which the held note is let go. */
    static constexpr int releaseFrames = 10;
    /** A sung note this far (semitones) from the held note is a candidate for a new one. */
    static constexpr float holdTolerance = 0.62f;

    void reset() noexcept;

    /** Plans one frame: writes the shift of every voice below the voice count into the frame, feeds the
        held pitch class into the key profile and updates the view. Thread: audio (no locks, no
        allocation). */
    void assignVoiceNotes(PitchFrame& frame, const Settings& settings, ChromaProfile& profile,
                          const ChordFollower& chords) noexcept;

    /** The detected key when auto key is on and one is known, else the manual key and scale. */
    static KeyInUse currentScale(const Settings& settings, const ChromaProfile& profile) noexcept;

    /** The note |steps| notes of the mask away from start in the direction of the sign (start itself for
        0); start + steps when the mask is empty. */
    static int stepThrough(int start, int steps, const std::array<bool, 12>& mask) noexcept;
    /** The nearest note to n in the mask within six semitones, downward first; n when none is. */
    static int snapToMask(int n, const std::array<bool, 12>& mask) noexcept;

    int heldNote = -1;
    const View& view() const noexcept { return shown; }

private:
    int candidate = -1, candidateCount = 0, unvoicedCount = 0;
    double phase[4] = {0.0, 0.21, 0.47, 0.72};
    View shown;
};
