// The pan control as the user works it: press, drag, wheel, keys, the typed value and the mode menu, and
// how a user's change on one strip reaches the other selected and grouped strips.
#include "strip/PanKnob.h"

#include "app/Theme.h"
#include "setup/FaderMidi.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/StripLayoutGuard.h"
#include "support/StripWindow.h"
#include "support/X11Support.h"
#include "support/PreferencesHost.h"

#include <gtest/gtest.h>

namespace
{
/** A pan knob 60 x 40 (a 24-pixel knob or slider area above a 16-pixel text band) that counts what it
    reports. */
struct Knob
{
    Knob()
    {
        knob.setSize(60, 40);
        // The callbacks hold this object's address, so a Knob has to stay where it was built; each
        // test keeps it as a local variable.
        knob.onPanDelta = [this](float d)
        {
            panDeltas += d;
            ++deltaCalls;
        };
        knob.onWidthDelta = [this](float d) { widthDeltas += d; };
        knob.onReset = [this](bool full) { resets.push_back(full); };
        knob.onMenuAction = [this](int item) { actions.push_back(item); };
    }
    /** x of a position on the slider track (track from 7 to 53). */
    static float xOf(float v) { return (v + 100.0f) / 200.0f * 46.0f + 7.0f; }

    // Keeps the pressed point in down. drag and release pass it on as the mouse-down position of
    // their events, so a press has to come first, or the distance is measured from a stale point.
    void press(juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
               int clicks = 1)
    {
        down = at;
        knob.mouseDown(mouseEventOn(knob, at, mods, clicks, down));
    }
    void drag(juce::Point<float> to, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        knob.mouseDrag(mouseEventOn(knob, to, mods, 1, down));
    }
    void release(juce::Point<float> at)
    {
        knob.mouseUp(mouseEventOn(knob, at, juce::ModifierKeys::leftButtonModifier, 1, down));
    }
    // x stays at 30, the middle of the control; y alone chooses the part under the pointer. With a
    // height of 40, y = 10 lies on the knob and y = 32 in the text band, which starts at 24. The
    // braces zero the fields of w that are not set here.
    void wheel(float y, float deltaY, juce::ModifierKeys mods = {}, bool smooth = false)
    {
        juce::MouseWheelDetails w{};
        w.deltaY = deltaY;
        w.isSmooth = smooth;
        knob.mouseWheelMove(mouseEventOn(knob, {30.0f, y}, mods), w);
    }

    PanKnob knob;
    juce::Point<float> down;
    // Signed sums, so after several changes they hold the net movement: +50 and then -70 leaves
    // -20. Because steps can cancel out, deltaCalls counts the reports separately.
    float panDeltas = 0.0f, widthDeltas = 0.0f;
    int deltaCalls = 0;
    // One entry for each reset, in order: false for the position alone, true when the width is
    // opened as well.
    std::vector<bool> resets;
    std::vector<int> actions;
};
} // namespace

