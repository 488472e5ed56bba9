// A channel known to be silent is left out of the block, and the mix stays bit for bit the one that its
// full processing gives, through every change a silent channel can see and through the tails that keep
// a channel from being silent.
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/ReverbEffect.h"
#include "engine/IoRouting.h"
#include "support/ChannelMeterReadings.h"
#include "support/EngineRig.h"
#include "support/RestRender.h"
#include "support/Signals.h"

#include <cstring>
#include <functional>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr int block = 128;
constexpr double rate = 48000.0;
constexpr int blocks = 200;

/** The input signals: a live tone on input 1, bursts with silence around them on inputs 2 to 4. */
std::vector<Signal> inputSignals()
{
    const int total = blocks * block;
    std::vector<Signal> in(4, Signal((size_t) total, 0.0f));
    in[0] = Signals::sine(440.0, rate, total, 0.3f);
    const auto burst = Signals::sine(1500.0, rate, 2 * block, 0.5f);
    auto place = [&](Signal& into, int atBlock)
    { std::copy(burst.begin(), burst.end(), into.begin() + atBlock * block); };
    place(in[1], 40);
    place(in[1], 150);
    place(in[2], 20);
    place(in[3], 30);
    return in;
}

/** Where each channel stands at the end, and how many blocks it was left out. */
struct Render
{
    std::vector<Signal> out;
    std::vector<juce::int64> skipped;
    /** Per block: whether the filtered channel (on outputs 3 and 4) and the reverb channel (outputs 5
        and 6) were left out in it. */
    std::vector<bool> filteredSkipped, reverbSkipped;
};

/** One mix of live and silent channels, with the changes a silent channel can see on the way. */
Render renderMix(bool skip)
{
    Render r;
    EngineRig rig(block, rate, 4, 6);
    rig.engine.setSkipSilentChannels(skip);
    auto& live = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
    auto& quiet = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2));
    auto& unplugged = rig.add(ChannelType::audio, 3, IoRouting::noInputId);
    auto& filtered = rig.add(ChannelType::audio, 4, IoRouting::inputMonoId(3), IoRouting::outputPairId(2));
    filtered.setHighPassHz(2000.0f);
    filtered.setLowPassHz(3000.0f);
    auto& reverbed = rig.add(ChannelType::audio, 5, IoRouting::inputMonoId(4), IoRouting::outputPairId(3));
    ReverbEffect reverb;
    reverb.prepare(rate, block);
    reverbed.setInsert(0, &reverb);
    auto& delayed = rig.add(ChannelType::audio, 6, IoRouting::inputPairId(2));
    delayed.setOutputDelay(3000);
    auto& sending = rig.add(ChannelType::audio, 7, IoRouting::inputMonoId(2));
    sending.setSendTarget(0, IoRouting::sendIdForBus(1));
    sending.setSendGain(0, 0.5f);
    auto& aux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1));
    // Changed while left out, each change heard as its signal comes back.
    auto& returning = rig.add(ChannelType::audio, 8, IoRouting::inputMonoId(2));
    rig.order();
    const std::vector<Channel*> all{&live,    &quiet,   &unplugged, &filtered, &reverbed,
                                    &delayed, &sending, &aux,       &returning};

    // What happens to the silent channels, block by block.
    RestRender::Changes changes{
        {10, [&] { quiet.setFaderGain(0.5f); }},
        {30, [&] { returning.setHighPassHz(300.0f); }},
        {32, [&] { returning.setInputGainTarget(0.5f); }},
        {36, [&] { returning.setFaderGain(0.25f); }},
        {144, [&] { returning.setOutputId(IoRouting::outputMonoId(1)); }},
        {146, [&] { returning.fadeTarget = 0.5f; }},
        {148, [&] { returning.setPolarity(true); }},
        {12, [&] { quiet.setPolarity(true); }},
        {14, [&] { quiet.setPanMatrixA(1, 0.3f); }},
        {16, [&] { unplugged.setFaderGain(2.0f); }},
        {60, [&] { quiet.setMute(true); }},
        {70, [&] { quiet.fadeTarget = 0.0f; }},
        {80, [&] { quiet.setMute(false); }},
        {90, [&] { quiet.fadeTarget = 1.0f; }},
        {100, [&] { live.solo = true; }},
        {110, [&] { live.solo = false; }},
        {120, [&] { quiet.setInputId(IoRouting::inputMonoId(3)); }},
        {130, [&] { quiet.setInputId(IoRouting::inputMonoId(2)); }},
        {140, [&] { quiet.setInputGainTarget(2.0f); }},
        {160, [&] { delayed.setOutputDelay(0); }},
        {170, [&] { quiet.setSendTarget(1, IoRouting::sendIdForBus(1)); }},
        {172, [&] { quiet.setSendGain(1, 1.0f); }},
        {180, [&] { quiet.setHighPassHz(500.0f); }},
    };

    // As every writer of a record tells the block.
    for (auto& [at, change] : changes)
        change = [&all, write = std::move(change)]
        {
            write();
            for (auto* c : all)
                c->noteRecordChange();
        };
    const auto in = inputSignals();
    auto leftOut = RestRender::run(rig, {&filtered, &reverbed}, in, block, blocks, &r.out, changes);
    r.filteredSkipped = std::move(leftOut[0]);
    r.reverbSkipped = std::move(leftOut[1]);
    for (auto* c : all)
        r.skipped.push_back(c->skippedBlocks.load());
    reverbed.setInsert(0, nullptr);
    return r;
}

} // namespace

