/*
 * Drives a whole engine, or in the last test a lone ArmRecorder, and checks what its recorders and
 * outputs receive, mostly sample for sample. The usual path is to build a rig, add channels with
 * their routes, call order(), choose what is recorded or sent, render a known noise or tone, and
 * then read the ring, pad, jam room or fake device at the far end. Recorder settings and atomics
 * are written between blocks on the same thread that renders, so a change is in force from the
 * next rendered block. Device tests must install the fake device factory before they name an
 * output, and must pump the fakes themselves. Windows for comparison start late enough to skip
 * fades, ramps and resampler delay.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/AddressSpaceCap.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/EngineRig.h"
#include "support/FakeAudioDeviceType.h"
#include "support/MessagePump.h"
#include "support/Signals.h"
#include "support/TestJamRoom.h"

#include <cmath>

namespace
{
using Signal = std::vector<float>;
constexpr double rate = 48000.0;
// At 48000 Hz one cycle is 64 samples, so a 128-sample block holds two whole cycles and a
// 2048-sample window 32. Amplitude readings over such windows are not skewed by a cut-off cycle.
constexpr double toneHz = 750.0;
/** Recording-source id of audio channel 1 (type 0, number 1). */
const int audioOneKey = IoRouting::recordingChannelId(ChannelType::audio, 1);

/** Four fake output devices for the Output Router outputs, in place of the system's while the test runs. */
class EngineRecorders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device buffer of 256 frames is two engine blocks of 128, which is why the tests pump
        // a device once for every two blocks.
        for (int j = 1; j <= 4; ++j)
            setups.push_back({"Router " + juce::String(j), 2, {48000.0}, 256});
    }

    /** The engine's device outputs open the fakes. */
    void plugFakes(AudioEngine& engine) const
    {
        // The list is captured by value, so the factory keeps its own copy and does not depend on
        // the fixture's member.
        engine.cableDevices().setDeviceTypeFactory([list = setups]
                                                   { return std::make_unique<FakeAudioDeviceType>(list); });
    }

    std::vector<FakeDeviceSetup> setups;

    /** The last n samples of a signal. */
    static Signal tail(const Signal& x, int n) { return Signal(x.end() - n, x.end()); }

    /** The newest n frames of the retrospective ring, one side. */
    static Signal newest(RetroRecorder& retro, int n, int side)
    {
        // A null take becomes an empty signal, which then fails a comparison by its size instead
        // of crashing. The result may also be shorter than n, since its length comes from the
        // take. The samples are copied out before the take is released.
        auto take = retro.takeNewest(n);
        if (take == nullptr)
            return {};
        const float* p = take->audio.getReadPointer(side);
        return Signal(p, p + take->audio.getNumSamples());
    }
};

TEST_F(EngineRecorders, TheRetrospectiveRingRecordsMasterOneByDefault)
{
    // setSource is not called here, because the source in force from the start is what is under
    // test. The recorded sides must match the device output including the pan, so swapped or
    // summed sides would show.
    EngineRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    auto& master = rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    master.setPanMatrixA(0, 0.25f); // the sides differ: left at a quarter, right whole
    rig.order();
    const auto out = rig.render({Signals::noise(4096, 0.5f)}, 4096);

    auto& retro = rig.engine.retroRecorder();
    EXPECT_EQ(newest(retro, 2048, 0), tail(out[0], 2048));
    EXPECT_EQ(newest(retro, 2048, 1), tail(out[1], 2048));
    // writeCount is the running total of frames, not a position in the ring: 4096 rendered frames
    // give 4096.
    EXPECT_EQ(retro.currentRing()->writeCount.load(), 4096);
}

