// libFuzzer entry for the media window's library file: any bytes as "Library.json" load into a library
// or leave it at its defaults, never a crash; what loads saves and loads back as the same text.
#include "FuzzTempFolder.h"
#include "player/Library.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzTempFolder temp("library");
    const auto& folder = temp.file();
    if (!folder.createDirectory().wasOk() ||
        !folder.getChildFile(PlayerLib::Library::fileName).replaceWithData(data, size))
        __builtin_trap();
    PlayerLib::Library library;
    library.load(folder);
    // The loader keeps a file it cannot read beside it under a new name, which it finds by counting up
    // past those kept before: kept for every input, they would make each load slower than the last.
    for (const auto& kept : folder.findChildFiles(juce::File::findFiles, false, "*.unreadable"))
        kept.deleteFile();
    const auto saved = library.toJsonText();
    PlayerLib::Library again;
    again.setFromJson(juce::JSON::parse(saved));
    if (again.toJsonText() != saved || again.songs != library.songs || again.playlists != library.playlists ||
        again.order != library.order || again.removed != library.removed)
        __builtin_trap();
    return 0;
}
