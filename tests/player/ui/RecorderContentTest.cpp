/*
 * Drives the Media window's content through its own methods and members and checks the lists it
 * shows, the library file read back from disk, and pictures of the window. Most tests open it on a
 * MediaRig, whose temporary Player folder, player and saved view stand in for the program around
 * it. Tag reading, copies and change messages finish later, so the tests pump the message loop
 * until the result is there; periodic work is run by calling `timerCallback` by hand. A content
 * refers to its host's objects, so the models and rigs have to outlive it. Closing a content is
 * also what hands its view on to the next one.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "engine/RetroPlayer.h"
#include "engine/RetroRecorder.h"
#include "player/PlayerWork.h"
#include "player/ui/LibraryMenus.h"
#include "player/ui/RecorderContent.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/FfmpegMedia.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/RecordingGraphics.h"
#include "support/TempFolder.h"
#include "support/TextFit.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

namespace
{
/** A media window content on a Player folder of its own; the rig keeps the view its windows leave, as
    the maker of such a window does. */
struct MediaRig
{
    MediaRig()
    {
        folder = temp.file("Player");
        folder.createDirectory();
    }

    // Gives out pointers to the rig's members and a callback that captures the rig, so the rig
    // must outlive a content made from it. `retro` is read at this moment: a test that wants a
    // recorder sets it before calling open().
    RecorderUi::Host host()
    {
        RecorderUi::Host h;
        h.player = &player;
        h.retro = retro;
        h.retroFolder = [f = folder] { return f; };
        h.storePlayerVolume = [this](double db) { storedDb = db; };
        h.savedView = &saved;
        return h;
    }

    // The new content is built before the assignment destroys the old one. A test that wants the
    // next window to find the view the last one left must therefore reset `content` first.
    RecorderUi::Content& open()
    {
        content = std::make_unique<RecorderUi::Content>(host());
        content->setSize(1000, 640);
        return *content;
    }

    juce::StringArray sideLabels() const
    {
        juce::StringArray labels;
        for (const auto& row : content->sideRows)
            labels.add(row.label);
        return labels;
    }

    // The titles in the order the table shows them, after the view's choice of songs and the sort.
    juce::StringArray rowTitles() const
    {
        juce::StringArray titles;
        for (const auto& row : content->rows)
            titles.add(row.title);
        return titles;
    }

    // Gives the first row with this very label, or -1 when there is none.
    int sideRowIndex(const juce::String& label) const { return sideLabels().indexOf(label); }

    TempFolder temp;
    juce::File folder;
    RetroPlayer player;
    RetroRecorder* retro = nullptr;
    // A start value the volume test never sets, so a stored -60 can only have come through the
    // callback.
    double storedDb = 1000.0;
    RecorderUi::SavedView saved;
    // Declared last and so destroyed first, while the folder, player and saved view it points to
    // still exist.
    std::unique_ptr<RecorderUi::Content> content;
};

/** Answers the "Add songs" dialog: copies into the Player folder or uses the files where they are. */
bool confirmImport(bool copy)
{
    // The search's progress box may come and go first.
    auto* alert = Alerts::waitForNamed("Add songs");
    // A dialog that never came, or one without the mode box, makes the caller's ASSERT fail
    // instead of crashing on a null pointer.
    if (alert == nullptr || alert->getComboBoxComponent("mode") == nullptr)
        return false;
    alert->getComboBoxComponent("mode")->setSelectedItemIndex(copy ? 0 : 1);
    return Alerts::press(*alert, "Add");
}

// Drops and drags are given in the content's coordinates. The true asks for the row's place
// relative to the list component, scrolling included, which is then carried over to the content.
juce::Point<int> sideRowCentre(RecorderUi::Content& content, int row)
{
    const auto bounds = content.sideList.getRowPosition(row, true);
    return content.getLocalPoint(&content.sideList, bounds.getCentre());
}
} // namespace

TEST(RecorderContent, StartsWithTheKaraokePlaylistWrittenAndTheEmptyLibrarySidebar)
{
    MediaRig rig;
    auto& content = rig.open();
    const auto file = rig.folder.getChildFile("Library.json");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.loadFileAsString().contains("\"name\": \"Karaoke\""));
    // An empty library has no ARTISTS or ALBUMS heading; a group's heading comes with its first
    // row.
    EXPECT_EQ(rig.sideLabels(),
              juce::StringArray({"LIBRARY", "All Songs", "Recordings", "Imported Audio", "Imported Video",
                                 "PLAYLISTS", "Karaoke", "+ New Playlist", "+ Import Folder"}));
    EXPECT_TRUE(content.rows.empty());
    EXPECT_EQ(content.model.folder(), rig.folder);
}

TEST(RecorderContent, SongsInThePlayerFolderAreListedAndTheirTagsReadInTheBackground)
{
    MediaRig rig;
    ASSERT_TRUE(makeTaggedMedia(rig.folder.getChildFile("b.mp3"), "Bravo", "  Ann  ", "Track 10", "Pop"));
    ASSERT_TRUE(makeTaggedMedia(rig.folder.getChildFile("a.flac"), "Alpha", "Ann", "Track 2", "Jazz"));
    ASSERT_TRUE(makeTaggedMedia(rig.folder.getChildFile("Take 1.wav"), {}));
    rig.folder.getChildFile(".a.mp3.part").replaceWithText("interrupted copy");
    auto& content = rig.open();
    // The dot file has the shape of a half-done copy: opening the window deletes it, and it is not
    // among the three rows.
    EXPECT_FALSE(rig.folder.getChildFile(".a.mp3.part").exists());
    // The songs are listed straight from the folder, before any tag has been waited for.
    EXPECT_EQ(content.rows.size(), 3u);

    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            for (const auto& [key, song] : content.library.songs)
                if (song.seconds <= 0.0)
                    return false;
            // The lengths can be in before the rows and sidebar show them, so the wait also covers
            // `listDirty`.
            return !content.listDirty;
        },
        20000));
    EXPECT_EQ(content.library.songs["b.mp3"].title, "Bravo");
    EXPECT_EQ(content.library.songs["a.flac"].genre, "Jazz");
    EXPECT_TRUE(rig.rowTitles().contains("Alpha"));

    const auto sides = rig.sideLabels();
    EXPECT_EQ(sides.indexOf("ARTISTS") + 1, sides.indexOf("Ann"))
        << "blanks around a name give no second row";
    EXPECT_EQ(sides.indexOf("ARTISTS") + 2, sides.indexOf("ALBUMS"));
    // Numbers inside names count as numbers: compared letter by letter, "Track 10" would come
    // before "Track 2".
    EXPECT_LT(sides.indexOf("Track 2"), sides.indexOf("Track 10"));

    // Choosing a row shows its view; the stored view follows.
    const auto recordings = rig.sideRowIndex("Recordings");
    content.sideModel.listBoxItemClicked(recordings, mouseEventOn(content.sideList, {10.0f, 10.0f}));
    EXPECT_EQ(content.currentView, PlayerLib::recordings);
    EXPECT_EQ(rig.rowTitles(), juce::StringArray("Take 1"));
    // A second library read from the folder shows that the choice reached the disk and not just
    // the content's memory.
    PlayerLib::Library stored;
    stored.load(rig.folder);
    EXPECT_EQ(stored.lastView, PlayerLib::recordings);

    content.sortOrderChanged(PlayerLib::nameColumn, false);
    // The view is set behind the sidebar's back, so refreshSongs has to rebuild the rows.
    // Descending by name gives Take 1, Bravo, Alpha, with the tags' titles used where there are
    // any.
    content.currentView = PlayerLib::allSongs;
    content.refreshSongs({});
    EXPECT_EQ(rig.rowTitles(), juce::StringArray({"Take 1", "Bravo", "Alpha"}));
}

