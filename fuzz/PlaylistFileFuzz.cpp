// libFuzzer entry for playlist files: any bytes as an M3U or M3U8 file give a list of media files, each
// an absolute path and each once, never a crash; the list exported as M3U8 reads back the same.
#include "FuzzTempFolder.h"
#include "player/MediaFiles.h"
#include "player/PlaylistFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzTempFolder temp("playlist");
    const auto& folder = temp.file();
    // The songs the seed lists name beside themselves, so lines reach the list and not only the parser.
    static const bool songsMade = [&folder]
    {
        bool made = true;
        for (const auto* name : {"first.mp3", "sub/second.ogg", "third song.wav", "a+b\xc3\xa9.flac"})
        {
            const auto song = folder.getChildFile(juce::String::fromUTF8(name));
            made &= song.getParentDirectory().createDirectory().wasOk() && song.replaceWithText("x");
        }
        return made;
    }();
    const auto list = folder.getChildFile("list.m3u");
    if (!songsMade || !list.replaceWithData(data, size))
        __builtin_trap();
    const auto files = PlaylistFiles::readM3u(list);
    std::vector<PlaylistFiles::M3uEntry> entries;
    for (const auto& file : files)
    {
        if (!file.startsWithChar('/') || !PlayerLib::isMediaFile(file) ||
            files.indexOf(file) != (int) entries.size())
            __builtin_trap();
        entries.push_back({file, juce::File(file).getFileNameWithoutExtension(), 0});
    }
    // Written without the export's flush to the disk, which would make every input take milliseconds.
    const auto exported = folder.getChildFile("again.m3u8");
    const auto text = PlaylistFiles::m3u8Text(entries).toStdString();
    if (!exported.replaceWithData(text.data(), text.size()) || PlaylistFiles::readM3u(exported) != files)
        __builtin_trap();
    return 0;
}
