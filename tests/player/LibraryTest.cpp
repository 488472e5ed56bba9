/*
 * Checks how a Library is read from and written to Library.json, and how songs are turned into
 * keys and back. The loading tests put text or raw bytes into a temporary folder, load it, and
 * look at the defaults, limits and repairs applied; several then save and load again to show that
 * nothing shifts. The key tests cover libraryKey, which makes a name inside the Player folder or a
 * full path outside it, and fileForKey, which goes the other way. The failure tests make sure that
 * content which cannot be read or replaced is still there afterwards.
 */
#include <gtest/gtest.h>

#include "player/Library.h"
#include "support/TempFolder.h"

namespace
{
PlayerLib::Library loadFrom(const juce::File& folder)
{
    PlayerLib::Library library;
    library.load(folder);
    return library;
}

// Replaces whatever Library.json the folder holds, so that several cases can run one after another
// in the same folder.
PlayerLib::Library loadText(const TempFolder& temp, const juce::String& json)
{
    temp.file("Library.json").replaceWithText(json);
    return loadFrom(temp.folder);
}

// Raw bytes rather than text, so that a difference in line ends or encoding counts as well.
juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}
} // namespace

TEST(PlayerLibrary, AFolderWithoutALibraryFileGivesTheDefaults)
{
    TempFolder temp;
    const auto library = loadFrom(temp.folder);
    EXPECT_TRUE(library.songs.empty());
    EXPECT_EQ(library.recKbps, 256);
    EXPECT_EQ(library.autoTarget, -14.0);
    EXPECT_EQ(library.recFormat, 0);
    EXPECT_EQ(library.lastView, 0);
    EXPECT_FALSE(library.onTop || library.loop || library.autoGain || library.videoPinned || library.rec24);
}

TEST(PlayerLibrary, StoredNumbersAreClampedToTheirRanges)
{
    TempFolder temp;
    struct Case
    {
        const char* json;
        int kbps, view, format;
        double target;
    };
    // The limits shown are 96 to 320 for recKbps, 0 to 7 for lastView, 0 to 3 for recFormat and
    // -30 to -6 for autoTarget; a value outside goes to the nearer end, so 64 becomes 96 and 500
    // becomes 320. Numbers written as strings are accepted, 3.7 is cut to 3, and the absent
    // recFormat keeps its default. Text that is not JSON gives the defaults throughout.
    const Case cases[] = {
        {R"({"recKbps": 64, "autoTarget": -40, "lastView": 9, "recFormat": 7})", 96, 7, 3, -30.0},
        {R"({"recKbps": 500, "autoTarget": 0, "lastView": -1, "recFormat": -2})", 320, 0, 0, -6.0},
        {R"({"recKbps": "192", "autoTarget": "-20.5", "lastView": 3.7})", 192, 3, 0, -20.5},
        {"not json at all", 256, 0, 0, -14.0},
    };
    for (const auto& c : cases)
    {
        const auto library = loadText(temp, c.json);
        EXPECT_EQ(library.recKbps, c.kbps) << c.json;
        EXPECT_EQ(library.lastView, c.view) << c.json;
        EXPECT_EQ(library.recFormat, c.format) << c.json;
        EXPECT_DOUBLE_EQ(library.autoTarget, c.target) << c.json;
    }
}

TEST(PlayerLibrary, ALaterSongWithTheSameFileReplacesTheEarlierAndAMissingFileIsTheEmptyKey)
{
    TempFolder temp;
    // The second a.mp3 replaces the first as a whole, so its plays fall back to 0 and do not stay
    // at 3. The nameless song and the bare 5 both get the empty key, and the 5 comes last, which
    // leaves an empty title. A playlist without items, or with items that are no array, is kept as
    // an empty one, and the number 7 is read as the text "7".
    auto library = loadText(temp, R"({"songs": [{"file": "a.mp3", "title": "One", "plays": 3},
                                               {"file": "a.mp3", "title": "Two"}, {"title": "Nameless"}, 5],
                                      "playlists": [{"name": "P"}, {"name": "Q", "items": "x"}, {"items": ["a.mp3", 7]}]})");
    // The size has to be checked before the [] lookups, since [] on the map adds a key that is
    // missing.
    ASSERT_EQ(library.songs.size(), 2u);
    EXPECT_EQ(library.songs["a.mp3"].title, "Two");
    EXPECT_EQ(library.songs["a.mp3"].plays, 0);
    EXPECT_EQ(library.songs[""].title, "") << "the last element without a file replaced the first";
    ASSERT_EQ(library.playlists.size(), 3u);
    EXPECT_TRUE(library.playlists[0].items.isEmpty());
    EXPECT_TRUE(library.playlists[1].items.isEmpty());
    EXPECT_EQ(library.playlists[2].name, "");
    EXPECT_EQ(library.playlists[2].items, juce::StringArray({"a.mp3", "7"}));

    // The empty key is saved like any other, so such a song is not lost by a load and a save.
    ASSERT_TRUE(library.save(temp.folder).wasOk());
    EXPECT_TRUE(temp.file("Library.json").loadFileAsString().contains("\"file\": \"\""));
}

