// The media window's library sidebar, song drags inside the window and files dropped on it.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "app/Theme.h"

namespace RecorderUi
{
namespace
{
// Fills one flat list of rows for library views, field groups and playlists, and finds the target
// for drags over it. rebuildSidebar writes sideRows; painting, clicking, hit testing and dropping
// then look rows up by index, so an index is valid only until the next rebuild. A song drag runs
// through mouseDown, mouseDrag and mouseUp, while dropped files go through the fileDrag methods to
// filesDropped. Both kinds of drag keep their target in dropRow, which paintListBoxItem reads to
// draw the highlight.
enum class RowKind
{
    plain,
    header,
    newPlaylist,
    importFolder
};

// The kind becomes three flags, at most one of them set. A plain row has none, which is how the
// other methods recognise a row that stands for a view or a playlist.
Content::SideRow sideRow(const juce::String& label, int view, const juce::String& key = {},
                         RowKind kind = RowKind::plain)
{
    Content::SideRow row;
    row.label = label;
    row.view = view;
    row.key = key;
    row.header = kind == RowKind::header;
    row.newPlaylist = kind == RowKind::newPlaylist;
    row.importFolder = kind == RowKind::importFolder;
    return row;
}
} // namespace

void Content::rebuildSidebar()
{
    sideRows.clear();
    sideRows.push_back(sideRow(Lang::tr("LIBRARY"), PlayerLib::allSongs, {}, RowKind::header));
    sideRows.push_back(sideRow(Lang::tr("All Songs"), PlayerLib::allSongs));
    sideRows.push_back(sideRow(Lang::tr("Recordings"), PlayerLib::recordings));
    sideRows.push_back(sideRow(Lang::tr("Imported Audio"), PlayerLib::importedAudio));
    sideRows.push_back(sideRow(Lang::tr("Imported Video"), PlayerLib::importedVideo));
    addSideGroup(Lang::tr("ARTISTS"), PlayerLib::artistView,
                 [](const PlayerLib::SongInfo& s) { return s.artist; });
    addSideGroup(Lang::tr("ALBUMS"), PlayerLib::albumView,
                 [](const PlayerLib::SongInfo& s) { return s.album; });
    addSideGroup(Lang::tr("GENRES"), PlayerLib::genreView,
                 [](const PlayerLib::SongInfo& s) { return s.genre; });
    // Unlike the groups from addSideGroup, this header is added even when there are no playlists,
    // and it also serves as a drop target for files.
    sideRows.push_back(sideRow(Lang::tr("PLAYLISTS"), PlayerLib::playlistView, {}, RowKind::header));
    for (const auto& playlist : library.playlists)
        sideRows.push_back(sideRow(playlist.name, PlayerLib::playlistView, playlist.name));
    // This row and the next share playlistView with the real playlists, so a test on the view
    // alone is not enough: code that wants a playlist must also rule out the header, newPlaylist
    // and importFolder flags.
    sideRows.push_back(
        sideRow(Lang::tr("+ New Playlist"), PlayerLib::playlistView, {}, RowKind::newPlaylist));
    sideRows.push_back(
        sideRow(Lang::tr("+ Import Folder"), PlayerLib::playlistView, {}, RowKind::importFolder));
    sideList.updateContent();
    sideList.repaint();
}

// Adds a header and one row per value that fieldValues collects from the library through the given
// field. With no values the header is left out too, so the sidebar shows no empty group.
void Content::addSideGroup(const juce::String& title, int view,
                           const std::function<juce::String(const PlayerLib::SongInfo&)>& field)
{
    const auto values = PlayerLib::fieldValues(library, field);
    if (values.isEmpty())
        return;
    sideRows.push_back(sideRow(title, view, {}, RowKind::header));
    for (const auto& value : values)
        sideRows.push_back(sideRow(value, view, value));
}

// Turns a point in this component's coordinates into an index of sideRows. It returns -2 outside
// the list and -1 inside the list but below the last row; updateDropTarget treats the two
// differently, so they must stay distinct.
int Content::sideRowAt(int x, int y) const
{
    const auto point = sideList.getLocalPoint(this, juce::Point<int>(x, y));
    if (!sideList.getLocalBounds().contains(point))
        return -2;
    auto* viewport = sideList.getViewport();
    const int within = viewport != nullptr ? viewport->getLocalPoint(&sideList, point).y : point.y;
    const int scrolled = viewport != nullptr ? viewport->getViewPositionY() : 0;
    // With a row height of 24, a scroll offset of 48 and a point 30 pixels down the viewport, this
    // gives 78 / 24 = row 3. jmax keeps a row height of zero from dividing by zero.
    const int row = (scrolled + within) / juce::jmax(1, sideList.getRowHeight());
    return row < (int) sideRows.size() ? row : -1;
}

// Sets the target for dragged files: dropRow for an existing playlist, or dropNew for a new one.
// At most one of them is set, and a point outside the list or on a library, artist, album or genre
// row clears both.
void Content::updateDropTarget(int x, int y)
{
    const int row = sideRowAt(x, y);
    int newRow = -1;
    bool newNew = false;
    if (row >= 0)
    {
        const auto& r = sideRows[(size_t) row];
        if (r.view == PlayerLib::playlistView && !r.header && !r.newPlaylist && !r.importFolder)
            newRow = row;
        else
            newNew = r.newPlaylist || r.importFolder || (r.header && r.view == PlayerLib::playlistView);
    }
    else if (row == -1)
        newNew = true;
    // Drag moves arrive in quick succession, so the list is repainted only when the target has
    // changed.
    if (newRow != dropRow || newNew != dropNew)
    {
        dropRow = newRow;
        dropNew = newNew;
        sideList.repaint();
    }
}

// Finds the label of the row whose view and key both match the current ones. The key is needed
// because all rows of a group share one view. The result is empty when no row matches, for
// instance once the row has gone from the sidebar.
juce::String Content::currentListName() const
{
    for (const auto& row : sideRows)
        if (!row.header && !row.newPlaylist && !row.importFolder && row.view == currentView &&
            row.key == currentViewKey)
            return row.label;
    return {};
}

int Content::SideModel::getNumRows()
{
    return (int) content.sideRows.size();
}

void Content::SideModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool)
{
    if (row < 0 || row >= (int) content.sideRows.size())
        return;
    const auto& r = content.sideRows[(size_t) row];
    const juce::Rectangle<float> box(2.0f, 1.0f, (float) width - 4.0f, (float) height - 2.0f);
    if (!r.header && !r.newPlaylist && !r.importFolder && r.view == content.currentView &&
        r.key == content.currentViewKey)
    {
        g.setColour(Theme::selection.withAlpha((juce::uint8) 0x59));
        g.fillRoundedRectangle(box, 4.0f);
    }
    // dropNew lights the new playlist row whichever place set it, so hovering over the import row,
    // the playlists header or the free space gives the same highlight.
    if (row == content.dropRow || (content.dropNew && r.newPlaylist))
    {
        g.setColour(Theme::meterGreen.withAlpha((juce::uint8) 0x38));
        g.fillRoundedRectangle(box, 4.0f);
        g.setColour(Theme::meterGreen);
        g.drawRoundedRectangle(2.5f, 1.5f, (float) width - 5.0f, (float) height - 3.0f, 4.0f, 1.5f);
    }
    const int x = r.header ? 6 : 14;
    g.setColour(r.header ? Theme::textDim : Theme::textNormal);
    g.setFont(r.header ? juce::Font(10.5f, juce::Font::bold) : juce::Font(13.0f));
    g.drawText(r.label, x, 0, width - 16, height, juce::Justification::centredLeft, true);
}

