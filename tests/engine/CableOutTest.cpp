/*
 * Drives CableOut without sound hardware, on fake devices that record what they are given and play
 * when a test pumps them. A test connects a Route to a device by name, writes interleaved stereo
 * into the route's FIFO, pumps the device, which mixes the FIFOs of its routes, and reads the
 * recording. Routes of one CableOut::Devices that name the same device share it, and the counts
 * kept by PumpedOutputDevice show when it is opened and closed.
 */
#include <gtest/gtest.h>

#include "engine/CableOut.h"
#include "support/AddressSpaceCap.h"
#include "support/FakeAudioDeviceType.h"
#include "support/LockCounter.h"
#include "support/MessagePump.h"
#include "support/SignalMeasure.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
class CableOutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PumpedOutputDevice::resetCounts();
        // Cable A lists 48000 second, High First not at all, and No Rates has an empty list, which
        // exercises the choice of rate. Busy is the device whose opening fails, and Huge Buffer
        // has 2^30 where the others have 256.
        const std::vector<FakeDeviceSetup> setups = {
            {"Cable A", 2, {44100.0, 48000.0}, 256},
            {"Cable B", 2, {44100.0}, 256},
            {"High First", 2, {96000.0, 44100.0}, 256},
            {"No Rates", 2, {}, 256},
            {"Mono Out", 1, {48000.0}, 256},
            {"Busy", 2, {48000.0}, 256, true},
            {"Huge Buffer", 2, {48000.0}, 1 << 30, false, 256},
        };
        // The factory is called after SetUp has returned, so it holds its own copy of the setups.
        devices.setDeviceTypeFactory([setups] { return std::make_unique<FakeAudioDeviceType>(setups); });
    }

    // Routes are given a pointer to this, so it must outlive them. As a fixture member it does:
    // the routes are locals of the test bodies and are destroyed first.
    CableOut::Devices devices;

    /** Fills a route's FIFO with frames of a constant pair. */
    static void writeConstant(CableOut::Route& route, float left, float right, int frames)
    {
        std::vector<float> samples;
        for (int i = 0; i < frames; ++i)
        {
            samples.push_back(left);
            samples.push_back(right);
        }
        route.fifo.write(samples.data(), frames, 2);
    }
};

TEST_F(CableOutTest, ListsTheNamesOfTheDeviceType)
{
    EXPECT_EQ(devices.listOutputDevices(), juce::StringArray({"Cable A", "Cable B", "High First", "No Rates",
                                                              "Mono Out", "Busy", "Huge Buffer"}));
}

TEST_F(CableOutTest, RoutesNamingOneDeviceShareItUntilTheLastLeaves)
{
    CableOut::Route first(&devices), second(&devices);
    ASSERT_TRUE(first.connect("Cable A"));
    ASSERT_TRUE(second.connect("Cable A"));
    EXPECT_EQ(first.getDevice(), second.getDevice());
    // numOpen counts the devices open now, timesOpened the opens since the reset: sharing shows as
    // 1 and 1, the later reconnection as 1 and 2.
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 1);
    EXPECT_EQ(PumpedOutputDevice::timesOpened("Cable A"), 1);
    EXPECT_TRUE(PumpedOutputDevice::findOpen("Cable A")->isPlaying());

    first.disconnect();
    EXPECT_FALSE(first.isConnected());
    EXPECT_TRUE(first.getDeviceName().isEmpty());
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 1) << "the second route keeps the device running";

    second.disconnect();
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 0) << "the last route to leave closes it";

    ASSERT_TRUE(first.connect("Cable A"));
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 1);
    EXPECT_EQ(PumpedOutputDevice::timesOpened("Cable A"), 2) << "connecting again opens it anew";
    EXPECT_EQ(first.getDeviceName(), "Cable A");

    // Moving to another name leaves the old device.
    ASSERT_TRUE(first.connect("Cable B"));
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 0);
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable B"), 1);
}

