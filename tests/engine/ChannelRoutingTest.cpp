#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr double rate = 48000.0;
constexpr double toneHz = 750.0; // whole cycles in every 128-sample block

double level(const Signal& x, int start = 1024, int length = 1536)
{
    if (start + length > (int) x.size())
    {
        ADD_FAILURE() << "measuring past the end of the signal";
        return -1.0;
    }
    return Signals::amplitudeAt(x, toneHz, rate, start, length);
}

Signal tone(float amplitude, int n = 4096)
{
    return Signals::sine(toneHz, rate, n, amplitude);
}

/** Ratio of output to input sample by sample where the input is clearly away from zero; NaN elsewhere. */
std::vector<double> gainCurve(const Signal& out, const Signal& in, int start, int length)
{
    std::vector<double> g((size_t) length, std::nan(""));
    for (int i = 0; i < length; ++i)
        if (std::abs(in[(size_t) (start + i)]) > 0.05f)
            g[(size_t) i] = out[(size_t) (start + i)] / in[(size_t) (start + i)];
    return g;
}
} // namespace

TEST(ChannelRouting, SourceIdsReadTheirHardwareInputs)
{
    struct Case
    {
        const char* what;
        int inputId;
        double left, right;
    };
    // Inputs 1..4 carry 0.1, 0.2, 0.3 and 0.4 of the same tone.
    const Case cases[] = {
        {"mono 1", IoRouting::inputMonoId(1), 0.1, 0.1},
        {"mono 4", IoRouting::inputMonoId(4), 0.4, 0.4},
        {"pair 1", IoRouting::inputPairId(1), 0.1, 0.2},
        {"pair 2", IoRouting::inputPairId(2), 0.3, 0.4},
        {"mono 5, not active on the device", IoRouting::inputMonoId(5), 0.0, 0.0},
        {"pair 3, not active on the device", IoRouting::inputPairId(3), 0.0, 0.0},
        {"none", IoRouting::noInputId, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.add(ChannelType::audio, 1, c.inputId, IoRouting::masterId(1));
        rig.order();
        auto out = rig.render({tone(0.1f), tone(0.2f), tone(0.3f), tone(0.4f)}, 4096);
        EXPECT_NEAR(level(out[0]), c.left, 1e-4) << c.what;
        EXPECT_NEAR(level(out[1]), c.right, 1e-4) << c.what;
    }
}

TEST(ChannelRouting, DestinationIdsReachTheirOutputs)
{
    struct Case
    {
        const char* what;
        int outputId;
        double expected[4];
    };
    // A channel plays 0.4 left and 0.2 right; group 1 and the aux reading bus 1 play to pair 2.
    const Case cases[] = {
        {"master 1", IoRouting::masterId(1), {0.4, 0.2, 0, 0}},
        {"hardware pair 2", IoRouting::outputPairId(2), {0, 0, 0.4, 0.2}},
        {"hardware mono 3", IoRouting::outputMonoId(3), {0, 0, 0.3, 0}},
        {"group 1", IoRouting::groupId(1), {0, 0, 0.4, 0.2}},
        {"bus 1", IoRouting::busDestinationId(1), {0, 0, 0.4, 0.2}},
        {"none", IoRouting::noOutputId, {0, 0, 0, 0}},
        {"an id that names nothing (master 1)", 9301, {0.4, 0.2, 0, 0}},
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), c.outputId);
        rig.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::outputPairId(2));
        rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::outputPairId(2));
        rig.order();
        auto out = rig.render({tone(0.4f), tone(0.2f)}, 4096);
        for (int o = 0; o < 4; ++o)
            EXPECT_NEAR(level(out[(size_t) o]), c.expected[o], 1e-4) << c.what << ", output " << o + 1;
    }
}

