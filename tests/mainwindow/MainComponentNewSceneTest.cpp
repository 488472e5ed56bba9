/*
 * Checks how new scenes are made, both through the wizard dialog and by handing a NewSceneRequest
 * straight to the main window. The tests build a MainWindowRig, mostly fill it with two stored
 * scenes, and keep JSON text and strip addresses of the live mixer to compare with later. The
 * wizard tests click and type, then pump messages until the scene list or the strips change,
 * because that work runs on the message loop. What runs through them is the difference between
 * switching to the new scene, which changes the live mixer, and only storing it, which must leave
 * mixer, tempo, pads and sound alone. The last test measures that on the engine's output, sample
 * by sample.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "pads/SamplePads.h"
#include "projects/SceneTemplates.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/BlockDriver.h"
#include "support/FakeAudioDevice.h"
#include "support/FakeAudioDeviceType.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/SceneWizardDriver.h"
#include "support/EngineOrder.h"
#include "support/Signals.h"
#include "support/WindowManagedTest.h"
#include "support/WizardDriving.h"
#include "support/NoAudioDevice.h"

using namespace WizardDriving;

namespace
{
// Puts the value on one line of text, so that whole states can be compared with one string check.
// The order of properties counts as well.
juce::String json(const juce::var& v)
{
    return juce::JSON::toString(v, true);
}

// Lists the addresses of the strips in mixer order. Two equal lists show that the strips stayed in
// place, which equal settings alone would not. After a strip may have been removed, the pointers
// are good for comparing but not for reading.
std::vector<const ChannelStrip*> stripsOf(const MainComponent& main)
{
    std::vector<const ChannelStrip*> list;
    for (const auto& strip : main.getStrips())
        list.push_back(strip.get());
    return list;
}

/** A kit that differs from the defaults, so emptying it shows. */
void markPadKit(MainComponent& main)
{
    main.getEngine().samplePads().setPadGainDb(3, -12.0f);
    main.getEngine().samplePads().setMasterGainDb(-6.0f);
}

/** Two scenes, the second on display, with the live mixer stored in both. */
void twoScenes(MainComponent& main)
{
    const auto live = main.getMixerState(true);
    // A juce::var that holds an object shares it when copied, so each scene gets its own clone.
    // Without that, a change to one stored state would show in the other. The 1 puts "Show" on
    // display.
    main.setScenes({{"Scene 1", live.clone(), false}, {"Show", live.clone(), false}}, 1);
}

int masterCount(const MainComponent& main)
{
    int count = 0;
    for (const auto& strip : main.getStrips())
        count += strip->getType() == ChannelType::master ? 1 : 0;
    return count;
}
} // namespace

TEST(MainComponentNewScene, TheWizardIsOfferedTheProjectAndThePortsOfTheDevice)
{
    MainWindowRig rig;
    // Three inputs and four outputs: the odd input count leaves In 3 without a partner, while the
    // outputs make two full pairs.
    setDeviceChannels(rig.main->hardwareControl(), 3, 4);
    auto live = rig.main->getMixerState(true);
    // The third scene is called "Scene 4" on purpose, so that the first name to try, 3 scenes + 1,
    // is already in use.
    rig.main->setScenes({{"Scene 1", live, false}, {"Scene 2", live, false}, {"Scene 4", live, false}}, 2);
    const auto info = rig.main->newSceneInfo();
    EXPECT_EQ(info.defaultName, "Scene 5") << "4 is taken, so the count + 1 moves on to 5";
    EXPECT_EQ(info.sceneNames, juce::StringArray({"Scene 1", "Scene 2", "Scene 4"}));
    EXPECT_EQ(info.activeIndex, 2);
    EXPECT_EQ(info.inputLabels, juce::StringArray({"In 1", "In 2", "In 3"}));
    EXPECT_EQ(info.inputPairLabels, juce::StringArray({"In 1-2"})) << "an odd last input has no pair";
    EXPECT_EQ(info.outputPairLabels, juce::StringArray({"Out 1-2", "Out 3-4"}));
    EXPECT_EQ(info.inputNames.size(), 3);
    EXPECT_EQ(info.outputPairNames.size(), 2);
    EXPECT_EQ(info.freshPresets.size(), 3);
    EXPECT_DOUBLE_EQ(info.bpm, 120.0);
    EXPECT_EQ(info.masterOut, rig.main->mixerModel().defaultMasterOut());
    EXPECT_EQ(info.masterOutName, rig.main->getEngine().ioNames().destinationName(info.masterOut));
}

