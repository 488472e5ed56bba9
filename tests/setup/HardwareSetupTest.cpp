// The main window's hardware set-up on fake devices (one refuses to open) and on a real JACK server on its
// dummy driver: status bar figures and menus, refused set-ups, routing that follows the channel numbering,
// and the Hardware window with its three tabs.
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/VellCables.h"
#include "mainwindow/MainComponent.h"
#include "setup/AudioSettingsPanel.h"
#include "setup/HardwareDeviceList.h"
#include "setup/HardwareSetupWindow.h"
#include "setup/MidiPanel.h"
#include "setup/MidiRouter.h"
#include "setup/PortNamesTabs.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/FakeAudioDeviceType.h"
#include "support/JackTestServer.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"

namespace
{
/** The main window on two fake devices: "Desk" (44.1 and 48 kHz, 256 samples) open, "Broken" refusing. */
void useFakeDevices(MainComponent& main)
{
    auto& devices = main.getDeviceManager();
    FakeDeviceSetup desk{"Desk", 4, {44100.0, 48000.0}, 256};
    FakeDeviceSetup broken{"Broken", 2, {48000.0}, 256, true};
    auto type = std::make_unique<FakeAudioDeviceType>(std::vector<FakeDeviceSetup>{desk, broken});
    type->scanForDevices();
    devices.addAudioDeviceType(std::move(type));
    devices.setCurrentAudioDeviceType("Fake", true);
    auto setup = devices.getAudioDeviceSetup();
    setup.outputDeviceName = "Desk";
    setup.inputDeviceName = {};
    setup.sampleRate = 48000.0;
    setup.useDefaultOutputChannels = true;
    ASSERT_EQ(devices.setAudioDeviceSetup(setup, true), "");
    pumpPostedMessages();
}

HardwareSetup one(const juce::String& name, int ins, int outs)
{
    HardwareSetup s;
    s.devices = {{name, ins, outs}};
    s.master = name;
    return s;
}

juce::Image shot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

/** The framework's JACK device counts the ports it has connected, which a loaded server confirms only some
    cycles later; the set-up follows once the device says so. */
bool waitForConnectedPorts(MainComponent& main)
{
    return pumpMessagesUntil(
        [&]
        {
            auto* d = main.getDeviceManager().getCurrentAudioDevice();
            if (d == nullptr || d->getActiveOutputChannels().countNumberOfSetBits() != 2 ||
                d->getActiveInputChannels().countNumberOfSetBits() != 2)
                return false;
            const auto& setup = main.getHardwareSetup();
            return setup.devices.size() == 1 && setup.devices.front().ins == 2 &&
                   setup.devices.front().outs == 2;
        },
        20000);
}
} // namespace

TEST(MainComponentHardware, TheStatusBarFollowsARateChangeOfTheOpenDevice)
{
    MainWindowRig rig;
    useFakeDevices(*rig.main);
    ASSERT_NE(rig.main->getDeviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(rig.main->getSampleRateIndicator().getText(), "48 kHz");
    EXPECT_EQ(rig.main->getDeviceStatusText(), "256 smp | RTT 10.7 ms");
    EXPECT_TRUE(rig.main->getDeviceStatusTooltip().contains("(0 samples)."))
        << rig.main->getDeviceStatusTooltip();

    juce::Array<double> rates;
    const auto items = MenuItems::topLevelTexts(rig.main->sampleRateMenu(rates));
    EXPECT_EQ(items, (juce::StringArray{"44.1 kHz", "48 kHz"}));
    EXPECT_EQ(MenuItems::topLevelTexts(rig.main->bufferMenu()),
              (juce::StringArray{"Buffer size", "256 samples  (RTT 10.7 ms)"}));

    rig.main->chooseSampleRate(44100.0);
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return rig.main->getSampleRateIndicator().getText() == "44.1 kHz"; }, 5000))
        << rig.main->getSampleRateIndicator().getText();
    EXPECT_EQ(rig.main->getDeviceStatusText(), "256 smp | RTT 11.6 ms");
    EXPECT_EQ(Alerts::count(), 0);
}

