// The media window's lyrics views: the Lyrics window, the lyrics editor, the subtitle bar under the
// waveform and the lyrics state of the song list.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "engine/RetroPlayer.h"
#include "karaoke/LyricsEngine.h"

#include <cmath>

namespace RecorderUi
{
void Content::makeLyricsViews()
{
    lyricsChangeCount = Karaoke::Engine::instance().changeCount.load();
    lyricsToggle.onClick = [this] { compactShowLyrics(lyricsToggle.getToggleState()); };
    Karaoke::Feed feed;
    auto full = lyricsFeed(false);
    feed.songFile = std::move(full.songFile);
    feed.playPosition = std::move(full.playPosition);
    subtitleBar.setFeed(std::move(feed));
    subtitleBar.onActiveChanged = [this] { resized(); };
    addChildComponent(subtitleBar);
}

Karaoke::Feed Content::lyricsFeed(bool seek)
{
    Karaoke::Feed feed;
    // The engine knows a song by its library key.
    feed.songFile = [this] { return isSongLoaded() ? libraryKey(playerFile) : juce::String(); };
    feed.songTitle = [this]
    {
        if (!isSongLoaded())
            return juce::String();
        const auto found = library.songs.find(libraryKey(playerFile));
        return found != library.songs.end() && found->second.title.isNotEmpty()
                   ? found->second.title
                   : juce::File(playerFile).getFileNameWithoutExtension();
    };
    feed.playPosition = [this] { return host.player != nullptr ? host.player->positionSeconds() : 0.0; };
    if (seek)
        feed.seekTo = [this](double seconds)
        {
            if (isSongLoaded())
                host.player->seek(seconds);
        };
    return feed;
}

void Content::compactShowLyrics(bool open)
{
    if (open && lyricsWindow == nullptr)
    {
        lyricsWindow = std::make_unique<Karaoke::LyricsWindow>(lyricsFeed(false));
        lyricsWindow->body().onEdit = [this] { showLyricsEditor(); };
        juce::Component::SafePointer<Content> weak(this);
        lyricsWindow->onClose = [weak]
        {
            // Posted: the close comes from inside the window.
            juce::MessageManager::callAsync(
                [weak]
                {
                    if (auto* content = weak.getComponent())
                        content->compactShowLyrics(false);
                });
        };
        setStatusText(Lang::tr("Lyrics window open"));
    }
    else if (!open && lyricsWindow != nullptr)
    {
        lyricsWindow.reset();
        setStatusText(Lang::tr("Lyrics window closed"));
    }
    lyricsToggle.setToggleState(lyricsWindow != nullptr, juce::dontSendNotification);
}

void Content::showLyricsEditor()
{
    if (lyricsEditorWindow != nullptr)
    {
        lyricsEditorWindow->toFront(true);
        return;
    }
    const auto song = isSongLoaded() ? libraryKey(playerFile) : juce::String();
    const auto file = song.isEmpty() ? juce::String() : Karaoke::Engine::instance().lyricsFileFor(song);
    if (file.isEmpty() || !juce::File(file).existsAsFile())
    {
        setStatusText(Lang::tr("This song has no lyrics yet"));
        return;
    }
    lyricsEditorWindow = std::make_unique<Karaoke::LyricsEditorWindow>(lyricsFeed(true), juce::File(file));
    juce::Component::SafePointer<Content> weak(this);
    auto* made = lyricsEditorWindow.get();
    lyricsEditorWindow->onClose = [weak, made]
    {
        juce::MessageManager::callAsync(
            [weak, made]
            {
                if (auto* content = weak.getComponent();
                    content != nullptr && content->lyricsEditorWindow.get() == made)
                    content->lyricsEditorWindow.reset();
            });
    };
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
    const int count = Karaoke::Engine::instance().changeCount.load();
    if (count == lyricsChangeCount)
        return;
    lyricsChangeCount = count;
    songsTable->repaint();
}

juce::String Content::lyricsSuffix(const juce::String& file) const
{
    const auto& engine = Karaoke::Engine::instance();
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
