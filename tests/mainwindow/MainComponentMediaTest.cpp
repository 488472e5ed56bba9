#include <gtest/gtest.h>

#include "engine/RetroPlayer.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "player/ui/RecorderContent.h"
#include "strip/StripButtons.h"
#include "support/FakeAudioDevice.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/NoAudioDevice.h"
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
    ASSERT_TRUE(host.recMultitrack);
    EXPECT_TRUE(host.recMultitrack()) << "one file per channel unless the setting says otherwise";
    strip.toggle(ChannelStrip::Toggle::arm).setToggleState(false, juce::dontSendNotification);

    ASSERT_TRUE(host.retroRecordOn && host.setRetroRecord);
    const bool wasOn = host.retroRecordOn();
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

TEST(MainComponentMedia, TheHostListsArmedChannelsWithoutVcaFoldersAndFollowsTheUsersRetroChoice)
{
    MainWindowRig rig;
    RecorderUi::savedView() = {};
    auto& main = *rig.main;
    main.showRecorder(false);
    ASSERT_NE(main.recorderContent(), nullptr);
    auto& host = main.recorderContent()->host;

    ChannelStrip* folder = nullptr;
    ChannelStrip* master = nullptr;
    ChannelStrip* plain = nullptr;
    for (const auto& strip : main.getStrips())
        if (strip->getType() == ChannelType::master)
            master = master != nullptr ? master : strip.get();
        else if (folder == nullptr)
            folder = strip.get();
        else if (plain == nullptr)
            plain = strip.get();
    ASSERT_TRUE(folder != nullptr && master != nullptr && plain != nullptr);
    for (auto* strip : {folder, master, plain})
        strip->toggle(ChannelStrip::Toggle::arm).setToggleState(true, juce::dontSendNotification);
    folder->vcaHead = true;
    folder->vcaFolder = true;
    juce::StringArray names;
    for (const auto& armed : host.armedChannels())
        names.add(armed.name);
    EXPECT_FALSE(names.contains(folder->getName())) << "a VCA folder records nothing of its own";
    EXPECT_TRUE(names.contains(master->getName())) << "an armed master is recorded";
    EXPECT_TRUE(names.contains(plain->getName()));
    // A VCA head that is no folder is a channel like any other.
    folder->vcaFolder = false;
    EXPECT_EQ((int) host.armedChannels().size(), names.size() + 1);
    for (auto* strip : {folder, master, plain})
        strip->toggle(ChannelStrip::Toggle::arm).setToggleState(false, juce::dontSendNotification);
    folder->vcaHead = false;

    // A take runs the ring for itself; the window still reads the user's choice, which stays off.
    main.setRetroRecord(false);
    host.armRetro();
    EXPECT_TRUE(main.getEngine().retroRecorder().enabled.load());
    EXPECT_FALSE(host.retroRecordOn());
    host.releaseRetro();
    EXPECT_FALSE(main.getEngine().retroRecorder().enabled.load());
    host.setRetroRecord(true);
    EXPECT_TRUE(host.retroRecordOn());
    host.setRetroRecord(false);

    // The chosen source is the one the ring records.
    host.setRetroSource(5003);
    EXPECT_EQ(host.retroSource(), 5003);
    EXPECT_EQ(main.getEngine().retroRecorder().source.load(), 5003);
    host.setRetroSource(0);
    EXPECT_EQ(host.retroSource(), 0);
    EXPECT_EQ(host.sources().front().name, "Master");
    EXPECT_EQ(host.outputSummary(), main.playerOutputSummary());
    RecorderUi::savedView() = {};
}

TEST(MainComponentMedia, TheOutputDelayCountsOnlyWhileThePlayerPlaysOnARunningDevice)
{
    MainWindowRig rig;
    RecorderUi::savedView() = {};
    auto& main = *rig.main;
    runWithoutAudioDevice(main);
    main.showRecorder(false);
    ASSERT_NE(main.recorderContent(), nullptr);
    auto& host = main.recorderContent()->host;
    auto& engine = main.getEngine();
    auto& player = engine.retroPlayer();

    auto take = std::make_shared<RetroRecorder::Take>();
    take->sampleRate = 48000.0;
    take->audio.setSize(2, 48000);
    take->audio.clear();
    player.loadTake(take);
    player.play();
    EXPECT_EQ(host.outputDelaySeconds(), 0.0) << "no device is running";

    FakeAudioDevice device(256, 48000.0);
    device.outputLatency = 64;
    engine.audioDeviceAboutToStart(&device);
    engine.updatePdc();
    ASSERT_EQ(engine.playerPathLatency(), 0) << "no insert delays the player";
    EXPECT_DOUBLE_EQ(host.outputDelaySeconds(), 320.0 / 48000.0);
    player.stop();
    EXPECT_EQ(host.outputDelaySeconds(), 0.0) << "paused with a take loaded";
    player.unload();
    player.play();
    EXPECT_EQ(host.outputDelaySeconds(), 0.0) << "nothing loaded";
    engine.audioDeviceStopped();
    RecorderUi::savedView() = {};
}
