// The media window's transport: selecting and loading songs into the engine's player, the transport
// keys by click and by control index, the end of a song, and Auto Gain.
#include "player/ui/RecorderContent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/RetroPlayer.h"
#include "player/Waveform.h"
#include "setup/FaderMidi.h"

#include <cmath>
#include <utility>

namespace RecorderUi
{
namespace
{
bool samePath(const juce::String& a, const juce::String& b)
{
    return a.equalsIgnoreCase(b);
}

/** The player holds something it can play. */
bool playerIsPlaying(const RetroPlayer& player)
{
    return player.playing.load() && (player.take != nullptr || player.stream != nullptr);
}

juce::Random& shuffleRandom()
{
    thread_local juce::Random random(juce::Time::currentTimeMillis() ^
                                     (juce::int64) juce::Time::getHighResolutionTicks());
    return random;
}

constexpr int autoTargets[] = {-14, -16, -18, -23};
} // namespace

void Content::selectAll()
{
    if (rows.empty())
        return;
    {
        const juce::ScopedValueSetter<bool> quiet(quietSelection, true);
        songsTable->selectRangeOfRows(0, (int) rows.size() - 1, true);
    }
    announcePending = false;
    setStatusText(juce::String((int) rows.size()) + Lang::tr(" songs selected"));
}

bool Content::isSongLoaded() const
{
    return host.player != nullptr && currentSong.isNotEmpty() && playerFile.isNotEmpty() &&
           host.player->stream != nullptr && samePath(host.player->stream->path, playerFile);
}

void Content::announceSelectedSong()
{
    announcePending = false;
    auto* player = host.player;
    if (player == nullptr || songsTable->getNumSelectedRows() != 1)
        return;
    const int row = songsTable->getSelectedRow(0);
    if (row < 0 || row >= (int) rows.size())
        return;
    const auto file = rows[(size_t) row].file;
    if (!samePath(file, currentSong) || !isSongLoaded())
    {
        if (playerIsPlaying(*player))
        {
            showWaveform(file);
            if (!samePath(file, currentSong))
                A11y::announce(Lang::tr("Showing ") + juce::File(file).getFileNameWithoutExtension() +
                                   Lang::tr(". The playing song goes on; Enter or Play plays this one."),
                               false);
        }
        else
            loadSong(file, false);
    }
    else if (!samePath(shownSong, currentSong))
        showWaveform(currentSong);
}

void Content::loadSong(const juce::String& file, bool play)
{
    auto* player = host.player;
    if (player == nullptr || (host.playerBusy && host.playerBusy(juce::File(file), play)))
        return;
    const bool failed = player->stream != nullptr && player->stream->failed.load();
    if (!samePath(file, currentSong) || !isSongLoaded() || failed)
    {
        playerFile = currentSong = file;
        paused = false;
        // The player stops, rewinds and swaps the stream in; the one it held lives on 3000 ms.
        player->loadFile(file);
        applySongGain();
        waveMaker.request(juce::File(file), true);
        showWaveform(file);
        setStatusText(
            Lang::tr("Output: choose \"Media\" in a channel's INPUT (or tick it on top of the input)."));
        songsTable->repaint();
    }
    if (play)
        startPlaying();
}

void Content::showWaveform(const juce::String& file)
{
    shownSong = file;
    const auto detailed = PlayerLib::waveCacheFile(juce::File(file));
    PlayerLib::Waveform waveform;
    if (PlayerLib::readWaveform(detailed, waveform))
    {
        wave.setWaveform(std::move(waveform));
        return;
    }
    if (PlayerLib::readWaveform(detailed.withFileExtension("vlwc"), waveform))
    {
        waveform.coarse = true;
        wave.setWaveform(std::move(waveform));
        waveMaker.request(juce::File(file), true);
        return;
    }
    waveMaker.request(juce::File(file), true);
    wave.showText(Lang::tr("Making the waveform (only the first time)"));
}

void Content::showWaveHint()
{
    wave.showText(Lang::tr("Select a song, press REC, or drop songs here"));
}

void Content::waveformReady(const juce::File& song, bool detailed)
{
    if (samePath(song.getFullPathName(), shownSong) && (detailed || wave.waveform.numPairs() == 0))
        showWaveform(shownSong);
    if (detailed && samePath(song.getFullPathName(), currentSong))
        applySongGain(); // Auto Gain can level the song once its loudness is known
}

void Content::seekShownSong(double seconds)
{
    auto* player = host.player;
    if (player == nullptr)
        return;
    if (samePath(shownSong, currentSong) && isSongLoaded())
        player->seek(seconds);
    else if (shownSong.isNotEmpty() && juce::File(shownSong).existsAsFile())
    {
        loadSong(shownSong, false);
        pendingSeek = juce::jmax(0.0, seconds);
    }
}

void Content::setLoop(bool on)
{
    library.loop = on;
    loopKey.setToggleState(on, juce::dontSendNotification);
    saveLibrary();
    setStatusText(Lang::tr(on ? "Loop playback on" : "Loop playback off"));
}

void Content::showPlayMenu(juce::Component* anchor)
{
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Loop playback"), true, library.loop);
    menu.addSeparator();
    FaderMidi::addLearnItems(menu, "app/mediaPlay", 100);
    auto options = juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    if (anchor != nullptr)
        options = options.withTargetComponent(anchor);
    else
        options = options.withMousePosition();
    menu.showMenuAsync(options,
                       [weak = juce::Component::SafePointer<Content>(this)](int result)
                       {
                           if (weak == nullptr || result == 0)
                               return;
                           if (result == 1)
                               weak->setLoop(!weak->library.loop);
                           else if (result >= 100)
                               FaderMidi::handleLearnMenuResult("app/mediaPlay", result, 100, {});
                       });
}

void Content::triggerControl(int index)
{
    switch (index)
    {
        case 0:
            prevKey.triggerClick();
            break;
        case 1:
            playKey.triggerClick();
            break;
        case 2:
            stopKey.triggerClick();
            break;
        case 3:
            recKey.triggerClick();
            break;
        case 4:
            nextKey.triggerClick();
            break;
        case 5:
            setLoop(!library.loop);
            break;
        case 6:
        {
            const bool wasOn = shuffleKey.getToggleState();
            shuffleKey.setToggleState(!wasOn, juce::dontSendNotification);
            saveView();
            setStatusText(Lang::tr(wasOn ? "Shuffle off" : "Shuffle on"));
            break;
        }
        case 7:
            backKey.triggerClick();
            break;
        case 8:
            forwardKey.triggerClick();
            break;
        default:
            break;
    }
}

void Content::playPause()
{
    auto* player = host.player;
    if (player == nullptr)
        return;
    const int row = songsTable->getNumSelectedRows() > 0 ? songsTable->getSelectedRow(0) : -1;
    const bool inRange = row >= 0 && row < (int) rows.size();
    const bool loaded = isSongLoaded();
    if (loaded && playerIsPlaying(*player) && (!inRange || rows[(size_t) row].file == currentSong))
    {
        player->stop();
        wasPlaying = false;
        paused = true;
        setStatusText(Lang::tr("Paused"));
        return;
    }
    if (inRange && (rows[(size_t) row].file != currentSong || !loaded))
    {
        loadSong(rows[(size_t) row].file, true);
        return;
    }
    startPlaying();
}

void Content::playRelative(int offset)
{
    if (rows.empty())
        return;
    const int count = (int) rows.size();
    int current = -1;
    for (int i = count; --i >= 0;)
        if (rows[(size_t) i].file == currentSong)
        {
            current = i;
            break;
        }
    int target = current + offset;
    if (shuffleKey.getToggleState() && count >= 2)
        do
            target = shuffleRandom().nextInt(count);
        while (target == current);
    if (target < 0 || target >= count)
        return;
    {
        const juce::ScopedValueSetter<bool> quiet(quietSelection, true);
        songsTable->selectRow(target);
    }
    loadSong(rows[(size_t) target].file, true);
}

void Content::startPlaying()
{
    if (!isSongLoaded())
        return;
    host.player->play();
    wasPlaying = true;
    const bool resumed = std::exchange(paused, false);
    if (resumed)
        return;
    const auto key = libraryKey(currentSong);
    const auto song = library.songs.find(key);
    if (song != library.songs.end())
    {
        ++song->second.plays;
        for (auto& r : rows)
            if (r.file == currentSong)
                r.plays = song->second.plays;
        saveLibrary();
    }
    songsTable->repaint();
}

void Content::stopPressed()
{
    auto* player = host.player;
    if (recording && (player == nullptr || !playerIsPlaying(*player)))
    {
        stopRecording();
        return;
    }
    if (player == nullptr)
        return;
    if (playerIsPlaying(*player))
        player->stop();
    else
        player->seek(0.0);
    wasPlaying = false;
    paused = false;
}

double Content::playProgress() const
{
    return isSongLoaded() ? host.player->positionSeconds() : 0.0;
}

juce::String Content::nowPlayingTitle() const
{
    if (!isSongLoaded())
        return {};
    const auto song = library.songs.find(libraryKey(currentSong));
    if (song == library.songs.end())
        return juce::File(currentSong).getFileNameWithoutExtension();
    return song->second.artist.isEmpty() ? song->second.title
                                         : song->second.title + " - " + song->second.artist;
}

juce::String Content::shownSongName() const
{
    if (recording)
        return Lang::tr("Recording");
    if (currentSong.isEmpty())
        return {};
    return juce::File(shownSong).getFileNameWithoutExtension();
}

juce::String Content::rowTitle(int row) const
{
    return row >= 0 && row < (int) rows.size() ? rows[(size_t) row].title : juce::String();
}

bool Content::isRowSelected(int row) const
{
    return songsTable->isRowSelected(row);
}

void Content::selectRow(int row, juce::ModifierKeys mods)
{
    if (row >= 0 && row < (int) rows.size())
        songsTable->selectRowsBasedOnModifierKeys(row, mods, false);
}

void Content::playRow(int row)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    {
        const juce::ScopedValueSetter<bool> quiet(quietSelection, true);
        songsTable->selectRow(row);
    }
    announcePending = false;
    loadSong(rows[(size_t) row].file, true);
}

