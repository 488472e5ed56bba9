/*
 * Runs the library's edit functions on a real PlayerModel and checks what they leave behind. Each
 * case builds its own EditRig, so edits and undo steps do not carry over from one to the next. The
 * functions take full paths, while the library's lists hold keys such as "A.wav". Results are read
 * from the model's library in memory, from a second Library loaded from the folder, which shows
 * what was written, and from the undo history and the count of changes.
 */
#include <gtest/gtest.h>

#include "player/Library.h"
#include "player/LibraryEdits.h"
#include "player/PlayerModel.h"
#include "player/PlayerView.h"
#include "player/PlayerWork.h"
#include "support/TempHome.h"
#include "support/TestAudio.h"

namespace
{
constexpr double rate = 48000.0;

/** A model with no player on a Player folder of four short songs A..D, in that library order, and a
    playlist "Set" holding B, A, B. */
struct EditRig
{
    EditRig()
    {
        folder = home.music().getChildFile("Player");
        folder.createDirectory();
        // The write stands before && so that a file that fails does not stop the later ones from
        // being written, while one failure still keeps made false to the end.
        for (const auto* name : {"A", "B", "C", "D"})
            made = writeWav(folder.getChildFile(juce::String(name) + ".wav"),
                            sineAfterSilence((int) (0.05 * rate), rate, 750.0, 0), rate) &&
                   made;
        // The songs must be on disk before the folder is opened. The order and the playlist are
        // then put straight into the library, not through an edit function, so that the undo
        // history starts empty, and save() makes them visible to stored().
        model.open(folder);
        model.library().order = {"A.wav", "B.wav", "C.wav", "D.wav"};
        model.library().playlists.push_back({"Set", {"B.wav", "A.wav", "B.wav"}});
        model.save();
    }

    juce::String file(const char* name) const { return folder.getChildFile(name).getFullPathName(); }
    // Needs a playlist named "Set", since the pointer is followed unchecked. The reference leads
    // into the model's library, so fetch it again after an edit.
    const PlayerLib::Playlist& set() const { return *PlayerLib::findPlaylist(model.library(), "Set"); }
    // Loads the folder into a new Library, so it shows only what has reached the disk, not what
    // the model still holds in memory.
    PlayerLib::Library stored() const
    {
        PlayerLib::Library library;
        library.load(folder);
        return library;
    }

    // Members are destroyed in reverse order, so the model is gone before the temporary home that
    // holds its folder.
    TempHome home;
    juce::File folder;
    bool made = true;
    PlayerLib::PlayerModel model;
};
} // namespace

TEST(LibraryEdits, MovesSongsInTheListTheViewShowsAndUndoPutsThemBack)
{
    // The moved songs and the target are given by file name and turned into full paths below. An
    // empty target stands for the end of the list.
    struct Case
    {
        bool playlistShown;
        std::vector<const char*> moved;
        const char* target;
        juce::StringArray after;
    };
    // Traced: with A and C taken out of A, B, C, D, the rest is B, D, and the two follow in their
    // old order. In the playlist B, A, B, moving B to the end takes out both occurrences and puts
    // back one, which gives A, B.
    for (const auto& c : {Case{false, {"D.wav"}, "B.wav", {"A.wav", "D.wav", "B.wav", "C.wav"}},
                          Case{false, {"A.wav", "C.wav"}, "", {"B.wav", "D.wav", "A.wav", "C.wav"}},
                          Case{true, {"A.wav"}, "B.wav", {"A.wav", "B.wav", "B.wav"}},
                          Case{true, {"B.wav"}, "", {"A.wav", "B.wav"}}})
    {
        EditRig rig;
        ASSERT_TRUE(rig.made);
        if (c.playlistShown)
        {
            // moveSongs is not told which list to change, so the view has to be set before the
            // call.
            rig.model.view().view = PlayerLib::playlistView;
            rig.model.view().viewKey = "Set";
        }
        juce::StringArray files;
        for (const auto* name : c.moved)
            files.add(rig.file(name));
        // A copy, because the move changes the list itself; undo is compared with it at the end.
        const auto before = c.playlistShown ? rig.set().items : rig.model.library().order;
        const juce::String target = *c.target != 0 ? rig.file(c.target) : juce::String();
        ASSERT_TRUE(PlayerLib::moveSongs(rig.model, files, target, "Move"));
        const auto& list = c.playlistShown ? rig.set().items : rig.model.library().order;
        EXPECT_EQ(list, c.after) << c.playlistShown << " " << c.target;
        const auto stored = rig.stored();
        EXPECT_EQ(c.playlistShown ? PlayerLib::findPlaylist(stored, "Set")->items : stored.order, c.after)
            << "written at once";
        EXPECT_EQ(rig.model.undoLabel(), "Move");
        juce::String label;
        ASSERT_TRUE(rig.model.undo(label));
        EXPECT_EQ(c.playlistShown ? rig.set().items : rig.model.library().order, before);
    }
}

