// Pictures of the strip's small controls in two themes, kept in the artefact folder for people to
// look at: round toggles off, on and solo-safe, send buttons, side-chain chips, the fader glyphs and a
// split handle.
#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "strip/SplitHandle.h"
#include "strip/StripButtons.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/ThemeGuard.h"

namespace
{
/** A panel of the controls on the section background, laid out in rows. */
struct ControlPanel : juce::Component
{
    // Row 0 holds the toggles off and row 1 holds them on, 30 px apart from (8, 8). The test below
    // samples fixed points of this layout, so a control moved here needs its sample moved there
    // too.
    ControlPanel()
    {
        setSize(240, 120);
        // The colours are copied while the panel is being built, so the theme has to be applied
        // before that.
        const std::pair<const char*, juce::Colour> looks[] = {{"M", Theme::muteRed},
                                                              {"S", Theme::soloYellow},
                                                              {"SAFE", Theme::safeBlue},
                                                              {"R", juce::Colour(0xffe5352bu)}};
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 4; ++i)
            {
                auto t = std::make_unique<ChannelStrip::RoundToggle>(looks[i].first, looks[i].second);
                t->setBounds(8 + 30 * i, 8 + 30 * row, 24, 24);
                t->setToggleState(row == 1, juce::dontSendNotification);
                addAndMakeVisible(*t);
                toggles.push_back(std::move(t));
            }
        // Solo off with solo safe on: the blue ring.
        soloSafe.setBounds(128, 8, 24, 24);
        soloSafe.getProperties().set("safeMark", true);
        addAndMakeVisible(soloSafe);

        pre.setToggleState(true, juce::dontSendNotification);
        mutedSend.muteStyle = true;
        mutedSend.setToggleState(true, juce::dontSendNotification);
        openSend.muteStyle = true;
        // Buttons are 30 px wide with a 4 px gap, so they start at 8, 42, 76 and 110. The muted
        // send covers 76 to 106, where the test samples it.
        int x = 8;
        for (auto* b : {&pre, &post, &mutedSend, &openSend})
        {
            b->setBounds(x, 72, 30, 14);
            addAndMakeVisible(*b);
            x += 34;
        }
        activeChip.isActive = [] { return true; };
        activeChip.setBounds(160, 40, 24, 14);
        idleChip.setBounds(190, 40, 24, 14);
        addAndMakeVisible(activeChip);
        addAndMakeVisible(idleChip);
        minus.setBounds(160, 64, 20, 20);
        plus.setBounds(184, 64, 20, 20);
        addAndMakeVisible(minus);
        addAndMakeVisible(plus);
        handle.setBounds(8, 100, 224, 7);
        addAndMakeVisible(handle);
    }

    void paint(juce::Graphics& g) override { g.fillAll(Theme::sectionBg); }

    std::vector<std::unique_ptr<ChannelStrip::RoundToggle>> toggles;
    ChannelStrip::RoundToggle soloSafe{"S", Theme::soloYellow};
    ChannelStrip::PrePostButton pre, post, mutedSend, openSend;
    ChannelStrip::ScChip activeChip, idleChip;
    // The first glyph is written as UTF-8 bytes and needs fromUTF8, because the plain char
    // constructor of juce::String takes ASCII only.
    ChannelStrip::GlyphButton minus{juce::String::fromUTF8("\xe2\x88\x92")}, plus{"+"};
    // Declared before the handle, since members are built in this order and the handle's callbacks
    // read and write it.
    int value = 0;
    SplitHandle handle{[this] { return value; },
                       [this](int v) { value = v; },
                       [] { return juce::String(); },
                       {},
                       {},
                       10,
                       +1,
                       22};
};
} // namespace

// Each theme gets a fresh panel, painted without a window into a picture that is saved and then
// sampled. Only a few points are checked by colour; the rest of the picture is for the eye.
TEST(StripControlsScreenshots, RoundTogglesSendButtonsAndChipsInTwoThemes)
{
    ThemeGuard guard;
    TessaroLookAndFeel lf;
    std::map<juce::String, juce::Colour> offFill;
    for (const juce::String theme : {"Tessaro Classic", "Light"})
    {
        SCOPED_TRACE(theme.toStdString());
        ASSERT_TRUE(applyBuiltInTheme(theme));
        ControlPanel panel;
        panel.setLookAndFeel(&lf);
        const auto shot = panel.createComponentSnapshot(panel.getLocalBounds(), true, 3.0f);
        panel.setLookAndFeel(nullptr);
        EXPECT_TRUE(
            saveArtefact(shot, "strip-controls-" + theme.replace(" ", "-").toLowerCase()).existsAsFile());

        // Pixels of the triple-size picture: toggle fills left of their letters, off and on.
        auto at = [&](int x, int y) { return shot.getPixelAt(x * 3, y * 3); };
        // Point (12, 20) lies 4 px inside the left edge of the first toggle, which spans 8 to 32
        // both ways, at half its height.
        EXPECT_TRUE(coloursNear(at(12, 20), Theme::buttonBg.darker(0.15f), 3)) << "mute off";
        EXPECT_TRUE(coloursNear(at(12, 50), Theme::muteRed, 3)) << "mute on";
        EXPECT_TRUE(coloursNear(at(42, 50), Theme::soloYellow, 3)) << "solo on";
        EXPECT_TRUE(coloursNear(at(102, 50), juce::Colour(0xffe5352bu), 3)) << "arm on";
        // One pixel below the top edge of the toggle at (128, 8), half-way across. The tolerance
        // is 60 here, against 3 for the flat fills.
        EXPECT_TRUE(coloursNear(at(140, 9), Theme::safeBlue, 60)) << "the safe ring";
        // The orange is partly transparent, so the expected colour is worked out by laying it over
        // the section background.
        EXPECT_TRUE(coloursNear(at(162, 47), Theme::sectionBg.overlaidWith(juce::Colour(0xd9e8963au)), 5))
            << "an active chip is orange on any theme";
        EXPECT_TRUE(coloursNear(at(80, 79), Theme::muteRed.darker(0.2f), 14)) << "a muted send";
        // Kept by theme name so that the two off fills can be compared after the loop.
        offFill[theme] = at(12, 20);
    }
    EXPECT_FALSE(coloursNear(offFill["Tessaro Classic"], offFill["Light"], 20))
        << "the themes look different";
}
