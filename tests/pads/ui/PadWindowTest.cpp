/*
 * Opens the pad window on pads of the fixture's own and checks its size, zoom, keys and mouse path
 * without a main window. Each test gets its window from the fixture, whose callback writes the
 * zoom the window reports into a member, so a test can compare what was asked, what the window
 * holds and what it reported. The expected sizes come from one natural content size, 728 by 612 at
 * zoom 1, multiplied by the zoom. The last test saves a picture of the panel and checks its width
 * as well.
 */
#include <gtest/gtest.h>

#include "engine/MixerUndo.h"
#include "pads/ui/PadPanel.h"
#include "pads/ui/PadWindow.h"
#include "support/Artefacts.h"
#include "support/KeyPresses.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"

#include "PadViews.h"

namespace
{
using KeyPresses::alt;
using KeyPresses::ctrl;
using KeyPresses::press;
using KeyPresses::shift;

// Owns what the window refers to. The window is a local of each test body, so it is gone before
// these members are destroyed.
class PadWindowTest : public WindowManagedTest
{
protected:
    // The window's callback captures this fixture and stores the latest zoom in reported.
    // openedFrom stands for the window the pads were opened from; null means there is none.
    std::unique_ptr<PadWindow> make(float initial = 1.0f, juce::Component* openedFrom = nullptr)
    {
        return std::make_unique<PadWindow>(
            pads, nullptr, [this](float r) { reported = r; }, initial, openedFrom);
    }
    // The size inside the title bar, so it can be compared with the panel's size times the zoom.
    int contentWidth(PadWindow& w) { return w.getContentComponent()->getWidth(); }
    int contentHeight(PadWindow& w) { return w.getContentComponent()->getHeight(); }

    // Declared before the pads, so the temporary home exists when they are constructed and is
    // removed after them.
    TempHome home;
    SamplePads pads;
    // Starts outside the zoom range of 0.5 to 2.4, so a value from the callback can't be mistaken
    // for the initial one.
    float reported = -1.0f;
};

TEST_F(PadWindowTest, OpensAtThePanelsNaturalSize)
{
    // A zoom this close to 1 has to come out as 1 itself: 1.005 is well outside what
    // EXPECT_FLOAT_EQ tolerates.
    auto w = make(1.005f);
    EXPECT_EQ(w->getName(), "Sample Pads");
    EXPECT_EQ(contentWidth(*w), 728);
    EXPECT_EQ(contentHeight(*w), 612);
    EXPECT_FLOAT_EQ(w->getScale(), 1.0f);
}

TEST_F(PadWindowTest, StoredZoomsAreHeldToTheirRange)
{
    EXPECT_FLOAT_EQ(PadWindow::clampScale(3.0f), 2.4f);
    EXPECT_FLOAT_EQ(PadWindow::clampScale(0.2f), 0.5f);
    // A stored value that is not a number falls back to zoom 1. It needs a case of its own,
    // because comparisons with NaN are false and a plain range check would let it through.
    EXPECT_FLOAT_EQ(PadWindow::clampScale(std::nanf("")), 1.0f);
    auto w = make(0.2f);
    EXPECT_FLOAT_EQ(w->getScale(), 0.5f);
    EXPECT_EQ(contentWidth(*w), 364);
    EXPECT_EQ(contentHeight(*w), 306);
    // Opening alone has reported the held value, 0.5, and not the 0.2 that was asked for.
    EXPECT_FLOAT_EQ(reported, 0.5f);
}

TEST_F(PadWindowTest, AZoomBeyondTheScreenShrinksToTheWorkAreaAndKeepsTheRequest)
{
    auto w = make();
    // At 2.4 the content would need about 1747 by 1469 pixels, so the test relies on a work area
    // smaller than that.
    w->setScale(2.4f);
    const auto area =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(w->getScreenBounds())->userArea;
    // The two values part here: getScale keeps the requested 2.4 while the callback gets the
    // smaller zoom that fits, still at least 0.5.
    EXPECT_FLOAT_EQ(w->getScale(), 2.4f);
    EXPECT_LT(reported, 2.4f);
    EXPECT_GE(reported, 0.5f);
    EXPECT_LE(w->getScreenBounds().getBottom(), area.getBottom());
    EXPECT_LE(w->getHeight(), area.getHeight());
}

TEST_F(PadWindowTest, DraggingTheLowerEdgeZoomsByHeightAndACornerByWidth)
{
    auto w = make();
    auto& c = w->constrainer();
    const auto previous = w->getBounds();
    // The title bar's share of the height. It doesn't scale, so it is added to each expected
    // height; the width has no such extra.
    const int extraH = previous.getHeight() - contentHeight(*w);

    auto proposed = previous.withHeight(extraH + 918);
    // The four flags name the dragged edges in the order top, left, bottom, right. With the bottom
    // alone, the height decides: 918 / 612 = 1.5, so the width becomes 728 * 1.5 = 1092.
    c.checkBounds(proposed, previous, {}, false, false, true, false);
    EXPECT_EQ(proposed.getHeight(), extraH + 918);
    EXPECT_EQ(proposed.getWidth(), 1092);
    EXPECT_EQ(proposed.getPosition(), previous.getPosition());

    proposed = previous.withWidth(364).withHeight(previous.getHeight() + 400);
    // With bottom and right together the width decides: 364 / 728 = 0.5 gives a content height of
    // 306, and the 400 pixels added to the height are dropped.
    c.checkBounds(proposed, previous, {}, false, false, true, true);
    EXPECT_EQ(proposed.getWidth(), 364);
    EXPECT_EQ(proposed.getHeight(), extraH + 306);

    // The top edge moves and the bottom stays.
    proposed = previous.withTop(previous.getY() - 306);
    c.checkBounds(proposed, previous, {}, true, false, false, false);
    EXPECT_EQ(proposed.getBottom(), previous.getBottom());
    EXPECT_EQ(proposed.getHeight(), extraH + 918);
    // The left edge moves and the right stays; far too small is held at half size.
    proposed = previous.withLeft(previous.getRight() - 10);
    c.checkBounds(proposed, previous, {}, false, true, false, false);
    EXPECT_EQ(proposed.getRight(), previous.getRight());
    // The proposal was 10 pixels wide, and the lowest zoom of 0.5 makes it 364.
    EXPECT_EQ(proposed.getWidth(), 364);
}

TEST_F(PadWindowTest, CtrlZUndoesCtrlShiftZRedoesAndCtrlWHides)
{
    // Stands for the mixer window the pads' window was opened from.
    struct UndoWatch : juce::Component, MixerUndo::Target
    {
        // Records false for an undo and true for a redo, in the order the steps arrive.
        void mixerUndoStep(bool redo) override { calls.push_back(redo); }
        std::vector<bool> calls;
    };
    auto mixer = std::make_unique<UndoWatch>();
    // Refers into the mixer object, so it may be read only until mixer.reset() below.
    const auto& calls = mixer->calls;
    auto w = make(1.0f, mixer.get());
    w->setVisible(true);
    EXPECT_TRUE(w->keyPressed(press('Z', ctrl)));
    EXPECT_TRUE(w->keyPressed(press('Z', ctrl | shift)));
    // An added Alt makes it another key: the window leaves it unhandled and no step is recorded.
    EXPECT_FALSE(w->keyPressed(press('Z', ctrl | alt)));
    EXPECT_FALSE(w->keyPressed(press('W', alt)));
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->keyPressed(press('W', ctrl)));
    EXPECT_FALSE(w->isVisible());
    mixer.reset();
    EXPECT_FALSE(w->keyPressed(press('Z', ctrl))) << "the window it was opened from is gone";
}

