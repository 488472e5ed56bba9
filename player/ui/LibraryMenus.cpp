/*
 * Supplies the songs table's columns and builds the library's popup menus from one fixed column
 * list and the player model. The table header, the sort menu and the column menu all walk
 * songColumns, so their ids, titles and order agree. None of the functions shows a menu: the
 * caller does, and takes the result back to applyColumnChoice or reads it as a place in the
 * viewChoices list. fitColumnWidths works on plain numbers and touches no component.
 */
#include "player/ui/LibraryMenus.h"

#include "app/Lang.h"
#include "player/SongList.h"

namespace RecorderUi
{
namespace
{
// Shares columnMenu with the column ids, so it must stay different from every one of them;
// applyColumnChoice tests for it first.
constexpr int resetColumnsItem = 100;
} // namespace

const std::vector<ColumnSpec>& songColumns()
{
    static const std::vector<ColumnSpec> columns{{PlayerLib::numberColumn, "#", 38, 30, 60},
                                                 {PlayerLib::nameColumn, "Name", 230, 80, 4000},
                                                 {PlayerLib::artistColumn, "Artist", 130, 60, 400},
                                                 {PlayerLib::albumColumn, "Album", 130, 60, 400},
                                                 {PlayerLib::genreColumn, "Genre", 90, 50, 300},
                                                 {PlayerLib::durationColumn, "Duration", 72, 50, 120},
                                                 {PlayerLib::addedColumn, "Date Added", 130, 80, 220},
                                                 {PlayerLib::playsColumn, "Plays", 50, 40, 90}};
    return columns;
}

// An id that is not in the table gives an empty string. "#" skips the translation.
juce::String songColumnName(int id)
{
    for (const auto& column : songColumns())
        if (column.id == id)
            return id == PlayerLib::numberColumn ? juce::String(column.title) : Lang::tr(column.title);
    return {};
}

void addSongColumns(juce::TableHeaderComponent& header)
{
    for (const auto& column : songColumns())
        header.addColumn(songColumnName(column.id), column.id, column.width, column.minimum, column.maximum,
                         juce::TableHeaderComponent::defaultFlags);
    // Comes after the columns are added, because the header can only mark a column it already has.
    header.setSortColumnId(PlayerLib::numberColumn, true);
}

std::vector<int> fitColumnWidths(const std::vector<ColumnRoom>& columns, int room)
{
    std::vector<int> widths;
    int title = -1, total = 0;
    for (const auto& column : columns)
    {
        // A chosen width below the column's minimum is raised before anything is summed, so the
        // total can be larger than the chosen widths together.
        widths.push_back(juce::jmax(column.width, column.minimum));
        // Only the first title column counts; a second one is laid out like any other.
        if (column.title && title < 0)
            title = (int) widths.size() - 1;
        total += widths.back();
    }
    if (title < 0)
        return widths;
    if (room >= total)
    {
        widths[(size_t) title] += room - total;
        return widths;
    }
    // Each column gives its share of what is over, down to its floor, rounded so that the shares add up
    // exactly.
    const auto give = [&](const std::vector<int>& floors, int over)
    {
        // Example: a title of 230 and a column of 130 in a room of 300 are 60 over. With floors of
        // 100 and 90 the spare is 130 + 40 = 170. The running share after the first is 60 * 130 /
        // 170 = 45, after the second 60, so they lose 45 and 15 and end at 185 and 115, together
        // 300.
        int spare = 0;
        for (size_t i = 0; i < widths.size(); ++i)
            spare += juce::jmax(0, widths[i] - floors[i]);
        const int taken = juce::jmin(spare, over);
        int spareBefore = 0, givenBefore = 0;
        for (size_t i = 0; i < widths.size() && spare > 0; ++i)
        {
            spareBefore += juce::jmax(0, widths[i] - floors[i]);
            // The share is rounded on the running sum, not for each column, so the last one brings
            // it to exactly `taken`. The 64-bit product keeps large widths from overflowing, and
            // the loop's test for spare keeps the division from zero.
            const int given = (int) ((juce::int64) taken * spareBefore / spare);
            widths[i] -= given - givenBefore;
            givenBefore = given;
        }
        return over - taken;
    };
    std::vector<int> named, least;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        least.push_back(columns[i].minimum);
        // A name's width is no reason to widen a column, so the floor stops at the present width,
        // yet never lies below the minimum. With `named` left at 0 the floor is simply the
        // minimum.
        named.push_back(juce::jmax(columns[i].minimum, juce::jmin(widths[i], columns[i].named)));
    }
    // The inner pass returns what the name floors could not cover and the outer one takes that
    // down to the minimums. If the first covers everything, the second gets 0 and changes nothing.
    give(least, give(named, total - room));
    return widths;
}

juce::PopupMenu sortMenu(const PlayerLib::PlayerView& view)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("SORT BY"));
    for (const auto& column : songColumns())
    {
        auto text = Lang::tr(column.title);
        if (column.id == view.sortColumn)
            text +=
                juce::String(juce::CharPointer_UTF8(view.sortForwards ? "  \xe2\x96\xb2" : "  \xe2\x96\xbc"));
        menu.addItem(column.id, text, true, column.id == view.sortColumn);
    }
    return menu;
}

