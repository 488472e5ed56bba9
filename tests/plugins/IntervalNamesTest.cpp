/*
 * Checks the display names for harmony intervals in each mode and for chords, by comparing the
 * returned text with tables and single calls.
 */
#include <gtest/gtest.h>

#include "plugins/IntervalNames.h"

TEST(IntervalNames, EachModeNamesItsVoicesWithTheirDirection)
{
    struct Case
    {
        int mode, interval;
        const char* text;
    };
    // In these rows mode 2 counts semitones, so 12 is an octave and 19 is 12 + 7, a fifth more.
    // Mode 0 counts scale steps, where 7 is the octave and a step of n reads as the ordinal n + 1.
    // Zero names no direction.
    const Case cases[] = {
        {2, 7, "Perfect 5th above"},
        {2, -12, "Octave below"},
        {2, 19, "Perfect 5th + oct above"},
        {2, 1, "Min 2nd above"},
        {2, -24, "Octave + oct below"},
        {0, -2, "3rd below"},
        {0, 7, "Octave above"},
        {0, 14, "2 octaves above"},
        {0, 1, "2nd above"},
        // Scale steps past 20 once read "21th" and "23th": they are English ordinals.
        {0, 20, "21st above"},
        {0, -22, "23rd below"},
        {0, 10, "11th above"},
        {0, 11, "12th above"},
        {0, 12, "13th above"},
        {0, 23, "24th above"},
        {0, -13, "14th below"},
        {0, 21, "3 octaves above"},
        {0, -3, "4th below"},
        {1, 3, "Chord tone +3"},
        {1, -2, "Chord tone -2"},
        {1, 0, "Same note"},
        {0, 0, "Unison"},
        {2, 0, "Unison"},
        {5, 0, "Unison"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(intervalName(c.mode, c.interval), c.text) << c.mode << " " << c.interval;
}

TEST(IntervalNames, ChordNamesAreRootAndSuffixOrNoChord)
{
    EXPECT_EQ(chordName(-1, 0), "N.C.");
    EXPECT_EQ(chordName(9, 1), "Am");
    // Root 13 wraps past the octave to 1, C sharp.
    EXPECT_EQ(chordName(13, 9), "C#dim");
    // A negative suffix index gives the bare root.
    EXPECT_EQ(chordName(0, -4), "C");
    EXPECT_EQ(chordName(7, 3), "Gmaj7");
}
