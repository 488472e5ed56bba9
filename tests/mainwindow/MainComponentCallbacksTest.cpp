/*
 * Builds a main window on a temporary home and checks how it answers its scene list, learn
 * targets, MIDI ports, theme, load figures and strip commands. Tests on the fixture share one
 * window per test, while those about stored start settings write the settings file first and then
 * build their own, since the window takes the values up at its start. Results are read back from
 * the window, from the engine behind it or from the saved settings. Work that waits for a timer or
 * a posted message is driven by hand, through mainTick() or by pumping messages until a condition
 * holds.
 */
#include <gtest/gtest.h>

#include "app/A11yContextMenuKey.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectWindow.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/PresetMenuItem.h"
#include "engine/IoNames.h"
#include "mainwindow/MainComponent.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "strip/ChannelStrip.h"
#include "strip/ListRebuildQueue.h"
#include "strip/StripButtons.h"
#include "support/SessionMain.h"
#include "support/StripLayoutGuard.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"
#include "support/ThemeGuard.h"

#include <thread>

namespace
{
// Each scene gets a name, an empty second member and false for the last, so the tests built on it
// depend on names and order alone.
std::vector<MainComponent::Scene> scenesNamed(std::initializer_list<const char*> names)
{
    std::vector<MainComponent::Scene> list;
    for (auto* name : names)
        list.push_back({name, {}, false});
    return list;
}

// Joins the names without a separator, so a whole order compares as one word such as "CABD". This
// is only unambiguous with one-letter names.
std::string order(const MainComponent& main)
{
    std::string text;
    for (auto& scene : main.getScenes())
        text += scene.name.toStdString();
    return text;
}

// Members are built in order and destroyed in reverse, so the home must stay declared before the
// window: it exists before the settings are read and outlasts the window. The window is held by
// pointer so that a test can destroy it and build another on the same home, as a restart would.
class MainCallbacks : public ::testing::Test
{
protected:
    TempHome home;
    std::unique_ptr<MainComponent> main = std::make_unique<SessionMain>();
};
} // namespace

