// libFuzzer entry for the media reader on FFmpeg: the first byte of the input picks the file name's
// extension, the rest is the file. A file that opens gives its tags and reads its first second from the
// start, from the middle and past the end (which reads as silence), never a crash or a hang.
#include "FuzzTempFolder.h"
#include "platform/MFReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const extensions[] = {".mp3", ".m4a", ".ogg", ".opus",
                                             ".mp4", ".wma", ".aac", ".webm"};
    static const FuzzTempFolder temp("media");
    const auto& folder = temp.file();
    const auto file = folder.getChildFile(juce::String("input") + extensions[data[0] % 8]);
    if (!folder.createDirectory().wasOk() || !file.replaceWithData(data + 1, size - 1))
        __builtin_trap();

    (void) MFReader::readMetadata(file);
    auto reader = MFReader::open(file);
    if (reader != nullptr)
    {
        if (reader->numChannels < 1 || reader->numChannels > 2 || !(reader->sampleRate > 0.0) ||
            reader->lengthInSamples < 0)
            __builtin_trap();
        const int frames = (int) juce::jlimit(1.0, 192000.0, reader->sampleRate);
        juce::AudioBuffer<float> buffer((int) reader->numChannels, frames);
        for (const auto start : {(juce::int64) 0, reader->lengthInSamples / 2, reader->lengthInSamples + 10})
            (void) reader->read(&buffer, 0, frames, start, true, true);
    }
    file.deleteFile();
    return 0;
}
