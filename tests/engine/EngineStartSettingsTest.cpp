/*
 * Runs EngineStartSettings::load against a table of stored settings and compares the engine's
 * state afterwards with an expected snapshot. For each row the stored pairs go to a settings file
 * in a temporary home, a new engine is moved off its start values, and the load runs on it. The
 * expectation begins as the fresh-install values and the row's function edits just the members its
 * keys should change. A key that wrongly affects another value therefore fails the row too.
 */
#include "engine/EngineStartSettings.h"

#include "engine/AudioEngine.h"
#include "engine/PeerAudioLink.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

namespace
{
/** What an engine holds of the values its start settings give. */
struct Taken
{
    // These initial values never reach a comparison: takenFrom and fallbacks both name every
    // member. A new member has to be added to both, in declaration order, because designated
    // initialisers must follow it.
    bool liveMode = false;
    bool processing64 = false;
    float panLawDb = 0.0f;
    bool pdcEnabled = true;
    int workers = -1;
    juce::String ioNames;
    bool namesFollowHardware = false;
    juce::String appInputs;
    std::vector<int> playerOuts;
    float playerGain = -1.0f;
};

// Copies the state out through the engine's own accessors. The names and the app inputs are taken
// as their JSON text, so one string comparison covers a whole book of names.
Taken takenFrom(AudioEngine& engine)
{
    const auto& switches = engine.effectSwitches();
    return {.liveMode = switches.liveMode.load(),
            .processing64 = switches.processing64.load(),
            .panLawDb = switches.panLawDb.load(),
            .pdcEnabled = switches.pdcEnabled.load(),
            .workers = engine.getWorkerCount(),
            .ioNames = engine.ioNames().toJson(),
            .namesFollowHardware = engine.ioNames().namesFollowHardware,
            .appInputs = engine.ioNames().appInputsToJson(),
            .playerOuts = engine.playerOutIds(),
            .playerGain = engine.playerGain().load()};
}

/** An engine that holds none of the start values, so that every one the load leaves alone shows. */
void unsettle(AudioEngine& engine)
{
    // A value set here must differ from what the rows expect, or a load that skips it would pass.
    // The pan law of -4 dB, for example, is none of the -4.5, -6 and -3 dB that rows ask for.
    auto& switches = engine.effectSwitches();
    switches.liveMode.store(false);
    switches.processing64.store(false);
    switches.panLawDb.store(-4.0f);
    switches.pdcEnabled.store(true);
    engine.setMultiCore(2);
    // An old name has to vanish when the settings hold no names, or hold something that is no JSON
    // object.
    engine.ioNames().fromJson(R"({"op:7":"Old"})");
    engine.ioNames().namesFollowHardware = false;
    engine.setPlayerOutIds({9});
    engine.playerGain().store(0.25f);
}

// Serves both as the stored value and as the source of the expected one. It lives as long as the
// program, so the raw pointer a row takes from it stays valid.
const juce::String appInputsText = R"({"12":{"key":"player.exe","name":"Player"}})";

/** What a fresh install starts with: the start values of a file that holds none of the keys. */
Taken fallbacks()
{
    // The pan law comes from the engine's own constant and the empty books from a new IoNames, so
    // these follow a change there. The other values are fixed here and pin the defaults.
    return {.liveMode = true,
            .processing64 = true,
            .panLawDb = EffectSwitches::panLawStartDb,
            .pdcEnabled = false,
            .workers = 0,
            .ioNames = IoNames().toJson(),
            .namesFollowHardware = true,
            .appInputs = IoNames().appInputsToJson(),
            .playerOuts = {},
            .playerGain = 1.0f};
}
} // namespace