TEST_F(MainCallbacks, AMovedSceneTakesTheActiveSceneAlong)
{
    struct Case
    {
        int active, from, to;
        const char* order;
        int activeAfter;
    };
    // The target is the index the scene has after the move, counted once it has been taken out.
    // With A B C D and B active at 1, moving 0 to 2 leaves B C D, puts A at 2 and gives B C A D,
    // so B is now at 0. The last three cases must change nothing: the same place, a source below
    // zero, and a target of 4, one past the last index.
    const Case cases[] = {
        {1, 2, 0, "CABD", 2}, // passed over from after it: down the list by one
        {1, 0, 2, "BCAD", 0}, // passed over from before it: up by one
        {1, 1, 3, "ACDB", 3}, // the active scene itself
        {1, 3, 2, "ABDC", 1}, // elsewhere: stays
        {1, 1, 1, "ABCD", 1}, {1, -1, 1, "ABCD", 1}, {1, 0, 4, "ABCD", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        main->setScenes(scenesNamed({"A", "B", "C", "D"}), c.active);
        main->moveScene(c.from, c.to);
        EXPECT_EQ(order(*main), c.order);
        EXPECT_EQ(main->getActiveScene(), c.activeAfter);
        // The box's item ids are the scene index plus one, because id 0 means no selection in a
        // JUCE combo box. The text is checked as well, since after a move the same id can stand
        // for another scene.
        auto& box = main->getSceneBox();
        EXPECT_EQ(box.getSelectedId(), c.activeAfter + 1);
        EXPECT_EQ(box.getText(), main->getScenes()[(size_t) c.activeAfter].name);
    }
}

TEST_F(MainCallbacks, SceneActionsNeedTwoScenesAndFindTheFirstOfAName)
{
    // Builds the menu afresh on each call, so the rows match the scenes of that moment. Rows
    // without a PresetMenuItem, or with one not marked deletable, are passed over. The menu is
    // kept in a local because the iterator walks it by reference.
    auto editableRows = [this]
    {
        juce::StringArray rows;
        const auto menu = main->getSceneBox().buildMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (auto* row = dynamic_cast<PresetMenuItem*>(it.getItem().customComponent.get());
                row && row->deletable)
                rows.add(row->name);
        return rows;
    };
    EXPECT_TRUE(editableRows().isEmpty()) << "a single scene offers no actions";

    main->setScenes(scenesNamed({"Verse", "Chorus", "Verse"}), 0);
    EXPECT_EQ(editableRows(), juce::StringArray({"Verse", "Chorus", "Verse"}));
    // With three scenes the actions are on offer, yet a menu text that is not a scene's name must
    // still be refused them.
    EXPECT_FALSE(main->sceneActionsAllowed("Import from other scene"));
    // The name occurs at 0 and 2, and the lower index wins. Case counts, so "verse" finds nothing
    // and gives -1.
    EXPECT_EQ(main->findScene("Verse"), 0);
    EXPECT_EQ(main->findScene("verse"), -1);

    // The lock is switched by name and so lands on the first match only; the second "Verse" at
    // index 2 stays unlocked.
    main->toggleSceneLock("Verse");
    EXPECT_TRUE(main->getScenes()[0].locked);
    EXPECT_FALSE(main->getScenes()[2].locked);
    EXPECT_TRUE(main->isSceneLocked("Verse"));
    EXPECT_FALSE(main->isSceneLocked("Bridge"));
    main->toggleSceneLock("Bridge");
    main->toggleSceneLock("Verse");
    EXPECT_FALSE(main->isSceneLocked("Verse"));
}

TEST_F(MainCallbacks, LearnTargetsAreNamedAfterTheirStrips)
{
    auto& registry = main->commandRegistry();
    ASSERT_TRUE(registry.namesTargets());
    const auto hook = [&registry](const juce::String& id) { return registry.targetName(id); };
    main->findStrip(ChannelType::audio, 2)->setName("Lead Vox");
    // An id reads strip type, colon, strip number, slash, control, so 0:2 is the second audio
    // strip. Only the strip part is replaced by a name, and an empty control still leaves the
    // separator. Ids that lead to no strip, such as 0:9 or "app/ducking", come back unchanged.
    EXPECT_EQ(hook("0:2/fader"), "Lead Vox - fader");
    EXPECT_EQ(hook("0:2/"), "Lead Vox - ");
    EXPECT_EQ(hook("0:9/fader"), "0:9/fader");
    EXPECT_EQ(hook("app"), "app");
    EXPECT_EQ(hook("app/ducking"), "app/ducking");

    auto* strip = main->findStrip(ChannelType::aux, 1);
    strip->setSlotEffect(2, createEffect(2));
    auto* effect = strip->insertEffect(2);
    ASSERT_NE(effect, nullptr);
    // This is the opposite direction, from an effect to its id: type 2 is aux, 1 is the strip's
    // number and fx2 is the slot, numbered as in setSlotEffect(). An effect that sits in no strip
    // gets an empty id.
    EXPECT_EQ(registry.effectTarget(effect, "Threshold"), "2:1/fx2/Threshold");
    auto loose = createEffect(2);
    EXPECT_EQ(registry.effectTarget(loose.get(), "Threshold"), "");

    // The engine's port names ask the window for strip names through this host. An aux without a
    // strip falls back to its number, while a master without one gives an empty name.
    auto* host = main->getEngine().ioNames().host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->auxName(1), strip->getName());
    EXPECT_EQ(host->auxName(7), "Aux 7");
    EXPECT_EQ(host->masterName(3), "");
}

TEST_F(MainCallbacks, ContextMenuKeyStaysWithTheWindowWhileALearnWaits)
{
    auto* claim = A11y::ContextMenuKey::claimFor(main.get());
    ASSERT_NE(claim, nullptr) << "the key commands claim keys in the window";
    EXPECT_EQ(claim, main->windowServices().get<A11y::ContextMenuKey::Claim>());
    const juce::KeyPress shiftF10(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);
    // The claim depends on the moment: the same key press is left alone until a learn waits.
    // Shift+F10 commonly opens a context menu, so without the claim it would not be free to be
    // learned.
    EXPECT_FALSE(claim->claimsKey(shiftF10));
    FaderMidi::startLearn(main->commandRegistry(), "0:1/fader", {});
    EXPECT_TRUE(claim->claimsKey(shiftF10));
    FaderMidi::endLearn(main->commandRegistry());
}

