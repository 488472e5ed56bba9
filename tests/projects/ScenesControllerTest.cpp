#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mixer/ChannelSettings.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoSteps.h"
#include "pads/SamplePads.h"
#include "projects/ChannelImports.h"
#include "projects/MixerStates.h"
#include "projects/NewSceneState.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectsController.h"
#include "projects/ScenesController.h"
#include "remotehelp/RemoteGuard.h"
#include "setup/HardwareFacts.h"
#include "strip/ChannelStrip.h"
#include "strip/PresetComboBox.h"
#include "support/Alerts.h"
#include "support/ChannelRecord.h"
#include "support/FakeAudioDevice.h"
#include "support/MessagePump.h"
#include "support/ProjectNotes.h"
#include "support/TempFolder.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

#include <set>
#include <stdexcept>

namespace
{
juce::var mixNamed(const juce::String& mix)
{
    auto* state = new juce::DynamicObject();
    state->setProperty("mix", mix);
    return juce::var(state);
}

/** A window without a mixer: its live mixer is one word, and it notes what the scenes ask of its mixer
    states, undo steps and hardware. The project's file takes its scenes from the scenes controller. */
struct MixerFrame : MixerStates, MixerUndoSteps, HardwareFacts, ChannelImports, ProgramQuit
{
    MixerFrame()
    {
        // The alerts open on a display without a window manager.
        X11Support::tolerateXErrors();
        window.setContentNonOwned(&content, false);
    }
    ~MixerFrame() override { Alerts::closeAll(); }

    juce::var getMixerState(bool) override { return mixNamed(live); }
    void applyMixerState(const juce::var& state) override
    {
        // As the mixer refuses a state it cannot build, halfway through.
        if (state["mix"].toString() == "refused")
        {
            live = "half built";
            throw std::runtime_error("refused");
        }
        live = state["mix"].toString();
        applied.add(juce::JSON::toString(state, true));
    }
    void recallMixerState(const juce::var& state) override
    {
        calls.add("recall");
        applyMixerState(state);
    }
    void noteMixerChange() override { calls.add("note"); }
    void noteEditWithoutMouse() override {}
    void resetMixerHistory() override {}
    bool runEditCommand(const juce::String&) override { return false; }
    void recordMixerState(const juce::var& state, const juce::String&) override
    {
        calls.add("record " + state["mix"].toString());
    }
    const HardwareSetup& setup() const noexcept override { return hardware; }
    std::vector<VellCables::Device> presentDevices() const override { return present; }
    int hardwareInputCount() const noexcept override { return inputs; }
    int hardwareOutputCount() const noexcept override { return outputs; }
    juce::AudioIODevice* openDevice() const override { return device.get(); }
    juce::String outputName(int id) const override { return "output " + juce::String(id); }
    int beginSceneFade() override
    {
        calls.add("fade down");
        return ++fades;
    }
    void endSceneFade(int generation) override { calls.add("fade up " + juce::String(generation)); }
    void applyHardwareRequest(const NewSceneRequest& request) override
    {
        calls.add("hardware " + request.hardware);
    }
    void resetPadKit() override { calls.add("pads"); }
    void takePadKit(const juce::var& kit) override { calls.add("kit " + kit["gain"].toString()); }
    void chooseSceneToImportFrom(const SceneList&) override {}
    void importChannelsFromScene(const SceneList&, int) override {}

    void quitProgram(bool) override {}

