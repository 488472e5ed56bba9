// A realistic live mix through the whole block, and mono channels sharing buses, each held to one
// fingerprint of everything it puts out: a change to the engine's own work beside the effects (copies,
// fader and pan, sums, the order in which channels are visited and their records read) must leave every
// output sample and every meter as it is.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/framework/EqSectionDesign.h"
#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/KernelForms.h"
#include "support/LiveChannelChain.h"
#include "support/RenderHash.h"
#include "support/Signals.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr int block = 128;
constexpr double rate = 48000.0;
constexpr int numInputs = 24;
constexpr int blocks = 160;

std::unique_ptr<InsertEffect> channelEq()
{
    auto eq = makeEqEffect();
    eq->setParam(EqLayout::highPassOnIndex, 1.0f);
    eq->setParam(EqLayout::highPassOnIndex + 1, 80.0f);
    eq->setParam(EqLayout::bandBase[0] + 2, -2.0f);
    eq->setParam(EqLayout::bandBase[2] + 2, -3.0f);
    eq->setParam(EqLayout::bandBase[3] + 2, 2.5f);
    return eq;
}

/** One input per mixer input of bursts of noise at the levels in turn, each input's bursts `burstStep`
    samples longer than the one before and its noise seeded apart. */
std::vector<Signal> burstInputs(int total, const std::array<float, 8>& levels, int firstBurst, int burstStep,
                                uint32_t firstSeed)
{
    std::vector<Signal> in;
    for (int i = 0; i < numInputs; ++i)
        in.push_back(
            Signals::noiseBursts(total, levels, firstBurst + burstStep * i, firstSeed + (uint32_t) i));
    return in;
}

/** The meters a render hashes after each block, in the channels' order: each one's input, post-fader
    and output peaks, or its input and output peaks only. */
std::vector<std::atomic<float>*> metersOf(const std::vector<Channel*>& channels, bool postFader)
{
    std::vector<std::atomic<float>*> meters;
    for (auto* c : channels)
    {
        meters.insert(meters.end(), {&c->inPeakLeft, &c->inPeakRight});
        if (postFader)
            meters.insert(meters.end(), {&c->postPeakLeft, &c->postPeakRight});
        meters.insert(meters.end(), {&c->outPeakLeft, &c->outPeakRight});
    }
    return meters;
}

/** Block b's length, where a render gives them; without, every block is `block` long. */
using BlockLengths = std::function<int(int)>;

/** Runs the rig for `count` blocks of the inputs, `beforeBlock` making the block's changes, and hashes
    every device output sample and the meters after each block; peak becomes the main outputs' peak. */
uint64_t hashBlocks(EngineRig& rig, const std::vector<Signal>& in, int count,
                    const std::function<void(int)>& beforeBlock,
                    const std::vector<std::atomic<float>*>& meters, float& peak,
                    const BlockLengths& lengthOf = nullptr)
{
    RenderHash::Hasher h;
    std::vector<Signal> out;
    int offset = 0;
    for (int b = 0; b < count; ++b)
    {
        beforeBlock(b);
        out.clear();
        const int n = lengthOf ? lengthOf(b) : block;
        rig.runBlock(n, in, offset, &out);
        offset += n;
        for (const auto& o : out)
            h.add(o.data(), o.size() * sizeof(float));
        peak = std::max({peak, Signals::peak(out[0], 0, n), Signals::peak(out[1], 0, n)});
        for (auto* meter : meters)
            h.add(meter->exchange(0.0f));
    }
    return h.value;
}

/** The mix: 16 mono channels with gate, EQ and compressor and 4 stereo ones with an EQ into 4 buses
    read by aux channels, a group, pre- and post-fader sends to a fifth bus, pans, a delayed output,
    silent and unplugged strips, and faders, pans and mutes moving on the way. Returns the hash of
    every device output sample and of every channel's meters after each block; peak becomes the main
    outputs' peak. */