TEST(ChannelRouting, FaderChangeRampsLinearlyAcrossOneBlock)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    const auto in = tone(0.8f);
    std::vector<Signal> out;
    for (int b = 0; b < 8; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    c.setFaderGain(0.25f);
    for (int b = 8; b < 12; ++b)
        rig.runBlock(128, {in}, b * 128, &out);

    const auto during = gainCurve(out[0], in, 1024, 128);
    for (int i = 0; i < 128; ++i)
        if (!std::isnan(during[(size_t) i]))
            EXPECT_NEAR(during[(size_t) i], 1.0 - 0.75 * i / 128.0, 1e-4) << i;
    const auto after = gainCurve(out[0], in, 1152, 128);
    for (double g : after)
        if (!std::isnan(g))
            EXPECT_NEAR(g, 0.25, 1e-5);
}

// The output meter holds the loudest sample of the pair the fader and pan leave, whichever way the block
// was rendered: steady (one pass that also measures), with the fader moving, or from a stereo source.
TEST(ChannelRouting, OutputMeterHoldsTheLoudestSampleOfTheFaderPair)
{
    struct Case
    {
        const char* what;
        bool stereo;
        float matrix[4];
        float faderAfter;
        float left, right; // expected peaks of the measured block
    };
    const Case cases[] = {
        {"mono, centre, steady", false, {1.0f, 0.0f, 0.0f, 1.0f}, 0.5f, 0.4f, 0.4f},
        {"mono, hard left, steady", false, {1.0f, 0.0f, 0.0f, 0.0f}, 0.5f, 0.4f, 0.0f},
        {"stereo, swapped, steady", true, {0.0f, 1.0f, 1.0f, 0.0f}, 0.5f, 0.2f, 0.4f},
        {"mono, centre, fader moving", false, {1.0f, 0.0f, 0.0f, 1.0f}, 0.25f, -1.0f, -1.0f},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        EngineRig rig;
        auto& c =
            rig.add(ChannelType::audio, 1, k.stereo ? IoRouting::inputPairId(1) : IoRouting::inputMonoId(1),
                    IoRouting::masterId(1));
        for (int m = 0; m < 4; ++m)
            c.setPanMatrixA(m, k.matrix[m]);
        c.setFaderGain(0.5f);
        rig.order();
        const auto left = tone(0.8f), right = tone(0.4f);
        for (int b = 0; b < 4; ++b)
            rig.runBlock(128, {left, right}, b * 128);
        c.setFaderGain(k.faderAfter);
        c.outPeakLeft = 0.0f;
        c.outPeakRight = 0.0f;
        rig.runBlock(128, {left, right}, 512);

        float pairLeft = 0.0f, pairRight = 0.0f;
        for (int i = 0; i < 128; ++i)
        {
            pairLeft = std::max(pairLeft, std::abs(c.faderPair().left[i]));
            pairRight = std::max(pairRight, std::abs(c.faderPair().right[i]));
        }
        EXPECT_EQ(c.outPeakLeft.load(), pairLeft);
        EXPECT_EQ(c.outPeakRight.load(), pairRight);
        if (k.left >= 0.0f)
        {
            EXPECT_NEAR(pairLeft, k.left, 1e-6f);
            EXPECT_NEAR(pairRight, k.right, 1e-6f);
        }
        else
        {
            EXPECT_GT(pairLeft, 0.2f); // the ramp from 0.5 to 0.25 over a block of 0.8 peaks
            EXPECT_LT(pairLeft, 0.4f);
        }
    }
}

TEST(ChannelRouting, PanMatrixGlidesWithA25MillisecondTimeConstant)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    const auto in = tone(0.5f, 24000);
    std::vector<Signal> out;
    for (int b = 0; b < 4; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    // Hard left: the right side's gain glides from 1 to 0.
    for (int k = 0; k < 4; ++k)
        c.setPanMatrixA(k, k == 0 ? 1.0f : 0.0f);
    for (int b = 4; b < 160; ++b)
        rig.runBlock(128, {in}, b * 128, &out);

    auto rightGainAt = [&](int samplesAfter)
    {
        const int at = 512 + samplesAfter;
        return Signals::amplitudeAt(out[1], toneHz, rate, at - 32, 64) / 0.5;
    };
    EXPECT_NEAR(rightGainAt(32), std::exp(-32.0 / 1200.0), 0.02); // no step at the change
    EXPECT_NEAR(rightGainAt(1200), std::exp(-1.0), 0.02);         // 25 ms
    EXPECT_NEAR(rightGainAt(2400), std::exp(-2.0), 0.02);
    EXPECT_LT(rightGainAt(19000), 1e-3);
    EXPECT_NEAR(Signals::amplitudeAt(out[0], toneHz, rate, 4096, 1024), 0.5, 1e-3); // the left is untouched
}