TEST(SilentChannelSkip, AMixOfSilentAndLiveChannelsIsBitIdenticalWithAndWithoutTheSkip)
{
    const auto full = renderMix(false);
    const auto skipped = renderMix(true);
    for (size_t o = 0; o < full.out.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full.out[o], skipped.out[o])) << "output " << o + 1;
    EXPECT_GT(Signals::peak(full.out[0], 0, blocks * block), 0.1f); // the mix is not all silence
    EXPECT_GT(Signals::peak(full.out[2], 0, blocks * block), 0.01f);
    EXPECT_GT(Signals::peak(full.out[4], 0, blocks * block), 0.01f);

    for (auto n : full.skipped)
        EXPECT_EQ(n, 0);
    // Live, reverb and send channels are never left out; the silent ones, and the aux channel while its
    // bus is silent, for much of the time.
    EXPECT_EQ(skipped.skipped[0], 0);
    EXPECT_GT(skipped.skipped[1], blocks / 3);
    EXPECT_GT(skipped.skipped[2], blocks * 9 / 10);
    EXPECT_GT(skipped.skipped[3], blocks / 2);
    EXPECT_EQ(skipped.skipped[4], 0);
    EXPECT_GT(skipped.skipped[5], blocks / 3);
    EXPECT_LE(skipped.skipped[6], 10); // only while another channel's solo mutes it and its send
    EXPECT_GT(skipped.skipped[7], blocks / 2);
    EXPECT_GT(skipped.skipped[8], blocks / 4);
}

TEST(SilentChannelSkip, AChannelIsNotLeftOutWhileItsFiltersOrItsReverbStillRing)
{
    const auto full = renderMix(false);
    const auto skipped = renderMix(true);
    // The filters ring after the burst of blocks 20 and 21: the channel is left out only where its whole
    // output would be exactly silent, and again once the ringing is over.
    int firstSkip = -1;
    for (int b = 0; b < blocks; ++b)
    {
        if (!skipped.filteredSkipped[(size_t) b])
            continue;
        if (firstSkip < 0 && b > 20)
            firstSkip = b;
        for (int o = 2; o < 4; ++o)
            for (int i = b * block; i < (b + 1) * block; ++i)
                ASSERT_EQ(full.out[(size_t) o][(size_t) i], 0.0f) << "block " << b << " output " << o + 1;
    }
    EXPECT_GT(firstSkip, 22);
    EXPECT_GT(Signals::peak(full.out[2], 22 * block, block), 0.0f) << "the filters ring on past the burst";
    // A reverb's tail is heard to its end, and the channel with it is never left out.
    EXPECT_GT(Signals::peak(full.out[4], 60 * block, block), 0.0f);
    for (int b = 0; b < blocks; ++b)
        EXPECT_FALSE(skipped.reverbSkipped[(size_t) b]) << "block " << b;
}