uint64_t renderMix(bool skipSilent, float& peak)
{
    EngineRig rig(block, rate, numInputs, 4);
    rig.engine.setSkipSilentChannels(skipSilent);
    std::vector<std::unique_ptr<InsertEffect>> effects;
    auto insert = [&](Channel& c, int slot, std::unique_ptr<InsertEffect> fx)
    {
        fx->prepare(rate, block);
        c.setInsert(slot, fx.get());
        effects.push_back(std::move(fx));
    };
    std::vector<Channel*> all;
    for (int i = 1; i <= 16; ++i)
    {
        auto& c = rig.add(ChannelType::audio, i, IoRouting::inputMonoId(i),
                          IoRouting::busDestinationId(1 + (i - 1) % 4));
        c.setFaderGain(0.5f + 0.03f * (float) i);
        insert(c, 0, makeGate());
        insert(c, 1, channelEq());
        insert(c, 2, LiveChannelChain::compressor());
        LiveChannelChain::panUnevenly(c, i);
        all.push_back(&c);
    }
    for (int s = 0; s < 4; ++s)
    {
        auto& c = rig.add(ChannelType::audio, 17 + s, IoRouting::inputPairId(9 + s),
                          s < 2 ? IoRouting::groupId(1) : IoRouting::masterId(1));
        c.setFaderGain(0.7f);
        insert(c, 0, channelEq());
        all.push_back(&c);
    }
    all[2]->setSendTarget(0, IoRouting::sendIdForBus(5));
    all[2]->setSendGain(0, 0.4f);
    all[7]->setSendTarget(1, IoRouting::sendIdForBus(5));
    all[7]->setSendGain(1, 0.6f);
    all[7]->setSendPre(1, true);
    all[17]->setOutputDelay(300);
    auto& silent = rig.add(ChannelType::audio, 21, IoRouting::inputMonoId(23));
    auto& unplugged = rig.add(ChannelType::audio, 22, IoRouting::noInputId);
    all.push_back(&silent);
    all.push_back(&unplugged);
    for (int b = 1; b <= 5; ++b)
    {
        auto& aux = rig.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1));
        aux.setFaderGain(0.8f);
        all.push_back(&aux);
    }
    auto& group = rig.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::masterId(1));
    all.push_back(&group);
    auto& master = rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    master.setFaderGain(0.9f);
    all.push_back(&master);
    rig.order();

    const int total = blocks * block;
    const std::array<float, 8> levels{0.3f, 0.001f, 0.05f, 0.8f, 0.0f, 0.02f, 0.5f, 0.004f};
    std::vector<Signal> in;
    for (int i = 0; i < numInputs; ++i)
        in.push_back(i == 22 ? Signal((size_t) total, 0.0f)
                             : Signals::noiseBursts(total, levels, 900 + 37 * i, 101u + (uint32_t) i));

    const std::vector<std::pair<int, std::function<void()>>> changes{
        {20, [&] { all[0]->setFaderGain(0.2f); }},  {40, [&] { all[3]->setPanMatrixA(0, 0.3f); }},
        {60, [&] { all[5]->setMute(true); }},       {90, [&] { all[5]->setMute(false); }},
        {100, [&] { all[18]->setPolarity(true); }}, {120, [&] { all[2]->setSendGain(0, 0.0f); }},
        {130, [&] { all[9]->fadeTarget = 0.0f; }},
    };
    const auto hash = hashBlocks(
        rig, in, blocks,
        [&](int b)
        {
            for (const auto& [at, change] : changes)
                if (at == b)
                    change();
        },
        metersOf(all, true), peak);
    for (auto* c : all)
        for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
            c->setInsert(slot, nullptr);
    return hash;
}
} // namespace

