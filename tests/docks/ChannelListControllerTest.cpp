// The channels list's two places over a plain window of the test's own: no main window, a settings file
// in a fresh home, and a frame that records what the controller asked of it.
#include "docks/ChannelListController.h"
#include "docks/ChannelSidebarUi.h"
#include "docks/DocksController.h"
#include "support/CountedLayout.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
/** The window the list sits in: a plain component, a settings file in a fresh home, and what the
    controllers asked of it. */
struct TestFrame : A11y::Announcer
{
    TestFrame()
    {
        window.setSize(1200, 800);
        MixerSettingsFile::location(home).getParentDirectory().createDirectory();
    }

    /** Sets a key and writes the file at once, as the window's controllers do. */
    void saveSetting(const juce::String& key, const juce::var& value)
    {
        settings.setValue(key, value);
        settings.saveIfNeeded();
    }
    void announce(const juce::String& text, bool) override { said.add(text); }

    TempHome home;
    TestSettingsFile windowSettings{MixerSettingsFile::location(home), MixerSettingsFile::options()};
    juce::PropertiesFile& settings = windowSettings.file();
    juce::Component window;
    juce::TextButton channelsButton;
    /** The layout the list asks for: the whole window laid out again (`layouts`) and the columns placed
        again (`relayouts`, which the docks ask for too). */
    CountedLayout listLayout;
    int& layouts = listLayout.laidOut;
    int& relayouts = listLayout.placed;
    juce::StringArray said;
};

/** The strips the list is handed: none, with a count of each time the list asked for them or chose. */
struct CountedStrips : DocksController::ListedStrips, ListedStripSelection
{
    std::vector<ChannelStrip*> listedStrips() override
    {
        ++lists;
        return {};
    }
    bool holdsListedStrip(const ChannelStrip*) override { return false; }
    void listedStripsShownChanged() override { ++shownChanges; }
    void selectListedStrips(const std::vector<ChannelStrip*>&, ChannelStrip*) override { ++selections; }
    std::optional<size_t> selectListedRange(ChannelStrip&, const RangeTakes&) override
    {
        ++selections;
        return std::nullopt;
    }

    int lists = 0, shownChanges = 0, selections = 0;
};

struct ListRig
{
    ListRig()
    {
        // The Channels window sets properties that this display server answers with errors.
        X11Support::tolerateXErrors();
        docks.setupDividers();
    }

    juce::String saved(const char* key) const { return MixerSettingsFile::saved(frame.home, key); }

    TestFrame frame;
    DocksController docks{frame.windowSettings, frame.window, frame.listLayout};
    CountedStrips strips;
    std::unique_ptr<ChannelListController> list =
        std::make_unique<ChannelListController>(docks, strips, strips, nullptr, frame.windowSettings,
                                                frame.window, frame.channelsButton, frame.listLayout, frame);
};

/** Clicks a toggle of the panel as the user does: the framework runs the click on the message loop. */
void clickToggle(juce::Button& button)
{
    button.triggerClick();
    pumpPostedMessages();
}
} // namespace