TEST_F(EngineRecorders, TheRetrospectiveRingRecordsAChosenSource)
{
    struct Case
    {
        int source;
        const char* what;
    };
    // The two sources tap the same signal at different points. With the fader at 0.5, channel 1
    // must give the untouched input, while bus 3 must give the faded signal, which is read back
    // from the output the aux feeds.
    for (auto [source, what] : {Case{audioOneKey, "channel"}, Case{IoRouting::recordingBusId(3), "bus 3"}})
    {
        SCOPED_TRACE(what);
        EngineRig rig;
        auto& channel =
            rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::busDestinationId(3));
        channel.setFaderGain(0.5f); // the channel source is taken before its fader
        rig.add(ChannelType::aux, 1, IoRouting::busSourceId(3), IoRouting::outputPairId(1));
        rig.order();
        rig.engine.retroRecorder().setSource(source);
        const auto input = Signals::noise(4096, 0.5f);
        const auto out = rig.render({input}, 4096);

        // The last 2048 of 4096 samples are compared, well after the fader has settled. The input
        // is mono, so both sides are held against the same signal.
        const auto expected = source == audioOneKey ? tail(input, 2048) : tail(out[0], 2048);
        EXPECT_EQ(newest(rig.engine.retroRecorder(), 2048, 0), expected);
        EXPECT_EQ(newest(rig.engine.retroRecorder(), 2048, 1), expected);
    }
}

TEST_F(EngineRecorders, ThePrivateRoomFlagRecordsSilenceWhileTheRingsMoveOn)
{
    // Both kinds of source are run, 0 as the ring's own default and a channel picked by id, since
    // the flag has to silence either one.
    for (int source : {0, audioOneKey})
    {
        SCOPED_TRACE(source);
        EngineRig rig;
        rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.order();
        auto& retro = rig.engine.retroRecorder();
        retro.setSource(source);
        auto& slot = rig.engine.armRecorder().slots[0];
        auto* ring = new ArmRecorder::Ring;
        // The ring is as long as the two renders together, 2048 + 2048, so nothing wraps: frames 0
        // to 2047 are from before the flag and 2048 to 4095 from while it was set.
        ring->audio.setSize(2, 4096);
        ring->audio.clear();
        slot.source = audioOneKey;
        slot.ring = ring;
        rig.engine.armRecorder().count = 1;
        const auto input = Signals::noise(8192, 0.5f);
        rig.render({input}, 2048);

        rig.engine.jamBridge().privateRoom = true;
        rig.render({input}, 2048);
        // The count goes on while the flag is set, so the silence takes up its real length and the
        // earlier sound keeps its distance in time.
        EXPECT_EQ(retro.currentRing()->writeCount.load(), 4096);
        EXPECT_EQ(Signals::peak(newest(retro, 2048, 0), 0, 2048), 0.0f);
        // The newest 4096 frames begin with the first render, so their first half must still be
        // loud.
        EXPECT_GT(Signals::peak(newest(retro, 4096, 0), 0, 2048), 0.1f) << "what came before stays";
        EXPECT_EQ(ring->written.load(), 4096);
        EXPECT_EQ(ring->audio.getMagnitude(0, 2048, 2048), 0.0f);
        EXPECT_GT(ring->audio.getMagnitude(0, 0, 2048), 0.1f);
        rig.engine.jamBridge().privateRoom = false;
    }
}

TEST_F(EngineRecorders, WithoutAMasterChannelTheMasterSourceIsNotRecorded)
{
    EngineRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    const auto out = rig.render({Signals::noise(2048, 0.5f)}, 2048);
    ASSERT_GT(Signals::peak(out[0], 0, 2048), 0.1f) << "master bus 1 still plays";
    // A count of 0 means that not even silence was written. This differs from the private room
    // flag, under which the count keeps rising.
    EXPECT_EQ(rig.engine.retroRecorder().currentRing()->writeCount.load(), 0);
}

