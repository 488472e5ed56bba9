/*
 * Tests how the main window captures its mixer as a state and puts one back: through scenes,
 * templates, undo and redo, a new project and a changed hardware request. Each test builds its own
 * SceneRig, and most take a juce::var from getMixerState, in the full form (true) or the snapshot
 * form (false), edit it and hand it back through applyMixerState, recallScene or a file. The
 * results are then read from the strips, the mixer model and the engine, which have to agree.
 * Strips that leave the mixer are deleted later by the message loop, so tests call settle() before
 * they count strips or engine channels after a removal.
 */
#include <gtest/gtest.h>

#include "app/PlistFile.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/VellCables.h"
#include "mainwindow/MainComponent.h"
#include "pads/SamplePads.h"
#include "platform/StandardFolders.h"
#include "projects/LoadTiming.h"
#include "projects/SceneTemplates.h"
#include "projects/StripMutes.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/FakeEngineHost.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/X11Support.h"
#include "support/NoAudioDevice.h"

#include <tuple>

namespace
{
// Owns a main window that works in a temporary home folder, plus helpers that look at its strips.
// The order of the members matters: home is built before the window and destroyed after it, so the
// window has that folder for its whole life.
struct SceneRig
{
    SceneRig() { X11Support::tolerateXErrors(); }
    ~SceneRig()
    {
        // Alerts have to go first, since an open one is still drawn by the look-and-feel of the
        // window that the next line destroys.
        Alerts::closeAll();
        main.reset();
    }

    // Gives the visible strips in mixer order. A strip that was taken out is hidden at once but
    // stays in getStrips() until it is deleted, so it is left out here. The pointers are borrowed
    // from the window: one kept across a removal may be compared, but not followed.
    std::vector<ChannelStrip*> stripObjects() const
    {
        std::vector<ChannelStrip*> list;
        for (auto& s : main->getStrips())
            if (s->isVisible())
                list.push_back(s.get());
        return list;
    }

    // The type and number of the visible strips, in the same order, which lets a test check the
    // set of channels and their sequence in one comparison.
    std::vector<std::pair<ChannelType, int>> keys() const
    {
        std::vector<std::pair<ChannelType, int>> list;
        for (auto* s : stripObjects())
            list.emplace_back(s->getType(), s->getNumber());
        return list;
    }

    /** Waits until strips that left the mixer are deleted. */
    bool settle() const
    {
        // The two counts are equal only when no hidden strip waits for deletion any more. If that
        // does not happen within the time limit the result is false, so callers assert on it.
        return pumpMessagesUntil([&] { return stripObjects().size() == main->getStrips().size(); }, 5000);
    }

    TempHome home;
    std::unique_ptr<MainComponent> main = std::make_unique<SessionMain>();
};

// Copies a state but keeps only the strips named by (type, number), in the order of the list and
// not that of the state. A pair without a matching record is skipped silently. The chosen records
// are still shared with the given state, because copying a juce::var that holds an object copies a
// reference; editing one in the result would change both.
juce::var withStrips(const juce::var& state, std::initializer_list<std::pair<int, int>> keep)
{
    auto copy = state.clone();
    juce::Array<juce::var> chosen;
    for (auto [type, number] : keep)
        for (const auto& record : *state["strips"].getArray())
            if ((int) record["type"] == type && (int) record["index"] == number)
                chosen.add(record);
    copy.getDynamicObject()->setProperty("strips", chosen);
    return copy;
}
} // namespace

