// The Media window that the main window opens sorted from its column headers with the display's own
// clicks, with the compact player pinned into the main window's sidebar and not, before and after the
// window is maximised and restored under the window manager.
#include <gtest/gtest.h>

#include <cmath>

#include "docks/MediaCompact.h"
#include "player/SongList.h"
#include "player/ui/RecorderContent.h"
#include "support/MainWindowOnScreen.h"
#include "support/TempHome.h"
#include "support/TestAudio.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

namespace
{
class RecorderHeaderSortMain : public WindowManagedTest
{
};

/** A song of the library, with a key of its own in every column: each column orders the five songs
    differently. */
struct SongKeys
{
    const char* title;
    const char* artist;
    const char* album;
    const char* genre;
    int seconds;
    juce::int64 added;
    int plays;
};

constexpr SongKeys songs[] = {
    {"Echo", "Cara", "Album 10", "Rock", 1, 5000, 7},  {"Alpha", "Ada", "Album 2", "Jazz", 4, 3000, 2},
    {"Delta", "Eve", "Album 1", "Soul", 2, 1000, 9},   {"Bravo", "Bea", "Album 3", "Blues", 5, 4000, 0},
    {"Charlie", "Dan", "Album 20", "Pop", 3, 2000, 4},
};

/** The order that sorting by the column gives, by its keys alone (every key differs). */
bool inOrder(const std::vector<RecorderUi::Content::SongRow>& rows, int column, bool forwards)
{
    for (size_t i = 1; i < rows.size(); ++i)
    {
        const auto& a = rows[i - 1];
        const auto& b = rows[i];
        int c = 0;
        switch (column)
        {
            case PlayerLib::nameColumn:
                c = a.title.compareNatural(b.title);
                break;
            case PlayerLib::artistColumn:
                c = a.artist.compareNatural(b.artist);
                break;
            case PlayerLib::albumColumn:
                c = a.album.compareNatural(b.album);
                break;
            case PlayerLib::genreColumn:
                c = a.genre.compareNatural(b.genre);
                break;
            case PlayerLib::durationColumn:
                c = a.seconds < b.seconds ? -1 : 1;
                break;
            case PlayerLib::addedColumn:
                c = a.added < b.added ? -1 : 1;
                break;
            case PlayerLib::playsColumn:
                c = a.plays - b.plays;
                break;
            default:
                c = a.number - b.number;
                break;
        }
        if (forwards ? c >= 0 : c <= 0)
            return false;
    }
    return true;
}

juce::String titles(const std::vector<RecorderUi::Content::SongRow>& rows)
{
    juce::StringArray names;
    for (const auto& r : rows)
        names.add(r.title);
    return names.joinIntoString(", ");
}

/** The main window in a fresh home, its Player folder holding the five songs. */
struct MainHeaderRig
{
    MainHeaderRig()
    {
        folder = screen.main->retroFolder();
        folder.createDirectory();
        for (const auto& song : songs)
            made = writeWav(folder.getChildFile(juce::String(song.title) + ".wav"),
                            sineAfterSilence(48000 * song.seconds, 48000.0, 440.0, 0), 48000.0) &&
                   made;
    }

    RecorderUi::Content* content() const { return screen.main->recorderContent(); }
    juce::Component* media() const
    {
        auto* c = content();
        return c != nullptr ? c->getTopLevelComponent() : nullptr;
    }

    /** Opens the Media window in front and gives every song its keys. */
    bool openMedia()
    {
        screen.main->showRecorder(true);
        auto* c = content();
        if (c == nullptr ||
            !WindowSettling::pumpUntil(*media(),
                                       [&]
                                       {
                                           if (c->rows.size() != std::size(songs))
                                               return false;
                                           for (const auto& r : c->rows)
                                               if (r.seconds <= 0.0)
                                                   return false;
                                           return WindowSettling::isFramed(*media()) &&
                                                  WindowSettling::isWhereTheFrameworkThinks(*media());
                                       }))
            return false;
        for (auto& [key, info] : c->library.songs)
            for (const auto& song : songs)
                if (info.title == song.title)
                {
                    info.artist = song.artist;
                    info.album = song.album;
                    info.genre = song.genre;
                    info.added = song.added;
                    info.plays = song.plays;
                    info.edited = true;
                }
        c->refreshSongs({});
        return c->rows.size() == std::size(songs) && c->rows[0].album.isNotEmpty();
    }

    /** The centre of a column's header cell on the screen; nothing when it is not shown. */
    juce::Point<int> headerCell(int columnId) const
    {
        auto& header = content()->songsTable->getHeader();
        for (int i = 0; i < header.getNumColumns(true); ++i)
            if (header.getColumnIdOfIndex(i, true) == columnId)
                return header.localPointToGlobal(header.getColumnPosition(i).getCentre());
        return {};
    }

