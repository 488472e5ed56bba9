// The Setup menu's plug-in items on a host of the test's own, without a main window.
#include <gtest/gtest.h>

#include "plugins/PluginHost.h"
#include "plugins/PluginsController.h"
#include "support/MenuItems.h"
#include "support/TempFolder.h"

namespace
{
// Sends menu item ids to a PluginsController and compares the PluginHost's view and grouping with
// the ticks of a freshly built menu. The folder, host and window are declared before the
// controller because it is built on them, so they also outlive it.
class PluginsControllerTest : public ::testing::Test
{
protected:
    /** Whether the item is ticked in the menu as it is built now. */
    bool ticked(int id)
    {
        // Built anew on every call, because ticks are set as items are added and an older menu
        // would show the old choice. A missing id fails the test here, so the false returned for
        // it cannot pass as an unticked item.
        juce::PopupMenu menu;
        controller.addSetupMenuItems(menu);
        const auto item = MenuItems::find(menu, id);
        EXPECT_TRUE(item.has_value()) << id;
        return item.has_value() && item->isTicked;
    }

    TempFolder data;
    PluginHost host{data.folder};
    juce::Component window;
    PluginsController controller{host, window};
};
} // namespace

TEST_F(PluginsControllerTest, TheListingItemsSwitchTheHostsChoicesAndTickThem)
{
    struct Case
    {
        int item;
        int view;
        bool grouped;
    };
    // From the host's own defaults: by category, built-in effects grouped.
    const Case cases[] = {
        {PluginsController::pluginsByMakerItem, 0, true},
        {PluginsController::pluginsGroupBuiltInItem, 0, false},
        {PluginsController::pluginsByMakerItem, 0, false},
        {PluginsController::pluginsByCategoryItem, 1, false},
        {PluginsController::pluginsGroupBuiltInItem, 1, true},
        {PluginsController::pluginsByCategoryItem, 1, true},
    };
    ASSERT_EQ(host.menuView(), 1);
    ASSERT_TRUE(host.groupBuiltIn());
    // The cases share one host, so each starts from the state the one before left. Choosing the
    // maker view twice keeps view 0, while choosing the grouping item flips it each time: true,
    // false, then true again.
    for (const auto& c : cases)
    {
        EXPECT_TRUE(controller.handleSetupMenuItem(c.item)) << c.item;
        EXPECT_EQ(host.menuView(), c.view) << c.item;
        EXPECT_EQ(host.groupBuiltIn(), c.grouped) << c.item;
        EXPECT_EQ(ticked(PluginsController::pluginsByCategoryItem), c.view == 1) << c.item;
        EXPECT_EQ(ticked(PluginsController::pluginsByMakerItem), c.view != 1) << c.item;
        EXPECT_EQ(ticked(PluginsController::pluginsGroupBuiltInItem), c.grouped) << c.item;
        EXPECT_FALSE(ticked(PluginsController::pluginManagerItem));
    }

    // The expected values are those the last case left, view 1 and grouped, so an unknown id must
    // be refused without touching either.
    for (const int other : {0, 69, 74, -1})
    {
        EXPECT_FALSE(controller.handleSetupMenuItem(other)) << other;
        EXPECT_EQ(host.menuView(), 1) << other;
        EXPECT_TRUE(host.groupBuiltIn()) << other;
        EXPECT_EQ(host.managerWindowIfOpen(), nullptr) << other;
    }
}

TEST_F(PluginsControllerTest, TheItemsStandInTheirOwnSubmenu)
{
    juce::PopupMenu menu;
    controller.addSetupMenuItems(menu);
    EXPECT_EQ(MenuItems::topLevelTexts(menu), juce::StringArray{"Plug-Ins"});
    const auto* plugins = MenuItems::submenu(menu, "Plug-Ins");
    ASSERT_NE(plugins, nullptr);
    EXPECT_EQ(MenuItems::topLevelTexts(*plugins),
              (juce::StringArray{"Plug-In Manager", "-", "By category (Dynamics, EQ, Reverb)",
                                 "By manufacturer", "-", "Group built-in effects by category"}));
}