TEST(MainComponentNewScene, TheOpenDeviceOffersItsRatesAndAStoredSceneKeepsTheChosenOneForLater)
{
    MainWindowRig rig;
    auto& devices = rig.main->getDeviceManager();
    FakeDeviceSetup desk;
    desk.name = "Desk fake";
    // The fake type has to be scanned and added before it can be chosen by name, and chosen before
    // the setup below can find the device.
    auto type = std::make_unique<FakeAudioDeviceType>(std::vector<FakeDeviceSetup>{desk});
    type->scanForDevices();
    devices.addAudioDeviceType(std::move(type));
    devices.setCurrentAudioDeviceType("Fake", true);
    auto setup = devices.getAudioDeviceSetup();
    setup.outputDeviceName = desk.name;
    setup.inputDeviceName = {};
    setup.sampleRate = 48000.0;
    setup.bufferSize = 256;
    ASSERT_EQ(devices.setAudioDeviceSetup(setup, true), "");
    ASSERT_NE(devices.getCurrentAudioDevice(), nullptr);

    const auto info = rig.main->newSceneInfo();
    EXPECT_EQ(info.sampleRates, juce::StringArray({"44100 Hz", "48000 Hz"}));
    EXPECT_EQ(info.bufferSizes, juce::StringArray({"256"}));
    EXPECT_EQ(info.currentRate, "48000 Hz");
    EXPECT_EQ(info.currentBuffer, "256");

    // The rate travels as the text the wizard offers, "44100 Hz". Since switchTo is off, it must
    // end up in the stored scene and not in the device that is open at 48000.
    NewSceneRequest request;
    request.kind = 0;
    request.name = "Slower";
    request.sampleRate = "44100 Hz";
    request.switchTo = false;
    rig.main->createSceneFromRequest(request);
    EXPECT_DOUBLE_EQ(devices.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0)
        << "the open device is not touched";
    const auto& stored = rig.main->getScenes().back().state;
    ASSERT_EQ(rig.main->getScenes().back().name, "Slower");
    // The scene keeps the device setup as XML text inside its state, so it is parsed before the
    // rate and the device name can be read.
    const auto xml = juce::parseXML(stored["audioDevice"].toString());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getIntAttribute("audioDeviceRate"), 44100);
    EXPECT_EQ(xml->getStringAttribute("audioOutputDeviceName"), desk.name);
    // The stored rate of 44100 differs from the running 48000, so the scene counts as one that
    // changes the hardware.
    EXPECT_TRUE(rig.main->sceneChangesHardware(stored)) << "recalling it later sets the rate";
    devices.closeAudioDevice();
}

/** The wizard is a real top-level dialog over the main window. */
class MainComponentNewSceneWizard : public WindowManagedTest
{
};

