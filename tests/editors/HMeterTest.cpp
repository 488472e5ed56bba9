/*
 * Checks how a horizontal meter moves, reads and draws, by calling its tick by hand so that each
 * step of the motion can be counted. A tick pulls a reading from the source function, moves the
 * bar and the peak hold, and renews the text only on some ticks. The same class serves two modes:
 * gain reduction, fed with negative decibels and shown as 0 to 24 growing from the right, and
 * level, shown from -60 to +6 with a held peak.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/editors/HMeter.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"

#include <vector>

namespace
{
/** A meter fed from a value the test sets. */
struct Fixture
{
    // The source captures this, so the meter reads whatever value holds at the moment of a tick;
    // tests change the field and tick again.
    explicit Fixture(bool gainReduction, int width = 220, int height = 18)
        : meter(
              "COMP", "Compressor gain reduction", [this] { return value; }, gainReduction)
    {
        meter.setSize(width, height);
    }

    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            meter.tick();
    }

    // Declared before the meter because members are initialised in this order, and the meter is
    // constructed with a source that reads it.
    float value = 0.0f;
    HMeter meter;
};

/** Pixels of row y near the colour, each channel within 24. */
int countColumns(const juce::Image& image, int y, juce::Colour near)
{
    return countPixelsNear(image, {0, y, image.getWidth(), 1}, near, 24);
}
} // namespace

TEST(HMeter, AGainReductionThatStopsFallsBackOneDecibelPerTick)
{
    Fixture f(true);
    f.value = -10.0f;
    f.tick();
    EXPECT_FLOAT_EQ(f.meter.shownValue(), 10.0f);
    f.value = 0.0f;
    std::vector<float> shown;
    // From 10, tick i + 1 shows 9 - i: 9 first, 1 at index 8, 0 at index 9. The last two ticks
    // prove that it stays at zero.
    for (int i = 0; i < 12; ++i)
    {
        f.tick();
        shown.push_back(f.meter.shownValue());
    }
    EXPECT_FLOAT_EQ(shown[0], 9.0f);
    EXPECT_FLOAT_EQ(shown[8], 1.0f);
    EXPECT_FLOAT_EQ(shown[9], 0.0f) << "ten ticks to zero";
    EXPECT_FLOAT_EQ(shown[11], 0.0f);
    f.value = 30.0f; // a positive reading is no reduction
    f.tick();
    EXPECT_FLOAT_EQ(f.meter.shownValue(), 0.0f);
    // A rise takes effect in one tick, unlike the fall above.
    f.value = -40.0f;
    f.tick();
    EXPECT_FLOAT_EQ(f.meter.shownValue(), 24.0f) << "held at the end of the scale";
    EXPECT_EQ(f.meter.barWidth(), f.meter.barArea().getWidth());
}

TEST(HMeter, ALevelPeakHoldsForSixtyTicksThenSlidesNeverBelowTheBar)
{
    Fixture f(false);
    f.value = -3.0f;
    f.tick();
    f.value = -100.0f;
    for (int i = 0; i < 60; ++i)
    {
        f.tick();
        ASSERT_FLOAT_EQ(f.meter.peakHold(), -3.0f) << "tick " << i;
    }
    // The 61st tick after the peak is the first to slide, from -3 to -4; five more reach -9.
    f.tick();
    EXPECT_FLOAT_EQ(f.meter.peakHold(), -4.0f);
    f.tick(5);
    EXPECT_FLOAT_EQ(f.meter.peakHold(), -9.0f);
    // From -9 the floor of -60 is 51 ticks away, so 80 ticks cover the whole slide and some rest
    // at the bottom.
    for (int i = 0; i < 80; ++i)
    {
        f.tick();
        ASSERT_GE(f.meter.peakHold(), f.meter.shownValue());
    }
    EXPECT_FLOAT_EQ(f.meter.peakHold(), -60.0f);
    // The text is renewed every fourth tick, so four more ticks are sure to include a renewal at
    // the floor.
    f.tick(4);
    EXPECT_EQ(f.meter.shownText(), "-inf");
    EXPECT_EQ(f.meter.spokenValue(), "no signal");
    f.value = 12.0f;
    f.tick();
    EXPECT_FLOAT_EQ(f.meter.shownValue(), 6.0f) << "a level above +6 dB is held at the end";
}

TEST(HMeter, TheValueTextShowsOnTheFirstTickAndIsRenewedEveryFourthTick)
{
    // Guards against a renewal that waited for the count to equal 4 while it started at 8: no text ever.
    Fixture f(true);
    f.value = -6.0f;
    f.tick();
    EXPECT_EQ(f.meter.shownText(), "-6.0 dB");
    EXPECT_EQ(f.meter.spokenValue(), "6.0 decibels of gain reduction");

    std::vector<juce::String> texts;
    std::vector<int> bars;
    // The shown reduction now falls 5, 4, 3, 2, 1, 0, 0, 0. The text catches it on the fourth and
    // eighth of these ticks, hence -2.0 and then 0.0.
    f.value = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        f.tick();
        texts.push_back(f.meter.shownText());
        bars.push_back(f.meter.barWidth());
    }
    // Stops at index 5, where the bar reaches zero; after that neighbouring widths are equal.
    for (int i = 1; i < 6; ++i)
        EXPECT_NE(bars[(size_t) i], bars[(size_t) i - 1]) << "the bar moves on every tick";
    const std::vector<juce::String> expected{"-6.0 dB", "-6.0 dB", "-6.0 dB", "-2.0 dB",
                                             "-2.0 dB", "-2.0 dB", "-2.0 dB", "0.0 dB"};
    EXPECT_EQ(texts, expected);

    Fixture level(false);
    level.value = -12.34f;
    level.tick();
    EXPECT_EQ(level.meter.shownText(), "-12.3 dB");
    EXPECT_EQ(level.meter.spokenValue(), "-12.3 decibels peak");
}

