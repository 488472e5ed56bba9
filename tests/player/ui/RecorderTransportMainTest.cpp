// The media transport that the main window's key commands and learned player targets run, with the
// Media window open and closed, and the Media window's Play key clicked with the display's own pointer:
// one action on the session's player model, whichever way it is reached.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "docks/MediaCompact.h"
#include "player/PlayerModel.h"
#include "player/ui/RecorderContent.h"
#include "setup/CommandRegistry.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "support/FakeAudioDevice.h"
#include "support/MainWindowOnScreen.h"
#include "support/NoAudioDevice.h"
#include "support/TempHome.h"
#include "support/TestAudio.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

namespace
{
class RecorderTransportMain : public WindowManagedTest
{
};

/** The main window on screen in a fresh home, with no audio device (so the player's position moves only
    when the transport moves it), its Player folder holding three songs of a second. */
struct TransportMainRig
{
    TransportMainRig()
    {
        runWithoutAudioDevice(*screen.main);
        const auto folder = screen.main->retroFolder();
        folder.createDirectory();
        for (const auto* name : {"Amber", "Birch", "Cedar"})
            made = writeWav(folder.getChildFile(juce::String(name) + ".wav"),
                            sineAfterSilence(48000, 48000.0, 440.0, 0), 48000.0) &&
                   made;
        model().ensureOpen(folder);
    }

    PlayerLib::PlayerModel& model() { return screen.main->mediaControl().openModel(); }
    SideDocks::MediaCompact& compact() { return screen.main->getRightBar().getMedia(); }
    RecorderUi::Content* content() const { return screen.main->recorderContent(); }

    /** What the user was told last: the Media window's status line, else what the compact player said. */
    juce::String said()
    {
        auto* shown = content();
        return shown != nullptr ? shown->statusLabel.getText() : compact().lastMessage();
    }

    TempHome home;
    MainWindowOnScreen screen{{1400, 860}};
    bool made = true;
};

/** The model after a step, as the user meets it. */
struct Seen
{
    juce::String song;
    bool playing = false, paused = false;
    double position = 0.0;
    bool loop = false, shuffle = false;
    juce::String said;

    bool operator==(const Seen& other) const
    {
        return song == other.song && playing == other.playing && paused == other.paused &&
               position == other.position && loop == other.loop && shuffle == other.shuffle &&
               said == other.said;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s)
{
    return out << s.song << (s.playing ? " playing" : "") << (s.paused ? " paused" : "") << " at "
               << s.position << (s.loop ? " loop" : "") << (s.shuffle ? " shuffle" : "") << " said \""
               << s.said << "\"";
}

/** How a step reaches the transport. */
enum class Way
{
    keyCommand, // the main window's key command
    learned,    // a learned player target, pressed
    playButton, // the Media window's Play key under the display's pointer; the key command without it
    seekHalfway // the test puts the loaded song at half a second
};

struct Step
{
    const char* what;
    Way way;
    const char* id;
    int row; // the row of the compact player's list whose song is current afterwards
    bool playing, paused;
    double position;  // seconds
    const char* said; // nullptr: the step says nothing of its own
};

/** Clicks the Media window's Play key with the display's pointer. */
void clickPlayKey(TransportMainRig& rig)
{
    auto& key = rig.content()->playKey;
    auto* window = rig.content()->getTopLevelComponent();
    ASSERT_TRUE(WindowSettling::pumpUntil(*window,
                                          [&]
                                          {
                                              return WindowSettling::isFramed(*window) &&
                                                     WindowSettling::isWhereTheFrameworkThinks(*window) &&
                                                     key.isShowing();
                                          }))
        << "the Media window is on screen";
    const auto at = key.getScreenBounds().getCentre();
    ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
}

/** Runs the steps on a fresh main window, the Media window open or not, and returns what each left. */
std::vector<Seen> runSteps(const std::vector<Step>& steps, bool windowOpen)
{
    std::vector<Seen> seen;
    TransportMainRig rig;
    EXPECT_TRUE(rig.made);
    auto& model = rig.model();
    if (windowOpen)
    {
        rig.screen.main->showRecorder(true);
        EXPECT_NE(rig.content(), nullptr);
    }
    auto& compact = rig.compact();
    compact.rebuildList();
    EXPECT_EQ(compact.rows().size(), 3u);
    if (compact.rows().size() != 3u)
        return seen;
    // The middle song: the one only the shared selection makes Play play.
    compact.selectRow(1, {});
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        const auto wasSaid = rig.said();
        switch (step.way)
        {
            case Way::keyCommand:
                EXPECT_TRUE(rig.screen.main->runKeyCommand(step.id));
                break;
            case Way::learned:
                EXPECT_TRUE(rig.screen.main->commandRegistry().applyTarget(step.id, 127, true));
                break;
            case Way::playButton:
                if (windowOpen)
                    clickPlayKey(rig);
                else
                    EXPECT_TRUE(rig.screen.main->runKeyCommand("media.play"));
                break;
            case Way::seekHalfway:
                EXPECT_TRUE(pumpMessagesUntil([&] { return model.length() > 0.0; }, 10000));
                model.seek(0.5);
                break;
        }
        // The pointer's click arrives through the display; every other way acts at once.
        EXPECT_TRUE(pumpMessagesUntil([&] { return model.isPlaying() == step.playing; }, 10000));
        Seen now{juce::File(model.currentSong()).getFileNameWithoutExtension(),
                 model.isPlaying(),
                 model.isPaused(),
                 model.position(),
                 model.loop(),
                 model.shuffle(),
                 step.said != nullptr ? rig.said() : juce::String()};
        const auto& rows = compact.rows();
        EXPECT_EQ(now.song, rows[(size_t) step.row].title);
        EXPECT_EQ(now.paused, step.paused);
        EXPECT_NEAR(now.position, step.position, 1e-6);
        if (step.said != nullptr)
            EXPECT_EQ(now.said, step.said) << "was \"" << wasSaid << "\"";
        seen.push_back(now);
    }
    return seen;
}
} // namespace

