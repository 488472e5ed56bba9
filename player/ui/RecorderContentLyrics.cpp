// The media window's lyrics views: its LYRICS switch (the player windows keep the Lyrics window and the
// lyrics editor), the subtitle bar under the waveform and the lyrics state of the song list.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "engine/RetroPlayer.h"
#include "karaoke/LyricsEngine.h"

#include <cmath>

namespace RecorderUi
{
void Content::makeLyricsViews()
{
    lyricsChangeCount = lyrics.changeCount.load();
    lyricsToggle.onClick = [this] { compactShowLyrics(lyricsToggle.getToggleState()); };
    Karaoke::Feed feed;
    auto full = lyricsFeed(false);
    feed.songFile = std::move(full.songFile);
    feed.playPosition = std::move(full.playPosition);
    feed.lyricsEngine = std::move(full.lyricsEngine);
    subtitleBar.setFeed(std::move(feed));
    subtitleBar.onActiveChanged = [this] { resized(); };
    addChildComponent(subtitleBar);
    updateLyricsToggle();
}

Karaoke::Feed Content::lyricsFeed(bool seek)
{
    return windows.lyricsFeed(seek);
}

void Content::compactShowLyrics(bool open)
{
    windows.showLyrics(open);
    // A switch the model already had sends no change: the toggle still shows it.
    updateLyricsToggle();
}

void Content::lyricsShownChanged()
{
    updateLyricsToggle();
}

void Content::updateLyricsToggle()
{
    lyricsToggle.setToggleState(model.lyricsShown(), juce::dontSendNotification);
}

void Content::showLyricsEditor()
{
    windows.showLyricsEditor();
}

void Content::layoutSubtitleBar()
{
    subtitleBar.setVisible(subtitleBar.active);
    if (!subtitleBar.active)
        return;
    auto area = wave.getBounds();
    const int bar = juce::jmin(34, area.getHeight() / 2);
    subtitleBar.setBounds(area.removeFromBottom(bar));
    area.removeFromBottom(juce::jmin(4, area.getHeight()));
    wave.setBounds(area);
}

void Content::followLyricsEngine()
{
    const int count = lyrics.changeCount.load();
    if (count == lyricsChangeCount)
        return;
    lyricsChangeCount = count;
    songsTable->repaint();
}

juce::String Content::lyricsSuffix(const juce::String& file) const
{
    const auto& engine = lyrics;
    const auto key = libraryKey(file);
    switch (engine.jobState(key))
    {
        case Karaoke::Engine::waiting:
            return Lang::tr("  (lyrics: waiting)");
        case Karaoke::Engine::making:
            return Lang::tr("  (lyrics: ") +
                   juce::String((int) std::lround(100.0 * engine.jobProgress(key))) + " %)";
        case Karaoke::Engine::done:
            return Lang::tr("  (lyrics ready)");
        case Karaoke::Engine::failed:
            return Lang::tr("  (lyrics failed)");
        default:
            return {};
    }
}
} // namespace RecorderUi
