/*
 * Drives the envelope shaper's editor against a real effect and checks both ends: what the curve
 * view and controls show, and which parameters the effect then holds. The fixture joins session,
 * effect and editor; mouse events go straight to the curve view, while button clicks are posted
 * and need the message loop pumped. View levels run from 0 to 1, the effect's points from 0 to
 * 100. The last test needs no editor and checks the curve functions that turn nodes into levels
 * and back.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/EnvShaper.h"
#include "effects/dynamics-eq/EnvShaperCurves.h"
#include "effects/editors/EnvShaperEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/EffectUi.h"
#include "support/EditSession.h"
#include "support/BoundsTable.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"

#include <cmath>

namespace
{
// Member order matters: the editor takes a reference to the effect placed in the session, so both
// must exist first, and on teardown the editor goes before them. The reference cast throws if the
// registry creates another type.
struct Fixture
{
    EditSession session;
    std::unique_ptr<InsertEffect> effect = createEffect(EnvShaper::identity.typeId);
    EnvShaperEditor editor{dynamic_cast<EnvShaperEffect&>(session.place(*effect))};

    CurveView& view() { return editor.view; }
    float point(int i) const { return effect->getParam(EnvShaper::firstPoint + i); }
    void useTool(int tool) { editor.view.tool = tool; }
};

// triggerClick only posts the click, so done must describe its result, and the loop runs until
// that holds. A failed ASSERT leaves this helper only; the calling test carries on.
template <typename Done> void click(juce::Button& b, Done done)
{
    b.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil(done));
}

void press(CurveView& v, juce::Point<float> at)
{
    v.mouseDown(mouseEventOn(v, at));
}

// The event carries the press position too. One call is one jump, with no mouse positions reported
// in between.
void dragTo(CurveView& v, juce::Point<float> from, juce::Point<float> to)
{
    v.mouseDrag(mouseEventOn(v, to, juce::ModifierKeys::leftButtonModifier, 1, from));
}

void release(CurveView& v, juce::Point<float> at)
{
    v.mouseUp(mouseEventOn(v, at, juce::ModifierKeys()));
}

void doubleClick(CurveView& v, juce::Point<float> at)
{
    v.mouseDoubleClick(mouseEventOn(v, at, juce::ModifierKeys::leftButtonModifier, 2));
}

/** Two straight nodes from 0 % at the start to 100 % at the end. */
void setRamp(CurveView& v)
{
    std::array<float, CurveView::numLevels> ramp{};
    for (int i = 0; i < CurveView::numLevels; ++i)
        ramp[(size_t) i] = (float) i / 63.0f;
    v.setLevels(ramp);
}
} // namespace

TEST(EnvShaperEditor, TheFactoryGivesItAndItLaysOutItsAreas)
{
    Fixture f;
    std::unique_ptr<juce::Component> made(createEffectEditor(*f.effect));
    ASSERT_NE(dynamic_cast<EnvShaperEditor*>(made.get()), nullptr);
    auto& e = f.editor;
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 780, 520));
    // The numbers follow from fixed spacings: the fifth tool button sits at 32 + 4 x 40 = 192, the
    // seventh preset at 18 + 6 x 82 = 510, and a 44 pixel knob is centred over its 62 pixel label
    // at 18 + 9 = 27.
    expectBounds({{"view", e.view, {88, 32, 674, 250}},
                  {"Select", e.button(EnvShaperEditor::firstToolButton), {18, 32, 62, 36}},
                  {"Steps", e.button(EnvShaperEditor::firstToolButton + 4), {18, 192, 62, 36}},
                  {"snap", e.button(EnvShaperEditor::snapButton), {18, 234, 62, 42}},
                  {"Kick", *e.presetButtons[0], {18, 290, 78, 26}},
                  {"Flat", *e.presetButtons[6], {510, 290, 78, 26}},
                  {"edit", e.button(EnvShaperEditor::editButton), {600, 290, 84, 26}},
                  {"zoom out", e.button(EnvShaperEditor::zoomOutButton), {688, 290, 34, 26}},
                  {"zoom in", e.button(EnvShaperEditor::zoomInButton), {726, 290, 34, 26}},
                  {"tempo", e.button(EnvShaperEditor::tempoButton), {18, 356, 210, 28}},
                  {"key", e.button(EnvShaperEditor::keyButton), {232, 356, 210, 28}},
                  {"note knob", e.knobFor(EnvShaper::note).knob, {27, 394, 44, 44}},
                  {"note value", e.knobFor(EnvShaper::note).valueLabel, {18, 440, 62, 13}},
                  {"mix name", e.knobFor(EnvShaper::mix).nameLabel, {282, 453, 62, 12}},
                  {"thr knob", e.knobFor(EnvShaper::threshold).knob, {475, 356, 44, 44}},
                  {"key source", e.keySource, {470, 453, 208, 26}},
                  {"meter", e.meter, {698, 334, 72, 176}}});
    EXPECT_EQ(e.button(EnvShaperEditor::firstToolButton).getTitle(), "Tool Select");
    EXPECT_TRUE(e.button(EnvShaperEditor::firstToolButton).getToggleState());
    EXPECT_EQ(e.knobFor(EnvShaper::keyLowpass).nameLabel.getText(), "KEY LP");
}

