/*
 * Runs the questions and boxes for saving, loading and renaming pad files against real files in a
 * temporary folder. A test calls one of the PadFiles functions, waits for the box it opens,
 * presses a button by its label and then looks at the disk and at the pads. The pads, the parent
 * view and the folder belong to the fixture, so steps within a test build on what earlier steps
 * left there.
 */
#include <gtest/gtest.h>

#include "pads/ui/PadFileActions.h"
#include "pads/SamplePads.h"
#include "support/Alerts.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"

#include "PadViews.h"

namespace
{
class PadFileActionsTest : public WindowManagedTest
{
protected:
    // The boxes are closed here because the fixture's members are destroyed after TearDown: a box
    // still open was given the view and the pads and must go before they do.
    void TearDown() override
    {
        Alerts::closeAll();
        WindowManagedTest::TearDown();
    }
    // Writes a WAV file of that name into the temporary folder, so a later call with the same name
    // refers to the same file.
    juce::File sample(const juce::String& name)
    {
        const auto file = PadViews::writeWav(temp.folder.getChildFile(name));
        return file;
    }

    TempHome home;
    TempFolder temp;
    SamplePads pads;
    juce::Component view;
};

TEST_F(PadFileActionsTest, TheSaveQuestionNamesTheSamplesFolderAfterTheKitsFileNameAlone)
{
    // The folder name has a dot too, so a name cut at the first dot of the whole path would come
    // out wrong.
    const auto kit = temp.folder.getChildFile("sets.2024/Live.tessarokit");
    const auto text = PadFiles::saveQuestionText(kit);
    EXPECT_EQ(text,
              "Also save the sample files (WAV / AIFF)?\n\nA folder \"Live Samples\" is made next to the kit "
              "and the samples are copied into it, so the kit works wherever the two are kept together.");
    EXPECT_FALSE(text.contains("sets.2024"));
}

TEST_F(PadFileActionsTest, KitOnlyWritesTheKitKitAndSamplesCopiesThemAndCancelWritesNothing)
{
    ASSERT_TRUE(pads.loadSample(0, sample("kick.wav")));
    const auto kit = temp.folder.getChildFile("Drums.tessarokit");

    // The three answers go from writing nothing to writing most, all with the same path. In
    // another order the checks that the kit or the samples folder is absent would meet files from
    // an earlier answer.
    PadFiles::askSaveKit(view, pads, kit);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::buttons(*Alerts::top()), juce::StringArray({"Kit and samples", "Kit only", "Cancel"}));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    EXPECT_FALSE(kit.exists());

    PadFiles::askSaveKit(view, pads, kit);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Kit only"));
    EXPECT_TRUE(kit.existsAsFile());
    EXPECT_FALSE(temp.folder.getChildFile("Drums Samples").exists());

    PadFiles::askSaveKit(view, pads, kit);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Kit and samples"));
    EXPECT_TRUE(temp.folder.getChildFile("Drums Samples/kick.wav").existsAsFile());
}

TEST_F(PadFileActionsTest, AKitWrittenUnderAnotherNameThanTheOneChosenIsAskedAboutFirst)
{
    const auto chosen = temp.folder.getChildFile("Live.kit");
    const auto written = PadFiles::kitFileForChoice(chosen);
    // The test depends on the chosen name being changed on the way to disk; if it were kept, the
    // question about the other file would not be exercised.
    ASSERT_NE(written, chosen);
    // The short text serves as a marker: finding it unchanged after Cancel shows the file was not
    // overwritten.
    written.replaceWithText("{}");
    PadFiles::askSaveKit(view, pads, chosen);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains(written.getFileName()));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    EXPECT_EQ(written.loadFileAsString(), "{}") << "nothing replaced";
    EXPECT_EQ(Alerts::count(), 0);
}

