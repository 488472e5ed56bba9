// A channel whose inserts all pass silence on and stay as they are (a closed gate, an EQ that holds
// nothing, a compressor back at 0 dB) comes to rest like one without inserts. The mix, the channel's
// meters and each insert's own meters, level history and analyser feed stay sample for sample those of
// an engine that never leaves a channel out, through the rest, a parameter moved meanwhile and the
// sound's return; an insert with a tail keeps its channel out of rest for as long as it rings.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/framework/EqSectionDesign.h"
#include "effects/time-pitch-colour/ReverbEffect.h"
#include "engine/IoRouting.h"
#include "support/ChannelMeterReadings.h"
#include "support/EngineRig.h"
#include "support/RestRender.h"
#include "support/Signals.h"

#include <array>
#include <functional>
#include <memory>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr int block = 128;
constexpr double rate = 48000.0;
/** Sound until the first block named, silence until the second (a sample into it), sound to the end.
    The silence is long: a gate closing to silence rests only once its release has taken its gain all
    the way to 0, about 13 s at its default release. */
constexpr int silenceFrom = 40;
constexpr int soundAgain = 5900;
constexpr int blocks = 6000;
/** While every channel rests: the parameters moved on the way. */
constexpr int paramsMoved = 5800;

/** What an insert shows after a block: its meters, the newest point of its level history and of its
    analyser feed. */
struct InsertReading
{
    float in = 0, out = 0, gainReduction = 0, holdLeft = 0, holdRight = 0;
    int historyAt = 0;
    float history[4] = {};
    std::uint32_t captureAt = 0;
    float capture[16] = {};

    bool operator==(const InsertReading& other) const
    {
        return std::memcmp(this, &other, sizeof(InsertReading)) == 0;
    }
};

InsertReading readInsert(InsertEffect& effect)
{
    InsertReading r;
    r.in = effect.inputPeak.load();
    r.out = effect.outputPeak.load();
    r.gainReduction = effect.gainReductionDb.load();
    r.holdLeft = effect.takeOutPeakLeft();
    r.holdRight = effect.takeOutPeakRight();
    r.historyAt = effect.historyWrite.load();
    const int last = (r.historyAt + InsertEffect::historyLength - 1) & (InsertEffect::historyLength - 1);
    for (int k = 0; k < 4; ++k)
        r.history[k] = effect.history[k][last].load();
    r.captureAt = effect.captureWrite.load();
    if (effect.hasCapture())
        effect.readCapture(r.capture, 16);
    return r;
}

/** The live desk's chain of a strip: a Gate, an EQ (high-pass and three bands) and a Compressor. */
std::vector<std::unique_ptr<InsertEffect>> liveChain(float gateRangeDb)
{
    std::vector<std::unique_ptr<InsertEffect>> chain;
    chain.push_back(makeGate());
    chain.back()->setParam(Gate::range, gateRangeDb);
    chain.push_back(makeEqEffect());
    chain.back()->setParam(EqLayout::highPassOnIndex, 1.0f);
    chain.back()->setParam(EqLayout::highPassOnIndex + 1, 80.0f);
    chain.back()->setParam(EqLayout::bandBase[0] + 2, -2.0f);
    chain.back()->setParam(EqLayout::bandBase[2] + 2, -3.0f);
    chain.back()->setParam(EqLayout::bandBase[3] + 2, 2.5f);
    chain.push_back(makeCompressor());
    chain.back()->setParam(Compressor::threshold, -24.0f);
    chain.back()->setParam(Compressor::ratio, 3.0f);
    return chain;
}

struct Render
{
    std::vector<Signal> out;
    /** Per watched channel and block: its meters and whether it was left out. */
    std::vector<std::vector<ChannelMeterReading>> meters;
    std::vector<std::vector<bool>> leftOut;
    /** Per insert and block. */
    std::vector<std::vector<InsertReading>> inserts;
};

enum Watched
{
    monoAt,
    stereoAt,
    floorAt,
    reverbAt,
    watchedCount
};