TEST(EnvShaperEditor, TheTriggerDimsTheControlsItDoesNotUse)
{
    Fixture f;
    auto& e = f.editor;
    auto dimmed = [&](int param)
    { return !e.knobFor(param).knob.isEnabled() && e.knobFor(param).knob.getAlpha() < 0.4f; };
    EXPECT_TRUE(dimmed(EnvShaper::threshold) && dimmed(EnvShaper::hold) && dimmed(EnvShaper::keyLowpass));
    EXPECT_FALSE(dimmed(EnvShaper::offset));
    EXPECT_FALSE(e.keySource.isEnabled());
    // JUCE keeps alpha in eight bits, so 0.35 comes back as 89/255, about 0.349, and needs the
    // tolerance.
    EXPECT_NEAR(e.keySource.getAlpha(), 0.35f, 0.01f);

    click(e.button(EnvShaperEditor::keyButton),
          [&] { return f.effect->getParam(EnvShaper::trigger) == 1.0f; });
    EXPECT_TRUE(e.button(EnvShaperEditor::keyButton).getToggleState());
    EXPECT_FALSE(e.button(EnvShaperEditor::tempoButton).getToggleState());
    EXPECT_TRUE(dimmed(EnvShaper::offset));
    EXPECT_FALSE(dimmed(EnvShaper::threshold));
    EXPECT_TRUE(e.keySource.isEnabled());

    // Turning a knob writes its parameter and its caption.
    e.knobFor(EnvShaper::depth).knob.setValue(50.0, juce::sendNotificationSync);
    EXPECT_EQ(f.effect->getParam(EnvShaper::depth), 50.0f);
    EXPECT_EQ(e.knobFor(EnvShaper::depth).valueLabel.getText(),
              formatParamValue(f.effect->paramInfo(EnvShaper::depth), 50.0));
}

TEST(EnvShaperEditor, SnapCyclesAndPresetsWriteAll64Points)
{
    // Declared before the fixture so that it is still there while the editor is torn down.
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    auto& e = f.editor;
    auto& snap = e.button(EnvShaperEditor::snapButton);
    EXPECT_EQ(snap.getButtonText(), "Snap\n1/16");
    const std::pair<const char*, int> cycle[] = {{"Snap\n1/32", 32}, {"Snap\noff", 0}, {"Snap\n1/4", 4}};
    for (const auto& [text, divisions] : cycle)
    {
        click(snap, [&, t = juce::String(text)] { return snap.getButtonText() == t; });
        EXPECT_EQ(f.view().gridDivisions, divisions);
    }

    // The resolution parameter acts as a switch: 0 means 16 points and 1 means 64.
    EXPECT_LT(f.effect->getParam(EnvShaper::curveResolution), 0.5f) << "a new shaper keeps 16 points";
    click(*e.presetButtons[3],
          [&] { return f.effect->getParam(EnvShaper::curveResolution) == 1.0f; }); // Gate
    EXPECT_EQ(f.point(0), 100.0f);
    EXPECT_EQ(f.point(63), 0.0f);
    EXPECT_TRUE(f.view().is64Points);
    const auto spoken = reader.spokenTexts(4);
    ASSERT_GE(spoken.size(), 4u);
    EXPECT_EQ(spoken.back(), "Curve Gate");
}