// Guards against a transport that the Media window runs one way and the model another: with the window
// open the key commands played through its keys and table, without it through the model, and only the
// open window's status line said what came of them.
TEST_F(RecorderTransportMain, TheMediaKeysGiveTheSameSongPositionAndWordsWithTheMediaWindowOpenOrClosed)
{
    const std::vector<Step> steps{
        {"Play plays the selected song from its start", Way::keyCommand, "media.play", 1, true, false, 0.0,
         nullptr},
        {"the song stands at half a second", Way::seekHalfway, "", 1, true, false, 0.5, nullptr},
        {"Play pauses it there", Way::keyCommand, "media.play", 1, false, true, 0.5, "Paused"},
        {"Play resumes it there", Way::learned, "app/mediaPlay", 1, true, false, 0.5, nullptr},
        {"Stop stops it there", Way::learned, "app/mediaStop", 1, false, false, 0.5, nullptr},
        {"a second Stop goes back to the start", Way::learned, "app/mediaStop", 1, false, false, 0.0,
         nullptr},
        {"Next plays the next song", Way::learned, "app/mediaNext", 2, true, false, 0.0, nullptr},
        {"Previous plays the one before", Way::learned, "app/mediaPrev", 1, true, false, 0.0, nullptr},
        {"Loop switches on", Way::keyCommand, "media.loop", 1, true, false, 0.0, "Loop playback on"},
        {"Shuffle switches on", Way::keyCommand, "media.shuffle", 1, true, false, 0.0, "Shuffle on"},
        {"Shuffle switches off", Way::learned, "app/mediaShuffle", 1, true, false, 0.0, "Shuffle off"},
        {"Loop switches off", Way::learned, "app/mediaLoop", 1, true, false, 0.0, "Loop playback off"},
        {"the Play key pauses the song as the key command does", Way::playButton, "", 1, false, true, 0.0,
         "Paused"},
        {"and plays it on", Way::playButton, "", 1, true, false, 0.0, nullptr},
    };
    const auto closed = runSteps(steps, false);
    const auto open = runSteps(steps, true);
    ASSERT_EQ(closed.size(), steps.size());
    ASSERT_EQ(open.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(open[i], closed[i]) << steps[i].what;
}

// Guards against the compact player's Stop going past the take the Media window records: with no song
// playing, Stop ends the take from the compact player as it does from the Media window and the keys.
TEST_F(RecorderTransportMain, TheCompactPlayersStopEndsATakeWhileNoSongPlays)
{
    TransportMainRig rig;
    ASSERT_TRUE(rig.made);
    auto& main = *rig.screen.main;
    auto& engine = main.getEngine();
    FakeAudioDevice device(256, 48000.0);
    engine.audioDeviceAboutToStart(&device);
    auto* strip = main.findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    strip->toggle(ChannelStrip::Toggle::arm).setToggleState(true, juce::sendNotificationSync);
    // Made hidden, as the compact player's Record makes it, so the test can lift the disk's reserve.
    main.showRecorder(false);
    auto* content = rig.content();
    ASSERT_NE(content, nullptr);
    content->take.diskReserve = 0; // the test machine's disk may hold less than a take keeps free

    auto& compact = rig.compact();
    constexpr int stopKey = 2, recordKey = 4;
    compact.getKey(recordKey).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return content->recording(); }, 10000))
        << "the compact player's Record starts a take: " << content->statusLabel.getText();
    EXPECT_FALSE(rig.model().isPlaying());
    compact.getKey(stopKey).triggerClick();
    EXPECT_TRUE(pumpMessagesUntil([&] { return !content->recording(); }, 10000))
        << "the compact player's Stop ends it";
    engine.audioDeviceStopped();
}