TEST_F(EngineRecorders, ArmedRingsReceiveTheirSourcesAndWrapAround)
{
    EngineRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::busDestinationId(2));
    rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    rig.order();

    // The recorder's part: one ring per armed source, published before the count.
    auto& table = rig.engine.armRecorder();
    EXPECT_EQ(table.sampleRate.load(), rate);
    // In slot order: a channel, a bus, no source, and channel 1 once more. The repeat sits in slot
    // 3, beyond the count of 3, so anything written there would show that the count was ignored.
    const int sources[] = {audioOneKey, IoRouting::recordingBusId(2), 0, audioOneKey};
    ArmRecorder::Ring* rings[4];
    for (int i = 0; i < 4; ++i)
    {
        rings[i] = new ArmRecorder::Ring;
        // 1000 is no multiple of the 128-sample block, so some blocks have to be split at the
        // ring's end: the eighth covers frames 896 to 1023 and goes to 896 to 999, then 0 to 23.
        rings[i]->audio.setSize(2, 1000); // short, so that the blocks wrap
        rings[i]->audio.clear();
        table.slots[(size_t) i].source = sources[i];
        table.slots[(size_t) i].ring = rings[i];
    }
    table.count = 3; // the fourth slot is not in use

    const auto first = Signals::noise(4096, 0.5f, 1), second = Signals::noise(4096, 0.5f, 2);
    rig.render({first, second}, 4096);

    // Frame k lies at index k % 1000. Of the 4096 frames written, the oldest one kept, 3096, is at
    // index 96 and the last, 4095, at 95, so the loop visits each index once.
    auto ringHolds = [](const ArmRecorder::Ring& r, const Signal& source, int side)
    {
        // The newest 1000 frames end at written mod 1000.
        for (juce::int64 k = 4096 - 1000; k < 4096; ++k)
            if (r.audio.getSample(side, (int) (k % 1000)) != source[(size_t) k])
                return false;
        return true;
    };
    EXPECT_TRUE(ringHolds(*rings[0], first, 0));
    EXPECT_TRUE(ringHolds(*rings[0], first, 1));
    EXPECT_TRUE(ringHolds(*rings[1], first, 1)) << "bus 2 holds the first channel";
    // A slot within the count advances even with no source, so the rings in use stay aligned frame
    // for frame.
    EXPECT_EQ(rings[2]->written.load(), 4096);
    EXPECT_EQ(rings[2]->audio.getMagnitude(0, 0, 1000), 0.0f) << "no source records silence";
    EXPECT_EQ(rings[3]->written.load(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rings[i]->written.load(), 4096);
    // The engine deletes the rings still installed when it goes.
}

TEST_F(EngineRecorders, APadRecordingTakesItsChannelUntilStopped)
{
    EngineRig rig;
    auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    channel.setFaderGain(0.25f);
    rig.order();
    auto& pads = rig.engine.samplePads();
    const auto input = Signals::noise(4096, 0.5f);
    rig.render({input}, 128); // past the channel's fade-in
    ASSERT_TRUE(pads.startPadRecording(4, audioOneKey));
    // The recording begins after the first 128 samples have been played, so the rest is cut out as
    // a signal of its own. Recorded frame i is then later[i]. With the fader at 0.25, an exact
    // match also shows that the pad takes the channel before its fader.
    const Signal later(input.begin() + 128, input.end());
    rig.render({later}, 1024);
    EXPECT_EQ(pads.getRecordPosition(), 1024);
    EXPECT_TRUE(std::equal(later.begin(), later.begin() + 1024, pads.recordedLeft().begin()));
    EXPECT_TRUE(std::equal(later.begin(), later.begin() + 1024, pads.recordedRight().begin()));

    // This only asks for the stop, and the next block carries it out, so one more block is run
    // before the state is read. The position staying at 1024 shows that this block added nothing
    // to the recording.
    pads.requestRecordStop();
    rig.render({input}, 128);
    EXPECT_EQ(pads.getRecordState(), SamplePads::recordCaptured);
    EXPECT_EQ(pads.getRecordPosition(), 1024);
}