TEST_F(MainComponentNewSceneWizard, AnEmptyStartFromTheNewButtonSwitchesToASingleMaster)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    twoScenes(main);
    // Clears earlier history, so the undo step found at the end can only be the one made by the
    // new scene.
    main.resetMixerHistory();
    const auto before = main.mixerStateJson();
    const auto stripCount = main.getStrips().size();
    // Waiting for a single strip later would be met at once if the mixer had only one to begin
    // with.
    ASSERT_GT(stripCount, 1u);

    auto* newButton = findTitled<juce::TextButton>(main, "New scene");
    ASSERT_NE(newButton, nullptr);
    // triggerClick only posts the click. The wizard opens once messages are pumped, so it is
    // looked for afterwards.
    newButton->triggerClick();
    SceneWizardDriver w;
    ASSERT_TRUE(w.find());
    EXPECT_EQ(w.name->getText(), "Scene 3");
    EXPECT_EQ(w.cards->getChosen(), StartCards::empty);
    // Selecting the text first makes the typing replace the suggested name instead of adding to
    // it.
    w.name->selectAll();
    typeInto(*w.name, "Interview");
    w.tempo->selectAll();
    typeInto(*w.tempo, "88");
    saveArtefact(w.snapshot(), "MainComponentNewScene-empty");
    click(*findButton(*w.wizard, "Create"));

    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getScenes().size() == 3; }, 5000));
    EXPECT_EQ(rig.sceneNames(), juce::StringArray({"Scene 1", "Show", "Interview"}));
    EXPECT_EQ(main.getSceneBox().getText(), "Interview");
    // Waited for separately from the scene list, so the test does not depend on both changing in
    // the same message.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getStrips().size() == 1; }, 5000));
    EXPECT_EQ(masterCount(main), 1);
    EXPECT_DOUBLE_EQ(main.getTempo(), 88.0);
    EXPECT_EQ(main.getScenes()[2].state["strips"].size(), 1) << "the scene holds what the mixer shows";

    // The scene change is a single undo step: one undo brings back all the strips and the same
    // mixer JSON as before.
    ASSERT_TRUE(main.canUndoMixer());
    main.undoMixer();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getStrips().size() == stripCount; }, 5000));
    EXPECT_EQ(main.mixerStateJson(), before) << "one step back is the mixer before the new scene";
}

TEST_F(MainComponentNewSceneWizard, ADuplicateFromTheFileMenuGoesRightAfterTheSceneOnDisplay)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    twoScenes(main);
    // A third scene follows the one on display. Only then can "right after Show" be told from "at
    // the end": the copy must land at index 2 and push Encore to 3.
    main.setScenes({{"Scene 1", main.getScenes()[0].state, false},
                    {"Show", main.getScenes()[1].state, false},
                    {"Encore", main.getScenes()[1].state, false}},
                   1);
    // An unsaved change to the live mixer is part of the copy.
    auto* voice = main.findStrip(ChannelType::audio, 1);
    ASSERT_NE(voice, nullptr);
    auto settings = voice->captureSettings();
    settings.fader = -9.5;
    voice->applySettings(settings);
    // Taken after the fader went to -9.5. The stored "Show" lacks that change, so a copy equal to
    // this text must come from the live mixer and not from the stored scene.
    const auto strips = stripsOf(main);
    const auto live = json(main.getMixerState(true));

    // The File menu's Scene submenu lists New Scene, and its id opens the wizard.
    bool listed = false;
    const auto fileMenu = main.showFileMenu();
    // The second argument makes the iterator go into submenus, where the entry is. The loop checks
    // that it is enabled and has the right text as well as the right id.
    for (juce::PopupMenu::MenuItemIterator it(fileMenu, true); it.next();)
        if (it.getItem().itemID == MainComponent::sceneMenuNew)
            listed = listed || (it.getItem().isEnabled && it.getItem().text == "New Scene");
    EXPECT_TRUE(listed);
    main.handleFileMenuResult(MainComponent::sceneMenuNew);
    SceneWizardDriver w;
    ASSERT_TRUE(w.find());
    // The card is pressed through its accessibility action, as a screen reader would do it. Proxy
    // 1 is the duplicate card and proxy 2, used further down, the template card.
    w.cards->getProxy(1).createAccessibilityHandler()->getActions().invoke(
        juce::AccessibilityActionType::press);
    ASSERT_EQ(w.cards->getChosen(), StartCards::duplicate);
    EXPECT_EQ(w.source->getText(), "Show");
    click(*findButton(*w.wizard, "Create"));

    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getScenes().size() == 4; }, 5000));
    EXPECT_EQ(rig.sceneNames(), juce::StringArray({"Scene 1", "Show", "Scene 4", "Encore"}));
    EXPECT_EQ(main.getSceneBox().getText(), "Scene 4");
    EXPECT_EQ(json(main.getScenes()[2].state), live) << "a copy of the live mixer, its change included";
    EXPECT_EQ(stripsOf(main), strips) << "no strip was rebuilt";
    EXPECT_EQ(json(main.getMixerState(true)), live);
}

