#include <gtest/gtest.h>

#include <functional>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/A11y.h"
#include "engine/RetroPlayer.h"
#include "engine/IoRouting.h"
#include "karaoke/LyricsEditorWindow.h"
#include "karaoke/LyricsEngine.h"
#include "karaoke/LyricsWindow.h"
#include "mainwindow/MainComponent.h"
#include "player/SongList.h"
#include "player/Waveform.h"
#include "player/ui/RecorderContent.h"
#include "player/ui/VideoWindow.h"
#include "strip/StripButtons.h"
#include "support/DesktopWindows.h"
#include "support/Alerts.h"
#include "support/FfmpegMedia.h"
#include "support/FakeAudioDevice.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/NoAudioDevice.h"
#include "support/NumberedVideo.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/TestAudio.h"
#include "support/WizardDriving.h"
#include "support/X11Support.h"

namespace
{
/** "Song.wav", a 0.1 s tone, in the player's folder of the rig's home; no file when it could not be
    written. */
juce::File shortSongInPlayerFolder(const MainWindowRig& rig)
{
    const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
    folder.createDirectory();
    const auto song = folder.getChildFile("Song.wav");
    return writeWav(song, sineAfterSilence(4800, 48000.0, 440.0, 0), 48000.0) ? song : juce::File();
}
} // namespace

TEST(MainComponentMedia, TheMediaButtonOpensOneMediaWindowOnThePlayerFolder)
{
    MainWindowRig rig;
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
    EXPECT_EQ(content->model.folder(), folder);

    media->triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(rig.main->recorderContent(), content) << "a second click shows the same window";

    content->volumeKnob.setValue(-12.0, juce::sendNotificationSync);
    EXPECT_NEAR(rig.main->getEngine().retroPlayer().gain().load(), 0.2512f, 1.0e-3f);

    window->closeButtonPressed();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->recorderContent() == nullptr; }, 5000));
}

TEST(MainComponentMedia, TheMediaWindowRecordsTheStripsWhoseRKeyIsOnThroughTheEnginesRecorder)
{
    MainWindowRig rig;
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
    strip.toggle(ChannelStrip::Toggle::arm).setToggleState(true, juce::sendNotificationSync);
    const auto armed = host.armedChannels();
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].name, strip.getName());
    EXPECT_EQ(armed[0].id, IoRouting::recordingChannelId(strip.getType(), strip.getNumber()));
    ASSERT_TRUE(host.recMultitrack);
    EXPECT_TRUE(host.recMultitrack()) << "one file per channel unless the setting says otherwise";
    strip.toggle(ChannelStrip::Toggle::arm).setToggleState(false, juce::sendNotificationSync);

    ASSERT_TRUE(host.retroRecordOn && host.setRetroRecord);
    const bool wasOn = host.retroRecordOn();
    host.setRetroRecord(!wasOn);
    EXPECT_EQ(rig.main->getEngine().retroRecorder().enabled.load(), !wasOn);
    host.setRetroRecord(wasOn);
}

TEST(MainComponentMedia, APinnedVideoGoesIntoTheRightSidebarWhichOpensForIt)
{
    MainWindowRig rig;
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
    ASSERT_NE(content->videoWindow(), nullptr);

    content->setVideoPinned(true, true);
    auto& body = content->videoWindow()->body;
    EXPECT_TRUE(rig.main->getRightBar().isParentOf(&body)) << "the video's body sits in the sidebar";
    EXPECT_FALSE(rig.main->isRightBarCollapsed()) << "a folded sidebar opens for it";
    EXPECT_GT(body.getWidth(), 0);

    content->setVideoPinned(false, true);
    EXPECT_FALSE(rig.main->getRightBar().isParentOf(&body));
    EXPECT_TRUE(content->videoWindow()->isVisible());
}

TEST(MainComponentMedia, TheHostListsArmedChannelsWithoutVcaFoldersAndFollowsTheUsersRetroChoice)
{
    MainWindowRig rig;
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
        strip->toggle(ChannelStrip::Toggle::arm).setToggleState(true, juce::sendNotificationSync);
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
        strip->toggle(ChannelStrip::Toggle::arm).setToggleState(false, juce::sendNotificationSync);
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
}

