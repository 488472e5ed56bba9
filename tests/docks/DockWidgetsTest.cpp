/*
 * Drives the docks' small widgets without real input: a test puts counting lambdas on a widget's
 * hooks, calls its mouse and key handlers directly and compares the counts. `gesture` plays a
 * press, an optional drag and a release from one fixed point, so a click and a drag differ just in
 * the distance covered. Screen reader actions go through a handler made on the spot and must end
 * in the same hooks as the mouse. Where looks matter, widgets are drawn into an image that is read
 * back or saved, so their theme and texts have to be set before the drawing.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "docks/DockHeading.h"
#include "docks/FineSlider.h"
#include "docks/FoldArrow.h"
#include "docks/HSplitter.h"
#include "docks/SmallButton.h"
#include "support/Artefacts.h"
#include "support/MouseEvents.h"
#include "support/ThemeGuard.h"

namespace
{
const juce::Point<float> origin{20.0f, 10.0f};

/** Press, optional drag by (dx, dy) and release, as the framework delivers them to the component. */
void gesture(juce::Component& c, float dx, float dy,
             juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto to = origin.translated(dx, dy);
    // The press point goes along with each of the three events, so that a widget can measure the
    // drag from where it began. With no distance the drag event is left out, as in a plain click.
    c.mouseDown(mouseEventOn(c, origin, mods, 1, origin));
    if (dx != 0.0f || dy != 0.0f)
        c.mouseDrag(mouseEventOn(c, to, mods, 1, origin));
    // As the framework does, the release still names the button that was down.
    c.mouseUp(mouseEventOn(c, to, mods, 1, origin));
}

struct Counts
{
    int clicks = 0, menus = 0;
};
} // namespace

TEST(DockHeading, ClicksKeysAndTheRightButtonReachTheirOwnHooks)
{
    SideDocks::Heading heading;
    heading.setBounds(0, 0, 200, 22);
    Counts n;
    heading.onClick = [&n] { ++n.clicks; };
    heading.onMenu = [&n] { ++n.menus; };

    gesture(heading, 0, 0);
    EXPECT_EQ(n.clicks, 1);
    gesture(heading, 0, 0, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(n.clicks, 1) << "a right-click never folds";
    EXPECT_EQ(n.menus, 1);
    gesture(heading, 30, 0);
    EXPECT_EQ(n.clicks, 1) << "a click that turned into a drag calls nothing";

    struct Key
    {
        int code;
        juce::ModifierKeys mods;
        bool consumed;
    };
    // Just the bare Space and Return are taken. For a key with a modifier the heading must return
    // false, since true would stop the framework from offering the key to other components.
    const Key keys[] = {{juce::KeyPress::spaceKey, {}, true},
                        {juce::KeyPress::returnKey, {}, true},
                        {juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, false},
                        {juce::KeyPress::spaceKey, juce::ModifierKeys::ctrlModifier, false},
                        {'a', {}, false}};
    // Counts on from the clicks so far, so that a refused key that still called the hook would
    // show up at once.
    int expected = n.clicks;
    for (const auto& k : keys)
    {
        EXPECT_EQ(heading.keyPressed(juce::KeyPress(k.code, k.mods, 0)), k.consumed) << k.code;
        expected += k.consumed ? 1 : 0;
        EXPECT_EQ(n.clicks, expected) << k.code;
    }

    auto handler = heading.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::button);
    // These actions are the screen reader's way to the two hooks, one for the click and one for
    // the menu. The menu count of 2 includes the right-click above.
    handler->getActions().invoke(juce::AccessibilityActionType::press);
    handler->getActions().invoke(juce::AccessibilityActionType::showMenu);
    EXPECT_EQ(n.clicks, expected + 1);
    EXPECT_EQ(n.menus, 2);
}

