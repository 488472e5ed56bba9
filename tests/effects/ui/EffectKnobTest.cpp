/*
 * Drives the knob, the fader and the box for typed values through the calls JUCE makes for real
 * input: mouse, wheel and key events are built by hand, passed to the control, and its value is
 * read back. A knob takes its range, travel and step from a ParamInfo record, while a fader is set
 * up through its own setters. The tests that open the box on screen need a display and a window on
 * the desktop, and skip without one. They also pump messages, because the box opens and closes
 * through the message loop.
 */
#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "app/VellHelp.h"
#include "effects/framework/ui/EffectFader.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/framework/ui/ValueEntryBox.h"
#include "setup/CommandRegistry.h"
#include "support/LearnWindow.h"
#include "setup/FaderMidi.h"
#include "support/MessagePump.h"
#include "support/PreferencesHost.h"
#include "support/MouseEvents.h"
#include "support/TableEffect.h"
#include "support/X11Support.h"

namespace
{
// Builds the record a knob is made from. centre is the value at half travel; the 0 that many tests
// pass with a range starting at 0 lies on its end and so means linear travel. A step of 1 gives
// whole steps, while 0 and 0.1 both leave the drag continuous.
ParamInfo param(float min, float max, float def, float centre, float step, int decimals = 1,
                const char* unit = "")
{
    ParamInfo p;
    p.name = "Level";
    p.min = min;
    p.max = max;
    p.defaultValue = def;
    p.centre = centre;
    p.step = step;
    p.decimals = decimals;
    p.unit = unit;
    return p;
}

/** Types the text into the value box that the control just opened and presses Return. */
bool typeIntoOpenBox(const juce::String& text)
{
    // The box may appear only once messages have been handled, so this waits for it. If none
    // opens, or the popup holds something else, the function returns false, and callers have to
    // assert on the result.
    pumpMessagesUntil([] { return GlassPopup::current() != nullptr; }, 10000);
    auto* popup = GlassPopup::current();
    if (popup == nullptr)
        return false;
    auto* box = dynamic_cast<ValueEntryBox*>(popup->getContent());
    if (box == nullptr)
        return false;
    box->textField().setText(text);
    box->finish(true);
    // current() is shared by all controls, so the old popup must be gone before the next call,
    // which would otherwise type into the wrong box.
    return pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 10000);
}

// A parent that can name an effect, so that a knob inside it finds out which effect it belongs to.
// The pointer is only borrowed, and null stands for a box without an effect.
struct OwnerBox : juce::Component, FaderMidi::FxOwner
{
    InsertEffect* owned = nullptr;
    InsertEffect* ownedEffect() override { return owned; }
};

// Makes a purely vertical wheel move. smooth marks it as a trackpad's, whose small deltas the knob
// adds up, while a notch counts at once.
juce::MouseWheelDetails wheel(float dy, bool smooth = false)
{
    juce::MouseWheelDetails w;
    w.deltaX = 0.0f;
    w.deltaY = dy;
    w.isReversed = false;
    w.isSmooth = smooth;
    w.isInertial = false;
    return w;
}
} // namespace

