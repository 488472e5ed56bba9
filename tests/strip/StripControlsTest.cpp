/*
 * Drives the channel strip's controls with made-up mouse, wheel and key events and checks the
 * level, text or callback that results, along with the table of stereo pan gains. Many tests build
 * one control, set its value without notification, send it events in the order a user would cause
 * them, and count what its callbacks report. The fader tests share a fixture that wires a fader to
 * its value box. Text editors are dropped through the message loop, so tests that wait for one to
 * go pump messages. Gesture timing runs on a clock the test supplies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/KnobSteps.h"
#include "support/MessagePump.h"
#include "support/PreferencesHost.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "strip/ChannelStrip.h"
#include "strip/SendLevelKnob.h"
#include "mixer/StereoPanGains.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"

namespace
{
juce::MouseWheelDetails wheel(float deltaX, float deltaY, bool smooth = false)
{
    // Braces clear the fields not set below, so no event counts as reversed or inertial by
    // accident.
    juce::MouseWheelDetails w{};
    w.deltaX = deltaX;
    w.deltaY = deltaY;
    w.isSmooth = smooth;
    return w;
}

const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
const auto shiftCtrl =
    juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier);
const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
// Control with the button means a fine drag on the fader and the send knob, and a copying drag on
// an insert slot.
const auto leftCtrl =
    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
// Alt with the button is the press that returns a level to its default.
const auto leftAlt =
    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

/** A fader of the strip's set-up, 246 px high. */
struct FaderFixture
{
    FaderFixture()
    {
        parent.setSize(60, 300);
        fader.setSliderStyle(juce::Slider::LinearVertical);
        fader.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        fader.setRange(-96.0, 6.0, 0.1);
        // Set silently and before the callback is attached, so that changes starts at 0 and counts
        // only what a test causes.
        fader.setValue(0.0, juce::dontSendNotification);
        // The height matters to the drag test: 46 px of it are not travel, which leaves 200 px for
        // the whole range.
        fader.setBounds(0, 0, 40, 246);
        box.setBounds(0, 260, 44, 16);
        parent.addAndMakeVisible(fader);
        parent.addAndMakeVisible(box);
        fader.onValueChange = [this] { ++changes; };
    }

    juce::Component parent;
    ChannelStrip::FaderSlider fader;
    // The box keeps working on this fader, so it is declared after it and destroyed before it.
    ChannelStrip::FaderValueBox box{fader};
    int changes = 0;
};
} // namespace

// The same points are checked in both directions, so the two functions must be each other's
// inverse there. Levels outside -96 to +6 dB end at 0.0 or 1.0 of the travel.
TEST(FaderSlider, TaperMapsTravelAndLevelThroughItsElevenPoints)
{
    using F = ChannelStrip::FaderSlider;
    const std::pair<double, double> points[] = {{0.5, -10.0}, {0.75, -1.5}, {0.05, -68.0}, {0.0, -96.0},
                                                {0.8, 0.0},   {1.0, 6.0},   {0.95, 4.5}};
    for (auto [p, db] : points)
    {
        EXPECT_NEAR(F::taperLevel(p), db, 1e-9) << p;
        EXPECT_NEAR(F::taperProportion(db), p, 1e-9) << db;
    }
    EXPECT_EQ(F::taperProportion(-200.0), 0.0);
    EXPECT_EQ(F::taperProportion(20.0), 1.0);
    // A proportion that is not a number gives the top level, so the result stays finite.
    EXPECT_EQ(F::taperLevel(std::numeric_limits<double>::quiet_NaN()), 6.0);
}