// Guards the buses' clear flags: a bus is clear only for as long as the block that cleared it, so a
// longer block must clear it again even when nothing wrote into it since, as once a silent channel is
// left out nothing does.
TEST(SilentChannelSkip, ABusNobodyFeedsStaysSilentWhenTheBlocksGrowLonger)
{
    for (const bool skip : {false, true})
    {
        EngineRig rig(block, rate, 2, 2);
        rig.engine.setSkipSilentChannels(skip);
        auto& voice = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
        rig.order();
        const auto tone = Signals::sine(440.0, rate, 64 * block, 0.5f);
        for (int b = 0; b < 8; ++b)
            rig.runBlock(block, {tone}, b * block);
        rig.remove(voice);
        rig.order();
        for (int b = 0; b < 8; ++b)
            rig.runBlock(block / 2, {tone}, 8 * block + b * block / 2);
        std::vector<Signal> out;
        rig.runBlock(block, {tone}, 12 * block, &out);
        EXPECT_EQ(Signals::peak(out[0], 0, block), 0.0f) << "skip " << skip;
        EXPECT_EQ(Signals::peak(out[1], 0, block), 0.0f) << "skip " << skip;
    }
}

// The silence test reads a block a cache line at a time: a lone sample anywhere in a block of any length,
// in its whole lines or in the rest behind them, brings a channel that was left out back.
TEST(SilentChannelSkip, ALoneSampleAnywhereInABlockOfAnyLengthIsHeard)
{
    struct Case
    {
        int length, at;
    };
    for (const auto c : {Case{128, 0}, Case{128, 15}, Case{128, 16}, Case{128, 127}, Case{100, 95},
                         Case{100, 96}, Case{100, 99}, Case{37, 36}, Case{16, 15}, Case{5, 4}})
    {
        std::vector<Signal> outs[2];
        juce::int64 skippedBefore = 0;
        for (const bool skip : {false, true})
        {
            EngineRig rig(block, rate, 2, 2);
            rig.engine.setSkipSilentChannels(skip);
            auto& voice = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
            rig.order();
            constexpr int before = 12;
            Signal in((size_t) ((before + 2) * c.length), 0.0f);
            in[(size_t) (before * c.length + c.at)] = 0.25f;
            for (int b = 0; b < before + 2; ++b)
            {
                if (b == before)
                    skippedBefore = voice.skippedBlocks.load();
                rig.runBlock(c.length, {in}, b * c.length, &outs[skip ? 1 : 0]);
            }
        }
        const auto at = "length " + std::to_string(c.length) + " at " + std::to_string(c.at);
        EXPECT_GT(skippedBefore, 0) << at;
        EXPECT_GT(Signals::peak(outs[0][0], 0, (int) outs[0][0].size()), 0.1f) << at;
        for (int o = 0; o < 2; ++o)
            EXPECT_TRUE(Signals::sameBits(outs[0][(size_t) o], outs[1][(size_t) o]))
                << at << " output " << o + 1;
    }
}

