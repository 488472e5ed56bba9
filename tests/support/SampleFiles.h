#pragma once

#include "support/TestAudio.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

/** A short stereo WAV file at 48 kHz of one constant level, its folder made for it: a sample whose
    level tells after a load which file a pad plays. */
inline juce::File writeSampleFile(const juce::File& file, float level = 0.5f, int frames = 4800)
{
    juce::AudioBuffer<float> audio(2, frames);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(audio.getWritePointer(ch), level, frames);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE(writeWav(file, audio, 48000.0));
    return file;
}