void Content::selectedRowsChanged(int)
{
    if (!quietSelection)
        announceSelectedSong();
}

void Content::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    playRow(row);
}

void Content::returnKeyPressed(int lastRowSelected)
{
    playRow(lastRowSelected);
}

void Content::deleteKeyPressed(int lastRowSelected)
{
    // No question asked: Undo brings the songs back.
    if (lastRowSelected < 0 || lastRowSelected >= (int) rows.size())
        return;
    const auto files = selectedRows();
    if (currentView == PlayerLib::playlistView)
        removeFromPlaylist(files);
    else
        removeFromLibrary(files);
}

void Content::followTransport()
{
    auto* player = host.player;
    if (player == nullptr || !isSongLoaded())
        return;
    if (pendingSeek >= 0.0)
    {
        if (player->stream->failed.load())
            pendingSeek = -1.0;
        else if (player->lengthSeconds() > 0.0)
        {
            player->seek(pendingSeek);
            pendingSeek = -1.0;
            startPlaying();
        }
    }
    if (player->stream->failed.load() && currentSong != unreadableSong)
    {
        unreadableSong = currentSong;
        setStatusText(Lang::tr("Cannot read \"") + juce::File(currentSong).getFileName() + "\".");
    }
    wave.followPlayhead();
    const bool playing = playerIsPlaying(*player);
    const double length = player->lengthSeconds();
    const bool atEnd = length > 0.0 && player->positionSeconds() >= length - 0.1;
    if (!wasPlaying)
    {
        // Playback started elsewhere (the compact panel, a key command) is followed from here on.
        wasPlaying = playing;
        return;
    }
    if (!playing && atEnd && library.loop)
    {
        player->seek(0.0);
        player->play();
        return;
    }
    wasPlaying = playing;
    if (!playing && atEnd)
        playRelative(1);
}