TEST(MainComponentScenes, TheTwoFormsCarryTheirOwnKeysAndLeaveTheCaptureSwitchAsItWas)
{
    SceneRig r;
    // Run with the capture switch off and on: getMixerState has to follow its argument whatever
    // the switch says, and put the switch back afterwards.
    for (bool switchBefore : {false, true})
    {
        r.main->mixerModel().capture().fullState = switchBefore;
        const auto full = r.main->getMixerState(true);
        EXPECT_EQ(r.main->mixerModel().capture().fullState, switchBefore);
        const auto snapshot = r.main->getMixerState(false);
        EXPECT_EQ(r.main->mixerModel().capture().fullState, switchBefore);

        for (const auto* key : {"ioNames", "ducking", "playerVolumeDb", "toolbarKey"})
        {
            EXPECT_TRUE(full.hasProperty(key)) << key;
            EXPECT_FALSE(snapshot.hasProperty(key)) << key;
        }
        EXPECT_FALSE(snapshot.hasProperty("audioDevice"));
        EXPECT_FALSE(snapshot.hasProperty("hardware"));
        EXPECT_TRUE(snapshot.hasProperty("samplePads"));
        EXPECT_FALSE(full.hasProperty("samplePads")) << "the project keeps its kit beside the scenes";
        for (const auto& form : {full, snapshot})
        {
            EXPECT_EQ(form["strips"].getArray()->size(), 8);
            EXPECT_TRUE(form["trackGroups"].isArray());
            EXPECT_DOUBLE_EQ((double) form["tempo"], 120.0);
        }
    }
    r.main->mixerModel().capture().fullState = false;

    struct Gain
    {
        float linear;
        double db;
    };
    // Linear gain is written in decibels with a floor of -60. A gain of 2 gives 20 * log10(2) =
    // 6.0206, 0.0001 would be -80 and is raised to -60, and 0, which has no finite logarithm,
    // gives -60 as well.
    for (auto [linear, db] : {Gain{0.0f, -60.0}, Gain{2.0f, 6.0206}, Gain{0.0001f, -60.0}, Gain{1.0f, 0.0}})
    {
        r.main->getEngine().playerGain().store(linear);
        EXPECT_NEAR((double) r.main->getMixerState(true)["playerVolumeDb"], db, 0.001) << linear;
    }
}

// One kit per project: storing, recalling and templates leave the pads as the user last left them, while
// undo and redo still carry the pad edits.
TEST(MainComponentScenes, ScenesAndTemplatesLeaveThePadKitWhileUndoStillCarriesIt)
{
    SceneRig r;
    const auto file = r.home.file("Shows/Pads.vellnomi");
    r.main->saveAsChosen(file);
    auto& kit = r.main->getEngine().samplePads();
    kit.setPadNote(0, 40);
    r.main->confirmAndStoreScene("A");
    r.main->confirmAndStoreScene("B");
    // The two stored scenes come on top of the one the project starts with.
    ASSERT_EQ(r.main->getScenes().size(), 3u);
    kit.setPadNote(0, 41);

    r.main->recallScene(r.main->findScene("A"));
    EXPECT_EQ(kit.pad(0).note.load(), 41) << "the pad edit made after storing stays";
    for (const auto& scene : r.main->getScenes())
        EXPECT_FALSE(scene.state.hasProperty("samplePads")) << scene.name;

    kit.setPadNote(0, 42);
    // Records the mixer with note 42 as a step. Note 41 was set without such a call of its own, so
    // the undo below also relies on the recall in between having brought 41 into the history.
    r.main->noteMixerChange();
    r.main->undoMixer();
    EXPECT_EQ(kit.pad(0).note.load(), 41) << "undo brings the pad edit back";
    r.main->redoMixer();
    EXPECT_EQ(kit.pad(0).note.load(), 42);

    r.main->saveFile();
    const auto saved = PlistFile::read(file);
    EXPECT_EQ((int) saved["samplePads"]["pads"][0]["note"], 42) << "the kit once, at the root";
    for (const auto& entry : *saved["scenes"].getArray())
        EXPECT_FALSE(entry["state"].hasProperty("samplePads"));

    // A template, one of an earlier version with a kit inside included, builds the channels only.
    ASSERT_TRUE(r.main->writeSceneTemplate("Band"));
    EXPECT_FALSE(PlistFile::read(SceneTemplates::find("Band"))["state"].hasProperty("samplePads"));
    // Three notes tell the sources apart: 42 is in the saved project, 43 goes into the older
    // template and 44 is the live kit. A template that touched the pads would show as 43.
    kit.setPadNote(0, 43);
    auto older = r.main->getMixerState(true);
    older.getDynamicObject()->setProperty("samplePads", kit.toVar());
    kit.setPadNote(0, 44);
    auto* root = new juce::DynamicObject();
    root->setProperty("name", "Older");
    root->setProperty("state", older);
    ASSERT_TRUE(PlistFile::write(SceneTemplates::fileFor("Older"), juce::var(root)));
    for (const auto* name : {"Band", "Older"})
    {
        r.main->applySceneTemplate(name);
        EXPECT_EQ(kit.pad(0).note.load(), 44) << name;
    }
}

