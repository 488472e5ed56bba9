/*
 * Drives the Media window's content over a temporary folder of generated tone files and compares
 * what its keys, table, labels and display show with the state of the player behind them. No audio
 * device runs: a test renders blocks itself, so the position moves by a known number of samples.
 * The usual path is to select or play a row, wait until the stream is decoded, render, then call
 * the timer step, which is where the content takes up what the player did. Clicks, background
 * measuring and tag reading arrive while messages are pumped, so those steps are waited for with a
 * time limit. Settings, play counts and loudness live in the folder and the library, which the
 * tests also read or write directly.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "engine/RetroPlayer.h"
#include "player/Loudness.h"
#include "player/Waveform.h"
#include "player/ui/RecorderContent.h"
#include "support/PlayerDecoded.h"
#include "support/Artefacts.h"
#include "support/EngineRig.h"
#include "support/FfmpegMedia.h"
#include "support/MessagePump.h"
#include "support/Signals.h"
#include "support/TempFolder.h"
#include "support/TextFit.h"

#include <cmath>
#include <map>

namespace
{
constexpr double rate = 48000.0;
// The measured stretches of 8192 samples hold exactly 128 of these cycles, so no part cycle
// disturbs an amplitude reading.
constexpr double toneHz = 750.0; // 64 samples a cycle at 48 kHz

/** A sine of `seconds` at 750 Hz and 48 kHz, written as 16-bit stereo WAV by ffmpeg (whose sine source
    has an amplitude of 1/8; both sides copy it, where the default upmix would lower it by 3 dB). */
bool makeTone(const juce::File& file, double seconds)
{
    return makeLavfiMedia(file, "sine=frequency=750:sample_rate=48000:duration=" + juce::String(seconds),
                          {"-af", "pan=stereo|c0=c0|c1=c0", "-c:a", "pcm_s16le"});
}

/** A media window content on a Player folder of its own that holds tone files, with the process-wide
    view state reset. The player is the test's own unless an engine's is given. */
struct TransportRig
{
    // The files are written before the content is built, so its first list already holds them. A
    // test that wants a file to appear later starts with 0 songs and calls refreshSongs itself.
    // The default half second is 24000 samples.
    explicit TransportRig(int songs, double seconds = 0.5, RetroPlayer* enginePlayer = nullptr)
        : player(enginePlayer != nullptr ? *enginePlayer : ownPlayer)
    {
        folder = temp.file("Player");
        folder.createDirectory();
        for (int i = 0; i < songs; ++i)
        {
            const auto file = folder.getChildFile("Song " + juce::String(i + 1) + ".wav");
            // The call stands to the left of && so that every file is attempted, and one failure
            // keeps `made` false whatever follows.
            made = makeTone(file, seconds) && made;
        }
        RecorderUi::Host h;
        h.player = &player;
        // The callback holds its own copy of the folder, so it does not depend on the rig's
        // member.
        h.retroFolder = [f = folder] { return f; };
        content = std::make_unique<RecorderUi::Content>(h);
        content->setSize(1000, 640);
    }
    // The content holds a pointer to the player, so it goes first, while the player and the folder
    // still exist.
    ~TransportRig() { content.reset(); }

    // A row is a place in the list as it stands now. After a search, a sort, a delete or a new
    // file the same number can name another song, so tests store the path before such a step. The
    // row is not range checked.
    juce::String file(int row) const { return content->rows[(size_t) row].file; }
    // at() throws for a song the library does not hold, so a wrong key fails the test instead of
    // reading as 0 plays.
    int plays(int row) const { return content->library.songs.at(content->libraryKey(file(row))).plays; }

    /** Waits until the loaded stream has decoded its last frame. */
    bool decoded()
    {
        // Needed again after each change of song, as the new song has a stream of its own. Tests
        // wait here before rendering so that the decoder's speed does not decide what is rendered.
        return pumpMessagesUntil([&] { return decodedToTheEnd(player); }, 10000);
    }

    /** Runs the player's block as the engine would, `samples` long. */
    void render(int samples)
    {
        // The samples are thrown away; what counts is the player moving on. The last block is
        // shorter when `samples` is no multiple of 512: 12000 is 23 blocks of 512 and one of 224.
        std::vector<float> left(512), right(512);
        for (int done = 0; done < samples; done += 512)
            player.render(left.data(), right.data(), std::min(512, samples - done), rate);
    }

    /** Plays until the player stops by itself at the song's end. */
    bool renderToEnd()
    {
        // The bound of 1000 rounds is about 85 seconds of sound, so a player that never stops
        // gives false instead of hanging. A song of 0.3 s, 14400 samples, ends in the fourth
        // round. A player that is not playing returns true at once, so start it first.
        for (int i = 0; i < 1000 && player.playing.load(); ++i)
            render(4096);
        return !player.playing.load();
    }

    TempFolder temp;
    juce::File folder;
    RetroPlayer ownPlayer;
    // Bound to `ownPlayer` or to the engine's player. An engine given to the constructor must
    // outlive the rig, so a test declares it first.
    RetroPlayer& player;
    bool made = true;
    std::unique_ptr<RecorderUi::Content> content;
};
} // namespace

