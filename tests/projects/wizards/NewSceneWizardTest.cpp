/*
 * Takes the New Scene dialog through complete visits, from launch to the NewSceneRequest it hands
 * back, in a real window. sceneInfo makes up the state the wizard is opened with,
 * SceneWizardDriver finds the controls, and the callback given at launch collects the requests. A
 * request arrives through the message loop, with the dialog already closed, so the tests pump
 * messages before they read it. The visits cover the three kinds of start, what each one carries
 * or leaves out, and the two ways of leaving without a result.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "projects/wizards/IoRows.h"
#include "projects/wizards/NewSceneWizard.h"
#include "projects/wizards/StartCards.h"
#include "projects/wizards/SwitchButton.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/SceneWizardDriver.h"
#include "support/WindowManagedTest.h"
#include "support/WizardDriving.h"

using namespace WizardDriving;
#include "support/X11Support.h"

namespace
{
// The lambda keeps the pointer, so the caller's list must outlive the dialog. The active scene is
// index 1, "Show", which is what a duplicate start has to offer as its source.
NewSceneInfo sceneInfo(juce::StringArray* deleted)
{
    NewSceneInfo info;
    info.defaultName = "Scene 3";
    info.sceneNames = {"Scene 1", "Show"};
    info.activeIndex = 1;
    info.deviceNames = {"Dummy A", "Dummy B"};
    info.hardwareText = "Dummy A";
    for (int i = 1; i <= 4; ++i)
    {
        info.inputLabels.add("In " + juce::String(i));
        info.outputLabels.add("Out " + juce::String(i));
        info.inputNames.add({});
        info.outputNames.add({});
    }
    info.inputPairLabels = {"In 1-2", "In 3-4"};
    info.outputPairLabels = {"Out 1-2", "Out 3-4"};
    info.inputPairNames = {"", ""};
    info.outputPairNames = {"", ""};
    info.sampleRates = {"44100 Hz", "48000 Hz"};
    info.bufferSizes = {"128", "256"};
    info.currentRate = "48000 Hz";
    info.currentBuffer = "256";
    info.numInputs = info.numOutputs = 4;
    info.freshPresets = {"Live stream", "Band recording", "Podcast (4 mics)"};
    info.templateNames = {"Church"};
    info.deleteTemplate = [deleted](const juce::String& name) { deleted->add(name); };
    // The wizard shows this pair and its name as the default entry of the Master list, "Default
    // (Out 1-2)".
    info.masterOut = IoRouting::outputPairId(1);
    info.masterOutName = "Out 1-2";
    return info;
}

} // namespace

/** The wizard's dialog is a real top-level window, framed and focused by a window manager. */
class NewSceneWizardWindow : public WindowManagedTest
{
};