TEST(ChannelRouting, PolarityInvertsTheChannel)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    c.setPolarity(true);
    rig.order();
    const auto in = tone(0.5f);
    auto out = rig.render({in}, 2048);
    for (int i = 512; i < 2048; ++i)
        ASSERT_NEAR(out[0][(size_t) i], -in[(size_t) i], 1e-6f);
}

TEST(ChannelRouting, SoloAndMuteDecideWhoIsHeard)
{
    struct Case
    {
        const char* what;
        bool soloA, muteA, soloSafeC, generatesB, muteB;
        double a, b, c;
    };
    // A, B and C play on outputs 1, 2 and 3 with 0.1, 0.2 and 0.3.
    const Case cases[] = {
        {"nothing set", false, false, false, false, false, 0.1, 0.2, 0.3},
        {"A soloed", true, false, false, false, false, 0.1, 0.0, 0.0},
        {"A soloed, C solo-safe", true, false, true, false, false, 0.1, 0.0, 0.3},
        {"A muted", false, true, false, false, false, 0.0, 0.2, 0.3},
        {"A soloed and muted", true, true, false, false, false, 0.0, 0.0, 0.0},
        {"B makes sound and is muted", false, false, false, true, true, 0.1, 0.0, 0.3},
    };
    for (const auto& k : cases)
    {
        EngineRig rig;
        auto& a = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputMonoId(1));
        auto& b = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::outputMonoId(2));
        auto& c = rig.add(ChannelType::audio, 3, IoRouting::inputMonoId(3), IoRouting::outputMonoId(3));
        a.solo = k.soloA;
        a.setMute(k.muteA);
        c.setSoloSafe(k.soloSafeC);
        b.setGeneratesSound(k.generatesB);
        b.setMute(k.muteB);
        rig.order();
        auto out = rig.render({tone(0.1f), tone(0.2f), tone(0.3f)}, 4096);
        EXPECT_NEAR(level(out[0]), k.a, 1e-4) << k.what;
        EXPECT_NEAR(level(out[1]), k.b, 1e-4) << k.what;
        EXPECT_NEAR(level(out[2]), k.c, 1e-4) << k.what;
    }
}

// The block looks for a soloed channel only when a switch moved or the list changed: a switch moved
// between blocks, or a soloed channel leaving, must be heard from the next block on.
TEST(ChannelRouting, SoloChangesBetweenBlocksAreHeardInTheNextBlock)
{
    EngineRig rig;
    auto& a = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputMonoId(1));
    rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::outputMonoId(2));
    rig.order();
    const std::vector<Signal> in = {tone(0.1f, 128 * 20), tone(0.2f, 128 * 20)};
    std::vector<Signal> out;
    int block = 0;
    // Runs the block in which the change ramps the faders, then one more, and returns B's peak there.
    auto settledPeakOfB = [&]
    {
        for (int k = 0; k < 2; ++k, ++block)
            rig.runBlock(128, in, block * 128, &out);
        return Signals::peak(out[1], (block - 1) * 128, 128);
    };
    for (; block < 8; ++block)
        rig.runBlock(128, in, block * 128, &out);

    a.solo = true;
    EXPECT_LT(settledPeakOfB(), 1.0e-6f) << "A soloed";
    EXPECT_GT(Signals::peak(out[0], (block - 1) * 128, 128), 0.09f);
    a.solo = false;
    EXPECT_GT(settledPeakOfB(), 0.18f) << "solo off again";
    a.solo = true;
    EXPECT_LT(settledPeakOfB(), 1.0e-6f) << "A soloed again";
    rig.remove(a);
    EXPECT_GT(settledPeakOfB(), 0.18f) << "the soloed channel left the mixer";
}