TEST(RecorderTransport, ASelectedSongPlaysThroughTheMediaChannelAtItsLevelAndAutoGainSetsIt)
{
    EngineRig engine(128, rate, 2, 4);
    // The channel takes the media player as its input and goes to the first output pair, so the
    // levels measured below have passed through the channel.
    engine.add(ChannelType::audio, 1, IoRouting::mediaPlayerId, IoRouting::outputPairId(1));
    engine.order();
    TransportRig rig(1, 2.0, &engine.engine.retroPlayer());
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    ASSERT_EQ(content.rows.size(), 1u);

    content.songsTable->selectRow(0);
    EXPECT_TRUE(content.isSongLoaded()) << "selecting a song while nothing plays loads it";
    EXPECT_FALSE(rig.player.playing.load()) << "and does not start it";
    ASSERT_TRUE(rig.decoded());
    engine.render({}, 256);

    // Control 1 is the Play key and is clicked through a posted message, unlike Loop (5) and
    // Shuffle (6), which switch within the call.
    content.triggerControl(1);
    EXPECT_FALSE(rig.player.playing.load()) << "the key's click arrives through the message loop";
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.player.playing.load(); }, 5000));
    EXPECT_EQ(rig.plays(0), 1);
    // 12800 samples are rendered and the reading covers 2048 to 10240, which leaves out the start.
    // The expected 0.125 is the 1/8 amplitude of the tone, passed on unchanged.
    auto out = engine.render({}, 12800);
    EXPECT_NEAR(Signals::amplitudeAt(out[0], toneHz, rate, 2048, 8192), 0.125, 2e-3);
    EXPECT_NEAR(Signals::amplitudeAt(out[1], toneHz, rate, 2048, 8192), 0.125, 2e-3);

    // Auto Gain at -14 LUFS on a song measured at -8 LUFS with its peak at -0.5 dB: 6 dB down.
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.wave.waveform.numPairs() > 0; }, 20000))
        << "the maker is done";
    // Written once the maker is done, since its own loudness file would otherwise replace these
    // numbers.
    ASSERT_TRUE(PlayerLib::writeLoudness(rig.folder, juce::File(rig.file(0)), -8.0, -0.5).wasOk());
    content.setAutoGain(true);
    EXPECT_EQ(content.statusLabel.getText(), "Auto Gain on");
    // The target of -14 less the measured -8 gives -6 dB, and 10^(-6/20) is 0.5012. The peak of
    // -0.5 dB falls with it and sets no limit.
    EXPECT_NEAR(rig.player.secondGain().load(), 0.5012f, 1e-4f);
    // The gain glides to a new value, so the reading takes the last 8192 of 32768 samples. The
    // song of two seconds has 96000 samples, enough for both renders.
    out = engine.render({}, 32768);
    EXPECT_NEAR(Signals::amplitudeAt(out[0], toneHz, rate, 24576, 8192), 0.125 * 0.5012, 2e-3);
    content.setAutoGain(false);
    EXPECT_EQ(rig.player.secondGain().load(), 1.0f) << "off is exactly unity";
}

TEST(RecorderTransport, PlayPausesThePlayingSongAndAResumeCountsNoSecondPlay)
{
    // Guards against a play counted for every resume after a pause.
    TransportRig rig(2);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.songsTable->selectRow(0);
    ASSERT_TRUE(rig.decoded());

    content.playPause();
    EXPECT_TRUE(rig.player.playing.load());
    rig.render(4096);
    content.playPause();
    EXPECT_FALSE(rig.player.playing.load());
    EXPECT_EQ(content.statusLabel.getText(), "Paused");
    // No block is rendered between this reading and the resume, so the two positions can be
    // compared exactly.
    const auto kept = rig.player.position.load();
    EXPECT_GT(kept, 0);
    content.playPause();
    EXPECT_TRUE(rig.player.playing.load());
    EXPECT_EQ(rig.player.position.load(), kept) << "a resume goes on where the pause was";
    EXPECT_EQ(rig.plays(0), 1);

    // Another song selected while one plays: it is only shown; Play then switches to it.
    content.songsTable->selectRow(1);
    EXPECT_EQ(content.model.currentSong(), rig.file(0));
    EXPECT_EQ(content.shownSong, rig.file(1));
    EXPECT_TRUE(rig.player.playing.load());
    content.playPause();
    EXPECT_EQ(content.model.currentSong(), rig.file(1));
    EXPECT_TRUE(content.isSongLoaded());
    EXPECT_EQ(rig.plays(1), 1);
}

TEST(RecorderTransport, AHostThatSaysThePlayerIsBusyKeepsTheSongFromLoading)
{
    TransportRig rig(2);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    bool busy = true;
    juce::StringArray asked;
    // Set on the content's own host after it was built. `busy` is captured by reference, so the
    // second half of the test changes the answer without a new callback.
    content.host.playerBusy = [&](const juce::File& file, bool)
    {
        asked.add(file.getFileName());
        return busy;
    };
    content.songsTable->selectRow(0);
    // Comparing the whole array also proves that the host was asked exactly once for this
    // selection.
    EXPECT_EQ(asked, juce::StringArray(juce::File(rig.file(0)).getFileName()));
    // A refused song gets no stream at all, so nothing of it is being decoded.
    EXPECT_EQ(rig.player.stream, nullptr);
    EXPECT_FALSE(content.isSongLoaded());

    busy = false;
    content.songsTable->selectRow(1);
    ASSERT_TRUE(rig.decoded());
    EXPECT_EQ(content.model.currentSong(), rig.file(1));
    EXPECT_TRUE(content.isSongLoaded());
}

