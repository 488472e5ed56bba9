#include <gtest/gtest.h>

#include "projects/ProjectFile.h"
#include "projects/ProjectsController.h"
#include "projects/ScenesController.h"
#include "remotehelp/RemoteGuard.h"
#include "strip/PresetComboBox.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/X11Support.h"

#include <set>

namespace
{
juce::var mixNamed(const juce::String& mix)
{
    auto* state = new juce::DynamicObject();
    state->setProperty("mix", mix);
    return juce::var(state);
}

/** A window without a mixer: its live mixer is one word, and it notes what the scenes ask of it. It
    hands the project's file the scenes the way the main window does. */
struct MixerFrame : ScenesController::Frame, ProjectsController::Frame
{
    MixerFrame()
    {
        // The alerts open on a display without a window manager.
        X11Support::tolerateXErrors();
        window.setContentNonOwned(&content, false);
    }
    ~MixerFrame() override { Alerts::closeAll(); }

    juce::Component& scenesFrameComponent() override { return content; }
    juce::var getMixerState(bool) override { return mixNamed(live); }
    void applyMixerState(const juce::var& state) override { live = state["mix"].toString(); }
    void recallMixerState(const juce::var& state) override
    {
        calls.add("recall");
        applyMixerState(state);
    }
    void noteMixerChange() override { calls.add("note"); }
    void recordMixerState(const juce::var& state, const juce::String&) override
    {
        calls.add("record " + state["mix"].toString());
    }
    void followTemplateHardware(const HardwareSetup&) override {}
    void fillNewSceneHardware(NewSceneInfo&) override {}
    juce::var buildNewSceneState(const NewSceneRequest&, NewSceneState::Sources) override
    {
        return getMixerState(true);
    }
    void chooseSceneToImportFrom() override {}
    void importChannelsFromScene(int) override {}

    juce::Component& projectsFrameComponent() override { return content; }
    juce::PropertiesFile* projectsSettings() override { return &settings; }
    juce::var projectToSave() override
    {
        scenes->storeActiveScene();
        return ProjectFile::toVar(scenes->getScenes(), scenes->getActiveScene(), {});
    }
    bool takeProjectContents(ProjectFile::Contents&) override { return false; }
    void resetToDefaultProject() override {}
    void projectReplaced() override {}
    void noteProjectMixerChange() override {}
    void keepDeviceStateForQuit() override {}
    void quitProgram(bool) override {}

    TempFolder folder;
    juce::PropertiesFile settings{folder.file("settings.xml"), juce::PropertiesFile::Options{}};
    juce::Component content;
    juce::DocumentWindow window{"", juce::Colours::black, 0, false};
    juce::String live = "live";
    juce::StringArray calls;
    ScenesController* scenes = nullptr;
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
    ProjectsController project{guard, frame};
    ScenesController scenes{project, guard, {previous, next, box, store, add}, frame};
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
    EXPECT_TRUE(r.project.hasChanged());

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
