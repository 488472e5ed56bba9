/*
 * Kits are tested in both of their forms: as a value that toVar writes and fromVar applies, and as
 * a file that saveKit writes and loadKit reads. A typical test builds a kit from a model or from
 * JSON text, applies it to a new SamplePads and compares the pads. Sample files are written to a
 * temporary folder, since a pad's sample is decoded again from its path. The file operations
 * return false and fill an error text when they refuse.
 */
#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/PeerAudioLink.h"
#include "pads/SamplePads.h"
#include "platform/OutsideFile.h"
#include "support/FakeEngineHost.h"
#include "support/HostileFiles.h"
#include "support/PadChanges.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"
#include "support/SampleFiles.h"

namespace
{
juce::var parse(const char* json)
{
    return juce::JSON::parse(juce::String(json));
}

// Builds the "pads" list of a kit by hand, so a test can leave out properties or pads that toVar
// would write. The callback gets each new object with its index.
juce::var padArray(int count, const std::function<void(juce::DynamicObject&, int)>& fill)
{
    juce::Array<juce::var> list;
    for (int i = 0; i < count; ++i)
    {
        auto* o = new juce::DynamicObject();
        fill(*o, i);
        // The object is reference counted and the var takes it over, so there is no delete; it
        // goes with the last var that holds it.
        list.add(juce::var(o));
    }
    return list;
}
} // namespace

TEST(SamplePadsKit, TheKitValueRoundTripsEverySetting)
{
    TempFolder temp;
    const auto kick = writeSampleFile(temp.file("kick.wav"));
    SamplePads a;
    a.setMidiPort("usb-pads");
    a.setMidiChannel(10);
    a.setVelocitySensitive(false);
    a.setNormalize(false);
    a.setMasterGainDb(-12.5f);
    a.setStopNote(30);
    a.setStopCc(64);
    ASSERT_TRUE(a.loadSample(5, kick));
    a.setPadName(5, "Big kick");
    a.setPadGainDb(5, -70.0f);
    // 0.125 and 0.5 are exact in binary, so they come back from text unchanged.
    a.setTrim(5, 0.125f, 0.5f);
    a.setPadNote(5, 50);
    a.setPadCc(5, 21);
    a.setPadChoke(5, 3);
    a.setPadKey(5, 'K');
    a.setPadColour(5, 4);

    const auto value = a.toVar();
    ASSERT_EQ(value["pads"].size(), 64);
    // The kit in the older array test below has no such marker, and there the key 49 of pad 0 is
    // dropped.
    EXPECT_TRUE((bool) value["pads"][0]["keyV2"]);

    SamplePads b;
    int notified = 0;
    const PadChanges notifiedCounted(b, notified);
    // Going through text gives fromVar the value types that the JSON parser makes, as when a kit
    // comes from a file.
    b.fromVar(juce::JSON::parse(juce::JSON::toString(value)));
    EXPECT_EQ(notified, 1) << "applying a kit tells the views once, not once per pad";
    EXPECT_EQ(b.getMidiPort(), "usb-pads");
    EXPECT_EQ(b.getMidiChannel(), 10);
    EXPECT_FALSE(b.isVelocitySensitive());
    EXPECT_FALSE(b.isNormalizing());
    EXPECT_FLOAT_EQ(b.getMasterGainDb(), -12.5f);
    EXPECT_EQ(b.getStopNote(), 30);
    EXPECT_EQ(b.getStopCc(), 64);
    const auto& pad = b.pad(5);
    EXPECT_NE(pad.sample.load(), nullptr);
    EXPECT_EQ(pad.name, "Big kick");
    EXPECT_EQ(pad.path, kick.getFullPathName());
    EXPECT_FLOAT_EQ(pad.gainDb, -70.0f) << "a quiet pad keeps its gain, no jump to -96 dB";
    // -70 dB is 10^(-70 / 20) = 10^-3.5, about 0.000316, so the tolerance has to be far smaller
    // than that.
    EXPECT_NEAR(pad.gainLinear.load(), std::pow(10.0f, -3.5f), 1e-7f);
    EXPECT_FLOAT_EQ(pad.start.load(), 0.125f);
    EXPECT_FLOAT_EQ(pad.end.load(), 0.5f);
    EXPECT_EQ(pad.note.load(), 50);
    EXPECT_EQ(pad.cc.load(), 21);
    EXPECT_EQ(pad.choke.load(), 3);
    EXPECT_EQ(pad.key, 'K');
    EXPECT_EQ(pad.colour, 4);
    // Writing the copy out again also covers any saved property that has no check of its own
    // above.
    EXPECT_EQ(juce::JSON::toString(b.toVar()), juce::JSON::toString(value));
}

