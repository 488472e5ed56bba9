/*
 * Shows what the pitch corrector hears and where it moves it. A repaint combines two sources: live
 * meters for the detected note, the corrected note, the cents and whether there is a pitch, and a
 * snapshot of the corrector for the key and chord. It then works downwards, cutting the note,
 * cents meter, text line and scale strip in turn from one shrinking rectangle, so the order of the
 * cuts sets the layout. It ends by passing the same reading to describe() as text.
 */
#include "effects/displays/PitchVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/dynamics-eq/PitchCorrectorEffect.h"

#include <cmath>
#include <vector>

namespace
{
const char* const pitchClasses[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// A chord type as its name suffix and its tones in semitones above the root.
struct Chord
{
    const char* suffix;
    std::vector<int> tones;
};

// The type is clamped to the table, so an unknown number still gives a chord. The limit of 6 must
// grow with the table.
const Chord& chordOf(int type)
{
    static const Chord chords[] = {{"", {0, 4, 7}},         {"m", {0, 3, 7}},      {"7", {0, 4, 7, 10}},
                                   {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}}, {"sus4", {0, 5, 7}},
                                   {"dim", {0, 3, 6}}};
    return chords[juce::jlimit(0, 6, type)];
}

int pitchClass(int n) noexcept
{
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes 11,
    // which is B.
    return ((n % 12) + 12) % 12;
}

// Any other kind of effect gives a value-initialised snapshot instead of a failed cast, so the
// callers need no null check.
PitchCorrectorEffect::Snapshot snapshotOf(const InsertEffect& effect)
{
    if (const auto* corrector = dynamic_cast<const PitchCorrectorEffect*>(&effect))
        return corrector->snapshot();
    return {};
}

// The degree counts semitones above the root and is not a pitch class. Mode 0 is major and 1 is
// natural minor; any other mode accepts all twelve degrees.
bool inScale(int mode, int degree) noexcept
{
    static const int major[] = {0, 2, 4, 5, 7, 9, 11}, minor[] = {0, 2, 3, 5, 7, 8, 10};
    if (mode != 0 && mode != 1)
        return true;
    for (const int d : mode == 0 ? major : minor)
        if (d == degree)
            return true;
    return false;
}
} // namespace

juce::String nearestNoteName(float midiNote)
{
    // Rounds before splitting into name and octave, so 59.6 reads as C4 and not as a B. The floor
    // of a real division keeps negative notes in the right octave, where integer division would
    // round towards zero.
    const long n = std::lround(midiNote);
    return juce::String(pitchClasses[pitchClass((int) n)]) +
           juce::String((int) std::floor((double) n / 12.0) - 1);
}

PitchVisual::PitchVisual(InsertEffect& fx) : Visual(fx, Lang::tr("Detected note"))
{
    setAccessible(true);
    setTitle(Lang::tr("Detected note"));
}

juce::String PitchVisual::chordText() const
{
    const auto s = snapshotOf(effect);
    // The missing key source is tested before the chord, so "Chord: -" means that a source is
    // there but no chord is known.
    if (!s.keyInput)
        return "no Key Source: scale only";
    if (s.chordRoot < 0)
        return "Chord: -";
    return "Chord " + juce::String(pitchClasses[pitchClass(s.chordRoot)]) + chordOf(s.chordType).suffix;
}

void PitchVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    const bool pitched = liveMeter(3) > 0.5f;
    const float detected = liveMeter(0), corrected = liveMeter(1), cents = liveMeter(2);
    const auto s = snapshotOf(effect);
    const float x = area.getX(), y = area.getY(), w = area.getWidth();
    const auto accent = accentColour();
    auto rest = area;
    const float tb = 0.52f * area.getHeight();
    rest.removeFromTop(tb);

    g.setFont(juce::Font(juce::jmin(0.9f * tb, 46.0f), juce::Font::bold));
    g.setColour(pitched ? accent : onPanel(Theme::textDim));
    g.drawText(pitched ? nearestNoteName(detected) : juce::String("-"),
               juce::Rectangle<float>(x, y, 0.55f * w, tb).toNearestInt(), juce::Justification::centred,
               true);
    g.setFont(juce::Font(12.0f));
    g.setColour(onPanel(Theme::textNormal));
    g.drawText(pitched
                   ? juce::String(std::lround(cents)) + Lang::tr(" cents  >  ") + nearestNoteName(corrected)
                   : Lang::tr("no pitch"),
               juce::Rectangle<float>(x + 0.55f * w, y, 0.45f * w, tb).toNearestInt(),
               juce::Justification::centredLeft, true);

    const auto row = rest.removeFromTop(juce::jmin(rest.getHeight(), 14.0f));
    const juce::Rectangle<float> track(x + 10.0f, row.getY(), juce::jmax(w - 20.0f, 0.0f), row.getHeight());
    g.setColour(juce::Colour(0xff101012));
    g.fillRoundedRectangle(track, 3.0f);
    const float middle = track.getCentreX();
    g.setColour(juce::Colour(0x59ffffff));
    g.fillRect(middle - 0.5f, row.getY(), 1.0f, row.getHeight());
    if (pitched)
    {
        // Half the track stands for 50 cents, and larger errors stop at its end: on a track 200 px
        // wide, 25 cents puts the marker 50 px right of the middle.
        const float mx = middle + juce::jlimit(-50.0f, 50.0f, cents) / 50.0f * track.getWidth() / 2.0f;
        g.setColour(accent);
        g.fillRoundedRectangle(mx - 3.0f, row.getY() + 1.0f, 6.0f, juce::jmax(row.getHeight() - 2.0f, 0.0f),
                               2.0f);
    }

    rest.removeFromTop(juce::jmin(rest.getHeight(), 4.0f));
    const auto line = rest.removeFromTop(juce::jmin(rest.getHeight(), 16.0f));
    // An automatic key counts once it has a root. Until then the strip below uses the "Key" and
    // "Scale" parameters.
    const bool keyShown = s.keyAuto && s.keyRoot >= 0;
    const auto chord = chordText();
    const auto keyText = keyShown ? "Key " + juce::String(pitchClasses[pitchClass(s.keyRoot)]) +
                                        (s.keyMinor ? Lang::tr(" minor (auto)") : Lang::tr(" major (auto)"))
                                  : juce::String();
    g.drawText(keyShown ? keyText + "    " + chord : chord,
               juce::Rectangle<float>(x + 10.0f, line.getY(), juce::jmax(w - 20.0f, 0.0f), line.getHeight()),
               juce::Justification::centredLeft, true);

    rest.removeFromTop(juce::jmin(rest.getHeight(), 4.0f));
    const float stripTop = rest.getY() + 2.0f, stripHeight = juce::jmax(rest.getHeight() - 4.0f, 0.0f);
    const float cw = juce::jmax(w - 20.0f, 0.0f) / 12.0f;
    const int root = keyShown ? s.keyRoot : (int) std::lround(paramValue("Key", 0.0f));
    const int mode = keyShown ? (s.keyMinor ? 1 : 0) : (int) std::lround(paramValue("Scale", 0.0f));
    // Indexed by absolute pitch class, not by degree: a minor chord on A (9) marks 9, 0 and 4,
    // wrapping past the octave.
    bool chordTone[12] = {};
    if (s.keyInput && s.chordRoot >= 0)
        for (const int t : chordOf(s.chordType).tones)
            chordTone[pitchClass(s.chordRoot + t)] = true;
    const int target = pitchClass((int) std::lround(corrected));
    for (int i = 0; i < 12; ++i)
    {
        // The strip starts at the root, so cell i is degree i for inScale() while n is the pitch
        // class compared with the target and the chord: with root G (7), cell 5 is C (0).
        const int n = pitchClass(root + i);
        const float cx = x + 10.0f + (float) i * cw;
        // The target outranks the scale colour, so a note outside the scale still lights up when
        // it is the target. The chord outline is drawn over either.
        g.setColour(pitched && n == target ? accent
                    : inScale(mode, i)     ? juce::Colour(0xe6d8d8dc)
                                           : juce::Colour(0x8034343b));
        g.fillRoundedRectangle(cx + 1.0f, stripTop, cw - 2.0f, stripHeight, 2.0f);
        if (chordTone[n])
        {
            g.setColour(juce::Colour(0xffff9f1c));
            g.drawRoundedRectangle(cx + 1.5f, stripTop + 0.5f, cw - 3.0f, stripHeight - 1.0f, 2.0f, 1.6f);
        }
    }

    describe(pitched ? Lang::tr("Detected ") + nearestNoteName(detected) + ", " +
                           juce::String(std::lround(cents)) + Lang::tr(" cents, corrected to ") +
                           nearestNoteName(corrected) + ". " + chord
                     : "No pitch detected. " + chord);
}
