/*
 * Turns the entries of the karaoke playlist into lyrics jobs, in playlist order, and passes the
 * engine the folder before the queue.
 */
#include "player/ui/KaraokeQueue.h"

#include "karaoke/LyricsEngine.h"
#include "player/Library.h"
#include "player/SongList.h"

namespace RecorderUi
{
void queueKaraoke(const PlayerLib::Library& library, const juce::File& playerFolder, Karaoke::Engine& lyrics)
{
    std::vector<Karaoke::Engine::Job> jobs;
    // Without such a playlist the engine is still given a queue, an empty one.
    if (const auto* karaoke = PlayerLib::karaokePlaylist(library))
        for (const auto& key : karaoke->items)
        {
            const auto file = PlayerLib::fileForKey(playerFolder, key);
            jobs.push_back({key, file.getFullPathName(), PlayerLib::songTitle(library, key, file)});
        }
    lyrics.setLibraryFolder(playerFolder);
    lyrics.setQueue(std::move(jobs));
}
} // namespace RecorderUi
