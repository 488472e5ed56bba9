#include "effects/displays/Visual.h"

#include "effects/framework/InsertEffect.h"

std::unique_ptr<Visual> createEffectVisual(InsertEffect& effect)
{
    // The transfer-curve, history and ducking displays join here as they are built; until then every
    // type is shown by its controls alone.
    juce::ignoreUnused(effect);
    return nullptr;
}