// Each engine counts its own channels' solo switches: a switch of one mixer does not make another
// engine's block walk its records, and a record that moved to another engine counts there.
TEST(ChannelRouting, EachEngineCountsOnlyItsOwnSoloSwitches)
{
    EngineRig first, second;
    auto& a = first.add(ChannelType::audio, 1);
    auto& b = second.add(ChannelType::audio, 1);
    auto counts = [&] { return std::pair(first.engine.soloChangeCount(), second.engine.soloChangeCount()); };
    const auto [firstAtStart, secondAtStart] = counts();

    a.solo = true;
    EXPECT_EQ(counts(), std::pair(firstAtStart + 1, secondAtStart)) << "a switch of the first engine";
    b.solo = true;
    b.solo = false;
    EXPECT_EQ(counts(), std::pair(firstAtStart + 1, secondAtStart + 2)) << "switches of the second engine";
    a.solo = true;
    EXPECT_EQ(counts(), std::pair(firstAtStart + 1, secondAtStart + 2)) << "no change, no count";

    first.engine.removeChannelFromEngine(a);
    a.solo = false;
    EXPECT_EQ(counts(), std::pair(firstAtStart + 1, secondAtStart + 2)) << "a record of no engine";
    second.engine.addChannelToEngine(a);
    first.engine.removeChannelFromEngine(a); // not the first engine's: changes nothing
    a.solo = true;
    EXPECT_EQ(counts(), std::pair(firstAtStart + 1, secondAtStart + 3)) << "the record now in the second";
    second.engine.removeChannelFromEngine(a);
    first.engine.addChannelToEngine(a); // the rig removes it from the first at the end
}

TEST(ChannelRouting, SceneFadeReachesItsTargetIn6Milliseconds)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    const auto in = tone(0.5f);
    std::vector<Signal> out;
    for (int b = 0; b < 4; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    c.fadeTarget = 0.0f;
    for (int b = 4; b < 10; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    const auto curve = gainCurve(out[0], in, 512, 400);
    for (int i = 0; i < 400; ++i)
        if (!std::isnan(curve[(size_t) i]))
            EXPECT_NEAR(curve[(size_t) i], std::max(0.0, 1.0 - (i + 1) / 288.0), 1e-4) << i;
}

TEST(ChannelRouting, SendsFeedBusesAndHardwareBeforeOrAfterTheFader)
{
    struct Case
    {
        const char* what;
        int target;
        float gain;
        bool pre, muted;
        double viaAux, direct;
    };
    // The channel's fader is at 0.5 and its main output goes nowhere; the aux reading bus 1 plays to
    // pair 2 (outputs 3/4); hardware sends go straight to pair 2 as well.
    const Case cases[] = {
        {"post-fader to bus 1", IoRouting::sendIdForBus(1), 0.5f, false, false, 0.1, 0},
        {"pre-fader to bus 1", IoRouting::sendIdForBus(1), 0.5f, true, false, 0.2, 0},
        {"muted send", IoRouting::sendIdForBus(1), 0.5f, false, true, 0, 0},
        {"to hardware pair 2", IoRouting::sendIdForOutputPair(2), 0.5f, false, false, 0, 0.1},
        {"to bus 9 (not read)", IoRouting::sendIdForBus(9), 0.5f, false, false, 0, 0},
        {"id 6001 names no bus", 6001, 0.5f, false, false, 0, 0},
    };
    for (const auto& k : cases)
    {
        EngineRig rig;
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::noOutputId);
        c.setFaderGain(0.5f);
        c.setSendTarget(0, k.target);
        c.setSendGain(0, k.gain);
        c.setSendPre(0, k.pre);
        c.setSendMuted(0, k.muted);
        auto& aux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::outputMonoId(1));
        rig.order();
        auto out = rig.render({tone(0.4f)}, 4096);
        EXPECT_NEAR(level(out[0]), k.viaAux, 1e-4) << k.what;
        EXPECT_NEAR(level(out[2]), k.direct, 1e-4) << k.what;
        EXPECT_NEAR(level(out[3]), k.direct, 1e-4) << k.what;
        (void) aux;
    }
}

