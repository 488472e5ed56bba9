// The media window's song list: the list refresh, tag reading, saving, undo, moves, playlists and the
// songs table's cells.
#include "player/ui/RecorderContent.h"
#include "player/ui/WaveLcd.h"

#include "karaoke/LyricsEngine.h"
#include "player/LibraryEdits.h"
#include "player/ui/KaraokeQueue.h"
#include "player/ui/LibraryDialogs.h"

#include "app/Lang.h"
#include "app/Theme.h"

namespace RecorderUi
{
// Builds the rows of the song table from the library and keeps the selection, the play queue, the
// stored view and the status text in step with them. An edit such as moveSongs() pushes an undo
// step, changes the library, saves it and then has refreshSongs() build the rows again. Rows and
// selections name songs by file, the library by key, and libraryKey() leads from one to the other.
// Row numbers hold only until the next refresh, so selections travel as lists of files. The
// selection is also kept in shared.selection, and sharedSelectionSeen tells a change made
// elsewhere from one made by this list.
juce::String Content::libraryKey(const juce::String& file) const
{
    return PlayerLib::libraryKey(playerFolder(), juce::File(file));
}

PlayerLib::Playlist* Content::findPlaylist(const juce::String& name)
{
    return PlayerLib::findPlaylist(library, name);
}

PlayerLib::Playlist* Content::karaokePlaylist()
{
    return PlayerLib::karaokePlaylist(library);
}

void Content::syncKaraoke()
{
    queueKaraoke(library, playerFolder(), lyrics);
}

void Content::saveLibrary()
{
    model.save();
    librarySaved();
}

// The follow-up of a save without the save itself: undo, addToPlaylist() and the playlist name
// dialog change the library through the model and then call this directly, while edits made on the
// library here go through saveLibrary().
void Content::librarySaved()
{
    // Marks the changes up to now as seen, so seenChanges differs from the model's count only
    // after a further change.
    seenChanges = model.changeCount();
    if (model.saveError().isNotEmpty())
        setStatusText(librarySaveError());
    syncKaraoke();
}

// Empty when the last save left no error, so callers can test the text itself to learn whether the
// save failed, as takeStopped() does.
juce::String Content::librarySaveError() const
{
    return model.saveError().isEmpty() ? juce::String()
                                       : Lang::tr("The library could not be saved: ") + model.saveError();
}

// Builds the list again from the library, the view, the search and the sort. With an empty
// selectFile the selection is kept and the list does not scroll for it; otherwise that one song
// becomes the selection and is scrolled into view, and a song the view does not show leaves
// nothing selected.
void Content::refreshSongs(const juce::String& selectFile)
{
    if (!started)
        return;
    // Must run before selectedRows() below: a selection made elsewhere has to reach the table
    // first, or selectSongs() further down would share the table's old selection over it.
    followSharedSelection();
    const auto folder = playerFolder();
    bool changed = false;
    if (currentView != library.lastView || currentViewKey != library.lastViewKey)
    {
        library.lastView = currentView;
        library.lastViewKey = currentViewKey;
        changed = true;
    }
    // The call stands to the left of || so that it runs even when the view has already set
    // changed; the other way round it would be skipped.
    changed = PlayerLib::checkPlayerFolder(library, folder) || changed;
    if (changed)
        saveLibrary();

    // Rows move when the list is built again: the selection stays with its songs, not its row numbers.
    const auto selected = selectedRows();
    rows = PlayerLib::buildRows(library, folder, currentView, currentViewKey, shared.search);
    PlayerLib::sortRows(rows, sortColumn, sortForwards);
    // Previous, Next and a song's end walk the view on display.
    juce::StringArray files;
    // Gathered after filtering and sorting, so the queue has the same songs in the same order as
    // the table.
    for (const auto& row : rows)
        files.add(row.file);
    model.setQueue(files);
    seenChanges = model.changeCount();
    // The table must learn the new row count before rows are selected, because it drops selected
    // rows beyond the count it knows.
    songsTable->updateContent();
    selectSongs(selected, false);
    songsTable->repaint();
    model.work().readTags();

    if (selectFile.isNotEmpty())
        reselectRows({selectFile});
}

// The box keeps the text as typed while the search uses it trimmed: going from "abc" to "abc "
// updates the box text but leaves the search equal, so the list is not built again.
void Content::setSearchText(const juce::String& text, bool announce)
{
    if (searchBox.getText() != text)
        searchBox.setText(text, juce::dontSendNotification);
    searchBoxText = text;
    const auto trimmed = text.trim();
    if (trimmed == shared.search)
        return;
    shared.search = trimmed;
    const auto selected = selectedRows();
    // Only one song is carried over: with rows 3 and 5 selected, the song of row 3 is looked for
    // in the new list. Without a selection it is the model's current song.
    refreshSongs(selected.isEmpty() ? model.currentSong() : selected[0]);
    if (announce)
        setStatusText(juce::String((int) rows.size()) + Lang::tr(" songs"));
}

// Only marks the list as out of date and restarts the step count; the rows are not built here, so
// a run of many files does not cost one rebuild per call.
void Content::tagsRead(const juce::String&, bool readable, int failures)
{
    listDirty = true;
    listDirtySteps = 0;
    if (!readable)
        setStatusText(juce::String(failures) +
                      Lang::tr(" file(s) could not be read by Media (they show 0:00)."));
}

void Content::pushUndo(const juce::String& label, bool withTags)
{
    model.pushUndo(label, withTags);
}

void Content::clearUndoHistory()
{
    model.clearUndoHistory();
}

void Content::afterLibraryStep()
{
    // Undoing or redoing a step can take away the playlist on display. The view must fall back
    // before refreshSongs(), which stores the current view in the library and builds the rows from
    // it.
    if (currentView == PlayerLib::playlistView && findPlaylist(currentViewKey) == nullptr)
    {
        currentView = PlayerLib::allSongs;
        currentViewKey = {};
    }
    librarySaved();
    rebuildSidebar();
    refreshSongs({});
}

// The common path of undo and redo. It returns false and changes nothing during a take or when the
// model has no step to give; otherwise the model fills in the label, so "Undo " and "Move" give
// "Undo Move".
bool Content::takeStep(bool forwards, const juce::String& word)
{
    if (recording())
        return false;
    // Read before the step, since the rows are built again afterwards and the old row numbers then
    // point at other songs.
    const auto selected = selectedRows();
    juce::String label;
    if (!(forwards ? model.redo(label) : model.undo(label)))
        return false;
    afterLibraryStep();
    reselectRows(selected);
    setStatusText(word.isEmpty() ? label : word + label);
    return true;
}

bool Content::undo()
{
    return takeStep(false, Lang::tr("Undo "));
}

bool Content::redo()
{
    return takeStep(true, Lang::tr("Redo "));
}

void Content::moveSongs(const juce::StringArray& files, int targetRow)
{
    juce::StringArray keys;
    for (const auto& file : files)
        keys.add(libraryKey(file));
    // Tested before pushUndo(), so an empty move leaves no undo step behind.
    if (keys.isEmpty())
        return;
    pushUndo(Lang::tr("Move"), false);
    // The target row is turned into a key because the table may be sorted or filtered, so its row
    // numbers need not match positions in the stored order. A row outside the list gives an empty
    // key: with 10 rows, a drop after the last one arrives as row 10.
    const auto target = targetRow >= 0 && targetRow < (int) rows.size()
                            ? libraryKey(rows[(size_t) targetRow].file)
                            : juce::String();
    // A playlist on display has its own order changed; every other view changes the order of the
    // library.
    auto* playlist = currentView == PlayerLib::playlistView ? findPlaylist(currentViewKey) : nullptr;
    PlayerLib::moveKeys(playlist != nullptr ? playlist->items : library.order, keys, target);
    saveLibrary();
    refreshSongs({});
    reselectRows(files);
    // The position told is the one in the view, counted from 1. The first moved song stands for
    // the whole group, and nothing is said if the view does not show it.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].file == files[0])
        {
            songsTable->scrollToEnsureRowIsOnscreen((int) i);
            setStatusText(Lang::tr("Moved to position ") + juce::String((int) i + 1));
            break;
        }
}

void Content::addToPlaylist(const juce::String& playlistName, const juce::StringArray& files)
{
    const int added = model.addToPlaylist(playlistName, files, Lang::tr("Add to Playlist"));
    // A negative count means that nothing was done, so there is nothing to report; zero goes on
    // and is reported as 0 songs.
    if (added < 0)
        return;
    librarySaved();
    setStatusText(juce::String(added) + Lang::tr(" song(s) added to ") + playlistName);
    if (currentView == PlayerLib::playlistView && currentViewKey == playlistName)
        refreshSongs({});
}

void Content::askPlaylistName(const juce::String& oldName, const juce::StringArray& files,
                              juce::Component* anchor, bool show)
{
    // The answer comes later, when this window may be gone, so the callback holds it weakly. An
    // empty oldName makes a new playlist from files; otherwise the playlist is renamed, and files
    // and show play no part.
    RecorderUi::askPlaylistName(
        anchor != nullptr ? *anchor : *this, oldName,
        [weak = juce::Component::SafePointer<Content>(this), oldName, files, show](const juce::String& name)
        {
            auto* content = weak.getComponent();
            if (content == nullptr)
                return;
            const auto label = Lang::tr(oldName.isNotEmpty() ? "Rename Playlist" : "New Playlist");
            if (oldName.isEmpty())
                PlayerLib::newPlaylist(content->model, name, files, show, label);
            else
                PlayerLib::renamePlaylist(content->model, oldName, name, label);
            content->librarySaved();
            content->rebuildSidebar();
            content->refreshSongs({});
        });
}

juce::StringArray Content::selectedRows() const
{
    juce::StringArray files;
    const auto selected = songsTable->getSelectedRows();
    // The table's selection and rows are separate, so a row number is checked against the current
    // rows before it is used as an index.
    for (int i = 0; i < selected.size(); ++i)
        if (const int row = selected[i]; row >= 0 && row < (int) rows.size())
            files.add(rows[(size_t) row].file);
    return files;
}

void Content::reselectRows(const juce::StringArray& files)
{
    selectSongs(files, true);
}

// Selects exactly the rows whose file is in the list, in one call and without a notification.
// Files without a row are passed over, and an empty list clears the selection.
void Content::selectSongs(const juce::StringArray& files, bool scroll)
{
    // Marks the change as made by code for as long as this method runs; the former value comes
    // back by itself at the end.
    const juce::ScopedValueSetter<bool> quiet(quietSelection, true);
    juce::SparseSet<int> selection;
    int first = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (files.contains(rows[i].file))
        {
            // The end of a range is exclusive: row 4 is added as 4 to 5.
            selection.addRange({(int) i, (int) i + 1});
            if (first < 0)
                first = (int) i;
        }
    songsTable->setSelectedRows(selection, juce::dontSendNotification);
    if (scroll && first >= 0)
        songsTable->scrollToEnsureRowIsOnscreen(first);
    // Shares what the table now selects, not what was asked for, so files without a row drop out
    // of the shared selection here.
    shareSelection();
}

void Content::shareSelection()
{
    // Both copies are set to the same list, so followSharedSelection() does not take this list's
    // own selection for a foreign one and apply it again.
    shared.selection = selectedRows();
    sharedSelectionSeen = shared.selection;
}

void Content::followSharedSelection()
{
    if (songsTable == nullptr || shared.selection == sharedSelectionSeen)
        return;
    // A copy is needed: selectSongs() ends in shareSelection(), which overwrites shared.selection
    // with the visible part.
    const auto wanted = shared.selection;
    selectSongs(wanted, true);
    // Songs this list does not show stay selected for the view that does.
    shared.selection = wanted;
    sharedSelectionSeen = wanted;
}

int Content::getNumRows()
{
    return (int) rows.size();
}

void Content::paintRowBackground(juce::Graphics& g, int row, int width, int, bool selected)
{
    if (selected)
        g.fillAll(Theme::selection.withAlpha((juce::uint8) 0x59));
    else if (row % 2 == 1)
        g.fillAll(juce::Colours::white.withAlpha((juce::uint8) 0x09));
    // A drop after the last row has no row of its own: the last row shows the bar at its foot.
    const int rowHeight = songsTable->getRowHeight();
    // With 10 rows and dragInsertRow at 10, row 9 draws the bar along its lower edge; for a
    // dragInsertRow from 0 to 9 that row draws it along its top.
    if (dragInsertRow >= 0 &&
        (row == dragInsertRow || (row == dragInsertRow - 1 && dragInsertRow == (int) rows.size())))
    {
        g.setColour(Theme::selection);
        g.fillRect(0, row == dragInsertRow ? 0 : rowHeight - 2, width, 2);
    }
}

juce::String Content::songRowName(int row) const
{
    if (row < 0 || row >= (int) rows.size())
        return {};
    const auto& r = rows[(size_t) row];
    juce::StringArray parts(r.title, r.artist, TimeText::minSec(r.seconds));
    // A song without an artist gives title and time with one comma, not two.
    parts.removeEmptyStrings();
    return parts.joinIntoString(", ");
}

juce::String Content::cellText(int row, int column) const
{
    if (row < 0 || row >= (int) rows.size())
        return {};
    const auto& r = rows[(size_t) row];
    switch (column)
    {
        case PlayerLib::numberColumn:
            return juce::String(r.number + 1);
        case PlayerLib::nameColumn:
        {
            // The lyrics and waveform states are added to a copy for display; the title in the row
            // stays as it is.
            auto text = r.title + lyricsSuffix(r.file);
            if (model.work().waves().makingDetailOf(juce::File(r.file)))
                text << Lang::tr("  (making the waveform)");
            return text;
        }
        case PlayerLib::artistColumn:
            return r.artist;
        case PlayerLib::albumColumn:
            return r.album;
        case PlayerLib::genreColumn:
            return r.genre;
        case PlayerLib::durationColumn:
            return TimeText::minSec(r.seconds);
        case PlayerLib::addedColumn:
            return juce::Time(r.added).formatted("%d %b %Y  %H:%M");
        case PlayerLib::playsColumn:
            // A song that was never played shows an empty cell, not a zero.
            return r.plays > 0 ? juce::String(r.plays) : juce::String();
        default:
            return {};
    }
}

void Content::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    // The loaded song shows the play mark in place of its number. The path is compared without
    // regard to case.
    if (column == PlayerLib::numberColumn && isSongLoaded() &&
        rows[(size_t) row].file.equalsIgnoreCase(model.currentSong()))
    {
        PlayerLib::Lcd::drawPlayMark(g, {(float) width - 12.0f, (float) height / 2.0f});
        return;
    }
    const bool rightAligned = column == PlayerLib::numberColumn || column == PlayerLib::durationColumn ||
                              column == PlayerLib::playsColumn;
    g.setColour(column == PlayerLib::nameColumn ? Theme::textNormal : Theme::textDim);
    g.setFont(juce::Font(13.0f));
    // The text starts 6 pixels in and ends 4 before the right edge: a cell 100 wide has it from 6
    // to 96.
    g.drawText(cellText(row, column), 6, 0, width - 10, height,
               rightAligned ? juce::Justification::centredRight : juce::Justification::centredLeft, true);
}

juce::String Content::getCellTooltip(int row, int)
{
    return row >= 0 && row < (int) rows.size() ? rows[(size_t) row].file : juce::String();
}

void Content::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    // The header reports its order a message later: a report of the order it was given last is that
    // order coming back, not a choice, and must not undo a sort chosen meanwhile in the compact player.
    if (newSortColumnId == headerSortColumn && isForwards == headerSortForwards)
        return;
    // Two pairs are kept: what the header last reported and what the list sorts by. They can
    // differ after a sort chosen elsewhere, which is why the test above looks only at the header's
    // pair.
    headerSortColumn = newSortColumnId;
    headerSortForwards = isForwards;
    sortColumn = newSortColumnId;
    sortForwards = isForwards;
    refreshSongs(model.currentSong());
}
} // namespace RecorderUi
