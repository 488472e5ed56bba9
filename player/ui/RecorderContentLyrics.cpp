// The media window's lyrics views: its LYRICS switch (the player windows keep the Lyrics window), the
// lyrics editor, the subtitle bar under the waveform and the lyrics state of the song list.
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
    updateLyricsToggle();
}

void Content::updateLyricsToggle()
{
    lyricsToggle.setToggleState(lyricsWindow() != nullptr, juce::dontSendNotification);
}

void Content::showLyricsEditor()
{
    if (lyricsEditorWindow != nullptr)
    {
        lyricsEditorWindow->toFront(true);
        return;
    }
    const auto song = isSongLoaded() ? libraryKey(model.playerFile()) : juce::String();
    const auto file = song.isEmpty() ? juce::String() : lyrics.lyricsFileFor(song);
    if (file.isEmpty() || !juce::File(file).existsAsFile())
    {
        setStatusText(Lang::tr("This song has no lyrics yet"));
        if (song.isNotEmpty())
            offerLyrics(model.playerFile());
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

void Content::offerLyrics(const juce::String& songFile)
{
    // An LRC file of the song's name beside it is offered by its name; it is not taken unasked, since
    // the lyrics the program shows are the ones in its own lyrics folder.
    const juce::File song(songFile);
    juce::File beside;
    for (const auto& sibling : song.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*",
                                                                        juce::File::FollowSymlinks::no))
        if (sibling.getFileNameWithoutExtension() == song.getFileNameWithoutExtension() &&
            sibling.getFileExtension().equalsIgnoreCase(".lrc"))
            beside = sibling;

    auto* alert = new juce::AlertWindow(Lang::tr("Lyrics"),
                                        Lang::tr("This song has no lyrics yet. Make them from the song's "
                                                 "singing, or import an LRC file."),
                                        juce::MessageBoxIconType::NoIcon, this);
    alert->setName("No lyrics");
    alert->addButton(Lang::tr("Make Lyrics"), 1);
    if (beside.existsAsFile())
        alert->addButton(Lang::tr("Use ") + beside.getFileName(), 2,
                         juce::KeyPress(juce::KeyPress::returnKey));
    alert->addButton(Lang::tr("Import LRC File..."), 3);
    alert->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    if (auto* shown = lyricsWindow(); shown != nullptr && shown->isShowing())
    {
        // Over the Lyrics window, where its Edit button was pressed.
        alert->setAlwaysOnTop(shown->isAlwaysOnTop());
        alert->centreAroundComponent(shown, alert->getWidth(), alert->getHeight());
    }
    alert->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [weak = juce::Component::SafePointer<Content>(this), songFile, beside](int result)
            {
                auto* content = weak.getComponent();
                if (content == nullptr || result == 0)
                    return;
                if (result == 2)
                {
                    if (content->importLyrics(songFile, beside))
                        content->showLyricsEditor();
                    return;
                }
                if (result == 3)
                {
                    const auto folder = juce::File(songFile).getParentDirectory();
                    content->fileChooser = std::make_unique<juce::FileChooser>(Lang::tr("Import LRC File..."),
                                                                               folder, "*.lrc;*.LRC");
                    content->fileChooser->launchAsync(
                        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                        [weak, songFile](const juce::FileChooser& chooser)
                        {
                            auto* c = weak.getComponent();
                            const auto chosen = chooser.getResult();
                            if (c != nullptr && chosen.existsAsFile() && c->importLyrics(songFile, chosen))
                                c->showLyricsEditor();
                        });
                    return;
                }
                const auto key = content->libraryKey(songFile);
                auto* karaoke = content->karaokePlaylist();
                if (karaoke != nullptr && !karaoke->items.contains(key))
                {
                    karaoke->items.add(key);
                    content->saveLibrary();
                    content->rebuildSidebar();
                    content->refreshSongs({});
                }
                else
                    content->lyrics.makeAgain(key);
                content->setStatusText(
                    Lang::tr("The lyrics are being made: the song is in the Karaoke playlist."));
            }),
        true);
}

bool Content::importLyrics(const juce::String& songFile, const juce::File& lrc)
{
    const auto key = libraryKey(songFile);
    const auto found = library.songs.find(key);
    const auto title = found != library.songs.end() && found->second.title.isNotEmpty()
                           ? found->second.title
                           : juce::File(songFile).getFileNameWithoutExtension();
    lyrics.setLibraryFolder(playerFolder());
    if (!lyrics.importLyrics({key, songFile, title}, lrc))
    {
        setStatusText(Lang::tr("No timed lyrics in ") + lrc.getFileName());
        return false;
    }
    setStatusText(Lang::tr("Lyrics taken from ") + lrc.getFileName());
    return true;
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
