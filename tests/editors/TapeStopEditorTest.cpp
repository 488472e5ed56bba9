/*
 * Exercises the Tape Stop editor with hand-made mouse events, clicks and timer ticks, and compares
 * its graph, knobs, pills and readouts with the effect it edits. A drag begins with a press on a
 * square or a slope of the graph, turns pixel movement into a change of the stored parameter, and
 * ends with the release. The graph's geometry depends on the stop, hold and start times, so a
 * position goes stale once one of them changes. Running audio moves the effect's own state, which
 * the readouts pick up on a timer tick. The trigger parameter decides whether Stop is held or
 * flipped by a click.
 */
#include <gtest/gtest.h>

#include "EditorTestKit.h"
#include "effects/dynamics-eq/TapeStop.h"
#include "effects/editors/TapeStopEditor.h"
#include "app/Theme.h"
#include "effects/framework/ui/EditorFactory.h"
#include "support/BoundsTable.h"
#include "support/EffectBlocks.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/ThemeGuard.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

struct Fixture
{
    // prepare runs in the constructor's body, thus after the editor has been built on the still
    // unprepared effect. The editor is declared after the effect it refers to, so it is also
    // destroyed first.
    Fixture() { effect.prepare(rate, 128); }

    TapeStop effect;
    TapeStopEditor editor{effect};

    void press(juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        editor.mouseDown(mouseEventOn(editor, p, mods));
        from = p;
    }
    void dragTo(juce::Point<float> p)
    {
        editor.mouseDrag(mouseEventOn(editor, p, juce::ModifierKeys::leftButtonModifier, 1, from));
    }
    void release(juce::Point<float> p)
    {
        editor.mouseUp(mouseEventOn(editor, p, juce::ModifierKeys(), 1, from));
    }

    /** A 440 Hz tone through the running effect for the given time. */
    EffectBlocks::Output play(double seconds)
    {
        // Nothing is reset here, so calls continue each other: 0.6 s and then 1.0 s take a
        // slow-down of 1.2 s past its end.
        return EffectBlocks::runMono(effect, Signals::sine(440.0, rate, (int) (seconds * rate), 0.5f));
    }

    KnobBank::Cell& cellFor(int param) { return knobCell(editor.knobs, param); }

    juce::Point<float> from;
};

/** A Tape Stop whose three times may all be 0, as a preset of another build could leave them. */
class ZeroTimeTapeStop : public TapeStopEffect
{
public:
    ZeroTimeTapeStop()
    {
        // The order counts. The table is filled and its minima lowered first, since paramInfo
        // hands out its entries; then the defaults are loaded, and the three times are set to 0
        // last so that the defaults do not overwrite them.
        for (int i = 0; i < TapeStop::paramCount; ++i)
            table[i] = TapeStop::paramTable[i];
        for (int i : {TapeStop::stopTime, TapeStop::hold, TapeStop::startTime})
            table[i].min = 0.0f;
        loadDefaults();
        for (int i : {TapeStop::stopTime, TapeStop::hold, TapeStop::startTime})
            setParam(i, 0.0f);
    }
    int typeId() const override { return 46; }
    juce::String name() const override { return "Tape Stop"; }
    int numParams() const override { return TapeStop::paramCount; }
    const ParamInfo& paramInfo(int index) const override { return table[index]; }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override {}
    float meterValue() const noexcept override { return 0.4f; }
    int stateValue() const noexcept override { return TapeStop::stopping; }
    float meterValue2() const noexcept override { return 0.0f; }

private:
    ParamInfo table[TapeStop::paramCount];
};
} // namespace