/** A mono strip and a stereo one with the live chain, a mono one whose gate closes to a floor of -30 dB
    rather than to silence, and a stereo one with an EQ and a reverb; all fed a tone and noise, then silence,
   then sound again. While they rest the first gate's range, the second EQ's gain and the third compressor's
    makeup move. */
Render renderDesk(bool skip)
{
    EngineRig rig(block, rate, 4, 8);
    rig.engine.setSkipSilentChannels(skip);
    std::vector<Channel*> watched{
        &rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputPairId(1)),
        &rig.add(ChannelType::audio, 2, IoRouting::inputPairId(2), IoRouting::outputPairId(2)),
        &rig.add(ChannelType::audio, 3, IoRouting::inputMonoId(1), IoRouting::outputPairId(3)),
        &rig.add(ChannelType::audio, 4, IoRouting::inputPairId(2), IoRouting::outputPairId(4))};
    std::vector<std::unique_ptr<InsertEffect>> effects;
    auto place = [&](Channel& channel, std::vector<std::unique_ptr<InsertEffect>> chain)
    {
        for (size_t slot = 0; slot < chain.size(); ++slot)
        {
            chain[slot]->prepare(rate, block);
            channel.setInsert(slot, chain[slot].get());
            effects.push_back(std::move(chain[slot]));
        }
    };
    place(*watched[monoAt], liveChain(-80.0f));
    place(*watched[stereoAt], liveChain(-80.0f));
    place(*watched[floorAt], liveChain(-30.0f));
    {
        std::vector<std::unique_ptr<InsertEffect>> chain;
        chain.push_back(makeEqEffect());
        chain.push_back(std::make_unique<ReverbEffect>());
        place(*watched[reverbAt], std::move(chain));
    }
    rig.order();

    const int total = blocks * block;
    std::vector<Signal> in(4, Signal((size_t) total, 0.0f));
    const auto tone = Signals::sine(220.0, rate, total, 0.5f);
    const auto noise = Signals::noise(total, 0.3f, 11);
    const auto other = Signals::noise(total, 0.2f, 12);
    for (int i = 0; i < total; ++i)
        if (i < silenceFrom * block || i >= soundAgain * block + 1)
        {
            in[0][(size_t) i] = tone[(size_t) i];
            in[1][(size_t) i] = noise[(size_t) i];
            in[2][(size_t) i] = other[(size_t) i];
            in[3][(size_t) i] = tone[(size_t) i];
        }

    Render r;
    r.meters.resize(watchedCount);
    r.inserts.resize(effects.size());
    const RestRender::Changes changes{{paramsMoved, [&]
                                       {
                                           effects[0]->setParam(Gate::range, -30.0f);
                                           effects[4]->setParam(EqLayout::bandBase[2] + 2, 4.0f);
                                           effects[8]->setParam(Compressor::makeup, 3.0f);
                                       }}};
    r.leftOut = RestRender::run(rig, watched, in, block, blocks, &r.out, changes,
                                [&](int)
                                {
                                    for (size_t c = 0; c < watched.size(); ++c)
                                        r.meters[c].push_back(takeChannelMeters(*watched[c]));
                                    for (size_t e = 0; e < effects.size(); ++e)
                                        r.inserts[e].push_back(readInsert(*effects[e]));
                                });
    for (auto* c : watched)
        for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
            c->setInsert(slot, nullptr);
    return r;
}

int countOf(const std::vector<bool>& flags, int from, int to)
{
    int n = 0;
    for (int b = from; b < to; ++b)
        n += flags[(size_t) b] ? 1 : 0;
    return n;
}
} // namespace

