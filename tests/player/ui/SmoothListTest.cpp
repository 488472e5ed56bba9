#include <gtest/gtest.h>

#include "player/ui/SmoothList.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"

namespace
{
struct Rows : juce::ListBoxModel
{
    int getNumRows() override { return 200; }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
};

/** 200 rows of 24 pixels in a list 240 pixels high (4560 pixels of scrolling). */
struct ListRig
{
    ListRig()
    {
        list.setRowHeight(24);
        list.setSize(300, 240);
        list.updateContent();
        scroller.attach(list);
    }

    juce::Viewport& viewport() { return *list.getViewport(); }
    int position() { return viewport().getViewPositionY(); }

    /** A wheel event as the framework delivers it: the viewport scrolls by its own step, then the
        scroller hears it. */
    void wheel(float deltaY, bool smooth = false, juce::Component* over = nullptr)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        details.isSmooth = smooth;
        auto* target = over != nullptr ? over : &viewport();
        const auto e = mouseEventOn(*target, {20.0f, 20.0f}, {});
        if (target == &viewport())
            viewport().mouseWheelMove(e, details);
        scroller.mouseWheelMove(e, details);
    }

    bool glideEnds()
    {
        return pumpMessagesUntil([&] { return !scroller.gliding; }, 5000);
    }

    Rows rows;
    juce::ListBox list{"rows", &rows};
    SmoothList::Scroller scroller;
};
} // namespace

TEST(SmoothListScroller, ANotchGlidesFourteenRowsPerWheelUnitAndASecondGlideStillArrives)
{
    ListRig rig;
    rig.wheel(-0.25f); // 0.25 x 14 x 24 = 84 pixels down
    EXPECT_TRUE(rig.scroller.gliding);
    ASSERT_TRUE(rig.glideEnds());
    EXPECT_EQ(rig.position(), 84);

    // Regression: the viewport's own step after the first glide looked like an outside move and
    // ended the next glide at once.
    rig.wheel(-0.25f);
    ASSERT_TRUE(rig.glideEnds());
    EXPECT_EQ(rig.position(), 168);

    rig.wheel(100.0f);
    ASSERT_TRUE(rig.glideEnds());
    EXPECT_EQ(rig.position(), 0) << "never before the first row";
    rig.wheel(-100.0f);
    ASSERT_TRUE(rig.glideEnds());
    EXPECT_EQ(rig.position(), 200 * 24 - 240) << "nor past the last";
}

TEST(SmoothListScroller, SmoothWheelsJumpAndOutsideMovesOrOtherComponentsStopIt)
{
    ListRig rig;
    rig.wheel(-0.1f, true);
    EXPECT_FALSE(rig.scroller.gliding);
    EXPECT_EQ(rig.position(), 34) << "a wheel without notches moves at once (0.1 x 14 x 24, rounded)";

    rig.wheel(-1.0f);
    ASSERT_TRUE(rig.scroller.gliding);
    rig.viewport().setViewPosition(0, 1000); // the scroll bar or the keys
    ASSERT_TRUE(rig.glideEnds());
    EXPECT_EQ(rig.position(), 1000) << "the view stays where the other move put it";

    juce::Component outside;
    outside.setSize(50, 50);
    rig.wheel(-1.0f, false, &outside);
    EXPECT_FALSE(rig.scroller.gliding) << "a wheel over another component (a table header) is not ours";

    juce::MouseWheelDetails sideways{};
    sideways.deltaX = -1.0f;
    sideways.deltaY = -0.2f;
    rig.scroller.mouseWheelMove(mouseEventOn(rig.viewport(), {20.0f, 20.0f}, {}), sideways);
    EXPECT_FALSE(rig.scroller.gliding) << "a mostly horizontal wheel";
    EXPECT_EQ(rig.viewport().getScrollBarThickness(), 10);
}
