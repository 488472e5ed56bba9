/*
 * Feeds wheel events, keys and scroll requests to a viewport by hand, with no desktop window, and
 * checks where they send it. Rig passes an event straight to mouseWheelMove, timerCallback then
 * eases the view along, and the tests compare scrollTarget(), a goal that keeps its fraction, with
 * the view position, which is in whole pixels. An event the viewport declines shows up as a count
 * in Parent. The WheelGesture tests at the end check the choice between sideways and down, partly
 * on times of their own and partly through a viewport.
 */
#include "app/SmoothViewport.h"
#include "setup/FaderMidi.h"
#include "support/MouseEvents.h"
#include "support/PreferencesHost.h"

#include <gtest/gtest.h>

namespace
{
/** Catches the wheel events a viewport hands on. */
struct Parent : juce::Component
{
    // The base class is not called, so an event counted here goes no further up.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelEvents; }
    int wheelEvents = 0;
};

juce::MouseWheelDetails wheel(float dx, float dy, bool smooth = false)
{
    // The braces zero the fields that are not set below, so a test's event is not reversed or
    // inertial by chance.
    juce::MouseWheelDetails w{};
    w.deltaX = dx;
    w.deltaY = dy;
    w.isSmooth = smooth;
    return w;
}

/** A 200 x 300 viewport over content of the given size, inside a parent that records what it is
    handed. The easing timer is driven by hand, one tick per call. */
struct Rig
{
    explicit Rig(int contentWidth, int contentHeight)
    {
        content.setSize(contentWidth, contentHeight);
        // The false leaves ownership with the rig: content is a member, and the viewport must not
        // delete it.
        viewport.setViewedComponent(&content, false);
        viewport.setBounds(0, 0, 200, 300);
        parent.setSize(200, 300);
        parent.addAndMakeVisible(viewport);
    }

    // Calls the handler directly, so the view has moved or its glide has begun when this returns,
    // and no messages need pumping.
    void turn(juce::MouseWheelDetails w, juce::ModifierKeys mods = {})
    {
        viewport.mouseWheelMove(mouseEventOn(viewport, {20.0f, 20.0f}, mods), w);
    }

    // Returns the number of ticks the glide took. The limit keeps a glide that does not land from
    // hanging the run; the result is then the limit itself.
    int ticksUntilSettled(int limit = 200)
    {
        int ticks = 0;
        while (viewport.isAnimating() && ticks < limit)
        {
            viewport.timerCallback();
            ++ticks;
        }
        return ticks;
    }

    // Members go in reverse order, so the viewport is gone before the content it shows and the
    // parent it sits in.
    Parent parent;
    juce::Component content;
    SmoothViewport viewport;
};
} // namespace

TEST(SmoothViewport, AWheelNotchGlidesItsDistanceAndLandsExactly)
{
    Rig rig(150, 5000);
    rig.turn(wheel(0.0f, -1.0f));
    EXPECT_TRUE(rig.viewport.isAnimating());
    EXPECT_DOUBLE_EQ(rig.viewport.scrollTarget().y, 313.6);
    EXPECT_EQ(rig.viewport.getViewPositionY(), 0) << "a notch does not jump";

    rig.viewport.timerCallback();
    EXPECT_EQ(rig.viewport.getViewPositionY(), 88) << "the first tick covers 28 % of the way";
    // A tick covers 28 % of what is left, so 313.6 * 0.72^n px remain after n ticks: about 0.61
    // after 19 and 0.44 after 20. Below half a pixel the view lands on the rounded target, 314.
    for (int tick = 2; tick < 20; ++tick)
        rig.viewport.timerCallback();
    EXPECT_TRUE(rig.viewport.isAnimating()) << "19 ticks leave more than half a pixel";
    EXPECT_NEAR(rig.viewport.getViewPositionY(), 313, 1);
    rig.viewport.timerCallback();
    EXPECT_FALSE(rig.viewport.isAnimating()) << "the 20th tick lands";
    EXPECT_EQ(rig.viewport.getViewPositionY(), 314);
    EXPECT_EQ(rig.parent.wheelEvents, 0);

    // The next notch starts from the fractional target, so notches add up without rounding drift.
    rig.turn(wheel(0.0f, -1.0f));
    EXPECT_DOUBLE_EQ(rig.viewport.scrollTarget().y, 627.2);
    // One tick leaves the view far short of 627.2; the next notch must add to that target and not
    // to the position on the way.
    rig.viewport.timerCallback();
    rig.turn(wheel(0.0f, -1.0f));
    EXPECT_DOUBLE_EQ(rig.viewport.scrollTarget().y, 940.8) << "a notch during a glide moves the target on";
    rig.ticksUntilSettled();
    EXPECT_EQ(rig.viewport.getViewPositionY(), 941);
}