TEST(RecorderTransport, StopKeepsThePositionAndASecondStopGoesBackToTheStart)
{
    TransportRig rig(1);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.playRow(0);
    ASSERT_TRUE(rig.decoded());
    rig.render(8192);
    content.stopPressed();
    EXPECT_FALSE(rig.player.playing.load());
    // Blocks go on after Stop, as they would with a device running, so the kept position is read
    // once the player has had time to come to rest.
    rig.render(1024);
    const auto kept = rig.player.position.load();
    EXPECT_GT(kept, 4096);
    content.stopPressed();
    // The jump to the start shows in `position` after a block has run. The player is stopped, so
    // that block does not move it on and the value is exactly 0.
    rig.render(512);
    EXPECT_EQ(rig.player.position.load(), 0);
    EXPECT_FALSE(rig.player.playing.load());
}

TEST(RecorderTransport, NextAndPreviousStopAtTheEndsOfTheList)
{
    TransportRig rig(3);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.playRelative(-1);
    EXPECT_TRUE(content.model.currentSong().isEmpty()) << "Previous with no current song does nothing";
    content.playRelative(1);
    EXPECT_EQ(content.model.currentSong(), rig.file(0)) << "Next with no current song plays the first row";
    content.playRelative(-1);
    EXPECT_EQ(content.model.currentSong(), rig.file(0)) << "no wrap at the top";
    content.playRelative(1);
    content.playRelative(1);
    EXPECT_EQ(content.model.currentSong(), rig.file(2));
    // Moving through the list takes the table's selection along with the current song.
    EXPECT_TRUE(content.isRowSelected(2));
    content.playRelative(1);
    EXPECT_EQ(content.model.currentSong(), rig.file(2)) << "no wrap at the bottom";
    // The Previous at the top left row 0 current and the Next at the bottom left row 2 current.
    // Neither counts as a new play, so both songs stand at one.
    EXPECT_EQ(rig.plays(0), 1);
    EXPECT_EQ(rig.plays(2), 1);
}

// Guards against a search stored with its blanks, losing the selected song and reporting nothing.
TEST(RecorderTransport, TheSearchIsTrimmedKeepsTheSelectedSongAndReportsTheRowCount)
{
    TransportRig rig(3);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    // Kept as a path because the search moves this song from row 1 to row 0.
    const auto second = rig.file(1);
    content.songsTable->selectRow(1);
    // The text box tells of its change through a message, so the search is waited for. The blanks
    // around the 2 are dropped, which leaves Song 2 as the one match.
    content.searchBox.setText("  2 ", true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.model.view().search == "2"; }, 5000));
    ASSERT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(content.selectedRows(), juce::StringArray(second));
    EXPECT_EQ(content.statusLabel.getText(), "1 songs");

    // Called directly, the search takes effect before the call returns, so no messages need
    // pumping here.
    content.setSearchText({}, true);
    ASSERT_EQ(content.rows.size(), 3u);
    EXPECT_EQ(content.selectedRows(), juce::StringArray(second)) << "kept through the way back";
    EXPECT_EQ(content.statusLabel.getText(), "3 songs");
    // Emptied so that a repeated row count would show. Three blanks trim to the empty search that
    // is already set, so the list is left alone, while the box keeps the blanks as typed.
    content.setStatusText({});
    content.setSearchText("   ", true);
    EXPECT_EQ(content.searchBox.getText(), "   ");
    EXPECT_EQ(content.statusLabel.getText(), "") << "the same search again changes nothing";

    content.searchBox.onReturnKey();
    // Return plays the first row on display, although the second song is the selected one.
    EXPECT_EQ(content.model.currentSong(), rig.file(0));
    EXPECT_EQ(content.statusLabel.getText(), content.rowTitle(0)) << "Return shows what it plays";
}

TEST(RecorderTransport, ShuffleWithTwoRowsAlwaysPlaysTheOther)
{
    TransportRig rig(2);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    // Shuffle switches within the call, so its key and its words can be checked without pumping
    // messages.
    content.triggerControl(6);
    EXPECT_TRUE(content.shuffleKey.getToggleState());
    EXPECT_EQ(content.statusLabel.getText(), "Shuffle on");
    content.playRow(0);
    // A choice that could also fall on the current song would pass one round by chance; over ten
    // rounds with two rows that chance is 1 in 1024.
    for (int i = 0; i < 10; ++i)
    {
        const auto before = content.model.currentSong();
        content.playRelative(1);
        EXPECT_NE(content.model.currentSong(), before);
    }
    content.triggerControl(6);
    EXPECT_EQ(content.statusLabel.getText(), "Shuffle off");
}

TEST(RecorderTransport, ControlIndicesOutsideTheNineDoNothingAndLoopSwitchesAtOnce)
{
    TransportRig rig(1);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.setStatusText("before");
    // These are the values just outside the valid range of 0 to 8.
    for (const int index : {-1, 9})
    {
        content.triggerControl(index);
        // A key's click may arrive as a message, so a wrongly accepted index would show its effect
        // after this pump.
        pumpPostedMessages();
        EXPECT_EQ(content.statusLabel.getText(), "before") << index;
        EXPECT_TRUE(content.model.currentSong().isEmpty()) << index;
    }
    content.triggerControl(5);
    EXPECT_TRUE(content.library.loop);
    EXPECT_TRUE(content.loopKey.getToggleState());
    EXPECT_EQ(content.statusLabel.getText(), "Loop playback on");
    // A second library read from the folder proves that the switch was stored on disk at once and
    // not just kept in memory.
    PlayerLib::Library stored;
    stored.load(rig.folder);
    EXPECT_TRUE(stored.loop);
    content.triggerControl(5);
    EXPECT_EQ(content.statusLabel.getText(), "Loop playback off");
}

