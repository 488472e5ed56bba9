// libFuzzer entry for lyric files: any bytes read as LRC give lyrics, never a crash; what is read saves
// and reads back with the same lines, words, title and artist.
#include "karaoke/Lyrics.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto lyrics = Karaoke::readLrc(juce::String::createStringFromData(data, (int) size));
    const auto back = Karaoke::readLrc(Karaoke::writeLrc(lyrics));
    if (back.title != lyrics.title || back.artist != lyrics.artist || back.complete != lyrics.complete ||
        back.lines.size() != lyrics.lines.size())
        __builtin_trap();
    for (size_t l = 0; l < lyrics.lines.size(); ++l)
        if (back.lines[l].text() != lyrics.lines[l].text())
            __builtin_trap();
    return 0;
}