TEST(SmoothViewport, TrackpadFollowsAtOnceAndTinyNotchesStillMove)
{
    Rig rig(150, 5000);
    rig.turn(wheel(0.0f, -0.1f, true));
    EXPECT_FALSE(rig.viewport.isAnimating());
    EXPECT_EQ(rig.viewport.getViewPositionY(), 51) << "0.1 of a swipe is 51.2 px, at once";

    // This notch is worth about 0.03 px and is raised to 1, added to the target of 51.2 and not to
    // the 51 shown. The tolerance is there because 0.1f is not exactly 0.1, while deltas such as 1
    // and 0.5 are exact in a float.
    rig.turn(wheel(0.0f, -0.0001f));
    EXPECT_NEAR(rig.viewport.scrollTarget().y, 52.2, 1e-4) << "at least one pixel per notch";
}

TEST(SmoothViewport, ShiftOrASidewaysOnlyAreaTurnsTheWheelSideways)
{
    struct Case
    {
        int contentWidth, contentHeight;
        juce::MouseWheelDetails w;
        juce::ModifierKeys mods;
        double x, y;
    };
    // A whole notch is 313.6 px and half a notch 156.8, on either axis. In the third row the
    // content is 200 px high in a 300 px view, so there is nothing to scroll down to and the notch
    // goes sideways.
    const Case cases[] = {
        {3000, 3000, wheel(0.0f, -1.0f), {}, 0.0, 313.6},
        {3000, 3000, wheel(0.0f, -1.0f), juce::ModifierKeys::shiftModifier, 313.6, 0.0},
        {3000, 200, wheel(0.0f, -1.0f), {}, 313.6, 0.0},
        {3000, 3000, wheel(-0.5f, -1.0f), {}, 156.8, 313.6},
        {3000, 3000, wheel(-0.5f, 0.0f), {}, 156.8, 0.0},
    };
    for (const auto& c : cases)
    {
        Rig rig(c.contentWidth, c.contentHeight);
        // Both directions are allowed, with or without a bar, so that the content's size and the
        // event alone decide the axis.
        rig.viewport.setScrollBarsShown(true, true, true, true);
        rig.turn(c.w, c.mods);
        EXPECT_DOUBLE_EQ(rig.viewport.scrollTarget().x, c.x) << c.contentWidth << "x" << c.contentHeight;
        EXPECT_DOUBLE_EQ(rig.viewport.scrollTarget().y, c.y) << c.contentWidth << "x" << c.contentHeight;
    }
}

TEST(SmoothViewport, ScrollingStopsAtTheEndsAndContentThatFitsLeavesTheWheelToTheParent)
{
    Rig rig(150, 1000);
    // Three notches would make 940.8, so the target stops at 1000 - 300 = 700 and the last two
    // change nothing. They still count as used: the parent hears of none.
    for (int i = 0; i < 5; ++i)
        rig.turn(wheel(0.0f, -1.0f));
    EXPECT_DOUBLE_EQ(rig.viewport.scrollTarget().y, 700.0);
    rig.ticksUntilSettled();
    EXPECT_EQ(rig.viewport.getViewPositionY(), 700);
    rig.turn(wheel(0.0f, 5.0f));
    EXPECT_DOUBLE_EQ(rig.viewport.scrollTarget().y, 0.0);
    EXPECT_EQ(rig.parent.wheelEvents, 0);

    Rig fits(150, 250);
    fits.turn(wheel(0.0f, -1.0f));
    EXPECT_EQ(fits.parent.wheelEvents, 1);
    EXPECT_FALSE(fits.viewport.isAnimating());

    Rig zoom(150, 1000);
    zoom.turn(wheel(0.0f, -1.0f), juce::ModifierKeys::ctrlModifier);
    zoom.turn(wheel(0.0f, -1.0f), juce::ModifierKeys::altModifier);
    EXPECT_EQ(zoom.parent.wheelEvents, 2) << "Control and Alt wheels belong to the controls around";
}

TEST(SmoothViewport, ReversedWheelTurnsTheOtherWay)
{
    Rig rig(150, 5000);
    // Declared after the rig, so it goes before the viewport it refers to.
    const PreferencesHost reversed(rig.viewport, {.reverseWheel = true});
    rig.viewport.setViewPosition(0, 1000);
    rig.turn(wheel(0.0f, -1.0f));
    EXPECT_DOUBLE_EQ(rig.viewport.scrollTarget().y, 1000.0 - 313.6);
}

TEST(SmoothViewport, AMoveFromElsewhereIsWhereTheNextNotchStarts)
{
    Rig rig(150, 5000);
    rig.turn(wheel(0.0f, -1.0f));
    rig.ticksUntilSettled();
    rig.viewport.setViewPosition(0, 2000); // a scrollbar drag or a key
    // Had the old target of 313.6 been kept, this notch up would aim at 0 instead of 1686.4.
    rig.turn(wheel(0.0f, 1.0f));
    EXPECT_DOUBLE_EQ(rig.viewport.scrollTarget().y, 2000.0 - 313.6);
}

