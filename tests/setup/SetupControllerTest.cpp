// The set-up controller over a plain window of the test's own: no main window, an engine of its own, a
// settings file in a fresh home, and a frame that records what the controller asked of it.
#include <gtest/gtest.h>

#include "app/HelpTexts.h"
#include "app/Lang.h"
#include "app/UserPreferences.h"
#include "effects/framework/HostedEffects.h"
#include "effects/framework/InsertEffect.h"
#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/editors/FxModel.h"
#include "effects/framework/ui/FxChainLayout.h"
#include "effects/framework/ui/StripContent.h"
#include "engine/AudioEngine.h"
#include "engine/DeviceReopen.h"
#include "engine/PeerAudioLink.h"
#include "karaoke/LyricsEngine.h"
#include "mixer/MixerModel.h"
#include "projects/ProgramEnd.h"
#include "app/ProgramQuit.h"
#include "setup/AudioDevicePanel.h"
#include "setup/GlitchLogWindow.h"
#include "setup/ResetWindow.h"
#include "app/SetupMenuPart.h"
#include "setup/SetupController.h"
#include "setup/SetupMenuWindow.h"
#include "support/Alerts.h"
#include "support/MenuItems.h"
#include "support/OpenMenus.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/ServicesWindow.h"
#include "support/SetupPlatformStandIn.h"
#include "support/TempHome.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

namespace
{
constexpr int pluginsMark = 7001, jamRoomMark = 7002, updatesMark = 7003;

struct TestFrame : ProgramEnd, ProgramQuit, HelpTexts
{
    TestFrame()
    {
        window.setSize(900, 600);
        MixerSettingsFile::location(home).getParentDirectory().createDirectory();
    }

    void applyHelpSettings(bool save) override { helpSaves.push_back(save); }
    void requestRestart() override {}
    void prepareToEnd(std::function<void()> then) override
    {
        ++preparations;
        then();
    }
    void quitProgram(bool restart) override { restart ? ++restarts : ++quits; }

    TempHome home;
    TestSettingsFile windowSettings{MixerSettingsFile::location(home), MixerSettingsFile::options()};
    juce::PropertiesFile& settings = windowSettings.file();
    /** The desktop the set-up asks for the Alt key, the file manager and the reset file. */
    SetupPlatformStandIn desktop{home.file("reset_request.txt")};
    juce::Component window;
    juce::TextButton setupButton, aboutButton;
    /** The save flag of each time the help texts were set again. */
    std::vector<bool> helpSaves;
    int preparations = 0, quits = 0, restarts = 0;
};

/** A group of items another part owns: one item, which it records when carried out. */
struct MarkedPart : SetupMenuPart
{
    MarkedPart(int id, juce::Array<int>& record) : mark(id), handled(record) {}
    void addSetupMenuItems(juce::PopupMenu& menu) override
    {
        menu.addItem(mark, "part " + juce::String(mark));
    }
    bool handleSetupMenuItem(int id) override
    {
        if (id != mark)
            return false;
        handled.add(id);
        return true;
    }
    int mark;
    juce::Array<int>& handled;
};

/** A window of another part, which counts the times the Setup menu opened it. */
struct CountedWindow : SetupMenuWindow
{
    void showFromSetupMenu() override { ++opens; }
    int opens = 0;
};

struct NoPlugins : HostedEffects
{
    std::unique_ptr<InsertEffect> makeHostedEffect(int) override { return nullptr; }
    juce::String hostedEffectName(int) const override { return {}; }
};

struct ControllerRig
{
    ControllerRig()
    {
        X11Support::tolerateXErrors();
        controller.usePlatform(frame.desktop);
        controller.useProgramEnd(frame);
        controller.useMenuWindows({&keyCommands, &hardware, &webRemote});
        controller.useMenuParts({&pluginsPart, &jamRoomPart, &updatesPart});
    }

    /** How often each of the three windows was opened: Key Commands, Hardware, Web Remote. */
    std::vector<int> opens() const { return {keyCommands.opens, hardware.opens, webRemote.opens}; }

    TestFrame frame;
    PeerAudioLink bridge;
    AudioEngine engine{bridge};
    juce::AudioDeviceManager devices;
    Karaoke::Engine lyrics;
    NoPlugins plugins;
    UserPreferences preferences;
    MixerModel mixer;
    SetupController controller{engine,
                               mixer,
                               devices,
                               lyrics,
                               plugins,
                               preferences,
                               frame,
                               frame,
                               frame.windowSettings,
                               frame.window,
                               frame.setupButton,
                               frame.aboutButton};
    CountedWindow keyCommands, hardware, webRemote;
    /** The ids the groups of other parts carried out, in order. */
    juce::Array<int> handled;
    MarkedPart pluginsPart{pluginsMark, handled}, jamRoomPart{jamRoomMark, handled},
        updatesPart{updatesMark, handled};
};
} // namespace