TEST(RecorderTransport, AtTheEndLoopRestartsTheSongAndOtherwiseTheNextRowPlays)
{
    TransportRig rig(2, 0.3);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.setLoop(true);
    content.playRow(0);
    ASSERT_TRUE(rig.decoded());
    ASSERT_TRUE(rig.renderToEnd());
    // The player stops by itself at the end of the song; the content notices it in its timer step
    // and then decides between Loop, the next row and staying stopped.
    content.timerCallback();
    EXPECT_TRUE(rig.player.playing.load()) << "Loop starts the song again";
    // One block after the restart the position is near 0. Without a restart it would still be near
    // the song's end at 14400.
    rig.render(512);
    EXPECT_LT(rig.player.position.load(), 1024);
    EXPECT_EQ(content.model.currentSong(), rig.file(0));
    EXPECT_EQ(rig.plays(0), 1) << "a loop counts no new play";

    content.setLoop(false);
    ASSERT_TRUE(rig.renderToEnd());
    content.timerCallback();
    EXPECT_EQ(content.model.currentSong(), rig.file(1));
    EXPECT_TRUE(rig.player.playing.load());
    EXPECT_EQ(rig.plays(1), 1);
    // The next row brought a new stream, which has to be decoded before it can be played to its
    // end.
    ASSERT_TRUE(rig.decoded());
    ASSERT_TRUE(rig.renderToEnd());
    content.timerCallback();
    EXPECT_FALSE(rig.player.playing.load()) << "at the end of the list playback stays stopped";
    EXPECT_EQ(content.model.currentSong(), rig.file(1));
}

// Seeking a song that is shown but not current takes two stages: the song is loaded and the place
// is kept as a waiting seek, which is carried out in a later timer step once the stream can take
// it. A negative waiting seek means that none is left.
TEST(RecorderTransport, AClickInTheWaveformOfAShownSongLoadsItAndStartsItThere)
{
    TransportRig rig(2, 1.0);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.playRow(0);
    content.songsTable->selectRow(1);
    ASSERT_EQ(content.shownSong, rig.file(1));
    content.seekShownSong(0.5);
    EXPECT_EQ(content.model.currentSong(), rig.file(1));
    EXPECT_DOUBLE_EQ(content.model.waitingSeek(), 0.5);
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            content.timerCallback();
            return content.model.waitingSeek() < 0.0;
        },
        10000));
    EXPECT_TRUE(rig.player.playing.load());
    // The target is read and not the position, because no block has been rendered since the seek.
    // Halfway through one second at 48 kHz is sample 24000.
    EXPECT_EQ(rig.player.targetPosition.load(), 24000);
    EXPECT_EQ(rig.plays(1), 1);

    // A negative place is held at 0, so after one block of 512 samples the position can be 512 at
    // most.
    content.seekShownSong(-3.0);
    rig.render(512);
    EXPECT_LE(rig.player.position.load(), 512) << "a click left of the start is the start";
}

TEST(RecorderTransport, AutoGainFollowsTheLoudnessTargetAndTheClamp)
{
    struct Case
    {
        // The expected gain is the smallest of three: target less loudness, -1 dB less peak, and
        // +12 dB.
        double loudness, peak, target, expectedDb;
    };
    // In the third case -14 + 20 asks for +6 dB, but a peak of -3 dB leaves only 2 dB up to -1.
    // The last case has the same song and a lower target: -23 + 20 is -3 dB, below that limit, so
    // the peak no longer matters.
    const Case cases[] = {
        {-8.0, -0.5, -14.0, -6.0},   // the peak rule does not bind
        {-30.0, -20.0, -14.0, 12.0}, // +16 dB wanted, clamped to +12
        {-20.0, -3.0, -14.0, 2.0},   // +6 dB wanted, the peak holds it at -1 dB
        {-20.0, -3.0, -23.0, -3.0},
    };
    TransportRig rig(1);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.songsTable->selectRow(0);
    // The loudness files below stand in for the maker's, so it must have written its own first.
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.wave.waveform.numPairs() > 0; }, 20000));
    for (const auto& c : cases)
    {
        ASSERT_TRUE(
            PlayerLib::writeLoudness(rig.folder, juce::File(rig.file(0)), c.loudness, c.peak).wasOk());
        // The loudness once read is remembered, so it has to be forgotten before the rewritten
        // file counts.
        content.model.work().forgetLoudness();
        content.library.autoTarget = c.target;
        // Auto Gain is already on from the second case onwards; setting it again still works out
        // the gain anew.
        content.setAutoGain(true);
        EXPECT_NEAR(juce::Decibels::gainToDecibels(rig.player.secondGain().load()), c.expectedDb, 1e-3)
            << c.loudness << " LUFS, peak " << c.peak << ", target " << c.target;
    }
    // The target of the last case is still set, and the button shows the same text.
    EXPECT_EQ(content.autoTargetText(), "-23 LUFS");
    EXPECT_EQ(content.targetButton.getButtonText(), "-23 LUFS");

    // A song whose loudness cannot be read plays at unity.
    PlayerLib::waveCacheFile(rig.folder, juce::File(rig.file(0))).withFileExtension("vllu").deleteFile();
    content.model.work().forgetLoudness();
    // Works out the gain for the loaded song without touching the Auto Gain switch, which is still
    // on.
    content.model.work().applySongGain();
    EXPECT_EQ(rig.player.secondGain().load(), 1.0f);
}