TEST(EngineStartSettings, EveryKeyIsTakenWithinItsLimitsAndAMissingKeyOrFileGivesTheFreshValue)
{
    struct Case
    {
        const char* what;
        /** False: the engine is given no settings at all. */
        bool file;
        // Key and value as they go into the file. The pairs hold bare pointers, so the texts must
        // outlive the table, as literals do.
        std::vector<std::pair<const char*, const char*>> stored;
        /** Changes the fallbacks into what the engine holds after the load. */
        void (*expect)(Taken&);
    };
    // A row with an empty function expects the fresh values even though it may store something.
    // Storing pdcEnabled as 1 and mcThreads as 4 must still end with compensation off and 0
    // workers.
    const Case cases[] = {
        {"no settings file", false, {}, [](Taken&) {}},
        {"an empty file", true, {}, [](Taken&) {}},
        {"the switches off",
         true,
         {{"liveMode", "0"}, {"processing64", "0"}},
         [](Taken& t)
         {
             t.liveMode = false;
             t.processing64 = false;
         }},
        {"a pan law inside the range", true, {{"panLawDb", "-4.5"}}, [](Taken& t) { t.panLawDb = -4.5f; }},
        {"a pan law below the range", true, {{"panLawDb", "-9"}}, [](Taken& t) { t.panLawDb = -6.0f; }},
        {"a pan law above the range", true, {{"panLawDb", "-1"}}, [](Taken& t) { t.panLawDb = -3.0f; }},
        {"a pan law that is no number reads as 0 dB, the top",
         true,
         {{"panLawDb", "loud"}},
         [](Taken& t) { t.panLawDb = -3.0f; }},
        {"latency compensation and the workers stored on",
         true,
         {{"pdcEnabled", "1"}, {"mcThreads", "4"}},
         [](Taken&) {}},
        {"the names book",
         true,
         {{"ioNames", R"({"ip:3":"Vox"})"},
          {"namesFollowHardware", "0"},
          {"appInputs", appInputsText.toRawUTF8()}},
         [](Taken& t)
         {
             // The expected text goes through IoNames as well, so the row doesn't depend on how
             // toJson spaces or orders its output.
             IoNames names;
             names.fromJson(R"({"ip:3":"Vox"})");
             t.ioNames = names.toJson();
             t.namesFollowHardware = false;
             names.appInputsFromJson(appInputsText);
             t.appInputs = names.appInputsToJson();
         }},
        {"names that are no object leave none", true, {{"ioNames", "[1, 2]"}}, [](Taken&) {}},
        {"player outputs: only the positive ids, in their order",
         true,
         {{"playerOutIds", "17,0,-2,x,3"}},
         [](Taken& t) {
             // Of "17,0,-2,x,3" the 0 and the -2 are not positive and x is no number, which leaves
             // 17 and 3.
             t.playerOuts = {17, 3};
         }},
        {"a player level",
         true,
         {{"playerVolumeDb", "-6"}},
         [](Taken& t) { t.playerGain = juce::Decibels::decibelsToGain(-6.0f); }},
        {"the player level's top",
         true,
         {{"playerVolumeDb", "12"}},
         [](Taken& t) { t.playerGain = juce::Decibels::decibelsToGain(6.0f); }},
        {"the player level's bottom is silence",
         true,
         {{"playerVolumeDb", "-60"}},
         [](Taken& t) { t.playerGain = 0.0f; }},
        {"a player level below the bottom",
         true,
         {{"playerVolumeDb", "-90"}},
         [](Taken& t) { t.playerGain = 0.0f; }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempHome home;
        juce::StringPairArray stored;
        for (const auto& [key, value] : c.stored)
            stored.set(key, value);
        // Written for the row without settings too; that row differs only in the null pointer
        // given to load.
        MixerSettingsFile::write(home, stored);
        const auto file = MixerSettingsFile::location(home);
        // A PropertiesFile on a missing file is merely empty, so without this check the rows that
        // expect fresh values would pass with nothing read.
        ASSERT_TRUE(file.existsAsFile());
        const juce::PropertiesFile settings(file, MixerSettingsFile::options());

        // Declared before the engine that is built on it, so it is destroyed after the engine.
        PeerAudioLink bridge;
        AudioEngine engine{bridge};
        unsettle(engine);
        EngineStartSettings::load(engine, c.file ? &settings : nullptr);

        auto expected = fallbacks();
        c.expect(expected);
        const auto taken = takenFrom(engine);
        EXPECT_EQ(taken.liveMode, expected.liveMode);
        EXPECT_EQ(taken.processing64, expected.processing64);
        EXPECT_FLOAT_EQ(taken.panLawDb, expected.panLawDb);
        EXPECT_EQ(taken.pdcEnabled, expected.pdcEnabled);
        EXPECT_EQ(taken.workers, expected.workers);
        EXPECT_EQ(taken.ioNames, expected.ioNames);
        EXPECT_EQ(taken.namesFollowHardware, expected.namesFollowHardware);
        EXPECT_EQ(taken.appInputs, expected.appInputs);
        EXPECT_EQ(taken.playerOuts, expected.playerOuts);
        // The expected gains are computed from decibels: -6 dB is about 0.501, and 12 dB is held
        // to 6 dB, about 1.995. At -60 dB the gain must be exactly 0, not the 0.001 the plain
        // formula gives.
        EXPECT_FLOAT_EQ(taken.playerGain, expected.playerGain);
    }
}
