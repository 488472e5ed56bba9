// Pinning the media player into the right sidebar: the Media window it builds hidden, the Media channel
// it adds only after the start-up quiet time, what unpinning and closing do, and the pads' bus sources.
#include <gtest/gtest.h>

#include "docks/MediaCompact.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/RetroPlayer.h"
#include "pads/SamplePads.h"
#include "player/ui/RecorderContent.h"
#include "support/PlayerDecoded.h"
#include "support/FfmpegMedia.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/NoAudioDevice.h"
#include "support/SessionMain.h"
#include "support/Signals.h"
#include "docks/TransportButton.h"

namespace
{
// Each test builds a PinRig, a whole main window that no audio device drives, and acts on it
// through the window's own methods, its buttons, key commands or learned controls. Results are
// read back from the window, the engine or the saved settings file. Clicks and window closes take
// effect through the message queue, so messages are pumped before their outcome is checked. Time
// for the start-up quiet period comes from one file-wide fake clock, which stands still until a
// test moves it. Where sound matters, the test calls the player's render itself.
constexpr double rate = 48000.0;

// Shared by the whole file because fakeClock takes no arguments and can't reach a rig. It keeps
// its value from one test to the next until the PinRig constructor sets it again.
juce::uint32 fakeNow = 0;
juce::uint32 fakeClock()
{
    return fakeNow;
}

/** A main window without an audio device (the test alone runs the player) on a clock of the test's. */
struct PinRig : MainWindowRig
{
    // Starts the clock at age 0, so a test that doesn't move it stays inside the quiet time
    // throughout.
    PinRig()
    {
        runWithoutAudioDevice(*main);
        useFakeClock(0);
    }

    /** The main window is `elapsedMs` old on its clock. */
    void useFakeClock(juce::uint32 elapsedMs)
    {
        // The clock belongs to one main window's quiet time, so a rig that replaces its window
        // must call this again.
        main->startupQuiet().useClock(&fakeClock);
        // Counted from the window's own start stamp, so the time spent building it doesn't matter:
        // 19999 means exactly 19999 ms old.
        fakeNow = main->startupQuiet().startedAtMs() + elapsedMs;
    }

    int mediaChannels() const
    {
        int count = 0;
        // The && binds tighter than the ?:, so a null strip adds 0 and its inputId is not read.
        for (const auto& strip : main->getStrips())
            count += strip != nullptr && strip->inputId() == IoRouting::mediaPlayerId ? 1 : 0;
        return count;
    }

    /** Pins the player and puts the Media window on screen; its content. */
    RecorderUi::Content* pinAndShow()
    {
        main->setSize(1400, 800);
        // Pinning comes first, so the window already exists hidden when showRecorder brings it up.
        main->setMediaPinned(true);
        main->showRecorder(true);
        return main->recorderContent();
    }

    // Goes from the content up to its top-level component. The result is null when there is no
    // content or when the content sits in some other kind of window.
    RecorderUi::Window* mediaWindow() const
    {
        auto* content = main->recorderContent();
        return content != nullptr ? dynamic_cast<RecorderUi::Window*>(content->getTopLevelComponent())
                                  : nullptr;
    }
};
} // namespace

TEST(MainComponentMediaPin, PinningAddsAMediaChannelOnlyFromTwentySecondsAfterTheWindowWasBuilt)
{
    struct Case
    {
        juce::uint32 elapsedMs;
        int channelsAdded;
    };
    // 19999 and 20000 sit on either side of the limit: the first still adds no channel, the second
    // adds one, so the twentieth second itself counts as late enough.
    for (const auto& c : {Case{0, 0}, Case{19999, 0}, Case{20000, 1}, Case{600000, 1}})
    {
        PinRig rig;
        rig.main->setSize(1400, 800);
        const int before = rig.mediaChannels();
        ASSERT_EQ(before, 0);
        // Must come before the pin, which is the moment the age of the window decides whether a
        // channel is added.
        rig.useFakeClock(c.elapsedMs);
        rig.main->setMediaPinned(true);
        EXPECT_EQ(rig.mediaChannels(), c.channelsAdded) << c.elapsedMs;
        EXPECT_EQ(rig.main->hardwareControl().startingUp(), c.channelsAdded == 0)
            << c.elapsedMs << ": the hardware's notices keep the same quiet time";
        EXPECT_TRUE(rig.main->isMediaPinned());
        EXPECT_EQ(MixerSettingsFile::saved(rig.home, "mediaPinned"), "1") << "saved at once";

        // Pinning again never adds a second one.
        rig.main->setMediaPinned(false);
        rig.main->setMediaPinned(true);
        // The clock hasn't moved since the first pin, so the two early cases still expect 0 here
        // and the two late ones still 1.
        EXPECT_EQ(rig.mediaChannels(), c.channelsAdded) << c.elapsedMs;
    }
}

