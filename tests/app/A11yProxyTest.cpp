#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11yProxy.h"

#include <limits>

namespace
{
using MK = juce::ModifierKeys;
using juce::AccessibilityActionType;
using juce::KeyPress;

/** A painted value control: the value the proxy reads and writes. */
struct PaintedKnob
{
    double value = 0.0;
    // Keeps a record of the writes, so a test can tell a refused write from one that stored the
    // value already there.
    std::vector<double> written;

    // The returned functions hold a pointer to this knob, so it must outlive any proxy or handler
    // built from them. The list is positional and has to follow the field order of ValueFns.
    A11y::ValueFns fns(double minimum, double maximum, double interval)
    {
        return {[this] { return value; },
                {},
                [this](double v)
                {
                    value = v;
                    written.push_back(v);
                },
                minimum,
                maximum,
                interval};
    }
};
} // namespace

TEST(A11yProxy, ReturnOrSpaceWithoutModifiersPressesTheItem)
{
    int presses = 0;
    A11y::Proxy proxy("Mute", "Mutes the channel",
                      {.role = (int) juce::AccessibilityRole::button, .onPress = [&] { ++presses; }});
    EXPECT_EQ(proxy.getTitle(), "Mute");
    EXPECT_EQ(proxy.getDescription(), "Mutes the channel");
    EXPECT_FALSE(proxy.getWantsKeyboardFocus());
    // Both start as true, so the check below passes only if the proxy really reports false.
    bool clicksHere = true, clicksOnChildren = true;
    proxy.getInterceptsMouseClicks(clicksHere, clicksOnChildren);
    EXPECT_FALSE(clicksHere || clicksOnChildren) << "clicks must reach the painted item underneath";

    struct Case
    {
        KeyPress key;
        bool presses;
    };
    // A key that is not used must return false, because JUCE then offers it to the parent
    // component.
    for (const auto c :
         {Case{KeyPress(KeyPress::returnKey), true}, Case{KeyPress(KeyPress::spaceKey), true},
          Case{KeyPress(KeyPress::returnKey, MK::shiftModifier, 0), false},
          Case{KeyPress(KeyPress::spaceKey, MK::ctrlModifier, 0), false},
          Case{KeyPress(KeyPress::returnKey, MK::altModifier, 0), false}, Case{KeyPress('a'), false}})
    {
        // The counter runs on through the cases, so each one is judged by its difference.
        const int before = presses;
        EXPECT_EQ(proxy.keyPressed(c.key), c.presses) << c.key.getTextDescription();
        EXPECT_EQ(presses - before, c.presses ? 1 : 0) << c.key.getTextDescription();
    }

    A11y::Proxy label("Channel 1", "", {});
    EXPECT_FALSE(label.keyPressed(KeyPress(KeyPress::returnKey))) << "an item without a press action";
}

TEST(A11yProxy, HandlerOffersOnlyTheActionsTheItemHas)
{
    int presses = 0, menus = 0;
    A11y::Proxy pressable(
        "Solo", "", {.role = (int) juce::AccessibilityRole::toggleButton, .onPress = [&] { ++presses; }});
    // Off the desktop the framework hands out no handler, so the proxy is asked directly.
    auto handler = pressable.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::toggleButton);
    // Press and toggle both run onPress, which is why the count ends at 2.
    EXPECT_TRUE(handler->getActions().invoke(AccessibilityActionType::press));
    EXPECT_TRUE(handler->getActions().invoke(AccessibilityActionType::toggle));
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(handler->getActions().contains(AccessibilityActionType::showMenu));
    EXPECT_EQ(handler->getValueInterface(), nullptr);

    A11y::Proxy withMenu("Slot 2", "", {.onShowMenu = [&] { ++menus; }});
    handler = withMenu.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->getActions().contains(AccessibilityActionType::press));
    EXPECT_TRUE(handler->getActions().invoke(AccessibilityActionType::showMenu));
    EXPECT_EQ(menus, 1);
}

TEST(A11yProxy, StateReportsCheckedOrSelectedFromIsOn)
{
    struct Case
    {
        bool hasIsOn, on, selectable;
        bool checkable, checked, isSelectable, selected;
    };
    // Without isOn an item has neither state. With it, selectable picks which pair is reported:
    // isOn true and selectable true gives selectable and selected, but not checkable or checked.
    for (const auto c : {Case{false, false, false, false, false, false, false},
                         Case{true, true, false, true, true, false, false},
                         Case{true, false, false, true, false, false, false},
                         Case{true, true, true, false, false, true, true},
                         Case{true, false, true, false, false, true, false}})
    {
        A11y::Proxy::Actions actions;
        actions.selectable = c.selectable;
        if (c.hasIsOn)
            actions.isOn = [on = c.on] { return on; };
        A11y::Proxy proxy("Item", "", std::move(actions));

        const auto state = proxy.createAccessibilityHandler()->getCurrentState();
        const auto label = ::testing::Message()
                           << "isOn " << c.hasIsOn << "/" << c.on << ", selectable " << c.selectable;
        EXPECT_EQ(state.isCheckable(), c.checkable) << label;
        EXPECT_EQ(state.isChecked(), c.checked) << label;
        EXPECT_EQ(state.isSelectable(), c.isSelectable) << label;
        EXPECT_EQ(state.isSelected(), c.selected) << label;
    }
}

