/*
 * Drives the player model without a window: its library record, undo history, play queue,
 * transport controls and what it tells its listeners. Most tests build a ModelRig, which writes
 * short songs, opens the model on their folder and stands in for the engine by rendering the
 * player's blocks itself. Decoding finishes in the background, so a test pumps messages until the
 * stream is read, renders frames, then calls the model's step to let it react. Results are checked
 * in memory, in a copy of the record read again from disk, and in the counts and texts a Heard
 * listener collects.
 */
#include <gtest/gtest.h>

#include "engine/RetroPlayer.h"
#include "player/Library.h"
#include "player/PlayerModel.h"
#include "player/PlayerView.h"
#include "support/PlayerDecoded.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/TestAudio.h"

#include <algorithm>
#include <functional>
#include <set>

namespace
{
// Files are written and rendered at this one rate, so a rendered frame is a frame of the song:
// 9600 frames are 0.2 seconds of it.
constexpr double rate = 48000.0;

/** A media model on a Player folder in a temporary home that holds `songs` sine files of `seconds`,
    with a player of its own that the test renders as the engine would; `texts` translates what the
    model says. */
struct ModelRig
{
    explicit ModelRig(int songs, double seconds = 0.25, EngineText texts = {})
        : model(&player, std::move(texts))
    {
        // The songs must be in the folder before open, which is what enters them into the library.
        folder = home.music().getChildFile("Player");
        folder.createDirectory();
        // writeWav stands before `made` in the condition, so the remaining songs are still written
        // after a failure, while a single failure keeps `made` false.
        for (int i = 0; i < songs; ++i)
            made = writeWav(folder.getChildFile("Song " + juce::String(i + 1) + ".wav"),
                            sineAfterSilence((int) (seconds * rate), rate, 750.0, 0), rate) &&
                   made;
        model.open(folder);
    }

    juce::String file(int i) const
    {
        // Indices start at 0 and names at 1: file(0) is "Song 1.wav".
        return folder.getChildFile("Song " + juce::String(i + 1) + ".wav").getFullPathName();
    }
    // Goes through the model's own key for the path. `at` throws when the song has no entry, so a
    // wrong key fails the test instead of reading as zero plays.
    int plays(int i) const { return model.library().songs.at(model.keyFor(file(i))).plays; }

    /** Waits until the loaded stream has decoded its last frame. */
    bool decoded()
    {
        return pumpMessagesUntil([&] { return decodedToTheEnd(player); }, 10000);
    }

    /** Plays the player's block for `samples` frames, as the engine would. */
    void render(int samples)
    {
        // The last block is cut to what is left, so the position lands exactly: 9600 frames are 18
        // blocks of 512 and one of 384.
        std::vector<float> left(512), right(512);
        for (int done = 0; done < samples; done += 512)
            player.render(left.data(), right.data(), std::min(512, samples - done), rate);
    }

    /** Plays the player's block until it stops by itself at the song's end. */
    bool renderToEnd()
    {
        // The bound of 10000 blocks, about 107 seconds of sound, turns a song that does not stop
        // into a false result instead of a hang.
        std::vector<float> left(512), right(512);
        for (int i = 0; i < 10000 && player.playing.load(); ++i)
            player.render(left.data(), right.data(), 512, rate);
        return !player.playing.load();
    }

    /** The record as a fresh model reads it back from "Library.json". */
    PlayerLib::Library stored() const
    {
        PlayerLib::Library library;
        library.load(folder);
        return library;
    }

    // The order of the members matters: the model holds a pointer to the player, so the player is
    // declared before it and destroyed after it, and the temporary home outlives both.
    TempHome home;
    juce::File folder;
    bool made = true;
    RetroPlayer player;
    PlayerLib::PlayerModel model;
};

/** Counts what the model told its listeners. */
struct Heard : PlayerLib::PlayerModel::Listener
{
    void libraryChanged() override { ++library; }
    void transportChanged() override { ++transport; }
    void lyricsShownChanged() override { ++lyrics; }
    // Keeps repeats and their order, so a text said twice shows up as two entries.
    void transportSaid(const juce::String& text) override { said.add(text); }
    int library = 0, transport = 0, lyrics = 0;
    juce::StringArray said;
};
} // namespace

