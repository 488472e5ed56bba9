// Importing songs into the media window: the choosers and the "Add songs" dialog; the player model's work
// copies the songs in or uses them where they are, and the window shows how it goes.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "player/ui/LibraryDialogs.h"

namespace RecorderUi
{
// Takes an import from the file chooser to the finished list. The chosen paths go through
// importFiles, a search with progress, askImport and startImport, each continuing in a callback of
// the one before. Recording blocks an import, and since time passes between the steps, they test
// for it again. While files are copied, importStep shows the progress, and importFinished brings
// the list and sidebar up to date.
bool Content::mayOpenFileDialog() const
{
    // A host that sets no such function allows the dialog.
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
    chooseMediaFiles(fileChooser, *this,
                     [this, playlist](const juce::StringArray& paths)
                     { importFiles(paths, playlist, false); });
}

void Content::chooseFolders(const juce::String& playlist)
{
    if (recording() || !mayOpenFileDialog())
        return;
    // Without a playlist name the import makes a new playlist; with one, the songs go into that
    // playlist. The last argument asks for a message when the folders hold no media.
    chooseMediaFolders(fileChooser, *this, playlist,
                       [this, playlist](const juce::StringArray& paths)
                       { importFiles(paths, playlist, playlist.isEmpty(), true); });
}

void Content::importFiles(const juce::StringArray& paths, const juce::String& playlistName,
                          bool makeNewPlaylist, bool sayWhenNone)
{
    // Recording may have begun while the chooser was open.
    if (recording() || paths.isEmpty())
        return;
    auto& search = model.work().importSearch();
    // The search is captured by reference, so the model's work must live until it is done; paths
    // and names are copied.
    searchWithProgress(
        *this, search, Lang::tr("Import Folder"), searchMessage(paths),
        [&search, paths, playlistName, makeNewPlaylist](PlayerLib::ImportSearch::Done done)
        { return search.findInPaths(paths, playlistName, makeNewPlaylist, std::move(done)); },
        [this, sayWhenNone](const PlayerLib::ImportSearch::Found& found)
        {
            // Cancelling is tested first, as a cancelled search may also have found nothing.
            if (found.cancelled)
                setStatusText(Lang::tr("Import cancelled."));
            else if (found.tasks.empty() && sayWhenNone)
                sayNoMediaInFolders(*this);
            else
                askImport(found.tasks, found.bytes);
        });
}

void Content::askImport(const std::vector<ImportTask>& tasks, juce::int64 bytes)
{
    if (recording())
        return;
    RecorderUi::askImport(*this, model.view(), tasks, bytes,
                          [this, tasks](bool copy) { startImport(tasks, copy); });
}

void Content::startImport(const std::vector<ImportTask>& tasks, bool copy)
{
    // If the work refuses the import, the window stays as it was.
    if (recording() || !model.work().startImport(tasks, copy))
        return;
    rebuildSidebar();
    // Songs used where they are need no progress or cancel button.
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
    // Only marks the list as out of date instead of rebuilding it for every file; the step count
    // restarts each time.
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
    // If any copy failed, only the number of failures is shown.
    if (!copied)
        setStatusText(juce::String(count) + Lang::tr(" song(s) added (used where they are)."));
    else
        setStatusText(failed == 0 ? juce::String(count) + Lang::tr(" song(s) added to Media.")
                                  : juce::String(failed) + Lang::tr(" file(s) could not be copied."));
}
} // namespace RecorderUi