// A live input keeps a channel from resting only while the channel hears it: muted, or on its way out,
// the channel hears silence in its place and comes to rest over the live input, then sounds again as one
// never left out.
TEST(SilentChannelSkip, AChannelSilencedOverALiveInputRestsAndSoundsAgainAsInFull)
{
    struct Case
    {
        const char* name;
        bool (Channel::*silence)(bool) noexcept;
    };
    constexpr int total = 60, silencedAt = 10, backAt = 40;
    for (const auto& c : {Case{"muted", &Channel::setMute}, Case{"leaving", &Channel::setRemoving}})
    {
        std::vector<Signal> outs[2];
        juce::int64 skipped = 0;
        for (const bool skip : {false, true})
        {
            EngineRig rig(block, rate, 2, 2);
            rig.engine.setSkipSilentChannels(skip);
            auto& voice = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
            rig.order();
            const auto tone = Signals::sine(440.0, rate, total * block, 0.5f);
            for (int b = 0; b < total; ++b)
            {
                if (b == silencedAt || b == backAt)
                {
                    (voice.*c.silence)(b == silencedAt);
                    voice.noteRecordChange();
                }
                rig.runBlock(block, {tone}, b * block, &outs[skip ? 1 : 0]);
            }
            if (skip)
                skipped = voice.skippedBlocks.load();
        }
        EXPECT_GT(skipped, (backAt - silencedAt) / 2) << c.name;
        EXPECT_EQ(Signals::peak(outs[0][0], (silencedAt + 3) * block, (backAt - silencedAt - 3) * block),
                  0.0f)
            << c.name;
        EXPECT_GT(Signals::peak(outs[0][0], (backAt + 3) * block, 10 * block), 0.1f) << c.name;
        for (int o = 0; o < 2; ++o)
            EXPECT_TRUE(Signals::sameBits(outs[0][(size_t) o], outs[1][(size_t) o]))
                << c.name << " output " << o + 1;
    }
}

// Two mixers in one process (a test's engine beside the program's, say) each leave their silent channels
// out or not as they were told, and a new engine starts with the skip on.
TEST(SilentChannelSkip, EachEngineLeavesSilentChannelsOutAsItWasToldItself)
{
    EngineRig full(block, rate, 2, 2), skipping(block, rate, 2, 2);
    EXPECT_TRUE(full.engine.skipsSilentChannels());
    full.engine.setSkipSilentChannels(false);
    EXPECT_TRUE(skipping.engine.skipsSilentChannels());
    auto& processed = full.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
    auto& leftOut = skipping.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
    full.order();
    skipping.order();
    for (int b = 0; b < 40; ++b)
    {
        full.runBlock(block);
        skipping.runBlock(block);
    }
    EXPECT_EQ(processed.skippedBlocks.load(), 0);
    EXPECT_GT(leftOut.skippedBlocks.load(), 0);
}

namespace
{
struct SoundingRender
{
    std::vector<Signal> out;
    /** Per channel, per block. */
    std::vector<std::vector<ChannelMeterReading>> meters;
    std::vector<std::vector<bool>> skippedIn;
};

constexpr int soundingBlocks = 120;
/** The burst of the channel that starts mid-block: from sample 77 of block 50, 1.5 blocks long. */
constexpr int burstStart = 50 * block + 77;
constexpr int burstLength = 3 * block / 2;

/** Channels on silent inputs that come to sound in the middle of a block, send to a bus read by an aux
    channel (before and after the fader), or ring on through a reverb after their input fell silent. */
SoundingRender renderSounding(bool skip)
{
    EngineRig rig(block, rate, 4, 6);
    rig.engine.setSkipSilentChannels(skip);
    const int total = soundingBlocks * block;
    std::vector<Signal> in(4, Signal((size_t) total, 0.0f));
    const auto burst = Signals::sine(997.0, rate, burstLength, 0.6f);
    std::copy(burst.begin(), burst.end(), in[0].begin() + burstStart);
    const auto early = Signals::sine(1500.0, rate, 2 * block, 0.5f);
    std::copy(early.begin(), early.end(), in[2].begin() + 10 * block + 33);
    std::copy(early.begin(), early.end(), in[3].begin() + 70 * block + 5);

    auto& sounding = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
    sounding.setFaderGain(0.8f);
    auto& postSend = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(1), IoRouting::outputPairId(2));
    postSend.setSendTarget(0, IoRouting::sendIdForBus(2));
    postSend.setSendGain(0, 0.5f);
    auto& preSend = rig.add(ChannelType::audio, 3, IoRouting::inputMonoId(3), IoRouting::outputPairId(2));
    preSend.setSendTarget(2, IoRouting::sendIdForBus(2));
    preSend.setSendGain(2, 0.7f);
    preSend.setSendPre(2, true);
    preSend.setFaderGain(0.0f);
    auto& aux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(2), IoRouting::outputPairId(3));
    auto& reverbed = rig.add(ChannelType::audio, 4, IoRouting::inputMonoId(4), IoRouting::outputPairId(3));
    ReverbEffect reverb;
    reverb.prepare(rate, block);
    reverbed.setInsert(0, &reverb);
    // Silent all through: the reference for true silence on its meters.
    auto& idle = rig.add(ChannelType::audio, 5, IoRouting::inputMonoId(2));
    rig.order();
    const std::vector<Channel*> all{&sounding, &postSend, &preSend, &aux, &reverbed, &idle};

    SoundingRender r;
    r.meters.resize(all.size());
    r.skippedIn = RestRender::run(rig, all, in, block, soundingBlocks, &r.out, {},
                                  [&](int)
                                  {
                                      for (size_t c = 0; c < all.size(); ++c)
                                          r.meters[c].push_back(takeChannelMeters(*all[c]));
                                  });
    reverbed.setInsert(0, nullptr);
    return r;
}
} // namespace

