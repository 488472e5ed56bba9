/*
 * Selects rows of the pad listing and drags them by their grips, then checks which sample ended up
 * on which pad. Each of the 64 pads is loaded with its own label as the name, so after a move "B5"
 * on pad 16 tells where that sample came from. Within a bank a dropped pad is inserted between
 * rows; in another bank the dragged block swaps places with the pads there. The selection, the
 * current pad and the anchor are checked as well, since they have to follow the moved pads.
 */
#include <gtest/gtest.h>

#include "pads/ui/PadDock.h"
#include "support/Artefacts.h"
#include "support/MouseEvents.h"

#include "PadViews.h"

namespace
{
class PadDockSelectionTest : public ::testing::Test
{
protected:
    PadDockSelectionTest()
    {
        // 2432 is 64 rows of 38 px and 114 the height of the header and footer, so all rows fit
        // without scrolling and a content height maps directly to a row.
        dock.setSize(260, 2432 + 114);
        for (int i = 0; i < 64; ++i)
            PadViews::load(pads, i, SamplePads::padLabel(i));
    }

    // The selection is an ordered set, so the vector comes out ascending whatever the order of the
    // clicks.
    std::vector<int> selected() const { return {dock.getSelection().begin(), dock.getSelection().end()}; }
    std::vector<juce::String> names(int from, int to) const
    {
        std::vector<juce::String> found;
        for (int i = from; i <= to; ++i)
            found.push_back(pads.pad(i).name);
        return found;
    }
    /** A grip drag from the pad's row to a height in the listing (rows are 38 px). */
    void drag(int pad, int contentY)
    {
        auto& r = dock.row(pad);
        r.mouseDown(mouseEventOn(r, {10.0f, 19.0f}));
        // dragMove() takes a screen position, hence the conversion. This point decides the drop:
        // the release below repeats the place of the press and says nothing about the target.
        dock.dragMove(dock.rowsContent().localPointToGlobal(juce::Point<int>(100, contentY)));
        r.mouseUp(mouseEventOn(r, {10.0f, 19.0f}));
    }
    // The plain click drops any earlier selection and sets the anchor, from which the Shift click
    // then extends.
    void selectRange(int from, int to)
    {
        dock.select(from, {});
        dock.select(to, juce::ModifierKeys::shiftModifier);
    }