TEST(PlayerLibrary, ARoundTripThroughTheFileKeepsEveryFieldAndSavesAreByteIdentical)
{
    TempFolder temp;
    PlayerLib::Library library;
    // The title holds characters that JSON has to escape, and the long number does not fit in 32
    // bits, so a narrower type on the way would change it.
    library.songs["b.mp3"] = {"Quote \" back\\slash\nnew line\r\ttab",
                              "Artist",
                              "Album",
                              "Genre",
                              123.456,
                              1700000000123LL,
                              7,
                              true};
    library.songs["Zed.flac"] = {"Z", "", "", "", 0.0, 0, 0, false};
    library.songs["/elsewhere/song.wav"] = {"Elsewhere", "", "", "", 1.5, 5, 1, false};
    // The repeated song and the playlist without name or items must both survive; neither may be
    // tidied away.
    library.playlists = {{"Karaoke", {"b.mp3", "b.mp3"}}, {"", {}}};
    library.order = {"Zed.flac", "b.mp3", "/elsewhere/song.wav"};
    library.removed = {"gone.mp3"};
    library.columns = "<TABLELAYOUT sortedCol=\"2\"/>";
    library.onTop = library.videoOnTop = library.videoPinned = library.loop = library.autoGain =
        library.rec24 = true;
    library.recFormat = 2;
    library.recKbps = 320;
    library.autoTarget = -16.5;
    library.lastView = 6;
    library.lastViewKey = "Karaoke";

    ASSERT_TRUE(library.save(temp.folder).wasOk());
    // Taken now because the second save below writes to the same file.
    const auto first = bytesOf(temp.file("Library.json"));
    const auto reloaded = loadFrom(temp.folder);
    EXPECT_EQ(reloaded.songs, library.songs);
    EXPECT_EQ(reloaded.playlists, library.playlists);
    EXPECT_EQ(reloaded.order, library.order);
    EXPECT_EQ(reloaded.removed, library.removed);
    EXPECT_EQ(reloaded.columns, library.columns);
    EXPECT_EQ(reloaded.lastViewKey, "Karaoke");
    EXPECT_EQ(reloaded.recKbps, 320);
    EXPECT_DOUBLE_EQ(reloaded.autoTarget, -16.5);
    EXPECT_TRUE(reloaded.videoPinned && reloaded.rec24 && reloaded.loop);

    // Fields not compared one by one above, such as onTop, recFormat and lastView, are covered
    // here: one lost in loading would fall back to its default and change the bytes of the second
    // save.
    ASSERT_TRUE(reloaded.save(temp.folder).wasOk());
    EXPECT_EQ(bytesOf(temp.file("Library.json")), first);

    const auto text = temp.file("Library.json").loadFileAsString();
    EXPECT_TRUE(text.startsWith("{\r\n  \"removed\": ["));
    // With each CR LF pair taken out, a line feed left over would be a bare one. The line break in
    // the title does not count, as it is stored as an escape.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n')) << "every line ends in CR LF";
    // The first characters are "/" (0x2F), "Z" (0x5A) and "b" (0x62). Sorting without regard to
    // letter case would put b.mp3 before Zed.flac.
    EXPECT_LT(text.indexOf("\"/elsewhere/song.wav\""), text.indexOf("\"Zed.flac\""));
    EXPECT_LT(text.indexOf("\"file\": \"Zed.flac\""), text.indexOf("\"file\": \"b.mp3\""))
        << "code-point order";
    EXPECT_LT(text.indexOf("\"autoTarget\""), text.indexOf("\"songs\""));
    EXPECT_LT(text.indexOf("\"playlists\""), text.indexOf("\"order\""));
    // Folders are counted too, so anything besides Library.json makes this fail.
    EXPECT_EQ(
        temp.folder
            .findChildFiles(juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no)
            .size(),
        1)
        << "no temporary file is left beside it";
}