TEST(EngineMixRender, ARealisticMixGivesTheSameBitsAsBefore)
{
    const uint64_t expected[2] = {0xc67a19c50aecc1d5ull, 0xc639549617f3735dull};
    for (const auto& form : KernelForms::available())
    {
        KernelForms::Use use(form.wide);
        float peak = 0.0f;
        const auto full = renderMix(false, peak);
        EXPECT_GT(peak, 0.1f) << form.name;
        EXPECT_LT(peak, 4.0f) << form.name;
        EXPECT_EQ(renderMix(true, peak), full) << form.name;
        EXPECT_EQ(full, expected[form.wide ? 1 : 0]) << form.name << " 0x" << std::hex << full;
    }
}

namespace
{
/** Mono channels at the centre into buses that they alone fill, and into buses that a stereo signal
    or a moving output reaches on the way: each bus's two sums must stay the very additions they were,
    whichever signals share it. Returns the hash of every device output sample and of the aux channels'
    meters after each block (with allMeters, of every channel's); peak becomes the main outputs' peak. */
uint64_t renderMonoBuses(float& peak, const BlockLengths& lengthOf = nullptr, bool allMeters = false)
{
    constexpr int busBlocks = 48;
    EngineRig rig(block, rate, numInputs, 2);
    std::vector<Channel*> channels, auxes;
    for (int i = 1; i <= 12; ++i)
    {
        // Buses 1 and 2 take mono channels only; bus 3 a stereo channel among them; bus 4 one that moves.
        auto& c = rig.add(ChannelType::audio, i, IoRouting::inputMonoId(i),
                          IoRouting::busDestinationId(1 + (i - 1) % 4));
        c.setFaderGain(0.35f + 0.05f * (float) i);
        channels.push_back(&c);
        if (i == 6)
        {
            auto& wide =
                rig.add(ChannelType::audio, 13, IoRouting::inputPairId(9), IoRouting::busDestinationId(3));
            wide.setFaderGain(0.6f);
            channels.push_back(&wide);
        }
    }
    for (int b = 1; b <= 4; ++b)
    {
        auto& aux = rig.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1));
        aux.setFaderGain(0.9f);
        auxes.push_back(&aux);
    }
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();

    const int total = busBlocks * block;
    const std::array<float, 8> levels{0.4f, 0.02f, 0.7f, 0.003f, 0.0f, 0.25f, 0.06f, 0.5f};
    const auto in = burstInputs(total, levels, 700, 41, 301u);

    return hashBlocks(
        rig, in, busBlocks,
        [&](int b)
        {
            // A channel of bus 4 crossfades to bus 1, mono all the way but on a ramp; later one of bus 2
            // goes to a side of its own.
            if (b == 16)
                channels[3]->setOutputId(IoRouting::busDestinationId(1));
            if (b == 30)
                for (int k = 0; k < 4; ++k)
                    channels[1]->setPanMatrixA(k, k == 0 ? 0.8f : (k == 3 ? 0.2f : 0.0f));
        },
        metersOf(allMeters ? channels : auxes, allMeters), peak, lengthOf);
}
/** Renders in every kernel form the processor has: the plain and the wide sums give the same bits, as
    they must, and a peak that shows the signal came through at a sane level. */
void expectTheSameBitsInEveryForm(const std::function<uint64_t(float&)>& render, uint64_t expected,
                                  float maxPeak)
{
    for (const auto& form : KernelForms::available())
    {
        KernelForms::Use use(form.wide);
        float peak = 0.0f;
        const auto hash = render(peak);
        EXPECT_GT(peak, 0.1f) << form.name;
        EXPECT_LT(peak, maxPeak) << form.name;
        EXPECT_EQ(hash, expected) << form.name << " 0x" << std::hex << hash;
    }
}
} // namespace

TEST(EngineMixRender, MonoChannelsIntoSharedBusesGiveTheSameBitsAsBefore)
{
    expectTheSameBitsInEveryForm([](float& peak) { return renderMonoBuses(peak); }, 0x080d9277875eaf0aull,
                                 8.0f);
}