TEST(ChannelRouting, SendMovedToANewBusStartsFromSilence)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::noOutputId);
    c.setSendTarget(0, IoRouting::sendIdForBus(1));
    c.setSendGain(0, 1.0f);
    rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::outputMonoId(1));
    rig.add(ChannelType::aux, 2, IoRouting::busSourceId(2), IoRouting::outputMonoId(2));
    rig.order();
    const auto in = tone(0.5f);
    std::vector<Signal> out;
    for (int b = 0; b < 4; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    c.setSendTarget(0, IoRouting::sendIdForBus(2));
    rig.order(); // aux 2 now runs after the channel
    for (int b = 4; b < 6; ++b)
        rig.runBlock(128, {in}, b * 128, &out);

    const auto fadeIn = gainCurve(out[1], in, 512, 128);
    for (int i = 0; i < 128; ++i)
        if (!std::isnan(fadeIn[(size_t) i]))
            EXPECT_NEAR(fadeIn[(size_t) i], i / 128.0, 1e-4) << i;
    EXPECT_NEAR(level(out[1], 640, 128), 0.5, 1e-4);
}

TEST(ChannelRouting, CompensationDelaysShiftTheirPathsBySamples)
{
    struct Case
    {
        const char* what;
        int inputDelay, outputDelay, sendDelay, secondSendDelay;
        int mainAt, sendAt, secondSendAt;
    };
    // The impulse comes in at sample 300; the main output plays on output 1, the sends on pairs 2 and 3.
    const Case cases[] = {
        {"no delays", 0, 0, 0, 0, 300, 300, 300},
        {"output delay", 0, 50, 0, 0, 350, 300, 300},
        {"send delay", 0, 0, 100, 0, 300, 400, 300},
        {"input delay moves all", 30, 0, 0, 0, 330, 330, 330},
        {"all three", 30, 50, 100, 0, 380, 430, 330},
        {"two sends, each its own delay", 0, 50, 100, 40, 350, 400, 340},
    };
    for (const auto& k : cases)
    {
        EngineRig rig(128, rate, 4, 6);
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputMonoId(1));
        c.setInputDelay(k.inputDelay);
        c.setOutputDelay(k.outputDelay);
        c.setSendDelay(0, k.sendDelay);
        c.setSendTarget(0, IoRouting::sendIdForOutputPair(2));
        c.setSendGain(0, 1.0f);
        c.setSendDelay(1, k.secondSendDelay);
        c.setSendTarget(1, IoRouting::sendIdForOutputPair(3));
        c.setSendGain(1, 1.0f);
        rig.order();
        auto out = rig.render({Signals::impulse(4096, 300)}, 4096);
        EXPECT_EQ(Signals::firstAbove(out[0], 0.1f), k.mainAt) << k.what;
        EXPECT_EQ(Signals::firstAbove(out[2], 0.1f), k.sendAt) << k.what;
        EXPECT_EQ(Signals::firstAbove(out[4], 0.1f), k.secondSendAt) << k.what;
    }
}

TEST(ChannelRouting, ChangingTheDestinationCrossfadesWithinOneBlock)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.add(ChannelType::group, 2, IoRouting::noInputId, IoRouting::outputPairId(2));
    rig.order();
    const auto in = tone(0.5f);
    std::vector<Signal> out;
    for (int b = 0; b < 4; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    c.setOutputId(IoRouting::groupId(2));
    for (int b = 4; b < 6; ++b)
        rig.runBlock(128, {in}, b * 128, &out);

    const auto leaving = gainCurve(out[0], in, 512, 128);
    const auto arriving = gainCurve(out[2], in, 512, 128);
    for (int i = 0; i < 128; ++i)
        if (!std::isnan(leaving[(size_t) i]))
        {
            EXPECT_NEAR(leaving[(size_t) i], 1.0 - i / 128.0, 1e-4) << i;
            EXPECT_NEAR(arriving[(size_t) i], i / 128.0, 1e-4) << i;
        }
    EXPECT_EQ(Signals::peak(out[0], 640, 128), 0.0f);
    EXPECT_NEAR(level(out[2], 640, 128), 0.5, 1e-4);
}