TEST(EnvShaperEditor, OutsideChangesReachTheCurveButNotWhileTheMouseIsDown)
{
    Fixture f;
    auto& e = f.editor;
    // Level 10 and point 10 are the same place only at 64 points; 16 points lie 63/15 = 4.2 levels
    // apart. The comparisons below rely on the ramp having moved the shaper to 64.
    setRamp(f.view());
    f.view().mouseActive = true;
    EffectEdit::write(*f.effect, EnvShaper::firstPoint + 10, 55.0f, EffectEdit::Source::preset); // an undo
    EXPECT_NE(f.view().levels[10], 0.55f) << "the curve under the mouse is the user's";
    f.view().mouseActive = false;
    // The next change from elsewhere loads the whole curve, the one made meanwhile too.
    EffectEdit::write(*f.effect, EnvShaper::firstPoint + 11, 45.0f, EffectEdit::Source::preset);
    EXPECT_FLOAT_EQ(f.view().levels[10], 0.55f);
    EXPECT_FLOAT_EQ(f.view().levels[11], 0.45f);

    // Back to 16 points elsewhere: the spline through P1..P16 is shown again, at once.
    EffectEdit::write(*f.effect, EnvShaper::curveResolution, 0.0f, EffectEdit::Source::preset);
    EXPECT_FALSE(f.view().is64Points);
    // The sixteenth point lies on the last level, because 15 x 4.2 = 63, so spline and stored
    // point must agree there.
    EXPECT_NEAR(f.view().levels[63], f.effect->getParam(EnvShaper::firstPoint + 15) / 100.0f, 1e-6f);
}

TEST(EnvShaperEditor, EditMenuShapesInvertReverseAndSmooth)
{
    Fixture f;
    auto& e = f.editor;
    e.applyEditChoice(12); // Saw
    EXPECT_NEAR(f.point(0), 0.0f, 1e-4f);
    EXPECT_NEAR(f.point(63), 100.0f, 1e-4f);
    EXPECT_EQ(f.view().nodes.size(), 2u) << "a straight ramp is two nodes";
    e.applyEditChoice(20); // Invert
    EXPECT_NEAR(f.point(0), 100.0f, 1e-4f);
    // Inverting turned the rising ramp into 100 down to 0; reversing swaps its ends, so point 0
    // takes the 0 from point 63 and the ramp rises again.
    e.applyEditChoice(21); // Reverse
    EXPECT_NEAR(f.point(0), 0.0f, 1e-4f);
    e.applyEditChoice(13); // Square
    // The square's edge lies between points 31 and 32, where its two halves of 32 points meet, so
    // that is where smoothing must show.
    EXPECT_EQ(f.point(31), 0.0f);
    EXPECT_EQ(f.point(32), 100.0f);
    e.applyEditChoice(22); // Smooth: the ends stay, the edge softens
    EXPECT_EQ(f.point(0), 0.0f);
    EXPECT_EQ(f.point(63), 100.0f);
    EXPECT_GT(f.point(31), 0.0f);
    EXPECT_LT(f.point(32), 100.0f);
    e.applyEditChoice(116);
    EXPECT_EQ(f.view().stepsCount, 16);
}