TEST(EngineMixRender, BlocksOfEveryLengthGiveTheSameBitsInEveryForm)
{
    // On a processor of one form the renders still have to come through at a sane level.
    const auto forms = KernelForms::available();
    // Each length held for eight blocks, so the channels settle and run from their plans at it: whole
    // sixteens and an eight over, whole eights and four over, fours and a sample over.
    const int lengths[] = {24, 40, 100, 127, 8, 64};
    const BlockLengths lengthOf = [&lengths](int b)
    { return lengths[(size_t) (b / 8) % std::size(lengths)]; };
    std::vector<uint64_t> hashes;
    for (const auto& form : forms)
    {
        KernelForms::Use use(form.wide);
        float peak = 0.0f;
        hashes.push_back(renderMonoBuses(peak, lengthOf, true));
        EXPECT_GT(peak, 0.1f) << form.name;
        EXPECT_LT(peak, 8.0f) << form.name;
    }
    for (size_t f = 1; f < hashes.size(); ++f)
        EXPECT_EQ(hashes[f], hashes.front()) << forms[f].name << " against " << forms.front().name;
}

namespace
{
/** A level too wide to sum channel by channel, cut into runs: channels into master 1, some into
    master 2 or a bus, one with an extra output into master 1 and one moving between masters, mono and
    stereo, panned and not. Returns the hash of every device output sample and of every channel's
    meters after each block; peak becomes the main outputs' peak. */
uint64_t renderWideLevel(float& peak)
{
    constexpr int wideBlocks = 40;
    constexpr int strips = 80;
    EngineRig rig(block, rate, numInputs, 4);
    std::vector<Channel*> all;
    for (int i = 1; i <= strips; ++i)
    {
        const bool stereo = i % 9 == 0;
        const int destination = i % 11 == 0   ? IoRouting::masterId(2)
                                : i % 13 == 0 ? IoRouting::busDestinationId(1)
                                              : IoRouting::masterId(1);
        auto& c = rig.add(ChannelType::audio, i,
                          stereo ? IoRouting::inputPairId(9 + i % 4) : IoRouting::inputMonoId(1 + i % 16),
                          destination);
        c.setFaderGain(0.2f + 0.007f * (float) i);
        if (i % 4 == 1)
        {
            const float pan = (float) (i % 5) * 0.2f;
            for (int k = 0; k < 4; ++k)
                c.setPanMatrixA(k, k == 0 ? 1.0f - pan : (k == 3 ? pan : 0.0f));
        }
        all.push_back(&c);
    }
    all[20]->setExtraOutputId(0, IoRouting::masterId(1));
    all[20]->setOutputId(IoRouting::masterId(2));
    auto& aux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
    all.push_back(&aux);
    for (int m = 1; m <= 2; ++m)
        all.push_back(&rig.add(ChannelType::master, m, IoRouting::noInputId, IoRouting::outputPairId(m)));
    rig.order();

    const int total = wideBlocks * block;
    const std::array<float, 8> levels{0.2f, 0.01f, 0.6f, 0.002f, 0.0f, 0.3f, 0.05f, 0.4f};
    const auto in = burstInputs(total, levels, 500, 29, 701u);

    return hashBlocks(
        rig, in, wideBlocks,
        [&](int b)
        {
            if (b == 12)
                all[30]->setOutputId(IoRouting::masterId(2));
            if (b == 25)
                all[30]->setOutputId(IoRouting::masterId(1));
        },
        metersOf(all, true), peak);
}
} // namespace

TEST(EngineMixRender, AWideLevelCutIntoRunsGivesTheSameBitsAsBefore)
{
    expectTheSameBitsInEveryForm(renderWideLevel, 0x3206af5081e55ea3ull, 16.0f);
}

