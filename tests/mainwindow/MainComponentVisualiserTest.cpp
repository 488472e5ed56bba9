/*
 * Takes the visualiser through its two places, a window of its own and the right sidebar, and
 * checks what is remembered between runs. In the pinning tests, getVisualiserWindow() and
 * getPinnedVisualiser() swap roles: when one gives an object the other is null. Clicks and some
 * changes of place finish on the message loop, so tests pump messages before they look. A restart
 * is played by destroying rig.main and building a SessionMain on the same home, which then reads
 * the stored settings.
 */
#include <gtest/gtest.h>

#include "docks/RightBar.h"
#include "mainwindow/MainComponent.h"
#include "meters/ui/MeterStripContent.h"
#include "strip/ChannelStrip.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/SessionMain.h"
#include "support/WizardDriving.h"
#include "visualiser/ui/VisualiserCanvas.h"
#include "visualiser/ui/VisualiserContent.h"

TEST(MainComponentVisualiser, TheToolbarButtonOpensOneWindowAt720By480OverTheMainWindow)
{
    MainWindowRig rig;
    rig.main->setBounds(200, 150, 1400, 800);
    auto* button = WizardDriving::findButton(*rig.main, "Visualiser");
    ASSERT_NE(button, nullptr);
    button->triggerClick();
    // triggerClick() posts the click instead of running it, so the window cannot exist until
    // messages have been pumped.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getVisualiserWindow() != nullptr; }));
    auto* window = rig.main->getVisualiserWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getWidth(), 720);
    EXPECT_EQ(window->getHeight(), 480);
    // With the main window at 200, 150 and 1400 by 800 in size, the shared centre is 900, 550,
    // which puts the 720 by 480 window at 540, 310.
    EXPECT_EQ(window->getBounds().getCentre(), rig.main->getScreenBounds().getCentre());
    ASSERT_NE(window->content(), nullptr);
    EXPECT_FALSE(window->content()->pinButton.getToggleState());
    // The picture follows the engine's monitor channel, the Meter Strip's input, which the first tick
    // makes; the title then names it.
    auto* content = window->content();
    ASSERT_TRUE(pumpMessagesUntil([&] { return window->getName() != "No input - Visualiser"; }, 5000));
    const auto key = content->host().currentChannel();
    ASSERT_TRUE(key.has_value());
    // The key is a pair of channel type and number, with the type held as an int, hence the cast
    // back.
    auto* followed = rig.main->findStrip((ChannelType) key->first, key->second);
    ASSERT_NE(followed, nullptr);
    EXPECT_EQ(followed->getType(), ChannelType::master);
    EXPECT_EQ(window->getName(), followed->getName() + " - Visualiser");
    EXPECT_NE(window->content()->host().meterEffect(), nullptr);

    button->triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(rig.main->getVisualiserWindow(), window) << "a second click brings the same window";
    window->closeButtonPressed();
    // The window goes away some time after the close button; window and content must not be used
    // from here on.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getVisualiserWindow() == nullptr; }));
}

TEST(MainComponentVisualiser, TheViewMenuItemAndTheKeyCommandOpenTheWindow)
{
    MainWindowRig rig;
    const auto menu = rig.main->viewMenu();
    // Starts as false, so an item missing from the menu fails the test just as a disabled one
    // does.
    bool enabled = false;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == MainComponent::viewMenuVisualiser)
            enabled = it.getItem().isEnabled;
    EXPECT_TRUE(enabled);
    rig.main->handleViewMenuResult(MainComponent::viewMenuVisualiser);
    ASSERT_NE(rig.main->getVisualiserWindow(), nullptr);
    rig.main->getVisualiserWindow()->closeButtonPressed();
    // The first window has to be gone before the key command runs, otherwise the last check could
    // pass on the old one.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getVisualiserWindow() == nullptr; }));
    EXPECT_TRUE(rig.main->runKeyCommand("window.visualiser"));
    EXPECT_NE(rig.main->getVisualiserWindow(), nullptr);
}

TEST(MainComponentVisualiser, ModeAutoCycleFollowBpmAndIntensityChosenInTheWindowComeBackAfterARestart)
{
    MainWindowRig rig;
    rig.main->showVisualiser();
    {
        auto* content = rig.main->getVisualiserWindow()->content();
        // List ids start at 1, because JUCE's ComboBox keeps 0 for no selection, while the stored
        // values start at 0: id 11 is saved as mode 10, and interval id 3 as 2, which reads "Every
        // 30 s". The synchronous notification runs the change handlers before the call returns.
        content->modeList.setSelectedId(11, juce::sendNotificationSync); // Starfield Warp
        content->followButton.triggerClick();
        content->intensitySlider.setValue(0.4, juce::sendNotificationSync);
        content->intervalList.setSelectedId(3, juce::sendNotificationSync);
        content->autoButton.triggerClick();
        // The two button clicks above are posted, so they take effect during this pump.
        pumpPostedMessages();
        rig.main->getVisualiserWindow()->setBounds(60, 70, 820, 540);
        pumpPostedMessages();
    }
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "visMode"), "10");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "visFollowBpm"), "1");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "visAuto"), "1");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "visAutoEvery"), "2");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "visBounds"), "60 70 820 540");
    EXPECT_NEAR(MixerSettingsFile::saved(rig.home, "visIntensity").getDoubleValue(), 0.4, 1e-6);

    // The old window is destroyed first on purpose. Assigning directly would build the new one
    // while the old still lived, and it could read the settings before the old one had finished
    // with them.
    rig.main.reset();
    rig.main = std::make_unique<SessionMain>();
    rig.main->showVisualiser();
    auto* window = rig.main->getVisualiserWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(60, 70, 820, 540));
    auto* content = window->content();
    EXPECT_EQ(content->canvas().getMode(), 10);
    EXPECT_EQ(content->modeList.getText(), "Starfield Warp");
    EXPECT_TRUE(content->autoButton.getToggleState());
    EXPECT_EQ(content->intervalList.getText(), "Every 30 s");
    EXPECT_TRUE(content->canvas().getFollowBpm());
    EXPECT_NEAR(content->intensitySlider.getValue(), 0.4, 1e-6);
}