TEST(RecorderTransport, ALoadedSongShowsAHintUntilItsWaveformIsMadeAndThenTheWaveformWithThePlayHead)
{
    TransportRig rig(1, 2.0);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    // The window measures every song in the background from its start. Its results reach the message
    // thread only while messages are pumped, so all of them are heard here; once the song's is in and
    // its file gone again, the selection has to make the waveform itself.
    struct Measured : PlayerLib::PlayerWork::Listener
    {
        // Reports that are not detailed are passed over, and a detailed one is remembered even if
        // others follow.
        void waveformReady(const juce::File&, bool detailed) override { measured = measured || detailed; }
        bool measured = false;
    } heard;
    content.model.work().addListener(&heard);
    ASSERT_TRUE(pumpMessagesUntil([&] { return heard.measured; }, 20000));
    // `heard` lives on this test's stack, so it must be off the listener list before the test
    // ends.
    content.model.work().removeListener(&heard);
    const auto cache = PlayerLib::waveCacheFile(rig.folder, juce::File(rig.file(0)));
    ASSERT_TRUE(cache.deleteFile());
    content.songsTable->selectRow(0);
    // Loading the song asks for its waveform before the view reads the cache: a worker that makes this
    // short song's file in that moment is read at once, which a loaded machine now and then shows.
    if (content.wave.waveform.numPairs() == 0)
        EXPECT_EQ(content.wave.hint, "Making the waveform (only the first time)");
    else
        EXPECT_TRUE(cache.existsAsFile()) << "a waveform shown without its file made again";
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.wave.waveform.numPairs() > 0; }, 20000));
    // Two seconds are 96000 samples, so one pair covers 64 samples.
    EXPECT_EQ(content.wave.waveform.numPairs(), 1500);

    ASSERT_TRUE(rig.decoded());
    content.playPause();
    // One second of a song of two, which puts the time at 0:01, the time left at 0:01 and the
    // progress at a half. The display takes these over in the timer step that follows.
    rig.render(48000);
    content.timerCallback();
    EXPECT_EQ(content.lcd.time, "0:01");
    EXPECT_EQ(content.lcd.title, "NOW PLAYING: Song 1");
    EXPECT_EQ(content.lcd.detail, "of 0:02   left 0:01");
    EXPECT_NEAR(content.lcd.progress, 0.5, 0.02);
    const auto image = content.createComponentSnapshot(content.getLocalBounds());
    EXPECT_TRUE(saveArtefact(image, "player/transport-waveform").existsAsFile());
    // The play head at half the song: a bright column in the middle of the view.
    const auto waveArea = content.getLocalArea(&content.wave, content.wave.getLocalBounds());
    const int headX = waveArea.getX() + content.wave.getWidth() / 2;
    const auto head = image.getPixelAt(headX, waveArea.getY() + 4);
    EXPECT_GT(head.getBrightness(), 0.8f);

    // With the loudness known after the detail pass, Auto Gain plays the song at its -14 LUFS target,
    // as measured on what the player gives.
    content.setAutoGain(true);
    // The tone's amplitude of 1/8 is about -18 dB on both sides, and its loudness is close to -18
    // LUFS. Reaching -14 takes about 4 dB, a factor near 1.58.
    EXPECT_GT(rig.player.secondGain().load(), 1.5f);
    // Back to the start because the measuring needs more song than is left: 12000 samples for the
    // glide and 141 blocks of 512 come to 84192 of the 96000, while only about 48000 remain after
    // the first second.
    rig.player.seek(0.0);
    rig.render(12000); // the song gain has glided to its value
    PlayerLib::LoudnessMeter meter(rate, 2);
    std::vector<float> left(512), right(512);
    for (int done = 0; done < 72000; done += 512)
    {
        rig.player.render(left.data(), right.data(), 512, rate);
        for (int i = 0; i < 512; ++i)
        {
            // The meter takes one sample of each side per frame, so the two separate buffers are
            // joined here.
            const float frame[2] = {left[(size_t) i], right[(size_t) i]};
            meter.addFrame(frame);
        }
    }
    EXPECT_NEAR(meter.integratedLufs(), -14.0, 0.1);
}

TEST(RecorderTransport, EverySongIsMeasuredInTheBackgroundSoAutoGainHoldsFromTheFirstSample)
{
    // Guards against a song that starts at unity and jumps to its Auto Gain once it is measured.
    TransportRig rig(2, 1.0);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    double loudness = 0.0, peak = 0.0;
    // The second file is read last, so `loudness` ends with the value of row 1, the song played
    // below. Changing the order of the two reads would compare the wrong song.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return PlayerLib::readLoudness(rig.folder, juce::File(rig.file(0)), loudness, peak) &&
                   PlayerLib::readLoudness(rig.folder, juce::File(rig.file(1)), loudness, peak);
        },
        20000))
        << "neither song was chosen";
    content.setAutoGain(true);
    content.playRow(1);
    // Checked before any block is rendered, so the gain is in place for the first sample. The
    // quiet tone's peak leaves enough room that the peak rule does not bind.
    EXPECT_NEAR(juce::Decibels::gainToDecibels(rig.player.secondGain().load()), -14.0 - loudness, 1e-3);
}

namespace
{
/** Waits until the background tag reading gave every song its length and the list was rebuilt. */
bool lengthsRead(RecorderUi::Content& content)
{
    // Both conditions matter: the lengths come from the background, and `listDirty` stays set
    // until the rows have been rebuilt with them. A song whose length cannot be read makes this
    // wait run out and return false.
    return pumpMessagesUntil(
        [&]
        {
            for (const auto& [key, song] : content.library.songs)
                if (song.seconds <= 0.0)
                    return false;
            return !content.listDirty;
        },
        20000);
}

/** One cell painted alone, as the table paints it. */
juce::Image paintedCell(RecorderUi::Content& content, int row, int column, int width, int height)
{
    // The image starts fully transparent, so a pixel with an alpha of 0 is one the cell did not
    // paint.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    content.paintCell(g, row, column, width, height, false);
    return image;
}
} // namespace

