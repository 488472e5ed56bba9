// The Hardware window's device list and Audio Settings panel on their own: rows, clicks, drags, Apply,
// and the boxes of a fake device.
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "setup/AudioSettingsPanel.h"
#include "setup/HardwareDeviceList.h"
#include "support/FakeAudioDeviceType.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"

namespace
{
using AudioHardware::Panel;
using AudioHardware::RowList;

HardwareDialogInfo infoOf(std::vector<HardwareSetup::Device> current, const juce::String& master,
                          std::vector<HardwareDialogInfo::Device> available)
{
    HardwareDialogInfo info;
    info.current.devices = std::move(current);
    info.current.master = master;
    info.available = std::move(available);
    return info;
}

juce::StringArray names(const RowList& list)
{
    juce::StringArray n;
    for (const auto& r : list.rows)
        n.add(r.name);
    return n;
}

void press(RowList& list, int x, int row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    list.mouseDown(mouseEventOn(list, {(float) x, (float) (40 * row + 20)}, mods));
}
} // namespace

TEST(AudioHardwarePanel, RowsAreTheSetUpThenThePresentDevicesAndMissingOnesStayTicked)
{
    Panel panel(
        infoOf({{"A", 2, 2}, {"B", 4, 4}}, "A", {{"A", 2, 2}, {"C", 8, 8}, {"Vell-Music", 2, 2, true}}), {});
    auto& list = panel.getList();
    EXPECT_EQ(names(list), (juce::StringArray{"A", "B", "C", "Vell-Music"}));
    EXPECT_TRUE(list.rows[0].ticked && list.rows[0].connected);
    EXPECT_TRUE(list.rows[1].ticked);
    EXPECT_FALSE(list.rows[1].connected);
    EXPECT_TRUE(list.rows[3].virtualCable);
    EXPECT_EQ(panel.summaryText(), "1 device:  2 inputs  /  2 outputs");
    EXPECT_EQ(panel.getHeight(), 190 + 40 * 4 + 4);

    // A missing device cannot be unticked nor made the clock master.
    panel.setSize(700, panel.getHeight());
    list.setSize(590, list.getHeight());
    list.toggleTick(1);
    EXPECT_TRUE(list.rows[1].ticked);
    list.makeClockMaster(1);
    EXPECT_EQ(list.clockMaster, "A");
}

TEST(AudioHardwarePanel, ApplyHandsTheTickedConnectedRowsInOrderWithTheirClockMaster)
{
    HardwareSetup handed;
    Panel panel(infoOf({}, {}, {{"B", 2, 2}, {"A", 2, 2}, {"C", 4, 4}}),
                [&](const HardwareSetup& s) { handed = s; });
    auto& list = panel.getList();
    list.setSize(590, list.getHeight());
    EXPECT_EQ(panel.summaryText(), "Choose at least one device");
    panel.apply();
    pumpPostedMessages();
    EXPECT_TRUE(handed.devices.empty()) << "nothing ticked: Apply does nothing";

    press(list, 50, 0); // tick B
    press(list, 50, 2); // tick C
    EXPECT_EQ(list.clockMaster, "B") << "the first ticked row becomes the clock";
    press(list, 590 - 60, 2); // C's clock
    EXPECT_EQ(list.clockMaster, "C");
    EXPECT_EQ(panel.summaryText(), "2 devices:  6 inputs  /  6 outputs   (clock: C)");
    panel.apply();
    pumpPostedMessages();
    EXPECT_EQ(handed.deviceNames(), (juce::StringArray{"B", "C"}));
    EXPECT_EQ(handed.master, "C");

    // Unticking the clock moves it to the first ticked row left; the last one empties it.
    press(list, 50, 2);
    EXPECT_EQ(list.clockMaster, "B");
    press(list, 50, 0);
    EXPECT_EQ(list.clockMaster, "");
}

