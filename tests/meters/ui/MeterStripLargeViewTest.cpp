#include <gtest/gtest.h>

#include "effects/time-pitch-colour/MeterSuite.h"
#include "meters/ui/MeterStripLargeView.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/Signals.h"
#include "support/X11Support.h"

#include <cmath>

using MeterStripUi::LargeView;

namespace
{
/** A large view on the desktop (it analyses only while showing) fed by a suite of the test's own. */
struct ShownView
{
    explicit ShownView(int w = 600, int h = 400)
    {
        // A fresh display lacks the window-manager atoms the framework sets: their errors are harmless.
        X11Support::tolerateXErrors();
        suite.prepare(48000.0, 1600);
        view.setBounds(30, 30, w, h);
        view.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        view.setVisible(true);
    }
    ~ShownView() { view.removeFromDesktop(); }

    /** One 33 ms tick's worth of a tone (amplitude 0 for silence) into the suite, then the view's tick. */
    void tick(double frequency, float amplitude)
    {
        std::vector<float> l(1600);
        for (auto& v : l)
        {
            v = amplitude * (float) std::sin(phase);
            phase = std::fmod(phase + 2.0 * juce::MathConstants<double>::pi * frequency / 48000.0,
                              2.0 * juce::MathConstants<double>::pi);
        }
        std::vector<float> r(l);
        suite.run(l.data(), r.data(), nullptr, nullptr, 1600);
        view.timerCallback();
    }

    int bandOf(double frequency) const
    {
        return (int) (std::log(frequency / 20.0) / std::log(1000.0) * 320.0);
    }

    double phase = 0.0;
    MeterSuite suite;
    LargeView view{[this] { return &suite; }};
};
} // namespace

TEST(MeterStripLargeView, ShowsTheGrabAndBothHalvesFrom90PixelsToShare)
{
    LargeView view({});
    // Height to share = h - 8 (content) - 8 - 16 (key) - 13 (hint row).
    view.setSize(400, 89 + 45);
    EXPECT_FALSE(view.splitGrab.isVisible());
    EXPECT_TRUE(view.spectrogramArea.isEmpty());
    EXPECT_EQ(view.spectrumArea.getHeight(), 89 - 16) << "everything above the spectrogram key at the bottom";
    view.setSize(400, 90 + 45);
    EXPECT_TRUE(view.splitGrab.isVisible());
    EXPECT_FALSE(view.spectrogramArea.isEmpty());
    EXPECT_FALSE(view.spectrumArea.isEmpty());
}

TEST(MeterStripLargeView, KeepsTheSplitWithinItsLimitsAndResetsItWithADoubleClick)
{
    LargeView view({});
    view.setSplit(0.9f);
    EXPECT_FLOAT_EQ(view.splitFraction, 0.85f);
    view.setSplit(0.1f);
    EXPECT_FLOAT_EQ(view.splitFraction, 0.15f);
    // splitSpan 100: the share to split is 124 px.
    view.setSize(400, 124 + 45);
    EXPECT_FLOAT_EQ(view.splitSpan, 100.0f);
    EXPECT_EQ(view.spectrumArea.getHeight(), 30.0f) << "the minimum";
    view.setSplit(0.85f);
    EXPECT_EQ(view.spectrumArea.getHeight(), 70.0f) << "span - 30";
    float reported = -1.0f;
    view.onSplitChanged = [&](float f) { reported = f; };
    view.splitGrab.mouseDoubleClick(
        mouseEventOn(view.splitGrab, {2.0f, 2.0f}, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ(reported, 0.45f);
}

TEST(MeterStripLargeView, FoldingAHalfByItsKeyReportsBothStates)
{
    LargeView view({});
    view.setSize(500, 300);
    bool spectrum = false, spectrogram = false;
    view.onFoldChanged = [&](bool a, bool b)
    {
        spectrum = a;
        spectrogram = b;
    };
    view.spectrumKey.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return spectrum; }));
    EXPECT_FALSE(spectrogram);
    EXPECT_TRUE(view.spectrumArea.isEmpty());
    EXPECT_EQ(view.spectrogramKey.getY(), view.spectrumKey.getBottom()) << "right under the spectrum key";
    EXPECT_EQ(view.spectrumKey.getTitle(), "SPECTRUM ANALYZER, folded");
}

