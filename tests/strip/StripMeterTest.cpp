// The strip meter drawn on the fader's own taper, measured on rendered overlays.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "strip/StripControls.h"
#include "strip/StripMeter.h"
#include "support/ColourMatch.h"
#include "support/StripLayoutGuard.h"
#include "support/ThemeGuard.h"

namespace
{
/** Rows from the bottom of the bar column that are not the empty background. */
int filledRows(const juce::Image& image, int x, int top, int bottom)
{
    int rows = 0;
    for (int y = bottom - 1; y >= top; --y)
    {
        if (image.getPixelAt(x, y).getAlpha() == 0)
            break;
        ++rows;
    }
    return rows;
}

juce::Image renderOverlay(ChannelStrip::MeterOverlay& overlay)
{
    juce::Image image(juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
    juce::Graphics g(image);
    overlay.paint(g);
    return image;
}
} // namespace

TEST(StripMeter, BarsFollowTheFaderTaperWithZeroDecibelsAtTheTop)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    StripInArea rig(mixer, ChannelType::audio);
    auto& strip = rig.strip;
    auto& overlay = strip.meterOverlay();
    ASSERT_GT(overlay.getHeight(), 100);
    const int barTop = 14 + 4, barHeight = overlay.getHeight() - 14 - 8, barBottom = barTop + barHeight;

    // The fader's own pixel positions say where a level belongs: 0 dB at the top, -96 dB at the bottom.
    const double floorY = strip.faderValueY(-96.0), zeroY = strip.faderValueY(0.0);
    // The fader's positions are whole pixels and so are the bar's rows: one pixel on each side.
    const double tolerance = 1.0 + barHeight / (floorY - zeroY);
    for (const double level : {-3.0, -12.0, -20.0, -40.0, 0.0, -96.0})
    {
        SCOPED_TRACE(level);
        strip.meterLevelDb = {(float) level, -100.0f};
        const auto image = renderOverlay(overlay);
        const double onFader = (floorY - strip.faderValueY(level)) / (floorY - zeroY);
        EXPECT_NEAR(filledRows(image, 4, barTop, barBottom), barHeight * onFader, tolerance);
        EXPECT_EQ(filledRows(image, overlay.getWidth() - 4, barTop, barBottom), 0) << "right channel silent";
    }
    strip.meterLevelDb = {-3.0f, -3.0f};
    const auto image = renderOverlay(overlay);
    EXPECT_NEAR(filledRows(image, overlay.getWidth() - 4, barTop, barBottom), 0.875 * barHeight, 1.0);
    strip.meterLevelDb = {6.0f, -200.0f};
    const auto loud = renderOverlay(overlay);
    EXPECT_EQ(filledRows(loud, 4, barTop, barBottom), barHeight) << "above 0 dB the bar is full";
}

TEST(StripMeter, ColoursBelongToHeightsAndThePeakTurnsRedAtZero)
{
    MixerStrips mixer;
    ThemeGuard themes;
    StripLayoutGuard layout{mixer};
    StripInArea rig(mixer, ChannelType::audio);
    auto& strip = rig.strip;
    auto& overlay = strip.meterOverlay();
    const int barTop = 18, barHeight = overlay.getHeight() - 22, barBottom = barTop + barHeight;

    strip.meterLevelDb = {0.0f, 0.0f};
    strip.peakHoldDb = 0.0f;
    strip.meterPeakText = "0.0";
    auto image = renderOverlay(overlay);
    EXPECT_TRUE(coloursNear(image.getPixelAt(4, barTop + 2), Theme::meterRed, 6)) << "the top is red";
    EXPECT_TRUE(coloursNear(image.getPixelAt(4, barBottom - 1), Theme::meterGreen, 6))
        << "the bottom is green";
    EXPECT_TRUE(coloursNear(image.getPixelAt(4, barTop + (int) (0.3 * barHeight)), Theme::meterYellow, 12));
    auto countNear = [](const juce::Image& img, juce::Colour c)
    {
        int n = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < img.getWidth(); ++x)
                n += coloursNear(img.getPixelAt(x, y), c, 40) ? 1 : 0;
        return n;
    };
    EXPECT_GT(countNear(image, juce::Colour(0xffff2a2au)), 5) << "a peak at 0 dB is red";

    // A quiet bar shows only green: colours stay with their heights.
    strip.meterLevelDb = {-40.0f, -40.0f};
    strip.peakHoldDb = -0.1f;
    strip.meterPeakText = "-0.1";
    image = renderOverlay(overlay);
    const int filled = filledRows(image, 4, barTop, barBottom);
    EXPECT_TRUE(coloursNear(image.getPixelAt(4, barBottom - filled), Theme::meterGreen, 40));
    EXPECT_EQ(countNear(image, juce::Colour(0xffff2a2au)), 0);
    EXPECT_GT(countNear(image, Theme::textBright), 5);

    // After a reset the peak row reads "-inf"; a thin overlay draws the text only.
    strip.peakHoldDb = -100.0f;
    strip.meterPeakText = "-inf";
    strip.meterLevelDb = {0.0f, 0.0f};
    overlay.setSize(7, overlay.getHeight());
    image = renderOverlay(overlay);
    int barPixels = 0;
    for (int y = barTop; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            barPixels += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_EQ(barPixels, 0);
}
