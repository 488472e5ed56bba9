/*
 * Keeps the lyrics cache on disk and in memory: one LRC file per song, `index.json` from song key
 * to file name, and `languages.json` for the chosen languages. Both JSON files are loaded when the
 * library folder changes and rewritten whole after each change. Names from the index are checked
 * before a path is built from them. The save methods copy their data under the lock and write
 * after releasing it, so a slow disk does not hold up the other threads.
 */
#include "app/Lang.h"
#include "engine/OutsideJson.h"
#include "karaoke/LyricsEngine.h"

namespace Karaoke
{
namespace
{
// The framework's multi-line layout, properties in the byte order of their names, an optional last one.
juce::String jsonOf(const std::map<juce::String, juce::String>& entries, const juce::String& lastKey = {},
                    const juce::String& lastValue = {})
{
    // The object is reference-counted and the `var` below takes it over, so it is not deleted
    // here.
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : entries)
        object->setProperty(key, value);
    if (lastKey.isNotEmpty())
        object->setProperty(lastKey, lastValue);
    return juce::JSON::toString(juce::var(object), false);
}

std::map<juce::String, juce::String> readJsonObject(const juce::File& file)
{
    std::map<juce::String, juce::String> out;
    const auto parsed = OutsideJson::parse(readTextFile(file));
    // Text that is not a JSON object gives an empty map. Values of other types are turned into
    // text, so the number 5 is read as "5".
    if (auto* object = parsed.getDynamicObject())
        for (const auto& p : object->getProperties())
            out[p.name.toString()] = p.value.toString();
    return out;
}

// An offered language: the code as it is stored, and the English name that `languageName` hands to
// the translation.
struct LanguageRow
{
    const char* code;
    const char* name;
};
// Both the list of codes and the display names come from this table, and its order is the order
// offered.
constexpr LanguageRow languageRows[] = {
    {"auto", "Auto (detect)"}, {"id", "Indonesian"}, {"en", "English"},  {"ms", "Malay"},
    {"jv", "Javanese"},        {"su", "Sundanese"},  {"ja", "Japanese"}, {"ko", "Korean"},
    {"zh", "Chinese"},         {"es", "Spanish"},    {"fr", "French"},   {"de", "German"},
    {"pt", "Portuguese"},      {"it", "Italian"},    {"nl", "Dutch"},    {"th", "Thai"},
    {"vi", "Vietnamese"},      {"tl", "Tagalog"},    {"ar", "Arabic"},   {"hi", "Hindi"},
};
} // namespace

juce::StringArray languageCodes()
{
    juce::StringArray codes;
    for (const auto& row : languageRows)
        codes.add(row.code);
    return codes;
}

juce::String languageName(const juce::String& code)
{
    for (const auto& row : languageRows)
        if (code == row.code)
            return Lang::tr(row.name);
    return code;
}

juce::String lrcFileNameFor(const juce::String& title)
{
    auto name = title.trim();
    if (name.isEmpty())
        name = "Lyrics";
    name = juce::File::createLegalFileName(name);
    // The cut comes before the extension is added, so a long title cannot lose its ".lrc"; the
    // whole name has at most 124 characters.
    return name.substring(0, 120) + ".lrc";
}

bool Engine::isCacheFileName(const juce::String& name)
{
    // Refuses names that would lead out of the Lyrics folder, such as ".." or "../song.lrc",
    // because the index is a file that can be changed from outside.
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\") &&
           !name.containsChar(0);
}

juce::File Engine::lyricsFolder() const
{
    const juce::ScopedLock sl(lock);
    // An empty `File` stands for "no library"; callers test for it before they create or write
    // anything.
    return libraryFolder == juce::File() ? juce::File() : libraryFolder.getChildFile("Lyrics");
}

void Engine::setLibraryFolder(const juce::File& folder)
{
    {
        const juce::ScopedLock sl(lock);
        // Setting the same folder again must not throw away the statuses of songs already handled.
        if (folder == libraryFolder)
            return;
        libraryFolder = folder;
        index.clear();
        // Statuses belong to the old library's songs; the next `setQueue` fills them again from
        // the new folder's files.
        statuses.clear();
    }
    loadCache();
    ++changeCount;
    wakeEvent.signal();
}

void Engine::loadCache()
{
    const juce::ScopedLock sl(lock);
    // Everything goes back to its default first, so a folder without these files does not keep the
    // previous library's entries.
    index.clear();
    songLanguages.clear();
    defaultLanguageCode = "auto";
    const auto folder = lyricsFolder();
    if (folder == juce::File())
        return;
    index = readJsonObject(folder.getChildFile("index.json"));
    for (const auto& [key, value] : readJsonObject(folder.getChildFile("languages.json")))
    {
        // The default language shares the file with the per-song entries under this reserved key,
        // the same one `saveLanguages` writes.
        if (key == "__default__")
            defaultLanguageCode = value.isEmpty() ? juce::String("auto") : value;
        else
            songLanguages[key] = value;
    }
}

