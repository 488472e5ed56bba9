// The hardware controller over a plain window of the test's own: no main window, no strips, two fake
// devices ("Desk" open, "Broken" refusing, "Stage" to move to), a settings file in a fresh home, and a
// frame, undo history and project that count what the controller asked of them.
#include <gtest/gtest.h>

#include <optional>

#include "engine/HardwareMatch.h"
#include "engine/IoRouting.h"
#include "engine/VellCables.h"
#include "setup/AudioSettingsPanel.h"
#include "setup/HardwareController.h"
#include "setup/HardwareSetupWindow.h"
#include "setup/MidiPanel.h"
#include "setup/MidiRouter.h"
#include "strip/ChannelStrip.h"
#include "strip/ListRebuildQueue.h"
#include "strip/MixerStrips.h"
#include "support/Alerts.h"
#include "support/ChannelRecord.h"
#include "support/FakeAudioDeviceType.h"
#include "support/JackTestServer.h"
#include "support/MenuItems.h"
#include "support/OpenMenus.h"
#include "support/MessagePump.h"
#include "support/MidiPorts.h"
#include "support/MixerSettingsFile.h"
#include "support/PeerMouse.h"
#include "support/ProjectNotes.h"
#include "support/ScopedEnvironment.h"
#include "support/ServicesWindow.h"
#include "support/TempHome.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

namespace
{
struct TestFrame : HardwareController::FiguresView, ProjectNotes
{
    TestFrame()
    {
        window.setSize(900, 600);
        MixerSettingsFile::location(home).getParentDirectory().createDirectory();
    }

    void showDeviceFigures(const HardwareController::DeviceFigures& figures) override
    {
        ++figureChanges;
        shownFigures = figures;
    }

    TempHome home;
    TestSettingsFile windowSettings{MixerSettingsFile::location(home), MixerSettingsFile::options()};
    juce::PropertiesFile& settings = windowSettings.file();
    juce::Component window;
    juce::Label deviceLabel;
    int figureChanges = 0;
    /** What the status bar was last given to show. */
    HardwareController::DeviceFigures shownFigures;
    /** The window's start-up on the test's clock: long over unless a case moves the clock back. */
    juce::uint32 now = StartupQuiet::quietMs + 1;
    StartupQuiet startup{[this] { return now; }, 0};
};

struct ControllerRig
{
    explicit ControllerRig(const juce::String& opened = "Desk")
    {
        X11Support::tolerateXErrors();
        FakeDeviceSetup desk{"Desk", 4, {44100.0, 48000.0}, 256};
        FakeDeviceSetup broken{"Broken", 2, {48000.0}, 256, true};
        FakeDeviceSetup stage{"Stage", 2, {48000.0}, 128};
        auto type = std::make_unique<FakeAudioDeviceType>(std::vector<FakeDeviceSetup>{desk, broken, stage});
        type->scanForDevices();
        devices.addAudioDeviceType(std::move(type));
        devices.setCurrentAudioDeviceType("Fake", true);
        auto setup = devices.getAudioDeviceSetup();
        setup.outputDeviceName = opened;
        setup.inputDeviceName = {};
        setup.sampleRate = 48000.0;
        setup.useDefaultOutputChannels = true;
        EXPECT_EQ(devices.setAudioDeviceSetup(setup, true), "");
        controller.syncHardwareSetupFromDevice();
    }
    ~ControllerRig() { devices.closeAudioDevice(); }

