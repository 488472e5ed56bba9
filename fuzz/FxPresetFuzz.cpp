// libFuzzer entry for effect preset files: any bytes as a ".vellfxpreset" are read or refused; a preset
// that reads is applied to an effect of its type, which then processes a block of sound.
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/FxPresetFiles.h"
#include "effects/framework/InsertEffect.h"
#include "engine/OutsideJson.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace
{
const juce::File& presetHome()
{
    static const juce::TemporaryFile folder;
    static const bool made = [] { return folder.getFile().createDirectory().wasOk(); }();
    (void) made;
    return folder.getFile();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& root = presetHome();
    const juce::String effectName = "Fuzz";
    const auto file = FxPresetFiles::fxPresetFile(root, effectName, "Input");
    file.getParentDirectory().createDirectory();
    if (!file.replaceWithData(data, size))
        return 0;

    // The preset's own type when it names one, so the reader meets every effect's mapping.
    const auto json = OutsideJson::parse(file.loadFileAsString());
    const auto named = json.isObject() ? json["type"] : juce::var();
    const int typeId = named.isInt() || named.isInt64() ? (int) named : 3;
    auto effect = createEffect(typeId);
    if (effect == nullptr)
        return 0;

    FxPresetData preset;
    if (!FxPresetFiles::readFxPreset(root, effectName, typeId, "Input", preset))
        return 0;
    effect->prepare(48000.0, 64);
    (void) FxPresetFiles::applyPreset(*effect, preset);
    std::array<float, 64> left{}, right{};
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = (float) ((int) (i * 2654435761u % 2001) - 1000) / 1000.0f;
    effect->process(left.data(), right.data(), (int) left.size());
    return 0;
}
