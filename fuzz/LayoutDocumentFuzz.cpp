// libFuzzer entry for panel layout documents as the layout folder supplies them: any text is refused with
// its problem or built into the panel of the effect it names (one of the effects that have a layout, the
// Console EQ otherwise), which then paints and runs its animation hooks; never a crash, a hang or a
// texture of unbounded size.
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/InsertEffect.h"
#include "effects/layouts/LayoutEditor.h"
#include "effects/layouts/LayoutReading.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace
{
/** One effect per type for the whole run: building a panel only reads its parameters. */
InsertEffect* effectFor(int typeId)
{
    // Kept to the end of the process: destroyed at exit it would run after the framework's own statics.
    static const auto* framework = new juce::ScopedJuceInitialiser_GUI();
    (void) framework;
    static std::map<int, std::unique_ptr<InsertEffect>> effects;
    auto& effect = effects[typeId];
    if (effect == nullptr)
    {
        effect = createEffect(typeId);
        if (effect != nullptr)
            effect->prepare(48000.0, 64);
    }
    return effect.get();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A layout file is read as UTF-8 when it is, else one character per byte.
    const auto text = juce::String::createStringFromData(data, (int) size);
    juce::String problem;
    const auto document = LayoutReading::parseLayoutDocument(text, problem);
    if (problem.isNotEmpty())
        return 0;
    const int named = LayoutReading::layoutInt(document, "typeId", 72);
    auto* effect = effectFor(Layouts::layoutNameForType(named) != nullptr ? named : 72);
    if (effect == nullptr)
        __builtin_trap();

    juce::String error;
    auto panel = Layouts::buildLayoutEditor(*effect, text, error);
    if (panel == nullptr)
        __builtin_trap(); // The frame check above passed, so the panel must build.
    if (panel->getWidth() < 1 || panel->getHeight() < 1 || panel->getWidth() > Layouts::maxPanelSide ||
        panel->getHeight() > Layouts::maxPanelSide)
        __builtin_trap();

    // A corner of the panel is enough to run every part's and drawing's painting.
    juce::Image image(juce::Image::ARGB, juce::jmin(panel->getWidth(), 640),
                      juce::jmin(panel->getHeight(), 480), true);
    juce::Graphics g(image);
    panel->timerCallback();
    panel->timerCallback();
    panel->paintEntireComponent(g, true);
    return 0;
}
