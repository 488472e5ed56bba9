/*
 * Draws the sung line with its neighbours, or a message in their place. A timer runs update, which
 * polls the feed, has the lyric file followed and works out message, title, time text and line
 * index. paint draws from these stored values and asks neither feed nor engine, so what is to be
 * shown has to pass through update first.
 */
#include "karaoke/LyricsDisplay.h"

#include "app/A11y.h"
#include "app/A11yProxy.h"
#include "app/Lang.h"
#include "karaoke/LyricsEngine.h"

#include <cmath>
#include <limits>

namespace Karaoke
{

namespace
{
int rounded(double x)
{
    return (int) std::lround(x);
}
} // namespace

juce::String makingText(float progress)
{
    return Lang::tr("Making the lyrics ") + juce::String(rounded(100.0 * progress)) + " %";
}

juce::String displayStateText(const Engine* lyricsEngine, const juce::String& song)
{
    // Without an engine the state is none, so the cases below that use the pointer are reached
    // only with an engine.
    const int state = lyricsEngine != nullptr ? lyricsEngine->jobState(song) : (int) Engine::none;
    // Only a song the engine lists has a state other than none.
    switch (state)
    {
        case Engine::none:
            return Lang::tr("Put this song in the Karaoke playlist to make its lyrics.");
        case Engine::waiting:
            return Lang::tr("The lyrics are waiting their turn");
        case Engine::making:
            return makingText(lyricsEngine->jobProgress(song));
        case Engine::failed:
            return lyricsEngine->jobMessage(song);
        default:
            return {};
    }
}

LyricsDisplay::LyricsDisplay(Feed f) : feed(std::move(f))
{
    // Holds because paint fills the whole area with an opaque black first.
    setOpaque(true);
    setTitle(Lang::tr("Lyrics"));
    setWantsKeyboardFocus(false);
    // Neither the display nor a child takes clicks; they go to the component behind it.
    setInterceptsMouseClicks(false, false);
    startTimer(33);
}

LyricsDisplay::~LyricsDisplay() = default;

std::unique_ptr<juce::AccessibilityHandler> LyricsDisplay::createAccessibilityHandler()
{
    return A11y::textHandler(*this,
                             [this]
                             {
                                 // Looked up at each call, so the handler gives the line of the
                                 // last update without being told of changes.
                                 const auto& lines = watch.lyrics.lines;
                                 if (currentIndex >= 0 && currentIndex < (int) lines.size())
                                     return lines[(size_t) currentIndex].text();
                                 return message;
                             });
}

void LyricsDisplay::timerCallback()
{
    update();
}

void LyricsDisplay::update()
{
    const auto song = feed.song();
    position = feed.position();
    juce::String newMessage;
    if (song.isEmpty())
        newMessage = Lang::tr("No song is loaded.");
    else
    {
        const auto* engine = feed.engine();
        const auto lyricFile = engine != nullptr ? engine->lyricsFileFor(song) : juce::String();
        if (lyricFile.isEmpty() || !juce::File(lyricFile).existsAsFile())
        {
            watch.clear();
            newMessage = displayStateText(engine, song);
        }
        else
            watch.follow(lyricFile);
    }
    const auto newTitle = feed.title();
    // Whole seconds are cut, not rounded: 65.9 shows as "1:05". A position below zero counts as 0.
    const int whole = (int) std::floor(juce::jmax(0.0, position));
    const auto newTime = juce::String::formatted("%d:%02d", whole / 60, whole % 60);
    // Has to follow the file step above, as the index must belong to the lyrics that step leaves
    // in place.
    const int newIndex = currentLineAt(watch.lyrics, position);

    if (newMessage == message && newTitle == title && newTime == timeText && newIndex == currentIndex)
    {
        // The word highlight moves within a line.
        if (!watch.lyrics.lines.empty())
            repaint();
        return;
    }
    // Compared before currentIndex is overwritten below, so a line is announced once when it
    // begins and not at every tick.
    if (newIndex != currentIndex && newIndex >= 0 && A11y::screenReaderActive())
        A11y::announce(*this, watch.lyrics.lines[(size_t) newIndex].text(), false);
    message = newMessage;
    title = newTitle;
    timeText = newTime;
    currentIndex = newIndex;
    repaint();
}

int LyricsDisplay::wordsReached() const
{
    if (currentIndex < 0 || currentIndex >= (int) watch.lyrics.lines.size())
        return 0;
    // Words count from their start and stay counted after their end: with starts at 10, 11 and 12
    // and the position at 11.4, the result is 2.
    int n = 0;
    for (const auto& word : watch.lyrics.lines[(size_t) currentIndex].words)
        n += word.start <= position ? 1 : 0;
    return n;
}

void LyricsDisplay::setTextScale(float scale)
{
    textScale = scale;
    repaint();
}

void LyricsDisplay::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::Colour(0xff000000));
    // The limits apply to the height's share alone; the user's scale comes on top. A height of 720
    // at scale 1.5 gives 2 * 1.5 = 3.
    const float s = juce::jlimit(0.6f, 3.0f, (float) h / 360.0f) * textScale;

    // The header grows more slowly than the lyrics and does not go below its 12 point font: s = 2
    // gives 1.6, s = 1 gives 1.
    const float t = juce::jmax(0.8f * s, 1.0f);
    const int rowHeight = juce::jmin(juce::jmax(0, h - 28), rounded(18.0 * t));
    const int width = juce::jmax(0, w - 48);
    g.setColour(juce::Colour(0xff5a5a62));
    g.setFont(juce::Font(12.0f * t));
    g.drawText(title, 24, 14, width, rowHeight, juce::Justification::centredLeft, true);
    g.drawText(timeText, 24, 14, width, rowHeight, juce::Justification::centredRight, true);

    const int bodyTop = 14 + rowHeight;
    const int bodyHeight = juce::jmax(0, h - 28) - rowHeight;
    if (message.isNotEmpty())
    {
        g.setColour(juce::Colour(0xff8a8a92));
        g.setFont(juce::Font(20.0f * s));
        g.drawFittedText(message, 24, bodyTop, width, bodyHeight, juce::Justification::centred, 3);
        return;
    }

    const auto& lines = watch.lyrics.lines;
    const int count = (int) lines.size();
    const int i = currentIndex;
    const float big = 40.0f * s;
    const int rowH = rounded(1.4 * big);
    const int top = bodyTop + (bodyHeight - rowH) / 2;
    // At s = 1 the rows are 56 pixels high and 64 apart, which leaves 8 pixels between neighbours.
    const int step = rounded(1.6 * big);

    if (i - 1 >= 0 && i - 1 < count)
    {
        g.setColour(juce::Colour(0xff4a4a52));
        g.setFont(juce::Font(24.0f * s));
        g.drawFittedText(lines[(size_t) (i - 1)].text(), 24, top - step, width, rowH,
                         juce::Justification::centred, 1);
    }

    const int c = juce::jmax(i, 0);
    if (c < count)
    {
        const bool before = i < 0;
        // Before the first line begins, that line already stands in the middle. Minus infinity as
        // the lit time puts every word's start after it, and the paler colour shows that singing
        // has not begun.
        const double lit = before ? -std::numeric_limits<double>::infinity() : position;
        const auto later = before ? juce::Colour(0x73d8d8dc) : juce::Colour(0xffd8d8dc);
        drawSungLine(g, lines[(size_t) c], juce::Font(big, juce::Font::bold), (float) width,
                     (float) (width / 2 + 24), top, rowH, lit, later);
    }

    if (i == -1 && count > 0)
    {
        const double left = lines[0].start - position;
        if (left > 0.0 && left < 4.0)
        {
            // Counts down in the row of the previous line, which is free before the first one: 3.5
            // seconds left give three marks (4 limited to 3), 1.2 give two and 0.3 gives one.
            const int n = juce::jlimit(1, 3, (int) std::ceil(left));
            juce::String marks;
            for (int k = 0; k < n; ++k)
                marks << juce::String::fromUTF8("\xe2\x97\x8f ");
            g.setColour(juce::Colour(sungGold));
            g.setFont(juce::Font(0.7f * big));
            g.drawText(marks.trimEnd(), 24, top - step, width, rowH, juce::Justification::centred, true);
        }
    }

    if (i + 1 > 0 && i + 1 < count)
    {
        g.setColour(juce::Colour(0xff9a9aa2));
        g.setFont(juce::Font(26.4f * s));
        g.drawFittedText(lines[(size_t) (i + 1)].text(), 24, top + step, width, rowH,
                         juce::Justification::centred, 1);
    }
}
} // namespace Karaoke
