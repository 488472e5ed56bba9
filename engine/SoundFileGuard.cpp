#include "engine/SoundFileGuard.h"

namespace SoundFileGuard
{
int uncompressedBytesPerFrame(const juce::AudioFormatReader& reader)
{
    const auto& name = reader.getFormatName();
    const bool uncompressed =
        name == juce::WavAudioFormat().getFormatName() || name == juce::AiffAudioFormat().getFormatName();
    if (!uncompressed || reader.numChannels == 0 || reader.bitsPerSample < 8)
        return 0;
    return (int) (reader.numChannels * (reader.bitsPerSample / 8));
}

bool isRealRate(double rate) noexcept
{
    return rate > 0.0 && rate <= maxSampleRate;
}

bool limitToFile(juce::AudioFormatReader& reader, juce::int64 fileBytes, int bytesPerFrame)
{
    if (!isRealRate(reader.sampleRate) || reader.numChannels == 0)
        return false;
    // At most 2^40 bytes are counted, so the bound cannot overflow.
    const juce::int64 bytes = juce::jlimit<juce::int64>(0, (juce::int64) 1 << 40, fileBytes);
    const juce::int64 bound = bytesPerFrame > 0 ? bytes / bytesPerFrame : bytes * maxFramesPerCompressedByte;
    reader.lengthInSamples = juce::jlimit<juce::int64>(0, bound, reader.lengthInSamples);
    return true;
}
} // namespace SoundFileGuard
