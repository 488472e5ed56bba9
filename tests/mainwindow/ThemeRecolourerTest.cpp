// The window's look-and-feel and the mixer's strips recoloured by the theme with no main window.
#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "mainwindow/ThemeRecolourer.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "strip/StripButtons.h"
#include "support/ThemeGuard.h"

// Guards against a recolouring that leaves the look-and-feel or any strip in the old theme's colours.
TEST(ThemeRecolourer, ARecolouringGivesTheLookAndFeelAndEveryStripTheThemesColours)
{
    ThemeGuard guard;
    MixerStrips mixer;
    const std::pair<ChannelType, int> channels[] = {{ChannelType::audio, 1}, {ChannelType::aux, 2}};
    for (const auto& [type, number] : channels)
        mixer.makeStrip((int) type, number);
    TessaroLookAndFeel look;
    ThemeRecolourer recolourer(look, mixer);

    const juce::Colour face(0xff203040), red(0xffc01020), accent(0xff1e90a0);
    ASSERT_NE(look.findColour(juce::TextButton::buttonColourId), face);
    Theme::buttonBg = face;
    Theme::muteRed = red;
    Theme::accentBlue = accent;
    for (const auto& strip : mixer.ownedStrips())
        ASSERT_NE(strip->toggle(ChannelStrip::Toggle::mute).onColour, red);

    recolourer.themeRecoloured();
    EXPECT_EQ(look.findColour(juce::TextButton::buttonColourId), face);
    ASSERT_EQ(mixer.ownedStrips().size(), 2u);
    for (const auto& strip : mixer.ownedStrips())
    {
        SCOPED_TRACE(strip->getName());
        EXPECT_EQ(strip->toggle(ChannelStrip::Toggle::mute).onColour, red);
        EXPECT_EQ(strip->monoMonitorToggle().findColour(juce::TextButton::textColourOffId), accent);
    }
}
