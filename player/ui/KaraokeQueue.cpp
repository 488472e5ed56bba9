#include "player/ui/KaraokeQueue.h"

#include "karaoke/LyricsEngine.h"
#include "player/Library.h"

namespace RecorderUi
{
void queueKaraoke(const PlayerLib::Library& library, const juce::File& playerFolder, Karaoke::Engine& lyrics)
{
    std::vector<Karaoke::Engine::Job> jobs;
    for (const auto& playlist : library.playlists)
        if (playlist.name.equalsIgnoreCase("Karaoke"))
        {
            for (const auto& key : playlist.items)
            {
                const auto file = PlayerLib::fileForKey(playerFolder, key);
                const auto song = library.songs.find(key);
                const auto title = song != library.songs.end() && song->second.title.isNotEmpty()
                                       ? song->second.title
                                       : file.getFileNameWithoutExtension();
                jobs.push_back({key, file.getFullPathName(), title});
            }
            break;
        }
    lyrics.setLibraryFolder(playerFolder);
    lyrics.setQueue(std::move(jobs));
}
} // namespace RecorderUi
