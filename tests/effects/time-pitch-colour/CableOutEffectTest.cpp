#include <gtest/gtest.h>

#include "effects/time-pitch-colour/CableOutEffect.h"
#include "engine/CableOut.h"
#include "platform/SharedOutputDevices.h"
#include "support/AllocationCounter.h"
#include "support/EffectBlocks.h"
#include "support/EngineRig.h"
#include "support/FakeAudioDeviceType.h"
#include "support/JackToneProbe.h"
#include "support/MessagePump.h"
#include "support/Signals.h"
#include "support/TestJamRoom.h"
#include "support/ToneMeasure.h"

#include <atomic>
#include <limits>
#include <thread>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;

/** Fake shared outputs for the router, in place of the system's while the fixture lives. */
class CableOutEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PumpedOutputDevice::resetCounts();
        const std::vector<FakeDeviceSetup> setups = {
            {"Cable A", 2, {48000.0}, 256},
            {"Cable B", 2, {48000.0}, 256},
            {"Cable C", 2, {48000.0}, 256},
            {"Busy", 2, {48000.0}, 256, true},
        };
        cables.setDeviceTypeFactory([setups] { return std::make_unique<FakeAudioDeviceType>(setups); });
    }

    CableOut::Devices cables;
};

/** An engine with one audio channel on input pair 1 that feeds the master (device outputs 1 and 2) and
    the jam-room send, the router on its first insert slot. Engine blocks and device callbacks take turns,
    so the devices read the router's streams as they would in real time. */
struct RouterRig
{
    explicit RouterRig(CableOut::Devices& cables)
    {
        fx.useDevices(&cables);
        fx.prepare(rate, block);
        // As a strip hands its engine's private-room flag to an Output Router it puts on a slot.
        fx.followPrivateRoom(&rig.engine.jamBridge().privateRoom);
        auto& master = rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        (void) master;
        auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::masterId(1));
        channel.setExtraOutputId(0, IoRouting::jamSendId);
        channel.setInsert(0, &fx);
        rig.order();
    }
    ~RouterRig()
    {
        for (auto& c : rig.owned)
            c->setInsert(0, nullptr);
    }

    /** Plays the signal on both sides of input pair 1; the main output's left side is kept. */
    void play(const std::vector<float>& signal)
    {
        for (size_t at = 0; at < signal.size(); at += 2 * block)
        {
            for (int half = 0; half < 2; ++half)
            {
                const int offset = (int) at + half * block;
                rig.runBlock(block, {signal, signal}, offset, &out);
            }
            for (const char* name : {"Cable A", "Cable B", "Cable C"})
                if (auto* device = PumpedOutputDevice::findOpen(name))
                    device->pump(1);
        }
    }

    static std::vector<float> heard(const char* device, int channel = 0)
    {
        auto* d = PumpedOutputDevice::findOpen(device);
        return d != nullptr ? d->recorded(channel) : std::vector<float>();
    }

    // The effect outlives the engine that plays it; the room goes before the engine's bridge.
    CableOutEffect fx;
    EngineRig rig{block, rate, 2, 2};
    TestJamRoom room{rig.engine.jamBridge()};
    std::vector<std::vector<float>> out;
};

double levelDb(const std::vector<float>& x, double frequency, int from, int length)
{
    return Signals::db(Signals::amplitudeAt(x, frequency, rate, from, length));
}
} // namespace

