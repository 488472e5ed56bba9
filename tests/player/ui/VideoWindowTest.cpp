#include <gtest/gtest.h>

#include "player/ui/FramePlayer.h"
#include "player/ui/RecorderContent.h"
#include "player/ui/VideoWindow.h"
#include "support/Artefacts.h"
#include "support/FfmpegMedia.h"
#include "support/MediaFolder.h"
#include "support/MessagePump.h"
#include "support/NumberedVideo.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

namespace
{
/** A media window content on a Player folder of its own with two numbered videos (one of them a .MOV)
    and a tone, and a sidebar stand-in that takes a pinned video. */
struct VideoRig : MediaFolder
{
    VideoRig()
    {
        made = makeNumberedVideo(folder.getChildFile("A clip.mp4"), 3.0, 640, 480) &&
               makeNumberedVideo(folder.getChildFile("B wide.MOV"), 1.0, 1920, 1080) &&
               makeLavfiMedia(folder.getChildFile("C tone.wav"), "sine=frequency=500:duration=1", {});
        content = std::make_unique<RecorderUi::Content>(host());
        content->windows.pinVideo = [this](juce::Component* c)
        {
            if (pinned != nullptr)
                sidebar.removeChildComponent(pinned);
            pinned = c;
            if (c != nullptr)
            {
                sidebar.addAndMakeVisible(c);
                c->setBounds(sidebar.getLocalBounds());
            }
        };
        content->windows.outputLatency = [this] { return latency; };
        content->setSize(1000, 640);
        sidebar.setSize(300, 200);
    }
    ~VideoRig() { content.reset(); }

    int row(const juce::String& name)
    {
        for (size_t i = 0; i < content->rows.size(); ++i)
            if (juce::File(content->rows[i].file).getFileName() == name)
                return (int) i;
        return -1;
    }
    void load(const juce::String& name)
    {
        content->songsTable->selectRow(row(name));
        content->timerCallback();
    }
    RecorderUi::VideoWindow* window() { return content->videoWindow(); }
    juce::String status() { return content->statusLabel.getText(); }

    bool made = false;
    juce::Component sidebar;
    juce::Component* pinned = nullptr;
    double latency = 0.0;
    std::unique_ptr<RecorderUi::Content> content;
};

// Decoding a full-HD picture and the window system's answers take a share of the machine: with the whole
// suite running at once a wait of several seconds was measured, so the deadline is far above that.
constexpr int patience = 60000;

class VideoWindowTest : public WindowManagedTest
{
};
} // namespace

TEST_F(VideoWindowTest, AVideoSongOpensTheWindowAtThePicturesSizeAndASongWithoutVideoClosesIt)
{
    VideoRig rig;
    ASSERT_TRUE(rig.made);
    rig.load("A clip.mp4");
    ASSERT_NE(rig.window(), nullptr);
    EXPECT_EQ(rig.status(), "Video window opened");
    EXPECT_TRUE(rig.window()->videoReady);
    EXPECT_EQ(rig.window()->getWidth(), 640);
    EXPECT_EQ(rig.window()->getHeight(), 552) << "480 for the picture and 72 for the keys";
    EXPECT_TRUE(rig.content->videoToggle.getToggleState());
    // The window manager frames a new window in its own time, and a size asked of a window it has not yet
    // taken in can be lost to the one it found; a user picks the next song once the window shows.
    ASSERT_TRUE(WindowSettling::waitUntilFramed(*rig.window()));

    rig.load("B wide.MOV");
    ASSERT_NE(rig.window(), nullptr) << "the extension is compared ignoring case";
    EXPECT_EQ(rig.window()->getWidth(), 960);
    EXPECT_EQ(rig.window()->getHeight(), 612);
    // A click on the position bar moves the player; the standing picture follows it to frame 15 (bits 0
    // to 3): four lit bars of 20 pixels at the left of the 1920-pixel picture, shown at half size.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.player.lengthSeconds() > 0.0; }, patience));
    rig.window()->body.bar.setValue(0.6, juce::sendNotificationSync);
    EXPECT_NEAR(rig.player.positionSeconds(), 0.6, 0.001);
    // Under load the body can still stand at the first video's size after the window took the new one
    // (the window system reports the sizes it went through late): the picture is judged at the new one.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return std::abs(rig.window()->body.video.frames()->shownFrameTime() - 0.6) < 0.01 &&
                   rig.window()->body.getWidth() == 960;
        },
        patience))
        << "frame " << rig.window()->body.video.frames()->shownFrameTime() << ", clock "
        << rig.window()->body.video.position() << ", player " << rig.player.positionSeconds() << ", body "
        << rig.window()->body.getWidth() << ", window " << rig.window()->getWidth() << ", sync seeking "
        << rig.window()->sync.seeking << " target " << rig.window()->sync.seekTarget;
    const auto image = rig.window()->body.createComponentSnapshot(rig.window()->body.getLocalBounds());
    saveArtefact(image, "player/video-window");
    for (const auto& [x, lit] :
         {std::pair{5, true}, std::pair{35, true}, std::pair{45, false}, std::pair{600, false}})
        EXPECT_EQ(image.getPixelAt(x, 270).getBrightness() > 0.5f, lit) << x;

    rig.load("C tone.wav");
    EXPECT_EQ(rig.window(), nullptr);
    EXPECT_TRUE(rig.content->videoClosedFor().isEmpty());
    EXPECT_FALSE(rig.content->videoToggle.getToggleState());
    EXPECT_FALSE(rig.content->videoToggle.isEnabled());
    rig.content->setVideoShown(true);
    EXPECT_EQ(rig.status(), "The song that is loaded has no video");
    EXPECT_FALSE(rig.content->videoToggle.getToggleState());
}