// Guards against gains below -59.9 dB being turned into silence and against gains outside the knob's range.
TEST(SamplePadsKit, GainsAreReadAsWrittenWithinTheKnobsRange)
{
    struct Case
    {
        double written;
        float pad, master;
    };
    // Pad and master share the range from -96 to 6 dB: -200 is held to -96 and 20 to 6, while -60
    // and -95 stay as written.
    for (auto c : {Case{-60.0, -60.0f, -60.0f}, Case{-59.0, -59.0f, -59.0f}, Case{-95.0, -95.0f, -95.0f},
                   Case{-200.0, -96.0f, -96.0f}, Case{20.0, 6.0f, 6.0f}, Case{3.0, 3.0f, 3.0f}})
    {
        SamplePads pads;
        auto* kit = new juce::DynamicObject();
        kit->setProperty("masterGain", c.written);
        // A list with a single pad is enough; a kit need not name all 64.
        kit->setProperty("pads",
                         padArray(1, [&](juce::DynamicObject& o, int) { o.setProperty("gain", c.written); }));
        pads.fromVar(juce::var(kit));
        EXPECT_EQ(pads.pad(0).gainDb, c.pad) << c.written;
        EXPECT_EQ(pads.getMasterGainDb(), c.master) << c.written;
    }
}

// Guards against trims from a file that start after their end or lie outside the sample.
TEST(SamplePadsKit, TrimsFromAnyFileAreHeldToTheSampleWithStartBeforeEnd)
{
    TempFolder temp;
    const auto file = writeSampleFile(temp.file("a.wav"));
    struct Case
    {
        const char* start;
        const char* end;
        float expectedStart, expectedEnd;
    };
    // Start is limited first, to 0 through 0.999, then end to at least 0.001 after it and at most
    // 1. So 0.8 and 0.2 give 0.8 and 0.801, and 1e300 with -1e300 gives 0.999 and 1. A text or
    // null counts as not given and leaves the full range.
    for (auto c :
         {Case{"0.8", "0.2", 0.8f, 0.801f}, Case{"-5", "7", 0.0f, 1.0f}, Case{"\"x\"", "null", 0.0f, 1.0f},
          Case{"1e300", "-1e300", 0.999f, 1.0f}, Case{"0.25", "0.5", 0.25f, 0.5f}})
    {
        SamplePads pads;
        // The path goes through JSON::toString for its quotes and escapes; a backslash in a
        // Windows path would otherwise break the text. Start and end are pasted in as they are, so
        // that wrong types can be tried too.
        const auto json = "[{\"path\": " + juce::JSON::toString(file.getFullPathName()) +
                          ", \"start\": " + c.start + ", \"end\": " + c.end + "}]";
        pads.fromVar(juce::JSON::parse(json));
        ASSERT_NE(pads.pad(0).sample.load(), nullptr);
        EXPECT_FLOAT_EQ(pads.pad(0).start.load(), c.expectedStart) << json;
        // The end can be a sum such as 0.8 + 0.001, which rounding may move slightly from the
        // literal.
        EXPECT_NEAR(pads.pad(0).end.load(), c.expectedEnd, 1e-6f) << json;
    }
}

