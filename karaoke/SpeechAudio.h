#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The song as speech recognition hears it. Thread: any (a maker belongs to one thread) */
namespace Karaoke
{
inline constexpr int speechSampleRate = 16000;

/** Makes speech audio from a song read in blocks, so a long song is never held whole at its own rate:
    mono mix of the first one or two channels, high-passed at 120 Hz (and low-passed at 7 kHz when the
    song's rate is above 16 kHz), resampled to 16 kHz, and at the end normalised to a peak of about
    -1 dB (a silent song stays as it is). */
class SpeechAudioMaker
{
public:
    /** For a song of this rate and length in samples. */
    SpeechAudioMaker(double sampleRate, juce::int64 length);

    /** The next block of the song; right may be null for a mono song. */
    void add(const float* left, const float* right, int count);
    /** The prepared audio: floor(length / (rate / 16000)) samples. */
    std::vector<float> finish();

private:
    struct Section
    {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
        static Section make(double fs, double corner, bool highPass);
        float run(float x) noexcept;
    };

    void resample(bool atEnd);

    double ratio;
    size_t target;
    bool lowPass;
    Section highPassSection, lowPassSection;
    std::vector<float> pending;
    std::vector<float> out;
    juce::LagrangeInterpolator interpolator;
};

/** The whole song at once through a `SpeechAudioMaker`. */
std::vector<float> prepareSpeechAudio(const juce::AudioBuffer<float>& song, double sampleRate);
} // namespace Karaoke