// Two engines side by side: each lists its own device type and opens a device of its own for a name, so
// that one leaving its device leaves the other's playing.
TEST_F(CableOutTest, TwoOwnersEachKeepTheirOwnDevices)
{
    CableOut::Devices others;
    const std::vector<FakeDeviceSetup> setups = {{"Cable A", 2, {48000.0}, 256},
                                                 {"Theirs", 2, {48000.0}, 256}};
    others.setDeviceTypeFactory([setups] { return std::make_unique<FakeAudioDeviceType>(setups); });
    EXPECT_EQ(others.listOutputDevices(), juce::StringArray({"Cable A", "Theirs"}));
    EXPECT_FALSE(devices.listOutputDevices().contains("Theirs"));

    CableOut::Route mine(&devices), theirs(&others);
    ASSERT_TRUE(mine.connect("Cable A"));
    ASSERT_TRUE(theirs.connect("Cable A"));
    EXPECT_NE(mine.getDevice(), theirs.getDevice());
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 2);

    theirs.disconnect();
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 1);
    EXPECT_TRUE(mine.takesAudio());

    EXPECT_FALSE(mine.connect("Theirs")) << "a device of the other owner's type only";
    EXPECT_TRUE(theirs.connect("Theirs"));

    CableOut::Route unowned;
    EXPECT_FALSE(unowned.connect("Cable A"));
    EXPECT_FALSE(unowned.getDeviceError().isEmpty());
}

TEST_F(CableOutTest, RouteDestroyedWhileConnectedLeavesTheDevice)
{
    auto route = std::make_unique<CableOut::Route>(&devices);
    ASSERT_TRUE(route->connect("Cable A"));
    // The second route keeps the device open once the first is gone; without it the device would
    // close, and the pump after the reset would have no device to run on.
    CableOut::Route other(&devices);
    ASSERT_TRUE(other.connect("Cable A"));
    writeConstant(*route, 0.5f, 0.5f, 4096);
    PumpedOutputDevice::findOpen("Cable A")->pump(4);

    route.reset();
    PumpedOutputDevice::findOpen("Cable A")->pump(4); // must not read the freed FIFO
    other.disconnect();
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 0);
}

// Guards against the device's mix taking a lock that connect and disconnect take on the message thread:
// while this thread connects, disconnects and destroys routes, a device thread mixes without one lock.
TEST_F(CableOutTest, MixTakesNoLockWhileTheMessageThreadChangesRoutes)
{
    CableOut::Route held(&devices);
    ASSERT_TRUE(held.connect("Cable A"));
    writeConstant(held, 0.01f, 0.0f, 8192);
    auto* shared = held.getDevice();

    std::atomic<bool> stop{false};
    std::atomic<int> mixes{0};
    // -1 stays if the thread never stores a result, so that cannot pass for a count of 0. locks
    // and loudest need not be atomic, as this thread reads them only after join.
    long locks = -1;
    float loudest = 0.0f;
    std::thread device(
        [&]
        {
            constexpr int frames = 256;
            std::vector<float> left(frames), right(frames);
            float* outputs[] = {left.data(), right.data()};
            // Starts after the vectors are allocated, so the mixing loop alone is counted.
            const LockCounter counter;
            while (!stop.load())
            {
                shared->audioDeviceIOCallbackWithContext(nullptr, 0, outputs, 2, frames, {});
                // The held route is filled once while the mixes run into the thousands, so its
                // sound ends early; the peak over all of them is what shows that it was read.
                for (float sample : left)
                    loudest = std::max(loudest, std::abs(sample));
                mixes.fetch_add(1);
            }
            locks = counter.count();
        });
    while (mixes.load() == 0)
        std::this_thread::yield();

    // The other 31 slots change hands all the time; a destroyed route must not be read afterwards.
    std::vector<std::unique_ptr<CableOut::Route>> routes(31);
    // Ends when both 40 rounds and 2000 mixes are done, so a slow device thread still gets plenty
    // of mixes against changing routes.
    for (int round = 0; round < 40 || mixes.load() < 2000; ++round)
    {
        for (auto& route : routes)
        {
            route = std::make_unique<CableOut::Route>(&devices);
            EXPECT_TRUE(route->connect("Cable A"));
        }
        // Every second route, 16 of the 31, leaves through disconnect, and the other 15 are
        // destroyed while connected, which covers both ways out of a slot.
        for (size_t i = 0; i < routes.size(); i += 2)
            routes[i]->disconnect();
        for (auto& route : routes)
            route.reset();
    }
    stop.store(true);
    device.join();

    EXPECT_GT(loudest, 0.005f) << "the mixes read the held route";
    EXPECT_EQ(locks, 0) << "in " << mixes.load() << " mixes";
    if (!LockCounter::available())
        GTEST_SKIP() << "lock counting is off in sanitizer builds (the routes' lifetimes were still checked)";
}