TEST_F(EngineRecorders, TheJamRoomSendIsPushedEveryBlockAndSilentWhileNothingFeedsIt)
{
    EngineRig rig;
    TestJamRoom room{rig.engine.jamBridge()};
    auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    const auto tone = Signals::sine(toneHz, rate, 8192, 0.5f);

    rig.render({tone}, 2048);
    // 2048 samples in blocks of 128 make 16 pushes. They happen although no channel is routed to
    // the send, and carry silence.
    EXPECT_EQ(room.pushCalls, 16);
    EXPECT_EQ(room.pushedFrames, 2048);
    EXPECT_EQ(room.pushRate, rate);
    EXPECT_EQ(Signals::peak(room.pushedLeft, 0, 2048), 0.0f);
    EXPECT_EQ(room.bridge.sendPeak.load(), 0.0f);

    // The send is added beside the channel's main route to the master. It is taken after the
    // fader: the 0.5 tone at a gain of 0.5 has to arrive as 0.25.
    channel.setExtraOutputId(0, IoRouting::jamSendId);
    channel.setFaderGain(0.5f);
    rig.render({tone}, 2048);
    // The peak holds its highest value until it is cleared. Without this reset, louder samples
    // from the fader's ramp could keep it above the 0.25 expected below.
    room.bridge.sendPeak = 0.0f; // as the meter takes it, after the fader's ramp
    rig.render({tone}, 2048);
    // The pushed signal accumulates over the renders: 0 to 2047 is the silent part, 2048 to 4095
    // holds the ramp, and the steady level is read from 4096.
    EXPECT_NEAR(Signals::amplitudeAt(room.pushedLeft, toneHz, rate, 4096, 2048), 0.25, 1e-4);
    EXPECT_NEAR(Signals::amplitudeAt(room.pushedRight, toneHz, rate, 4096, 2048), 0.25, 1e-4);
    EXPECT_NEAR(room.bridge.sendPeak.load(), 0.25f, 1e-3f);

    room.detach();
    const int before = room.pushCalls;
    rig.render({tone}, 1024);
    EXPECT_EQ(room.pushCalls, before) << "nothing is pushed without a push function";
}

