/*
 * Checks how effect presets are written, read, listed, renamed, deleted and applied, on real files
 * in temporary folders. A preset travels from an effect through capturePreset and writeFxPreset to
 * a JSON file, and back through readFxPreset and applyPreset. Calls that touch files are handed
 * the root folder, and the effect's name picks the folder below "Plug-In Presets". Listing the FX
 * Chain also copies presets in from folders of older names, once per root in a run, so the order
 * of listings matters in those tests.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/dynamics-eq/VoiceDenoise.h"
#include "effects/framework/EffectClipboard.h"
#include "effects/framework/FxPresetFiles.h"
#include "platform/OutsideFile.h"
#include "support/EffectBlocks.h"
#include "support/HostileFiles.h"
#include "support/Signals.h"
#include "support/TempFolder.h"

using namespace FxPresetFiles;

namespace
{
/** A fresh preset root for one test. */
struct PresetRoot
{
    juce::File presets(const juce::String& path) const
    {
        return temp.folder.getChildFile("Plug-In Presets").getChildFile(path);
    }

    // Must stay above the reference below: members are initialised in the order they are declared,
    // and folder refers into temp.
    TempFolder temp;
    const juce::File& folder = temp.folder;
};

void writeText(const juce::File& file, const juce::String& text)
{
    // Makes missing parent folders first, so a test can name a file in a folder that does not
    // exist yet. A failed assertion here marks the test as failed but returns from this helper
    // alone; the test itself runs on.
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithText(text));
}

/** Preset files by their paths under "Plug-In Presets". */
void writeFiles(const PresetRoot& root, std::initializer_list<std::pair<const char*, const char*>> files)
{
    for (auto [path, text] : files)
        writeText(root.presets(path), text);
}

// Leaves state empty, as for a preset that consists of parameter values. A hosted plug-in's preset
// does the reverse and fills state instead.
FxPresetData valuesOf(std::vector<float> values)
{
    FxPresetData data;
    data.values = std::move(values);
    return data;
}

/** An FX Chain whose every parameter sits at its maximum. */
std::unique_ptr<FxChainEffect> chainAtMaximum()
{
    // Maxima set the values apart from a fresh chain's defaults wherever the two differ, so a
    // value that lands in the wrong place can be told from one that was never written.
    auto chain = std::make_unique<FxChainEffect>();
    for (int p = 0; p < chain->numParams(); ++p)
        chain->setParam(p, chain->paramInfo(p).max);
    return chain;
}
} // namespace

TEST(FxPresetFiles, SavedFileIsTrimmedOneLineJsonWithTypeAndValues)
{
    PresetRoot root;
    EXPECT_EQ(writeFxPreset(root.folder, "EQ", 7, "  Bright Vocal  ", valuesOf({0.6f, 50.0f, 2.0f}), {}), "");
    const auto file = root.presets("EQ/Bright Vocal.vellfxpreset");
    ASSERT_TRUE(file.existsAsFile());
    // The whole text is compared, so spacing and number format count too. 0.6 has no exact float;
    // widened to double and written with 15 digits it reads 0.600000023841858, which gives the
    // same float when read back.
    EXPECT_EQ(file.loadFileAsString(), "{\"type\": 7, \"values\": [0.600000023841858, 50.0, 2.0]}");

    // With a state and no values, the file gets the state text unchanged and no "values" key at
    // all.
    FxPresetData hosted;
    hosted.state = "4.AAAAAA";
    EXPECT_EQ(writeFxPreset(root.folder, "Some Plug-in", 0x40000001, "A", hosted, {}), "");
    const auto json = juce::JSON::parse(root.presets("Some Plug-in/A.vellfxpreset"));
    EXPECT_EQ(json["state"].toString(), "4.AAAAAA");
    EXPECT_FALSE(json.hasProperty("values"));
}

