/*
 * Opens the seven effects that have a built-in layout and compares each panel with one row of
 * expected sizes and counts, then reads the same layout texts as JSON to check their product name
 * and skins. A row's type id leads to the effect and its name to the layout text, so the two have
 * to belong together. The layout folder is switched off before a panel opens, since a file there
 * would replace the built-in text.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/layouts/LayoutEditor.h"
#include "effects/layouts/LayoutReading.h"
#include "support/Artefacts.h"
#include "support/ScopedEnvironment.h"

#include <memory>

namespace
{
struct BuiltIn
{
    int typeId;
    const char* name;
    int w, h;
    // Compared exactly with the lengths of the panel's own lists, so adding or removing a control
    // in a built-in layout means changing its row too.
    int knobs, buttons;
    bool meter;
};

constexpr BuiltIn builtIns[] = {
    {57, "PassiveEq", 1000, 490, 9, 1, false},   {72, "ConsoleEq", 900, 412, 9, 1, false},
    {73, "PlateReverb", 1000, 310, 6, 0, false}, {74, "BassContour", 1000, 330, 4, 3, true},
    {80, "WideChorus", 704, 280, 2, 8, false},   {81, "DigitalHall", 700, 472, 7, 3, false},
    {106, "Halo", 1040, 629, 20, 11, false},
};

juce::Image render(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST(BuiltInLayouts, EverySevenEffectsOpensItsPanelFromItsBuiltInLayout)
{
    ScopedEnvironment noFolder("TESSARO_LAYOUT_DIR", nullptr);
    for (const auto& b : builtIns)
    {
        SCOPED_TRACE(b.name);
        auto effect = createEffect(b.typeId);
        ASSERT_NE(effect, nullptr);
        EXPECT_STREQ(Layouts::layoutNameForType(b.typeId), b.name);
        EXPECT_TRUE(Layouts::layoutProblems(*effect, Layouts::builtInLayoutText(b.name)).isEmpty())
            << Layouts::layoutProblems(*effect, Layouts::builtInLayoutText(b.name)).joinIntoString("\n");

        std::unique_ptr<juce::Component> made(createEffectEditor(*effect));
        // A layout that cannot be used gives a plain empty component, which fails this cast.
        auto* panel = dynamic_cast<LayoutEditor*>(made.get());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getWidth(), b.w);
        EXPECT_EQ(panel->getHeight(), b.h);
        EXPECT_EQ(panel->knobs.size(), b.knobs);
        EXPECT_EQ(panel->buttons.size(), b.buttons);
        // A component counts as showing only inside a visible window, which this panel does not
        // have, so being the panel's child decides here.
        EXPECT_EQ(panel->meter.isShowing() || panel->meter.getParentComponent() == panel, b.meter);
        EXPECT_TRUE(panel->premium);
        EXPECT_FALSE(panel->slots);
        for (auto& spec : panel->knobSpecs)
            EXPECT_EQ(spec.kind, Face::Knob::smooth);
        EXPECT_TRUE(panel->isTimerRunning());
        EXPECT_TRUE(saveArtefact(render(*panel), juce::String("layouts/") + b.name).existsAsFile());
    }
}

TEST(BuiltInLayouts, SixOfThemShowTheProductNameAndTheConsoleEqHoldsTheSharedKnobSkin)
{
    int withName = 0;
    for (const auto& b : builtIns)
    {
        juce::String problem;
        const auto doc = LayoutReading::parseLayoutDocument(Layouts::builtInLayoutText(b.name), problem);
        ASSERT_TRUE(problem.isEmpty()) << b.name;
        bool named = false;
        // Each built-in layout needs a decor array, even an empty one: getArray gives null for
        // anything else, and the loop would read through it.
        for (const auto& item : *doc["decor"].getArray())
            named = named || (item["type"] == "text" && item["text"] == "Tessaro-Nomi");
        withName += named ? 1 : 0;
        EXPECT_EQ(named, b.typeId != 106) << b.name;
    }
    // Seven rows less Halo, type 106, leave six.
    EXPECT_EQ(withName, 6);
    juce::String problem;
    const auto console = LayoutReading::parseLayoutDocument(Layouts::builtInLayoutText("ConsoleEq"), problem);
    EXPECT_EQ(console["skins"].getDynamicObject()->getProperties().size(), 92);
    EXPECT_TRUE(console["skins"]["knobTessarosmooth19"]["layers"].isArray());
    for (const char* name : {"button3Dredcap", "button3Dgreencap"})
    {
        const auto layers = console["skins"][name]["layers"];
        ASSERT_EQ(layers.size(), 2) << name;
        EXPECT_EQ(layers[0]["shape"].toString(), "image");
        EXPECT_EQ(layers[1]["shape"].toString(), "image");
    }
}
