/*
 * Checks PlaylistFiles in both directions: songs become m3u8 text that is written and read back,
 * file URLs become paths, and a music library XML becomes named playlists. The reading tests build
 * their songs in a TempFolder of their own, because a listed song counts only when its file
 * exists. Two helpers assemble the library XML from tracks and playlist dicts. Broken input is
 * expected to give an empty result, and a broken line in a list must not cost the good lines after
 * it.
 */
#include <gtest/gtest.h>

#include "player/PlaylistFiles.h"
#include "support/TempFolder.h"
#include "support/WithinDeadline.h"

TEST(PlaylistFiles, TheExportHasAHeaderAndTwoLinesPerSong)
{
    const auto text = PlaylistFiles::m3u8Text({{"/music/Player/Intro.mp3", "Intro", 12}});
    EXPECT_EQ(text, "#EXTM3U\n#EXTINF:12,Intro\n/music/Player/Intro.mp3\n");
    EXPECT_EQ(PlaylistFiles::m3u8Text({}), "#EXTM3U\n");
}

TEST(PlaylistFiles, ATitleWithLineBreaksStaysOnItsLine)
{
    // Guards against a title's line break splitting the entry, which made a path of its second half.
    const auto text = PlaylistFiles::m3u8Text({{"/m/a.mp3", "First\r\nSecond\nThird", 3}});
    // addLines splits at a lone carriage return as well as at a newline, so exactly three lines
    // (header, entry, path) prove that neither kind is left in the title. What replaces the breaks
    // is left open: only the start and the end of the entry are compared.
    juce::StringArray lines;
    lines.addLines(text.trimEnd());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("#EXTINF:3,First"));
    EXPECT_TRUE(lines[1].endsWith("Third"));
    EXPECT_EQ(lines[2], "/m/a.mp3");
}

TEST(PlaylistFiles, AWrittenPlaylistHasNoCarriageReturnAndReadsBackWithPlusSigns)
{
    // Guards against URL decoding that turned the "+" of a file name into a blank.
    TempFolder temp;
    const auto song = temp.file("Rock + Roll (C++ mix).mp3");
    // The file must exist, since readM3u leaves out paths without a file.
    song.replaceWithText("x");
    const auto target = temp.file("list.m3u8");
    ASSERT_TRUE(
        PlaylistFiles::writeM3u8(target, PlaylistFiles::m3u8Text({{song.getFullPathName(), "A\rB", 1}}))
            .wasOk());
    // The raw bytes are searched because a reader that splits lines would swallow a carriage
    // return unseen. The title "A\rB" brings one in, and the line ends of the written file could
    // bring others.
    juce::MemoryBlock bytes;
    target.loadFileAsData(bytes);
    EXPECT_EQ(bytes.toString().indexOfChar('\r'), -1);
    EXPECT_EQ(PlaylistFiles::readM3u(target), juce::StringArray(song.getFullPathName()));

    const auto url = temp.file("url.m3u");
    url.replaceWithText(
        "file://" +
        juce::URL::addEscapeChars(song.getFullPathName(), false).replace("%2f", "/").replace("%2F", "/") +
        "\n");
    EXPECT_EQ(PlaylistFiles::readM3u(url), juce::StringArray(song.getFullPathName()));
    EXPECT_EQ(PlaylistFiles::pathFromFileUrl("file:///m/a%20b+c.mp3"), "/m/a b+c.mp3");
    // The host "localhost" is dropped from the path, and the two escaped bytes C3 A9 must join
    // into one character instead of becoming two.
    EXPECT_EQ(PlaylistFiles::pathFromFileUrl("file://localhost/m/%C3%A9t%C3%A9.mp3"),
              juce::String::fromUTF8("/m/\xc3\xa9t\xc3\xa9.mp3"));
}