TEST(MainComponentMedia, TheOutputDelayCountsOnlyWhileThePlayerPlaysOnARunningDevice)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    runWithoutAudioDevice(main);
    main.showRecorder(false);
    ASSERT_NE(main.recorderContent(), nullptr);
    auto& windows = main.recorderContent()->windows;
    ASSERT_TRUE(windows.outputLatency);
    auto& engine = main.getEngine();
    auto& player = engine.retroPlayer();

    auto take = std::make_shared<RetroRecorder::Take>();
    take->sampleRate = 48000.0;
    take->audio.setSize(2, 48000);
    take->audio.clear();
    player.loadTake(take);
    player.play();
    EXPECT_EQ(windows.outputLatency(), 0.0) << "no device is running";

    FakeAudioDevice device(256, 48000.0);
    device.outputLatency = 64;
    engine.audioDeviceAboutToStart(&device);
    engine.updatePdc();
    ASSERT_EQ(engine.playerPathLatency(), 0) << "no insert delays the player";
    EXPECT_DOUBLE_EQ(windows.outputLatency(), 320.0 / 48000.0);
    player.stop();
    EXPECT_EQ(windows.outputLatency(), 0.0) << "paused with a take loaded";
    player.unload();
    player.play();
    EXPECT_EQ(windows.outputLatency(), 0.0) << "nothing loaded";
    engine.audioDeviceStopped();
}

// Guards against the media keys needing a Media window behind them: each control acts on the session's
// player model, and no Media window (not even a hidden one) is made for it.
TEST(MainComponentMedia, TheMediaKeysActOnThePlayerWithNoMediaWindowMade)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    runWithoutAudioDevice(main);
    const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
    folder.createDirectory();
    for (const auto* name : {"One.wav", "Two.wav"})
        ASSERT_TRUE(writeWav(folder.getChildFile(name), sineAfterSilence(48000, 48000.0, 440.0, 0), 48000.0));
    auto* model = main.getRightBar().getMedia().getModel();
    ASSERT_NE(model, nullptr);

    struct Case
    {
        int control;
        const char* what;
        std::function<bool()> holds;
    };
    const bool loop = model->loop(), shuffle = model->shuffle();
    juce::String first;
    const std::vector<Case> cases{
        {1, "Play starts the first song", [&] { return model->isPlaying(); }},
        {1, "Play again pauses it", [&] { return model->isSongLoaded() && !model->isPlaying(); }},
        {4, "Next plays another song",
         [&] {
             return model->isPlaying() && model->currentSong() != first && model->currentSong().isNotEmpty();
         }},
        {2, "Stop stops it", [&] { return !model->isPlaying(); }},
        {5, "Loop flips", [&] { return model->loop() != loop; }},
        {6, "Shuffle flips", [&] { return model->shuffle() != shuffle; }},
    };
    for (const auto& c : cases)
    {
        main.runMediaControl(c.control);
        if (first.isEmpty())
            first = model->currentSong();
        EXPECT_TRUE(c.holds()) << c.what;
        EXPECT_EQ(main.recorderContent(), nullptr) << c.what << ": no Media window was made";
    }
    EXPECT_EQ(model->library().songs.size(), 2u) << "the model read the Player folder";
}

// Guards against the compact player's library work making a hidden Media window: its drops, New Playlist,
// song menu and choosers act on the player model with the Media window never opened.
TEST(MainComponentMedia, TheCompactPlayersDropsPlaylistsSongMenuAndChoosersNeedNoMediaWindow)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    auto& compact = main.getRightBar().getMedia();
    auto* model = compact.getModel();
    ASSERT_NE(model, nullptr);
    const auto outside = rig.home.file("Elsewhere/Song.wav");
    outside.getParentDirectory().createDirectory();
    ASSERT_TRUE(writeWav(outside, sineAfterSilence(4800, 48000.0, 440.0, 0), 48000.0));

    compact.filesDropped({outside.getFullPathName()}, 10, 10);
    auto* add = Alerts::waitForNamed("Add songs");
    ASSERT_NE(add, nullptr);
    add->getComboBoxComponent("mode")->setSelectedItemIndex(1, juce::sendNotificationSync);
    ASSERT_TRUE(Alerts::press(*add, "Add"));
    EXPECT_EQ(model->library().songs.count(outside.getFullPathName()), 1u) << "the song is used where it is";
    EXPECT_EQ(main.recorderContent(), nullptr) << "a drop";

    ASSERT_TRUE(compact.onNewPlaylist);
    compact.onNewPlaylist();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* name = Alerts::top();
    ASSERT_EQ(name->getName(), "New Playlist");
    name->getTextEditor("name")->setText("Evening");
    ASSERT_TRUE(Alerts::press(*name, "OK"));
    EXPECT_NE(PlayerLib::findPlaylist(model->library(), "Evening"), nullptr);
    EXPECT_EQ(compact.targetPlaylist(), "Evening") << "the new playlist is shown";
    EXPECT_EQ(main.recorderContent(), nullptr) << "New Playlist";

    // The song menu opens on the model's songs; its first item plays the song clicked.
    ASSERT_TRUE(compact.onSongMenu);
    compact.onSongMenu({outside.getFullPathName()}, outside.getFullPathName());
    juce::Component* menu = MenuItems::openMenuWindow();
    ASSERT_NE(menu, nullptr) << "the song menu opens";
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return model->currentSong() == outside.getFullPathName(); }, 5000))
        << "Play plays the song clicked";
    EXPECT_EQ(main.recorderContent(), nullptr) << "the song menu";

    for (const auto& open : {compact.onChooseFiles, compact.onChooseFolders})
    {
        ASSERT_TRUE(open);
        open({});
        ASSERT_TRUE(pumpMessagesUntil(
            [] {
                return dynamic_cast<juce::FileChooserDialogBox*>(
                    juce::Component::getCurrentlyModalComponent());
            },
            5000))
            << "the chooser opens";
        juce::Component::getCurrentlyModalComponent()->exitModalState(0);
        pumpPostedMessages();
        EXPECT_EQ(main.recorderContent(), nullptr) << "a chooser";
    }
}

