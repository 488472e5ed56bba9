/*
 * Checks the small parts of the Meter Strip: the split grab, the fold bar, the key that identifies
 * a channel and the painted face. The grab and the bar are driven by calling their mouse and key
 * handlers directly, and what they report through their hooks is compared with the expected calls.
 * For the grab the order of those calls matters as much as their values, so they go into one log.
 */
#include <gtest/gtest.h>

#include "meters/ui/MeterStripParts.h"
#include "strip/ChannelStrip.h"
#include "support/ColourMatch.h"
#include "support/MouseEvents.h"

#include <string>
#include <vector>

namespace
{
/** A grab whose hooks write what they were called with into a log. */
struct LoggedGrab
{
    // The hooks capture this, so a LoggedGrab has to stay where it was built; a copy or move would
    // leave them writing to the old object's log.
    explicit LoggedGrab(bool widthMode) : grab("Split", widthMode)
    {
        grab.setBounds(0, 0, 8, 100);
        grab.onDragStart = [this] { log.push_back("start"); };
        grab.onDragEnd = [this] { log.push_back("end"); };
        grab.onReset = [this] { log.push_back("reset"); };
        grab.onDrag = [this](int d) { log.push_back("drag " + std::to_string(d)); };
        grab.onStep = [this](int s) { log.push_back("step " + std::to_string(s)); };
    }
    MeterStripUi::SplitGrab grab;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;
} // namespace

TEST(MeterStripSplitGrab, ArrowKeysStepTwentyPixelsOnlyWithoutModifiersAndOnlyAlongItsAxis)
{
    LoggedGrab width(true), height(false);
    EXPECT_FALSE(
        width.grab.keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)))
        << "Shift+Right goes on to the parent";
    EXPECT_FALSE(width.grab.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(width.log.empty());
    EXPECT_TRUE(width.grab.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    // One key press makes a complete gesture, so an owner that acts on drag end needs no separate
    // path for keys. Left and up count as negative, right and down as positive.
    EXPECT_EQ(width.log, (Log{"start", "step -20", "end"}));
    EXPECT_TRUE(height.grab.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_FALSE(height.grab.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(height.log, (Log{"start", "step 20", "end"}));
}

TEST(MeterStripSplitGrab, ADragReportsTheDistanceFromThePressAndADoubleClickResetsBeforeItEnds)
{
    LoggedGrab g(false);
    const juce::Point<float> at{4.0f, 50.0f};
    g.grab.mouseDown(mouseEventOn(g.grab, at));
    g.grab.mouseDrag(mouseEventOn(g.grab, at.translated(0.0f, 30.0f)));
    // The distance is taken from the press, not from the previous event, which would have given
    // -30 here.
    g.grab.mouseDrag(mouseEventOn(g.grab, at));
    g.grab.mouseUp(mouseEventOn(g.grab, at));
    EXPECT_EQ(g.log, (Log{"start", "drag 30", "drag 0", "end"})) << "coming back to the start reports 0";
    g.log.clear();
    // Only the double click is sent, without a press, so the log holds no start.
    g.grab.mouseDoubleClick(mouseEventOn(g.grab, at, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(g.log, (Log{"reset", "end"})) << "an owner that saves on drag end saves the reset size";
}

TEST(MeterStripFoldBar, ALeftClickOrReturnFoldsARightClickDoesNot)
{
    MeterStripUi::FoldBar bar;
    bar.setBounds(0, 0, 300, 16);
    int clicks = 0;
    bar.onClick = [&] { ++clicks; };
    const juce::Point<float> mid{150.0f, 8.0f};
    bar.mouseUp(mouseEventOn(bar, mid, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(clicks, 0);
    bar.mouseUp(mouseEventOn(bar, mid));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(bar.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // A modifier makes the bar refuse the key, so the count stays at 2: one left click and one
    // Return.
    EXPECT_FALSE(
        bar.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(clicks, 2);
    bar.setFolded(true);
    EXPECT_EQ(bar.getTitle(), "Channel meters, folded");
    EXPECT_EQ(bar.getTooltip(), "Click to show the channel meters");
    bar.setFolded(false);
    EXPECT_EQ(bar.getTitle(), "Fold the channel meters");
}

TEST(MeterStripChannelKey, IsTheTypeAndTheNumberWithoutLeadingZeros)
{
    MixerStrips mixer;
    ChannelStrip audio(mixer, ChannelType::audio, 3), master(mixer, ChannelType::master, 1);
    EXPECT_EQ(MeterStripUi::channelKey(audio), "0:3");
    EXPECT_EQ(MeterStripUi::channelKey(master), "4:1");
    // Both ways of building the key must agree, or a lookup by one would miss what was stored
    // under the other.
    EXPECT_EQ(MeterStripUi::channelKey(audio), audio.idKey());
}

TEST(MeterStripFace, IsLitFromAboveWithAFaintHighlightUnderTheTopEdge)
{
    juce::Image image(juce::Image::ARGB, 100, 60, true);
    {
        // The inner block ends the Graphics before any pixel is read.
        juce::Graphics g(image);
        MeterStripUi::paintFace(g, {0.0f, 0.0f, 100.0f, 60.0f}, 5.0f);
    }
    EXPECT_TRUE(coloursNear(image.getPixelAt(50, 58), juce::Colour(0xff111215), 3));
    EXPECT_GT(image.getPixelAt(50, 4).getBrightness(), image.getPixelAt(50, 56).getBrightness());
    // Column 50 is clear of the rounded corners, so rows 1 and 3 differ only by the shading from
    // top to bottom.
    EXPECT_GT(image.getPixelAt(50, 1).getBrightness(), image.getPixelAt(50, 3).getBrightness())
        << "the highlight";
}