TEST(EffectKnob, RangeStepAndSkewComeFromTheRecord)
{
    EffectKnob tenth(param(0.0f, 10.0f, 1.0f, 0.0f, 0.1f));
    EXPECT_EQ(tenth.step, 0.0) << "a 0.1 step drags continuously";
    EXPECT_DOUBLE_EQ(tenth.getSkewFactor(), 1.0);

    EffectKnob whole(param(0.0f, 100.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(whole.step, 1.0);
    EXPECT_DOUBLE_EQ(whole.getInterval(), 1.0);

    // Half the travel has to land on the centre of 632; on a linear scale it would be 10010.
    EffectKnob skewed(param(20.0f, 20000.0f, 1000.0f, 632.0f, 0.0f));
    EXPECT_NEAR(skewed.proportionOfLengthToValue(0.5), 632.0, 0.5);

    // A centre on an end of the range keeps the travel linear.
    for (float centre : {20.0f, 20000.0f})
    {
        EffectKnob linear(param(20.0f, 20000.0f, 1000.0f, centre, 0.0f));
        EXPECT_DOUBLE_EQ(linear.getSkewFactor(), 1.0) << centre;
    }
}

TEST(EffectKnob, TypedValueOfContinuousParameterIsRoundedToATenth)
{
    if (!X11Support::hasDisplay())
        GTEST_SKIP() << "no display";
    juce::Component window;
    window.setBounds(100, 100, 200, 200);
    EffectKnob knob(param(0.0f, 10.0f, 1.0f, 0.0f, 0.1f));
    knob.setBounds(20, 20, 44, 44);
    window.addAndMakeVisible(knob);
    window.addToDesktop(0);
    window.setVisible(true);

    // -1 lies outside the range of 0 to 10, so a callback that never came cannot pass for a typed
    // value.
    double written = -1.0;
    knob.onValueChange = [&] { written = knob.getValue(); };

    struct Case
    {
        const char* typed;
        double value;
    };
    // 1.23 is rounded to 1.2 and -5 is raised to the minimum. A comma counts as a decimal point:
    // 12,46 is above the range and becomes 10, and 7,46 becomes 7.5. Neighbouring results differ,
    // so every case causes a change and a new callback.
    const Case cases[] = {{"1.23", 1.2}, {"-5", 0.0}, {"12,46", 10.0}, {"7,46", 7.5}};
    for (const auto& c : cases)
    {
        knob.mouseDoubleClick(mouseEventOn(knob, {10.0f, 10.0f}));
        ASSERT_TRUE(typeIntoOpenBox(c.typed)) << c.typed;
        EXPECT_NEAR(written, c.value, 1e-9) << c.typed;
    }

    // Letters only: the box closes, nothing changes.
    written = -1.0;
    knob.mouseDoubleClick(mouseEventOn(knob, {10.0f, 10.0f}));
    ASSERT_TRUE(typeIntoOpenBox("abc"));
    EXPECT_EQ(written, -1.0);
}

TEST(EffectKnob, AltClickSetsTheDefaultOnceAndSuppressesTheDrag)
{
    EffectKnob knob(param(0.0f, 100.0f, 25.0f, 0.0f, 1.0f));
    knob.setBounds(0, 0, 44, 44);
    knob.setValue(80.0, juce::dontSendNotification);
    int changes = 0;
    knob.onValueChange = [&] { ++changes; };

    const auto alt =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    // The press itself resets the knob from 80 to 25. The 178 px drag that follows would lift it
    // to about 96 if it were not suppressed, and the count of one change shows that it does
    // nothing at all.
    knob.mouseDown(mouseEventOn(knob, {22.0f, 22.0f}, alt));
    EXPECT_EQ(knob.getValue(), 25.0);
    knob.mouseDrag(mouseEventOn(knob, {200.0f, 22.0f}, alt, 1, {22.0f, 22.0f}));
    EXPECT_EQ(knob.getValue(), 25.0);
    EXPECT_EQ(changes, 1);
    // The suppression must not outlast this gesture, or the plain drag below would leave the knob
    // at 25.
    knob.mouseUp(mouseEventOn(knob, {200.0f, 22.0f}, alt));

    // A later plain press drags again.
    knob.mouseDown(mouseEventOn(knob, {22.0f, 22.0f}));
    knob.mouseDrag(
        mouseEventOn(knob, {147.0f, 22.0f}, juce::ModifierKeys::leftButtonModifier, 1, {22.0f, 22.0f}));
    EXPECT_EQ(knob.getValue(), 75.0) << "125 px of the 250 px sensitivity is half the range";
}

TEST(EffectKnob, RightClickAsksTheNearestOwnerAndNeverDrags)
{
    TableEffect effect(2, "Gate", {{"Threshold", -80.0f, 0.0f, -40.0f, "dB"}});
    InsertEffect* askedEffect = nullptr;
    juce::String askedName;
    int asks = 0;
    LearnWindow window;
    // The name callback serves as a probe: a right-click that reaches learn calls it with the
    // effect and the parameter name, so its count shows how often learn was asked for.
    window.registry.setTargetNames({},
                                   [&](InsertEffect* fx, const juce::String& name)
                                   {
                                       ++asks;
                                       askedEffect = fx;
                                       askedName = name;
                                       return juce::String();
                                   });

    EffectKnob knob(effect.paramInfo(0));
    knob.setBounds(0, 0, 44, 44);
    knob.setValue(-40.0, juce::dontSendNotification);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);

    // Outside any effect window: nothing is asked and nothing moves.
    knob.mouseDown(mouseEventOn(knob, {22.0f, 22.0f}, right));
    knob.mouseDrag(mouseEventOn(knob, {200.0f, 22.0f}, right, 1, {22.0f, 22.0f}));
    knob.mouseUp(mouseEventOn(knob, {200.0f, 22.0f}, right));
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(knob.getValue(), -40.0);

    // The nesting is outer, inner, knob. The search has to stop at inner, the nearest owner; if it
    // went on to outer it would report a null effect.
    OwnerBox outer, inner;
    outer.owned = nullptr;
    inner.owned = &effect;
    outer.addChildComponent(inner);
    inner.addChildComponent(knob);
    knob.mouseDown(mouseEventOn(knob, {22.0f, 22.0f}, right));
    EXPECT_EQ(asks, 0) << "an owner outside a mixer window has no learn";
    // Only now do the knob's parents lead up to a window with a registry, so the same right-click
    // that did nothing before asks exactly once.
    window.addChildComponent(outer);
    knob.mouseDown(mouseEventOn(knob, {22.0f, 22.0f}, right));
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(askedEffect, &effect);
    EXPECT_EQ(askedName, "Threshold");
}

TEST(EffectKnob, HomeAndEndOnlyWithoutModifiers)
{
    EffectKnob knob(param(-10.0f, 10.0f, 0.0f, 0.0f, 0.0f));
    knob.setValue(3.0, juce::dontSendNotification);
    EXPECT_TRUE(knob.keyPressed(juce::KeyPress(juce::KeyPress::homeKey)));
    EXPECT_EQ(knob.getValue(), -10.0);
    EXPECT_TRUE(knob.keyPressed(juce::KeyPress(juce::KeyPress::endKey)));
    EXPECT_EQ(knob.getValue(), 10.0);
    // The knob stands at 10, so a Home key wrongly accepted with a modifier would show as -10.
    // Returning false lets JUCE offer the key to the parents.
    for (auto mod : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                     juce::ModifierKeys::altModifier})
    {
        EXPECT_FALSE(knob.keyPressed(juce::KeyPress(juce::KeyPress::homeKey, mod, 0)));
        EXPECT_EQ(knob.getValue(), 10.0);
    }
}