    TempHome home;
    MainWindowOnScreen screen{{1400, 860}};
    juce::File folder;
    bool made = true;
};

void clickEveryHeaderTwice(MainHeaderRig& rig, const char* when)
{
    auto& content = *rig.content();
    const int columns[] = {PlayerLib::nameColumn,  PlayerLib::artistColumn,   PlayerLib::albumColumn,
                           PlayerLib::genreColumn, PlayerLib::durationColumn, PlayerLib::addedColumn,
                           PlayerLib::playsColumn, PlayerLib::numberColumn};
    for (const int id : columns)
        for (const bool forwards : {true, false})
        {
            // At the window's first width the last columns lie beyond the table's right edge: the
            // table is scrolled to them, as a user does, and the click lands on the header cell itself.
            content.songsTable->scrollToEnsureColumnIsOnscreen(id);
            juce::Point<int> at;
            // The scroll bar moves the table on a later message.
            ASSERT_TRUE(WindowSettling::pumpUntil(
                *rig.media(),
                [&]
                {
                    at = rig.headerCell(id);
                    return !at.isOrigin() && content.songsTable->getScreenBounds().contains(at);
                }))
                << when << ": column " << id << " stays outside the table at " << at.toString();
            ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
            EXPECT_TRUE(WindowSettling::pumpUntil(*rig.media(),
                                                  [&]
                                                  {
                                                      return content.sortColumn == id &&
                                                             content.sortForwards == forwards &&
                                                             inOrder(content.rows, id, forwards);
                                                  }))
                << when << ": the click on column " << id << (forwards ? " (first)" : " (second)")
                << " left the table sorted by " << content.sortColumn
                << (content.sortForwards ? " ascending: " : " descending: ") << titles(content.rows);
        }
}

void maximiseAndRestore(MainHeaderRig& rig)
{
    auto* window = dynamic_cast<juce::ResizableWindow*>(rig.media());
    ASSERT_NE(window, nullptr);
    const auto before = window->getBounds();
    window->setFullScreen(true);
    ASSERT_TRUE(WindowSettling::pumpUntil(*window, [&] { return window->getWidth() > before.getWidth(); }));
    window->setFullScreen(false);
    ASSERT_TRUE(WindowSettling::pumpUntil(*window,
                                          [&] {
                                              return window->getWidth() == before.getWidth() &&
                                                     WindowSettling::isWhereTheFrameworkThinks(*window);
                                          }));
}
} // namespace

// Guards against headers that did not sort (only Name and Artist, and only at first; none after a
// maximise and restore) in the Media window of the main window with the compact player pinned: every
// header sorts the rows by its column on a click and reverses them on the next.
TEST_F(RecorderHeaderSortMain, EveryHeaderSortsTheRowsWithTheCompactPlayerPinnedAndNot)
{
    for (const bool pinned : {true, false})
    {
        SCOPED_TRACE(pinned ? "pinned" : "not pinned");
        MainHeaderRig rig;
        ASSERT_TRUE(rig.made);
        if (pinned)
            rig.screen.main->setMediaPinned(true);
        ASSERT_TRUE(rig.openMedia()) << "the Media window never showed the songs";
        EXPECT_EQ(rig.screen.main->isMediaPinned(), pinned);
        clickEveryHeaderTwice(rig, "first clicks");
        maximiseAndRestore(rig);
        clickEveryHeaderTwice(rig, "after a maximise and restore");

        // The PIN key takes its clicks after the restore too.
        auto& pin = rig.content()->pinToggle;
        for (const bool now : {!pinned, pinned})
        {
            const auto at = pin.localPointToGlobal(pin.getLocalBounds().getCentre());
            ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
            EXPECT_TRUE(WindowSettling::pumpUntil(*rig.media(),
                                                  [&] { return rig.screen.main->isMediaPinned() == now; }))
                << "the PIN click left the player " << (now ? "unpinned" : "pinned");
        }
    }
}

// Guards against column titles that a screen reader's client found beyond the table: with the table
// scrolled, a column cut at its edge stood at its full width, so a click at its middle went past the
// table (into the library sidebar or the window behind). Every title that is showing lies inside the
// table, and a click at its middle sorts by its column.
TEST_F(RecorderHeaderSortMain, EveryColumnTitleAScreenReaderSeesLiesInsideTheTable)
{
    MainHeaderRig rig;
    ASSERT_TRUE(rig.made);
    ASSERT_TRUE(rig.openMedia()) << "the Media window never showed the songs";
    auto& content = *rig.content();
    auto& header = content.songsTable->getHeader();
    for (const int scrolledTo : {PlayerLib::numberColumn, PlayerLib::playsColumn})
    {
        content.songsTable->scrollToEnsureColumnIsOnscreen(scrolledTo);
        const auto target = scrolledTo == PlayerLib::numberColumn ? 0.0 : 1.0;
        auto& bar = content.songsTable->getHorizontalScrollBar();
        ASSERT_TRUE(WindowSettling::pumpUntil(*rig.media(),
                                              [&]
                                              {
                                                  const auto range = bar.getRangeLimit();
                                                  const auto end = range.getEnd() - bar.getCurrentRangeSize();
                                                  return std::abs(bar.getCurrentRangeStart() - target * end) <
                                                         1.0;
                                              }));
        pumpMessages(5);
        auto* handler = header.getAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        int showing = 0;
        for (auto* title : handler->getChildren())
        {
            int id = 0;
            for (int i = 0; i < header.getNumColumns(true); ++i)
                if (header.getColumnName(header.getColumnIdOfIndex(i, true)) == title->getTitle())
                    id = header.getColumnIdOfIndex(i, true);
            ASSERT_NE(id, 0) << title->getTitle();
            const bool forwards = !(content.sortColumn == id && content.sortForwards);
            if (title->isVisibleWithinParent())
            {
                ++showing;
                const auto bounds = title->getComponent().getScreenBounds();
                EXPECT_TRUE(content.songsTable->getScreenBounds().contains(bounds))
                    << title->getTitle() << " at " << bounds.toString() << ", the table at "
                    << content.songsTable->getScreenBounds().toString();
                const auto at = bounds.getCentre();
                ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
            }
            else
            {
                ASSERT_TRUE(title->getActions().invoke(juce::AccessibilityActionType::press));
            }
            EXPECT_TRUE(WindowSettling::pumpUntil(
                *rig.media(), [&] { return content.sortColumn == id && content.sortForwards == forwards; }))
                << title->getTitle() << " left the table sorted by " << content.sortColumn;
        }
        EXPECT_GT(showing, 2);
    }
}
