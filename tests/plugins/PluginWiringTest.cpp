/*
 * Follows plug-in commands through the assembled parts instead of testing the host alone. The
 * first test sends Setup menu choices to the main component and reads their effect from the host
 * and from a newly built menu. The second starts at a channel strip's slot, goes through the
 * search panel and waits until the chosen plug-in is loaded there.
 */
#include <gtest/gtest.h>

#include "plugins/TestPlugins.h"
#include "effects/framework/ui/SearchPanel.h"
#include "app/GlassPopup.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/StripMixer.h"
#include "support/TempFolder.h"
#include "support/WindowManagedTest.h"

TEST(PluginWiring, TheSetupMenuOpensThePluginManagerAndSwitchesTheInsertMenusListing)
{
    MainWindowRig rig;
    auto& host = rig.main->getSession().pluginHost();
    const auto manager = MenuItems::find(rig.main->setupMenu(), MainComponent::pluginManagerItem);
    ASSERT_TRUE(manager.has_value());
    EXPECT_EQ(manager->text, "Plug-In Manager");
    rig.main->handleSetupMenuResult(MainComponent::pluginManagerItem);
    auto* window = host.managerWindowIfOpen();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());

    // The setting is flipped relative to whatever it was, and it is put back near the end of the
    // test.
    const bool grouped = host.groupBuiltIn();
    rig.main->handleSetupMenuResult(MainComponent::pluginsGroupBuiltInItem);
    EXPECT_EQ(host.groupBuiltIn(), !grouped);
    // The menu is fetched again after each command, because the ticks are read from a newly
    // returned menu.
    EXPECT_EQ(MenuItems::find(rig.main->setupMenu(), MainComponent::pluginsGroupBuiltInItem)->isTicked,
              !grouped);
    rig.main->handleSetupMenuResult(MainComponent::pluginsByMakerItem);
    EXPECT_EQ(host.menuView(), 0);
    EXPECT_TRUE(MenuItems::find(rig.main->setupMenu(), MainComponent::pluginsByMakerItem)->isTicked);
    rig.main->handleSetupMenuResult(MainComponent::pluginsByCategoryItem);
    EXPECT_EQ(host.menuView(), 1);
    host.setGroupBuiltIn(grouped);
    delete window;
}

class PluginSearchFromSlot : public WindowManagedTest
{
protected:
    // Both members exist by the time this body runs, so the mixer can be pointed at the host
    // before a test creates a strip.
    PluginSearchFromSlot() { mixer.usePluginHost(&plugins.host); }

    TestPlugins::OwnHost plugins; // outlives the mixer, whose inserts it made
    MixerStrips mixer;
};

TEST_F(PluginSearchFromSlot, ASearchItemOfTheSlotMenuOpensThePanelAndItsChoiceLoadsIntoTheSlot)
{
    const TestPlugins::ScannedGain gain{mixer.plugins()};
    const int id = gain.id;
    ASSERT_NE(id, 0);
    auto& host = mixer.plugins();

    StripMixer mix{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.applySettings(StripMixer::onPairOne());
    StripMixer::chooseFromMenu(strip, 0, PluginHost::searchVst3Id);
    ASSERT_NE(GlassPopup::current(), nullptr) << "the search panel opens";
    auto* panel = dynamic_cast<SearchPanel*>(GlassPopup::current()->getContent());
    ASSERT_NE(panel, nullptr);
    // Scope 3 is VST3: the menu item opens the panel already narrowed to its own format.
    EXPECT_EQ(panel->scope(), 3);
    ASSERT_EQ(panel->shownEntries().size(), 1u) << "VST3 plug-ins only";
    // Choosing the search item opens a panel but must leave the slot's id, here 1, as it was.
    EXPECT_EQ(strip.insertId(0), 1) << "the search item does not stay chosen";
    panel->pickSelected();
    // The choice reaches the slot through the message loop, and the id changes before the effect
    // exists. That is why the id and the effect are awaited separately, with a mixer tick in
    // between.
    ASSERT_TRUE(pumpMessagesUntil([&] { return strip.insertId(0) == id; }, 5000));
    mix.tick({&strip});
    ASSERT_TRUE(pumpMessagesUntil([&] { return strip.insertEffect(0) != nullptr; }, 20000));
    // A choice made in the panel counts as a use, so it must head the recent list.
    EXPECT_EQ(host.recentKeys().front(), PluginHost::recentKeyOfPlugin(*host.describe(id)));
    strip.closeInsertEditor(0);
}
