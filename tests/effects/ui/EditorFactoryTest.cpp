#include "effects/dynamics-eq/BusComp.h"
#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/framework/ui/EditorFactory.h"
#include "support/TableEffect.h"

#include <gtest/gtest.h>

TEST(EditorFactory, EffectsOfAHandMadeEditorsClassGetTheGenericEditorWhileItsOwnIsNotBuilt)
{
    for (auto make : {makeBusComp, makeEffect<ChannelStripEffect>})
    {
        const auto fx = make();
        std::unique_ptr<juce::Component> editor(createEffectEditor(*fx));
        EXPECT_NE(editor, nullptr) << fx->name();
    }
}

TEST(EditorFactory, AnEffectThatOnlyClaimsTheChannelStripIdGetsNoEditor)
{
    TableEffect impostor(42, "Channel Strip", {{.name = "Trim"}});
    std::unique_ptr<juce::Component> editor(createEffectEditor(impostor));
    EXPECT_EQ(editor, nullptr);
}
