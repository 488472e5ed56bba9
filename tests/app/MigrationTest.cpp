/*
 * Runs the take-over of an older music folder on real files in a temporary home, and checks what
 * ends up in the new folder, the old one and the log. The old folder is renamed aside, a callback
 * supplies the new defaults, and the old content is then brought back beside them. A marker file
 * records that this is done. The remaining tests cover folders that need no take-over and failures
 * that must leave the user's files as they were.
 */
#include "app/Defaults.h"
#include "app/Migration.h"
#include "app/Resources.h"
#include "mainwindow/TessaroApplication.h"
#include "app/PlistFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// The returned var takes shared ownership of the object, so nothing has to delete it.
juce::var scene(const juce::String& name, const juce::var& state)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("name", name);
    o->setProperty("state", state);
    return o;
}

juce::var project(juce::Array<juce::var> scenes, int active)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("scenes", scenes);
    o->setProperty("activeScene", active);
    return o;
}

// Expects p to hold a "scenes" array; the pointer from getArray() is used unchecked.
juce::StringArray sceneNames(const juce::var& p)
{
    juce::StringArray names;
    for (const auto& s : *p["scenes"].getArray())
        names.add(s["name"].toString());
    return names;
}
} // namespace

// A fourth number is dropped, and reading stops at the first part that is not purely a number:
// "2.5beta.3" keeps "2.5" and loses the 3. Text without a leading number gives an empty string.
TEST(Migration, PlainVersionTakesUpToThreeNumbers)
{
    const std::pair<const char*, const char*> cases[] = {{"2.5.4", "2.5.4"},   {"2.5.4.1", "2.5.4"},
                                                         {"2.5beta.3", "2.5"}, {"beta", ""},
                                                         {"10.0", "10.0"},     {"", ""}};
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(Migration::plainVersion(given), expected) << given;
}

TEST(Migration, AnUnmarkedFolderIsTakenOverWithoutLosingEitherSide)
{
    TempHome home;
    const auto music = home.music();
    // Shares its name with a default preset but not its content, so both must survive: the default
    // keeps the name and this one returns as "Vocal (old)".
    writeFile(music.getChildFile("Presets/Vocal.plist"), "an older vocal preset");
    writeFile(music.getChildFile("Presets/Mine.plist"), "only the user has this");
    // Byte for byte the default preset, so bringing it back would only make a duplicate.
    music.getChildFile("Presets/Chat.plist")
        .replaceWithData(Resources::data("Chat_plist").getData(), Resources::data("Chat_plist").getSize());
    writeFile(music.getChildFile("Notes/deep/Recording/take.txt"), "inside a subfolder");
    writeFile(music.getChildFile("Sample Pads/kit.json"), "{}");
    writeFile(music.getChildFile("Recording/take1.wav"), "RIFF");
    // Takes the first name the renamed folder could have, which forces the take-over on to "OLD 2"
    // instead of mixing with an earlier one.
    writeFile(music.getSiblingFile("Tessaro-Nomi OLD/already.txt"), "an earlier take-over");

    // Scene B, at index 1, is the active one; the merge has to follow it to its new place.
    const auto oldScenes =
        project({scene("A", juce::JSON::parse("{\"g\":1}")), scene("B", juce::JSON::parse("{\"g\":2}"))}, 1);
    ASSERT_TRUE(PlistFile::write(music.getChildFile("Show.tessaro"), oldScenes));

    int defaultsRuns = 0;
    juce::File start;
    const auto result = Migration::takeOverOldFolder(
        music, "2.5.4",
        [&]
        {
            // Counted because a second run would write over files that had already been merged.
            ++defaultsRuns;
            Defaults::install(start);
            // A new project with A unchanged and B changed.
            PlistFile::write(music.getChildFile("Show.tessaro"),
                             project({scene("A", juce::JSON::parse("{\"g\":1}")),
                                      scene("B", juce::JSON::parse("{\"g\":9}"))},
                                     0));
        });

    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(defaultsRuns, 1);
    EXPECT_EQ(result.oldFolder, music.getSiblingFile("Tessaro-Nomi OLD 2"));
    EXPECT_TRUE(music.getChildFile(Migration::markerName).existsAsFile());

    EXPECT_EQ(music.getChildFile("Presets/Vocal (old).plist").loadFileAsString(), "an older vocal preset");
    EXPECT_EQ(music.getChildFile("Presets/Mine.plist").loadFileAsString(), "only the user has this");
    // Only a Recording folder directly under the music folder is moved; this one, two levels down,
    // must exist on both sides afterwards.
    EXPECT_TRUE(music.getChildFile("Notes/deep/Recording/take.txt").existsAsFile())
        << "a nested Recording is copied, not moved";
    EXPECT_TRUE(result.oldFolder.getChildFile("Notes/deep/Recording/take.txt").existsAsFile());
    EXPECT_TRUE(music.getChildFile("Recording/take1.wav").existsAsFile());
    EXPECT_FALSE(result.oldFolder.getChildFile("Recording").exists()) << "top-level Recording is moved back";
    EXPECT_EQ(result.moved, 2);
    EXPECT_GE(result.same, 1) << "old presets equal to the defaults are not copied";
    EXPECT_FALSE(music.getChildFile("Presets/Chat (old).plist").exists());

    const auto merged = PlistFile::read(music.getChildFile("Show.tessaro"));
    // A is equal on both sides and appears once. B holds 2 in the old project and 9 in the new, so
    // the new one stays and the old one is appended as "B (old)" at index 2, where the active
    // scene then points.
    EXPECT_EQ(sceneNames(merged), juce::StringArray({"A", "B", "B (old)"}));
    EXPECT_EQ((int) merged["activeScene"], 2) << "the old active scene B is now B (old)";
    EXPECT_EQ(result.scenesAdded, 1);

    const auto log = result.oldFolder.getChildFile("ImportLog.txt").loadFileAsString();
    EXPECT_TRUE(log.contains("\r\n"));
    EXPECT_TRUE(log.contains("scenes merged into " + music.getChildFile("Show.tessaro").getFullPathName() +
                             " (1 added)"));
    EXPECT_TRUE(log.contains("old folder (kept): " + result.oldFolder.getFullPathName()));
    EXPECT_TRUE(log.contains("moved     " + music.getChildFile("Recording").getFullPathName()));

    // Taken over once only: the marker keeps it from happening again.
    const auto again = Migration::takeOverOldFolder(music, "2.5.4", [] {});
    EXPECT_FALSE(again.done);
    EXPECT_FALSE(music.getSiblingFile("Tessaro-Nomi OLD 3").exists());
}

