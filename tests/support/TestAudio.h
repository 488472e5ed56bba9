#pragma once

#include <cmath>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

/** A stereo test signal: silence until `onset`, then a sine (the right side at half the level). */
inline juce::AudioBuffer<float> sineAfterSilence(int numSamples, double rate, double frequency, int onset)
{
    juce::AudioBuffer<float> audio(2, numSamples);
    audio.clear();
    for (int i = onset; i < numSamples; ++i)
    {
        const auto v =
            (float) (0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * frequency * (i - onset) / rate));
        audio.setSample(0, i, v);
        audio.setSample(1, i, 0.5f * v);
    }
    return audio;
}

/** Uniform noise in -0.5..0.5, the same for every seed. */
inline juce::AudioBuffer<float> noise(int numChannels, int numSamples, int seed = 1)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> audio(numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample(ch, i, random.nextFloat() - 0.5f);
    return audio;
}

/** Writes a WAV file of 32-bit floats (exact) or of 16-bit integers. */
inline bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate,
                     int bits = 32)
{
    file.deleteFile();
    auto out = file.createOutputStream();
    if (out == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(out.get(), rate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    out.release();
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

/** Noise that a `bits`-bit file holds exactly: each sample a whole number of the file's steps, within half
    of full scale, so that the writer's rounding keeps it. */
inline juce::AudioBuffer<float> steppedNoise(int numChannels, int numSamples, int bits, int seed = 1)
{
    juce::Random random(seed);
    const int steps = 1 << (bits - 2);
    const auto step = 1.0f / (float) (1 << (bits - 1));
    juce::AudioBuffer<float> audio(numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample(ch, i, (float) (random.nextInt(2 * steps - 1) - (steps - 1)) * step);
    return audio;
}

/** Writes a FLAC file through the framework's writer (libFLAC's encoder), 16 or 24 bits. */
inline bool writeFlac(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bits)
{
    file.deleteFile();
    auto out = file.createOutputStream();
    if (out == nullptr)
        return false;
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        flac.createWriterFor(out.get(), rate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    out.release();
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

/** Everything a reader gives, read in one go. */
inline juce::AudioBuffer<float> readAll(juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> audio(2, (int) reader.lengthInSamples);
    audio.clear();
    reader.read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

/** The first sample whose magnitude reaches the threshold, or -1. */
inline int firstAbove(const float* data, int numSamples, float threshold)
{
    for (int i = 0; i < numSamples; ++i)
        if (std::abs(data[i]) >= threshold)
            return i;
    return -1;
}