    TempFolder folder;
    TestSettingsFile windowSettings{folder.file("settings.xml"), juce::PropertiesFile::Options{}};
    juce::PropertiesFile& settings = windowSettings.file();
    juce::Component content;
    juce::TextButton fileButton;
    juce::DocumentWindow window{"", juce::Colours::black, 0, false};
    juce::String live = "live";
    juce::StringArray calls;
    /** Every state applied to the live mixer, as one-line JSON. */
    juce::StringArray applied;
    MixerModel mixer;
    HardwareSetup hardware;
    std::vector<VellCables::Device> present;
    int inputs = 0, outputs = 0, fades = 0;
    std::unique_ptr<juce::AudioIODevice> device;
    SamplePads pads;
    ScenesController* scenes = nullptr;
};

/** A window whose live mixer is its mixer model's channels with a tempo and a device set-up beside them, as
    the main window's is. */
struct ModelFrame : MixerFrame
{
    juce::var getMixerState(bool) override
    {
        auto state = mixer.captureState();
        state.getDynamicObject()->setProperty("tempo", tempo);
        state.getDynamicObject()->setProperty("hardware", hardware.toVar());
        return state;
    }
    void applyMixerState(const juce::var& state) override
    {
        applied.add(juce::JSON::toString(state, true));
        mixer.applyState(state);
        if (state.hasProperty("tempo"))
            tempo = state["tempo"];
        if (state.hasProperty("hardware"))
            hardware = HardwareSetup::fromVar(state["hardware"]);
    }
    double tempo = 97.0;
};

/** The scenes controller in a frame, with the controls it fills and a project that has a file, so a
    store writes without a Save As chooser. */
struct Rig
{
    Rig(std::initializer_list<const char*> names, int active)
    {
        frame.scenes = &scenes;
        scenes.installControls();
        std::vector<ProjectScene> list;
        for (const auto* name : names)
            list.push_back({name, mixNamed(juce::String(name).toLowerCase()), false});
        scenes.setScenes(std::move(list), active);
        project.saveAsChosen(file);
        frame.calls.clear();
    }

    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& scene : scenes.getScenes())
            result.add(scene.name);
        return result;
    }
    juce::String activeName() const { return scenes.getScenes()[(size_t) scenes.getActiveScene()].name; }

    MixerFrame frame;
    RemoteGuard guard;
    juce::TextButton previous, next, store, add;
    PresetComboBox box;
    ProjectNotes projectUndo;
    ProjectsController project{guard,         projectUndo,     frame.pads, frame, frame.windowSettings,
                               frame.content, frame.fileButton};
    ScenesController scenes{project,
                            guard,
                            {previous, next, box, store, add},
                            {frame.mixer, frame, frame, frame, frame},
                            frame.content};
    juce::File file = frame.folder.file("Show.vellnomi");
};
} // namespace

// The scenes live apart from the mixer window: storing takes the live mixer from the frame and writes the
// project's file, recalling hands the stored scene back to the frame and makes it the newest undo step.
TEST(ScenesController, StoresTheFramesMixerAndRecallsAStoredSceneOntoIt)
{
    Rig r({"Intro", "Band", "Encore"}, 0);

    r.frame.live = "rehearsed";
    r.scenes.storeSceneAt(1);
    EXPECT_EQ(r.scenes.getActiveScene(), 1);
    EXPECT_EQ(r.scenes.getScenes()[1].state["mix"].toString(), "rehearsed");
    EXPECT_EQ(r.store.getButtonText(), "Saved");
    EXPECT_FALSE(r.project.hasChanged());
    ProjectFile::Contents written;
    ASSERT_EQ(ProjectFile::readFile(r.file, written), ProjectFile::ReadStatus::ok);
    EXPECT_EQ(written.activeScene, 1);
    EXPECT_EQ(written.scenes[1].state["mix"].toString(), "rehearsed");
    EXPECT_EQ(r.box.getSelectedId(), 2);
    EXPECT_TRUE(r.previous.isEnabled());
    EXPECT_TRUE(r.next.isEnabled());

    // Live changes are left behind as an undo step, not stored into the scene being left.
    r.frame.live = "tweaked";
    r.scenes.recallScene(2);
    EXPECT_EQ(r.frame.live, "encore");
    EXPECT_EQ(r.frame.calls, (juce::StringArray{"note", "recall", "record encore"}));
    EXPECT_EQ(r.scenes.getScenes()[1].state["mix"].toString(), "rehearsed");
    EXPECT_EQ(r.box.getSelectedId(), 3);
    EXPECT_FALSE(r.next.isEnabled());
    EXPECT_FALSE(r.project.hasChanged()) << "a recall stores nothing";

    // A locked scene keeps its state against both stores, and the explicit one says why.
    r.scenes.toggleSceneLock("Encore");
    r.frame.live = "late";
    r.scenes.storeActiveScene();
    EXPECT_EQ(Alerts::count(), 0);
    r.scenes.storeSceneAt(2);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::top()->getName(), "Scene locked");
    EXPECT_EQ(r.scenes.getScenes()[2].state["mix"].toString(), "encore");
}

