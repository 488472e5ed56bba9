/*
 * Paints two displays straight into memory images and checks pixels, so no window has to be shown.
 * Each test sets the component's size and public fields, calls render, and compares sampled pixels
 * with Theme colours through near. The meter test also sends a click and reads the fields back.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "player/ui/TransportLcd.h"
#include "support/Artefacts.h"
#include "support/MouseEvents.h"

namespace
{
template <typename Display> juce::Image render(Display& display)
{
    // Starts cleared to transparent, so a pixel that paint leaves alone reads as zero in each
    // channel.
    juce::Image image(juce::Image::ARGB, display.getWidth(), display.getHeight(), true);
    juce::Graphics g(image);
    display.paint(g);
    return image;
}

bool near(juce::Colour a, juce::Colour b)
{
    // Alpha is ignored. The channels are promoted to int before subtracting, so a negative
    // difference does not wrap.
    return std::abs(a.getRed() - b.getRed()) < 8 && std::abs(a.getGreen() - b.getGreen()) < 8 &&
           std::abs(a.getBlue() - b.getBlue()) < 8;
}
} // namespace

TEST(TransportLcd, TheProgressBarFillsToItsFractionAndNeverBeyondTheTrack)
{
    RecorderUi::TransportLcd lcd;
    lcd.setSize(420, 64);
    lcd.time = "1:23";
    lcd.detail = "of 3:00   left 1:37";
    lcd.title = "NOW PLAYING: Song 1";
    lcd.info = "REC: Master   WAV 24-bit";
    lcd.recording = true;
    const struct
    {
        // Out-of-range fractions must clamp: 1.7 still lights x = 405 but not x = 414, and -0.3
        // lights nothing.
        double progress;
        bool litAt100, litAt405;
    } cases[] = {{0.5, true, false}, {1.7, true, true}, {-0.3, false, false}};
    for (const auto& c : cases)
    {
        lcd.progress = c.progress;
        const auto image = render(lcd);
        if (c.progress == 0.5)
            saveArtefact(image, "player/transport-display");
        const int barY = 64 - 5;
        EXPECT_EQ(near(image.getPixelAt(100, barY), Theme::accentBlue), c.litAt100) << c.progress;
        EXPECT_EQ(near(image.getPixelAt(405, barY), Theme::accentBlue), c.litAt405) << c.progress;
        EXPECT_FALSE(near(image.getPixelAt(414, barY), Theme::accentBlue)) << "the track ends 10 px in";
    }
}

TEST(StereoMeter, AClickResetsOnlyTheHeldPeakAndAPeakAtZeroShowsRed)
{
    RecorderUi::StereoMeter meter;
    meter.setSize(40, 120);
    meter.leftDb = -30.0f;
    meter.rightDb = 0.0f;
    meter.heldDb = 0.0f;
    auto image = render(meter);
    saveArtefact(image, "player/media-meter");
    int redInNumber = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 40; ++x)
            redInNumber += image.getPixelAt(x, y).getRed() > 200 && image.getPixelAt(x, y).getGreen() < 100;
    EXPECT_GT(redInNumber, 5) << "0.0 dBFS held shows in red";

    // -30 dBFS lights 35 % of the 98-pixel bar, 0 dBFS all of it.
    auto litRows = [&](int x)
    {
        // Any colour other than meterDark counts as lit, so the scan keeps to the bar's own rows,
        // 18 to 115.
        int lit = 0;
        for (int y = 18; y < 116; ++y)
            lit += !near(image.getPixelAt(x, y), Theme::meterDark);
        return lit;
    };
    // 0.35 x 98 = 34.3, hence the tolerance of one row.
    EXPECT_NEAR(litRows(8), 34, 1);
    EXPECT_EQ(litRows(28), 98);

    meter.mouseDown(mouseEventOn(meter, {10.0f, 10.0f}));
    EXPECT_EQ(meter.heldDb, -100.0f);
    EXPECT_EQ(meter.leftDb, -30.0f);
    EXPECT_EQ(meter.rightDb, 0.0f);
}
