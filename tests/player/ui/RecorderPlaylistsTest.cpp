/*
 * Drives a media window's content directly, without a desktop window except where a menu is shown,
 * through playlist export and import, copying songs into the Player folder, undo and the song
 * menu. A rig builds a temporary Player folder of short songs plus one song outside it, and the
 * tests then call the content's own handlers. Results are read from three places: the library in
 * memory, the status line and the files on disk. Dialogs and background work finish through the
 * message loop, so a test has to pump messages or answer the dialog before it checks anything that
 * depends on them.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/TessaroLookAndFeel.h"
#include "engine/RetroPlayer.h"
#include "player/PlaylistFiles.h"
#include "player/ui/RecorderContent.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/X11Support.h"

namespace
{
/** A short real WAV song whose every sample is `value`, so that tag reading succeeds and two songs of
    one length differ only in their bytes. */
bool makeSong(const juce::File& file, float value, int frames = 480)
{
    // The default of 480 frames is 10 ms at 48 kHz. Songs with the same frame count get files of
    // the same size, which the look-alike import test needs.
    juce::AudioBuffer<float> audio(1, frames);
    for (int k = 0; k < frames; ++k)
        audio.setSample(0, k, value);
    juce::WavAudioFormat wav;
    auto out = std::make_unique<juce::FileOutputStream>(file);
    if (!out->openedOk())
        return false;
    // A FileOutputStream on an existing file starts at its end. Without going back to 0 and
    // truncating, a second song of the same name would be appended to the first.
    out->setPosition(0);
    out->truncate();
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(out.get(), 48000.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream once it has been created, so the unique_ptr lets go here and not
    // earlier: on the failure path above, the unique_ptr still has to delete it.
    out.release();
    // The writer is destroyed on return, which completes the WAV header and closes the file, so
    // callers can compare sizes and bytes straight away.
    return writer->writeFromAudioSampleBuffer(audio, 0, frames);
}

/** The first sample of a song made by `makeSong`. */
float firstSample(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    juce::AudioBuffer<float> one(1, 1);
    // A failed read gives -1, a value no song here is made with, so the comparison in the test
    // fails instead of passing by chance.
    if (reader == nullptr || !reader->read(&one, 0, 1, 0, true, false))
        return -1.0f;
    return one.getSample(0, 0);
}

/** A media window on a Player folder holding a few songs, with a playlist of them. */
struct LibraryRig
{
    LibraryRig()
    {
        X11Support::tolerateXErrors();
        folder.createDirectory();
        outside.createDirectory();
        // Four different sample values let a test tell by the first sample which song a file
        // really holds, whatever its name.
        makeSong(folder.getChildFile("Intro.wav"), 0.125f);
        makeSong(folder.getChildFile("Verse.wav"), 0.25f);
        makeSong(folder.getChildFile("Chorus.wav"), 0.375f);
        makeSong(outside.getChildFile("Elsewhere.wav"), 0.5f);
    }
    ~LibraryRig()
    {
        // Ending a modal state only queues its callback. Messages are pumped until no alert is
        // left, and only then is the content destroyed, so a callback that uses the content still
        // finds it.
        while (auto* alert = Alerts::top())
            alert->exitModalState(0);
        pumpMessagesUntil([] { return Alerts::count() == 0; }, 10000);
        content.reset();
    }

    // Has to run before confirmImport's dialog can exist and before importEnded, which reads
    // `content`. The host holds the address of `player` and the rig's `this`, so the content must
    // not outlive the rig.
    RecorderUi::Content& open()
    {
        RecorderUi::Host h;
        h.player = &player;
        h.retroFolder = [f = folder] { return f; };
        // Read through `this` at each call, so a test can change the flag after the window has
        // been opened. The folder, in contrast, is captured by value.
        h.mayOpenFileDialog = [this] { return mayOpenDialogs; };
        content = std::make_unique<RecorderUi::Content>(h);
        content->setSize(1000, 640);
        return *content;
    }

    /** Answers the "Add songs" dialog. */
    bool confirmImport(bool copy)
    {
        auto* alert = Alerts::waitForNamed("Add songs");
        if (alert == nullptr)
            return false;
        // The first entry copies the songs into the Player folder, the second adds them where they
        // are.
        alert->getComboBoxComponent("mode")->setSelectedItemIndex(copy ? 0 : 1);
        return Alerts::press(*alert, "Add");
    }

    /** Waits until a copy import has reported its end. */
    bool importEnded()
    {
        // The Cancel button is visible while copying runs. A hidden button counts as ended, so
        // this means something only after confirmImport has started a copy.
        return pumpMessagesUntil([this] { return !content->cancelImportButton.isVisible(); }, 20000);
    }

    // Declared first because both folders are made from it, and so destroyed last. `content` comes
    // last and is therefore gone before the player it points to.
    TempFolder temp;
    juce::File folder = temp.file("Player");
    juce::File outside = temp.file("Outside");
    RetroPlayer player;
    bool mayOpenDialogs = true;
    std::unique_ptr<RecorderUi::Content> content;
};

// Songs in the Player folder are keyed by file name, songs elsewhere by full path. Indexing
// creates an entry that is not there yet, so this does not depend on the folder having been
// scanned.
PlayerLib::Playlist* makeRoadTrip(RecorderUi::Content& c, const juce::File& outside)
{
    c.library.songs["Intro.wav"].title = "Intro";
    c.library.songs["Intro.wav"].seconds = 12.9;
    c.library.songs["Verse.wav"].title = "Verse";
    c.library.songs["Verse.wav"].artist = "The Band";
    const auto far = outside.getChildFile("Elsewhere.wav").getFullPathName();
    c.library.songs[far].title = "Elsewhere";
    // The order is deliberately not alphabetical, so that sorting would show. Gone.wav has neither
    // a file nor a library entry and stands for a song that has disappeared.
    c.library.playlists.push_back({"Road Trip", {"Verse.wav", far, "Intro.wav", "Gone.wav"}});
    return c.findPlaylist("Road Trip");
}
} // namespace