    TestFrame frame;
    juce::AudioDeviceManager devices;
    MixerStrips mixer;
    MidiRouter midi;
    HardwareController controller{
        devices,           mixer, midi,         {frame, frame}, frame.windowSettings, frame.window,
        frame.deviceLabel, frame, frame.startup};
};

HardwareSetup one(const juce::String& name, int ins, int outs)
{
    HardwareSetup s;
    s.devices = {{name, ins, outs}};
    s.master = name;
    return s;
}

/** Lists the named devices as present to the controller while it lives, as devices of the system would
    be. */
struct PresentDevices
{
    PresentDevices(HardwareController& c, std::vector<VellCables::Device> list) : controller(c)
    {
        controller.listPresentDevicesWith([list] { return list; });
    }
    ~PresentDevices() { controller.listPresentDevicesWith(nullptr); }
    HardwareController& controller;
};

/** The devices' names, joined with commas. */
juce::String namesOf(const std::vector<VellCables::Device>& devices)
{
    juce::StringArray names;
    for (const auto& d : devices)
        names.add(d.name);
    return names.joinIntoString(",");
}
} // namespace

TEST(HardwareController, TheStatusFiguresAndMenusFollowTheOpenDeviceWithNoWindowAround)
{
    ControllerRig rig;
    auto* device = rig.devices.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(rig.controller.setup().deviceNames(), juce::StringArray{"Desk"});
    EXPECT_EQ(rig.controller.setup().devices.front().outs,
              device->getActiveOutputChannels().countNumberOfSetBits());

    EXPECT_EQ(rig.controller.deviceStatusText(), "No Device | --- kHz | --- samples | --- ms")
        << "before the first figures, what the status bar starts with";
    auto figures = rig.controller.updateDeviceFigures();
    EXPECT_DOUBLE_EQ(figures.sampleRate, 48000.0);
    EXPECT_EQ(figures.text, "256 smp | RTT 10.7 ms");
    EXPECT_EQ(rig.controller.deviceStatusText(), figures.text) << "the controller keeps what it shows";
    EXPECT_TRUE(figures.tooltip.endsWith("(0 samples).")) << figures.tooltip;
    EXPECT_EQ(rig.controller.hardwareOutputCount(), device->getActiveOutputChannels().countNumberOfSetBits());
    EXPECT_EQ(rig.controller.hardwareInputCount(), 0);

    juce::Array<double> rates;
    EXPECT_EQ(MenuItems::topLevelTexts(rig.controller.sampleRateMenu(rates)),
              (juce::StringArray{"44.1 kHz", "48 kHz"}));
    EXPECT_EQ(rates, (juce::Array<double>{44100.0, 48000.0}));
    EXPECT_EQ(MenuItems::topLevelTexts(rig.controller.bufferMenu()),
              (juce::StringArray{"Buffer size", "256 samples  (RTT 10.7 ms)"}));

    rig.controller.chooseSampleRate(44100.0);
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return rig.controller.updateDeviceFigures().sampleRate == 44100.0; }, 5000));
    EXPECT_EQ(rig.controller.updateDeviceFigures().text, "256 smp | RTT 11.6 ms");
    EXPECT_EQ(Alerts::count(), 0);

    rig.devices.closeAudioDevice();
    figures = rig.controller.updateDeviceFigures();
    EXPECT_EQ(figures.sampleRate, 0.0);
    EXPECT_EQ(figures.text, "No Device | --- samples | --- ms");
    EXPECT_EQ(rig.controller.deviceStatusText(), figures.text);
    EXPECT_EQ(rig.controller.hardwareOutputCount(), 0);
    EXPECT_TRUE(rig.controller.bufferMenu().getNumItems() == 0);
}