TEST(LibraryEdits, RemovesFromAPlaylistEveryOccurrenceAndFromTheLibraryForGood)
{
    EditRig rig;
    ASSERT_TRUE(rig.made);
    // Opening and saving may already have counted as changes, so the test compares with this
    // number and not with zero.
    const int changes = rig.model.changeCount();
    EXPECT_FALSE(PlayerLib::removeFromPlaylist(rig.model, "None", {rig.file("A.wav")}, "Remove"));
    EXPECT_FALSE(PlayerLib::removeFromLibrary(rig.model, {}, "Remove"));
    EXPECT_EQ(rig.model.undoSteps(), 0) << "nothing done, no step";
    EXPECT_EQ(rig.model.changeCount(), changes);

    ASSERT_TRUE(PlayerLib::removeFromPlaylist(rig.model, "Set", {rig.file("B.wav")}, "Remove from Playlist"));
    EXPECT_EQ(rig.set().items, juce::StringArray("A.wav"));
    EXPECT_EQ(rig.model.library().songs.count("B.wav"), 1u) << "the song stays in the library";

    ASSERT_TRUE(PlayerLib::removeFromLibrary(rig.model, {rig.file("A.wav")}, "Remove from Library"));
    EXPECT_EQ(rig.model.library().songs.count("A.wav"), 0u);
    EXPECT_FALSE(rig.model.library().order.contains("A.wav"));
    // "Set" held only A after both B's were taken out above, so dropping A from the library
    // empties it.
    EXPECT_TRUE(rig.set().items.isEmpty()) << "nor in any playlist";
    EXPECT_TRUE(rig.folder.getChildFile("A.wav").existsAsFile()) << "the file stays";
    rig.model.open(rig.folder); // the folder's check runs again on the stored record
    EXPECT_EQ(rig.model.library().songs.count("A.wav"), 0u) << "noted as removed, it does not come back";
}

TEST(LibraryEdits, AutoGainAndItsTargetAreStoredForEveryView)
{
    EditRig rig;
    ASSERT_TRUE(rig.made);
    const int changes = rig.model.changeCount();
    rig.model.work().setAutoGain(true);
    rig.model.work().setAutoTarget(-18.0);
    // Two setters, one change each. The test does not call save() itself, so the values that
    // stored() finds were written by the setters.
    EXPECT_EQ(rig.model.changeCount(), changes + 2) << "each view hears of it";
    const auto stored = rig.stored();
    EXPECT_TRUE(stored.autoGain);
    EXPECT_DOUBLE_EQ(stored.autoTarget, -18.0);
}