TEST(RecorderContent, AClosedAndReopenedWindowShowsTheSameViewAndTheStoredViewAppliesOnce)
{
    MediaRig rig;
    PlayerLib::Library library;
    library.playlists = {{"Karaoke", {}}, {"Gone", {}}};
    library.lastView = 6;
    // No playlist of this name is in the list above, so the first window has to fall back to All
    // Songs.
    library.lastViewKey = "Mix";
    library.save(rig.folder);
    {
        auto& content = rig.open();
        EXPECT_EQ(content.currentView, PlayerLib::allSongs) << "a stored playlist that no longer exists";
        content.currentView = PlayerLib::playlistView;
        content.currentViewKey = "Gone";
        content.sortOrderChanged(PlayerLib::durationColumn, false);
        content.setShuffle(true);
        // Destroying the content is what fills `rig.saved`. The `content` reference is dead from
        // here, which is why it lives in a block of its own.
        rig.content.reset();
    }
    auto& again = rig.open();
    EXPECT_EQ(again.currentView, PlayerLib::playlistView);
    EXPECT_EQ(again.currentViewKey, "Gone");
    EXPECT_EQ(again.sortColumn, PlayerLib::durationColumn);
    EXPECT_FALSE(again.sortForwards);
    EXPECT_TRUE(again.shuffleKey.getToggleState());

    // The order matters: a closing window writes its view, so it has to be gone before `rig.saved`
    // is cleared and the library file replaced. With no saved view, the file's lastView decides
    // again.
    rig.content.reset();
    rig.saved = {}; // as in a new run
    library.lastView = 9;
    library.save(rig.folder);
    EXPECT_EQ(rig.open().currentView, PlayerLib::importedVideo) << "lastView 9 opens Imported Video";
}

// Guards against two makers of windows with models of their own sharing one song clipboard and one
// saved view: a Copy in one was pasted in the other, and one's closed view was where the other started.
TEST(RecorderContent, ContentsOfTwoMakersShareNeitherTheSongClipboardNorTheSavedView)
{
    MediaRig first, second;
    for (auto* rig : {&first, &second})
        ASSERT_TRUE(makeLavfiMedia(rig->folder.getChildFile("Alpha.wav"),
                                   "sine=frequency=440:sample_rate=48000:duration=1", {"-c:a", "pcm_s16le"}));
    auto& one = first.open();
    auto& other = second.open();
    one.copySongs({first.folder.getChildFile("Alpha.wav").getFullPathName()});
    // Copied by full path, but held as the library's key, which for a song inside the Player
    // folder is the bare file name.
    EXPECT_EQ(one.songClipboard(), juce::StringArray("Alpha.wav"));
    EXPECT_TRUE(other.songClipboard().isEmpty());
    // This menu result makes "New Playlist" and pastes the clipboard into it, so an empty playlist
    // shows that the other rig's copy did not reach this one.
    other.playlistMenuResult(10, {});
    ASSERT_NE(other.findPlaylist("New Playlist"), nullptr);
    EXPECT_TRUE(other.findPlaylist("New Playlist")->items.isEmpty()) << "the other maker's Copy was pasted";

    one.currentView = PlayerLib::recordings;
    one.sortOrderChanged(PlayerLib::durationColumn, false);
    one.setShuffle(true);
    // The second window closes before the first, so the first's view is the last one written. If
    // the two shared a saved view, the second would now reopen on Recordings, sorted by length and
    // shuffled.
    second.content.reset();
    first.content.reset();
    auto& reopened = second.open();
    EXPECT_EQ(reopened.currentView, PlayerLib::allSongs);
    EXPECT_EQ(reopened.sortColumn, PlayerLib::numberColumn);
    EXPECT_TRUE(reopened.sortForwards);
    EXPECT_FALSE(reopened.shuffleKey.getToggleState());
    EXPECT_EQ(first.open().currentView, PlayerLib::recordings) << "each maker keeps its own";
    EXPECT_TRUE(first.content->shuffleKey.getToggleState());

    // A window whose maker keeps no view starts from the library's record and leaves nothing behind.
    first.content.reset();
    second.content.reset();
    // The host is taken from the second rig, whose library still records All Songs.
    auto bare = second.host();
    bare.savedView = nullptr;
    {
        // The block ends this window before the first rig opens again. Its view and shuffle are
        // changed on purpose, to show that closing it carries them nowhere.
        RecorderUi::Content loose(bare);
        EXPECT_EQ(loose.currentView, PlayerLib::allSongs);
        EXPECT_FALSE(loose.shuffleKey.getToggleState());
        loose.currentView = PlayerLib::importedVideo;
        loose.setShuffle(false);
    }
    EXPECT_EQ(first.open().currentView, PlayerLib::recordings);
    EXPECT_TRUE(first.content->shuffleKey.getToggleState());
}

TEST(RecorderContent, TheVolumeKnobSetsThePlayerGainAndMinusSixtyMutes)
{
    MediaRig rig;
    rig.player.gain().store(0.5f);
    auto& content = rig.open();
    // A gain of 0.5 is 20 * log10(0.5) = -6.02 dB, which is how the knob starts from the player's
    // own gain.
    EXPECT_NEAR(content.volumeKnob.getValue(), -6.0, 0.05);
    // The synchronous notification runs the knob's callback before the next line. By the formula
    // -60 dB would still be a gain of 0.001; the lowest setting is made exactly 0, true silence.
    content.volumeKnob.setValue(-60.0, juce::sendNotificationSync);
    EXPECT_EQ(rig.player.gain().load(), 0.0f);
    EXPECT_EQ(rig.storedDb, -60.0);
    EXPECT_EQ(content.volumeKnob.typeInText(), "-inf");
    content.volumeKnob.setValue(6.0, juce::sendNotificationSync);
    // 10 to the power of 6 / 20 is 1.9953.
    EXPECT_NEAR(rig.player.gain().load(), 1.9953f, 1.0e-3f);
}