TEST(MeterStripLargeView, ColoursTheSpectrogramFromBlackToTheLastStop)
{
    EXPECT_EQ(LargeView::spectrogramColour(-96.0f), juce::Colour(0xff000000));
    EXPECT_EQ(LargeView::spectrogramColour(-120.0f), juce::Colour(0xff000000));
    EXPECT_EQ(LargeView::spectrogramColour(-6.0f), juce::Colour(0xffe0503a));
    EXPECT_EQ(LargeView::spectrogramColour(3.0f), juce::Colour(0xffe0503a));
}

TEST(MeterStripLargeView, FindsAToneInItsBandAndHoldsThePeakFallingSixDecibelsASecond)
{
    ShownView shown;
    for (int i = 0; i < 12; ++i)
        shown.tick(1000.0, 0.5f);
    const int band = shown.bandOf(1000.0);
    // A full-scale sine reads 0 dB at its bin (the Hann window's gain is made up by the factor 4).
    EXPECT_NEAR(shown.view.bands[(size_t) band], 20.0f * std::log10(0.5f), 1.5f);
    EXPECT_LT(shown.view.bands[(size_t) shown.bandOf(5000.0)], -60.0f) << "no energy far from the tone";
    // Once the tone has left the analysis the bands drop away and the hold falls on its own.
    for (int i = 0; i < 15; ++i)
        shown.tick(1000.0, 0.0f);
    const float held = shown.view.peaks[(size_t) band];
    ASSERT_GT(held, shown.view.bands[(size_t) band] + 10.0f);
    for (int i = 0; i < 30; ++i)
        shown.tick(1000.0, 0.0f);
    EXPECT_NEAR(shown.view.peaks[(size_t) band], held - 6.0f, 0.01f) << "0.2 dB per tick for one second";
}

TEST(MeterStripLargeView, TheSpectrogramScrollsTenSecondsNewestOnTop)
{
    ShownView shown;
    const int x = shown.bandOf(1000.0);
    auto lit = [&](int row) { return shown.view.spectrogram.getPixelAt(x, row).getBrightness() > 0.3f; };
    for (int i = 0; i < 8; ++i)
        shown.tick(1000.0, 0.5f);
    EXPECT_TRUE(lit(0)) << "the newest row on top";
    // Each tick moves the picture down one row: the tone's last tick is on row 290 after 290 more.
    for (int i = 0; i < 290; ++i)
        shown.tick(1000.0, 0.0f);
    EXPECT_TRUE(lit(290)) << "9.7 s later the tone is still in the picture";
    EXPECT_TRUE(lit(294));
    EXPECT_FALSE(lit(0));
    EXPECT_FALSE(lit(200));
    for (int i = 0; i < 30; ++i)
        shown.tick(1000.0, 0.0f);
    for (int row = 0; row < LargeView::historyRows; ++row)
        ASSERT_FALSE(lit(row)) << "older than 10 s it has scrolled out, row " << row;
}

TEST(MeterStripLargeView, ShowsNoInputWithoutASourceAndItsPictureForPeopleToLookAt)
{
    {
        LargeView empty([] { return static_cast<MeterSuiteEffect*>(nullptr); });
        empty.setSize(500, 300);
        const auto image = empty.createComponentSnapshot(empty.getLocalBounds());
        EXPECT_GT(countPixelsNear(image, empty.spectrumArea.toNearestInt(), juce::Colour(0xff94969e), 30), 10)
            << "No input";
    }
    ShownView shown(900, 420);
    for (int i = 0; i < 150; ++i)
        shown.tick(i < 75 ? 440.0 : 3000.0, 0.3f);
    saveArtefact(shown.view.createComponentSnapshot(shown.view.getLocalBounds()), "meters/large-view");
}
