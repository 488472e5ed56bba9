/*
 * Writes 32-bit float WAV files that can outgrow the 4 GB limit of plain RIFF. A header of fixed
 * size goes out first, interleaved sound follows it, and each flush rewrites the header in place
 * from the count of frames written so far. Because the space for the 64-bit sizes is reserved from
 * the start, a file can turn from RIFF into RF64 without moving any sound.
 */
#include "engine/FloatWavWriter.h"

#include <cstring>

namespace
{
constexpr juce::uint16 ieeeFloatTag = 3;
constexpr juce::uint32 chunkLimit = 0xffffffffu;
/** The size of the chunk kept free for `ds64`: the RIFF size, the data size and the frame count (eight
    bytes each) and an empty table's length. */
constexpr int ds64Bytes = 28;

void putTag(juce::MemoryOutputStream& out, const char* tag)
{
    out.write(tag, 4);
}
} // namespace

// The base class takes over the stream and deletes it. At least one channel is kept, so a frame
// never has a size of 0.
FloatWavWriter::FloatWavWriter(std::unique_ptr<juce::OutputStream> stream, double rate, unsigned int channels)
    : juce::AudioFormatWriter(stream.release(), "WAV file", rate, juce::jmax(1u, channels), 32)
{
    usesFloatingPointData = true;
    // Taken before anything is written, as every later header goes back to this position.
    headerStart = output->getPosition();
    failed = !writeHeader();
}

FloatWavWriter::~FloatWavWriter()
{
    // Puts the final sizes into the header while the stream still exists; the base class deletes
    // it only after this body has run.
    flush();
}

// Gives null when the file cannot be opened. A header that fails to write still gives a writer,
// whose write() then returns false.
std::unique_ptr<juce::AudioFormatWriter> FloatWavWriter::create(const juce::File& file, double rate,
                                                                unsigned int channels)
{
    auto stream = std::make_unique<juce::FileOutputStream>(file, 16384);
    if (!stream->openedOk())
        return nullptr;
    // A file left from before is replaced, not written over from its start.
    stream->setPosition(0);
    stream->truncate();
    return std::make_unique<FloatWavWriter>(std::move(stream), rate, channels);
}

bool FloatWavWriter::writeHeader()
{
    const auto channels = (juce::uint32) numChannels;
    const auto blockAlign = channels * 4u;
    const auto dataBytes = (juce::uint64) frames * blockAlign;
    const auto riffBytes = (juce::uint64) headerBytes - 8u + dataBytes;
    // The RIFF size leaves out its own first 8 bytes. Stereo at 48000 Hz takes 384000 bytes a
    // second, so the switch to RF64 comes after about 3.1 hours.
    const bool rf64 = riffBytes > chunkLimit;
    // In RF64 the 32-bit fields hold all ones, which sends a reader to the ds64 chunk for the real
    // sizes.
    auto clipped = [rf64](juce::uint64 value) { return rf64 ? chunkLimit : (juce::uint32) value; };

    juce::MemoryOutputStream header((size_t) headerBytes);
    putTag(header, rf64 ? "RF64" : "RIFF");
    header.writeInt((int) clipped(riffBytes));
    putTag(header, "WAVE");
    putTag(header, rf64 ? "ds64" : "JUNK");
    header.writeInt(ds64Bytes);
    if (rf64)
    {
        header.writeInt64((juce::int64) riffBytes);
        header.writeInt64((juce::int64) dataBytes);
        header.writeInt64((juce::int64) frames);
        header.writeInt(0);
    }
    else
        header.writeRepeatedByte(0, (size_t) ds64Bytes);
    putTag(header, "fmt ");
    header.writeInt(18);
    header.writeShort((short) ieeeFloatTag);
    header.writeShort((short) channels);
    header.writeInt((int) juce::roundToInt(sampleRate));
    header.writeInt((int) (juce::roundToInt(sampleRate) * blockAlign));
    header.writeShort((short) blockAlign);
    header.writeShort(32);
    header.writeShort(0); // no extra format information
    putTag(header, "fact");
    header.writeInt(4);
    header.writeInt((int) clipped(frames));
    putTag(header, "data");
    header.writeInt((int) clipped(dataBytes));
    jassert(header.getDataSize() == (size_t) headerBytes);

    const auto end = output->getPosition();
    if (!output->setPosition(headerStart))
        return false;
    const bool written = output->write(header.getData(), header.getDataSize());
    // On a rewrite the stream returns to the end of the sound, so the next write appends. On the
    // first call it stays just behind the header, where the sound begins.
    if (end > headerStart + headerBytes)
        output->setPosition(end);
    return written;
}

bool FloatWavWriter::write(const int** data, int numSamples)
{
    if (failed || numSamples <= 0)
        return !failed;
    const auto channels = (size_t) numChannels;
    interleaved.resize((size_t) numSamples * channels);
    for (size_t c = 0; c < channels; ++c)
    {
        // The base class passes float samples through int pointers when usesFloatingPointData is
        // set. A null channel is written as silence; in stereo, sample 3 of channel 1 lands at
        // index 7.
        const auto* source = reinterpret_cast<const float*>(data[c]);
        for (size_t i = 0; i < (size_t) numSamples; ++i)
            interleaved[i * channels + c] = source != nullptr ? source[i] : 0.0f;
    }
    // The file is little-endian, as the machines the program runs on are.
    static_assert(!juce::ByteOrder::isBigEndian());
    if (!output->write(interleaved.data(), interleaved.size() * sizeof(float)))
    {
        failed = true;
        return false;
    }
    // Counted only after the whole block went out, so the header never claims frames of a failed
    // write.
    frames += (juce::uint64) numSamples;
    return true;
}

bool FloatWavWriter::flush()
{
    if (output == nullptr)
        return false;
    const bool headed = writeHeader();
    output->flush();
    return headed && !failed;
}
