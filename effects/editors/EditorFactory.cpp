#include "effects/framework/ui/EditorFactory.h"

#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/framework/EffectTypes.h"
#include "effects/editors/BusCompEditor.h"
#include "effects/editors/EnvShaperEditor.h"
#include "effects/editors/Eq32Editor.h"
#include "effects/editors/EqEditor.h"
#include "effects/editors/FxModel.h"
#include "effects/editors/HarmonizerEditor.h"
#include "effects/editors/MeterEditor.h"
#include "effects/editors/MeterSuiteEditor.h"
#include "effects/editors/MultiDriveEditor.h"
#include "effects/editors/CableOutEditor.h"
#include "effects/editors/DjFxEditor.h"
#include "effects/editors/MultibandCompEditor.h"
#include "effects/editors/StripGEditor.h"
#include "effects/editors/StudioPreampEditor.h"
#include "effects/editors/SpectrumEditor.h"
#include "effects/editors/SubBoosterEditor.h"
#include "effects/editors/TapeStopEditor.h"
#include "effects/editors/TempoDetectEditor.h"
#include "effects/editors/VinylNoiseEditor.h"
#include "effects/editors/VuMeterEditor.h"
#include "effects/framework/EqSectionDesign.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/framework/ui/StripContent.h"
#include "effects/framework/InsertEffect.h"
#include "effects/layouts/LayoutEditor.h"
#include "effects/time-pitch-colour/DjFx.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/ui/PluginEditorHolder.h"

namespace
{
juce::Component* tempoDetectEditor(InsertEffect& effect)
{
    // The editor reads the Tempo Detector's parameters by position: a placeholder with a shorter table
    // gets the generic editor instead of reading past its parameters.
    if (effect.numParams() < TempoDetectEditor::paramCount)
        return new GenericEffectEditor(effect);
    return new TempoDetectEditor(effect);
}

juce::Component* djFxEditor(InsertEffect& effect)
{
    // The pads and knobs address the DJ FX's own parameter positions.
    return dynamic_cast<DjFx*>(&effect) != nullptr ? createDjFxEditor(effect) : nullptr;
}

juce::Component* eqEditor(InsertEffect& effect)
{
    // The editor addresses the EQ's parameters by position: a placeholder with a shorter table gets the
    // generic editor instead of reading past its parameters.
    if (effect.numParams() < EqLayout::numParams)
        return new GenericEffectEditor(effect);
    return new EqEditor(effect);
}

juce::Component* fxChainEditor(InsertEffect& effect)
{
    auto* chain = dynamic_cast<FxChainEffect*>(&effect);
    if (chain == nullptr)
        return nullptr;
    return new StripContent(std::make_unique<FxModel>(*chain));
}

juce::Component* multibandCompEditor(InsertEffect& effect)
{
    return new MultibandCompEditor(effect);
}

juce::Component* layoutPanel(InsertEffect& effect)
{
    // The panel described by the effect type's layout; an empty panel when that layout cannot be used.
    return createLayoutEditor(effect, Layouts::layoutNameForType(effect.typeId()));
}

/** Types whose hand-made editor decides what an effect of the id gets. A type without a row, or whose
    hand-made editor is not part of this build, takes the generic editor. */
struct EditorRow
{
    int typeId;
    juce::Component* (*make)(InsertEffect&);
};

// These editors are made from their effects' own classes. Until an effect type of this build is of
// that class, no effect of the id can be, and it gets no editor.
constexpr EditorRow editors[] = {
    {42, createStripGEditor},
    {43, createVuMeterEditor},
    {12, tempoDetectEditor},
    {13, createMeterEditor},
    {14, createSpectrumEditor},
    {44, createBusCompEditor}, // bus compressor
    {45, createVinylNoiseEditor},
    {46, createTapeStopEditor},
    {68, createSubBoosterEditor},
    {28, multibandCompEditor},
    {121, createStudioPreampEditor},
    {115, createMeterSuiteEditor},
    {114, makeMultiDriveEditor},
    {33, createEq32Editor},
    {20, createEnvShaperEditor},
    {31, createCableOutEditor},
    {116, djFxEditor},
    {37, fxChainEditor}, // FX Chain
    {17, createHarmonizerEditor},
    {57, layoutPanel}, // the layout-described panels
    {72, layoutPanel},
    {73, layoutPanel},
    {74, layoutPanel},
    {80, layoutPanel},
    {81, layoutPanel},
    {106, layoutPanel},
};
} // namespace

juce::Component* createEffectEditor(InsertEffect& effect)
{
    const int typeId = effect.typeId();
    if (auto* hosted = dynamic_cast<HostedPluginEffect*>(&effect))
        return createPluginEditor(*hosted);
    if (typeId == EffectTypeId::eq)
        return eqEditor(effect);
    for (const auto& row : editors)
        if (row.typeId == typeId)
            return row.make(effect);
    return new GenericEffectEditor(effect);
}