// Guards against a song put into the Karaoke playlist with no Media window (from the compact player's
// song menu, say) waiting for its lyrics until a Media window opens: the engine follows every change.
TEST(MainComponentMedia, TheLyricsEngineFollowsTheKaraokePlaylistWithNoMediaWindow)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    const auto song = shortSongInPlayerFolder(rig);
    ASSERT_TRUE(song.existsAsFile());
    auto& compact = main.getRightBar().getMedia();
    ASSERT_TRUE(compact.getLyrics);
    auto* lyrics = compact.getLyrics();
    ASSERT_NE(lyrics, nullptr);
    auto& model = main.mediaControl().openModel();
    ASSERT_EQ(model.library().songs.size(), 1u);

    const int before = lyrics->changeCount.load();
    ASSERT_EQ(model.addToPlaylist("Karaoke", {song.getFullPathName()}, "Add to Playlist"), 1);
    EXPECT_GT(lyrics->changeCount.load(), before) << "the engine was handed the playlist";
    EXPECT_EQ(main.recorderContent(), nullptr);
}

// Guards against a change of the Karaoke playlist made beside an open Media window (the compact player's
// song menu or a drop into it) waiting for the window's own next write before the engine heard of it.
TEST(MainComponentMedia, TheLyricsEngineFollowsAKaraokePlaylistChangedBesideTheMediaWindow)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    const auto song = shortSongInPlayerFolder(rig);
    ASSERT_TRUE(song.existsAsFile());
    auto& model = main.mediaControl().openModel();
    main.showRecorder(false);
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr);
    auto& lyrics = content->lyrics;

    const int before = lyrics.changeCount.load();
    ASSERT_EQ(model.addToPlaylist("Karaoke", {song.getFullPathName()}, "Add to Playlist"), 1);
    content->timerCallback();
    EXPECT_GT(lyrics.changeCount.load(), before) << "the engine was handed the playlist";
}

// Guards against the compact player's song menu acting through the Media window when one is open: the
// choice is the model's, and the Media window's own selection stays as the user left it.
TEST(MainComponentMedia, TheCompactPlayersSongMenuLeavesTheMediaWindowsSelectionAlone)
{
    X11Support::tolerateXErrors();
    MainWindowRig rig;
    auto& main = *rig.main;
    const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
    folder.createDirectory();
    const auto alpha = folder.getChildFile("Alpha.wav"), beta = folder.getChildFile("Beta.wav");
    for (const auto& file : {alpha, beta})
        ASSERT_TRUE(writeWav(file, sineAfterSilence(4800, 48000.0, 440.0, 0), 48000.0));
    auto& compact = main.getRightBar().getMedia();
    main.mediaControl().openModel();
    main.showRecorder(false);
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr);
    content->reselectRows({beta.getFullPathName()});
    ASSERT_EQ(content->selectedRows(), juce::StringArray(beta.getFullPathName()));

    // Copy, the menu's fifth item after Play, Get Info, Rename and Add to Playlist.
    compact.onSongMenu({alpha.getFullPathName()}, alpha.getFullPathName());
    juce::Component* menu = MenuItems::openMenuWindow();
    ASSERT_NE(menu, nullptr) << "the song menu opens";
    for (int step = 0; step < 5; ++step)
        menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !main.getSession().songClipboard().isEmpty(); }, 5000));
    EXPECT_EQ(main.getSession().songClipboard(), juce::StringArray("Alpha.wav"));
    EXPECT_EQ(content->statusLabel.getText(), "1 song(s) copied.") << "the Media window says it";
    EXPECT_EQ(content->selectedRows(), juce::StringArray(beta.getFullPathName()));
}

