/*
 * Drives one row of the pad list by calling its mouse, key and drag handlers directly, with no
 * window or message loop needed. The fixture's make() hooks each row's callbacks up to recording
 * members, so a test can tell what the row asked of its owner, while pendingVelocity in the shared
 * SamplePads tells whether the pad was triggered as well. The drawing tests render a row to an
 * image and read single pixels, so their coordinates depend on the 260 by 38 size that make()
 * sets.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "pads/ui/PadCell.h"
#include "pads/ui/PadListButton.h"
#include "support/Artefacts.h"
#include "support/KeyPresses.h"
#include "support/MouseEvents.h"
#include "support/TempFolder.h"

#include "PadViews.h"

namespace
{
using KeyPresses::alt;
using KeyPresses::ctrl;
using KeyPresses::press;
using KeyPresses::shift;

class PadListButtonTest : public ::testing::Test
{
protected:
    PadListButton& make(int pad)
    {
        // Each row lives behind its own pointer, so a reference returned earlier stays valid when
        // a later call makes the vector grow.
        rows.push_back(std::make_unique<PadListButton>(pads, pad));
        auto& r = *rows.back();
        r.setBounds(0, 0, 260, 38);
        r.onSelect = [this](int p) { selects.push_back(p); };
        r.onMenu = [this](int p) { menus.push_back(p); };
        r.onDragStart = [this](int p, juce::ModifierKeys) { drags.push_back(p); };
        // Pad and direction share one number: pad 2 moving down gives 21, and pad 0 moving up
        // gives just -1.
        r.onMove = [this](int p, int d) { moves.push_back(p * 10 + d); };
        r.onFilesDropped = [this](int, const juce::Array<juce::File>& f) { droppedFiles = f; };
        r.onFolderDropped = [this](int, const juce::Array<juce::File>& f) { droppedFolders = f; };
        return r;
    }
    juce::Image render(PadListButton& r) { return r.createComponentSnapshot(r.getLocalBounds(), true, 1.0f); }

    // Declared before the rows, so it is destroyed after them and outlives every row built on it.
    SamplePads pads;
    std::vector<std::unique_ptr<PadListButton>> rows;
    std::vector<int> selects, menus, drags, moves;
    juce::Array<juce::File> droppedFiles, droppedFolders;
};

TEST_F(PadListButtonTest, APressLeftOfX34GrabsTheGripAndFromX34OnPlaysThePad)
{
    PadViews::load(pads, 2, "Snare");
    auto& r = make(2);
    r.mouseDown(mouseEventOn(r, {33.0f, 19.0f}));
    EXPECT_EQ(drags, std::vector<int>{2});
    EXPECT_TRUE(r.dragging);
    EXPECT_TRUE(selects.empty());
    EXPECT_EQ(pads.pad(2).pendingVelocity.load(), 0.0f);
    r.mouseUp(mouseEventOn(r, {33.0f, 19.0f}));
    EXPECT_FALSE(r.dragging);

    r.mouseDown(mouseEventOn(r, {34.0f, 19.0f}));
    EXPECT_EQ(selects, std::vector<int>{2});
    EXPECT_EQ(pads.pad(2).pendingVelocity.load(), 1.0f);
    EXPECT_EQ(drags.size(), 1u);
}

TEST_F(PadListButtonTest, ARightClickAnywhereOnlyAsksForTheMenu)
{
    PadViews::load(pads, 0, "Kick");
    auto& r = make(0);
    for (float x : {5.0f, 100.0f})
        r.mouseDown(mouseEventOn(r, {x, 10.0f}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(menus, (std::vector<int>{0, 0}));
    EXPECT_TRUE(selects.empty());
    EXPECT_TRUE(drags.empty());
    EXPECT_EQ(pads.pad(0).pendingVelocity.load(), 0.0f);
}

TEST_F(PadListButtonTest, KeysWithModifiersPassOnAndArrowsReportTheirDirectionEvenOnTheFirstRow)
{
    PadViews::load(pads, 0, "Kick");
    auto& r = make(0);
    EXPECT_FALSE(r.keyPressed(press(juce::KeyPress::upKey, shift)));
    EXPECT_FALSE(r.keyPressed(press(juce::KeyPress::returnKey, ctrl)));
    EXPECT_FALSE(r.keyPressed(press(juce::KeyPress::spaceKey, alt)));
    EXPECT_TRUE(selects.empty());
    EXPECT_TRUE(r.keyPressed(press(juce::KeyPress::upKey)));
    EXPECT_TRUE(r.keyPressed(press(juce::KeyPress::downKey)));
    // Up from pad 0 is reported although no row stands above it, so whoever listens has to handle
    // the edge of the list.
    EXPECT_EQ(moves, (std::vector<int>{-1, 1}));
    EXPECT_TRUE(r.keyPressed(press(juce::KeyPress::spaceKey)));
    EXPECT_EQ(selects, std::vector<int>{0});
    EXPECT_EQ(pads.pad(0).pendingVelocity.load(), 1.0f);

    r.onMove = nullptr;
    // The row must cope with a missing listener, and the key still counts as handled instead of
    // being passed on.
    EXPECT_TRUE(r.keyPressed(press(juce::KeyPress::downKey)));
}

TEST_F(PadListButtonTest, AnEmptyPadIsSelectedButNotPlayed)
{
    auto& r = make(5);
    r.mouseDown(mouseEventOn(r, {100.0f, 19.0f}));
    EXPECT_EQ(selects, std::vector<int>{5});
    EXPECT_EQ(pads.pad(5).pendingVelocity.load(), 0.0f);
}

TEST_F(PadListButtonTest, DropsPassOnFoldersBeforeFilesAndLeaveOtherFilesOut)
{
    TempFolder temp;
    const auto wav = PadViews::writeWav(temp.folder.getChildFile("kick.wav"));
    const auto text = temp.folder.getChildFile("notes.txt");
    text.replaceWithText("x");
    const auto folder = temp.folder.getChildFile("Drums");
    folder.createDirectory();
    auto& r = make(3);

    EXPECT_FALSE(r.isInterestedInFileDrag({text.getFullPathName()}));
    EXPECT_TRUE(r.isInterestedInFileDrag({text.getFullPathName(), wav.getFullPathName()}));
    EXPECT_TRUE(r.isInterestedInFileDrag({folder.getFullPathName()}));

    r.fileDragEnter({}, 0, 0);
    EXPECT_TRUE(r.fileDragOver);
    // One folder among the dropped items is enough: the folders are reported and the wav beside
    // them is left out.
    r.filesDropped({wav.getFullPathName(), folder.getFullPathName()}, 0, 0);
    EXPECT_FALSE(r.fileDragOver);
    EXPECT_EQ(droppedFolders, juce::Array<juce::File>{folder});
    EXPECT_TRUE(droppedFiles.isEmpty());

    // The callbacks assign their list and a skipped callback leaves the old one, so the folder
    // from the first drop must go before the second is checked.
    droppedFolders.clear();
    r.filesDropped({wav.getFullPathName(), text.getFullPathName()}, 0, 0);
    EXPECT_EQ(droppedFiles, juce::Array<juce::File>{wav});
    EXPECT_TRUE(droppedFolders.isEmpty());
}

TEST_F(PadListButtonTest, TheAccessibleTextsNameThePadItsKeyAndWhatItDoes)
{
    PadViews::load(pads, 2, "Snare");
    pads.setPadKey(2, 'Q');
    auto& r = make(2);
    r.playing = true;
    r.refresh();
    // Pads count from 0 in banks of 16: index 2 is the third pad of bank A, and 17 is 16 + 1, the
    // second pad of bank B.
    EXPECT_EQ(r.getTitle(), "Pad A3, Snare");
    EXPECT_EQ(r.getDescription(), "Key Q. Playing. Press to play, right-click for the menu.");

    auto& empty = make(17);
    empty.selected = true;
    empty.refresh();
    EXPECT_EQ(empty.getTitle(), "Pad B2, empty");
    EXPECT_EQ(empty.getDescription(),
              "Selected for recording. Drop a sample file here, or right-click to load one.");
}

TEST_F(PadListButtonTest, TheLastRowOfEveryBankButTheLastDrawsTheBankLine)
{
    // Rows 15, 31 and 47 end a bank that another follows; 63 ends the last bank and 14 ends none.
    for (int pad : {14, 15, 31, 47, 63})
    {
        auto& r = make(pad);
        const auto image = render(r);
        const bool line = image.getPixelAt(130, 36).getRed() == Theme::textDim.getRed() &&
                          image.getPixelAt(130, 36).getGreen() == Theme::textDim.getGreen();
        EXPECT_EQ(line, pad == 15 || pad == 31 || pad == 47) << pad;
    }
}

TEST_F(PadListButtonTest, AColourOutsideThePaletteTakesThePositionsDefault)
{
    // Position 10 of the bank counted from 0 (pad A11).
    PadViews::load(pads, 10, "Clap");
    pads.setPadColour(10, 9);
    auto& r = make(10);
    const auto chip = render(r).getPixelAt(1, 19);
    EXPECT_EQ(chip.getARGB(), padColour(4).getARGB());
}

TEST_F(PadListButtonTest, APlayingPadShowsALevelBarOfAtLeastEightPercentEvenWhenSilent)
{
    PadViews::load(pads, 0, "Kick");
    pads.setPadColour(0, 5);
    auto& r = make(0);
    r.playing = true;
    const auto image = render(r);
    auto lit = [&image](int x) { return image.getPixelAt(x, 37).getBrightness() > 0.4f; };
    // Eight percent of 260 is 20.8 pixels, so x 19 is still inside the shortest bar and x 40 well
    // outside. No level is set here.
    EXPECT_TRUE(lit(2));
    EXPECT_TRUE(lit(19));
    EXPECT_FALSE(lit(40));
}

TEST_F(PadListButtonTest, Screenshot)
{
    PadViews::load(pads, 0, "Kick 808");
    PadViews::load(pads, 1, "Snare tight");
    pads.setPadColour(1, 5);
    // The column only borrows the rows: it is destroyed first, at the end of the test, and JUCE
    // then detaches its children without deleting them.
    juce::Component column;
    column.setSize(260, 38 * 5);
    for (int i = 0; i < 5; ++i)
    {
        auto& r = make(i);
        r.setBounds(0, 38 * i, 260, 38);
        column.addAndMakeVisible(r);
    }
    rows[1]->playing = true;
    rows[1]->selected = true;
    rows[2]->awaitingKey = true;
    rows[3]->hover = true;
    rows[4]->fileDragOver = true;
    juce::Image image(juce::Image::ARGB, 260, 190, true);
    {
        // The inner scope ends the Graphics before the image is saved, so any drawing it still
        // holds is finished.
        juce::Graphics g(image);
        g.fillAll(Theme::stripAreaBg);
        column.paintEntireComponent(g, true);
    }
    EXPECT_TRUE(saveArtefact(image, "pads/PadListButton-states").existsAsFile());
}
} // namespace