TEST(FxPresetFiles, NamesThatCleanToNothingAreRefusedAndPointsStayInTheName)
{
    PresetRoot root;
    // Characters a file name cannot hold are dropped and blanks are trimmed, which leaves nothing
    // of either name. The empty text object at the end of the call gives the message in English.
    EXPECT_EQ(writeFxPreset(root.folder, "EQ", 7, "???", valuesOf({1.0f}), {}), "The preset needs a name.");
    EXPECT_EQ(writeFxPreset(root.folder, "EQ", 7, "   ", valuesOf({1.0f}), {}), "The preset needs a name.");
    const EngineText bracketing([](const juce::String& english) { return "[" + english + "]"; });
    EXPECT_EQ(writeFxPreset(root.folder, "EQ", 7, "?", valuesOf({1.0f}), bracketing),
              "[The preset needs a name.]")
        << "told in the language the caller hands";
    // The name is checked before anything is created, so a refused preset leaves no empty folder
    // behind.
    EXPECT_FALSE(root.presets("EQ").exists());

    // The extension has to be appended, not swapped in: taking ".b" for an extension would save
    // the preset as "a". Listing likewise strips the last extension alone.
    EXPECT_EQ(writeFxPreset(root.folder, "EQ", 7, "a.b", valuesOf({1.0f}), {}), "");
    EXPECT_TRUE(root.presets("EQ/a.b.vellfxpreset").existsAsFile());
    EXPECT_EQ(listFxPresets(root.folder, "EQ"), juce::StringArray("a.b"));
}

TEST(FxPresetFiles, AWriteThatCannotHappenSaysWhereAndKeepsTheOldFile)
{
    PresetRoot root;
    // A file where the effect's folder should be: the folder cannot be made.
    writeText(root.presets("EQ"), "not a folder");
    // The error comes back as text with the full path of the preset that was to be written, while
    // an empty string means success. The file that stands in the folder's place must not be
    // removed to make room.
    const auto error = writeFxPreset(root.folder, "EQ", 7, "A", valuesOf({1.0f}), {});
    EXPECT_TRUE(error.startsWith("Cannot write \"")) << error;
    EXPECT_TRUE(error.contains(root.presets("EQ/A.vellfxpreset").getFullPathName())) << error;
    EXPECT_EQ(root.presets("EQ").loadFileAsString(), "not a folder");
}

TEST(FxPresetFiles, ReadingTakesOnlyItsOwnTypeWithSomethingInIt)
{
    PresetRoot root;
    writeFiles(root, {{"EQ/Indented.vellfxpreset", "{\n  \"type\": 7,\n  \"values\": [ 1.5, -2 ]\n}\n"},
                      {"EQ/Other.vellfxpreset", "{\"type\": 8, \"values\": [1.0]}"},
                      {"EQ/Empty.vellfxpreset", "{\"type\": 7, \"values\": []}"},
                      {"EQ/Broken.vellfxpreset", "{\"type\": 7, \"values\": [1.0"},
                      {"EQ/List.vellfxpreset", "[7, 1.0]"}});

    FxPresetData data;
    // The 9 is a marker: a reader that cleared or half filled the data before it found the file
    // unusable would lose it. The five names cover a foreign type, no values, cut-off JSON, JSON
    // that is not an object, and no file.
    data.values = {9.0f};
    for (auto name : {"Other", "Empty", "Broken", "List", "Missing"})
    {
        EXPECT_FALSE(readFxPreset(root.folder, "EQ", 7, name, data)) << name;
        EXPECT_EQ(data.values, std::vector<float>{9.0f}) << name << " left the data alone";
    }
    ASSERT_TRUE(readFxPreset(root.folder, "EQ", 7, "Indented", data));
    // Line breaks and indents do not matter, and a whole number such as -2 is read as a float like
    // the others.
    EXPECT_EQ(data.values, (std::vector<float>{1.5f, -2.0f}));
    EXPECT_TRUE(data.state.isEmpty());
    // Files that cannot be read are still listed, so the user can delete them.
    EXPECT_EQ(listFxPresets(root.folder, "EQ"),
              juce::StringArray({"Broken", "Empty", "Indented", "List", "Other"}));
}