TEST(TapeStopEditor, TheFactoryGivesItAndItLaysOutItsPanels)
{
    TapeStop fx;
    std::unique_ptr<juce::Component> made(createEffectEditor(fx));
    ASSERT_NE(dynamic_cast<TapeStopEditor*>(made.get()), nullptr);

    Fixture f;
    auto& e = f.editor;
    ASSERT_EQ(e.pillGroups.size(), 2);
    auto& trigger = e.pillGroups[0]->pills;
    auto& motor = e.pillGroups[1]->pills;
    expectBounds({{"editor", e, {0, 0, 760, 536}},
                  {"stop", e.stopButton, {550, 32, 190, 54}},
                  {"hold pill", *trigger[0], {550, 94, 60, 26}},
                  {"tempo pill", *trigger[2], {678, 94, 60, 26}},
                  {"tape pill", *motor[1], {165, 312, 141, 26}},
                  {"meter", e.meter, {540, 153, 210, 127}},
                  {"graph", e.graphElement, {20, 32, 500, 208}},
                  {"stop time", f.cellFor(3).knob, {48, 344, 44, 44}},
                  {"out", f.cellFor(10).knob, {608, 316, 44, 44}},
                  {"length", f.cellFor(13).knob, {157, 450, 44, 44}}});
    EXPECT_EQ(trigger[0]->getTitle(), "Trigger Hold");
    EXPECT_EQ(e.clicker.nameFor(e.stopButton), "Stop");
    EXPECT_EQ(e.clicker.nameFor(*motor[0]), "Motor");
    EXPECT_EQ(e.graphElement.getTitle(), "Speed graph");
    // Both flags start as true, so a false can only come from the call. The element carries the
    // title and description for a screen reader and lets clicks through to the editor, which does
    // the dragging.
    bool clicks = true, childClicks = true;
    e.graphElement.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_EQ(
        e.graphElement.getDescription(),
        "Speed 0 percent, Running. Stop time 1.20 seconds, hold 0.30 seconds, start time 0.40 seconds.");
}

TEST(TapeStopEditor, GraphPlacesTheDefaultCycleByItsTimes)
{
    Fixture f;
    const auto g = f.editor.geometry();
    // The default times add up to 1.2 + 0.3 + 0.4 = 1.9 s. The pad is 12 % of that, 0.228, and is
    // added on both sides: 1.9 + 2 * 0.228 = 2.356. Square 1 marks the end of the slow-down, at
    // 0.228 + 1.2 = 1.428 s, on the plot's floor; square 3 is back at the top, at full speed.
    EXPECT_NEAR(g.pad, 0.228f, 1e-5f);
    EXPECT_NEAR(g.span, 2.356f, 1e-5f);
    EXPECT_NEAR(g.square(1).x, 26.0f + 1.428f * 488.0f / 2.356f, 1e-3f);
    EXPECT_EQ(g.square(1).y, 32.0f + 18.0f + 178.0f);
    EXPECT_EQ(g.square(3).y, 50.0f);
}

TEST(TapeStopEditor, SquaresDragTheTimesByTheirOwnMotion)
{
    Fixture f;
    EditorWrites writes{f.effect};
    const auto g = f.editor.geometry();
    const auto s1 = g.square(1);
    f.press(s1);
    EXPECT_EQ(f.editor.dragKind(), TapeStopEditor::stopSquare);
    // 48.8 px of 488 over a 2.356 s span is 0.2356 s: 1.2 + 0.2356 = 1.4356, stored as 1.44.
    f.dragTo(s1 + juce::Point<float>(48.8f, 0.0f));
    EXPECT_FLOAT_EQ(f.effect.getParam(TapeStop::stopTime), 1.44f);
    EXPECT_TRUE(writes.wrote(f.effect, TapeStop::stopTime));
    EXPECT_EQ(f.cellFor(TapeStop::stopTime).valueLabel.getText(), "1.44 s") << "the knob follows at once";
    f.release(s1);
    EXPECT_EQ(f.editor.dragKind(), TapeStopEditor::none);

    // The hold square, dragged to the left beyond its end, stops at 0.
    const auto s2 = f.editor.geometry().square(2);
    // The longer stop time has stretched the span, which is why this square's place was asked for
    // anew. With 1.44 + 0.3 + 0.4 = 2.14 s of cycle the span is about 2.65 s, so 400 px are about
    // 2.2 s, far more than the 0.3 s of hold there is to take away.
    f.press(s2);
    EXPECT_EQ(f.editor.dragKind(), TapeStopEditor::holdSquare);
    f.dragTo(s2 - juce::Point<float>(400.0f, 0.0f));
    EXPECT_EQ(f.effect.getParam(TapeStop::hold), 0.0f);
    EXPECT_EQ(f.cellFor(TapeStop::hold).knob.getValue(), 0.0);
    f.release(s2);
}