// A name may be shared; requests by name then reach the first scene of it. A locked scene opens no rename
// dialog, and the dialog's answer renames the scene it was opened for.
TEST(ScenesController, RenamesToASharedNameButNotALockedSceneAndFindsTheFirstOfAName)
{
    Rig r({"Intro", "Band", "Encore"}, 2);

    EXPECT_FALSE(r.scenes.renameScene(1, "   "));
    EXPECT_TRUE(r.scenes.renameScene(2, "  Intro "));
    EXPECT_EQ(r.names(), (juce::StringArray{"Intro", "Band", "Intro"}));
    EXPECT_EQ(r.scenes.findScene("Intro"), 0);
    r.scenes.toggleSceneLock("Intro");
    EXPECT_TRUE(r.scenes.isSceneLocked(0));
    EXPECT_FALSE(r.scenes.isSceneLocked(2));
    EXPECT_FALSE(r.scenes.isSceneLocked("Nobody"));

    r.scenes.showRenameSceneDialog(0);
    pumpMessages(50);
    EXPECT_EQ(Alerts::count(), 0);

    // The list changes while the dialog is open: the answer still finds its scene.
    r.scenes.showRenameSceneDialog(2);
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* dialog = Alerts::top();
    EXPECT_EQ(dialog->getName(), "Rename Scene");
    EXPECT_EQ(dialog->getTextEditorContents("name"), "Intro");
    r.scenes.moveScene(2, 1);
    dialog->getTextEditor("name")->setText("Finale");
    ASSERT_TRUE(Alerts::press(*dialog, "Rename"));
    EXPECT_EQ(r.names(), (juce::StringArray{"Intro", "Finale", "Band"}));
}

// The last scene, a locked one and one whose name changed since the question stay; deleting the active
// scene puts the one that took its place on the mixer, deleting another keeps the same scene active.
TEST(ScenesController, DeletesAllButTheLastSceneAndKeepsOrRecallsTheActiveOne)
{
    {
        Rig r({"Only"}, 0);
        EXPECT_FALSE(r.scenes.deleteScene(0, "Only"));
        EXPECT_EQ(r.names(), juce::StringArray{"Only"});
    }
    Rig r({"Intro", "Band", "Encore", "Bows"}, 2);
    EXPECT_FALSE(r.scenes.deleteScene(1, "Encore"));
    r.scenes.toggleSceneLock(1);
    EXPECT_FALSE(r.scenes.deleteScene(1, "Band"));
    r.scenes.toggleSceneLock(1);
    r.frame.calls.clear();

    EXPECT_TRUE(r.scenes.deleteScene(0, "Intro"));
    EXPECT_EQ(r.scenes.getActiveScene(), 1);
    EXPECT_EQ(r.activeName(), "Encore");
    EXPECT_FALSE(r.frame.calls.contains("recall"));

    EXPECT_TRUE(r.scenes.deleteScene(1, "Encore"));
    EXPECT_EQ(r.activeName(), "Bows");
    EXPECT_EQ(r.frame.live, "bows");
    EXPECT_TRUE(r.scenes.deleteScene(1, "Bows"));
    EXPECT_EQ(r.names(), juce::StringArray{"Band"});
    EXPECT_EQ(r.frame.live, "band");
}

