#pragma once

#include "karaoke/Lyrics.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace Karaoke
{
class Engine;

/** What a lyrics view reads of the media player and how it moves playback. Any callback may be empty:
    it then gives the empty string or position 0, or does nothing. Thread: message */
struct Feed
{
    /** The loaded song as the lyrics engine knows it (its library path); empty without a song. */
    std::function<juce::String()> songFile;
    /** The library's title of the song, else its file name without extension. */
    std::function<juce::String()> songTitle;
    /** Seconds into the loaded song. */
    std::function<double()> playPosition;
    /** Moves playback of the loaded song without starting or stopping it. */
    std::function<void(double seconds)> seekTo;
    /** The lyrics engine that knows the song's lyric file and job; without one the view knows neither. */
    std::function<Engine*()> lyricsEngine;

    juce::String song() const { return songFile ? songFile() : juce::String(); }
    juce::String title() const { return songTitle ? songTitle() : juce::String(); }
    double position() const { return playPosition ? playPosition() : 0.0; }
    Engine* engine() const { return lyricsEngine ? lyricsEngine() : nullptr; }
    void seek(double seconds) const
    {
        if (seekTo)
            seekTo(seconds);
    }
};

/** The line being sung at a position: the last line whose start is not after it, walking from the first
    line; -1 before the first line or without lines. */
int currentLineAt(const Lyrics& lyrics, double position);

/** A file's last-write time in milliseconds since 1970, 0 when it cannot be read. */
juce::int64 lastWriteTime(const juce::File& file);

/** The lines of a song's lyric file, read again only when the path (ignoring case) or the file's
    last-write time changes, so a file the engine makes or the editor saves shows on the next tick.
    Thread: message */
struct LyricFileWatch
{
    Lyrics lyrics;
    juce::String loadedFile;
    juce::int64 loadedFileTime = 0;

    /** Follows an existing lyric file. */
    void follow(const juce::String& path);
    /** No file: no lines. */
    void clear();
};

/** Draws one line word by word in a row, the words reached by the position in gold and the others in
    `later`: the font is shrunk by the fit factor when the whole line is wider than `room`, and the line
    is centred on `centreX`. Thread: message */
void drawSungLine(juce::Graphics& g, const Line& line, const juce::Font& font, float room, float centreX,
                  int top, int height, double position, juce::Colour later, float minimumWidth = 0.0f);

/** The gold of sung words. */
constexpr juce::uint32 sungGold = 0xffffd75a;
} // namespace Karaoke
