// The Media window's song table sorted from its column headers with the display's own clicks, beside a
// compact player on the same model, before and after the window is maximised and restored.
#include <gtest/gtest.h>

#include "docks/MediaCompact.h"
#include "player/SongList.h"
#include "player/ui/RecorderContent.h"
#include "support/MediaFolder.h"
#include "support/MessagePump.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

namespace
{
class RecorderHeaderSort : public WindowManagedTest
{
};

/** A Media window on a Player folder of songs of different lengths, with a pinned compact player on
    the same model shown beside it. */
struct HeaderRig : MediaFolder
{
    HeaderRig()
    {
        int seconds = 1;
        for (const auto* name : {"Cello", "Alpha", "Bravo"})
            made = addSong(name, seconds++) && made;
        content = std::make_unique<RecorderUi::Content>(host());
        media.setUsingNativeTitleBar(true);
        media.setResizable(true, false);
        media.setContentNonOwned(content.get(), false);
        media.setBounds(60, 60, 1400, 640);
        // Title bar and size chosen before the window reaches the desktop, as the program's windows are:
        // made on the desktop first, a loaded window manager's late answer to the window's first size
        // can leave it at the framework's smallest, with no header to click.
        media.addToDesktop();
        media.setVisible(true);
        media.toFront(true);
        compact.getModel = [this] { return &content->model; };
        side.setContentNonOwned(&compact, false);
        side.setBounds(1480, 60, 332, 760);
        side.setVisible(true);
    }
    ~HeaderRig()
    {
        compact.getModel = nullptr;
        side.clearContentComponent();
        media.clearContentComponent();
        content.reset();
    }

    /** The centre of a column's header cell on the screen; nothing when it is not shown. */
    juce::Point<int> headerCell(int columnId) const
    {
        auto& header = content->songsTable->getHeader();
        for (int i = 0; i < header.getNumColumns(true); ++i)
            if (header.getColumnIdOfIndex(i, true) == columnId)
                return header.localPointToGlobal(header.getColumnPosition(i).getCentre());
        return {};
    }

    bool settled()
    {
        return WindowSettling::pumpUntil(media,
                                         [&]
                                         {
                                             return WindowSettling::isFramed(media) &&
                                                    WindowSettling::isWhereTheFrameworkThinks(media) &&
                                                    media.getWidth() == 1400 && media.getHeight() == 640 &&
                                                    content->rows.size() == 3u;
                                         });
    }

    bool made = true;
    std::unique_ptr<RecorderUi::Content> content;
    juce::DocumentWindow media{"Media", juce::Colours::darkgrey, juce::DocumentWindow::closeButton, false};
    SideDocks::MediaCompact compact;
    juce::DocumentWindow side{"Sidebar", juce::Colours::darkgrey, 0};
};
} // namespace

// Guards against headers that did not sort (only Name and Artist, and only at first; none after a
// maximise and restore) while a compact player showed the same model: every column sorts on its click,
// and a second click on the sorted column reverses it.
TEST_F(RecorderHeaderSort, EveryColumnHeaderSortsOnARealClickAlsoAfterAMaximiseAndRestore)
{
    HeaderRig rig;
    ASSERT_TRUE(rig.made);
    ASSERT_TRUE(rig.settled()) << "the Media window was never framed with its songs";
    auto& content = *rig.content;
    const auto clickHeader = [&](int columnId, bool forwards, const char* when)
    {
        const auto at = rig.headerCell(columnId);
        ASSERT_FALSE(at.isOrigin()) << when << ": column " << columnId << " is not shown";
        ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
        EXPECT_TRUE(WindowSettling::pumpUntil(
            rig.media, [&] { return content.sortColumn == columnId && content.sortForwards == forwards; }))
            << when << ": the click on column " << columnId << " sorted by " << content.sortColumn
            << (content.sortForwards ? " forwards" : " backwards");
    };
    const int columns[] = {PlayerLib::nameColumn,  PlayerLib::artistColumn,   PlayerLib::albumColumn,
                           PlayerLib::genreColumn, PlayerLib::durationColumn, PlayerLib::addedColumn,
                           PlayerLib::playsColumn, PlayerLib::numberColumn};
    for (const int id : columns)
        clickHeader(id, true, "first clicks");
    clickHeader(PlayerLib::numberColumn, false, "the sorted column again");

    // Cello, Alpha and Bravo last 1, 2 and 3 seconds: "Duration" shows the shortest first.
    clickHeader(PlayerLib::durationColumn, true, "by length");
    ASSERT_EQ(content.rows.size(), 3u);
    EXPECT_EQ(content.rows[0].title, juce::String("Cello"));
    EXPECT_EQ(content.rows[2].title, juce::String("Bravo"));

    rig.media.setFullScreen(true);
    ASSERT_TRUE(WindowSettling::pumpUntil(rig.media, [&] { return rig.media.getWidth() > 1400; }));
    rig.media.setFullScreen(false);
    ASSERT_TRUE(WindowSettling::pumpUntil(rig.media, [&] { return rig.media.getWidth() == 1400; }));
    ASSERT_TRUE(rig.settled());
    for (const int id : columns)
        clickHeader(id, true, "after a maximise and restore");
    clickHeader(PlayerLib::numberColumn, false, "the sorted column again, after the restore");
}

// A click on a header sorts when the header reports it, a message later. The content stores a changed
// column layout (with the header's sort) once it has rested for a second on its timer: a store that
// came between a click and its report put the sort from before the click back on the header, and the
// click was lost.
TEST(RecorderHeaderSortStore, AClickTheHeaderHasNotReportedYetSurvivesTheStoringOfTheLayout)
{
    MediaFolder media;
    ASSERT_TRUE(media.folder.isDirectory());
    for (const auto* name : {"Cello", "Alpha", "Bravo"})
        ASSERT_TRUE(media.addSong(name, 0.1));
    RecorderUi::Content content(media.host());
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.rows.size() == 3u; }, 20000));
    auto& header = content.songsTable->getHeader();
    ASSERT_NE(content.sortColumn, PlayerLib::artistColumn);

    // Wider columns: a layout stored once, then another that waits to be stored.
    const auto widen = [&](int columnId)
    {
        header.setColumnWidth(columnId, header.getColumnWidth(columnId) + 40);
        return pumpPostedMessages();
    };
    ASSERT_TRUE(widen(PlayerLib::albumColumn));
    for (int tick = 0; tick < 40; ++tick)
        content.timerCallback();
    ASSERT_TRUE(pumpPostedMessages());
    ASSERT_TRUE(widen(PlayerLib::genreColumn));
    const auto storedBefore = content.library.columns;
    ASSERT_TRUE(storedBefore.isNotEmpty()) << "the first layout was never stored";

    // The header's own answer to a click on "Artist"; its timer comes round before the header reports it.
    header.setSortColumnId(PlayerLib::artistColumn, true);
    for (int tick = 0; tick < 40; ++tick)
        content.timerCallback();
    ASSERT_NE(content.library.columns, storedBefore) << "the layout was never stored";

    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(header.getSortColumnId(), PlayerLib::artistColumn);
    EXPECT_EQ(content.sortColumn, PlayerLib::artistColumn);
    EXPECT_TRUE(content.sortForwards);
    ASSERT_EQ(content.rows.size(), 3u);
}
