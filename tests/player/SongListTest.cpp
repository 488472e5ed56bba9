/*
 * Checks the PlayerLib functions that work on a Library: matching it with the Player folder,
 * building and sorting the rows of a view, collecting sidebar values, moving keys, naming
 * playlists and undoing edits. Songs are stored by key, and the order and the playlists refer to
 * them by that key, so a change to one must keep the others in step. Small builders fill in just
 * the fields a test needs. Many tests run a table of cases against a fresh copy, as the functions
 * change their argument in place.
 */
#include <gtest/gtest.h>

#include "player/SongList.h"
#include "support/TempFolder.h"

namespace
{
// `number` is the row's place before sorting; sortRows goes by it for the number column, so tests
// give it in ascending order.
PlayerLib::SongRow row(const char* title, int number, double seconds = 0, juce::int64 added = 0,
                       int plays = 0)
{
    PlayerLib::SongRow r;
    r.title = title;
    r.number = number;
    r.seconds = seconds;
    r.added = added;
    r.plays = plays;
    return r;
}

// Reduces rows to their titles, so one comparison checks both which rows are there and their
// order.
juce::StringArray titles(const std::vector<PlayerLib::SongRow>& rows)
{
    juce::StringArray result;
    for (const auto& r : rows)
        result.add(r.title);
    return result;
}

// Sets the texts alone; a test that needs play counts or the edited flag sets them afterwards.
PlayerLib::SongInfo song(const char* title, const char* artist = "", const char* album = "",
                         const char* genre = "")
{
    PlayerLib::SongInfo s;
    s.title = title;
    s.artist = artist;
    s.album = album;
    s.genre = genre;
    return s;
}
} // namespace

TEST(SongListOrder, ColumnsSortNaturallyAndStablyInBothDirections)
{
    // Holds ties on purpose: "abc" and "ABC" are equal by name, "Track 10" and "abc" both last 30
    // seconds, and "Track 10" and "Track 2" both have 2 plays.
    const std::vector<PlayerLib::SongRow> built{row("Track 10", 0, 30, 5, 2), row("track 1", 1, 90, 1, 9),
                                                row("abc", 2, 30, 3, 0), row("Track 2", 3, 60, 4, 2),
                                                row("ABC", 4, 10, 2, 1)};
    struct Case
    {
        int column;
        bool forwards;
        juce::StringArray expected;
    };
    // Backwards reverses the comparison but not the ties: by name, "abc" stays before "ABC" in
    // both directions, so reversing a forward result would be wrong. Natural order puts "Track 2"
    // before "Track 10". The unknown column 42 must leave the rows as they were built.
    const Case cases[] = {
        {PlayerLib::numberColumn, true, {"Track 10", "track 1", "abc", "Track 2", "ABC"}},
        {PlayerLib::numberColumn, false, {"ABC", "Track 2", "abc", "track 1", "Track 10"}},
        {PlayerLib::nameColumn, true, {"abc", "ABC", "track 1", "Track 2", "Track 10"}},
        {PlayerLib::nameColumn, false, {"Track 10", "Track 2", "track 1", "abc", "ABC"}},
        {PlayerLib::durationColumn, false, {"track 1", "Track 2", "Track 10", "abc", "ABC"}},
        {PlayerLib::addedColumn, true, {"track 1", "ABC", "abc", "Track 2", "Track 10"}},
        {PlayerLib::playsColumn, false, {"track 1", "Track 10", "Track 2", "ABC", "abc"}},
        {42, true, {"Track 10", "track 1", "abc", "Track 2", "ABC"}},
    };
    for (const auto& c : cases)
    {
        // Starts from the built order each time, since the expected order of ties depends on it.
        auto rows = built;
        PlayerLib::sortRows(rows, c.column, c.forwards);
        EXPECT_EQ(titles(rows), c.expected) << "column " << c.column << (c.forwards ? " up" : " down");
    }
}

