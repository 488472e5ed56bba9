#include "player/PlaylistFiles.h"

#include "engine/OutsideXml.h"
#include "platform/FileReplace.h"
#include "platform/OutsideFile.h"
#include "player/MediaFiles.h"

#include <cstring>
#include <map>
#include <set>

namespace PlaylistFiles
{
namespace
{
// Each CR and each LF becomes one blank, so a CR LF pair leaves two blanks. Without this a name
// with a line break would spill onto a line that readers take for a path.
juce::String oneLine(const juce::String& text)
{
    return text.replaceCharacters("\r\n", "  ");
}

// The value 0 to 15 of a hex digit in either letter case. -1 marks any other character, which lets
// the caller tell a real escape from a stray percent sign.
int hexValue(juce::juce_wchar c) noexcept
{
    if (c >= '0' && c <= '9')
        return (int) (c - '0');
    if (c >= 'a' && c <= 'f')
        return (int) (c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return (int) (c - 'A' + 10);
    return -1;
}
} // namespace

juce::String m3u8Text(const std::vector<M3uEntry>& entries)
{
    // An entry of 215 seconds named "Song" gives the line "#EXTINF:215,Song" and then its path. An
    // empty list still gives the header line.
    juce::String text("#EXTM3U\n");
    for (const auto& entry : entries)
        text << "#EXTINF:" << entry.seconds << "," << oneLine(entry.name) << "\n"
             << oneLine(entry.file) << "\n";
    return text;
}

juce::Result writeM3u8(const juce::File& target, const juce::String& text)
{
    return FileReplace::writeText(target, text.removeCharacters("\r"), false);
}

juce::String pathFromFileUrl(const juce::String& url)
{
    auto rest = url.substring(7);
    if (rest.startsWithIgnoreCase("localhost/"))
        rest = rest.substring(9);
    // Only "%xx" escapes are decoded: in a file URL's path a "+" is a plus sign, not a blank.
    juce::MemoryOutputStream bytes;
    // Decoding runs over bytes, not characters, because one escape may be only a part of a
    // character: "%C3%A9" becomes two bytes that together spell one accented letter.
    const auto utf8 = rest.toStdString();
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        // Both digits must lie inside the text and be hex digits. A percent sign that fails this,
        // as in "100%.mp3", is copied as it stands.
        if (utf8[i] == '%' && i + 2 < utf8.size() && hexValue((juce::juce_wchar) utf8[i + 1]) >= 0 &&
            hexValue((juce::juce_wchar) utf8[i + 2]) >= 0)
        {
            // The first digit counts sixteen: "%20" gives 2 * 16 + 0 = 32, a blank.
            bytes.writeByte((char) (hexValue((juce::juce_wchar) utf8[i + 1]) * 16 +
                                    hexValue((juce::juce_wchar) utf8[i + 2])));
            i += 2;
        }
        else
            bytes.writeByte(utf8[i]);
    }
    // Escapes that do not spell UTF-8 in its one shortest form, or spell a NUL, name no file: kept, the
    // broken characters sent the path handling round a loop that never ended.
    const auto* decoded = static_cast<const char*>(bytes.getData());
    const auto size = bytes.getDataSize();
    if (std::memchr(decoded, 0, size) != nullptr ||
        !juce::CharPointer_UTF8::isValidString(decoded, (int) size))
        return {};
    const auto path = juce::String::fromUTF8(decoded, (int) size);
    // Encodes the decoded characters anew and compares the bytes. A character spelt with more
    // bytes than it needs comes back shorter, so the size or the bytes differ and the path is
    // refused.
    juce::String rewritten;
    for (auto c = path.getCharPointer(); !c.isEmpty();)
        rewritten += c.getAndAdvance();
    if (rewritten.getNumBytesAsUTF8() != size || std::memcmp(rewritten.toRawUTF8(), decoded, size) != 0)
        return {};
    return path;
}

juce::StringArray readM3u(const juce::File& playlistFile)
{
    // The reason for a failure is dropped here, so a caller cannot tell a refused file from a
    // playlist without media.
    juce::StringArray result;
    readM3u(playlistFile, result, [](float) { return true; });
    return result;
}

juce::Result readM3u(const juce::File& playlistFile, juce::StringArray& result, const PlayerLib::Steps& step)
{
    // Cleared before the file is read, so a failure does not leave the caller with paths of an
    // earlier call.
    result.clear();
    juce::String text;
    if (const auto read = OutsideFile::readText(playlistFile, OutsideFile::Kind::playlist, text);
        read.failed())
        return read;
    // The lines are copies, so the whole text can be let go before the slow part, the check of
    // each path, begins.
    juce::StringArray lines;
    lines.addLines(text);
    text.clear();
    // A set beside the list: a playlist of many thousand lines searched its whole list for every line.
    std::set<juce::String> taken;
    const auto folder = playlistFile.getParentDirectory();
    for (int i = 0; i < lines.size(); ++i)
    {
        if (!step((float) i / (float) lines.size()))
            break;
        const auto line = lines[i].trim();
        // Lines starting with "#" are comments or tags such as "#EXTINF"; the titles and lengths
        // in them are not used.
        if (line.isEmpty() || line.startsWithChar('#'))
            continue;
        juce::String path = line.startsWithIgnoreCase("file://") ? pathFromFileUrl(line) : line;
        // A URL whose escapes were refused comes back empty. It has to be skipped before the next
        // step, which would turn it into a path based on the playlist's folder.
        if (path.isEmpty())
            continue;
        if (!path.startsWithChar('/'))
            path = folder.getChildFile(path).getFullPathName();
        // Brings absolute lines into the same form as the resolved relative ones, so that two
        // spellings JUCE reduces to one path count as one entry.
        path = juce::File(path).getFullPathName();
        // The set is asked first, which spares a repeated line a second media check.
        if (taken.count(path) == 0 && PlayerLib::isMediaFile(path))
        {
            taken.insert(path);
            result.add(path);
        }
    }
    return juce::Result::ok();
}

// The elements in the pairs belong to the tree of `dict`, so the pairs must not outlive the
// document. The value is simply the next sibling: a "key" directly followed by another "key" is
// paired with that key element, which is why callers test the tag of a value before they go into
// it.
std::vector<std::pair<juce::String, const juce::XmlElement*>> plistPairs(const juce::XmlElement& dict)
{
    std::vector<std::pair<juce::String, const juce::XmlElement*>> pairs;
    for (const auto* child = dict.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (child->getTagName().equalsIgnoreCase("key"))
            if (const auto* value = child->getNextElement())
                pairs.emplace_back(child->getAllSubText().trim(), value);
    return pairs;
}

std::vector<PlayerLib::Playlist> readMusicLibrary(const juce::File& libraryFile)
{
    std::vector<PlayerLib::Playlist> result;
    readMusicLibrary(libraryFile, result, [](float) { return true; });
    return result;
}

juce::Result readMusicLibrary(const juce::File& libraryFile, std::vector<PlayerLib::Playlist>& result,
                              const PlayerLib::Steps& step)
{
    result.clear();
    const auto notALibrary = [&libraryFile] {
        return juce::Result::fail(libraryFile.getFullPathName() +
                                  " is not a music library of iTunes / Music");
    };
    // A music library of a few hundred megabytes is already huge; larger files are not read.
    auto read = OutsideXml::readFile(libraryFile, PlayerLib::Library::maxFileBytes);
    // A null element means the read failed. With no error text the file is reported as not being a
    // music library; otherwise the reason is passed on, with the path put in front unless it names
    // it already.
    if (read.element == nullptr)
    {
        if (read.error.isEmpty())
            return notALibrary();
        const auto path = libraryFile.getFullPathName();
        return juce::Result::fail(read.error.contains(path) ? read.error
                                                            : path + " was not read: " + read.error);
    }
    // Owns the tree to the end of the function: `top`, `playlists` and the pairs below are plain
    // pointers into it.
    const auto document = std::move(read.element);
    // The parse is the first fifth of the work; the tracks and the playlists share the rest.
    if (!step(0.2f))
        return juce::Result::ok();
    // The first "dict" below the root holds the library's own keys. Without one, the XML is some
    // other document.
    const juce::XmlElement* top = nullptr;
    for (const auto* child = document->getFirstChildElement(); child != nullptr && top == nullptr;
         child = child->getNextElement())
        if (child->getTagName().equalsIgnoreCase("dict"))
            top = child;
    if (top == nullptr)
        return notALibrary();

    auto isTag = [](const juce::XmlElement* e, const char* tag)
    { return e->getTagName().equalsIgnoreCase(tag); };
    // Track key to decoded path. Playlists name their songs by this key, so the whole table must
    // be ready before a playlist is resolved.
    std::map<juce::String, juce::String> tracks;
    const juce::XmlElement* playlists = nullptr;
    for (const auto& [key, value] : plistPairs(*top))
    {
        // The playlists are only noted in this loop and read after it, so it makes no difference
        // which of the two sections comes first in the file.
        if (key == "Tracks" && isTag(value, "dict"))
        {
            const auto trackPairs = plistPairs(*value);
            for (size_t t = 0; t < trackPairs.size(); ++t)
            {
                const auto& [trackKey, track] = trackPairs[t];
                // Tracks fill the range from 0.2 to 0.5: track 50 of 100 reports 0.2 + 0.3 * 0.5 =
                // 0.35.
                if (!step(0.2f + 0.3f * (float) t / (float) trackPairs.size()))
                    return juce::Result::ok();
                if (isTag(track, "dict"))
                    for (const auto& [field, fieldValue] : plistPairs(*track))
                        if (field == "Location")
                        {
                            const auto text = fieldValue->getAllSubText().trim();
                            // Tracks located by another kind of address get no entry, so playlist
                            // items that name them are passed over later.
                            if (text.startsWith("file://"))
                                tracks[trackKey] = pathFromFileUrl(text);
                        }
            }
        }
        else if (key == "Playlists" && isTag(value, "array"))
            playlists = value;
    }
    // A library without a playlist section is valid and gives an empty list, not a failure.
    if (playlists == nullptr)
        return juce::Result::ok();

    // A track in many playlists is looked for on the disk once.
    std::map<juce::String, bool> mediaFound;
    const auto isMedia = [&mediaFound](const juce::String& path)
    {
        auto known = mediaFound.find(path);
        if (known == mediaFound.end())
            known = mediaFound.emplace(path, PlayerLib::isMediaFile(path)).first;
        return known->second;
    };
    const auto listed = (float) juce::jmax(1, playlists->getNumChildElements());
    int done = 0;
    for (const auto* entry = playlists->getFirstChildElement(); entry != nullptr;
         entry = entry->getNextElement())
    {
        // Playlists fill the range from 0.5 up: the third of four entries reports 0.5 + 0.5 * 2 /
        // 4 = 0.75. Stopping here keeps the playlists completed so far.
        if (!step(0.5f + 0.5f * (float) done++ / listed))
            return juce::Result::ok();
        if (!isTag(entry, "dict"))
            continue;
        PlayerLib::Playlist playlist;
        bool skip = false;
        const juce::XmlElement* items = nullptr;
        for (const auto& [key, value] : plistPairs(*entry))
        {
            // For "Master" and "Distinguished Kind" the presence of the key is enough, whatever
            // its value, while "Folder" counts only when its value is true.
            if (key == "Name")
                playlist.name = value->getAllSubText().trim();
            else if (key == "Master" || key == "Distinguished Kind" ||
                     (key == "Folder" && isTag(value, "true")))
                skip = true;
            else if (key == "Playlist Items" && isTag(value, "array"))
                items = value;
        }
        if (skip || items == nullptr || playlist.name.isEmpty())
            continue;
        std::set<juce::String> taken; // lower case: letter case is ignored within a playlist
        for (const auto* item = items->getFirstChildElement(); item != nullptr; item = item->getNextElement())
            if (isTag(item, "dict"))
                for (const auto& [key, value] : plistPairs(*item))
                    if (key == "Track ID")
                        if (const auto found = tracks.find(value->getAllSubText().trim());
                            found != tracks.end())
                            if (taken.count(found->second.toLowerCase()) == 0 && isMedia(found->second))
                            {
                                // The lower-case form is used for comparing only; the list gets
                                // the path as the library spells it, from its first occurrence.
                                taken.insert(found->second.toLowerCase());
                                playlist.items.add(found->second);
                            }
        // Checked after the filtering, so a playlist whose songs are all gone is dropped like one
        // that was empty from the start.
        if (!playlist.items.isEmpty())
            result.push_back(std::move(playlist));
    }
    return juce::Result::ok();
}
} // namespace PlaylistFiles