TEST(DockHeading, TheTitleTakesTheRoomTheValueAndTheReserveLeave)
{
    ThemeGuard guard;
    auto inkColumns = [](SideDocks::Heading& h)
    {
        // The right-most column where text was drawn (brighter than the heading's face).
        const auto image = h.createComponentSnapshot(h.getLocalBounds(), true, 1.0f);
        // The sample for the bare face is taken 2 px from the right edge, inside the 6 px margin
        // that the text keeps free.
        const auto face = image.getPixelAt(image.getWidth() - 2, 3);
        // Stays -1 when no text is found, which then fails the lower bounds below.
        int right = -1;
        // The first 20 columns and the three rows at the top and bottom are left out, so that what
        // is drawn there does not count as text.
        for (int x = 20; x < image.getWidth(); ++x)
            for (int y = 3; y < image.getHeight() - 3; ++y)
                if (std::abs(image.getPixelAt(x, y).getBrightness() - face.getBrightness()) > 0.15f)
                    right = x;
        return right;
    };
    SideDocks::Heading h;
    h.setBounds(0, 0, 240, 22);
    h.title = "Loudness";
    const int titleOnly = inkColumns(h);
    EXPECT_GT(titleOnly, 20);
    EXPECT_LT(titleOnly, 120);
    h.rightText = "-14.0 LUFS";
    EXPECT_GT(inkColumns(h), 200) << "the value stands at the right end";
    h.rightReserve = 60;
    // The value has to end before 240 - 6 - 60 = 174, and the lower bound of 150 shows that it
    // moved left instead of vanishing.
    const int reserved = inkColumns(h);
    EXPECT_LT(reserved, 240 - 6 - 60 + 1) << "the owner's buttons keep their room";
    EXPECT_GT(reserved, 150);
    // A very long title is squeezed and cut rather than running into the value.
    h.rightText = {};
    h.rightReserve = 0;
    h.title = "An extremely long section heading that cannot possibly fit";
    EXPECT_LE(inkColumns(h), 240 - 6);
}