TEST(EffectKnob, ArrowKeysStepByRangeAndModifiers)
{
    struct Case
    {
        float min, max, step;
        double start;
        int key;
        int mods;
        bool handled;
        double result;
    };
    using K = juce::KeyPress;
    using M = juce::ModifierKeys;
    // Without a step of its own the knob moves by 1 on a range of 100 and by 0.1 on a range of 5.
    // Shift multiplies that by ten, and Ctrl with Up or Down divides it by ten, as in 50 to 49.9;
    // Ctrl with Left and Alt with Right are not handled. At the end of the range the key still
    // counts as handled although nothing moves. The last row lands on 51, a multiple of the step,
    // and not on 51.35.
    const Case cases[] = {
        {0, 100, 0, 50.0, K::upKey, 0, true, 51.0},
        {0, 100, 0, 50.0, K::upKey, M::shiftModifier, true, 60.0},
        {0, 100, 0, 50.0, K::downKey, M::ctrlModifier, true, 49.9},
        {0, 100, 0, 50.0, K::leftKey, M::ctrlModifier, false, 50.0},
        {0, 100, 0, 50.0, K::rightKey, M::altModifier, false, 50.0},
        {0, 5, 0, 2.0, K::rightKey, 0, true, 2.1},
        {0, 24, 1, 3.0, K::leftKey, 0, true, 2.0},
        {0, 24, 1, 0.0, K::leftKey, 0, true, 0.0},
        {0, 100, 0, 50.35, K::upKey, 0, true, 51.0},
    };
    for (const auto& c : cases)
    {
        EffectKnob knob(param(c.min, c.max, 0.0f, 0.0f, c.step));
        knob.setValue(c.start, juce::dontSendNotification);
        EXPECT_EQ(knob.keyPressed(K(c.key, c.mods, 0)), c.handled) << c.start << " key " << c.key;
        EXPECT_NEAR(knob.getValue(), c.result, 1e-9) << c.start << " key " << c.key;
    }
}