TEST(PlayerModel, OpeningReadsTheFolderMakesTheKaraokePlaylistAndDropsUnfinishedCopies)
{
    TempHome home;
    const auto folder = home.music().getChildFile("Player");
    folder.createDirectory();
    // The kind of file an interrupted copy leaves: hidden by its leading dot, with ".part" after
    // the real name.
    folder.getChildFile(".copy.wav.part").replaceWithText("cut off");
    RetroPlayer player;
    PlayerLib::PlayerModel model(&player);
    Heard heard;
    model.addListener(&heard);
    model.open(folder);
    // The listener is declared after the model and so is destroyed before it; it has to be removed
    // while it still exists. The other tests do the same.
    model.removeListener(&heard);

    EXPECT_TRUE(model.isOpen());
    EXPECT_FALSE(folder.getChildFile(".copy.wav.part").exists());
    ASSERT_NE(PlayerLib::findPlaylist(model.library(), "Karaoke"), nullptr);
    PlayerLib::Library stored;
    stored.load(folder);
    EXPECT_NE(PlayerLib::findPlaylist(stored, "Karaoke"), nullptr) << "and written";
    // Opening does several things to the record but reports them to the listeners as one change.
    EXPECT_EQ(heard.library, 1);
}

// Guards against the LYRICS switch being each view's own: the model holds whether the lyrics show, and
// every view hears each change of it once, from whichever view made it.
TEST(PlayerModel, WhetherTheLyricsShowIsTheModelsAndEachChangeIsHeardOnce)
{
    // Made without a player: whether the lyrics show depends neither on sound nor on an open
    // folder.
    PlayerLib::PlayerModel model;
    Heard heard, other;
    model.addListener(&heard);
    model.addListener(&other);
    EXPECT_FALSE(model.lyricsShown());
    model.setLyricsShown(true);
    EXPECT_TRUE(model.lyricsShown());
    model.setLyricsShown(true);
    EXPECT_EQ(heard.lyrics, 1) << "showing them again changes nothing";
    model.setLyricsShown(false);
    EXPECT_FALSE(model.lyricsShown());
    EXPECT_EQ(heard.lyrics, 2);
    EXPECT_EQ(other.lyrics, 2);
    // Counts cannot go below zero, so a sum of 0 proves that neither of the other two calls came.
    EXPECT_EQ(heard.transport + heard.library, 0);
    model.removeListener(&other);
    model.removeListener(&heard);
}