TEST(A11yValueProxy, ArrowKeysStepTheValueAndNeverLeaveTheRange)
{
    struct Case
    {
        double interval, start;
        KeyPress key;
        bool used;
        double expected;
    };
    const KeyPress up(KeyPress::upKey), down(KeyPress::downKey);
    const KeyPress left(KeyPress::leftKey), right(KeyPress::rightKey);
    const KeyPress shiftUp(KeyPress::upKey, MK::shiftModifier, 0);
    const KeyPress shiftLeft(KeyPress::leftKey, MK::shiftModifier, 0);

    // With no interval a plain arrow moves a hundredth of the range and shift a tenth: over 0 to
    // 10, 5.0 goes to 5.1 or 6.0. With an interval of 0.5 a plain arrow moves one interval. A step
    // past the end stops there, so 9.95 goes to 10.0, and an arrow at the limit still counts as
    // used.
    for (const auto c :
         {Case{0.0, 5.0, up, true, 5.1}, Case{0.0, 5.0, right, true, 5.1}, Case{0.0, 5.0, down, true, 4.9},
          Case{0.0, 5.0, left, true, 4.9}, Case{0.0, 5.0, shiftUp, true, 6.0},
          Case{0.0, 5.0, shiftLeft, true, 4.0}, Case{0.0, 9.95, up, true, 10.0},
          Case{0.0, 0.5, shiftLeft, true, 0.0}, Case{0.0, 10.0, up, true, 10.0},
          Case{0.5, 5.0, up, true, 5.5}, Case{0.5, 5.0, shiftLeft, true, 0.0},
          Case{0.0, 5.0, KeyPress(KeyPress::homeKey), false, 5.0}})
    {
        PaintedKnob knob;
        knob.value = c.start;
        A11y::ValueProxy proxy("Gain", "", knob.fns(0.0, 10.0, c.interval));

        EXPECT_EQ(proxy.keyPressed(c.key), c.used) << c.key.getTextDescription() << " from " << c.start;
        // Compared with a tolerance because steps such as 0.1 have no exact binary form.
        EXPECT_NEAR(knob.value, c.expected, 1e-9) << c.key.getTextDescription() << " from " << c.start;
    }

    A11y::ValueProxy proxy("Gain", "", {});
    // The Tab key can reach the proxy, but a mouse click must not take the focus to it.
    EXPECT_TRUE(proxy.getWantsKeyboardFocus());
    EXPECT_FALSE(proxy.getMouseClickGrabsKeyboardFocus());
    EXPECT_FALSE(proxy.keyPressed(KeyPress(KeyPress::upKey))) << "nothing to read or write";
}

TEST(A11yValueHandler, ScreenReaderValuesAreLimitedToTheRange)
{
    PaintedKnob knob;
    knob.value = 2.0;
    juce::Component painted;
    auto fns = knob.fns(-6.0, 6.0, 0.5);
    fns.getText = [&] { return juce::String(knob.value, 1) + " dB"; };
    auto handler = A11y::valueHandler(painted, (int) juce::AccessibilityRole::slider, std::move(fns));

    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::slider);
    auto* value = handler->getValueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->isReadOnly());
    EXPECT_EQ(value->getCurrentValueAsString(), "2.0 dB");
    EXPECT_EQ(value->getRange().getMinimumValue(), -6.0);
    EXPECT_EQ(value->getRange().getMaximumValue(), 6.0);
    EXPECT_EQ(value->getRange().getInterval(), 0.5);

    // Numbers and typed text are limited alike: 20.0 is stored as 6.0, and "-9" as -6.0.
    value->setValue(20.0);
    EXPECT_EQ(knob.value, 6.0);
    value->setValueAsString("-9");
    EXPECT_EQ(knob.value, -6.0);
    value->setValueAsString("1.5");
    EXPECT_EQ(knob.value, 1.5);

    // Guards against a screen reader's NaN or infinity reaching the control unlimited.
    const auto writes = knob.written.size();
    value->setValue(std::numeric_limits<double>::quiet_NaN());
    value->setValue(std::numeric_limits<double>::infinity());
    // Infinity is dropped, not limited to 6.0 as 20.0 was. Counting the writes also shows that the
    // setter was not called at all.
    EXPECT_EQ(knob.written.size(), writes);
    EXPECT_EQ(knob.value, 1.5);

    // Leaving out setValue makes the value read-only, and leaving out getText makes the plain
    // number its text.
    auto readOnly = A11y::valueHandler(painted, (int) juce::AccessibilityRole::progressBar,
                                       {.getValue = [] { return 0.25; }});
    EXPECT_TRUE(readOnly->getValueInterface()->isReadOnly());
    EXPECT_EQ(readOnly->getValueInterface()->getCurrentValueAsString(), juce::String(0.25));
    // The call itself is the check: running an empty std::function would throw and fail the test.
    readOnly->getValueInterface()->setValue(0.5);

    // With no getValue either, the current value reads as 0.0.
    auto empty = A11y::valueHandler(painted, (int) juce::AccessibilityRole::slider, {});
    EXPECT_EQ(empty->getValueInterface()->getCurrentValue(), 0.0);
}