TEST_F(CableOutTest, DeviceOpensAt48kHzWhenOfferedElseAtItsFirstRate)
{
    struct Case
    {
        const char* name;
        double rate;
    };
    // Cable A offers 44100 first and still opens at 48000. High First has no 48000 and takes
    // 96000, the first in its list, not the nearer 44100. No Rates falls back to 48000. Each route
    // is destroyed at the end of its turn, which closes its device.
    for (const auto& c : {Case{"Cable A", 48000.0}, Case{"Cable B", 44100.0}, Case{"High First", 96000.0},
                          Case{"No Rates", 48000.0}, Case{"Mono Out", 48000.0}})
    {
        CableOut::Route route(&devices);
        ASSERT_TRUE(route.connect(c.name)) << c.name;
        EXPECT_EQ(PumpedOutputDevice::findOpen(c.name)->getCurrentSampleRate(), c.rate) << c.name;
        EXPECT_EQ(route.getDevice()->getRate(), c.rate) << c.name;
    }
}

TEST_F(CableOutTest, StreamIsResampledToTheDeviceRateAndClock)
{
    struct Case
    {
        const char* name;
        double deviceRate;
    };
    for (const auto& c : {Case{"Cable B", 44100.0}, Case{"High First", 96000.0}, Case{"Cable A", 48000.0}})
    {
        SCOPED_TRACE(c.name);
        CableOut::Route route(&devices);
        route.fifo.startStream(48000.0);
        ASSERT_TRUE(route.connect(c.name));
        auto* device = PumpedOutputDevice::findOpen(c.name);

        // The engine writes 10 ms blocks at 48 kHz; the device plays its 256-frame blocks in between.
        std::vector<float> block(480 * 2);
        double phase = 0.0, engineTime = 0.0, deviceTime = 0.0;
        // Two clocks advance in turn, the one behind moving first. At 44100 Hz a device block
        // lasts about 5.8 ms: the engine writes at 0, the device plays to 5.8 and then 11.6 ms,
        // and only then comes the write due at 10 ms.
        while (deviceTime < 4.0)
        {
            if (engineTime <= deviceTime)
            {
                for (size_t i = 0; i < 480; ++i)
                {
                    block[i * 2] = 0.5f * (float) std::sin(phase);
                    block[i * 2 + 1] = 0.25f * (float) std::sin(phase);
                    phase = std::fmod(phase + 6.283185307179586 * 1000.0 / 48000.0, 6.283185307179586);
                }
                route.fifo.write(block.data(), 480, 2);
                engineTime += 0.01;
            }
            else
            {
                device->pump(1);
                deviceTime += 256.0 / c.deviceRate;
            }
        }

        const auto left = device->recorded(0), right = device->recorded(1);
        // The first second is left out so that the stream can settle, and the remaining three or
        // so are measured. A sine of peak 0.5 has an RMS of about 0.354, and 0.05 dB allows it
        // roughly 0.6 % either way.
        const size_t from = (size_t) (1.0 * c.deviceRate);
        EXPECT_NEAR(SignalMeasure::frequency(left, from, left.size(), c.deviceRate), 1000.0, 1.0);
        EXPECT_NEAR(SignalMeasure::toDb(SignalMeasure::rms(left, from, left.size()) / (0.5 / std::sqrt(2.0))),
                    0.0, 0.05);
        EXPECT_NEAR(
            SignalMeasure::toDb(SignalMeasure::rms(right, from, right.size()) / (0.25 / std::sqrt(2.0))), 0.0,
            0.05);
    }
}

