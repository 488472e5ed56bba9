/*
 * Turns the library record into JSON text and back, and translates between song files and the keys
 * that name them. `load` reads and parses the file and hands the object to `setFromJson`; `save`
 * writes what `toJsonText` builds. The property names in these two must match, since a name that
 * is not found quietly gives the default. `libraryKey` makes a key from a file and `fileForKey`
 * leads back, given the same Player folder.
 */
#include "player/Library.h"

#include <filesystem>

#include "engine/OutsideJson.h"
#include "platform/FileReplace.h"
#include "platform/OutsideFile.h"
#include "player/MediaFiles.h"

namespace PlayerLib
{
namespace
{
juce::var stringArray(const juce::StringArray& list)
{
    juce::Array<juce::var> result;
    for (const auto& item : list)
        result.add(item);
    return result;
}

// A value that is not an array adds nothing, so a missing or mistyped list reads as empty.
void appendStrings(const juce::var& value, juce::StringArray& into)
{
    if (const auto* array = value.getArray())
        for (const auto& item : *array)
            into.add(item.toString());
}

/** A folder's path with "." and ".." steps and links resolved as far as it exists. */
std::filesystem::path resolved(const juce::File& file)
{
    std::error_code error;
    const std::filesystem::path path(file.getFullPathName().toStdString());
    auto canonical = std::filesystem::weakly_canonical(path, error);
    // When the file system gives an error, the "." and ".." steps are still taken out of the text,
    // but links stay.
    return error ? path.lexically_normal() : canonical;
}
} // namespace

void SongInfo::setTags(const TagInfo& tags)
{
    title = tags.title;
    artist = tags.artist;
    album = tags.album;
    genre = tags.genre;
    seconds = tags.seconds;
}

juce::String Library::toJsonText() const
{
    juce::Array<juce::var> songList;
    for (const auto& [key, song] : songs)
    {
        // The `var` it is wrapped in below counts references and frees the object.
        auto* object = new juce::DynamicObject();
        object->setProperty("file", key);
        object->setProperty("title", song.title);
        object->setProperty("artist", song.artist);
        object->setProperty("album", song.album);
        object->setProperty("genre", song.genre);
        object->setProperty("seconds", song.seconds);
        object->setProperty("added", song.added);
        object->setProperty("plays", song.plays);
        object->setProperty("edited", song.edited);
        songList.add(juce::var(object));
    }
    juce::Array<juce::var> playlistList;
    for (const auto& playlist : playlists)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("name", playlist.name);
        object->setProperty("items", stringArray(playlist.items));
        playlistList.add(juce::var(object));
    }

    auto* top = new juce::DynamicObject();
    top->setProperty("removed", stringArray(removed));
    top->setProperty("columns", columns);
    top->setProperty("onTop", onTop);
    top->setProperty("videoOnTop", videoOnTop);
    top->setProperty("videoPinned", videoPinned);
    top->setProperty("loop", loop);
    top->setProperty("autoGain", autoGain);
    top->setProperty("recFormat", recFormat);
    top->setProperty("recKbps", recKbps);
    top->setProperty("rec24", rec24);
    top->setProperty("autoTarget", autoTarget);
    top->setProperty("lastView", lastView);
    top->setProperty("lastViewKey", lastViewKey);
    top->setProperty("songs", songList);
    top->setProperty("playlists", playlistList);
    top->setProperty("order", stringArray(order));
    return juce::JSON::toString(juce::var(top), false, 15);
}

// `key` must not refer to a string inside this record, since the erase could destroy it before the
// other lists are searched. `removeString` takes out every match, so a song listed twice in a
// playlist goes both times.
void Library::dropSong(const juce::String& key)
{
    songs.erase(key);
    order.removeString(key);
    for (auto& playlist : playlists)
        playlist.items.removeString(key);
}

juce::Result Library::save(const juce::File& folder) const
{
    if (!folder.isDirectory())
        return juce::Result::fail("The Player folder does not exist");
    return FileReplace::writeText(folder.getChildFile(fileName), toJsonText(), true);
}