// Files that earlier versions wrote carry a kit inside every scene: they open as they did (the root kit
// wins), and a recall later leaves the project's kit alone.
TEST(MainComponentScenes, AKitInsideAnOlderFilesScenesIsIgnoredOnRecall)
{
    SceneRig r;
    auto& kit = r.main->getEngine().samplePads();
    // Builds a scene state in the older form. The full form carries no kit, so the kit is added by
    // hand after the pad is set. Each call leaves its note in the live kit, which is why the test
    // sets the pad again before it uses the kit for anything else.
    auto sceneState = [&](int padNote, double tempo)
    {
        kit.setPadNote(0, padNote);
        auto state = r.main->getMixerState(true);
        state.getDynamicObject()->setProperty("samplePads", kit.toVar());
        state.getDynamicObject()->setProperty("tempo", tempo);
        return state;
    };
    auto* root = new juce::DynamicObject();
    root->setProperty("app", "Tessaro");
    root->setProperty("version", 1);
    root->setProperty("activeScene", 0);
    juce::Array<juce::var> list;
    for (auto [name, pad, tempo] : {std::tuple{"Verse", 50, 100.0}, std::tuple{"Chorus", 51, 140.0}})
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("name", name);
        entry->setProperty("state", sceneState(pad, tempo));
        list.add(juce::var(entry));
    }
    root->setProperty("scenes", list);
    // The root of the file gets 52 and the live kit is then moved on to 53. Reading 52 after the
    // load therefore proves that the kit came from the root, and neither from a scene (50 or 51)
    // nor from what was there before.
    kit.setPadNote(0, 52);
    root->setProperty("samplePads", kit.toVar());
    kit.setPadNote(0, 53);
    const auto file = r.home.file("Shows/Older.vellnomi");
    // The file is written directly and not through the window's save, so its folder has to be made
    // first.
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(PlistFile::write(file, juce::var(root)));

    r.main->loadProject(file);
    ASSERT_EQ(r.main->getScenes().size(), 2u);
    EXPECT_EQ(kit.pad(0).note.load(), 52) << "the project's kit";
    r.main->recallScene(1);
    EXPECT_DOUBLE_EQ(r.main->getTempo(), 140.0) << "the scene itself is recalled";
    EXPECT_EQ(kit.pad(0).note.load(), 52) << "the scene's own kit is not";
    r.main->recallScene(0);
    EXPECT_EQ(kit.pad(0).note.load(), 52);
}

// Strips refer to a group by its id, and a captured state lists just the groups in use. Here Audio
// 1 uses group 3 while Audio 2 and 3 share group 1: two entries come out, 1 before 3 although the
// first strip uses 3, and group 2 is dropped.
TEST(MainComponentScenes, GroupsAreWrittenOnceAndOnlyWhenAStripUsesThem)
{
    SceneRig r;
    r.main->mixerModel().trackGroupsFromVar(juce::JSON::parse(
        R"([{"id": 1, "name": "Drums", "colour": "ff112233"}, {"id": 2, "name": "Unused", "colour": ""},
            {"id": 3, "name": "Voices", "colour": "ff445566"}])"));
    r.main->findStrip(ChannelType::audio, 1)->trackGroup = 3;
    r.main->findStrip(ChannelType::audio, 2)->trackGroup = 1;
    r.main->findStrip(ChannelType::audio, 3)->trackGroup = 1;
    const auto groups = r.main->getMixerState(false)["trackGroups"];
    ASSERT_EQ(groups.getArray()->size(), 2);
    EXPECT_EQ(groups[0]["name"].toString(), "Drums");
    EXPECT_EQ(groups[0]["colour"].toString(), "ff112233");
    EXPECT_EQ((int) groups[1]["id"], 3);

    // Applying a state without groups leaves none.
    auto state = r.main->getMixerState(false);
    state.getDynamicObject()->removeProperty("trackGroups");
    r.main->applyMixerState(state);
    EXPECT_TRUE(r.main->mixerModel().trackGroups().empty());
}