TEST_F(CableOutEffectTest, EachOutputReachesItsDeviceWithItsGainWhileTheChannelPlaysOn)
{
    RouterRig r{cables};
    r.fx.setParam(CableOutEffect::gainIndex(0), -6.0f);
    r.fx.setParam(CableOutEffect::gainIndex(1), 3.0f);
    r.fx.setParam(CableOutEffect::gainIndex(3), -60.0f);
    r.fx.reset();
    ASSERT_TRUE(r.fx.setDeviceName(0, "Cable A"));
    ASSERT_TRUE(r.fx.setDeviceName(1, "Cable B"));
    ASSERT_TRUE(r.fx.setDeviceName(3, "Cable C"));
    EXPECT_TRUE(r.fx.isConnected(0));
    EXPECT_TRUE(r.fx.isConnected(3));

    r.play(Signals::sine(1000.0, rate, 48000, 0.25f));
    const double in = Signals::db(0.25);
    EXPECT_NEAR(levelDb(RouterRig::heard("Cable A"), 1000, 24000, 12000) - in, -6.0, 0.1);
    EXPECT_NEAR(levelDb(RouterRig::heard("Cable A", 1), 1000, 24000, 12000) - in, -6.0, 0.1);
    EXPECT_NEAR(levelDb(RouterRig::heard("Cable B"), 1000, 24000, 12000) - in, 3.0, 0.1);
    EXPECT_EQ(Signals::peak(RouterRig::heard("Cable C"), 0, 40000), 0.0f) << "-60 dB sends silence";
    // "Pass through": the channel itself reaches the master output and the jam-room send untouched.
    EXPECT_NEAR(levelDb(r.out[0], 1000, 24000, 12000) - in, 0.0, 0.05);
    ASSERT_GE(r.room.pushedFrames, 36000);
    EXPECT_NEAR(levelDb(r.room.pushedLeft, 1000, 24000, 12000) - in, 0.0, 0.05);
}

TEST_F(CableOutEffectTest, DelayedOutputsArriveLaterByTheirDelay)
{
    RouterRig r{cables};
    r.fx.setParam(CableOutEffect::delayIndex(0), 0.0f);
    r.fx.setParam(CableOutEffect::delayIndex(1), 10.0f);
    r.fx.setParam(CableOutEffect::delayIndex(2), 250.5f);
    r.fx.prepare(rate, block);
    ASSERT_TRUE(r.fx.setDeviceName(0, "Cable A"));
    ASSERT_TRUE(r.fx.setDeviceName(1, "Cable B"));
    ASSERT_TRUE(r.fx.setDeviceName(2, "Cable C"));
    r.play(Signals::impulse(24000, 8000, 0.5f));
    // The devices prime alike, so the undelayed output is the reference.
    const int a = Signals::firstAbove(RouterRig::heard("Cable A"), 0.1f);
    ASSERT_GT(a, 0);
    EXPECT_EQ(Signals::firstAbove(RouterRig::heard("Cable B"), 0.1f) - a, 480);
    EXPECT_EQ(Signals::firstAbove(RouterRig::heard("Cable C"), 0.1f) - a, 12024);
    EXPECT_EQ(Signals::firstAbove(r.out[0], 0.1f), 8000) << "the channel itself is never delayed";
}