TEST(SongListPlayerFolder, NewFilesJoinAtTheFrontAndGoneFilesLeaveEveryList)
{
    TempFolder temp;
    temp.file("old.mp3").replaceWithText("x");
    temp.file("Song.MP3").replaceWithText("x");
    temp.file("Take 1.wav").replaceWithText("x");
    temp.file("removed.flac").replaceWithText("x");
    temp.file("notes.txt").replaceWithText("x");
    // A fixed time in the past, so the `added` value checked below can come only from the file's
    // modification time and not from the moment of the check.
    const auto time = juce::Time(2024, 3, 5, 12, 0);
    temp.file("Song.MP3").setLastModificationTime(time);

    PlayerLib::Library library;
    // A plain name is a file in the Player folder, an absolute path a song kept elsewhere.
    // "gone.mp3" has no file and must leave, but the absolute path is not judged by what this
    // folder holds.
    library.songs["old.mp3"] = song("Old");
    library.songs["gone.mp3"] = song("Gone");
    library.songs["/kept/elsewhere.mp3"] = song("Elsewhere");
    library.order = {"old.mp3", "gone.mp3", "/kept/elsewhere.mp3"};
    // This file does lie in the folder; without the `removed` list the check would bring it back
    // as a new song.
    library.removed = {"removed.flac"};
    library.playlists = {{"P", {"gone.mp3", "old.mp3", "gone.mp3"}}};

    EXPECT_TRUE(PlayerLib::checkPlayerFolder(library, temp.folder));
    EXPECT_EQ(library.songs.count("Song.MP3"), 1u) << "an upper-case extension is a media file too";
    EXPECT_EQ(library.songs["Song.MP3"].title, "Song");
    EXPECT_EQ(library.songs["Song.MP3"].added, time.toMilliseconds());
    EXPECT_EQ(library.songs.count("gone.mp3"), 0u);
    EXPECT_EQ(library.songs.count("removed.flac"), 0u);
    EXPECT_EQ(library.songs.count("notes.txt"), 0u);
    EXPECT_EQ(library.songs.count("/kept/elsewhere.mp3"), 1u);
    // Three keys, less "gone.mp3", plus the new "Song.MP3" and "Take 1.wav" make 4. With both new
    // ones in front, the song kept elsewhere ends at index 3.
    EXPECT_EQ(library.order.size(), 4);
    EXPECT_FALSE(library.order.contains("gone.mp3"));
    EXPECT_EQ(library.order[3], "/kept/elsewhere.mp3");
    EXPECT_TRUE(library.order.indexOf("Song.MP3") < library.order.indexOf("old.mp3"));
    // Both mentions of "gone.mp3" must go, not just the first.
    EXPECT_EQ(library.playlists[0].items, juce::StringArray("old.mp3"));
    EXPECT_FALSE(PlayerLib::checkPlayerFolder(library, temp.folder)) << "a second check changes nothing";
}

TEST(SongListPlayerFolder, AFolderThatCannotBeListedErasesNothing)
{
    // Guards against a missing or unreadable Player folder emptying the library.
    TempFolder temp;
    PlayerLib::Library library;
    library.songs["a.mp3"] = song("A");
    library.order = {"a.mp3"};
    library.playlists = {{"Karaoke", {"a.mp3"}}};
    // The JSON text stands for the library's saved state, so one comparison covers songs, order
    // and playlists together.
    const auto before = library.toJsonText();

    const auto notAFolder = temp.file("file-in-the-way");
    notAFolder.replaceWithText("x");
    // A folder that is absent, a plain file in its place and an empty File must all count as
    // "cannot tell", not as "no files", which would drop "a.mp3" everywhere.
    for (const auto& folder : {temp.file("missing"), notAFolder, juce::File()})
    {
        EXPECT_FALSE(PlayerLib::checkPlayerFolder(library, folder)) << folder.getFullPathName();
        EXPECT_EQ(library.toJsonText(), before);
    }
}