TEST(MainComponentMediaPin, PinningBuildsTheMediaWindowHiddenAndTurnsTheSidebarToThePlayer)
{
    PinRig rig;
    auto& main = *rig.main;
    main.setSize(1400, 800);
    // Starting from the pads page makes the later page check prove that pinning turned it.
    main.getRightBar().setPage(SideDocks::RightBar::padsPage, false);
    ASSERT_EQ(main.recorderContent(), nullptr);

    main.setMediaPinned(true);
    auto* window = rig.mediaWindow();
    // An assertion that stops the test, since the next lines go through the window and its
    // content.
    ASSERT_NE(window, nullptr) << "the pinned player has a player behind it";
    EXPECT_FALSE(window->isVisible()) << "built without showing it";
    EXPECT_TRUE(main.recorderContent()->pinToggle.getToggleState());
    EXPECT_EQ(main.getRightBar().getPage(), SideDocks::RightBar::mediaPage);
    EXPECT_TRUE(main.getRightBar().isVisible());
    EXPECT_TRUE(main.getRightBar().getMedia().isVisible());

    // Unpinned, a window that was only there for the pinned player goes.
    main.setMediaPinned(false);
    EXPECT_EQ(main.recorderContent(), nullptr);
    EXPECT_FALSE(main.getRightBar().isVisible());
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "mediaPinned"), "0");
}

TEST(MainComponentMediaPin, UnpinningKeepsAVisibleMediaWindowAndTurnsItsPinOff)
{
    PinRig rig;
    auto& main = *rig.main;
    auto* content = rig.pinAndShow();
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(rig.mediaWindow()->isVisible());

    // triggerClick posts the click, so nothing has changed until the messages are pumped.
    main.getRightBar().getMedia().getUnpinButton().triggerClick();
    pumpPostedMessages();
    EXPECT_FALSE(main.isMediaPinned());
    // Compared by address before content is used again: had unpinning deleted the window, the
    // pointer would dangle.
    ASSERT_EQ(main.recorderContent(), content) << "the window on screen stays";
    EXPECT_FALSE(content->pinToggle.getToggleState());
}

TEST(MainComponentMediaPin, ClosingTheMediaWindowWhilePinnedHidesItAndItsContentStaysAndUnpinnedDeletesIt)
{
    PinRig rig;
    auto& main = *rig.main;
    auto* content = rig.pinAndShow();
    ASSERT_NE(content, nullptr);
    auto* window = rig.mediaWindow();
    window->closeButtonPressed();
    // Polling the window itself is possible only because a pinned player keeps it alive when it is
    // closed.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(main.recorderContent(), content) << "the compact player keeps its content";

    main.showRecorder(true);
    EXPECT_EQ(main.recorderContent(), content) << "reopened, it is the same content";
    EXPECT_TRUE(window->isVisible());

    main.setMediaPinned(false);
    // Unpinning alone must leave the shown window in place; the close that follows is what deletes
    // it.
    ASSERT_EQ(main.recorderContent(), content);
    window->closeButtonPressed();
    // Asks the main window this time, because window and content are gone once this succeeds and
    // neither pointer may be used.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.recorderContent() == nullptr; }, 5000));
}

