#include "engine/SoundFileGuard.h"

#include <climits>

namespace
{
juce::uint32 littleEndian(const char* p)
{
    return juce::ByteOrder::littleEndianInt(p);
}

juce::uint32 bigEndian(const char* p)
{
    return juce::ByteOrder::bigEndianInt(p);
}

bool named(const char* p, const char* name)
{
    return std::memcmp(p, name, 4) == 0;
}

/** The chunks the framework's readers allocate by their claimed length and fill from the stream. */
bool loadedWhole(const char* type, bool aiff)
{
    if (aiff)
        return named(type, "INST");
    return named(type, "bext") || named(type, "smpl") || named(type, "inst") || named(type, "INST") ||
           named(type, "cue ");
}

/** The chunk types the framework's WAV reader knows; it stops at an empty chunk of any other type. */
bool knownToWavReader(const char* type)
{
    for (auto* name :
         {"fmt ", "data", "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn"})
        if (named(type, name))
            return true;
    return false;
}

/** Walks the chunks from `position` as the framework's reader does, until `end` or the stream's end. */
bool walk(juce::InputStream& in, juce::int64 position, juce::int64 end, bool aiff, juce::int64 rf64DataLength)
{
    const juce::int64 total = in.getTotalLength();
    end = juce::jmin(end, total);
    while (position < end)
    {
        char header[8] = {};
        if (!in.setPosition(position) || in.read(header, 8) != 8)
            return true; // the reader finds nothing more either
        const juce::int64 length =
            aiff ? (juce::int64) bigEndian(header + 4) : (juce::int64) littleEndian(header + 4);
        const juce::int64 body = position + 8;
        if (loadedWhole(header, aiff) && (length > INT_MAX || body + length > total))
            return false;
        if (aiff)
        {
            position = body + length;
            position += position & 1;
            continue;
        }
        if (length == 0 && !knownToWavReader(header))
            return true;
        const juce::int64 chunkLength = rf64DataLength > 0 && named(header, "data") ? rf64DataLength : length;
        position = body + chunkLength + (chunkLength & 1);
    }
    return true;
}

bool check(juce::InputStream& in)
{
    const juce::int64 base = in.getPosition();
    char head[12] = {};
    if (in.read(head, 12) != 12)
        return true;
    if (named(head, "RIFF") && named(head + 8, "WAVE"))
        return walk(in, base + 12, base + 8 + (juce::int64) littleEndian(head + 4), false, 0);
    if (named(head, "RF64") && named(head + 8, "WAVE"))
    {
        // The sizes are in the ds64 chunk that must come first; without it the reader reads no chunk.
        char ds64[36] = {};
        if (in.read(ds64, 36) != 36 || !named(ds64, "ds64") || littleEndian(ds64 + 4) < 28)
            return true;
        const juce::int64 ds64Length = littleEndian(ds64 + 4);
        const auto riffSize = (juce::int64) juce::ByteOrder::littleEndianInt64(ds64 + 8);
        const auto dataLength = (juce::int64) juce::ByteOrder::littleEndianInt64(ds64 + 16);
        // Read as unsigned by the reader: a negative size is one beyond every file.
        const juce::int64 end =
            riffSize < 0 ? LLONG_MAX : juce::jmin<juce::int64>(LLONG_MAX / 2, riffSize) + base + 8;
        return walk(in, base + 20 + ds64Length + (ds64Length & 1), end, false,
                    juce::jmax<juce::int64>(0, dataLength));
    }
    if (named(head, "FORM") && (named(head + 8, "AIFF") || named(head + 8, "AIFC")))
    {
        const auto length = (juce::int32) bigEndian(head + 4);
        return walk(in, base + 12, base + 8 + length, true, 0);
    }
    return true;
}
} // namespace

namespace SoundFileGuard
{
bool chunksFit(juce::InputStream& in)
{
    const auto saved = in.getPosition();
    const bool fit = check(in);
    in.setPosition(saved);
    return fit;
}

bool chunksFit(const juce::File& file)
{
    auto in = file.createInputStream();
    return in != nullptr && chunksFit(*in);
}

int uncompressedBytesPerFrame(const juce::AudioFormatReader& reader)
{
    const auto& name = reader.getFormatName();
    const bool uncompressed =
        name == juce::WavAudioFormat().getFormatName() || name == juce::AiffAudioFormat().getFormatName();
    if (!uncompressed || reader.numChannels == 0 || reader.numChannels > maxChannels ||
        reader.bitsPerSample < 8)
        return 0;
    return (int) (reader.numChannels * (reader.bitsPerSample / 8));
}

bool isRealRate(double rate) noexcept
{
    return rate > 0.0 && rate <= maxSampleRate;
}

bool limitToFile(juce::AudioFormatReader& reader, juce::int64 fileBytes, int bytesPerFrame)
{
    if (!isRealRate(reader.sampleRate) || reader.numChannels == 0 || reader.numChannels > maxChannels)
        return false;
    // At most 2^40 bytes are counted, so the bound cannot overflow.
    const juce::int64 bytes = juce::jlimit<juce::int64>(0, (juce::int64) 1 << 40, fileBytes);
    const juce::int64 bound = bytesPerFrame > 0 ? bytes / bytesPerFrame : bytes * maxFramesPerCompressedByte;
    reader.lengthInSamples = juce::jlimit<juce::int64>(0, bound, reader.lengthInSamples);
    return true;
}
} // namespace SoundFileGuard
