#include <gtest/gtest.h>

#include "engine/RetroPlayer.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "player/ui/RecorderContent.h"
#include "strip/StripButtons.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/NumberedVideo.h"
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

TEST(MainComponentMedia, TheMediaWindowRecordsTheStripsWhoseRKeyIsOnThroughTheEnginesRecorder)
{
    MainWindowRig rig;
    RecorderUi::savedView() = {};
    rig.main->showRecorder(false);
    auto* content = rig.main->recorderContent();
    ASSERT_NE(content, nullptr);
    auto& host = content->host;
    EXPECT_EQ(host.armRecorder, &rig.main->getEngine().armRecorder());
    ASSERT_TRUE(host.armedChannels);
    EXPECT_TRUE(host.armedChannels().empty()) << "no R key is on yet";

    const auto& strips = rig.main->getStrips();
    ASSERT_FALSE(strips.empty());
    auto& strip = *strips.back();
    strip.toggle(ChannelStrip::Toggle::arm).setToggleState(true, juce::dontSendNotification);
    const auto armed = host.armedChannels();
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].name, strip.getName());
    EXPECT_EQ(armed[0].id, IoRouting::recordingChannelId(strip.getType(), strip.getNumber()));
    ASSERT_TRUE(host.oneFilePerChannel);
    EXPECT_TRUE(host.oneFilePerChannel()) << "one file per channel unless the setting says otherwise";
    strip.toggle(ChannelStrip::Toggle::arm).setToggleState(false, juce::dontSendNotification);

    ASSERT_TRUE(host.retroIsOn && host.setRetroRecord);
    const bool wasOn = host.retroIsOn();
    host.setRetroRecord(!wasOn);
    EXPECT_EQ(rig.main->getEngine().retroRecorder().enabled.load(), !wasOn);
    host.setRetroRecord(wasOn);
    RecorderUi::savedView() = {};
}

TEST(MainComponentMedia, APinnedVideoGoesIntoTheRightSidebarWhichOpensForIt)
{
    MainWindowRig rig;
    RecorderUi::savedView() = {};
    const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
    folder.createDirectory();
    ASSERT_TRUE(makeNumberedVideo(folder.getChildFile("Clip.mp4"), 1.0, 320, 180));
    rig.main->setRightBarCollapsed(true);
    rig.main->showRecorder(false);
    auto* content = rig.main->recorderContent();
    ASSERT_NE(content, nullptr);
    content->refreshSongs({});
    ASSERT_EQ(content->rows.size(), 1u);
    content->songsTable->selectRow(0);
    content->timerCallback();
    ASSERT_NE(content->videoWindow, nullptr);

    content->setVideoPinned(true, true);
    auto& body = content->videoWindow->body;
    EXPECT_TRUE(rig.main->getRightBar().isParentOf(&body)) << "the video's body sits in the sidebar";
    EXPECT_FALSE(rig.main->isRightBarCollapsed()) << "a folded sidebar opens for it";
    EXPECT_GT(body.getWidth(), 0);

    content->setVideoPinned(false, true);
    EXPECT_FALSE(rig.main->getRightBar().isParentOf(&body));
    EXPECT_TRUE(content->videoWindow->isVisible());
    RecorderUi::savedView() = {};
}