TEST(InsertRest, ChannelsWhoseInsertsRestOnSilenceRestAndSoundAsNeverLeftOut)
{
    const auto full = renderDesk(false);
    const auto resting = renderDesk(true);
    for (size_t o = 0; o < full.out.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full.out[o], resting.out[o])) << "output " << o + 1;
    for (int o = 0; o < 8; ++o)
    {
        EXPECT_GT(Signals::peak(full.out[(size_t) o], 0, silenceFrom * block), 0.01f) << "output " << o + 1;
        EXPECT_GT(Signals::peak(full.out[(size_t) o], (soundAgain + 2) * block, 90 * block), 0.01f)
            << "output " << o + 1;
    }

    // The three strips with the live chain rest through most of the silence, and not one of them in
    // the block the sound comes back in.
    for (const int c : {monoAt, stereoAt, floorAt})
    {
        EXPECT_GT(countOf(resting.leftOut[(size_t) c], silenceFrom, soundAgain), 800) << "channel " << c + 1;
        EXPECT_FALSE(resting.leftOut[(size_t) c][soundAgain]) << "channel " << c + 1;
        EXPECT_EQ(countOf(resting.leftOut[(size_t) c], soundAgain, blocks), 0) << "channel " << c + 1;
        EXPECT_EQ(countOf(full.leftOut[(size_t) c], 0, blocks), 0) << "channel " << c + 1;
    }
    // A gate whose range moved and a compressor given makeup gain no longer pass silence on unmoved:
    // their channels run again at once (an EQ holding nothing stays at rest whatever its bands do).
    EXPECT_FALSE(resting.leftOut[monoAt][paramsMoved]);
    EXPECT_FALSE(resting.leftOut[floorAt][paramsMoved]);
    EXPECT_GT(countOf(resting.leftOut[stereoAt], paramsMoved, soundAgain), 90);
}

TEST(InsertRest, AChannelAtRestMetersAsOneThatRanAndItsInsertsShowWhatTheyWouldHaveShown)
{
    const auto full = renderDesk(false);
    const auto resting = renderDesk(true);
    ASSERT_GT(countOf(resting.leftOut[monoAt], silenceFrom, soundAgain), 800);
    for (size_t c = 0; c < watchedCount; ++c)
        for (int b = 0; b < blocks; ++b)
        {
            const auto& a = full.meters[c][(size_t) b];
            const auto& z = resting.meters[c][(size_t) b];
            ASSERT_EQ(std::memcmp(&a, &z, sizeof(a)), 0) << "channel " << c + 1 << " block " << b;
        }
    for (size_t e = 0; e < full.inserts.size(); ++e)
        for (int b = 0; b < blocks; ++b)
            ASSERT_TRUE(full.inserts[e][(size_t) b] == resting.inserts[e][(size_t) b])
                << "insert " << e << " block " << b;
    // The history went on through the rest: points were added while the channel was left out.
    EXPECT_NE(resting.inserts[0][silenceFrom + 100].historyAt,
              resting.inserts[0][silenceFrom + 300].historyAt);
}

TEST(InsertRest, AReverbKeepsItsChannelOutOfRestAndRingsOutToItsEnd)
{
    const auto full = renderDesk(false);
    const auto resting = renderDesk(true);
    EXPECT_TRUE(Signals::sameBits(full.out[6], resting.out[6]));
    // Its tail is still heard long after its input fell silent, and the channel never rests.
    EXPECT_GT(Signals::peak(full.out[6], (silenceFrom + 40) * block, block), 0.0f);
    EXPECT_EQ(countOf(resting.leftOut[reverbAt], 0, blocks), 0);
}