TEST(HMeter, TheTextAndTheBarsAreDrawnWhereTheyBelong)
{
    Fixture gr(true), level(false);
    gr.value = -12.0f;
    level.value = -6.0f;
    gr.tick();
    level.tick();
    const auto grImage = gr.meter.createComponentSnapshot(gr.meter.getLocalBounds(), true, 1.0f);
    const auto levelImage = level.meter.createComponentSnapshot(level.meter.getLocalBounds(), true, 1.0f);
    saveArtefact(grImage, "editors/hmeter-gain-reduction");
    saveArtefact(levelImage, "editors/hmeter-level");

    // The amber bar ends at the right edge of the bar area: half the scale for 12 dB.
    const int length = gr.meter.barArea().getWidth();
    const int amber = countColumns(grImage, 9, juce::Colour(0xFFD89E3A));
    EXPECT_NEAR(amber, length / 2, 3);
    EXPECT_NE(countColumns(grImage, 9, juce::Colour(0xFFE0A844)), 0);
    // The bar area starts at x = 36, so its last column is 35 + length; this samples two pixels
    // inside it.
    const auto rightEnd = grImage.getPixelAt(35 + length - 2, 9);
    EXPECT_GT(rightEnd.getRed(), 150) << "the reduction grows from the right";
    const auto leftEnd = grImage.getPixelAt(40, 9);
    EXPECT_LT(leftEnd.getRed(), 40);

    // The level bar starts green at the left, with the white peak tick at its end.
    const auto start = levelImage.getPixelAt(40, 9);
    EXPECT_GT(start.getGreen(), start.getRed() + 40);
    // The tick position counts from the left of the bar area, so the area's x of 36 is added.
    EXPECT_EQ(levelImage.getPixelAt(36 + level.meter.peakTickPosition(), 9), juce::Colours::white);

    // The value text is drawn in the value box, bright on the background.
    for (const auto* image : {&grImage, &levelImage})
    {
        int bright = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = image->getWidth() - 50; x < image->getWidth(); ++x)
                bright += image->getPixelAt(x, y).getPerceivedBrightness() > 0.7f ? 1 : 0;
        EXPECT_GT(bright, 15);
    }
}

TEST(HMeter, ANarrowMeterKeepsATenPixelBarAndAnEightPixelFill)
{
    Fixture f(true, 100, 18);
    EXPECT_EQ(f.meter.barArea(), juce::Rectangle<int>(36, 3, 10, 12));
    f.value = -24.0f;
    f.tick();
    EXPECT_EQ(f.meter.barWidth(), 10);
    const auto image = f.meter.createComponentSnapshot(f.meter.getLocalBounds(), true, 1.0f);
    int lit = 0;
    for (int x = 36; x < 46; ++x)
        lit += image.getPixelAt(x, 9).getRed() > 150 ? 1 : 0;
    // The full reduction has a bar width of 10, but the lit fill is two pixels narrower.
    EXPECT_EQ(lit, 8);
}

TEST(HMeter, ItReadsAsAProgressBarWithItsNameAndDescription)
{
    Fixture f(false);
    EXPECT_EQ(f.meter.getTitle(), "COMP");
    EXPECT_EQ(f.meter.getDescription(), "Compressor gain reduction");
    EXPECT_EQ(f.meter.getTooltip(), "COMP: Compressor gain reduction");
    f.value = -20.0f;
    f.tick();
    // The handler is created directly because getAccessibilityHandler returns null for a component
    // that is in no window.
    const auto owned = f.meter.createAccessibilityHandler();
    auto* handler = owned.get();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::progressBar);
    ASSERT_NE(handler->getValueInterface(), nullptr);
    EXPECT_TRUE(handler->getValueInterface()->isReadOnly());
    EXPECT_DOUBLE_EQ(handler->getValueInterface()->getCurrentValue(), -20.0);
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), "-20.0 decibels peak");
    EXPECT_DOUBLE_EQ(handler->getValueInterface()->getRange().getMinimumValue(), -60.0);
}

// Guards against a level meter that opened full and sank for two seconds, and a resting gain-reduction
// meter that read "-0.0 dB".
TEST(HMeter, ALevelMeterStartsEmptyAndNoReductionReadsWithoutAMinus)
{
    HMeter level(
        "OUT", "Output level", [] { return -100.0f; }, false);
    level.setSize(300, 17);
    EXPECT_FLOAT_EQ(level.shownValue(), -60.0f);
    level.tick();
    EXPECT_EQ(level.barWidth(), 0);

    // At one decimal -0.02 rounds to zero, where plain formatting would keep the sign.
    float reduction = -0.02f;
    HMeter comp(
        "COMP", "Compressor gain reduction", [&] { return reduction; }, true);
    comp.setSize(300, 17);
    comp.tick();
    EXPECT_EQ(comp.valueText(), "0.0 dB");
    reduction = -6.0f;
    comp.tick();
    // valueText follows the current value at once: this is only the second tick, before shownText
    // would be renewed.
    EXPECT_EQ(comp.valueText(), "-6.0 dB");
}
