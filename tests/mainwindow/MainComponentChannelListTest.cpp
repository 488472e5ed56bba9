/*
 * Drives the channel list through its two places, a window of its own and a dock at the left of
 * the strips, and checks that the choice, width, bounds and announcements follow. The tests act
 * through buttons, commands or the main window's methods, pump messages where the effect is
 * delayed, and then compare the components with the text in the settings file. Tests that need
 * stored settings write them into a TempHome before building SessionMain, since they are about
 * what the window does at start. The meter strip's window is held to the same rules for stored
 * bounds.
 */
#include <gtest/gtest.h>

#include "docks/ChannelSidebarUi.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/ScreenReaderRunning.h"
#include "support/SessionMain.h"
#include "support/WizardDriving.h"
#include "support/X11Support.h"

namespace
{
/** Clicks a toggle of the panel as the user does: the framework runs the click on the message loop. */
void clickToggle(juce::Button& button)
{
    // The click is only posted, so the messages are pumped before returning. Moving the list
    // between window and dock may take longer, which is why callers that pin or unpin also wait
    // for the new place.
    button.triggerClick();
    pumpPostedMessages();
}

bool insideSomeScreen(juce::Rectangle<int> bounds)
{
    // The whole rectangle must fit in the usable area of a single display. A window lying across
    // two displays counts as outside.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.userArea.contains(bounds))
            return true;
    return false;
}
} // namespace

TEST(MainComponentChannelList, TheChannelsButtonOpensTheListInItsWindowAndTheCloseButtonClosesIt)
{
    MainWindowRig rig;
    rig.main->setSize(1400, 800);
    auto* button = WizardDriving::findButton(*rig.main, "Channels");
    ASSERT_NE(button, nullptr);
    button->triggerClick();
    // The button's click arrives through the message loop, so the window is waited for. The key
    // command further down opens it directly and needs no wait.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getChannelsWindow() != nullptr; }));
    auto* window = rig.main->getChannelsWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Channels");
    EXPECT_EQ(rig.main->getDockedChannelList(), nullptr);
    auto* panel = window->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getPinButton().getToggleState());
    EXPECT_TRUE(panel->getOnTopButton().isVisible());
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelSidebar"), "1");
    // The list is the main window's own strips.
    EXPECT_EQ(panel->getCountText(), juce::String((int) rig.main->getStrips().size()) + " of " +
                                         juce::String((int) rig.main->getStrips().size()) + " shown");
    EXPECT_FALSE(rig.main->getChannelDockDivider().isVisible());
    EXPECT_TRUE(rig.main->getStripRail().isVisible());

    clickToggle(panel->getOnTopButton());
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsWindowOnTop"), "1");

    // Closing removes the window altogether rather than hiding it, so the on-top state seen on the
    // next one cannot be left over from this component.
    window->closeButtonPressed();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getChannelsWindow() == nullptr; }));
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelSidebar"), "0");
    ASSERT_TRUE(rig.main->runKeyCommand("view.channels"));
    ASSERT_NE(rig.main->getChannelsWindow(), nullptr);
    EXPECT_TRUE(rig.main->getChannelsWindow()->isAlwaysOnTop()) << "the window keeps its on-top choice";
    EXPECT_TRUE(rig.main->getChannelsWindow()->getPanel()->getOnTopButton().getToggleState());
}