TEST(RecorderPlaylists, AnExportedPlaylistReadBackKeepsItsSongsInOrder)
{
    LibraryRig rig;
    auto& c = rig.open();
    makeRoadTrip(c, rig.outside);
    const auto text = c.playlistText("Road Trip");
    juce::StringArray lines;
    lines.addLines(text.trimEnd());
    ASSERT_EQ(lines.size(), 7) << "the header and two lines for each song the library holds";
    // Verse was given no length, hence 0, and its artist goes before the title. Intro has no
    // artist, and its 12.9 seconds are cut to 12, not rounded to 13.
    EXPECT_EQ(lines[1], "#EXTINF:0,The Band - Verse");
    EXPECT_EQ(lines[5], "#EXTINF:12,Intro");
    EXPECT_EQ(lines[6], rig.folder.getChildFile("Intro.wav").getFullPathName());

    // A chosen name of another kind gets the playlist extension.
    c.writePlaylistFile(text, rig.temp.file("list.txt"));
    const auto written = rig.temp.file("list.m3u8");
    ASSERT_TRUE(written.existsAsFile());
    EXPECT_FALSE(rig.temp.file("list.txt").exists());
    EXPECT_EQ(c.statusLabel.getText(), "Playlist exported: list.m3u8 (a playlist file ends in .m3u8)");
    c.writePlaylistFile(text, rig.temp.file("other.M3U"));
    EXPECT_EQ(c.statusLabel.getText(), "Playlist exported: other.M3U") << "a playlist name stays as chosen";
    EXPECT_FALSE(written.loadFileAsString().containsChar('\r'));

    // Added without copying, the songs must come back under their library keys: the exported full
    // path of Verse.wav turns into its bare name again, while Elsewhere.wav keeps its path. The
    // playlist is named after the file.
    c.importListFile(written, false);
    ASSERT_TRUE(rig.confirmImport(false));
    const auto* back = c.findPlaylist("list");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->items, juce::StringArray(juce::String("Verse.wav"),
                                             rig.outside.getChildFile("Elsewhere.wav").getFullPathName(),
                                             juce::String("Intro.wav")));

    // A second import of the same file makes a playlist of its own beside the first.
    c.importListFile(written, false);
    ASSERT_TRUE(rig.confirmImport(false));
    ASSERT_NE(c.findPlaylist("list 2"), nullptr);
    EXPECT_EQ(c.findPlaylist("list 2")->items, back->items);
}