TEST_F(MainComponentNewSceneWizard, AReadyMadeSceneWithoutSwitchLeavesTheMixerAndThePadKit)
{
    MainWindowRig rig;
    setDeviceChannels(rig.main->hardwareControl(), 4, 4);
    auto& main = *rig.main;
    twoScenes(main);
    markPadKit(main);
    // A name on the second input that the wizard's request will remove from the stored scene. The
    // live names have to keep it.
    main.getEngine().ioNames().portNames = {{"im:2", "Old name"}};
    // The kit, strips, mixer and tempo are recorded before the wizard opens, so that any change it
    // makes to the live project shows.
    const auto kit = json(main.getEngine().samplePads().toVar());
    const auto strips = stripsOf(main);
    const auto live = json(main.getMixerState(true));
    const auto tempo = main.getTempo();

    main.newScene();
    SceneWizardDriver w;
    ASSERT_TRUE(w.find());
    w.cards->getProxy(2).createAccessibilityHandler()->getActions().invoke(
        juce::AccessibilityActionType::press);
    ASSERT_EQ(w.cards->getChosen(), StartCards::fromTemplate);
    w.source->setSelectedId(2, juce::sendNotificationSync);
    w.tempo->selectAll();
    typeInto(*w.tempo, "132");
    auto& monoInputs = w.rows->rows(IoRows::monoInputs);
    ASSERT_GE(monoInputs.size(), 2u);
    // 29 characters are typed and 24 are kept: the stored name checked below ends in "charact".
    typeInto(*monoInputs[0], "A name of thirty characters!!");
    // Both switches start on, so one click each turns them off. Not keeping the pads must have no
    // effect here, because nothing is switched.
    click(*w.keepPads);
    click(*w.switchTo);
    w.position->setSelectedId(2, juce::sendNotificationSync);
    EXPECT_FALSE(w.keepPads->getToggleState());
    EXPECT_FALSE(w.switchTo->getToggleState());
    saveArtefact(w.snapshot(), "MainComponentNewScene-readyMadeNoSwitch");
    click(*findButton(*w.wizard, "Create"));

    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getScenes().size() == 3; }, 5000));
    EXPECT_EQ(rig.sceneNames(), juce::StringArray({"Scene 1", "Show", "Scene 3"}));
    EXPECT_EQ(main.getSceneBox().getText(), "Show") << "the scene on display stays";
    EXPECT_EQ(stripsOf(main), strips);
    EXPECT_EQ(json(main.getMixerState(true)), live);
    EXPECT_DOUBLE_EQ(main.getTempo(), tempo);
    EXPECT_EQ(json(main.getEngine().samplePads().toVar()), kit) << "the project's pad kit is not emptied";
    EXPECT_EQ(main.getEngine().ioNames().toJson(), R"({"im:2": "Old name"})");

    const auto& stored = main.getScenes()[2].state;
    EXPECT_EQ(stored["strips"].size(), 8);
    EXPECT_DOUBLE_EQ((double) stored["tempo"], 132.0);
    // The names are stored as JSON text within the state, so they need a parse of their own before
    // single ports can be looked up.
    const auto names = juce::JSON::parse(stored["ioNames"].toString());
    EXPECT_EQ(names["im:1"].toString(), "A name of thirty charact");
    EXPECT_FALSE(names.hasProperty("im:2")) << "the row left empty removes the old name";
}