TEST(SamplePadsKit, AnOlderArrayKitGetsDefaultSettingsKeyMigrationAndFreeNotes)
{
    // Sixteen pads only, so pads 16 to 63 must get their default note, 36 plus the index, unless
    // it is already in use. Pad 3 takes 60, the default of pad 24 (36 + 24).
    auto list = padArray(16,
                         [](juce::DynamicObject& o, int i)
                         {
                             o.setProperty("note", i == 3 ? 60 : i + 36);
                             // 49 is the character code of the key 1, given here to both pad 0 and
                             // pad 4.
                             o.setProperty("key", i == 0 ? 49 : (i == 4 ? 49 : 0));
                         });
    // The same pads are applied twice: as a bare array, which has no kit settings, and inside an
    // object that has some.
    for (bool asObject : {false, true})
    {
        SamplePads pads;
        pads.setStopNote(5);
        juce::var value = list;
        if (asObject)
        {
            auto* kit = new juce::DynamicObject();
            kit->setProperty("midiChannel", 3);
            // 61 is the default note of pad 25 (36 + 25). Only the object form carries this stop
            // note, so only there does the pad go without a note.
            kit->setProperty("stopNote", 61);
            kit->setProperty("pads", list);
            value = juce::var(kit);
        }
        pads.fromVar(value);
        EXPECT_EQ(pads.getMidiChannel(), asObject ? 3 : 0);
        EXPECT_EQ(pads.getMidiPort(), "*");
        EXPECT_EQ(pads.pad(0).key, 0) << "the old default key of pad 0 is dropped";
        EXPECT_EQ(pads.pad(4).key, 49) << "pad 4 keeps the key 1, which was never its default";
        EXPECT_EQ(pads.pad(16).note.load(), 52);
        EXPECT_EQ(pads.pad(24).note.load(), -1) << "note 60 is used by pad 3";
        EXPECT_EQ(pads.pad(25).note.load(), asObject ? -1 : 61) << "note 61 is the stop note";
        EXPECT_EQ(pads.pad(63).note.load(), 99);
    }
}

// Guards against extended key codes (F1 and the like) being cut down to another key when a kit is read.
TEST(SamplePadsKit, KeysAndSwitchesReadAsTheRegistryAndOlderKitsWroteThem)
{
    SamplePads pads;
    const int f1 = 0x100000be; // the framework's F1 key code on this system
    // The code is above 16 bits: cut down to them it would be 0xbe, a different key. JSON has no
    // hexadecimal numbers, so it is written in decimal. The switches are given as 0 and 1 instead
    // of false and true, and a negative key must read as none.
    pads.fromVar(juce::JSON::parse("{\"velocity\": 0, \"normalize\": 1, \"pads\": [{\"key\": " +
                                   juce::String(f1) + ", \"keyV2\": true}, {\"key\": -4}]}"));
    EXPECT_EQ(pads.pad(0).key, f1);
    EXPECT_EQ(pads.pad(1).key, 0);
    EXPECT_FALSE(pads.isVelocitySensitive());
    EXPECT_TRUE(pads.isNormalizing());
}

TEST(SamplePadsKit, ResetEmptiesEveryPadWithoutNotes)
{
    TempFolder temp;
    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(0, writeSampleFile(temp.file("a.wav"))));
    pads.setPadKey(0, 'A');
    pads.setPadColour(0, 2);
    pads.setMidiChannel(4);
    pads.reset();
    EXPECT_EQ(pads.pad(0).sample.load(), nullptr);
    EXPECT_TRUE(pads.pad(0).path.isEmpty());
    EXPECT_EQ(pads.pad(0).key, 0);
    EXPECT_EQ(pads.pad(0).colour, 2) << "reset leaves colours alone";
    // This differs from a new model, whose pads start with the notes from 36 up.
    for (const auto& pad : pads.allPads())
        EXPECT_EQ(pad.note.load(), -1);
    EXPECT_EQ(pads.getMidiChannel(), 0);
}

TEST(SamplePadsKit, ReapplyingTheSamePathsKeepsTheDecodedSamples)
{
    TempFolder temp;
    const auto file = writeSampleFile(temp.file("a.wav"));
    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(0, file));
    // Kept only to compare addresses. A new decode could by chance land on the same address, so
    // deleting the file below is what rules that out.
    const auto* before = pads.pad(0).sample.load();
    auto value = pads.toVar();
    // The var shares its objects by reference, so this edit reaches the kit held in value.
    value["pads"][0].getDynamicObject()->setProperty("gain", -6.0);
    file.deleteFile(); // a second decode would fail now
    pads.fromVar(value);
    EXPECT_EQ(pads.pad(0).sample.load(), before);
    EXPECT_EQ(pads.pad(0).gainDb, -6.0f);
}