// Guards against the compact player's LYRICS switch making a hidden Media window for its Lyrics window:
// the window opens and closes with none, and a Media window made later takes it over.
TEST(MainComponentMedia, TheCompactPlayersLyricsSwitchNeedsNoMediaWindow)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    auto& compact = main.getRightBar().getMedia();
    ASSERT_TRUE(compact.onShowLyrics && compact.isLyricsShown);
    compact.onShowLyrics(true);
    EXPECT_TRUE(compact.isLyricsShown());
    EXPECT_EQ(main.recorderContent(), nullptr);
    compact.onShowLyrics(false);
    EXPECT_FALSE(compact.isLyricsShown());
    EXPECT_EQ(main.recorderContent(), nullptr);

    compact.onShowLyrics(true);
    main.showRecorder(false);
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr);
    EXPECT_NE(content->lyricsWindow(), nullptr) << "the Media window shows the same Lyrics window";
    EXPECT_TRUE(content->lyricsToggle.getToggleState());
    EXPECT_TRUE(compact.isLyricsShown());
    compact.onShowLyrics(false);
    EXPECT_EQ(content->lyricsWindow(), nullptr);
}

// Guards against the player's windows made with no Media window saying nothing to a screen reader: they
// speak through the main window whose keys they learn into.
TEST(MainComponentMedia, TheLyricsWindowMadeWithNoMediaWindowSpeaksThroughTheMainWindow)
{
    ScreenReaderRunning reader;
    MainWindowRig rig;
    auto& compact = rig.main->getRightBar().getMedia();
    ASSERT_TRUE(compact.onShowLyrics);
    compact.onShowLyrics(true);
    ASSERT_EQ(rig.main->recorderContent(), nullptr);
    auto* lyricsWindow = DesktopWindows::find<Karaoke::LyricsWindow>();
    ASSERT_NE(lyricsWindow, nullptr);
    A11y::announce(*lyricsWindow, "Said in the Lyrics window", false);
    EXPECT_TRUE(reader.heard("Said in the Lyrics window"));
    compact.onShowLyrics(false);
}