TEST(SetupController, TheMenuHoldsTheOtherPartsItemsInTheirPlacesAndWithAltOnlyTheMaintenanceItems)
{
    ControllerRig rig;
    const auto texts = MenuItems::topLevelTexts(rig.controller.setupMenu());
    auto at = [&](const juce::String& text) { return texts.indexOf(text); };
    ASSERT_GE(at("part 7001"), 0) << texts.joinIntoString("|");
    EXPECT_EQ(at("part 7001"), at("Audio Device (driver, device, sample rate, buffer)") + 1);
    EXPECT_EQ(at("part 7002"), at("Key Commands") + 1);
    EXPECT_EQ(at("part 7003"), at("Make karaoke lyrics") - 1);

    // A group whose owner was not handed over is left out, and its items are nobody's.
    rig.controller.useMenuParts({&rig.pluginsPart, nullptr, &rig.updatesPart});
    EXPECT_EQ(MenuItems::topLevelTexts(rig.controller.setupMenu()).indexOf("part 7002"), -1);
    rig.controller.handleSetupMenuResult(jamRoomMark);
    EXPECT_TRUE(rig.handled.isEmpty());

    rig.frame.desktop.alt = true;
    EXPECT_EQ(MenuItems::ids(rig.controller.setupMenu()), juce::Array<int>({4, 1950}));
}

// Guards against items beside the menu's own table: worker counts, latency compensation and the
// application-capture mute, whose choices the menu does not offer.
TEST(SetupController, TheMenuAndItsSubmenusHoldOnlyTheirOwnItems)
{
    ControllerRig rig;
    const auto menu = rig.controller.setupMenu();
    juce::Array<int> all;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID != 0)
            all.add(it.getItem().itemID);
    EXPECT_EQ(all, juce::Array<int>({1,   5,   pluginsMark, 90,  91,          42,  43,          40,
                                     46,  56,  57,          52,  jamRoomMark, 54,  53,          100,
                                     101, 102, 103,         104, 105,         106, updatesMark, 82}));
    const auto* processing = MenuItems::submenu(menu, "Processing");
    ASSERT_NE(processing, nullptr);
    EXPECT_EQ(MenuItems::topLevelTexts(*processing),
              juce::StringArray({"64-bit (best quality)", "32-bit (light CPU)"}));

    // The ids those choices had change nothing and store nothing.
    const auto& switches = rig.engine.effectSwitches();
    const bool pdc = switches.pdcEnabled.load();
    for (const int id : {44, 47, 200, 202})
        rig.controller.handleSetupMenuResult(id);
    EXPECT_EQ(switches.pdcEnabled.load(), pdc);
    EXPECT_EQ(rig.engine.getWorkerCount(), 0);
    for (const char* key : {"pdcEnabled", "mcThreads", "appCaptureMute"})
        EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, key), "") << key;
}

TEST(SetupController, ItemsActOnTheEngineAndTheSettingsAndOpenTheWindowsOfOthersThroughTheirOwners)
{
    ControllerRig rig;
    auto& setup = rig.controller;
    const struct
    {
        int item;
        std::vector<int> opens;
    } windows[] = {{SetupController::hardwareItem, {0, 1, 0}},
                   {SetupController::keyCommandsItem, {1, 1, 0}},
                   {SetupController::webRemoteItem, {1, 1, 1}}};
    for (const auto& c : windows)
    {
        setup.handleSetupMenuResult(c.item);
        EXPECT_EQ(rig.opens(), c.opens) << c.item;
    }
    // A window whose owner is not handed over opens nothing.
    setup.useMenuWindows({nullptr, &rig.hardware, nullptr});
    for (const int item : {SetupController::keyCommandsItem, SetupController::webRemoteItem})
        setup.handleSetupMenuResult(item);
    EXPECT_EQ(rig.opens(), std::vector<int>({1, 1, 1}));
    setup.handleSetupMenuResult(jamRoomMark);
    EXPECT_EQ(rig.handled, juce::Array<int>({jamRoomMark}));

    const auto& switches = rig.engine.effectSwitches();
    setup.handleSetupMenuResult(SetupController::panLawBase + 2);
    EXPECT_FLOAT_EQ(switches.panLawDb.load(), -4.0f);
    EXPECT_DOUBLE_EQ(MixerSettingsFile::saved(rig.frame.home, "panLawDb").getDoubleValue(), -4.0);

    // The language in use chosen again asks nothing, but its help texts are set again and kept.
    const juce::ScopedValueSetter<int> english{Lang::uiLanguage, 0};
    setup.handleSetupMenuResult(SetupController::englishItem);
    EXPECT_EQ(rig.frame.helpSaves, std::vector<bool>{true});
}