// Guards against a broken playlist or a failed export losing or changing anything.
TEST(RecorderPlaylists, BrokenPlaylistsAndAFailedExportSaySoAndChangeNothing)
{
    LibraryRig rig;
    auto& c = rig.open();
    makeRoadTrip(c, rig.outside);
    // The tags read in the background since the window opened land first: the record compared below is
    // the one they leave, whatever the imports do meanwhile.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            // The songs last 480 / 48000 = 0.01 s, so a length above 0 and at most 1 means that
            // the real tags have landed. Intro starts at the invented 12.9 s and the others may
            // start at 0, and both count as not read yet.
            for (const char* key : {"Intro.wav", "Verse.wav", "Chorus.wav"})
                if (const auto& song = c.library.songs[key]; song.seconds <= 0.0 || song.seconds > 1.0)
                    return false;
            return true;
        },
        15000));
    // Saved first, so that the file on disk read below is a settled baseline for the last
    // comparison of the test.
    c.saveLibrary();
    const auto before = c.library.toJsonText();
    const auto libraryFile = rig.folder.getChildFile("Library.json").loadFileAsString();

    const auto garbage = rig.temp.file("garbage.m3u8");
    // Its bytes alone: a count past the literal's end read beyond it.
    static constexpr char garbageBytes[] = "\0\1\2\xff\xfe junk";
    // The literal starts with a zero byte, so a string length would come out as 0. sizeof counts
    // 11 bytes with the terminator, and 10 are written.
    garbage.replaceWithData(garbageBytes, sizeof(garbageBytes) - 1);
    const auto missing = rig.temp.file("missing.m3u");
    // A well-formed list whose two songs do not exist, one by absolute path and one relative to
    // the list.
    missing.replaceWithText("#EXTM3U\n/nowhere/a.mp3\nnot-here.wav\n");
    const auto brokenXml = rig.temp.file("Library.xml");
    // The XML breaks off inside open elements, so parsing itself fails.
    brokenXml.replaceWithText("<plist><dict><key>Playlists</key><array><dict>");
    struct Case
    {
        juce::File file;
        bool musicLibrary;
    };
    struct Said
    {
        juce::File file;
        bool musicLibrary;
        bool why; // a file that could not be read says why, naming it
    };
    // Garbage and missing songs are read as lists that yield nothing, so the message names no
    // path. The broken XML and the file that does not exist cannot be read at all, and there the
    // message has to include the full path.
    for (const auto& [file, musicLibrary, why] :
         {Said{garbage, false, false}, Said{missing, false, false}, Said{brokenXml, true, true},
          Said{rig.temp.file("none.m3u8"), false, true}})
    {
        SCOPED_TRACE(file.getFileName().toStdString());
        // Cleared so that the wait below cannot be satisfied by the message of the case before.
        c.setStatusText({});
        c.importListFile(file, musicLibrary);
        ASSERT_TRUE(pumpMessagesUntil([&] { return c.statusLabel.getText().isNotEmpty(); }, 15000));
        const auto said = c.statusLabel.getText();
        EXPECT_TRUE(
            said.startsWith("No playlist with songs that exist on this computer was found in that file."))
            << said;
        // Compared with `why` in both directions: a path named without a reading error fails as
        // well.
        EXPECT_EQ(said.contains(file.getFullPathName()), why) << said;
        EXPECT_EQ(Alerts::count(), 0) << "nothing to add, so no dialog";
        EXPECT_EQ(c.library.toJsonText(), before);
    }

    const auto target = rig.temp.file("Existing.m3u8");
    target.replaceWithText("old list");
    // The parent folder does not exist, so the file cannot be created and the export has to report
    // it.
    c.writePlaylistFile(c.playlistText("Road Trip"), rig.temp.file("no folder/list.m3u8"));
    EXPECT_TRUE(c.statusLabel.getText().startsWith("The playlist could not be saved."));
    EXPECT_EQ(target.loadFileAsString(), "old list");
    EXPECT_EQ(rig.folder.getChildFile("Library.json").loadFileAsString(), libraryFile);
}