TEST(MainComponentScenes, ApplyingKeepsNamedStripsRemovesTheOthersAndTakesTheStatesOrder)
{
    SceneRig r;
    // The strip pointers from before any change. Comparing against them shows whether a strip was
    // kept or made anew, which equal names or numbers could not show.
    const auto objects = r.stripObjects();
    const auto names = [&]
    {
        juce::StringArray list;
        for (auto* s : r.stripObjects())
            list.add(s->getName());
        return list;
    };

    // The mixer's own snapshot changes nothing: no strip is made, dropped or re-applied.
    const auto before = r.main->mixerStateJson();
    r.main->applyMixerState(r.main->getMixerState(false));
    EXPECT_EQ(r.stripObjects(), objects);
    EXPECT_EQ(r.main->mixerStateJson(), before);

    const auto full = r.main->getMixerState(true);
    // The list asks for the master, Audio 3 and Audio 1, which is not the order the mixer has now,
    // so both the removal of the others and the new sequence are checked.
    r.main->applyMixerState(withStrips(full, {{4, 1}, {0, 3}, {0, 1}}));
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.keys(), (std::vector<std::pair<ChannelType, int>>{
                            {ChannelType::master, 1}, {ChannelType::audio, 3}, {ChannelType::audio, 1}}));
    EXPECT_EQ(r.stripObjects()[2], objects[0]) << "Audio 1 is the same strip as before";
    EXPECT_EQ(r.main->getEngine().getChannels().size(), 3u);

    // A strip that comes back is made anew with its record.
    r.main->applyMixerState(full);
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.keys().size(), 8u);
    EXPECT_EQ(names()[0], "Audio 1");
    EXPECT_EQ(r.main->getEngine().getChannels().size(), 8u);

    // Entries that name no channel are passed over, the rest applied.
    auto odd = full.clone();
    auto* list = odd["strips"].getArray();
    // The three broken records are a type that is no channel type, a number of 0, and a missing
    // number, which juce::var also reads as 0. They are put in front of the good ones, so stopping
    // at the first bad record would lose strips. Only the clone's list is changed.
    for (auto json : {R"({"type": 7, "index": 1})", R"({"type": 0, "index": 0})", R"({"type": 0})"})
        list->insert(0, juce::JSON::parse(json));
    r.main->applyMixerState(odd);
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.keys().size(), 8u);

    // A state without strips changes nothing at all, tempo included.
    auto empty = full.clone();
    empty.getDynamicObject()->setProperty("strips", juce::Array<juce::var>());
    // A tempo unlike the current 120 makes it visible if any part of the state were applied.
    empty.getDynamicObject()->setProperty("tempo", 61.0);
    r.main->applyMixerState(empty);
    EXPECT_DOUBLE_EQ(r.main->getTempo(), 120.0);
    EXPECT_EQ(r.keys().size(), 8u);
}

