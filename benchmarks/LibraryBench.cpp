// The media library at 10 000 songs, all of them files in the Player folder: reading Library.json,
// checking it against the folder, building and sorting the rows of All Songs, and filtering them by a
// search text. The figure to hold is well under a second for open, sort and filter together.
#include <benchmark/benchmark.h>

#include "player/Library.h"
#include "player/SongList.h"

#include <juce_core/juce_core.h>

namespace
{
constexpr int songCount = 10000;

/** A Player folder of empty song files with a matching Library.json, made once for every case. */
struct LibraryFolder
{
    LibraryFolder()
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("tessaro-library-bench-" + juce::Uuid().toString());
        folder.createDirectory();
        PlayerLib::Library library;
        juce::Random random(42);
        const char* genres[] = {"Pop", "Jazz", "Rock", "Ambient", "Folk"};
        for (int i = 0; i < songCount; ++i)
        {
            const auto name = "Song " + juce::String(i) + ".mp3";
            folder.getChildFile(name).create();
            PlayerLib::SongInfo song;
            song.title = "Track " + juce::String(random.nextInt(100000));
            song.artist = "Artist " + juce::String(i % 400);
            song.album = "Album " + juce::String(i % 900);
            song.genre = genres[i % 5];
            song.seconds = 60.0 + random.nextInt(300);
            song.added = 1700000000000LL + i;
            song.plays = random.nextInt(50);
            library.songs[name] = song;
            library.order.add(name);
        }
        library.playlists.push_back({"Karaoke", juce::StringArray(library.order.begin(), 500)});
        library.save(folder);
    }
    ~LibraryFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

LibraryFolder& libraryFolder()
{
    static LibraryFolder made;
    return made;
}

void LibraryOpen(benchmark::State& state)
{
    const auto& folder = libraryFolder().folder;
    for (auto _ : state)
    {
        PlayerLib::Library library;
        library.load(folder);
        PlayerLib::checkPlayerFolder(library, folder);
        benchmark::DoNotOptimize(library.songs.size());
    }
}

void LibraryOpenSortFilter(benchmark::State& state)
{
    const auto& folder = libraryFolder().folder;
    for (auto _ : state)
    {
        PlayerLib::Library library;
        library.load(folder);
        PlayerLib::checkPlayerFolder(library, folder);
        auto rows = PlayerLib::buildRows(library, folder, PlayerLib::allSongs, {}, {});
        PlayerLib::sortRows(rows, PlayerLib::nameColumn, true);
        auto found = PlayerLib::buildRows(library, folder, PlayerLib::allSongs, {}, "artist 12");
        PlayerLib::sortRows(found, PlayerLib::durationColumn, false);
        benchmark::DoNotOptimize(rows.size() + found.size());
    }
}

void LibrarySortByName(benchmark::State& state)
{
    const auto& folder = libraryFolder().folder;
    PlayerLib::Library library;
    library.load(folder);
    const auto built = PlayerLib::buildRows(library, folder, PlayerLib::allSongs, {}, {});
    for (auto _ : state)
    {
        auto rows = built;
        PlayerLib::sortRows(rows, PlayerLib::nameColumn, true);
        benchmark::DoNotOptimize(rows.data());
    }
}

void LibrarySave(benchmark::State& state)
{
    const auto& folder = libraryFolder().folder;
    PlayerLib::Library library;
    library.load(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(library.save(folder).wasOk());
}
} // namespace

BENCHMARK(LibraryOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryOpenSortFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(LibrarySortByName)->Unit(benchmark::kMillisecond);
BENCHMARK(LibrarySave)->Unit(benchmark::kMillisecond);