TEST_F(MainCallbacks, SwitchedOffPortsAndTheStripLayoutSurviveARestart)
{
    // The router hands out its set by reference, so changing it tells nobody. The listener has to
    // be called by hand before anything is saved.
    main->getMidiRouter().disabledPorts() = {"port-b", "port-a"};
    auto* ports = WindowServices::find<MidiRouter::PortsListener>(*main);
    ASSERT_NE(ports, nullptr);
    ports->midiPortsSwitched();
    // The ports went in as b, a and are saved as a, b, because a std::set keeps them sorted. The
    // text therefore doesn't depend on the order of switching.
    EXPECT_EQ(MixerSettingsFile::saved(home, "midiDisabledPorts"), "port-a\nport-b");

    main->mixerModel().setFadersAsKnobs(true);
    EXPECT_EQ(MixerSettingsFile::saved(home, "stripFaderKnob"), "1");
    main->mixerModel().setElementShown(2, false);
    // Each element has a key of its own. The neighbour's value is checked too, so that hiding
    // element 2 can't pass by switching off others.
    EXPECT_EQ(MixerSettingsFile::saved(home, ChannelStrip::elementShowText(2)), "0");
    EXPECT_EQ(MixerSettingsFile::saved(home, ChannelStrip::elementShowText(3)), "1");
    main->mixerScreen().effectWindowsHost()->effectWindowsOnTopChosen(false);
    EXPECT_EQ(MixerSettingsFile::saved(home, "fxWindowsOnTop"), "0");

    // The old window must go first. Assigning the new one directly would construct it while the
    // old one still existed, and both would work on the same settings.
    main.reset();
    main = std::make_unique<SessionMain>();
    EXPECT_EQ(main->getMidiRouter().disabledPorts(), (std::set<juce::String>{"port-a", "port-b"}));
    EXPECT_TRUE(main->mixerModel().fadersAsKnobs());
    EXPECT_FALSE(main->mixerModel().sectionVisible(2));
    EXPECT_FALSE(main->mixerScreen().effectWindowsHost()->effectWindowsOnTop());
    main.reset();
}

TEST(MainComponentCallbacks, StartSettingsReachTheEngineWithinTheirRanges)
{
    TempHome home;
    struct Case
    {
        const char* panLaw;
        float expected;
    };
    // The pan law is held between -6 and -3 dB: -4.5 passes through, 0 is pulled down to -3 and -9
    // is raised to -6.
    for (auto c : {Case{"-4.5", -4.5f}, Case{"0", -3.0f}, Case{"-9", -6.0f}})
    {
        MixerSettingsFile::write(home,
                                 [&]
                                 {
                                     juce::StringPairArray values;
                                     values.set("panLawDb", c.panLaw);
                                     // Of this list only 3 and 7 survive; the empty entry, the one
                                     // that is no number and the negative one are dropped without
                                     // losing those after them.
                                     values.set("playerOutIds", "3,,x,-2,7");
                                     values.set("clockPort", "mtc:*");
                                     values.set("liveMode", "0");
                                     return values;
                                 }());
        auto main = std::make_unique<SessionMain>();
        const auto& switches = main->getEngine().effectSwitches();
        EXPECT_FLOAT_EQ(switches.panLawDb.load(), c.expected) << c.panLaw;
        EXPECT_EQ(main->getEngine().playerOutIds(), (std::vector<int>{3, 7}));
        EXPECT_TRUE(main->getEngine().midiSync().isMtcMode());
        EXPECT_FALSE(switches.liveMode.load());
    }
}

TEST(MainComponentCallbacks, EffectMovesMadeOnOtherThreadsReachTheirListenersAtTheNextMainTick)
{
    // The count is a plain int, which is enough because the other thread only leaves a mark in the
    // hub and the listener is called from mainTick() on the test's own thread.
    struct Moved : EffectEdit::Listener
    {
        void parameterChanged(InsertEffect&, int, EffectEdit::Source) override {}
        void effectsMoved() override { ++count; }
        int count = 0;
        EffectEdit::Membership membership{*this};
    };
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    auto& hub = main->getEngine().editHub();
    Moved moved;
    moved.membership.join(&hub);
    EXPECT_FALSE(hub.relaying()) << "the window's tick looks for the marks: the hub keeps no timer";
    main->mainTick();
    EXPECT_EQ(moved.count, 0) << "nothing moved";
    // Joining before the tick makes sure the mark is set when the tick looks for it; otherwise the
    // count could still be 0.
    std::thread([&hub] { hub.noteMovedElsewhere(); }).join();
    main->mainTick();
    EXPECT_EQ(moved.count, 1);
    main->mainTick();
    EXPECT_EQ(moved.count, 1) << "told once";
    moved.membership.join(nullptr);
}

