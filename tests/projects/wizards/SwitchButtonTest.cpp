#include <gtest/gtest.h>

#include "app/Theme.h"
#include "projects/wizards/SwitchButton.h"
#include "support/Artefacts.h"
#include "support/WizardDriving.h"

namespace
{
int whiteness(juce::Colour c)
{
    return juce::jmin(c.getRed(), c.getGreen(), c.getBlue());
}

/** How white the knob's middle is on the left and on the right of a 30 x 16 track at (x, y). */
std::pair<int, int> knobWhiteness(const juce::Image& image, int x, int y)
{
    return {whiteness(image.getPixelAt(x + 8, y + 8)), whiteness(image.getPixelAt(x + 22, y + 8))};
}
} // namespace

TEST(SwitchButton, TheKnobSitsOnTheSideOfTheStateAndFadesWhenDisabled)
{
    juce::Component parent;
    parent.setSize(60, 40);
    SwitchButton button;
    parent.addAndMakeVisible(button);
    button.setBounds(0, 0, 60, 40); // larger than the track: the track is centred at 15, 12
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    EXPECT_EQ(button.getName(), "switch");
    EXPECT_EQ(button.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    // A clicking toggle is what the framework's handler presents as a toggle button.
    EXPECT_TRUE(button.getClickingTogglesState());

    auto off = WizardDriving::renderOnBlack(button);
    auto [offLeft, offRight] = knobWhiteness(off, 15, 12);
    EXPECT_GE(offLeft, 245);
    EXPECT_LT(offRight, 235);
    // Nothing is drawn outside the centred track.
    EXPECT_EQ(off.getPixelAt(5, 5), juce::Colours::black);
    EXPECT_EQ(off.getPixelAt(50, 34), juce::Colours::black);

    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(clicks, 0);
    auto on = WizardDriving::renderOnBlack(button);
    auto [onLeft, onRight] = knobWhiteness(on, 15, 12);
    EXPECT_GE(onRight, 245);
    EXPECT_LT(onLeft, 235);
    const auto trackOn = on.getPixelAt(15 + 8, 12 + 8);
    EXPECT_LT(std::abs(trackOn.getHue() - Theme::accentBlue.getHue()), 0.05f);

    button.setEnabled(false);
    auto disabledOn = WizardDriving::renderOnBlack(button);
    // A pale track and a half-transparent knob over the black background.
    const auto paleTrack = disabledOn.getPixelAt(15 + 8, 12 + 8);
    EXPECT_LT(paleTrack.getBrightness(), trackOn.getBrightness() * 0.6f);
    const int halfKnob = whiteness(disabledOn.getPixelAt(15 + 22, 12 + 8));
    EXPECT_LT(halfKnob, 215);
    EXPECT_GT(halfKnob, whiteness(paleTrack) + 40);

    button.setToggleState(false, juce::dontSendNotification);
    auto disabledOff = WizardDriving::renderOnBlack(button);
    EXPECT_LT(whiteness(disabledOff.getPixelAt(15 + 8, 12 + 8)), offLeft - 20);
    EXPECT_EQ(disabledOff.getPixelAt(15 + 22, 12 + 8), off.getPixelAt(15 + 22, 12 + 8))
        << "off track unchanged";

    juce::Image sheet(juce::Image::ARGB, 240, 40, true);
    {
        juce::Graphics g(sheet);
        int x = 0;
        for (const auto* image : {&off, &on, &disabledOn, &disabledOff})
            g.drawImageAt(*image, (x++) * 60, 0);
    }
    saveArtefact(sheet, "SwitchButton-off-on-disabledOn-disabledOff");
}