TEST(SongListRows, ViewsAndTheSearchFilterTheLibraryOrder)
{
    TempFolder temp;
    for (const char* name : {"a.mp3", "Take 1.wav", "clip.mp4", "Take 2.mov", "b.flac"})
        temp.file(name).replaceWithText("x");
    PlayerLib::Library library;
    library.songs["a.mp3"] = song("Alpha", "Ann", "First", "Pop");
    library.songs["Take 1.wav"] = song("Take 1");
    library.songs["clip.mp4"] = song("Clip", "Bob");
    library.songs["Take 2.mov"] = song("Take 2");
    library.songs["b.flac"] = song("Beta", "Ann", "Second", "Jazz");
    // This song has no file, and "unknown.mp3" in the order below has no song. Neither may give a
    // row, so "Missing" is absent even from the view of its artist.
    library.songs["/missing/x.mp3"] = song("Missing", "Ann");
    library.order = {"b.flac",     "a.mp3",          "Take 1.wav", "clip.mp4",
                     "Take 2.mov", "/missing/x.mp3", "unknown.mp3"};
    // The repeated clip is deliberate: a playlist may hold a song twice, and its view shows both.
    library.playlists = {{"Mix", {"clip.mp4", "a.mp3", "clip.mp4"}}};

    struct Case
    {
        int view;
        const char* key;
        const char* search;
        juce::StringArray expected;
    };
    // View keys match exactly, so "ann" finds nothing, while the search ignores case and looks
    // beyond the title: "jAZ" finds "Beta" by its genre. The search narrows the chosen view, so
    // "alp" within "Mix" gives one row. The two takes count as recordings and appear in neither
    // imported view.
    const Case cases[] = {
        {PlayerLib::allSongs, "", "", {"Beta", "Alpha", "Take 1", "Clip", "Take 2"}},
        {PlayerLib::recordings, "", "", {"Take 1", "Take 2"}},
        {PlayerLib::importedAudio, "", "", {"Beta", "Alpha"}},
        {PlayerLib::importedVideo, "", "", {"Clip"}},
        {PlayerLib::artistView, "Ann", "", {"Beta", "Alpha"}},
        {PlayerLib::artistView, "ann", "", {}},
        {PlayerLib::albumView, "Second", "", {"Beta"}},
        {PlayerLib::genreView, "Pop", "", {"Alpha"}},
        {PlayerLib::playlistView, "Mix", "", {"Clip", "Alpha", "Clip"}},
        {PlayerLib::playlistView, "Nope", "", {}},
        {PlayerLib::allSongs, "", "jAZ", {"Beta"}},
        {PlayerLib::allSongs, "", "CLIP", {"Clip"}},
        {PlayerLib::playlistView, "Mix", "alp", {"Alpha"}},
    };
    for (const auto& c : cases)
    {
        const auto rows = PlayerLib::buildRows(library, temp.folder, c.view, c.key, c.search);
        EXPECT_EQ(titles(rows), c.expected) << c.view << " " << c.key << " " << c.search;
        // Numbers count the rows of the result, not places in the library: "Alpha" is second in
        // the order but gets 0 in the "Pop" view.
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].number, (int) i);
    }
    // A row carries the full path, although the library's key for a song in the folder is just its
    // name.
    EXPECT_EQ(PlayerLib::buildRows(library, temp.folder, 0, "", "")[0].file,
              temp.file("b.flac").getFullPathName());
}

TEST(SongListSidebar, FieldValuesAreTrimmedExactAndInNaturalOrder)
{
    PlayerLib::Library library;
    // Trimming makes the first two artists one value. "ann" stays a value of its own, in line with
    // the exact match of the artist view, and an artist of blanks alone gives none.
    library.songs["1"] = song("", "  Ann  ", "Track 10");
    library.songs["2"] = song("", "Ann", "Track 2");
    library.songs["3"] = song("", "ann", "");
    library.songs["4"] = song("", "   ", "Track 2");
    EXPECT_EQ(PlayerLib::fieldValues(library, [](const auto& s) { return s.artist; }),
              juce::StringArray({"Ann", "ann"}));
    EXPECT_EQ(PlayerLib::fieldValues(library, [](const auto& s) { return s.album; }),
              juce::StringArray({"Track 2", "Track 10"}));
    EXPECT_TRUE(PlayerLib::fieldValues(library, [](const auto& s) { return s.genre; }).isEmpty());
}

