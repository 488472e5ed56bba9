// libFuzzer entry for the iTunes / Music "Library.xml" import: any bytes as that file give the playlists it
// names or none, never a crash or a hang, and only playlists with a name and songs.
#include "FuzzTempFolder.h"
#include "player/PlaylistFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzTempFolder temp("music-library");
    const auto& folder = temp.file();
    const auto file = folder.getChildFile("Library.xml");
    if (!folder.createDirectory().wasOk() || !file.replaceWithData(data, size))
        __builtin_trap();
    // A song the seeds name, so playlists that hold it are read through to the end.
    static const auto song = FuzzTempFolder::at(juce::File("/tmp/tessaro-fuzz-song.mp3"));
    static const bool songMade = song.file().replaceWithText("x");
    (void) songMade;
    for (const auto& playlist : PlaylistFiles::readMusicLibrary(file))
    {
        if (playlist.name.isEmpty() || playlist.items.isEmpty())
            __builtin_trap();
    }
    return 0;
}
