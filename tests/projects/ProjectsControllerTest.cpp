#include <gtest/gtest.h>

#include "app/PlistFile.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoController.h"
#include "pads/SamplePads.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectsController.h"
#include "remotehelp/RemoteGuard.h"
#include "setup/DeviceStateStore.h"
#include "support/Alerts.h"
#include "support/ChannelRecord.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/ModelSnapshots.h"
#include "support/ProjectNotes.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

namespace
{
/** The least a window and its scenes give the project: one scene whose state says which project it is,
    and a note of every call. */
struct FrameOnly : ProgramQuit, ProjectScenes, DeviceStateStore
{
    FrameOnly()
    {
        // The alerts open on a display without a window manager.
        X11Support::tolerateXErrors();
        window.setContentNonOwned(&content, false);
    }
    ~FrameOnly() override { Alerts::closeAll(); }

    juce::var projectToSave(const juce::var&) override
    {
        auto* state = new juce::DynamicObject();
        state->setProperty("show", show);
        return ProjectFile::toVar({ProjectScene{"Main", juce::var(state), false}}, 0, {});
    }
    juce::String lockedSceneWithLiveChanges() override { return {}; }
    bool takeProjectContents(ProjectFile::Contents& contents) override
    {
        ++taken;
        if (refuse)
            return false;
        show = contents.scenes.front().state["show"].toString();
        return true;
    }
    void resetToDefaultProject() override { calls.add("reset"); }
    void refreshSceneBox() override { calls.add("box"); }
    void saveAudioDeviceState() override { calls.add("device"); }
    void quitProgram(bool restart) override { calls.add(restart ? "restart" : "quit"); }
    juce::PopupMenu showSceneMenu(juce::PopupMenu menu) override
    {
        menu.addItem(sceneItem, "Some scene");
        return menu;
    }
    void handleSceneMenuResult(int id) override { calls.add("scene " + juce::String(id)); }
    bool runSceneCommand(const juce::String&) override { return false; }

    static constexpr int sceneItem = 5001;

    TempFolder folder;
    TestSettingsFile windowSettings{folder.file("settings.xml")};
    juce::PropertiesFile& settings = windowSettings.file();
    juce::Component content;
    // Never put on the desktop: the title is a property of the window object.
    juce::DocumentWindow window{"", juce::Colours::black, 0, false};
    juce::TextButton fileButton{"File"};
    juce::String show = "Friday";
    bool refuse = false;
    int taken = 0;
    juce::StringArray calls;
    /** The undo history, asked to record what the timer has not seen before the unsaved question. */
    ProjectNotes undo;
    SamplePads pads;
};

/** The project over the frame, given the frame's scenes and device state as a window gives it its own. */
struct Project : ProjectsController
{
    Project(RemoteGuard& guard, FrameOnly& frame, juce::File start = {})
        : ProjectsController(guard, frame.undo, frame.pads, frame, frame.windowSettings, frame.content,
                             frame.fileButton, std::move(start))
    {
        useScenes(&frame);
        useDeviceState(frame);
    }
};

void answer(const juce::String& title, const juce::String& button)
{
    ASSERT_TRUE(Alerts::waitForCount(1)) << title;
    auto* alert = Alerts::top();
    EXPECT_EQ(alert->getName(), title);
    EXPECT_TRUE(Alerts::press(*alert, button)) << title << ": " << button;
}
} // namespace

TEST(ProjectsController, TheDocumentsFolderIsTheOneTheDesktopNamesInTheUsersConfigFolder)
{
    TempHome home;
    home.moveConfig("elsewhere");
    const auto documents = home.nameDesktopFolder("XDG_DOCUMENTS_DIR", "Dokumente");
    EXPECT_EQ(ProjectsController::documentsFolder().getFullPathName(), documents.getFullPathName());
}

// The project's file lives apart from the mixer window: a frame that only hands scenes over and takes them
// back is enough for the File commands, the title and the recent files.
TEST(ProjectsController, SavesOpensAndTitlesAProjectForAFrameThatOnlyHandsItsScenesOver)
{
    FrameOnly frame;
    RemoteGuard guard;
    Project projects(guard, frame);

    projects.becomeUntitled();
    EXPECT_EQ(frame.window.getName(), "Tessaro Nomi - Untitled");
    projects.setChanged(true);
    EXPECT_EQ(frame.window.getName(), "Tessaro Nomi - Untitled *");

    // A name typed with another extension is written as a project.
    projects.saveAsChosen(frame.folder.file("Friday.txt"));
    const auto friday = frame.folder.file("Friday.vellnomi");
    ASSERT_TRUE(friday.existsAsFile());
    EXPECT_EQ(projects.currentFile(), friday);
    EXPECT_FALSE(projects.hasChanged());
    EXPECT_EQ(frame.window.getName(), "Tessaro Nomi - Friday");
    EXPECT_EQ(frame.settings.getValue("recentFiles"), friday.getFullPathName());

    // What is no project, and a project the mixer refuses, change neither the file nor the scenes.
    const auto text = frame.folder.file("notes.vellnomi");
    ASSERT_TRUE(text.replaceWithText("not a project"));
    projects.loadProject(text);
    answer("Open Failed", "OK");
    EXPECT_EQ(frame.taken, 0);
    frame.show = "Saturday";
    frame.refuse = true;
    projects.loadProject(friday);
    answer("Open Failed", "OK");
    EXPECT_EQ(frame.show, "Saturday");
    EXPECT_EQ(projects.currentFile(), friday);

    frame.refuse = false;
    frame.calls.clear();
    const int historyResets = frame.undo.historyResets;
    projects.setChanged(true);
    projects.loadProject(friday);
    EXPECT_EQ(frame.show, "Friday");
    EXPECT_EQ(frame.calls, juce::StringArray{"box"}) << "the scene box shows the project's scenes";
    EXPECT_EQ(frame.undo.historyResets, historyResets + 1) << "the history starts afresh";
    EXPECT_FALSE(projects.hasChanged());
    EXPECT_EQ(frame.window.getName(), "Tessaro Nomi - Friday");
}