TEST(RecorderContent, DroppedFilesGoToTheLibraryAPlaylistRowOrANewPlaylist)
{
    X11Support::tolerateXErrors();
    MediaRig rig;
    // Beside the Player folder and not in it, so the songs used from here are known by their full
    // paths.
    const auto outside = rig.temp.file("Outside");
    const auto set = outside.getChildFile("Live Set");
    set.createDirectory();
    for (const char* name : {"one.wav", "two.wav"})
        set.getChildFile(name).replaceWithText("x");
    const auto single = outside.getChildFile("single.mp3");
    single.replaceWithText("x");
    auto& content = rig.open();
    EXPECT_TRUE(content.isInterestedInFileDrag({set.getFullPathName()}));
    EXPECT_FALSE(content.isInterestedInFileDrag({outside.getChildFile("notes.txt").getFullPathName()}));

    // Below the last sidebar row: a new playlist named after the folder.
    const auto below =
        content.getLocalPoint(&content.sideList, content.sideList.getLocalBounds().getBottomLeft())
            .translated(20, -4);
    // The point is 20 right of and 4 above the list's bottom left corner, so it is still inside
    // the list but on no row. That sets `dropNew`.
    content.fileDragEnter({set.getFullPathName()}, below.x, below.y);
    EXPECT_TRUE(content.fileDragOver);
    EXPECT_TRUE(content.dropNew);
    content.filesDropped({set.getFullPathName()}, below.x, below.y);
    ASSERT_TRUE(confirmImport(false));
    EXPECT_FALSE(content.fileDragOver);
    // Files used where they are need no copying, so the playlist is complete as soon as the dialog
    // is answered.
    ASSERT_NE(content.findPlaylist("Live Set"), nullptr);
    EXPECT_EQ(content.findPlaylist("Live Set")->items.size(), 2);

    // On the Karaoke row: added to it.
    const auto karaoke = sideRowCentre(content, rig.sideRowIndex("Karaoke"));
    content.filesDropped({single.getFullPathName()}, karaoke.x, karaoke.y);
    ASSERT_TRUE(confirmImport(false));
    EXPECT_EQ(content.karaokePlaylist()->items, juce::StringArray(single.getFullPathName()));

    // Over the songs table: into the library only.
    const auto table =
        content.getLocalPoint(content.songsTable.get(), content.songsTable->getLocalBounds().getCentre());
    const auto before = content.library.playlists.size();
    content.filesDropped({outside.getChildFile("single.mp3").getFullPathName()}, table.x, table.y);
    ASSERT_TRUE(confirmImport(false));
    EXPECT_EQ(content.library.playlists.size(), before);
    // Three rows are one, two and single: dropping single.mp3 a second time gave the library no
    // second entry.
    EXPECT_EQ(content.rows.size(), 3u);
    EXPECT_EQ(content.library.songs.count(set.getChildFile("one.wav").getFullPathName()), 1u)
        << "a song used where it is keeps its full path as key";
}

TEST(RecorderContent, MovesAreUndoneAndRedoneAndAtMostFiftyStepsAreKept)
{
    MediaRig rig;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        rig.folder.getChildFile(name).replaceWithText("x");
    // A master take runs from the retrospective ring.
    RetroRecorder retro;
    ASSERT_TRUE(retro.prepare(8000.0));
    rig.retro = &retro;
    auto& content = rig.open();
    const auto built = content.library.order;
    ASSERT_EQ(built.size(), 3);
    // The target counts places before the song is taken out: from a, b, c, moving a to 3 gives b,
    // c, a. The song ends at index 2, which the status line calls position 3.
    content.moveSongs({content.rows[0].file}, 3);
    EXPECT_EQ(content.library.order[2], built[0]);
    EXPECT_TRUE(content.statusLabel.getText().startsWith("Moved to position 3"));
    EXPECT_TRUE(content.undo());
    EXPECT_EQ(content.library.order, built);
    EXPECT_EQ(content.statusLabel.getText(), "Undo Move");
    EXPECT_TRUE(content.redo());
    EXPECT_EQ(content.library.order[2], built[0]);
    // The one undone step has been redone, so there is nothing left to redo.
    EXPECT_FALSE(content.redo());

    for (int i = 0; i < 51; ++i)
        content.pushUndo("Step " + juce::String(i), false);
    // Steps 0 to 50 come on top of the Move step. With room for 50, Move and "Step 0" fall out and
    // "Step 1" is the oldest.
    EXPECT_EQ(content.model.undoSteps(), 50);
    EXPECT_EQ(content.model.oldestUndoLabel(), "Step 1");
    content.take.diskReserve = 0; // the test machine's disk may hold less than a take keeps free
    content.startRecording();
    ASSERT_TRUE(content.recording()) << content.statusLabel.getText();
    EXPECT_FALSE(content.undo()) << "no undo while a take records";
    // The take has to end inside the test: `retro` is declared after the rig, so it is destroyed
    // before the content that records from it.
    content.stopRecording();
}

TEST(RecorderContent, TheWindowSetVideoStateStoresThePinnedChoice)
{
    MediaRig rig;
    auto& content = rig.open();
    EXPECT_FALSE((bool) content.videoState()["shown"]);
    content.setVideoState(juce::JSON::parse(R"({"shown": true, "pinned": true, "bounds": "0 0 0 0"})"));
    EXPECT_TRUE(content.library.videoPinned);
    EXPECT_TRUE((bool) content.videoState()["pinned"]);
    // A value that is not an object must leave the choice as it was, not reset it to unpinned.
    content.setVideoState("not an object");
    EXPECT_TRUE(content.library.videoPinned);
    // Read back from disk, since the pinned choice has to outlast the window.
    PlayerLib::Library stored;
    stored.load(rig.folder);
    EXPECT_TRUE(stored.videoPinned);
}

