/*
 * Checks the lyrics window and its Body: how Escape and the close button reach the owner, how the
 * text size is stepped and kept, and how the button bar shares out its width. The window tells its
 * owner through onClose and leaves the closing to it. The text size lives in a float of the
 * owner's, which the Body reads and writes, so that float has to outlive the Body.
 */
#include "karaoke/LyricsWindow.h"
#include "support/Artefacts.h"
#include "support/KeyPresses.h"
#include "support/WindowManagedTest.h"

#include <gtest/gtest.h>

namespace
{
class LyricsWindowTest : public WindowManagedTest
{
};
} // namespace

TEST_F(LyricsWindowTest, EscapeLeavesFullScreenFirstAndThenAsksTheOwnerToClose)
{
    float textScale = 1.0f;
    Karaoke::LyricsWindow window({}, textScale);
    int closes = 0;
    window.onClose = [&] { ++closes; };
    EXPECT_EQ(window.getName(), "Lyrics");
    EXPECT_TRUE(window.isOnDesktop());

    using namespace KeyPresses;
    // Escape with a modifier is not taken: keyPressed() returns false, which leaves the key to
    // others.
    for (const int mods : {shift, ctrl, alt})
        EXPECT_FALSE(window.keyPressed(press(juce::KeyPress::escapeKey, mods))) << mods;
    EXPECT_FALSE(window.keyPressed(press('A')));

    // triggerClick() only posts the click, and the window manager changes the window later still,
    // so messages have to be pumped until the new state is there.
    window.body().fullScreenButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.isFullScreen(); }, 10000));
    EXPECT_TRUE(window.keyPressed(press(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !window.isFullScreen(); }, 10000));
    EXPECT_EQ(closes, 0) << "the first Escape only leaves full screen";
    EXPECT_TRUE(window.keyPressed(press(juce::KeyPress::escapeKey)));
    EXPECT_EQ(closes, 1);
    // The window is a local here, so an onClose that only counts must leave it usable after two
    // close requests.
    window.closeButtonPressed();
    EXPECT_EQ(closes, 2) << "the window never deletes itself";
}

TEST_F(LyricsWindowTest, TheTextSizeStepsBetweenItsLimitsAndIsTheOwnersOnly)
{
    float textScale = 1.0f;
    Karaoke::LyricsWindow::Body body({}, textScale);
    // More clicks than the range needs, so the later ones press against the upper limit of 3.0.
    for (int i = 0; i < 20; ++i)
        body.biggerButton.onClick();
    EXPECT_FLOAT_EQ(textScale, 3.0f);
    EXPECT_FLOAT_EQ(body.display.getTextScale(), 3.0f);
    {
        // A window its owner opens again starts at the size the owner kept.
        Karaoke::LyricsWindow::Body reopened({}, textScale);
        EXPECT_FLOAT_EQ(reopened.display.getTextScale(), 3.0f);
    }
    // Another owner's window (another main window's media player) keeps a size of its own.
    float otherScale = 1.0f;
    Karaoke::LyricsWindow::Body other({}, otherScale);
    EXPECT_FLOAT_EQ(other.display.getTextScale(), 1.0f);
    other.smallerButton.onClick();
    EXPECT_FLOAT_EQ(textScale, 3.0f);

    // Set behind the Body's back: the next click has to start from the owner's value, not from the
    // 3.0 the display still shows.
    textScale = 1.0f;
    // Steps of 0.15 down from 1.0. The last would reach 0.4 and is held at the lower limit of 0.5.
    const float expected[] = {0.85f, 0.7f, 0.55f, 0.5f};
    for (const float step : expected)
    {
        body.smallerButton.onClick();
        EXPECT_NEAR(textScale, step, 1e-5f);
        EXPECT_NEAR(body.display.getTextScale(), step, 1e-5f);
    }
}

TEST_F(LyricsWindowTest, TheButtonBarHandsOutItsWidthEditFirstAndAMinusLast)
{
    float textScale = 1.0f;
    Karaoke::LyricsWindow::Body body({}, textScale);
    // The edit button ends at 78, and the others are placed from the right up to there. At 270 the
    // full-screen button starts at 152, the bigger one covers 106 to 146, and the smaller one,
    // ending at 102, keeps 24. At 200 the bigger one would end at 76, so it gets nothing. At 150
    // the full-screen button itself shrinks to 150 - 8 - 78 = 64.
    const struct
    {
        int width;
        int edit, full, bigger, smaller;
    } cases[] = {{900, 70, 110, 40, 40}, {286, 70, 110, 40, 40}, {270, 70, 110, 40, 24},
                 {236, 70, 110, 34, 0},  {200, 70, 110, 0, 0},   {150, 70, 64, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        body.setSize(c.width, 300);
        EXPECT_EQ(body.editButton.getBounds(), juce::Rectangle<int>(8, 3, c.edit, 24));
        EXPECT_EQ(body.fullScreenButton.getBounds(),
                  juce::Rectangle<int>(c.width - 8 - c.full, 3, c.full, 24));
        EXPECT_EQ(body.biggerButton.getWidth(), c.bigger);
        EXPECT_EQ(body.smallerButton.getWidth(), c.smaller);
        // A button left without width has no place worth checking.
        if (c.bigger > 0)
            EXPECT_EQ(body.biggerButton.getRight(), body.fullScreenButton.getX() - 6);
        if (c.smaller > 0)
            EXPECT_EQ(body.smallerButton.getRight(), body.biggerButton.getX() - 4);
        EXPECT_EQ(body.display.getBounds(), juce::Rectangle<int>(0, 30, c.width, 270));
    }
    body.setSize(900, 420);
    body.display.update();
    saveArtefact(body.createComponentSnapshot(body.getLocalBounds(), true, 1.0f),
                 "karaoke/lyrics-window-no-song");
}