TEST(RecorderSongRows, CellsShowTheLengthReadFromTheFileThePlayCountAndTheDateAdded)
{
    TransportRig rig(2, 1.6);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    ASSERT_TRUE(lengthsRead(content));
    // A reference into the library that is used again after a refresh, so the refresh must keep
    // the song's entry in place.
    auto& song = content.library.songs.at(content.libraryKey(rig.file(0)));
    song.plays = 0;
    // Months count from 0 here, so 4 is May. The time is local, as is the text in the cell.
    song.added = juce::Time(2024, 4, 9, 7, 5).toMilliseconds();
    content.refreshSongs({});

    // A length of 1.6 s is rounded to 0:02 and not cut to 0:01. No plays and no genre give an
    // empty cell, as does the unknown column 99.
    const struct
    {
        int column;
        juce::String text;
    } cases[] = {
        {PlayerLib::numberColumn, "1"}, {PlayerLib::durationColumn, "0:02"},
        {PlayerLib::playsColumn, ""},   {PlayerLib::addedColumn, "09 May 2024  07:05"},
        {PlayerLib::genreColumn, ""},   {99, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(content.cellText(0, c.column), c.text) << "column " << c.column;
    EXPECT_EQ(content.cellText(5, PlayerLib::nameColumn), "") << "a row outside the list has no text";

    song.plays = 3;
    content.refreshSongs({});
    EXPECT_EQ(content.cellText(0, PlayerLib::playsColumn), "3");

    // Sorting by Name keeps the numbers of the list's own order.
    std::map<juce::String, juce::String> numbers;
    // Kept by title, since sorting moves the songs to other rows while their numbers must stay
    // with them.
    for (int row = 0; row < 2; ++row)
        numbers[content.rows[(size_t) row].title] = content.cellText(row, PlayerLib::numberColumn);
    for (const bool forwards : {true, false})
    {
        content.sortOrderChanged(PlayerLib::nameColumn, forwards);
        EXPECT_EQ(content.rows[0].title, forwards ? "Song 1" : "Song 2");
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(content.cellText(row, PlayerLib::numberColumn),
                      numbers[content.rows[(size_t) row].title]);
    }
}

TEST(RecorderSongRows, TagsAreNotReadWhileACopyImportOrATakeIsUnderWay)
{
    // Guards against files read half recorded keeping a length of 0:00 for good (the import's case is the
    // model's own test).
    TransportRig rig(0);
    auto& content = *rig.content;
    // Written after the content was built on an empty folder, so the refresh during the take is
    // what brings it into the list.
    ASSERT_TRUE(makeTone(rig.folder.getChildFile("Late.wav"), 1.0));
    content.model.work().setTakeRunning(true);
    content.refreshSongs({});
    // The song is listed even during the take; only the reading of its tags is held back.
    EXPECT_EQ(content.rows.size(), 1u);
    EXPECT_FALSE(content.model.work().isTagQueued("Late.wav"));
    content.model.work().setTakeRunning(false);
    // Tags are queued by a refresh, so the list is refreshed again once the take is over.
    content.refreshSongs({});
    EXPECT_TRUE(content.model.work().isTagQueued("Late.wav"));
    ASSERT_TRUE(lengthsRead(content));
    EXPECT_EQ(content.cellText(0, PlayerLib::durationColumn), "0:01");
}

TEST(RecorderSongRows, TheLoadedSongShowsAGreenMarkerInsteadOfItsNumber)
{
    TransportRig rig(2, 0.5);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.loadSong(rig.file(1), false);
    ASSERT_TRUE(content.isSongLoaded());
    // The cell is 40 by 22 pixels. The point at x 29 lies inside the marker, and the one at x 36
    // lies to its right, where a number would be drawn.
    const auto marked = paintedCell(content, 1, PlayerLib::numberColumn, 40, 22);
    EXPECT_EQ(marked.getPixelAt(29, 11), Theme::meterGreen) << "inside the triangle";
    EXPECT_EQ(marked.getPixelAt(36, 11).getAlpha(), 0) << "no number is drawn";
    EXPECT_NE(paintedCell(content, 0, PlayerLib::numberColumn, 40, 22).getPixelAt(29, 11), Theme::meterGreen);

    content.loadSong(rig.file(0), false);
    const auto unmarked = paintedCell(content, 1, PlayerLib::numberColumn, 40, 22);
    EXPECT_NE(unmarked.getPixelAt(29, 11), Theme::meterGreen) << "another song is loaded: the number is back";

    ASSERT_TRUE(lengthsRead(content));
    content.songsTable->selectRow(1);
    content.refreshSongs(rig.file(1));
    EXPECT_EQ(content.cellText(1, PlayerLib::durationColumn), "0:01");
    // The picture shows the state: the display names the song the marker stands on, as it does from the
    // window's next tick after a load.
    int markedRow = -1;
    // Looked up by file because the selection above can change the loaded song: selecting a row
    // while nothing plays loads it.
    for (size_t row = 0; row < content.rows.size(); ++row)
        if (content.rows[row].file.equalsIgnoreCase(content.model.currentSong()))
            markedRow = (int) row;
    ASSERT_NE(markedRow, -1);
    const auto title = "NOW PLAYING: " + content.rows[(size_t) markedRow].title;
    EXPECT_EQ("NOW PLAYING: " + content.model.nowPlayingTitle(), title);
    EXPECT_TRUE(pumpMessagesUntil([&] { return content.lcd.title == title; }, 5000)) << content.lcd.title;
    saveArtefact(content.createComponentSnapshot(content.getLocalBounds()), "player/media-song-rows");
}

TEST(RecorderSongRows, DeleteRemovesTheSelectedSongsFromTheLibraryOrFromThePlaylistOnDisplay)
{
    TransportRig rig(3, 0.5);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    // The row is looked up when the lambda is called, so the same number gives another key after
    // the list has changed.
    const auto keyOf = [&](int row) { return content.libraryKey(rig.file(row)); };
    content.library.playlists.push_back({"Set", {keyOf(0), keyOf(1)}});
    // The view is switched by setting its fields directly, so the rows follow at the next refresh.
    content.currentView = PlayerLib::playlistView;
    content.currentViewKey = "Set";
    content.refreshSongs({});
    ASSERT_EQ(content.rows.size(), 2u);
    // Taken before the delete, because row 0 holds the other song afterwards.
    const auto gone = content.libraryKey(rig.file(0));
    content.songsTable->selectRow(0);
    content.deleteKeyPressed(0);
    EXPECT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(content.library.songs.count(gone), 1u) << "a playlist's Delete keeps the song in the library";

    content.currentView = PlayerLib::allSongs;
    content.currentViewKey = {};
    content.refreshSongs({});
    ASSERT_EQ(content.rows.size(), 3u);
    // -1 stands for no row.
    content.deleteKeyPressed(-1);
    EXPECT_EQ(content.rows.size(), 3u) << "nothing selected, nothing removed";
    content.songsTable->selectRangeOfRows(0, 1);
    // Both keys are read while the rows still hold the songs; after the delete these rows are gone
    // or hold others.
    const auto first = keyOf(0), second = keyOf(1);
    content.deleteKeyPressed(1);
    EXPECT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(content.library.songs.count(first) + content.library.songs.count(second), 0u);
    // One Undo takes back the whole delete, so both songs return together.
    EXPECT_TRUE(content.undo());
    EXPECT_EQ(content.rows.size(), 3u) << "Undo brings them back";
}

TEST(RecorderTimer, EachStepShowsThePlayKeyTheOutputAndTheLevelsFallingAtOneAndAHalfDecibels)
{
    TransportRig rig(1);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.timerCallback();
    EXPECT_EQ(content.outputButton.getButtonText(), "Output: Channel only  v");
    EXPECT_FALSE(content.playKey.getToggleState());

    content.songsTable->selectRow(0);
    ASSERT_TRUE(rig.decoded());
    content.playPause();
    content.timerCallback();
    EXPECT_TRUE(content.playKey.getToggleState()) << "the play key lights while the player plays";

    // The peaks are put straight into the player. No block is rendered until the end of the test,
    // so no audio overwrites them. A peak of 1.0 reads as 0 dB and 0.1 as -20 dB.
    rig.player.peakLeft.store(1.0f);
    rig.player.peakRight.store(0.1f);
    content.timerCallback();
    EXPECT_FLOAT_EQ(content.meter.leftDb, 0.0f);
    EXPECT_NEAR(content.meter.rightDb, -20.0f, 1e-4);
    EXPECT_FLOAT_EQ(content.meter.heldDb, 0.0f);
    rig.player.peakLeft.store(0.0f);
    rig.player.peakRight.store(0.0f);
    // A level rises at once but falls by 1.5 dB a step, so two silent steps bring 0 to -3 and -20
    // to -23.
    content.timerCallback();
    content.timerCallback();
    EXPECT_FLOAT_EQ(content.meter.leftDb, -3.0f) << "two steps of falling";
    EXPECT_NEAR(content.meter.rightDb, -23.0f, 1e-4);
    EXPECT_FLOAT_EQ(content.meter.heldDb, 0.0f) << "the held peak only rises";

    content.playPause();
    content.timerCallback();
    EXPECT_FALSE(content.playKey.getToggleState());
}

TEST(RecorderTimer, AnUnreadableSongIsReportedOnceAndAListRefreshKeepsTheSameSongsSelected)
{
    TransportRig rig(3);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    const auto bad = rig.folder.getChildFile("Broken.wav");
    // The name ends in .wav, so the file is listed like a song; that it holds no audio comes out
    // when its stream is opened.
    ASSERT_TRUE(bad.replaceWithText("RIFF this is no audio at all"));
    content.refreshSongs({});
    ASSERT_EQ(content.rows.size(), 4u);
    int badRow = -1;
    for (int i = 0; i < 4; ++i)
        if (juce::File(rig.file(i)) == bad)
            badRow = i;
    ASSERT_GE(badRow, 0);

    content.songsTable->selectRow(badRow);
    // The stream is tested for null first, as it is the stream's own flag that tells of the
    // failure, and that flag is set in the background.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return rig.player.stream != nullptr && rig.player.stream->failed.load(); }, 10000));
    content.timerCallback();
    EXPECT_EQ(content.statusLabel.getText(), "Cannot read \"Broken.wav\".");
    // Replaced by other words so that a second report would be seen.
    content.statusLabel.setText("something else", juce::dontSendNotification);
    content.timerCallback();
    EXPECT_EQ(content.statusLabel.getText(), "something else") << "reported once, not every 50 ms";

    // A new song sorts in before the selected one: the selection follows the song, not the row.
    content.songsTable->selectRow(2);
    const auto selected = rig.file(2);
    ASSERT_TRUE(makeTone(rig.folder.getChildFile("A first song.wav"), 0.2));
    content.listDirty = true;
    // The list is rebuilt within these ten steps, not necessarily in the first one.
    for (int i = 0; i < 10; ++i)
        content.timerCallback();
    ASSERT_EQ(content.rows.size(), 5u);
    ASSERT_EQ(content.songsTable->getNumSelectedRows(), 1);
    EXPECT_EQ(rig.file(content.songsTable->getSelectedRow(0)), selected);
}

// Guards against a new take listed as row 1 leaving the highlight on the old row number, which then
// holds another song that Play plays; the selection stays with its song when rows move.
TEST(RecorderTransport, ANewTakeIsTheSelectedSongThatPlayPlaysAndOtherSelectionsFollowTheirSongs)
{
    // Each pass builds a new rig, so the playing and the idle case share neither folder nor
    // player.
    for (const bool songPlays : {false, true})
    {
        SCOPED_TRACE(songPlays ? "a song plays when the take comes" : "the player is idle");
        TransportRig rig(2, 2.0);
        ASSERT_TRUE(rig.made);
        auto& content = *rig.content;
        ASSERT_EQ(content.rows.size(), 2u);
        // Kept as a path because the take goes in above and moves this song down a row.
        const auto second = rig.file(1);
        content.songsTable->selectRow(1);
        ASSERT_TRUE(rig.decoded());
        if (songPlays)
        {
            content.playKey.triggerClick();
            ASSERT_TRUE(pumpMessagesUntil([&] { return rig.player.playing.load(); }, 5000));
        }
        // The file has to be complete on disk before addRecording is told of it.
        const auto take = rig.folder.getChildFile("Take 2027-01-02 03-04-05.wav");
        ASSERT_TRUE(makeTone(take, 1.0));
        content.addRecording(take);
        ASSERT_EQ(content.rows.size(), 3u);
        ASSERT_EQ(rig.file(0), take.getFullPathName()) << "the take is listed first";
        if (songPlays)
        {
            EXPECT_EQ(content.selectedRows(), juce::StringArray(second)) << "the selection follows its song";
            EXPECT_EQ(content.model.currentSong(), second) << "the playing song is left alone";
            // The rest is about a take that was loaded and selected, which happens when the player
            // is idle.
            continue;
        }
        EXPECT_EQ(content.selectedRows(), juce::StringArray(take.getFullPathName()))
            << "the loaded take is the selected song";
        // The model keeps a selection of its own beside the table's highlight, and the two must
        // name the same song.
        EXPECT_EQ(content.model.view().selection, juce::StringArray(take.getFullPathName()));
        ASSERT_TRUE(rig.decoded());
        content.playKey.triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return rig.player.playing.load(); }, 5000));
        EXPECT_EQ(content.model.currentSong(), take.getFullPathName()) << "Play plays the take";
    }
}