TEST(EffectKnob, WheelStepsByNotchDirectionAndLeavesTheChainViewToScroll)
{
    EffectKnob knob(param(0.0f, 100.0f, 0.0f, 0.0f, 0.0f));
    knob.setValue(50.0, juce::dontSendNotification);
    knob.mouseWheelMove(mouseEventOn(knob, {}), wheel(-0.2f));
    EXPECT_NEAR(knob.getValue(), 52.0, 1e-9) << "a negative delta raises by 2 % of the travel";
    knob.mouseWheelMove(mouseEventOn(knob, {}), wheel(0.2f));
    EXPECT_NEAR(knob.getValue(), 50.0, 1e-9);
    {
        // The preference holds for as long as this object lives, so the inner block ends it before
        // the trackpad checks. Meanwhile the same negative delta lowers the knob from 50 to 48.
        const PreferencesHost reversed(knob, {.reverseWheel = true});
        knob.mouseWheelMove(mouseEventOn(knob, {}), wheel(-0.2f));
        EXPECT_NEAR(knob.getValue(), 48.0, 1e-9);
    }

    // Trackpad deltas are summed until they reach 0.12.
    knob.setValue(50.0, juce::dontSendNotification);
    // Two deltas add up to 0.10 and leave the knob at 50. The third brings the sum to 0.15, past
    // the threshold, and counts as a single notch of 2 %.
    knob.mouseWheelMove(mouseEventOn(knob, {}), wheel(-0.05f, true));
    knob.mouseWheelMove(mouseEventOn(knob, {}), wheel(-0.05f, true));
    EXPECT_EQ(knob.getValue(), 50.0);
    knob.mouseWheelMove(mouseEventOn(knob, {}), wheel(-0.05f, true));
    EXPECT_NEAR(knob.getValue(), 52.0, 1e-9);

    // Whole-step knobs move one step per notch.
    EffectKnob choice(param(0.0f, 3.0f, 0.0f, 0.0f, 1.0f));
    // The usual 2 % would be only 0.06 on a range of 0 to 3, which rounds back to 0, so such a
    // knob would never move.
    choice.mouseWheelMove(mouseEventOn(choice, {}), wheel(-0.2f));
    EXPECT_EQ(choice.getValue(), 1.0);

    juce::Component chain, cell;
    // The knob looks for this property among its ancestors, here past a plain cell. Where it is
    // set, the wheel turns the knob only with Shift held.
    chain.getProperties().set("fxChainShiftWheel", true);
    chain.addChildComponent(cell);
    cell.addChildComponent(knob);
    knob.setValue(50.0, juce::dontSendNotification);
    knob.mouseWheelMove(mouseEventOn(knob, {}), wheel(-0.2f));
    EXPECT_EQ(knob.getValue(), 50.0) << "the chain view scrolls";
    knob.mouseWheelMove(mouseEventOn(knob, {}, juce::ModifierKeys::shiftModifier), wheel(-0.2f));
    EXPECT_NEAR(knob.getValue(), 52.0, 1e-9);
}

