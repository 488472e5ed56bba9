#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineText.h"

#include <vector>

class InsertEffect;

/** What one effect preset holds: the parameter values of a built-in effect (index order, as many as
    the effect had when it was saved) with the state that is no parameter (a learned noise profile, a
    chain's key routing and flags), or the state text of a hosted plug-in. */
struct FxPresetData
{
    std::vector<float> values;
    juce::String state;
    std::vector<double> extraState;
};

/** Effect presets as small JSON files (".vellfxpreset"), one folder per effect name under the preset
    root's "Plug-In Presets". The root (the user's edition music folder) is handed to every call by its
    caller. Nothing caches the list: every call reads the folder.
    Thread: message
*/
namespace FxPresetFiles
{
inline constexpr const char* extension = ".vellfxpreset";

/** Trimmed, made a legal file name and trimmed again: how every typed preset or folder name is
    cleaned. */
juce::String cleanPresetName(const juce::String& name);

juce::File fxPresetFolder(const juce::File& fxPresetRoot, const juce::String& effectName);
juce::File fxPresetFile(const juce::File& fxPresetRoot, const juce::String& effectName,
                        const juce::String& presetName);

/** The preset names of the effect in natural order. For the FX Chain, presets of retired effect names
    and chain presets kept under the Channel Strip are copied in first, once per root and run. */
juce::StringArray listFxPresets(const juce::File& fxPresetRoot, const juce::String& effectName);

/** Empty on success, else the message to show, told through `tr`; a failed write leaves an existing
    file as it was. */
juce::String writeFxPreset(const juce::File& fxPresetRoot, const juce::String& effectName, int typeId,
                           const juce::String& presetName, const FxPresetData& data, const EngineText& tr);

/** True when the file is a preset of this type id with a state or at least one value; the data is
    left unchanged otherwise, so a caller never mistakes an empty record for a preset. */
bool readFxPreset(const juce::File& fxPresetRoot, const juce::String& effectName, int typeId,
                  const juce::String& presetName, FxPresetData& data);

/** Gives the preset its new name. A preset already under the new name is replaced only by the move
    itself, so a failed move loses neither; a change of letter case alone renames the file. */
bool renameFxPreset(const juce::File& fxPresetRoot, const juce::String& effectName,
                    const juce::String& oldName, const juce::String& newName);

/** True also when there was no such file. */
bool deleteFxPreset(const juce::File& fxPresetRoot, const juce::String& effectName,
                    const juce::String& presetName);

/** What a preset of a built-in effect holds for this effect now. */
FxPresetData capturePreset(const InsertEffect& effect);

/** Applies a built-in preset: each stored value goes to the parameter the effect maps its index to
    (an older, shorter layout by the effect's own mapping), parameters it does not reach take their
    defaults, every value clamped; stored state beyond the parameters follows. False, and nothing
    changed, when the preset has more values than the effect has parameters. */
bool applyPreset(InsertEffect& effect, const FxPresetData& data);
} // namespace FxPresetFiles