juce::String Content::SideModel::getNameForRow(int row)
{
    return row >= 0 && row < (int) content.sideRows.size() ? content.sideRows[(size_t) row].label
                                                           : juce::String();
}

void Content::SideModel::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    if (row < 0 || row >= (int) content.sideRows.size())
        return;
    // A copy, not a reference: rebuildSidebar clears sideRows, and a reference would dangle if one
    // of the calls below led there.
    const auto r = content.sideRows[(size_t) row];
    if (e.mods.isPopupMenu())
    {
        // Rows outside the playlists pass an empty name, the same as a click on the background.
        content.showPlaylistMenu(r.view == PlayerLib::playlistView ? r.key : juce::String());
        return;
    }
    if (r.header)
        return;
    if (r.newPlaylist)
    {
        content.askPlaylistName({}, {}, nullptr, true);
        return;
    }
    if (r.importFolder)
    {
        content.chooseFolders({});
        return;
    }
    // The view and key form a pair and must change together, since painting and currentListName
    // compare both.
    content.currentView = r.view;
    content.currentViewKey = r.key;
    content.sideList.repaint();
    content.refreshSongs({});
}

void Content::SideModel::backgroundClicked(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        content.showPlaylistMenu({});
}

// Prepares a possible song drag without starting it. The flags are reset before any early return,
// so a press outside the song rows cannot inherit the state of an earlier drag.
void Content::mouseDown(const juce::MouseEvent& e)
{
    dragRow = -1;
    dragArmed = false;
    dragMoved = false;
    if (e.mods.isPopupMenu())
        announcePending = false;
    const bool inTable = e.eventComponent == songsTable.get() || songsTable->isParentOf(e.eventComponent);
    if (!inTable || e.mods.isPopupMenu())
        return;
    // The header belongs to the table, so its presses must be left out here or dragging a column
    // would arm a song drag.
    if (e.eventComponent == &songsTable->getHeader() || songsTable->getHeader().isParentOf(e.eventComponent))
        return;
    const auto pressed = e.getEventRelativeTo(songsTable.get()).getPosition();
    const int row = songsTable->getRowContainingPosition(pressed.x, pressed.y);
    if (row < 0 || row >= (int) rows.size())
        return;
    dragArmed = true;
    dragSongs = selectedRows();
    // If the pressed song is not in the selection, it is dragged alone: with rows 2 and 5
    // selected, a press on row 7 drags only row 7.
    if (!dragSongs.contains(rows[(size_t) row].file))
        dragSongs = juce::StringArray(rows[(size_t) row].file);
    // Rows can be reordered only while the table shows the list's own order. Otherwise dragRow
    // stays -1 and the songs can only be dropped on a playlist.
    if (shared.inListOrder())
        dragRow = row;
}