namespace
{
/** A strip with a compressor, silent after a first tone, and a key channel playing a tone throughout;
    while the strip rests its compressor is given the key channel as an extra key source, and the
    strip's sound comes back later. Per block: the compressor's reading and whether the strip was left
    out. */
struct KeyRender
{
    std::vector<Signal> out;
    std::vector<InsertReading> readings;
    std::vector<bool> leftOut;
};

constexpr int keyBlocks = 1400;
constexpr int keyGiven = 1200;
constexpr int stripAgain = 1300;

KeyRender renderKeyGivenAtRest(bool skip)
{
    EngineRig rig(block, rate, 2, 2);
    rig.engine.setSkipSilentChannels(skip);
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::noOutputId);
    auto& strip = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::outputPairId(1));
    auto compressor = makeCompressor();
    compressor->setParam(Compressor::threshold, -24.0f);
    compressor->prepare(rate, block);
    strip.setInsert(0, compressor.get());
    rig.order();

    const int total = keyBlocks * block;
    std::vector<Signal> in(2, Signal((size_t) total, 0.0f));
    in[0] = Signals::sine(300.0, rate, total, 0.8f);
    const auto tone = Signals::sine(500.0, rate, total, 0.5f);
    for (int i = 0; i < total; ++i)
        if (i < 20 * block || i >= stripAgain * block)
            in[1][(size_t) i] = tone[(size_t) i];

    KeyRender r;
    const RestRender::Changes changes{
        {keyGiven, [&]
         { compressor->extraKeySources[0].store(IoRouting::recordingChannelId(ChannelType::audio, 1)); }}};
    r.leftOut = RestRender::run(rig, {&strip}, in, block, keyBlocks, &r.out, changes,
                                [&](int) { r.readings.push_back(readInsert(*compressor)); })[0];
    strip.setInsert(0, nullptr);
    return r;
}
} // namespace

TEST(InsertRest, AKeySourceGivenToAnInsertAtRestWakesItsChannel)
{
    const auto full = renderKeyGivenAtRest(false);
    const auto resting = renderKeyGivenAtRest(true);
    ASSERT_GT(countOf(resting.leftOut, 20, keyGiven), 300);
    EXPECT_FALSE(resting.leftOut[keyGiven]);
    EXPECT_EQ(countOf(resting.leftOut, keyGiven, keyBlocks), 0);
    // The key drives the compressor though its own input is silent.
    EXPECT_LT(full.readings[keyGiven + 20].gainReduction, -1.0f);
    for (int b = 0; b < keyBlocks; ++b)
        ASSERT_TRUE(full.readings[(size_t) b] == resting.readings[(size_t) b]) << "block " << b;
    for (size_t o = 0; o < full.out.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full.out[o], resting.out[o])) << "output " << o + 1;
}

// What an insert's time says (the overrun record names the slowest): an insert left at rest runs no
// kernel, so it is no longer the time of the last run it had.
TEST(InsertRest, AnInsertAtRestShowsNoProcessingTimeUntilItRunsAgain)
{
    constexpr int quietFrom = 20, backAt = 1000, total = 1100;
    EngineRig rig(block, rate, 1, 2);
    rig.engine.setSkipSilentChannels(true);
    auto& strip = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputPairId(1));
    auto eq = makeEqEffect();
    eq->setParam(EqLayout::bandBase[1] + 2, 3.0f);
    auto compressor = makeCompressor();
    compressor->setParam(Compressor::threshold, -24.0f);
    InsertEffect* const inserts[] = {eq.get(), compressor.get()};
    for (size_t slot = 0; slot < 2; ++slot)
    {
        inserts[slot]->prepare(rate, block);
        strip.setInsert(slot, inserts[slot]);
    }
    rig.order();

    Signal in = Signals::sine(500.0, rate, total * block, 0.5f);
    std::fill(in.begin() + quietFrom * block, in.begin() + backAt * block, 0.0f);
    std::vector<std::array<float, 2>> times;
    const auto leftOut =
        RestRender::run(rig, {&strip}, {in}, block, total, nullptr, {},
                        [&](int) {
                            times.push_back({eq->processingUs.load(), compressor->processingUs.load()});
                        })[0];
    ASSERT_GT(countOf(leftOut, quietFrom, backAt), 200);
    for (size_t e = 0; e < 2; ++e)
    {
        EXPECT_GT(times[quietFrom - 1][e], 0.0f) << "insert " << e << " while it ran";
        for (int b = quietFrom; b < backAt; ++b)
            if (leftOut[(size_t) b])
                ASSERT_EQ(times[(size_t) b][e], 0.0f) << "insert " << e << " at rest, block " << b;
        EXPECT_GT(times[total - 1][e], 0.0f) << "insert " << e << " running again";
    }
    for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
        strip.setInsert(slot, nullptr);
}