// Guards against a song taken out of the library that lingers in the manual order or a playlist, or is
// marked removed where only its caller may say so.
TEST(PlayerLibrary, ADroppedSongLeavesTheSongsTheOrderAndEveryPlaylistAndNothingElse)
{
    PlayerLib::Library library;
    library.songs["A.wav"].title = "A";
    library.songs["B.wav"].title = "B";
    library.order = juce::StringArray("A.wav", "B.wav");
    library.playlists.push_back({"Set", {"A.wav", "B.wav", "A.wav"}});
    library.playlists.push_back({"Other", {"A.wav"}});
    // A.wav stands twice in "Set" and is the only song in "Other", so this covers repeated entries
    // and a playlist that ends up empty but is kept.
    library.dropSong("A.wav");
    EXPECT_EQ(library.songs.count("A.wav"), 0u);
    EXPECT_EQ(library.songs.count("B.wav"), 1u);
    EXPECT_EQ(library.order, juce::StringArray("B.wav"));
    EXPECT_EQ(library.playlists[0].items, juce::StringArray("B.wav"));
    EXPECT_TRUE(library.playlists[1].items.isEmpty());
    EXPECT_TRUE(library.removed.isEmpty());
}

TEST(PlayerLibrary, AFailedWriteLeavesTheOldFileAsItWas)
{
    TempFolder temp;
    temp.file("Library.json").replaceWithText("{\"onTop\": true}");
    PlayerLib::Library library;
    // Saving into a folder that does not exist is reported through the result, which a caller has
    // to look at.
    EXPECT_TRUE(library.save(temp.file("missing")).failed());

    // A folder in the way of the file cannot be replaced; the folder and its content stay.
    const auto blocked = temp.file("blocked");
    blocked.getChildFile("Library.json").createDirectory();
    blocked.getChildFile("Library.json").getChildFile("keep.txt").replaceWithText("keep");
    EXPECT_TRUE(library.save(blocked).failed());
    EXPECT_EQ(blocked.getChildFile("Library.json").getChildFile("keep.txt").loadFileAsString(), "keep");
    EXPECT_EQ(temp.file("Library.json").loadFileAsString(), "{\"onTop\": true}");
}

TEST(PlayerLibraryKey, IsTheSameFromEveryPathThatReachesTheSong)
{
    TempFolder temp;
    const auto player = temp.file("Player");
    player.createDirectory();
    player.getChildFile("a.mp3").replaceWithText("x");
    const auto link = temp.file("PlayerLink");
    // Without the link the last path below and the final check would prove nothing, so the test
    // stops here if it cannot be made.
    ASSERT_TRUE(player.createSymbolicLink(link, true));

    // No folder "sub" is ever made, so the file system cannot follow "sub/.."; that step has to be
    // resolved from the path's text.
    const juce::String ways[] = {
        player.getChildFile("a.mp3").getFullPathName(),
        player.getFullPathName() + "/./a.mp3",
        player.getFullPathName() + "/sub/../a.mp3",
        link.getChildFile("a.mp3").getFullPathName(),
    };
    for (const auto& way : ways)
        EXPECT_EQ(PlayerLib::libraryKey(player, juce::File(way)), "a.mp3") << way;
    // The other way round: here the Player folder is reached through the link and the song by its
    // real path, so both arguments have to be resolved before they are compared.
    EXPECT_EQ(PlayerLib::libraryKey(link, player.getChildFile("a.mp3")), "a.mp3");
}

TEST(PlayerLibraryKey, FoldersAndNamesAreComparedWithTheirLetterCaseAndBackslashesAreNameCharacters)
{
    TempFolder temp;
    // The two folders differ only in letter case, so the test needs a file system that tells such
    // names apart.
    const auto player = temp.file("Player");
    const auto other = temp.file("player");
    player.createDirectory();
    other.createDirectory();
    const auto song = other.getChildFile("a.mp3");
    EXPECT_EQ(PlayerLib::libraryKey(player, song), song.getFullPathName())
        << "another folder, not the Player folder";

    // The name holds a single backslash. The file is never created, so a key can be made for a
    // song that is not on disk, and fileForKey leads back to the same file.
    const auto odd = player.getChildFile("a\\b.mp3");
    EXPECT_EQ(PlayerLib::libraryKey(player, odd), "a\\b.mp3");
    EXPECT_EQ(PlayerLib::fileForKey(player, "a\\b.mp3"), odd);
    EXPECT_FALSE(PlayerLib::isFullPathKey("C:\\Music\\a.mp3")) << "no drive letters on this system";
}

