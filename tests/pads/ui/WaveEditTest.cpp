/*
 * Drives the waveform editor directly, without a window, and checks the trim it writes to the
 * pads. Mouse events and typed seconds go in through the editor; the tests read the result from
 * the pad's start and end, which are fractions of the sample's length. The drawing tests look at
 * the peaks and at single pixels of a snapshot.
 */
#include <gtest/gtest.h>

#include "app/A11yProxy.h"
#include "app/Theme.h"
#include "pads/ui/WaveEdit.h"
#include "support/Artefacts.h"
#include "support/MouseEvents.h"

#include "PadViews.h"

namespace
{
// The editor is 404 pixels wide with a margin of 2 on each side, so a fraction f of the sample
// lies at x = 2 + 400 * f. Pad 0 holds two seconds of sine.
class WaveEditTest : public ::testing::Test
{
protected:
    WaveEditTest()
    {
        pads.swapSample(0, PadViews::sine(2.0));
        edit.setBounds(0, 0, 404, 146);
        edit.onChanged = [this] { ++changes; };
    }
    void pressAt(float x) { edit.mouseDown(mouseEventOn(edit, {x, 50.0f})); }
    void dragTo(float x) { edit.mouseDrag(mouseEventOn(edit, {x, 50.0f})); }

    SamplePads pads;
    // Declared after the pads it refers to, so it is destroyed before them.
    WaveEdit edit{pads};
    int changes = 0;
};

TEST_F(WaveEditTest, APressHalfwayBetweenTheMarkersMovesTheStart)
{
    pads.setTrim(0, 0.2f, 0.6f);
    // x = 2 + 400 * 0.4
    pressAt(162.0f);
    EXPECT_FLOAT_EQ(pads.pad(0).start.load(), 0.4f);
    EXPECT_FLOAT_EQ(pads.pad(0).end.load(), 0.6f);
    // 0.55 is 0.05 from the end and 0.15 from the start, now at 0.4, so this press takes the end
    // marker.
    pressAt(2.0f + 400.0f * 0.55f);
    EXPECT_NEAR(pads.pad(0).end.load(), 0.55f, 1e-6f);
    EXPECT_EQ(changes, 2);
}

TEST_F(WaveEditTest, TheMarkersNeverCrossAndTheEdgesAreTheSampleEnds)
{
    pads.setTrim(0, 0.2f, 0.6f);
    pressAt(90.0f);
    dragTo(380.0f);
    // x = 90 is 0.22 and picks the start. The drag to 380 asks for 0.945, past the end at 0.6, and
    // is held 0.001 before it.
    EXPECT_NEAR(pads.pad(0).start.load(), 0.599f, 1e-5f);
    pads.setTrim(0, 0.2f, 0.6f);
    // 0.745 picks the end marker, which the drag to the far left can bring no closer to the start
    // than 0.2 + 0.001.
    pressAt(300.0f);
    dragTo(-40.0f);
    EXPECT_NEAR(pads.pad(0).end.load(), 0.201f, 1e-5f);
    pads.setTrim(0, 0.2f, 0.6f);
    // Positions in the margin or outside the editor are held to the sample: x = 0 would be -0.005
    // and x = 500 would be 1.245.
    pressAt(0.0f);
    EXPECT_EQ(pads.pad(0).start.load(), 0.0f);
    pressAt(500.0f);
    EXPECT_EQ(pads.pad(0).end.load(), 1.0f);
}

TEST_F(WaveEditTest, TypedSecondsAreHeldToTheSample)
{
    edit.setEndSeconds(5000.0);
    EXPECT_EQ(pads.pad(0).end.load(), 1.0f);
    edit.setStartSeconds(1.25);
    // 1.25 of 2 seconds is 0.625 of the length.
    EXPECT_FLOAT_EQ(pads.pad(0).start.load(), 0.625f);
    // The editor's first child stands for the start marker towards screen readers, so its order
    // among the children matters here.
    auto* start = dynamic_cast<A11y::ValueProxy*>(edit.getChildComponent(0));
    ASSERT_NE(start, nullptr);
    const auto handler = start->createAccessibilityHandler();
    ASSERT_NE(handler->getValueInterface(), nullptr);
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), "1.250 seconds");
    EXPECT_EQ(start->getTitle(), "Sample start");
}

TEST_F(WaveEditTest, AnEmptyPadIgnoresTheMouseAndTheValueFields)
{
    edit.setPad(5);
    pressAt(100.0f);
    edit.setStartSeconds(0.5);
    EXPECT_EQ(pads.pad(5).start.load(), 0.0f);
    EXPECT_EQ(pads.pad(5).end.load(), 1.0f);
    // Neither input may report a change, and the trim keeps the full range of 0 to 1.
    EXPECT_EQ(changes, 0);
}

TEST_F(WaveEditTest, PeaksFollowTheSampleAndEnvelopeIt)
{
    // Each entry is the lowest and highest value of a column. 96000 frames over 400 columns give
    // 240 frames each, more than the 218 of one 220 Hz cycle, so a column reaches both extremes.
    const auto& peaks = edit.peaksFor(400);
    ASSERT_EQ(peaks.size(), 400u);
    // The sine decays from 0.5: the first columns reach near it, the last ones much less.
    EXPECT_GT(peaks.front().second, 0.4f);
    EXPECT_LT(peaks.front().first, -0.4f);
    // The sine ends at 0.5 * exp(-3), about 0.025.
    EXPECT_LT(peaks.back().second, 0.05f);
    pads.swapSample(0, PadViews::sine(1.0, 48000.0, 0.1f));
    // The same width is asked for again, so peaks kept from the old sample would still show nearly
    // 0.5 here.
    EXPECT_LT(edit.peaksFor(400).front().second, 0.11f);
}

TEST_F(WaveEditTest, ANarrowEditorStillDrawsItsMarkers)
{
    // The two margins use up the whole width, leaving no column for the waveform.
    edit.setBounds(0, 0, 4, 40);
    EXPECT_TRUE(edit.peaksFor(0).empty());
    const auto image = edit.createComponentSnapshot(edit.getLocalBounds(), true, 1.0f);
    // Both markers sit at x = 1, in the accent colour.
    const auto marker = image.getPixelAt(1, 30);
    const auto accent = Theme::accentBlue;
    EXPECT_NEAR(marker.getRed(), accent.getRed(), 2);
    EXPECT_NEAR(marker.getGreen(), accent.getGreen(), 2);
    EXPECT_NEAR(marker.getBlue(), accent.getBlue(), 2);
}

TEST_F(WaveEditTest, Screenshot)
{
    pads.setTrim(0, 0.1f, 0.7f);
    const auto image = edit.createComponentSnapshot(edit.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(saveArtefact(image, "pads/WaveEdit-trimmed").existsAsFile());
    // The waveform is drawn inside the trim and darkened outside it.
    const auto inside = image.getPixelAt(2 + 60, 146 / 2);
    // x = 62 is 0.15 of the sample, just inside the trim that starts at 0.1.
    EXPECT_GT(inside.getBrightness(), 0.5f);
    edit.setPad(3);
    EXPECT_TRUE(
        saveArtefact(edit.createComponentSnapshot(edit.getLocalBounds(), true, 1.0f), "pads/WaveEdit-empty")
            .existsAsFile());
}
} // namespace