// A sound server that is not up yet (or refuses the first connections on a loaded machine) when the
// program starts: the program keeps trying, says what it waits for, and opens the server once it is up.
TEST(HardwareControllerJack, ASoundServerThatStartsAfterTheProgramIsOpenedWhenItComes)
{
    const auto serverName = JackTestServer::freshName();
    const ScopedEnvironment serverChoice("JACK_DEFAULT_SERVER", serverName.toRawUTF8());
    const ScopedEnvironment noAutostart("JACK_NO_START_SERVER", "1");
    X11Support::tolerateXErrors();
    TestFrame frame;
    juce::AudioDeviceManager devices;
    MixerStrips mixer;
    MidiRouter midi;
    // JACK alone, so that no audio device of the machine opens in the server's place.
    devices.addAudioDeviceType(
        std::unique_ptr<juce::AudioIODeviceType>(juce::AudioIODeviceType::createAudioIODeviceType_JACK()));
    HardwareController controller{
        devices,           mixer, midi,         {frame, frame}, frame.windowSettings, frame.window,
        frame.deviceLabel, frame, frame.startup};
    controller.restoreAudioDevice();
    ASSERT_FALSE(DeviceReopen::deviceRuns(devices)) << "no server of that name runs yet";

    EXPECT_TRUE(controller.deviceReopen().isWaiting());
    EXPECT_EQ(controller.updateDeviceFigures().text, "Waiting for an audio device | --- samples | --- ms");
    // It tries again, each time after a longer pause, and goes on saying so.
    ASSERT_TRUE(pumpMessagesUntil([&] { return controller.deviceReopen().attempts() >= 2; }, 60000));
    EXPECT_GT(controller.deviceReopen().pauseMs(), DeviceReopen::firstPauseMs);
    EXPECT_EQ(controller.updateDeviceFigures().text, "Waiting for an audio device | --- samples | --- ms");
    EXPECT_EQ(devices.getCurrentAudioDevice(), nullptr);

    JackTestServer::Options options;
    options.name = serverName;
    JackTestServer server(options);
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
    ASSERT_TRUE(pumpMessagesUntil([&] { return DeviceReopen::deviceRuns(devices); }, 60000))
        << "the server that came up was not opened";
    EXPECT_EQ(devices.getCurrentAudioDeviceType(), "JACK");
    EXPECT_FALSE(controller.deviceReopen().isWaiting());
    const auto figures = controller.updateDeviceFigures();
    EXPECT_DOUBLE_EQ(figures.sampleRate, (double) JackTestServer::rate);
    EXPECT_TRUE(figures.text.startsWith(juce::String(JackTestServer::period) + " smp | RTT "))
        << figures.text;
    EXPECT_EQ(controller.setup().deviceNames().size(), 1) << "the set-up follows the device that opened";
    devices.closeAudioDevice();
}

// The server goes away while the program plays (it was stopped or it crashed) and comes back: the
// program says it waits for it and plays through it again, with no restart.
TEST(HardwareControllerJack, ALostSoundServerIsWaitedForAndOpenedAgainWhenItComesBack)
{
    JackTestServer::Options options;
    options.name = JackTestServer::freshName();
    const ScopedEnvironment noAutostart("JACK_NO_START_SERVER", "1");
    X11Support::tolerateXErrors();
    // Chosen before the server comes, so that it stays chosen while the server is gone.
    const ScopedEnvironment serverChoice("JACK_DEFAULT_SERVER", options.name.toRawUTF8());
    std::optional<JackTestServer> server(std::in_place, options);
    ASSERT_TRUE(server->waitUntilReady()) << "jackd did not start";
    TestFrame frame;
    juce::AudioDeviceManager devices;
    MixerStrips mixer;
    MidiRouter midi;
    HardwareController controller{
        devices,           mixer, midi,         {frame, frame}, frame.windowSettings, frame.window,
        frame.deviceLabel, frame, frame.startup};
    controller.restoreAudioDevice();
    ASSERT_TRUE(DeviceReopen::deviceRuns(devices));
    ASSERT_EQ(devices.getCurrentAudioDeviceType(), "JACK");
    EXPECT_FALSE(controller.deviceReopen().isWaiting());

    server.reset();
    ASSERT_TRUE(pumpMessagesUntil([&] { return controller.deviceReopen().isWaiting(); }, 60000))
        << "the lost server was not noticed";
    EXPECT_EQ(controller.updateDeviceFigures().text, "Waiting for JACK | --- samples | --- ms");

    server.emplace(options);
    ASSERT_TRUE(server->waitUntilReady()) << "jackd did not start again";
    ASSERT_TRUE(pumpMessagesUntil([&] { return DeviceReopen::deviceRuns(devices); }, 60000))
        << "the server that came back was not opened";
    EXPECT_FALSE(controller.deviceReopen().isWaiting());
    EXPECT_TRUE(
        controller.updateDeviceFigures().text.startsWith(juce::String(JackTestServer::period) + " smp"));
    devices.closeAudioDevice();
}