void Content::mouseDrag(const juce::MouseEvent& e)
{
    if (e.getDistanceFromDragStart() <= 5)
        return;
    // Set before the dragArmed test because mouseUp also uses it to drop a pending announcement
    // when no songs are being dragged.
    dragMoved = true;
    if (!dragArmed)
        return;
    const auto here = e.getEventRelativeTo(this).getPosition();
    const int side = sideRowAt(here.x, here.y);
    int target = -1;
    if (side >= 0)
    {
        const auto& r = sideRows[(size_t) side];
        if (r.view == PlayerLib::playlistView && !r.header && !r.newPlaylist && !r.importFolder)
            target = side;
    }
    if (target != dropRow)
    {
        dropRow = target;
        sideList.repaint();
    }
    if (target >= 0)
    {
        // Over a playlist the insert mark is removed, so only one of the two targets is shown.
        if (dragInsertRow != -1)
        {
            dragInsertRow = -1;
            songsTable->repaint();
        }
        statusLabel.setText(Lang::tr("Add the selected song(s) to ") + sideRows[(size_t) target].key,
                            juce::dontSendNotification);
    }
    else if (dragRow >= 0)
    {
        const auto inTable = e.getEventRelativeTo(songsTable.get()).getPosition();
        int insert = songsTable->getRowContainingPosition(inTable.x, inTable.y);
        // No row under the pointer means the position after the last row.
        if (insert < 0)
            insert = (int) rows.size();
        if (insert != dragInsertRow)
        {
            dragInsertRow = insert;
            songsTable->repaint();
        }
    }
}

// Finishes the drag. A playlist target wins over an insert position, and songs are moved only if
// the insert row differs from the pressed one. The cleanup at the end also runs after a plain
// click.
void Content::mouseUp(const juce::MouseEvent& e)
{
    if (announcePending && (dragMoved || e.mods.isPopupMenu()))
        announcePending = false;
    if (dragArmed && dragMoved)
    {
        bool reselect = false;
        if (dropRow >= 0)
        {
            addToPlaylist(sideRows[(size_t) dropRow].key, dragSongs);
            reselect = true;
        }
        else if (dragRow >= 0 && dragInsertRow >= 0 && dragRow != dragInsertRow)
            moveSongs(dragSongs, dragInsertRow);
        else
            reselect = true;
        if (reselect)
            reselectRows(dragSongs);
    }
    dragRow = dragInsertRow = dropRow = -1;
    dragArmed = false;
    dragSongs.clear();
    sideList.repaint();
    songsTable->repaint();
}

bool Content::isInterestedInFileDrag(const juce::StringArray& files)
{
    // One folder or media file is enough to accept the whole drag. The absolute path test comes
    // first because juce::File expects an absolute path.
    for (const auto& path : files)
        if ((juce::File::isAbsolutePath(path) && juce::File(path).isDirectory()) ||
            PlayerLib::isMediaFile(path))
            return true;
    return false;
}

void Content::fileDragEnter(const juce::StringArray&, int x, int y)
{
    fileDragOver = true;
    updateDropTarget(x, y);
    sideList.repaint();
    repaint();
}

void Content::fileDragMove(const juce::StringArray&, int x, int y)
{
    updateDropTarget(x, y);
}

void Content::fileDragExit(const juce::StringArray&)
{
    fileDragOver = false;
    dropRow = -1;
    dropNew = false;
    sideList.repaint();
    repaint();
}

void Content::filesDropped(const juce::StringArray& files, int x, int y)
{
    fileDragOver = false;
    // The target is worked out again from the drop point, so it does not depend on the last move
    // event.
    updateDropTarget(x, y);
    // The name is copied before dropRow is reset. A playlist row gives its name, a new playlist
    // target gives makeNew, and any other place gives neither.
    const auto name = dropRow >= 0 ? sideRows[(size_t) dropRow].key : juce::String();
    const bool makeNew = name.isEmpty() && dropNew;
    dropRow = -1;
    dropNew = false;
    sideList.repaint();
    repaint();
    importFiles(files, name, makeNew);
}
} // namespace RecorderUi