namespace
{
/** A level cut into runs whose channels go to buses, not to a master: mono channels at the centre and
    panned, stereo ones after mono ones into a shared bus, one moving between buses, a fader on a ramp
    and a post-fader send; more buses than the 64-bit sums have room for, so the last ones are summed
    in single precision, each read back by an aux channel into the master. With 64-bit summing or
    without it. Returns the hash of every device output sample and of every channel's meters after each
    block; peak becomes the main outputs' peak. */
uint64_t renderRunsIntoBuses(bool sums64, float& peak)
{
    constexpr int runBlocks = 32;
    constexpr int strips = 84;
    constexpr int sharedBuses = 4;
    EngineRig rig(block, rate, numInputs, 2);
    rig.engine.effectSwitches().processing64 = sums64;
    std::vector<Channel*> all;
    // The first 20 share buses 1..4; each of the others has a bus of its own, 5..68.
    auto busOf = [](int i) { return i <= 20 ? 1 + (i - 1) % sharedBuses : i - 15; };
    for (int i = 1; i <= strips; ++i)
    {
        const bool stereo = i % 7 == 0;
        auto& c = rig.add(ChannelType::audio, i,
                          stereo ? IoRouting::inputPairId(9 + i % 4) : IoRouting::inputMonoId(1 + i % 16),
                          IoRouting::busDestinationId(busOf(i)));
        c.setFaderGain(0.25f + 0.006f * (float) i);
        if (i % 5 == 2)
        {
            const float pan = (float) (i % 4) * 0.25f;
            for (int k = 0; k < 4; ++k)
                c.setPanMatrixA(k, k == 0 ? 1.0f - pan : (k == 3 ? pan : 0.0f));
        }
        all.push_back(&c);
    }
    all[40]->setSendTarget(0, IoRouting::sendIdForBus(2));
    all[40]->setSendGain(0, 0.5f);
    for (int b = 1; b <= busOf(strips); ++b)
    {
        auto& aux = rig.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1));
        aux.setFaderGain(0.3f);
        all.push_back(&aux);
    }
    all.push_back(&rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1)));
    rig.order();

    const int total = runBlocks * block;
    const std::array<float, 8> levels{0.3f, 0.02f, 0.5f, 0.004f, 0.0f, 0.2f, 0.07f, 0.6f};
    const auto in = burstInputs(total, levels, 600, 31, 901u);

    return hashBlocks(
        rig, in, runBlocks,
        [&](int b)
        {
            if (b == 10)
                all[5]->setOutputId(IoRouting::busDestinationId(3));
            if (b == 18)
                all[12]->setFaderGain(0.9f);
            if (b == 24)
                all[30]->setOutputId(IoRouting::busDestinationId(1));
        },
        metersOf(all, true), peak);
}
} // namespace

TEST(EngineMixRender, ALevelCutIntoRunsIntoBusesGivesTheSameBitsAsBefore)
{
    for (const bool sums64 : {true, false})
    {
        SCOPED_TRACE(sums64 ? "64-bit sums" : "32-bit sums");
        expectTheSameBitsInEveryForm([sums64](float& peak) { return renderRunsIntoBuses(sums64, peak); },
                                     sums64 ? 0xd31d6acbedc8dc52ull : 0x83d96479fcde4aebull, 16.0f);
    }
}