juce::PopupMenu columnMenu(const juce::TableHeaderComponent& header)
{
    juce::PopupMenu menu;
    // Name stays in the menu but disabled, so its tick still shows.
    for (const auto& column : songColumns())
        menu.addItem(column.id, songColumnName(column.id), column.id != PlayerLib::nameColumn,
                     header.isColumnVisible(column.id));
    menu.addSeparator();
    menu.addItem(resetColumnsItem, Lang::tr("Reset Columns"));
    return menu;
}

void applyColumnChoice(juce::TableHeaderComponent& header, int result, const juce::String& defaults)
{
    // Any other result, such as that of a dismissed menu, changes nothing, and Name is refused
    // here as well as in the menu.
    if (result == resetColumnsItem)
        header.restoreFromString(defaults);
    else if (result >= PlayerLib::numberColumn && result <= PlayerLib::playsColumn &&
             result != PlayerLib::nameColumn)
        header.setColumnVisible(result, !header.isColumnVisible(result));
}

std::vector<ViewChoice> viewChoices(const PlayerLib::Library& library)
{
    std::vector<ViewChoice> choices{{Lang::tr("All Songs"), PlayerLib::allSongs, {}},
                                    {Lang::tr("Recordings"), PlayerLib::recordings, {}},
                                    {Lang::tr("Imported Audio"), PlayerLib::importedAudio, {}},
                                    {Lang::tr("Imported Video"), PlayerLib::importedVideo, {}}};
    // In these groups the value is both the label and the key, while the library's own views above
    // have an empty key.
    const auto group = [&](int view, const std::function<juce::String(const PlayerLib::SongInfo&)>& field)
    {
        for (const auto& value : PlayerLib::fieldValues(library, field))
            choices.push_back({value, view, value});
    };
    group(PlayerLib::artistView, [](const PlayerLib::SongInfo& s) { return s.artist; });
    group(PlayerLib::albumView, [](const PlayerLib::SongInfo& s) { return s.album; });
    group(PlayerLib::genreView, [](const PlayerLib::SongInfo& s) { return s.genre; });
    for (const auto& playlist : library.playlists)
        choices.push_back({playlist.name, PlayerLib::playlistView, playlist.name});
    return choices;
}

juce::PopupMenu viewMenu(const std::vector<ViewChoice>& choices, const PlayerLib::PlayerView& view,
                         const juce::String& shownPlaylist)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("LIBRARY"));
    const auto groupTitle = [](int v)
    {
        return v == PlayerLib::artistView  ? Lang::tr("ARTISTS")
               : v == PlayerLib::albumView ? Lang::tr("ALBUMS")
                                           : Lang::tr("GENRES");
    };
    juce::PopupMenu group;
    int groupView = -1;
    // Closes the open submenu, if it has items, and resets both variables so that the next group
    // starts empty.
    const auto flush = [&]
    {
        if (groupView >= 0 && group.getNumItems() > 0)
            menu.addSubMenu(groupTitle(groupView), group, true);
        group = {};
        groupView = -1;
    };
    bool playlistsHeaded = false;
    for (size_t i = 0; i < choices.size(); ++i)
    {
        const auto& choice = choices[i];
        // Ids start at 1 because a popup menu returns 0 when it is dismissed.
        const int id = (int) i + 1;
        // View and key must both match, so an artist and an album of the same name are not ticked
        // together.
        const bool ticked = choice.view == view.view && choice.key == view.viewKey;
        const bool grouped = choice.view == PlayerLib::artistView || choice.view == PlayerLib::albumView ||
                             choice.view == PlayerLib::genreView;
        if (grouped)
        {
            // Relies on the choices of one view standing next to each other; a split run would
            // become two submenus with the same title.
            if (choice.view != groupView)
            {
                flush();
                groupView = choice.view;
            }
            group.addItem(id, choice.label, true, ticked);
            continue;
        }
        flush();
        if (choice.view == PlayerLib::playlistView && !playlistsHeaded)
        {
            menu.addSectionHeader(Lang::tr("PLAYLISTS"));
            playlistsHeaded = true;
        }
        menu.addItem(id, choice.label, true, ticked);
    }
    // Without playlists the list can end inside a group, whose submenu would otherwise be lost.
    flush();
    if (!playlistsHeaded)
        menu.addSectionHeader(Lang::tr("PLAYLISTS"));
    menu.addItem(newPlaylistItem, Lang::tr("+ New Playlist"));
    menu.addItem(importFolderItem, Lang::tr("Import Folder as Playlist"));
    menu.addItem(addFolderItem, Lang::tr("Add Folder to This Playlist"), shownPlaylist.isNotEmpty());
    return menu;
}

const std::vector<int>& autoGainTargets()
{
    static const std::vector<int> targets{-14, -16, -18, -23};
    return targets;
}

juce::String autoTargetText(double target)
{
    return juce::String(juce::roundToInt(target)) + " LUFS";
}

juce::PopupMenu autoTargetMenu(double target)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Auto Gain target"));
    // The sign is turned so that ids are positive: -14 gets id 14, and the caller negates it back.
    // The tick compares rounded values, so -14.4 ticks -14, while -20 ticks none.
    for (const int t : autoGainTargets())
        menu.addItem(-t, juce::String(t) + " LUFS", true, juce::roundToInt(target) == t);
    return menu;
}
} // namespace RecorderUi