TEST_F(NewSceneWizardWindow, AnEmptyStartCarriesHardwareNamesTempoAndPadsIntoTheRequest)
{
    juce::StringArray deleted;
    std::vector<NewSceneRequest> got;
    juce::Component anchor;
    launchNewSceneWizard(&anchor, sceneInfo(&deleted), [&](const NewSceneRequest& r) { got.push_back(r); });
    SceneWizardDriver w;
    // Has to stop the test on failure, since the driver's control pointers are used from here on.
    ASSERT_TRUE(w.find());

    EXPECT_EQ(w.cards->getChosen(), StartCards::empty);
    // The window manager gives the focus in its own time, so this waits for it instead of checking
    // once.
    EXPECT_TRUE(pumpMessagesUntil([&] { return w.name->hasKeyboardFocus(true); }, 20000));
    EXPECT_EQ(w.name->getText(), "Scene 3");
    EXPECT_EQ(w.tempo->getText(), "120.0");
    EXPECT_FALSE(w.source->isVisible());
    EXPECT_TRUE(w.switchTo->getToggleState());
    EXPECT_TRUE(w.keepPads->getToggleState());
    EXPECT_EQ(w.position->getSelectedId(), 1);
    EXPECT_EQ(w.master->getText(), "Default  (Out 1-2)");

    // A name in use (spaces around it) warns but still creates.
    w.name->selectAll();
    typeInto(*w.name, " Show ");
    saveArtefact(w.snapshot(), "NewSceneWizard-empty-nameInUse");

    // The synchronous notification runs the box's change handler before the next line, as if a
    // user had chosen the entry.
    w.master->setSelectedId(IoRouting::outputPairId(2), juce::sendNotificationSync);
    // Ids here run one ahead of the rate list: id 2 delivers "44100 Hz", the first rate.
    w.rate->setSelectedId(2, juce::sendNotificationSync);
    click(*findButton(*w.wizard, "Stereo"));
    EXPECT_TRUE(w.rows->isStereo());
    typeInto(*w.rows->rows(IoRows::inputPairs)[1], "  Drums ");
    w.tempo->selectAll();
    // Far above the limit on purpose: the request is expected to carry 300.0.
    typeInto(*w.tempo, "999999");
    click(*w.keepPads);
    EXPECT_FALSE(w.keepPads->getToggleState());
    saveArtefact(w.snapshot(), "NewSceneWizard-empty-stereoNames");

    // Return in a name row creates.
    w.rows->rows(IoRows::inputPairs)[1]->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !got.empty(); }, 5000));
    EXPECT_FALSE(w.open());
    const auto& r = got[0];
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.name, "Show");
    EXPECT_EQ(r.masterOut, IoRouting::outputPairId(2));
    EXPECT_EQ(r.sampleRate, "44100 Hz");
    // Hardware and buffer size were left alone and arrive empty, unlike the rate, which was chosen
    // above.
    EXPECT_EQ(r.hardware, "");
    EXPECT_EQ(r.bufferSize, "");
    // The text was typed as "  Drums " into the second pair; names are delivered trimmed, one
    // entry per pair, so the index still tells the port.
    EXPECT_EQ(r.inputPairNames, juce::StringArray({"", "Drums"}));
    EXPECT_EQ(r.inputNames, juce::StringArray({"", "", "", ""})) << "hidden rows are still delivered";
    EXPECT_DOUBLE_EQ(r.bpm, 300.0);
    EXPECT_FALSE(r.keepPads);
    EXPECT_TRUE(r.switchTo);
    EXPECT_FALSE(r.atEnd);
    EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(NewSceneWizardWindow, DuplicateAndTemplateStartsByMouseAndScreenReader)
{
    juce::StringArray deleted;
    std::vector<NewSceneRequest> got;
    juce::Component anchor;
    launchNewSceneWizard(&anchor, sceneInfo(&deleted), [&](const NewSceneRequest& r) { got.push_back(r); });
    SceneWizardDriver w;
    ASSERT_TRUE(w.find());

    // Duplicate by mouse: hardware controls hidden, the source list shows the scene on display, disabled.
    w.cards->mouseDown(mouseEventOn(*w.cards, {80.0f, 62.0f + 20.0f}));
    EXPECT_EQ(w.cards->getChosen(), StartCards::duplicate);
    EXPECT_TRUE(w.source->isVisible());
    EXPECT_FALSE(w.source->isEnabled());
    EXPECT_EQ(w.source->getText(), "Show");
    EXPECT_FALSE(w.master->isVisible());
    EXPECT_FALSE(w.tempo->isVisible());
    EXPECT_FALSE(w.keepPads->isVisible());
    saveArtefact(w.snapshot(), "NewSceneWizard-duplicate");

    // Template through the screen reader: the first fresh preset, then the saved template and its deletion.
    w.cards->getProxy(2).createAccessibilityHandler()->getActions().invoke(
        juce::AccessibilityActionType::press);
    EXPECT_EQ(w.cards->getChosen(), StartCards::fromTemplate);
    EXPECT_TRUE(w.source->isEnabled());
    EXPECT_EQ(w.source->getSelectedId(), 1);
    // The lookup finds the button while it is still hidden, so one pointer serves for all the
    // visibility checks below.
    auto* deleteButton = findButton(*w.wizard, "Delete template");
    ASSERT_NE(deleteButton, nullptr);
    EXPECT_FALSE(deleteButton->isVisible());
    // Fresh presets have ids from 1, while 101 picks the saved template "Church". Only for the
    // saved one does the delete button appear.
    w.source->setSelectedId(101, juce::sendNotificationSync);
    EXPECT_TRUE(deleteButton->isVisible());
    saveArtefact(w.snapshot(), "NewSceneWizard-template");
    click(*deleteButton);
    EXPECT_EQ(deleted, juce::StringArray({"Church"}));
    // What remains are the three fresh presets, and the selection falls back to the first.
    EXPECT_EQ(w.source->getNumItems(), 3) << "the template and its separator are gone";
    EXPECT_EQ(w.source->getSelectedId(), 1);
    EXPECT_FALSE(deleteButton->isVisible());

    // Id 2 is the second preset and arrives as presetIndex 1. Position id 2 arrives as atEnd.
    w.source->setSelectedId(2, juce::sendNotificationSync);
    w.position->setSelectedId(2, juce::sendNotificationSync);
    click(*w.switchTo);
    // Return with Shift does not create; without it does.
    EXPECT_FALSE(w.wizard->keyPressed(
        juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(w.open());
    click(*findButton(*w.wizard, "Create"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !got.empty(); }, 5000));
    EXPECT_EQ(got[0].kind, 2);
    EXPECT_EQ(got[0].presetIndex, 1);
    EXPECT_EQ(got[0].templateName, "");
    EXPECT_TRUE(got[0].atEnd);
    EXPECT_FALSE(got[0].switchTo);

    // A second opening starts afresh; a duplicate request keeps the defaults.
    launchNewSceneWizard(&anchor, sceneInfo(&deleted), [&](const NewSceneRequest& r) { got.push_back(r); });
    // Needs a driver of its own, because the pointers in the first one belong to the dialog that
    // has closed.
    SceneWizardDriver again;
    ASSERT_TRUE(again.find());
    EXPECT_EQ(again.cards->getChosen(), StartCards::empty);
    again.tempo->selectAll();
    // Typed while the start is still Empty, then hidden by choosing Duplicate: the request must
    // carry 120.0, not 95.5.
    typeInto(*again.tempo, "95.5");
    again.cards->getProxy(1).keyPressed(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_TRUE(again.wizard->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return got.size() == 2; }, 5000));
    EXPECT_EQ(got[1].kind, 1);
    // Index 1 is the active scene from sceneInfo.
    EXPECT_EQ(got[1].sourceIndex, 1);
    EXPECT_DOUBLE_EQ(got[1].bpm, 120.0);
    EXPECT_TRUE(got[1].keepPads);
    EXPECT_EQ(got[1].masterOut, 0);
    EXPECT_TRUE(got[1].inputNames.isEmpty());
}

TEST_F(NewSceneWizardWindow, EscapeAndCancelDeliverNothing)
{
    juce::StringArray deleted;
    int delivered = 0;
    juce::Component anchor;
    for (bool escape : {true, false})
    {
        launchNewSceneWizard(&anchor, sceneInfo(&deleted), [&](const NewSceneRequest&) { ++delivered; });
        SceneWizardDriver w;
        ASSERT_TRUE(w.find());
        if (escape)
            w.name->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        else
            click(*findButton(*w.wizard, "Cancel"));
        // The next round opens another dialog, so this one must have stopped being modal first.
        ASSERT_TRUE(
            pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
    }
    // Gives a late delivery time to arrive; without this a count of zero could simply mean that
    // the check came too early.
    pumpMessages(50);
    EXPECT_EQ(delivered, 0);
}
