/*
 * Runs Defaults::install against a temporary home and checks what it leaves on disk. A test first
 * creates its TempHome, then writes whatever files its case needs, and only then installs, because
 * install decides by what is already there. The file passed to install is an output that receives
 * the start project, while a marker and a log in the data folder tell how the run went. The last
 * two tests take the installed effect presets as their data, reading them back through
 * FxPresetFiles and applying them to effects made by createEffect.
 */
#include "app/Defaults.h"
#include "app/Resources.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/FxPresetFiles.h"
#include "effects/framework/InsertEffect.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Blank lines are dropped, so sizes and indexes count only lines with text and the final line
// break adds no entry. A missing file reads as an empty string and gives an empty array.
juce::StringArray lines(const juce::File& file)
{
    juce::StringArray l;
    l.addLines(file.loadFileAsString());
    l.removeEmptyStrings();
    return l;
}
} // namespace

TEST(Defaults, FirstStartInstallsPresetsProjectMarkerAndLog)
{
    TempHome home;
    // Begins as an empty File, so the comparison below shows that install filled it in.
    juce::File start;
    Defaults::install(start);

    const auto music = home.music();
    EXPECT_EQ(Defaults::countPresets(music.getChildFile("Presets")), 15);
    EXPECT_TRUE(music.getChildFile("My Preset.vellnomi").existsAsFile());
    EXPECT_EQ(start, music.getChildFile("My Preset.vellnomi"));
    const auto compressor = music.getChildFile("Plug-In Presets/Compressor");
    for (const char* preset : {"Chat", "Sample Pad", "TTS"})
        EXPECT_TRUE(compressor.getChildFile(juce::String(preset) + ".vellfxpreset").existsAsFile()) << preset;
    // Counts direct subfolders only, one for each effect that has factory presets.
    EXPECT_EQ(music.getChildFile("Plug-In Presets").getNumberOfChildFiles(juce::File::findDirectories), 14);

    // The written bytes are the embedded ones.
    int size = 0;
    const char* vocal = Resources::getNamed("Vocal_plist", size);
    juce::MemoryBlock written;
    music.getChildFile("Presets/Vocal.plist").loadFileAsData(written);
    // MemoryBlock equality covers length and bytes, so a converted line ending or text encoding
    // would fail here.
    EXPECT_EQ(written, juce::MemoryBlock(vocal, (size_t) size));

    EXPECT_EQ(home.data().getChildFile("defaults_installed").loadFileAsString(), "1");
    const auto logFile = home.data().getChildFile("defaults_install_log.txt");
    // Looked for in the raw text, because lines() splits at the line breaks and they are gone
    // afterwards.
    EXPECT_TRUE(logFile.loadFileAsString().contains("\r\n"));
    const auto log = lines(logFile);
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0], "Music folder: " + music.getFullPathName());
    EXPECT_EQ(log[1], "Presets folder exists: yes");
    EXPECT_EQ(log[2], "Presets now in the folder: 15");
    EXPECT_EQ(log[3], "Healing run: no");
}

TEST(Defaults, NothingTheUserHasIsOverwrittenAndDeletedPresetsHealOnlyAsTheRulesSay)
{
    TempHome home;
    juce::File start;
    const auto music = home.music();
    // These files must exist before install runs: two take names that install also writes, the
    // third lies in the data folder and has to be carried over into Presets.
    writeFile(music.getChildFile("Presets/Vocal.plist"), "the user's own vocal preset");
    writeFile(music.getChildFile("My Preset.vellnomi"), "the user's project");
    writeFile(home.data().getChildFile("ChannelPresets/Old Favourite.plist"), "kept from before");
    Defaults::install(start);
    EXPECT_EQ(music.getChildFile("Presets/Vocal.plist").loadFileAsString(), "the user's own vocal preset");
    EXPECT_EQ(music.getChildFile("My Preset.vellnomi").loadFileAsString(), "the user's project");
    EXPECT_EQ(start, music.getChildFile("My Preset.vellnomi"))
        << "an existing default project is still the start project on a first run";
    EXPECT_EQ(music.getChildFile("Presets/Old Favourite.plist").loadFileAsString(), "kept from before");
    // The user's Vocal.plist takes the place of the factory one, so the 15 factory names plus Old
    // Favourite make 16.
    EXPECT_EQ(Defaults::countPresets(music.getChildFile("Presets")), 16);

    // One factory effect preset deleted: it stays gone. A whole effect folder deleted: it comes back.
    music.getChildFile("Plug-In Presets/Compressor/Chat.vellfxpreset").deleteFile();
    music.getChildFile("Plug-In Presets/Reverb").deleteRecursively();
    Defaults::install(start);
    EXPECT_FALSE(music.getChildFile("Plug-In Presets/Compressor/Chat.vellfxpreset").exists());
    EXPECT_TRUE(music.getChildFile("Plug-In Presets/Reverb/Vocal Reverb.vellfxpreset").existsAsFile());

    // All channel presets deleted: a healing run writes them again and says so.
    music.getChildFile("Presets").deleteRecursively();
    Defaults::install(start);
    // Again 15 factory presets plus Old Favourite. The whole Presets folder was gone, so Old
    // Favourite came from ChannelPresets a second time: carrying it over copies the file and
    // leaves the source in place.
    EXPECT_EQ(Defaults::countPresets(music.getChildFile("Presets")), 16);
    EXPECT_EQ(lines(home.data().getChildFile("defaults_install_log.txt"))[3], "Healing run: yes");
}

