#include <gtest/gtest.h>

#include "player/ui/FramePlayer.h"
#include "player/ui/VellVideoView.h"
#include "player/ui/VideoSync.h"
#include "platform/VideoSourceReader.h"
#include "support/MessagePump.h"
#include "support/NumberedVideo.h"
#include "support/TempFolder.h"

#include <cmath>

namespace
{
int shownNumber(const FramePlayer& player)
{
    int number = -1;
    player.withFrame(
        [&](const juce::Image& image)
        {
            const int y = image.getHeight() / 2;
            number = numberOnBars([&](int x) { return image.getPixelAt(x, y).getBrightness(); });
        });
    return number;
}

struct VideoFile
{
    VideoFile(double seconds = 4.0) { made = makeNumberedVideo(file, seconds); }
    TempFolder temp;
    juce::File file = temp.file("Numbered.mp4");
    bool made = false;
};
} // namespace

TEST(FramePlayer, ASeekShowsTheFrameAtTheTargetWhilePausedAndPlayingShowsTheFrameOfTheClock)
{
    VideoFile video;
    ASSERT_TRUE(video.made);
    FramePlayer player({});
    auto error = VideoSourceReader::OpenError::none;
    ASSERT_TRUE(player.open(video.file, error));
    ASSERT_TRUE(pumpMessagesUntil([&] { return player.shownFrameTime() >= 0.0; }, 10000));
    EXPECT_EQ(shownNumber(player), 0) << "the first frame at once";

    for (const double target : {2.0, 1.52, 3.0, 0.4})
    {
        player.seek(target);
        const int expected = (int) std::lround(target * 25.0);
        ASSERT_TRUE(pumpMessagesUntil([&] { return shownNumber(player) == expected; }, 10000))
            << "seek to " << target << " shows " << shownNumber(player);
        EXPECT_FALSE(player.isPlaying());
    }

    // While the clock runs, the frame on show is the frame of the clock (the frame thread may be late
    // on a busy machine, so each check waits for it).
    player.seek(0.0);
    player.play();
    for (const double mark : {0.3, 0.9, 1.6, 2.4})
    {
        double p = 0.0;
        int shown = -1;
        ASSERT_TRUE(pumpMessagesUntil(
            [&]
            {
                p = player.position();
                shown = shownNumber(player);
                return p >= mark && std::abs(shown - p * 25.0) <= 1.5;
            },
            10000))
            << "at " << p << " s frame " << shown;
    }
    player.pause();
    const double held = player.position();
    juce::Thread::sleep(100);
    EXPECT_DOUBLE_EQ(player.position(), held) << "a paused clock stands";
    player.setRate(2.0);
    // Each call is bracketed by the time before and after it, as a loaded machine may hold this thread
    // up in either: the clock ran at twice the time between the calls, within those brackets.
    const auto seconds = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };
    const double beforePlay = seconds();
    player.play();
    const double afterPlay = seconds();
    juce::Thread::sleep(200);
    const double beforeRead = seconds();
    const double moved = player.position() - held;
    const double afterRead = seconds();
    EXPECT_GE(moved, 2.0 * (beforeRead - afterPlay) - 0.01) << "twice as fast";
    EXPECT_LE(moved, 2.0 * (afterRead - beforePlay) + 0.01) << "twice as fast";
}

namespace
{
/** A video that answers as a real one would: its clock runs at its rate while it plays, a seek lands
    after a delay. */
struct FakeVideo
{
    RecorderUi::VideoControls controls()
    {
        RecorderUi::VideoControls c;
        c.position = [this] { return at; };
        c.seek = [this](double t) { at = t, ++seeks; };
        c.isPlaying = [this] { return playing; };
        c.play = [this] { playing = true; };
        c.pause = [this] { playing = false; };
        c.setRate = [this](double r) { rate = r; };
        return c;
    }
    void advance(double seconds)
    {
        if (playing)
            at += seconds * rate;
    }
    double at = 0.0, rate = 1.0;
    bool playing = false;
    int seeks = 0;
};
} // namespace