TEST(MainComponentChannelList, PinDocksTheListOpenAtItsWidthAndUnpinningAFoldedListOpensTheWindow)
{
    MainWindowRig rig;
    rig.main->setSize(1400, 800);
    rig.main->toggleSidebar();
    ASSERT_NE(rig.main->getChannelsWindow(), nullptr);
    clickToggle(rig.main->getChannelsWindow()->getPanel()->getPinButton());
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getDockedChannelList() != nullptr; }));
    EXPECT_EQ(rig.main->getChannelsWindow(), nullptr);
    auto* docked = rig.main->getDockedChannelList();
    // Docked, the strip area is shared out from the left: 220 for the list, 6 for the divider, and
    // the strips start at 226 from its edge.
    const auto area = rig.main->getStripArea();
    EXPECT_EQ(docked->getParentComponent(), rig.main.get());
    EXPECT_TRUE(docked->isVisible());
    EXPECT_EQ(docked->getBounds(), area.withWidth(220));
    EXPECT_TRUE(docked->getPinButton().getToggleState());
    EXPECT_FALSE(docked->getOnTopButton().isVisible());
    auto& divider = rig.main->getChannelDockDivider();
    EXPECT_TRUE(divider.isVisible());
    EXPECT_EQ(divider.getBounds(), area.withX(area.getX() + 220).withWidth(6));
    EXPECT_FALSE(rig.main->getStripRail().isVisible());
    EXPECT_EQ(rig.main->getStripViewport().getX(), divider.getRight());
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsDocked"), "1");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelSidebar"), "1");
    saveArtefact(rig.main->createComponentSnapshot(rig.main->getLocalBounds()), "main-docks-channels-list");

    // The divider's drag widens the docked list, which the strips make room for.
    const juce::Point<float> down{3.0f, 50.0f};
    // The press comes first because the drag is measured from it. Moving 60 to the right takes the
    // list from 220 to 280, and the width is in the settings once the button is released.
    divider.mouseDown(mouseEventOn(divider, down, juce::ModifierKeys::leftButtonModifier, 1, down));
    divider.mouseDrag(
        mouseEventOn(divider, down.translated(60.0f, 0.0f), juce::ModifierKeys::leftButtonModifier, 1, down));
    divider.mouseUp(mouseEventOn(divider, down.translated(60.0f, 0.0f), {}, 1, down));
    EXPECT_EQ(docked->getWidth(), 280);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelDockWidth"), "280");

    // Folded and then unpinned, it goes to its window; pinned again later it is open.
    rig.main->setChannelDockCollapsed(true);
    // Folding hides the list but keeps the component, so its pin button can still be clicked
    // through the pointer. After the unpinning the pointer must not be used again, and the list is
    // looked up anew.
    EXPECT_FALSE(docked->isVisible());
    clickToggle(docked->getPinButton());
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getChannelsWindow() != nullptr; }));
    EXPECT_EQ(rig.main->getDockedChannelList(), nullptr);
    // Unpinning also clears the fold; otherwise pinning the list again later would dock it out of
    // sight.
    EXPECT_FALSE(rig.main->isChannelDockCollapsed());
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsDocked"), "0");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelDockCollapsed"), "0");
    EXPECT_TRUE(rig.main->getStripRail().isVisible());

    // Switched while closed, only the choice changes; the next opening uses it.
    rig.main->toggleSidebar();
    // The toggle above closed the window, so this call has nothing on screen to move. The next
    // toggle opens the list docked, at the dragged 280 rather than the first 220.
    rig.main->setChannelsDocked(true);
    EXPECT_EQ(rig.main->getDockedChannelList(), nullptr);
    EXPECT_EQ(rig.main->getChannelsWindow(), nullptr);
    rig.main->toggleSidebar();
    ASSERT_NE(rig.main->getDockedChannelList(), nullptr);
    EXPECT_TRUE(rig.main->getDockedChannelList()->isVisible());
    EXPECT_EQ(rig.main->getDockedChannelList()->getWidth(), 280);
}

TEST(MainComponentChannelList, TheListOpensAtStartWhereItWasAndItsWindowOnAPresentScreenOnly)
{
    X11Support::tolerateXErrors();
    TempHome home;
    {
        // Each block closes its main window before the next one writes settings, and all share one
        // home. The two later blocks do not set channelSidebar themselves yet expect the window to
        // open, so the order of the blocks matters.
        juce::StringPairArray values;
        values.set("channelSidebar", "1");
        values.set("channelsDocked", "1");
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        main->setSize(1400, 800);
        ASSERT_TRUE(pumpMessagesUntil([&] { return main->getDockedChannelList() != nullptr; }));
        EXPECT_TRUE(main->getDockedChannelList()->isVisible());
    }
    {
        // Stored on a screen that is no longer there: the window opens centred, never off-screen.
        juce::StringPairArray values;
        values.set("channelsDocked", "0");
        values.set("channelsWindowBounds", "5000 4000 300 500");
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        ASSERT_TRUE(pumpMessagesUntil([&] { return main->getChannelsWindow() != nullptr; }));
        EXPECT_TRUE(insideSomeScreen(main->getChannelsWindow()->getBounds()))
            << main->getChannelsWindow()->getBounds().toString();
    }
    {
        juce::StringPairArray values;
        // Mixed separators are deliberate input here: comma, semicolon and space must all read as
        // the same four numbers.
        values.set("channelsWindowBounds", "120,140;300 500");
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        ASSERT_TRUE(pumpMessagesUntil([&] { return main->getChannelsWindow() != nullptr; }));
        EXPECT_EQ(main->getChannelsWindow()->getBounds(), juce::Rectangle<int>(120, 140, 300, 500));
    }
}

