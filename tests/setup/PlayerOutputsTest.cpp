// The media player's direct outputs: the item ids of their menus, the toggles and the button caption.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "setup/PlayerOutputItems.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MixerSettingsFile.h"

#include <map>

// Guards against two destinations sharing an item id, and buses or pairs past the first ones having none.
TEST(PlayerOutputItems, EveryBusPairAndOutputHasItsOwnItem)
{
    using namespace IoRouting;
    std::vector<int> destinations{masterOneId};
    for (int i = 1; i <= 16; ++i)
        destinations.push_back(groupId(i));
    // The loop runs to numBuses itself, so a higher bus count is covered here without editing the
    // test.
    for (int i = 1; i <= numBuses; ++i)
        destinations.push_back(busDestinationId(i));
    for (int i = 1; i <= 256; ++i)
        destinations.push_back(outputPairId(i));
    for (int i = 1; i <= 512; ++i)
        destinations.push_back(outputMonoId(i));
    std::map<int, int> owners;
    for (const int destination : destinations)
    {
        const int item = PlayerOutputItems::itemFor(destination);
        // An item of 0 or one equal to the clear item would make a menu choice mean something
        // else, so the test stops at the first such destination.
        ASSERT_GT(item, PlayerOutputItems::clearItem) << destination;
        // emplace leaves an existing entry alone, so on a clash owners[item] still holds the
        // destination that took the item first and the failure names both.
        EXPECT_TRUE(owners.emplace(item, destination).second)
            << "item " << item << " of " << destination << " is also " << owners[item] << "'s";
        EXPECT_EQ(PlayerOutputItems::destinationOf(item), destination) << item;
    }
    EXPECT_EQ(owners.size(), destinations.size());
}

TEST(PlayerOutputItems, TheFirstItemsKeepTheirLongStandingIds)
{
    struct Case
    {
        int item, destination;
    };
    // Mostly the two ends of each run, checked in both directions. Items and destinations don't
    // advance together across runs: 714 is destination 5, but the next item, 715, is destination
    // 14.
    for (const auto& c : {Case{701, 1}, Case{711, 2}, Case{714, 5}, Case{715, 14}, Case{726, 25},
                          Case{731, 7001}, Case{746, 7016}, Case{751, 10}, Case{754, 13}, Case{755, 4005},
                          Case{782, 4032}, Case{791, 6}, Case{794, 9}, Case{795, 3005}, Case{854, 3064}})
    {
        EXPECT_EQ(PlayerOutputItems::destinationOf(c.item), c.destination) << c.item;
        EXPECT_EQ(PlayerOutputItems::itemFor(c.destination), c.item) << c.destination;
    }
    // Numbers beside or between the runs must give 0, meaning no destination. For example 10016
    // has none because destination 7016 already has item 746, while 10100 further up does stand
    // for 7100.
    for (const int item : {0, 700, 702, 727, 747, 783, 790, 855, 10016, 10385, 11032, 11257, 12064, 12513})
        EXPECT_EQ(PlayerOutputItems::destinationOf(item), 0) << item;
}

TEST(PlayerOutputs, TogglesKeepAtMostEightAndTheClearItemEmptiesThem)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    EXPECT_EQ(main.playerOutputSummary(), "Channel only");
    main.togglePlayerOutput(751);
    EXPECT_EQ(main.playerOutputSummary(),
              main.getEngine().ioNames().destinationName(IoRouting::outputPairId(1)));
    // Item 751 is already on, so these seven bring the list to exactly eight. The last two come
    // from the higher item ranges and are stored as destinations 7100 and 4040.
    const int items[] = {701, 731, 732, 791, 792, 10100, 11040};
    for (const int item : items)
        main.togglePlayerOutput(item);
    EXPECT_EQ(main.getEngine().playerOutIds().size(), 8u);
    EXPECT_EQ(main.playerOutputSummary(), "8 outputs");
    // A ninth output is refused and doesn't push out an older one: the saved list still begins
    // with 10, the destination of item 751, and keeps the order of toggling.
    main.togglePlayerOutput(793);
    auto ids = main.getEngine().playerOutIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), IoRouting::outputMonoId(3)), 0);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "playerOutIds"), "10,1,7001,7002,6,7,7100,4040");

    // A second toggle takes it away again.
    main.togglePlayerOutput(731);
    // Taking 7001 out closes the gap and leaves the others in their order.
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "playerOutIds"), "10,1,7002,6,7,7100,4040");
    EXPECT_EQ(main.playerOutputSummary(), "7 outputs");

    // The ticks are set while the menu is filled, so it is built after the toggles, and a new one
    // is needed after the list is cleared.
    juce::PopupMenu menu;
    main.addPlayerOutputItems(menu);
    EXPECT_FALSE(MenuItems::find(menu, 700)->isTicked);
    EXPECT_TRUE(MenuItems::find(menu, 701)->isTicked);
    EXPECT_FALSE(MenuItems::find(menu, 731)->isTicked);
    EXPECT_TRUE(MenuItems::find(menu, 732)->isTicked);
    ASSERT_TRUE(MenuItems::find(menu, 10100).has_value());
    EXPECT_TRUE(MenuItems::find(menu, 10100)->isTicked);
    EXPECT_TRUE(MenuItems::find(menu, 10384).has_value());

    main.togglePlayerOutput(700);
    EXPECT_TRUE(main.getEngine().playerOutIds().empty() ||
                std::all_of(main.getEngine().playerOutIds().begin(), main.getEngine().playerOutIds().end(),
                            [](int id) { return id == 0; }));
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "playerOutIds"), "");
    juce::PopupMenu cleared;
    main.addPlayerOutputItems(cleared);
    EXPECT_TRUE(MenuItems::find(cleared, 700)->isTicked);
}
