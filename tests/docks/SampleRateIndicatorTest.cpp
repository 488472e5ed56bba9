// The status bar's sample-rate indicator: the rate written as kilohertz, the half-hertz threshold,
// what a screen reader hears, how it looks with and without a device, and its click.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "docks/SampleRateIndicator.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MouseEvents.h"

TEST(SampleRateIndicator, RatesReadAsKilohertzWithDecimalsOnlyWhereTheyTellSomething)
{
    struct Case
    {
        double rate;
        const char* text;
    };
    // The table pins down the uneven cases. 48000 reads 48 but 192000 keeps its decimal as 192.0;
    // 22050 is 22.05 and rounds up to 22.1; 48000.6 shortens to 48.0 while 47999.8 keeps four
    // decimals.
    const Case cases[] = {
        {48000.0, "48 kHz"},     {44100.0, "44.1 kHz"},   {96000.0, "96 kHz"},     {88200.0, "88.2 kHz"},
        {176400.0, "176.4 kHz"}, {192000.0, "192.0 kHz"}, {100000.0, "100.0 kHz"}, {47999.8, "47.9998 kHz"},
        {48000.6, "48.0 kHz"},   {22050.0, "22.1 kHz"},   {8000.0, "8 kHz"},
    };
    for (const auto& c : cases)
    {
        // A new indicator for each rate, so the half-hertz threshold never compares a case with
        // the one before it.
        SampleRateIndicator indicator;
        indicator.setSampleRate(c.rate);
        EXPECT_EQ(indicator.getText(), c.text) << c.rate;
    }
}

TEST(SampleRateIndicator, AChangeOfHalfAHertzOrLessIsIgnored)
{
    SampleRateIndicator indicator;
    EXPECT_EQ(indicator.getText(), "--- kHz");
    EXPECT_EQ(indicator.getDescription(), "") << "no description before the first rate";
    indicator.setSampleRate(48000.0);
    EXPECT_EQ(indicator.getTitle(), "Sample rate");
    // The spoken text keeps one decimal even where the label reads plain 48 kHz.
    EXPECT_EQ(indicator.getDescription(), "48.0 kilohertz. Click to change.");

    indicator.setSampleRate(48000.4);
    EXPECT_EQ(indicator.getSampleRate(), 48000.0);
    // The difference is taken from the last accepted rate: 48000.6 is 0.6 above 48000.0 and goes
    // in. Had 48000.4 been stored, the step would be 0.2 and ignored.
    indicator.setSampleRate(48000.6);
    EXPECT_EQ(indicator.getSampleRate(), 48000.6);
    EXPECT_EQ(indicator.getText(), "48.0 kHz");
    EXPECT_TRUE(indicator.getDescription().startsWith("48.0 "));

    // A rate of 0 stands for no device. The label returns to its starting dashes, but the
    // description now says why.
    indicator.setSampleRate(0.0);
    EXPECT_EQ(indicator.getText(), "--- kHz");
    EXPECT_EQ(indicator.getDescription(), "No audio device");
}

TEST(SampleRateIndicator, TheRateIsBrightAndNoDeviceIsDim)
{
    SampleRateIndicator indicator;
    indicator.setSize(54, 24);
    indicator.setSampleRate(44100.0);
    auto image = indicator.createComponentSnapshot(indicator.getLocalBounds(), true, 1.0f);
    saveArtefact(image, "docks/sample-rate-44k1");
    // The counted area is the 54 by 24 indicator less 4 px on each side. Smoothed glyph edges
    // blend into the background, hence a colour tolerance of 40 and a minimum count instead of an
    // exact one.
    EXPECT_GT(countPixelsNear(image, {4, 4, 46, 16}, Theme::textBright, 40), 10);
    EXPECT_TRUE(coloursNear(image.getPixelAt(2, 12), Theme::topbarBg, 4));

    indicator.setSampleRate(0.0);
    image = indicator.createComponentSnapshot(indicator.getLocalBounds(), true, 1.0f);
    saveArtefact(image, "docks/sample-rate-none");
    EXPECT_EQ(countPixelsNear(image, {4, 4, 46, 16}, Theme::textBright, 40), 0);
    EXPECT_GT(countPixelsNear(image, {4, 4, 46, 16}, Theme::textDim, 40), 5);
}

TEST(SampleRateIndicator, APressWithAnyButtonRunsTheHook)
{
    SampleRateIndicator indicator;
    indicator.setSize(54, 24);
    indicator.mouseDown(mouseEventOn(indicator, {10.0f, 10.0f})); // no hook: nothing happens
    int clicks = 0;
    indicator.onClick = [&clicks] { ++clicks; };
    indicator.mouseDown(mouseEventOn(indicator, {10.0f, 10.0f}));
    indicator.mouseDown(mouseEventOn(indicator, {10.0f, 10.0f}, juce::ModifierKeys::rightButtonModifier));
    // Three presses were made, but the first came before the hook was set.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(indicator.getMouseCursor(), juce::MouseCursor::PointingHandCursor);
}