void Content::showTransportState()
{
    juce::String time, detail, title;
    bool mark = false;
    double progress = 0.0;
    if (recording)
    {
        time = TimeText::minSec(takeSeconds);
        title = Lang::tr("Recording");
        mark = true;
        const double maximum = host.maxRecordSeconds ? host.maxRecordSeconds() : 0.0;
        progress = maximum > 0.0 ? takeSeconds / maximum : 0.0;
    }
    else if (isSongLoaded())
    {
        const double position = host.player->positionSeconds();
        const double length = host.player->lengthSeconds();
        time = TimeText::minSec(position);
        detail = Lang::tr("of ") + TimeText::minSec(length) + "   " + Lang::tr("left ") +
                 TimeText::minSec(juce::jmax(0.0, length - position));
        title = Lang::tr("NOW PLAYING: ") + nowPlayingTitle();
        progress = length > 0.0 ? position / length : 0.0;
    }
    else
        time = TimeText::minSec(0.0);
    const auto info = Lang::tr("REC: ") + recordingSourceText() + "   " + takeFormatText();
    if (time == lcd.time && detail == lcd.detail && title == lcd.title && info == lcd.info &&
        mark == lcd.recording && std::abs(progress - lcd.progress) < 0.002)
        return;
    lcd.time = time;
    lcd.detail = detail;
    lcd.title = title;
    lcd.info = info;
    lcd.recording = mark;
    lcd.progress = progress;
    lcd.repaint();
}