TEST(FaderSlider, APressTakesTheFaderOnlyNearItsHandleAndControlDragsFinely)
{
    FaderFixture f;
    const float handle = f.fader.getPositionOfValue(0.0);
    // At 24 px from the handle the press is one pixel too far. The 60 px drag that follows must
    // then leave the level alone, which shows that the refusal lasts until the release.
    f.fader.mouseDown(mouseEventOn(f.fader, {20.0f, handle - 24.0f}, left));
    EXPECT_FALSE(f.fader.grabbed);
    f.fader.mouseDrag(mouseEventOn(f.fader, {20.0f, handle + 60.0f}, left));
    f.fader.mouseUp(mouseEventOn(f.fader, {20.0f, handle + 60.0f}, left));
    EXPECT_EQ(f.fader.getValue(), 0.0);

    // Exactly 23 px is still near enough. It is 23 / 200 = 0.115 of the travel upwards, from 0.8
    // to at most 0.915, which is why the level ends above +2 dB.
    f.fader.mouseDown(mouseEventOn(f.fader, {20.0f, handle - 23.0f}, left));
    EXPECT_TRUE(f.fader.grabbed);
    f.fader.mouseUp(mouseEventOn(f.fader, {20.0f, handle - 23.0f}, left));
    // The handle follows the pointer by at most those 23 pixels.
    EXPECT_GT(f.fader.getValue(), 2.0);

    // Back to 0 dB, so that the fine drag starts from the 0.8 point of the travel again.
    f.fader.setValue(0.0, juce::dontSendNotification);

    // Scale 246 - 46 = 200 px: 100 px down moves an eighth of the travel, 0.8 to 0.675.
    f.fader.mouseDown(mouseEventOn(f.fader, {20.0f, handle}, leftCtrl));
    f.fader.mouseDrag(mouseEventOn(f.fader, {20.0f, handle}, leftCtrl));
    // Half of the 200 px scale would be 0.5 of the travel; with Control held it counts a quarter
    // of that, 0.125.
    f.fader.mouseDrag(mouseEventOn(f.fader, {20.0f, handle + 100.0f}, leftCtrl));
    EXPECT_NEAR(f.fader.getValue(), -3.75, 0.15); // on the 0.1 dB interval
    f.fader.mouseUp(mouseEventOn(f.fader, {20.0f, handle + 100.0f}, leftCtrl));
    EXPECT_FALSE(f.fader.grabbed);
}

// A positive deltaY lowers the level by default: 1 dB with Shift and 0.1 dB with Shift and
// Control. Without Shift the fader ignores the wheel.
TEST(FaderSlider, ShiftWheelStepsAndAPlainWheelLeavesTheLevel)
{
    FaderFixture f;
    f.fader.mouseWheelMove(mouseEventOn(f.fader, {10.0f, 10.0f}, shift), wheel(0.0f, 0.5f));
    EXPECT_NEAR(f.fader.getValue(), -1.0, 1e-9);
    f.fader.mouseWheelMove(mouseEventOn(f.fader, {10.0f, 10.0f}, shiftCtrl), wheel(0.0f, 0.5f));
    EXPECT_NEAR(f.fader.getValue(), -1.1, 1e-9);
    f.fader.mouseWheelMove(mouseEventOn(f.fader, {10.0f, 10.0f}, {}), wheel(0.0f, -0.5f));
    EXPECT_NEAR(f.fader.getValue(), -1.1, 1e-9);
    {
        // The named object has to live through the wheel event; the block ends the reversed
        // preference right after it. The same turn that lowered the level before now raises it by
        // 1 dB, from -1.1 to -0.1.
        const PreferencesHost reversed(f.fader, {.reverseWheel = true});
        f.fader.mouseWheelMove(mouseEventOn(f.fader, {10.0f, 10.0f}, shift), wheel(0.0f, 0.5f));
    }
    EXPECT_NEAR(f.fader.getValue(), -0.1, 1e-9);
}

// Text is either a plain number, with an optional dB behind it, or one of the floor words. Numbers
// are limited to the fader's range, and anything else leaves the level as it was.
TEST(FaderValueBox, TypedLevelsAreReadOnlyFromPlainNumbersAndTheFloorWords)
{
    struct Case
    {
        const char* typed;
        double expected; // NaN: unchanged
    };
    const double same = std::numeric_limits<double>::quiet_NaN();
    // Literals with the non-ASCII minus are split because a hex escape would otherwise take in the
    // digit after it. "inferno" shows that a floor word must match whole, not as a prefix. "3,5"
    // is refused here, although the send knob's entry box reads it as 3.5.
    const Case cases[] = {{"-INF", -96.0},
                          {"Inf", -96.0},
                          {"-infinity", -96.0},
                          {"12", 6.0},
                          {"-3.5dB", -3.5},
                          {" -3.5 db ", -3.5},
                          {"\xe2\x88\x92"
                           "6",
                           -6.0},
                          {"-200", -96.0},
                          {"inferno", same},
                          {"abc", same},
                          {"=-6", same},
                          {"v-6", same},
                          {"nan1", same},
                          {"1-2", same},
                          {"", same},
                          {"3,5", same}};
    for (const auto& c : cases)
    {
        FaderFixture f;
        // -20 differs from every expected result in the table, so an unchanged level can't be
        // mistaken for a floor, a limit or a default.
        f.fader.setValue(-20.0, juce::dontSendNotification);
        // The editor exists only after this call, so it has to come before textEditor().
        f.box.showEditor();
        f.box.textEditor().setText(juce::String::fromUTF8(c.typed), juce::dontSendNotification);
        f.box.commitEdit(true);
        const double expected = std::isnan(c.expected) ? -20.0 : c.expected;
        EXPECT_NEAR(f.fader.getValue(), expected, 1e-9) << c.typed;
        EXPECT_TRUE(std::isfinite(f.fader.getValue()));
        EXPECT_FALSE(f.box.textEditor().isVisible());
    }
}