TEST_F(MainComponentNewSceneWizard, ASavedTemplateBuildsTheSceneItWasSavedFrom)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    twoScenes(main);
    main.appendStrip(ChannelType::aux, 5);
    auto& kit = main.getEngine().samplePads();
    // The kit has note 60 while the template is written and gets 61 afterwards. If creating the
    // scene loaded a kit from the template, the last check would find 60 again.
    kit.setPadNote(0, 60);
    ASSERT_TRUE(main.writeSceneTemplate("Church"));
    const auto templateStrips = json(main.getMixerState(true)["strips"]);
    kit.setPadNote(0, 61);
    // With "Scene 1" gone, "Show" moves to index 0. It was stored before the aux strip was added,
    // so recalling it takes aux 5 out of the live mixer.
    main.deleteScene(0, "Scene 1");
    main.recallScene(0);
    // The strip has to be gone before the wizard runs, or the later wait for its return would pass
    // without the template having built anything.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.findStrip(ChannelType::aux, 5) == nullptr; }, 5000));

    main.newScene();
    SceneWizardDriver w;
    ASSERT_TRUE(w.find());
    w.cards->getProxy(2).createAccessibilityHandler()->getActions().invoke(
        juce::AccessibilityActionType::press);
    // Saved templates have ids of their own in the box, apart from the ready-made ones such as id
    // 2. The text check makes sure that 101 is the template written above.
    w.source->setSelectedId(101, juce::sendNotificationSync);
    EXPECT_EQ(w.source->getText(), "Church");
    w.position->setSelectedId(2, juce::sendNotificationSync);
    ASSERT_TRUE(w.keepPads->getToggleState());
    click(*findButton(*w.wizard, "Create"));

    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getScenes().size() == 2; }, 5000));
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.findStrip(ChannelType::aux, 5) != nullptr; }, 5000));
    EXPECT_EQ(main.getSceneBox().getText(), "Scene 2");
    EXPECT_EQ(json(main.getMixerState(true)["strips"]), templateStrips);
    EXPECT_EQ(json(main.getScenes()[1].state["strips"]), templateStrips);
    EXPECT_EQ(kit.pad(0).note.load(), 61) << "the kit is kept as the switch says";
}

