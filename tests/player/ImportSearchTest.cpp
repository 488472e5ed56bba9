/*
 * Runs ImportSearch over playlist files, music library files and folders, and checks what it
 * reports and that it leaves the model alone. A search starts on the message thread, works on a
 * background task and hands its result to a callback, which runs only while the test pumps
 * messages. TaskHold stops the task at a chosen step, so a test can look at the model or cancel in
 * the middle of a search. SearchRig holds the player model and the folders, and its state() gives
 * the record in memory and on disk for comparison. Found tasks enter the library only through
 * startImport().
 */
#include <gtest/gtest.h>

#include "engine/RetroPlayer.h"
#include "player/ImportSearch.h"
#include "player/Library.h"
#include "player/PlayerModel.h"
#include "player/PlayerWork.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "support/TaskHold.h"

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <optional>

namespace
{
/** A player model on an empty Player folder of a temporary home, no window, and a folder of songs
    outside it. The songs are small files of a media extension: the search looks at names and sizes,
    never into a file. */
struct SearchRig
{
    // The members are already built here, so the temporary home and data folder are in force
    // before the model opens. The empty playlist "Big" takes that name, so importing a file called
    // Big has to choose another.
    SearchRig()
    {
        folder = home.music().getChildFile("Player");
        folder.createDirectory();
        outside.createDirectory();
        model.open(folder);
        model.library().playlists.push_back({"Big", {}});
        model.save();
    }
    // A test's TaskHold is declared after the rig and so is destroyed before it. Clearing the hook
    // keeps it from being called during the teardown of the model.
    ~SearchRig() { search().backgroundTask().betweenSteps = nullptr; }

    PlayerLib::ImportSearch& search() { return model.work().importSearch(); }

    /** `count` songs of growing sizes in `where`, their full paths in order. */
    juce::StringArray makeSongs(const juce::File& where, int count)
    {
        where.createDirectory();
        juce::StringArray paths;
        for (int i = 0; i < count; ++i)
        {
            // The padding makes the order of names equal to the order of numbers: "Song 00009"
            // sorts before "Song 00010".
            const auto song = where.getChildFile("Song " + juce::String(i).paddedLeft('0', 5) + ".wav");
            // Sizes run from 1 to 7 bytes and start over, so song 6 has 7 bytes and song 7 has 1.
            // For 2000 songs that makes 7995 bytes in all.
            juce::MemoryBlock bytes((size_t) (i % 7 + 1), true);
            song.replaceWithData(bytes.getData(), bytes.getSize());
            paths.add(song.getFullPathName());
            // Adds up over every call, so it equals the size of one list only if makeSongs() ran
            // once on this rig.
            songBytes += (juce::int64) bytes.getSize();
        }
        return paths;
    }

    /** The record as it is and as it is stored. */
    std::pair<juce::String, juce::String> state() const
    {
        return {model.library().toJsonText(), folder.getChildFile("Library.json").loadFileAsString()};
    }

    // The order of the members matters: `data` and `outside` take their paths from `home`, and
    // `model` is given the address of `player`, which therefore has to outlive it.
    TempHome home;
    ScopedEnvironment data{"XDG_DATA_HOME", home.file(".local/share").getFullPathName().toRawUTF8()};
    juce::File folder;
    juce::File outside = home.file("Elsewhere");
    juce::int64 songBytes = 0;
    RetroPlayer player;
    PlayerLib::PlayerModel model{&player};
};

/** Posts messages that each count themselves, then delivers every posted message. */
int deliverPostedWork(int count)
{
    // Shared with the messages, so one delivered after this function has returned still has a
    // valid counter.
    auto delivered = std::make_shared<int>(0);
    for (int i = 0; i < count; ++i)
        juce::MessageManager::callAsync([delivered] { ++*delivered; });
    pumpPostedMessages();
    return *delivered;
}
} // namespace