TEST(ScenesController, MoveKeepsTheActiveSceneActive)
{
    struct Case
    {
        int from, to, active, activeAfter;
    };
    for (const auto& c : {Case{0, 2, 0, 2}, Case{2, 0, 1, 2}, Case{0, 3, 2, 1}, Case{3, 1, 0, 0},
                          Case{1, 1, 1, 1}, Case{0, 4, 0, 0}})
    {
        Rig r({"A", "B", "C", "D"}, c.active);
        const auto active = r.activeName();
        r.scenes.moveScene(c.from, c.to);
        EXPECT_EQ(r.scenes.getActiveScene(), c.activeAfter) << c.from << " to " << c.to;
        EXPECT_EQ(r.activeName(), active) << c.from << " to " << c.to;
        EXPECT_EQ(r.box.getSelectedId(), c.activeAfter + 1);
    }
}

// Imported scenes come in where the picker says, under free names, unlocked and with ids of their own,
// and the active index still names the scene on the mixer.
TEST(ScenesController, ImportInsertsAtThePositionWithFreeNamesAndFreshIds)
{
    struct Case
    {
        int position, activeAfter;
        juce::StringArray names;
    };
    for (const auto& c : {Case{0, 4, {"Band 2", "Solo", "Intro", "Band", "Encore"}},
                          Case{3, 2, {"Intro", "Band", "Encore", "Band 2", "Solo"}},
                          Case{2, 4, {"Intro", "Band", "Band 2", "Solo", "Encore"}}})
    {
        Rig r({"Intro", "Band", "Encore"}, 2);
        std::vector<ProjectScene> chosen{{"Band", mixNamed("other band"), true},
                                         {"Solo", mixNamed("solo"), false}};
        r.scenes.insertImportedScenes(std::move(chosen), c.position);
        EXPECT_EQ(r.names(), c.names) << c.position;
        EXPECT_EQ(r.scenes.getActiveScene(), c.activeAfter) << c.position;
        EXPECT_EQ(r.activeName(), "Encore");
        EXPECT_EQ(r.frame.live, "live");
        std::set<juce::uint32> ids;
        for (const auto& scene : r.scenes.getScenes())
        {
            EXPECT_FALSE(scene.locked) << scene.name;
            EXPECT_EQ(r.scenes.indexOfScene(scene.id), r.scenes.findScene(scene.name)) << scene.name;
            ids.insert(scene.id);
        }
        EXPECT_EQ(ids.size(), r.scenes.getScenes().size());
        ASSERT_TRUE(Alerts::waitForCount(1));
        EXPECT_EQ(Alerts::top()->getName(), "Import Scene");
        EXPECT_TRUE(Alerts::message(*Alerts::top())
                        .endsWith("2 scenes imported:\n- Band 2\n- Solo\n\nThe mixer does not change until "
                                  "you recall the scene."))
            << Alerts::message(*Alerts::top());
        Alerts::closeAll();
    }
}

// The New Scene wizard is offered the frame's devices and ports as labels, mono first, a pair for each two
// channels and none for an odd last one, the open device's rates and sizes, and the mixer's default
// Master output with the name the mixer shows for it.
TEST(ScenesController, TheNewSceneWizardIsOfferedTheFramesDevicesPortsRatesAndMasterOutput)
{
    Rig r({"Intro", "Scene 3"}, 0);
    r.frame.present = {{"Desk"}, {"Vell-Music"}};
    r.frame.hardware.devices = {{"Desk", 3, 4}, {"Vell-Music", 2, 2}};
    r.frame.inputs = 3;
    r.frame.outputs = 4;
    r.frame.device = std::make_unique<FakeAudioDevice>(256, 44100.0);
    r.frame.mixer.setDefaultMasterOut(IoRouting::outputPairId(2));

    auto info = r.scenes.newSceneInfo();
    EXPECT_EQ(info.defaultName, "Scene 4") << "past the names taken";
    EXPECT_EQ(info.deviceNames.joinIntoString(", "), "Desk, Vell-Music");
    EXPECT_EQ(info.hardwareText, "Desk + Vell-Music");
    EXPECT_EQ(info.numInputs, 3);
    EXPECT_EQ(info.inputLabels.joinIntoString(", "), "In 1, In 2, In 3");
    EXPECT_EQ(info.inputPairLabels.joinIntoString(", "), "In 1-2");
    EXPECT_EQ(info.numOutputs, 4);
    EXPECT_EQ(info.outputLabels.joinIntoString(", "), "Out 1, Out 2, Out 3, Out 4");
    EXPECT_EQ(info.outputPairLabels.joinIntoString(", "), "Out 1-2, Out 3-4");
    EXPECT_EQ(info.inputNames.size(), 3);
    EXPECT_EQ(info.inputPairNames.size(), 1);
    EXPECT_EQ(info.outputNames.size(), 4);
    EXPECT_EQ(info.outputPairNames.size(), 2);
    EXPECT_EQ(info.sampleRates.joinIntoString(", "), "44100 Hz");
    EXPECT_EQ(info.bufferSizes.joinIntoString(", "), "256");
    EXPECT_EQ(info.currentRate, "44100 Hz");
    EXPECT_EQ(info.currentBuffer, "256");
    EXPECT_EQ(info.masterOut, IoRouting::outputPairId(2));
    EXPECT_EQ(info.masterOutName, "output " + juce::String(IoRouting::outputPairId(2)));

    // Without an open device there are no rates or sizes to offer.
    r.frame.device.reset();
    info = r.scenes.newSceneInfo();
    EXPECT_TRUE(info.sampleRates.isEmpty());
    EXPECT_TRUE(info.bufferSizes.isEmpty());
    EXPECT_TRUE(info.currentRate.isEmpty());
}

