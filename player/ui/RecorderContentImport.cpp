// Importing songs into the media window: the choosers and the "Add songs" dialog; the player model's work
// copies the songs in or uses them where they are, and the window shows how it goes.
#include "player/ui/RecorderContent.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "platform/StandardFolders.h"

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
    askImport(model.work().tasksFor(paths, playlistName, makeNewPlaylist));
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

void Content::startImport(const std::vector<ImportTask>& tasks, bool copy)
{
    if (recording || !model.work().startImport(tasks, copy))
        return;
    rebuildSidebar();
    if (!copy)
        return;
    auto& work = model.work();
    cancelImportButton.setVisible(true);
    setStatusText(Lang::tr("Importing ") + juce::String(work.importDoneCount()) + " / " +
                  juce::String(work.importTotalCount()));
}

void Content::importStep(const juce::String& file, bool)
{
    auto& work = model.work();
    listDirty = true;
    listDirtySteps = 0;
    setStatusText(Lang::tr("Importing ") + juce::String(work.importDoneCount()) + " / " +
                  juce::String(work.importTotalCount()) + ": " + juce::File(file).getFileName());
}

void Content::importFinished(int count, int failed, bool copied)
{
    cancelImportButton.setVisible(false);
    librarySaved();
    rebuildSidebar();
    refreshSongs({});
    if (!copied)
        setStatusText(juce::String(count) + Lang::tr(" song(s) added (used where they are)."));
    else
        setStatusText(failed == 0 ? juce::String(count) + Lang::tr(" song(s) added to Media.")
                                  : juce::String(failed) + Lang::tr(" file(s) could not be copied."));
}
} // namespace RecorderUi
