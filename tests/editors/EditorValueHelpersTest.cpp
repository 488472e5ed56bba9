/*
 * Pins down the arithmetic and text behind the editors' knobs and graphs, without building an
 * editor. Most tests run a table of inputs and expected results through one helper, and each table
 * row stands on its own. The key test goes through a real slider, so it covers the slider's range
 * as well as the step chosen for the key. The gradient test reads colours back from the finished
 * gradient.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/framework/ui/FormatParamNumber.h"
#include "effects/editors/GraphFillGradient.h"
#include "effects/framework/ui/KnobStepKeys.h"

namespace
{
// The text character is passed as 0, so a press is told apart by its key code and modifiers alone.
juce::KeyPress key(int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress(code, mods, 0);
}
} // namespace

TEST(KnobSteps, AStepMovesAtLeastOneIntervalAndStopsAtTheEnds)
{
    struct Case
    {
        double value, delta, min, max, interval, expected;
    };
    const Case cases[] = {
        {3.7, 0.0, 0.0, 1.0, 0.1, 3.7},    // a zero step leaves even an out-of-range value alone
        {10.0, 1.0, 0.0, 10.0, 1.0, 10.0}, // at the maximum
        {0.0, -1.0, 0.0, 10.0, 1.0, 0.0},  // at the minimum
        {2.0, 0.1, 0.0, 10.0, 1.0, 3.0},   // a step smaller than half the interval still moves one
        {2.0, -0.1, 0.0, 10.0, 1.0, 1.0},  {2.0, 3.0, 0.0, 10.0, 1.0, 5.0},
        {2.3, 0.25, 0.0, 10.0, 0.0, 2.55}, // no grid: the plain sum
    };
    for (const auto& c : cases)
        EXPECT_NEAR(KnobSteps::stepValue(c.value, c.delta, c.min, c.max, c.interval), c.expected, 1e-9)
            << c.value << " by " << c.delta;
}

TEST(KnobSteps, ArrowKeysStepByTheKnobsRangeAndModifiers)
{
    const auto shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier,
               alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        // An `ownStep` of 0 leaves the step to the range: an up key moves 1 on 0..100 but 0.1 on
        // 0..5.
        double max, ownStep;
        juce::KeyPress press;
        bool handled;
        double moved;
    };
    // Shift makes a step ten times larger, also the knob's own: 5 becomes 50. Ctrl makes the
    // range's step finer, wins when held with shift, and leaves an own step of 5 as it is.
    const Case cases[] = {
        {100, 0, key(juce::KeyPress::upKey), true, 1},
        {100, 0, key(juce::KeyPress::upKey, shift), true, 10},
        {100, 0, key(juce::KeyPress::upKey, ctrl), true, 0.1},
        {100, 0, key(juce::KeyPress::upKey, juce::ModifierKeys(ctrl | shift)), true, 0.1},
        {100, 0, key(juce::KeyPress::rightKey, ctrl), false, 0},
        {100, 0, key(juce::KeyPress::upKey, alt), false, 0},
        {100, 0, key(juce::KeyPress::leftKey), true, -1},
        {5, 0, key(juce::KeyPress::upKey), true, 0.1},
        {100, 5, key(juce::KeyPress::upKey), true, 5},
        {100, 5, key(juce::KeyPress::upKey, ctrl), true, 5},
        {100, 5, key(juce::KeyPress::upKey, shift), true, 50},
        {100, 0, key('a'), false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.press.getTextDescription() + " on 0.." + juce::String(c.max));
        KnobSteps::SteppedSlider s;
        s.setRange(0.0, c.max);
        s.step = c.ownStep;
        // Starting halfway leaves room both ways: the largest move, 50 from 50, lands exactly on
        // the maximum and is not cut short.
        s.setValue(c.max / 2, juce::dontSendNotification);
        EXPECT_EQ(KnobSteps::handleKey(s, c.press), c.handled);
        EXPECT_NEAR(s.getValue() - c.max / 2, c.moved, 1e-9);
    }
    KnobSteps::SteppedSlider top;
    top.setRange(0.0, 100.0);
    top.setValue(100.0, juce::dontSendNotification);
    EXPECT_TRUE(KnobSteps::handleKey(top, key(juce::KeyPress::upKey)))
        << "handled also at the end of the range";
    EXPECT_EQ(top.getValue(), 100.0);
}

TEST(FormatParamNumber, TenthsAsARuleHundredthsWhenFinerWholeNumbersBare)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // A finer value overrides the requested decimals, so 2.25 at 1 keeps both digits, while 2.3 at
    // 2 gets no padding zero. A tiny negative that rounds to zero loses its minus sign.
    for (const Case c :
         {Case{2.25, 1, "2.25"}, Case{2.3, 2, "2.3"}, Case{5.0, 0, "5"}, Case{5.0, 1, "5.0"},
          Case{0.001, 0, "0"}, Case{-0.001, 1, "0.0"}, Case{-12.0, 0, "-12"}, Case{1234.56, 0, "1234.56"}})
        EXPECT_EQ(formatParamNumber(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
}

TEST(GraphFillGradient, RunsFromRedAtTheTopToADarkGreenAtTheBottom)
{
    const auto g = graphFillGradient(10.0f, 110.0f, 1.5f);
    EXPECT_FALSE(g.isRadial);
    EXPECT_EQ(g.point1.y, 10.0f);
    EXPECT_EQ(g.point2.y, 110.0f);
    EXPECT_EQ(g.point1.x, g.point2.x);
    EXPECT_EQ(g.getColourAtPosition(0.0), Theme::meterRed.withAlpha((juce::uint8) 255));
    const auto bottom = g.getColourAtPosition(1.0);
    // The cast drops the fraction, so the expected green is rounded down to a whole byte.
    EXPECT_EQ(bottom.getGreen(), (juce::uint8)(Theme::meterGreen.getGreen() * 0.5555556f));
    EXPECT_EQ(bottom.getAlpha(), 255) << "alpha above 1 is opaque";
    EXPECT_EQ(g.getNumColours(), 5);
    EXPECT_EQ(g.getColourAtPosition(0.26), Theme::meterYellow);
    // Zero opacity must reach every colour stop, as one left opaque would still tint the fill.
    const auto clear = graphFillGradient(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < clear.getNumColours(); ++i)
        EXPECT_EQ(clear.getColour(i).getAlpha(), 0);
}
