/*
 * Checks that knobs of two different editors look exactly like the knob skin taken from the
 * Console EQ layout. The helper takes a snapshot of the knob, paints the skin itself at the same
 * size and angle, and compares the two pixel by pixel.
 */
#include <gtest/gtest.h>

#include "effects/editors/GoldControls.h"
#include "effects/editors/MultiDriveEditor.h"
#include "effects/layouts/ConsoleKnobSkin.h"
#include "effects/layouts/SkinLayers.h"
#include "effects/time-pitch-colour/MultiDrive.h"
#include "support/Artefacts.h"
#include "support/TableEffect.h"

namespace
{
/** The knob as it paints itself, and the shared skin painted straight into the same square. */
void expectPaintedWithTheSkin(EffectKnob& knob, const juce::String& artefact)
{
    ASSERT_TRUE((bool) knob.paintOverride);
    knob.setBounds(0, 0, 72, 72);
    const auto shot = knob.createComponentSnapshot(knob.getLocalBounds(), true, 1.0f);
    juce::Image direct(juce::Image::ARGB, 72, 72, true);
    {
        juce::Graphics g(direct);
        // The skin turns through 300 degrees, centred on upright: a proportion of 0.7 gives 0.7 x
        // 300 - 150 = 60 degrees.
        const float angle = (float) knob.valueToProportionOfLength(knob.getValue()) * 300.0f - 150.0f;
        SkinLayers::paintSkinLayers(g, ConsoleKnobSkin::skin(), {0.0f, 0.0f, 72.0f, 72.0f}, angle, {}, {});
    }
    int differing = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x)
            differing += shot.getPixelAt(x, y) != direct.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // Two blank images would be equal as well, so the middle has to be nearly opaque.
    EXPECT_GT(shot.getPixelAt(36, 36).getAlpha(), 200);
    saveArtefact(shot, artefact);
}
} // namespace

TEST(ConsoleKnobSkin, TheSharedKnobSkinComesFromTheBuiltInConsoleEqOnce)
{
    const auto& skin = ConsoleKnobSkin::skin();
    ASSERT_TRUE(skin["layers"].isArray());
    EXPECT_GT(skin["layers"].size(), 48) << "shadow, body, rim, 48 wedges and the pointer";
    // The same address twice means the skin is kept, not parsed again for each knob.
    EXPECT_EQ(&ConsoleKnobSkin::skin(), &skin);
}

TEST(ConsoleKnobSkin, GoldKnobsAndTheMultiDriveKnobsPaintWithIt)
{
    TableEffect effect(903, "Gold", {{.name = "Drive", .max = 10, .defaultValue = 7}});
    goldui::Knob gold(effect, 0, "DRIVE");
    expectPaintedWithTheSkin(gold.knob, "layouts/gold-knob");

    auto drive = makeMultiDrive();
    MultiDriveEditor editor(*drive);
    expectPaintedWithTheSkin(editor.bands[0].drive->knob, "layouts/multidrive-knob");
}