TEST(FxPresetFiles, ListingIsNaturalAndSkipsSubFoldersAndOtherFiles)
{
    PresetRoot root;
    for (auto name : {"Preset 10", "preset 2", "Preset 1"})
        writeFxPreset(root.folder, "Gate", 2, name, valuesOf({1.0f}), {});
    writeText(root.presets("Gate/notes.txt"), "x");
    writeText(root.presets("Gate/Sub/Inner.vellfxpreset"), "{\"type\": 2, \"values\": [1.0]}");
    // Numbers in names compare by value, so 2 comes before 10, and letter case does not split the
    // order. The text file and the preset one folder deeper stay out.
    EXPECT_EQ(listFxPresets(root.folder, "Gate"), juce::StringArray({"Preset 1", "preset 2", "Preset 10"}));
    // An effect without a folder gives an empty list and no error.
    EXPECT_TRUE(listFxPresets(root.folder, "Nothing Saved").isEmpty());
}

TEST(FxPresetFiles, ChainPresetsOfRetiredNamesAndTheChannelStripMoveInOncePerRoot)
{
    PresetRoot root;
    // Five cases: a retired folder name with a free target, the pair "Kept" whose target is taken,
    // and a Channel Strip folder that holds a chain preset of type 37 next to one of another type,
    // 42.
    writeFiles(root, {{"Space Echo/Slap.vellfxpreset", "{\"type\": 9, \"values\": [1.0]}"},
                      {"Tape Echo/Kept.vellfxpreset", "{\"type\": 9, \"values\": [2.0]}"},
                      {"Space Echo/Kept.vellfxpreset", "{\"type\": 9, \"values\": [3.0]}"},
                      {"Channel Strip/Chain.vellfxpreset", "{\"type\": 37, \"values\": [1.0]}"},
                      {"Channel Strip/Strip.vellfxpreset", "{\"type\": 42, \"values\": [1.0]}"}});

    // Only the FX Chain's listing migrates.
    listFxPresets(root.folder, "Tape Echo");
    EXPECT_FALSE(root.presets("Tape Echo/Slap.vellfxpreset").exists());

    // Of the two Channel Strip presets, the one with the chain's type 37 appears here; type 42
    // stays behind. Both moves are copies, so the old files remain.
    EXPECT_EQ(listFxPresets(root.folder, "FX Chain"), juce::StringArray("Chain"));
    EXPECT_TRUE(root.presets("Tape Echo/Slap.vellfxpreset").existsAsFile());
    EXPECT_TRUE(root.presets("Space Echo/Slap.vellfxpreset").existsAsFile()) << "the old file stays";
    EXPECT_EQ(root.presets("Tape Echo/Kept.vellfxpreset").loadFileAsString(),
              "{\"type\": 9, \"values\": [2.0]}")
        << "a preset of the new name is never overwritten";
    EXPECT_TRUE(root.presets("Channel Strip/Chain.vellfxpreset").existsAsFile());

    // The old file still lies in the Channel Strip folder, so a second migration would bring the
    // deleted preset back.
    root.presets("FX Chain/Chain.vellfxpreset").deleteFile();
    EXPECT_TRUE(listFxPresets(root.folder, "FX Chain").isEmpty())
        << "a second listing in the same run migrates nothing";
}

TEST(FxPresetFiles, AListingInAnotherRootBetweenTwoListingsBringsNoDeletedPresetBack)
{
    PresetRoot first, second;
    for (const auto* root : {&first, &second})
        writeFiles(*root, {{"Space Echo/Slap.vellfxpreset", "{\"type\": 9, \"values\": [1.0]}"}});

    listFxPresets(first.folder, "FX Chain");
    ASSERT_TRUE(first.presets("Tape Echo/Slap.vellfxpreset").existsAsFile());
    first.presets("Tape Echo/Slap.vellfxpreset").deleteFile(); // the user deletes the copy

    // A note of just the last migrated root would be overwritten here, and the next listing of the
    // first root would copy the deleted preset in again. Each migrated root has to be remembered.
    listFxPresets(second.folder, "FX Chain");
    EXPECT_TRUE(second.presets("Tape Echo/Slap.vellfxpreset").existsAsFile()) << "each root migrates";
    listFxPresets(first.folder, "FX Chain");
    EXPECT_FALSE(first.presets("Tape Echo/Slap.vellfxpreset").exists())
        << "the first root was migrated already in this run";
}

