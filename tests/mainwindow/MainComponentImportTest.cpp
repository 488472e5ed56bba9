/*
 * Drives scene import on a real main window, once by handing scenes straight to the insert step
 * and once by reading project files. Both paths end in an alert, which the rig's helper reads and
 * closes before the test goes on. The checks cover naming, position, the active index, and that
 * the mixer and its undo history stay as they were.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

namespace
{
struct ImportRig : MainWindowRig
{
    /** The one open alert's message, after which it is closed with its first button. */
    static juce::String takeAlert(const juce::String& title)
    {
        // The placeholder text fails the caller's comparison, so a missing alert is reported
        // without touching a null pointer.
        if (!Alerts::waitForCount(1))
            return "(no alert)";
        auto* alert = Alerts::top();
        EXPECT_EQ(alert->getName(), title);
        // The text is copied before the button press, because the press closes the alert it comes
        // from.
        const auto text = Alerts::message(*alert);
        Alerts::press(*alert, Alerts::buttons(*alert)[0]);
        // Waits until the alert is gone, so that a following wait for one alert cannot be met by
        // this one.
        pumpMessagesUntil([] { return Alerts::count() == 0; }, 5000);
        return text;
    }
};
} // namespace

TEST(MainComponentImport, ScenesGoWhereChosenKeepTheActiveSceneAndLeaveTheMixer)
{
    ImportRig r;
    const auto state = r.main->getMixerState(true);
    r.main->setScenes({{"Intro", state}, {"Verse", state}, {"Chorus", state}}, 2);
    const auto mixer = r.main->mixerStateJson();
    const auto undoSteps = r.main->getMixerHistory().size();

    // "Verse" is already taken, so the import becomes "Verse 2". Three scenes inserted at 0 push
    // the active index from 2 to 5, and the first, handed over as locked, arrives unlocked.
    r.main->insertImportedScenes({{"Verse", state, true}, {"Bridge", state}, {"Outro", state}}, 0);
    EXPECT_EQ(r.sceneNames(), juce::StringArray({"Verse 2", "Bridge", "Outro", "Intro", "Verse", "Chorus"}));
    EXPECT_EQ(r.main->getActiveScene(), 5) << "still the chorus";
    EXPECT_FALSE(r.main->getScenes()[0].locked);
    EXPECT_TRUE(r.main->hasProjectChanged());
    EXPECT_EQ(ImportRig::takeAlert("Import Scene"),
              "3 scenes imported:\n- Verse 2\n- Bridge\n- Outro\n\nThe mixer "
              "does not change until you recall the scene.");
    EXPECT_EQ(r.main->mixerStateJson(), mixer);
    EXPECT_EQ(r.main->getMixerHistory().size(), undoSteps) << "an import is no mixer change";

    // After the active scene, and past the end: the active index stays.
    r.main->insertImportedScenes({{"Tag", state}}, 99);
    // Position 99 lies past the six scenes, so the new one lands at index 6, the end.
    EXPECT_EQ(r.sceneNames()[6], "Tag");
    EXPECT_EQ(r.main->getActiveScene(), 5);
    EXPECT_EQ(ImportRig::takeAlert("Import Scene"),
              "1 scene imported:\n- Tag\n\nThe mixer does not change until "
              "you recall the scene.");

    // Nothing ticked: nothing changes and nothing is said.
    r.main->insertImportedScenes({}, 0);
    EXPECT_EQ(r.sceneNames().size(), 7);
    EXPECT_EQ(Alerts::count(), 0);
}

TEST(MainComponentImport, AFileWithoutScenesSaysSoAndTheOwnFileOffersItsScenes)
{
    ImportRig r;
    const auto bad = r.home.file("Shows/Broken.vellnomi");
    ASSERT_TRUE(bad.getParentDirectory().createDirectory());
    ASSERT_TRUE(bad.replaceWithText("no property list"));
    r.main->importScenesFrom(bad);
    EXPECT_EQ(ImportRig::takeAlert("Import Scene"), "\"Broken.vellnomi\" has no scenes to import.");
    EXPECT_EQ(r.sceneNames(), juce::StringArray({"Init Scene"}));

    const auto own = r.home.file("Shows/Show.vellnomi");
    // The saved file holds the project's single "Init Scene", so importing it back must collide
    // with that name and yield "Init Scene 2".
    r.main->saveAsChosen(own);
    ASSERT_TRUE(own.existsAsFile());
    r.main->importScenesFrom(own);
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* dialog = Alerts::top();
    EXPECT_EQ(dialog->getName(), "Import Scene");
    EXPECT_TRUE(Alerts::message(*dialog).endsWith("Choose the scenes to import from \"Show.vellnomi\":"));
    ASSERT_TRUE(Alerts::press(*dialog, "Import"));
    EXPECT_TRUE(ImportRig::takeAlert("Import Scene").startsWith("1 scene imported:\n- Init Scene 2\n"));
    EXPECT_EQ(r.sceneNames(), juce::StringArray({"Init Scene", "Init Scene 2"}));
}
