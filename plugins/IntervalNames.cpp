/*
 * Builds display names for notes, chords and intervals from small English tables. `intervalName`
 * takes its wording from the mode and adds the direction last, while `chordName` builds on
 * `pitchClassName`.
 */
#include "plugins/IntervalNames.h"

#include "app/Lang.h"

#include <cstdlib>

namespace
{
const char* const noteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
const char* const chordSuffixes[] = {"", "m", "7", "maj7", "m7", "sus4", "dim"};
const char* const semitoneNames[] = {"Unison",      "Min 2nd", "Maj 2nd",     "Min 3rd", "Maj 3rd",
                                     "Perfect 4th", "Tritone", "Perfect 5th", "Min 6th", "Maj 6th",
                                     "Min 7th",     "Maj 7th", "Octave"};

/** The English ordinal of a positive number: 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 22nd, 23rd. */
juce::String ordinal(int n)
{
    const int lastTwo = n % 100, last = n % 10;
    const char* suffix = "th";
    // 11 to 13 keep "th", so 112 gives "112th" but 21 gives "21st".
    if (lastTwo < 11 || lastTwo > 13)
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return juce::String(n) + suffix;
}
} // namespace

juce::String pitchClassName(int note)
{
    // The remainder of a negative number is negative in C++: -1 gives -1, then 11, which is "B".
    return noteNames[((note % 12) + 12) % 12];
}

juce::String chordName(int root, int kind)
{
    if (root < 0)
        return "N.C.";
    // A kind outside the table takes the nearest end, so 9 reads as "dim".
    return pitchClassName(root) + chordSuffixes[juce::jlimit(0, 6, kind)];
}

juce::String intervalName(int mode, int interval)
{
    const int n = std::abs(interval);
    if (mode == 1)
    {
        if (interval == 0)
            return Lang::tr("Same note");
        return Lang::tr("Chord tone ") + (interval > 0 ? "+" : "") + juce::String(interval);
    }
    if (interval == 0)
        return Lang::tr("Unison");
    const auto direction = Lang::tr(interval < 0 ? " below" : " above");
    if (mode == 2)
    {
        // The Harmonizer's fixed intervals reach two octaves; the table names one.
        const int within = n > 12 ? juce::jmin(n - 12, 12) : n;
        // 19 semitones leave 7, "Perfect 5th + oct"; 24 leave 12, "Octave + oct".
        juce::String name = semitoneNames[within];
        if (n > 12)
            name << Lang::tr(" + oct");
        return name + direction;
    }
    juce::String name;
    // Ordinals count the starting note: 2 steps are a "3rd", 7 an "Octave", 14 "2 octaves".
    if (n % 7 != 0)
        name = ordinal(n + 1);
    else
        name = n == 7 ? juce::String("Octave") : juce::String(n / 7) + Lang::tr(" octaves");
    return name + direction;
}