namespace
{
/** A frame that is no more than a device label on the desktop. */
struct LabelOnly : HardwareController::FiguresView, ProjectNotes
{
    LabelOnly()
    {
        label.setBounds(40, 40, 170, 24);
        label.addToDesktop(0);
        label.setVisible(true);
    }
    /** A start-up long over: the hardware's notices are not held back. */
    StartupQuiet startup{[] { return StartupQuiet::quietMs; }, 0};
    void showDeviceFigures(const HardwareController::DeviceFigures&) override {}

    juce::Label label;
    MissingSettingsFile noSettings;
};
} // namespace

// Guards against a device label whose click opens no buffer menu, one that opens it on a right click, and a
// label left calling into a controller that went.
TEST(HardwareController, AClickOnTheDeviceLabelOpensTheBufferMenuWhileTheControllerLives)
{
    ControllerRig rig;
    LabelOnly frame;
    auto controller = std::make_unique<HardwareController>(
        rig.devices, rig.mixer, rig.midi, HardwareController::Project{frame, frame}, frame.noSettings,
        frame.label, frame.label, frame, frame.startup);
    EXPECT_EQ(frame.label.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
    PeerMouse mouse(frame.label);
    const struct
    {
        const char* name;
        juce::ModifierKeys mods;
        bool menu;
    } cases[] = {{"left click", juce::ModifierKeys::leftButtonModifier, true},
                 {"right click", juce::ModifierKeys::rightButtonModifier, false}};
    for (const auto& c : cases)
    {
        mouse.click(frame.label, {20.0f, 10.0f}, c.mods);
        EXPECT_EQ(OpenMenus::close(), c.menu) << c.name;
    }

    controller.reset();
    mouse.click(frame.label, {20.0f, 10.0f}, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE(OpenMenus::close()) << "the label no longer reaches the controller";
}

TEST(HardwareController, AnOpenedSetUpIsStoredRememberedAndChangesTheProjectWhereARefusedOneDoesNeither)
{
    ControllerRig rig;
    {
        // Guards against a refused set-up being adopted and stored for a device that does not run.
        const PresentDevices present(rig.controller, {{"Broken", 0, 2, {}, {"1", "2"}, {}}});
        rig.controller.applyHardwareSetup(one("Broken", 0, 2), true);
    }
    ASSERT_NE(rig.devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(rig.devices.getCurrentAudioDevice()->getName(), "Desk");
    EXPECT_EQ(rig.controller.setup().deviceNames(), juce::StringArray{"Desk"});
    EXPECT_EQ(rig.frame.changes, 0);
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "hardwareSetup"), "");
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("in use")) << Alerts::message(*Alerts::top());
    Alerts::closeAll();

    {
        const PresentDevices present(rig.controller, {{"Stage", 0, 2, {}, {"1", "2"}, {}}});
        rig.controller.applyHardwareSetup(one("Stage", 0, 2), true);
    }
    ASSERT_NE(rig.devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(rig.devices.getCurrentAudioDevice()->getName(), "Stage");
    EXPECT_EQ(rig.controller.setup().deviceNames(), juce::StringArray{"Stage"});
    EXPECT_EQ(rig.frame.changes, 1);
    EXPECT_EQ(rig.frame.undoSteps, 2);
    EXPECT_GE(rig.frame.figureChanges, 2);
    EXPECT_EQ(rig.frame.shownFigures.text, rig.controller.deviceStatusText())
        << "the status bar is shown the figures of the device now open";
    EXPECT_TRUE(MixerSettingsFile::saved(rig.frame.home, "hardwareSetup").contains("Stage"));
    EXPECT_TRUE(rig.controller.knownHardwareDevices().contains("Stage"));
    EXPECT_EQ(Alerts::count(), 0) << "no device of the set-up is missing";
}

TEST(HardwareController, TheNoticeOfDevicesNotConnectedNamesTheKnownOnesInTheirOrderOnceTheStartIsOver)
{
    struct Case
    {
        const char* what;
        const char* known;
        const char* storedSetup;
        juce::StringArray names;
        bool startingUp;
        const char* named;
    };
    const Case cases[] = {
        {"known ones in order", "Stage\nAway", nullptr, {"Away", "Gone", "Stage"}, false, "Away, Stage"},
        {"none of them known", "Desk", nullptr, {"Elsewhere"}, false, nullptr},
        {"known from the stored set-up", nullptr, "Away", {"Away"}, false, "Away"},
        {"during the start-up", "Away", nullptr, {"Away"}, true, nullptr},
    };
    X11Support::tolerateXErrors();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ControllerRig rig;
        if (c.known != nullptr)
            rig.frame.settings.setValue("knownHwDevices", c.known);
        if (c.storedSetup != nullptr)
            rig.frame.settings.setValue("hardwareSetup",
                                        juce::JSON::toString(one(c.storedSetup, 0, 2).toVar(), true));
        if (c.startingUp)
            rig.frame.now = 0;
        rig.controller.showDevicesNotConnected(c.names);
        // The notice is on screen as the call returns.
        if (c.named == nullptr)
        {
            EXPECT_EQ(Alerts::count(), 0);
            continue;
        }
        ASSERT_EQ(Alerts::count(), 1);
        auto* alert = Alerts::top();
        EXPECT_EQ(alert->getName(), "Audio hardware");
        EXPECT_EQ(Alerts::message(*alert), juce::String("Audio hardware. Not connected: ") + c.named +
                                               ".\nTheir ports are set to None until the device is back.");
        EXPECT_EQ(Alerts::buttons(*alert), juce::StringArray{"OK"});
        Alerts::closeAll();
    }
}

