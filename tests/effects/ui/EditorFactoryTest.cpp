/*
 * Checks which editor createEffectEditor hands back when an effect's class and its type id belong
 * together and when they do not; each raw pointer goes straight into a unique_ptr, because the
 * caller has to delete it.
 */
#include "effects/dynamics-eq/BusComp.h"
#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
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
    TableEffect impostor(42, "Channel Strip", {{.name = "Trim"}});
    std::unique_ptr<juce::Component> editor(createEffectEditor(impostor));
    // Null is a regular answer of the factory, so code that opens an editor has to check for it.
    EXPECT_EQ(editor, nullptr);
}

TEST(EditorFactory, AnOutputRouterIdWithoutDevicesGetsTheGenericEditor)
{
    // The Output Router's own editor reaches devices that an effect of another class does not have.
    TableEffect impostor(31, "Output Router", {{.name = "Trim"}});
    std::unique_ptr<juce::Component> editor(createEffectEditor(impostor));
    // dynamic_cast turns a null pointer into null as well, so this one check catches both a
    // missing editor and one of another class.
    EXPECT_NE(dynamic_cast<GenericEffectEditor*>(editor.get()), nullptr);
}