TEST(RecorderPlaylists, TheMenuOfAPlaylistDuplicatesDeletesAndPastesWithUndo)
{
    LibraryRig rig;
    auto& c = rig.open();
    makeRoadTrip(c, rig.outside);
    // Result 4 duplicates. The second time the name "Road Trip copy" is taken, so the new list
    // gets " 2" at its end.
    c.playlistMenuResult(4, "Road Trip");
    c.playlistMenuResult(4, "Road Trip");
    ASSERT_NE(c.findPlaylist("Road Trip copy"), nullptr);
    ASSERT_NE(c.findPlaylist("Road Trip copy 2"), nullptr);
    EXPECT_EQ(c.findPlaylist("Road Trip copy")->items, c.findPlaylist("Road Trip")->items);

    // The copy is put on display first because deleting the list being shown must also move the
    // view back to all songs.
    c.currentView = PlayerLib::playlistView;
    c.currentViewKey = "Road Trip copy";
    c.playlistMenuResult(6, "Road Trip copy");
    EXPECT_EQ(c.findPlaylist("Road Trip copy"), nullptr);
    EXPECT_EQ(c.currentView, PlayerLib::allSongs) << "the list on display was deleted";
    EXPECT_TRUE(c.undo());
    ASSERT_NE(c.findPlaylist("Road Trip copy"), nullptr);

    // Removed.wav is not in the library, so a paste skips it and counts 2 songs out of 3.
    c.songClipboard() = {"Chorus.wav", "Intro.wav", "Removed.wav"};
    // Result 10 with an empty name pastes into a new playlist. The clipboard keeps its songs,
    // which is why it can be pasted twice here and once more into Road Trip.
    c.playlistMenuResult(10, {});
    c.playlistMenuResult(10, {});
    ASSERT_NE(c.findPlaylist("New Playlist"), nullptr);
    ASSERT_NE(c.findPlaylist("New Playlist 2"), nullptr);
    EXPECT_EQ(c.findPlaylist("New Playlist")->items, juce::StringArray("Chorus.wav", "Intro.wav"));
    EXPECT_EQ(c.statusLabel.getText(), "2 song(s) pasted into New Playlist 2");
    // Road Trip already has Intro.wav and a paste adds no duplicate, so only Chorus.wav is new and
    // the count is 1.
    c.pasteIntoPlaylist("Road Trip");
    EXPECT_EQ(c.statusLabel.getText(), "1 song(s) pasted into Road Trip") << "Intro.wav is in it already";
}

TEST(RecorderPlaylists, NoFileChooserOpensUnderRemoteControl)
{
    LibraryRig rig;
    auto& c = rig.open();
    makeRoadTrip(c, rig.outside);
    // The host callback is asked when a chooser is about to open, so changing the flag after
    // open() still takes effect.
    rig.mayOpenDialogs = false;
    c.chooseFiles({});
    c.chooseFolders({});
    c.chooseListFile(false);
    c.chooseListFile(true);
    c.exportPlaylist("Road Trip");
    // Null after all five calls shows that no chooser was even created.
    EXPECT_EQ(c.fileChooser, nullptr);
}