TEST(MainComponentHardware, ARefusedSetUpKeepsTheRunningDeviceAndIsNeitherStoredNorMarkedAsAChange)
{
    // Guards against a set-up that did not open being adopted: the mixer silent, strips remapped, the set-up
    // stored and the project marked changed for a device that does not run, and nothing said.
    MainWindowRig rig;
    useFakeDevices(*rig.main);
    const auto before = rig.main->getHardwareSetup();
    ASSERT_EQ(before.deviceNames(), juce::StringArray{"Desk"});
    auto* strip = rig.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    const int inputBefore = strip->captureSettings().inputId;
    const bool changedBefore = rig.main->hasProjectChanged();

    // The refusing device is listed as present, so the set-up matches and is tried.
    rig.main->hardwareControl().listPresentDevicesWith(
        [] {
            return std::vector<VellCables::Device>{{"Broken", 0, 2, {}, {"1", "2"}, {}}};
        });
    rig.main->applyHardwareSetup(one("Broken", 0, 2), true);
    rig.main->hardwareControl().listPresentDevicesWith(nullptr);

    auto* device = rig.main->getDeviceManager().getCurrentAudioDevice();
    ASSERT_NE(device, nullptr) << "the mixer went silent";
    EXPECT_EQ(device->getName(), "Desk");
    EXPECT_TRUE(device->isPlaying());
    EXPECT_EQ(rig.main->getHardwareSetup().deviceNames(), before.deviceNames());
    EXPECT_EQ(strip->captureSettings().inputId, inputBefore);
    EXPECT_EQ(rig.main->hasProjectChanged(), changedBefore);
    EXPECT_FALSE(rig.main->settingsFile() != nullptr &&
                 rig.main->settingsFile()->getValue("hardwareSetup").contains("Broken"));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("in use")) << Alerts::message(*Alerts::top());
}

TEST(MainComponentHardware, StripRoutingAndPortNamesFollowTheNumberingAndComeBackWithAMissingDevice)
{
    MainWindowRig rig;
    auto* strip = rig.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    HardwareSetup ab = one("A", 2, 2);
    ab.devices.push_back({"B", 4, 8});
    const auto bOnly = one("B", 4, 8);
    HardwareSetup ba = bOnly;
    ba.devices.push_back({"A", 2, 2});

    auto settings = strip->captureSettings();
    settings.inputId = IoRouting::inputMonoId(1);   // A's first input
    settings.outputId = IoRouting::outputPairId(2); // B's first pair
    strip->applySettings(settings);
    auto& names = rig.main->getEngine().ioNames();
    names.portNames = {{"im:1", "Vocal mic"}, {"im:3", "Guitar"}, {"b:2", "Reverb"}};

    rig.main->remapStripIo(ab, bOnly, true);
    EXPECT_EQ(strip->captureSettings().inputId, IoRouting::noInputId);
    EXPECT_EQ(strip->captureSettings().outputId, IoRouting::outputPairId(1));
    EXPECT_EQ(names.customName(IoNames::inputMono, 1), "Guitar");
    EXPECT_EQ(names.customName(IoNames::bus, 2), "Reverb");

    rig.main->remapStripIo(bOnly, ba, true);
    EXPECT_EQ(strip->captureSettings().inputId, IoRouting::inputMonoId(5)) << "A's input came back";
    EXPECT_EQ(strip->captureSettings().outputId, IoRouting::outputPairId(1));
    EXPECT_EQ(names.customName(IoNames::inputMono, 5), "Vocal mic");
    EXPECT_EQ(names.customName(IoNames::inputMono, 1), "Guitar");
}