// Guards against an applied set-up whose missing devices go unnamed, or whose notice names the devices
// that did open or were never used here.
TEST(HardwareController, AnAppliedSetUpNamesItsKnownDevicesThatAreNotThere)
{
    X11Support::tolerateXErrors();
    ControllerRig rig;
    rig.frame.settings.setValue("knownHwDevices", "Desk\nAway\nStage");
    HardwareSetup wanted;
    wanted.devices = {{"Away", 0, 2}, {"Stage", 0, 2}, {"Elsewhere", 0, 2}};
    wanted.master = "Away";
    {
        const PresentDevices present(rig.controller, {{"Stage", 0, 2, {}, {"1", "2"}, {}}});
        rig.controller.applyHardwareSetup(wanted, true);
    }
    ASSERT_NE(rig.devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(rig.devices.getCurrentAudioDevice()->getName(), "Stage");
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()),
              "Audio hardware. Not connected: Away.\nTheir ports are set to None until the device is back.");
    Alerts::closeAll();
}

TEST(HardwareController, TheHardwareWindowIsMadeOnceAndClosingLetsGoOfIt)
{
    ControllerRig rig;
    rig.controller.showHardwareSetup();
    auto* window = rig.controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    window->getTabs().setCurrentTabIndex(1);
    rig.controller.showHardwareSetup();
    EXPECT_EQ(rig.controller.window(), window);
    EXPECT_EQ(window->getTabs().getCurrentTabIndex(), 0);

    rig.controller.close();
    EXPECT_EQ(rig.controller.window(), nullptr);
}

