/*
 * Reads one knob skin out of the built-in layout and installs it on a knob as a paint callback
 * that hands the layers and the pointer angle to SkinLayers.
 */
#include "effects/layouts/ConsoleKnobSkin.h"

#include "effects/layouts/LayoutEditor.h"
#include "effects/layouts/LayoutReading.h"
#include "effects/layouts/SkinLayers.h"

namespace ConsoleKnobSkin
{
const juce::var& skin()
{
    static const juce::var found = []
    {
        juce::String problem;
        const auto document =
            LayoutReading::parseLayoutDocument(Layouts::builtInLayoutText("ConsoleEq"), problem);
        return LayoutReading::layoutKey(LayoutReading::layoutKey(document, "skins"), "knobTessarosmooth19");
    }();
    return found;
}

void apply(EffectKnob& knob)
{
    if (skin().getDynamicObject() == nullptr)
        return;
    // The callback captures nothing: it asks skin() again at paint time, and that static outlives
    // the knobs.
    knob.paintOverride = [](juce::Graphics& g, juce::Rectangle<float> area, float angle)
    { SkinLayers::paintSkinLayers(g, skin(), area, angle, {}, {}); };
}
} // namespace ConsoleKnobSkin