TEST_F(CableOutEffectTest, ADelayChangeCrossfadesAndNeverJumps)
{
    struct Step
    {
        int atBlock;
        float delayMs;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
    };
    // Delays that are no whole number of the tone's 10 ms periods.
    const Case cases[] = {{"0 to 7 ms", {{40, 7}}},
                          {"7 ms back to 0", {{40, 7}, {100, 0}}},
                          {"moved again during the crossfade", {{40, 7}, {43, 23}}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CableOutEffect fx;
        fx.useDevices(&cables);
        fx.prepare(rate, block);
        ASSERT_TRUE(fx.setDeviceName(0, "Cable A"));
        auto* device = PumpedOutputDevice::findOpen("Cable A");
        const auto tone = Signals::sine(100.0, rate, 200 * block, 0.5f);
        std::vector<float> left(block), right(block);
        for (int b = 0; b < 200; ++b)
        {
            for (const auto& step : c.steps)
                if (step.atBlock == b)
                    fx.setParam(CableOutEffect::delayIndex(0), step.delayMs);
            std::copy(tone.begin() + b * block, tone.begin() + (b + 1) * block, left.begin());
            right = left;
            fx.process(left.data(), right.data(), block);
            if (b % 2 == 1)
                device->pump(1);
        }
        const auto heard = device->recorded(0);
        ASSERT_GT(Signals::peak(heard, 4000, 8000), 0.4f);
        // A 100 Hz tone at 0.5 moves at most 0.0066 a sample; a jump between delays would be far more.
        float steepest = 0.0f;
        for (size_t i = 1; i < heard.size(); ++i)
            steepest = std::max(steepest, std::abs(heard[i] - heard[i - 1]));
        EXPECT_LT(steepest, 0.01f);
    }
}

TEST_F(CableOutEffectTest, SendOnlySilencesTheChannelAndAPrivateRoomSilencesTheDevices)
{
    RouterRig r{cables};
    ASSERT_TRUE(r.fx.setDeviceName(0, "Cable A"));
    const auto tone = Signals::sine(1000.0, rate, 24000, 0.25f);

    r.fx.setParam(CableOutEffect::mode, 1.0f);
    r.play(tone);
    EXPECT_NEAR(levelDb(RouterRig::heard("Cable A"), 1000, 12000, 9600), Signals::db(0.25), 0.1);
    // After the engine's 256-sample fade onto a newly inserted effect, the channel is silent everywhere.
    EXPECT_EQ(Signals::peak(r.out[0], 256, 24000 - 256), 0.0f);
    EXPECT_EQ(Signals::peak(r.room.pushedLeft, 256, 24000 - 256), 0.0f);
    EXPECT_GT(Signals::peak(r.room.pushedLeft, 0, 256), 0.0f) << "the jam-room send was pushed";

    r.fx.setParam(CableOutEffect::mode, 0.0f);
    PumpedOutputDevice::findOpen("Cable A")->clearRecording();
    {
        const SwitchScope<bool> privateRoom(r.rig.engine.jamBridge().privateRoom, true);
        r.play(tone);
    }
    EXPECT_EQ(Signals::peak(RouterRig::heard("Cable A"), 2400, 20000), 0.0f);
    EXPECT_NEAR(levelDb(r.out[0], 1000, 24000 + 12000, 9600), Signals::db(0.25), 0.05);
}

TEST_F(CableOutEffectTest, SendingIsReportedOnlyWhileTheDeviceTakesTheStream)
{
    CableOutEffect fx;
    fx.useDevices(&cables);
    fx.prepare(rate, block);
    ASSERT_TRUE(fx.setDeviceName(2, "Cable A"));
    EXPECT_TRUE(fx.isConnected(2));
    EXPECT_TRUE(fx.route(2).getDeviceError().isEmpty());

    // The device stops: no longer reported as sending; choosing it again (Refresh) opens it anew.
    PumpedOutputDevice::findOpen("Cable A")->stop();
    EXPECT_FALSE(fx.isConnected(2));
    EXPECT_TRUE(fx.route(2).getDeviceError().contains("stopped")) << fx.route(2).getDeviceError();
    EXPECT_TRUE(fx.setDeviceName(2, "Cable A"));
    EXPECT_TRUE(fx.isConnected(2));
    EXPECT_EQ(PumpedOutputDevice::timesOpened("Cable A"), 2);

    // A device that will not open: the name stays, for a later try.
    EXPECT_FALSE(fx.setDeviceName(1, "Busy"));
    EXPECT_FALSE(fx.isConnected(1));
    EXPECT_EQ(fx.deviceName(1), "Busy");
    EXPECT_TRUE(fx.route(1).getDeviceError().isNotEmpty());

    // Every place of the device taken: connected, but says it is not heard.
    std::vector<std::unique_ptr<CableOut::Route>> others;
    for (int i = 0; i < CableOut::SharedDevice::maxUsers - 1; ++i)
    {
        others.push_back(std::make_unique<CableOut::Route>(&cables));
        ASSERT_TRUE(others.back()->connect("Cable A"));
    }
    EXPECT_TRUE(fx.setDeviceName(0, "Cable A"));
    EXPECT_FALSE(fx.isConnected(0));
    EXPECT_TRUE(fx.route(0).getDeviceError().contains("not heard")) << fx.route(0).getDeviceError();
    EXPECT_TRUE(fx.isConnected(2)) << "the routes that have a place still send";

    // Out-of-range output numbers name the first and the last output.
    EXPECT_EQ(fx.deviceName(-3), fx.deviceName(0));
    EXPECT_EQ(&fx.route(9), &fx.route(3));
}

TEST_F(CableOutEffectTest, DeviceNamesTravelInTheExtraStateAndReconnectOnRestore)
{
    struct Case
    {
        juce::String name, stored;
    };
    const juce::String hundred = juce::String::repeatedString("x", 100);
    const juce::String wide =
        juce::String::repeatedString(juce::CharPointer_UTF8("\xc3\xa9"), 50); // 100 bytes
    const Case cases[] = {
        {"Cable B", "Cable B"}, {hundred, hundred.substring(0, 95)}, {wide, wide.substring(0, 47)}, {"", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CableOutEffect source;
        source.useDevices(&cables);
        source.setDeviceName(1, c.name);
        CableOutEffect restored;
        restored.useDevices(&cables);
        restored.setDeviceName(1, "Cable A");
        for (int i = 0; i < source.extraStateSize(); ++i)
            restored.setExtraState(i, source.getExtraState(i));
        EXPECT_EQ(restored.deviceName(1), c.stored);
        EXPECT_EQ(restored.isConnected(1), c.name == "Cable B");
        EXPECT_EQ(restored.deviceName(0), "");
    }

    // Until the last value of a name arrives the output keeps its device.
    CableOutEffect source, restored;
    source.useDevices(&cables);
    restored.useDevices(&cables);
    source.setDeviceName(3, "Cable C");
    restored.setDeviceName(3, "Cable A");
    for (int i = 48; i < 63; ++i)
        restored.setExtraState(i, source.getExtraState(i));
    EXPECT_EQ(restored.deviceName(3), "Cable A");
    EXPECT_TRUE(restored.isConnected(3));
    restored.setExtraState(63, source.getExtraState(63));
    EXPECT_EQ(restored.deviceName(3), "Cable C");
    EXPECT_TRUE(restored.isConnected(3));
    // Broken stored values and indices outside the state change nothing.
    restored.setExtraState(-1, 5.0);
    restored.setExtraState(64, 5.0);
    EXPECT_EQ(restored.deviceName(3), "Cable C");
}

// A restored router may get its names before its strip hands it the engine's devices: they connect then.
TEST_F(CableOutEffectTest, StoredNamesConnectOnceTheDevicesAreHandedIn)
{
    CableOutEffect source;
    source.useDevices(&cables);
    ASSERT_TRUE(source.setDeviceName(2, "Cable B"));
    CableOutEffect restored;
    for (int i = 0; i < source.extraStateSize(); ++i)
        restored.setExtraState(i, source.getExtraState(i));
    EXPECT_EQ(restored.deviceName(2), "Cable B");
    EXPECT_FALSE(restored.isConnected(2)) << "no devices to connect among yet";

    restored.useDevices(&cables);
    EXPECT_TRUE(restored.isConnected(2));
    EXPECT_EQ(restored.route(2).getDevice(), source.route(2).getDevice());
    EXPECT_FALSE(restored.route(0).isConnected());

    restored.useDevices(nullptr);
    EXPECT_FALSE(restored.route(2).isConnected());
    EXPECT_EQ(restored.deviceName(2), "Cable B") << "the name stays for the next devices";
}

// Guards against a stored name of bytes that are no UTF-8 becoming a string that is read past its end.
TEST_F(CableOutEffectTest, AStoredNameThatIsNoUtf8ReadsAsOneCharacterPerByte)
{
    CableOutEffect restored;
    restored.useDevices(&cables);
    restored.setDeviceName(0, "Cable A");
    // Output 0's name in its sixteen values, six bytes each, low byte first: 0xe9 0x41, then nothing.
    restored.setExtraState(0, (double) (0xe9 + 0x41 * 256));
    for (int i = 1; i < 16; ++i)
        restored.setExtraState(i, 0.0);
    const auto name = restored.deviceName(0);
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(name.toRawUTF8(), (int) name.getNumBytesAsUTF8()));
    EXPECT_EQ(name, juce::String::charToString((juce::juce_wchar) 0xe9) + "A");
}

TEST_F(CableOutEffectTest, ProcessAllocatesNothingAndBrokenInputNeverReachesADevice)
{
    RouterRig r{cables};
    ASSERT_TRUE(r.fx.setDeviceName(0, "Cable A"));
    ASSERT_TRUE(r.fx.setDeviceName(1, "Cable B"));
    r.fx.setParam(CableOutEffect::delayIndex(1), 5.0f);
    std::vector<float> left = Signals::noise(4096, 0.5f), right = left;
    left[100] = std::numeric_limits<float>::quiet_NaN();
    right[900] = std::numeric_limits<float>::infinity();
    {
        const AllocationCounter allocations;
        for (int i = 0; i < 4096; i += 512)
        {
            r.fx.process(left.data() + i, right.data() + i, 512);
            r.fx.setParam(CableOutEffect::delayIndex(1), 5.0f + (float) i / 100.0f);
        }
        if (AllocationCounter::available())
            EXPECT_EQ(allocations.count(), 0);
    }
    r.play(Signals::noise(24000, 0.5f));
    for (const char* device : {"Cable A", "Cable B"})
    {
        EXPECT_TRUE(Signals::allFinite(RouterRig::heard(device))) << device;
        EXPECT_GT(Signals::rms(RouterRig::heard(device), 12000, 9600), 0.05) << device;
    }
}

namespace
{
/** A device of the system's shared outputs that runs the engine's side just before each of its own
    blocks, on its own thread: the router is fed at the device's pace whatever else the machine does.
    An engine on a thread of its own falls behind the device on a loaded machine for longer than the
    route buffers, and the device then plays the silence it is made to play when its stream runs dry. */
class EnginePacedDevice : public juce::AudioIODevice, private juce::AudioIODeviceCallback
{
public:
    EnginePacedDevice(std::unique_ptr<juce::AudioIODevice> inner, std::function<void(int)> engine)
        : juce::AudioIODevice(inner->getName(), inner->getTypeName()), inner(std::move(inner)),
          engine(std::move(engine))
    {
    }
    ~EnginePacedDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return inner->getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return inner->getInputChannelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return inner->getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return inner->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return inner->getDefaultBufferSize(); }
    juce::String open(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate,
                      int bufferSize) override
    {
        return inner->open(inputs, outputs, rate, bufferSize);
    }
    void close() override
    {
        stop();
        inner->close();
    }
    bool isOpen() override { return inner->isOpen(); }
    void start(juce::AudioIODeviceCallback* callback) override
    {
        stop();
        outer = callback;
        if (callback != nullptr)
            inner->start(this);
    }
    void stop() override
    {
        inner->stop();
        outer = nullptr;
    }
    bool isPlaying() override { return inner->isPlaying(); }
    juce::String getLastError() override { return inner->getLastError(); }
    int getCurrentBufferSizeSamples() override { return inner->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return inner->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return inner->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return inner->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return inner->getActiveInputChannels(); }
    int getOutputLatencyInSamples() override { return inner->getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return inner->getInputLatencyInSamples(); }

private:
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override
    {
        engine(numSamples);
        outer->audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, numSamples, context);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override
    {
        if (outer != nullptr)
            outer->audioDeviceAboutToStart(this);
    }
    void audioDeviceStopped() override
    {
        if (outer != nullptr)
            outer->audioDeviceStopped();
    }
    void audioDeviceError(const juce::String& message) override
    {
        if (outer != nullptr)
            outer->audioDeviceError(message);
    }

    std::unique_ptr<juce::AudioIODevice> inner;
    std::function<void(int)> engine;
    juce::AudioIODeviceCallback* outer = nullptr;
};

/** The system's shared outputs, each device made an EnginePacedDevice. */
class EnginePacedType : public juce::AudioIODeviceType
{
public:
    explicit EnginePacedType(std::function<void(int)> engine)
        : juce::AudioIODeviceType("Shared outputs"), inner(SharedOutputDevices::createDeviceType()),
          engine(std::move(engine))
    {
    }

    void scanForDevices() override { inner->scanForDevices(); }
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return inner->getDeviceNames(wantInputNames);
    }
    int getDefaultDeviceIndex(bool forInput) const override { return inner->getDefaultDeviceIndex(forInput); }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        return asInput || device == nullptr ? -1 : inner->getDeviceNames(false).indexOf(device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return inner->hasSeparateInputsAndOutputs(); }
    juce::AudioIODevice* createDevice(const juce::String& output, const juce::String& input) override
    {
        std::unique_ptr<juce::AudioIODevice> made(inner->createDevice(output, input));
        return made == nullptr ? nullptr : new EnginePacedDevice(std::move(made), engine);
    }

private:
    std::unique_ptr<juce::AudioIODeviceType> inner;
    std::function<void(int)> engine;
};
} // namespace