// Only a switch to the new scene changes the live mixer, inside one fade: a fresh or template scene opens
// its devices first and lands without its hardware keys, then resets the pads unless they are kept; a
// copy of another scene touches neither devices nor pads; a copy of the live mixer changes nothing.
TEST(ScenesController, ANewSceneChangesTheLiveMixerOnlyForASwitchInsideOneFade)
{
    struct Case
    {
        const char* what;
        int kind, sourceIndex;
        bool switchTo, keepPads;
        juce::StringArray calls;
        juce::String liveAfter;
    };
    const Case cases[] = {
        {"empty, kept", 0, -1, false, false, {"note"}, "live"},
        {"empty, switched",
         0,
         -1,
         true,
         false,
         {"note", "fade down", "hardware Desk", "pads", "fade up 1", "record live"},
         "live"},
        {"empty, switched with the pads",
         0,
         -1,
         true,
         true,
         {"note", "fade down", "hardware Desk", "fade up 1", "record live"},
         "live"},
        {"fresh preset, switched",
         2,
         -1,
         true,
         false,
         {"note", "fade down", "hardware Desk", "pads", "fade up 1", "record live"},
         "live"},
        {"copy of another, switched",
         1,
         1,
         true,
         false,
         {"note", "fade down", "fade up 1", "record band"},
         "band"},
        {"copy of another, kept", 1, 1, false, false, {"note"}, "live"},
        {"copy of the live mixer", 1, 0, true, false, {"note", "record live"}, "live"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig r({"Intro", "Band"}, 0);
        NewSceneRequest request;
        request.kind = c.kind;
        request.sourceIndex = c.sourceIndex;
        request.switchTo = c.switchTo;
        request.keepPads = c.keepPads;
        request.hardware = "Desk";
        request.name = "New";
        request.atEnd = true;
        r.scenes.createSceneFromRequest(request);

        EXPECT_EQ(r.frame.calls.joinIntoString(", "), c.calls.joinIntoString(", "));
        EXPECT_EQ(r.frame.live, c.liveAfter);
        EXPECT_EQ(r.names().joinIntoString(", "), "Intro, Band, New");
        EXPECT_EQ(r.activeName(), c.switchTo ? "New" : "Intro");
        EXPECT_EQ(r.frame.applied.size(), c.calls.contains("fade down") ? 1 : 0);
        for (const auto& state : r.frame.applied)
        {
            const auto applied = juce::JSON::parse(state);
            EXPECT_FALSE(applied.hasProperty("hardware")) << state;
            EXPECT_FALSE(applied.hasProperty("audioDevice")) << state;
        }
        // The stored scene is what the mixer became, or what it would have become.
        const auto& stored = r.scenes.getScenes().back().state;
        if (c.kind != 1 && !c.switchTo)
            EXPECT_TRUE(stored.hasProperty("tempo")) << juce::JSON::toString(stored, true);
        else
            EXPECT_EQ(stored["mix"].toString(), c.kind == 1 && c.sourceIndex == 1 ? "band" : c.liveAfter);
    }
}

// A template's channels keep this computer's devices: each hardware output is moved from the template's
// device order to the live one by device name, an output whose device is not here goes to none, and
// other outputs stay; nothing moves when either side has no devices or both have the same.
TEST(ScenesController, ATemplatesHardwareOutputsFollowTheLiveDevicesByName)
{
    using IoRouting::outputMonoId, IoRouting::outputPairId;
    const HardwareSetup::Device desk{"Desk", 2, 4}, phones{"Phones", 0, 2}, gone{"Gone", 0, 2};
    const int busOut = 2;
    struct Case
    {
        const char* what;
        std::vector<HardwareSetup::Device> layout, live;
        std::vector<int> before, after;
    };
    const Case cases[] = {
        {"devices swapped",
         {desk, phones},
         {phones, desk},
         {outputPairId(1), outputPairId(3), outputMonoId(4), busOut},
         {outputPairId(2), outputPairId(1), outputMonoId(6), busOut}},
        {"a device not here",
         {gone, desk},
         {desk},
         {outputPairId(1), outputPairId(2), outputMonoId(3)},
         {IoRouting::noOutputId, outputPairId(1), outputMonoId(1)}},
        {"the same devices", {desk, phones}, {desk, phones}, {outputPairId(3)}, {outputPairId(3)}},
        {"a template without devices", {}, {phones, desk}, {outputPairId(1)}, {outputPairId(1)}},
        {"no live devices", {desk, phones}, {}, {outputPairId(1)}, {outputPairId(1)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig r({"Intro"}, 0);
        juce::Array<juce::var> records;
        for (int i = 0; i < (int) c.before.size(); ++i)
        {
            ChannelSettings settings;
            settings.outputId = c.before[(size_t) i];
            records.add(channelRecord(0, i + 1, "Audio " + juce::String(i + 1), settings));
        }
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", records);
        r.frame.mixer.applyState(juce::var(state));
        r.frame.hardware.devices = c.live;
        HardwareSetup layout;
        layout.devices = c.layout;

        r.scenes.followTemplateHardware(layout);
        for (int i = 0; i < (int) c.after.size(); ++i)
        {
            const auto settings = r.frame.mixer.channelSettings(0, i + 1);
            ASSERT_TRUE(settings.has_value());
            EXPECT_EQ(settings->outputId, c.after[(size_t) i]) << "Audio " << i + 1;
        }
    }
}

// The scene keys step through the scenes and store the active one; the step before the first recalls
// nothing, so the live mixer is not thrown back to the first scene's state.
TEST(ScenesController, TheSceneKeyCommandsStepToTheNeighboursAndStoreTheActiveScene)
{
    Rig r({"Intro", "Band", "Encore"}, 1);
    EXPECT_FALSE(r.scenes.runSceneCommand("file.save"));
    EXPECT_FALSE(r.scenes.runSceneCommand("scene.nextOne"));
    EXPECT_TRUE(r.frame.calls.isEmpty()) << "no other command reaches the scenes";

    EXPECT_TRUE(r.scenes.runSceneCommand("scene.next"));
    EXPECT_EQ(r.activeName(), "Encore");
    EXPECT_EQ(r.frame.live, "encore");
    EXPECT_TRUE(r.scenes.runSceneCommand("scene.next"));
    EXPECT_EQ(r.activeName(), "Encore") << "nothing after the last";

    EXPECT_TRUE(r.scenes.runSceneCommand("scene.prev"));
    EXPECT_TRUE(r.scenes.runSceneCommand("scene.prev"));
    EXPECT_EQ(r.activeName(), "Intro");
    r.frame.live = "warm";
    r.frame.calls.clear();
    EXPECT_TRUE(r.scenes.runSceneCommand("scene.prev"));
    EXPECT_EQ(r.frame.live, "warm") << "the first scene is not recalled again";
    EXPECT_TRUE(r.frame.calls.isEmpty());

    EXPECT_TRUE(r.scenes.runSceneCommand("scene.store"));
    EXPECT_EQ(r.scenes.getScenes()[0].state["mix"].toString(), "warm");
    EXPECT_EQ(r.scenes.getScenes()[2].state["mix"].toString(), "encore") << "only the active one";
}

// A project's file is taken whole or not at all: its active scene and kit go on the mixer and its scenes
// become the project's, and a scene the mixer refuses leaves the live mixer and the scenes as they were.
TEST(ScenesController, AProjectIsHandedOverWithItsKitAndTakenInWholeOrNotAtAll)
{
    Rig r({"Intro", "Band"}, 0);
    r.frame.live = "tweaked";
    auto* kit = new juce::DynamicObject();
    kit->setProperty("gain", -3);
    const auto saved = r.scenes.projectToSave(juce::var(kit));
    EXPECT_EQ(saved["scenes"][0]["state"]["mix"].toString(), "tweaked") << "the active scene is stored first";
    EXPECT_EQ(saved["scenes"][1]["state"]["mix"].toString(), "band");
    EXPECT_EQ((int) saved["samplePads"]["gain"], -3);

    auto contentsOf = [](std::initializer_list<const char*> mixes, int active, int gain)
    {
        ProjectFile::Contents contents;
        for (const auto* mix : mixes)
            contents.scenes.push_back({juce::String(mix).toUpperCase(), mixNamed(mix), false});
        contents.activeScene = active;
        if (gain != 0)
        {
            auto* object = new juce::DynamicObject();
            object->setProperty("gain", gain);
            contents.samplePads = juce::var(object);
        }
        return contents;
    };
    r.frame.calls.clear();
    auto taken = contentsOf({"alpha", "beta"}, 1, -6);
    ASSERT_TRUE(r.scenes.takeProjectContents(taken));
    EXPECT_EQ(r.frame.live, "beta");
    EXPECT_EQ(r.frame.calls, juce::StringArray{"kit -6"});
    EXPECT_EQ(r.names(), (juce::StringArray{"ALPHA", "BETA"}));
    EXPECT_EQ(r.activeName(), "BETA");

    auto withoutKit = contentsOf({"gamma"}, 0, 0);
    ASSERT_TRUE(r.scenes.takeProjectContents(withoutKit));
    EXPECT_EQ(r.frame.calls, juce::StringArray{"kit -6"}) << "a file without a kit leaves the pads";
    EXPECT_EQ(r.frame.live, "gamma");

    auto refused = contentsOf({"delta", "refused"}, 1, -9);
    EXPECT_FALSE(r.scenes.takeProjectContents(refused));
    EXPECT_EQ(r.frame.live, "gamma") << "the mixer as it was";
    EXPECT_EQ(r.frame.calls, juce::StringArray{"kit -6"});
    EXPECT_EQ(r.names(), juce::StringArray{"GAMMA"});
}

// Guards against a New that leaves a channel, a channel's setting or group, the scenes or the file name of
// the project before it behind, and against one that carries the live devices or tempo over a change.
TEST(ScenesController, NewPutsTheFreshMixerOnTheModelAsTheOneSceneOfAnUntitledProject)
{
    ModelFrame frame;
    RemoteGuard guard;
    juce::TextButton previous, next, store, add;
    PresetComboBox box;
    ProjectNotes projectUndo;
    ProjectsController project{guard,         projectUndo,     frame.pads, frame, frame.windowSettings,
                               frame.content, frame.fileButton};
    ScenesController scenes{project,
                            guard,
                            {previous, next, box, store, add},
                            {frame.mixer, frame, frame, frame, frame},
                            frame.content};
    frame.scenes = &scenes;
    scenes.installControls();

    const int masterOut = IoRouting::outputPairId(2);
    frame.mixer.setDefaultMasterOut(masterOut);
    frame.hardware.devices = {{"Desk", 2, 2}};
    frame.hardware.master = "Desk";
    ChannelSettings loud;
    loud.fader = -12.0;
    loud.inputId = IoRouting::inputMonoId(3);
    auto lead = channelRecord((int) ChannelType::audio, 1, "Lead", loud);
    lead.getDynamicObject()->setProperty("group", 1);
    auto* drums = new juce::DynamicObject();
    drums->setProperty("id", 1);
    drums->setProperty("name", "Drums");
    auto* before = new juce::DynamicObject();
    before->setProperty("strips",
                        juce::Array<juce::var>{lead, channelRecord((int) ChannelType::audio, 7, "Extra"),
                                               channelRecord((int) ChannelType::master, 1, "Main")});
    before->setProperty("trackGroups", juce::Array<juce::var>{juce::var(drums)});
    frame.mixer.applyState(juce::var(before));
    ASSERT_EQ(frame.mixer.trackGroups().size(), 1u);
    scenes.setScenes({{"Intro", frame.getMixerState(true), true}, {"Band", frame.getMixerState(true), false}},
                     1);
    const auto file = frame.folder.file("Show.vellnomi");
    project.saveAsChosen(file);
    ASSERT_EQ(project.currentFile(), file);
    project.setChanged(true);
    frame.calls.clear();
    const int historyResets = projectUndo.historyResets;

    scenes.resetToDefaultProject();

    const auto live = frame.getMixerState(true);
    const auto& fresh = NewSceneState::defaultChannels();
    ASSERT_EQ(live["strips"].size(), (int) fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i)
    {
        const auto [type, number] = fresh[i];
        SCOPED_TRACE(juce::String((int) type) + " " + juce::String(number));
        const auto record = live["strips"][(int) i];
        EXPECT_EQ((int) record["type"], (int) type);
        EXPECT_EQ((int) record["index"], number);
        // As a strip just made in this mixer has it, routed as a new one is.
        const auto made = ChannelStrip::freshChannelVar(type, number, masterOut);
        auto expected = ChannelSettings::fromVar(made["settings"]);
        NewSceneState::routeFresh(type, number, expected, masterOut);
        EXPECT_EQ(record["name"].toString(), made["name"].toString());
        EXPECT_EQ((int) record["group"], (int) made["group"]);
        EXPECT_TRUE(ChannelSettings::fromVar(record["settings"]) == expected);
    }
    EXPECT_EQ(live["strips"][0]["name"].toString(), "Audio 1");
    EXPECT_EQ(ChannelSettings::fromVar(live["strips"][1]["settings"]).inputId, IoRouting::inputMonoId(2));
    EXPECT_EQ(ChannelSettings::fromVar(live["strips"][7]["settings"]).outputId, masterOut);
    EXPECT_TRUE(frame.mixer.trackGroups().empty());

    ASSERT_EQ(frame.applied.size(), 1);
    const auto applied = juce::JSON::parse(frame.applied[0]);
    EXPECT_FALSE(applied.hasProperty("hardware")) << "the devices stay as they are";
    EXPECT_FALSE(applied.hasProperty("tempo"));
    EXPECT_DOUBLE_EQ(frame.tempo, 97.0);
    EXPECT_EQ(frame.hardware.deviceNames(), juce::StringArray{"Desk"});

    ASSERT_EQ(scenes.getScenes().size(), 1u);
    EXPECT_EQ(scenes.getScenes()[0].name, "Init Scene");
    EXPECT_FALSE(scenes.getScenes()[0].locked);
    EXPECT_EQ(scenes.getActiveScene(), 0);
    EXPECT_EQ(juce::JSON::toString(scenes.getScenes()[0].state, true), juce::JSON::toString(live, true))
        << "the new scene records the fresh mixer with the devices and tempo";

    EXPECT_EQ(project.currentFile(), juce::File());
    EXPECT_FALSE(project.hasChanged());
    EXPECT_EQ(frame.window.getName(), "Tessaro Nomi - Untitled");
    EXPECT_EQ(frame.calls, juce::StringArray{"pads"}) << "the kit back to its defaults";
    EXPECT_EQ(projectUndo.historyResets, historyResets + 1) << "the history starts afresh";
}
