/*
 * Tests the placing and closing of the glass pop-up, the step arithmetic of the knobs and the keys
 * of the combo box. The pop-up test needs a display and pumps posted messages, because a closed
 * pop-up is not deleted at once. The knob and combo box tests call the handlers directly with
 * made-up mouse and key events and read the resulting value or choice.
 */
#include <gtest/gtest.h>

#include "app/ArrowSafeComboBox.h"
#include "app/GlassPopup.h"
#include "app/KnobSteps.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/X11Support.h"

namespace
{
std::unique_ptr<juce::Component> box(int w, int h)
{
    auto c = std::make_unique<juce::Component>();
    c->setSize(w, h);
    return c;
}
} // namespace

TEST(GlassPopup, OpensUnderTheTargetOrAboveItAndOnlyOneAtATime)
{
    if (!X11Support::hasDisplay())
        GTEST_SKIP() << "no display";
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    // Placed relative to the user area, which need not start at 0, 0 when a panel takes up an edge
    // of the screen.
    const juce::Rectangle<int> target(area.getX() + 400, area.getY() + 300, 100, 20);
    GlassPopup::launch(box(84, 28), target);
    // Becomes null when the pop-up is deleted, so it can be checked afterwards without touching
    // freed memory.
    juce::Component::SafePointer<GlassPopup> first(GlassPopup::current());
    ASSERT_NE(first, nullptr);
    // A margin of 6 px on each side turns the 84 by 28 content into 96 by 40. Half of 96 is the 48
    // that centres it under the target, with a gap of 2 px.
    EXPECT_EQ(first->getBounds(),
              juce::Rectangle<int>(target.getCentreX() - 48, target.getBottom() + 2, 96, 40));
    EXPECT_EQ(first->getContent()->getBounds(), juce::Rectangle<int>(6, 6, 84, 28));

    // The target's lower edge is 5 px above the end of the area, too little for 40 px and the gap,
    // so the pop-up goes above.
    const juce::Rectangle<int> low(area.getX() + 400, area.getBottom() - 25, 100, 20);
    GlassPopup::launch(box(84, 28), low);
    auto* second = GlassPopup::current();
    EXPECT_EQ(second->getY(), low.getY() - 40 - 2);
    // A closed pop-up goes with the modal manager's update, posted as it closed.
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(first, nullptr) << "the first pop-up closed";

    EXPECT_TRUE(second->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(GlassPopup::current(), nullptr);
}

TEST(KnobSteps, SnapClampsAndRoundsToTheStep)
{
    struct Case
    {
        double v, min, max, step, result;
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A step of 0 leaves the value
    // unrounded. The limit applies after the rounding: 9.8 in steps of 0.5 would be 10, which is
    // cut to 9.9.
    const Case cases[] = {{5.04, 0, 10, 0.1, 5.0}, {-1, 0, 10, 1, 0},      {11, 0, 10, 1, 10},
                          {2.5, 0, 10, 1, 3},      {-2.5, -10, 10, 1, -3}, {3.3, 0, 10, 0, 3.3},
                          {9.8, 0, 9.9, 0.5, 9.9}};
    for (const auto& c : cases)
        EXPECT_NEAR(KnobSteps::snap(c.v, c.min, c.max, c.step), c.result, 1e-12) << c.v << " step " << c.step;
}

TEST(KnobSteps, DragStepsAndControlMidDragDoesNotJump)
{
    KnobSteps::SteppedSlider knob;
    knob.setRange(0.0, 100.0, 0.0);
    knob.setBounds(0, 0, 40, 40);
    knob.setValue(50.0, juce::dontSendNotification);
    using M = juce::ModifierKeys;

    knob.beginStepDrag(mouseEventOn(knob, {0.0f, 0.0f}));
    knob.stepDrag(mouseEventOn(knob, {26.0f, 0.0f}, M::leftButtonModifier));
    EXPECT_EQ(knob.getValue(), 60.0) << "26 of 250 px is 10.4 %, in steps of 1";

    // The mouse has not moved since the last event; without a new anchor the finer scale would
    // apply to the whole 26 px and the value would jump back.
    knob.stepDrag(mouseEventOn(knob, {26.0f, 0.0f}, M(M::leftButtonModifier | M::ctrlModifier)));
    EXPECT_EQ(knob.getValue(), 60.0) << "pressing Control re-anchors";
    // 25 of 250 px is a tenth of the range, 10, and Control makes it 1, counted from the anchor at
    // 60.
    knob.stepDrag(mouseEventOn(knob, {51.0f, 0.0f}, M(M::leftButtonModifier | M::ctrlModifier)));
    EXPECT_NEAR(knob.getValue(), 61.0, 1e-9) << "25 px with Control is a tenth as far";

    KnobSteps::SteppedSlider small;
    small.setRange(0.0, 5.0, 0.0);
    EXPECT_EQ(small.stepSize(false), 0.1);
    // A step that is set replaces the one derived from the range.
    small.step = 2.0;
    EXPECT_EQ(small.stepSize(true), 2.0);

    KnobSteps::SteppedSlider disabled;
    disabled.setRange(0.0, 1.0, 0.0);
    disabled.setEnabled(false);
    disabled.beginStepDrag(mouseEventOn(disabled, {}));
    EXPECT_FALSE(disabled.dragging);
}

TEST(ArrowSafeComboBox, LeftAndRightChangeTheChoiceOnlyWithControl)
{
    ArrowSafeComboBox combo;
    combo.addItemList({"A", "B", "C"}, 1);
    combo.setSelectedItemIndex(0, juce::dontSendNotification);
    using K = juce::KeyPress;
    EXPECT_FALSE(combo.keyPressed(K(K::rightKey)));
    EXPECT_EQ(combo.getSelectedItemIndex(), 0);
    EXPECT_TRUE(combo.keyPressed(K(K::rightKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(combo.getSelectedItemIndex(), 1);
    combo.setSelectedItemIndex(0, juce::dontSendNotification);
    // The key is consumed even though the first item is already chosen and nothing changes.
    EXPECT_TRUE(combo.keyPressed(K(K::leftKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(combo.getSelectedItemIndex(), 0) << "no wrap";

    combo.blockUpDown = true;
    EXPECT_FALSE(combo.keyPressed(K(K::downKey)));
    int overrides = 0;
    // The override returns true to say that it has dealt with the opening; the count shows that
    // Return asks it exactly once.
    combo.onPopupOverride = [&] { return ++overrides > 0; };
    EXPECT_TRUE(combo.keyPressed(K(K::returnKey)));
    EXPECT_EQ(overrides, 1);
}
