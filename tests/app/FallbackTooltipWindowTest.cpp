#include "app/FallbackTooltipWindow.h"

#include <gtest/gtest.h>

TEST(FallbackTooltipWindow, ControlsWithoutATipGetAUsageHintFromTheirTitle)
{
    EffectUi::FallbackTooltipWindow tips(nullptr, 700);

    juce::TextButton mute("M");
    mute.setTitle("Mute");
    mute.setClickingTogglesState(true);
    juce::TextButton muteDescribed("M");
    muteDescribed.setTitle("Mute");
    muteDescribed.setClickingTogglesState(true);
    muteDescribed.setDescription("Silences the channel.");
    juce::TextButton save("Save");
    juce::TextButton blank;
    juce::Slider gain, untitled;
    gain.setTitle("Gain");
    juce::ComboBox input, titledInput, bare;
    input.setTextWhenNothingSelected("Input");
    titledInput.setTitle("Output");
    juce::Label label("l", "Level");

    struct Case
    {
        juce::Component* component;
        const char* tip;
    };
    const Case cases[] = {
        {&mute, "Mute: click to switch it on or off."},
        {&muteDescribed, "Mute: click to switch it on or off. Silences the channel."},
        {&save, "Save: click."},
        {&blank, ""},
        {&gain, "Gain: drag or scroll to change it (Ctrl = fine steps, double-click = default)."},
        {&untitled, ""},
        {&input, "Input: click to choose."},
        {&titledInput, "Output: click to choose."},
        {&bare, ""},
        {&label, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tips.getTipFor(*c.component), juce::String(c.tip)) << c.tip;
}

// Guards against the tooltip window listening to every press of the program at rest, which keeps the
// framework asking the display where the mouse is ten times a second.
TEST(FallbackTooltipWindow, HearsThePressesOfTheProgramOnlyWhileATipShows)
{
    EffectUi::FallbackTooltipWindow tips(nullptr, 700);
    EXPECT_FALSE(tips.hearsEveryPress());
    // Shown and put away as the framework does with a tip, without a window on the display.
    tips.setVisible(true);
    EXPECT_TRUE(tips.hearsEveryPress());
    tips.setVisible(false);
    EXPECT_FALSE(tips.hearsEveryPress());
}
