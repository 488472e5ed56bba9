#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "player/Library.h"
#include "player/PlayerView.h"

/** What the Media window's songs table and the sidebar's compact player both show of the library: the
    songs table's columns, and the menus built from the player model (sort by a column, the library
    views and playlists, the columns shown, the Auto Gain target).

    Thread: message
*/
namespace RecorderUi
{
/** One column of the songs table: id (`PlayerLib::Column`), title (untranslated) and widths. */
struct ColumnSpec
{
    int id;
    const char* title;
    int width, minimum, maximum;
};

/** The columns in their first order. */
const std::vector<ColumnSpec>& songColumns();
/** "#" or the translated title of a column. */
juce::String songColumnName(int id);
/** Adds every column to an empty header, sorted by "#". */
void addSongColumns(juce::TableHeaderComponent& header);

/** A shown column as the table lays it out: the width chosen for it, its least width, whether it is the
    title column (the one that takes up the slack) and the width its name needs to show whole. */
struct ColumnRoom
{
    int width, minimum;
    bool title;
    int named = 0;
};
/** The widths that fill `room`. With more room than the chosen widths take, the title column takes the
    rest; with less, every column gives up width, each in proportion to what it has to give: first down to
    what its name needs, then down to its least. Only when every least width together is more than `room`
    do the columns overrun it. With no title column the chosen widths stay. */
std::vector<int> fitColumnWidths(const std::vector<ColumnRoom>& columns, int room);

/** "SORT BY" and the columns, the sorted one ticked with its direction. */
juce::PopupMenu sortMenu(const PlayerLib::PlayerView& view);

/** The columns with the shown ones ticked (Name cannot be hidden), and "Reset Columns". */
juce::PopupMenu columnMenu(const juce::TableHeaderComponent& header);
/** Shows or hides the chosen column, or puts back `defaults` for "Reset Columns". */
void applyColumnChoice(juce::TableHeaderComponent& header, int result, const juce::String& defaults);

/** A library view the view menu offers. */
struct ViewChoice
{
    juce::String label;
    int view = PlayerLib::allSongs;
    juce::String key;
};
/** The views as the menu lists them: the library's own, the artists, albums and genres, the playlists. */
std::vector<ViewChoice> viewChoices(const PlayerLib::Library& library);
/** Ids of the view menu's items after the views. */
constexpr int newPlaylistItem = 100000, importFolderItem = 100001, addFolderItem = 100002;
/** The view menu over `choices` (item id = index + 1), the view shown ticked; then the playlist items,
    "Add Folder to This Playlist" only when `shownPlaylist` is not empty. */
juce::PopupMenu viewMenu(const std::vector<ViewChoice>& choices, const PlayerLib::PlayerView& view,
                         const juce::String& shownPlaylist);

/** The Auto Gain targets offered, in LUFS. */
const std::vector<int>& autoGainTargets();
/** "-14 LUFS" ... */
juce::String autoTargetText(double target);
/** The targets, the present one ticked; an item's id is minus its target. */
juce::PopupMenu autoTargetMenu(double target);
} // namespace RecorderUi