TEST(PlaylistFiles, ReadingKeepsEachExistingMediaFileOnceAndFindsRelativeLinesBesideTheList)
{
    TempFolder temp;
    temp.file("a.mp3").replaceWithText("x");
    // Differs from a.mp3 in case alone. Both are expected in the result, so the test for
    // duplicates must respect case.
    temp.file("A.mp3").replaceWithText("x");
    temp.file("sub").createDirectory();
    temp.file("sub/b.flac").replaceWithText("x");
    temp.file("notes.txt").replaceWithText("x");
    // The list lies one folder below the songs, so "../a.mp3" is found only when it is resolved
    // against the list's own folder and not the working directory.
    const auto list = temp.file("lists/mix.m3u8");
    list.getParentDirectory().createDirectory();
    // The absolute path names the same file as "../a.mp3" and must not add a second entry. The
    // blanks around "../sub/b.flac" are trimmed. The missing file, the text file and the folder
    // are dropped, which leaves three paths in the order of their first mention.
    list.replaceWithText("#EXTM3U\r\n#EXTINF:1,a\r\n../a.mp3\r\n" + temp.file("a.mp3").getFullPathName() +
                         "\r\n../A.mp3\r\n  ../sub/b.flac  \r\n../missing.mp3\r\n../notes.txt\r\n../sub\r\n");
    EXPECT_EQ(PlaylistFiles::readM3u(list),
              juce::StringArray(temp.file("a.mp3").getFullPathName(), temp.file("A.mp3").getFullPathName(),
                                temp.file("sub/b.flac").getFullPathName()));
}

namespace
{
/** A music library file of iTunes / Music with the given tracks (id, location) and playlist dicts. */
juce::String musicLibrary(const std::vector<std::pair<juce::String, juce::String>>& tracks,
                          const juce::String& playlists)
{
    // Tracks is a dict keyed by track id, while Playlists is an array. Ids, locations and
    // playlists go in as raw XML, so a caller must not pass a bare "&" or "<".
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "<key>Major Version</key><integer>1</integer>\n<key>Tracks</key>\n<dict>\n";
    for (const auto& [id, location] : tracks)
        text << "<key>" << id << "</key>\n<dict><key>Track ID</key><integer>" << id
             << "</integer><key>Location</key><string>" << location << "</string></dict>\n";
    text << "</dict>\n<key>Playlists</key>\n<array>\n" << playlists << "</array>\n</dict>\n</plist>\n";
    return text;
}

// `extra` is raw XML between the name and the items, so it has to be whole key and value pairs.
// The items hold just track ids, which the reader must look up in Tracks to get a path.
juce::String playlistDict(const juce::String& name, const juce::StringArray& trackIds,
                          const juce::String& extra = {})
{
    juce::String text =
        "<dict><key>Name</key><string>" + name + "</string>" + extra + "<key>Playlist Items</key><array>";
    for (const auto& id : trackIds)
        text << "<dict><key>Track ID</key><integer>" << id << "</integer></dict>";
    return text + "</array></dict>\n";
}
} // namespace

TEST(PlaylistFiles, AMusicLibraryGivesItsOrdinaryPlaylistsWithTheSongsThatExist)
{
    TempFolder temp;
    const auto a = temp.file("Music/a b.mp3"), b = temp.file("Music/B.m4a");
    a.getParentDirectory().createDirectory();
    a.replaceWithText("x");
    b.replaceWithText("x");
    // Escapes blanks alone, which "a b.mp3" needs; the reader has to undo this to find the file.
    const auto url = [](const juce::File& f)
    { return "file://localhost" + f.getFullPathName().replace(" ", "%20"); };
    // Master, Distinguished Kind and a true Folder mark lists that are left out. "Road Trip" has a
    // Folder key too, but a false one, so the value decides and not the key's presence. Its ids 2,
    // 1, 2, 3 shrink to B.m4a and "a b.mp3": the second 2 is a repeat and 3 has no file. "Only
    // gone" keeps no song and so gives no playlist.
    const auto text = musicLibrary(
        {{"1", url(a)}, {"2", url(b)}, {"3", "file://" + temp.file("Music/gone.mp3").getFullPathName()}},
        playlistDict("Library", {"1", "2"}, "<key>Master</key><true/>") +
            playlistDict("Music", {"1"}, "<key>Distinguished Kind</key><integer>4</integer>") +
            playlistDict("A folder", {"1"}, "<key>Folder</key><true/>") +
            playlistDict("Road Trip", {"2", "1", "2", "3"}, "<key>Folder</key><false/>") +
            playlistDict("Only gone", {"3"}) + playlistDict("", {"1"}));
    const auto file = temp.file("Library.xml");
    ASSERT_TRUE(file.replaceWithText(text));

    const auto playlists = PlaylistFiles::readMusicLibrary(file);
    // Has to be an ASSERT, because the lines below index the first playlist.
    ASSERT_EQ(playlists.size(), 1u);
    EXPECT_EQ(playlists[0].name, "Road Trip");
    EXPECT_EQ(playlists[0].items, juce::StringArray(b.getFullPathName(), a.getFullPathName()));
}