TEST(RecorderImport, CopiesComeIntoThePlayerFolderAndAnEqualNameWithOtherBytesIsNotTakenForTheCopy)
{
    LibraryRig rig;
    auto& c = rig.open();
    // Same name and size as a song in the Player folder, other bytes: a song of its own.
    const auto lookalike = rig.outside.getChildFile("Verse.wav");
    // The sample is -0.25 against 0.25 in the Player folder's Verse. Name and size agree, so only
    // comparing the contents can tell the two apart.
    ASSERT_TRUE(makeSong(lookalike, -0.25f));
    ASSERT_EQ(lookalike.getSize(), rig.folder.getChildFile("Verse.wav").getSize());
    // Same bytes as the Player folder's Intro: counts as copied before.
    const auto same = rig.outside.getChildFile("Intro.wav");
    ASSERT_TRUE(makeSong(same, 0.125f));
    const auto fresh = rig.outside.getChildFile("Fresh.wav");
    ASSERT_TRUE(makeSong(fresh, 0.75f));

    c.importFiles({lookalike.getFullPathName(), same.getFullPathName(), fresh.getFullPathName()}, {}, false);
    ASSERT_TRUE(rig.confirmImport(true));
    ASSERT_TRUE(rig.importEnded());
    // Three are counted although two files are copied: Intro is matched to the identical file
    // already there and still counts as added.
    EXPECT_EQ(c.statusLabel.getText(), "3 song(s) added to Media.");
    // The newcomer gets the "(2)" name and the existing Verse keeps its own sound. The tolerance
    // covers 16-bit rounding, whose step is about 0.00003.
    EXPECT_NEAR(firstSample(rig.folder.getChildFile("Verse(2).wav")), -0.25f, 1.0e-4f);
    EXPECT_NEAR(firstSample(rig.folder.getChildFile("Verse.wav")), 0.25f, 1.0e-4f);
    EXPECT_FALSE(rig.folder.getChildFile("Intro(2).wav").exists());
    EXPECT_NEAR(firstSample(rig.folder.getChildFile("Fresh.wav")), 0.75f, 1.0e-4f);
    for (const char* key : {"Verse(2).wav", "Intro.wav", "Fresh.wav"})
        EXPECT_EQ(c.library.songs.count(key), 1u) << key;
    // Partial copies are dot files ending in .part. The search lists hidden files too, so a
    // leftover would be found.
    EXPECT_EQ(rig.folder.findChildFiles(juce::File::findFiles, false, ".*.part").size(), 0);
}

// Guards against a failed copy being counted as added, or leaving a partial file behind.
TEST(RecorderImport, AFileThatCannotBeCopiedIsReportedAndLeavesNothingBehind)
{
    LibraryRig rig;
    auto& c = rig.open();
    const auto gone = rig.outside.getChildFile("Gone.wav");
    ASSERT_TRUE(makeSong(gone, 0.1f));
    const auto kept = rig.outside.getChildFile("Kept.wav");
    ASSERT_TRUE(makeSong(kept, 0.2f));
    c.importFiles({gone.getFullPathName(), kept.getFullPathName()}, {}, false);
    // Waiting for the dialog before deleting matters: the file has to pass the first check and
    // then be missing when the copying starts.
    ASSERT_NE(Alerts::waitForNamed("Add songs"), nullptr);
    gone.deleteFile(); // vanishes after the dialog opened
    ASSERT_TRUE(rig.confirmImport(true));
    ASSERT_TRUE(rig.importEnded());
    // The failure takes the place of the usual count of added songs, while Kept.wav is still
    // imported.
    EXPECT_EQ(c.statusLabel.getText(), "1 file(s) could not be copied.");
    EXPECT_EQ(c.library.songs.count("Gone.wav"), 0u);
    EXPECT_EQ(c.library.songs.count("Kept.wav"), 1u);
    EXPECT_FALSE(rig.folder.getChildFile("Gone.wav").exists());
    EXPECT_EQ(rig.folder.findChildFiles(juce::File::findFiles, false, ".*.part").size(), 0);
}