TEST(ProjectsController, QuitAsksAboutUnsavedChangesAndIsRefusedUnderRemoteControl)
{
    FrameOnly frame;
    RemoteGuard guard;
    Project projects(guard, frame);
    projects.becomeUntitled();
    frame.calls.clear();

    guard.setUnderControl(true);
    projects.requestQuit();
    EXPECT_TRUE(frame.calls.isEmpty());
    guard.setUnderControl(false);

    projects.setChanged(true);
    projects.requestRestart();
    answer("Unsaved Changes", "Cancel");
    EXPECT_EQ(frame.calls, juce::StringArray{"device"});

    projects.requestRestart();
    answer("Unsaved Changes", "Don't Save");
    EXPECT_EQ(frame.calls, (juce::StringArray{"device", "device", "restart"}));

    projects.setChanged(false);
    projects.requestQuit();
    EXPECT_EQ(frame.calls[frame.calls.size() - 1], "quit");
}

// Guards against a File button that opens nothing, and against one whose menu still reaches a controller
// that went.
TEST(ProjectsController, TheFileButtonOpensTheFileMenuWhoseItemsRunOnlyWhileTheControllerLives)
{
    FrameOnly frame;
    RemoteGuard guard;
    auto projects = std::make_unique<Project>(guard, frame);
    projects->becomeUntitled();
    frame.calls.clear();
    const auto pickFirstRow = [](juce::Component& menu)
    {
        menu.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        menu.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(
            pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
        pumpPostedMessages();
    };

    // New is the menu's first row.
    frame.fileButton.triggerClick();
    auto* menu = MenuItems::openMenuWindow();
    ASSERT_NE(menu, nullptr) << "the File button opens a menu";
    pickFirstRow(*menu);
    EXPECT_EQ(frame.calls, juce::StringArray{"reset"});

    // What is not the project's own goes to the frame's scene menu; a dismissed menu runs nothing.
    projects->handleFileMenuResult(FrameOnly::sceneItem);
    projects->handleFileMenuResult(0);
    EXPECT_EQ(frame.calls, (juce::StringArray{"reset", "scene 5001"}));

    frame.fileButton.triggerClick();
    menu = MenuItems::openMenuWindow();
    ASSERT_NE(menu, nullptr);
    projects.reset();
    EXPECT_FALSE(frame.fileButton.onClick) << "the toolbar no longer reaches the controller";
    pickFirstRow(*menu);
    EXPECT_EQ(frame.calls, (juce::StringArray{"reset", "scene 5001"})) << "the menu outlived its controller";
}

// Each window opens the start project it was made with, whatever another window was given.
TEST(ProjectsController, EachWindowOpensItsOwnStartProjectWhenNoRecentFileIsThere)
{
    FrameOnly firstFrame, secondFrame, plainFrame;
    RemoteGuard guard;
    const auto write = [&](const juce::String& show)
    {
        FrameOnly writer;
        writer.show = show;
        Project projects(guard, writer);
        const auto file = firstFrame.folder.file(show + ".vellnomi");
        projects.saveAsChosen(file);
        return file;
    };
    const auto friday = write("Friday"), monday = write("Monday");

    Project first(guard, firstFrame, friday), second(guard, secondFrame, monday), plain(guard, plainFrame);
    firstFrame.show = secondFrame.show = plainFrame.show = "none";
    second.openStartProject();
    first.openStartProject();
    plain.openStartProject();
    EXPECT_EQ(firstFrame.show, "Friday");
    EXPECT_EQ(secondFrame.show, "Monday");
    EXPECT_EQ(plainFrame.show, "none") << "a window given no start project opens none";
    EXPECT_EQ(plainFrame.taken, 0);
    EXPECT_EQ(first.currentFile(), friday);
    EXPECT_EQ(second.currentFile(), monday);
}

// The File menu lists the recent files by their place in the list, so a file that has gone leaves a gap
// rather than moving the others onto ids that name other files; the items and key commands that are not
// the project's are left to the caller.
TEST(ProjectsController, TheFileMenuKeepsEachRecentFilesIdAndRunsOnlyTheProjectsOwnItemsAndCommands)
{
    FrameOnly frame;
    RemoteGuard guard;
    Project projects(guard, frame);
    projects.becomeUntitled();
    for (const auto* show : {"Monday", "Tuesday", "Wednesday"})
    {
        frame.show = show;
        projects.saveAsChosen(frame.folder.file(juce::String(show) + ".vellnomi"));
    }
    ASSERT_TRUE(frame.folder.file("Tuesday.vellnomi").deleteFile());

    juce::PopupMenu scenes;
    scenes.addItem(5001, "Some scene");
    const auto menu = projects.fileMenu(std::move(scenes));
    std::vector<int> ids;
    juce::StringArray recent, sceneItems;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu == nullptr)
        {
            if (!item.isSeparator)
                ids.push_back(item.itemID);
            continue;
        }
        auto& list = item.text == "Open Recent" ? recent : sceneItems;
        EXPECT_TRUE(item.isEnabled) << item.text;
        for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();)
            list.add(juce::String(sub.getItem().itemID) + " " + sub.getItem().text);
    }
    EXPECT_EQ(ids, (std::vector<int>{ProjectsController::fileMenuNew, ProjectsController::fileMenuOpen,
                                     ProjectsController::fileMenuSave, ProjectsController::fileMenuSaveAs,
                                     ProjectsController::fileMenuQuit}));
    EXPECT_EQ(recent, (juce::StringArray{"1000 Wednesday.vellnomi", "1002 Monday.vellnomi"}));
    EXPECT_EQ(sceneItems, juce::StringArray{"5001 Some scene"});

    frame.calls.clear();
    for (int other : {0, 5001, ProjectsController::fileMenuRecentBase + ProjectsController::maxRecentFiles})
        EXPECT_FALSE(projects.runFileMenuItem(other)) << other;
    for (const auto* other : {"scene.next", "edit.undo", "file.nothing"})
        EXPECT_FALSE(projects.runFileCommand(other)) << other;
    EXPECT_TRUE(frame.calls.isEmpty());
    EXPECT_EQ(projects.currentFile(), frame.folder.file("Wednesday.vellnomi"));

    frame.show = "changed";
    EXPECT_TRUE(projects.runFileMenuItem(ProjectsController::fileMenuRecentBase + 2));
    EXPECT_EQ(projects.currentFile(), frame.folder.file("Monday.vellnomi"));
    EXPECT_EQ(frame.show, "Monday");
    EXPECT_TRUE(projects.runFileCommand("file.new"));
    EXPECT_TRUE(projects.runFileMenuItem(ProjectsController::fileMenuNew));
    EXPECT_TRUE(projects.runFileCommand("file.quit"));
    EXPECT_TRUE(projects.runFileMenuItem(ProjectsController::fileMenuQuit));
    EXPECT_EQ(frame.calls, (juce::StringArray{"box", "reset", "reset", "device", "quit", "device", "quit"}));
}