TEST(CableOutEffectJack, AToneReachesAJackClientThroughTheRouter)
{
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady());
    JackToneProbe probe(440.0, 0.0f);
    ASSERT_TRUE(probe.isOpen());
    ASSERT_TRUE(probe.waitUntilPublished()) << "the server never showed the probe's ports";

    // The engine's side: a 1 kHz tone at half scale through the router, in blocks of the engine's size.
    CableOutEffect fx;
    const auto tone = Signals::sine(1000.0, rate, 48000, 0.5f);
    std::vector<float> left(block), right(block);
    long written = 0;
    const auto engineBlocks = [&](int frames)
    {
        for (int done = 0; done < frames; done += block)
        {
            for (int i = 0; i < block; ++i)
                left[(size_t) i] = right[(size_t) i] = tone[(size_t) ((written + i) % 48000)];
            fx.process(left.data(), right.data(), block);
            written += block;
        }
    };
    CableOut::Devices system;
    system.setDeviceTypeFactory([&] { return std::make_unique<EnginePacedType>(engineBlocks); });
    // The route leaves its device, which then calls back no more, before the router goes.
    struct Unplug
    {
        CableOutEffect& fx;
        ~Unplug() { fx.useDevices(nullptr); }
    } unplug{fx};
    fx.useDevices(&system);
    fx.prepare(rate, block);
    fx.setParam(CableOutEffect::gainIndex(0), -6.0f);
    fx.reset();
    ASSERT_TRUE(system.listOutputDevices().contains("tessaro-probe"))
        << system.listOutputDevices().joinIntoString(", ");
    ASSERT_TRUE(fx.setDeviceName(0, "tessaro-probe")) << fx.route(0).getDeviceError();

    // The device joins the server's graph in its own time (seconds on a loaded machine): wait, on the
    // server's clock, until the tone arrives, then let it settle. The device hears that its ports were
    // connected through a message, as it does in the running program, so the waits deliver messages:
    // without them a connection the server had not yet shown at open time left it silent for good.
    const auto deliverMessages = []
    {
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::yield();
    };
    const auto halfSecond = [&] { return probe.record(JackTestServer::rate / 2, 20000, deliverMessages); };
    for (int i = 0; i < 40; ++i)
    {
        const auto chunk = halfSecond();
        if (!chunk.empty() && Signals::rms(chunk, 0, (int) chunk.size()) > 0.01)
            break;
    }
    halfSecond();
    const auto take = halfSecond();
    // Connected once the server has joined its ports; until then the router rightly says it is not heard.
    EXPECT_TRUE(fx.isConnected(0)) << fx.route(0).getDeviceError();
    fx.useDevices(nullptr);
    ASSERT_EQ(take.size(), (size_t) JackTestServer::rate / 2);
    // The device's clock is followed by a slight resampling, so the tone is measured by its level and
    // pitch rather than at exactly 1 kHz.
    EXPECT_NEAR(Signals::db(Signals::rms(take, 0, (int) take.size()) * std::sqrt(2.0)), Signals::db(0.25),
                0.2);
    EXPECT_NEAR(ToneMeasure::frequency(take, rate), 1000.0, 5.0);
}
