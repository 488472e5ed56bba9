#include "effects/dynamics-eq/BusComp.h"
#include "effects/framework/ui/EditorFactory.h"

#include <gtest/gtest.h>

TEST(EditorFactory, BusCompressorGetsTheGenericEditorWhileItsOwnIsNotBuilt)
{
    auto fx = makeBusComp();
    std::unique_ptr<juce::Component> editor(createEffectEditor(*fx));
    EXPECT_NE(editor, nullptr);
}