TEST(TapeStopEditor, EachDragEventRoundsTheStoredTimeSoMovesUnderHalfAStepLeaveIt)
{
    // Guards against a time drag that ran on an unrounded value of its own beside the stored one.
    Fixture f;
    auto p = f.editor.geometry().square(3);
    f.press(p);
    ASSERT_EQ(f.editor.dragKind(), TapeStopEditor::startSquare);
    const float perPixel = f.editor.geometry().span / 488.0f; // about 0.0048 s
    ASSERT_LT(perPixel, 0.005f);
    const float before = f.effect.getParam(TapeStop::startTime);
    // Each event is measured from the one before, and the result is rounded to 0.01 s. One pixel
    // is 0.0048 s, under half a step, so 0.40 rounds back to 0.40 ten times over; measured from
    // the press, ten pixels would have added 0.048 s. Three pixels in one event are 0.0145 s,
    // which rounds to one step.
    for (int i = 0; i < 10; ++i)
    {
        p.x += 1.0f;
        f.dragTo(p);
    }
    EXPECT_FLOAT_EQ(f.effect.getParam(TapeStop::startTime), before);
    p.x += 3.0f;
    f.dragTo(p);
    EXPECT_FLOAT_EQ(f.effect.getParam(TapeStop::startTime), before + 0.01f) << "three pixels make a step";
    f.release(p);
}

TEST(TapeStopEditor, SlopesDragTheCurveUpAndDown)
{
    Fixture f;
    f.effect.setParam(TapeStop::curve, 0.0f);
    const auto g = f.editor.geometry();
    // The middle of the straight slow-down.
    const juce::Point<float> mid{g.x(g.pad + 0.5f * g.stop), g.y(0.5f)};
    EXPECT_EQ(f.editor.hitSlope(mid, g), 1);
    EXPECT_EQ(f.editor.hitSlope(mid + juce::Point<float>(0.0f, 10.0f), g), 0);
    f.press(mid);
    ASSERT_EQ(f.editor.dragKind(), TapeStopEditor::curveDrag);
    EXPECT_EQ(f.editor.hoverKind(), TapeStopEditor::none);
    // 17.8 px up is a tenth of the plot: the mid-point speed 0.5 -> 0.6.
    f.dragTo(mid - juce::Point<float>(0.0f, 17.8f));
    // The change of the mid-point speed per unit of curve, taken from a curve of 10: 1 -
    // 0.5^(2^0.2) is about 0.549, so one unit gives about 0.0049. The wanted 0.1 then asks for
    // about 20.4 units, which rounds to 20.
    const float slope = ((1.0f - std::pow(0.5f, std::exp2(10.0f / 50.0f))) - 0.5f) / 10.0f;
    EXPECT_EQ(f.effect.getParam(TapeStop::curve), std::round(0.1f / slope)) << "fuller slopes";
    f.dragTo(mid + juce::Point<float>(0.0f, 17.8f));
    EXPECT_LT(f.effect.getParam(TapeStop::curve), 0.0f) << "down drops the speed early";
    f.release(mid);
}