TEST(EffectKnob, TextsTooltipAndOffParsing)
{
    EffectKnob threshold(param(-80.0f, 0.0f, -40.0f, -40.0f, 0.0f, 1, "dB"));
    EXPECT_EQ(threshold.getTextFromValue(-12.0), "-12.0 dB");
    // "Off" stands for the lower end of the range, whatever its capitals and the spaces around it.
    EXPECT_EQ(threshold.getValueFromText("  oFf "), -80.0);
    EXPECT_EQ(threshold.getValueFromText("-12"), -12.0);
    EXPECT_EQ(threshold.getTooltip(), "Level  (-80.0 .. 0.0 dB)\n" + VellHelp::text("h.fx.knob"));

    // A text function replaces the whole text, decimals and unit included: 3.0 becomes a bare 6.
    threshold.valueTextFn = [](double v) { return juce::String(v * 2.0); };
    EXPECT_EQ(threshold.getTextFromValue(3.0), "6");

    ParamInfo choice = param(0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    // For a parameter with named choices the numeric limits say nothing to the user, so the
    // tooltip leaves the range out.
    choice.choices = "Follow|Always on";
    EffectKnob pill(choice);
    EXPECT_EQ(pill.getTooltip(), "Level\n" + VellHelp::text("h.fx.knob"));
}

TEST(ValueEntryBox, TypedTextKeepsOnlyNumberCharacters)
{
    struct Case
    {
        const char* typed;
        const char* number;
    };
    // A comma becomes a point and a unit is dropped. Letters are not read as factors either: 3k is
    // 3, not 3000.
    const Case cases[] = {{"-12,5 dB", "-12.5"}, {"3k", "3"}, {"-inf", ""}, {" 440 Hz ", "440"}, {"abc", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ValueEntryBox::numberText(c.typed), c.number) << c.typed;

    int calls = 0;
    ValueEntryBox box("1", [&](double) { ++calls; });
    box.textField().setText("12");
    box.finish(false);
    EXPECT_EQ(calls, 0) << "Escape applies nothing";
    // finish(false) leaves the box usable, so the same one can show that accepting calls back
    // exactly once.
    box.finish(true);
    EXPECT_EQ(calls, 1);
}

TEST(EffectFader, KeysResetTypeAndStep)
{
    EffectFader fader;
    fader.setRange(-24.0, 24.0, 0.1);
    fader.defaultValue = 0.0;
    fader.setValue(6.0, juce::dontSendNotification);

    using K = juce::KeyPress;
    // With a modifier the key is not the fader's: it returns false and the value stays at 6, away
    // from the default, where a reset would show.
    for (auto mod : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                     juce::ModifierKeys::altModifier})
        EXPECT_FALSE(fader.keyPressed(K(K::deleteKey, mod, 0)));
    EXPECT_EQ(fader.getValue(), 6.0);

    for (int key : {(int) K::backspaceKey, (int) K::deleteKey})
    {
        fader.setValue(6.0, juce::dontSendNotification);
        EXPECT_TRUE(fader.keyPressed(K(key)));
        EXPECT_EQ(fader.getValue(), 0.0);
    }
    // The loop left the fader at 0; an arrow moves it by the 0.1 interval set above, and Left
    // takes it back.
    EXPECT_TRUE(fader.keyPressed(K(K::upKey)));
    EXPECT_NEAR(fader.getValue(), 0.1, 1e-9);
    EXPECT_TRUE(fader.keyPressed(K(K::leftKey)));
    EXPECT_NEAR(fader.getValue(), 0.0, 1e-9);
    EXPECT_FALSE(fader.keyPressed(K('a')));

    // The default is clamped into the range.
    fader.defaultValue = 100.0;
    fader.keyPressed(K(K::deleteKey));
    EXPECT_EQ(fader.getValue(), 24.0);
}

TEST(EffectFader, ReturnOpensTheBoxAndTypedValuesAreClampedNotSnapped)
{
    if (!X11Support::hasDisplay())
        GTEST_SKIP() << "no display";
    juce::Component window;
    window.setBounds(100, 100, 200, 200);
    EffectFader fader;
    // An interval of 0 means no snapping, so 1.234 keeps all its digits, where the knob rounds
    // 1.23 to 1.2. The limits still hold: 99 becomes 10.
    fader.setRange(0.0, 10.0, 0.0);
    fader.setBounds(10, 10, 30, 150);
    window.addAndMakeVisible(fader);
    window.addToDesktop(0);
    window.setVisible(true);

    EXPECT_TRUE(fader.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(typeIntoOpenBox("1.234"));
    EXPECT_NEAR(fader.getValue(), 1.234, 1e-9);
    fader.mouseDoubleClick(mouseEventOn(fader, {5.0f, 5.0f}));
    ASSERT_TRUE(typeIntoOpenBox("99"));
    EXPECT_EQ(fader.getValue(), 10.0);
}

TEST(EffectFader, AltClickResetsWithoutDragAndTooltipExplainsTheGestures)
{
    EffectFader fader;
    fader.setSliderStyle(juce::Slider::LinearVertical);
    fader.setRange(-24.0, 24.0, 0.0);
    fader.setBounds(0, 0, 30, 200);
    fader.defaultValue = -6.0;
    fader.setValue(12.0, juce::dontSendNotification);
    const auto alt =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    // The press resets 12 to -6. The value is read only after the release, so it also shows that
    // the long drag in between moved nothing.
    fader.mouseDown(mouseEventOn(fader, {15.0f, 100.0f}, alt));
    fader.mouseDrag(mouseEventOn(fader, {15.0f, 10.0f}, alt, 1, {15.0f, 100.0f}));
    fader.mouseUp(mouseEventOn(fader, {15.0f, 10.0f}, alt));
    EXPECT_EQ(fader.getValue(), -6.0);

    // Without a title the tooltip is the help text alone and must not begin with an empty line. It
    // is kept here to show that a title only adds a first line to it.
    const auto hint = fader.getTooltip();
    EXPECT_FALSE(hint.startsWith("\n"));
    fader.setTitle("Band 1");
    EXPECT_EQ(fader.getTooltip(), "Band 1\n" + hint);
}
