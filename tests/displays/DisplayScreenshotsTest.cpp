#include <gtest/gtest.h>

#include "effects/displays/ModVisual.h"
#include "effects/framework/EffectTypes.h"
#include "app/Theme.h"
#include "support/Artefacts.h"
#include "support/ThemeGuard.h"
#include "tests/displays/VisualTestKit.h"

using namespace VisualTestKit;

TEST(EffectDisplays, EveryDisplayIsDrawnFromItsRunningEffectInTwoThemes)
{
    const int types[] = {EffectTypeId::reverb,
                         EffectTypeId::delay,
                         EffectTypeId::chorus,
                         EffectTypeId::autoPan,
                         EffectTypeId::phaser,
                         EffectTypeId::flanger,
                         EffectTypeId::tremolo,
                         EffectTypeId::deEsser,
                         EffectTypeId::distortion,
                         EffectTypeId::saturator,
                         EffectTypeId::analogWarmer,
                         EffectTypeId::testTone,
                         EffectTypeId::ducking,
                         EffectTypeId::gateReverb,
                         EffectTypeId::nonLinReverb,
                         EffectTypeId::vocalReverb,
                         EffectTypeId::studioVocalReverb,
                         EffectTypeId::humRemover,
                         EffectTypeId::loudnessTarget,
                         EffectTypeId::deplosiveDeclick,
                         EffectTypeId::feedbackKiller,
                         EffectTypeId::voiceChanger,
                         EffectTypeId::pitchCorrector,
                         EffectTypeId::sampleDelay};
    ThemedLookAndFeel lookAndFeel;
    const auto themes = classicAndLightThemes();
    ASSERT_EQ(themes.size(), 2u);
    for (const auto& theme : themes)
    {
        lookAndFeel.apply(theme.values);
        for (const int typeId : types)
        {
            auto fx = catalogueEffect(typeId);
            fx->prepare(rate, 128);
            SCOPED_TRACE(fx->name());
            // A sung-like tone with a key in both channels, so the live readings have something to show.
            const auto tone = Signals::sine(440.0, rate, (int) (rate * 1.5), 0.3f);
            EffectBlocks::run(*fx, tone, tone, 128, &tone, &tone);
            auto v = createEffectVisual(*fx);
            ASSERT_NE(v, nullptr);
            if (auto* mod = dynamic_cast<ModVisual*>(v.get()))
                mod->holdClock(0.3);
            // The vocal reverb draws its own history: give it a few paints of the voice.
            for (int i = 0; i < 40; ++i)
                render(*v, 440, 240);
            const auto image = render(*v, 440, 240);
            saveArtefact(image, "displays/" + theme.name + "/" + fx->name().replace("/", "-"));
            // Every display draws a trace, bars, figures or at least its captions over its dark panel.
            EXPECT_GT(countPixels(image, v->getContentArea(),
                                  [](juce::Colour c) { return c.getBrightness() > 0.45f; }),
                      10);
        }
    }
}

TEST(EffectDisplays, TextsStayReadableOnTheDarkPanelInALightTheme)
{
    // Regression: the panels keep their dark colour in every theme, but the theme's text colours were
    // drawn on them as they are, so a light theme's dark texts vanished (the loudness figures, captions).
    EXPECT_EQ(Visual::onPanel(juce::Colour(0xffe0e0e4)), juce::Colour(0xffe0e0e4));
    const auto lifted = Visual::onPanel(juce::Colour(0xff303036));
    EXPECT_GT(lifted.getPerceivedBrightness(), 0.5f);
    EXPECT_GT(lifted.getBrightness(), Visual::onPanel(juce::Colour(0xff202024)).getBrightness() - 0.2f);

    ThemedLookAndFeel lookAndFeel;
    const auto themes = classicAndLightThemes();
    lookAndFeel.apply(themes.back().values);
    ASSERT_LT(Theme::textNormal.getPerceivedBrightness(), 0.5f) << "the light theme has dark text";
    auto fx = preparedEffect(EffectTypeId::loudnessTarget);
    feed(*fx, -10.0, 3.0);
    auto v = createEffectVisual(*fx);
    const auto image = render(*v, 440, 240);
    const auto area = v->getContentArea().toFloat();
    const auto reading =
        juce::Rectangle<float>(area.getX(), area.getY(), 0.6f * area.getWidth(), 0.55f * area.getHeight())
            .toNearestInt();
    EXPECT_GT(countPixels(image, reading, [](juce::Colour c) { return c.getPerceivedBrightness() > 0.5f; }),
              150)
        << "the short-term figures stand out";
}