// The first commitEdit settles an edit, whether it applies or cancels, and later calls do nothing
// until showEditor starts the next one. Without that rule a Return followed by the loss of focus
// would change the level twice.
TEST(FaderValueBox, OnlyTheFirstOfReturnEscapeAndFocusLossCounts)
{
    FaderFixture f;
    f.box.showEditor();
    f.box.textEditor().setText("-6", juce::dontSendNotification);
    f.box.commitEdit(true);
    f.box.commitEdit(true);
    EXPECT_EQ(f.changes, 1);

    f.box.showEditor();
    f.box.textEditor().setText("-12", juce::dontSendNotification);
    // The cancel comes first, so the apply behind it must not bring in -12, and the level stays at
    // the -6 of the first edit.
    f.box.commitEdit(false);
    f.box.commitEdit(true);
    EXPECT_EQ(f.fader.getValue(), -6.0);

    EXPECT_EQ(f.box.valueText(), "-6.0");
    // Near the floor the text turns to "-inf": -95.95 already shows it, while -95.9, one interval
    // above -96, is still a number.
    f.fader.setValue(-95.95, juce::dontSendNotification);
    EXPECT_EQ(f.box.valueText(), "-inf");
    f.fader.setValue(-95.9, juce::dontSendNotification);
    EXPECT_EQ(f.box.valueText(), "-95.9");
    // Waiting for a controller takes the place of the level in the text. The flag stays set below,
    // so the Alt-click also works while learning.
    f.box.learnWaiting = true;
    EXPECT_EQ(f.box.valueText(), "CC?");

    // Alt-click on the box goes through the slider, not through the fader's Alt hook.
    int altHook = 0;
    f.fader.onAltClick = [&] { ++altHook; };
    // Counted from here, because the earlier part of the test has already caused a change.
    const int before = f.changes;
    f.box.mouseDown(mouseEventOn(f.box, {5.0f, 5.0f}, leftAlt));
    EXPECT_EQ(f.fader.getValue(), 0.0);
    EXPECT_EQ(f.changes, before + 1);
    EXPECT_EQ(altHook, 0);
}

// parseDbText returns an empty optional for text it refuses, and the floor passed in for the floor
// words. It takes more spellings than the fader's box, among them "Off", "-oo" and a decimal
// comma.
TEST(SendLevelKnob, TypedLevelsAcceptNumbersAndTheFloorWordsOnly)
{
    struct Case
    {
        const char* typed;
        std::optional<double> expected;
    };
    const Case cases[] = {{"-inf", -96.0},
                          {"-INF dB", -96.0},
                          {"Off", -96.0},
                          {"-oo", -96.0},
                          {"inf", -96.0},
                          {"3,5", 3.5},
                          {"-3.5dB", -3.5},
                          {"+2", 2.0},
                          {"=-6", {}},
                          {"v-6", {}},
                          {"nan1", {}},
                          {"1-2", {}},
                          {"abc", {}},
                          {"", {}},
                          {"1.2.3", {}},
                          {"\xe2\x88\x92"
                           "4",
                           -4.0}};
    for (const auto& c : cases)
        EXPECT_EQ(DbEntryBox::parseDbText(juce::String::fromUTF8(c.typed), -96.0), c.expected) << c.typed;

    SendLevelKnob gain(-24.0f, 6.0f, 0.0f);
    // Starts empty, so the check below also fails if the box never calls back.
    std::optional<double> committed;
    DbEntryBox box(0.0f, -24.0f, [&](double v) { committed = v; });
    box.textField().setText("40", juce::dontSendNotification);
    box.finish(true);
    EXPECT_EQ(committed, 12.0); // limited to +12 here; the knob's own snap then limits to its range
    // A box opened at its own floor starts with the word for it, not with the number -96.
    DbEntryBox floorBox(-96.0f, -96.0f, {});
    EXPECT_EQ(floorBox.textField().getText(), "-inf");
}

