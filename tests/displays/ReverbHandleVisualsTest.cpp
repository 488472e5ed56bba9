/*
 * Checks the reverb displays from both sides: what they paint from an effect's parameters and live
 * meters, and what a mouse drag on them writes back. A test sets parameters or stores meter
 * values, renders the display, and then reads its graph area, time span, ring buffers or pixels.
 * The render comes before any use of the graph area, because the pointer positions are worked out
 * from the area and span of that size. Handle codes used here are 0 for none, 1 for the hold and 2
 * for the release.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/displays/GateReverbVisual.h"
#include "effects/displays/VocalVerbVisual.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/EffectEdit.h"
#include "support/TableEffect.h"
#include "support/WriteCounter.h"
#include "tests/displays/VisualTestKit.h"

#include <cmath>

using namespace VisualTestKit;

TEST(GateReverbVisual, TheHandlesSitOnTheEnvelopeAndTheReleaseWinsBelowTheMiddle)
{
    auto fx = createEffect(EffectTypeId::gateReverb);
    set(*fx, "Pre-Delay", 20.0f);
    set(*fx, "Hold", 100.0f);
    set(*fx, "Release", 5.0f);
    GateReverbVisual v(*fx);
    render(v, 500, 240);
    const auto g = v.graphArea;
    // 20 + 100 + 5 ms ends at 0.125 s, and 1.45 times that is about 0.18 s, so the 0.3 s floor
    // decides the span.
    EXPECT_FLOAT_EQ(v.timeSpan, juce::jmax(1.45f * 0.125f, 0.3f));
    const auto xOf = [&](float t) { return g.getX() + t * g.getWidth() / v.timeSpan; };
    // The hold ends at 20 + 100 = 120 ms and the release 5 ms later. On a 0.3 s span that is a
    // sixtieth of the width, at most 8.3 pixels here, so both handles compete for the same
    // pointer.
    const float hx = xOf(0.12f), rx = xOf(0.125f);
    ASSERT_LT(std::abs(hx - rx), 9.0f) << "the two handles are close together";
    EXPECT_EQ(v.handleAt({hx, g.getY() + 2.0f}), 1) << "upper half: the hold";
    EXPECT_EQ(v.handleAt({hx, g.getBottom() - 2.0f}), 2) << "lower half, near the release too: the release";
    EXPECT_EQ(v.handleAt({hx + 40.0f, g.getY() + 2.0f}), 0);
    EXPECT_EQ(v.handleAt({hx, g.getY() - 20.0f}), 0) << "outside the graph";
}

TEST(GateReverbVisual, DraggingTheHoldWritesThroughTheWritePathInItsDragSteps)
{
    auto fx = createEffect(EffectTypeId::gateReverb);
    set(*fx, "Pre-Delay", 10.0f);
    set(*fx, "Hold", 200.0f);
    set(*fx, "Release", 100.0f);
    GateReverbVisual v(*fx);
    render(v, 500, 240);
    const auto g = v.graphArea;
    const auto xOf = [&](float t) { return g.getX() + t * g.getWidth() / v.timeSpan; };
    // Made after the parameters are set, so that the count starts with the drag.
    WriteCounter counter{*fx};
    v.mouseDown(mouseAt(v, {xOf(0.21f), g.getY() + 4.0f}));
    ASSERT_EQ(v.dragTarget, 1);
    // 0.15 s less the 10 ms pre-delay asks for a hold of 140 ms. The extra 0.3 pixel moves the
    // pointer off a whole millisecond, so the rounding check means something.
    v.mouseDrag(mouseAt(v, {xOf(0.15f) + 0.3f, g.getY() + 4.0f}));
    const float hold = fx->getParam(paramIndex(*fx, "Hold"));
    EXPECT_NEAR(hold, 140.0f, 1.0f);
    EXPECT_EQ(hold, std::round(hold)) << "whole milliseconds without Ctrl";
    v.mouseDrag(mouseAt(v, {xOf(0.15f) + 0.3f, g.getY() + 4.0f}, juce::ModifierKeys::ctrlModifier));
    const float fine = fx->getParam(paramIndex(*fx, "Hold"));
    EXPECT_NEAR(fine * 10.0f, std::round(fine * 10.0f), 1e-3f) << "tenths with Ctrl";
    // The left edge is time 0, which would give a hold of -10 ms; the value stops at 10 ms
    // instead.
    v.mouseDrag(mouseAt(v, {g.getX(), g.getY() + 4.0f}));
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Hold")), 10.0f) << "left of the pre-delay: the minimum";
    // One write for each of the three drags; pressing the button writes nothing.
    EXPECT_EQ(counter.writes, 3);
    v.mouseUp(mouseAt(v, {g.getX(), g.getY()}));
    v.mouseDrag(mouseAt(v, {xOf(0.3f), g.getY() + 4.0f}));
    EXPECT_EQ(counter.writes, 3) << "no drag after the mouse-up";

    TableEffect bare(EffectTypeId::gateReverb, "Gate Reverb", {{.name = "Decay", .max = 6}});
    GateReverbVisual missing(bare);
    render(missing, 500, 240);
    missing.dragTarget = 1;
    missing.mouseDrag(mouseAt(missing, {100.0f, 100.0f}));
    EXPECT_EQ(counter.writes, 3) << "a missing parameter is not written";
}

TEST(GateReverbVisual, TheGateLampAndTailShowOpenAboveMinusSixDbAndShutAtIt)
{
    auto fx = preparedEffect(EffectTypeId::gateReverb);
    GateReverbVisual v(*fx);
    const auto lamp = [&](float grDb)
    {
        // No audio runs between this store and the render, so the lamp shows exactly the stored
        // value.
        fx->gainReductionDb.store(grDb);
        const auto image = render(v, 500, 240);
        const auto area = v.getContentArea().toFloat();
        return image.getPixelAt((int) (area.getX() + 15.0f), (int) (v.graphArea.getY() - 9.0f));
    };
    EXPECT_TRUE(near(lamp(-5.9f), juce::Colour(0xfff0b44a), 12));
    EXPECT_TRUE(near(lamp(-6.0f), juce::Colour(0xff3a3226), 12)) << "exactly -6 dB is shut";
    // A loud tone through the real effect opens it.
    feed(*fx, -6.0, 0.3);
    // The last lamp call left -6 dB in the meter, so a higher value here must come from the
    // processed tone.
    EXPECT_GT(fx->gainReductionDb.load(), -6.0f);
    EXPECT_GT(fx->liveMeters[1].load(), -20.0f) << "the key meter reads the detector";
}

TEST(NonLinVisual, ReflectionsFollowTheDensityAndTheStopLineSetsTheLength)
{
    EXPECT_FLOAT_EQ(nonLinShape(0, 0.3f), 0.85f);
    EXPECT_FLOAT_EQ(nonLinShape(1, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(nonLinShape(2, 0.0f), 0.15f);
    EXPECT_FLOAT_EQ(nonLinShape(2, 1.0f), 1.0f);
    // The scatter has to be repeatable: equal arguments give equal values, while a neighbouring
    // index gives another one.
    EXPECT_EQ(noiseHash(7, 11), noiseHash(7, 11));
    EXPECT_NE(noiseHash(7, 11), noiseHash(8, 11));
    for (unsigned i = 0; i < 200; ++i)
        ASSERT_LT(noiseHash(i, 3), 1.0f);

    auto fx = createEffect(EffectTypeId::nonLinReverb);
    NonLinVisual v(*fx);
    set(*fx, "Density", 0.0f);
    EXPECT_EQ(v.reflectionCount(), 24);
    set(*fx, "Density", 100.0f);
    EXPECT_EQ(v.reflectionCount(), 144);

    set(*fx, "Pre-Delay", 0.0f);
    set(*fx, "Length", 300.0f);
    render(v, 520, 240);
    const auto g = v.graphArea;
    // With no pre-delay the stop line of a 300 ms length stands at 0.3 s.
    const float xs = g.getX() + 0.3f * g.getWidth() / v.timeSpan;
    EXPECT_TRUE(v.overLengthHandle({xs + 5.0f, g.getBottom() + 9.0f})) << "on the bracket's dot";
    EXPECT_FALSE(v.overLengthHandle({xs + 20.0f, g.getCentreY()}));
    v.mouseDown(mouseAt(v, {xs, g.getCentreY()}));
    ASSERT_TRUE(v.dragging);
    const float target = g.getX() + 0.2f * g.getWidth() / v.timeSpan;
    v.mouseDrag(mouseAt(v, {target, g.getCentreY()}));
    EXPECT_NEAR(fx->getParam(paramIndex(*fx, "Length")), 200.0f, 1.0f);
    // The new Length differs from the values the display last noted, even though the display
    // itself wrote it.
    EXPECT_TRUE(v.valuesChanged()) << "the still display repaints after its own drag";
    // A pointer left of the graph means a negative time, and the length stops at its 50 ms
    // minimum.
    v.mouseDrag(mouseAt(v, {g.getX() - 50.0f, g.getCentreY()}));
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Length")), 50.0f);
    v.mouseUp(mouseAt(v, {0.0f, 0.0f}));
    EXPECT_FALSE(v.dragging);
}

TEST(VocalVerbVisual, EachPaintRecordsTheVoiceAndTheDuckingOfTheRunningEffect)
{
    auto fx = preparedEffect(EffectTypeId::vocalReverb);
    VocalVerbVisual v(*fx);
    // A new ring reads as silence (voice 0) and as no ducking (gain 1).
    for (int i = 0; i < VocalVerbVisual::ringSize; ++i)
    {
        ASSERT_EQ(v.voiceRing[(size_t) i], 0.0f);
        ASSERT_EQ(v.duckRing[(size_t) i], 1.0f);
    }
    feed(*fx, -30.0, 0.2);
    render(v, 600, 240);
    EXPECT_EQ(v.ringWrite, 1);
    // The range from -60 to 0 dB maps to 0 to 1, so -30 dB gives 30 / 60 = 0.5.
    EXPECT_NEAR(v.voiceRing[0], (fx->inputLevelDb() + 60.0f) / 60.0f, 1e-6f);
    EXPECT_NEAR(v.voiceRing[0], 0.5f, 0.02f) << "-30 dB halfway";
    // A plain conversion of -120 dB would give 0.000001; the ring is expected to hold exactly 0.
    fx->gainReductionDb.store(-120.0f);
    render(v, 600, 240);
    EXPECT_EQ(v.duckRing[1], 0.0f) << "full ducking";
    fx->gainReductionDb.store(-6.0f);
    render(v, 600, 240);
    // The third render fills slot 2, with 10^(-6 / 20) = 0.501.
    EXPECT_NEAR(v.duckRing[2], 0.501f, 0.001f);
    // Jumps to the last slot, which saves painting a whole ring to reach the wrap.
    v.ringWrite = VocalVerbVisual::ringSize - 1;
    render(v, 600, 240);
    EXPECT_EQ(v.ringWrite, 0) << "the ring wraps";
}

TEST(VocalVerbVisual, TheHighBandsSinkWithTheLiveDeEssing)
{
    auto fx = createEffect(EffectTypeId::vocalReverb);
    VocalVerbVisual v(*fx);
    const auto barHeight = [&](float deEssDb, int band)
    {
        fx->liveMeters[1].store(deEssDb);
        const auto image = render(v, 600, 240);
        const auto area = v.getContentArea().toFloat();
        const float rw = juce::jmin(area.getWidth() * 0.3f, 130.0f), rx = area.getRight() - rw;
        const float z = rw - 16.0f;
        // Fourteen bands share the width z; two pixels further right lands inside the bar and not
        // on its edge.
        const int x = (int) (rx + 8.0f + (float) band * z / 14.0f + 2.0f);
        const int top = topmostRow(image, x, {(int) area.getY() + 18, (int) area.getBottom() - 18},
                                   [](juce::Colour c) { return c.getRed() > 150 && c.getBlue() < 120; });
        // The height is counted from the bars' base, 18 pixels above the content's bottom, up to
        // the first bar-coloured pixel; no such pixel means height 0.
        return top < 0 ? 0.0f
                       : (area.getY() + 18.0f + juce::jmax(area.getHeight() - 36.0f, 0.0f)) - (float) top;
    };
    const float full = barHeight(0.0f, 11);
    EXPECT_GT(full, 60.0f);
    EXPECT_NEAR(barHeight(-6.0f, 11) / full, 0.501f, 0.03f);
    // 10^(-0.4 / 20) is about 0.955. The tolerance of 0.03 still tells this from an unchanged bar,
    // so a small reduction has to show too.
    EXPECT_NEAR(barHeight(-0.4f, 11) / full, std::pow(10.0f, -0.02f), 0.03f);
}