TEST(HardwareController, TwoControllersSideBySideEachAnswerWithTheirOwnDevice)
{
    // Guards against one list of present devices for the whole program: the controller made last
    // answered for every mixer, so a set-up was matched against another mixer's device, and the first
    // controller closed left every mixer without one.
    ControllerRig desk;
    auto stage = std::make_unique<ControllerRig>("Stage");
    EXPECT_EQ(namesOf(desk.controller.presentDevices()), "Desk");
    EXPECT_EQ(namesOf(stage->controller.presentDevices()), "Stage");
    {
        const PresentDevices listed(stage->controller, {{"Elsewhere", 0, 2, {}, {"1", "2"}, {}}});
        EXPECT_EQ(namesOf(desk.controller.presentDevices()), "Desk");
    }
    EXPECT_EQ(namesOf(stage->controller.presentDevices()), "Stage")
        << "an empty lister gives the open device back";

    desk.controller.applyHardwareSetup(one("Stage", 0, 2), true);
    ASSERT_NE(desk.devices.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(desk.devices.getCurrentAudioDevice()->getName(), "Desk")
        << "the other mixer's device was tried";
    EXPECT_EQ(desk.frame.undoSteps, 0);

    desk.controller.close();
    EXPECT_EQ(namesOf(stage->controller.presentDevices()), "Stage");
    stage.reset();
    EXPECT_EQ(namesOf(desk.controller.presentDevices()), "Desk");
}

TEST(HardwareController, TwoControllersSideBySideCountTheirOwnDeviceAndKeepTheirOwnDefaultMaster)
{
    // Guards against the open device's channel counts and the default Master output being the program's:
    // the controller that counted its device or took a choice last answered for every mixer.
    ControllerRig desk;
    ControllerRig stage("Stage");
    // The desk's four outputs all open; the stage's two.
    auto wide = desk.devices.getAudioDeviceSetup();
    wide.useDefaultOutputChannels = false;
    wide.outputChannels.setRange(0, 4, true);
    ASSERT_EQ(desk.devices.setAudioDeviceSetup(wide, true), "");
    const int deskOutputs =
        desk.devices.getCurrentAudioDevice()->getActiveOutputChannels().countNumberOfSetBits();
    const int stageOutputs =
        stage.devices.getCurrentAudioDevice()->getActiveOutputChannels().countNumberOfSetBits();
    ASSERT_NE(deskOutputs, stageOutputs);
    desk.controller.updateDeviceFigures();
    stage.controller.updateDeviceFigures();
    EXPECT_EQ(desk.controller.hardwareOutputCount(), deskOutputs);
    EXPECT_EQ(stage.controller.hardwareOutputCount(), stageOutputs);

    // A default Master output chosen in one mixer's Audio Settings is that mixer's, stored in its settings.
    desk.controller.showHardwareSetup();
    stage.controller.showHardwareSetup();
    auto* deskPanel = desk.controller.window()->getSettingsPanel();
    auto* stagePanel = stage.controller.window()->getSettingsPanel();
    ASSERT_NE(deskPanel, nullptr);
    ASSERT_NE(stagePanel, nullptr);
    ASSERT_GE(deskPanel->masterBox.indexOfItemId(IoRouting::outputPairId(2)), 0);
    deskPanel->masterBox.setSelectedId(IoRouting::outputPairId(2), juce::sendNotificationSync);
    EXPECT_EQ(desk.mixer.model().defaultMasterOut(), IoRouting::outputPairId(2));
    EXPECT_EQ(desk.frame.settings.getIntValue("defaultMasterOut"), IoRouting::outputPairId(2));
    EXPECT_EQ(stage.mixer.model().defaultMasterOut(), IoRouting::outputPairId(1));
    EXPECT_FALSE(stage.frame.settings.containsKey("defaultMasterOut"));
    stagePanel->refresh();
    EXPECT_EQ(stagePanel->masterBox.getSelectedId(), IoRouting::outputPairId(1));

    desk.controller.close();
    stage.controller.close();
}

// Guards against renamed ports kept only until the next start, strips whose pickers keep the old names,
// and switched-off MIDI ports that come back on after a restart.
TEST(HardwareController, RenamedPortsAndSwitchedOffMidiPortsAreWrittenAtOnceAndReadBack)
{
    ControllerRig rig;
    ChannelStrip strip(rig.mixer, ChannelType::audio, 1);
    rig.mixer.ioNames().setName(0, 1, "Kick In");
    rig.mixer.listRebuilds().flush();
    bool full = false;
    ASSERT_FALSE(rig.mixer.listRebuilds().isQueued(strip, full));
    rig.controller.portNamesChanged();
    EXPECT_TRUE(MixerSettingsFile::saved(rig.frame.home, "ioNames").contains("Kick In"));
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "namesFollowHardware"),
              rig.mixer.ioNames().namesFollowHardware ? "1" : "0");
    EXPECT_TRUE(rig.mixer.listRebuilds().isQueued(strip, full));
    EXPECT_TRUE(full) << "the pickers are built anew, not only renamed";

    rig.midi.disabledPorts() = {"port-b", "port-a"};
    rig.controller.saveSwitchedOffPorts();
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "midiDisabledPorts"), "port-a\nport-b");
    rig.midi.disabledPorts() = {"port-c"};
    rig.controller.loadSwitchedOffPorts();
    EXPECT_EQ(rig.midi.disabledPorts(), (std::set<juce::String>{"port-a", "port-b"}));
}