TEST(MainComponentCallbacks, TheRetrospectiveRecorderStartsAsTheStoredChoiceSays)
{
    // Guards against the recorder running (and taking its memory) on a start that never asked for it.
    TempHome home;
    struct Case
    {
        const char* stored; // nullptr: never chosen
        bool expected;
    };
    for (auto c : {Case{nullptr, false}, Case{"1", true}, Case{"0", false}})
    {
        // When nothing was chosen the key is left out altogether, which tests the default and not
        // a stored "0".
        juce::StringPairArray values;
        if (c.stored != nullptr)
            values.set("retroRecord", c.stored);
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        EXPECT_EQ(main->getEngine().retroRecorder().enabled.load(), c.expected)
            << (c.stored != nullptr ? c.stored : "unset");
    }
}

TEST_F(MainCallbacks, TheDuckingButtonFlipsTheSwitchEveryDuckingEffectReads)
{
    auto& ducking = main->getEngine().effectSwitches().duckingEnabled;
    ASSERT_TRUE(ducking.load());
    auto& button = main->getDuckingButton();
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), Theme::buttonBg);
    // triggerClick() only posts the click in JUCE, so the switch flips once messages are pumped.
    // Reading it straight away would still show the old state.
    button.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !ducking.load(); }));
    EXPECT_EQ(button.findColour(juce::TextButton::buttonColourId), Theme::muteRed);
    // White, or as near white as reads on the button's faces in this theme.
    EXPECT_LT(button.findColour(juce::TextButton::textColourOffId).getSaturation(), 0.05f);
    EXPECT_GE(ThemeUtil::contrastRatio(button.findColour(juce::TextButton::textColourOffId), Theme::buttonBg),
              ThemeUtil::smallTextContrast);
    button.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return ducking.load(); }));
    // Only the hue is compared, within 0.03 of the colour circle or about 11 degrees, which leaves
    // the lightness free to meet the contrast checked next.
    EXPECT_NEAR(button.findColour(juce::TextButton::textColourOnId).getHue(), Theme::monoOrange.getHue(),
                0.03f);
    EXPECT_GE(ThemeUtil::contrastRatio(button.findColour(juce::TextButton::textColourOnId), Theme::buttonBg),
              ThemeUtil::smallTextContrast);
}

TEST_F(MainCallbacks, CpuMeterShowsDropoutsTwiceASecondAndItsResetClearsThem)
{
    auto& engine = main->getEngine();
    // Dropouts are the sum of overruns and skipped blocks, 2 + 1 = 3, shown as "XR 3". The peak
    // load is a fraction of the time budget, so 1.25 reads as 125%.
    engine.setLoadFigures({.overruns = 2, .skippedLockBlocks = 1, .peakLoad = 1.25f});
    engine.effectSwitches().processing64 = true;
    engine.effectSwitches().liveMode = true;
    // The figures are already set, but the meter takes them over only on the fifteenth tick.
    for (int n = 0; n < 14; ++n)
        main->mainTick();
    EXPECT_EQ(main->getCpuMeter().getDropouts(), 0) << "not before the tick counted 14";
    main->mainTick();
    EXPECT_EQ(main->getCpuMeter().getDropouts(), 3);
    EXPECT_EQ(main->getStatusLine(), "XR 3  64  LIVE");
    const auto tip = main->getCpuMeter().getTooltip();
    EXPECT_TRUE(tip.contains("\nOverruns: 2  Lock misses: 1  Worst block: 125% of its time budget")) << tip;
    EXPECT_FALSE(tip.contains("MC = multi-core"));

    // No device here: no buffer length, and no serial channels without helpers.
    const auto snapshot = main->getCpuMeter().getSnapshot();
    EXPECT_EQ(snapshot.budgetMs, 0.0f);
    EXPECT_EQ(snapshot.xrCount, 3);
    EXPECT_FLOAT_EQ(snapshot.worstBlock, 1.25f);
    EXPECT_TRUE(snapshot.serialText.isEmpty());
    EXPECT_EQ(snapshot.statusText, "XR 3  64  LIVE");

    // The reset clears the engine's figures as well as the meter's, and the meter shows 0 without
    // another tick.
    main->getCpuMeter().handleMenuResult(1);
    EXPECT_EQ(engine.loadFigures().overruns, 0);
    EXPECT_EQ(engine.loadFigures().skippedLockBlocks, 0);
    EXPECT_EQ(engine.loadFigures().peakLoad, 0.0f);
    EXPECT_EQ(main->getCpuMeter().getDropouts(), 0);

    main->getCpuMeter().handleMenuResult(2);
    EXPECT_EQ(MixerSettingsFile::saved(home, "cpuDetails"), "1");
}