TEST(EnvShaperEditor, LineNodesSnapAndInnerNodesStayInside)
{
    Fixture f;
    auto& v = f.view();
    setRamp(v);
    // With four divisions x is rounded to the nearest quarter: 0.3 x 4 = 1.2 gives 0.25, and 0.7 x
    // 4 = 2.8 gives 0.75. The level is not snapped.
    v.gridDivisions = 4;
    f.useTool(CurveView::lineTool);
    const float y = v.yOf(0.9f);
    press(v, {v.xOf(0.3f), y});
    release(v, {v.xOf(0.3f), y});
    ASSERT_EQ(v.nodes.size(), 3u);
    EXPECT_FLOAT_EQ(v.nodes[1].x, 0.25f) << "snapped to a quarter";
    EXPECT_NEAR(v.nodes[1].level, 0.9f, 0.01f);
    press(v, {v.xOf(0.7f), v.yOf(0.2f)});
    release(v, {v.xOf(0.7f), v.yOf(0.2f)});
    ASSERT_EQ(v.nodes.size(), 4u);
    EXPECT_FLOAT_EQ(v.nodes[2].x, 0.75f);

    // Dragging the first inner node past the second deletes it and stops short of the end.
    v.gridDivisions = 0;
    f.useTool(CurveView::selectTool);
    const juce::Point<float> from{v.xOf(0.25f), v.yOf(v.nodes[1].level)};
    press(v, from);
    // The target is 50 pixels beyond the right edge, reached in one jump. The node at 0.75 must go
    // because it was passed, although no event landed on it, and the dragged node is held at 1 -
    // 0.006 = 0.994 so that the end node stays last.
    const juce::Point<float> to{(float) v.getWidth() + 50.0f, v.yOf(0.5f)};
    dragTo(v, from, to);
    release(v, to);
    ASSERT_EQ(v.nodes.size(), 3u);
    EXPECT_FLOAT_EQ(v.nodes[1].x, 1.0f - 0.006f);
    EXPECT_EQ(v.nodes.back().x, 1.0f);
    EXPECT_EQ(f.effect->getParam(EnvShaper::curveResolution), 1.0f);
}

TEST(EnvShaperEditor, DoubleClicksAddAndRemoveInnerNodesOnly)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    auto& v = f.view();
    setRamp(v);
    doubleClick(v, {v.xOf(0.0f), v.yOf(0.0f)});
    doubleClick(v, {v.xOf(1.0f), v.yOf(1.0f)});
    EXPECT_EQ(v.nodes.size(), 2u) << "the ends stay";
    // The click is at height 0.1, but the node takes the ramp's own level, so adding it keeps the
    // shape. An x of 0.5 is 8/16 on the starting grid, so snapping cannot move it.
    doubleClick(v, {v.xOf(0.5f), v.yOf(0.1f)});
    ASSERT_EQ(v.nodes.size(), 3u);
    EXPECT_FLOAT_EQ(v.nodes[1].x, 0.5f);
    EXPECT_NEAR(v.nodes[1].level, 0.5f, 0.01f) << "on the curve";
    f.useTool(CurveView::freeTool);
    doubleClick(v, {v.xOf(0.5f), v.yOf(0.5f)});
    EXPECT_EQ(v.nodes.size(), 3u) << "not with the Free tool";
    f.useTool(CurveView::selectTool);
    doubleClick(v, {v.xOf(0.5f), v.yOf(0.5f)});
    EXPECT_EQ(v.nodes.size(), 2u);
    const auto spoken = reader.spokenTexts(2);
    ASSERT_GE(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], "Node added");
    EXPECT_EQ(spoken[1], "Node removed");
}

TEST(EnvShaperEditor, SegmentsBendAndStepsPaintColumns)
{
    Fixture f;
    auto& v = f.view();
    setRamp(v);
    f.useTool(CurveView::curveTool);
    const juce::Point<float> mid{v.xOf(0.3f), v.yOf(0.3f)};
    press(v, mid);
    // Screen y grows downwards, so -35 pixels is an upward drag; it yields a bend of 0.5, kept in
    // the node at the segment's left.
    dragTo(v, mid, mid.translated(0.0f, -35.0f));
    release(v, mid.translated(0.0f, -35.0f));
    EXPECT_FLOAT_EQ(v.nodes[0].bend, 0.5f);
    EXPECT_GT(f.point(16), 100.0f * 16.0f / 63.0f) << "a positive bend rises early";

    f.useTool(CurveView::stepsTool);
    // Four columns are each 0.25 wide, so x = 0.3 falls in the second. The curve becomes one step
    // node per column plus the end node, five in all, and point 20, at 20/63 = 0.317, lies inside
    // the painted column.
    v.stepsCount = 4;
    const juce::Point<float> second{v.xOf(0.3f), v.yOf(0.8f)};
    press(v, second);
    release(v, second);
    ASSERT_EQ(v.nodes.size(), 5u);
    EXPECT_TRUE(v.nodes[1].step);
    EXPECT_NEAR(v.nodes[1].level, 0.8f, 0.01f);
    EXPECT_NEAR(f.point(20), 80.0f, 1.0f) << "the column holds its height";
}