TEST(Migration, FoldersWithNothingVisibleAreLeftAlone)
{
    TempHome home;
    // A hidden file alone does not count as content, so there is nothing to rename. The second
    // call below names a folder that does not exist, which is no error either.
    writeFile(home.music().getChildFile(".hidden"), "x");
    EXPECT_FALSE(Migration::takeOverOldFolder(home.music(), "2.5.4", [] {}).done);
    EXPECT_FALSE(Migration::takeOverOldFolder(home.file("Music/none"), "2.5.4", [] {}).done);
    EXPECT_FALSE(home.music().getSiblingFile("Tessaro-Nomi OLD").exists());
}

// The old name does not fit the file system's name limit: the move aside fails, like a folder that is
// open elsewhere. Nothing changes, and the start leaves the folder unmarked, so it tries again.
TEST(Migration, AFailedMoveAsideChangesNothingIsReportedAndRetriedAtTheNextStart)
{
    TempHome home;
    // 252 characters still fit the usual limit of 255 for one name, but adding " OLD" makes 256,
    // so the folder can be created and not renamed.
    const auto music = home.file("Music/" + juce::String::repeatedString("n", 252));
    writeFile(music.getChildFile("Presets/Vocal.plist"), "old");

    juce::File start;
    // Goes through the program's start step instead of calling Migration directly, because the log
    // in the data folder and the missing marker are part of what is checked.
    const auto result = TessaroApplication::housekeeping(music, "2.5.4", start);
    EXPECT_FALSE(result.done);
    EXPECT_TRUE(result.error.startsWith("Could not rename " + music.getFullPathName())) << result.error;
    EXPECT_EQ(music.getChildFile("Presets/Vocal.plist").loadFileAsString(), "old");
    EXPECT_FALSE(music.getChildFile(Migration::markerName).exists()) << "not marked done";
    // No renamed folder exists to hold the log, so the error is looked for in the data folder.
    EXPECT_TRUE(home.data().getChildFile("ImportLog.txt").loadFileAsString().contains(result.error));

    // The next start meets the same unmarked folder and tries again.
    const auto again = TessaroApplication::housekeeping(music, "2.5.4", start);
    EXPECT_FALSE(again.done);
    // A false "done" alone would also fit a folder that was skipped; the same error shows that the
    // rename was tried again.
    EXPECT_EQ(again.error, result.error);
}

// The marker cannot be written into the fresh folder (here a file-size limit of 0, as on a full disk):
// the fresh folder goes and the old one comes back under its name. Run in a child process, so the
// limit binds nothing else.
TEST(Migration, AMarkerThatCannotBeWrittenPutsTheOldFolderBack)
{
    TempHome home;
    const auto music = home.music();
    writeFile(music.getChildFile("Presets/Vocal.plist"), "old");
    // A limit of 0 stops data being written to files but not folders being created or renamed, so
    // the move aside succeeds and the failure comes later. The callback writes nothing, which
    // leaves the marker as the write that fails.
    EXPECT_TRUE(inChildWithFileSizeLimit(
        0,
        [&]
        {
            const auto result = Migration::takeOverOldFolder(music, "2.5.4", [] {});
            // The child reports a single bool, so both conditions are joined here instead of being
            // separate expectations.
            return !result.done && result.error == "Could not write in " + music.getFullPathName();
        }));
    // Checked in the parent: the child's changes on disk outlast it, so this sees whether the
    // folder really came back.
    EXPECT_EQ(music.getChildFile("Presets/Vocal.plist").loadFileAsString(), "old");
    EXPECT_FALSE(music.getSiblingFile("Tessaro-Nomi OLD").exists());
}