TEST_F(MainCallbacks, AThemeChangeRecoloursTheWindowOnceAfterAShortWait)
{
    ThemeGuard theme;
    auto values = Theme::capture();
    values["buttonBg"] = (int) 0xff102030;
    // Theme's colours are shared by the whole process, and applying them leaves existing
    // components alone; the button keeps its old colour until the notification has been worked
    // off.
    Theme::apply(values);
    ASSERT_EQ(Theme::buttonBg, juce::Colour(0xff102030));
    // Two notifications in a row stand for a burst. No messages are pumped before the next check,
    // so the button must still have its old colour there.
    Theme::notifyChanged();
    Theme::notifyChanged();
    auto& button = main->getDuckingButton();
    EXPECT_NE(button.findColour(juce::TextButton::buttonColourId), Theme::buttonBg)
        << "waits for the burst to end";
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return button.findColour(juce::TextButton::buttonColourId) == Theme::buttonBg; }));
}

TEST_F(MainCallbacks, RenamedPortsAreSavedAndTheStripsRebuildTheirLists)
{
    main->getEngine().ioNames().setName(0, 1, "Kick In");
    EXPECT_TRUE(MixerSettingsFile::saved(home, "ioNames").contains("Kick In"));
    EXPECT_EQ(MixerSettingsFile::saved(home, "namesFollowHardware"), "1");
    // Starts as false, so a true afterwards can only come from the queue, which reports a full
    // rebuild for this strip.
    bool full = false;
    auto& strip = *main->getStrips().front();
    EXPECT_TRUE(strip.mixerScreen().listRebuilds().isQueued(strip, full));
    EXPECT_TRUE(full);
}

TEST_F(MainCallbacks, StripCommandsReachTheSelectedStripsOrEveryMaster)
{
    main->mixerModel().deselectAll();
    EXPECT_FALSE(main->runStripCommand("channel.mute")) << "nothing selected";
    EXPECT_FALSE(main->runStripCommand("scene.next"));

    std::vector<ChannelStrip*> masters;
    for (auto& s : main->getStrips())
        if (s->getType() == ChannelType::master)
            masters.push_back(s.get());
    ASSERT_FALSE(masters.empty());
    std::vector<double> before;
    for (auto* m : masters)
        before.push_back(m->faderLevelDb());
    // Nothing is selected here, so the command must reach the masters regardless of selection. One
    // step is 1 dB with a ceiling of 6 dB: a fader at 5.5 would stop at 6, not 6.5.
    ASSERT_TRUE(main->runStripCommand("master.faderUp"));
    for (size_t i = 0; i < masters.size(); ++i)
        EXPECT_NEAR(masters[i]->faderLevelDb(), juce::jmin(6.0, before[i] + 1.0), 1e-9);

    auto* a = main->findStrip(ChannelType::audio, 1);
    auto* b = main->findStrip(ChannelType::audio, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Only one of the two strips is selected; the other shows that the mute does not spread. With
    // a strip selected, a command for an empty slot still returns false.
    a->setSelected(true);
    ASSERT_TRUE(main->runStripCommand("channel.mute"));
    EXPECT_TRUE(a->toggle(ChannelStrip::Toggle::mute).getToggleState());
    EXPECT_FALSE(b->toggle(ChannelStrip::Toggle::mute).getToggleState());
    EXPECT_FALSE(main->runStripCommand("channel.bypass1")) << "the slot is empty";
    main->mixerModel().deselectAll();
}