TEST(ImportSearch, ALongPlaylistIsReadOnItsTaskWhileTheMessageLoopRunsAndTheModelWaitsForTheEnd)
{
    SearchRig rig;
    const auto songs = rig.makeSongs(rig.outside, 2000);
    juce::MemoryOutputStream text;
    text << "#EXTM3U\n";
    // With the header and the missing song this makes 2 + 2000 * 3 = 6002 lines, so a hold at 3000
    // falls near the middle.
    for (const auto& song : songs)
        text << "#EXTINF:0,a song\n" << song << "\n" << song << "\n"; // each twice: taken once
    text << "/nowhere/missing.wav\n";
    const auto playlist = rig.outside.getChildFile("Big.m3u8");
    ASSERT_TRUE(playlist.replaceWithData(text.getData(), text.getDataSize()));
    const auto before = rig.state();

    TaskHold hold(3000); // half way through the lines
    rig.search().backgroundTask().betweenSteps = hold.step();
    // Stays empty until the callback runs, which makes it the sign that the search has ended. The
    // callback refers to it, so the test has to wait for that end before leaving.
    std::optional<PlayerLib::ImportSearch::Found> told;
    ASSERT_TRUE(rig.search().findInPlaylistFile(playlist, false,
                                                [&](const PlayerLib::ImportSearch::Found& f) { told = f; }));
    EXPECT_FALSE(rig.search().findInPlaylistFile(playlist, false, {})) << "one search at a time";
    // From here until the release the task stands still, so the checks between cannot race with
    // it.
    ASSERT_TRUE(hold.reached.wait(20000));

    // The task holds inside its reading: the message loop delivers other work meanwhile, and nothing
    // of the model has changed.
    EXPECT_EQ(deliverPostedWork(25), 25);
    EXPECT_FALSE(told.has_value());
    EXPECT_TRUE(rig.search().isBusy());
    const auto progress = rig.search().backgroundTask().progress();
    EXPECT_GT(progress, 0.2f);
    EXPECT_LT(progress, 0.9f);
    EXPECT_EQ(rig.state(), before);

    hold.release.signal();
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 60000));
    EXPECT_FALSE(told->cancelled);
    EXPECT_TRUE(told->error.isEmpty());
    EXPECT_FLOAT_EQ(rig.search().backgroundTask().progress(), 1.0f);
    ASSERT_EQ(told->tasks.size(), (size_t) songs.size());
    EXPECT_EQ(told->bytes, rig.songBytes);
    // The tasks keep the order of the file. The second mention of each song and the missing file
    // are dropped without an error.
    for (size_t i = 0; i < told->tasks.size(); ++i)
    {
        EXPECT_EQ(told->tasks[i].path, songs[(int) i]);
        EXPECT_EQ(told->tasks[i].playlist, "Big 2") << "a playlist of that name is there already";
    }
    EXPECT_EQ(rig.state(), before) << "what was found waits for the user's confirmation";

    // Confirmed, it enters the library in one step on the message thread.
    ASSERT_TRUE(rig.model.work().startImport(told->tasks, false));
    // No messages are pumped between the import and this lookup, so startImport() has to have
    // finished the work when it returns.
    const auto* big = PlayerLib::findPlaylist(rig.model.library(), "Big 2");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->items, songs);
    EXPECT_EQ(rig.model.library().songs.size(), (size_t) songs.size());
}

TEST(ImportSearch, ACancelledSearchBringsNothingAndLeavesTheLibraryAsItWas)
{
    SearchRig rig;
    // Two levels down, so the search that starts from `outside` finds the songs only if it
    // descends into subfolders.
    const auto songs = rig.makeSongs(rig.outside.getChildFile("Deep/Deeper"), 600);
    juce::MemoryOutputStream xml;
    xml << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Tracks</key><dict>";
    for (int i = 0; i < songs.size(); ++i)
        xml << "<key>" << i << "</key><dict><key>Location</key><string>file://"
            << juce::URL::addEscapeChars(songs[i], false).replace("%2f", "/").replace("%2F", "/")
            << "</string></dict>";
    xml << "</dict><key>Playlists</key><array><dict><key>Name</key><string>Everything</string>"
        << "<key>Playlist Items</key><array>";
    // The playlist names its songs by the track numbers used as keys above, so the reader has to
    // join the two parts.
    for (int i = 0; i < songs.size(); ++i)
        xml << "<dict><key>Track ID</key><integer>" << i << "</integer></dict>";
    xml << "</array></dict></array></dict></plist>";
    const auto library = rig.outside.getChildFile("Library.xml");
    ASSERT_TRUE(library.replaceWithData(xml.getData(), xml.getDataSize()));

    struct Case
    {
        const char* what;
        // Wraps the two ways to start a search, so both go through the same checks.
        std::function<bool(PlayerLib::ImportSearch&, PlayerLib::ImportSearch::Done)> begin;
        // Must be less than the steps a full search takes, or the hold is never reached and the
        // wait for it times out.
        int holdAt;
    };
    const juce::StringArray folders{rig.outside.getFullPathName()};
    const std::vector<Case> cases{
        {"music library", [&](auto& s, auto done) { return s.findInPlaylistFile(library, true, done); }, 300},
        {"folders", [&](auto& s, auto done) { return s.findInPaths(folders, {}, true, done); }, 300},
    };
    // Each once to the end, so the cancel below is known to stop a search that would find songs.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<PlayerLib::ImportSearch::Found> told;
        ASSERT_TRUE(c.begin(rig.search(), [&](const auto& f) { told = f; }));
        ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 60000));
        EXPECT_EQ(told->tasks.size(), (size_t) songs.size());
    }

    const auto before = rig.state();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TaskHold hold(c.holdAt);
        rig.search().backgroundTask().betweenSteps = hold.step();
        std::optional<PlayerLib::ImportSearch::Found> told;
        ASSERT_TRUE(c.begin(rig.search(), [&](const auto& f) { told = f; }));
        ASSERT_TRUE(hold.reached.wait(20000));
        // Cancelled while the task is still held. With the release first, the search could run to
        // its end before the cancel arrived.
        rig.search().cancel();
        hold.release.signal();
        // A cancelled search still calls its callback, so a caller can wait for the end in the
        // same way.
        ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 60000));
        EXPECT_TRUE(told->cancelled);
        EXPECT_TRUE(told->tasks.empty());
        EXPECT_EQ(told->bytes, 0);
        // Held at step 300, the task may take at most 4 more steps, far fewer than the 600 songs
        // would need.
        EXPECT_LT(hold.steps.load(), c.holdAt + 5) << "the search stopped at its next step";
        EXPECT_EQ(rig.state(), before);
        EXPECT_FALSE(rig.search().isBusy());
        // The hold is destroyed at the end of this round, so the hook has to go first.
        rig.search().backgroundTask().betweenSteps = nullptr;
    }
}