// Guards against the compact player staying dead at start until the user had opened the Media window.
TEST(MainComponentMediaPin, APinRestoredAtStartLetsTheCompactPlayerPlayAFileWithoutTheMediaWindowShown)
{
    PinRig rig;
    rig.main->setSize(1400, 800);
    rig.main->getRightBar().setPage(SideDocks::RightBar::padsPage, false);
    rig.main->setPadsPinned(true);
    rig.main->setMediaPinned(true);
    // Pinning the player turned the sidebar to its page, so the pads page is chosen again. That
    // makes it the stored page, and the restore can be seen to leave it alone.
    rig.main->getRightBar().setPage(SideDocks::RightBar::padsPage, false);
    // The first session ends before the second is built, while rig.home stays and carries the
    // settings over.
    rig.main.reset();
    ASSERT_EQ(MixerSettingsFile::saved(rig.home, "mediaPinned"), "1");

    rig.main = std::make_unique<SessionMain>();
    auto& main = *rig.main;
    runWithoutAudioDevice(main);
    // The new window has its own quiet time. The clock is set before any message is pumped, so the
    // posted restore runs at age 0.
    rig.useFakeClock(0);
    main.setSize(1400, 800);
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.recorderContent() != nullptr; }, 5000))
        << "the posted restore builds the content";
    auto* content = main.recorderContent();
    EXPECT_FALSE(rig.mediaWindow()->isVisible()) << "the Media window was never shown";
    EXPECT_EQ(rig.mediaChannels(), 0) << "the restore adds no channel";
    EXPECT_EQ(main.getRightBar().getPage(), SideDocks::RightBar::padsPage) << "the stored page stays";

    const auto song = rig.home.file("Music/tone.wav");
    // FFmpeg's sine source is mono with an amplitude of 1/8, and the pan filter copies it at full
    // level to both sides, which gives the 0.125 expected below.
    ASSERT_TRUE(makeLavfiMedia(song, "sine=frequency=750:sample_rate=48000:duration=3",
                               {"-af", "pan=stereo|c0=c0|c1=c0", "-c:a", "pcm_s16le"}));
    content->addRecording(song);
    ASSERT_EQ(content->rows.size(), 1u);
    content->songsTable->selectRow(0);
    auto& player = main.getEngine().retroPlayer();
    // Waits for the whole song, so the single large render below can't run ahead of the decoder.
    ASSERT_TRUE(pumpMessagesUntil([&] { return decodedToTheEnd(player); }, 10000))
        << "the song is loaded and decoded";

    auto& compact = main.getRightBar().getMedia();
    compact.getKey(3).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return player.playing.load(); }, 5000))
        << "the compact Play key starts the hidden content's song";
    // 19200 frames at 48000 Hz are 0.4 s, which is why the position must have passed 0.35 s
    // afterwards.
    std::vector<float> left(19200), right(19200);
    player.render(left.data(), right.data(), (int) left.size(), rate);
    EXPECT_NEAR(Signals::amplitudeAt(left, 750.0, rate, 4800, 9600), 0.125 * player.gain().load(), 3e-3)
        << "the tone comes out at its own level";
    EXPECT_GT(player.positionSeconds(), 0.35);
    compact.refresh();
    EXPECT_EQ(compact.nowPlayingLine(), "NOW PLAYING: tone");
    EXPECT_FALSE(rig.mediaWindow()->isVisible());
}

// Guards against the pads offering only the buses some channel already fed, named another way.
TEST(MainComponentMediaPin, ThePadsOfferTheFourBusesAfterTheChannelsFedOrNot)
{
    PinRig rig;
    const auto sources = rig.main->getEngine().samplePads().recordSources();
    // Keeps the unsigned subtraction below from wrapping when there are fewer than four sources.
    ASSERT_GE(sources.size(), 4u);
    const auto firstBus = sources.size() - 4;
    for (size_t i = 0; i < firstBus; ++i)
        EXPECT_LT(sources[i].id, 5000) << "the channels come first";
    for (int bus = 1; bus <= 4; ++bus)
    {
        // With six sources firstBus is 2, so bus 3 is read at index 4 and must have id 5003.
        const auto& source = sources[firstBus + (size_t) bus - 1];
        EXPECT_EQ(source.id, 5000 + bus);
        EXPECT_EQ(source.label, rig.main->getEngine().ioNames().busName(bus));
        EXPECT_EQ(source.label, "Bus " + juce::String(bus));
    }
}

