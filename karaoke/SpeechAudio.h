#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The song as speech recognition hears it. Thread: any */
namespace Karaoke
{
inline constexpr int speechSampleRate = 16000;

/** Mono mix of the first one or two channels, high-passed at 120 Hz (and low-passed at 7 kHz when the
    song's rate is above 16 kHz), resampled to 16 kHz and normalised to a peak of about -1 dB (a silent
    song stays as it is). */
std::vector<float> prepareSpeechAudio(const juce::AudioBuffer<float>& song, double sampleRate);
} // namespace Karaoke