// Guards against an Audio Device item that opens no chooser or hands it to the frame, and against a chooser
// left holding the device manager once the setup windows are closed.
TEST(SetupController, TheAudioDeviceItemOpensTheChooserInACallOutUntilTheWindowsClose)
{
    ControllerRig rig;
    rig.controller.handleSetupMenuResult(SetupController::audioDeviceItem);
    EXPECT_EQ(rig.opens(), std::vector<int>({0, 0, 0})) << "the chooser is the controller's own";
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.controller.audioDeviceSelector() != nullptr; }, 5000));
    juce::Component::SafePointer<AudioDevicePanel> panel(
        dynamic_cast<AudioDevicePanel*>(rig.controller.audioDeviceSelector()));
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->selector(), nullptr) << "the framework's selector on the controller's device manager";
    auto* box = panel->findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), "Audio Device");

    rig.controller.closeWindows();
    EXPECT_TRUE(panel == nullptr || panel->selector() == nullptr)
        << "it let go of the device manager at once";
    EXPECT_TRUE(pumpMessagesUntil([&] { return panel == nullptr; }, 5000)) << "the call-out went";
    EXPECT_EQ(rig.controller.audioDeviceSelector(), nullptr);
}

// Guards against the program's tries at a device it waits for going on while the user chooses one in the
// Audio Device chooser: each try set the device type back and made the chooser's boxes anew under the user,
// where a screen reader read them unnamed.
TEST(SetupController, TheAudioDeviceChooserHoldsTheProgramsDeviceTriesWhileItIsOpen)
{
    ControllerRig rig;
    int heldTries = 0, unheldTries = 0;
    DeviceReopen held{rig.devices, [&] { return ++heldTries, false; }, {}};
    DeviceReopen unheld{rig.devices, [&] { return ++unheldTries, false; }, {}};
    rig.controller.useDeviceTries(held);
    held.waitFor("JACK");
    rig.controller.handleSetupMenuResult(SetupController::audioDeviceItem);
    ASSERT_NE(rig.controller.audioDeviceSelector(), nullptr);
    EXPECT_TRUE(held.isHeld());
    unheld.waitFor("JACK");
    // Both were due after a quarter of a second; the unheld one's third try comes a second and a half later.
    ASSERT_TRUE(pumpMessagesUntil([&] { return unheldTries >= 3; }, 20000));
    EXPECT_EQ(heldTries, 0) << "no try while the chooser is open";
    EXPECT_TRUE(held.isWaiting());

    rig.controller.closeWindows();
    EXPECT_FALSE(held.isHeld());
    EXPECT_TRUE(pumpMessagesUntil([&] { return heldTries >= 1; }, 20000)) << "the tries go on once it closed";
}

// Guards against a Setup or About button that does nothing, and against one left calling into a controller
// that went.
TEST(SetupController, TheSetupAndAboutButtonsOpenTheMenuAndTheBoxWhileTheControllerLives)
{
    ControllerRig rig;
    const struct
    {
        const char* name;
        juce::TextButton& button;
        std::function<bool()> opened;
    } cases[] = {
        {"Setup", rig.frame.setupButton, [] { return OpenMenus::close(); }},
        {"About", rig.frame.aboutButton, [&] { return rig.controller.aboutBox() != nullptr; }},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(c.opened()) << c.name << " before the click";
        c.button.triggerClick();
        EXPECT_TRUE(pumpMessagesUntil(c.opened, 5000)) << c.name;
    }
    rig.controller.closeAbout();

    TestFrame other;
    auto gone = std::make_unique<SetupController>(rig.engine, rig.mixer, rig.devices, rig.lyrics, rig.plugins,
                                                  rig.preferences, other, other, other.windowSettings,
                                                  other.window, other.setupButton, other.aboutButton);
    EXPECT_TRUE(other.setupButton.onClick && other.aboutButton.onClick);
    gone.reset();
    EXPECT_FALSE(other.setupButton.onClick) << "the toolbar no longer reaches the controller";
    EXPECT_FALSE(other.aboutButton.onClick) << "the toolbar no longer reaches the controller";
}

