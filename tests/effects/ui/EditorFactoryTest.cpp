#include "effects/dynamics-eq/BusComp.h"
#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/time-pitch-colour/CableOutEffect.h"
#include "effects/time-pitch-colour/DjFx.h"
#include "support/TableEffect.h"

#include <gtest/gtest.h>

TEST(EditorFactory, EffectsOfAHandMadeEditorsClassGetTheGenericEditorWhileItsOwnIsNotBuilt)
{
    for (auto make :
         {makeBusComp, makeEffect<ChannelStripEffect>, makeEffect<CableOutEffect>, makeEffect<DjFx>})
    {
        const auto fx = make();
        std::unique_ptr<juce::Component> editor(createEffectEditor(*fx));
        EXPECT_NE(editor, nullptr) << fx->name();
    }
}

TEST(EditorFactory, AnEffectThatOnlyClaimsAHandMadeEditorsIdGetsNoEditor)
{
    // The Output Router's editor reaches devices that an effect of another class does not have.
    for (auto [id, name] : {std::pair{42, "Channel Strip"}, std::pair{31, "Output Router"}})
    {
        TableEffect impostor(id, name, {{.name = "Trim"}});
        std::unique_ptr<juce::Component> editor(createEffectEditor(impostor));
        EXPECT_EQ(editor, nullptr) << name;
    }
}
