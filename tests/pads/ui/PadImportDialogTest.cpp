/*
 * Checks the import of a folder of audio files onto the pads, from choosing the folder to the
 * filled pads. Some tests build the dialog's body directly and read its summary after flipping
 * toggles; others open the whole dialog and press its buttons. The import runs on after the dialog
 * is answered, so its result is read once folderImport() is no longer busy.
 */
#include <gtest/gtest.h>

#include "pads/PadFolderImport.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadImportDialog.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WizardDriving.h"

#include "PadViews.h"

namespace
{
class PadImportDialogTest : public WindowManagedTest
{
protected:
    void TearDown() override
    {
        Alerts::closeAll();
        WindowManagedTest::TearDown();
    }
    // Makes files s0.wav, s1.wav and so on, directly in the folder or one level down in "deep".
    // The folder itself comes into being with its first file, so a count of 0 would return a
    // folder that does not exist.
    juce::File folderWith(const juce::String& name, int files, bool inSubfolder = false)
    {
        const auto folder = temp.folder.getChildFile(name);
        for (int i = 0; i < files; ++i)
        {
            const auto file = folder.getChildFile(inSubfolder ? "deep/s" + juce::String(i) + ".wav"
                                                              : "s" + juce::String(i) + ".wav");
            file.getParentDirectory().createDirectory();
            PadViews::writeWav(file);
        }
        return folder;
    }

    TempFolder temp;
    SamplePads pads;
};

/** The file browser of the framework's own file chooser on the desktop, if one is open. */
juce::FileBrowserComponent* openFileBrowser()
{
    // Null covers both no dialog and a dialog without a browser in it, so the function can be
    // polled while the chooser is still opening.
    auto* box = WizardDriving::openFileDialog();
    return box != nullptr ? WizardDriving::findFirst<juce::FileBrowserComponent>(*box) : nullptr;
}

TEST_F(PadImportDialogTest, TheFolderChooserStartsInTheMusicFolderTheUsersFoldersFileNames)
{
    // The desktop's folder names are a file of the user's config folder, which need not be ~/.config.
    TempHome home;
    home.moveConfig("elsewhere");
    const auto music = home.nameDesktopFolder("XDG_MUSIC_DIR", "Musik");
    // Keeps the chooser alive while its dialog is open, as a FileChooser must outlive its
    // asynchronous run.
    std::unique_ptr<juce::FileChooser> holder;
    PadImport::chooseFolder(holder, pads, 0, nullptr, {});
    juce::FileBrowserComponent* browser = nullptr;
    ASSERT_TRUE(pumpMessagesUntil([&] { return (browser = openFileBrowser()) != nullptr; }, 5000));
    EXPECT_EQ(browser->getRoot().getFullPathName(), music.getFullPathName());
    // Destroying the chooser ends its dialog, so the browser pointer must not be used from here
    // on.
    holder.reset();
}

TEST_F(PadImportDialogTest, TheSummarySaysWhatFitsFromTheStartPad)
{
    // Pads count from 0 with 16 to a bank: 46 is 2 x 16 + 14, which is pad 15 of Bank C. Pads 46
    // and 47 are left in that bank, so 2 of the 5 files fit and the other 3 need Bank D.
    PadImport::Body body(pads, PadFolderImport::listFolders(pads, {folderWith("Drums", 5)}), 46);
    // The synchronous notification lets the body react before the call returns, so the summary can
    // be read on the next line without pumping messages.
    body.continueToggle().setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(body.summary(), "2 of 5 files fit: Bank C 2 pads.\n3 file(s) do not fit and are left out.");
    body.continueToggle().setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(body.summary(), "5 of 5 files fit: Bank C 2 pads, Bank D 3 pads.");
    EXPECT_EQ(body.startChoice().getText(), "Bank C, pad 15");
    EXPECT_TRUE(body.fillEmptyToggle().getToggleState());
    EXPECT_FALSE(body.replaceToggle().getToggleState());
    juce::Image image(juce::Image::ARGB, 440, 222, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff2a2a30));
        body.paintEntireComponent(g, true);
    }
    EXPECT_TRUE(saveArtefact(image, "pads/PadImport-body").existsAsFile());
}

TEST_F(PadImportDialogTest, FilesInSubfoldersOnlyCountWhenSubfoldersAreIncluded)
{
    PadImport::Body body(pads, PadFolderImport::listFolders(pads, {folderWith("Drums", 3, true)}), 0);
    EXPECT_EQ(body.slots().size(), 3u);
    body.subfoldersToggle().setToggleState(false, juce::sendNotificationSync);
    // With subfolders off the files are not counted at all, rather than being listed as files that
    // do not fit.
    EXPECT_EQ(body.summary(), "0 of 0 files fit.");
}

TEST_F(PadImportDialogTest, ImportFillsTheEmptyPadsAndReportsItsStartPadCancelDoesNothing)
{
    const auto folder = folderWith("Drums", 3);
    // Pad 1 is occupied, so the three files must step over it: s0 goes to pad 0, s1 to pad 2 and
    // s2 to pad 3.
    PadViews::load(pads, 1, "Kept");
    // Pad numbers start at 0, so -1 can stand for a callback that has not run.
    int done = -1;
    PadImport::showDialog(pads, {folder}, 0, nullptr, [&done](int first) { done = first; });
    auto* dialog = Alerts::waitForNamed("Import folder to pads");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Alerts::message(*dialog).contains("\"Drums\": 3 audio files"), true)
        << Alerts::message(*dialog);
    EXPECT_TRUE(Alerts::press(*dialog, "Cancel"));
    // Gives anything posted by Cancel the chance to run; otherwise the checks that nothing
    // happened could pass too early.
    EXPECT_TRUE(pumpPostedMessages());
    EXPECT_FALSE(pads.folderImport().isBusy());
    EXPECT_EQ(done, -1);
    EXPECT_EQ(pads.pad(0).sample.load(), nullptr);

    PadImport::showDialog(pads, {folder}, 0, nullptr, [&done](int first) { done = first; });
    dialog = Alerts::waitForNamed("Import folder to pads");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Alerts::press(*dialog, "Import"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !pads.folderImport().isBusy(); }, 60000));
    // The callback reports the start pad, not the number of files or the last pad filled.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(pads.pad(0).name, "s0");
    EXPECT_EQ(pads.pad(1).name, "Kept");
    EXPECT_EQ(pads.pad(2).name, "s1");
    EXPECT_EQ(pads.pad(3).name, "s2");
}

TEST_F(PadImportDialogTest, AFolderWithoutAudioFilesIsReported)
{
    const auto folder = temp.folder.getChildFile("Empty");
    // Creating the file also creates its parent folder, so the import meets a folder that exists
    // and holds a file, just no audio.
    folder.getChildFile("notes.txt").create();
    // The callback fails the test if it runs at all, since a notice is expected in place of an
    // import.
    PadImport::showDialog(pads, {folder}, 0, nullptr, [](int) { FAIL() << "nothing to import"; });
    auto* notice = Alerts::waitForNamed("Import folder to pads");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(Alerts::message(*notice).contains("\"Empty\": no audio files."));
}
} // namespace