TEST(Defaults, NoMarkerWhenNoChannelPresetCouldBePlaced)
{
    TempHome home;
    juce::File start;
    // The presets folder's place is taken by a file: nothing can go in, so the next start tries again.
    writeFile(home.music().getChildFile("Presets"), "not a folder");
    Defaults::install(start);
    EXPECT_FALSE(home.data().getChildFile("defaults_installed").exists());
    // The log lies in the data folder, which the blocked Presets path doesn't touch, so even a run
    // that placed no channel preset reports all four lines.
    const auto log = lines(home.data().getChildFile("defaults_install_log.txt"));
    ASSERT_EQ(log.size(), 4);
    // A plain file of that name doesn't count as the folder.
    EXPECT_EQ(log[1], "Presets folder exists: NO");
    EXPECT_EQ(log[2], "Presets now in the folder: 0");
}

TEST(Defaults, FactoryEffectPresetsSetEveryParameterOfTheirEffectWithinItsRange)
{
    TempHome home;
    juce::File start;
    Defaults::install(start);
    const auto root = home.music().getChildFile("Plug-In Presets");
    int checked = 0;
    for (const auto& file : root.findChildFiles(juce::File::findFiles, true, "*.vellfxpreset"))
    {
        SCOPED_TRACE(file.getFullPathName().toStdString());
        // Parsed directly rather than through FxPresetFiles, so the checks see the numbers exactly
        // as the file holds them.
        const auto json = juce::JSON::parse(file);
        const int typeId = json["type"];
        auto effect = createEffect(typeId);
        ASSERT_NE(effect, nullptr);
        const auto* values = json["values"].getArray();
        ASSERT_NE(values, nullptr);
        // Values carry no names: value i belongs to parameter i. The counts must agree before the
        // loop, or paramInfo would be asked for an index the effect doesn't have.
        ASSERT_EQ(values->size(), effect->numParams()) << "written in the effect's own layout";
        for (int i = 0; i < values->size(); ++i)
        {
            const auto& info = effect->paramInfo(i);
            const auto v = (float) (double) values->getReference(i);
            EXPECT_GE(v, info.min) << info.name;
            EXPECT_LE(v, info.max) << info.name;
        }
        FxPresetData data;
        // The lookup goes by folder name, type id and file name together, so a preset in a wrongly
        // named folder fails here even if its values are fine.
        ASSERT_TRUE(FxPresetFiles::readFxPreset(home.music(), file.getParentDirectory().getFileName(), typeId,
                                                file.getFileNameWithoutExtension(), data))
            << "the preset bar finds it";
        ++checked;
    }
    // Without this count the test would pass on an empty folder, since the loop would check
    // nothing.
    EXPECT_EQ(checked, 26);
}

TEST(Defaults, FactoryEffectPresetsMeanWhatTheirNamesSay)
{
    TempHome home;
    juce::File start;
    Defaults::install(start);
    // Gives back an effect with the preset applied, so the tests read the parameters a user would
    // get. A failed load is reported, but the effect is still returned.
    auto load = [&home](const char* effectName, int typeId, const char* preset)
    {
        auto effect = createEffect(typeId);
        FxPresetData data;
        EXPECT_TRUE(FxPresetFiles::readFxPreset(home.music(), effectName, typeId, preset, data)) << preset;
        EXPECT_TRUE(FxPresetFiles::applyPreset(*effect, data)) << preset;
        return effect;
    };
    for (const char* preset : {"Chat", "Sample Pad", "TTS"})
    {
        auto compressor = load("Compressor", 4, preset);
        // Parameters are addressed by position: 0 is the threshold, 3 the attack and 4 the
        // release. Reordering the compressor's parameters changes what these lines test.
        EXPECT_LT(compressor->getParam(3), compressor->getParam(4)) << preset << ": attack before release";
        EXPECT_LT(compressor->getParam(0), -10.0f) << preset << ": a threshold that catches speech";
    }
    auto strip = load("Channel Strip", 42, "Radio Voice");
    EXPECT_FLOAT_EQ(strip->getParam(0), 0.0f) << "trim left alone";
    // Only bounds are checked for the two filters, so the preset can be retuned as long as the
    // band stays narrowed from both ends.
    EXPECT_GT(strip->getParam(2), 100.0f) << "the high-pass thins the voice";
    EXPECT_LT(strip->getParam(3), 10000.0f) << "the low-pass narrows it";
    auto limiter = load("Limiter", 9, "TTS");
    EXPECT_FLOAT_EQ(limiter->getParam(1), -3.0f) << "ceiling";
}
