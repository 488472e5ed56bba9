// The device changes on a device manager with fake devices (one of which refuses to open) and on a real
// JACK server on its dummy driver.
#include <gtest/gtest.h>

#include "engine/AudioDeviceControl.h"
#include "engine/VellCables.h"
#include "support/FakeAudioDeviceType.h"
#include "support/JackTestServer.h"

namespace
{
// Owns a real juce::AudioDeviceManager that runs on three fake output devices, so a test can
// switch devices without sound hardware. It starts with one of them open, which gives the refusal
// tests a running device to lose.
struct FakeManager
{
    explicit FakeManager(const juce::String& opened = "Desk")
    {
        FakeDeviceSetup desk{"Desk", 2, {44100.0, 48000.0}, 256};
        FakeDeviceSetup broken{"Broken", 2, {48000.0}, 256, true};
        FakeDeviceSetup stage{"Stage", 4, {48000.0}, 128};
        // The manager takes ownership of the type here, and this has to come before the type is
        // selected by name below.
        manager.addAudioDeviceType(
            std::make_unique<FakeAudioDeviceType>(std::vector<FakeDeviceSetup>{desk, broken, stage}));
        manager.setCurrentAudioDeviceType("Fake", true);
        // Starts from the manager's own setup so that just the two device names change. The empty
        // input name opens the device for output alone, which is why a listing later reports 0
        // inputs.
        auto setup = manager.getAudioDeviceSetup();
        setup.outputDeviceName = opened;
        setup.inputDeviceName = {};
        manager.setAudioDeviceSetup(setup, true);
    }
    ~FakeManager() { manager.closeAudioDevice(); }
    juce::AudioDeviceManager manager;
};

// Builds a setup of a single device that is also its own master. The name must match an entry of
// the list later handed to openSetup.
HardwareSetup one(const juce::String& name, int ins, int outs)
{
    HardwareSetup s;
    s.devices = {{name, ins, outs}};
    s.master = name;
    return s;
}
} // namespace

