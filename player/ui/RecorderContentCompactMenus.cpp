// The media window's menus of the songs table as the content builds them: sort by a column, the library
// views and playlists, and the songs table's columns; the shared builders make the sort and column menus.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "player/ui/LibraryMenus.h"

namespace RecorderUi
{
namespace
{
// Builds the sort, library view and column menus and carries out what is picked in them. Each make
// method has an apply method that takes the chosen id. The view menu also hands its caller a table
// from item ids to sidebar rows and the playlist shown at that moment, and both must come back
// unchanged to applyViewChoice. Sorting and columns go through the table's header, views through
// currentView and currentViewKey followed by refreshSongs.
constexpr int numColumns = 8;
// Ids for the three commands, far above the row ids, which count up from 1, so the two ranges stay
// apart below 100000 rows.
constexpr int newPlaylistId = 100000, importFolderId = 100001, addFolderId = 100002;
} // namespace

juce::PopupMenu Content::makeSortMenu() const
{
    return sortMenu(shared);
}

void Content::applySortChoice(int column)
{
    // A dismissed menu gives 0, which is dropped here along with ids beyond the last column.
    if (column < 1 || column > numColumns)
        return;
    // Picking the current column flips its direction, another column starts ascending: sorted
    // forwards by 3, picking 3 gives descending and picking 4 gives ascending.
    const bool ascending = column == sortColumn ? !sortForwards : true;
    songsTable->getHeader().setSortColumnId(column, ascending);
    setStatusText(Lang::tr("Sort by") + " " + songColumnName(column) + ", " +
                  Lang::tr(ascending ? "ascending" : "descending"));
}

// Walks sideRows once. Artist, album and genre rows are collected into a submenu under their
// header's label, the others go straight into the menu.
juce::PopupMenu Content::makeViewMenu(std::vector<int>& rowOfId, juce::String& shownPlaylist)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("LIBRARY"));
    rowOfId.clear();
    juce::String groupTitle;
    juce::PopupMenu group;
    // Closes the submenu being collected. It has to run at each header and once after the loop, or
    // the last group would be lost; a group without a title or items adds nothing.
    auto flush = [&]
    {
        bool hasItem = false;
        for (juce::PopupMenu::MenuItemIterator it(group); it.next();)
            hasItem = hasItem || !it.getItem().isSeparator;
        if (groupTitle.isNotEmpty() && hasItem)
            menu.addSubMenu(groupTitle, group, true);
        group = {};
        groupTitle = {};
    };
    int lastView = -1;
    for (size_t i = 0; i < sideRows.size(); ++i)
    {
        const auto& row = sideRows[i];
        const bool grouped = row.view == PlayerLib::artistView || row.view == PlayerLib::albumView ||
                             row.view == PlayerLib::genreView;
        if (row.header)
        {
            flush();
            if (grouped)
                groupTitle = row.label;
            continue;
        }
        // These two rows are commands, offered at the end of the menu under their own ids.
        if (row.newPlaylist || row.importFolder)
            continue;
        rowOfId.push_back((int) i);
        // The id is the position in rowOfId plus one, as 0 means no choice: if sideRows 1 and 2
        // are the first two listed, they get ids 1 and 2.
        const int id = (int) rowOfId.size();
        const bool ticked = row.view == currentView && row.key == currentViewKey;
        if (grouped)
            group.addItem(id, row.label, true, ticked);
        else
        {
            // The heading goes only above the first playlist of a run.
            if (row.view == PlayerLib::playlistView && lastView != PlayerLib::playlistView)
                menu.addSectionHeader(Lang::tr("PLAYLISTS"));
            menu.addItem(id, row.label, true, ticked);
        }
        lastView = row.view;
    }
    flush();
    // With no playlist as the last listed row the heading is still needed above the commands.
    if (rowOfId.empty() || sideRows[(size_t) rowOfId.back()].view != PlayerLib::playlistView)
        menu.addSectionHeader(Lang::tr("PLAYLISTS"));
    shownPlaylist = shared.shownPlaylist(library);
    menu.addItem(newPlaylistId, Lang::tr("+ New Playlist"));
    menu.addItem(importFolderId, Lang::tr("Import Folder as Playlist"));
    menu.addItem(addFolderId, Lang::tr("Add Folder to This Playlist"), shownPlaylist.isNotEmpty());
    return menu;
}

void Content::applyViewChoice(int result, const std::vector<int>& rowOfId, const juce::String& shownPlaylist,
                              juce::Component* panel, const std::function<void()>& onDone)
{
    if (result == newPlaylistId)
        askPlaylistName({}, {}, panel, true);
    else if (result == importFolderId)
        chooseFolders({});
    else if (result == addFolderId)
        chooseFolders(shownPlaylist);
    else if (result >= 1 && result <= (int) rowOfId.size() &&
             (size_t) rowOfId[(size_t) result - 1] < sideRows.size())
    {
        // A copy, so the label can still be shown after refreshSongs, whatever that does to
        // sideRows.
        const auto row = sideRows[(size_t) rowOfId[(size_t) result - 1]];
        currentView = row.view;
        currentViewKey = row.key;
        sideList.repaint();
        refreshSongs({});
        setStatusText(row.label);
        // onDone runs only after a change of view, not after the three commands.
        if (onDone)
            onDone();
    }
}

juce::PopupMenu Content::makeColumnMenu() const
{
    return columnMenu(songsTable->getHeader());
}

void Content::applyColumnChoice(int result)
{
    RecorderUi::applyColumnChoice(songsTable->getHeader(), result, defaultColumns);
}
} // namespace RecorderUi