TEST(SongListEdits, MovedKeysGoBeforeTheTargetOrToTheEnd)
{
    // "b" appears twice to show what happens to repeats of a moved key.
    const juce::StringArray list{"a", "b", "c", "d", "b"};
    struct Case
    {
        juce::StringArray moved;
        const char* target;
        juce::StringArray expected;
    };
    // All copies of a moved key are taken out and one is put in, so moving "b" leaves a single
    // "b". Its target is itself among the moved keys, so it lands at the end, as with the unknown
    // "zz". Several keys keep the order of `moved`, not of the list: "c" and "a" before "d" give
    // b, c, a, d, b.
    const Case cases[] = {
        {{"d"}, "a", {"d", "a", "b", "c", "b"}},  {{"a", "c"}, "", {"b", "d", "b", "a", "c"}},
        {{"b"}, "b", {"a", "c", "d", "b"}},       {{"c", "a"}, "d", {"b", "c", "a", "d", "b"}},
        {{"a"}, "zz", {"b", "c", "d", "b", "a"}},
    };
    for (const auto& c : cases)
    {
        auto worked = list;
        PlayerLib::moveKeys(worked, c.moved, c.target);
        EXPECT_EQ(worked, c.expected) << c.moved.joinIntoString(",") << " before " << c.target;
    }
}

TEST(SongListEdits, PlaylistNamesAreMadeFree)
{
    PlayerLib::Library library;
    // "Mix 2" is taken as well, so the count for "Mix" has to go on to 3. Names differing in case
    // are different names, both here and in findPlaylist. The optional last argument lists further
    // names to avoid: "New" is free in the library but becomes "New 2".
    library.playlists = {{"Mix", {}}, {"Mix 2", {}}, {"karaoke", {}}};
    EXPECT_EQ(PlayerLib::uniquePlaylistName(library, "New"), "New");
    EXPECT_EQ(PlayerLib::uniquePlaylistName(library, "Mix"), "Mix 3");
    EXPECT_EQ(PlayerLib::uniquePlaylistName(library, "Karaoke"), "Karaoke");
    EXPECT_EQ(PlayerLib::uniquePlaylistName(library, "New", {"New"}), "New 2");
    EXPECT_NE(PlayerLib::findPlaylist(library, "karaoke"), nullptr);
    EXPECT_EQ(PlayerLib::findPlaylist(library, "Karaoke"), nullptr);
}

TEST(SongListUndo, OnlySongInfoStepsTakeTextsBackAndPlayCountsNeverGoBack)
{
    PlayerLib::Library library;
    library.songs["a.mp3"] = song("Old title");
    library.songs["a.mp3"].plays = 2;
    library.order = {"a.mp3"};
    // Both snapshots are taken of the same state, before the edits, and differ in the flag that
    // decides whether song texts are restored.
    const auto plain = PlayerLib::takeSnapshot(library, "Move", false);
    const auto info = PlayerLib::takeSnapshot(library, "Song Info", true);

    library.songs["a.mp3"].title = "New title";
    library.songs["a.mp3"].edited = true;
    library.songs["a.mp3"].plays = 5;
    library.songs["b.mp3"] = song("B");
    library.order = {"b.mp3", "a.mp3"};
    library.playlists = {{"P", {"b.mp3"}}};

    // Works on a copy, so the second restore below starts from the same edited library.
    auto undone = library;
    PlayerLib::restoreSnapshot(undone, plain);
    // Undo drops the song added since, along with its place in the order and its playlist, but the
    // title typed since then stays because this snapshot was no Song Info step.
    EXPECT_EQ(undone.songs.size(), 1u);
    EXPECT_EQ(undone.songs["a.mp3"].title, "New title");
    EXPECT_TRUE(undone.songs["a.mp3"].edited);
    EXPECT_EQ(undone.songs["a.mp3"].plays, 5);
    EXPECT_EQ(undone.order, juce::StringArray("a.mp3"));
    EXPECT_TRUE(undone.playlists.empty());

    undone = library;
    PlayerLib::restoreSnapshot(undone, info);
    EXPECT_EQ(undone.songs["a.mp3"].title, "Old title");
    EXPECT_FALSE(undone.songs["a.mp3"].edited);
    // Still 5 and not the 2 held when the snapshot was taken: plays made since then are kept even
    // when texts and the edited flag go back.
    EXPECT_EQ(undone.songs["a.mp3"].plays, 5);
}
