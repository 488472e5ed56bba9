#include "player/MediaFiles.h"

#include "engine/PlayerStream.h"
#include "engine/SoundFileGuard.h"
#include "platform/MFReader.h"

namespace PlayerLib
{
bool hasExtensionIn(const juce::File& file, const char* extensions)
{
    const auto extension = file.getFileExtension().fromFirstOccurrenceOf(".", false, false);
    return extension.isNotEmpty() &&
           juce::StringArray::fromTokens(extensions, ";", "").contains(extension, true);
}

bool isMediaFile(const juce::String& path)
{
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return false;
    const juce::File file(path);
    return file.existsAsFile() && !file.getFileName().startsWithChar('.') &&
           hasExtensionIn(file, mediaExtensions);
}

bool isVideoFile(const juce::File& file)
{
    return hasExtensionIn(file, videoExtensions);
}

MediaSet collectMedia(const juce::StringArray& paths)
{
    return collectMedia(paths, [](float) { return true; });
}

MediaSet collectMedia(const juce::StringArray& paths, const Steps& step)
{
    MediaSet result;
    const auto count = (float) juce::jmax(1, paths.size());
    for (int p = 0; p < paths.size(); ++p)
    {
        const auto& path = paths[p];
        const auto base = (float) p / count;
        const juce::File item(juce::File::isAbsolutePath(path) ? path : juce::String());
        if (item.isDirectory())
        {
            // Every file, hidden ones and those in hidden folders included; the extensions are
            // matched without regard to letter case, which the system's own pattern match would not do.
            // Walked entry by entry, so a deep folder can be given up half way.
            juce::Array<juce::File> found;
            for (const auto& entry : juce::RangedDirectoryIterator(item, true, "*", juce::File::findFiles,
                                                                   juce::File::FollowSymlinks::no))
            {
                found.add(entry.getFile());
                // How many files a folder holds is known only at its end: the walk fills the first half.
                const auto walked = (float) found.size();
                if (!step(base + 0.5f * walked / (walked + 500.0f) / count))
                    return result;
            }
            std::sort(found.begin(), found.end(),
                      [](const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase(b.getFullPathName()) < 0; });
            Playlist folder{item.getFileName(), {}};
            for (int i = 0; i < found.size(); ++i)
            {
                if (isMediaFile(found.getReference(i).getFullPathName()))
                    folder.items.add(found.getReference(i).getFullPathName());
                if (!step(base + (0.5f + 0.5f * (float) (i + 1) / (float) found.size()) / count))
                    return result;
            }
            if (!folder.items.isEmpty())
                result.folders.push_back(std::move(folder));
        }
        else if (isMediaFile(path))
            result.files.add(path);
        if (!step((float) (p + 1) / count))
            return result;
    }
    return result;
}

namespace
{
std::unique_ptr<juce::AudioFormatReader> openAnyReader(juce::AudioFormatManager& formats,
                                                       const juce::File& file)
{
    if (hasExtensionIn(file, decoderExtensions))
        if (auto reader = MFReader::open(file))
            return reader;
    // A chunk claiming more than the file holds would have the framework's reader allocate its claim.
    if (!SoundFileGuard::chunksFit(file))
        return nullptr;
    if (auto* reader = formats.createReaderFor(file))
        return std::unique_ptr<juce::AudioFormatReader>(reader);
    if (isVideoFile(file))
        if (auto stream = file.createInputStream())
        {
            auto* raw = stream.release();
            std::unique_ptr<juce::InputStream> owned(raw);
            for (int i = 0; i < formats.getNumKnownFormats(); ++i)
            {
                raw->setPosition(0);
                if (auto* reader = formats.getKnownFormat(i)->createReaderFor(raw, false))
                {
                    owned.release(); // the reader owns the stream now
                    return std::unique_ptr<juce::AudioFormatReader>(reader);
                }
            }
        }
    return nullptr;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openReader(juce::AudioFormatManager& formats, const juce::File& file)
{
    auto reader = openAnyReader(formats, file);
    // Every user of the reader reads up to its length: it is held to what the file can hold.
    if (reader != nullptr && !SoundFileGuard::limitToFile(*reader, file.getSize(),
                                                          SoundFileGuard::uncompressedBytesPerFrame(*reader)))
        return nullptr;
    return reader;
}

TagInfo readTags(juce::AudioFormatManager& formats, const juce::File& file)
{
    TagInfo tags;
    if (auto reader = openReader(formats, file))
    {
        tags.seconds = reader->sampleRate > 0.0 ? (double) reader->lengthInSamples / reader->sampleRate : 0.0;
        // The framework's FLAC, Ogg and MP3 readers keep no tags (or keep them under names of their
        // own), so the container's tags are read beside the reader's.
        auto metadata = reader->metadataValues;
        const auto fileTags = MFReader::readMetadata(file);
        for (int i = 0; i < fileTags.size(); ++i)
            if (!metadata.containsKey(fileTags.getAllKeys()[i]))
                metadata.set(fileTags.getAllKeys()[i], fileTags.getAllValues()[i]);
        tags.title = findTag(metadata, {"title", "INAM", "TIT2", "name"});
        tags.artist = findTag(metadata, {"artist", "IART", "TPE1", "performer"});
        tags.album = findTag(metadata, {"album", "IPRD", "TALB"});
        tags.genre = findTag(metadata, {"genre", "IGNR", "TCON"});
    }
    else if (isVideoFile(file))
        tags.seconds = mp4DurationSeconds(file);
    if (tags.title.isEmpty())
        tags.title = file.getFileNameWithoutExtension();
    return tags;
}

juce::String findTag(const juce::StringPairArray& metadata, const juce::StringArray& names)
{
    const auto& keys = metadata.getAllKeys();
    const auto& values = metadata.getAllValues();
    for (const auto& name : names)
        for (int i = 0; i < keys.size(); ++i)
        {
            const auto& key = keys[i];
            const bool matches = key.equalsIgnoreCase(name) || key.endsWithIgnoreCase("." + name) ||
                                 key.endsWithIgnoreCase(":" + name);
            if (matches)
                if (auto value = values[i].trim(); value.isNotEmpty())
                    return value;
        }
    return {};
}

double loudnessGainDb(double loudness, double peak, double target) noexcept
{
    if (loudness <= -69.0)
        return 0.0;
    double gain = target - loudness;
    if (peak > -100.0)
        gain = std::min(gain, -1.0 - peak);
    return juce::jlimit(-24.0, 12.0, gain);
}
} // namespace PlayerLib

namespace TimeText
{
juce::String minSec(double seconds)
{
    const auto whole = std::isfinite(seconds) && seconds > 0.0 ? (juce::int64) std::floor(seconds + 0.5) : 0;
    return juce::String(whole / 60) + ":" + juce::String(whole % 60).paddedLeft('0', 2);
}
} // namespace TimeText
