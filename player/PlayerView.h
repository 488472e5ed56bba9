#pragma once

#include <juce_core/juce_core.h>

#include "player/SongList.h"

namespace PlayerLib
{
/** What the Media window and the sidebar's compact player show of the library, shared by both and kept
    by the player model while the program runs: the library view (all songs, a playlist, an artist...)
    with its key, the column the songs are sorted by and the search text. A window opened again starts
    from it; the compact player reads it with no window open.

    Thread: message
*/
class PlayerView
{
public:
    /** The library view shown (`PlayerLib::allSongs` ... `playlistView`). */
    int view = allSongs;
    /** The playlist, artist, album or genre the view shows; empty for views without one. */
    juce::String viewKey;
    /** The songs table's sort column (its column id) and direction. */
    int sortColumn = numberColumn;
    bool sortForwards = true;
    /** The search text the list is filtered by, trimmed. */
    juce::String search;
    /** The selected songs, as their files in list order: the Media window's table and the compact
        player's list select the same songs, and Play plays the first of them. */
    juce::StringArray selection;
    /** The compact player's song list is folded to its header row. */
    bool listCollapsed = false;
    /** The view stored in the library was taken up once: later windows keep the view shown last. */
    bool storedViewTaken = false;
    /** The mode last confirmed in the "Add songs" dialog: 0 copy, 1 use in place. */
    int importMode = 1;

    /** The playlist on display when the view shows one the library holds, else empty. */
    juce::String shownPlaylist(const Library& library) const
    {
        return view == playlistView && findPlaylist(library, viewKey) != nullptr ? viewKey : juce::String();
    }
    /** The list shows the library's own order, unfiltered: rows may be dragged to reorder it. */
    bool inListOrder() const noexcept
    {
        return sortColumn == numberColumn && sortForwards && search.isEmpty();
    }
};
} // namespace PlayerLib