// Guards against the song's name cut on the transport display of a Media window at its first width
// (820 px), where the display beside the keys is narrow: a long name is set smaller before it is cut.
TEST(RecorderTransport, ALongSongNameReadsWholeOnTheTransportDisplayAtTheWindowsFirstWidth)
{
    TransportRig rig(1);
    ASSERT_TRUE(rig.made);
    auto& content = *rig.content;
    content.setSize(820, 530);
    auto& lcd = content.lcd;
    // A display with no real width would make the check for cut texts meaningless.
    ASSERT_GT(lcd.getWidth(), 100);
    // The texts are set directly and no messages are pumped before the check, so no timer step can
    // replace them.
    lcd.time = "1:23";
    lcd.detail = "of 3:00   left 1:37";
    lcd.title = "NOW PLAYING: Hotel California - The Eagles";
    lcd.info = "REC: Master   WAV 32-bit float";
    const auto cut = TextFit::cutTexts(lcd, "player/transport-long-name");
    EXPECT_TRUE(cut.isEmpty()) << lcd.getWidth() << " px: " << cut.joinIntoString(", ");
}

// Guards against a song's name longer than the transport display's one line at the Media window's first
// width (820 px) cut with three dots even at the smallest size: it goes on to a second line.
TEST(RecorderTransport, AVeryLongSongNameOfALoadedSongReadsWholeAtTheWindowsFirstWidth)
{
    const char* names[] = {
        "Concerto for Two Violins in D Minor - Largo ma non tanto",
        "Bohemian Rhapsody (Live at Wembley Stadium 1986, Remastered 2011 Edition)",
    };
    for (const auto* name : names)
    {
        SCOPED_TRACE(name);
        // The rig makes no songs of its own, so the file with the long name is the only row.
        TransportRig rig(0);
        ASSERT_TRUE(makeTone(rig.folder.getChildFile(juce::String(name) + ".wav"), 1.0));
        auto& content = *rig.content;
        content.refreshSongs({});
        ASSERT_EQ(content.rows.size(), 1u);
        content.setSize(820, 530);
        content.songsTable->selectRow(0);
        ASSERT_TRUE(rig.decoded());
        content.playKey.triggerClick();
        // The title carries "NOW PLAYING: " in front of the name, and the display takes it over
        // some time after the click, so it is waited for.
        ASSERT_TRUE(pumpMessagesUntil([&] { return content.lcd.title.contains(name); }, 10000))
            << content.lcd.title;
        // The length keeps the two pictures apart: the names have 56 and 73 characters.
        const auto picture = "player/transport-very-long-name-" + juce::String(juce::String(name).length());
        const auto cut = TextFit::cutTexts(content.lcd, picture);
        TextFit::cutTexts(content, picture + "-window");
        EXPECT_TRUE(cut.isEmpty()) << content.lcd.getWidth() << " px: " << cut.joinIntoString(", ");
    }
}