TEST_F(CableOutTest, DeviceChannelsTakeTheLeftAndRightStreams)
{
    struct Case
    {
        const char* name;
        std::vector<float> expected; // per device channel
    };
    // A mono device gets the left stream alone: 0.25, where the sum of both sides would be -0.25
    // and their mean -0.125.
    for (const auto& c : {Case{"Cable A", {0.25f, -0.5f}}, Case{"Mono Out", {0.25f}}})
    {
        CableOut::Route route(&devices);
        ASSERT_TRUE(route.connect(c.name));
        auto* device = PumpedOutputDevice::findOpen(c.name);
        ASSERT_EQ(device->numActiveOutputs(), (int) c.expected.size()) << c.name;

        writeConstant(route, 0.25f, -0.5f, 4096);
        device->pump(2);
        for (size_t ch = 0; ch < c.expected.size(); ++ch)
            EXPECT_NEAR(device->recorded((int) ch)[300], c.expected[ch], 1e-5f)
                << c.name << " channel " << ch;
    }
}

TEST_F(CableOutTest, RoutesOnOneDeviceAreSummedButA33rdIsNeverMixed)
{
    std::vector<std::unique_ptr<CableOut::Route>> routes;
    // connect returns true for the 33rd route as well, since it joins the open device; hasPlace
    // and takesAudio are what tell that it got no slot.
    for (int i = 0; i < 33; ++i)
    {
        routes.push_back(std::make_unique<CableOut::Route>(&devices));
        ASSERT_TRUE(routes.back()->connect("Cable A")) << "route " << i + 1 << " is accepted";
        writeConstant(*routes.back(), 0.01f, 0.0f, 8192);
    }
    EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 1);
    EXPECT_TRUE(routes.front()->takesAudio());
    EXPECT_FALSE(routes.back()->hasPlace());
    EXPECT_FALSE(routes.back()->takesAudio()) << "the 33rd says it is not heard";
    EXPECT_TRUE(routes.back()->getDeviceError().isNotEmpty());

    auto* device = PumpedOutputDevice::findOpen("Cable A");
    device->pump(2);
    // 32 routes at 0.01 add up to 0.32; a mixed 33rd would make it 0.33, far outside the
    // tolerance.
    EXPECT_NEAR(device->recorded(0)[300], 0.32f, 1e-4f);

    // A freed slot does not take in the route that was left out; it stays silent until it reconnects.
    routes.front()->disconnect();
    // Every route gets fresh frames, the disconnected one and the one without a slot too, so 0.31
    // shows that just the 31 routes holding a slot are heard.
    for (auto& route : routes)
        writeConstant(*route, 0.01f, 0.0f, 8192);
    device->clearRecording();
    device->pump(2);
    EXPECT_NEAR(device->recorded(0)[300], 0.31f, 1e-4f);
}

TEST_F(CableOutTest, ConnectRefusesUnlistedAndUnopenableDevices)
{
    struct Case
    {
        const char* name;
        bool result;
    };
    // An empty name asks for no device: connect returns true and leaves no error. Names match by
    // case, so "cable a" is not found, while Busy is listed but cannot be opened. In each case the
    // route has already left Cable A and does not return to it.
    for (const auto& c :
         {Case{"", true}, Case{"Nowhere", false}, Case{"cable a", false}, Case{"Busy", false}})
    {
        CableOut::Route route(&devices);
        ASSERT_TRUE(route.connect("Cable A"));
        EXPECT_EQ(route.connect(c.name), c.result) << c.name;
        EXPECT_FALSE(route.isConnected()) << c.name;
        EXPECT_TRUE(route.getDeviceName().isEmpty()) << c.name;
        EXPECT_EQ(route.getDeviceError().isNotEmpty(), !c.result) << c.name;
        EXPECT_EQ(PumpedOutputDevice::numOpen("Cable A"), 0) << "connecting leaves the old device first";

        // The producer may keep writing into a FIFO that nobody reads.
        writeConstant(route, 0.1f, 0.1f, 40000);
    }
    EXPECT_EQ(PumpedOutputDevice::numOpen("Busy"), 0);
}

