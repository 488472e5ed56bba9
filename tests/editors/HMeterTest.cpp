#include <gtest/gtest.h>

#include "effects/editors/HMeter.h"

#include <vector>

TEST(HMeter, GainReductionFallsADecibelATickAndTheTextChangesEveryFourthTick)
{
    float value = -10.0f;
    HMeter meter(
        "COMP", "Compressor gain reduction", [&] { return value; }, true);
    meter.setSize(688, 17);
    EXPECT_EQ(meter.getTooltip(), "COMP: Compressor gain reduction");
    meter.tick();
    EXPECT_FLOAT_EQ(meter.shownValue(), 10.0f);
    EXPECT_EQ(meter.valueText(), "-10.0 dB");
    EXPECT_EQ(meter.barWidth(), juce::roundToInt(10.0f / 24.0f * 596.0f));
    value = 0.0f;
    std::vector<juce::String> texts;
    for (int i = 0; i < 10; ++i)
    {
        meter.tick();
        texts.push_back(meter.valueText());
    }
    EXPECT_FLOAT_EQ(meter.shownValue(), 0.0f);
    EXPECT_EQ(texts[2], "-10.0 dB"); // still the first text three ticks on
    EXPECT_EQ(texts[3], "-6.0 dB");
    EXPECT_EQ(texts[7], "-2.0 dB");
    meter.tick();
    meter.tick();
    EXPECT_EQ(meter.valueText(), "0.0 dB") << "no reduction reads without a minus";
}

TEST(HMeter, APeakHoldsSixtyTicksThenSlidesDownNeverBelowTheBar)
{
    float value = -3.0f;
    HMeter meter(
        "OUT", "Output level", [&] { return value; }, false);
    meter.setSize(100, 17);
    EXPECT_EQ(meter.barArea(), juce::Rectangle<int>(36, 3, 10, 11));
    meter.tick();
    value = -100.0f;
    for (int i = 0; i < 60; ++i)
        meter.tick();
    EXPECT_FLOAT_EQ(meter.peakHold(), -3.0f);
    meter.tick();
    EXPECT_FLOAT_EQ(meter.peakHold(), -4.0f);
    for (int i = 0; i < 200; ++i)
    {
        meter.tick();
        EXPECT_GE(meter.peakHold(), meter.shownValue());
    }
    EXPECT_EQ(meter.valueText(), "-inf");
    EXPECT_EQ(meter.spokenValue(), "no signal");
}
