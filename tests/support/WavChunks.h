#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

/** The chunks of a RIFF WAVE file as its bytes hold them: each chunk's tag with its declared size and
    its first bytes (up to 64), in file order by tag. Empty when the file does not start as WAVE. */
struct WavChunks
{
    struct Chunk
    {
        juce::uint32 size = 0;
        juce::MemoryBlock head;
    };

    explicit WavChunks(const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (!file.loadFileAsData(bytes) || bytes.getSize() < 12)
            return;
        const auto* data = static_cast<const char*>(bytes.getData());
        riff = std::string(data, 4);
        if (std::string(data + 8, 4) != "WAVE")
            return;
        size_t at = 12;
        while (at + 8 <= bytes.getSize())
        {
            const std::string tag(data + at, 4);
            Chunk chunk;
            chunk.size = juce::ByteOrder::littleEndianInt(data + at + 4);
            const auto available = juce::jmin<size_t>(chunk.size, bytes.getSize() - at - 8, 64);
            chunk.head.append(data + at + 8, available);
            order.add(tag);
            chunks[tag] = chunk;
            if (tag == "data")
                break;
            at += 8 + chunk.size + (chunk.size & 1u);
        }
    }

    bool has(const std::string& tag) const { return chunks.count(tag) != 0; }
    /** A little-endian 16-bit field of the chunk at that offset; 0 when the chunk is shorter. */
    int field16(const std::string& tag, size_t offset) const
    {
        const auto found = chunks.find(tag);
        if (found == chunks.end() || found->second.head.getSize() < offset + 2)
            return 0;
        return juce::ByteOrder::littleEndianShort(static_cast<const char*>(found->second.head.getData()) +
                                                  offset);
    }
    juce::uint32 field32(const std::string& tag, size_t offset) const
    {
        const auto found = chunks.find(tag);
        if (found == chunks.end() || found->second.head.getSize() < offset + 4)
            return 0;
        return juce::ByteOrder::littleEndianInt(static_cast<const char*>(found->second.head.getData()) +
                                                offset);
    }

    std::string riff;
    juce::StringArray order;
    std::map<std::string, Chunk> chunks;
};

/** What `sox --i` says of the file, standard output and error together; empty when sox did not run. */
inline juce::String soxInfo(const juce::File& file)
{
    juce::ChildProcess sox;
    if (!sox.start(juce::StringArray{"sox", "--i", file.getFullPathName()},
                   juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    const auto text = sox.readAllProcessOutput();
    sox.waitForProcessToFinish(30000);
    return text;
}