// Guards against one root folder for the whole process: a caller that named no root of its own wrote,
// read and listed in whatever folder the caller before it had chosen.
TEST(FxPresetFiles, EachCallWorksInTheRootItIsHanded)
{
    PresetRoot one, other;
    ASSERT_EQ(writeFxPreset(one.folder, "Gate", 2, "Shared Name", valuesOf({1.0f}), {}), "");
    // The same effect and name with another value, so reading from the wrong root shows as 2 in
    // place of 1.
    ASSERT_EQ(writeFxPreset(other.folder, "Gate", 2, "Shared Name", valuesOf({2.0f}), {}), "");
    ASSERT_EQ(writeFxPreset(other.folder, "Gate", 2, "Only Here", valuesOf({3.0f}), {}), "");
    EXPECT_EQ(listFxPresets(one.folder, "Gate"), juce::StringArray("Shared Name"));
    EXPECT_EQ(listFxPresets(other.folder, "Gate"), juce::StringArray("Only Here", "Shared Name"));

    FxPresetData data;
    ASSERT_TRUE(readFxPreset(one.folder, "Gate", 2, "Shared Name", data));
    EXPECT_EQ(data.values, std::vector<float>{1.0f});
    ASSERT_TRUE(readFxPreset(other.folder, "Gate", 2, "Shared Name", data));
    EXPECT_EQ(data.values, std::vector<float>{2.0f});
    EXPECT_FALSE(fxPresetFile(one.folder, "Gate", "Only Here").exists());

    // Deleting in one root and renaming in the other check that these two calls keep to their root
    // as well, not just writing, reading and listing.
    EXPECT_TRUE(deleteFxPreset(one.folder, "Gate", "Shared Name"));
    EXPECT_TRUE(fxPresetFile(other.folder, "Gate", "Shared Name").existsAsFile());
    EXPECT_TRUE(renameFxPreset(other.folder, "Gate", "Only Here", "Moved"));
    EXPECT_TRUE(listFxPresets(one.folder, "Gate").isEmpty());
    EXPECT_TRUE(fxPresetFolder(one.folder, "Gate").isAChildOf(one.folder));
}

TEST(FxPresetFiles, RenameReplacesOnlyByTheMoveAndChangesLetterCase)
{
    PresetRoot root;
    writeFxPreset(root.folder, "Gate", 2, "Old", valuesOf({1.0f}), {});
    writeFxPreset(root.folder, "Gate", 2, "Taken", valuesOf({2.0f}), {});
    FxPresetData data;

    // The target exists and is replaced: one preset is left, with the value 1 of "Old" and not the
    // 2 of "Taken".
    EXPECT_TRUE(renameFxPreset(root.folder, "Gate", "Old", "Taken"));
    EXPECT_EQ(listFxPresets(root.folder, "Gate"), juce::StringArray("Taken"));
    ASSERT_TRUE(readFxPreset(root.folder, "Gate", 2, "Taken", data));
    EXPECT_EQ(data.values, std::vector<float>{1.0f}) << "the renamed preset's settings under the new name";

    // On a file system that ignores letter case both names mean the same file, so clearing the
    // target before the move would delete the preset itself. The value is read again below for
    // that reason.
    EXPECT_TRUE(renameFxPreset(root.folder, "Gate", "Taken", "taken"));
    EXPECT_EQ(listFxPresets(root.folder, "Gate"), juce::StringArray("taken"));
    ASSERT_TRUE(readFxPreset(root.folder, "Gate", 2, "taken", data));
    EXPECT_EQ(data.values, std::vector<float>{1.0f});

    // A move that cannot happen (a folder holds the new name) leaves both where they were.
    root.presets("Gate/Folder.vellfxpreset").createDirectory();
    EXPECT_FALSE(renameFxPreset(root.folder, "Gate", "taken", "Folder"));
    EXPECT_TRUE(root.presets("Gate/taken.vellfxpreset").existsAsFile());
    EXPECT_TRUE(root.presets("Gate/Folder.vellfxpreset").isDirectory());

    EXPECT_FALSE(renameFxPreset(root.folder, "Gate", "Missing", "Other"));
    // The new name is cleaned first and then equals the current one, which counts as success and
    // not as a clash.
    EXPECT_TRUE(renameFxPreset(root.folder, "Gate", "taken", " taken "));
    EXPECT_TRUE(deleteFxPreset(root.folder, "Gate", "taken"));
    EXPECT_TRUE(deleteFxPreset(root.folder, "Gate", "taken")) << "deleting what is gone succeeds";
    EXPECT_TRUE(listFxPresets(root.folder, "Gate").isEmpty());
}