// Guards against the Video window being the Media window's: with none made, the window opens for the
// player model's video song, shows its picture at the player's position, answers the compact player's
// VIDEO switch and closes for a song without a picture.
TEST(MainComponentMedia, TheVideoWindowFollowsThePlayersSongWithNoMediaWindow)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    runWithoutAudioDevice(main);
    const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
    folder.createDirectory();
    const auto clip = folder.getChildFile("Clip.mp4"), tone = folder.getChildFile("Tone.wav");
    ASSERT_TRUE(makeTaggedMedia(clip, "Clip", {}, {}, {}, 3.0));
    ASSERT_TRUE(writeWav(tone, sineAfterSilence(4800, 48000.0, 440.0, 0), 48000.0));
    auto& compact = main.getRightBar().getMedia();
    auto& control = main.mediaControl();
    auto& model = control.openModel();
    ASSERT_TRUE(compact.onShowVideo && compact.isVideoShown);

    ASSERT_TRUE(model.loadSong(clip.getFullPathName(), false));
    control.tick();
    EXPECT_TRUE(compact.isVideoShown()) << "the video song opened the Video window";
    EXPECT_EQ(compact.lastMessage(), "Video window opened");
    auto* video = DesktopWindows::find<RecorderUi::VideoWindow>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->shownFile, clip.getFullPathName());
    ASSERT_TRUE(pumpMessagesUntil([&] { return video->videoReady && model.length() > 0.0; }, 60000))
        << "the picture of the song was read";
    model.seek(1.5);
    control.tick();
    EXPECT_NEAR(video->body.position, 1.5, 0.01) << "the window stands where the player does";
    EXPECT_NEAR(video->body.length, 3.0, 0.1);
    EXPECT_NEAR(video->body.bar.getValue(), 1.5, 0.01);

    // The window's own keys drive the model's transport.
    video->body.keys[3].triggerClick();
    EXPECT_TRUE(pumpMessagesUntil([&] { return model.isPlaying(); }, 5000)) << "Play";
    control.tick();
    EXPECT_TRUE(video->body.keys[3].getToggleState());
    video->body.keys[3].triggerClick();
    EXPECT_TRUE(pumpMessagesUntil([&] { return !model.isPlaying(); }, 5000)) << "and pause";

    compact.onShowVideo(false);
    EXPECT_FALSE(compact.isVideoShown());
    EXPECT_EQ(compact.lastMessage(), "Video window closed");
    control.tick();
    EXPECT_FALSE(compact.isVideoShown()) << "closed for this song, it stays closed";
    compact.onShowVideo(true);
    EXPECT_TRUE(compact.isVideoShown()) << "VIDEO on opens it again";

    ASSERT_TRUE(model.loadSong(tone.getFullPathName(), false));
    control.tick();
    EXPECT_FALSE(compact.isVideoShown()) << "a song without a picture closes it";
    compact.onShowVideo(true);
    EXPECT_FALSE(compact.isVideoShown());
    EXPECT_EQ(compact.lastMessage(), "The song that is loaded has no video");
    EXPECT_EQ(main.recorderContent(), nullptr) << "no Media window was made";

    // A Media window made later shows the same window, and the window stays when it goes.
    ASSERT_TRUE(model.loadSong(clip.getFullPathName(), false));
    control.tick();
    main.showRecorder(false);
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->videoWindow(), DesktopWindows::find<RecorderUi::VideoWindow>());
    content->timerCallback();
    EXPECT_TRUE(content->videoToggle.getToggleState());
    control.dropHiddenWindow();
    ASSERT_EQ(main.recorderContent(), nullptr);
    EXPECT_TRUE(compact.isVideoShown());
}

// Guards against each view keeping its own LYRICS switch: switched in the Media window, in the compact
// player or by the Lyrics window's close button, the model's one switch changes and every view shows it
// at once.
TEST(MainComponentMedia, TheLyricsSwitchSetInOneViewShowsInTheOthers)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    auto& compact = main.getRightBar().getMedia();
    auto& control = main.mediaControl();
    auto& model = control.openModel();
    main.showRecorder(false);
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr);
    // A click of a switch turns its state over, then runs its handler.
    auto click = [](RecorderUi::ProToggle& toggle)
    {
        toggle.setToggleState(!toggle.getToggleState(), juce::dontSendNotification);
        toggle.onClick();
    };
    auto shown = [&]
    {
        return std::vector<bool>{model.lyricsShown(), content->lyricsWindow() != nullptr,
                                 content->lyricsToggle.getToggleState(),
                                 compact.getLyricsToggle().getToggleState(), control.isLyricsShown()};
    };
    const std::vector<bool> allOn(5, true), allOff(5, false);

    click(content->lyricsToggle);
    EXPECT_EQ(shown(), allOn) << "from the Media window";
    auto* window = DesktopWindows::find<Karaoke::LyricsWindow>();
    ASSERT_NE(window, nullptr);
    window->closeButtonPressed();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !model.lyricsShown(); }, 5000));
    EXPECT_EQ(shown(), allOff) << "by the Lyrics window's close button";

    click(compact.getLyricsToggle());
    EXPECT_EQ(shown(), allOn) << "from the compact player";
    click(compact.getLyricsToggle());
    EXPECT_EQ(shown(), allOff);
    control.showLyrics(true);
    EXPECT_EQ(shown(), allOn) << "by the controller";
    click(content->lyricsToggle);
    EXPECT_EQ(shown(), allOff);
}