TEST(TapeStopEditor, TheNearestSquareWinsAndMissesStartNothing)
{
    Fixture f;
    f.effect.setParam(TapeStop::hold, 0.02f); // squares 1 and 2 about 4 px apart
    const auto g = f.editor.geometry();
    const auto s1 = g.square(1), s2 = g.square(2);
    // Both squares are within reach here, so distance decides, and equal distances go to the lower
    // number. The two checks on square 3 put the end of a square's reach between 10.5 and 11.5 px.
    EXPECT_EQ(f.editor.handleAt((s1 + s2) / 2.0f, g), TapeStopEditor::stopSquare) << "a tie picks square 1";
    EXPECT_EQ(f.editor.handleAt(s2 + juce::Point<float>(1.0f, 0.0f), g), TapeStopEditor::holdSquare);
    EXPECT_EQ(f.editor.handleAt(g.square(3) + juce::Point<float>(10.5f, 0.0f), g),
              TapeStopEditor::startSquare);
    EXPECT_EQ(f.editor.handleAt(g.square(3) + juce::Point<float>(11.5f, 0.0f), g), TapeStopEditor::none);

    // Inside the slow-down's span but far from its curve and from every square.
    const juce::Point<float> off{g.x(g.pad + 0.3f * g.stop), g.bottom() - 2.0f};
    f.press(off);
    EXPECT_EQ(f.editor.dragKind(), TapeStopEditor::none);
    // A right press on a square starts nothing and leaves the hover.
    f.press(s1, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(f.editor.dragKind(), TapeStopEditor::none);
    EXPECT_EQ(f.editor.hoverKind(), TapeStopEditor::none);
    // The same point does set the hover on a plain move, which shows that it was the right button,
    // and not a miss, that kept the press from starting a drag.
    f.editor.mouseMove(mouseEventOn(f.editor, s1, juce::ModifierKeys()));
    EXPECT_EQ(f.editor.hoverKind(), TapeStopEditor::stopSquare);
}

TEST(TapeStopEditor, AllThreeTimesAtZeroDrawAndDragWithoutDividingByZero)
{
    // Guards against a graph whose span was 0 when Stop Time, Hold and Start Time were all 0.
    ZeroTimeTapeStop fx;
    TapeStopEditor editor(fx);
    const auto g = editor.geometry();
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_TRUE(std::isfinite(g.square(i).x)) << i;
        EXPECT_NEAR(g.square(i).x, 26.0f, 1e-4f) << "the whole cycle at the left edge";
    }
    // Painting works with the same zero-length times as the geometry, so the snapshot exercises
    // the drawing code too. The drag that follows must yield a start time above 0, so pixels still
    // have to stand for some time when the whole cycle lasts none.
    const auto image = editor.createComponentSnapshot(editor.getLocalBounds());
    EXPECT_TRUE(image.isValid());
    editor.mouseDown(mouseEventOn(editor, g.square(3)));
    ASSERT_NE(editor.dragKind(), TapeStopEditor::none);
    editor.mouseDrag(mouseEventOn(editor, g.square(3) + juce::Point<float>(100.0f, 0.0f),
                                  juce::ModifierKeys::leftButtonModifier, 1, g.square(3)));
    for (int i : {TapeStop::stopTime, TapeStop::hold, TapeStop::startTime})
        EXPECT_TRUE(std::isfinite(fx.getParam(i))) << i;
    EXPECT_GT(fx.getParam(TapeStop::startTime), 0.0f) << "the square drags out of the corner";
}

TEST(TapeStopEditor, StopButtonStopsTheRunningEffectAndTheReadoutsFollowIt)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    f.effect.setParam(TapeStop::trigger, 1.0f); // Toggle
    f.editor.refreshControls();
    f.editor.stopButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(TapeStop::stop) == 1.0f; }));
    EXPECT_TRUE(f.editor.stopButton.getToggleState());
    EXPECT_TRUE(reader.heard("Stop on"));

    // Half-way down the 1.2 s slow-down the tone is slower and the readout says how much.
    f.play(0.6);
    const float speed = f.effect.meterValue();
    // The bounds keep the expected text meaningful: the speed is above 0, so the logarithm is
    // finite. Pitch is 12 * log2(speed) semitones, for instance -12.0 at half speed.
    ASSERT_EQ(f.effect.stateValue(), TapeStop::stopping);
    ASSERT_GT(speed, 0.05f);
    ASSERT_LT(speed, 0.95f);
    f.editor.timerCallback();
    EXPECT_EQ(f.editor.speedReadout(), "Speed now: " + juce::String(juce::roundToInt(speed * 100.0f)) +
                                           " %   (pitch " + juce::String(12.0f * std::log2(speed), 1) +
                                           " st)");
    EXPECT_TRUE(f.editor.graphElement.getDescription().startsWith(
        "Speed " + juce::String(juce::roundToInt(speed * 100.0f)) + " percent, Stopping."));
    EXPECT_TRUE(reader.heard("Stopping"));

    f.play(1.0); // past the slow-down: standing still
    ASSERT_EQ(f.effect.stateValue(), TapeStop::stopped);
    // The silence is measured on a fresh 0.1 s, so the tail of the slow-down in the second before
    // does not count. At speed 0 the logarithm has no finite value and the readout shows -inf.
    const auto out = f.play(0.1);
    EXPECT_LT(Signals::rms(out.left, 0, (int) out.left.size()), 0.01) << "a stopped tape is silent";
    f.editor.timerCallback();
    EXPECT_EQ(f.editor.speedReadout(), "Speed now: 0 %   (pitch -inf st)");
}