TEST_F(VideoWindowTest, ClosedByTheUserItStaysClosedForThatSongAndOpensForTheNextVideo)
{
    VideoRig rig;
    ASSERT_TRUE(rig.made);
    rig.load("A clip.mp4");
    ASSERT_NE(rig.window(), nullptr);
    rig.window()->closeButtonPressed();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.window() == nullptr; }, patience));
    rig.content->playPause();
    rig.content->playPause();
    for (int i = 0; i < 3; ++i)
        rig.content->timerCallback();
    EXPECT_EQ(rig.window(), nullptr) << "pausing and playing the same song keeps it closed";

    rig.content->setVideoShown(true);
    EXPECT_NE(rig.window(), nullptr) << "VIDEO on opens it again";
    rig.content->setVideoShown(false);
    EXPECT_EQ(rig.window(), nullptr);
    EXPECT_EQ(rig.status(), "Video window closed");

    rig.load("B wide.MOV");
    EXPECT_NE(rig.window(), nullptr) << "another video opens it";
}

TEST_F(VideoWindowTest, APinnedVideoLivesInTheSidebarAndUnpinningBringsTheWindowBack)
{
    VideoRig rig;
    ASSERT_TRUE(rig.made);
    rig.content->library.videoPinned = true;
    rig.load("A clip.mp4");
    ASSERT_NE(rig.window(), nullptr);
    EXPECT_EQ(rig.pinned, &rig.window()->body) << "a stored pin puts each new video in the sidebar at once";
    EXPECT_FALSE(rig.window()->isVisible());
    EXPECT_TRUE(rig.window()->body.compact);
    EXPECT_FALSE(rig.window()->body.keys[3].isVisible()) << "the compact body shows only PIN";
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.window()->body.video.frames()->shownFrameTime() >= 0.0; },
                                  patience));
    saveArtefact(rig.sidebar.createComponentSnapshot(rig.sidebar.getLocalBounds()), "player/video-pinned");

    rig.window()->body.pin.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.pinned == nullptr; }, patience));
    EXPECT_TRUE(rig.window()->isVisible());
    EXPECT_EQ(rig.window()->getContentComponent(), &rig.window()->body);
    EXPECT_EQ(rig.status(), "Video back in its window");
    EXPECT_FALSE(rig.content->library.videoPinned);
}

TEST_F(VideoWindowTest, ThePictureFollowsThePlayerLessItsOutputLatencyOfAtMostOneSecond)
{
    VideoRig rig;
    ASSERT_TRUE(rig.made);
    rig.load("A clip.mp4");
    ASSERT_NE(rig.window(), nullptr);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.player.lengthSeconds() > 0.0; }, patience));
    rig.content->playPause();
    // A device asks for its blocks in real time while the stream's reader decodes ahead; under load the
    // reader can still be behind twenty blocks asked at once, where the player holds at the end of what
    // is decoded, so the blocks go on until the player is two seconds in.
    std::vector<float> l(4800), r(4800);
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            rig.player.render(l.data(), r.data(), 4800, 48000.0);
            return rig.player.positionSeconds() >= 2.0;
        },
        patience));
    const double at = rig.player.positionSeconds();
    ASSERT_GT(at, 1.5);
    for (const auto& [latency, shown] : {std::pair{0.2, at - 0.2}, std::pair{1.5, at - 1.0}})
    {
        rig.latency = latency;
        rig.content->timerCallback();
        EXPECT_NEAR(rig.window()->body.position, shown, 1e-6) << latency;
        EXPECT_NEAR(rig.window()->body.bar.getValue(), shown, 1e-6);
    }
    EXPECT_TRUE(rig.window()->body.keys[3].getToggleState()) << "the window's Play key lights";
    EXPECT_NEAR(rig.window()->body.length, 3.0, 0.1);
}