TEST(RecorderSongMenu, TheMenuOfThreeSelectedSongsGreysOutTheOneSongItemsAndIsShown)
{
    LibraryRig rig;
    auto& c = rig.open();
    makeRoadTrip(c, rig.outside);
    c.refreshSongs({});
    ASSERT_GE(c.rows.size(), 3u);
    juce::SparseSet<int> three;
    // The end of the range is exclusive, so this selects rows 0, 1 and 2.
    three.addRange({0, 3});
    c.songsTable->setSelectedRows(three);
    // Row 0 is part of the selection, so the menu works on all three songs and puts their number
    // in its labels.
    const auto menu = c.songMenu(0);
    std::map<juce::String, bool> enabled;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        enabled[it.getItem().text] = it.getItem().isEnabled;
    // Looking up with at() throws for a text that is not in the menu, so a reworded item fails the
    // test instead of reading as disabled.
    EXPECT_FALSE(enabled.at("Play"));
    EXPECT_FALSE(enabled.at("Get Info"));
    EXPECT_FALSE(enabled.at("Rename"));
    EXPECT_FALSE(enabled.at("Show in Folder"));
    EXPECT_TRUE(enabled.at("Remove 3 songs from Library"));
    EXPECT_TRUE(enabled.at("Move 3 takes to the Trash"));
    EXPECT_FALSE(enabled.at("Paste")) << "no playlist on display";
    EXPECT_FALSE(enabled.at("Undo "));

    // On screen, as the user sees it, in the program's own look.
    TessaroLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    // Used as a scope guard: the default look is reset even when an ASSERT leaves the test early.
    // It is declared after `look` and so runs before `look` is destroyed.
    const std::unique_ptr<void, void (*)(void*)> restoreLook(
        &look, [](void*) { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); });
    juce::DocumentWindow window("Media", juce::Colours::black, 0);
    // The rig still owns the content. The window only shows it, so it must not delete it.
    window.setContentNonOwned(&c, true);
    window.setBounds(100, 100, 1000, 640);
    window.setVisible(true);
    // The row's area is in the content's coordinates but the menu is placed in screen coordinates,
    // hence the added 100, the window's position on both axes.
    const auto rowArea = c.getLocalArea(c.songsTable.get(), c.songsTable->getRowPosition(1, true));
    c.songMenu(1).showMenuAsync(
        juce::PopupMenu::Options()
            .withTargetScreenArea({rowArea.getCentreX() + 100, rowArea.getCentreY() + 100, 1, 1})
            .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()));
    // The menu's own window, by the name the framework gives it: a window an earlier test of the same
    // process left closing would otherwise be taken, and freed under the snapshot.
    juce::Component::SafePointer<juce::Component> shown;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
                if (auto* w = juce::Desktop::getInstance().getComponent(i);
                    w->getName() == "menu" && w->isShowing())
                    shown = w;
            return shown != nullptr;
        },
        10000));
    pumpMessages(20);
    // The SafePointer turns null if the menu is deleted during the extra pumping, so this catches
    // a menu that closes by itself.
    ASSERT_NE(shown.getComponent(), nullptr) << "the menu stays open until it is dismissed";
    const auto image = shown->createComponentSnapshot(shown->getLocalBounds());
    // More than 300 pixels means that over ten rows of full height were laid out.
    EXPECT_GT(image.getHeight(), 30 * 10) << "the menu's rows are 30 pixels high";
    ASSERT_TRUE(saveArtefact(image, "player/song-menu").exists());
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the dismissed menu finish closing while the window and the look it was drawn with still
    // exist.
    pumpMessages(10);
    window.clearContentComponent();
}

TEST(RecorderSongMenu, CopyPasteRemoveAndRemoveFromLibraryKeepTheFiles)
{
    LibraryRig rig;
    auto& c = rig.open();
    makeRoadTrip(c, rig.outside);
    c.copySongs({rig.folder.getChildFile("Chorus.wav").getFullPathName(),
                 rig.folder.getChildFile("Intro.wav").getFullPathName()});
    EXPECT_EQ(c.statusLabel.getText(), "2 song(s) copied.");
    c.pasteIntoPlaylist("Road Trip");
    // Four items plus Chorus make 5, as Intro is in the list already.
    EXPECT_EQ(c.findPlaylist("Road Trip")->items.size(), 5);

    // Removing from a playlist takes no list name, so the list on display has to be set first.
    c.currentView = PlayerLib::playlistView;
    c.currentViewKey = "Road Trip";
    c.removeFromPlaylist({rig.folder.getChildFile("Intro.wav").getFullPathName()});
    EXPECT_FALSE(c.findPlaylist("Road Trip")->items.contains("Intro.wav"));

    c.removeFromLibrary({rig.folder.getChildFile("Verse.wav").getFullPathName()});
    EXPECT_EQ(c.library.songs.count("Verse.wav"), 0u);
    // The key is remembered as removed because the file itself is still in the Player folder.
    EXPECT_TRUE(c.library.removed.contains("Verse.wav"));
    EXPECT_TRUE(rig.folder.getChildFile("Verse.wav").existsAsFile()) << "the file stays";
    EXPECT_TRUE(c.undo());
    EXPECT_EQ(c.library.songs.count("Verse.wav"), 1u);
}
