#pragma once

#include "karaoke/LyricsFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Karaoke
{
/** The karaoke view of the Lyrics window: the line being sung in large bold type with the words
    already reached in gold, the previous line above it, the next below, and a header with the song
    title and the elapsed time. About thirty times a second it reads the song and position from its
    feed and the song's lyric file through the lyrics engine; while the song has no lyric file it shows
    what the engine is doing with it.

    Thread: message
*/
class LyricsDisplay : public juce::Component, private juce::Timer
{
public:
    explicit LyricsDisplay(Feed feed);
    ~LyricsDisplay() override;

    /** The text size this display draws at (0.5 to 3.0 as its window's buttons step it; 1 at first). */
    void setTextScale(float scale);
    float getTextScale() const noexcept { return textScale; }

    void paint(juce::Graphics& g) override;
    /** Reads as static text: the line being sung, or what the display says instead of lyrics. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    /** Reads the feed and the engine once, as the timer does. */
    void update();

    int currentLine() const noexcept { return currentIndex; }
    const juce::String& stateText() const noexcept { return message; }
    const juce::String& headerTime() const noexcept { return timeText; }
    const Lyrics& shownLyrics() const noexcept { return watch.lyrics; }
    /** Words of the current line drawn in gold. */
    int wordsReached() const;

private:
    float textScale = 1.0f;
    void timerCallback() override;

    Feed feed;
    LyricFileWatch watch;
    juce::String message, title, timeText;
    double position = 0.0;
    int currentIndex = -2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LyricsDisplay)
};

/** What the lyrics engine tells of a song without a lyric file, as the Lyrics window shows it. */
juce::String displayStateText(const Engine* engine, const juce::String& song);
/** The engine's "Making the lyrics 43 %" text of a progress of 0 to 1. */
juce::String makingText(float progress);
} // namespace Karaoke