TEST(VideoSync, ThePictureCatchesUpByASeekThenByRateAndStandsWithThePlayer)
{
    RecorderUi::VideoSync sync;
    FakeVideo video;
    const auto controls = video.controls();
    double now = 10.0, target = 5.0;
    auto tick = [&](bool playing)
    {
        sync.step(playing, target, now, controls);
        now += 0.05;
        if (playing)
            target += 0.05;
        video.advance(0.05);
    };

    tick(true);
    EXPECT_TRUE(video.playing) << "a playing player starts the picture";
    EXPECT_EQ(video.seeks, 1) << "5 s away: a seek ahead by the seek latency";
    EXPECT_NEAR(video.at, 5.0 + 0.25 + 0.05, 1e-9);

    for (int i = 0; i < 100; ++i)
        tick(true);
    EXPECT_LT(std::abs(video.at - target), 0.06) << "the rate pulls the picture in";
    EXPECT_DOUBLE_EQ(video.rate, 1.0) << "back at normal speed once in step";

    // A small lag is met with a faster rate, not a seek.
    const int seeksBefore = video.seeks;
    video.at -= 0.2;
    tick(true);
    EXPECT_DOUBLE_EQ(video.rate, 1.05);
    EXPECT_EQ(video.seeks, seeksBefore);

    // The player moved (a click into the waveform): a seek at once.
    target += 20.0;
    tick(true);
    EXPECT_EQ(video.seeks, seeksBefore + 1);
    EXPECT_DOUBLE_EQ(video.rate, 1.0);

    // The player stands: the picture pauses and moves to the player's position.
    target = 3.0;
    for (int i = 0; i < 10; ++i)
        tick(false);
    EXPECT_FALSE(video.playing);
    EXPECT_NEAR(video.at, 3.0, 1e-9);
}

TEST(VideoSync, ARealVideoFollowsAPlayingClockWithinOneFrame)
{
    VideoFile video(8.0);
    ASSERT_TRUE(video.made);
    VellVideoView view;
    view.setSize(320, 64);
    bool loaded = false;
    view.loadAsync(juce::URL(video.file), [&](const juce::URL&, juce::Result r) { loaded = r.wasOk(); });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(view.nativeSize(), juce::Rectangle<int>(0, 0, 160, 32));
    RecorderUi::VideoControls controls;
    controls.position = [&] { return view.position(); };
    controls.seek = [&](double t) { view.seek(t); };
    controls.isPlaying = [&] { return view.isPlaying(); };
    controls.play = [&] { view.play(); };
    controls.pause = [&] { view.pause(); };
    controls.setRate = [&](double r) { view.setRate(r); };

    // The sound's clock: playing from 0.8 s on. The first seek lands ahead by the assumed seek time and
    // the slower rate takes a few seconds to pull the picture back.
    RecorderUi::VideoSync sync;
    const double started = juce::Time::getMillisecondCounterHiRes() * 0.001;
    auto soundAt = [&] { return 0.8 + juce::Time::getMillisecondCounterHiRes() * 0.001 - started; };
    while (soundAt() < 6.5)
    {
        sync.step(true, soundAt(), juce::Time::getMillisecondCounterHiRes() * 0.001, controls);
        pumpMessagesUntil([] { return false; }, 50);
    }
    const double sound = soundAt();
    // The synchroniser leaves a drift below 60 ms alone at normal speed (a frame and a half at 25 frames a
    // second); it must never rest beyond that.
    EXPECT_NEAR(view.position(), sound, 0.06) << "the picture's clock with the sound";
    int shown = -1;
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            shown = shownNumber(*view.frames());
            return std::abs(shown - view.position() * 25.0) <= 1.5;
        },
        5000))
        << "the frame on show is the one for the picture's clock: " << shown;
}

TEST(VellVideoView, AFileThatCannotBeShownSaysWhyAndTellsTheCallerOnce)
{
    TempFolder temp;
    VellVideoView view;
    view.setSize(320, 180);
    int calls = 0;
    juce::String reason;
    view.loadAsync(juce::URL(temp.file("gone.mp4")),
                   [&](const juce::URL&, juce::Result r)
                   {
                       ++calls;
                       reason = r.getErrorMessage();
                   });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reason, "the file was not found");
    EXPECT_EQ(view.errorText, "This video cannot be shown: the file was not found.");
    EXPECT_TRUE(view.nativeSize().isEmpty());
    view.close();
    EXPECT_TRUE(view.errorText.isEmpty());
}
