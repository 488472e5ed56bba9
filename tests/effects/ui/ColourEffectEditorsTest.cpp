#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/layouts/LayoutEditor.h"
#include "support/Artefacts.h"
#include "support/ThemeGuard.h"

#include <memory>

namespace
{
// The EQ 32, the Multi Drive, the Studio Preamp, the Vinyl Noise and the Sub Booster have editors of
// their own (tests/editors); the Passive EQ, Console EQ and Bass Contour have layout panels.
constexpr int familyTypeIds[] = {23, 24, 25, 49, 57, 60, 67, 69, 72, 74};
} // namespace

TEST(ColourEffectEditors, EachGetsTheGenericEditorWithAPlacedControlForEveryParameter)
{
    ThemeGuard guard;
    TessaroLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    for (int type : familyTypeIds)
    {
        auto effect = createEffect(type);
        ASSERT_NE(effect, nullptr) << type;
        effect->prepare(48000.0, 128);
        std::unique_ptr<juce::Component> component(createEffectEditor(*effect));
        if (Layouts::layoutNameForType(type) != nullptr)
        {
            // These open their layout panels (tests/layouts); their generic editor must still place every
            // control.
            EXPECT_NE(dynamic_cast<LayoutEditor*>(component.get()), nullptr) << type;
            component = std::make_unique<GenericEffectEditor>(*effect);
        }
        auto* editor = dynamic_cast<GenericEffectEditor*>(component.get());
        ASSERT_NE(editor, nullptr) << type;
        editor->setSize(editor->getWidth(), editor->getHeight());
        ASSERT_EQ(editor->numControls(), effect->numParams());
        const auto area = editor->getLocalBounds();
        for (int i = 0; i < effect->numParams(); ++i)
        {
            auto& c = editor->control(i);
            juce::Component* shown = c.kind == GenericEffectEditor::Kind::knobKind
                                         ? (juce::Component*) &c.knob
                                     : c.pills.isEmpty() ? (juce::Component*) &c.button
                                                         : c.pills[0];
            EXPECT_TRUE(shown->isVisible()) << type << "/" << i;
            EXPECT_TRUE(area.contains(shown->getBounds())) << type << "/" << i;
        }

        editor->tick(); // the values as a running editor shows them
        const auto image = editor->createComponentSnapshot(area, true, 1.0f);
        ASSERT_TRUE(saveArtefact(image, "colour-effect-editors/" + effect->name().replaceCharacter(' ', '_'))
                        .existsAsFile());
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