TEST(RecorderContentLayout, TheBandsAndTheTopBarFollowTheWindowSize)
{
    MediaRig rig;
    auto& content = rig.open();
    content.setSize(1000, 640);
    // The right edge is 878 + 110 = 988, which leaves a margin of 12. The bands below stretch with
    // the window: the transport panel is 1000 - 2 * 4 = 992 wide and the wave 1000 - 2 * 9 = 982.
    EXPECT_EQ(content.resetButton.getBounds(), juce::Rectangle<int>(878, 8, 110, 28));
    EXPECT_EQ(content.outputButton.getX(), 12);
    EXPECT_EQ(content.transportPanel, juce::Rectangle<int>(4, 47, 992, 72));
    EXPECT_EQ(content.wave.getBounds(), juce::Rectangle<int>(9, 129, 982, 116));
    EXPECT_EQ(content.sideList.getBounds(), juce::Rectangle<int>(7, 259, 180, 340));
    EXPECT_EQ(content.statusLabel.getY(), 611);

    content.setSize(800, 200);
    EXPECT_EQ(content.sideList.getHeight(), 0) << "a low window leaves the library band no height";
    EXPECT_LE(content.transportPanel.getBottom(), 44 + 78);

    content.setSize(300, 640);
    // When the controls to its right use up the bar, the button's width stops at 0 and does not go
    // negative.
    EXPECT_GE(content.outputButton.getWidth(), 0);
    // 300 - 12 = 288, the same right margin as in the wide window.
    EXPECT_EQ(content.resetButton.getRight(), 288) << "the rightmost controls keep their places";
}

TEST(RecorderContentLayout, TheMediaWindowIsPaintedInTheTheme)
{
    MediaRig rig;
    for (const char* name : {"Take 2024-05-01 20-00.wav", "intro.mp3", "clip.mp4"})
        rig.folder.getChildFile(name).replaceWithText("x");
    auto& content = rig.open();
    // The files hold no audio, so artist and length are put in by hand; the sidebar and rows must
    // then be rebuilt to show them.
    content.library.songs["intro.mp3"].artist = "The Testers";
    content.library.songs["intro.mp3"].seconds = 185.0;
    content.rebuildSidebar();
    content.refreshSongs({});
    content.setSize(1000, 640);
    const auto image = content.createComponentSnapshot(content.getLocalBounds());
    ASSERT_TRUE(saveArtefact(image, "player/media-window").exists());
    // At x 235 the top bar shows its bare background between the controls; y 43 is its bottom
    // line.
    EXPECT_EQ(image.getPixelAt(235, 20), Theme::topbarBg);
    EXPECT_EQ(image.getPixelAt(235, 43), Theme::sectionBorder);

    // Entering with a file drag is enough to turn the tint on. The exit at the end takes it off
    // again.
    content.fileDragEnter({rig.folder.getFullPathName()}, 50, 600);
    const auto dragging = content.createComponentSnapshot(content.getLocalBounds());
    saveArtefact(dragging, "player/media-window-file-drag");
    EXPECT_NE(dragging.getPixelAt(235, 20), Theme::topbarBg) << "the drop tint covers the window";
    content.fileDragExit({});
}

TEST(RecorderContentLayout, TheTitleColumnTakesTheSlackAndEveryColumnGivesDownToItsLeastWidth)
{
    // Columns: # (38, least 30), Name (title: 230, least 80), Artist (130, least 60).
    const std::vector<RecorderUi::ColumnRoom> columns{{38, 30, false}, {230, 80, true}, {130, 60, false}};
    struct Case
    {
        int room;
        std::vector<int> widths;
    } const cases[] = {
        {398, {38, 230, 130}}, // the chosen widths fill it
        {900, {38, 732, 130}}, // a wide list: the title grows
        {300, {35, 166, 99}},  // 98 too few: each gives in proportion to its 8, 150 and 70 above its least
        {248, {33, 132, 83}},  // 150 too few
        {170, {30, 80, 60}},   // every least width just fits
        {120, {30, 80, 60}},   // they do not: the columns overrun the list, which scrolls
    };
    // Room 300 is 98 short, with 8 + 150 + 70 = 228 to give. # gives 98 * 8 / 228 = 3.4, so 3;
    // Name gives 95 * 150 / 220 = 64.8, so 64; Artist gives the remaining 31. That makes 35, 166
    // and 99, exactly 300, with no pixel lost to rounding.
    for (const auto& c : cases)
        EXPECT_EQ(RecorderUi::fitColumnWidths(columns, c.room), c.widths) << "room " << c.room;
    EXPECT_EQ(RecorderUi::fitColumnWidths({{38, 30, false}, {130, 60, false}}, 500),
              (std::vector<int>{38, 130}))
        << "with no title column the chosen widths stay";

    // Artist's name needs 110: the columns give down to what their names need first.
    const std::vector<RecorderUi::ColumnRoom> named{
        {38, 30, false, 20}, {230, 80, true, 50}, {130, 60, false, 110}};
    // The fourth number is the width a column's name needs; where it is below the least width, the
    // least counts. The names therefore fit down to 30 + 80 + 110 = 220. Room 200 is 20 below
    // that, and only Artist can still give, from 110 to 90.
    const Case namedCases[] = {
        {300, {34, 148, 118}}, // 8, 150 and 20 to give above the names' widths
        {248, {32, 103, 113}},
        {200, {30, 80, 90}}, // every name's width is too much: then down to the least
    };
    for (const auto& c : namedCases)
        EXPECT_EQ(RecorderUi::fitColumnWidths(named, c.room), c.widths) << "room " << c.room;
}