// One event moves the knob by a fixed step: 1 dB per 2 px of drag, per wheel step with Shift or
// per arrow key, 0.1 dB for these with Control, and 10 dB for an arrow key with Shift. The wheel's
// fine step is not covered here.
TEST(SendLevelKnob, DragsWheelsAndKeysMoveByTheirSteps)
{
    SendLevelKnob send(-96.0f, 12.0f, -96.0f);
    send.horizontalDrag = true;
    send.wheelNeedsShift = true;
    // Set before onDelta is attached, so the sum below holds only the movement of the drag.
    send.setValue(-10.0f);
    float deltas = 0.0f;
    send.onDelta = [&](float d) { deltas += d; };

    send.mouseDown(mouseEventOn(send, {20.0f, 20.0f}, left));
    // One pixel is too little for a step; the second one completes it, from -10 to -9.
    send.mouseDrag(mouseEventOn(send, {21.0f, 20.0f}, left));
    EXPECT_EQ(send.getValue(), -10.0f);
    send.mouseDrag(mouseEventOn(send, {22.0f, 20.0f}, left));
    EXPECT_FLOAT_EQ(send.getValue(), -9.0f);
    send.mouseDrag(mouseEventOn(send, {22.0f, 60.0f}, left)); // vertical travel means nothing here
    EXPECT_FLOAT_EQ(send.getValue(), -9.0f);
    send.mouseUp(mouseEventOn(send, {22.0f, 60.0f}, left));
    EXPECT_FLOAT_EQ(deltas, 1.0f);

    // The same 2 px with Control make a tenth of the step, from -9 to -8.9.
    send.mouseDown(mouseEventOn(send, {20.0f, 20.0f}, leftCtrl));
    send.mouseDrag(mouseEventOn(send, {22.0f, 20.0f}, leftCtrl));
    EXPECT_NEAR(send.getValue(), -8.9f, 1e-5);
    send.mouseUp(mouseEventOn(send, {22.0f, 20.0f}, leftCtrl));

    // This knob has wheelNeedsShift set, so a plain wheel turn leaves it alone.
    send.mouseWheelMove(mouseEventOn(send, {5.0f, 5.0f}, {}), wheel(0.0f, -0.5f));
    EXPECT_NEAR(send.getValue(), -8.9f, 1e-5);
    send.mouseWheelMove(mouseEventOn(send, {5.0f, 5.0f}, shift), wheel(0.0f, -0.5f));
    // A bare 1 dB from -8.9 would give -7.9; the result is put on the whole decibel instead.
    EXPECT_FLOAT_EQ(send.getValue(), -8.0f); // one 1 dB step, on the 1 dB grid

    // The third argument is both the starting level and the one that an Alt-click returns to, as
    // the steps below show.
    SendLevelKnob gain(-24.0f, 6.0f, 0.0f);
    gain.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ(gain.getValue(), 1.0f);
    gain.keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_FLOAT_EQ(gain.getValue(), -9.0f);
    gain.keyPressed(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_NEAR(gain.getValue(), -8.9f, 1e-5);
    // A sideways arrow is not used by the knob, so keyPressed returns false and the key can go on
    // to others.
    EXPECT_FALSE(
        gain.keyPressed(juce::KeyPress(juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier, 0)));

    int resets = 0;
    float gainDeltas = 0.0f;
    gain.onResetToDefault = [&] { ++resets; };
    gain.onDelta = [&](float d) { gainDeltas += d; };
    // The knob goes from -8.9 to 0, yet onDelta hears nothing: a reset is reported through its own
    // callback, so that a listener can tell it from a relative move of +8.9.
    gain.mouseDown(mouseEventOn(gain, {5.0f, 5.0f}, leftAlt));
    EXPECT_EQ(gain.getValue(), 0.0f);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(gainDeltas, 0.0f);
}

// The first wheel event decides what a gesture is. A mostly sideways one belongs to the parent,
// and events that follow closely stay with it even when they are vertical.
TEST(SendLevelKnob, AHorizontalSwipeScrollsTheParentForTheWholeGesture)
{
    double now = 1000.0;
    SendLevelKnob gain(-24.0f, 6.0f, 0.0f);
    // The clock is read through a reference, so adding to now moves the knob's time without
    // waiting.
    gain.wheelGestures().clockMs = [&now] { return now; };
    gain.mouseWheelMove(mouseEventOn(gain, {5.0f, 5.0f}, {}), wheel(0.4f, 0.1f));
    // After 100 ms the vertical turn still belongs to the swipe and leaves the level at 0.
    now += 100.0;
    gain.mouseWheelMove(mouseEventOn(gain, {5.0f, 5.0f}, {}), wheel(0.0f, -0.5f));
    EXPECT_EQ(gain.getValue(), 0.0f);
    // Another 200 ms is a long enough pause, so the same turn starts a new gesture and raises the
    // level by 1 dB.
    now += 200.0;
    gain.mouseWheelMove(mouseEventOn(gain, {5.0f, 5.0f}, {}), wheel(0.0f, -0.5f));
    EXPECT_EQ(gain.getValue(), 1.0f);
}

// Guards against a swipe over one mixer's level knobs deciding the wheel gestures of another mixer's.
TEST(SendLevelKnob, TheKnobsOfOneMixerShareTheirWheelGestureAndAnotherMixersKeepTheirOwn)
{
    // In this test left is a mixer and hides the button modifier of the same name. The mixers come
    // before the strips so that they outlive them.
    MixerStrips left, right;
    double now = 1000.0;
    // Both mixers read the same clock, so a difference between their knobs can't come from the
    // time.
    for (auto* mixer : {&left, &right})
        mixer->levelKnobWheels().clockMs = [&now] { return now; };
    ChannelStrip swiped(left, ChannelType::audio, 1), neighbour(left, ChannelType::audio, 2),
        other(right, ChannelType::audio, 1);

    swiped.gainKnob().mouseWheelMove(mouseEventOn(swiped.gainKnob(), {5.0f, 5.0f}, {}), wheel(0.4f, 0.1f));
    EXPECT_EQ(swiped.gainKnob().getValue(), 0.0f) << "a horizontal swipe scrolls the parent";
    now += 100.0;
    struct Case
    {
        ChannelStrip* strip;
        const char* what;
        float level;
    };
    // Both knobs get the same turn 100 ms after the swipe, which is within the gesture. Only the
    // mixer differs, and with it the result: 0 where the swipe goes on and 1 where none took
    // place.
    for (const auto& c : {Case{&neighbour, "the next knob of the swiped mixer goes on scrolling", 0.0f},
                          Case{&other, "another mixer's knob starts a gesture of its own", 1.0f}})
    {
        SCOPED_TRACE(c.what);
        auto& knob = c.strip->gainKnob();
        knob.mouseWheelMove(mouseEventOn(knob, {5.0f, 5.0f}, {}), wheel(0.0f, -0.5f));
        EXPECT_EQ(knob.getValue(), c.level);
    }
    // Compares addresses: the send knob must use the very same gesture object, not one in an equal
    // state.
    EXPECT_EQ(&swiped.sendKnob(0).wheelGestures(), &left.levelKnobWheels()) << "the sends share it too";
}

// The text is a whole number of decibels, so 2.5 becomes "+3" where rounding to even would give 2.
// What rounds to the floor is blank, as -95.6 shows. The plus sign follows the value before
// rounding: 0.3 reads "+0", while 0.04 and -0.3 read "0".
TEST(SendLevelKnob, ValueTextRoundsHalvesAwayFromZero)
{
    SendLevelKnob send(-96.0f, 12.0f, -96.0f);
    const std::pair<float, const char*> cases[] = {
        {-96.0f, ""}, {-95.6f, ""}, {12.0f, "+12"}, {-12.0f, "-12"}, {0.3f, "+0"},
        {-0.3f, "0"}, {2.5f, "+3"}, {-2.5f, "-3"},  {0.04f, "0"},    {-40.4f, "-40"}};
    for (auto [value, text] : cases)
    {
        send.setValue(value);
        EXPECT_EQ(send.valueText(), text) << value;
    }
}

TEST(FilterKnob, TypedFrequenciesAndTheEditorsText)
{
    juce::Component parent;
    parent.setSize(100, 100);
    FilterKnob hpf, lpf;
    for (auto* k : {&hpf, &lpf})
    {
        k->setRange(20.0, 20000.0, 0.0);
        k->setSkewFactorFromMidPoint(1000.0);
        k->setBounds(10, 10, 40, 40);
        parent.addAndMakeVisible(*k);
    }
    // This return value is the only setting in which the two knobs differ, so it is what "off" is
    // read as: 20 Hz for one and 20000 Hz for the other.
    hpf.setDoubleClickReturnValue(true, 20.0, juce::ModifierKeys::altModifier);
    lpf.setDoubleClickReturnValue(true, 20000.0, juce::ModifierKeys::altModifier);

    // Zero and negative frequencies are refused, not limited to 20 Hz, and a "k" needs a number
    // before it.
    const std::pair<const char*, std::optional<double>> typed[] = {
        {"1.5k", 1500.0}, {"2K", 2000.0}, {"120hz", 120.0}, {"120", 120.0}, {"0", {}}, {"-5", {}},
        {"k", {}},        {"nan1", {}},   {"=120", {}},     {"abc", {}},    {"", {}}};
    for (auto [text, expected] : typed)
        EXPECT_EQ(hpf.parseFrequency(text), expected) << text;
    EXPECT_EQ(hpf.parseFrequency("OFF"), 20.0);
    EXPECT_EQ(lpf.parseFrequency("off"), 20000.0);

    // From 1000 Hz up the editor uses "k" and keeps the decimals it needs; below that it rounds to
    // whole hertz. So 999.6 reads "1000" and not "1k".
    const std::pair<double, const char*> shown[] = {{1000.0, "1k"},   {999.6, "1000"},     {20000.0, "20k"},
                                                    {1500.0, "1.5k"}, {12340.0, "12.34k"}, {120.4, "120"}};
    for (auto [value, text] : shown)
    {
        hpf.setValue(value, juce::dontSendNotification);
        hpf.beginEdit();
        ASSERT_NE(hpf.getEditor(), nullptr);
        EXPECT_EQ(hpf.getEditor()->getText(), text);
        hpf.endEdit(false);
        // The editor goes only once messages run, so this wait keeps the next round from meeting
        // the old one.
        EXPECT_TRUE(pumpMessagesUntil([&] { return hpf.getEditor() == nullptr; }));
    }

    // Return then the loss of focus: one change, marked as the user's.
    int changes = 0;
    bool markedUser = false;
    hpf.onValueChange = [&]
    {
        ++changes;
        // The flag has to be read inside the callback, since it is off again by the time endEdit
        // returns.
        markedUser = hpf.userChanging;
    };
    hpf.beginEdit();
    // Above the range on purpose: a typed 30000 is taken but limited to 20000.
    hpf.getEditor()->setText("30000", juce::dontSendNotification);
    hpf.endEdit(true);
    hpf.endEdit(true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(markedUser);
    EXPECT_FALSE(hpf.userChanging);
    EXPECT_EQ(hpf.getValue(), 20000.0);
    EXPECT_TRUE(pumpMessagesUntil([&] { return hpf.getEditor() == nullptr; }));
}

// Steps are a share of the current frequency, 5 % with Shift and 1 % with Control as well, so 1000
// becomes 1050 or 1010. A negative deltaY raises the value, and turning down at 20 Hz stays there.
TEST(FilterKnob, ShiftWheelMovesByAShareOfTheFrequency)
{
    FilterKnob k;
    k.setRange(20.0, 20000.0, 0.0);
    k.setValue(1000.0, juce::dontSendNotification);
    k.mouseWheelMove(mouseEventOn(k, {5.0f, 5.0f}, shift), wheel(0.0f, -0.5f));
    EXPECT_NEAR(k.getValue(), 1050.0, 1e-9);
    k.setValue(1000.0, juce::dontSendNotification);
    k.mouseWheelMove(mouseEventOn(k, {5.0f, 5.0f}, shiftCtrl), wheel(0.0f, -0.5f));
    EXPECT_NEAR(k.getValue(), 1010.0, 1e-9);
    k.setValue(20.0, juce::dontSendNotification);
    k.mouseWheelMove(mouseEventOn(k, {5.0f, 5.0f}, shift), wheel(0.0f, 0.5f));
    EXPECT_EQ(k.getValue(), 20.0);

    // Smooth deltas of 0.05: the third event makes the step.
    k.setValue(1000.0, juce::dontSendNotification);
    for (int i = 0; i < 2; ++i)
        k.mouseWheelMove(mouseEventOn(k, {5.0f, 5.0f}, shift), wheel(0.0f, -0.05f, true));
    // Two smooth events add up to 0.10, which is not yet a step; the third makes it 0.15.
    EXPECT_EQ(k.getValue(), 1000.0);
    k.mouseWheelMove(mouseEventOn(k, {5.0f, 5.0f}, shift), wheel(0.0f, -0.05f, true));
    EXPECT_NEAR(k.getValue(), 1050.0, 1e-9);
    k.mouseWheelMove(mouseEventOn(k, {5.0f, 5.0f}, {}), wheel(0.0f, -0.5f));
    EXPECT_NEAR(k.getValue(), 1050.0, 1e-9);
}

// A release ends either as a click or as a drop. On a filled slot the place of the click decides
// between opening and listing, and Shift turns it into a selection.
TEST(InsertSlotBox, ClicksOpenOrSelectAndDragsStartAfterFivePixels)
{
    ChannelStrip::InsertSlotBox box;
    box.setBounds(0, 0, 100, 20);
    box.addItem("- Empty -", 1);
    box.addItem("Gate", 2);
    box.setSelectedId(2, juce::dontSendNotification);
    int opens = 0, plain = 0, popups = 0, starts = 0, moves = 0, drops = 0, shifts = 0;
    // The comma counts the call and then returns true, the answer this callback must give.
    box.onOpenClick = [&] { return ++opens, true; };
    box.onPlainClick = [&] { ++plain; };
    box.onPopupOverride = [&] { return ++popups, true; };
    box.onDragStart = [&](const juce::MouseEvent&) { ++starts; };
    box.onDragMove = [&](const juce::MouseEvent&) { ++moves; };
    box.onDrop = [&](const juce::MouseEvent&) { ++drops; };
    box.onShiftClick = [&] { ++shifts; };

    auto click = [&](float x, juce::ModifierKeys mods = left)
    {
        box.mouseDown(mouseEventOn(box, {x, 10.0f}, mods));
        box.mouseUp(mouseEventOn(box, {x, 10.0f}, mods));
    };
    // The box is 100 px wide and its last 18 px belong to the list. A click at 81 therefore opens
    // the insert and one at 82 shows the list, and both count as plain clicks.
    click(100.0f - 19.0f);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(popups, 0);
    click(100.0f - 18.0f);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(plain, 2);

    box.mouseDown(mouseEventOn(box, {10.0f, 10.0f}, left));
    box.mouseDrag(mouseEventOn(box, {14.0f, 10.0f}, left));
    EXPECT_EQ(starts, 0);
    // From 10 to 14 was 4 px and too short; 15 makes the five that start a drag. Control is looked
    // at again on each move, so the cursor changes back below when it is released.
    box.mouseDrag(mouseEventOn(box, {15.0f, 10.0f}, leftCtrl));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(box.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CopyingCursor));
    box.mouseDrag(mouseEventOn(box, {30.0f, 10.0f}, left));
    EXPECT_EQ(box.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    box.mouseUp(mouseEventOn(box, {30.0f, 10.0f}, left));
    // The event that starts the drag also counts as its first move.
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(box.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    // A release outside the box is still a plain click but opens nothing.
    box.mouseDown(mouseEventOn(box, {10.0f, 10.0f}, left));
    // The box is only 20 px high, so y = 40 is outside. The count of 3 below also shows that the
    // drop before was not taken for a plain click.
    box.mouseUp(mouseEventOn(box, {10.0f, 40.0f}, left));
    EXPECT_EQ(plain, 3);
    EXPECT_EQ(opens + popups, 2);

    click(10.0f,
          juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(shifts, 1);

    // An empty slot never drags and always opens its list; Shift there is an ordinary press.
    box.setSelectedId(1, juce::dontSendNotification);
    box.mouseDown(mouseEventOn(box, {10.0f, 10.0f}, left));
    box.mouseDrag(mouseEventOn(box, {40.0f, 10.0f}, left));
    box.mouseUp(mouseEventOn(box, {10.0f, 10.0f}, left));
    EXPECT_EQ(starts, 1);
    click(10.0f,
          juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(shifts, 1);
    // Two more than before: the release after the pointless drag and the Shift press each show the
    // list, even at x = 10, where a filled slot would open.
    EXPECT_EQ(popups, 3);
    EXPECT_EQ(opens, 1);

    // Ids that stand for no search kind give -1, be they next to the known ones or ordinary item
    // ids such as 37.
    const std::pair<int, int> kinds[] = {{0x3FFFFF00, 0}, {0x3FFFFF01, -1}, {0x3FFFFF04, 1},
                                         {0x3FFFFF05, 2}, {0x3FFFFF06, 3},  {37, -1}};
    for (auto [id, kind] : kinds)
        EXPECT_EQ(insertMenuSearchKind(id), kind) << id;
}

// The gains come in the order left input to left side, right to left, left to right, right to
// right. A side fed by one input keeps its pan gain; a side fed by both is lowered further. With
// both centred at -3 dB that is 0.708 * 0.708 = 0.501.
TEST(StereoPanGains, PlacesEachInputAndLowersASideFedByBoth)
{
    struct Case
    {
        float left, right, law;
        float expected[4];
    };
    // A law of 0 dB gives the same gains as -3, and -9 the same as -6. In the uneven case the
    // right side hears only one input and keeps 0.708, while the left side has both of its gains
    // scaled by 0.758, since 0.758 * 0.708 = 0.537.
    const Case cases[] = {
        {-100.0f, 100.0f, -3.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {-100.0f, 100.0f, -6.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {0.0f, 0.0f, -3.0f, {0.501f, 0.501f, 0.501f, 0.501f}},
        {0.0f, 0.0f, -6.0f, {0.251f, 0.251f, 0.251f, 0.251f}},
        // The left input only to the left side, lowered by the right input's share there.
        {-100.0f, 0.0f, -3.0f, {0.758f, 0.537f, 0.0f, 0.708f}},
        {0.0f, 0.0f, -9.0f, {0.251f, 0.251f, 0.251f, 0.251f}},
        {0.0f, 0.0f, 0.0f, {0.501f, 0.501f, 0.501f, 0.501f}},
    };
    for (const auto& c : cases)
    {
        float g[4];
        stereoPanGains(c.left, c.right, c.law, g);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(g[k], c.expected[k], 0.002f) << c.left << " " << c.right << " " << c.law << " " << k;
    }
    // A signal equal on both inputs comes out of each side at about unity under -3 dB.
    float g[4];
    stereoPanGains(0.0f, 0.0f, -3.0f, g);
    EXPECT_NEAR(g[0] + g[1], 1.002f, 0.002f);
}

// Halves go to the even number, so -0.5 becomes 0 and 99.5 becomes 100. The side is still named
// for -0.5, which reads "Left 0", while 0.4 counts as the centre.
TEST(PanKnob, SpeaksItsPositionAndRoundsHalvesToEven)
{
    PanKnob pan;
    // Made directly, so the spoken value can be tested without a window or a screen reader. The
    // value interface belongs to the handler and is valid only as long as it.
    auto handler = pan.createAccessibilityHandler();
    auto* value = handler->getValueInterface();
    const std::pair<double, const char*> cases[] = {
        {0.4, "Center"}, {-0.5, "Left 0"}, {-30.0, "Left 30"}, {99.5, "Right 100"}, {0.0, "Center"}};
    for (auto [v, text] : cases)
        EXPECT_EQ(PanKnob::spokenValue(v), text) << v;
    value->setValue(-30.0);
    EXPECT_EQ(value->getCurrentValueAsString(), "Left 30");
    // Values set from outside are limited to the knob's range, and text is rounded to a whole
    // position, -12.4 to -12.
    value->setValue(250.0);
    EXPECT_EQ(pan.getPan(), 100.0);
    value->setValueAsString("-12.4");
    EXPECT_EQ(pan.getPan(), -12.0);
    value->setValue(0.0);
    EXPECT_EQ(value->getCurrentValueAsString(), "Center");
}

// Alpha is the opacity times 255, rounded: 0.70 gives 178.5 and so 179, and 0.95 gives 242.25 and
// so 242.
TEST(GlyphButton, PaintsAtSeventyNinetyFiveAndFullOpacity)
{
    EXPECT_EQ(ChannelStrip::GlyphButton::glyphColour(false, false).getAlpha(), 179);
    EXPECT_EQ(ChannelStrip::GlyphButton::glyphColour(true, false).getAlpha(), 242);
    EXPECT_EQ(ChannelStrip::GlyphButton::glyphColour(true, true).getAlpha(), 255);
}

// Guards against "CC?" waiting for a controller on a system without a single MIDI input, with no word
// that only a key can be learned there.
TEST(FaderValueBox, WhileLearningWithNoMidiInputItsTooltipSaysOnlyAKeyCanBeLearned)
{
    // Declared before the fixture, because the box holds a pointer to it and must be gone first.
    CommandRegistry registry;
    FaderFixture f;
    f.box.setTooltip("Fader level");
    f.box.learnCommands = &registry;
    const juce::String note = "No MIDI input on this system: only a key can be learned.";
    struct Case
    {
        bool inputPresent, learning;
        juce::String tooltip;
    };
    // The note needs both conditions, no input and learning. It then stands on a line above the
    // box's own tooltip and does not replace it.
    const Case cases[] = {
        {false, true, note + "\nFader level"},
        {false, false, "Fader level"},
        {true, true, "Fader level"},
    };
    for (const auto& c : cases)
    {
        // The answer is copied into the function, which therefore doesn't depend on the loop's
        // case after this round.
        registry.setMidiInputPresent([present = c.inputPresent] { return present; });
        f.box.learnWaiting = c.learning;
        EXPECT_EQ(f.box.getTooltip(), c.tooltip) << c.inputPresent << c.learning;
        // keysOnlyNote looks only at the inputs; whether a fader is learning is the box's own
        // concern.
        EXPECT_EQ(FaderMidi::keysOnlyNote(registry), c.inputPresent ? juce::String() : note);
    }
    // This machine's own list decides when no test stands in for it.
    registry.setMidiInputPresent({});
    // Compares two answers instead of expecting one, so the test holds on machines with and
    // without MIDI inputs.
    EXPECT_EQ(FaderMidi::keysOnlyNote(registry).isEmpty(), !juce::MidiInput::getAvailableDevices().isEmpty());
}

// Guards against a text editor living in every strip's level box at rest: each framework text editor
// listens to all of the program's presses, which keeps the framework asking where the mouse is.
TEST(FaderValueBox, KeepsATextEditorOnlyWhileALevelIsTyped)
{
    FaderFixture f;
    EXPECT_FALSE(f.box.hasTextEditor());
    // Both ways of ending an edit have to release the editor, and the second round also shows that
    // a new one can be made after the first has gone.
    for (const bool apply : {true, false})
    {
        SCOPED_TRACE(apply ? "applied" : "cancelled");
        f.box.showEditor();
        ASSERT_TRUE(f.box.hasTextEditor());
        EXPECT_TRUE(f.box.textEditor().isVisible());
        f.box.textEditor().setText("-6", juce::dontSendNotification);
        f.box.commitEdit(apply);
        // Removal happens through the message loop and not inside commitEdit, so it has to be
        // waited for.
        EXPECT_TRUE(pumpMessagesUntil([&] { return !f.box.hasTextEditor(); })) << "the editor stays";
    }
    EXPECT_EQ(f.fader.getValue(), -6.0);
}
