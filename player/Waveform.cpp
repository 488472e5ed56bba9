/*
 * Keeps waveform peaks and loudness values in small binary files and reads them back. Each file is
 * a four-letter tag followed by little-endian fields in a fixed order, so a writer and its reader
 * have to change together. The readers touch the caller's variables only after their checks have
 * passed. The writers build the whole content in memory and hand it to FileReplace::write in one
 * call.
 */
#include "player/Waveform.h"

#include <cmath>

#include "platform/FileReplace.h"
#include "player/Library.h"

namespace PlayerLib
{
namespace
{
// The first letter lands in the top byte: "VLWV" becomes 0x564C5756. The writers store the low
// byte first, so on disk the letters stand reversed, "VWLV". The array size of 5 counts the
// closing null, so a literal of another length does not compile.
constexpr juce::uint32 magic(const char (&letters)[5]) noexcept
{
    return ((juce::uint32)(juce::uint8) letters[0] << 24) | ((juce::uint32)(juce::uint8) letters[1] << 16) |
           ((juce::uint32)(juce::uint8) letters[2] << 8) | (juce::uint32)(juce::uint8) letters[3];
}

constexpr juce::uint32 detailedMagic = magic("VLWV");
constexpr juce::uint32 overviewMagic = magic("VLWC");
constexpr juce::uint32 loudnessMagic = magic("VLLU");

/** Reads little-endian fields; a field past the end reads as 0. */
struct FieldReader
{
    juce::InputStream& in;

    template <typename T> T read()
    {
        T value{};
        if (in.getNumBytesRemaining() < (juce::int64) sizeof(T))
        {
            // Jumping to the end makes later reads give 0 too. With 6 bytes left, an 8-byte field
            // reads as 0, and a 4-byte field after it must not pick up the leftovers.
            in.setPosition(in.getTotalLength());
            return T{};
        }
        in.read(&value, sizeof(T));
        return juce::ByteOrder::swapIfBigEndian(value);
    }
};

double readDouble(FieldReader& reader)
{
    const auto bits = reader.read<juce::uint64>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeDouble(juce::MemoryOutputStream& out, double value)
{
    juce::uint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    out.writeInt64((juce::int64) bits);
}
} // namespace

juce::File waveCacheFile(const juce::File& playerFolder, const juce::File& song)
{
    // A song that is edited or moved gets another key and so another cache file, with no stale
    // data to detect.
    const auto key = song.getFullPathName() + "|" + juce::String(song.existsAsFile() ? song.getSize() : 0) +
                     "|" + juce::String(song.getLastModificationTime().toMilliseconds());
    // Wraps modulo 2^64, which is defined for unsigned values; "ab" gives 97 * 101 + 98 = 9895.
    // Changing the factor or the key's layout would leave existing cache files unfound.
    juce::uint64 hash = 0;
    for (auto p = key.getCharPointer(); !p.isEmpty();)
        hash = hash * 101u + (juce::uint64) p.getAndAdvance();
    const auto folder = playerFolder != juce::File() ? playerFolder : song.getParentDirectory();
    return folder.getChildFile(".waveforms")
        .getChildFile(juce::String::toHexString((juce::int64) hash) + ".vellwave");
}

bool readWaveform(const juce::File& cacheFile, Waveform& into)
{
    juce::FileInputStream in(cacheFile);
    if (!in.openedOk())
        return false;
    FieldReader reader{in};
    const auto kind = reader.read<juce::uint32>();
    if (kind != detailedMagic && kind != overviewMagic)
        return false;
    Waveform result;
    result.coarse = kind == overviewMagic;
    // Only the overview form stores this field; a detailed record keeps the default of 64. The
    // floor of 1 rules out zero and negative run lengths.
    if (result.coarse)
        result.samplesPerPair = std::max(1, reader.read<juce::int32>());
    result.sampleRate = readDouble(reader);
    result.lengthSamples = reader.read<juce::int64>();
    const auto count = std::max<juce::int64>(0, reader.read<juce::int64>());
    // The count is believed only as far as the file holds bytes for it.
    if (count > in.getNumBytesRemaining())
        return false;
    result.peaks.resize((size_t) count);
    if (count > 0 && in.read(result.peaks.data(), (size_t) count) != (juce::int64) count)
        return false;
    // Moved only now, so a failed read leaves the caller's record as it was.
    into = std::move(result);
    return true;
}

juce::Result writeWaveform(const juce::File& cacheFile, const Waveform& waveform)
{
    juce::MemoryOutputStream out;
    out.writeInt((int) (waveform.coarse ? overviewMagic : detailedMagic));
    if (waveform.coarse)
        out.writeInt(waveform.samplesPerPair);
    writeDouble(out, waveform.sampleRate);
    out.writeInt64(waveform.lengthSamples);
    out.writeInt64((juce::int64) waveform.peaks.size());
    out.write(waveform.peaks.data(), waveform.peaks.size());
    cacheFile.getParentDirectory().createDirectory();
    return FileReplace::write(cacheFile, out.getData(), out.getDataSize());
}

bool readLoudness(const juce::File& playerFolder, const juce::File& song, double& loudness, double& peak)
{
    juce::FileInputStream in(waveCacheFile(playerFolder, song).withFileExtension("vllu"));
    if (!in.openedOk())
        return false;
    FieldReader reader{in};
    if (reader.read<juce::uint32>() != loudnessMagic)
        return false;
    const double l = readDouble(reader);
    const double p = readDouble(reader);
    if (!std::isfinite(l) || !std::isfinite(p))
        return false;
    loudness = l;
    peak = p;
    return true;
}

juce::Result writeLoudness(const juce::File& playerFolder, const juce::File& song, double loudness,
                           double peak)
{
    return writeLoudnessFile(waveCacheFile(playerFolder, song).withFileExtension("vllu"), loudness, peak);
}

juce::Result writeLoudnessFile(const juce::File& file, double loudness, double peak)
{
    juce::MemoryOutputStream out;
    out.writeInt((int) loudnessMagic);
    writeDouble(out, loudness);
    writeDouble(out, peak);
    file.getParentDirectory().createDirectory();
    return FileReplace::write(file, out.getData(), out.getDataSize());
}
} // namespace PlayerLib