TEST(PlayerLibraryKey, AKeyThatIsNeitherANameNorAFullPathNamesNoFile)
{
    const juce::File player("/music/Player");
    EXPECT_EQ(PlayerLib::fileForKey(player, "song.mp3"), juce::File("/music/Player/song.mp3"));
    EXPECT_EQ(PlayerLib::fileForKey(player, "/else/where.mp3"), juce::File("/else/where.mp3"));
    // A key is either a plain name or a full path. Anything with a separator in between is
    // refused, even "sub/song.mp3", which would stay inside the folder, and so are the dot names
    // and the empty key. The caller gets an empty juce::File and must check for it.
    for (const char* key : {"../secret.mp3", "sub/song.mp3", "..", ".", ""})
        EXPECT_EQ(PlayerLib::fileForKey(player, key), juce::File()) << key;
}

TEST(PlayerLibrary, AFileThatIsNotUtf8LoadsWholeCharactersThatSaveAndLoadTheSame)
{
    // Guards against bytes that are not UTF-8 being kept as they came: each save changed them.
    TempFolder temp;
    // The bytes 0xff, 0x93, 0xf3 and 0xe9 stand where UTF-8 does not allow them: in a removed
    // name, in a key and in a title.
    const std::string bytes =
        "{\"removed\": [\"gone.\xff\xff\x93.wav\"], \"songs\": [{\"file\": \"/m/mu\xf3ic.flac\", "
        "\"title\": \"caf\xe9\"}]}";
    // Written as data, because writing text would encode the characters and the broken bytes would
    // not reach the file.
    ASSERT_TRUE(temp.file("Library.json").replaceWithData(bytes.data(), bytes.size()));
    const auto library = loadFrom(temp.folder);
    ASSERT_EQ(library.removed.size(), 1);
    ASSERT_EQ(library.songs.size(), 1u);
    const auto& [key, song] = *library.songs.begin();
    for (const auto& text : {library.removed[0], key, song.title})
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), (int) text.getNumBytesAsUTF8()))
            << text;
    // The single byte 0xe9 is read as the character U+00E9, which is c3 a9 in UTF-8.
    EXPECT_EQ(song.title, juce::String::fromUTF8("caf\xc3\xa9"));
    ASSERT_TRUE(library.save(temp.folder).wasOk());
    // Once the first load has made whole characters of the bytes, a save and another load must
    // give the same names and songs.
    const auto again = loadFrom(temp.folder);
    EXPECT_EQ(again.removed, library.removed);
    EXPECT_EQ(again.songs, library.songs);
}

// Guards against a library file that cannot be read being written over by the next save of the empty
// library that loading it left.
TEST(PlayerLibrary, AFileThatCannotBeReadIsSetAsideAndNotWrittenOver)
{
    // Three kinds of damage: text that breaks off, valid JSON whose root is an array and not an
    // object, and brackets nested 70000 deep.
    for (const juce::String damaged : {juce::String("{\"songs\": [ {\"title\": "), juce::String("[1, 2]"),
                                       juce::String::repeatedString("[", 70000)})
    {
        TempFolder temp;
        const auto library = loadText(temp, damaged);
        EXPECT_TRUE(library.songs.empty());
        const auto aside = temp.file("Library.json.unreadable");
        // Nothing has been saved yet, so it is the load that set the file aside; a save that
        // follows finds the name Library.json free.
        ASSERT_TRUE(aside.existsAsFile()) << damaged.substring(0, 20);
        EXPECT_EQ(aside.loadFileAsString(), damaged);
        ASSERT_TRUE(library.save(temp.folder).wasOk());
        EXPECT_EQ(aside.loadFileAsString(), damaged) << "the save wrote over what could not be read";

        // A second damaged file is set aside beside the first, not over it.
        loadText(temp, "not json");
        EXPECT_EQ(aside.loadFileAsString(), damaged);
        // The pattern leaves room for something between the two parts of the name, as the second
        // file needs a name of its own.
        EXPECT_EQ(temp.folder.findChildFiles(juce::File::findFiles, false, "Library.json*unreadable").size(),
                  2);
    }
}
