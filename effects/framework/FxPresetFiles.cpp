/*
 * Stores effect presets as JSON files, one folder per effect and one file per preset, and moves
 * settings between an effect and such data. Names are cleaned before they become paths, so
 * listing, reading, writing, renaming and deleting agree on the file. A file carries the effect's
 * type id, checked on reading, and either an opaque state or parameter values with optional extra
 * state. Capturing and applying work on memory alone; the caller joins them with the file
 * functions. Presets in older folders are copied to their present ones without overwriting.
 */
#include "effects/framework/FxPresetFiles.h"

#include "effects/framework/EffectTypes.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "engine/OutsideJson.h"
#include "platform/FileReplace.h"
#include "platform/OutsideFile.h"

#include <cmath>
#include <set>

namespace
{
constexpr const char* presetsFolderName = "Plug-In Presets";

// Presets of effects that were renamed: (old folder, new folder).
constexpr const char* retiredNames[][2] = {
    {"Space Echo", "Tape Echo"},       {"Env Shaper", "Envelope Shaper"}, {"Dimension Chorus", "Wide Chorus"},
    {"Thrust Comp", "Punch Comp"},     {"UREI 1178", "FET Limiter"},      {"LA-3A", "Opto Leveler"},
    {"Fairchild 670", "Vari-Mu Comp"}, {"Studer A800", "Reel Tape"},      {"Character Comp", "StressComp"},
};

juce::File presetsRoot(const juce::File& fxPresetRoot)
{
    return fxPresetRoot.getChildFile(presetsFolderName);
}

juce::Array<juce::File> presetFilesIn(const juce::File& folder)
{
    // A missing folder gives an empty list, so callers can loop without a check. Subfolders are
    // not searched.
    if (!folder.isDirectory())
        return {};
    return folder.findChildFiles(juce::File::findFiles, false, juce::String("*") + FxPresetFiles::extension);
}

void copyIfAbsent(const juce::File& file, const juce::File& folder)
{
    const auto target = folder.getChildFile(file.getFileName());
    // Whatever already has the name wins, so a preset the user saved under the new effect is never
    // replaced.
    if (target.exists())
        return;
    // The folder is made only once there is a file to put in it, so no empty folders appear. A
    // failed copy is passed over silently.
    if (folder.createDirectory().wasOk())
        FileReplace::copy(file, target);
}

/** The double nearest to the value written with 15 decimals, whose shortest form has no more. */
double fifteenDecimals(double v)
{
    // JSON has no NaN or infinity, so these become 0. The float 0.1 widens to 0.10000000149011612
    // and is stored as 0.100000001490116, which still reads back as the same float.
    return std::isfinite(v) ? juce::String(v, 15).getDoubleValue() : 0.0;
}

bool isNumber(const juce::var& v)
{
    // Strings and booleans are refused, since juce::var would otherwise convert them and a text
    // "5" could pass as type 5.
    return v.isInt() || v.isInt64() || v.isDouble();
}

juce::var parseFile(const juce::File& file)
{
    // A missing file gives a void value, which the callers' isObject test turns down like
    // unreadable content.
    if (!file.existsAsFile())
        return {};
    return OutsideJson::parse(OutsideFile::readText(file, OutsideFile::Kind::preset));
}

void migrateOnce(const juce::File& fxPresetRoot)
{
    // Once per run and root: a preset the user deletes after the copy must not come back at the next
    // listing, whichever roots were listed in between. Thread: message
    // Kept for the process, not a session: the copies are made on disk, which every session shares.
    static std::set<juce::String> migratedRoots;
    const auto path = fxPresetRoot.getFullPathName();
    // The root is recorded before any copying, so a copy that fails is not tried again in this
    // run. An empty path is never recorded.
    if (path.isNotEmpty() && !migratedRoots.insert(path).second)
        return;

    const auto root = presetsRoot(fxPresetRoot);
    // The old folders keep their files; only copies are made.
    for (const auto& names : retiredNames)
        for (const auto& file : presetFilesIn(root.getChildFile(names[0])))
            copyIfAbsent(file, root.getChildFile(names[1]));

    const auto chains = FxPresetFiles::fxPresetFolder(fxPresetRoot, "FX Chain");
    for (const auto& file : presetFilesIn(FxPresetFiles::fxPresetFolder(fxPresetRoot, "Channel Strip")))
    {
        const auto json = parseFile(file);
        // The type inside the file decides, not its folder: genuine channel strip presets stay
        // where they are and only chains are copied.
        if (json.isObject() && isNumber(json["type"]) && (double) json["type"] == EffectTypeId::fxChain)
            copyIfAbsent(file, chains);
    }
}
} // namespace