TEST(MainComponentChannelList, MovingTheChannelsWindowSavesItsBoundsOnceTheMoveSettled)
{
    MainWindowRig rig;
    rig.main->toggleSidebar();
    auto* window = rig.main->getChannelsWindow();
    ASSERT_NE(window, nullptr);
    // Sets a known saved value first, so that every later change to the file can be told from it.
    window->setBounds(100, 100, 300, 500);
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return MixerSettingsFile::saved(rig.home, "channelsWindowBounds") == "100 100 300 500"; },
        5000));

    int writes = 0;
    const auto file = MixerSettingsFile::location(rig.home);
    auto lastWrite = file.getLastModificationTime();
    for (int step = 1; step <= 30; ++step)
    {
        // No messages are pumped inside the loop, so a delayed save has no chance to run; a write
        // seen here would have come straight from the move. The last step ends at 100 + 4 * 30 =
        // 220, the only position that is saved afterwards.
        window->setTopLeftPosition(100 + 4 * step, 100);
        if (file.getLastModificationTime() != lastWrite)
        {
            ++writes;
            lastWrite = file.getLastModificationTime();
        }
    }
    EXPECT_EQ(writes, 0) << "a drag does not write the settings file at every step";
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsWindowBounds"), "100 100 300 500");
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return MixerSettingsFile::saved(rig.home, "channelsWindowBounds") == "220 100 300 500"; },
        5000));

    // Hidden, the window's moves are nobody's business.
    window->setVisible(false);
    window->setTopLeftPosition(300, 300);
    EXPECT_FALSE(rig.main->getChannelsWindowPlace().isPending());
    // Shown again before the next move, because moves of a hidden window are not recorded.
    window->setVisible(true);

    // A move closed before it settled is still kept.
    window->setTopLeftPosition(150, 160);
    rig.main->toggleSidebar();
    // Read without pumping: closing the list writes the waiting bounds at once instead of leaving
    // them to the delay.
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsWindowBounds"), "150 160 300 500");
}

TEST(MainComponentChannelList, TheMeterStripWindowStoredOffScreenOpensOnScreenAndSavesOnceSettled)
{
    X11Support::tolerateXErrors();
    TempHome home;
    juce::StringPairArray values;
    values.set("meterStripBounds", "9000 9000 900 400");
    MixerSettingsFile::write(home, values);
    auto main = std::make_unique<SessionMain>();
    main->showMeterStrip();
    auto* window = main->getMeterStripWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WindowPlace::onPresentScreens(window->getBounds())) << window->getBounds().toString();
    // Bringing the window back on screen does not overwrite the stored bounds; only a later move
    // does.
    EXPECT_EQ(MixerSettingsFile::saved(home, "meterStripBounds"), "9000 9000 900 400");
    // Only the width and height of these bounds are used below. They are taken from the open
    // window because its size need not be the stored 900 by 400.
    const auto size = window->getBounds();
    for (int step = 1; step <= 10; ++step)
        window->setTopLeftPosition(50 + step, 60);
    // As no messages have run since the loop, the old text must still be there. The last step
    // leaves the window at x = 50 + 10 = 60.
    EXPECT_EQ(MixerSettingsFile::saved(home, "meterStripBounds"), "9000 9000 900 400");
    const auto expected = WindowPlace::toText(size.withPosition(60, 60));
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return MixerSettingsFile::saved(home, "meterStripBounds") == expected; }, 5000));
}

TEST(MainComponentChannelList, PinningFromTheWindowAnnouncesTheNewPlaceAndTheOpeningOnce)
{
    // Created before the rig, so that it is already there when the main window is built and
    // outlives it.
    ScreenReaderRunning reader;
    MainWindowRig rig;
    rig.main->setSize(1400, 800);
    rig.main->toggleSidebar();
    ASSERT_TRUE(reader.heard("Channels window open"));
    // Counted after the opening has been heard, so that announcement belongs to the part cut off
    // below.
    const size_t before = reader.spokenTexts(1).size();
    clickToggle(rig.main->getChannelsWindow()->getPanel()->getPinButton());
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getDockedChannelList() != nullptr; }));
    // A later announcement marks the end of what the pinning said.
    rig.main->setChannelDockCollapsed(true);
    ASSERT_TRUE(reader.heard("Channels list folded"));
    auto texts = reader.spokenTexts(before + 3);
    // Leaves only what was said after the count was taken. The comparison covers the whole list in
    // order, so a repeated or extra announcement before the fold fails as well as a missing one.
    texts.erase(texts.begin(), texts.begin() + (long) before);
    EXPECT_EQ(texts, (std::vector<std::string>{"Channels list pinned at the left", "Channels window open",
                                               "Channels list folded"}));
}