TEST(HardwareSetupWindowJack, TheThreeTabsShowTheJackDeviceAndApplyGoesThroughTheHost)
{
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
    MainWindowRig rig;
    auto& devices = rig.main->getDeviceManager();
    ASSERT_EQ(devices.getCurrentAudioDeviceType(), "JACK");
    ASSERT_NE(devices.getCurrentAudioDevice(), nullptr);
    const auto name = devices.getCurrentAudioDevice()->getName();
    ASSERT_EQ(rig.main->getHardwareSetup().deviceNames(), juce::StringArray{name});
    ASSERT_TRUE(waitForConnectedPorts(*rig.main));

    rig.main->showHardwareSetup();
    auto* window = rig.main->getHardwareWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    auto& tabs = window->getTabs();
    EXPECT_EQ(tabs.getTabNames(), (juce::StringArray{"Hardware", "Names", "MIDI"}));
    auto* midiTab = dynamic_cast<juce::Viewport*>(tabs.getTabContentComponent(2));
    ASSERT_NE(midiTab, nullptr);
    EXPECT_NE(dynamic_cast<MidiPanel*>(midiTab->getViewedComponent()), nullptr);
    auto* list = window->getDeviceList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getList().rows.size(), 1u);
    EXPECT_TRUE(list->getList().rows[0].ticked);
    EXPECT_TRUE(list->getList().rows[0].connected);
    EXPECT_EQ(list->summaryText(), "1 device:  2 inputs  /  2 outputs");
    auto* settings = window->getSettingsPanel();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getDeviceTitle(), name);
    EXPECT_EQ(settings->rateBox.getText(), "48000 Hz");
    EXPECT_EQ(settings->bufferBox.getText(), "256 samples");
    EXPECT_EQ(settings->inputsBox.getText(), "All  (2)");
    EXPECT_TRUE(settings->getRoundTripText().startsWith("Round trip about ")) << settings->getRoundTripText();

    const auto folder = juce::String("hardware-window/");
    pumpMessages(100);
    EXPECT_TRUE(saveArtefact(shot(tabs), folder + "hardware-tab").existsAsFile());
    EXPECT_TRUE(saveArtefact(shot(*settings), folder + "audio-settings-panel").existsAsFile());
    tabs.setCurrentTabIndex(1);
    pumpMessages(100);
    if (auto* names = dynamic_cast<IoNamesTabs*>(tabs.getCurrentContentComponent()))
    {
        auto* inputs = dynamic_cast<PortTable*>(names->getTabContentComponent(0));
        ASSERT_NE(inputs, nullptr);
        // Header, two mono ports and their pair.
        EXPECT_EQ(inputs->getRows().size(), 4u);
    }
    else
        ADD_FAILURE() << "the Names tab holds no port names";
    EXPECT_TRUE(saveArtefact(shot(tabs), folder + "names-tab").existsAsFile());
    tabs.setCurrentTabIndex(2);
    pumpMessages(100);
    EXPECT_TRUE(saveArtefact(shot(tabs), folder + "midi-tab").existsAsFile());

    // Showing it again keeps one window and returns to the first tab.
    rig.main->showHardwareSetup();
    EXPECT_EQ(rig.main->getHardwareWindow(), window);
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);

    // Apply of the set-up that runs already changes nothing: no change of project, no alert.
    const bool changedBefore = rig.main->hasProjectChanged();
    window->getDeviceList()->apply();
    pumpPostedMessages();
    EXPECT_EQ(rig.main->hasProjectChanged(), changedBefore);
    EXPECT_EQ(Alerts::count(), 0);
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
}

TEST(MidiRouterPorts, ASwitchedOffPortStaysOffWhenItComesBackUnderANewIdentifier)
{
    // Guards against a re-plugged MIDI controller coming back on: ALSA gives it a new client number.
    MidiRouter router;
    const juce::MidiDeviceInfo pad{"Launchpad Mini MIDI 1", "20-0"};
    const juce::MidiDeviceInfo replugged{"Launchpad Mini MIDI 1", "24-0"};
    const juce::MidiDeviceInfo keys{"Keystation 49 MIDI 1", "28-0"};
    router.setDisabled(pad, true);
    EXPECT_TRUE(router.isDisabled(pad));
    EXPECT_TRUE(router.isDisabled(replugged));
    EXPECT_FALSE(router.isDisabled(keys));
    // A set stored by an earlier version holds identifiers alone: they still count.
    router.disabledPorts() = {"28-0"};
    EXPECT_TRUE(router.isDisabled(keys));
    EXPECT_FALSE(router.isDisabled(replugged));
    router.disabledPorts() = {"20-0", "name:Launchpad Mini MIDI 1"};
    router.setDisabled(replugged, false);
    EXPECT_FALSE(router.isDisabled(replugged));
    EXPECT_EQ(router.disabledPorts(), std::set<juce::String>{"20-0"});
}