TEST_F(EngineRecorders, DeviceOutputsReachTheirDevicesWithTheirGainAndDelay)
{
    EngineRig rig;
    auto& engine = rig.engine;
    plugFakes(engine);
    // What is set on an output and what must come of it: expectedGain is a linear factor,
    // expectedDelay a number of frames at 48000 Hz.
    struct Out
    {
        float gainDb, delayMs;
        double expectedGain;
        int expectedDelay;
    };
    // -6 dB is 10^(-6/20) = 10^-0.3, about 0.501. -60 dB counts as off and must give zero, not
    // 0.001. 500 ms is 0.5 × 48000 = 24000 frames, while 2500 ms is held at 1000 ms, so 48000.
    const Out outs[] = {{-6.0f, 0.0f, std::pow(10.0, -0.3), 0},
                        {-60.0f, 0.0f, 0.0, 0},
                        {0.0f, 500.0f, 1.0, 24000},
                        {0.0f, 2500.0f, 1.0, 48000}}; // a delay is limited to one second
    PumpedOutputDevice* devices[4];
    for (int j = 0; j < 4; ++j)
    {
        // Outputs are indexed from 0 here, but device names and router ids count from 1: index 0
        // is "Router 1".
        engine.setDeviceOut(j, "Router " + juce::String(j + 1));
        ASSERT_TRUE(engine.deviceOut(j).route.isConnected()) << j;
        engine.deviceOut(j).gainDb = outs[j].gainDb;
        engine.deviceOut(j).delayMs = outs[j].delayMs;
        devices[j] = PumpedOutputDevice::findOpen("Router " + juce::String(j + 1));
        ASSERT_NE(devices[j], nullptr);
    }
    auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputRouterId(1));
    // Router 1 is the channel's main destination, so the other three go into its extra outputs: j
    // = 1 puts router 2 in slot 0, j = 3 puts router 4 in slot 2.
    for (int j = 1; j < 4; ++j)
        channel.setExtraOutputId((j - 1), IoRouting::outputRouterId(j + 1));
    rig.order();

    // A tone that starts at its peak 0.2 s in, so that its onset is one sample.
    const int onset = 9600, total = 80000;
    // The length leaves room for the longest delay: 9600 + 48000 = 57600, plus the 4096 samples
    // measured after it and the devices' own latency, stays below 80000.
    Signal input((size_t) total, 0.0f);
    for (int i = onset; i < total; ++i)
        input[(size_t) i] = 0.5f * (float) std::cos(2.0 * std::numbers::pi * toneHz * (i - onset) / rate);
    for (int done = 0; done < total; done += 256)
    {
        rig.runBlock(128, {input}, done);
        rig.runBlock(128, {input}, done + 128);
        for (auto* device : devices)
            device->pump(1); // the devices' clock, here in step with the engine's
    }

    // Onsets are read where the tone's first peak crosses 40 % of its height: the resampler of the
    // devices' FIFOs rounds the edge off alike on every output.
    auto onsetOf = [&](const Signal& x, double gain)
    { return Signals::firstAbove(x, (float) (0.4 * 0.5 * gain)); };
    // Output 0 has no delay of its own, so its onset contains just the latency the outputs share.
    // Measuring the others from it cancels that latency.
    const int referenceOnset = onsetOf(devices[0]->recorded(0), outs[0].expectedGain);
    ASSERT_GT(referenceOnset, 0);
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        const auto left = devices[j]->recorded(0), right = devices[j]->recorded(1);
        // With a gain of zero the onset threshold would be zero too and mean nothing, so this
        // output is checked for silence alone.
        if (outs[j].expectedGain == 0.0)
        {
            EXPECT_LT(Signals::peak(left, 0, (int) left.size()), 1e-5f);
            continue;
        }
        const int start = referenceOnset + outs[j].expectedDelay;
        EXPECT_NEAR(onsetOf(left, outs[j].expectedGain), start, 1);
        ASSERT_LT(start + 4096, (int) left.size());
        // The level is read from 1024 samples after the onset, once the edge has settled. The 3072
        // samples are 48 whole cycles and end exactly at the start + 4096 asserted above. Dividing
        // by the input's 0.5 leaves the output's gain.
        EXPECT_NEAR(Signals::db(Signals::amplitudeAt(left, toneHz, rate, start + 1024, 3072) / 0.5),
                    Signals::db(outs[j].expectedGain), 0.05);
        EXPECT_NEAR(Signals::db(Signals::amplitudeAt(right, toneHz, rate, start + 1024, 3072) / 0.5),
                    Signals::db(outs[j].expectedGain), 0.05);
    }

    // An empty name disconnects.
    engine.setDeviceOut(0, "");
    EXPECT_FALSE(engine.deviceOut(0).route.isConnected());
    EXPECT_EQ(PumpedOutputDevice::numOpen("Router 1"), 0);
}

TEST_F(EngineRecorders, AnOutputNamedWhileTheDeskRunsWithoutOneHearsItsFirstBlocks)
{
    EngineRig rig;
    auto& engine = rig.engine;
    plugFakes(engine);
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputRouterId(3));
    rig.order();
    const auto tone = Signals::sine(toneHz, rate, 96000, 0.5f);
    int done = 0;
    // `done` lives outside the lambda, so the tone continues without a jump from one call to the
    // next. The device is pumped after each second block, which keeps its 256-frame buffer in
    // step; the block counts passed in are even, so no half buffer is left over.
    const auto run = [&](int blocks, PumpedOutputDevice* device)
    {
        for (int b = 0; b < blocks; ++b, done += 128)
        {
            rig.runBlock(128, {tone}, done);
            if (device != nullptr && b % 2 == 1)
                device->pump(1);
        }
    };
    // The desk runs without any output of the router first.
    run(64, nullptr);

    engine.setDeviceOut(2, "Router 3");
    auto* device = PumpedOutputDevice::findOpen("Router 3");
    ASSERT_NE(device, nullptr);
    // 256 blocks are 128 pumps of 256 frames, 32768 in all, so the window from 8192 to 16384 lies
    // well inside what the device heard.
    run(256, device);
    const auto heard = device->recorded(0);
    ASSERT_GT((int) heard.size(), 16384);
    EXPECT_NEAR(Signals::amplitudeAt(heard, toneHz, rate, 8192, 8192), 0.5, 0.01);

    // Unnamed, the output is let go while the desk runs on.
    engine.setDeviceOut(2, "");
    EXPECT_EQ(PumpedOutputDevice::numOpen("Router 3"), 0);
    // The device has been closed by now, so its old pointer must not be pumped; the engine runs on
    // by itself.
    run(16, nullptr);
}