// Guards against the menu showing or changing preferences other than the ones it was given.
TEST(SetupController, TheWheelAndKnobItemsShowAndChangeTheGivenPreferences)
{
    ControllerRig rig;
    auto& setup = rig.controller;
    const auto ticked = [&](int item) { return MenuItems::find(setup.setupMenu(), item)->isTicked; };
    rig.preferences.set({.reverseWheel = true, .knobDragVertical = true});
    EXPECT_TRUE(ticked(SetupController::reverseWheelItem));
    EXPECT_TRUE(ticked(SetupController::knobsVerticalItem));
    EXPECT_FALSE(ticked(SetupController::knobsHorizontalItem));

    struct Case
    {
        int item;
        UserPreferences::Values after;
        const char* key;
        const char* stored;
    };
    for (const auto& c :
         {Case{SetupController::reverseWheelItem, {.knobDragVertical = true}, "reverseWheel", "0"},
          Case{SetupController::knobsHorizontalItem, {}, "knobDragVertical", "0"},
          Case{SetupController::knobsVerticalItem, {.knobDragVertical = true}, "knobDragVertical", "1"},
          Case{SetupController::reverseWheelItem,
               {.reverseWheel = true, .knobDragVertical = true},
               "reverseWheel",
               "1"}})
    {
        setup.handleSetupMenuResult(c.item);
        EXPECT_TRUE(rig.preferences.values() == c.after) << c.item;
        EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, c.key), c.stored) << c.item;
    }
}

// Guards against the FX Chain editor's layout switch reaching a store other than the set-up of its window,
// or being left to a later save that a crash loses.
TEST(SetupController, TheFxChainEditorsLayoutSwitchIsKeptInThePreferencesAndSavedAtOnce)
{
    ControllerRig rig;
    ServicesWindow window;
    WindowServices::Offers offers{window.registry};
    offers.add<FxChainLayout::Store>(rig.controller);
    FxChainEffect chain;
    chain.prepare(48000.0, 256);
    StripContent editor(std::make_unique<FxModel>(chain));
    window.addChildComponent(editor);
    ASSERT_TRUE(editor.isHorizontal());

    for (const bool horizontal : {false, true})
    {
        editor.toggleLayout();
        EXPECT_EQ(editor.isHorizontal(), horizontal);
        EXPECT_EQ(rig.preferences.fxChainHorizontal(), horizontal);
        EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "fxChainHorizontal"), horizontal ? "1" : "0");
    }
}

TEST(SetupController, TheGlitchLogIsWrittenAndShownInAWindowOfItsOwnWhereNoFileManagerShowsIt)
{
    ControllerRig rig;
    auto glitchWindows = []
    {
        int count = 0;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* w = dynamic_cast<GlitchLogWindow*>(juce::Desktop::getInstance().getComponent(i)))
                count += w->isVisible() ? 1 : 0;
        return count;
    };
    rig.controller.handleSetupMenuResult(SetupController::glitchLogItem);
    EXPECT_EQ(rig.frame.desktop.revealed, SetupController::audioDiagnosticsFile());
    EXPECT_TRUE(rig.frame.desktop.revealed.loadFileAsString().startsWith("Tessaro audio diagnostics\r\n"));
    EXPECT_EQ(glitchWindows(), 0) << "the file manager showed it";

    rig.frame.desktop.fileManager = false;
    rig.controller.handleSetupMenuResult(SetupController::glitchLogItem);
    EXPECT_EQ(glitchWindows(), 1);
    rig.controller.closeWindows();
    EXPECT_EQ(glitchWindows(), 0);
}

// Regression: one log writer served the whole process, so a report of one window held back the next
// report of every other window for a second, and a due report of one was ended by another's.
TEST(SetupController, EachWindowsGlitchLogIsDueAndWrittenOnItsOwn)
{
    ControllerRig first, second;
    auto& one = first.controller.logWriter();
    auto& other = second.controller.logWriter();
    ASSERT_NE(&one, &other);
    BlockStats skipped;
    skipped.kind = BlockStats::skipped;
    skipped.text = "swapOrder";
    first.engine.pushBlockStats(skipped);
    first.controller.checkAudioDiagnostics();
    EXPECT_EQ(one.handedOver(), 1);
    EXPECT_EQ(other.handedOver(), 0);
    EXPECT_FALSE(other.isDue());

    second.engine.pushBlockStats(skipped);
    second.controller.checkAudioDiagnostics();
    EXPECT_EQ(other.handedOver(), 1) << "at once, whenever the other window wrote its own";
    one.waitUntilWritten();
    other.waitUntilWritten();
}

TEST(SetupController, AConfirmedResetIsWrittenWhereTheFrameSaysAndThenTheProgramQuits)
{
    ControllerRig rig;
    rig.controller.showResetWindow();
    auto* window = dynamic_cast<ResetWindow*>(rig.controller.resetWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->content().rowToggle(0).triggerClick();
    window->content().resetButton().triggerClick();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Reset"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.frame.quits == 1; }, 5000));
    EXPECT_EQ(rig.frame.restarts, 0) << "a reset ends the run without starting again";
    EXPECT_EQ(rig.frame.preparations, 1);
    EXPECT_EQ(rig.frame.desktop.resetRequestTarget().loadFileAsString(),
              juce::String(window->content().currentBits()));
}