// Guards against a port switched in the MIDI page that the next start finds on again: the page reaches the
// hardware through its window's registry, with no main window between.
TEST(HardwareController, APortSwitchedOffInTheMidiPanelOfItsWindowIsWrittenAtOnce)
{
    ControllerRig rig;
    ServicesWindow window;
    WindowServices::Offers offers(window.registry);
    offers.add<MidiRouter::PortsListener>(rig.controller);
    MidiPanel panel(rig.midi,
                    midiPorts({{"Keystation 49 MIDI 1", "28-0"}, {"Launchpad Mini MIDI 1", "20-0"}}), {});
    window.addChildComponent(panel);
    panel.getSwitch(1)->triggerClick();
    pumpPostedMessages();
    const auto off = MixerSettingsFile::saved(rig.frame.home, "midiDisabledPorts");
    EXPECT_TRUE(off.contains("20-0")) << off;
    EXPECT_FALSE(off.contains("28-0")) << off;
    panel.getSwitch(1)->triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "midiDisabledPorts"), "") << "switched on again";
}

TEST(HardwareController, TheRoutingOfEveryChannelFollowsTheNumberingWithOrWithoutAStrip)
{
    // Guards against remapping the channels that the strips show alone.
    ControllerRig rig;
    HardwareSetup ab = one("A", 2, 2);
    ab.devices.push_back({"B", 4, 8});
    const auto bOnly = one("B", 4, 8);
    ChannelSettings routed;
    routed.inputId = IoRouting::inputMonoId(1);   // A's first input
    routed.outputId = IoRouting::outputPairId(2); // B's first pair
    ChannelStrip strip(rig.mixer, ChannelType::audio, 1);
    ASSERT_TRUE(rig.mixer.model().setChannelSettings((int) ChannelType::audio, 1, routed));
    ASSERT_TRUE(
        rig.mixer.model().setChannelRecord(channelRecord((int) ChannelType::audio, 2, "Held", routed)));
    ASSERT_EQ(rig.mixer.model().channelSettings((int) ChannelType::audio, 1)->outputId, routed.outputId);

    rig.controller.remapStripIo(ab, bOnly, false);
    for (int number : {1, 2})
    {
        const auto settings = rig.mixer.model().channelSettings((int) ChannelType::audio, number);
        ASSERT_TRUE(settings.has_value()) << number;
        EXPECT_EQ(settings->inputId, IoRouting::noInputId) << number;
        EXPECT_EQ(settings->outputId, IoRouting::outputPairId(1)) << number;
    }
}