TEST(PlaylistFiles, ABrokenMusicLibraryGivesNoPlaylists)
{
    TempFolder temp;
    // Besides text that is no XML, these cover a plist whose root is an array, one cut off inside
    // a key, and a well-formed one whose Name key has no value after it.
    for (const char* text :
         {"", "not xml at all", "<plist><array/></plist>", "<plist><dict><key>Playlists",
          "<plist><dict><key>Playlists</key><array><dict><key>Name</key></dict></array></dict>"
          "</plist>"})
    {
        const auto file = temp.file("Library.xml");
        ASSERT_TRUE(file.replaceWithText(text));
        EXPECT_TRUE(PlaylistFiles::readMusicLibrary(file).empty()) << text;
    }
    EXPECT_TRUE(PlaylistFiles::readMusicLibrary(temp.file("missing.xml")).empty());
}

// Guards against the framework's reader, which loops for ever on an instruction followed by text inside an
// element and overflows its stack on deep nesting.
TEST(PlaylistFiles, AMusicLibraryThatHangsOrCrashesAReaderGivesNoPlaylists)
{
    TempFolder temp;
    // Well-formed, so nothing but its depth of 60000 elements can be the reason to refuse it.
    const auto deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
                      juce::String::repeatedString("<dict>", 60000) +
                      juce::String::repeatedString("</dict>", 60000) + "</plist>";
    const juce::String texts[] = {"<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><?x?>t</dict></plist>",
                                  deep};
    for (const auto& text : texts)
    {
        const auto file = temp.file("Library.xml");
        ASSERT_TRUE(file.replaceWithText(text));
        // Starts at 1 so that the 0 expected below must have been written by the reading. The
        // lambda holds copies of the file and of the shared pointer, which keeps both valid for it
        // even if it outlasts this loop pass.
        auto found = std::make_shared<size_t>(1);
        const bool finished =
            finishesWithin([file, found] { *found = PlaylistFiles::readMusicLibrary(file).size(); });
        // Comes before the look at `found`, which an unfinished reading could still be writing.
        // The message is cut to 80 characters because the nested text has about 780000.
        ASSERT_TRUE(finished) << text.substring(0, 80);
        EXPECT_EQ(*found, 0u);
    }
}

TEST(PlaylistFiles, AFileUrlWhoseEscapesAreNotUtf8NamesNoFile)
{
    // Guards against escapes that left broken characters in a path, which hung the reading of the list.
    const char* broken[] = {"file://0m%edia/m//%mjdia/music/t.mp3", "file:///m/%F0.mp3",
                            "file:///m/%C0%AF%C0%AF.mp3", "file:///m/a%00b.mp3", "file:///m/%ED%A0"};
    for (const char* url : broken)
        EXPECT_TRUE(PlaylistFiles::pathFromFileUrl(url).isEmpty()) << url;
    // Complete three-byte and four-byte characters must still decode, so refusing all bytes above
    // 7F would fail here.
    EXPECT_EQ(PlaylistFiles::pathFromFileUrl("file:///m/%E2%82%AC%F0%9F%8E%B8"),
              juce::String::fromUTF8("/m/\xe2\x82\xac\xf0\x9f\x8e\xb8"));

    TempFolder temp;
    temp.file("a.mp3").replaceWithText("x");
    const auto list = temp.file("list.m3u");
    // The good line comes last, so it is found only if the reading gets past all the broken URLs.
    list.replaceWithText(juce::StringArray(broken, (int) std::size(broken)).joinIntoString("\n") +
                         "\na.mp3\n");
    EXPECT_EQ(PlaylistFiles::readM3u(list), juce::StringArray(temp.file("a.mp3").getFullPathName()));
}
