#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Timed lyrics of songs. Thread: any */
namespace Karaoke
{
/** One sung word. */
struct Word
{
    /** As shown, without surrounding white space. */
    juce::String text;
    /** Seconds from the start of the song. */
    double start = 0.0;
    double end = 0.0;
};

/** One lyric line. */
struct Line
{
    double start = 0.0;
    double end = 0.0;
    std::vector<Word> words;

    /** The words' texts joined with single blanks. */
    juce::String text() const;
};

/** The lyrics of one song. */
struct Lyrics
{
    juce::String title;
    juce::String artist;
    /** False while the lyrics cover only the first part of a song. */
    bool complete = true;
    std::vector<Line> lines;
};

/** Reads a time of the form minutes ":" seconds ("1:05.5" is 65.5 seconds). The minutes are decimal
    digits, the seconds digits and points (reading stops at a second point); false, and seconds
    untouched, for anything else. */
bool parseTimeText(const juce::String& text, double& seconds);
} // namespace Karaoke