// Values outside their range are pulled to the nearest limit while a full state is applied:
// toolbar key 20 becomes 12 and tempo 500 becomes 300. The test goes on to the timing log, which
// the same apply writes.
TEST(MainComponentScenes, LateSettingsAreLimitedAndStoredAndTheLoadTimingLogGrows)
{
    SceneRig r;
    auto state = r.main->getMixerState(true);
    auto* object = state.getDynamicObject();
    object->setProperty("playerVolumeDb", -80.0);
    object->setProperty("toolbarKey", 20);
    object->setProperty("ducking", false);
    object->setProperty("tempo", 500.0);
    // The names travel as a string that holds JSON, not as a nested object. The key "im:2" ends up
    // as the custom name that customName(0, 2) returns.
    object->setProperty("ioNames", R"({"im:2": "Kick"})");
    FakeEngineHost names;
    // A reference and not a copy, so that it shows the count as it stands after the state has been
    // applied.
    const int& hookCalls = names.changes;
    {
        // The block ends the hosting of the names before the checks begin, while the host object
        // itself lives on, as its counter is still read below.
        const HostedNamesScope hosted{r.main->getEngine().ioNames(), names};
        r.main->applyMixerState(state);
    }

    // The level of -80 dB is limited to -60 for the settings file, but the engine gets a gain of
    // exactly 0: the floor means silence, not the 0.001 that -60 dB would work out to.
    EXPECT_EQ(r.main->getEngine().playerGain().load(), 0.0f);
    EXPECT_DOUBLE_EQ(r.main->settingsFile()->getDoubleValue("playerVolumeDb"), -60.0);
    EXPECT_EQ(r.main->getToolbarKey(), 12);
    EXPECT_FALSE(r.main->getEngine().effectSwitches().duckingEnabled.load());
    EXPECT_DOUBLE_EQ(r.main->getTempo(), 300.0);
    EXPECT_EQ(r.main->getEngine().ioNames().customName(0, 2), "Kick");
    EXPECT_EQ(hookCalls, 1);

    // The log lives with the program's state, not in another system's Library folder.
    EXPECT_EQ(LoadTiming::logFile(), StandardFolders::state().getChildFile("TessaroNomi/load-timing.txt"));
    const auto log = LoadTiming::logFile().loadFileAsString();
    for (const auto* line :
         {"1 hardware / device: ", "2 create strips (0 new of 8): ", "3 order + layout: ", "4 layoutStrips: ",
          "5 apply strip settings: ", "6 layout + I/O names + pads: ", "total: "})
        EXPECT_TRUE(log.contains(line)) << line;
    EXPECT_TRUE(log.contains("\r\n"));
    // Once the CR LF pairs are taken out, a line feed that is left must have stood alone.
    EXPECT_FALSE(log.replace("\r\n", "").contains("\n")) << "every line ends in CR LF";

    // A snapshot leaves the full form's settings as they are.
    r.main->setToolbarKey(-2);
    r.main->applyMixerState(r.main->getMixerState(false));
    EXPECT_EQ(r.main->getToolbarKey(), -2);
}

// With no device open, every hardware port counts as missing. Audio 1 loses its input but keeps
// its output to the master, Audio 2 keeps its bus input, and the master loses its hardware output.
TEST(MainComponentScenes, PortsTheOpenDeviceLacksAreSetToNone)
{
    SceneRig r;
    runWithoutAudioDevice(*r.main);
    // No device: no hardware port exists. Busses and the master stay.
    auto* bussed = r.main->findStrip(ChannelType::audio, 2);
    auto s = bussed->captureSettings();
    s.inputId = IoRouting::busSourceId(3);
    bussed->applySettings(s);

    r.main->dropMissingHardwarePorts();
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 1)->inputId(), IoRouting::noInputId);
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 1)->outputId(), IoRouting::masterOneId);
    EXPECT_EQ(bussed->inputId(), IoRouting::busSourceId(3));
    EXPECT_EQ(r.main->findStrip(ChannelType::master, 1)->outputId(), IoRouting::noOutputId);
    EXPECT_EQ(Alerts::count(), 0) << "nothing is said in the first 20 s after the start";
}

