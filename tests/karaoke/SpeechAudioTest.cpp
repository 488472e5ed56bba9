/*
 * Feeds made-up tones to the code that prepares audio for speech recognition, and checks the
 * length, the level and which frequencies are left. sines() builds the input and amplitudeAt()
 * measures one frequency in the result. Both ways in are covered: prepareSpeechAudio() for a whole
 * buffer, and SpeechAudioMaker, which takes blocks through add() and gives its samples at
 * finish().
 */
#include "karaoke/SpeechAudio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Sums the given frequencies, each at its own level, and writes the same signal to every channel,
// so a mix to mono loses nothing.
juce::AudioBuffer<float> sines(double rate, double seconds, std::vector<std::pair<double, float>> parts,
                               int channels = 2)
{
    juce::AudioBuffer<float> buffer(channels, (int) (rate * seconds));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        double v = 0.0;
        for (const auto& [hz, level] : parts)
            v += level * std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / rate);
        for (int c = 0; c < channels; ++c)
            buffer.setSample(c, i, (float) v);
    }
    return buffer;
}

// Amplitude of one frequency over the second half (past the filters' settling), by correlation.
double amplitudeAt(const std::vector<float>& x, double hz)
{
    double re = 0.0, im = 0.0;
    // For two seconds of audio this leaves 16000 samples, exactly one second. Tones of whole hertz
    // fit full cycles into it, so they do not leak into each other's result.
    const size_t from = x.size() / 2;
    for (size_t i = from; i < x.size(); ++i)
    {
        const double phase =
            2.0 * juce::MathConstants<double>::pi * hz * (double) i / Karaoke::speechSampleRate;
        re += x[i] * std::cos(phase);
        im += x[i] * std::sin(phase);
    }
    // A sine multiplied by itself averages half its level, hence the factor 2. Taking the cosine
    // and sine sums together makes the result independent of the phase the filters leave.
    return 2.0 * std::sqrt(re * re + im * im) / (double) (x.size() - from);
}
} // namespace

TEST(SpeechAudio, ResamplesTo16kAndKeepsTheVoiceBandAgainstRumbleAndHiss)
{
    struct Case
    {
        double rate;
        size_t length;
    } cases[] = {{44100.0, 32000}, {48000.0, 32000}, {8000.0, 32000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // One octave below the rumble corner, the voice band, and (where the rate has it) far above 7 kHz.
        std::vector<std::pair<double, float>> parts = {{60.0, 0.3f}, {1000.0, 0.3f}};
        // At 8 kHz nothing above 4 kHz can be held; a 14 kHz tone would fold down into the voice
        // band.
        if (c.rate > 30000.0)
            parts.push_back({14000.0, 0.3f});
        const auto out = Karaoke::prepareSpeechAudio(sines(c.rate, 2.0, parts), c.rate);
        ASSERT_EQ(out.size(), c.length);
        float peak = 0.0f;
        for (const auto s : out)
            peak = std::max(peak, std::abs(s));
        // The loudest sample is brought to 0.891, about 1 dB below full scale.
        EXPECT_NEAR(peak, 0.891f, 1e-4f);
        // The levels are compared with the voice, not taken as they are, because the scaling to
        // the peak changes them all alike. The tones went in equally loud, so the ratio shows the
        // filters alone.
        const double voice = amplitudeAt(out, 1000.0);
        EXPECT_LT(juce::Decibels::gainToDecibels(amplitudeAt(out, 60.0) / voice), -10.0);
    }
    // 14 kHz folds to 2 kHz at 16 kHz unless the low-pass took it out first.
    const auto hiss =
        Karaoke::prepareSpeechAudio(sines(44100.0, 2.0, {{1000.0, 0.3f}, {14000.0, 0.3f}}), 44100.0);
    EXPECT_LT(juce::Decibels::gainToDecibels(amplitudeAt(hiss, 2000.0) / amplitudeAt(hiss, 1000.0)), -12.0);
}

TEST(SpeechAudio, MixesTwoChannelsToMonoAndLeavesSilenceUnscaled)
{
    juce::AudioBuffer<float> opposite(2, 16000);
    for (int i = 0; i < 16000; ++i)
    {
        const float v =
            0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 500.0f * (float) i / 16000.0f);
        opposite.setSample(0, i, v);
        opposite.setSample(1, i, -v);
    }
    // The channels cancel to exact zeros. There is no peak to scale by, and a division by it would
    // give values that are not 0.
    const auto cancelled = Karaoke::prepareSpeechAudio(opposite, 16000.0);
    ASSERT_EQ(cancelled.size(), 16000u);
    for (const auto s : cancelled)
        ASSERT_EQ(s, 0.0f);

    juce::AudioBuffer<float> one(1, 16000);
    one.clear();
    // Even one faint sample is raised to the full peak; only true silence stays as it is.
    one.setSample(0, 100, 0.001f);
    const auto single = Karaoke::prepareSpeechAudio(one, 16000.0);
    float peak = 0.0f;
    for (const auto s : single)
        peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.891f, 1e-4f);
    EXPECT_TRUE(Karaoke::prepareSpeechAudio(juce::AudioBuffer<float>(2, 0), 44100.0).empty());
}

TEST(SpeechAudio, AMakerStoppedPartWayGivesTheFullLengthWithSilenceAfterWhatWasRead)
{
    // Half a second at 1000 Hz is 500 whole cycles, so blocks added one after another join without
    // a jump.
    const auto tone = sines(44100.0, 0.5, {{1000.0, 0.3f}});
    struct Case
    {
        int blocks;
    } cases[] = {{0}, {1}, {3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.blocks);
        // Promises 441000 samples, ten seconds, which is 160000 at 16 kHz. The result has that
        // length however little is added.
        Karaoke::SpeechAudioMaker maker(44100.0, 441000);
        for (int b = 0; b < c.blocks; ++b)
            maker.add(tone.getReadPointer(0), tone.getReadPointer(1), tone.getNumSamples());
        const auto out = maker.finish();
        ASSERT_EQ(out.size(), 160000u);
        // A block of 22050 samples becomes 8000, so three blocks reach sample 24000.
        const size_t read = (size_t) c.blocks * 8000;
        // The read part holds the tone at the normalised peak; past it (and the filters' tail) silence.
        float heard = 0.0f, after = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
        {
            // Allows 16 samples beyond the read part for the filters' tail. With no blocks the
            // first 17 samples are silent too, hence the expected peak of 0.
            auto& peak = i <= read + 16 ? heard : after;
            peak = std::max(peak, std::abs(out[i]));
        }
        EXPECT_NEAR(heard, c.blocks == 0 ? 0.0f : 0.891f, 1e-4f);
        EXPECT_EQ(after, 0.0f);
    }
}