// Guards against the Video window being kept in a window set only while a Media window exists: opened
// with none, it is stored in the set, in the same record, and comes back with it, still with none.
TEST(MainComponentMedia, AVideoWindowWithNoMediaWindowIsKeptInAWindowSet)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    runWithoutAudioDevice(main);
    const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
    folder.createDirectory();
    const auto clip = folder.getChildFile("Clip.mp4");
    ASSERT_TRUE(makeTaggedMedia(clip, "Clip", {}, {}, {}, 3.0));
    auto& compact = main.getRightBar().getMedia();
    auto& control = main.mediaControl();
    auto& model = control.openModel();
    ASSERT_TRUE(model.loadSong(clip.getFullPathName(), false));
    control.tick();
    auto* video = DesktopWindows::find<RecorderUi::VideoWindow>();
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(pumpMessagesUntil([&] { return video->videoReady; }, 60000)) << "the picture was read";
    const juce::Rectangle<int> place(100, 120, 700, 460);
    video->setBounds(place);

    ASSERT_TRUE(main.saveWindowSet("Video"));
    const auto sets = juce::JSON::parse(MixerSettingsFile::saved(rig.home, "windowSets"));
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(juce::JSON::toString(sets[0]["set"]["video"], true),
              R"({"shown": true, "pinned": false, "bounds": "100 120 700 460"})");

    compact.onShowVideo(false);
    ASSERT_FALSE(compact.isVideoShown());
    main.recallWindowSet(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return compact.isVideoShown(); }, 5000)) << "the set opens it again";
    video = DesktopWindows::find<RecorderUi::VideoWindow>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->getBounds(), place);
    EXPECT_EQ(main.recorderContent(), nullptr) << "no Media window was made";
}

// The Lyrics window reads the player model's song: with no Media window made it shows the lines of the
// song loaded and follows the next one.
TEST(MainComponentMedia, TheLyricsWindowShowsTheLyricsOfThePlayersSongWithNoMediaWindow)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    runWithoutAudioDevice(main);
    const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
    folder.getChildFile("Lyrics").createDirectory();
    const auto song = folder.getChildFile("Song.wav"), plain = folder.getChildFile("Plain.wav");
    for (const auto& file : {song, plain})
        ASSERT_TRUE(writeWav(file, sineAfterSilence(48000 * 4, 48000.0, 440.0, 0), 48000.0));
    Karaoke::Lyrics lines;
    for (const auto& [words, start] : {std::pair{"one two three", 1.0}, std::pair{"four five six", 3.0}})
    {
        Karaoke::Line line;
        line.words.push_back({words, start, start + 1.5});
        line.start = start;
        line.end = start + 1.8;
        lines.lines.push_back(line);
    }
    ASSERT_TRUE(Karaoke::writeTextFile(folder.getChildFile("Lyrics/Song.lrc"), Karaoke::writeLrc(lines)));
    ASSERT_TRUE(
        Karaoke::writeTextFile(folder.getChildFile("Lyrics/index.json"), "{\"Song.wav\": \"Song.lrc\"}"));
    auto& compact = main.getRightBar().getMedia();
    auto& control = main.mediaControl();
    auto& model = control.openModel();

    compact.onShowLyrics(true);
    ASSERT_TRUE(compact.isLyricsShown());
    EXPECT_EQ(compact.lastMessage(), "Lyrics window open");
    auto* window = DesktopWindows::find<Karaoke::LyricsWindow>();
    ASSERT_NE(window, nullptr);
    auto& display = window->body().display;
    display.update();
    EXPECT_EQ(display.stateText(), "No song is loaded.");

    ASSERT_TRUE(model.loadSong(song.getFullPathName(), false));
    ASSERT_TRUE(pumpMessagesUntil([&] { return model.length() > 0.0; }, 10000));
    for (const auto& [at, line] : {std::pair{0.5, -1}, std::pair{1.5, 0}, std::pair{3.5, 1}})
    {
        model.seek(at);
        display.update();
        EXPECT_EQ(display.stateText(), "") << at;
        EXPECT_EQ(display.currentLine(), line) << at;
    }
    ASSERT_TRUE(model.loadSong(plain.getFullPathName(), false));
    display.update();
    EXPECT_EQ(display.currentLine(), -1) << "the next song has no lines";
    EXPECT_EQ(display.stateText(), "Put this song in the Karaoke playlist to make its lyrics.");

    // Edit opens the editor of the song's lyric file, where no Media window's list is there to offer it.
    ASSERT_TRUE(model.loadSong(song.getFullPathName(), false));
    window->body().editButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil(
        [] { return DesktopWindows::find<Karaoke::LyricsEditorWindow>() != nullptr; }, 5000));
    auto* editor = DesktopWindows::find<Karaoke::LyricsEditorWindow>()->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->file(), folder.getChildFile("Lyrics/Song.lrc"));
    EXPECT_EQ(editor->lines().lines.size(), 2u);
    EXPECT_EQ(main.recorderContent(), nullptr) << "the editor needs no Media window";

    window->closeButtonPressed();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !compact.isLyricsShown(); }, 5000));
    EXPECT_EQ(compact.lastMessage(), "Lyrics window closed");
    EXPECT_EQ(main.recorderContent(), nullptr) << "no Media window was made";
}

