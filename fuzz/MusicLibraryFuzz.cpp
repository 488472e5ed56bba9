// libFuzzer entry for the iTunes / Music "Library.xml" import: any bytes as that file give the playlists it
// names or none, never a crash or a hang, and only playlists with a name and songs.
#include "player/PlaylistFiles.h"

#include <cstddef>
#include <cstdint>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getChildFile("tessaro-fuzz-music-library-" + juce::String((int) ::getpid()));
    const auto file = folder.getChildFile("Library.xml");
    if (!folder.createDirectory().wasOk() || !file.replaceWithData(data, size))
        __builtin_trap();
    // A song the seeds name, so playlists that hold it are read through to the end.
    static const bool songMade = juce::File("/tmp/tessaro-fuzz-song.mp3").replaceWithText("x");
    (void) songMade;
    for (const auto& playlist : PlaylistFiles::readMusicLibrary(file))
    {
        if (playlist.name.isEmpty() || playlist.items.isEmpty())
            __builtin_trap();
    }
    return 0;
}