// Guards against a refused or broken file ending as a silent "nothing found", and against one that is
// not a file at all holding the search.
TEST(ImportSearch, ABrokenOrRefusedFileSaysWhyNamingItAndChangesNothing)
{
    SearchRig rig;
    rig.makeSongs(rig.outside, 3);
    const auto pipe = rig.outside.getChildFile("Pipe.m3u");
    // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
    // search that simply opened it would run into the time limit below.
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folderNamedLikeAList = rig.outside.getChildFile("Folder.m3u8");
    folderNamedLikeAList.createDirectory();
    // This one breaks off with its elements unclosed, while the next is well-formed XML without
    // the contents of a music library. Each has to give its own reason.
    const auto malformed = rig.outside.getChildFile("Broken.xml");
    malformed.replaceWithText("<plist><dict><key>Playlists</key><array><dict>");
    const auto notALibrary = rig.outside.getChildFile("Other.xml");
    notALibrary.replaceWithText("<plist><array/></plist>");
    struct Case
    {
        juce::File file;
        bool musicLibrary;
        // A part of the message to look for, compared without regard to case.
        const char* why;
    };
    const auto before = rig.state();
    for (const auto& c : {Case{pipe, false, "a pipe"}, Case{folderNamedLikeAList, false, "a folder"},
                          Case{rig.outside.getChildFile("Missing.m3u"), false, "does not exist"},
                          Case{malformed, true, "XML"}, Case{notALibrary, true, "not a music library"},
                          Case{pipe, true, "a pipe"}})
    {
        SCOPED_TRACE(c.file.getFileName().toStdString());
        std::optional<PlayerLib::ImportSearch::Found> told;
        // The search starts even for a file it will refuse: the refusal comes through the
        // callback, not the return value.
        ASSERT_TRUE(
            rig.search().findInPlaylistFile(c.file, c.musicLibrary, [&](const auto& f) { told = f; }));
        ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 20000));
        EXPECT_FALSE(told->cancelled);
        EXPECT_TRUE(told->tasks.empty());
        EXPECT_TRUE(told->error.contains(c.file.getFullPathName())) << told->error;
        EXPECT_TRUE(told->error.containsIgnoreCase(c.why)) << told->error;
        EXPECT_EQ(rig.state(), before);
    }
}

TEST(ImportSearch, FoldersAreSortedOutAsTheTasksForPathsAreWithTheirSize)
{
    SearchRig rig;
    const auto live = rig.makeSongs(rig.outside.getChildFile("Live"), 40);
    rig.makeSongs(rig.outside.getChildFile("Live/Encore"), 10);
    // Neither this hidden file nor the text file may turn up as a task, though the hidden one has
    // a media extension.
    rig.outside.getChildFile("Live/.hidden.wav").replaceWithText("x");
    rig.outside.getChildFile("Live/notes.txt").replaceWithText("x");
    // A folder, a song that also lies in that folder, and a path that does not exist, which adds
    // no task and no error.
    const juce::StringArray paths{rig.outside.getChildFile("Live").getFullPathName(), live[3],
                                  rig.outside.getChildFile("Nothing here").getFullPathName()};
    std::optional<PlayerLib::ImportSearch::Found> told;
    ASSERT_TRUE(rig.search().findInPaths(paths, {}, true, [&](const auto& f) { told = f; }));
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.has_value(); }, 20000));
    // Asks the model for the same paths directly; the background search has to agree with it task
    // by task.
    const auto expected = rig.model.work().tasksFor(paths, {}, true);
    ASSERT_EQ(told->tasks.size(), 51u) << "the 50 songs of the folder, then the single file";
    ASSERT_EQ(told->tasks.size(), expected.size());
    juce::int64 bytes = 0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(told->tasks[i].path, expected[i].path);
        EXPECT_EQ(told->tasks[i].playlist, expected[i].playlist);
        // live[3] is in the list twice and counts twice: 155 bytes for the 40 songs, 34 for the 10
        // and 4 for the repeat make 193. The rig's own total would be 4 short.
        bytes += juce::File(expected[i].path).getSize();
    }
    EXPECT_EQ(told->tasks.front().playlist, "Live");
    // A song named by itself belongs to no playlist, while those found through the folder take the
    // folder's name.
    EXPECT_EQ(told->tasks.back().playlist, "");
    EXPECT_EQ(told->bytes, bytes);
}
