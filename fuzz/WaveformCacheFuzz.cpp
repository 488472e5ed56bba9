// libFuzzer entry for the waveform cache beside the songs: any bytes as a detailed file, an overview file
// and a loudness file are refused or read, never a crash; nothing is allocated beyond the bytes the file
// holds. A record that reads writes and reads back the same, and is shown in the media window's waveform
// view, whose play head is a place on the view or none; a loudness that reads is finite.
#include "FuzzTempFolder.h"
#include "player/Waveform.h"
#include "player/ui/ZoomWave.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
const juce::File& folder()
{
    static const FuzzTempFolder made("waveform");
    return made.file();
}

bool sameRecord(const PlayerLib::Waveform& a, const PlayerLib::Waveform& b)
{
    // Compared by their bits, so that a rate that is not a number reads back as itself.
    return a.peaks == b.peaks && std::memcmp(&a.sampleRate, &b.sampleRate, sizeof a.sampleRate) == 0 &&
           a.lengthSamples == b.lengthSamples && a.samplesPerPair == b.samplesPerPair && a.coarse == b.coarse;
}

void show(PlayerLib::Waveform waveform)
{
    // Kept to the end of the process: destroyed at exit it would run after the framework's own statics.
    static const auto* framework = new juce::ScopedJuceInitialiser_GUI();
    (void) framework;
    PlayerLib::ZoomWave view;
    view.setSize(300, 80);
    view.positionSeconds = [] { return 1.5; };
    view.setWaveform(std::move(waveform));
    for (const double factor : {1.0, 4.0, 1000.0})
    {
        view.zoomAt(factor, 100.0f);
        const float x = view.playheadX();
        if (!std::isfinite(x))
            __builtin_trap();
        juce::Image image(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g(image);
        view.paintEntireComponent(g, true);
    }
}

/** The magic, not the extension, tells a detailed file from an overview file. */
void readCacheFile(const uint8_t* data, size_t size)
{
    const auto file = folder().getChildFile("cache.vellwave");
    if (!file.replaceWithData(data, size))
        __builtin_trap();
    PlayerLib::Waveform read;
    if (!PlayerLib::readWaveform(file, read))
        return;
    if ((juce::int64) read.peaks.size() > (juce::int64) size)
        __builtin_trap();
    const auto again = folder().getChildFile("again.vellwave");
    PlayerLib::Waveform reread;
    if (PlayerLib::writeWaveform(again, read).failed() || !PlayerLib::readWaveform(again, reread) ||
        !sameRecord(read, reread))
        __builtin_trap();
    show(std::move(read));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readCacheFile(data, size);

    const auto song = folder().getChildFile("song.wav");
    const auto loudnessFile = PlayerLib::waveCacheFile({}, song).withFileExtension("vllu");
    if (!loudnessFile.getParentDirectory().createDirectory().wasOk() ||
        !loudnessFile.replaceWithData(data, size))
        __builtin_trap();
    double loudness = 0.0, peak = 0.0;
    if (PlayerLib::readLoudness({}, song, loudness, peak) &&
        (!std::isfinite(loudness) || !std::isfinite(peak)))
        __builtin_trap();
    return 0;
}