TEST_F(MainComponentNewSceneWizard, TheAddButtonOpensTheNewChannelWizard)
{
    MainWindowRig rig;
    auto* add = findButton(*rig.main, "Add");
    ASSERT_NE(add, nullptr);
    add->triggerClick();
    auto* dialog = waitForDialog("New Channel");
    ASSERT_NE(dialog, nullptr);
    auto* cancel = findButton(*dialog->getContentComponent(), "Cancel");
    ASSERT_NE(cancel, nullptr);
    // The dialog is closed again and the wait below sees it gone, so no modal window is left for
    // the next test.
    click(*cancel);
    ASSERT_TRUE(
        pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
}

// A new scene that is only stored must not be heard: no fade, no channel rebuilt, no block lost.
TEST(MainComponentNewScene, ANewSceneWithoutSwitchLeavesTheLiveOutputUntouched)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    // The test feeds the engine its blocks itself, through a fake device and a BlockDriver, so a
    // real device must not run at the same time.
    runWithoutAudioDevice(main);
    twoScenes(main);
    markPadKit(main);
    constexpr float amplitude = 0.5f;
    FakeAudioDevice device(64, 48000.0, 2, 2);
    auto& engine = main.getEngine();
    engine.audioDeviceAboutToStart(&device);
    auto* voice = &main.findStrip(ChannelType::audio, 1)->engineChannel();
    // The channel must be part of the engine's processing order before the tone starts, or the
    // measurement would begin without it.
    ASSERT_TRUE(joinsEngineOrder(engine, voice));

    // At 48000 Hz one period of 500 Hz is 48000 / 500 = 96 samples, the number passed here.
    BlockDriver driver(engine, Signals::sine(500.0, 48000.0, 96, amplitude));
    // Waits for 0.2 s of output. The reference level is read from the 4800 samples before the
    // first request, which therefore lie at least 4800 samples after the start.
    ASSERT_TRUE(pumpMessagesUntil([&] { return driver.written() > 9600; }, 5000));
    const int skippedBefore = engine.loadFigures().skippedLockBlocks;
    const auto startAt = driver.written();
    // Goes through three kinds of request. Kind 1 is the one that names a source scene, index 1;
    // the others pass -1.
    for (int kind : {0, 2, 1})
    {
        NewSceneRequest request;
        request.kind = kind;
        request.sourceIndex = kind == 1 ? 1 : -1;
        request.name = "Stored " + juce::String(kind);
        // Asks for the pads to be emptied without a switch. The live kit must ignore that, which
        // the master gain of -6 dB confirms below.
        request.keepPads = false;
        request.switchTo = false;
        request.masterOut = IoRouting::outputPairId(2);
        request.inputNames = {"Elsewhere"};
        request.bpm = 150.0;
        main.createSceneFromRequest(request);
        // Whatever the main window would do later on its own ticks happens while the tone plays.
        const auto at = driver.written();
        ASSERT_TRUE(pumpMessagesUntil([&] { return driver.written() > at + 4800; }, 5000));
    }
    const auto endAt = driver.written();
    driver.stop();
    const auto out = driver.output();

    EXPECT_EQ(main.getScenes().size(), 5u);
    EXPECT_EQ(engine.loadFigures().skippedLockBlocks, skippedBefore) << "the engine's graph was never locked";
    // The expected level is half the input amplitude, 0.25, within 0.02. It is the yardstick for
    // the short windows that follow.
    const float level = Signals::peak(out, (int) startAt - 4800, 4800);
    EXPECT_NEAR(level, amplitude / 2.0f, 0.02f) << "the tone played before";
    // Every 5 ms window from the first request to the end carries the tone at its level: no dip.
    float lowest = level, highest = 0.0f;
    // 240 samples are 5 ms and hold two and a half periods of the tone, so each window contains a
    // full peak wherever it starts. A window with a lower peak therefore means a real dip and not
    // an unlucky phase.
    for (size_t at = startAt; at + 240 <= endAt; at += 240)
    {
        const float p = Signals::peak(out, (int) at, 240);
        lowest = std::min(lowest, p);
        highest = std::max(highest, p);
    }
    // With a level of 0.25 the lowest window may not fall to 0.245 and the highest may not reach
    // 0.255.
    EXPECT_GT(lowest, level * 0.98f);
    EXPECT_LT(highest, level * 1.02f);
    EXPECT_DOUBLE_EQ((double) main.getEngine().samplePads().toVar()["masterGain"], -6.0);

    // The same measure hears a switch to a new scene: it runs inside the scene fade.
    BlockDriver second(engine, Signals::sine(500.0, 48000.0, 96, amplitude));
    ASSERT_TRUE(pumpMessagesUntil([&] { return second.written() > 4800; }, 5000));
    const auto switchAt = second.written();
    // switchTo is left at its default, which switches to the new scene.
    NewSceneRequest switching;
    switching.kind = 2;
    switching.name = "Heard";
    switching.keepPads = false;
    main.createSceneFromRequest(switching);
    ASSERT_TRUE(pumpMessagesUntil([&] { return engine.outputFadeGain() == 1.0f; }, 5000));
    const auto backAt = second.written();
    ASSERT_TRUE(pumpMessagesUntil([&] { return second.written() > backAt + 4800; }, 5000));
    second.stop();
    const auto heard = second.output();
    int silentRun = 0, longest = 0;
    // Finds the longest run of samples that are exactly zero. A running sine touches zero only for
    // single samples, so a run of more than 48 * 5 = 240 samples, or 5 ms, is true silence from
    // the fade.
    for (size_t i = switchAt; i < heard.size(); ++i)
    {
        silentRun = heard[i] == 0.0f ? silentRun + 1 : 0;
        longest = std::max(longest, silentRun);
    }
    EXPECT_GT(longest, 48 * 5);
    EXPECT_DOUBLE_EQ((double) engine.samplePads().toVar()["masterGain"], 0.0)
        << "a switch without keeping the kit empties it";
    // The engine was given the address of the local device, which is destroyed before the rig, so
    // it is stopped while the device still exists.
    engine.audioDeviceStopped();
}