TEST(FxPresetFiles, AShorterChainPresetIsReadByItsLayoutNotByPosition)
{
    PresetRoot root;
    const auto& t = fxChainParams();
    auto source = chainAtMaximum();
    // The list as a chain that knew only its first ten kinds saved it.
    std::vector<int> positions;
    // Picks the positions such a chain had: all below the bypass of kind 9, and above it those of
    // kinds 0 to 9. A bypass keeps its kind in innerIndex, and the Chorus tail at the end of the
    // layout is left out.
    for (int p = 0; p < source->numParams(); ++p)
    {
        const auto& m = t.mappings[(size_t) p];
        const bool bypass = m.kind < 0 && p >= t.bypassIndex[9];
        const int kind = bypass ? m.innerIndex : m.kind;
        const bool tail = m.kind == FxChainParams::chorusKind && m.innerIndex >= FxChainParams::chorusSplit;
        if (p < t.bypassIndex[9] || (kind < 10 && !tail))
            positions.push_back(p);
    }
    FxPresetData stored;
    for (int p : positions)
        stored.values.push_back(source->getParam(p));
    ASSERT_EQ(writeFxPreset(root.folder, "FX Chain", 37, "Ten Kinds", stored, {}), "");

    FxChainEffect target;
    FxPresetData read;
    ASSERT_TRUE(readFxPreset(root.folder, "FX Chain", 37, "Ten Kinds", read));
    // The values are not simply the first ones of today's list, so applyPreset has to work out the
    // layout from their number and send each to its present position.
    ASSERT_TRUE(applyPreset(target, read));
    std::vector<bool> reached((size_t) target.numParams(), false);
    for (int p : positions)
    {
        reached[(size_t) p] = true;
        ASSERT_EQ(target.getParam(p), source->getParam(p)) << "position " << p;
    }
    // Positions the older chain did not know must hold their defaults, which also shows that no
    // stored value strayed into them.
    for (int p = 0; p < target.numParams(); ++p)
        if (!reached[(size_t) p])
            ASSERT_EQ(target.getParam(p), target.paramInfo(p).defaultValue) << "position " << p;
}

TEST(FxPresetFiles, APresetLongerThanTheEffectChangesNothing)
{
    auto gate = createEffect(2);
    gate->setParam(0, -33.0f);
    FxPresetData data;
    // One value too many. The length must be checked before the first value is set: otherwise
    // parameter 0 would already be 0 and not -33 when the preset is refused.
    data.values.assign((size_t) gate->numParams() + 1, 0.0f);
    EXPECT_FALSE(applyPreset(*gate, data));
    EXPECT_EQ(gate->getParam(0), -33.0f);
}