TEST_F(EngineRecorders, TheBlockAllocatesNothingWithEverySourceAndSinkAtWork)
{
    EngineRig rig(128, rate, 2, 4);
    auto& engine = rig.engine;
    plugFakes(engine);
    TestJamRoom room{rig.engine.jamBridge()};
    room.amplitude[2] = 0.3f;
    engine.setDeviceOut(1, "Router 2");
    engine.deviceOut(1).delayMs = 20.0f;

    auto& mic = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    mic.setExtraOutputId(0, IoRouting::jamSendId);
    mic.setExtraOutputId(1, IoRouting::outputRouterId(2));
    rig.add(ChannelType::audio, 2, IoRouting::samplePadsId, IoRouting::busDestinationId(1));
    rig.add(ChannelType::audio, 3, IoRouting::jamPeerId(2), IoRouting::masterId(1));
    rig.add(ChannelType::audio, 4, IoRouting::mediaPlayerId, IoRouting::masterId(1));
    const int code = IoRouting::applicationCode("radio.exe");
    rig.add(ChannelType::audio, 5, IoRouting::applicationSourceId(code), IoRouting::masterId(1));
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();

    auto& pads = engine.samplePads();
    auto sample = std::make_shared<PadSample>();
    sample->length = 48000;
    sample->left = Signals::noise(48000, 0.3f);
    sample->right = sample->left;
    // Both pads share one sample and are put in choke group 1, so each trigger further down cuts
    // off the other pad while it still sounds.
    pads.swapSample(0, sample);
    pads.setPadChoke(0, 1);
    pads.setPadChoke(1, 1);
    pads.swapSample(1, sample);
    // Bus 1 is fed by channel 2, whose input is the pads, so pad playing and pad recording are at
    // work in the same blocks.
    ASSERT_TRUE(pads.startPadRecording(9, IoRouting::recordingBusId(1)));

    auto take = std::make_shared<RetroRecorder::Take>();
    take->sampleRate = 44100.0;
    // The 46 blocks below come to 5888 engine frames, far less than the take's 96000, so the
    // player does not reach the end and go idle. The take's rate also differs from the engine's.
    take->audio.setSize(2, 96000);
    take->audio.clear();
    engine.retroPlayer().loadTake(take);
    engine.retroPlayer().play();

    auto& capture = engine.appCaptures()[0];
    capture.startStream(rate);
    capture.tag = code;
    std::vector<float> captured(2 * 128, 0.1f);

    auto* ring = new ArmRecorder::Ring;
    ring->audio.setSize(2, 1000);
    engine.armRecorder().slots[0].source = audioOneKey;
    engine.armRecorder().slots[0].ring = ring;
    engine.armRecorder().count = 1;

    // The input is built once, before counting starts. Building it inside the loop would itself
    // allocate and spoil the count.
    const std::vector<Signal> signals{Signals::noise(4096, 0.3f)};
    // These 16 blocks bring the sources and sinks into their running state before anything is
    // counted.
    for (int b = 0; b < 16; ++b)
    {
        capture.write(captured.data(), 128, 2);
        rig.runBlock(128, signals, b * 128);
    }

    // This counts everything from here to the check, so pads.trigger and capture.write must be
    // free of allocations as well, not just the block.
    AllocationCounter counter;
    long locks = 0;
    for (int b = 0; b < 30; ++b)
    {
        // Blocks 0, 7, 14, 21 and 28 trigger pads 0, 1, 0, 1, 0, so the two pads alternate and
        // each hit chokes the one before.
        if (b % 7 == 0)
            pads.trigger(b % 2, 1.0f); // the other pad of the choke group is cut
        rig.engine.jamBridge().privateRoom = b % 5 == 0;
        // The gain changes with each block, which keeps the peer's gain ramp busy.
        room.bridge.gains[2] = b % 2 == 0 ? 0.5f : 1.0f;
        capture.write(captured.data(), 128, 2);
        // A fresh counter for each pass spans the block alone: locks taken by the trigger or the
        // capture write above are left out.
        const LockCounter blockLocks;
        rig.runBlock(128, signals, b * 128);
        locks += blockLocks.count();
    }
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(locks, 0) << "the block must never wait on a lock";
    rig.engine.jamBridge().privateRoom = false;
    EXPECT_GT(room.pushCalls, 30);
    EXPECT_GT(ring->written.load(), 0);
    EXPECT_GT(pads.getRecordPosition(), 0);
    // The work above still ran under the sanitizers; only the count itself means nothing here.
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
}