TEST(MainComponentVisualiser, PinningMovesItIntoTheSidebarAndItsPinButtonBringsTheWindowBack)
{
    MainWindowRig rig;
    rig.main->showVisualiser();
    ASSERT_NE(rig.main->getVisualiserWindow(), nullptr);
    rig.main->getVisualiserWindow()->content()->pinButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getPinnedVisualiser() != nullptr; }));
    // Pinning has to remove the window, not just hide it. The sidebar also turns to bottom tab 1,
    // and unpinning later returns it to tab 0.
    EXPECT_EQ(rig.main->getVisualiserWindow(), nullptr);
    auto* pinned = rig.main->getPinnedVisualiser();
    EXPECT_EQ(pinned->getParentComponent(), &rig.main->getRightBar());
    EXPECT_TRUE(pinned->pinButton.getToggleState());
    EXPECT_EQ(rig.main->getRightBar().getBottomTab(), 1);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "visPinned"), "1");

    // Asked for again while pinned, it stays in the sidebar.
    EXPECT_TRUE(rig.main->runKeyCommand("window.visualiser"));
    EXPECT_EQ(rig.main->getVisualiserWindow(), nullptr);
    // The same address shows that the pinned view was kept and not built anew.
    EXPECT_EQ(rig.main->getPinnedVisualiser(), pinned);

    // A restart pins it again once the window is built.
    rig.main.reset();
    rig.main = std::make_unique<SessionMain>();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getPinnedVisualiser() != nullptr; }));

    rig.main->getPinnedVisualiser()->pinButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getVisualiserWindow() != nullptr; }));
    EXPECT_EQ(rig.main->getPinnedVisualiser(), nullptr);
    EXPECT_EQ(rig.main->getRightBar().getBottomTab(), 0);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "visPinned"), "0");
}

TEST(MainComponentVisualiser, ChoosingAChannelInTheVisualiserMovesTheMeterSuiteInputToo)
{
    MainWindowRig rig;
    rig.main->showVisualiser();
    auto* window = rig.main->getVisualiserWindow();
    auto* content = window->content();
    auto* audio = rig.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(audio, nullptr);
    const VisualiserUi::ChannelKey audioKey{(int) audio->getType(), audio->getNumber()};
    const auto channels = content->host().channels();
    const auto at = std::find(channels.begin(), channels.end(), audioKey) - channels.begin();
    // If the channel is not listed, the search gives the end position, which equals the size, and
    // the test stops here before selecting a wrong id.
    ASSERT_LT(at, (long) channels.size());
    // Positions start at 0 and list ids at 1, so the first channel has id 1.
    content->sourceList.setSelectedId((int) at + 1, juce::sendNotificationSync);
    EXPECT_EQ(content->host().currentChannel(), audioKey);
    // A meter host made after the choice reports the same channel, so the input is kept by the
    // main window and not inside the visualiser.
    EXPECT_EQ(rig.main->makeMeterHost().inputChannel(), audioKey);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "meterSuiteSource"), MeterStripUi::channelKey(*audio));
    EXPECT_EQ(window->getName(), audio->getName() + " - Visualiser");
}

TEST(MainComponentVisualiser, APinKeptFromTheLastRunHoldsFromTheStartAndAnUnpinBeforeItsRestoreStands)
{
    MainWindowRig rig;
    // The rig's first window is removed before the settings are written, so nothing it stores can
    // land on top of the prepared value.
    rig.main.reset();
    juce::StringPairArray values;
    values.set("visPinned", "1");
    MixerSettingsFile::write(rig.home, values);
    rig.main = std::make_unique<SessionMain>();
    EXPECT_TRUE(rig.main->isVisualiserPinned()) << "read with the settings, before the view is built";

    // Taken back before the posted restore runs: the restore finds it unpinned and leaves it so.
    rig.main->setVisualiserPinned(false);
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_FALSE(rig.main->isVisualiserPinned());
    EXPECT_EQ(rig.main->getPinnedVisualiser(), nullptr);
    EXPECT_NE(rig.main->getVisualiserWindow(), nullptr);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "visPinned"), "0");
}
