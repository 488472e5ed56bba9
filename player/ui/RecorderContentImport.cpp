// Importing songs into the media window: the choosers, the "Add songs" dialog, songs used where they
// are and the copy job that brings files into the Player folder.
#include "player/ui/RecorderContent.h"

#include <juce_cryptography/juce_cryptography.h>

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "platform/FileReplace.h"
#include "platform/StandardFolders.h"

#include <map>

namespace RecorderUi
{
namespace
{
/** The mode last confirmed in the "Add songs" dialog: 0 copy, 1 use in place. */
int& rememberedMode()
{
    static int mode = 1;
    return mode;
}

juce::String sizeText(juce::int64 bytes)
{
    if (bytes < 1024)
        return juce::String(bytes) + (bytes == 1 ? " byte" : " bytes");
    if (bytes < 1048576)
        return juce::String((double) bytes / 1024.0, 1) + " KB";
    if (bytes < 1073741824)
        return juce::String((double) bytes / 1048576.0, 1) + " MB";
    return juce::String((double) bytes / 1073741824.0, 1) + " GB";
}

/** The first free name of the Player folder for a copy: "song(2).mp3", "song(3).mp3"... continuing
    from a bracketed number the name already ends in. */
juce::File freeCopyName(const juce::File& folder, const juce::String& fileName)
{
    auto target = folder.getChildFile(fileName);
    if (!target.exists())
        return target;
    const auto extension = target.getFileExtension();
    auto stem = target.getFileNameWithoutExtension();
    int number = 2;
    if (stem.endsWithChar(')') && stem.containsChar('('))
    {
        const auto inside = stem.fromLastOccurrenceOf("(", false, false).dropLastCharacters(1);
        if (inside.isNotEmpty() && inside.containsOnly("0123456789"))
        {
            number = inside.getIntValue() + 1;
            stem = stem.upToLastOccurrenceOf("(", false, false);
        }
    }
    for (;; ++number)
    {
        target = folder.getChildFile(stem + "(" + juce::String(number) + ")" + extension);
        if (!target.exists())
            return target;
    }
}

/** The two files hold the same bytes: same size and the same SHA-256 digest. */
bool sameContent(const juce::File& a, const juce::File& b)
{
    return a.getSize() == b.getSize() && juce::SHA256(a) == juce::SHA256(b);
}

struct CopyOutcome
{
    juce::String result;
    bool ok = false;
};

/** One copy into the Player folder, through a hidden temporary file that is checked before it takes the
    final name. */
CopyOutcome copyIntoFolder(const juce::File& folder, const juce::File& source)
{
    if (source.getParentDirectory().getFullPathName().equalsIgnoreCase(folder.getFullPathName()))
        return {source.getFullPathName(), true};
    const auto target = folder.getChildFile(source.getFileName());
    // A file of that name counts as the copy made before only when it holds the same bytes.
    if (target.existsAsFile() && sameContent(source, target))
        return {target.getFullPathName(), true};
    const auto final = freeCopyName(folder, source.getFileName());
    const auto temporary = folder.getChildFile("." + final.getFileName() + ".part");
    temporary.deleteFile();
    const bool ok = source.existsAsFile() && FileReplace::copy(source, temporary).wasOk() &&
                    temporary.getSize() == source.getSize() &&
                    FileReplace::moveOver(temporary, final).wasOk();
    if (!ok)
    {
        temporary.deleteFile();
        return {target.getFullPathName(), false};
    }
    final.setLastModificationTime(juce::Time::getCurrentTime());
    return {final.getFullPathName(), true};
}
} // namespace

bool Content::mayOpenFileDialog() const
{
    return !host.mayOpenFileDialog || host.mayOpenFileDialog();
}

juce::String Content::uniquePlaylistName(const juce::String& base, const juce::StringArray& taken) const
{
    return PlayerLib::uniquePlaylistName(library, base, taken);
}

void Content::chooseFiles(const juce::String& playlist)
{
    if (!mayOpenFileDialog())
        return;
    fileChooser = std::make_unique<juce::FileChooser>(
        Lang::tr("Open audio or video files"), StandardFolders::music(),
        "*.wav;*.wave;*.aif;*.aiff;*.flac;*.mp3;*.m4a;*.aac;*.caf;*.mp4;*.mov;*.m4v");
    fileChooser->launchAsync(
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
            juce::FileBrowserComponent::canSelectMultipleItems,
        [weak = juce::Component::SafePointer<Content>(this), playlist](const juce::FileChooser& c)
        {
            juce::StringArray paths;
            for (const auto& f : c.getResults())
                paths.add(f.getFullPathName());
            if (weak != nullptr && !paths.isEmpty())
                weak->importFiles(paths, playlist, false);
        });
}

void Content::chooseFolders(const juce::String& playlist)
{
    if (recording || !mayOpenFileDialog())
        return;
    fileChooser =
        std::make_unique<juce::FileChooser>(playlist.isNotEmpty() ? Lang::tr("Add a folder to this playlist")
                                                                  : Lang::tr("Import folders as playlists"),
                                            StandardFolders::music());
    fileChooser->launchAsync(
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories |
            juce::FileBrowserComponent::canSelectMultipleItems,
        [weak = juce::Component::SafePointer<Content>(this), playlist](const juce::FileChooser& c)
        {
            juce::StringArray paths;
            for (const auto& f : c.getResults())
                paths.add(f.getFullPathName());
            if (weak == nullptr || paths.isEmpty())
                return;
            if (PlayerLib::collectMedia(paths).folders.empty())
            {
                DialogUtil::showAsync(
                    juce::MessageBoxOptions()
                        .withTitle(Lang::tr("Import Folder"))
                        .withMessage(Lang::tr("No audio files in this folder."))
                        .withButton(Lang::tr("OK"))
                        .withAssociatedComponent(weak->isShowing() ? weak.getComponent() : nullptr),
                    {});
                return;
            }
            weak->importFiles(paths, playlist, playlist.isEmpty());
        });
}

void Content::importFiles(const juce::StringArray& paths, const juce::String& playlistName,
                          bool makeNewPlaylist)
{
    const auto set = PlayerLib::collectMedia(paths);
    std::vector<ImportTask> tasks;
    juce::StringArray taken;
    for (const auto& folder : set.folders)
    {
        juce::String playlist = playlistName;
        if (playlistName.isEmpty() && makeNewPlaylist)
        {
            playlist = uniquePlaylistName(folder.name, taken);
            taken.add(playlist);
        }
        for (const auto& item : folder.items)
            tasks.push_back({item, playlist});
    }
    for (const auto& file : set.files)
        tasks.push_back({file, playlistName});
    askImport(tasks);
}

void Content::askImport(const std::vector<ImportTask>& tasks)
{
    if (tasks.empty() || recording)
        return;
    juce::int64 bytes = 0;
    for (const auto& task : tasks)
        bytes += juce::jmax((juce::int64) 0, juce::File(task.path).getSize());
    auto* alert = new juce::AlertWindow(
        Lang::tr("Add songs"), juce::String((int) tasks.size()) + Lang::tr(" song(s), ") + sizeText(bytes),
        juce::MessageBoxIconType::NoIcon, isShowing() ? this : nullptr);
    alert->addComboBox("mode",
                       {Lang::tr("Copy into the Player folder (Tessaro / Music)"),
                        Lang::tr("Use the files where they are (no copy)")},
                       Lang::tr("Songs:"));
    if (auto* mode = alert->getComboBoxComponent("mode"))
        mode->setSelectedItemIndex(rememberedMode(), juce::dontSendNotification);
    alert->addTextBlock(
        Lang::tr("Copy: saved in the Player folder, safe if the originals move.\nWhere they are: "
                 "no copy, no disk space; do not move the originals (Move to Trash then "
                 "removes your file)."));
    alert->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    alert->addButton(Lang::tr("Add"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*alert);
    alert->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [weak = juce::Component::SafePointer<Content>(this), alert, tasks](int result)
                               {
                                   if (result != 1 || weak == nullptr)
                                       return;
                                   const int mode =
                                       alert->getComboBoxComponent("mode")->getSelectedItemIndex();
                                   rememberedMode() = mode;
                                   weak->startImport(tasks, mode == 0);
                               }),
                           true);
}