TEST_F(PadFileActionsTest, AFileThatIsNoKitIsReportedAndLeavesThePadsAsTheyWere)
{
    PadViews::load(pads, 3, "Snare");
    const auto notKit = temp.folder.getChildFile("notes.tessarokit");
    notKit.replaceWithText("hello");
    int refreshed = 0;
    // The call returns true even though the file is no kit. The failure is told by the warning box
    // instead, and the refresh callback stays uncalled.
    ASSERT_TRUE(PadFiles::loadChosenKit(view, pads, notKit, [&] { ++refreshed; }));
    auto* warning = Alerts::waitForNamed("Load kit");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(Alerts::message(*warning).contains("notes.tessarokit is not a sample pad kit."));
    EXPECT_EQ(pads.pad(3).name, "Snare");
    EXPECT_EQ(refreshed, 0);
}

TEST_F(PadFileActionsTest, TheRenameBoxShowsTheNameAndTheExtensionThatStays)
{
    ASSERT_TRUE(pads.loadSample(0, sample("kick.wav")));
    auto box = PadFiles::makeRenameWindow(&view, pads, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Rename sample");
    EXPECT_EQ(box->getTextEditorContents("name"), "kick");
    EXPECT_EQ(PadFiles::renameFieldLabel(pads.pad(0).path), "New name (extension stays .wav)");
    // The dot belongs to the folder "take.v2" while the file "loop" has no extension, so the label
    // ends with nothing after "stays".
    EXPECT_EQ(PadFiles::renameFieldLabel(temp.folder.getChildFile("take.v2/loop").getFullPathName()),
              "New name (extension stays )");
    EXPECT_EQ(box->getNumButtons(), 2);

    EXPECT_EQ(PadFiles::makeRenameWindow(&view, pads, 5), nullptr) << "an empty pad";
    // Pad 0 still holds its path after this, so the next null result comes from the missing file
    // and not from an empty pad.
    juce::File(pads.pad(0).path).deleteFile();
    EXPECT_EQ(PadFiles::makeRenameWindow(&view, pads, 0), nullptr) << "a file that is gone";
}

TEST_F(PadFileActionsTest, RenameOnDiskTakesACaseChangeAndReportsAFailure)
{
    ASSERT_TRUE(pads.loadSample(0, sample("Kick.wav")));
    sample("taken.wav");
    // On a disk that ignores case, "kick.wav" already exists as the very file being renamed, which
    // must not count as a name that is taken.
    EXPECT_TRUE(PadFiles::finishRename(&view, pads, 0, "kick"));
    EXPECT_TRUE(temp.folder.getChildFile("kick.wav").existsAsFile());
    // Two files are kick.wav and taken.wav. A third would mean the old spelling was left behind as
    // a copy.
    EXPECT_EQ(temp.folder.findChildFiles(juce::File::findFiles, false, "*.wav").size(), 2);
    EXPECT_EQ(Alerts::count(), 0);

    EXPECT_FALSE(PadFiles::finishRename(&view, pads, 0, "taken"));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("already exists"));
}

TEST_F(PadFileActionsTest, TheRenameBoxRenamesOnReturnAndEscapeLeavesTheFile)
{
    ASSERT_TRUE(pads.loadSample(0, sample("Kick.wav")));
    int refreshed = 0;
    PadFiles::askRename(view, pads, 0, [&refreshed] { ++refreshed; });
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    EXPECT_EQ(refreshed, 0);
    EXPECT_TRUE(temp.folder.getChildFile("Kick.wav").existsAsFile());

    PadFiles::askRename(view, pads, 0, [&refreshed] { ++refreshed; });
    ASSERT_TRUE(Alerts::waitForCount(1));
    // The text is typed without an extension, and the file still ends in .wav.
    Alerts::top()->getTextEditor("name")->setText("kick");
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Rename"));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(pads.pad(0).name, "kick");
    // The name is read from the folder listing, which gives the spelling on disk; asking whether
    // "kick.wav" exists would also succeed for "Kick.wav" where case is ignored. With no match,
    // getFirst yields an empty File and the comparison simply fails.
    EXPECT_EQ(temp.folder.findChildFiles(juce::File::findFiles, false, "kick.wav").getFirst().getFileName(),
              "kick.wav");
}
} // namespace