TEST(LibraryEdits, ANewPlaylistTakesAFreeNameAndARenameFollowsTheViewUnlessTheNameIsTaken)
{
    EditRig rig;
    ASSERT_TRUE(rig.made);
    // "Set" is taken, so the name that comes back is the one really used; a caller must go on with
    // that one and not with the name it asked for.
    const auto made = PlayerLib::newPlaylist(rig.model, "Set", {rig.file("C.wav")}, true, "New Playlist");
    EXPECT_EQ(made, "Set 2");
    // stored() returns a temporary, so the pointer found in it is good only within this statement;
    // the next one loads the library again.
    ASSERT_NE(PlayerLib::findPlaylist(rig.stored(), "Set 2"), nullptr) << "written at once";
    EXPECT_EQ(PlayerLib::findPlaylist(rig.stored(), "Set 2")->items, juce::StringArray("C.wav"));
    EXPECT_EQ(rig.model.view().viewKey, "Set 2") << "shown";

    EXPECT_FALSE(PlayerLib::renamePlaylist(rig.model, "Set 2", "Set", "Rename Playlist")) << "taken";
    EXPECT_FALSE(PlayerLib::renamePlaylist(rig.model, "Nothing", "Other", "Rename Playlist"));
    EXPECT_NE(PlayerLib::findPlaylist(rig.model.library(), "Set 2"), nullptr);
    ASSERT_TRUE(PlayerLib::renamePlaylist(rig.model, "Set 2", "Evening", "Rename Playlist"));
    // The view refers to a playlist by its name, so a rename that left viewKey alone would point
    // it at a list that no longer exists.
    EXPECT_EQ(rig.model.view().viewKey, "Evening");
    EXPECT_NE(PlayerLib::findPlaylist(rig.stored(), "Evening"), nullptr);
    juce::String label;
    // One undo takes back only the rename. The step that made the playlist stays, so the list is
    // there again as "Set 2".
    ASSERT_TRUE(rig.model.undo(label));
    EXPECT_EQ(label, "Rename Playlist");
    EXPECT_NE(PlayerLib::findPlaylist(rig.model.library(), "Set 2"), nullptr);
}

TEST(LibraryEdits, ARenamedSongKeepsItsPlacesAndANameInUseLeavesItWhereItIs)
{
    struct Case
    {
        const char* typed;
        // Both false means the name was refused because another song has it.
        bool unchanged, renamed;
    };
    // The song is A.wav. Blanks alone and its own name change nothing, B belongs to B.wav, and "
    // Intro " loses its outer blanks and keeps the extension, giving Intro.wav.
    for (const auto& c : {Case{"  ", true, false}, Case{"A", true, false}, Case{"B", false, false},
                          Case{" Intro ", false, true}})
    {
        EditRig rig;
        ASSERT_TRUE(rig.made);
        const auto result = PlayerLib::renameSong(rig.model, juce::File(rig.file("A.wav")), c.typed);
        EXPECT_EQ(result.unchanged, c.unchanged) << c.typed;
        // An empty juce::File in the result says that no rename took place.
        EXPECT_EQ(result.renamed != juce::File(), c.renamed) << c.typed;
        EXPECT_EQ(juce::File(rig.file("A.wav")).existsAsFile(), !c.renamed) << c.typed;
        if (!c.renamed)
            continue;
        EXPECT_EQ(result.renamed, rig.folder.getChildFile("Intro.wav"));
        const auto stored = rig.stored();
        EXPECT_EQ(stored.order, juce::StringArray({"Intro.wav", "B.wav", "C.wav", "D.wav"}));
        EXPECT_EQ(PlayerLib::findPlaylist(stored, "Set")->items,
                  juce::StringArray({"B.wav", "Intro.wav", "B.wav"}));
        ASSERT_EQ(stored.songs.count("Intro.wav"), 1u);
        EXPECT_EQ(stored.songs.at("Intro.wav").title, "Intro")
            << "a title taken from the file name follows it";
        // No edit ran before the rename, so this also shows that the rename adds no undo step of
        // its own.
        EXPECT_EQ(rig.model.undoSteps(), 0) << "the steps named the old file";
    }
}