// A New on a changed project asks first. Cancel leaves both scenes in place and the project still
// changed, so the second New asks again; only "Don't Save" builds the default mixer.
TEST(MainComponentScenes, NewBuildsTheDefaultMixerWithOneInitScene)
{
    SceneRig r;
    r.main->findStrip(ChannelType::audio, 1)->setName("Lead");
    r.main->duplicateScene();
    ASSERT_TRUE(r.main->hasProjectChanged());
    r.main->newFile();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::top()->getName(), "Unsaved Changes");
    auto buttons = Alerts::buttons(*Alerts::top());
    // Sorted so that the check depends on which buttons there are and not on the order the alert
    // holds them in.
    buttons.sort(false);
    EXPECT_EQ(buttons.joinIntoString("|"), "Cancel|Don't Save|Save");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    EXPECT_EQ(r.main->getScenes().size(), 2u) << "Cancel keeps the project";

    r.main->newFile();
    ASSERT_TRUE(Alerts::waitForCount(1));
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Don't Save"));
    ASSERT_EQ(r.main->getScenes().size(), 1u);
    EXPECT_EQ(r.main->getScenes()[0].name, "Init Scene");
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 1)->getName(), "Audio 1");
    EXPECT_EQ(r.keys().size(), 8u);
    EXPECT_FALSE(r.main->hasProjectChanged());
    EXPECT_EQ(r.main->getTitleText(), "Tessaro Nomi - Untitled");
}

// Guards against a New that leaves a channel, a channel's setting, a pad of the kit or the file name of the
// project before it behind.
TEST(MainComponentScenes, NewLeavesNothingOfTheProjectBefore)
{
    SceneRig r;
    // The strips of an untouched mixer as JSON text, the measure for the new project. Comparing
    // whole records also catches a setting that no single check names.
    const auto fresh = juce::JSON::toString(r.main->getMixerState(true)["strips"], true);
    const auto file = r.home.file("Friday.vellnomi");
    r.main->saveAsChosen(file);
    ASSERT_EQ(r.main->getCurrentFile(), file);
    ASSERT_NE(r.main->addChannel(ChannelType::audio), nullptr);
    // The project is changed by several routes on purpose: a channel is added, a fader is set
    // through the model, a name through the strip and a pad through the engine. New has to reset
    // what each of them reaches.
    auto& mixer = r.main->mixerModel();
    auto settings = mixer.channelSettings((int) ChannelType::audio, 2);
    ASSERT_TRUE(settings.has_value());
    settings->fader = -12.0;
    ASSERT_TRUE(mixer.setChannelSettings((int) ChannelType::audio, 2, *settings));
    r.main->findStrip(ChannelType::audio, 1)->setName("Lead");
    r.main->getEngine().samplePads().setPadName(0, "Clap");

    r.main->newFile();
    ASSERT_TRUE(Alerts::waitForCount(1));
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Don't Save"));
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.keys().size(), 8u);
    EXPECT_EQ(juce::JSON::toString(r.main->getMixerState(true)["strips"], true), fresh);
    EXPECT_EQ(r.main->getEngine().samplePads().toVar()["pads"][0]["name"].toString(), "")
        << "the kit is an empty one";
    EXPECT_EQ(r.main->getCurrentFile(), juce::File());
    EXPECT_EQ(r.main->getTitleText(), "Tessaro Nomi - Untitled");
    ASSERT_EQ(r.main->getScenes().size(), 1u);
    EXPECT_EQ(juce::JSON::toString(r.main->getScenes()[0].state["strips"], true), fresh);
    // The channels that went are no change of the new project once they are removed.
    r.main->noteMixerChange();
    EXPECT_FALSE(r.main->hasProjectChanged());
}