// Guards against a route staying silent for good on a sound server's device that read back no output
// connected when it opened: the server had not yet shown the connections the device had just made.
TEST_F(CableOutTest, ADeviceThatFindsNoOutputConnectedIsOpenedAgainUntilItDoes)
{
    struct Case
    {
        const char* name;
        int unconnectedOpens;
    };
    const Case cases[] = {{"Late Graph", 1}, {"Later Graph", 3}};
    std::vector<FakeDeviceSetup> setups;
    for (const auto& c : cases)
    {
        FakeDeviceSetup setup;
        setup.name = c.name;
        setup.rates = {48000.0};
        setup.unconnectedOpens = c.unconnectedOpens;
        setups.push_back(setup);
    }
    devices.setDeviceTypeFactory([setups] { return std::make_unique<FakeAudioDeviceType>(setups); });

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CableOut::Route route(&devices);
        ASSERT_TRUE(route.connect(c.name));
        ASSERT_EQ(PumpedOutputDevice::findOpen(c.name)->numActiveOutputs(), 0);
        // Until then nothing is heard, and the editor must not say it sends.
        EXPECT_FALSE(route.takesAudio());
        EXPECT_TRUE(route.getDeviceError().contains("no output connected")) << route.getDeviceError();
        // The reopening needs the message loop, so nothing changes until messages are pumped. The
        // device is looked up anew on each pass, because a reopening replaces it and a kept
        // pointer would dangle.
        ASSERT_TRUE(pumpMessagesUntil(
            [&]
            {
                auto* device = PumpedOutputDevice::findOpen(c.name);
                return device != nullptr && device->numActiveOutputs() == 2;
            },
            60000))
            << "opened " << PumpedOutputDevice::timesOpened(c.name) << " times";
        // Each fruitless open is followed by one more: Later Graph finds no output 3 times and
        // stays open at the 4th.
        EXPECT_EQ(PumpedOutputDevice::timesOpened(c.name), c.unconnectedOpens + 1);
        EXPECT_EQ(PumpedOutputDevice::numOpen(c.name), 1)
            << "the device that found nothing connected is closed";

        auto* device = PumpedOutputDevice::findOpen(c.name);
        writeConstant(route, 0.25f, -0.5f, 4096);
        device->pump(2);
        EXPECT_NEAR(device->recorded(0)[300], 0.25f, 1e-5f);
        EXPECT_NEAR(device->recorded(1)[300], -0.5f, 1e-5f);
        EXPECT_TRUE(route.takesAudio());
        EXPECT_TRUE(route.getDeviceError().isEmpty()) << route.getDeviceError();
    }
}

TEST_F(CableOutTest, ScratchThatCannotBeAllocatedAtDeviceStartLeavesTheDeviceSilentAndReported)
{
    // Guards against the failed allocation being thrown into the device's thread.
    if (!AddressSpaceCap::available())
        GTEST_SKIP() << "a failed allocation ends the process in sanitizer builds";
    CableOut::Route route(&devices);
    {
        // 2^30 floats take 4 GiB for a single channel, so the allocation cannot succeed under a
        // cap of 512 MiB. The cap ends with this block, before the rest of the test allocates.
        const AddressSpaceCap cap(512u << 20);
        bool connected = false;
        EXPECT_NO_THROW(connected = route.connect("Huge Buffer"));
        EXPECT_TRUE(connected);
    }
    ASSERT_TRUE(route.isConnected());
    EXPECT_TRUE(route.getDeviceError().contains("memory")) << route.getDeviceError();

    auto* device = PumpedOutputDevice::findOpen("Huge Buffer");
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isPlaying());
    // With sound waiting in the FIFO, exact zeros in the recording come from the device's missing
    // buffers and not from an empty route.
    writeConstant(route, 0.5f, 0.5f, 8192);
    device->pump(8);
    EXPECT_EQ(SignalMeasure::rms(device->recorded(0), 0, device->recorded(0).size()), 0.0)
        << "without its buffers the device plays silence";
}
} // namespace