TEST(RecorderContentLayout, TheSongColumnsFillTheListAtEveryWidthAndScrollOnlyPastTheirLeastWidths)
{
    MediaRig rig;
    // More songs than the list shows: its width is what its vertical scroll bar leaves.
    for (int i = 0; i < 40; ++i)
        rig.folder.getChildFile("Song " + juce::String(i) + ".wav").replaceWithText("x");
    auto& content = rig.open();
    // Without the bar the list would be as wide as the table, and the case where the bar takes
    // room would go untested.
    ASSERT_TRUE(content.songsTable->getVerticalScrollBar().isVisible());
    auto& header = content.songsTable->getHeader();
    int chosen = 0, othersChosen = 0, least = 0;
    for (const auto& column : RecorderUi::songColumns())
    {
        // Sums for the three cases below: every column at its least, every column at its first
        // width, and the first widths without Name, which is the column that takes the slack.
        least += column.minimum;
        chosen += column.width;
        othersChosen += column.id == PlayerLib::nameColumn ? 0 : column.width;
    }
    // 1800: Name takes the room over the first widths; 1000, 820 (the window's first size) and 700: every
    // column gives; 500: all at their least, wider than the list.
    for (const int width : {1000, 1800, 820, 700, 500, 1000})
    {
        // Asked at once: a picture taken now shows what the list shows.
        content.setSize(width, 640);
        const int room = content.songsTable->getVisibleContentWidth();
        // A list not yet laid out would have next to no width and slip through as the case where
        // nothing fits.
        ASSERT_GT(room, least / 2) << width;
        // The three cases, widest first. The widths end with 1000 again, after 500, so a column
        // pressed down to its least also has to come back.
        const bool roomy = room >= chosen, fits = room >= least;
        EXPECT_EQ(header.getTotalWidth(), fits ? room : least) << width;
        EXPECT_EQ(content.songsTable->getHorizontalScrollBar().isVisible(), !fits) << width;
        for (const auto& column : RecorderUi::songColumns())
        {
            const int shown = header.getColumnWidth(column.id);
            // With room to spare, Name takes what the others leave and they stay at their first
            // widths. With less, a column lies between its least and its first width; with too
            // little, it stands at its least.
            if (roomy)
                EXPECT_EQ(shown, column.id == PlayerLib::nameColumn ? room - othersChosen : column.width)
                    << width << " " << column.title;
            else if (fits)
                EXPECT_TRUE(shown >= column.minimum && shown <= column.width) << width << " " << column.title;
            else
                EXPECT_EQ(shown, column.minimum) << width << " " << column.title;
        }
        if (width >= 820)
        {
            // The header's names as painted: whole, none squeezed to fit a column.
            RecordedImage shot(content.getWidth(), content.getHeight());
            // Painting into the recording graphics keeps the glyphs with their fonts. JUCE
            // squeezes a text that is too wide by scaling its font horizontally, so a scale below
            // 1 betrays a name that did not fit.
            content.paintEntireComponent(shot.g, true);
            const auto names = content.getLocalArea(&header, header.getLocalBounds()).toFloat();
            int glyphs = 0;
            for (const auto& glyph : shot.glyphs())
                if (names.contains(glyph.at))
                {
                    ++glyphs;
                    EXPECT_GE(glyph.font.getHorizontalScale(), 0.99f) << width << " at x " << glyph.at.x;
                }
            // Without a count the loop would also pass if no header text had been painted.
            EXPECT_GE(glyphs, 40) << width;
        }
    }
    saveArtefact(content.createComponentSnapshot(content.getLocalBounds()), "player/media-window-columns");

    // A changed layout is stored within 20 ticks, as the layout test further down shows. After 25,
    // a fit taken for a user's change would be on disk.
    for (int tick = 0; tick < 25; ++tick)
        content.timerCallback();
    PlayerLib::Library stored;
    stored.load(rig.folder);
    EXPECT_TRUE(stored.columns.isEmpty()) << "a fit to the window is not a layout the user chose";
}

TEST(RecorderContentLayout, AColumnMadeWiderTakesItsRoomFromTheTitleAndKeepsItsWidthThroughAResize)
{
    MediaRig rig;
    auto& content = rig.open();
    auto& header = content.songsTable->getHeader();
    content.setSize(1800, 640);
    // The header reports its changes by message; those from the resize are let through before the
    // widths are noted.
    pumpPostedMessages();
    const int room = content.songsTable->getVisibleContentWidth();
    const int name = header.getColumnWidth(PlayerLib::nameColumn);
    header.setColumnWidth(PlayerLib::artistColumn, 190);
    // Artist goes from 130 to 190, so Name has to give 60. The refit follows a message from the
    // header, hence the wait.
    EXPECT_TRUE(
        pumpMessagesUntil([&] { return header.getColumnWidth(PlayerLib::nameColumn) == name - 60; }, 5000))
        << header.getColumnWidth(PlayerLib::nameColumn);
    EXPECT_EQ(header.getTotalWidth(), room);
    for (int tick = 0; tick < 25; ++tick)
        content.timerCallback();
    PlayerLib::Library stored;
    stored.load(rig.folder);
    // The stored text is the header's own description of its columns, in which the chosen width
    // appears as a number.
    EXPECT_TRUE(stored.columns.contains("190")) << stored.columns;

    // Narrowed until Artist gives width, then widened: it is back at the width chosen.
    content.setSize(1000, 640);
    pumpPostedMessages();
    content.timerCallback();
    // The fit shows less than 190 but must not replace 190 as the chosen width, or the widening
    // below would have nothing to return to.
    EXPECT_LT(header.getColumnWidth(PlayerLib::artistColumn), 190);
    EXPECT_EQ(header.getTotalWidth(), content.songsTable->getVisibleContentWidth());
    content.setSize(1800, 640);
    pumpPostedMessages();
    content.timerCallback();
    EXPECT_EQ(header.getColumnWidth(PlayerLib::artistColumn), 190);
    // Name is again 60 below its first width: a round trip through a narrow window leaves no
    // drift.
    EXPECT_EQ(header.getColumnWidth(PlayerLib::nameColumn), name - 60);
}

