/*
 * Builds the sort, view and column menus of a media window's content and applies choices by item
 * id, without opening a menu on screen. Ticks, texts and enabled states are fixed when a menu is
 * built, so the tests build it again after a choice. A new sort order travels through the message
 * loop and has to be pumped for. View choices also need the `rowOfId` filled by the same build
 * that gave the id.
 */
#include <gtest/gtest.h>

#include "player/ui/RecorderContent.h"
#include "support/FfmpegMedia.h"
#include "support/MediaFolder.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"

namespace
{
/** A media window content on a Player folder holding two tagged songs by one artist. */
struct MenuRig : MediaFolder
{
    MenuRig()
    {
        // The songs are written before the content opens on the folder. The result is kept in
        // `made` because ASSERT macros cannot be used in a constructor; a test that needs the tags
        // asserts it.
        made = makeTaggedMedia(folder.getChildFile("One.mp3"), "One", "The Band", "First", "Rock", 0.5) &&
               makeTaggedMedia(folder.getChildFile("Two.mp3"), "Two", "The Band", "First", "Rock", 0.5);
        content = std::make_unique<RecorderUi::Content>(host());
        content->setSize(1000, 640);
    }
    ~MenuRig() { content.reset(); }

    bool made = false;
    std::unique_ptr<RecorderUi::Content> content;
};
} // namespace

TEST(RecorderCompactMenus, TheSortMenuFlipsTheTickedColumnAndStartsAnotherAscending)
{
    MenuRig rig;
    auto& c = *rig.content;
    // The marks go through CharPointer_UTF8 because juce::String takes a plain char literal as
    // ASCII.
    const auto ascendingMark = juce::String(juce::CharPointer_UTF8("  \xe2\x96\xb2"));
    const auto descendingMark = juce::String(juce::CharPointer_UTF8("  \xe2\x96\xbc"));
    auto menu = c.makeSortMenu();
    EXPECT_EQ(MenuItems::topLevelTexts(menu)[0], "SORT BY");
    EXPECT_EQ(MenuItems::find(menu, 1)->text, "#" + ascendingMark);
    EXPECT_TRUE(MenuItems::find(menu, 1)->isTicked);

    // The header tells the table of a new order on the next message-loop turn.
    c.applySortChoice(1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !c.sortForwards; }, 5000));
    EXPECT_EQ(c.statusLabel.getText(), "Sort by #, descending");
    EXPECT_EQ(MenuItems::find(c.makeSortMenu(), 1)->text, "#" + descendingMark);

    c.applySortChoice(3);
    ASSERT_TRUE(pumpMessagesUntil([&] { return c.sortColumn == 3; }, 5000));
    // The choice before left the order descending, so this shows that a new column does not
    // inherit it.
    EXPECT_TRUE(c.sortForwards) << "another column starts ascending";
    EXPECT_EQ(c.statusLabel.getText(), "Sort by Artist, ascending");
    EXPECT_FALSE(MenuItems::find(c.makeSortMenu(), 1)->isTicked);
}

TEST(RecorderCompactMenus, TheViewMenuGroupsArtistsListsPlaylistsAndShowsTheChosenView)
{
    MenuRig rig;
    ASSERT_TRUE(rig.made);
    auto& c = *rig.content;
    c.refreshSongs({});
    std::vector<int> rowOfId;
    juce::String shown;
    // Fills `rowOfId` so that item id n stands for sidebar row rowOfId[n - 1]. Ids start at 1
    // because a JUCE menu answers 0 when nothing is chosen.
    auto menu = c.makeViewMenu(rowOfId, shown);
    const auto texts = MenuItems::topLevelTexts(menu);
    EXPECT_EQ(texts[0], "LIBRARY");
    ASSERT_GE(texts.indexOf("PLAYLISTS"), 0);
    EXPECT_LT(texts.indexOf("PLAYLISTS"), texts.indexOf("+ New Playlist"));
    EXPECT_FALSE(MenuItems::find(menu, 100002)->isEnabled) << "no playlist on display";

    // Every playlist row is a top-level item after the header; choosing one shows it.
    int karaoke = -1;
    for (size_t id = 1; id <= rowOfId.size(); ++id)
        if (c.sideRows[(size_t) rowOfId[id - 1]].label == "Karaoke")
            karaoke = (int) id;
    ASSERT_GT(karaoke, 0);
    bool done = false;
    c.applyViewChoice(karaoke, rowOfId, shown, nullptr, [&] { done = true; });
    // Showing a view calls the callback before applyViewChoice returns, so nothing is pumped here.
    EXPECT_TRUE(done);
    EXPECT_EQ(c.currentView, (int) PlayerLib::playlistView);
    EXPECT_EQ(c.currentViewKey, "Karaoke");
    EXPECT_EQ(c.statusLabel.getText(), "Karaoke");

    menu = c.makeViewMenu(rowOfId, shown);
    EXPECT_TRUE(MenuItems::find(menu, karaoke)->isTicked);
    EXPECT_TRUE(MenuItems::find(menu, 100002)->isEnabled) << "a playlist on display takes a folder";
    EXPECT_EQ(shown, "Karaoke");

    // Groups with rows are submenus (once the tags are read); a choice inside one shows that artist.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            for (const auto& [key, song] : c.library.songs)
                if (song.artist.isEmpty())
                    return false;
            // With no songs the loop above finds nothing missing, so an empty library must count
            // as not ready.
            return !c.library.songs.empty();
        },
        10000));
    // The ids lead into `sideRows`, so the rows are rebuilt first and the menu after them.
    c.rebuildSidebar();
    menu = c.makeViewMenu(rowOfId, shown);
    const auto* artists = MenuItems::submenu(menu, "ARTISTS");
    ASSERT_NE(artists, nullptr);
    EXPECT_EQ(MenuItems::topLevelTexts(*artists), juce::StringArray("The Band"));
    EXPECT_EQ(MenuItems::submenu(menu, "ALBUMS") != nullptr, true);
    const int bandId = MenuItems::ids(*artists)[0];
    c.applyViewChoice(bandId, rowOfId, shown, nullptr, {});
    EXPECT_EQ(c.currentView, (int) PlayerLib::artistView);
    EXPECT_EQ(c.rows.size(), 2u);
}

TEST(RecorderCompactMenus, TheColumnMenuNeverHidesTheNameAndResetBringsTheColumnsBack)
{
    MenuRig rig;
    auto& c = *rig.content;
    auto& header = c.songsTable->getHeader();
    auto menu = c.makeColumnMenu();
    EXPECT_FALSE(MenuItems::find(menu, 2)->isEnabled);
    EXPECT_EQ(MenuItems::find(menu, 1)->text, "#");
    ASSERT_TRUE(MenuItems::find(menu, 5)->isTicked);

    c.applyColumnChoice(5);
    EXPECT_FALSE(header.isColumnVisible(5));
    EXPECT_FALSE(MenuItems::find(c.makeColumnMenu(), 5)->isTicked);
    // The item is disabled, but the choice is also refused when it is applied directly.
    c.applyColumnChoice(2);
    EXPECT_TRUE(header.isColumnVisible(2)) << "Name stays";
    header.moveColumn(3, 7);
    c.applyColumnChoice(100);
    EXPECT_TRUE(header.isColumnVisible(5));
    // The false counts hidden columns too, so index 2 is the place after # and Name whatever is
    // visible.
    EXPECT_EQ(header.getIndexOfColumnId(3, false), 2) << "the order as built";
}