// Guards against a take leaving the ring running, or stopping a ring the user switched on.
TEST(MainComponentMediaPin, ATakeArmsTheRetrospectiveRingAndReleasesItOnlyWhenTheUserHadItOff)
{
    PinRig rig;
    auto& main = *rig.main;
    auto& retro = main.getEngine().retroRecorder();
    main.setRetroRecord(false);
    // Makes the content whose host hooks are used next.
    main.showRecorder(false);
    auto& host = main.recorderContent()->host;
    ASSERT_TRUE(host.armRetro && host.releaseRetro);
    auto& record = main.getRetroButton(RetroUi::TransportButton::Kind::record);
    // With the choice off, the ring goes on for the take and off again after it; with the choice
    // on, it runs before, during and after.
    for (const bool chosen : {false, true})
    {
        main.setRetroRecord(chosen);
        host.armRetro();
        EXPECT_TRUE(retro.enabled.load()) << chosen;
        EXPECT_TRUE(record.isLit()) << "the Record key shows the running ring";
        host.releaseRetro();
        EXPECT_EQ(retro.enabled.load(), chosen);
        EXPECT_EQ(record.isLit(), chosen);
    }
    main.setRetroRecord(false);
}

// Guards against Space, the Loop and Shuffle commands and the learned player controls doing nothing from
// the mixer window: they act on the player model, and no Media window is made for them.
TEST(MainComponentMediaPin, MediaKeysAndLearnedPlayerControlsActWithoutAMediaWindow)
{
    PinRig rig;
    auto& main = *rig.main;
    main.setSize(1400, 800);
    ASSERT_EQ(main.recorderContent(), nullptr);
    auto* model = main.getRightBar().getMedia().getModel();
    ASSERT_NE(model, nullptr);
    // Taken before the first command, so the check below allows for a channel that was already
    // there.
    const int channels = rig.mediaChannels();
    EXPECT_TRUE(main.runKeyCommand("media.shuffle"));
    EXPECT_EQ(main.recorderContent(), nullptr) << "no Media window is made for the key";
    // From 0 channels it expects 1, and from 1 still 1. The clock stands at age 0, so a player
    // command adds the channel even in the quiet time, when pinning would not.
    EXPECT_EQ(rig.mediaChannels(), juce::jmax(1, channels))
        << "the player is heard through the Media channel";
    EXPECT_TRUE(model->shuffle());
    // Value 127 acts as a press and flips the switch back, so the key command and the learned
    // control change the same state.
    main.applyLearnedMidi("app/mediaShuffle", 127, true);
    EXPECT_FALSE(model->shuffle());
    const bool loop = model->loop();
    EXPECT_TRUE(main.runKeyCommand("media.loop"));
    EXPECT_NE(model->loop(), loop);
    main.applyLearnedMidi("app/mediaLoop", 127, true);
    EXPECT_EQ(model->loop(), loop);

    const auto song = rig.home.file("Music/tone.wav");
    ASSERT_TRUE(makeLavfiMedia(song, "sine=frequency=750:sample_rate=48000:duration=3",
                               {"-af", "pan=stereo|c0=c0|c1=c0", "-c:a", "pcm_s16le"}));
    // Added through the model, as there is no content to add it to.
    ASSERT_TRUE(model->addRecording(song));
    auto& player = main.getEngine().retroPlayer();
    EXPECT_TRUE(main.runKeyCommand("media.play"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return player.playing.load(); }, 5000)) << "Space plays";
    EXPECT_EQ(model->currentSong(), song.getFullPathName());
    // The same control that starts a song pauses it, so the song must already be playing here.
    main.applyLearnedMidi("app/mediaPlay", 127, true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !player.playing.load(); }, 5000)) << "the learned Play pauses";
    EXPECT_EQ(main.recorderContent(), nullptr);
}
