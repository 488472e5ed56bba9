/*
 * Renders small editor buttons into images and checks single pixels for exact face, outline and
 * lamp colours, and counts of bright pixels for captions, whose exact shape depends on the font.
 * It also checks the text given for tape motor states.
 */
#include <gtest/gtest.h>

#include "effects/editors/PanelPill.h"
#include "effects/editors/StopButton.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"

namespace
{
juce::Image render(juce::Component& c)
{
    // At scale 1 image pixels match component coordinates, so the tests can use layout positions
    // directly.
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

int brightPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt(x, y).getPerceivedBrightness() > 0.5f ? 1 : 0;
    return n;
}
} // namespace

TEST(PanelPill, ItsFaceLightsWhenOnAndItsCaptionBrightens)
{
    PanelPill pill("AUTO");
    pill.setSize(60, 20);
    EXPECT_FALSE(pill.getClickingTogglesState()) << "the owner sets its state from the parameter";
    const auto off = render(pill);
    pill.setToggleState(true, juce::dontSendNotification);
    const auto on = render(pill);
    saveArtefact(off, "editors/panel-pill-off");
    saveArtefact(on, "editors/panel-pill-on");

    EXPECT_EQ(off.getPixelAt(4, 4), juce::Colour(0xFF101114));
    EXPECT_EQ(on.getPixelAt(4, 4), juce::Colour(0xFF30323A));
    EXPECT_EQ(on.getPixelAt(30, 0).getBrightness(), 0.0f) << "a black outline";
    EXPECT_GT(brightPixels(on, on.getBounds()), brightPixels(off, off.getBounds()))
        << "the caption is drawn brighter when on";
    EXPECT_GT(brightPixels(on, {10, 3, 40, 14}), 10);
}

TEST(PanelPill, TheMouseOverBrightensTheFaceByEightPercent)
{
    PanelPill pill("HOLD");
    pill.setSize(60, 20);
    juce::Image image(juce::Image::ARGB, 60, 20, true);
    {
        juce::Graphics g(image);
        // Painting directly with the highlighted flag set avoids needing a real mouse. The pill
        // was never switched on, so its off face is the one brightened.
        pill.paintButton(g, true, false);
    }
    // 255 - (255 - c) / 1.08 for each channel of 0xFF101114.
    const auto c = image.getPixelAt(4, 4);
    EXPECT_NEAR(c.getRed(), 34, 1);
    EXPECT_NEAR(c.getGreen(), 35, 1);
    EXPECT_NEAR(c.getBlue(), 37, 1);
}

TEST(LampButton, AnOffLampIsDarkWhateverItsColourAndAnOnLampShowsIt)
{
    LampButton lamp("GATE");
    lamp.setSize(70, 20);
    // The colour is set before the first render, so the dark lamp there comes from the off state
    // and not from a missing colour.
    lamp.lampColour = juce::Colour(0xFFC03030);
    EXPECT_EQ(lamp.getButtonText(), "GATE");
    const auto lampCentre = lamp.lampArea(20).getCentre().toInt();
    EXPECT_EQ(render(lamp).getPixelAt(lampCentre.x, lampCentre.y), juce::Colour(LampButton::lampOff));

    lamp.triggerClick();
    // The click is only posted by triggerClick, so the toggle state changes once the message is
    // delivered.
    pumpPostedMessages();
    EXPECT_TRUE(lamp.getToggleState()) << "a click toggles the lamp button";
    const auto on = render(lamp);
    saveArtefact(on, "editors/lamp-button-on");
    EXPECT_EQ(on.getPixelAt(lampCentre.x, lampCentre.y), juce::Colour(0xFFC03030));
    EXPECT_EQ(brightPixels(on, {0, 0, 18, 20}), 0) << "the caption stays right of the lamp";
    EXPECT_GT(brightPixels(on, {18, 0, 52, 20}), 10);
}

TEST(TapeStateName, EveryMotorStateHasItsName)
{
    // States 3 and 4 share a name, and values outside 0 to 4, such as 7 and -1, fall back to
    // "Running".
    const std::pair<int, const char*> cases[] = {{0, "Running"},  {1, "Stopping"}, {2, "Stopped"},
                                                 {3, "Starting"}, {4, "Starting"}, {7, "Running"},
                                                 {-1, "Running"}};
    for (const auto& [state, name] : cases)
        EXPECT_STREQ(tapeStateName(state), name) << state;
}