TEST(ChannelRouting, ExtraOutputsFollowTheRulesOfEachChannelType)
{
    struct Case
    {
        const char* what;
        int type;
        int extraId;
        bool heard;
    };
    // The extra output's target, when used, ends up on output 3 (pair 2 left).
    const Case cases[] = {
        {"audio to group 1", 0, IoRouting::groupId(1), true},
        {"audio to bus 1", 0, IoRouting::busDestinationId(1), true},
        {"audio to sum bus 257", 0, IoRouting::busDestinationId(257), false},
        {"audio to hardware pair 2", 0, IoRouting::outputPairId(2), true},
        {"audio to none", 0, IoRouting::noOutputId, false},
        {"group to bus 1", 3, IoRouting::busDestinationId(1), false},
        {"group to hardware pair 2", 3, IoRouting::outputPairId(2), true},
        {"group to master 2", 3, IoRouting::masterId(2), true},
        {"master to hardware pair 2", 4, IoRouting::outputPairId(2), true},
        {"master to master 2", 4, IoRouting::masterId(2), false},
        {"master to group 1", 4, IoRouting::groupId(1), false},
    };
    for (const auto& k : cases)
    {
        EngineRig rig;
        // The channel under test hears input 1 and plays nothing on output 3 by its main output.
        if (k.type == 0)
        {
            auto& c = rig.add(ChannelType::audio, 5, IoRouting::inputMonoId(1), IoRouting::noOutputId);
            c.setExtraOutputId(3, k.extraId);
        }
        else if (k.type == 3)
        {
            rig.add(ChannelType::audio, 5, IoRouting::inputMonoId(1), IoRouting::groupId(3));
            auto& g = rig.add(ChannelType::group, 3, IoRouting::noInputId, IoRouting::noOutputId);
            g.setExtraOutputId(3, k.extraId);
        }
        else
        {
            rig.add(ChannelType::audio, 5, IoRouting::inputMonoId(1), IoRouting::masterId(3));
            auto& m = rig.add(ChannelType::master, 3, IoRouting::noInputId, IoRouting::noOutputId);
            m.setExtraOutputId(3, k.extraId);
        }
        rig.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::outputPairId(2));
        rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::outputPairId(2));
        rig.add(ChannelType::master, 2, IoRouting::noInputId, IoRouting::outputPairId(2));
        rig.order();
        auto out = rig.render({tone(0.4f)}, 4096);
        EXPECT_NEAR(level(out[2]), k.heard ? 0.4 : 0.0, 1e-4) << k.what;
    }
}

TEST(ChannelRouting, GroupRoutedToABusOrToItselfFeedsTheMasterOfThatNumber)
{
    struct Case
    {
        const char* what;
        int groupOut;
    };
    for (auto k :
         {Case{"a bus", IoRouting::busDestinationId(2)}, Case{"its own group", IoRouting::groupId(2)}})
    {
        EngineRig rig;
        rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::groupId(2));
        rig.add(ChannelType::group, 2, IoRouting::noInputId, k.groupOut);
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.add(ChannelType::master, 2, IoRouting::noInputId, IoRouting::outputPairId(2));
        rig.add(ChannelType::aux, 2, IoRouting::busSourceId(2), IoRouting::outputPairId(1));
        rig.order();
        auto out = rig.render({tone(0.4f)}, 4096);
        EXPECT_NEAR(level(out[2]), 0.4, 1e-4) << k.what;
        EXPECT_NEAR(level(out[0]), 0.0, 1e-4) << k.what;
    }
}