TEST(FxPresetFiles, ALearnedNoiseProfileTravelsWithThePresetAndTheClipboard)
{
    PresetRoot root;
    auto learner = createEffect(VoiceDenoise::identity.typeId);
    learner->setParam(VoiceDenoise::learn, 1.0f);
    learner->prepare(48000.0, 128);
    // Three seconds of quiet noise with Learn on give the effect its profile. Entry 0 of the extra
    // state then reads 1, against 0 in a new effect, so what the copies hold later can come only
    // from the preset or the clipboard.
    EffectBlocks::runMono(*learner, Signals::noise(48000 * 3, 0.01f));
    ASSERT_EQ(learner->getExtraState(0), 1.0) << "a profile was learned";

    ASSERT_EQ(
        writeFxPreset(root.folder, learner->name(), learner->typeId(), "Room", capturePreset(*learner), {}),
        "");
    FxPresetData data;
    ASSERT_TRUE(readFxPreset(root.folder, learner->name(), learner->typeId(), "Room", data));
    auto loaded = createEffect(VoiceDenoise::identity.typeId);
    ASSERT_EQ(loaded->getExtraState(0), 0.0);
    ASSERT_TRUE(applyPreset(*loaded, data));

    EffectClipboard clip;
    clip.copyFrom(*learner);
    auto pasted = createEffect(VoiceDenoise::identity.typeId);
    ASSERT_TRUE(clip.pasteInto(*pasted));

    for (int i = 0; i < learner->extraStateSize(); ++i)
    {
        // The profile passes through text in the file, so values are compared as floats within a
        // few roundings and not bit by bit.
        ASSERT_FLOAT_EQ((float) loaded->getExtraState(i), (float) learner->getExtraState(i)) << i;
        ASSERT_FLOAT_EQ((float) pasted->getExtraState(i), (float) learner->getExtraState(i)) << i;
    }
}

TEST(FxPresetFiles, AChainsKeyRoutingAndFlagsTravelWithThePreset)
{
    PresetRoot root;
    FxChainEffect source;
    // The chain's hidden entries begin at n, after the rest of the extra state. The compressor's
    // key source is the entry at its kind, and its flag lies hiddenKeyBlock entries further on.
    const int n = source.extraStateSize() - FxChainEffect::hiddenExtraState;
    constexpr int compressorKind = 4;
    source.setExtraState(n + compressorKind, 8.0);
    source.setExtraState(n + FxChainEffect::hiddenKeyBlock + compressorKind, 1.0);
    ASSERT_EQ(writeFxPreset(root.folder, "FX Chain", 37, "Keyed", capturePreset(source), {}), "");

    // A new chain that was never prepared: applying a preset must restore the routing before any
    // audio runs.
    FxChainEffect target;
    FxPresetData data;
    ASSERT_TRUE(readFxPreset(root.folder, "FX Chain", 37, "Keyed", data));
    ASSERT_TRUE(applyPreset(target, data));
    EXPECT_EQ(target.getExtraState(n + compressorKind), 8.0);
    EXPECT_EQ(target.getExtraState(n + FxChainEffect::hiddenKeyBlock + compressorKind), 1.0);
}

// Guards against a preset that is a pipe blocking the window, or a link to an endless device filling the
// memory, when the preset list is read.
TEST(FxPresetFiles, PipesDevicesAndOversizedPresetsAreNotRead)
{
    HostileFiles files(".vellfxpreset", OutsideFile::maxBytes(OutsideFile::Kind::preset),
                       R"({"type": 7, "values": [0.5]})", "Plug-In Presets/EQ");
    for (const auto& c : files.cases)
    {
        // Fresh for each case, so values read from one file cannot be mistaken for another's.
        FxPresetData data;
        EXPECT_FALSE(readFxPreset(files.temp.folder, "EQ", 7, c.file.getFileNameWithoutExtension(), data))
            << c.file.getFileName();
        EXPECT_TRUE(data.values.empty());
    }
    // An ordinary preset in the same folder is read, so the refusals above come from the files
    // themselves and not from a wrong path or type.
    writeText(files.temp.file("Plug-In Presets/EQ/Good.vellfxpreset"), R"({"type": 7, "values": [0.5]})");
    FxPresetData data;
    ASSERT_TRUE(readFxPreset(files.temp.folder, "EQ", 7, "Good", data));
    EXPECT_EQ(data.values, std::vector<float>{0.5f});
}
