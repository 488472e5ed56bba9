/*
 * Checks an output level meter by calling timerCallback() directly, so each call stands for one
 * tick. Most tests store linear peaks in the effect's left and right holds, tick the meter, then
 * read its state, its description or a rendered snapshot. A stored peak has no effect on the
 * meter's state until the next tick.
 */
#include <gtest/gtest.h>

#include "effects/framework/ui/OutLevelMeter.h"
#include "support/MouseEvents.h"
#include "support/TableEffect.h"

#include <cmath>

namespace
{
// Turns decibels into the linear amplitude the holds expect: -6 dB gives about 0.501, -12 dB about
// 0.251.
float linear(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// Each channel may differ by at most 2 levels and the pixel must be fully opaque, so
// half-transparent edges never count.
bool anyPixelNear(const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - colour.getRed()) < 3 &&
                std::abs(p.getGreen() - colour.getGreen()) < 3 &&
                std::abs(p.getBlue() - colour.getBlue()) < 3 && p.getAlpha() == 255)
                return true;
        }
    return false;
}
} // namespace

TEST(OutLevelMeter, SilenceReadsMinusInfinity)
{
    TableEffect effect(1, "Test", {});
    OutLevelMeter meter(effect);
    meter.timerCallback();
    EXPECT_EQ(meter.state().peakText, "-inf");
    EXPECT_EQ(meter.state().levelDb[0], -100.0f);
    EXPECT_EQ(meter.getDescription(), "Peak minus infinity. Click to reset.");
}

TEST(OutLevelMeter, BarsJumpUpAndFallOneAndAHalfDecibelsPerTick)
{
    TableEffect effect(1, "Test", {});
    OutLevelMeter meter(effect);
    effect.outPeakHoldLeft.store(linear(-6.0f));
    effect.outPeakHoldRight.store(linear(-12.0f));
    meter.timerCallback();
    EXPECT_NEAR(meter.state().levelDb[0], -6.0f, 1e-3f);
    EXPECT_NEAR(meter.state().levelDb[1], -12.0f, 1e-3f);
    EXPECT_EQ(effect.outPeakHoldLeft.load(), 0.0f) << "the tick takes the held peak";
    EXPECT_EQ(meter.state().peakText, "-6.0");
    EXPECT_EQ(meter.getDescription(), "Peak -6.0 dB. Click to reset.");

    // The first tick emptied the hold, so these ticks see no new peak and the bars fall: after the
    // tenth the left one stands at -6 - 15 = -21 dB.
    for (int tick = 1; tick <= 10; ++tick)
    {
        meter.timerCallback();
        EXPECT_NEAR(meter.state().levelDb[0], -6.0f - 1.5f * tick, 1e-3f);
    }
    EXPECT_EQ(meter.state().peakText, "-6.0") << "the readout holds";
    // From -21 dB the floor is 79 dB away, reached after 53 ticks; the rest check that the bar
    // stops at exactly -100.
    for (int tick = 0; tick < 100; ++tick)
        meter.timerCallback();
    EXPECT_EQ(meter.state().levelDb[0], -100.0f);
}

TEST(OutLevelMeter, ReadoutTextAtTheEdges)
{
    struct Case
    {
        float db;
        const char* text;
    };
    // -60 dB still reads as minus infinity; -59.9 is the first value shown as a number.
    const Case cases[] = {{-60.0f, "-inf"}, {-59.9f, "-59.9"}, {0.4f, "0.4"}, {-100.0f, "-inf"}};
    for (const auto& c : cases)
        EXPECT_EQ(OutputMeterState::peakTextFor(c.db), c.text) << c.db;
    EXPECT_EQ(OutputMeterState::peakToDb(1e-5f), -100.0f);
    EXPECT_NEAR(OutputMeterState::peakToDb(1.0f), 0.0f, 1e-6f);
}

TEST(OutLevelMeter, ClickInTheTopAreaResetsThePeak)
{
    TableEffect effect(1, "Test", {});
    OutLevelMeter meter(effect);
    meter.setBounds(0, 0, 64, 200);
    // Row 36 comes first and must leave the reading alone; row 35 is the last that resets. A peak
    // of 0.5 is -6.02 dB, shown as "-6.0".
    for (int y : {36, 35})
    {
        effect.outPeakHoldLeft.store(0.5f);
        meter.timerCallback();
        meter.mouseDown(mouseEventOn(meter, {10.0f, (float) y}));
        EXPECT_EQ(meter.state().peakText, y <= 35 ? "-inf" : "-6.0") << y;
    }
}

TEST(OutLevelMeter, ClipTurnsTheReadoutRedAndTinyMetersDrawNoBars)
{
    TableEffect effect(1, "Test", {});
    OutLevelMeter meter(effect);
    meter.setBounds(0, 0, 64, 200);
    const juce::Colour clipRed(0xffff2a2a);

    // -0.1 dB is about 0.989, just short of the full scale that turns the readout red.
    effect.outPeakHoldLeft.store(linear(-0.1f));
    meter.timerCallback();
    EXPECT_FALSE(anyPixelNear(meter.createComponentSnapshot(meter.getLocalBounds()), clipRed));
    effect.outPeakHoldLeft.store(1.0f);
    meter.timerCallback();
    EXPECT_TRUE(anyPixelNear(meter.createComponentSnapshot(meter.getLocalBounds()), clipRed));

    // Below 17 px of height only the section box is drawn: the dark bar wells never appear.
    meter.setBounds(0, 0, 64, 16);
    EXPECT_FALSE(
        anyPixelNear(meter.createComponentSnapshot(meter.getLocalBounds()), juce::Colour(0xff101014)));
    // Growing the meter again proves that the well colour can be found, which gives the check at
    // 16 px its meaning.
    meter.setBounds(0, 0, 64, 200);
    EXPECT_TRUE(
        anyPixelNear(meter.createComponentSnapshot(meter.getLocalBounds()), juce::Colour(0xff101014)));
}