void Library::setFromJson(const juce::var& json)
{
    *this = Library();
    // Gives the fallback when the JSON is no object or lacks the property, so a file without some
    // field still loads.
    auto read = [&json](const char* key, const juce::var& fallback)
    {
        const juce::Identifier id(key);
        if (auto* object = json.getDynamicObject(); object != nullptr && object->hasProperty(id))
            return object->getProperty(id);
        return fallback;
    };
    columns = read("columns", "").toString();
    onTop = (bool) read("onTop", false);
    videoOnTop = (bool) read("videoOnTop", false);
    videoPinned = (bool) read("videoPinned", false);
    loop = (bool) read("loop", false);
    autoGain = (bool) read("autoGain", false);
    rec24 = (bool) read("rec24", false);
    // Numbers are forced into their ranges: a `recFormat` of 9 becomes 3, a `recKbps` of 64
    // becomes 96, an `autoTarget` of -40 becomes -30.
    recFormat = juce::jlimit(0, 3, (int) read("recFormat", 0));
    recKbps = juce::jlimit(96, 320, (int) read("recKbps", 256));
    autoTarget = juce::jlimit(-30.0, -6.0, (double) read("autoTarget", -14.0));
    lastView = juce::jlimit(0, 7, (int) read("lastView", 0));
    lastViewKey = read("lastViewKey", "").toString();

    if (const auto* list = read("songs", {}).getArray())
        for (const auto& item : *list)
        {
            auto text = [&item](const char* key) { return item.getProperty(key, "").toString(); };
            SongInfo song;
            song.title = text("title");
            song.artist = text("artist");
            song.album = text("album");
            song.genre = text("genre");
            song.seconds = (double) item.getProperty("seconds", 0.0);
            song.added = (juce::int64) item.getProperty("added", 0);
            song.plays = (int) item.getProperty("plays", 0);
            song.edited = (bool) item.getProperty("edited", false);
            // When two entries name the same file, the later one wins.
            songs[text("file")] = song;
        }
    if (const auto* list = read("playlists", {}).getArray())
        for (const auto& item : *list)
        {
            Playlist playlist;
            playlist.name = item.getProperty("name", "").toString();
            appendStrings(item.getProperty("items", {}), playlist.items);
            playlists.push_back(std::move(playlist));
        }
    appendStrings(read("order", {}), order);
    appendStrings(read("removed", {}), removed);
}

void Library::load(const juce::File& folder)
{
    *this = Library();
    const auto file = folder.getChildFile(fileName);
    // No file is no damage: the defaults stay and nothing is moved aside.
    if (!file.exists())
        return;
    // A file beyond the limit, or one that is not a regular file, is not read at all.
    juce::MemoryBlock bytes;
    const bool refused = OutsideFile::read(file, maxFileBytes, bytes).failed();
    // Bytes that are not UTF-8 are read as the framework reads such text files: kept as they came, a
    // broken character was written back as another one, so each save changed the library.
    const auto json =
        refused
            ? juce::var()
            : OutsideJson::parse(juce::String::createStringFromData(bytes.getData(), (int) bytes.getSize()));
    // A refused file ends up here, and so does JSON whose top is not an object, such as a bare
    // list.
    if (json.getDynamicObject() == nullptr)
    {
        // The library starts empty and is saved again soon; what could not be read stays beside it.
        file.moveFileTo(file.getSiblingFile(file.getFileName() + ".unreadable").getNonexistentSibling(false));
        return;
    }
    setFromJson(json);
}

bool isFullPathKey(const juce::String& key) noexcept
{
    return key.startsWithChar('/');
}

juce::String libraryKey(const juce::File& playerFolder, const juce::File& song)
{
    // Steps are removed from the text first: "/m/Player/x/../a.mp3" becomes "/m/Player/a.mp3",
    // whose parent can then be compared.
    const auto songPath = std::filesystem::path(song.getFullPathName().toStdString()).lexically_normal();
    const auto songFile = juce::File(juce::String(songPath.string()));
    if (playerFolder.getFullPathName().isNotEmpty())
    {
        // A match in the plain text spares asking the file system.
        if (songFile.getParentDirectory() == playerFolder)
            return songFile.getFileName();
        // Links count as well: with "/home/Player" a link to "/data/Player", the song
        // "/data/Player/a.mp3" gets the key "a.mp3". Only the folder is resolved, so a song that
        // is itself a link keeps its own name.
        if (resolved(songFile.getParentDirectory()) == resolved(playerFolder))
            return songFile.getFileName();
    }
    return songFile.getFullPathName();
}

juce::File fileForKey(const juce::File& playerFolder, const juce::String& key)
{
    if (isFullPathKey(key))
        return juce::File(key);
    // Callers must expect the empty file returned here: "../a.mp3" and "sub/a.mp3" get it, and so
    // does every bare file name while no Player folder is set.
    if (key.isEmpty() || key == "." || key == ".." || key.containsChar('/') ||
        playerFolder.getFullPathName().isEmpty())
        return {};
    // Joined as text because `getChildFile` would take a name that starts with "~" for an absolute
    // path.
    return juce::File(playerFolder.getFullPathName() + "/" + key);
}
} // namespace PlayerLib