TEST(EnvShaperEditor, FreeStrokesFillSkippedColumnsAndOnePointChangesNothing)
{
    Fixture f;
    auto& v = f.view();
    setRamp(v);
    f.useTool(CurveView::freeTool);
    const auto before = v.levels;
    press(v, {v.xOf(0.5f), v.yOf(0.0f)});
    release(v, {v.xOf(0.5f), v.yOf(0.0f)});
    EXPECT_EQ(v.levels, before);

    // A single drag event passes over 19 columns. Column 20 is halfway between heights 1 and 0 and
    // gets 0.5; setting only the columns hit would leave it at the ramp's 20/63, about 0.32.
    const juce::Point<float> a{v.xOf(10.0f / 63.0f), v.yOf(1.0f)}, b{v.xOf(30.0f / 63.0f), v.yOf(0.0f)};
    press(v, a);
    dragTo(v, a, b);
    release(v, b);
    EXPECT_NEAR(v.levels[10], 1.0f, 0.01f);
    EXPECT_NEAR(v.levels[20], 0.5f, 0.02f) << "the skipped columns lie on the straight line";
    EXPECT_NEAR(v.levels[30], 0.0f, 0.01f);
    EXPECT_NEAR(f.point(20), 50.0f, 2.0f);
}

TEST(EnvShaperEditor, ZoomStopsAtEightTimesAndTheWheelScrollsOnlyWhenZoomed)
{
    Fixture f;
    auto& v = f.view();
    juce::MouseWheelDetails wheel{0.0f, 0.5f, false, false, false};
    v.mouseWheelMove(mouseEventOn(v, {100.0f, 100.0f}, juce::ModifierKeys()), wheel);
    EXPECT_EQ(v.viewStart, 0.0f);
    // At a ratio of 1.25 per click, ten clicks would reach a width of 1/9.3, so the limit of 1/8
    // has to stop them.
    for (int i = 0; i < 10; ++i)
        f.editor.button(EnvShaperEditor::zoomInButton).triggerClick();
    pumpMessagesUntil([&] { return v.viewWidth == 0.125f; });
    EXPECT_EQ(v.viewWidth, 0.125f);
    EXPECT_FLOAT_EQ(v.viewStart, 0.5f - 0.0625f) << "zoomed about the centre";
    v.mouseWheelMove(mouseEventOn(v, {100.0f, 100.0f}, juce::ModifierKeys()), wheel);
    // Scrolling moves by the wheel delta times half the visible width: 0.125 x 0.5 x 0.5 =
    // 0.03125, from 0.4375 to 0.40625.
    EXPECT_FLOAT_EQ(v.viewStart, 0.4375f - 0.125f * 0.5f * 0.5f);
    v.mouseWheelMove(mouseEventOn(v, {100.0f, 100.0f}, juce::ModifierKeys::commandModifier),
                     juce::MouseWheelDetails{0.0f, -0.5f, false, false, false});
    EXPECT_FLOAT_EQ(v.viewWidth, 0.15625f);
}

TEST(EnvShaperEditor, ScreenReaderProxiesReadAndSetTheCurve)
{
    Fixture f;
    auto& v = f.view();
    setRamp(v);
    // The handler is created directly because JUCE's getAccessibilityHandler gives null for a
    // component without a window. Proxy 5 stands at 5/15 of the cycle, or 33 percent, and proxy 15
    // at its end, where the ramp is full.
    auto handler = v.proxy(15).createAccessibilityHandler();
    EXPECT_EQ(v.proxy(5).getTitle(), "Curve at 33 percent of the cycle");
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), "100 percent");
    v.proxy(0).createAccessibilityHandler()->getValueInterface()->setValue(40.0);
    EXPECT_NEAR(f.point(0), 40.0f, 1e-4f);
    EXPECT_EQ(f.effect->getParam(EnvShaper::curveResolution), 1.0f);
}