// Guards against a window closed during a take: the Media window's teardown ends the take and lets the
// retrospective recorder go through a controller that had already gone before it.
TEST(MainComponentMedia, ATakeStillRunningWhenTheWindowClosesEndsWithItsFileWhole)
{
    constexpr int block = 256;
    MainWindowRig rig;
    auto& main = *rig.main;
    runWithoutAudioDevice(main);
    auto& engine = main.getEngine();
    FakeAudioDevice device(block, 48000.0);
    engine.audioDeviceAboutToStart(&device);
    ASSERT_FALSE(main.isRetroRecordChosen());

    auto* strip = main.findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    strip->toggle(ChannelStrip::Toggle::arm).setToggleState(true, juce::sendNotificationSync);
    main.showRecorder(false);
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr);
    content->take.diskReserve = 0; // the test machine's disk may hold less than a take keeps free
    content->startRecording();
    ASSERT_TRUE(content->recording());
    ASSERT_TRUE(engine.retroRecorder().enabled.load()) << "the take runs the ring for its own time";
    std::vector<float> in((size_t) block, 0.0f), outLeft((size_t) block), outRight((size_t) block);
    const float* ins[] = {in.data(), in.data()};
    float* outs[] = {outLeft.data(), outRight.data()};
    for (int b = 0; b < 40; ++b)
        engine.audioDeviceIOCallbackWithContext(ins, 2, outs, 2, block, juce::AudioIODeviceCallbackContext{});
    engine.audioDeviceStopped();
    ASSERT_TRUE(content->recording()) << "the take is still running when the window closes";
    const auto folder = content->host.retroFolder();

    rig.main.reset();
    const auto files = folder.findChildFiles(juce::File::findFiles, true, "*.wav");
    ASSERT_EQ(files.size(), 1);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(files[0].createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 40 * block) << "every frame played during the take is in its file";
}

// Guards against a scene stored before the Media channel existed leaving the player to sound into no
// channel once recalled: Play, with or without the Media window, makes the channel again and the song is
// heard at the master output.
TEST(MainComponentMedia, PlayAfterARecallThatRemovedTheMediaChannelIsHeardAtTheMaster)
{
    constexpr int block = 256;
    for (const bool windowOpen : {false, true})
    {
        SCOPED_TRACE(windowOpen ? "Play on the Media window" : "the play key command");
        MainWindowRig rig;
        auto& main = *rig.main;
        runWithoutAudioDevice(main);
        const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
        folder.createDirectory();
        ASSERT_TRUE(writeWav(folder.getChildFile("Tone.wav"), sineAfterSilence(48000 * 30, 48000.0, 750.0, 0),
                             48000.0));
        auto mediaChannels = [&]
        {
            int count = 0;
            for (const auto& strip : main.getStrips())
                count += strip != nullptr && strip->inputId() == IoRouting::mediaPlayerId;
            return count;
        };
        ASSERT_EQ(mediaChannels(), 0);
        const auto withoutMedia = main.getMixerState(true);
        main.setScenes({{"Before", withoutMedia}, {"Later", withoutMedia}}, 1);

        auto* model = main.getRightBar().getMedia().getModel();
        ASSERT_NE(model, nullptr);
        main.runMediaControl(1);
        ASSERT_TRUE(model->isPlaying());
        ASSERT_EQ(mediaChannels(), 1) << "the first Play makes the Media channel";
        main.runMediaControl(2);
        ASSERT_FALSE(model->isPlaying());

        main.recallScene(0);
        ASSERT_TRUE(pumpMessagesUntil([&] { return mediaChannels() == 0; }, 5000))
            << "the recalled scene has no Media channel";

        if (windowOpen)
        {
            main.showRecorder(true);
            auto* content = main.recorderContent();
            ASSERT_NE(content, nullptr);
            content->playKey.triggerClick();
            ASSERT_TRUE(pumpMessagesUntil([&] { return model->isPlaying(); }, 5000));
        }
        else
        {
            main.runMediaControl(1);
            ASSERT_TRUE(model->isPlaying());
        }
        ASSERT_EQ(mediaChannels(), 1) << "Play made the Media channel again";

        auto& engine = main.getEngine();
        FakeAudioDevice device(block, 48000.0);
        engine.audioDeviceAboutToStart(&device);
        auto& player = engine.retroPlayer();
        std::vector<float> in((size_t) block, 0.0f), outLeft((size_t) block), outRight((size_t) block);
        const float* ins[] = {in.data(), in.data()};
        float* outs[] = {outLeft.data(), outRight.data()};
        std::vector<float> heard;
        // The new channel reaches the engine at the window's next tick; from then on the tone is heard.
        const bool toneHeard = pumpMessagesUntil(
            [&]
            {
                main.mainTick();
                heard.clear();
                for (int b = 0; b < 19200 / block; ++b)
                {
                    engine.audioDeviceIOCallbackWithContext(ins, 2, outs, 2, block,
                                                            juce::AudioIODeviceCallbackContext{});
                    heard.insert(heard.end(), outLeft.begin(), outLeft.end());
                }
                return player.playing.load() &&
                       Signals::amplitudeAt(heard, 750.0, 48000.0, 4800, 9600) > 0.05;
            },
            10000);
        engine.audioDeviceStopped();
        EXPECT_TRUE(toneHeard) << "the player's tone reaches the master output, last heard at "
                               << Signals::amplitudeAt(heard, 750.0, 48000.0, 4800, 9600);
    }
}