// Guards against a missing sample losing its path, so that the kit, the settings and projects forget it.
TEST(SamplePadsKit, AMissingSampleKeepsItsPathAndName)
{
    TempFolder temp;
    SamplePads pads;
    const auto missing = temp.file("gone/snare.wav").getFullPathName();
    // Only path, name and gain are given, and the path must survive although nothing can be
    // decoded from it.
    pads.fromVar(juce::JSON::parse("{\"pads\": [{\"path\": " + juce::JSON::toString(missing) +
                                   ", \"name\": \"Snare\", \"gain\": -3}]}"));
    EXPECT_EQ(pads.pad(0).sample.load(), nullptr) << "nothing plays";
    EXPECT_EQ(pads.pad(0).path, missing);
    EXPECT_EQ(pads.pad(0).name, "Snare");
    EXPECT_EQ(pads.pad(0).gainDb, -3.0f);
    const auto again = pads.toVar();
    EXPECT_EQ(again["pads"][0]["path"].toString(), missing);

    // The file comes back: the next application of the kit plays it.
    writeSampleFile(juce::File(missing));
    // The path is the same as the one the pad already holds, but it has no sample. Keeping the
    // decoded sample for an unchanged path must therefore depend on there being one, or the pad
    // would stay silent.
    pads.fromVar(again);
    EXPECT_NE(pads.pad(0).sample.load(), nullptr);
}

TEST(SamplePadsKit, AKitSavedWithSamplesCopiesEachFileOnceUnderADistinctName)
{
    TempFolder temp;
    // The lengths differ, so the file size and sample length checked below tell the copies apart.
    const auto a = writeSampleFile(temp.file("one/kick.wav"), 0.1f);
    const auto b = writeSampleFile(temp.file("two/kick.wav"), 0.2f, 2400);
    // Differs from the first name only in upper and lower case. On a file system that ignores case
    // the two copies would overwrite each other, so this one needs a number as well.
    const auto c = writeSampleFile(temp.file("three/Kick.WAV"), 0.3f, 1200);
    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(0, a));
    ASSERT_TRUE(pads.loadSample(1, b));
    // The same file as pad 0: both pads must point to one copy, without a numbered second one.
    ASSERT_TRUE(pads.loadSample(2, a));
    ASSERT_TRUE(pads.loadSample(3, c));
    const auto kitFile = temp.file("kits/Drums.tessarokit");
    // The folder has to exist first, since saveKit does not create the one the kit file goes in.
    kitFile.getParentDirectory().createDirectory();
    juce::String error;
    ASSERT_TRUE(pads.saveKit(kitFile, true, error)) << error;
    EXPECT_TRUE(error.isEmpty());

    const auto text = kitFile.loadFileAsString();
    EXPECT_FALSE(text.containsChar('\r'));
    const auto saved = juce::JSON::parse(text);
    // Saved paths are relative to the kit file and use a forward slash, which lets kit and samples
    // move together.
    EXPECT_EQ(saved["pads"][0]["path"].toString(), "Drums Samples/kick.wav");
    EXPECT_EQ(saved["pads"][1]["path"].toString(), "Drums Samples/kick (2).wav");
    EXPECT_EQ(saved["pads"][2]["path"].toString(), "Drums Samples/kick.wav");
    EXPECT_EQ(saved["pads"][3]["path"].toString(), "Drums Samples/Kick (3).WAV");
    const auto folder = temp.file("kits/Drums Samples");
    EXPECT_EQ(folder.getChildFile("kick (2).wav").getSize(), b.getSize());
    EXPECT_EQ(pads.pad(0).path, a.getFullPathName()) << "the model keeps its absolute paths";

    // Moved elsewhere, kit and samples still find each other.
    const auto moved = temp.file("moved");
    // The original samples stay where they were, so the path check on pad 1 is what shows that the
    // moved copies are used.
    ASSERT_TRUE(temp.file("kits").moveFileTo(moved));
    SamplePads loaded;
    int notified = 0;
    const PadChanges notifiedCounted(loaded, notified);
    ASSERT_TRUE(loaded.loadKit(moved.getChildFile("Drums.tessarokit"), error)) << error;
    EXPECT_EQ(notified, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(loaded.pad(i).sample.load(), nullptr) << i;
    EXPECT_EQ(loaded.pad(1).path, moved.getChildFile("Drums Samples/kick (2).wav").getFullPathName());
    // 2400 is the length of the second file, so the numbered copy holds the right audio.
    EXPECT_EQ(loaded.pad(1).sampleRef->length, 2400);
}