TEST(SilentChannelSkip, ChannelsThatStartSoundingMidBlockSendOrRingAreHeardAndMeteredAsInFull)
{
    const auto full = renderSounding(false);
    const auto skipped = renderSounding(true);
    for (size_t o = 0; o < full.out.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full.out[o], skipped.out[o])) << "output " << o + 1;

    // Every meter reads in every block what the full processing gives it, bit for bit.
    for (size_t c = 0; c < full.meters.size(); ++c)
        for (int b = 0; b < soundingBlocks; ++b)
        {
            const auto& a = full.meters[c][(size_t) b];
            const auto& s = skipped.meters[c][(size_t) b];
            ASSERT_EQ(std::memcmp(&a, &s, sizeof a), 0) << "channel " << c << " block " << b;
        }

    // The channel that starts mid-block: left out before its burst, heard from the burst's first block,
    // its meters true to the burst there and exactly zero where it was left out.
    const auto& sounding = skipped.meters[0];
    const int first = burstStart / block;
    EXPECT_TRUE(skipped.skippedIn[0][(size_t) first - 1]);
    EXPECT_FALSE(skipped.skippedIn[0][(size_t) first]);
    EXPECT_NEAR(sounding[(size_t) first].in[0], 0.6f, 0.01f);
    EXPECT_NEAR(sounding[(size_t) first + 1].out[0], 0.6f * 0.8f, 0.01f);
    EXPECT_GT(Signals::peak(full.out[0], burstStart, burstLength), 0.3f);
    EXPECT_EQ(Signals::peak(full.out[0], 0, burstStart), 0.0f);
    for (int b = 0; b < soundingBlocks; ++b)
        if (skipped.skippedIn[0][(size_t) b])
        {
            const auto& m = sounding[(size_t) b];
            for (float v : {m.in[0], m.in[1], m.post[0], m.post[1], m.out[0], m.out[1]})
                ASSERT_EQ(v, 0.0f) << "block " << b;
        }

    // The sends reach the aux channel, and the reverb rings on there long after its input stopped.
    EXPECT_GT(Signals::peak(full.out[4], burstStart, burstLength), 0.1f);
    EXPECT_GT(Signals::peak(full.out[4], 10 * block, 3 * block), 0.1f);
    EXPECT_GT(Signals::peak(full.out[4], 80 * block, block), 0.0f);
    for (int b = 0; b < soundingBlocks; ++b)
        EXPECT_FALSE(skipped.skippedIn[4][(size_t) b]) << "the ringing reverb, block " << b;

    // The idle channel is left out nearly all the time and meters true silence.
    int idleSkips = 0;
    for (int b = 0; b < soundingBlocks; ++b)
    {
        idleSkips += skipped.skippedIn[5][(size_t) b] ? 1 : 0;
        const auto& m = skipped.meters[5][(size_t) b];
        for (float v : {m.in[0], m.in[1], m.post[0], m.post[1], m.out[0], m.out[1]})
            ASSERT_EQ(v, 0.0f) << "block " << b;
    }
    EXPECT_GT(idleSkips, soundingBlocks * 9 / 10);
}
