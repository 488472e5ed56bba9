#pragma once

#include "pads/SamplePads.h"

#include <cmath>
#include <memory>

/** Samples for the pad views' tests: a decaying sine put straight onto a pad, and the pads' output. */
namespace PadViews
{
inline std::shared_ptr<const PadSample> sine(double seconds = 0.5, double rate = 48000.0,
                                             float amplitude = 0.5f)
{
    static juce::uint64 serial = 1000;
    auto s = std::make_shared<PadSample>();
    s->sampleRate = rate;
    s->length = (int) (seconds * rate);
    s->left.resize((size_t) s->length);
    for (int i = 0; i < s->length; ++i)
        s->left[(size_t) i] =
            amplitude * std::exp(-3.0f * (float) i / (float) s->length) *
            std::sin(2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / (float) rate);
    s->right = s->left;
    s->serial = ++serial;
    return s;
}

inline void load(SamplePads& pads, int pad, const juce::String& name, double seconds = 0.5)
{
    pads.setPadName(pad, name);
    pads.swapSample(pad, sine(seconds));
}

/** The loudest frame of the next few blocks of the pads' output. */
inline float renderPeak(SamplePads& pads, int blocks = 8)
{
    float left[256], right[256], peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        pads.render(left, right, 256, 48000.0);
        for (int i = 0; i < 256; ++i)
            peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    }
    return peak;
}

/** A short WAV file of a sine, as a user's sample folder holds. */
inline juce::File writeWav(const juce::File& file)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 48000.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> buffer(1, 4800);
    for (int i = 0; i < 4800; ++i)
        buffer.setSample(0, i, 0.5f * std::sin(0.03f * (float) i));
    writer->writeFromAudioSampleBuffer(buffer, 0, 4800);
    return file;
}
} // namespace PadViews