juce::String Engine::lyricsFileFor(const juce::String& key) const
{
    const juce::ScopedLock sl(lock);
    const auto found = index.find(key);
    if (found == index.end() || !isCacheFileName(found->second))
        return {};
    const auto file = lyricsFolder().getChildFile(found->second);
    // An index entry alone is not enough, as the file may have been deleted since; the song then
    // counts as having no lyrics.
    return file.existsAsFile() ? file.getFullPathName() : juce::String();
}

juce::String Engine::cacheFileNameFor(const Job& job) const
{
    const juce::ScopedLock sl(lock);
    // A song with an entry keeps its file name even when its title has changed, so new lyrics
    // replace the old file instead of leaving it behind.
    if (const auto found = index.find(job.key); found != index.end() && isCacheFileName(found->second))
        return found->second;
    const auto takenByOther = [&](const juce::String& name)
    {
        for (const auto& [key, file] : index)
            if (key != job.key && file == name)
                return true;
        return false;
    };
    auto candidate = lrcFileNameFor(job.title);
    // Three songs titled "Home" get "Home.lrc", "Home (2).lrc" and "Home (3).lrc", as long as each
    // is indexed before the next one asks.
    for (int n = 2; n <= 999 && takenByOther(candidate); ++n)
        candidate = lrcFileNameFor(job.title + " (" + juce::String(n) + ")");
    return candidate;
}

void Engine::storeLyrics(Lyrics& lyrics, const Job& job, const juce::String& name, bool complete)
{
    // Set before writing, because `setQueue` reads this mark back from the file to tell finished
    // lyrics from a first pass.
    lyrics.complete = complete;
    const auto folder = lyricsFolder();
    if (folder == juce::File() || !isCacheFileName(name))
        return;
    folder.createDirectory();
    // The file is written before its index entry is made, so a reader does not find a name whose
    // file is still to come.
    writeTextFile(folder.getChildFile(name), writeLrc(lyrics));
    {
        const juce::ScopedLock sl(lock);
        index[job.key] = name;
    }
    saveIndex();
    ++changeCount;
}

bool Engine::importLyrics(const Job& job, const juce::File& lrc, BackgroundTask::Control* control)
{
    // Both helpers also work without a control, so a direct call runs the same path with nothing
    // to report or cancel.
    const auto stopped = [control] { return control != nullptr && control->shouldStop(); };
    const auto reached = [control](float fraction)
    {
        if (control != nullptr)
            control->setProgress(fraction);
    };
    const auto text = readTextFile(lrc);
    reached(0.3f);
    if (stopped())
        return false;
    auto lyrics = readLrc(text);
    reached(0.7f);
    // Last look at the stop request: from here on the import runs to its end, so a cancelled one
    // leaves the old lyrics untouched.
    if (stopped() || lyrics.lines.empty() || lyricsFolder() == juce::File())
        return false;
    // Marked complete, so the next `setQueue` shows the song as done unless it is being made. The
    // status itself is not changed here.
    storeLyrics(lyrics, job, cacheFileNameFor(job), true);
    reached(1.0f);
    // Looks the file up through the index and on disk instead of assuming that the writing worked.
    return lyricsFileFor(job.key).isNotEmpty();
}

void Engine::saveIndex()
{
    juce::String text;
    juce::File folder;
    {
        // Text and folder are taken under one lock, so one library's index cannot end up in
        // another library's folder.
        const juce::ScopedLock sl(lock);
        text = jsonOf(index);
        folder = lyricsFolder();
    }
    if (folder == juce::File())
        return;
    folder.createDirectory();
    writeTextFile(folder.getChildFile("index.json"), text);
}

void Engine::saveLanguages()
{
    juce::String text;
    juce::File folder;
    {
        const juce::ScopedLock sl(lock);
        // An entry is written for the default even when no song has a language of its own.
        text = jsonOf(songLanguages, "__default__", defaultLanguageCode);
        folder = lyricsFolder();
    }
    if (folder == juce::File())
        return;
    folder.createDirectory();
    writeTextFile(folder.getChildFile("languages.json"), text);
}

juce::String Engine::defaultLanguage() const
{
    const juce::ScopedLock sl(lock);
    return defaultLanguageCode;
}

void Engine::setDefaultLanguage(const juce::String& code)
{
    {
        const juce::ScopedLock sl(lock);
        // Empty means "auto". Lyrics already made are not made again; `process` reads the language
        // when it comes to a song.
        defaultLanguageCode = code.isEmpty() ? juce::String("auto") : code;
    }
    saveLanguages();
    ++changeCount;
}

juce::String Engine::songLanguage(const juce::String& key) const
{
    const juce::ScopedLock sl(lock);
    const auto found = songLanguages.find(key);
    return found == songLanguages.end() ? juce::String() : found->second;
}

void Engine::setSongLanguage(const juce::String& key, const juce::String& code)
{
    {
        const juce::ScopedLock sl(lock);
        // An empty code removes the song's own choice, and the default applies to it again.
        if (code.isEmpty())
            songLanguages.erase(key);
        else
            songLanguages[key] = code;
    }
    saveLanguages();
    ++changeCount;
}
} // namespace Karaoke