namespace
{
/** Inserts behind every input stage: a delayed mono input, a mono one through the input gain (ramped
    on the way) with its high-pass switched in, a delayed stereo pair through a high-pass, a pair whose
    right device channel does not exist, and a channel sending to a bus it later leaves; in blocks of
    changing lengths, some longer than the one before. Returns the hash of every device output sample
    and of every channel's meters after each block; peak becomes the main outputs' peak. */
uint64_t renderInputStages(float& peak)
{
    constexpr int lengths[] = {128, 64, 128, 96, 256, 32, 128, 200, 128, 64};
    constexpr int stageBlocks = 40;
    // The last device input is missing: pair 12 reads input 23 and nothing on its right.
    EngineRig rig(block, rate, 23, 2);
    std::vector<std::unique_ptr<InsertEffect>> effects;
    auto insert = [&](Channel& c, int slot, std::unique_ptr<InsertEffect> fx)
    {
        fx->prepare(rate, rig.engine.getMaxBlock());
        c.setInsert(slot, fx.get());
        effects.push_back(std::move(fx));
    };
    auto compressor = []
    {
        auto fx = makeCompressor();
        fx->setParam(Compressor::threshold, -30.0f);
        fx->setParam(Compressor::ratio, 4.0f);
        return fx;
    };
    std::vector<Channel*> all;
    auto& delayed = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::busDestinationId(1));
    delayed.setInputDelay(200);
    insert(delayed, 0, makeGate());
    insert(delayed, 1, channelEq());
    insert(delayed, 2, compressor());
    auto& gained = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    gained.setInputGainTarget(0.5f);
    insert(gained, 0, channelEq());
    auto& pair = rig.add(ChannelType::audio, 3, IoRouting::inputPairId(5), IoRouting::masterId(1));
    pair.setInputDelay(64);
    pair.setHighPassHz(90.0f);
    insert(pair, 0, channelEq());
    insert(pair, 1, compressor());
    auto& halfPair = rig.add(ChannelType::audio, 4, IoRouting::inputPairId(12), IoRouting::masterId(1));
    insert(halfPair, 0, channelEq());
    auto& sender = rig.add(ChannelType::audio, 5, IoRouting::inputMonoId(3), IoRouting::busDestinationId(1));
    sender.setSendTarget(0, IoRouting::sendIdForBus(2));
    sender.setSendGain(0, 0.7f);
    insert(sender, 0, compressor());
    for (auto* c : {&delayed, &gained, &pair, &halfPair, &sender})
    {
        c->setFaderGain(0.6f);
        all.push_back(c);
    }
    for (int b = 1; b <= 2; ++b)
        all.push_back(&rig.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1)));
    all.push_back(&rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1)));
    rig.order();

    const std::array<float, 8> levels{0.5f, 0.01f, 0.3f, 0.002f, 0.0f, 0.7f, 0.04f, 0.2f};
    const auto in = burstInputs(stageBlocks * 256, levels, 400, 53, 1201u);
    const auto meters = metersOf(all, true);
    RenderHash::Hasher h;
    std::vector<Signal> out;
    int offset = 0;
    for (int b = 0; b < stageBlocks; ++b)
    {
        if (b == 10)
            gained.setHighPassHz(120.0f);
        if (b == 16)
            sender.setSendTarget(0, 0);
        if (b == 20)
            gained.setInputGainTarget(1.2f);
        if (b == 30)
            pair.setHighPassHz(20.0f);
        const int n = lengths[b % (int) std::size(lengths)];
        out.clear();
        rig.runBlock(n, in, offset, &out);
        offset += n;
        for (const auto& o : out)
            h.add(o.data(), o.size() * sizeof(float));
        peak = std::max({peak, Signals::peak(out[0], 0, n), Signals::peak(out[1], 0, n)});
        for (auto* meter : meters)
            h.add(meter->exchange(0.0f));
    }
    for (auto* c : all)
        for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
            c->setInsert(slot, nullptr);
    return h.value;
}
} // namespace

TEST(EngineMixRender, InsertsBehindEveryInputStageGiveTheSameBitsAsBefore)
{
    // The effects' own plain and wide kernels round apart, so each form has its fingerprint.
    const uint64_t expected[2] = {0x2b1d4de6597ed28full, 0xc64f28fc3d091791ull};
    for (const auto& form : KernelForms::available())
    {
        KernelForms::Use use(form.wide);
        float peak = 0.0f;
        const auto hash = renderInputStages(peak);
        EXPECT_GT(peak, 0.1f) << form.name;
        EXPECT_LT(peak, 8.0f) << form.name;
        EXPECT_EQ(hash, expected[form.wide ? 1 : 0]) << form.name << " 0x" << std::hex << hash;
    }
}
