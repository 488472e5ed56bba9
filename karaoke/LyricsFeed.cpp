/*
 * Turns a lyric file and a playback position into what a karaoke view draws. The watch holds the
 * parsed lines with the path and write time they came from, the line search picks an index into
 * them, and the drawing routine paints that one line with its sung words in gold.
 */
#include "karaoke/LyricsFeed.h"

namespace Karaoke
{
int currentLineAt(const Lyrics& lyrics, double position)
{
    int index = -1;
    for (const auto& line : lyrics.lines)
    {
        // The walk ends at the first later start, so lines must be in start order: starts 1, 4 and
        // 9 at position 5 give index 1.
        if (position < line.start)
            break;
        ++index;
    }
    return index;
}

juce::int64 lastWriteTime(const juce::File& file)
{
    return file.existsAsFile() ? file.getLastModificationTime().toMilliseconds() : 0;
}

void LyricFileWatch::follow(const juce::String& path)
{
    const auto time = lastWriteTime(juce::File(path));
    if (path.equalsIgnoreCase(loadedFile) && time == loadedFileTime)
        return;
    loadedFile = path;
    loadedFileTime = time;
    lyrics = readLrc(readTextFile(juce::File(path)));
}

void LyricFileWatch::clear()
{
    loadedFile.clear();
    loadedFileTime = 0;
    lyrics = {};
}

void drawSungLine(juce::Graphics& g, const Line& line, const juce::Font& font, float room, float centreX,
                  int top, int height, double position, juce::Colour later, float minimumWidth)
{
    const float natural = juce::jmax(font.getStringWidthFloat(line.text()), minimumWidth);
    // Width 400 in room 300 gives 0.75.
    const float fit = natural > room ? room / natural : 1.0f;
    if (fit <= 0.0f)
        return;
    const auto used = font.withHeight(font.getHeight() * fit);
    g.setFont(used);
    const float space = used.getStringWidthFloat(" ");
    float x = centreX - fit * natural / 2.0f;
    for (const auto& word : line.words)
    {
        const float width = used.getStringWidthFloat(word.text);
        g.setColour(word.start <= position ? juce::Colour(sungGold) : later);
        g.drawText(word.text, juce::Rectangle<float>(x, (float) top, width + 2.0f, (float) height),
                   juce::Justification::centredLeft, false);
        x += width + space;
    }
}
} // namespace Karaoke
