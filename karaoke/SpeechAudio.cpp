#include "karaoke/SpeechAudio.h"

#include <cmath>

namespace Karaoke
{
// One cookbook section with Q = 1/sqrt(2), transposed direct form II in double precision.
SpeechAudioMaker::Section SpeechAudioMaker::Section::make(double fs, double corner, bool highPass)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * corner / fs;
    const double c = std::cos(w), alpha = std::sin(w) / 1.4142, a0 = 1.0 + alpha;
    Section s;
    s.b0 = (highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
    s.b1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
    s.b2 = s.b0;
    s.a1 = -2.0 * c / a0;
    s.a2 = (1.0 - alpha) / a0;
    return s;
}

float SpeechAudioMaker::Section::run(float x) noexcept
{
    const double in = x, y = b0 * in + z1;
    z1 = b1 * in - a1 * y + z2;
    z2 = b2 * in - a2 * y;
    return (float) y;
}

SpeechAudioMaker::SpeechAudioMaker(double sampleRate, juce::int64 length)
    : ratio(sampleRate > 0.0 ? sampleRate / speechSampleRate : 1.0),
      target(length > 0 && sampleRate > 0.0 ? (size_t) std::floor((double) length / ratio) : 0),
      lowPass(sampleRate > speechSampleRate), highPassSection(Section::make(sampleRate, 120.0, true)),
      lowPassSection(Section::make(sampleRate, 7000.0, false))
{
    out.reserve(target);
}

void SpeechAudioMaker::add(const float* left, const float* right, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const float mono = right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];
        float x = highPassSection.run(mono);
        if (lowPass)
            x = lowPassSection.run(x);
        pending.push_back(x);
    }
    resample(false);
}

// The interpolator keeps its own history, so blocks resampled one after the other give the same
// samples as the whole song at once; a few input samples are held back for the ones it looks ahead to.
void SpeechAudioMaker::resample(bool atEnd)
{
    constexpr int lookAhead = 8;
    const size_t wanted = target - out.size();
    size_t count = 0;
    if (atEnd)
        count = wanted;
    else if ((int) pending.size() > lookAhead)
        count = std::min(
            wanted, (size_t) std::max(0.0, std::floor((double) (pending.size() - lookAhead) / ratio) - 1.0));
    // A song stopped before its first block leaves nothing to read: the rest is padded with silence.
    if (count == 0 || pending.empty())
        return;
    const size_t at = out.size();
    out.resize(at + count);
    const int used =
        interpolator.process(ratio, pending.data(), out.data() + at, (int) count, (int) pending.size(), 0);
    pending.erase(pending.begin(), pending.begin() + std::min((size_t) std::max(0, used), pending.size()));
}

std::vector<float> SpeechAudioMaker::finish()
{
    resample(true);
    out.resize(target, 0.0f);
    float peak = 0.0f;
    for (const auto s : out)
        peak = std::max(peak, std::abs(s));
    if (peak > 1e-6f)
        for (auto& s : out)
            s *= 0.891f / peak;
    return std::move(out);
}

std::vector<float> prepareSpeechAudio(const juce::AudioBuffer<float>& song, double sampleRate)
{
    const int n = song.getNumSamples();
    if (n <= 0 || song.getNumChannels() <= 0 || !(sampleRate > 0.0))
        return {};
    SpeechAudioMaker maker(sampleRate, n);
    maker.add(song.getReadPointer(0), song.getNumChannels() > 1 ? song.getReadPointer(1) : nullptr, n);
    return maker.finish();
}
} // namespace Karaoke
