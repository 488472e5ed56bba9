/*
 * Turns each tracker frame into a held note, a key and one target note per voice, then writes the
 * shifts that move the input there. The held note changes slowly by design, and the targets are
 * counted from it through a scale or chord mask, or in plain semitones. State carries over between
 * frames, so frames must arrive in order.
 */
#include "effects/time-pitch-colour/HarmonyPlanner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The double modulo keeps negative notes in range: -1 gives 11.
bool inMask(const std::array<bool, 12>& mask, int note) noexcept
{
    return mask[(size_t) ((note % 12 + 12) % 12)];
}

bool isMinorScale(int scale) noexcept
{
    return scale == 1 || scale == 6 || scale == 8; // Minor, Harm Minor, Pent Minor
}
} // namespace

// Also restores the staggered drift phases, so the voices do not waver in unison.
void HarmonyPlanner::reset() noexcept
{
    *this = HarmonyPlanner{};
}

HarmonyPlanner::KeyInUse HarmonyPlanner::currentScale(const Settings& settings,
                                                      const ChromaProfile& profile) noexcept
{
    KeyInUse k;
    int scale;
    // A negative profile key means none is known yet, so the manual key stands in. A detected key
    // uses only scale 0 or 1.
    if (settings.autoKey && profile.key >= 0)
    {
        k.root = profile.key;
        scale = profile.minor ? 1 : 0;
        k.automatic = true;
    }
    else
    {
        k.root = settings.keyRoot;
        scale = settings.scale;
    }
    k.minor = isMinorScale(scale);
    k.mask = scaleNoteMask(k.root, scale);
    return k;
}

int HarmonyPlanner::stepThrough(int start, int steps, const std::array<bool, 12>& mask) noexcept
{
    if (steps == 0)
        return start;
    if (std::none_of(mask.begin(), mask.end(), [](bool b) { return b; }))
        return start + steps;
    const int direction = steps > 0 ? 1 : -1;
    int note = start, counted = 0;
    // The bound ends the walk for sparse masks; 24 steps through a single pitch class need 288
    // semitones. In C major, 2 steps from 60 pass 62 and stop at 64.
    for (int step = 0; step < 400 && counted < std::abs(steps); ++step)
    {
        note += direction;
        counted += inMask(mask, note) ? 1 : 0;
    }
    return note;
}

int HarmonyPlanner::snapToMask(int n, const std::array<bool, 12>& mask) noexcept
{
    if (inMask(mask, n))
        return n;
    // Six semitones each way cover all twelve pitch classes, so only an empty mask falls through.
    // In C major, 61 becomes 60, not 62.
    for (int d = 1; d <= 6; ++d)
    {
        if (inMask(mask, n - d))
            return n - d;
        if (inMask(mask, n + d))
            return n + d;
    }
    return n;
}

void HarmonyPlanner::assignVoiceNotes(PitchFrame& frame, const Settings& settings, ChromaProfile& profile,
                                      const ChordFollower& chords) noexcept
{
    shown.voiced = frame.voiced;
    if (!frame.voiced)
    {
        // Gaps of up to ten frames keep the held note; the eleventh drops it.
        if (++unvoicedCount > releaseFrames)
        {
            heldNote = candidate = -1;
            candidateCount = 0;
            shown.heldNote = -1;
        }
        std::fill(std::begin(shown.voiceNote), std::end(shown.voiceNote), -1);
        std::fill(std::begin(frame.voiceShift), std::end(frame.voiceShift), 0.0f);
        return;
    }

    unvoicedCount = 0;
    const float x = frame.note;
    const int a = (int) std::lround(x);
    shown.detectedNote = x;
    if (heldNote < 0)
    {
        heldNote = a;
    }
    else if (std::abs(x - (float) heldNote) > holdTolerance)
    {
        // A new note is taken on its third frame away from the held one, so vibrato and scoops do not.
        if (a == candidate)
        {
            if (++candidateCount > 2)
            {
                heldNote = a;
                candidateCount = 0;
            }
        }
        else
        {
            candidate = a;
            candidateCount = 1;
        }
    }
    else
    {
        // Coming back within tolerance restarts the count, so the three frames must be
        // consecutive.
        candidateCount = 0;
    }
    shown.heldNote = heldNote;
    if (frame.confidence > 0.6f)
        profile.addPitchClass(heldNote, 0.063f, std::exp(-0.000225f));

    const KeyInUse key = currentScale(settings, profile);
    shown.keyRoot = key.root;
    shown.keyMinor = key.minor;
    shown.keyAuto = key.automatic;
    shown.keyConfidence = profile.confidence;

    // Chord mode without a known chord falls back to scale steps.
    const bool useChord = settings.mode == chordMode && chords.root >= 0;
    const auto chordMask = useChord ? chordNoteMask(chords.root, chords.type) : std::array<bool, 12>{};
    const int snapped = snapToMask(heldNote, key.mask);
    const int voices = std::clamp(settings.voiceCount, 1, 4);
    for (int v = 0; v < voices; ++v)
    {
        const int interval = settings.intervals[v];
        int target;
        if (settings.mode == fixedMode)
            target = heldNote + interval;
        else if (useChord)
            target = stepThrough(heldNote, interval, chordMask);
        else
            target = stepThrough(snapped, interval, key.mask);

        // Lock 0 keeps the singer's deviation, lock 1 cancels it. Held 60, sung 60.3, target 64
        // and lock 0.3 give 2.8 + 1.11 = 3.91, so the voice sounds at 64.21.
        float shift = (float) (target - heldNote) * (1.0f - settings.pitchLock) +
                      ((float) target - x) * settings.pitchLock;
        if (settings.humanize > 0.0f)
        {
            // Advances by one hop of time, at 0.27 Hz for the first voice and 0.42 Hz for the
            // fourth. The drift peaks at 0.1 semitone.
            phase[v] += (0.27 + 0.05 * v) * settings.hop / settings.sampleRate;
            if (phase[v] > 1.0)
                phase[v] -= 1.0;
            shift += (float) std::sin(2.0 * std::numbers::pi * phase[v]) * settings.humanize * 0.1f;
        }
        frame.voiceShift[v] = std::clamp(shift, -24.0f, 24.0f);
        shown.voiceNote[v] = target;
    }
}