TEST(EnvShaperEditor, ThePlayheadFollowsTheEffect)
{
    Fixture f;
    f.effect->prepare(48000.0, 256);
    std::vector<float> l(12000, 0.5f), r(12000, 0.5f);
    f.effect->run(l.data(), r.data(), nullptr, nullptr, 256);
    // Whole blocks only: 46 x 256 = 11776 samples, about 0.245 s. That is just under half of the
    // 0.5 s cycle, so the playhead has not wrapped to 0.
    for (int at = 256; at + 256 <= 12000; at += 256)
        f.effect->run(l.data() + at, r.data() + at, nullptr, nullptr, 256);
    f.editor.timerCallback();
    EXPECT_EQ(f.view().playhead, dynamic_cast<EnvShaperEffect&>(*f.effect).meterValue());
    EXPECT_GT(f.view().playhead, 0.0f) << "a quarter note at 120 BPM lasts 0.5 s: the cycle has moved";
}

TEST(EnvShaperEditor, TheDrawnCurveIsTheOneTheEffectPlays)
{
    // A node holds position, level, bend and step flag, in that order. The first one steps, so 0
    // lasts until 0.5; from there the line falls from 1 to 0, giving 0.5 at 0.75.
    const std::vector<EnvShaperCurves::Node> nodes{
        {0.0f, 0.0f, 0.0f, 1}, {0.5f, 1.0f, 0.0f, 0}, {1.0f, 0.0f, 0.0f, 0}};
    EXPECT_EQ(EnvShaperCurves::evaluate(nodes, 0.4f), 0.0f) << "a step holds";
    EXPECT_FLOAT_EQ(EnvShaperCurves::evaluate(nodes, 0.75f), 0.5f);
    EXPECT_EQ(EnvShaperCurves::evaluate({}, 0.3f), 1.0f);
    std::vector<EnvShaperCurves::Node> rise{{0.0f, 0.0f, 0.5f, 0}, {1.0f, 1.0f, 0.0f, 0}};
    EXPECT_GT(EnvShaperCurves::evaluate(rise, 0.5f), 0.5f) << "positive bend rises early";
    rise[0].bend = -0.5f;
    EXPECT_LT(EnvShaperCurves::evaluate(rise, 0.5f), 0.5f) << "negative bend rises late";
    rise[0].bend = 0.001f;
    EXPECT_FLOAT_EQ(EnvShaperCurves::evaluate(rise, 0.5f), 0.5f) << "0.001 is straight";

    float ramp[64], vee[64];
    for (int i = 0; i < 64; ++i)
    {
        ramp[i] = (float) i / 63.0f;
        vee[i] = std::abs((float) i - 21.0f) / 42.0f;
    }
    EXPECT_EQ(EnvShaperCurves::simplify(std::vector<float>(ramp, ramp + 64)).size(), 2u);
    const auto v = EnvShaperCurves::simplify(std::vector<float>(vee, vee + 64));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[1].x, 21.0f / 63.0f);

    // A preset drawn at 64 points passes through its 16 stored points, which the effect's spline meets.
    float kick[16];
    for (int k = 0; k < 16; ++k)
        kick[k] = EnvShaperCurves::presets[0].points[k] / 100.0f;
    const auto drawn = EnvShaperCurves::resampleSixteen(kick);
    EXPECT_FLOAT_EQ(drawn[0], kick[0]);
    // Stored point k belongs at level 4.2k, a whole number only at every fifth point: 0, 21, 42
    // and 63. Here 5 x 4.2 = 21.
    EXPECT_FLOAT_EQ(drawn[21], kick[5]);
    EXPECT_FLOAT_EQ(drawn[63], kick[15]);
}