    SamplePads pads;
    PadDock dock{pads, {}, {}, {}};
};

TEST_F(PadDockSelectionTest, ShiftWithoutAnAnchorSelectsOnePadAndCtrlCanEmptyTheSelection)
{
    dock.select(5, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(selected(), std::vector<int>{5});
    // The first Shift click made pad 5 the anchor, so this one selects 5 to 9 and leaves the
    // anchor where it was.
    dock.select(9, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(selected(), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(dock.getAnchorPad(), 5);
    EXPECT_TRUE(dock.row(7).selected);

    dock.select(20, {});
    // Ctrl toggles: the row just selected is taken out again. The current pad is kept apart from
    // the selection and survives this.
    dock.select(20, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(dock.getCurrentPad(), 20) << "still the recording target";
    EXPECT_FALSE(dock.row(20).selected);
}

TEST_F(PadDockSelectionTest, PressingTheGripOfASelectedRowKeepsTheWholeSelection)
{
    selectRange(2, 4);
    auto& r = dock.row(3);
    r.mouseDown(mouseEventOn(r, {10.0f, 19.0f}));
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4}));
    r.mouseUp(mouseEventOn(r, {10.0f, 19.0f}));
    EXPECT_EQ(names(0, 5), (std::vector<juce::String>{"A1", "A2", "A3", "A4", "A5", "A6"}))
        << "a press and release without a move moves nothing";
    auto& other = dock.row(8);
    other.mouseDown(mouseEventOn(other, {10.0f, 19.0f}));
    EXPECT_EQ(selected(), std::vector<int>{8});
    other.mouseUp(mouseEventOn(other, {10.0f, 19.0f}));
}

TEST_F(PadDockSelectionTest, APadDroppedBetweenTwoRowsOfItsBankMovesThereAndTheOthersShift)
{
    dock.select(0, {});
    // 114 is the line between rows 2 and 3. A1 leaves row 0, A2 and A3 move up one, and A1 lands
    // on index 2, not 3.
    drag(0, 38 * 3);
    EXPECT_EQ(names(0, 4), (std::vector<juce::String>{"A2", "A3", "A1", "A4", "A5"}));
    EXPECT_EQ(selected(), std::vector<int>{2});
    EXPECT_EQ(dock.getCurrentPad(), 2);
    EXPECT_EQ(dock.getAnchorPad(), 2);
    EXPECT_FALSE(dock.isDragging());
    EXPECT_FALSE(dock.row(0).moving);
}

TEST_F(PadDockSelectionTest, ADropBetweenTheSameTwoRowsChangesNothing)
{
    dock.select(4, {});
    // 162 lies 10 px into row 4, in its upper half, so the nearest gap is the one above row 4,
    // where the pad already is.
    drag(4, 38 * 4 + 10);
    EXPECT_EQ(names(3, 5), (std::vector<juce::String>{"A4", "A5", "A6"}));
    EXPECT_EQ(selected(), std::vector<int>{4});
}

TEST_F(PadDockSelectionTest, TheBankBoundaryIsTheEndOfBankAForAAndTheStartOfBankBForB)
{
    dock.select(2, {});
    // 608 is both the end of row 15 and the start of row 16. For a pad of bank A it means index
    // 15, and B1 must not move; the drag of pad 20 to the same height gives index 16.
    drag(2, 38 * 16);
    EXPECT_EQ(pads.pad(15).name, "A3");
    EXPECT_EQ(pads.pad(16).name, "B1");

    dock.select(20, {});
    drag(20, 38 * 16);
    EXPECT_EQ(pads.pad(16).name, "B5");
    EXPECT_EQ(pads.pad(17).name, "B1");
    EXPECT_EQ(pads.pad(15).name, "A3");
}

TEST_F(PadDockSelectionTest, APadsBlockDroppedOnARowOfAnotherBankTradesPlacesWithIt)
{
    selectRange(0, 2);
    // 765 is inside row 20, in another bank, so the three pads trade places with 20 to 22 and
    // nothing in between shifts.
    drag(0, 38 * 20 + 5);
    EXPECT_EQ(names(20, 22), (std::vector<juce::String>{"A1", "A2", "A3"}));
    EXPECT_EQ(names(0, 2), (std::vector<juce::String>{"B5", "B6", "B7"}));
    EXPECT_EQ(selected(), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(dock.getCurrentPad(), 20);
}

TEST_F(PadDockSelectionTest, ABlockStaysInsideTheBankOfTheRowItIsDroppedOn)
{
    dock.select(32, {});
    dock.select(36, juce::ModifierKeys::shiftModifier);
    // Five pads from row 13 would reach row 17, past the end of bank A. The block starts at 16 - 5
    // = 11 instead.
    drag(32, 38 * 13 + 5);
    EXPECT_EQ(names(11, 15), (std::vector<juce::String>{"C1", "C2", "C3", "C4", "C5"}));
    EXPECT_EQ(names(32, 36), (std::vector<juce::String>{"A12", "A13", "A14", "A15", "A16"}));
}

TEST_F(PadDockSelectionTest, ASelectionOverTwoBanksIsABlockAndTwentyPadsEndAtTheLastPad)
{
    selectRange(10, 29);
    // Twenty pads cannot fit in a bank of 16, so just the end of the kit limits them: 64 - 20 = 44
    // becomes the first row, although the drop was on row 57.
    drag(10, 38 * 57 + 5);
    EXPECT_EQ(pads.pad(44).name, "A11");
    EXPECT_EQ(pads.pad(63).name, "B14");
    EXPECT_EQ(selected().front(), 44);
    EXPECT_EQ(selected().back(), 63);
    EXPECT_EQ(selected().size(), 20u);
    // Every pad is still there once.
    std::set<juce::String> all;
    for (const auto& p : pads.allPads())
        all.insert(p.name);
    EXPECT_EQ(all.size(), 64u);
}

TEST_F(PadDockSelectionTest, UpAndDownMoveTheSelectionAndTheFocusWithinTheKit)
{
    // A key acts relative to the row that receives it, not to the selection. At row 0 Up stays on
    // 0, and at row 63 Down stays on 63.
    dock.row(0).keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(selected(), std::vector<int>{0});
    dock.row(62).keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    dock.row(63).keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(selected(), std::vector<int>{63});
    EXPECT_EQ(dock.getCurrentPad(), 63);
}

TEST_F(PadDockSelectionTest, Screenshot)
{
    dock.setSize(260, 420);
    dock.select(1, {});
    dock.select(2, juce::ModifierKeys::shiftModifier);
    auto& r = dock.row(1);
    r.mouseDown(mouseEventOn(r, {10.0f, 19.0f}));
    dock.dragMove(dock.rowsContent().localPointToGlobal(juce::Point<int>(100, 38 * 5 + 8)));
    // Taken between the move and the release, because the drag marks are gone once the row is
    // dropped.
    const auto image = dock.createComponentSnapshot(dock.getLocalBounds());
    r.mouseUp(mouseEventOn(r, {10.0f, 19.0f}));
    EXPECT_TRUE(saveArtefact(image, "pads/PadDock-drag").existsAsFile());
}
} // namespace