TEST(PlayerModel, LibraryEditsChangeTheRecordWriteItAndTellTheListeners)
{
    // One row per edit: what it returns, the key it puts first in the order (empty: the order stays),
    // the playlist after it and the undo steps it leaves.
    struct Case
    {
        const char* what;
        std::function<int(ModelRig&)> edit;
        // The edit's own return value: 1 or 0 for addRecording's yes or no, and for addToPlaylist
        // the number of songs that joined, or -1 if there is no such playlist.
        int result;
        juce::String front;
        juce::StringArray roadTrip;
        int undoSteps;
    };
    const Case cases[] = {
        {"a recording joins at the front",
         [](ModelRig& r)
         {
             // Written after the model was opened, so it can only get into the order through
             // addRecording.
             writeWav(r.folder.getChildFile("Take 1.wav"), sineAfterSilence(4800, rate, 750.0, 0), rate);
             return (int) r.model.addRecording(r.folder.getChildFile("Take 1.wav"));
         },
         1,
         "Take 1.wav",
         {},
         0},
        {"a removed song that comes back as a recording is listed again",
         [](ModelRig& r)
         {
             // Puts the record into the state of a song the user removed: named in `removed` and
             // gone from `order`, with its file still in the folder.
             r.model.library().removed.add("Song 2.wav");
             r.model.library().order.removeString("Song 2.wav");
             return (int) r.model.addRecording(r.folder.getChildFile("Song 2.wav"));
         },
         1,
         "Song 2.wav",
         {},
         0},
        {"a recording that is not there changes nothing",
         [](ModelRig& r) { return (int) r.model.addRecording(r.folder.getChildFile("Take 9.wav")); },
         0,
         {},
         {},
         0},
        {"songs join a playlist once each, after an undo step",
         [](ModelRig& r)
         {
             // "Song 2.wav" is already in the playlist and file(0) is passed twice, so of the
             // three paths one joins, at the end.
             r.model.library().playlists.push_back({"Road Trip", {"Song 2.wav"}});
             return r.model.addToPlaylist("Road Trip", {r.file(0), r.file(1), r.file(0)}, "Add to Playlist");
         },
         1,
         {},
         {"Song 2.wav", "Song 1.wav"},
         1},
        {"no such playlist: nothing, and no undo step",
         [](ModelRig& r) { return r.model.addToPlaylist("Road Trip", {r.file(0)}, "Add to Playlist"); },
         -1,
         {},
         {},
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row gets a new rig, since the edits change the files and the record.
        ModelRig rig(2);
        ASSERT_TRUE(rig.made);
        const auto before = rig.model.library().order;
        ASSERT_EQ(before.size(), 2) << "the folder's songs are in the library once it is open";
        // Attached after the rig has opened the folder, so that the report of the opening is not
        // counted.
        Heard heard;
        rig.model.addListener(&heard);
        EXPECT_EQ(c.edit(rig), c.result);
        rig.model.removeListener(&heard);
        const auto order = rig.model.library().order;
        if (c.front.isEmpty())
            EXPECT_EQ(order, before);
        else
        {
            EXPECT_EQ(order[0], c.front);
            // A take is new and makes three songs; "Song 2.wav" was there before and must not be
            // listed twice.
            EXPECT_EQ(order.size(), 2 + (c.front.startsWith("Take") ? 1 : 0));
        }
        // Compared for every row: even an edit that changes nothing must leave the file and the
        // memory in agreement.
        const auto stored = rig.stored();
        EXPECT_EQ(stored.order, order) << "the record was written";
        // In the rows that make no playlist the lookup must find nothing, and the expected list is
        // empty.
        if (const auto* trip = PlayerLib::findPlaylist(stored, "Road Trip"))
            EXPECT_EQ(trip->items, c.roadTrip);
        else
            EXPECT_TRUE(c.roadTrip.isEmpty());
        EXPECT_EQ(rig.model.undoSteps(), c.undoSteps);
        // The one edit of each successful row is told once; results of 0 and -1 must stay silent.
        EXPECT_EQ(heard.library, c.result == 1 ? 1 : 0);
    }
}

TEST(PlayerModel, UndoAndRedoPutTheRecordBackAndANewEditDropsTheRedoSteps)
{
    ModelRig rig(3);
    ASSERT_TRUE(rig.made);
    const auto before = rig.model.library().order;
    // The step stores the record as it stands, so it has to be pushed before the edit; pushed
    // afterwards, an undo would bring back the moved order.
    rig.model.pushUndo("Move", false);
    PlayerLib::moveKeys(rig.model.library().order, {"Song 3.wav"}, "Song 1.wav");
    rig.model.save();
    const auto moved = rig.model.library().order;
    // Without a real move, the comparisons after undo and redo would hold for any behaviour.
    ASSERT_NE(moved, before);

    juce::String label;
    ASSERT_TRUE(rig.model.undo(label));
    EXPECT_EQ(label, "Move");
    EXPECT_EQ(rig.model.library().order, before);
    EXPECT_EQ(rig.stored().order, before) << "an undo step is written at once";
    EXPECT_EQ(rig.model.redoLabel(), "Move");
    ASSERT_TRUE(rig.model.redo(label));
    EXPECT_EQ(rig.model.library().order, moved);
    EXPECT_FALSE(rig.model.redo(label)) << "nothing left to redo";

    // Puts a step back on the redo side, so that the next push has something to drop.
    ASSERT_TRUE(rig.model.undo(label));
    rig.model.pushUndo("Remove from Library", false);
    EXPECT_EQ(rig.model.redoSteps(), 0) << "a new edit drops the redo steps";

    // Empties the history, which still holds the last pushed step, so that the labels below can be
    // counted from 1.
    rig.model.clearUndoHistory();
    for (int i = 1; i <= 60; ++i)
        rig.model.pushUndo("Step " + juce::String(i), false);
    // Of 60 steps the last 50 stay, "Step 11" to "Step 60".
    EXPECT_EQ(rig.model.undoSteps(), (int) PlayerLib::PlayerModel::maxUndoSteps);
    EXPECT_EQ(rig.model.oldestUndoLabel(), "Step 11") << "the oldest steps go";
    EXPECT_EQ(rig.model.undoLabel(), "Step 60");
}

TEST(PlayerModel, PlayPauseStartsTheFirstSongWithNoListAndAResumeCountsNoSecondPlay)
{
    // Guards against a player that only a Media window can start: the model plays from its own queue.
    ModelRig rig(2);
    ASSERT_TRUE(rig.made);
    const auto queue = rig.model.queue();
    ASSERT_EQ(queue.size(), 2) << "with no view the library's order";
    Heard heard;
    rig.model.addListener(&heard);
    rig.model.playPause();
    EXPECT_EQ(rig.model.currentSong(), queue[0]) << "the library's first song";
    EXPECT_TRUE(rig.model.isSongLoaded());
    EXPECT_TRUE(rig.model.isPlaying());
    // Which of the two files comes first is the library's choice, so it is looked up and not
    // assumed.
    const auto first = queue[0] == rig.file(0) ? 0 : 1, second = 1 - first;
    EXPECT_EQ(rig.plays(first), 1);
    EXPECT_EQ(rig.stored().songs.at(rig.model.keyFor(queue[0])).plays, 1) << "the play is written";
    // A lower bound, because starting a song may be told in more than one call.
    EXPECT_GE(heard.transport, 1);

    rig.model.playPause();
    EXPECT_FALSE(rig.model.isPlaying());
    EXPECT_TRUE(rig.model.isPaused());
    rig.model.playPause();
    EXPECT_TRUE(rig.model.isPlaying());
    EXPECT_EQ(rig.plays(first), 1) << "a resume counts no play";

    // The controls go by index: 0 Previous, 1 Play or Pause, 2 Stop, 3 Record, 4 Next, 5 Loop, 6
    // Shuffle, 7 and 8 back and forward five seconds. The result says whether the model handles
    // that index, not whether anything changed.
    EXPECT_TRUE(rig.model.runControl(2));
    EXPECT_FALSE(rig.model.isPlaying()) << "Stop stops";
    // Next after a Stop also starts the song it moves to, which is why that song counts a play.
    EXPECT_TRUE(rig.model.runControl(4));
    EXPECT_EQ(rig.model.currentSong(), queue[1]) << "Next";
    EXPECT_EQ(rig.plays(second), 1);
    // Handled, hence true, although there is no later song to go to.
    EXPECT_TRUE(rig.model.runControl(4));
    EXPECT_EQ(rig.model.currentSong(), queue[1]) << "no wrap at the end";
    EXPECT_TRUE(rig.model.runControl(0));
    EXPECT_EQ(rig.model.currentSong(), queue[0]) << "Previous";
    EXPECT_FALSE(rig.model.runControl(3)) << "Record needs the window";
    rig.model.removeListener(&heard);
}

TEST(PlayerModel, AtASongsEndLoopPlaysItAgainAndWithoutLoopTheNextSongFollows)
{
    ModelRig rig(2);
    ASSERT_TRUE(rig.made);
    EXPECT_TRUE(rig.model.runControl(5));
    EXPECT_TRUE(rig.model.loop());
    EXPECT_TRUE(rig.stored().loop) << "Loop is kept in the library";
    // Fixes the order, so that file(1) is known to follow file(0).
    rig.model.setQueue({rig.file(0), rig.file(1)});

    rig.model.loadSong(rig.file(0), true);
    // Everything must be decoded before rendering, so that playback runs over the whole song and
    // stops at its real end.
    ASSERT_TRUE(rig.decoded());
    rig.model.tick();
    ASSERT_TRUE(rig.renderToEnd());
    // followTransport returns what this one step did, so the restart is seen here directly and not
    // just by its effect.
    EXPECT_EQ(rig.model.followTransport(), PlayerLib::PlayerModel::Step::looped);
    EXPECT_TRUE(rig.player.playing.load()) << "the song starts again";
    EXPECT_EQ(rig.model.currentSong(), rig.file(0));
    EXPECT_EQ(rig.plays(0), 1) << "a loop counts no play";

    // The song that the loop restarted is played out once more, this time with nothing to hold the
    // model on it.
    rig.model.setLoop(false);
    ASSERT_TRUE(rig.renderToEnd());
    // tick runs the model's regular step, which moves on to the next song after an end.
    rig.model.tick();
    EXPECT_EQ(rig.model.currentSong(), rig.file(1)) << "the next song follows";
    EXPECT_TRUE(rig.model.isPlaying());
}

TEST(PlayerModel, ShufflePicksAnotherSongOfTheQueueAndAViewsQueueReplacesTheLibrarysOrder)
{
    ModelRig rig(4);
    ASSERT_TRUE(rig.made);
    // Leaves out two songs and runs against the numbering, so the results below can only come from
    // this queue.
    rig.model.setQueue({rig.file(3), rig.file(1)});
    rig.model.loadSong(rig.file(3), false);
    EXPECT_EQ(rig.model.relativeSong(1), rig.file(1)) << "the view's order";
    // The current song is first in the queue: there is none before it, and the list does not wrap
    // round.
    EXPECT_EQ(rig.model.relativeSong(-1), juce::String());

    rig.model.setQueue({rig.file(0), rig.file(1), rig.file(2), rig.file(3)});
    rig.model.runControl(6);
    ASSERT_TRUE(rig.model.shuffle());
    std::set<juce::String> picked;
    // With an even choice among three songs, the chance that one fails to turn up in 200 draws is
    // about 2 in 10^35, so the count below does not fail by chance.
    for (int i = 0; i < 200; ++i)
    {
        const auto next = rig.model.relativeSong(1);
        EXPECT_NE(next, rig.file(3)) << "never the current song";
        picked.insert(next);
    }
    EXPECT_EQ(picked.size(), 3u) << "every other song comes up";
}

TEST(PlayerModel, ASeekBeforeTheSongIsReadWaitsForItsLengthAndForgettingTheSongUnloadsIt)
{
    // At a length of one second, half the song and half a second are the same point, so 0.5 fits
    // both the request and the position checked below.
    ModelRig rig(2, 1.0);
    ASSERT_TRUE(rig.made);
    rig.model.playFrom(rig.file(1), 0.5);
    // The length is not known yet, so the request is kept and can be read back.
    EXPECT_DOUBLE_EQ(rig.model.waitingSeek(), 0.5);
    // The condition has to make the step itself, since seekDone is the result of the single call
    // that carries out the seek and would be missed by a later look.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return rig.model.followTransport() == PlayerLib::PlayerModel::Step::seekDone; }, 10000));
    // A negative value means that no seek is waiting; 0 would be a valid place to go.
    EXPECT_LT(rig.model.waitingSeek(), 0.0);
    EXPECT_TRUE(rig.model.isPlaying());
    EXPECT_NEAR(rig.model.position(), 0.5, 0.02);

    rig.model.forgetSong(rig.file(1));
    EXPECT_TRUE(rig.model.currentSong().isEmpty());
    EXPECT_FALSE(rig.model.isSongLoaded());
    // The player lets go of the stream too, so it cannot go on sounding a song the model no longer
    // has.
    EXPECT_EQ(rig.player.stream, nullptr);
}

// Guards against a transport whose result depends on who runs it: every key command, learned control and
// view key reaches these controls, so which song plays, where it stands, the Loop and Shuffle choices and
// what the user is told are the model's alone, in the language it was handed.
TEST(PlayerModel, EachTransportControlGivesTheModelsSongPositionChoicesAndText)
{
    enum class At
    {
        start,    // at the song's first frame
        kept,     // where it stood before the control
        fiveBack, // five seconds before where it stood, clamped to the start
        fiveOn    // five seconds after where it stood, clamped to the song's last frame
    };
    struct Case
    {
        const char* what;
        // Brings the rig into the starting state; what it causes is not part of what the row
        // checks.
        std::function<void(ModelRig&)> before;
        int control;
        // What runControl must return: true even for a handled control that has nothing to do,
        // such as Next on the last song.
        bool ran;
        int song; // the current song afterwards, -1 for none
        bool playing, paused;
        At at;
        const char* said; // nullptr: nothing
        int plays;        // of the current song afterwards
    };
    // The first song played for a fifth of a second, so a position that is kept is not the start.
    const auto playFirst = [](ModelRig& r)
    {
        r.model.loadSong(r.file(0), true);
        ASSERT_TRUE(r.decoded());
        r.render(9600);
    };
    const auto playLast = [](ModelRig& r)
    {
        r.model.loadSong(r.file(2), true);
        ASSERT_TRUE(r.decoded());
        r.render(9600);
    };
    // Songs are named by their place in the queue, 0 to 2. Texts stand in brackets because the
    // rig's translation adds them, which shows that the model passes its texts through it.
    const Case cases[] = {
        {"Play with nothing loaded or selected plays the list's first song", [](ModelRig&) {}, 1, true, 0,
         true, false, At::start, nullptr, 1},
        {"Play with a song selected plays that song",
         [](ModelRig& r) {
             // Of two selected songs, the first one plays.
             r.model.view().selection = {r.file(1), r.file(2)};
         },
         1, true, 1, true, false, At::start, nullptr, 1},
        {"Play on the playing song pauses it where it is", playFirst, 1, true, 0, false, true, At::kept,
         "[Paused]", 1},
        {"Play with another song selected while one plays switches to it",
         [&](ModelRig& r)
         {
             playFirst(r);
             // The selection differs from the playing song, and that turns Play from a pause into
             // a switch.
             r.model.view().selection = {r.file(2)};
         },
         1, true, 2, true, false, At::start, nullptr, 1},
        {"Play after a pause resumes there and counts no second play",
         [&](ModelRig& r)
         {
             playFirst(r);
             // Paused in the setup, so the control under test is the resume.
             r.model.pause();
         },
         1, true, 0, true, false, At::kept, nullptr, 1},
        {"Stop while playing keeps the position", playFirst, 2, true, 0, false, false, At::kept, nullptr, 1},
        {"Stop while stopped goes back to the start",
         [&](ModelRig& r)
         {
             playFirst(r);
             // This first stop keeps the position; the control is the second one, and that goes
             // back to the start.
             r.model.stop();
         },
         2, true, 0, false, false, At::start, nullptr, 1},
        {"Next plays the next song of the list", playFirst, 4, true, 1, true, false, At::start, nullptr, 1},
        {"Next on the last song does nothing", playLast, 4, true, 2, true, false, At::kept, nullptr, 1},
        {"Previous plays the song before, however far the current one played",
         [&](ModelRig& r)
         {
             // After 0.2 seconds of the middle song, Previous must go to the song before and not
             // just back to this one's start.
             r.model.loadSong(r.file(1), true);
             ASSERT_TRUE(r.decoded());
             r.render(9600);
         },
         0, true, 0, true, false, At::start, nullptr, 1},
        {"Previous on the first song does nothing", playFirst, 0, true, 0, true, false, At::kept, nullptr, 1},
        {"Back five seconds stops at the start", playFirst, 7, true, 0, true, false, At::fiveBack, nullptr,
         1},
        {"Forward five seconds stops at the song's end", playFirst, 8, true, 0, true, false, At::fiveOn,
         nullptr, 1},
        {"Loop switches on and says so", playFirst, 5, true, 0, true, false, At::kept, "[Loop playback on]",
         1},
        {"Loop switches off and says so",
         [&](ModelRig& r)
         {
             r.model.setLoop(true);
             playFirst(r);
         },
         5, true, 0, true, false, At::kept, "[Loop playback off]", 1},
        {"Shuffle switches on and says so", playFirst, 6, true, 0, true, false, At::kept, "[Shuffle on]", 1},
        {"Record is not the model's: nothing changes", playFirst, 3, false, 0, true, false, At::kept, nullptr,
         1},
        {"An index past the nine does nothing", playFirst, 9, false, 0, true, false, At::kept, nullptr, 1},
        {"A negative index does nothing", playFirst, -1, false, 0, true, false, At::kept, nullptr, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A translation that marks every text the model is given.
        ModelRig r(3, 1.0, EngineText([](const juce::String& english) { return "[" + english + "]"; }));
        ASSERT_TRUE(r.made);
        // Set explicitly, so that the indices in the table hold whatever order the library has.
        r.model.setQueue({r.file(0), r.file(1), r.file(2)});
        c.before(r);
        // An ASSERT inside the setup lambdas leaves just the lambda, so the test has to stop here
        // by itself.
        if (::testing::Test::HasFatalFailure())
            return;
        // Length and position are taken after the setup and before the control, which may load
        // another song.
        const double length = r.player.lengthSeconds();
        const auto stood = r.player.position.load();
        // Attached after the setup, so texts caused by its own pause or Loop switch are not
        // counted.
        Heard heard;
        r.model.addListener(&heard);
        EXPECT_EQ(r.model.runControl(c.control), c.ran);
        r.model.removeListener(&heard);

        EXPECT_EQ(r.model.currentSong(), c.song < 0 ? juce::String() : r.file(c.song));
        EXPECT_EQ(r.model.isPlaying(), c.playing);
        EXPECT_EQ(r.model.isPaused(), c.paused);
        const auto at = r.player.position.load();
        switch (c.at)
        {
            case At::start:
                EXPECT_EQ(at, 0);
                break;
            case At::kept:
                EXPECT_EQ(at, stood);
                // Rules out a position that matches merely because both values are 0.
                EXPECT_GT(at, 0) << "the song had played";
                break;
            case At::fiveBack:
                // From 0.2 seconds, five back would be negative, so the position must be held at
                // 0.
                EXPECT_GT(stood, 0);
                EXPECT_EQ(at, 0);
                break;
            case At::fiveOn:
                // From 0.2 seconds, five on would pass the end of a one-second song: 1.0 * 48000 -
                // 1 gives frame 47999, the last one.
                EXPECT_EQ(at, (juce::int64)(length * rate) - 1);
                break;
        }
        // Joined, a repeated text would read "a | b" and fail; an empty result means that nothing
        // was said.
        EXPECT_EQ(heard.said.joinIntoString(" | "), juce::String(c.said != nullptr ? c.said : ""))
            << "said once, or nothing";
        if (c.song >= 0)
            EXPECT_EQ(r.plays(c.song), c.plays);
        // Checked for every row, so Loop is compared with the file both after it is switched and
        // after controls that leave it alone.
        EXPECT_EQ(r.model.loop(), r.stored().loop) << "Loop is the library's, written at once";
    }
}

// Guards against an unreadable song that only an open Media window reports: the model's own step says
// it once, in the language it was handed, with or without a window, and a song that reads says nothing.
TEST(PlayerModel, TheTransportStepSaysOnceThatASongCannotBeRead)
{
    ModelRig rig(1, 0.25, EngineText([](const juce::String& english) { return "[" + english + "]"; }));
    ASSERT_TRUE(rig.made);
    const auto bad = rig.folder.getChildFile("Broken.wav");
    // Begins like a WAV header but holds no sound, so the failure comes from reading the content.
    ASSERT_TRUE(bad.replaceWithText("RIFF this is no audio at all"));
    Heard heard;
    rig.model.addListener(&heard);

    rig.model.loadSong(rig.file(0), false);
    // The good song is read to its end before the step, so the silence below is not just a step
    // that came too early.
    ASSERT_TRUE(rig.decoded());
    rig.model.tick();
    EXPECT_TRUE(heard.said.isEmpty()) << "a song that reads says nothing";

    rig.model.loadSong(bad.getFullPathName(), true);
    // The failure shows up after loadSong has returned, so it is waited for before the model's
    // step is asked to report it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.model.loadFailed(); }, 10000));
    rig.model.tick();
    // The second step finds the same failed song and must not repeat the text.
    rig.model.tick();
    // The brackets close before the name: the phrase is translated, while the file's name and the
    // closing quote are added to it unchanged.
    EXPECT_EQ(heard.said.joinIntoString(" | "), "[Cannot read \"]Broken.wav\".") << "said once";
    rig.model.removeListener(&heard);
}