// Guards against a tape left stopped when its editor closes while "Stop" is held.
TEST(TapeStopEditor, AnEditorClosedWhileStopIsHeldReleasesIt)
{
    TapeStop effect;
    effect.prepare(rate, 128);
    {
        TapeStopEditor editor(effect);
        auto& b = editor.stopButton;
        // No mouse-up follows, so Stop is still held when the inner scope ends. The effect lives
        // outside that scope so that its parameter can be read after the editor's destructor has
        // run.
        b.mouseDown(mouseEventOn(b, {20.0f, 20.0f}));
        ASSERT_EQ(effect.getParam(TapeStop::stop), 1.0f);
    }
    EXPECT_EQ(effect.getParam(TapeStop::stop), 0.0f);
}

TEST(TapeStopEditor, InHoldModeTheSoundStopsOnlyWhileTheButtonIsHeld)
{
    Fixture f;
    ASSERT_EQ(f.effect.getParam(TapeStop::trigger), 0.0f);
    auto& b = f.editor.stopButton;
    b.mouseDown(mouseEventOn(b, {20.0f, 20.0f}));
    EXPECT_EQ(f.effect.getParam(TapeStop::stop), 1.0f);
    EXPECT_TRUE(b.getToggleState());
    b.mouseUp(mouseEventOn(b, {20.0f, 20.0f}, juce::ModifierKeys()));
    EXPECT_EQ(f.effect.getParam(TapeStop::stop), 0.0f) << "released, not flipped on again by the click";

    // A pill click writes the trigger mode; then a click flips Stop.
    f.editor.pillGroups[0]->pills[1]->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(TapeStop::trigger) == 1.0f; }));
    EXPECT_TRUE(f.editor.pillGroups[0]->pills[1]->getToggleState());
    b.mouseDown(mouseEventOn(b, {20.0f, 20.0f}));
    EXPECT_EQ(f.effect.getParam(TapeStop::stop), 0.0f) << "a press alone does not stop";
    b.mouseUp(mouseEventOn(b, {20.0f, 20.0f}, juce::ModifierKeys()));
    b.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(TapeStop::stop) == 1.0f; }));
}

TEST(TapeStopEditor, GatedKnobsDimUntilTheirModeIsChosen)
{
    Fixture f;
    EXPECT_FALSE(f.cellFor(TapeStop::toneLoss).knob.isEnabled()) << "Turntable";
    EXPECT_FALSE(f.cellFor(TapeStop::every).knob.isEnabled()) << "Hold";
    f.editor.pillGroups[1]->pills[1]->triggerClick(); // Tape
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.cellFor(TapeStop::toneLoss).knob.isEnabled(); }));
    f.cellFor(TapeStop::wobble).knob.setValue(55.0, juce::sendNotificationSync);
    EXPECT_EQ(f.effect.getParam(TapeStop::wobble), 55.0f);
}

TEST(TapeStopEditor, TheReadoutsStayReadableInEveryTheme)
{
    // Guards against the light theme's dark text on the readouts' fixed dark boxes.
    ThemeGuard guard;
    for (const auto& theme : classicAndLightThemes())
    {
        // Theme::apply takes no editor, so the theme has to be in place before the fixture builds
        // one. Each round therefore makes a new fixture.
        Theme::apply(theme.values);
        Fixture f;
        // The snapshot covers the speed readout alone, 250 x 26 = 6500 pixels. Text as dark as its
        // box would leave hardly a pixel above 0.6, so more than 40 bright ones mean that the
        // letters stand out.
        const auto image = f.editor.createComponentSnapshot({20, 246, 250, 26});
        int bright = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                bright += image.getPixelAt(x, y).getPerceivedBrightness() > 0.6f ? 1 : 0;
        EXPECT_GT(bright, 40) << theme.name << ": the speed text stands out from its box";
    }
}
