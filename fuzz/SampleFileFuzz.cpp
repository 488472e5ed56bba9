// libFuzzer entry for sound files as the pads, the media player and the media window open them with their
// readers (the framework's, and the program's own for FLAC): the first byte of the input picks the file
// name's extension, the rest is the file. A file that loads onto a pad holds no more frames than the file
// could, a reader that opens reads its first second, and nothing may take memory the file does not hold or
// crash.
#include "engine/BoundedFlacFormat.h"
#include "pads/SamplePads.h"
#include "player/MediaFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const extensions[] = {".wav", ".aif", ".flac", ".ogg", ".mp3", ".bwf"};
    static const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                   .getChildFile("tessaro-fuzz-sample-" + juce::String((int) ::getpid()));
    const auto file = folder.getChildFile(juce::String("input") + extensions[data[0] % 6]);
    if (!folder.createDirectory().wasOk() || !file.replaceWithData(data + 1, size - 1))
        __builtin_trap();

    {
        SamplePads pads;
        if (pads.loadSample(0, file))
        {
            const auto& sample = *pads.pad(0).sampleRef;
            const auto bound = juce::jmax<juce::int64>(1, file.getSize()) * 1024;
            if (sample.length < 1 || sample.length > bound || (int) sample.left.size() != sample.length ||
                (int) sample.right.size() != sample.length)
                __builtin_trap();
        }
    }

    juce::AudioFormatManager formats;
    BoundedFlacFormat::registerBasicFormats(formats);
    if (auto reader = PlayerLib::openReader(formats, file))
    {
        if (reader->lengthInSamples < 0 || reader->lengthInSamples > file.getSize() * 1024 ||
            !(reader->sampleRate > 0.0) || reader->sampleRate > 768000.0)
            __builtin_trap();
        const int frames = (int) juce::jlimit(1.0, 192000.0, reader->sampleRate);
        juce::AudioBuffer<float> buffer((int) juce::jlimit(1u, 8u, reader->numChannels), frames);
        (void) reader->read(&buffer, 0, frames, 0, true, true);
    }
    file.deleteFile();
    folder.deleteRecursively();
    return 0;
}
