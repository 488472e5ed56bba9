/*
 * Checks how the pad dock's divider turns mouse and key events into its hooks. Every hook appends
 * a word to one log, so a single string comparison covers which hooks fired, in what order and
 * with what values. Events go straight to the handlers without a message loop, and each case
 * starts with a new divider so that no drag or fold state carries over.
 */
#include <gtest/gtest.h>

#include "docks/PadDockDivider.h"
#include "support/MouseEvents.h"

#include <vector>

namespace
{
/** A divider whose hooks write what fired into a log. */
struct LoggedDivider
{
    PadDockDivider divider;
    std::vector<juce::String> log;

    LoggedDivider()
    {
        divider.setSize(6, 200);
        divider.onDragStart = [this] { log.push_back("start"); };
        divider.onDrag = [this](int t) { log.push_back("drag " + juce::String(t)); };
        divider.onStep = [this](int s) { log.push_back("step " + juce::String(s)); };
        divider.onDragEnd = [this] { log.push_back("end"); };
        divider.onClick = [this] { log.push_back("fold"); };
    }

    juce::String joined() const
    {
        juce::StringArray lines;
        for (auto& line : log)
            lines.add(line);
        // An empty log joins to "", which is what cases expecting no hook compare with.
        return lines.joinIntoString(", ");
    }

    void press(float x)
    {
        divider.mouseDown(
            mouseEventOn(divider, {x, 100.0f}, juce::ModifierKeys::leftButtonModifier, 1, {x, 100.0f}));
    }
    // `from` repeats the x of the press, because each event carries both the current and the
    // pressed position. An x outside the 6 px width is valid, as a drag stays with the component
    // it began on.
    void dragTo(float from, float x)
    {
        divider.mouseDrag(
            mouseEventOn(divider, {x, 100.0f}, juce::ModifierKeys::leftButtonModifier, 1, {from, 100.0f}));
    }
    void release(float from, float x)
    {
        divider.mouseUp(mouseEventOn(divider, {x, 100.0f}, {}, 1, {from, 100.0f}));
    }
};
} // namespace

TEST(PadDockDivider, ADragReportsTravelOnlyBeyondThreePixelsAndLeftIsPositive)
{
    LoggedDivider d;
    // Travel is the pressed x minus the current x: 3 - (-7) = 10, then 3 - 5 = -2. Once the
    // threshold has been passed it no longer applies, so the -2 is reported too.
    d.press(3.0f);
    d.dragTo(3.0f, 1.0f);  // 2 px: still a click
    d.dragTo(3.0f, 0.0f);  // 3 px: still a click
    d.dragTo(3.0f, -7.0f); // 10 px to the left
    d.dragTo(3.0f, 5.0f);  // back within 3 px, but the drag has begun
    d.release(3.0f, 5.0f);
    EXPECT_EQ(d.joined(), "start, drag 10, drag -2, end");
}

TEST(PadDockDivider, AClickWithoutTravelOpensOnlyAFoldedDivider)
{
    struct Case
    {
        bool folded;
        const char* expected;
    };
    // Start and end fire even for a plain click; only the fold between them depends on the state.
    for (const auto& c : {Case{true, "start, fold, end"}, Case{false, "start, end"}})
    {
        LoggedDivider d;
        d.divider.folded = c.folded;
        d.press(3.0f);
        d.release(3.0f, 3.0f);
        EXPECT_EQ(d.joined(), c.expected) << "folded " << c.folded;
    }
}

TEST(PadDockDivider, ADoubleClickFoldsOnlyAnOpenDivider)
{
    for (bool folded : {false, true})
    {
        LoggedDivider d;
        d.divider.folded = folded;
        // Sent alone, without the presses and releases of a real double click, so the log shows
        // this handler's part only. On a folded divider the single click already fires the hook.
        d.divider.mouseDoubleClick(mouseEventOn(d.divider, {3.0f, 100.0f}, {}, 2, {3.0f, 100.0f}));
        EXPECT_EQ(d.joined(), folded ? "" : "fold");
    }
}

TEST(PadDockDivider, ArrowKeysStepAndAFoldedDividerOpensOnItsOwnKeys)
{
    struct Case
    {
        bool folded, panelOnLeft;
        int key;
        juce::ModifierKeys mods;
        // What keyPressed must return: false leaves the key for JUCE to offer to other components.
        bool used;
        const char* expected;
    };
    // Left steps +20 and Right -20 whichever side the panel is on, matching the sign of a drag.
    // When folded, the arrow pointing away from the panel's side opens it instead, while the other
    // arrow still steps. Space and Return open a folded divider, and Return does nothing on an
    // open one.
    const Case cases[] = {
        {false, false, juce::KeyPress::leftKey, {}, true, "start, step 20"},
        {false, false, juce::KeyPress::rightKey, {}, true, "start, step -20"},
        {false, false, juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, false, ""},
        {false, false, juce::KeyPress::returnKey, {}, false, ""},
        {true, false, juce::KeyPress::leftKey, {}, true, "fold"},
        {true, false, juce::KeyPress::rightKey, {}, true, "start, step -20"},
        {true, true, juce::KeyPress::rightKey, {}, true, "fold"},
        {true, true, juce::KeyPress::leftKey, {}, true, "start, step 20"},
        {true, false, juce::KeyPress::spaceKey, {}, true, "fold"},
        {true, true, juce::KeyPress::returnKey, {}, true, "fold"},
    };
    for (const auto& c : cases)
    {
        LoggedDivider d;
        d.divider.folded = c.folded;
        d.divider.panelOnLeft = c.panelOnLeft;
        EXPECT_EQ(d.divider.keyPressed(juce::KeyPress(c.key, c.mods, 0)), c.used) << c.expected;
        EXPECT_EQ(d.joined(), c.expected);
    }
}