TEST_F(EngineRecorders, WhatCannotBeAllocatedAtDeviceStartIsLeftOutAndReported)
{
    // Guards against a failed allocation being thrown out of the device's start callback.
    if (!AddressSpaceCap::available())
        GTEST_SKIP() << "a failed allocation ends the process in sanitizer builds";
    EngineRig rig(128, rate, 2, 2);
    auto& engine = rig.engine;
    plugFakes(engine);
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputPairId(1));
    engine.setDeviceOut(0, "Router 1");
    rig.order();
    // The start made with the rig must have been complete, or the problems found below could be
    // left from it.
    ASSERT_TRUE(engine.deviceStartProblems().isEmpty());

    // One way to run out of memory: what the device announces, whether the desk is still heard,
    // and a piece of the message to be reported.
    struct Case
    {
        int block;
        double deviceRate;
        bool sounds;
        const char* expected;
    };
    // A huge block leaves no room for the mixer's buffers; a huge rate none for the rings.
    for (auto c : {Case{1 << 22, rate, false, "The mixer is silent"},
                   Case{128, 5.0e6, true, "Device output 1 plays nothing"}})
    {
        SCOPED_TRACE(c.expected);
        FakeAudioDevice device(c.block, c.deviceRate, 2, 2);
        {
            // The cap is confined to this scope and is lifted before the messages are joined and
            // the block is rendered, since both need memory of their own.
            const AddressSpaceCap cap(16u << 20);
            EXPECT_NO_THROW(engine.audioDeviceAboutToStart(&device));
        }
        const auto problems = engine.deviceStartProblems().joinIntoString("\n");
        EXPECT_TRUE(problems.contains(c.expected)) << problems;
        EXPECT_TRUE(problems.contains("Retrospective Record is off")) << problems;
        // After a failed start there is no ring at all, so whoever reads currentRing() has to
        // expect null.
        EXPECT_EQ(engine.retroRecorder().currentRing(), nullptr);

        std::vector<Signal> out;
        rig.runBlock(128, {Signals::noise(128, 0.5f)}, 0, &out);
        EXPECT_EQ(Signals::peak(out[0], 0, 128) > 0.1f, c.sounds);
    }

    // The next start that finds the memory runs whole again.
    engine.audioDeviceAboutToStart(&rig.device);
    EXPECT_TRUE(engine.deviceStartProblems().isEmpty()) << engine.deviceStartProblems().joinIntoString("\n");
    EXPECT_NE(engine.retroRecorder().currentRing(), nullptr);
    const auto out = rig.render({Signals::noise(1024, 0.5f)}, 1024);
    EXPECT_GT(Signals::peak(out[0], 512, 512), 0.1f);
}
// Guards against channels numbered 100 and above recording another channel's sound (or none): the armed
// list and the block decode one id form.
TEST_F(EngineRecorders, StartedRingsHoldEveryArmedChannelSampleExactAlsoFromNumber100)
{
    struct Armed
    {
        ChannelType type;
        int number;
    };
    const Armed armed[] = {{ChannelType::audio, 1},
                           {ChannelType::audio, 150},
                           {ChannelType::instrument, 100},
                           {ChannelType::aux, 399}};
    EngineRig rig;
    std::vector<Signal> inputs;
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i)
    {
        auto& channel =
            rig.add(armed[i].type, armed[i].number, IoRouting::inputMonoId(i + 1), IoRouting::masterId(1));
        channel.setFaderGain(0.5f); // recorded before the fader
        // Each channel gets its own input and its own noise seed, so a ring filled from the wrong
        // channel cannot match by chance.
        inputs.push_back(Signals::noise(4096, 0.5f, (unsigned) i + 3));
        ids.push_back(IoRouting::recordingChannelId(armed[i].type, armed[i].number));
    }
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();

    auto& recorder = rig.engine.armRecorder();
    // The slots are filled in the order of the ids, which lets the loop below pair slot i with
    // input i.
    ASSERT_TRUE(recorder.start(ids));
    ASSERT_EQ(recorder.count.load(), 4);
    rig.render(inputs, 4096);

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE("slot " + std::to_string(i));
        const auto* ring = recorder.slots[(size_t) i].ring.load();
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->written.load(), 4096);
        // A ring holds six seconds, 288001 frames at this rate, so 4096 frames do not wrap and
        // index k is frame k. Mismatches are counted first, so that a wrong ring gives one failure
        // and not up to 7936.
        int mismatches = 0;
        for (int k = 128; k < 4096; ++k) // past the channels' first fade-in
            for (int side = 0; side < 2; ++side)
                mismatches += ring->audio.getSample(side, k) != inputs[(size_t) i][(size_t) k] ? 1 : 0;
        EXPECT_EQ(mismatches, 0);
    }
    recorder.stop();
    EXPECT_EQ(recorder.count.load(), 0);
}

