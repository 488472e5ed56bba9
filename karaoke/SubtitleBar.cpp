/*
 * Follows the song on a timer and shows either the line being sung or a short state text. The
 * timer runs only while the parent is showing; each tick reads the feed and engine, refreshes the
 * cached lyric lines, reports a change of activity and repaints if needed. Painting uses only what
 * the last update stored, so it never queries the engine.
 */
#include "karaoke/SubtitleBar.h"

#include "app/Lang.h"
#include "karaoke/LyricsDisplay.h"
#include "karaoke/LyricsEngine.h"

namespace Karaoke
{
SubtitleBar::SubtitleBar()
{
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
    followOwner();
}

SubtitleBar::~SubtitleBar() = default;

void SubtitleBar::setFeed(Feed newFeed)
{
    feed = std::move(newFeed);
}

void SubtitleBar::followOwner()
{
    // The owner shows the bar only once a tick found it active, so the owner's showing counts, not the
    // bar's own.
    const auto* owner = getParentComponent();
    const bool ownerShowing = owner != nullptr && owner->isShowing();
    // Already in the right state: repeated notices from the owner watch neither restart the timer
    // nor force another update.
    if (ownerShowing == isTimerRunning())
        return;
    if (!ownerShowing)
    {
        stopTimer();
        return;
    }
    // About 15 updates a second; the direct update spares the first one the 66 ms wait.
    startTimer(66);
    update();
}

void SubtitleBar::timerCallback()
{
    update();
}

void SubtitleBar::update()
{
    const auto song = feed.song();
    position = feed.position();
    bool newActive = false;
    juce::String newMessage;
    if (auto* lyricsEngine = feed.engine(); song.isNotEmpty() && lyricsEngine != nullptr)
    {
        auto& engine = *lyricsEngine;
        const auto lyricFile = engine.lyricsFileFor(song);
        if (lyricFile.isEmpty() || !juce::File(lyricFile).existsAsFile())
        {
            // Drops the lines of an earlier song, which would otherwise be drawn in place of the
            // state text.
            watch.clear();
            const int state = engine.jobState(song);
            newActive = state != Engine::none;
            if (state == Engine::waiting)
                newMessage = Lang::tr("The lyrics are waiting their turn");
            else if (state == Engine::making)
            {
                // The engine's own text (a model download, say) says more than a percentage.
                newMessage = engine.jobMessage(song);
                if (newMessage.isEmpty())
                    newMessage = makingText(engine.jobProgress(song));
            }
            else if (state == Engine::failed)
                newMessage = engine.jobMessage(song);
        }
        else
        {
            newActive = true;
            watch.follow(lyricFile);
        }
    }
    const int newIndex = currentLineAt(watch.lyrics, position);
    if (newActive != active)
    {
        // Set before the callback, so an owner reading it there sees the new value.
        active = newActive;
        if (onActiveChanged)
            onActiveChanged();
    }
    // With lines loaded every tick repaints, since words turn gold while the line index stays the
    // same. The index starts at -2, which the search never returns, so the first update always
    // repaints.
    if (newIndex != currentIndex || newMessage != message || !watch.lyrics.lines.empty())
    {
        currentIndex = newIndex;
        message = newMessage;
        repaint();
    }
}

void SubtitleBar::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll(juce::Colour(0xff000000));
    const auto& lines = watch.lyrics.lines;
    if (currentIndex >= 0 && currentIndex < (int) lines.size())
    {
        // The room leaves 12 pixels on each side; the minimum width of 1 makes a bar 24 pixels
        // wide or less draw nothing, even for an empty line.
        drawSungLine(g, lines[(size_t) currentIndex], juce::Font(0.5f * (float) h, juce::Font::bold),
                     (float) (w - 24), (float) w / 2.0f, 0, h, position, juce::Colour(0xffe8e8ec), 1.0f);
        return;
    }
    if (message.isEmpty())
        return;
    g.setColour(juce::Colour(0xff9a9aa2));
    g.setFont(juce::Font(14.0f));
    g.drawFittedText(message, 12, 4, juce::jmax(0, w - 24), juce::jmax(0, h - 8),
                     juce::Justification::centred, 1);
}
} // namespace Karaoke