// Guards against a Record key that lights only for a take of the window that made the Video window: a take
// of the player's, whichever view started it, lights it, and it goes out when the take ends.
TEST_F(VideoWindowTest, TheRecordKeyLightsWhileATakeOfThePlayerRuns)
{
    VideoRig rig;
    ASSERT_TRUE(rig.made);
    rig.load("A clip.mp4");
    ASSERT_NE(rig.window(), nullptr);
    auto& record = rig.window()->body.keys[4];
    EXPECT_FALSE(record.getToggleState());
    auto& work = rig.content->model.work();
    work.setTakeRunning(true); // as a take started in the compact player marks it
    rig.content->timerCallback();
    EXPECT_TRUE(record.getToggleState());
    work.setTakeRunning(false);
    rig.content->timerCallback();
    EXPECT_FALSE(record.getToggleState());
}

TEST_F(VideoWindowTest, TheWindowSetStateBringsTheVideoWindowBackWhereItStoodOrPinned)
{
    VideoRig rig;
    ASSERT_TRUE(rig.made);
    rig.load("A clip.mp4");
    ASSERT_NE(rig.window(), nullptr);
    const juce::Rectangle<int> placed(180, 140, 700, 600);
    rig.window()->setBounds(placed);
    const auto floating = rig.content->videoState();
    EXPECT_EQ(juce::JSON::toString(floating, true), R"({"shown": true, "pinned": false, "bounds": ")" +
                                                        rig.window()->getBounds().toString() + "\"}");

    rig.content->setVideoState(juce::JSON::parse(R"({"shown": false})"));
    EXPECT_EQ(rig.window(), nullptr);
    rig.content->setVideoState(floating);
    ASSERT_NE(rig.window(), nullptr);
    EXPECT_TRUE(rig.window()->isVisible());
    EXPECT_EQ(rig.window()->getBounds(), juce::Rectangle<int>::fromString(floating["bounds"].toString()));

    // Pinned: the view goes to the sidebar and the record keeps no bounds.
    rig.content->setVideoState(
        juce::JSON::parse(R"({"shown": true, "pinned": true, "bounds": "5 5 300 300"})"));
    EXPECT_EQ(rig.pinned, &rig.window()->body);
    EXPECT_EQ(juce::JSON::toString(rig.content->videoState(), true), R"({"shown": true, "pinned": true})");

    // Back in its window, bounds of no size leave it where it comes back to.
    rig.content->setVideoState(juce::JSON::parse(R"({"shown": true, "pinned": false, "bounds": "0 0 0 0"})"));
    EXPECT_EQ(rig.pinned, nullptr);
    ASSERT_NE(rig.window(), nullptr);
    EXPECT_TRUE(rig.window()->isVisible());
    EXPECT_GT(rig.window()->getWidth(), 0);
    EXPECT_FALSE(rig.content->library.videoPinned);

    // A song without video opens nothing, whatever the record says.
    rig.load("C tone.wav");
    ASSERT_EQ(rig.window(), nullptr);
    rig.content->setVideoState(floating);
    EXPECT_EQ(rig.window(), nullptr);
}

/** The rig's content in a framed Media window made as large as the screen, which has the keyboard focus
    and its maximised size; the stacking ranks the window manager gives it and the Video window. */
struct MaximisedMedia
{
    explicit MaximisedMedia(VideoRig& rig)
    {
        media.setUsingNativeTitleBar(true);
        media.setResizable(true, false);
        media.setContentNonOwned(rig.content.get(), false);
        media.setVisible(true);
        media.setFullScreen(true);
        media.toFront(true);
    }
    ~MaximisedMedia() { media.clearContentComponent(); }

    bool settle()
    {
        return WindowSettling::pumpUntil(media,
                                         [&]
                                         {
                                             return media.getPeer() != nullptr &&
                                                    media.getPeer()->isFocused() && rankOf(media) >= 0 &&
                                                    media.getWidth() > 960 &&
                                                    WindowSettling::isWhereTheFrameworkThinks(media);
                                         });
    }

    static int rankOf(const juce::Component& window)
    {
        auto* peer = window.getPeer();
        return peer != nullptr ? X11Support::stackingRank(peer->getNativeHandle()) : -1;
    }