TEST(HardwareSetupJack, ARecalledSceneMatchesTheRunningServerAndMovesStripsSendsAndPortNames)
{
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
    MainWindowRig rig;
    auto* device = rig.main->getDeviceManager().getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    const auto name = device->getName();
    ASSERT_TRUE(waitForConnectedPorts(*rig.main));

    // A scene stored with another interface numbered before the server's client: the strip takes the
    // server's first input (3), its first output pair (2) and sends to that pair.
    auto* strip = rig.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    auto settings = strip->captureSettings();
    settings.inputId = IoRouting::inputMonoId(3);
    settings.outputId = IoRouting::outputPairId(2);
    settings.sendId[0] = IoRouting::sendIdForOutputPair(2);
    strip->applySettings(settings);
    auto state = rig.main->getMixerState(false);
    HardwareSetup stored;
    stored.devices = {{"Old Interface", 2, 2}, {name, 2, 2}};
    stored.master = "Old Interface";
    state.getDynamicObject()->setProperty("hardware", stored.toVar());
    state.getDynamicObject()->setProperty("ioNames", R"({"im:3":"Vocal","im:1":"Old mic","b:1":"Verb"})");
    rig.main->applyMixerState(state);
    pumpPostedMessages();

    EXPECT_EQ(rig.main->getHardwareSetup().deviceNames(), juce::StringArray{name})
        << "the running device is kept";
    const auto after = strip->captureSettings();
    EXPECT_EQ(after.inputId, IoRouting::inputMonoId(1));
    EXPECT_EQ(after.outputId, IoRouting::outputPairId(1));
    EXPECT_EQ(after.sendId[0], IoRouting::sendIdForOutputPair(1));
    auto& names = rig.main->getEngine().ioNames();
    EXPECT_EQ(names.portNames.count("im:2"), 0u) << "the missing interface's name is kept aside, not shown";
    EXPECT_EQ(names.customName(IoNames::inputMono, 1), "Vocal") << "the server's first input keeps its name";
    EXPECT_EQ(names.customName(IoNames::bus, 1), "Verb");
    ASSERT_NE(rig.main->getDeviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE(rig.main->getDeviceManager().getCurrentAudioDevice()->isPlaying());
}

TEST(MainComponentHardware, ASceneWhoseDeviceRefusesToOpenLeavesTheStripsInTheirStoredNumbering)
{
    // Guards against strips remapped toward a device that never ran after a refused recall.
    MainWindowRig rig;
    useFakeDevices(*rig.main);
    auto* strip = rig.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    auto settings = strip->captureSettings();
    settings.outputId = IoRouting::outputPairId(2);
    strip->applySettings(settings);
    auto state = rig.main->getMixerState(false);
    HardwareSetup stored;
    stored.devices = {{"Old Interface", 0, 2}, {"Broken", 0, 2}};
    stored.master = "Broken";
    state.getDynamicObject()->setProperty("hardware", stored.toVar());

    rig.main->hardwareControl().listPresentDevicesWith(
        [] {
            return std::vector<VellCables::Device>{{"Broken", 0, 2, {}, {"1", "2"}, {}}};
        });
    rig.main->applyMixerState(state);
    rig.main->hardwareControl().listPresentDevicesWith(nullptr);
    pumpPostedMessages();

    ASSERT_NE(rig.main->getDeviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(rig.main->getDeviceManager().getCurrentAudioDevice()->getName(), "Desk");
    EXPECT_EQ(rig.main->getHardwareSetup().deviceNames(), juce::StringArray{"Desk"});
    EXPECT_EQ(strip->captureSettings().outputId, IoRouting::outputPairId(2));
    EXPECT_TRUE(Alerts::waitForCount(1));
}
