/*
 * Checks the eight EQ nodes, the texts of their values and the entry box for a node's frequency
 * and gain. The node-to-index functions are held against the parameter names of a real effect, so
 * a parameter that moves or is renamed shows up here. Parsing is tried alone first, then through
 * the box, whose callback is the one way its result gets out.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/EqNodes.h"
#include "effects/framework/ui/NodeEntryBox.h"

#include <cmath>

TEST(EqNodes, NodeIndicesNameTheEqParameters)
{
    auto eq = createEffect(3);
    ASSERT_NE(eq, nullptr);
    for (int node = 0; node <= 7; ++node)
    {
        const auto label = eqNodeLabel(node);
        // Nodes 0 and 7 are the two filters and have a fixed prefix; nodes 1 to 6 are bands and
        // take theirs from the label.
        const juce::String prefix = node == 0 ? "HP" : node == 7 ? "LP" : "B" + label;
        EXPECT_EQ(juce::String(eq->paramInfo(eqOnIndex(node)).name), prefix + " On") << node;
        EXPECT_EQ(juce::String(eq->paramInfo(eqFreqIndex(node)).name), prefix + " Freq") << node;
        if (node >= 1 && node <= 6)
        {
            EXPECT_EQ(juce::String(eq->paramInfo(eqGainIndex(node)).name), prefix + " Gain") << node;
            EXPECT_EQ(juce::String(eq->paramInfo(eqQIndex(node)).name), prefix + " Q") << node;
            EXPECT_EQ(juce::String(eq->paramInfo(eqShapeIndex(node)).name), prefix + " Shape") << node;
        }
        else
        {
            // For a filter these three give -1, which is no parameter index, so callers must test
            // for it before they look a parameter up.
            EXPECT_EQ(eqGainIndex(node), -1);
            EXPECT_EQ(eqQIndex(node), -1);
            EXPECT_EQ(eqShapeIndex(node), -1);
        }
    }
    EXPECT_EQ(eqNodeColour(0), eqNodeColour(7));
}

TEST(EqNodes, ValueTexts)
{
    struct Case
    {
        int index;
        double value;
        const char* text;
    };
    // The unit follows the unrounded value: 999.6 stays in Hz though it reads 1000, and 1000.0
    // turns to kHz. A gain gets its plus sign after rounding, so 0.05 reads +0.1 but 0.04 a plain
    // 0.0. The slope takes 3.4 and even -1.0 without failing.
    const Case cases[] = {{1, 999.6, "1000 Hz"}, {7, 1000.0, "1.00 kHz"}, {32, 10000.0, "10.0 kHz"},
                          {2, 3.4, "48 dB/oct"}, {5, -1.0, "12 dB/oct"},  {8, 0.05, "+0.1 dB"},
                          {22, 0.04, "0.0 dB"},  {33, -3.0, "-3.0 dB"},   {9, 0.707, "0.71"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatEqParamValue(c.index, c.value), c.text) << c.index << " " << c.value;
    EXPECT_EQ(eqBandTypeText(1), "LOW SHELF");
    EXPECT_EQ(eqBandTypeText(2), "HIGH SHELF");
    EXPECT_EQ(eqBandTypeText(7), "BELL");
}

TEST(NodeEntryBox, ReadsKiloSuffixOnlyAtTheEnd)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // A comma counts as the decimal point, and spaces around the text are ignored. In "2.5 kHz"
    // the k is not the last letter, so the number stays 2.5.
    const Case cases[] = {{"2.5k", true, 2500.0}, {" 2,5K ", true, 2500.0}, {"2.5 kHz", true, 2.5},
                          {"-3 dB", true, -3.0},  {"", false, 0.0},         {"k", false, 0.0}};
    for (const auto& c : cases)
    {
        double v = 0.0;
        EXPECT_EQ(NodeEntryBox::readNumber(c.text, v), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(NodeEntryBox, DonePassesSentinelsForWhatCannotBeRead)
{
    double gotFreq = 0.0, gotGain = 0.0;
    int calls = 0;
    auto done = [&](double f, double g)
    {
        ++calls;
        gotFreq = f;
        gotGain = g;
    };

    NodeEntryBox band(1000.0, true, -2.999, done);
    EXPECT_EQ(band.getWidth(), 200);
    EXPECT_EQ(band.gainEntryField().getText(), "-3.0");
    // An empty gain arrives as NaN, since every real number, 0 included, could be a gain; the
    // frequency still gets through.
    band.gainEntryField().setText("");
    band.frequencyField().setText("2.5k");
    band.finish(true);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(gotFreq, 2500.0);
    EXPECT_TRUE(std::isnan(gotGain));

    NodeEntryBox filter(30.4, false, 0.0, done);
    EXPECT_EQ(filter.getWidth(), 110);
    EXPECT_EQ(filter.frequencyField().getText(), "30");
    filter.frequencyField().setText("fast");
    filter.finish(true);
    EXPECT_EQ(gotFreq, -1.0);
    EXPECT_TRUE(std::isnan(gotGain));
    // The box has already reported, so a second finish adds no call: one from each box makes two.
    filter.finish(false);
    EXPECT_EQ(calls, 2);

    NodeEntryBox finer(100.0, true, 1.234, done);
    EXPECT_EQ(finer.gainEntryField().getText(), "1.23");
}
