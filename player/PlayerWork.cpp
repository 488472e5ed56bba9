/*
 * Runs the library's slow jobs (copying songs in, reading tags, converting takes) away from the
 * message thread and enters their results into the model's record. Jobs work on copied paths and
 * keys; each result is posted back with callAsync through a weak reference, and the record is
 * changed there, on the message thread. A copy import ends by saving and then asking for waveforms
 * and tags, since tags are not read while files are still arriving. The same object hears the
 * model's transport and sets the player's second gain from the current song's loudness, again once
 * its detailed waveform is ready.
 */
#include "player/PlayerWork.h"

#include <juce_cryptography/juce_cryptography.h>

#include "engine/BoundedFlacFormat.h"
#include "engine/RetroPlayer.h"
#include "platform/FileReplace.h"
#include "player/ImportSearch.h"
#include "player/PlayerModel.h"
#include "player/SongList.h"
#include "player/TakeConversion.h"
#include "player/Waveform.h"

#include <algorithm>
#include <cmath>

namespace PlayerLib
{
namespace
{
/** The first free name of the Player folder for a copy: "song(2).mp3", "song(3).mp3"... continuing
    from a bracketed number the name already ends in. */
juce::File freeCopyName(const juce::File& folder, const juce::String& fileName)
{
    auto target = folder.getChildFile(fileName);
    if (!target.exists())
        return target;
    // With "song.mp3" taken, "song(2).mp3" is tried next; with "song(3).mp3" taken, the number is
    // read as 3, the stem is cut to "song" and the search starts at "song(4).mp3".
    // "song(live).mp3" has no number in its brackets, so it keeps them and becomes
    // "song(live)(2).mp3".
    const auto extension = target.getFileExtension();
    auto stem = target.getFileNameWithoutExtension();
    int number = 2;
    if (stem.endsWithChar(')') && stem.containsChar('('))
    {
        const auto inside = stem.fromLastOccurrenceOf("(", false, false).dropLastCharacters(1);
        // The test for empty brackets is needed because containsOnly is also true of an empty
        // string: "song()" keeps its name and gets "(2)" behind it.
        if (inside.isNotEmpty() && inside.containsOnly("0123456789"))
        {
            number = inside.getIntValue() + 1;
            stem = stem.upToLastOccurrenceOf("(", false, false);
        }
    }
    for (;; ++number)
    {
        target = folder.getChildFile(stem + "(" + juce::String(number) + ")" + extension);
        if (!target.exists())
            return target;
    }
}

/** The two files hold the same bytes: same size and the same SHA-256 digest. */
bool sameContent(const juce::File& a, const juce::File& b)
{
    // The sizes are compared first, so files of different length are told apart without reading
    // either of them through.
    return a.getSize() == b.getSize() && juce::SHA256(a) == juce::SHA256(b);
}
} // namespace

PlayerWork::PlayerWork(PlayerModel& owner) : model(owner), search(std::make_unique<ImportSearch>(owner))
{
    waveMaker.onReady = [this](const juce::File& song, bool detailed)
    {
        // The loudness of the song the player holds is known now: Auto Gain takes it up.
        if (detailed && song.getFullPathName().equalsIgnoreCase(model.currentSong()))
            applySongGain();
        tell([&](Listener& l) { l.waveformReady(song, detailed); });
    };
    model.addListener(this);
}

void PlayerWork::transportChanged()
{
    // This call also comes for play, pause, Loop and Shuffle; comparing with the song last handled
    // keeps those from setting the gain and asking for the waveform again. When the song becomes
    // empty the gain goes back to 0 dB and requestWave ignores the empty file.
    if (model.currentSong() == gainSong)
        return;
    gainSong = model.currentSong();
    applySongGain();
    requestWave(juce::File(gainSong), true);
}

PlayerWork::~PlayerWork()
{
    model.removeListener(this);
    importCancelled = true;
    closing->store(true);
    // The jobs look at the flags between files, so each ends after the file it is on; the queues wait
    // for them as long as that takes.
    importJobs.stop();
    tagJobs.stop();
    // Results the jobs posted before they stopped may still wait in the message queue. With the
    // master cleared their weak references give null, so they do nothing.
    masterReference.clear();
}

void PlayerWork::addListener(Listener* listener)
{
    // A null or an already listed listener is ignored, so each one hears an event once however
    // often it was added.
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void PlayerWork::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

std::vector<PlayerWork::ImportTask> PlayerWork::tasksFor(const juce::StringArray& paths,
                                                         const juce::String& playlistName,
                                                         bool makeNewPlaylist) const
{
    return tasksFor(collectMedia(paths), playlistName, makeNewPlaylist);
}

std::vector<PlayerWork::ImportTask>
PlayerWork::tasksFor(const MediaSet& set, const juce::String& playlistName, bool makeNewPlaylist) const
{
    // Songs found in folders come first, folder by folder, then the loose files. A given playlist
    // name takes them all; an empty one leaves the loose files without a playlist, and the folders
    // too unless makeNewPlaylist is set.
    std::vector<ImportTask> tasks;
    juce::StringArray taken;
    for (const auto& folder : set.folders)
    {
        juce::String playlist = playlistName;
        if (playlistName.isEmpty() && makeNewPlaylist)
        {
            // The library gets new playlists in startImport, not here, so names handed out in this
            // call are passed along in `taken`: two folders of the same name would otherwise be
            // given one name.
            playlist = uniquePlaylistName(model.library(), folder.name, taken);
            taken.add(playlist);
        }
        for (const auto& item : folder.items)
            tasks.push_back({item, playlist});
    }
    for (const auto& file : set.files)
        tasks.push_back({file, playlistName});
    return tasks;
}

void PlayerWork::addSong(const juce::String& path, const juce::String& playlist, bool useLibraryKey)
{
    // Enters one song without writing the record; the callers save once after a whole batch. A
    // song the library already holds keeps its details and its place in the order, and is at most
    // added to the playlist. A copied file lies directly in the Player folder, so its bare name is
    // its key; a file used in place gets its key from the model.
    auto& library = model.library();
    const auto key = useLibraryKey ? model.keyFor(path) : juce::File(path).getFileName();
    library.removed.removeString(key);
    if (library.songs.find(key) == library.songs.end())
    {
        SongInfo song;
        song.title = juce::File(path).getFileNameWithoutExtension();
        song.added = juce::Time::currentTimeMillis();
        library.songs[key] = song;
    }
    // importFront counts the songs this import has put in front, which keeps them in task order:
    // adding a and b to the order x, y gives a, b, x, y. Inserting at 0 each time would reverse
    // them. jmin keeps the place inside an order that has become shorter meanwhile.
    if (!library.order.contains(key))
        library.order.insert(juce::jmin(importFront++, library.order.size()), key);
    if (playlist.isNotEmpty())
        if (auto* list = findPlaylist(library, playlist); list != nullptr && !list->items.contains(key))
            list->items.add(key);
}

bool PlayerWork::startImport(const std::vector<ImportTask>& tasks, bool copy)
{
    const auto folder = model.folder();
    // False means nothing was begun: no tasks, a take is being recorded, or there is no Player
    // folder and none can be made.
    if (tasks.empty() || takeRunning || folder == juce::File() || !folder.createDirectory())
        return false;
    auto& library = model.library();
    // The playlists are made before any song arrives, because addSong passes over a playlist it
    // cannot find.
    for (const auto& task : tasks)
        if (task.playlist.isNotEmpty() && findPlaylist(library, task.playlist) == nullptr)
            library.playlists.push_back({task.playlist, {}});
    // Songs used in place need no job: they are entered, saved and reported before this call
    // returns.
    if (!copy)
    {
        importFront = 0;
        for (const auto& task : tasks)
        {
            addSong(task.path, task.playlist, true);
            requestWave(juce::File(task.path), false);
        }
        model.save();
        readTags();
        tell([&](Listener& l) { l.importFinished((int) tasks.size(), 0, false); });
        return true;
    }
    // Counts start afresh only when no import is under way; otherwise the new tasks join the
    // running count. With 4 of 10 done, 5 more tasks make it 4 of 15.
    if (importDone >= importTotal)
    {
        importDone = importFailed = importTotal = importFront = 0;
        importCancelled = false;
    }
    importTotal += (int) tasks.size();
    // The job gets its own copies of the folder and the tasks and does not touch the model. The
    // plain pointer to importCancelled stays good because the destructor waits for this queue
    // before the member goes.
    importJobs.add(
        [weak = juce::WeakReference<PlayerWork>(this), folder, tasks, cancelled = &importCancelled,
         closingNow = closing]
        {
            // Remembers what became of each path in this batch, so a song listed for two playlists
            // is copied once. Without it, a song that had to become "song(2).mp3" would be copied
            // again as "song(3).mp3" for the second playlist.
            std::map<juce::String, CopyOutcome> handled;
            for (const auto& task : tasks)
            {
                if (cancelled->load() || closingNow->load())
                    break;
                auto found = handled.find(task.path);
                if (found == handled.end())
                {
                    const juce::File source(task.path);
                    CopyOutcome outcome;
                    // A file that already lies in the Player folder is taken as it is, with no
                    // copy and no comparison.
                    if (source.getParentDirectory().getFullPathName().equalsIgnoreCase(
                            folder.getFullPathName()))
                        outcome = {source.getFullPathName(), true};
                    else
                    {
                        const auto target = folder.getChildFile(source.getFileName());
                        // A file of that name counts as the copy made before only when it holds the same
                        // bytes.
                        if (target.existsAsFile() && sameContent(source, target))
                            outcome = {target.getFullPathName(), true};
                        else
                        {
                            // Through a hidden temporary file that is checked before it takes the final
                            // name.
                            const auto final = freeCopyName(folder, source.getFileName());
                            const auto temporary = folder.getChildFile("." + final.getFileName() + ".part");
                            // A partial file left under this name by an earlier copy is removed
                            // first.
                            temporary.deleteFile();
                            // The order matters: the size is compared before the move, so a short
                            // copy does not reach the final name. Any failing step ends the chain
                            // and the partial file is deleted below.
                            const bool ok = source.existsAsFile() &&
                                            FileReplace::copy(source, temporary).wasOk() &&
                                            temporary.getSize() == source.getSize() &&
                                            FileReplace::moveOver(temporary, final).wasOk();
                            if (ok)
                            {
                                final.setLastModificationTime(juce::Time::getCurrentTime());
                                outcome = {final.getFullPathName(), true};
                            }
                            else
                            {
                                temporary.deleteFile();
                                outcome = {target.getFullPathName(), false};
                            }
                        }
                    }
                    found = handled.emplace(task.path, outcome).first;
                }
                juce::MessageManager::callAsync(
                    [weak, outcome = found->second, playlist = task.playlist]
                    {
                        if (auto* work = weak.get())
                            work->importResult(outcome, playlist);
                    });
            }
            // Posted after the batch's results, and also when the loop was left early, so
            // importEnded runs once their counts are in.
            juce::MessageManager::callAsync(
                [weak]
                {
                    if (auto* work = weak.get())
                        work->importEnded();
                });
        });
    return true;
}

void PlayerWork::cancelImport()
{
    // The file being copied is still finished and counted; the job looks at the flag before the
    // next one. The flag stays set until startImport begins a fresh count.
    importCancelled = true;
}

void PlayerWork::importResult(const CopyOutcome& outcome, const juce::String& playlist)
{
    ++importDone;
    if (outcome.ok)
        addSong(outcome.result, playlist, false);
    else
        ++importFailed;
    tell([&](Listener& l) { l.importStep(outcome.result, outcome.ok); });
}

void PlayerWork::importEnded()
{
    // The tasks left out by a cancel will send no result, so the total is cut to what was done;
    // otherwise the import would seem to run on for good.
    if (importCancelled)
        importTotal = importDone;
    // Another batch is still to come: with batches of 10 and 5, the first one's end finds 10 of 15
    // and leaves the saving and the report to the second.
    if (importDone < importTotal)
        return;
    model.save();
    requestAllWaves();
    readTags();
    tell([&](Listener& l) { l.importFinished(importDone - importFailed, importFailed, true); });
}

void PlayerWork::readTags()
{
    // Files still being copied in, or a take still being written, would read as 0:00 and never be read
    // again: the end of the import or the take tries again.
    if (isImporting() || takeRunning || !model.isOpen())
        return;
    juce::StringArray keys;
    // Songs without a length are the ones still to be read; those edited by hand are left alone.
    // tagQueued keeps a song from being queued again by the next call while its first reading is
    // under way.
    for (const auto& [key, song] : model.library().songs)
        if (song.seconds <= 0.0 && !song.edited && !tagQueued.contains(key))
        {
            tagQueued.add(key);
            keys.add(key);
        }
    if (keys.isEmpty())
        return;
    tagJobs.add(
        [weak = juce::WeakReference<PlayerWork>(this), keys, folder = model.folder(), closingNow = closing]
        {
            juce::AudioFormatManager jobFormats;
            BoundedFlacFormat::registerBasicFormats(jobFormats);
            for (const auto& key : keys)
            {
                if (closingNow->load())
                    return;
                const auto file = fileForKey(folder, key);
                if (file == juce::File())
                    continue;
                // The qualifier is needed: inside this class the plain name would find the member
                // readTags, not the function that reads a file.
                auto tags = PlayerLib::readTags(jobFormats, file);
                juce::MessageManager::callAsync(
                    [weak, key, tags]
                    {
                        if (auto* work = weak.get())
                            work->applyTags(key, tags);
                    });
            }
        });
}

void PlayerWork::applyTags(const juce::String& key, const TagInfo& tags)
{
    auto& songs = model.library().songs;
    const auto found = songs.find(key);
    // The song may have been removed or edited by hand while the job was reading; what the user
    // typed then wins over the file's tags.
    if (found == songs.end() || found->second.edited)
        return;
    found->second.setTags(tags);
    // A length of zero counts as unreadable, and the listeners get the running number of such
    // files along with the key.
    const bool readable = tags.seconds > 0.0;
    if (!readable)
        ++failedTags;
    tell([&](Listener& l) { l.tagsRead(key, readable, failedTags); });
}

void PlayerWork::requestWave(const juce::File& song, bool urgent)
{
    if (song != juce::File())
        waveMaker.request(model.folder(), song, urgent);
}

void PlayerWork::requestAllWaves()
{
    if (!model.isOpen())
        return;
    // A key with no file behind it gives an empty file, which requestWave drops.
    for (const auto& [key, song] : model.library().songs)
        requestWave(fileForKey(model.folder(), key), false);
}

bool PlayerWork::songLoudness(const juce::String& file, double& loudness, double& peak)
{
    // Only a successful read is kept, so a song not measured yet is looked up again on the next
    // call, as when its waveform becomes ready. A loudness of -99 or less is kept too but returns
    // false, and the caller then applies no gain.
    const auto cached = loudnessCache.find(file);
    if (cached != loudnessCache.end())
    {
        loudness = cached->second.first;
        peak = cached->second.second;
        return loudness > -99.0;
    }
    if (!readLoudness(model.folder(), juce::File(file), loudness, peak))
        return false;
    loudnessCache[file] = {loudness, peak};
    return loudness > -99.0;
}

void PlayerWork::setAutoGain(bool on)
{
    model.library().autoGain = on;
    model.save();
    applySongGain();
}

void PlayerWork::setAutoTarget(double lufs)
{
    model.library().autoTarget = lufs;
    model.save();
    applySongGain();
}

void PlayerWork::applySongGain()
{
    auto* player = model.player();
    if (player == nullptr)
        return;
    const auto& library = model.library();
    // Starts from 0 dB, so with Auto Gain off, no song, or no known loudness the factor stored is
    // 1. That also clears the gain left by the song before.
    double gainDb = 0.0, loudness = 0.0, peak = 0.0;
    const auto& currentSong = model.currentSong();
    if (library.autoGain && currentSong.isNotEmpty() && songLoudness(currentSong, loudness, peak))
        gainDb = loudnessGainDb(loudness, peak, library.autoTarget);
    // Turns decibels into a factor: 0 dB gives 1, -20 dB gives 0.1 and +6 dB about 2. From -100 dB
    // down it is exactly 0.
    player->secondGain().store(gainDb <= -100.0 ? 0.0f : (float) std::pow(10.0, gainDb * 0.05));
}

bool PlayerWork::addRecording(const juce::File& file)
{
    // The model enters the song and writes the record itself; a file that is not there ends it
    // here, before any waveform or tag is asked for.
    if (!model.addRecording(file))
        return false;
    requestWave(file, false);
    readTags();
    return true;
}

void PlayerWork::convertTakes(const std::vector<juce::File>& files, int format, int kbps)
{
    if (files.empty())
        return;
    // Looked up before the thread starts, so the thread carries its own copy of the choice; other
    // formats go to convertTake with a null encoder.
    const auto encoder = format == takeM4a   ? takeEncoders.aac
                         : format == takeMp3 ? takeEncoders.mp3
                                             : nullptr;
    // Raised here and lowered in takesConverted, both outside the launched thread. The destructor
    // does not wait for this thread, which is why it holds just copies and a weak reference.
    ++conversions;
    juce::Thread::launch(
        [files, format, kbps, encoder, weak = juce::WeakReference<PlayerWork>(this)]
        {
            std::vector<juce::File> converted;
            bool all = true;
            for (const auto& wav : files)
            {
                const auto made = convertTake(wav, format, kbps, encoder);
                // An empty file means this take failed; the others are still converted, and the
                // listeners learn through `all` that not every one succeeded.
                if (made == juce::File())
                    all = false;
                else
                    converted.push_back(made);
            }
            juce::MessageManager::callAsync(
                [weak, files, converted, all]
                {
                    if (auto* work = weak.get())
                        work->takesConverted(files, converted, all);
                });
        });
}

void PlayerWork::takesConverted(const std::vector<juce::File>& originals,
                                const std::vector<juce::File>& converted, bool allConverted)
{
    --conversions;
    auto& library = model.library();
    // A WAV that went to the trash leaves the songs, the order and every playlist now, as the Media
    // window's next look at the folder would: with the window closed nothing else takes it out, and a
    // playlist (Karaoke's too) would go on naming a gone file. Its converted file enters as a recording.
    bool changed = false;
    for (const auto& wav : originals)
        if (!wav.existsAsFile())
        {
            const auto key = model.keyFor(wav.getFullPathName());
            // Asked before dropSong, which would leave nothing to find. A WAV that still exists is
            // skipped and keeps its entries.
            changed = changed || library.songs.count(key) > 0 || library.order.contains(key) ||
                      std::any_of(library.playlists.begin(), library.playlists.end(),
                                  [&key](const Playlist& playlist) { return playlist.items.contains(key); });
            library.dropSong(key);
        }
    for (const auto& file : converted)
        addRecording(file);
    // Entering a recording above already writes the record, removals included, so a separate save
    // is needed only when no converted file came back.
    if (changed && converted.empty())
        model.save();
    tell([&](Listener& l) { l.conversionDone(converted, allConverted); });
}
} // namespace PlayerLib