TEST(DockFoldArrow, ClickAndKeysFoldButTheRightButtonDoesNot)
{
    SideDocks::FoldArrow arrow;
    arrow.setBounds(0, 0, 20, 22);
    int clicks = 0;
    arrow.onClick = [&clicks] { ++clicks; };
    gesture(arrow, 0, 0);
    gesture(arrow, 0, 0, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(arrow.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(arrow.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(clicks, 2);
    arrow.createAccessibilityHandler()->getActions().invoke(juce::AccessibilityActionType::press);
    EXPECT_EQ(clicks, 3);
}

TEST(DockSplitter, ACollapsedGripOpensOnAClickOfAtMostThreePixels)
{
    SideDocks::HSplitter grip;
    grip.setBounds(0, 0, 200, 10);
    grip.collapsed = true;
    int clicks = 0, starts = 0, ends = 0;
    std::vector<int> drags;
    grip.onClick = [&] { ++clicks; };
    grip.onDragStart = [&] { ++starts; };
    grip.onDragEnd = [&] { ++ends; };
    grip.onDrag = [&](int dy) { drags.push_back(dy); };

    // Start and end are reported for a press that stays a click as well, so after two gestures
    // both counts are 2. An owner cannot take a drag start as proof that the grip will move.
    gesture(grip, 0, 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(drags.empty()) << "three pixels are still a click";
    gesture(grip, 0, -4);
    EXPECT_EQ(clicks, 1) << "four pixels are a drag, and no click follows";
    EXPECT_EQ(drags, std::vector<int>{-4});
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);

    // Open, a double-click is the click; the keys step by 20.
    grip.collapsed = false;
    // An open grip leaves the single click without effect on its size, so folding takes a
    // double-click; the handler is called directly because `gesture` plays single clicks.
    grip.mouseDoubleClick(mouseEventOn(grip, origin));
    EXPECT_EQ(clicks, 2);
    std::vector<int> steps;
    grip.onStep = [&](int s) { steps.push_back(s); };
    // Up gives -20 and Down 20, the same signs as a drag, since y grows downwards.
    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_FALSE(
        grip.keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE(grip.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(steps, (std::vector<int>{-20, 20}));
    grip.collapsed = true;
    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    // Down still steps while collapsed; Up alone changes its meaning and calls the click hook, so
    // the step list gains one entry and not two.
    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(clicks, 3) << "collapsed, Up opens";
    EXPECT_EQ(steps, (std::vector<int>{-20, 20, 20}));
    EXPECT_EQ(grip.getTitle(), "Meter height");
}

TEST(DockFineSlider, CtrlDraggingTheWholeWidthMovesAThreeAndAHalfthOfTheRangeOnTenthSteps)
{
    SideDocks::FineSlider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    // The interval of 0 makes the slider itself continuous, so the 0.1 steps checked below come
    // from the fine drag and not from the range.
    slider.setRange(-60.0, 10.0, 0.0);
    slider.setBounds(0, 0, 110, 20);
    // Set without a notification and before the hook is in place, so `changes` counts the drag
    // alone.
    slider.setValue(-30.0, juce::dontSendNotification);
    int changes = 0;
    slider.onValueChange = [&changes] { ++changes; };

    const auto ctrl =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::Point<float> from{30.0f, 10.0f};
    slider.mouseDown(mouseEventOn(slider, from, ctrl, 1, from));
    EXPECT_DOUBLE_EQ(slider.getValue(), -30.0) << "a Ctrl press does not jump to the pointer";
    // The pointer ends at x 130, outside the 110 px slider. The movement counts from the press and
    // not the position, so the value still follows.
    slider.mouseDrag(mouseEventOn(slider, from.translated(100.0f, 0.0f), ctrl, 1, from));
    slider.mouseUp(mouseEventOn(slider, from.translated(100.0f, 0.0f), {}, 1, from));
    // 100 px of a 110 px slider with Ctrl: 70 dB / 3.5 = 20 dB.
    EXPECT_NEAR(slider.getValue(), -10.0, 1e-9);
    EXPECT_GE(changes, 1);

    // Every value a fine drag gives lies on a 0.1 step.
    for (const float dx : {3.0f, 7.0f, 13.0f, 29.0f})
    {
        slider.mouseDown(mouseEventOn(slider, from, ctrl, 1, from));
        slider.mouseDrag(mouseEventOn(slider, from.translated(dx, 0.0f), ctrl, 1, from));
        slider.mouseUp(mouseEventOn(slider, from.translated(dx, 0.0f), {}, 1, from));
        // A tenth has no exact binary form, so the value is scaled and compared with its nearest
        // whole number within a tolerance.
        const double tenths = slider.getValue() * 10.0;
        EXPECT_NEAR(tenths, std::round(tenths), 1e-6) << dx;
    }
}

TEST(DockWidgets, RenderInTwoThemes)
{
    // Declared outside the loop, so it outlives the widgets that are drawn with it.
    ThemedLookAndFeel looks;
    for (const auto& theme : classicAndLightThemes())
    {
        looks.apply(theme.values);
        // Declared before its children, which are therefore destroyed first and take themselves
        // out of it. The board does not own them.
        juce::Component board;
        board.setSize(260, 140);
        SideDocks::Heading open, folded;
        open.title = "meter suite 1";
        open.rightText = "-16.2 LUFS";
        folded.title = "visualiser";
        folded.folded = true;
        SideDocks::FoldArrow arrow;
        SideDocks::SmallButton close{juce::String::charToString((juce::juce_wchar) 0x00D7)};
        SideDocks::HSplitter grip, collapsedGrip;
        collapsedGrip.collapsed = true;
        open.setBounds(0, 0, 260, 22);
        folded.setBounds(0, 26, 260, 22);
        arrow.setBounds(4, 56, 20, 22);
        close.setBounds(30, 56, 22, 22);
        grip.setBounds(0, 90, 260, 10);
        collapsedGrip.setBounds(0, 110, 260, 10);
        for (auto* c :
             std::initializer_list<juce::Component*>{&open, &folded, &arrow, &close, &grip, &collapsedGrip})
            board.addAndMakeVisible(c);
        juce::Image image(juce::Image::ARGB, 260, 140, true);
        {
            // The inner block ends the Graphics before the image is saved and read, so that
            // pending drawing has reached the pixels.
            juce::Graphics g(image);
            g.fillAll(Theme::bodyBg);
            board.paintEntireComponent(g, true);
        }
        EXPECT_TRUE(saveArtefact(image, "docks/DockWidgets-" + theme.name).existsAsFile());
        // The open grip's bar stands out from the page at its centre.
        EXPECT_NE(image.getPixelAt(130, 95), image.getPixelAt(10, 95));
    }
}