TEST(RecorderWindow, EscapeClosesTheWindowButOnlyClearsTheSearchField)
{
    X11Support::tolerateXErrors();
    MediaRig rig;
    RecorderUi::Window window(rig.host());
    int closes = 0;
    window.onClose = [&] { ++closes; };
    EXPECT_EQ(window.getName(), "Media");
    // With no search in progress Escape goes to the window, which reports through `onClose` and
    // leaves the closing to whoever set it.
    EXPECT_TRUE(window.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(closes, 1);

    auto& content = *window.content;
    content.searchBox.setText("abc", true);
    EXPECT_TRUE(pumpMessagesUntil([&] { return content.model.view().search == "abc"; }, 5000));
    // The field has an Escape handler of its own. It empties both the text and the model's search,
    // and the close count stays at 1.
    content.searchBox.onEscapeKey();
    EXPECT_EQ(content.model.view().search, "");
    EXPECT_EQ(content.searchBox.getText(), "");
    EXPECT_EQ(closes, 1);
}

TEST(RecorderContent, ASearchSetWithoutFocusIsNotUndoneByATickBeforeTheBoxTellsOfIt)
{
    // A screen reader's set-text: the box changes at once, its change message comes later.
    MediaRig rig;
    auto& content = rig.open();
    content.searchBox.setText("abc", true);
    // The tick comes while the box says "abc" and the model's search is still empty. Copying the
    // model into the box at this point would wipe out the text just entered.
    content.timerCallback();
    EXPECT_TRUE(pumpMessagesUntil([&] { return content.model.view().search == "abc"; }, 5000));
    EXPECT_EQ(content.searchBox.getText(), "abc");

    // A search made elsewhere (the compact player) still reaches the box.
    content.model.view().search = "xyz";
    content.timerCallback();
    EXPECT_EQ(content.searchBox.getText(), "xyz");
}

TEST(RecorderContent, ASongDraggedOntoAPlaylistRowJoinsItAndASortedListIsNeverReordered)
{
    MediaRig rig;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        rig.folder.getChildFile(name).replaceWithText("x");
    auto& content = rig.open();
    ASSERT_EQ(content.rows.size(), 3u);
    auto& table = *content.songsTable;
    const auto rowPoint = [&](int row) { return table.getRowPosition(row, true).getCentre().toFloat(); };
    // Presses are sent in the table's coordinates and drags in the content's, so the row points
    // have to be converted for the drag events.
    const auto inContent = [&](juce::Point<float> p) { return content.getLocalPoint(&table, p); };

    // Onto the Karaoke row of the sidebar.
    const auto first = content.rows[0].file;
    const auto karaoke = sideRowCentre(content, rig.sideRowIndex("Karaoke")).toFloat();
    const auto down = inContent(rowPoint(0));
    content.mouseDown(mouseEventOn(table, rowPoint(0)));
    EXPECT_TRUE(content.dragArmed);
    // Carries the place of the press as its last argument, so it reads as one drag from the
    // table's first row to the Karaoke row.
    auto drag = mouseEventOn(content, karaoke, juce::ModifierKeys::leftButtonModifier, 1, down);
    content.mouseDrag(drag);
    EXPECT_EQ(content.dropRow, rig.sideRowIndex("Karaoke"));
    EXPECT_EQ(content.statusLabel.getText(), "Add the selected song(s) to Karaoke");
    content.mouseUp(drag);
    EXPECT_EQ(content.karaokePlaylist()->items, juce::StringArray(juce::File(first).getFileName()));
    // The drop clears the target row, so the next drag starts without one.
    EXPECT_EQ(content.dropRow, -1);

    // Within the table, sorted by name: nothing moves.
    content.sortOrderChanged(PlayerLib::nameColumn, true);
    const auto order = content.library.order;
    content.mouseDown(mouseEventOn(table, rowPoint(0)));
    // In a list sorted by name a row's place follows from its title, so the press picks up no row
    // to reorder.
    EXPECT_EQ(content.dragRow, -1);
    auto within =
        mouseEventOn(content, inContent(rowPoint(2)), juce::ModifierKeys::leftButtonModifier, 1, down);
    content.mouseDrag(within);
    content.mouseUp(within);
    EXPECT_EQ(content.library.order, order);

    // In "#" order the song moves before the row it is dropped on.
    content.sortOrderChanged(PlayerLib::numberColumn, true);
    const auto moved = content.rows[0].file;
    content.mouseDown(mouseEventOn(table, rowPoint(0)));
    EXPECT_EQ(content.dragRow, 0);
    content.mouseDrag(within);
    EXPECT_EQ(content.dragInsertRow, 2);
    content.mouseUp(within);
    // Dropped on row 2, the song goes in front of it: a, b, c becomes b, a, c. The row it came
    // from closes up, so the song ends at index 1, not 2.
    EXPECT_EQ(content.rows[1].file, moved);
}

TEST(RecorderContent, AChangedColumnLayoutIsStoredOnceItSettlesAndResetWindowForgetsIt)
{
    MediaRig rig;
    auto& content = rig.open();
    // Taken before any change, as the layout that the reset has to bring back.
    const auto firstLayout = content.songsTable->getHeader().toString();
    content.songsTable->getHeader().setColumnWidth(PlayerLib::nameColumn, 300);
    // The header tells of the new width by message. The ticks must come after it, or they would
    // run out with nothing to store.
    EXPECT_TRUE(pumpMessagesUntil([&] { return content.columnsDirty; }, 5000));
    for (int tick = 0; tick < 20; ++tick)
        content.timerCallback();
    EXPECT_FALSE(content.columnsDirty);
    PlayerLib::Library stored;
    stored.load(rig.folder);
    EXPECT_TRUE(stored.columns.contains("300"));

    content.songsTable->getHeader().setColumnWidth(PlayerLib::nameColumn, 320);
    EXPECT_TRUE(pumpMessagesUntil([&] { return content.columnsDirty; }, 5000));
    // Reset while the change to 320 still waits to be stored. The ticks that follow must not write
    // it after all.
    content.resetWindow();
    pumpPostedMessages();
    for (int tick = 0; tick < 20; ++tick)
        content.timerCallback();
    // `stored` still holds the 300 from before, so an empty layout means that the file has been
    // rewritten without it.
    stored.load(rig.folder);
    EXPECT_TRUE(stored.columns.isEmpty());
    EXPECT_EQ(content.songsTable->getHeader().toString(), firstLayout) << "the first widths, fitted";
    EXPECT_EQ(content.statusLabel.getText(), "Window reset: size, columns and their order.");
}

TEST(RecorderContent, NewPlaylistNamesAreMadeFreeAndRenamingToATakenNameChangesNothing)
{
    X11Support::tolerateXErrors();
    MediaRig rig;
    auto& content = rig.open();
    // Opens the name dialog, types and confirms. It has to return void, because ASSERT_TRUE leaves
    // a function with a plain return; a failure ends this call and not the whole test.
    auto name = [&](const juce::String& oldName, const juce::String& typed)
    {
        content.askPlaylistName(oldName, {}, nullptr, true);
        ASSERT_TRUE(Alerts::waitForCount(1));
        auto* alert = Alerts::top();
        EXPECT_EQ(alert->getName(), oldName.isEmpty() ? "New Playlist" : "Rename Playlist");
        alert->getTextEditor("name")->setText(typed, false);
        EXPECT_TRUE(Alerts::press(*alert, "OK"));
        ASSERT_TRUE(pumpMessagesUntil([] { return Alerts::count() == 0; }, 5000));
        // The name is applied by messages around the closing of the dialog, so what is left in the
        // queue is run before the caller looks.
        pumpPostedMessages();
    };

    // The sidebar's action row asks for the name.
    content.sideModel.listBoxItemClicked(rig.sideRowIndex("+ New Playlist"),
                                         mouseEventOn(content.sideList, {10.0f, 10.0f}));
    ASSERT_TRUE(Alerts::waitForCount(1));
    Alerts::press(*Alerts::top(), "Cancel");
    ASSERT_TRUE(pumpMessagesUntil([] { return Alerts::count() == 0; }, 5000));
    // Only Karaoke, which was there from the start: cancelling makes no playlist.
    EXPECT_EQ(content.library.playlists.size(), 1u);

    name({}, "  Karaoke  ");
    ASSERT_EQ(content.library.playlists.size(), 2u);
    // The blanks are cut off first, which makes the name a taken one, and then a number is added.
    // A new playlist gets a free name this way, while the rename below is refused.
    EXPECT_EQ(content.library.playlists[1].name, "Karaoke 2");
    EXPECT_EQ(content.currentView, PlayerLib::playlistView);
    EXPECT_EQ(content.currentViewKey, "Karaoke 2");
    EXPECT_TRUE(rig.sideLabels().contains("Karaoke 2"));

    const auto steps = content.model.undoSteps();
    name("Karaoke 2", "Karaoke");
    EXPECT_EQ(content.library.playlists[1].name, "Karaoke 2");
    EXPECT_EQ(content.model.undoSteps(), steps + 1) << "the refused rename still leaves a step";

    name("Karaoke 2", "Encore");
    EXPECT_EQ(content.library.playlists[1].name, "Encore");
    EXPECT_EQ(content.currentViewKey, "Encore") << "the view follows its playlist's new name";
    // One step back goes from "Encore" to the name before it.
    EXPECT_TRUE(content.undo());
    EXPECT_EQ(content.library.playlists[1].name, "Karaoke 2");
    Alerts::closeAll();
}

TEST(RecorderContent, AFileWhoseTagsCannotBeReadIsCountedInTheStatusLine)
{
    MediaRig rig;
    rig.folder.getChildFile("broken.mp3").replaceWithText("not a song");
    auto& content = rig.open();
    // The reading runs in the background. Its failure count is what is waited for, as there is no
    // length or title to come.
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.model.work().tagFailures() == 1; }, 20000));
    EXPECT_EQ(content.statusLabel.getText(), "1 file(s) could not be read by Media (they show 0:00).");
    ASSERT_EQ(content.rows.size(), 1u);
    // With no tags to go by, the title is the file name without its extension, and the song stays
    // in the list.
    EXPECT_EQ(content.rows[0].title, "broken");
}