// Guards against names of copies (and of their folder) taken from the whole path: a dot in a folder's name
// is no extension and a folder's name is no part of the copy's name.
TEST(SamplePadsKit, CopiesAndTheirFolderAreNamedFromTheFileNamesAlone)
{
    TempFolder temp;
    // Both the folders and the files have extra dots. Only the last part, ".wav", is the
    // extension, so the number goes before it: "loop.one (2).wav".
    const auto a = writeSampleFile(temp.file("take.v2/loop.one.wav"));
    const auto b = writeSampleFile(temp.file("old.kits/loop.one.wav"), 0.2f, 2400);
    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(0, a));
    ASSERT_TRUE(pads.loadSample(1, b));
    const auto kitFile = temp.file("sets.2024/Live.tessarokit");
    kitFile.getParentDirectory().createDirectory();
    juce::String error;
    ASSERT_TRUE(pads.saveKit(kitFile, true, error)) << error;
    const auto saved = juce::JSON::parse(kitFile.loadFileAsString());
    EXPECT_EQ(saved["pads"][0]["path"].toString(), "Live Samples/loop.one.wav");
    EXPECT_EQ(saved["pads"][1]["path"].toString(), "Live Samples/loop.one (2).wav");
    const auto folder = temp.file("sets.2024/Live Samples");
    // Exactly two files: no copy has gone astray under another name.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), 2);
}

TEST(SamplePadsKit, AStaleAbsolutePathFindsTheSampleBesideTheKit)
{
    TempFolder temp;
    // One sample lies in the folder named after the kit, the other directly beside the kit file;
    // both places must be searched.
    writeSampleFile(temp.file("Live Samples/hat.wav"));
    writeSampleFile(temp.file("clap.wav"));
    const auto kitFile = temp.file("Live.tessarokit");
    // Only the file name of each stale path is of use. The second one has Windows separators, so
    // its name must be found after the last backslash on other systems too.
    kitFile.replaceWithText(R"({"pads": [{"path": "/nowhere/old/hat.wav"}, {"path": "C:\\Old\\clap.wav"}]})");
    SamplePads pads;
    juce::String error;
    ASSERT_TRUE(pads.loadKit(kitFile, error));
    // The pad takes the path where the file was found, not the stale one from the kit.
    EXPECT_EQ(pads.pad(0).path, temp.file("Live Samples/hat.wav").getFullPathName());
    EXPECT_EQ(pads.pad(1).path, temp.file("clap.wav").getFullPathName());
    EXPECT_NE(pads.pad(1).sample.load(), nullptr);
}

TEST(SamplePadsKit, FilesThatAreNotKitsAreRefusedAndChangeNothing)
{
    TempFolder temp;
    // fromVar accepts a bare array, but a kit file must be an object with a list of pads, so "[]"
    // is refused here.
    for (const char* text : {"[]", "{}", "{\"pads\": 5}", "not json", ""})
    {
        const auto file = temp.file("bad.tessarokit");
        file.replaceWithText(text);
        SamplePads pads;
        // 7 is not the default channel, so a kit that was applied or a model that was reset before
        // the refusal would show.
        pads.setMidiChannel(7);
        juce::String error;
        EXPECT_FALSE(pads.loadKit(file, error)) << text;
        EXPECT_EQ(error, "bad.tessarokit is not a sample pad kit.");
        EXPECT_EQ(pads.getMidiChannel(), 7);
    }
}