// Guards against "media.play" playing the table's selected song with the Media window open and the
// queue's first song with it closed: one action, the player model's, on the selection every view shares.
TEST(MainComponentMedia, ThePlayKeyCommandPlaysTheSelectedSongWithTheMediaWindowOpenOrClosed)
{
    for (const bool windowOpen : {false, true})
    {
        SCOPED_TRACE(windowOpen ? "Media window open" : "no Media window");
        MainWindowRig rig;
        auto& main = *rig.main;
        runWithoutAudioDevice(main);
        const auto folder = rig.home.file("Music/Kestrow/Recording/Player");
        folder.createDirectory();
        for (const auto* name : {"One.wav", "Two.wav"})
            ASSERT_TRUE(
                writeWav(folder.getChildFile(name), sineAfterSilence(48000, 48000.0, 440.0, 0), 48000.0));
        auto& compact = main.getRightBar().getMedia();
        auto* model = compact.getModel();
        ASSERT_NE(model, nullptr);
        model->ensureOpen(folder);
        if (windowOpen)
        {
            main.showRecorder(true);
            ASSERT_NE(main.recorderContent(), nullptr);
        }
        compact.rebuildList();
        ASSERT_EQ(compact.rows().size(), 2u);
        // The song that is not the first of the list: the one only a selection makes Play play.
        const int chosen = 1;
        const auto song = compact.rows()[(size_t) chosen].file;
        compact.selectRow(chosen, {});
        ASSERT_TRUE(compact.isRowSelected(chosen));

        ASSERT_TRUE(main.runKeyCommand("media.play"));
        ASSERT_TRUE(pumpMessagesUntil([&] { return model->isPlaying(); }, 5000));
        EXPECT_EQ(model->currentSong(), song) << "the selected song plays";
        if (windowOpen)
        {
            auto* content = main.recorderContent();
            ASSERT_TRUE(
                pumpMessagesUntil([&] { return content->selectedRows() == juce::StringArray(song); }, 5000))
                << "the Media window shows the same song selected";
            content->playKey.triggerClick();
            ASSERT_TRUE(pumpMessagesUntil([&] { return !model->isPlaying(); }, 5000))
                << "its Play key pauses the same song";
            EXPECT_EQ(content->statusLabel.getText(), "Paused");
        }
    }
}

// Guards against a Media window made while the player holds a song showing "Select a song, press REC, or
// drop songs here" over an empty waveform while its display says NOW PLAYING: it shows that song's
// waveform from the start, whether its cache is complete or not.
TEST(MainComponentMedia, AMediaWindowMadeWhileASongIsLoadedShowsThatSongsWaveform)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    runWithoutAudioDevice(main);
    const auto song = shortSongInPlayerFolder(rig);
    ASSERT_TRUE(song.existsAsFile());
    auto& model = main.mediaControl().openModel();
    ASSERT_TRUE(model.loadSong(song.getFullPathName(), false));
    const auto cache = PlayerLib::waveCacheFile(model.folder(), song);
    ASSERT_TRUE(pumpMessagesUntil([&] { return cache.existsAsFile(); }, 20000)) << "the waveform is made";

    main.showRecorder(true);
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->shownSong, song.getFullPathName());
    EXPECT_GT(content->wave.waveform.numPairs(), 0) << "the loaded song's waveform shows at once";
    EXPECT_EQ(content->selectedRows(), juce::StringArray(song.getFullPathName()));
}