// Guards against strips whose inserts a scene changed staying silent.
TEST(MainComponentScenes, StripsWhoseInsertsChangeAreSilencedAndReleasedByTheNewestRun)
{
    SceneRig r;
    auto* voice = r.main->findStrip(ChannelType::audio, 1);
    auto* bass = r.main->findStrip(ChannelType::audio, 2);
    // Taken before the gates go in, and its counterpart after, so that applying one and then the
    // other changes the inserts of the same two strips twice.
    const auto plain = r.main->getMixerState(false);
    auto s = voice->captureSettings();
    s.insertId[0] = 2;
    voice->applySettings(s);
    s = bass->captureSettings();
    s.insertId[1] = 2;
    bass->applySettings(s);
    const auto withGates = r.main->getMixerState(false);

    r.main->applyMixerState(plain);
    EXPECT_EQ(voice->insertEffect(0), nullptr);
    // A strip whose inserts change has its fade target set to 0 and gets 1 back only when its
    // release runs from the message loop. Audio 3, with the same inserts in both states, stays at
    // 1.
    EXPECT_EQ(voice->engineChannel().fadeTarget.load(), 0.0f);
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 3)->engineChannel().fadeTarget.load(), 1.0f)
        << "a strip whose inserts stay is not touched";
    const auto& releases = r.main->mixerStateControl().stripReleases();
    const int first = releases.currentGeneration();
    r.main->applyMixerState(withGates);
    EXPECT_EQ(releases.currentGeneration(), first + 1);
    // The test pumps no messages between the two runs, so the first release is still due. The two
    // strips of the first run are carried over and the second run adds its own two: 2 + 2 = 4,
    // with both strips counted twice.
    EXPECT_EQ(releases.pendingCount(), 4) << "the second run takes over the first one's strips";
    EXPECT_NE(bass->insertEffect(1), nullptr);

    ASSERT_TRUE(pumpMessagesUntil([&] { return releases.pendingCount() == 0; }, 5000));
    EXPECT_EQ(voice->engineChannel().fadeTarget.load(), 1.0f);
    EXPECT_EQ(bass->engineChannel().fadeTarget.load(), 1.0f);
}

// Each row of the table adds a hardware list, a device set-up, both or neither to a plain snapshot
// and asks whether a recall would count as a hardware change. No device is open and only "Here" is
// present, so naming "Here" means opening it, while "Gone" cannot be opened and does not count by
// itself.
TEST(MainComponentScenes, OnlyStatesThatOpenOtherDevicesOrChangeTheSetUpCountAsHardwareChanges)
{
    SceneRig r;
    runWithoutAudioDevice(*r.main);
    r.main->hardwareControl().listPresentDevicesWith(
        []
        {
            VellCables::Device device;
            device.name = "Here";
            device.numInputs = device.numOutputs = 2;
            return std::vector<VellCables::Device>{device};
        });
    const auto absent = R"({"devices": [{"name": "Gone", "ins": 2, "outs": 2}], "master": "Gone"})";
    const auto present = R"({"devices": [{"name": "Here", "ins": 2, "outs": 2}], "master": "Here"})";
    const auto setup = [](const char* attributes)
    { return juce::String("<DEVICESETUP deviceType=\"ALSA\" ") + attributes + "/>"; };
    struct Case
    {
        const char* what;
        const char* hardware;
        juce::String audioDevice;
        bool expected;
    };
    const Case cases[] = {
        {"neither key", nullptr, {}, false},
        {"devices that are not here, no set-up", absent, {}, false},
        {"devices that are not here, a set-up without rate or buffer", absent, setup(""), false},
        {"a buffer size of 0 never counts", absent, setup("audioDeviceBufferSize=\"0\""), false},
        {"a device that is here and not open", present, {}, true},
        {"another rate", absent, setup("audioDeviceRate=\"44100\""), true},
        {"a set-up of its own, no hardware", nullptr, setup(""), true},
        {"an unreadable set-up", nullptr, "no XML here", false},
    };
    for (const auto& c : cases)
    {
        // The snapshot form holds neither "hardware" nor "audioDevice", so a case carries just the
        // keys its row sets, and a null or empty field leaves its key out altogether.
        auto state = r.main->getMixerState(false);
        auto* object = state.getDynamicObject();
        if (c.hardware != nullptr)
            object->setProperty("hardware", juce::JSON::parse(c.hardware));
        if (c.audioDevice.isNotEmpty())
            object->setProperty("audioDevice", c.audioDevice);
        EXPECT_EQ(r.main->sceneChangesHardware(state), c.expected) << c.what;
    }
}