TEST(RecorderContent, AFolderImportKeepsTheOrderOfItsFilesAheadOfTheSongsBefore)
{
    X11Support::tolerateXErrors();
    for (const bool copy : {false, true})
    {
        MediaRig rig;
        rig.folder.getChildFile("Older.wav").replaceWithText("x");
        const auto set = rig.temp.file("Outside/Set");
        set.createDirectory();
        // Written out of order, so the order expected below has to come from the names and not
        // from the files' ages.
        for (const char* name : {"03 Charlie.wav", "01 Alpha.wav", "02 Bravo.wav"})
            set.getChildFile(name).replaceWithText(name);
        auto& content = rig.open();
        const auto table =
            content.getLocalPoint(content.songsTable.get(), content.songsTable->getLocalBounds().getCentre());
        content.filesDropped({set.getFullPathName()}, table.x, table.y);
        ASSERT_TRUE(confirmImport(copy));
        // A copy goes on after the dialog has closed. Both conditions are needed: the end of the
        // import, and the rows that show it.
        ASSERT_TRUE(pumpMessagesUntil(
            [&] { return !content.model.work().isImporting() && content.rows.size() == 4; }, 10000));
        // New songs go ahead of the older ones, but as a block that keeps its own order; put in
        // front one by one, they would come out reversed.
        EXPECT_EQ(rig.rowTitles(), juce::StringArray({"01 Alpha", "02 Bravo", "03 Charlie", "Older"}))
            << copy;
    }
}

TEST(RecorderContent, ANewRecordingWaitsInThePausedPlayerButLeavesAPlayingSongAlone)
{
    MediaRig rig;
    const auto take = rig.folder.getChildFile("Take 2026-01-02 10.00.00.wav");
    const auto second = rig.folder.getChildFile("Take 2026-01-02 10.05.00.wav");
    for (const auto& file : {take, second})
        ASSERT_TRUE(
            makeLavfiMedia(file, "sine=frequency=440:sample_rate=48000:duration=1", {"-c:a", "pcm_s16le"}));
    auto& content = rig.open();
    // Set beforehand, as the report that adding the take must leave on display.
    content.setStatusText("Take saved: " + take.getFileName());
    content.addRecording(take);
    EXPECT_EQ(content.model.playerFile(), take.getFullPathName());
    EXPECT_FALSE(rig.player.playing.load()) << "loaded, not started";
    EXPECT_EQ(content.statusLabel.getText(), "Take saved: " + take.getFileName()) << "the report stays";

    // Only the flag is raised; nothing plays in this test. addRecording goes by it when it decides
    // whether to load the take.
    rig.player.playing = true;
    content.addRecording(second);
    EXPECT_EQ(content.model.playerFile(), take.getFullPathName()) << "the playing song goes on";
    rig.player.playing = false;
    // Both takes are in the list, the one that was not loaded too.
    EXPECT_EQ(content.rows.size(), 2u);
}

TEST(RecorderContent, AnImportAndARecordingMadeWithTheWindowClosedShowWhenItOpens)
{
    MediaRig rig;
    // Lives outside any window, so imports and recordings have somewhere to go on. It is declared
    // after the rig and destroyed before it, so the rig's content has to be reset by hand at the
    // end.
    PlayerLib::PlayerModel model(&rig.player);
    auto host = rig.host();
    host.model = &model;
    const auto outside = rig.temp.file("Outside");
    outside.createDirectory();
    for (const char* name : {"Away.wav", "Kept.wav"})
        ASSERT_TRUE(makeLavfiMedia(outside.getChildFile(name),
                                   "sine=frequency=440:sample_rate=48000:duration=1", {"-c:a", "pcm_s16le"}));
    // A window that closes while its copy runs: the import goes on in the model and ends in the library.
    auto first = std::make_unique<RecorderUi::Content>(host);
    // The pair is a source path and the playlist the song joins; an empty name, as further below,
    // means the library alone. The true asks for a copy.
    first->startImport({{outside.getChildFile("Away.wav").getFullPathName(), "Karaoke"}}, true);
    first.reset();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !model.work().isImporting(); }, 20000));

    // With no window at all.
    model.work().startImport({{outside.getChildFile("Kept.wav").getFullPathName(), ""}}, true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !model.work().isImporting(); }, 20000));
    // A take written after the library was read.
    const auto take = rig.folder.getChildFile("Take 2026-01-02 10.00.00.wav");
    ASSERT_TRUE(
        makeLavfiMedia(take, "sine=frequency=440:sample_rate=48000:duration=1", {"-c:a", "pcm_s16le"}));
    ASSERT_TRUE(model.work().addRecording(take));
    EXPECT_TRUE(rig.folder.getChildFile("Away.wav").existsAsFile());
    // Newest first: the take, then the second import, then the first.
    EXPECT_EQ(model.library().order, juce::StringArray(take.getFileName(), "Kept.wav", "Away.wav"));
    EXPECT_TRUE(PlayerLib::findPlaylist(model.library(), "Karaoke")->items.contains("Away.wav"));

    rig.content = std::make_unique<RecorderUi::Content>(host);
    rig.content->setSize(1000, 640);
    EXPECT_EQ(rig.rowTitles(), juce::StringArray({"Take 2026-01-02 10.00.00", "Kept", "Away"}));
    // The lengths were read without the window.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return rig.content->cellText(2, PlayerLib::durationColumn) == "0:01"; }, 20000));
    rig.content.reset(); // before the model it shows
}