TEST(AudioDeviceControl, ARefusedDeviceLeavesThePreviousOneRunningAndSaysWhy)
{
    // Guards against a failed switch leaving the mixer without any device (silent) and reported as done.
    FakeManager fake;
    ASSERT_NE(fake.manager.getCurrentAudioDevice(), nullptr);
    ASSERT_EQ(fake.manager.getCurrentAudioDevice()->getName(), "Desk");

    // openSetup returns an empty string on success and the reason otherwise, so the text and the
    // device still open are checked separately.
    const auto error = AudioDeviceControl::openSetup(fake.manager, one("Broken", 0, 2),
                                                     AudioDeviceControl::presentDevices(fake.manager), {});
    EXPECT_TRUE(error.contains("in use")) << error;
    ASSERT_NE(fake.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(fake.manager.getCurrentAudioDevice()->getName(), "Desk");
    EXPECT_TRUE(fake.manager.getCurrentAudioDevice()->isOpen());
}

TEST(AudioDeviceControl, ASetUpOfSeveralDevicesIsRefusedWithoutClosingTheOpenOne)
{
    FakeManager fake;
    HardwareSetup two = one("Desk", 0, 2);
    // The second device makes this a combination. The exact message expected below differs from
    // the "in use" text that opening "Broken" gives, so the refusal comes from the number of
    // devices and not from a failed open.
    two.devices.push_back({"Broken", 0, 2});
    EXPECT_EQ(AudioDeviceControl::openSetup(fake.manager, two,
                                            AudioDeviceControl::presentDevices(fake.manager), {}),
              "Not available on this platform.");
    ASSERT_NE(fake.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(fake.manager.getCurrentAudioDevice()->getName(), "Desk");
}

TEST(AudioDeviceControl, EachDeviceManagerListsItsOwnOpenDeviceWithItsActiveChannels)
{
    // Guards against one list of present devices for the whole program, answered by whichever mixer
    // filled it last.
    FakeManager desk, stage("Stage");
    auto* stageDevice = stage.manager.getCurrentAudioDevice();
    ASSERT_NE(stageDevice, nullptr);
    ASSERT_EQ(stageDevice->getName(), "Stage");

    const auto listed = AudioDeviceControl::presentDevices(stage.manager);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().name, "Stage");
    // Compared with the device's own active channels instead of a fixed 4, so the check holds for
    // whichever outputs the manager switched on.
    EXPECT_EQ(listed.front().numOutputs, stageDevice->getActiveOutputChannels().countNumberOfSetBits());
    EXPECT_EQ(listed.front().outputNames.size(), listed.front().numOutputs);
    EXPECT_EQ(listed.front().outputNames[0], stageDevice->getOutputChannelNames()[0]);
    EXPECT_EQ(listed.front().numInputs, 0);
    EXPECT_TRUE(listed.front().displayName.isEmpty());

    const auto deskListed = AudioDeviceControl::presentDevices(desk.manager);
    ASSERT_EQ(deskListed.size(), 1u);
    EXPECT_EQ(deskListed.front().name, "Desk");

    // Closing one manager's device empties that manager's list and leaves the other's at one
    // entry.
    desk.manager.closeAudioDevice();
    EXPECT_TRUE(AudioDeviceControl::presentDevices(desk.manager).empty());
    EXPECT_EQ(AudioDeviceControl::presentDevices(stage.manager).size(), 1u);
}

TEST(AudioDeviceControl, ASetUpOpensByTheDisplayNameOfTheListItIsHanded)
{
    FakeManager fake;
    // No fake device is called "hw:5", so the open can succeed only if the setup's name is looked
    // up in this list and the entry's display name "Stage" is what gets opened.
    const std::vector<VellCables::Device> shownAsStage{{"hw:5", 0, 4, {}, {}, "Stage"}};
    EXPECT_EQ(AudioDeviceControl::openSetup(fake.manager, one("hw:5", 0, 4), shownAsStage, {}), "");
    ASSERT_NE(fake.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(fake.manager.getCurrentAudioDevice()->getName(), "Stage");

    // Two present devices shown under one name would need combining: refused, the open one kept.
    const std::vector<VellCables::Device> twins{{"hw:5", 0, 2, {}, {}, "Desk"},
                                                {"hw:6", 0, 2, {}, {}, "Desk"}};
    EXPECT_EQ(AudioDeviceControl::refusalOf(one("hw:5", 0, 2), twins, {}), "Not available on this platform.");
    EXPECT_EQ(AudioDeviceControl::openSetup(fake.manager, one("hw:5", 0, 2), twins, {}),
              "Not available on this platform.");
    // The same setup passes once the second twin is gone, which pins the refusal on the shared
    // display name.
    EXPECT_EQ(AudioDeviceControl::refusalOf(one("hw:5", 0, 2), {twins.front()}, {}), "");
    // The brackets show that a refusal text goes through the EngineText it is given; an empty one
    // leaves the English as it is.
    const EngineText bracketing([](const juce::String& english) { return "[" + english + "]"; });
    EXPECT_EQ(AudioDeviceControl::refusalOf(HardwareSetup{}, twins, bracketing), "[No device chosen.]");
    ASSERT_NE(fake.manager.getCurrentAudioDevice(), nullptr);
    // "Stage" is still open from the first openSetup, although the refused setup would have led to
    // "Desk".
    EXPECT_EQ(fake.manager.getCurrentAudioDevice()->getName(), "Stage");
}

TEST(AudioDeviceControl, ATextTableOfRatesBuffersAndRoundTrips)
{
    struct Rate
    {
        double hz;
        const char* text;
    } rates[] = {{44100, "44.1"},   {48000, "48"},     {22050, "22.05"}, {88200, "88.2"},  {96000, "96"},
                 {176400, "176.4"}, {192000, "192.0"}, {8000, "8"},      {11025, "11.025"}};
    for (const auto& r : rates)
        EXPECT_EQ(AudioDeviceControl::kiloHertzText(r.hz), juce::String(r.text)) << r.hz;

    // 96 is dropped while 480, no power of two either, stays because it is the size passed as the
    // second argument.
    EXPECT_EQ(AudioDeviceControl::offeredBufferSizes({64, 96, 128, 256, 480, 512, 1024, 2048}, 480),
              (std::vector<int>{64, 128, 256, 480, 512, 1024}));
    // Being passed as the second argument does not lift the upper limit: 2048 is left out here
    // too.
    EXPECT_EQ(AudioDeviceControl::offeredBufferSizes({256, 512, 1024, 2048, 4096}, 2048),
              (std::vector<int>{256, 512, 1024}));

    // Two buffers count towards the round trip: 2 * 256 / 48000 s is 10.67 ms.
    EXPECT_EQ(juce::String(AudioDeviceControl::roundTripMs(0, 0, 256, 48000.0), 1), "10.7");
    // The two latencies are added in samples: (40 + 38 + 512) / 48000 s is 12.29 ms.
    EXPECT_EQ(juce::String(AudioDeviceControl::roundTripMs(40, 38, 256, 48000.0), 1), "12.3");
    // A rate of 0, as without a running device, gives 0 instead of a division by zero.
    EXPECT_EQ(juce::String(AudioDeviceControl::roundTripMs(10, 10, 256, 0.0), 1), "0.0");
}

TEST(AudioDeviceControlJack, BufferAndRateChangesReachTheRunningServerClient)
{
    // Declared before the manager so that it is destroyed after it, and the client never outlives
    // its server.
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
    juce::AudioDeviceManager manager;
    manager.setCurrentAudioDeviceType("JACK", true);
    ASSERT_TRUE(manager.initialise(2, 2, nullptr, true).isEmpty());
    auto* device = manager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ((int) device->getCurrentSampleRate(), JackTestServer::rate);

    // A JACK client cannot choose the server's rate: the refusal leaves the client running.
    auto wanted = manager.getAudioDeviceSetup();
    wanted.sampleRate = 44100.0;
    const auto error = AudioDeviceControl::applyOrRestore(manager, wanted, {});
    // The device is fetched again because the attempt may have closed and recreated it, which
    // would leave the earlier pointer dangling.
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE(manager.getCurrentAudioDevice()->isPlaying());
    EXPECT_EQ((int) manager.getCurrentAudioDevice()->getCurrentSampleRate(), JackTestServer::rate) << error;

    // A device of this name that does not exist: refused, the JACK client still runs.
    EXPECT_TRUE(AudioDeviceControl::openSetup(manager, one("No such server", 2, 2), {}, {}).isNotEmpty());
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE(manager.getCurrentAudioDevice()->isPlaying());
    manager.closeAudioDevice();
}
