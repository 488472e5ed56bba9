/*
 * Checks a bank of knobs against a small effect described by a table. A knob move is written to
 * the effect within the parameter's range, and a refresh carries the effect's values, texts and
 * gate state back to the controls. Cells are numbered in the order they were added, not by
 * parameter, so cell 0 can stand for parameter 2.
 */
#include <gtest/gtest.h>

#include "effects/editors/KnobBank.h"
#include "support/TableEffect.h"

namespace
{
// Depth is gated by parameter 0: it is active while Mode equals 1, so at Mode 0 its knob is
// locked. Gain names no gate.
TableEffect gatedEffect()
{
    return TableEffect(
        1, "Test",
        {{.name = "Mode", .max = 1, .step = 1, .choices = "Off|On"},
         {.name = "Depth", .max = 100, .unit = "%", .step = 1, .enableParam = 0, .enableValue = 1},
         {.name = "Gain", .min = -12, .max = 12, .unit = "dB", .decimals = 1}});
}
} // namespace

TEST(KnobBank, KnobsWriteClampedValuesAndTheirLabelsReadLikeTheKnob)
{
    auto fx = gatedEffect();
    juce::Component parent;
    KnobBank bank(fx, parent);
    bank.valueText = [](int index, double v) { return "#" + juce::String(index) + " " + juce::String(v, 1); };
    int changed = -1;
    bank.onChange = [&](int index) { changed = index; };
    bank.add(2, {10, 20, 62, 71});
    auto& cell = bank.cell(0);
    EXPECT_EQ(cell.knob.getParentComponent(), &parent);
    // The 44 pixel knob is centred in the 62 wide area: 10 + (62 - 44) / 2 = 19. Downwards, 44 + 2
    // + 13 + 12 uses up the height of 71.
    EXPECT_EQ(cell.knob.getBounds(), juce::Rectangle<int>(19, 20, 44, 44));
    EXPECT_EQ(cell.valueLabel.getBounds(), juce::Rectangle<int>(10, 66, 62, 13));
    EXPECT_EQ(cell.nameLabel.getBounds(), juce::Rectangle<int>(10, 79, 62, 12));
    EXPECT_EQ(cell.nameLabel.getText(), "GAIN");
    EXPECT_EQ(cell.knob.getTitle(), "Gain");
    EXPECT_FALSE(cell.valueLabel.isAccessible());

    // 3.5 comes last because the label checks after the loop read the value it leaves behind.
    for (const auto [set, stored] : {std::pair{30.0, 12.0f}, std::pair{-40.0, -12.0f}, std::pair{3.5, 3.5f}})
    {
        cell.knob.setValue(set, juce::sendNotificationSync);
        EXPECT_EQ(fx.getParam(2), stored) << set;
    }
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(cell.valueLabel.getText(), "#2 3.5");
    EXPECT_EQ(cell.knob.getTextFromValue(3.5), cell.valueLabel.getText());
}

TEST(KnobBank, AGatedKnobDimsAndLocksUntilItsGateOpens)
{
    auto fx = gatedEffect();
    juce::Component parent;
    KnobBank bank(fx, parent);
    bank.add(1, {0, 0, 62, 71});
    bank.add(2, {0, 0, 62, 30});
    // The area is 30 high and the knob 44, so the shortage is 14 and the knob starts at 0 - 7.
    // Nothing is left for the labels.
    EXPECT_EQ(bank.cell(1).knob.getY(), -7) << "a short area moves the knob up by half the shortage";
    EXPECT_EQ(bank.cell(1).valueLabel.getHeight(), 0);
    EXPECT_EQ(bank.cell(1).nameLabel.getHeight(), 0);

    fx.setParam(1, 40.0f);
    bank.refreshValues();
    EXPECT_FALSE(bank.cell(0).knob.isEnabled());
    EXPECT_FLOAT_EQ(bank.cell(0).nameLabel.getAlpha(), 0.4f);
    EXPECT_EQ(bank.cell(0).knob.getValue(), 40.0);
    EXPECT_EQ(bank.cell(0).valueLabel.getText(), "40 %");
    EXPECT_TRUE(bank.cell(1).knob.isEnabled()) << "an ungated parameter is always active";

    fx.setParam(0, 1.0f);
    bank.refreshValues();
    EXPECT_TRUE(bank.cell(0).knob.isEnabled());
    EXPECT_FLOAT_EQ(bank.cell(0).knob.getAlpha(), 1.0f);
}
