// The three menus the compact media panel opens on the media window's content: sort by a column, the
// library views and playlists, and the songs table's columns.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"

namespace RecorderUi
{
namespace
{
constexpr const char* columnNames[] = {"#",     "Name",     "Artist",     "Album",
                                       "Genre", "Duration", "Date Added", "Plays"};
constexpr int numColumns = 8;
constexpr int newPlaylistId = 100000, importFolderId = 100001, addFolderId = 100002, resetColumnsId = 100;

juce::PopupMenu::Options menuAt(juce::Component* anchor)
{
    auto options = juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    return anchor != nullptr ? options.withTargetComponent(anchor) : options.withMousePosition();
}
} // namespace

juce::PopupMenu Content::makeSortMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("SORT BY"));
    for (int id = 1; id <= numColumns; ++id)
    {
        auto text = Lang::tr(columnNames[id - 1]);
        if (id == sortColumn)
            text += juce::String(juce::CharPointer_UTF8(sortForwards ? "  \xe2\x96\xb2" : "  \xe2\x96\xbc"));
        menu.addItem(id, text, true, id == sortColumn);
    }
    return menu;
}

void Content::applySortChoice(int column)
{
    if (column < 1 || column > numColumns)
        return;
    const bool ascending = column == sortColumn ? !sortForwards : true;
    songsTable->getHeader().setSortColumnId(column, ascending);
    setStatusText(Lang::tr("Sort by") + " " + Lang::tr(columnNames[column - 1]) + ", " +
                  Lang::tr(ascending ? "ascending" : "descending"));
}

void Content::compactShowSortMenu(juce::Component* anchor, std::function<void()> onDone)
{
    makeSortMenu().showMenuAsync(menuAt(anchor),
                                 [weak = juce::Component::SafePointer<Content>(this), onDone](int result)
                                 {
                                     if (weak == nullptr || result <= 0)
                                         return;
                                     weak->applySortChoice(result);
                                     if (onDone)
                                         onDone();
                                 });
}

juce::PopupMenu Content::makeViewMenu(std::vector<int>& rowOfId, juce::String& shownPlaylist)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("LIBRARY"));
    rowOfId.clear();
    juce::String groupTitle;
    juce::PopupMenu group;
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
        if (row.newPlaylist || row.importFolder)
            continue;
        rowOfId.push_back((int) i);
        const int id = (int) rowOfId.size();
        const bool ticked = row.view == currentView && row.key == currentViewKey;
        if (grouped)
            group.addItem(id, row.label, true, ticked);
        else
        {
            if (row.view == PlayerLib::playlistView && lastView != PlayerLib::playlistView)
                menu.addSectionHeader(Lang::tr("PLAYLISTS"));
            menu.addItem(id, row.label, true, ticked);
        }
        lastView = row.view;
    }
    flush();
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
        const auto row = sideRows[(size_t) rowOfId[(size_t) result - 1]];
        currentView = row.view;
        currentViewKey = row.key;
        sideList.repaint();
        refreshSongs({});
        setStatusText(row.label);
        if (onDone)
            onDone();
    }
}

void Content::compactShowViewMenu(juce::Component* anchor,
                                  juce::Component::SafePointer<juce::Component> panel,
                                  std::function<void()> onDone)
{
    std::vector<int> rowOfId;
    juce::String shownPlaylist;
    auto menu = makeViewMenu(rowOfId, shownPlaylist);
    menu.showMenuAsync(menuAt(anchor),
                       [weak = juce::Component::SafePointer<Content>(this), rowOfId, shownPlaylist, panel,
                        onDone](int result)
                       {
                           if (weak != nullptr && result != 0)
                               weak->applyViewChoice(result, rowOfId, shownPlaylist, panel.getComponent(),
                                                     onDone);
                       });
}

juce::PopupMenu Content::makeColumnMenu() const
{
    juce::PopupMenu menu;
    auto& header = songsTable->getHeader();
    for (int id = 1; id <= numColumns; ++id)
        menu.addItem(id, id == 1 ? juce::String("#") : Lang::tr(columnNames[id - 1]), id != 2,
                     header.isColumnVisible(id));
    menu.addSeparator();
    menu.addItem(resetColumnsId, Lang::tr("Reset Columns"));
    return menu;
}

void Content::applyColumnChoice(int result)
{
    auto& header = songsTable->getHeader();
    if (result == resetColumnsId)
        header.restoreFromString(defaultColumns);
    else if (result >= 1 && result <= numColumns && result != 2)
        header.setColumnVisible(result, !header.isColumnVisible(result));
}

void Content::compactColumnMenu(juce::Rectangle<int> screenArea, std::function<void()> onDone)
{
    makeColumnMenu().showMenuAsync(juce::PopupMenu::Options()
                                       .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                                       .withTargetScreenArea(screenArea),
                                   [weak = juce::Component::SafePointer<Content>(this), onDone](int result)
                                   {
                                       if (weak == nullptr || result <= 0)
                                           return;
                                       weak->applyColumnChoice(result);
                                       if (onDone)
                                           onDone();
                                   });
}
} // namespace RecorderUi