// A request left at its defaults must leave the ports alone. One that names a rate checks them
// against the device, and with none open Audio 1's input and the master's output become none. This
// happens after a delay, so the test has to pump messages until it sees the change.
TEST(MainComponentScenes, ANewScenesRateRequestDropsThePortsTheDeviceLacksHalfASecondLater)
{
    SceneRig r;
    runWithoutAudioDevice(*r.main);
    NewSceneRequest keep;
    r.main->applyHardwareRequest(keep);
    EXPECT_EQ(r.main->findStrip(ChannelType::audio, 1)->inputId(), IoRouting::inputMonoId(1))
        << "a request that changes nothing touches no port";

    NewSceneRequest rate;
    rate.sampleRate = "48000 Hz";
    r.main->applyHardwareRequest(rate);
    EXPECT_TRUE(pumpMessagesUntil(
        [&] { return r.main->findStrip(ChannelType::audio, 1)->inputId() == IoRouting::noInputId; }, 5000));
    EXPECT_EQ(r.main->findStrip(ChannelType::master, 1)->outputId(), IoRouting::noOutputId);
}

// Two files may hold templates of one name (a copy, a name that only differed in removed characters):
// the New Scene wizard's delete takes them all, so the name it no longer lists does not come back.
TEST(MainComponentScenes, DeletingATemplateDeletesEveryFileOfItsName)
{
    SceneRig r;
    ASSERT_TRUE(r.main->writeSceneTemplate("Band"));
    ASSERT_TRUE(r.main->writeSceneTemplate("Choir"));
    // The copied file has another file name but still holds the name "Band" inside. The list of
    // names shows "Band" twice, so it goes by the content and not by the file name.
    const auto copy = SceneTemplates::folder().getChildFile("band 2.vellnomitemplate");
    ASSERT_TRUE(SceneTemplates::find("Band").copyFileTo(copy));
    ASSERT_EQ(r.main->newSceneInfo().templateNames, juce::StringArray({"Band", "Band", "Choir"}));

    const auto info = r.main->newSceneInfo();
    // The wizard's information carries the delete as a callable, which has to be set before it can
    // be called.
    ASSERT_TRUE(info.deleteTemplate);
    info.deleteTemplate("Band");
    EXPECT_EQ(SceneTemplates::names(), juce::StringArray({"Choir"}));
    EXPECT_FALSE(copy.existsAsFile());
    EXPECT_FALSE(SceneTemplates::fileFor("Band").existsAsFile());
}

// Undo and redo turn the mixer into their step through the model, so a channel the model holds without
// a strip follows the step as a shown one does.
TEST(MainComponentScenes, UndoAndRedoTakeAChannelWithoutAStripOutAndBackLikeAShownOne)
{
    SceneRig r;
    auto& model = r.main->mixerModel();
    constexpr int aux = (int) ChannelType::aux, number = 30;
    // Makes the present mixer the starting point of the history, so that the one undo below leads
    // back to a state without the channel.
    r.main->resetMixerHistory();
    ASSERT_FALSE(model.channelRecord(aux, number).isObject());
    auto* record = new juce::DynamicObject();
    record->setProperty("type", aux);
    record->setProperty("index", number);
    record->setProperty("name", "Held");
    // The record goes into the model alone. The loop after it makes sure that no strip appeared,
    // as otherwise the test would only repeat the case of a shown channel.
    ASSERT_TRUE(model.setChannelRecord(juce::var(record)));
    for (auto* strip : r.stripObjects())
        ASSERT_FALSE(strip->getType() == ChannelType::aux && strip->getNumber() == number);
    r.main->noteMixerChange();

    r.main->undoMixer();
    EXPECT_FALSE(model.channelRecord(aux, number).isObject()) << "the earlier step has no such channel";
    EXPECT_EQ(model.findChannel(aux, number), nullptr);

    r.main->redoMixer();
    EXPECT_EQ(model.channelRecord(aux, number)["name"].toString(), "Held");
    ASSERT_TRUE(r.settle());
    // Redo brings the channel back with a strip, so from here on the visible strips and the
    // channels of the model are equal in number.
    EXPECT_EQ(r.keys().size(), model.channelKeys().size()) << "every channel of the step has its strip";
}