TEST(PanKnobInput, KeysStepThePositionAndReportTheDifference)
{
    struct Case
    {
        const char* what;
        int key;
        juce::ModifierKeys mods;
        double from, to;
        // What keyPressed returns. With false the key stays unused and JUCE offers it to the
        // parent component, which is how Control+Left gets past the knob.
        bool handled;
    };
    using M = juce::ModifierKeys;
    // The reported difference is what the position really moved: Shift+Right from 95 asks for 10
    // but stops at 100 and reports 5. Control wins over Shift, so both together step by 1. Home
    // reports its way to the centre as a difference, +40 from -40, whereas a double-click on the
    // knob reports a reset.
    const Case cases[] = {
        {"Right", juce::KeyPress::rightKey, {}, 0, 1, true},
        {"Shift+Right", juce::KeyPress::rightKey, M::shiftModifier, 0, 10, true},
        {"Shift+Right near the end", juce::KeyPress::rightKey, M::shiftModifier, 95, 100, true},
        {"Left", juce::KeyPress::leftKey, {}, 0, -1, true},
        {"Shift+Down", juce::KeyPress::downKey, M::shiftModifier, 0, -10, true},
        {"Up", juce::KeyPress::upKey, {}, -5, -4, true},
        {"Control+Shift+Up", juce::KeyPress::upKey, M(M::ctrlModifier | M::shiftModifier), 0, 1, true},
        {"Control+Left goes on to the mixer", juce::KeyPress::leftKey, M::ctrlModifier, 20, 20, false},
        {"Home centres", juce::KeyPress::homeKey, {}, -40, 0, true},
        {"Return is not the knob's", juce::KeyPress::returnKey, {}, 30, 30, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Knob k;
        // Setting the position from code reports nothing; only the key may add to panDeltas. If
        // setPan reported too, the case from 95 would sum to 100 instead of 5.
        k.knob.setPan(c.from);
        EXPECT_EQ(k.knob.keyPressed(juce::KeyPress(c.key, c.mods, 0)), c.handled);
        EXPECT_EQ(k.knob.getPan(), c.to);
        EXPECT_FLOAT_EQ(k.panDeltas, (float) (c.to - c.from));
    }
}

TEST(PanKnobInput, TypedValuesSetThePositionThroughTheEditor)
{
    X11Support::tolerateXErrors();
    struct Case
    {
        const char* text;
        double from, to;
    };
    // A side letter without a usable number gives the centre, as "L" and "left" do from 40. Text
    // that cannot be read, and empty text, leaves the 40 alone and so reports a difference of 0.
    // "R250" is held at 100 and "33.6" is rounded to 34.
    const Case cases[] = {{"C", 40, 0},    {" center ", 40, 0}, {"Centre", 40, 0}, {"L30", 0, -30},
                          {"r15", 0, 15},  {"-30", 0, -30},     {"L", 40, 0},      {"X5", 40, 0},
                          {"left", 40, 0}, {"abc", 40, 40},     {"", 40, 40},      {"R250", 0, 100},
                          {"33.6", 0, 34}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Knob k;
        k.knob.setPan(c.from);
        // The editor exists only while it is open, so it has to be shown before valueEditor() is
        // asked for.
        k.knob.showValueEditor();
        auto& editor = k.knob.valueEditor();
        ASSERT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.getText(), PanKnob::valueText((float) c.from));
        // The text band begins at 40 - 16 = 24, and the editor keeps 2 pixels free on each side:
        // 60 - 4 = 56.
        EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(2, 24, 56, 16)) << "over the value text";
        editor.setText(c.text, false);
        k.knob.commitValueEditor(true);
        // The reference still holds here: committing hides the editor at once, but its removal
        // comes with a later message, and none is run before this line.
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(k.knob.getPan(), c.to);
        EXPECT_FLOAT_EQ(k.panDeltas, (float) (c.to - c.from));
    }

    // Escape closes it and keeps the position.
    Knob k;
    k.knob.showValueEditor();
    k.knob.valueEditor().setText("R40", false);
    k.knob.valueEditor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    // The key is handled by the text editor first, so the close may come with a message, unlike a
    // direct commitValueEditor. The wait covers both.
    EXPECT_TRUE(pumpMessagesUntil([&] { return !k.knob.valueEditor().isVisible(); }));
    EXPECT_EQ(k.knob.getPan(), 0.0);
    // A double-click below the knob opens it.
    k.knob.mouseDoubleClick(mouseEventOn(k.knob, {30.0f, 32.0f}, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(k.knob.valueEditor().isVisible());
}

TEST(PanKnobInput, TheWheelMovesThePositionBelowTheKnobAndScrollsTheMixerOverIt)
{
    Knob k;
    // Each event's effect starts from the position the last one left, so the order of these steps
    // matters: 0, -4, -3, -3, 1, 5 and then 1.
    k.wheel(32.0f, 0.25f);
    EXPECT_EQ(k.knob.getPan(), -4.0) << "up moves left by 4";
    k.wheel(32.0f, -0.25f, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(k.knob.getPan(), -3.0) << "down with Control moves right by 1";
    k.wheel(32.0f, -0.05f, {}, true);
    EXPECT_EQ(k.knob.getPan(), -3.0) << "small smooth steps wait until they add up";
    // The knob keeps what a smooth event leaves over: 0.05 alone moved nothing, but 0.05 + 0.08 =
    // 0.13 is enough for one whole step of 4, from -3 to 1.
    k.wheel(32.0f, -0.08f, {}, true);
    EXPECT_EQ(k.knob.getPan(), 1.0);
    k.wheel(10.0f, -0.25f, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(k.knob.getPan(), 5.0) << "Shift over the knob moves it too";
    {
        // The block limits the reversed wheel to this one step. A downward turn, which moved right
        // above, now moves left, from 5 to 1.
        const PreferencesHost reversed(k.knob, {.reverseWheel = true});
        k.wheel(32.0f, -0.25f);
        EXPECT_EQ(k.knob.getPan(), 1.0) << "the reversed wheel turns the other way";
    }

    // Over the knob without Shift the mixer scrolls, and the wheel events right after stay its own.
    juce::Component parent;
    // The parent stands in for the mixer, which gets the wheel events that the knob does not use.
    parent.addAndMakeVisible(k.knob);
    k.wheel(10.0f, 0.25f);
    EXPECT_EQ(k.knob.getPan(), 1.0);
    k.wheel(32.0f, 0.25f);
    EXPECT_EQ(k.knob.getPan(), 1.0) << "a scroll gesture is not caught on its way";
    // The steps that did move the position add up to this: -4 + 1 + 4 + 4 - 4 = 1. The two scroll
    // events reported nothing.
    EXPECT_FLOAT_EQ(k.panDeltas, 1.0f);
}

// Guards against the scroll gesture of one mixer swallowing the wheel steps of another mixer's pan controls.
TEST(PanKnobInput, AMixersScrollGestureIsNotCaughtByItsKnobsAndLeavesAnotherMixersAlone)
{
    // The displays are declared before the knobs and so outlive them; a knob stays in its
    // display's list until it is destroyed. The running scroll gesture belongs to the display too,
    // which is how one knob learns of a scroll that began over another.
    PanKnob::Display left, right;
    double now = 5000.0;
    // Replaces the display's clock with a variable, so the test sets the time between two wheel
    // events exactly and does not have to sleep.
    for (auto* display : {&left, &right})
        display->clockMs = [&now] { return now; };
    PanKnob scrolled(left), sameMixer(left), otherMixer(right);
    juce::Component parent;
    for (auto* knob : {&scrolled, &sameMixer, &otherMixer})
    {
        knob->setSize(60, 40);
        parent.addAndMakeVisible(*knob);
    }
    auto wheel = [](PanKnob& knob, float y)
    {
        juce::MouseWheelDetails w{};
        w.deltaY = 0.25f;
        knob.mouseWheelMove(mouseEventOn(knob, {30.0f, y}, {}), w);
    };

    wheel(scrolled, 10.0f); // over the knob without Shift: the mixer scrolls
    EXPECT_EQ(scrolled.getPan(), 0.0);
    now += 100.0;
    struct Case
    {
        PanKnob* knob;
        double later, pan;
        const char* what;
    };
    // The cases build on each other, as each adds its delay to the same clock. The scroll happened
    // at 5000; the first two cases run at 5100, inside the gesture, and the third at 5400. Its 300
    // ms also exceed the quarter second when counted from the event that the same knob let pass at
    // 5100.
    for (const auto& c : {Case{&sameMixer, 0.0, 0.0, "a knob of the scrolling mixer lets the gesture pass"},
                          Case{&otherMixer, 0.0, -4.0, "another mixer's knob takes its own step"},
                          Case{&sameMixer, 300.0, -4.0, "a quarter of a second later the gesture is over"}})
    {
        SCOPED_TRACE(c.what);
        now += c.later;
        // y = 32 is the text band, where a knob takes the wheel when no gesture is running, so a
        // position of 0 can only come from the gesture.
        wheel(*c.knob, 32.0f);
        EXPECT_EQ(c.knob->getPan(), c.pan);
    }
}

TEST(PanKnobInput, TheSliderJumpsToAClickAndItsHandlesSetTheStereoEdges)
{
    Knob k;
    k.knob.setShownAsSlider(true);
    // Balance: the position follows the click at once, then the drag.
    k.press({Knob::xOf(50.0f), 12.0f});
    EXPECT_EQ(k.knob.getPan(), 50.0);
    EXPECT_FLOAT_EQ(k.panDeltas, 50.0f);
    k.drag({Knob::xOf(-20.0f), 12.0f});
    EXPECT_EQ(k.knob.getPan(), -20.0);
    k.release({Knob::xOf(-20.0f), 12.0f});

    // Stereo Pan: the left handle dragged past the right edge stops there, with no width left.
    k.knob.setStereoPanMode(true);
    k.knob.setPan(0.0);
    // The Balance part left -20 in the sum. Cleared, it counts the handle drag alone.
    k.panDeltas = 0.0f;
    // y = 5 is above the track's middle line at 12, so the press takes a handle and not the whole
    // range. The left edge stands at x = 7, and the press lands one pixel beside it.
    k.press({Knob::xOf(-100.0f) + 1.0f, 5.0f});
    k.drag({Knob::xOf(-50.0f), 5.0f});
    // The right edge stays at 100 while the left goes to -50. The width is half their distance,
    // (100 + 50) / 2 = 75, and the position their middle, (100 - 50) / 2 = 25. The edge goes to
    // the pointer itself: keeping the one-pixel offset of the press would give about 77.
    EXPECT_EQ(k.knob.getWidthPercent(), 75.0);
    EXPECT_EQ(k.knob.getPan(), 25.0);
    // x = 58 is beyond the track's end at 53, so the left edge is held at the right one. Both then
    // stand at 100: width 0, position 100.
    k.drag({58.0f, 5.0f});
    EXPECT_EQ(k.knob.getWidthPercent(), 0.0);
    EXPECT_EQ(k.knob.getPan(), 100.0);
    EXPECT_FLOAT_EQ(k.widthDeltas, -100.0f);
    EXPECT_FLOAT_EQ(k.panDeltas, 100.0f);
    k.release({58.0f, 5.0f});

    // On the track's middle line the whole range moves; a vertical drag there sets the width.
    k.knob.setPan(0.0);
    k.knob.setWidth(40.0);
    k.press({Knob::xOf(0.0f), 12.0f});
    // 10 pixels down times 0.8 is 8, so 40 becomes 48. x does not change, which keeps the position
    // at 0.
    k.drag({Knob::xOf(0.0f), 22.0f});
    EXPECT_EQ(k.knob.getWidthPercent(), 48.0) << "down widens by 0.8 a pixel";
    EXPECT_EQ(k.knob.getPan(), 0.0);
}

TEST(PanKnobInput, TheKnobDragsThePositionSidewaysAndTheWidthUpAndDown)
{
    Knob k;
    k.knob.setShownAsSlider(false);
    k.press({30.0f, 12.0f});
    k.drag({32.0f, 12.0f});
    EXPECT_EQ(k.knob.getPan(), 0.0) << "nothing before 3 pixels";
    k.drag({40.0f, 13.0f});
    // Counted from the press and not from where the 3 pixels were passed: 10 pixels times 0.8 is
    // 8. The one pixel downwards has no effect in Balance.
    EXPECT_EQ(k.knob.getPan(), 8.0);
    // Control mid-drag counts afresh from where it was pressed, ten times slower.
    k.drag({40.0f, 13.0f},
           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    // The first Control event, at the unchanged point, only sets the new origin. From there 20
    // pixels at 0.08 make 1.6, and 8 + 1.6 = 9.6 is rounded to 10.
    k.drag({60.0f, 13.0f},
           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(k.knob.getPan(), 10.0);
    k.release({60.0f, 13.0f});
    EXPECT_FLOAT_EQ(k.panDeltas, 10.0f);

    k.knob.setStereoPanMode(true);
    k.knob.setWidth(50.0);
    k.press({30.0f, 5.0f});
    // 20 pixels down times 0.8 is 16, so 50 becomes 66. The one pixel sideways is ignored, since
    // this drag is a vertical one.
    k.drag({31.0f, 25.0f});
    EXPECT_EQ(k.knob.getWidthPercent(), 66.0);
    EXPECT_EQ(k.knob.getPan(), 10.0);
    k.release({31.0f, 25.0f});

    // A double-click on the knob centres it without a difference; a triple-click opens the width too.
    const int calls = k.deltaCalls;
    k.knob.mouseDoubleClick(mouseEventOn(k.knob, {30.0f, 10.0f}, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(k.knob.getPan(), 0.0);
    // The owner hears of the centring through onReset instead. A difference on top of it would
    // move the other strips twice.
    EXPECT_EQ(k.deltaCalls, calls);
    k.knob.setPan(-30.0);
    k.press({30.0f, 10.0f}, juce::ModifierKeys::leftButtonModifier, 3);
    EXPECT_EQ(k.knob.getPan(), 0.0);
    EXPECT_EQ(k.knob.getWidthPercent(), 100.0);
    EXPECT_EQ(k.resets, (std::vector<bool>{false, true}));
}

TEST(PanKnobInput, TheModeMenuSwitchesModesResetsAndCarriesTheOwnersItems)
{
    ScreenReaderRunning reader;
    Knob k;
    reader.listensTo(k.knob);
    k.knob.setWidth(40.0);
    const auto texts = MenuItems::topLevelTexts(k.knob.modeMenu());
    // The heading and the separators ("-") count as entries here but cannot be chosen. The choices
    // carry the ids used below: 1 Balance, 2 Stereo Pan, 3 and 4 the resets, 5 the display.
    EXPECT_EQ(texts, juce::StringArray({"Pan Mode", "Balance", "Stereo Pan", "-", "Reset Pan (Center)",
                                        "Reset Width (100%)", "-", "Pan as Slider"}));
    EXPECT_FALSE(MenuItems::find(k.knob.modeMenu(), 4)->isEnabled) << "no width in Balance";
    EXPECT_TRUE(MenuItems::find(k.knob.modeMenu(), 1)->isTicked);

    k.knob.modeMenuResult(2);
    EXPECT_TRUE(k.knob.isStereoPan());
    EXPECT_EQ(k.knob.getWidthPercent(), 100.0) << "Stereo Pan opens the width";
    k.knob.setWidth(40.0);
    k.knob.modeMenuResult(2);
    EXPECT_EQ(k.knob.getWidthPercent(), 40.0) << "choosing it again changes nothing";
    k.knob.modeMenuResult(4);
    EXPECT_EQ(k.knob.getWidthPercent(), 100.0);
    k.knob.setPan(25.0);
    k.knob.modeMenuResult(3);
    EXPECT_EQ(k.knob.getPan(), 0.0);
    k.knob.modeMenuResult(1);
    EXPECT_FALSE(k.knob.isStereoPan());
    // The second 2 is there although it changed nothing in this knob: the owner is told of the
    // choice, not of its effect.
    EXPECT_EQ(k.actions, (std::vector<int>{2, 2, 4, 3, 1}));
    const bool slider = k.knob.shownAsSlider();
    k.knob.modeMenuResult(5);
    EXPECT_NE(k.knob.shownAsSlider(), slider);
    // Six choices were made but four texts are spoken: the two resets between the second "Stereo
    // Pan" and "Balance" add none.
    const auto spoken = reader.spokenTexts(4);
    EXPECT_EQ(spoken.size(), 4u);
    if (spoken.size() == 4u)
        EXPECT_EQ(spoken,
                  (std::vector<std::string>{"Stereo Pan", "Stereo Pan", "Balance",
                                            slider ? "Pan shown as a knob" : "Pan shown as a slider"}));

    int owner = 0;
    k.knob.addMenuItems = [](juce::PopupMenu& menu) { menu.addItem(10, "Learn"); };
    k.knob.onMenuItem = [&owner](int id) { owner = id; };
    // The knob's own entries take 0 to 7. The owner's item comes at 9, after one entry that sets
    // it apart.
    EXPECT_EQ(MenuItems::topLevelTexts(k.knob.modeMenu())[9], "Learn");
    // The owner's ids start above the knob's own 1 to 5, so the knob can tell them apart and hand
    // 10 to onMenuItem.
    k.knob.modeMenuResult(10);
    EXPECT_EQ(owner, 10);
}

// Guards against a pan control that only displays: a user's change on one strip reaches the others.
TEST(PanKnobInput, AUsersChangeReachesTheSelectedAndGroupedStripsByTheSameAmount)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    StripWindow window(mixer,
                       {ChannelType::audio, ChannelType::audio, ChannelType::audio, ChannelType::audio});
    mixer.model().setTrackGroups({{1, "Drums", 0, false}});
    ChannelStrip::setTrackGroup({&window[2], &window[3]}, 1);
    window[0].setSelected(true);
    window[1].setSelected(true);
    // Set from code, this stays on its strip: the first strip, selected too, is still at 0 when
    // the key below moves it to 10.
    window[1].panKnob().setPan(90.0);

    auto& first = window[0].panKnob();
    // The targets get the step and not the new position. Strip 1 goes from 90 by +10 to 100, where
    // a copied position would put it at 10.
    first.keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(first.getPan(), 10.0);
    EXPECT_EQ(window[1].panKnob().getPan(), 100.0) << "the same step, within the range";
    EXPECT_EQ(window[2].panKnob().getPan(), 0.0) << "not selected, not in the group";

    // The group follows a member; a menu action and a reset reach the targets too.
    auto& member = window[2].panKnob();
    member.keyPressed(juce::KeyPress(juce::KeyPress::leftKey, {}, 0));
    EXPECT_EQ(window[3].panKnob().getPan(), -1.0);
    member.modeMenuResult(2);
    EXPECT_TRUE(window[3].panKnob().isStereoPan());
    EXPECT_EQ(window[3].panKnob().getWidthPercent(), 100.0);
    window[3].panKnob().setWidth(30.0);
    // Calls the handler that the strip put on its knob, as a width drag would. Strip 3 alone was
    // set to 30, so its 20 shows that the difference arrived.
    member.onWidthDelta(-10.0f);
    EXPECT_EQ(window[3].panKnob().getWidthPercent(), 20.0);
    member.onReset(true);
    EXPECT_EQ(window[3].panKnob().getPan(), 0.0);
    EXPECT_EQ(window[3].panKnob().getWidthPercent(), 100.0);
    EXPECT_FALSE(window[0].panKnob().isStereoPan()) << "other strips keep their mode";

    // The strip's learn items close the mode menu.
    const auto menu = first.modeMenu();
    ASSERT_TRUE(MenuItems::find(menu, 10).has_value());
    EXPECT_EQ(MenuItems::find(menu, 10)->text, "MIDI / Key Learn");
    first.modeMenuResult(10);
    EXPECT_EQ(FaderMidi::learningTarget(mixer.commands()), window[0].learnTargetId("pan"));
    // The menu item left the mixer waiting for a control to learn, so the test ends that before
    // the strips go.
    FaderMidi::endLearn(mixer.commands());
}

TEST(PanKnobInput, ScreenshotsOfTheDisplaysTheValueEditorAndTheModeMenu)
{
    X11Support::tolerateXErrors();
    juce::Component window;
    window.setBounds(100, 100, 120, 70);
    PanKnob knob;
    knob.setBounds(10, 5, 100, 56);
    window.addAndMakeVisible(knob);
    // The window must be on the desktop for isShowing() to become true.
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.isShowing(); }));
    knob.setStereoPanMode(true);
    knob.setPan(30.0);
    knob.setWidth(40.0);
    for (const bool slider : {true, false})
    {
        knob.setShownAsSlider(slider);
        saveArtefact(knob.createComponentSnapshot(knob.getLocalBounds()),
                     slider ? "pan-input/stereo-slider" : "pan-input/stereo-knob");
    }
    knob.showValueEditor();
    knob.valueEditor().setText("L30", false);
    const auto shot = knob.createComponentSnapshot(knob.getLocalBounds());
    saveArtefact(shot, "pan-input/value-editor");
    // The editor starts at x = 2 directly below the knob area, so this point lies just inside its
    // corner, clear of the text. The alpha is forced to full on both sides' terms, so only the
    // colour is compared.
    EXPECT_EQ(shot.getPixelAt(4, knob.knobSide() + 2).withAlpha((juce::uint8) 255).getARGB(),
              Theme::topbarBg.getARGB())
        << "the editor covers the value text";
    knob.commitValueEditor(false);

    knob.mouseDown(mouseEventOn(knob, {50.0f, 12.0f}, juce::ModifierKeys::rightButtonModifier));
    juce::Component* menu = nullptr;
    // An open popup menu is a modal component in JUCE, so it is found there. The condition also
    // stores it in menu for the snapshot below.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return (menu = juce::ModalComponentManager::getInstance()->getModalComponent(0)) != nullptr; },
        5000))
        << "a right-click opens the mode menu";
    saveArtefact(menu->createComponentSnapshot(menu->getLocalBounds()), "pan-input/mode-menu");
    // Six text rows, the heading and five choices, at 30 pixels or more each make at least 180.
    // The separators only add to that.
    EXPECT_GE(menu->getHeight(), 6 * 30) << "touch-sized rows";
    juce::PopupMenu::dismissAllActiveMenus();
    // Waits for the menu to be gone, so that it does not outlive the knob or reach the next test.
    pumpMessagesUntil(
        [] { return juce::ModalComponentManager::getInstance()->getModalComponent(0) == nullptr; });
}

// Guards against a text editor living in every pan knob at rest: each framework text editor listens to
// all of the program's presses, which keeps the framework asking where the mouse is.
TEST(PanKnobInput, KeepsAValueEditorOnlyWhileAPositionIsTyped)
{
    Knob k;
    EXPECT_FALSE(k.knob.hasValueEditor());
    k.knob.showValueEditor();
    ASSERT_TRUE(k.knob.hasValueEditor());
    k.knob.valueEditor().setText("L20", false);
    // Return applies the text as commitValueEditor(true) does, and the editor is removed only once
    // messages run.
    k.knob.valueEditor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(pumpMessagesUntil([&] { return !k.knob.hasValueEditor(); })) << "the editor stays";
    EXPECT_EQ(k.knob.getPan(), -20.0);
    // Opened again before the closed one went: the open one stays.
    k.knob.showValueEditor();
    k.knob.commitValueEditor(false);
    k.knob.showValueEditor();
    // Messages are handled in order: once a later one has run, the close's own has too.
    bool later = false;
    juce::MessageManager::callAsync([&later] { later = true; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return later; }));
    EXPECT_TRUE(k.knob.hasValueEditor());
    EXPECT_TRUE(k.knob.valueEditor().isVisible());
}
