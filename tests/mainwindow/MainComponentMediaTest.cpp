#include <gtest/gtest.h>

#include "engine/RetroPlayer.h"
#include "mainwindow/MainComponent.h"
#include "player/ui/RecorderContent.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/WizardDriving.h"

TEST(MainComponentMedia, TheMediaButtonOpensOneMediaWindowOnThePlayerFolder)
{
    MainWindowRig rig;
    RecorderUi::savedView() = {};
    auto* media = WizardDriving::findButton(*rig.main, "Media");
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(rig.main->recorderContent(), nullptr);
    media->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->recorderContent() != nullptr; }, 5000));
    auto* content = rig.main->recorderContent();
    auto* window = dynamic_cast<RecorderUi::Window*>(content->getTopLevelComponent());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Media");
    EXPECT_EQ(window->getWidth(), 820);

    const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
    EXPECT_TRUE(folder.getChildFile("Library.json").existsAsFile());
    EXPECT_EQ(juce::String(PlayerLib::libraryFolder()), folder.getFullPathName());

    media->triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(rig.main->recorderContent(), content) << "a second click shows the same window";

    content->volumeKnob.setValue(-12.0, juce::sendNotificationSync);
    EXPECT_NEAR(rig.main->getEngine().retroPlayer().gain().load(), 0.2512f, 1.0e-3f);

    window->closeButtonPressed();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->recorderContent() == nullptr; }, 5000));
    RecorderUi::savedView() = {};
}
