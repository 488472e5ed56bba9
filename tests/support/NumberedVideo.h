#pragma once

#include "support/FfmpegMedia.h"

/** A video whose every frame shows its own number as eight black or white bars, 20 pixels each (bit 0 at
    the left), at 25 frames a second in 160 x 32, MPEG-4 with a 440 Hz tone; made with the ffmpeg
    command. */
inline bool makeNumberedVideo(const juce::File& file, double seconds, int width = 160, int height = 32)
{
    const auto duration = juce::String(seconds);
    return makeLavfiMedia(
        file,
        "color=c=black:s=" + juce::String(width) + "x" + juce::String(height) + ":r=25:d=" + duration +
            ",format=yuv420p,geq=lum='255*mod(floor(N/pow(2\\,floor(X/20)))\\,2)':cb=128:cr=128",
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + duration, "-c:v", "mpeg4",
         "-q:v", "2", "-g", "25", "-c:a", "aac", "-shortest"});
}

/** The number a frame of `makeNumberedVideo` shows, read from its bars; `brightnessAt(x)` gives the
    brightness (0..1) of the frame's middle row at x. */
template <typename Brightness> int numberOnBars(Brightness brightnessAt)
{
    int number = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (brightnessAt(bit * 20 + 10) > 0.5f)
            number |= 1 << bit;
    return number;
}