// The project hears the undo history itself: a change the history records leaves it unsaved, and a step
// undone leaves it unsaved with the title and the scene box following, with no window between them.
TEST(ProjectsController, AMixerChangeRecordedOrUndoneLeavesTheProjectChangedWithItsTitleAndSceneBox)
{
    FrameOnly frame;
    RemoteGuard guard;
    MixerModel mixer;
    ModelSnapshots snapshots{mixer};
    MixerUndoController undo{mixer, snapshots};
    ProjectsController projects(guard, undo, frame.pads, frame, frame.windowSettings, frame.content,
                                frame.fileButton);
    projects.useScenes(&frame);
    undo.addListener(&projects);
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", juce::Array<juce::var>{channelRecord(0, 1, "Vocal")});
    mixer.applyState(juce::var(state));
    const double fader = mixer.channelSettings(0, 1)->fader;
    projects.becomeUntitled();
    ASSERT_FALSE(projects.hasChanged());

    mixer.setChannelFader(0, 1, fader - 12.0);
    undo.noteMixerChange();
    EXPECT_TRUE(projects.hasChanged()) << "the recorded change is one to save";
    EXPECT_EQ(frame.window.getName(), "Tessaro Nomi - Untitled *");

    projects.setChanged(false);
    frame.calls.clear();
    ASSERT_TRUE(undo.canUndoMixer());
    undo.undoMixer();
    EXPECT_DOUBLE_EQ(mixer.channelSettings(0, 1)->fader, fader) << "the step was put on the mixer";
    EXPECT_TRUE(projects.hasChanged()) << "an undone step is a change to save";
    EXPECT_EQ(frame.window.getName(), "Tessaro Nomi - Untitled *");
    EXPECT_EQ(frame.calls, juce::StringArray{"box"}) << "the scene box shows where the mixer is";
    undo.removeListener(&projects);
}