TEST_F(PadWindowTest, ResetWindowWithTheWaveformOpenEndsAtZoomOneFolded)
{
    auto w = make(1.2f);
    w->panel().setWaveformHidden(false);
    // Unfolding the waveform raises the natural height from 612 to 764, and the window has to grow
    // with it at its current zoom.
    EXPECT_EQ(contentHeight(*w), juce::roundToInt(764 * w->getScale()));
    w->panel().resetWindowButton().onClick();
    // Lets whatever the click posted run before the size is checked.
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_FLOAT_EQ(w->getScale(), 1.0f);
    EXPECT_EQ(contentWidth(*w), 728);
    EXPECT_EQ(contentHeight(*w), 612);
    EXPECT_TRUE(w->panel().isWaveformHidden());
}

TEST_F(PadWindowTest, AClickInTheWindowPlaysThePadAtThePadsOutput)
{
    PadViews::load(pads, 5, "Airhorn");
    auto w = make(1.25f);
    w->setVisible(true);
    auto& cell = w->panel().cell(5);
    // Through the scaled window, as the pointer reaches it.
    const auto at = cell.getScreenBounds().getCentre().toFloat();
    // The window needs a native peer that is on screen before pointer events can be sent through
    // it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return w->isShowing(); }));
    auto* peer = w->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto local = peer->globalToLocal(at);
    // A press with the left button, then the same position with no button down, which makes a
    // click. Going through the peer covers the conversion from screen to scaled panel coordinates.
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local,
                           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                           juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    EXPECT_EQ(w->panel().getCurrentPad(), 5);
    // Eight blocks of 256 frames cover about nine cycles of the 220 Hz sine, whose peak starts
    // near 0.5, so 0.3 is passed only if the pad really sounds.
    EXPECT_GT(PadViews::renderPeak(pads), 0.3f);
}

TEST_F(PadWindowTest, Screenshot)
{
    const char* names[] = {"Kick", "Snare", "Clap", "Hat", "Bass drop", "Airhorn", "Rewind", "Applause"};
    // Fills the even pads and leaves the odd ones between them empty, so the picture shows both
    // kinds. Pad 4, selected below, is "Clap".
    for (int i = 0; i < 8; ++i)
        PadViews::load(pads, i * 2, names[i]);
    auto w = make(0.75f);
    w->panel().selectPad(4);
    auto& host = w->scalingHost();
    const auto image = host.createComponentSnapshot(host.getLocalBounds(), true, 1.0f);
    // 728 * 0.75 = 546: the host is as wide as the zoomed panel.
    EXPECT_EQ(image.getWidth(), 546);
    EXPECT_TRUE(saveArtefact(image, "pads/PadWindow-zoom75").existsAsFile());
}
} // namespace