TEST(ArmRecorder, StartFillsAtMost64SlotsWithRingsOfSixSecondsAndRefusesWithoutADevice)
{
    ArmRecorder recorder;
    EXPECT_FALSE(recorder.start({1, 2})) << "no device rate yet";
    EXPECT_EQ(recorder.count.load(), 0);

    // A rate that is set but as low as 999 Hz is refused just like no rate; at 44100 Hz it is then
    // the empty list that is refused.
    recorder.sampleRate = 999.0;
    EXPECT_FALSE(recorder.start({1}));
    recorder.sampleRate = 44100.0;
    EXPECT_FALSE(recorder.start({}));
    EXPECT_EQ(recorder.count.load(), 0);

    // The ids run from 1 to 70, so slot i must hold id i + 1 and slot 63 holds 64. The last six
    // ids are dropped, yet start still reports success, so a caller must read the count to learn
    // how many were taken.
    std::vector<int> seventy(70);
    for (int i = 0; i < 70; ++i)
        seventy[(size_t) i] = i + 1;
    ASSERT_TRUE(recorder.start(seventy));
    EXPECT_EQ(recorder.count.load(), 64);
    EXPECT_EQ(recorder.slots[63].source.load(), 64);
    const auto* ring = recorder.slots[0].ring.load();
    ASSERT_NE(ring, nullptr);
    // Six seconds and one frame more: 6 × 44100 + 1 = 264601, and at 48000 Hz 6 × 48000 + 1 =
    // 288001.
    EXPECT_EQ(ring->audio.getNumSamples(), 264601);
    EXPECT_EQ(ring->audio.getNumChannels(), 2);
    EXPECT_EQ(ArmRecorder::capacityFor(48000.0), 288001);

    // Stopping takes the rings out of the slots as well as zeroing the count, so the ring pointer
    // read above must not be used from here on.
    recorder.stop();
    EXPECT_EQ(recorder.count.load(), 0);
    for (const auto& slot : recorder.slots)
        EXPECT_EQ(slot.ring.load(), nullptr);
    recorder.stop(); // stopping twice is harmless
}
} // namespace