// Guards against a kit picked in the chooser that is a pipe blocking the window, or a link to an endless
// device filling the memory.
TEST(SamplePadsKit, PipesDevicesAndOversizedKitsAreRefusedNamingTheFile)
{
    // The size limit is asked from OutsideFile, so the test follows it when it changes. The text
    // passed along is itself a valid kit, as the last part of this test shows with an empty pad
    // list.
    HostileFiles files(".tessarokit", OutsideFile::maxBytes(OutsideFile::Kind::kit), R"({"pads": []})");
    for (const auto& c : files.cases)
    {
        SamplePads pads;
        pads.setMidiChannel(7);
        juce::String error;
        EXPECT_FALSE(pads.loadKit(c.file, error)) << c.file.getFileName();
        EXPECT_TRUE(error.startsWith(c.file.getFullPathName()) && error.contains(c.reason)) << error;
        EXPECT_EQ(pads.getMidiChannel(), 7);
    }
    // An ordinary file from the same folder must still load, so that refusing everything cannot
    // pass this test.
    const auto good = files.temp.file("Good.tessarokit");
    ASSERT_TRUE(good.replaceWithText(R"({"pads": [], "midiChannel": 3})"));
    SamplePads pads;
    juce::String error;
    EXPECT_TRUE(pads.loadKit(good, error)) << error;
    EXPECT_EQ(pads.getMidiChannel(), 3);
}

// An engine's pads tell their errors in the language of that engine's host, and only that engine's.
TEST(SamplePadsKit, AnEnginesPadsTellTheirErrorsInItsHostsLanguage)
{
    TempFolder temp;
    const auto file = temp.file("bad.tessarokit");
    file.replaceWithText("[]");
    // Declared before the engines and so destroyed after them: the pointer given to setHost stays
    // valid for as long as the engine exists.
    FakeEngineHost host;
    // The brackets mark what went through the translation. The file name stays outside them, so
    // only the fixed words are translated.
    host.translation = [](const juce::String& english) { return "[" + english + "]"; };
    PeerAudioLink bridge, otherBridge;
    AudioEngine hosted{bridge}, other{otherBridge};
    // The other engine gets no host, so its message must stay in plain English.
    hosted.setHost(&host);
    for (const auto& [engine, said] : {std::pair{&hosted, "bad.tessarokit[ is not a sample pad kit.]"},
                                       {&other, "bad.tessarokit is not a sample pad kit."}})
    {
        juce::String error;
        EXPECT_FALSE(engine->samplePads().loadKit(file, error));
        EXPECT_EQ(error, said);
    }
}

TEST(SamplePadsKit, FailedSavesSayWhy)
{
    TempFolder temp;
    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(0, writeSampleFile(temp.file("a.wav"))));
    juce::String error;
    // A file where the samples folder would go.
    temp.file("Blocked Samples").replaceWithText("x");
    // The folder for the samples is made before the kit is written, so a failure there leaves no
    // kit file that points to missing copies.
    EXPECT_FALSE(pads.saveKit(temp.file("Blocked.tessarokit"), true, error));
    EXPECT_EQ(error, "Could not create the folder " + temp.file("Blocked Samples").getFullPathName());
    EXPECT_FALSE(temp.file("Blocked.tessarokit").exists());

    // Saved without samples, so no samples folder is needed and the error comes from writing the
    // kit file itself.
    EXPECT_FALSE(pads.saveKit(temp.file("no/such/folder/Kit.tessarokit"), false, error));
    EXPECT_EQ(error, "Could not write " + temp.file("no/such/folder/Kit.tessarokit").getFullPathName());
}

// Guards against a kit replacing an existing file that the overwrite question never asked about.
TEST(SamplePadsKit, TheOverwriteCheckIsMadeOnTheFinalFileName)
{
    TempFolder temp;
    const auto existing = temp.file("Drums.tessarokit");
    existing.replaceWithText("{}");
    // The extension is added before anyone looks for the file. A check on the bare name "Drums"
    // would find nothing, and the save would then replace Drums.tessarokit unasked.
    EXPECT_EQ(SamplePads::kitFileFor(temp.file("Drums")), existing);
    EXPECT_TRUE(SamplePads::kitFileFor(temp.file("Drums")).existsAsFile()) << "so the caller asks first";
    EXPECT_EQ(SamplePads::kitFileFor(temp.file("Drums.tessarokit")), existing);
    // Another extension is kept and the kit's own is added after it, so the name that was typed is
    // not cut.
    EXPECT_EQ(SamplePads::kitFileFor(temp.file("Drums.json")), temp.file("Drums.json.tessarokit"));
}