TEST(RecorderContent, EachPlayerModelKeepsTheViewSortAndSearchOfItsOwnWindows)
{
    // Two programs' sessions in one process (as the benchmarks build them) share no list state.
    MediaRig rig;
    const auto otherFolder = rig.temp.file("Other Player");
    for (const auto& folder : {rig.folder, otherFolder})
    {
        folder.createDirectory();
        for (const char* name : {"Alpha.wav", "Bravo.wav"})
            folder.getChildFile(name).replaceWithText(name);
    }
    PlayerLib::PlayerModel first(&rig.player), second(&rig.player);
    auto firstHost = rig.host();
    firstHost.model = &first;
    // Both hosts carry the rig's one saved view. If a window with a model went by that instead,
    // the second would open on what the first leaves.
    auto secondHost = rig.host();
    secondHost.model = &second;
    secondHost.retroFolder = [otherFolder] { return otherFolder; };
    {
        // Closed at the end of its block, so what is checked next is what the model kept.
        RecorderUi::Content content(firstHost);
        content.currentView = PlayerLib::playlistView;
        content.currentViewKey = "Karaoke";
        content.sortOrderChanged(PlayerLib::nameColumn, false);
        content.setSearchText("alp", false);
    }
    EXPECT_EQ(first.view().view, PlayerLib::playlistView) << "the model keeps what its window showed";
    EXPECT_EQ(first.view().search, "alp");

    RecorderUi::Content other(secondHost);
    EXPECT_EQ(other.currentView, PlayerLib::allSongs);
    EXPECT_EQ(other.sortColumn, PlayerLib::numberColumn);
    EXPECT_TRUE(other.sortForwards);
    EXPECT_EQ(other.searchBox.getText(), "");
    EXPECT_EQ(other.rows.size(), 2u);

    // Opened while the second window still stands: it takes up its own model's view and not the
    // one seen last.
    RecorderUi::Content again(firstHost);
    EXPECT_EQ(again.currentViewKey, "Karaoke");
    EXPECT_EQ(again.sortColumn, PlayerLib::nameColumn);
    EXPECT_FALSE(again.sortForwards);
    EXPECT_EQ(again.searchBox.getText(), "alp");
}

// Guards against the "Add songs" dialog's remembered mode being one for the whole process: a copy
// confirmed in one session's Media window was then offered first in another session's.
TEST(RecorderContent, EachPlayerModelOffersTheAddSongsModeConfirmedLastInItsOwnWindows)
{
    X11Support::tolerateXErrors();
    MediaRig rig;
    const auto outside = rig.temp.file("Outside");
    outside.createDirectory();
    const auto song = outside.getChildFile("single.wav");
    song.replaceWithText("x");
    PlayerLib::PlayerModel first(&rig.player), second(&rig.player);
    auto firstHost = rig.host();
    firstHost.model = &first;
    auto secondHost = rig.host();
    secondHost.model = &second;
    RecorderUi::Content one(firstHost), other(secondHost);

    /** Opens the dialog from the content and answers the mode it offers; a copy is then confirmed,
        anything else cancelled. */
    const auto offeredMode = [&](RecorderUi::Content& content, bool confirmCopy)
    {
        content.importFiles({song.getFullPathName()}, {}, false);
        auto* alert = Alerts::waitForNamed("Add songs");
        // -1 is neither of the two modes, so a missing dialog fails the comparison at the call.
        if (alert == nullptr)
            return -1;
        auto* mode = alert->getComboBoxComponent("mode");
        if (mode == nullptr)
            return -1;
        const int offered = mode->getSelectedItemIndex();
        if (confirmCopy)
            mode->setSelectedItemIndex(0);
        Alerts::press(*alert, confirmCopy ? "Add" : "Cancel");
        // Waits until the dialog is gone, or the next call might find this one instead of its own.
        Alerts::waitForCount(0);
        return offered;
    };
    EXPECT_EQ(offeredMode(one, true), 1) << "at first the files are used where they are";
    // Index 0 is the copy entry. Confirming it is what the model remembers.
    EXPECT_EQ(first.view().importMode, 0);
    EXPECT_EQ(offeredMode(other, false), 1) << "the other session's confirmed copy is not its own";
    EXPECT_EQ(offeredMode(one, false), 0) << "the window's own session remembers its copy";
    // The copy confirmed first may still be running. It is let finish while its model and the
    // temporary folders exist.
    EXPECT_TRUE(pumpMessagesUntil([&] { return !first.work().isImporting(); }, 15000));
}

TEST(RecorderContent, AtItsOpeningWidthTheOutputAndTheSongPlayingShowWhole)
{
    // Set up before the content, because text widths depend on the fonts: with others, the check
    // for cut texts would say nothing about the program.
    ThemedLookAndFeel looks; // the program's fonts
    MediaRig rig;
    ASSERT_TRUE(makeLavfiMedia(rig.folder.getChildFile("Alpha.wav"),
                               "sine=frequency=440:sample_rate=48000:duration=2", {"-c:a", "pcm_s16le"}));
    auto host = rig.host();
    host.outputSummary = [] { return juce::String("playback_1 + playback_2"); };
    RecorderUi::Content content(host);
    content.setSize(820, 560);
    content.songsTable->selectRow(0);
    // Selecting the row is enough to load the song, but not at once, so the display is looked at
    // only when it is there.
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.isSongLoaded(); }, 10000));
    // The tick brings the button's text and the display up to date with the host and the loaded
    // song.
    content.timerCallback();
    EXPECT_EQ(content.outputButton.getButtonText(), "Output: playback_1 + playback_2  v");
    EXPECT_EQ(content.lcd.title, "NOW PLAYING: Alpha");
    // Lists the texts that did not fit, marked "(cut)" or "(squeezed)". Looking for single entries
    // keeps the test to the controls it is about.
    const auto cut = TextFit::cutTexts(content, "player/MediaWindow-820");
    EXPECT_FALSE(cut.contains(content.outputButton.getButtonText() + " (cut)")) << cut.joinIntoString(", ");
    EXPECT_FALSE(cut.contains(content.outputButton.getButtonText() + " (squeezed)"))
        << cut.joinIntoString(", ");
    EXPECT_FALSE(cut.contains("Transport display (cut)")) << cut.joinIntoString(", ");
    for (auto* control : std::initializer_list<juce::Component*>{
             &content.openButton, &content.lyricsToggle, &content.videoToggle, &content.autoGainToggle,
             &content.targetButton, &content.pinToggle, &content.onTopToggle, &content.resetButton})
    {
        EXPECT_FALSE(cut.contains(TextFit::describe(*control) + " (cut)")) << cut.joinIntoString(", ");
        // The output button may take only the room left of these controls, so its long text must
        // not push it over one of them.
        EXPECT_LE(content.outputButton.getRight(), control->getX());
    }
}
