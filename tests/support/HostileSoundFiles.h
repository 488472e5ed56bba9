#pragma once

#include "support/TestAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <vector>

/** Sound files made by hand whose headers claim more than they hold, as a careless download or an
    attacker brings them: a sample rate no recording has, a data length beyond the file, a metadata
    chunk of gigabytes, a FLAC stream of 2^36 - 1 frames. */
namespace HostileSoundFiles
{
struct Chunk
{
    const char* type;
    juce::uint32 claimedLength;
    std::vector<juce::uint8> body;
};

/** A PCM WAV: the format chunk, a data chunk that claims `dataClaim` bytes and holds `data`, then the
    chunks given. The RIFF size is the file's. */
inline juce::MemoryBlock wav(int channels, int bits, juce::uint32 rate, juce::uint32 dataClaim,
                             const std::vector<juce::uint8>& data, const std::vector<Chunk>& after = {})
{
    juce::MemoryOutputStream out;
    out.write("RIFF", 4);
    out.writeInt(0);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    out.writeInt(16);
    out.writeShort(1);
    out.writeShort((short) channels);
    out.writeInt((int) rate);
    out.writeInt((int) (rate * (juce::uint32)(channels * bits / 8)));
    out.writeShort((short) (channels * bits / 8));
    out.writeShort((short) bits);
    out.write("data", 4);
    out.writeInt((int) dataClaim);
    out.write(data.data(), data.size());
    for (const auto& chunk : after)
    {
        out.write(chunk.type, 4);
        out.writeInt((int) chunk.claimedLength);
        out.write(chunk.body.data(), chunk.body.size());
    }
    juce::MemoryBlock block(out.getData(), out.getDataSize());
    const auto riffSize = (juce::uint32)(block.getSize() - 8);
    for (int i = 0; i < 4; ++i)
        block[4 + i] = (char) ((riffSize >> (8 * i)) & 0xFF);
    return block;
}

/** Bytes counting up from `first`, wrapping at 256. */
inline std::vector<juce::uint8> ramp(size_t count, int first = 0)
{
    std::vector<juce::uint8> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = (juce::uint8)((first + (int) i) & 0xFF);
    return bytes;
}

/** 1 116 bytes: 250 frames of 16-bit stereo at 48 kHz, then a `smpl` chunk claiming 0xFFFFFFF0 bytes. */
inline juce::MemoryBlock wavWithHugeSmpl()
{
    return wav(2, 16, 48000, 1000, ramp(1000), {{"smpl", 0xFFFFFFF0u, ramp(64, 7)}});
}

/** 2 channels, 8 bits, at the rate given; the data chunk claims 0xFFFFFFFF bytes and holds 200. */
inline juce::MemoryBlock wavClaimingEndlessData(juce::uint32 rate)
{
    return wav(2, 8, rate, 0xFFFFFFFFu, ramp(200, 3));
}

/** A real 16-bit FLAC file of the frames given, its stream header then made to claim this rate and
    this many frames (rate 20 bits, frames 36 bits, as the header holds them). */
inline bool flacClaiming(const juce::File& file, const juce::AudioBuffer<float>& audio, juce::uint32 rate,
                         juce::uint64 frames)
{
    if (!writeFlac(file, audio, 48000.0, 16))
        return false;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes) || bytes.getSize() < 26 || std::memcmp(bytes.getData(), "fLaC", 4) != 0)
        return false;
    // Bytes 18 to 25: the rate, channels - 1 (3 bits), bits - 1 (5 bits) and the frame count.
    auto* p = static_cast<juce::uint8*>(bytes.getData()) + 18;
    juce::uint64 packed = 0;
    for (int i = 0; i < 8; ++i)
        packed = (packed << 8) | p[i];
    const juce::uint64 kept = packed & ((juce::uint64) 0xFF << 36);
    packed = ((juce::uint64)(rate & 0xFFFFF) << 44) | kept | (frames & (((juce::uint64) 1 << 36) - 1));
    for (int i = 7; i >= 0; --i, packed >>= 8)
        p[i] = (juce::uint8)(packed & 0xFF);
    return file.replaceWithData(bytes.getData(), bytes.getSize());
}

/** The file that the sample files' fuzz target makes of an input of its corpus (fuzz/sample-corpus): the
    input without its first byte, which picks the extension. */
inline bool fromSampleCorpus(const juce::File& file, const char* input)
{
    juce::MemoryBlock bytes;
    if (!juce::File(TESSARO_SOURCE_DIR)
             .getChildFile("fuzz/sample-corpus")
             .getChildFile(input)
             .loadFileAsData(bytes) ||
        bytes.getSize() < 2)
        return false;
    return file.replaceWithData(static_cast<const char*>(bytes.getData()) + 1, bytes.getSize() - 1);
}

inline bool save(const juce::File& file, const juce::MemoryBlock& bytes)
{
    return file.replaceWithData(bytes.getData(), bytes.getSize());
}
} // namespace HostileSoundFiles