void Content::addSong(const juce::String& path, const juce::String& playlist, bool useLibraryKey)
{
    const auto key = useLibraryKey ? libraryKey(path) : juce::File(path).getFileName();
    library.removed.removeString(key);
    if (library.songs.find(key) == library.songs.end())
    {
        PlayerLib::SongInfo song;
        song.title = juce::File(path).getFileNameWithoutExtension();
        song.added = juce::Time::currentTimeMillis();
        library.songs[key] = song;
    }
    if (!library.order.contains(key))
        library.order.insert(juce::jmin(importFront++, library.order.size()), key);
    if (playlist.isNotEmpty())
        if (auto* list = findPlaylist(playlist); list != nullptr && !list->items.contains(key))
            list->items.add(key);
}

void Content::startImport(const std::vector<ImportTask>& tasks, bool copy)
{
    const auto folder = playerFolder();
    if (tasks.empty() || recording || folder == juce::File() || !folder.createDirectory())
        return;
    for (const auto& task : tasks)
        if (task.playlist.isNotEmpty() && findPlaylist(task.playlist) == nullptr)
            library.playlists.push_back({task.playlist, {}});
    rebuildSidebar();
    if (!copy)
    {
        importFront = 0;
        for (const auto& task : tasks)
            addSong(task.path, task.playlist, true);
        saveLibrary();
        rebuildSidebar();
        refreshSongs({});
        setStatusText(juce::String((int) tasks.size()) + Lang::tr(" song(s) added (used where they are)."));
        return;
    }
    if (importDone >= importTotal)
    {
        importDone = importFailed = importTotal = importFront = 0;
        importCancelled = false;
    }
    importTotal += (int) tasks.size();
    cancelImportButton.setVisible(true);
    setStatusText(Lang::tr("Importing ") + juce::String(importDone) + " / " + juce::String(importTotal));
    importPool.addJob(
        [weak = juce::Component::SafePointer<Content>(this), folder, tasks, cancelled = &importCancelled,
         closingNow = closingFlag]
        {
            std::map<juce::String, CopyOutcome> handled;
            for (const auto& task : tasks)
            {
                if (cancelled->load() || closingNow->load())
                    break;
                auto found = handled.find(task.path);
                if (found == handled.end())
                    found = handled.emplace(task.path, copyIntoFolder(folder, juce::File(task.path))).first;
                const auto outcome = found->second;
                juce::MessageManager::callAsync(
                    [weak, outcome, playlist = task.playlist]
                    {
                        if (auto* content = weak.getComponent())
                            content->importResult(outcome.result, playlist, outcome.ok);
                    });
            }
            juce::MessageManager::callAsync(
                [weak]
                {
                    if (auto* content = weak.getComponent())
                        content->importFinished();
                });
        });
}

void Content::importResult(const juce::String& result, const juce::String& playlist, bool ok)
{
    ++importDone;
    if (ok)
        addSong(result, playlist, false);
    else
        ++importFailed;
    listDirty = true;
    listDirtySteps = 0;
    setStatusText(Lang::tr("Importing ") + juce::String(importDone) + " / " + juce::String(importTotal) +
                  ": " + juce::File(result).getFileName());
}

void Content::importFinished()
{
    if (importCancelled)
        importTotal = importDone;
    if (importDone < importTotal)
        return;
    cancelImportButton.setVisible(false);
    saveLibrary();
    rebuildSidebar();
    refreshSongs({});
    setStatusText(importFailed == 0 ? juce::String(importDone) + Lang::tr(" song(s) added to Media.")
                                    : juce::String(importFailed) + Lang::tr(" file(s) could not be copied."));
}
} // namespace RecorderUi
