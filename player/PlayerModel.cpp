/*
 * Joins the library record, its undo steps and the one player's transport, and tells the listeners
 * when either side changes. Edits take a snapshot first, change the record and then save, which
 * writes the folder and notifies. Playback goes through loadSong and startPlaying, while tick,
 * called repeatedly, compares the player's state with the one remembered in wasPlaying to carry
 * out waiting seeks, looping and the move to the next song. The player may be null; no song then
 * counts as loaded.
 */
#include "player/PlayerModel.h"

#include "engine/RetroPlayer.h"
#include "player/PlayerView.h"
#include "player/PlayerWork.h"

#include <algorithm>
#include <utility>

namespace PlayerLib
{
namespace
{
/** The player's stream names a path as the model handed it; a path's letter case may differ when a
    file was chosen twice by different routes. */
bool samePath(const juce::String& a, const juce::String& b)
{
    return a.equalsIgnoreCase(b);
}

juce::Random& shuffleRandom()
{
    // One generator per thread, seeded at its first use there.
    thread_local juce::Random random(juce::Time::currentTimeMillis() ^
                                     (juce::int64) juce::Time::getHighResolutionTicks());
    return random;
}
} // namespace

PlayerModel::PlayerModel(RetroPlayer* player, EngineText texts)
    : retroPlayer(player), tr(std::move(texts)), sharedView(std::make_unique<PlayerView>()),
      backgroundWork(std::make_unique<PlayerWork>(*this))
{
}

PlayerModel::~PlayerModel()
{
    // The work's threads end before the record they fill goes.
    backgroundWork.reset();
}

void PlayerModel::addListener(Listener* listener)
{
    // A null or already known listener is ignored, so nobody is told twice.
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void PlayerModel::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void PlayerModel::tellListeners(const std::function<void(Listener&)>& tell)
{
    // A copy: a listener may leave while it is told.
    const auto told = listeners;
    // Each pointer is looked up again in the live list, because an earlier listener may have
    // removed it, perhaps while being destroyed. One added during the round is first told at the
    // next.
    for (auto* listener : told)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            tell(*listener);
}

void PlayerModel::notifyLibrary()
{
    // Counted up before anyone is told, so a listener that reads the count sees the new value.
    ++changes;
    tellListeners([](Listener& listener) { listener.libraryChanged(); });
}

void PlayerModel::notifyTransport()
{
    tellListeners([](Listener& listener) { listener.transportChanged(); });
}

void PlayerModel::say(const juce::String& text)
{
    tellListeners([&text](Listener& listener) { listener.transportSaid(text); });
}

void PlayerModel::open(const juce::File& folder)
{
    playerFolder = folder;
    // A copy cut off by the end of the last run is of no use: the import that made it reports it failed.
    if (folder.isDirectory())
        for (const auto& part :
             folder.findChildFiles(juce::File::findFiles, false, ".*.part", juce::File::FollowSymlinks::no))
            part.deleteFile();

    record.load(folder);
    opened = true;
    clearUndoHistory();
    // Also decides the save below: a playlist added here is not in the folder's record yet.
    bool hasKaraoke = false;
    for (const auto& playlist : record.playlists)
        hasKaraoke = hasKaraoke || playlist.name.equalsIgnoreCase("Karaoke");
    if (!hasKaraoke)
        record.playlists.push_back({"Karaoke", {}});
    // The songs in the folder are known at once, so a key command can play them without a window.
    if (checkPlayerFolder(record, folder) || !hasKaraoke)
        record.save(folder);
    notifyLibrary();
}

void PlayerModel::ensureOpen(const juce::File& folder)
{
    // Opening the same folder again would load the record anew and drop the undo steps.
    if (!opened || folder != playerFolder)
        open(folder);
}

juce::String PlayerModel::keyFor(const juce::String& file) const
{
    return libraryKey(playerFolder, juce::File(file));
}

juce::Result PlayerModel::save()
{
    const auto saved = record.save(playerFolder);
    // A successful save clears the last error; listeners are told after a failed one too, as the
    // record in memory has changed either way.
    lastSaveError = saved.failed() ? saved.getErrorMessage() : juce::String();
    notifyLibrary();
    return saved;
}

bool PlayerModel::addRecording(const juce::File& file)
{
    if (!file.existsAsFile())
        return false;
    const auto key = keyFor(file.getFullPathName());
    // A song once taken out of the library may come back as a recording, so its removed mark goes
    // first. Details already held for the key stay as they are.
    record.removed.removeString(key);
    if (record.songs.find(key) == record.songs.end())
    {
        SongInfo song;
        song.title = file.getFileNameWithoutExtension();
        song.added = juce::Time::currentTimeMillis();
        record.songs[key] = song;
    }
    // New recordings go to the top of the order; one already listed keeps its place.
    if (!record.order.contains(key))
        record.order.insert(0, key);
    save();
    return true;
}

int PlayerModel::addToPlaylist(const juce::String& playlistName, const juce::StringArray& files,
                               const juce::String& label)
{
    // Checked before pushUndo, so an unknown playlist leaves no step and does not clear the redo
    // steps. When every file is already in the playlist, the step is still made and the result is
    // 0.
    if (findPlaylist(record, playlistName) == nullptr)
        return -1;
    pushUndo(label, false);
    auto* playlist = findPlaylist(record, playlistName);
    int added = 0;
    for (const auto& file : files)
        if (const auto key = keyFor(file); !playlist->items.contains(key))
        {
            playlist->items.add(key);
            ++added;
        }
    save();
    return added;
}

void PlayerModel::pushUndo(const juce::String& label, bool withTags)
{
    // The snapshot holds the state before the edit, so this must be called before the record is
    // changed. A new edit also ends the chance to redo, and beyond maxUndoSteps the oldest step is
    // dropped.
    undoStack.push_back(takeSnapshot(record, label, withTags));
    redoStack.clear();
    if (undoStack.size() > maxUndoSteps)
        undoStack.erase(undoStack.begin());
}

bool PlayerModel::takeStep(std::vector<LibrarySnapshot>& from, std::vector<LibrarySnapshot>& to,
                           juce::String& label)
{
    // A take that records keeps the library as it is: the take joins the record when it ends.
    if (from.empty() || backgroundWork->isTakeRunning())
        return false;
    auto taken = std::move(from.back());
    from.pop_back();
    // The present state goes to the other stack before it is overwritten, with the same label and
    // tag setting, so the step can be taken back the other way.
    to.push_back(takeSnapshot(record, taken.label, taken.withTags));
    restoreSnapshot(record, taken);
    label = taken.label;
    save();
    return true;
}

bool PlayerModel::undo(juce::String& label)
{
    return takeStep(undoStack, redoStack, label);
}

bool PlayerModel::redo(juce::String& label)
{
    return takeStep(redoStack, undoStack, label);
}

void PlayerModel::clearUndoHistory()
{
    undoStack.clear();
    redoStack.clear();
}

juce::String PlayerModel::undoLabel() const
{
    return undoStack.empty() ? juce::String() : undoStack.back().label;
}

juce::String PlayerModel::redoLabel() const
{
    return redoStack.empty() ? juce::String() : redoStack.back().label;
}

juce::String PlayerModel::oldestUndoLabel() const
{
    return undoStack.empty() ? juce::String() : undoStack.front().label;
}

bool PlayerModel::isSongLoaded() const
{
    // The stream's path is compared because the player can be given another file without this
    // model. The comparison uses handedFile, not chosenSong: after a rename the stream still
    // carries the old path.
    return retroPlayer != nullptr && chosenSong.isNotEmpty() && handedFile.isNotEmpty() &&
           retroPlayer->stream != nullptr && samePath(retroPlayer->stream->path, handedFile);
}

bool PlayerModel::isPlaying() const
{
    // A running take counts as playing even without a stream, so this can be true while
    // isSongLoaded is false.
    return retroPlayer != nullptr && retroPlayer->playing.load() &&
           (retroPlayer->take != nullptr || retroPlayer->stream != nullptr);
}

bool PlayerModel::loadFailed() const
{
    return isSongLoaded() && retroPlayer->stream->failed.load();
}

bool PlayerModel::loadSong(const juce::String& file, bool play)
{
    if (retroPlayer == nullptr || (playerBusy && playerBusy(juce::File(file), play)))
        return false;
    const bool failed = retroPlayer->stream != nullptr && retroPlayer->stream->failed.load();
    bool handed = false;
    // A song already in the player is not loaded again and keeps its position; one whose stream
    // failed is handed over once more. The result tells whether the file was handed over, not
    // whether it plays.
    if (!samePath(file, chosenSong) || !isSongLoaded() || failed)
    {
        handedFile = chosenSong = file;
        paused = false;
        pendingSeek = -1.0;
        // The loaded song is the selected one, so Play after it plays this song and no other.
        if (!sharedView->selection.contains(file))
            sharedView->selection = juce::StringArray(file);
        // The player stops, rewinds and swaps the stream in; the one it held lives on 3000 ms.
        retroPlayer->loadFile(file);
        handed = true;
        notifyTransport();
    }
    if (play)
        startPlaying();
    return handed;
}

void PlayerModel::startPlaying()
{
    if (!isSongLoaded())
        return;
    retroPlayer->play();
    wasPlaying = true;
    // Going on after a pause is not a new play: only a start without a preceding pause raises the
    // count and saves.
    const bool resumed = std::exchange(paused, false);
    notifyTransport();
    if (resumed)
        return;
    const auto song = record.songs.find(keyFor(chosenSong));
    if (song != record.songs.end())
    {
        ++song->second.plays;
        save();
    }
}

void PlayerModel::pause()
{
    if (!isSongLoaded() || !isPlaying())
        return;
    retroPlayer->stop();
    // Cleared so that followTransport does not take a pause within the last 0.1 s of a song for
    // its end.
    wasPlaying = false;
    paused = true;
    notifyTransport();
}

void PlayerModel::stop()
{
    if (retroPlayer == nullptr)
        return;
    // The first call stops playback, a second one rewinds. Unlike pause, paused is cleared, so the
    // next start counts as a play.
    if (isPlaying())
        retroPlayer->stop();
    else
        retroPlayer->seek(0.0);
    wasPlaying = false;
    paused = false;
    notifyTransport();
}

void PlayerModel::seek(double seconds)
{
    if (isSongLoaded())
        retroPlayer->seek(seconds);
}

void PlayerModel::playFrom(const juce::String& file, double seconds)
{
    // The loaded song only jumps, and stays stopped if it was. Another song is loaded without
    // playing; followTransport seeks and starts it once its length is known.
    if (samePath(file, chosenSong) && isSongLoaded())
    {
        retroPlayer->seek(seconds);
        return;
    }
    loadSong(file, false);
    seekWhenReady(seconds);
}

void PlayerModel::seekWhenReady(double seconds)
{
    // Negative means that no seek waits, so the position is held at 0 or above.
    if (isSongLoaded())
        pendingSeek = juce::jmax(0.0, seconds);
}

void PlayerModel::forgetSong(const juce::String& file)
{
    if (!samePath(file, chosenSong) || retroPlayer == nullptr)
        return;
    // Must come before the names are cleared, as isSongLoaded needs them. If the player holds
    // another file by now, that one is left alone.
    if (isSongLoaded())
        retroPlayer->unload();
    chosenSong = handedFile = {};
    paused = false;
    pendingSeek = -1.0;
    notifyTransport();
}

void PlayerModel::songRenamed(const juce::String& from, const juce::String& to)
{
    // handedFile keeps the old path on purpose: it has to match the open stream, or the song would
    // no longer count as loaded.
    if (chosenSong == from)
    {
        chosenSong = to;
        notifyTransport();
    }
}

void PlayerModel::adoptPlayerSong(const juce::String& file)
{
    if (retroPlayer == nullptr || file.isEmpty() || retroPlayer->stream == nullptr ||
        retroPlayer->stream->path != file)
        return;
    // Takes over what the player already holds without loading it; playback goes on undisturbed
    // and no play is counted.
    chosenSong = handedFile = file;
    wasPlaying = retroPlayer->playing.load();
    notifyTransport();
}

double PlayerModel::position() const
{
    return isSongLoaded() ? retroPlayer->positionSeconds() : 0.0;
}

double PlayerModel::length() const
{
    return isSongLoaded() ? retroPlayer->lengthSeconds() : 0.0;
}

juce::String PlayerModel::nowPlayingTitle() const
{
    if (!isSongLoaded())
        return {};
    const auto song = record.songs.find(keyFor(chosenSong));
    if (song == record.songs.end())
        return juce::File(chosenSong).getFileNameWithoutExtension();
    return song->second.artist.isEmpty() ? song->second.title
                                         : song->second.title + " - " + song->second.artist;
}

void PlayerModel::setLoop(bool on)
{
    // Loop is part of the record and written with it, whereas shuffle is only a member here and is
    // not saved.
    record.loop = on;
    save();
    notifyTransport();
    say(on ? tr("Loop playback on") : tr("Loop playback off"));
}

void PlayerModel::setShuffle(bool on)
{
    shuffleOn = on;
    notifyTransport();
    say(on ? tr("Shuffle on") : tr("Shuffle off"));
}

void PlayerModel::setLyricsShown(bool shown)
{
    if (shown == lyricsOn)
        return;
    lyricsOn = shown;
    tellListeners([](Listener& listener) { listener.lyricsShownChanged(); });
}

void PlayerModel::setQueue(const juce::StringArray& files)
{
    queuedFiles = files;
    // Tells a queue set to empty from one never set: the first stays empty, the second falls back
    // to all songs of the library.
    queueSet = true;
}

juce::StringArray PlayerModel::queue() const
{
    if (queueSet)
        return queuedFiles;
    juce::StringArray files;
    for (const auto& row : buildRows(record, playerFolder, allSongs, {}, {}))
        files.add(row.file);
    return files;
}

juce::String PlayerModel::relativeSong(int offset) const
{
    const auto files = queue();
    const int count = files.size();
    if (count == 0)
        return {};
    int current = -1;
    // Searched from the end, so a song listed twice counts at its last place: in A, B, A, C the
    // next after A is C.
    for (int i = count; --i >= 0;)
        if (files[i] == chosenSong)
        {
            current = i;
            break;
        }
    int target = current + offset;
    // With shuffle the offset plays no part, so previous is random too. At least two entries are
    // needed, or a lone current song would be drawn for ever.
    if (shuffleOn && count >= 2)
        do
            target = shuffleRandom().nextInt(count);
        while (target == current);
    // There is no wrap-around: the last song has no next. When the current song is not in the
    // queue, +1 gives the first entry and -1 gives none.
    return target >= 0 && target < count ? files[target] : juce::String();
}

bool PlayerModel::playRelative(int offset)
{
    const auto file = relativeSong(offset);
    if (file.isEmpty())
        return false;
    loadSong(file, true);
    return true;
}

juce::String PlayerModel::selectedSong() const
{
    return sharedView->selection.isEmpty() ? juce::String() : sharedView->selection[0];
}

void PlayerModel::playPause()
{
    const auto selected = selectedSong();
    const bool loaded = isSongLoaded();
    // The selection goes first: a selected song that is not the loaded one starts at once, even
    // while another plays.
    const bool other = selected.isNotEmpty() && (!samePath(selected, chosenSong) || !loaded);
    if (other)
    {
        loadSong(selected, true);
        return;
    }
    if (loaded && isPlaying())
    {
        pause();
        say(tr("Paused"));
        return;
    }
    if (loaded)
    {
        startPlaying();
        return;
    }
    // Indexing an empty StringArray gives an empty string, so an empty queue simply plays nothing.
    const auto song = chosenSong.isNotEmpty() ? chosenSong : queue()[0];
    if (song.isNotEmpty())
        loadSong(song, true);
}

bool PlayerModel::runControl(int index)
{
    constexpr double skipSeconds = 5.0;
    // True means that the index is a known control, not that it had an effect: next at the end of
    // the queue still answers true.
    switch (index)
    {
        case 0:
            playRelative(-1);
            return true;
        case 1:
            playPause();
            return true;
        case 2:
            stop();
            return true;
        case 4:
            playRelative(1);
            return true;
        case 5:
            setLoop(!loop());
            return true;
        case 6:
            setShuffle(!shuffle());
            return true;
        case 7:
        case 8:
            seek(position() + (index == 7 ? -skipSeconds : skipSeconds));
            return true;
        default:
            return false;
    }
}

PlayerModel::Step PlayerModel::tick()
{
    const auto step = followTransport();
    // Once for each song that fails, not at every step.
    if (loadFailed() && chosenSong != unreadableSong)
    {
        unreadableSong = chosenSong;
        say(tr("Cannot read \"") + juce::File(chosenSong).getFileName() + "\".");
    }
    // The next song has already been asked for when the caller receives ended.
    if (step == Step::ended)
        playRelative(1);
    return step;
}

PlayerModel::Step PlayerModel::followTransport()
{
    if (retroPlayer == nullptr || !isSongLoaded())
        return Step::none;
    auto step = Step::none;
    if (pendingSeek >= 0.0)
    {
        // A stream that failed will not become ready, so the seek is dropped instead of waiting
        // on.
        if (retroPlayer->stream->failed.load())
            pendingSeek = -1.0;
        else if (retroPlayer->lengthSeconds() > 0.0)
        {
            retroPlayer->seek(pendingSeek);
            pendingSeek = -1.0;
            startPlaying();
            step = Step::seekDone;
        }
    }
    const bool playing = isPlaying();
    const double songLength = retroPlayer->lengthSeconds();
    // The 0.1 s margin lets a 200 s song count as finished from 199.9 s; a length still unknown
    // never does.
    const bool atEnd = songLength > 0.0 && retroPlayer->positionSeconds() >= songLength - 0.1;
    if (!wasPlaying)
    {
        // Playback started elsewhere (a view, a key command) is followed from here on.
        wasPlaying = playing;
        return step;
    }
    if (!playing && atEnd && record.loop)
    {
        // The player is started directly, so a repeat adds no play. wasPlaying stays true, which
        // lets the next end be noticed as well.
        retroPlayer->seek(0.0);
        retroPlayer->play();
        return Step::looped;
    }
    wasPlaying = playing;
    if (!playing && atEnd)
    {
        // wasPlaying is false by now, so an end is reported once and not at every tick.
        notifyTransport();
        return Step::ended;
    }
    return step;
}
} // namespace PlayerLib