bool Content::songLoudness(const juce::String& file, double& loudness, double& peak)
{
    const auto cached = loudnessCache.find(file);
    if (cached != loudnessCache.end())
    {
        loudness = cached->second.first;
        peak = cached->second.second;
        return loudness > -99.0;
    }
    if (!PlayerLib::readLoudness(juce::File(file), loudness, peak))
        return false;
    loudnessCache[file] = {loudness, peak};
    return loudness > -99.0;
}

void Content::applySongGain()
{
    auto* player = host.player;
    if (player == nullptr)
        return;
    double gainDb = 0.0, loudness = 0.0, peak = 0.0;
    if (library.autoGain && currentSong.isNotEmpty() && songLoudness(currentSong, loudness, peak))
        gainDb = PlayerLib::loudnessGainDb(loudness, peak, library.autoTarget);
    player->secondGain().store(gainDb <= -100.0 ? 0.0f : (float) std::pow(10.0, gainDb * 0.05));
}

void Content::updateAutoGainControls()
{
    autoGainToggle.setToggleState(library.autoGain, juce::dontSendNotification);
    targetButton.setButtonText(autoTargetText());
    targetButton.setDescription(Lang::tr("Target") + " " + autoTargetText());
}

void Content::setAutoGain(bool on)
{
    library.autoGain = on;
    saveLibrary();
    updateAutoGainControls();
    applySongGain();
    songsTable->repaint();
    setStatusText(Lang::tr(on ? "Auto Gain on" : "Auto Gain off"));
}

juce::String Content::autoTargetText() const
{
    return juce::String(juce::roundToInt(library.autoTarget)) + " LUFS";
}

void Content::showAutoTargetMenu(juce::Component* anchor)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Auto Gain target"));
    for (const int target : autoTargets)
        menu.addItem(-target, juce::String(target) + " LUFS", true,
                     juce::roundToInt(library.autoTarget) == target);
    auto options = juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    if (anchor != nullptr)
        options = options.withTargetComponent(anchor);
    menu.showMenuAsync(options,
                       [weak = juce::Component::SafePointer<Content>(this)](int result)
                       {
                           if (weak == nullptr || result <= 0)
                               return;
                           weak->library.autoTarget = -(double) result;
                           weak->saveLibrary();
                           weak->updateAutoGainControls();
                           weak->applySongGain();
                           weak->songsTable->repaint();
                           weak->setStatusText(Lang::tr("Auto Gain target") + " " + weak->autoTargetText());
                       });
}
} // namespace RecorderUi
