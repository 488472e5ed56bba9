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

/** A time as LRC writes it, "mm:ss.hh" (hundredths rounded half away from zero; negative times as
    00:00.00; the minutes take as many digits as they need). */
juce::String lrcTimeText(double seconds);

/** The LRC text of the lyrics, one line per lyric line with a time for every word, lines ended by a
    line feed. "<", ">" and "&" of titles and words are written as "&lt;", "&gt;" and "&amp;", so a word
    holding them reads back as the same word. */
juce::String writeLrc(const Lyrics& lyrics);

/** Reads LRC text, plain or with word times; never fails: what it does not understand it skips. */
Lyrics readLrc(const juce::String& text);

/** Writes an LRC or cache file as UTF-8 with CR LF line ends, replacing the file in one step; false
    (the file as it was) when it could not be written. */
bool writeTextFile(const juce::File& file, const juce::String& text);

/** A lyrics text file's content: UTF-16 with its byte-order mark, else UTF-8 (a mark skipped) when the
    bytes are UTF-8, else one character per byte. A missing or unreadable file reads as empty. */
juce::String readTextFile(const juce::File& file);
} // namespace Karaoke