TEST(AudioHardwarePanel, SelectionMovesAsABlockByButtonsAndByTheGrip)
{
    Panel panel(infoOf({}, {}, {{"A", 1, 1}, {"B", 1, 1}, {"C", 1, 1}, {"D", 1, 1}}), {});
    auto& list = panel.getList();
    list.setSize(590, list.getHeight());
    press(list, 200, 1);                                      // select B
    press(list, 200, 3, juce::ModifierKeys::commandModifier); // add D
    list.moveSelected(-1);
    EXPECT_EQ(names(list), (juce::StringArray{"B", "A", "D", "C"}));
    list.moveSelected(-1);
    EXPECT_EQ(names(list), (juce::StringArray{"B", "D", "A", "C"})) << "a selected row at the top stays";

    // Press and release on a selected row's grip gathers the selection there.
    list.moveSelected(1);
    list.moveSelected(1);
    EXPECT_EQ(names(list), (juce::StringArray{"A", "C", "B", "D"}));
    press(list, 10, 2);
    list.mouseUp(mouseEventOn(list, {10.0f, 100.0f}));
    EXPECT_EQ(names(list), (juce::StringArray{"A", "C", "B", "D"}));

    // A drag above the top drops the selection there.
    press(list, 10, 3);
    list.mouseDrag(mouseEventOn(list, {10.0f, -30.0f}));
    list.mouseUp(mouseEventOn(list, {10.0f, -30.0f}));
    EXPECT_EQ(names(list), (juce::StringArray{"B", "D", "A", "C"}));

    // Shift selects the range from the anchor.
    press(list, 200, 0);
    press(list, 200, 2, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE(list.rows[0].selected && list.rows[1].selected && list.rows[2].selected);
    EXPECT_FALSE(list.rows[3].selected);
}

TEST(AudioSettingsPanel, BoxesShowTheFakeDeviceAndAChannelChoiceReachesTheDevice)
{
    juce::AudioDeviceManager manager;
    FakeDeviceSetup desk{"Desk", 12, {44100.0, 48000.0}, 256};
    auto type = std::make_unique<FakeAudioDeviceType>(std::vector<FakeDeviceSetup>{desk});
    type->scanForDevices();
    manager.addAudioDeviceType(std::move(type));
    manager.setCurrentAudioDeviceType("Fake", true);
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = "Desk";
    setup.inputDeviceName = {};
    setup.sampleRate = 48000.0;
    setup.useDefaultOutputChannels = true;
    ASSERT_EQ(manager.setAudioDeviceSetup(setup, true), "");

    // The host's default Master output, which the panel shows and hands a choice to.
    int master = IoRouting::outputPairId(7);
    int masterChanges = 0;
    const IoNames names;
    SettingsPanel panel(
        manager, names, {}, [&] { return master; },
        [&](int chosen)
        {
            master = chosen;
            ++masterChanges;
        });
    panel.setSize(700, 380);
    EXPECT_EQ(panel.getDeviceTitle(), "Desk");
    EXPECT_EQ(panel.rateBox.getText(), "48000 Hz");
    EXPECT_EQ(panel.bufferBox.getText(), "256 samples");
    EXPECT_EQ(panel.outputsBox.getText(), "All  (12)");
    EXPECT_EQ(panel.outputsBox.getNumItems(), 4) << "All, First 2, First 4, First 8";
    EXPECT_EQ(panel.inputsBox.getText(), "All  (0)");
    // Six pairs and the stored pair 7, which stays chosen.
    ASSERT_EQ(panel.masterBox.getNumItems(), 7);
    EXPECT_EQ(panel.masterBox.getItemId(4), 4005);
    EXPECT_EQ(panel.masterBox.getSelectedId(), IoRouting::outputPairId(7));
    EXPECT_EQ(panel.getRoundTripText(),
              "Round trip about 10.7 ms  (2 x buffer + device latency of 0 samples)");

    panel.outputsBox.setSelectedId(4, juce::sendNotificationSync); // First 8
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getActiveOutputChannels().countNumberOfSetBits(), 8);
    EXPECT_FALSE(manager.getAudioDeviceSetup().useDefaultOutputChannels);
    EXPECT_EQ(panel.outputsBox.getText(), "First 8");
    EXPECT_EQ(panel.masterBox.getNumItems(), 5) << "four pairs and the stored pair 7";

    panel.rateBox.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ((int) manager.getCurrentAudioDevice()->getCurrentSampleRate(), 44100);
    EXPECT_EQ(panel.rateBox.getText(), "44100 Hz");

    panel.masterBox.setSelectedId(IoRouting::outputPairId(2), juce::sendNotificationSync);
    EXPECT_EQ(master, IoRouting::outputPairId(2));
    EXPECT_EQ(masterChanges, 1);
    manager.closeAudioDevice();
}