    juce::DocumentWindow media{"Media", juce::Colours::darkgrey, juce::DocumentWindow::closeButton};
};

/** Counts the presses and releases of the mouse that reach the program. */
struct ClicksSeen : juce::MouseListener
{
    ClicksSeen() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
    ~ClicksSeen() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }
    void mouseDown(const juce::MouseEvent&) override { ++pressed; }
    void mouseUp(const juce::MouseEvent&) override { ++released; }
    int pressed = 0, released = 0;
};

// Guards against the Video window opening under a maximised Media window while the status line says it
// opened: the window manager's stacking order, read from the display server, has it above.
TEST_F(VideoWindowTest, AVideoSongOpensTheVideoWindowInFrontOfAMaximisedMediaWindow)
{
    VideoRig rig;
    ASSERT_TRUE(rig.made);
    MaximisedMedia maximised(rig);
    auto& media = maximised.media;
    const auto rankOf = MaximisedMedia::rankOf;
    ASSERT_TRUE(maximised.settle()) << "the Media window never had the focus and its maximised size";
    // The user works in the Media window: the window manager keeps a new window that has not been
    // asked to the front under the one a hand was in last. The song is loaded once the program has
    // taken the click, as it would be by the click itself.
    const auto inside = media.getScreenBounds().getCentre();
    {
        ClicksSeen click;
        ASSERT_TRUE(X11Support::clickAt(inside.x, inside.y));
        ASSERT_TRUE(WindowSettling::pumpUntil(media, [&] { return click.released > 0; }))
            << "the click never reached the Media window (pressed " << click.pressed << ") at "
            << inside.toString() << " of " << media.getScreenBounds().toString();
    }

    rig.load("A clip.mp4");
    auto* video = rig.window();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(rig.status(), "Video window opened");
    EXPECT_TRUE(WindowSettling::pumpUntil(
        *video, [&] { return WindowSettling::isFramed(*video) && rankOf(*video) > rankOf(media); }))
        << "ranks: video " << rankOf(*video) << ", media " << rankOf(media);
}

// Guards against the Video window of a song played with a double click standing under the maximised Media
// window: the first click chooses the song and opens the window, and the second one lands in the Media
// window, which the window manager raises on every press.
TEST_F(VideoWindowTest, AVideoSongPlayedWithADoubleClickShowsItsWindowInFrontOfAMaximisedMediaWindow)
{
    VideoRig rig;
    ASSERT_TRUE(rig.made);
    MaximisedMedia maximised(rig);
    auto& media = maximised.media;
    const auto rankOf = MaximisedMedia::rankOf;
    ASSERT_TRUE(maximised.settle()) << "the Media window never had the focus and its maximised size";
    auto& table = *rig.content->songsTable;
    const int row = rig.row("A clip.mp4");
    ASSERT_GE(row, 0);
    // On the song's name, left of where the Video window opens in the middle of the screen.
    const auto rowArea = table.localAreaToGlobal(table.getRowPosition(row, true));
    const juce::Point<int> at(rowArea.getX() + 60, rowArea.getCentreY());
    ASSERT_TRUE(media.getScreenBounds().contains(at)) << at.toString();

    // The window that opens between the two clicks may keep a loaded machine past the framework's
    // double-click limit, which is the desktop's setting and not what is tested here.
    struct DoubleClickLimit
    {
        const int was = juce::MouseEvent::getDoubleClickTimeout();
        DoubleClickLimit() { juce::MouseEvent::setDoubleClickTimeout(10000); }
        ~DoubleClickLimit() { juce::MouseEvent::setDoubleClickTimeout(was); }
    } limit;
    ClicksSeen click;
    ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
    const auto first = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.window() != nullptr; }, patience))
        << "the click did not open the song's Video window (presses seen " << click.pressed << ")";
    const auto gap = juce::Time::getMillisecondCounterHiRes() - first;
    ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
    ASSERT_TRUE(WindowSettling::pumpUntil(media, [&] { return click.released >= 2; }))
        << "releases seen " << click.released;
    ASSERT_TRUE(rig.content->model.isPlaying())
        << "the two clicks, " << gap << " ms apart, were not taken as a double click";
    auto* video = rig.window();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(rig.status(), "Video window opened");
    EXPECT_TRUE(WindowSettling::pumpUntil(
        *video, [&] { return WindowSettling::isFramed(*video) && rankOf(*video) > rankOf(media); }))
        << "ranks: video " << rankOf(*video) << ", media " << rankOf(media);
}