TEST(ChannelListController, OpensWhereTheListLivesAndClosingTakesItDownWithTheSettingAndTheWords)
{
    ListRig rig;
    rig.docks.sizes().channelsDocked = true;
    rig.list->toggleSidebar();
    auto* docked = rig.list->dockedPanel();
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(rig.list->channelsWindow(), nullptr);
    EXPECT_EQ(docked->getParentComponent(), &rig.frame.window);
    EXPECT_TRUE(docked->isVisible());
    EXPECT_TRUE(docked->getPinButton().getToggleState());
    EXPECT_TRUE(rig.docks.channelDockDivider().isVisible()) << "the docked list has its divider";
    EXPECT_EQ(rig.saved("channelSidebar"), "1");
    EXPECT_EQ(rig.frame.layouts, 1);
    EXPECT_EQ(rig.frame.relayouts, 1);
    EXPECT_EQ(rig.frame.said, juce::StringArray("Channels window open"));

    rig.list->toggleSidebar();
    EXPECT_FALSE(rig.list->isOpen());
    EXPECT_EQ(rig.frame.window.getNumChildComponents(), 3) << "only the three dividers are left";
    EXPECT_FALSE(rig.docks.channelDockDivider().isVisible());
    EXPECT_EQ(rig.saved("channelSidebar"), "0");
    EXPECT_EQ(rig.frame.said, juce::StringArray({"Channels window open", "Channels window closed"}));

    rig.frame.saveSetting("channelsWindowBounds", "120 140 300 500");
    rig.frame.saveSetting("channelsWindowOnTop", true);
    rig.docks.sizes().channelsDocked = false;
    rig.list->toggleSidebar();
    auto* window = rig.list->channelsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(rig.list->dockedPanel(), nullptr);
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(120, 140, 300, 500));
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_TRUE(window->getPanel()->getOnTopButton().getToggleState());
    EXPECT_FALSE(window->getPanel()->getPinButton().getToggleState());
    EXPECT_FALSE(rig.docks.channelDockDivider().isVisible()) << "the window's list has no divider";
    EXPECT_EQ(rig.saved("channelSidebar"), "1");
    EXPECT_EQ(rig.frame.said[2], "Channels window open");

    window->getPanel()->getOnTopButton().triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(rig.saved("channelsWindowOnTop"), "0");
}

// Guards against a Channels button that does nothing, or that still reaches a controller that went.
TEST(ChannelListController, TheChannelsButtonOpensAndClosesTheListWhileTheControllerLives)
{
    ListRig rig;
    rig.docks.sizes().channelsDocked = true;
    rig.frame.channelsButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.list->isOpen(); }));
    EXPECT_NE(rig.list->dockedPanel(), nullptr);
    EXPECT_EQ(rig.saved("channelSidebar"), "1");
    rig.frame.channelsButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !rig.list->isOpen(); }));
    EXPECT_EQ(rig.saved("channelSidebar"), "0");

    rig.list.reset();
    EXPECT_FALSE(rig.frame.channelsButton.onClick) << "the toolbar no longer reaches the controller";
}

// Guards against the switch announcing the close of the old place, keeping the docked list's fold, or
// leaving a closed list open in its new place.
TEST(ChannelListController, ThePinButtonMovesAnOpenListAndAClosedOneOnlyKeepsTheChoice)
{
    ListRig rig;
    rig.docks.sizes().channelDockCollapsed = true;
    rig.docks.channelDockDivider().folded = true;
    rig.list->setChannelsDocked(true);
    EXPECT_FALSE(rig.list->isOpen());
    EXPECT_TRUE(rig.frame.said.isEmpty());
    EXPECT_EQ(rig.frame.layouts, 0);
    EXPECT_TRUE(rig.frame.settings.getBoolValue("channelsDocked"));
    EXPECT_FALSE(rig.docks.sizes().channelDockCollapsed);
    EXPECT_FALSE(rig.docks.channelDockDivider().folded);
    EXPECT_EQ(rig.saved("channelDockCollapsed"), "0");

    rig.list->setChannelsDocked(false);
    rig.list->toggleSidebar();
    ASSERT_NE(rig.list->channelsWindow(), nullptr);
    rig.docks.sizes().channelDockCollapsed = true;
    rig.docks.channelDockDivider().folded = true;
    clickToggle(rig.list->channelsWindow()->getPanel()->getPinButton());
    ASSERT_NE(rig.list->dockedPanel(), nullptr);
    EXPECT_EQ(rig.list->channelsWindow(), nullptr);
    EXPECT_TRUE(rig.docks.sizes().channelsDocked);
    EXPECT_TRUE(rig.frame.settings.getBoolValue("channelsDocked"));
    EXPECT_FALSE(rig.docks.sizes().channelDockCollapsed) << "docked again, the list is open";
    EXPECT_FALSE(rig.docks.channelDockDivider().folded);
    EXPECT_EQ(rig.frame.said, juce::StringArray({"Channels window open", "Channels window open"}));

    clickToggle(rig.list->dockedPanel()->getPinButton());
    EXPECT_EQ(rig.list->dockedPanel(), nullptr);
    ASSERT_NE(rig.list->channelsWindow(), nullptr);
    EXPECT_FALSE(rig.frame.settings.getBoolValue("channelsDocked", true));
}