namespace FxPresetFiles
{
juce::String cleanPresetName(const juce::String& name)
{
    // Trimmed twice, because removing illegal characters can expose a space: "Lead /" becomes
    // "Lead " and then "Lead". Different names can therefore share one file, as "A/B" and "AB" do.
    return juce::File::createLegalFileName(name.trim()).trim();
}

juce::File fxPresetFolder(const juce::File& fxPresetRoot, const juce::String& effectName)
{
    return presetsRoot(fxPresetRoot).getChildFile(cleanPresetName(effectName));
}

juce::File fxPresetFile(const juce::File& fxPresetRoot, const juce::String& effectName,
                        const juce::String& presetName)
{
    return fxPresetFolder(fxPresetRoot, effectName).getChildFile(cleanPresetName(presetName) + extension);
}

juce::StringArray listFxPresets(const juce::File& fxPresetRoot, const juce::String& effectName)
{
    if (effectName == "FX Chain")
        migrateOnce(fxPresetRoot);
    juce::StringArray names;
    for (const auto& file : presetFilesIn(fxPresetFolder(fxPresetRoot, effectName)))
        names.add(file.getFileNameWithoutExtension());
    // Natural order puts "Kick 2" before "Kick 10".
    names.sortNatural();
    return names;
}

// Returns an empty string on success, otherwise a translated message for the user.
juce::String writeFxPreset(const juce::File& fxPresetRoot, const juce::String& effectName, int typeId,
                           const juce::String& presetName, const FxPresetData& data, const EngineText& tr)
{
    // Tests the cleaned name, so one made only of illegal characters is refused as well.
    if (cleanPresetName(presetName).isEmpty())
        return tr("The preset needs a name.");

    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the object, which is freed with it on every return below.
    juce::var json(object);
    object->setProperty("type", typeId);
    // A state replaces the parameters: when there is one, values and extra state are not written.
    if (data.state.isNotEmpty())
        object->setProperty("state", data.state);
    else
    {
        juce::Array<juce::var> values;
        for (float v : data.values)
            values.add(fifteenDecimals((double) v));
        object->setProperty("values", values);
        // State beyond the parameters; readers that do not know it load the values alone.
        if (!data.extraState.empty())
        {
            juce::Array<juce::var> extra;
            for (double v : data.extraState)
                extra.add(fifteenDecimals(v));
            object->setProperty("extra", extra);
        }
    }

    const auto file = fxPresetFile(fxPresetRoot, effectName, presetName);
    // The write runs only if the folder exists or could be made; either failure ends in the same
    // message.
    auto result = file.getParentDirectory().createDirectory();
    if (result.wasOk())
        result = FileReplace::writeText(file, juce::JSON::toString(json, true, 15), false);
    if (result.failed())
        return tr("Cannot write ") + "\"" + file.getFullPathName() + "\".";
    return {};
}

bool readFxPreset(const juce::File& fxPresetRoot, const juce::String& effectName, int typeId,
                  const juce::String& presetName, FxPresetData& data)
{
    const auto json = parseFile(fxPresetFile(fxPresetRoot, effectName, presetName));
    if (!json.isObject())
        return false;
    const auto type = json["type"];
    // Compared as doubles, since a cast to int would let a stored 3.7 pass for type 3.
    if (!isNumber(type) || (double) type != (double) typeId)
        return false;

    // Filled apart and moved out at the end, so the caller's data is unchanged whenever false is
    // returned.
    FxPresetData read;
    if (json.hasProperty("state"))
        read.state = json["state"].toString();
    // A missing or wrongly typed entry gives a null array and is skipped, so files without extra
    // state still load.
    if (const auto* values = json["values"].getArray())
        for (const auto& v : *values)
            read.values.push_back((float) (double) v);
    if (const auto* extra = json["extra"].getArray())
        for (const auto& v : *extra)
            read.extraState.push_back((double) v);
    // Extra state alone does not make a preset.
    if (read.state.isEmpty() && read.values.empty())
        return false;
    data = std::move(read);
    return true;
}

bool renameFxPreset(const juce::File& fxPresetRoot, const juce::String& effectName,
                    const juce::String& oldName, const juce::String& newName)
{
    const auto from = fxPresetFile(fxPresetRoot, effectName, oldName);
    const auto to = fxPresetFile(fxPresetRoot, effectName, newName);
    // Two names that clean to the same path count as renamed, without touching the file or asking
    // whether it exists.
    if (from.getFullPathName() == to.getFullPathName())
        return true;
    if (!from.existsAsFile())
        return false;
    return FileReplace::moveOver(from, to).wasOk();
}

bool deleteFxPreset(const juce::File& fxPresetRoot, const juce::String& effectName,
                    const juce::String& presetName)
{
    const auto file = fxPresetFile(fxPresetRoot, effectName, presetName);
    // A file that is already gone counts as deleted.
    return !file.existsAsFile() || file.deleteFile();
}

FxPresetData capturePreset(const InsertEffect& effect)
{
    // The state stays empty, so writing this data takes the branch with values and extra state.
    FxPresetData data;
    for (int i = 0; i < effect.numParams(); ++i)
        data.values.push_back(effect.getParam(i));
    for (int i = 0; i < effect.extraStateSize(); ++i)
        data.extraState.push_back(effect.getExtraState(i));
    return data;
}

bool applyPreset(InsertEffect& effect, const FxPresetData& data)
{
    const int count = effect.numParams();
    const int stored = (int) data.values.size();
    // More values than parameters cannot be placed, so the preset is refused before the effect is
    // changed.
    if (stored > count)
        return false;
    // Defaults go in first, so parameters a shorter preset lacks do not keep their current
    // settings. With 38 parameters and 23 stored values, those the stored ones do not reach stay
    // at default.
    for (int i = 0; i < count; ++i)
        EffectEdit::write(effect, i, effect.paramInfo(i).defaultValue, EffectEdit::Source::preset);
    for (int j = 0; j < stored; ++j)
    {
        // A shorter list may come from a layout with other positions, so the effect translates
        // each index; a target outside the range drops that value. A full list maps one to one.
        const int target = stored < count ? effect.mapStoredParamIndex(j, stored) : j;
        if (target >= 0 && target < count)
            EffectEdit::write(effect, target, data.values[(size_t) j], EffectEdit::Source::preset);
    }
    // Takes only what both sides have; surplus stored entries are ignored and missing ones leave
    // the effect's own.
    const int extra = juce::jmin((int) data.extraState.size(), effect.extraStateSize());
    for (int i = 0; i < extra; ++i)
        effect.setExtraState(i, data.extraState[(size_t) i]);
    // Extra state is set directly on the effect, so the change is reported once, after the last
    // entry is in.
    if (extra > 0)
        EffectEdit::noteStateChanged(effect, EffectEdit::Source::preset);
    return true;
}
} // namespace FxPresetFiles