TEST(SmoothViewport, ScrollToShowGlidesOnlyAsFarAsNeeded)
{
    Rig rig(150, 5000);
    rig.viewport.scrollToShow({0, 100, 50, 50});
    EXPECT_FALSE(rig.viewport.isAnimating()) << "already visible";

    // The rectangle ends at 1050, and 1050 - 300 gives the 750 expected below.
    rig.viewport.scrollToShow({0, 1000, 50, 50});
    EXPECT_TRUE(rig.viewport.isAnimating());
    EXPECT_EQ(rig.viewport.getViewPositionY(), 0);
    rig.ticksUntilSettled();
    EXPECT_EQ(rig.viewport.getViewPositionY(), 750) << "the rectangle's bottom at the view's bottom";

    rig.viewport.scrollToShow({0, 200, 50, 50});
    rig.ticksUntilSettled();
    EXPECT_EQ(rig.viewport.getViewPositionY(), 200) << "its top at the view's top";

    // Showing the bottom at 9050 would need 8750, which is past the last position, 5000 - 300 =
    // 4700.
    rig.viewport.scrollToShow({0, 9000, 50, 50});
    rig.ticksUntilSettled();
    EXPECT_EQ(rig.viewport.getViewPositionY(), 4700) << "never past the end";
}

TEST(SmoothViewport, LeftAndRightAreLeftToTheControlsAround)
{
    Rig rig(3000, 3000);
    // The content is wide enough to scroll sideways, so the false is a choice and not a lack of
    // room.
    EXPECT_FALSE(rig.viewport.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_FALSE(rig.viewport.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(rig.viewport.getViewPositionX(), 0);
    EXPECT_TRUE(rig.viewport.keyPressed(juce::KeyPress(juce::KeyPress::pageDownKey)));
    EXPECT_FALSE(rig.viewport.getWantsKeyboardFocus());
}

TEST(WheelGesture, AGestureKeepsTheAxisItBeganWith)
{
    WheelGesture gesture;
    const double t = 1.0e6;
    struct Step
    {
        double at;
        float dx, dy;
        bool horizontal;
    };
    // The pause is counted from the latest event, not from the gesture's start: +240 comes 140 ms
    // after +100 and carries on, +391 comes 151 ms after +240 and begins anew. +500 follows 109 ms
    // later and stays vertical although it points sideways; +700 follows after 200 ms and is free
    // to choose again.
    const Step steps[] = {
        {t, 1.0f, 0.2f, true},        {t + 100, 0.1f, 1.0f, true},  {t + 240, 0.0f, 1.0f, true},
        {t + 391, 0.0f, 1.0f, false}, {t + 500, 1.0f, 0.0f, false}, {t + 700, 1.0f, 0.0f, true},
    };
    for (const auto& s : steps)
        EXPECT_EQ(gesture.isHorizontal(wheel(s.dx, s.dy), s.at), s.horizontal) << "at +" << (s.at - t);
}

TEST(WheelGesture, AViewportThatPassesHorizontalGesturesHandsThemOn)
{
    Rig rig(3000, 3000);
    rig.viewport.setScrollBarsShown(true, true, true, true);
    rig.viewport.passHorizontalGestures = true;
    rig.turn(wheel(-1.0f, 0.0f, true));
    EXPECT_EQ(rig.parent.wheelEvents, 1);
    EXPECT_EQ(rig.viewport.getViewPositionX(), 0);
    // Taken alone, this event would scroll the view down by 51 px.
    rig.turn(wheel(0.0f, -0.1f, true));
    EXPECT_EQ(rig.parent.wheelEvents, 2) << "the same gesture stays horizontal though it now goes down";
}

// Guards against the sideways gesture of one window's view deciding the axis of another window's views,
// and against a control inside a view deciding it apart from its view.
TEST(WheelGesture, EachViewKeepsItsOwnGestureAndTheControlsInsideItShareIt)
{
    Rig first(3000, 3000), second(3000, 3000);
    juce::Component inFirst, inSecond, outside;
    first.content.addAndMakeVisible(inFirst);
    second.content.addAndMakeVisible(inSecond);
    const auto sideways = wheel(-1.0f, 0.0f, true), down = wheel(0.0f, -0.1f, true);
    const double t = 1.0e6;
    EXPECT_TRUE(first.viewport.wheelGesture().isHorizontal(sideways, t));
    EXPECT_FALSE(second.viewport.wheelGesture().isHorizontal(down, t + 10.0)) << "its own gesture goes down";
    EXPECT_TRUE(WheelGesture::isHorizontalAround(inFirst, down, t + 20.0)) << "carries on its view's gesture";
    // The second view's gesture began downwards at +10, so a sideways event inside it 20 ms later
    // is still not horizontal.
    EXPECT_FALSE(WheelGesture::isHorizontalAround(inSecond, sideways, t + 30.0));
    EXPECT_FALSE(WheelGesture::isHorizontalAround(outside, down, t + 40.0)) << "outside any view: the event";
    EXPECT_TRUE(WheelGesture::isHorizontalAround(outside, sideways, t + 50.0));
}