// Guards against a window move lost at the close, and a posted close or pin reaching a list that is gone.
TEST(ChannelListController, TheWindowsCloseButtonClosesTheListAndItsLastMoveIsKept)
{
    ListRig rig;
    rig.list->toggleSidebar();
    auto* window = rig.list->channelsWindow();
    ASSERT_NE(window, nullptr);
    window->onBoundsChanged(juce::Rectangle<int>(60, 70, 280, 600));
    EXPECT_TRUE(rig.list->windowPlace().isPending());
    window->onClose();
    pumpPostedMessages();
    EXPECT_FALSE(rig.list->isOpen());
    EXPECT_FALSE(rig.list->windowPlace().isPending());
    EXPECT_EQ(rig.saved("channelsWindowBounds"), WindowPlace::toText({60, 70, 280, 600}));
    EXPECT_EQ(rig.saved("channelSidebar"), "0") << "the next start leaves the list closed";

    rig.list->toggleSidebar();
    ASSERT_NE(rig.list->channelsWindow(), nullptr);
    rig.list->channelsWindow()->getPanel()->onPinChanged(true);
    rig.list->channelsWindow()->onClose();
    const auto said = rig.frame.said;
    rig.list.reset();
    pumpPostedMessages();
    EXPECT_EQ(rig.frame.said, said);
    EXPECT_FALSE(rig.docks.sizes().channelsDocked);
}

// Guards against a list open at the last exit that stays closed at the start, and a posted reopening that
// reaches a list that went: the docks reach the list only while it lives.
TEST(ChannelListController, AListOpenAtTheLastExitOpensAgainThroughTheDocksWhileItLives)
{
    for (const bool listGoes : {false, true})
    {
        SCOPED_TRACE(listGoes ? "the list went" : "the list lives");
        ListRig rig;
        rig.frame.settings.setValue("channelSidebar", true);
        rig.docks.loadSettings();
        EXPECT_FALSE(rig.list->isOpen()) << "posted, not inside the load";
        if (listGoes)
            rig.list.reset();
        pumpPostedMessages();
        if (listGoes)
            EXPECT_EQ(rig.docks.panels().channelList, nullptr);
        else
            EXPECT_TRUE(rig.list->isOpen());
    }
}

// Guards against a list whose way to the strips and to its folds is anything but the docks' over the strips
// the controller was handed: in either place, the list reads those strips and the folds the settings keep,
// and its selection reaches the same strips.
TEST(ChannelListController, TheListReachesTheHandedStripsAndItsFoldsThroughTheDocks)
{
    for (const bool docked : {true, false})
    {
        SCOPED_TRACE(docked ? "docked" : "in its window");
        ListRig rig;
        rig.frame.settings.setValue("channelsCollapsed", "AUX");
        rig.docks.sizes().channelsDocked = docked;
        rig.list->toggleSidebar();
        auto* panel = docked ? rig.list->dockedPanel()
                             : (rig.list->channelsWindow() != nullptr ? rig.list->channelsWindow()->getPanel()
                                                                      : nullptr);
        ASSERT_NE(panel, nullptr);
        panel->refresh(true);
        EXPECT_GT(rig.strips.lists, 0);
        EXPECT_TRUE(panel->isFolded("AUX"));
        EXPECT_FALSE(panel->isFolded("AUDIO"));
        rig.list->closeAll();
    }
}
