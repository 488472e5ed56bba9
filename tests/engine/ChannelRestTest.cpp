// A silent, settled channel comes to rest: the block then reads only whether its input is still silent
// and whether its record or the engine's state moved since. Whatever the strip changes meanwhile, through
// the writers the program itself uses, the first sound after the rest is the one an engine that never
// left the channel out gives, sample for sample; a reverb rings out to its end and a meter falls to its
// floor.
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/ReverbEffect.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelEngineRecord.h"
#include "mixer/ChannelFade.h"
#include "mixer/ChannelSettings.h"
#include "support/EngineRig.h"
#include "support/RestRender.h"
#include "support/Signals.h"

#include <cmath>
#include <functional>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr int block = 128;
constexpr double rate = 48000.0;

/** What a render gives: the device outputs, and per block whether the watched channel was left out. */
struct Render
{
    std::vector<Signal> out;
    std::vector<bool> leftOut;
};

/** Blocks of the rig with its inputs, a change on the way before the blocks named in it, the watched
    channel's skips noted block by block. */
Render run(EngineRig& rig, Channel& watched, const std::vector<Signal>& in, int blocks,
           const RestRender::Changes& changes = {})
{
    Render r;
    r.leftOut = RestRender::run(rig, {&watched}, in, block, blocks, &r.out, changes)[0];
    return r;
}

constexpr int restBlocks = 520;
/** The tone arrives in the middle of a block, long after every change below. */
constexpr int toneStart = 480 * block + 37;

/** A channel at rest whose strip moves its fader, pan, input gain, filter, mute and scene fade, through
    the program's own writers, before a tone comes; and beside it one left alone. */
Render renderChangedAtRest(bool skip)
{
    EngineRig rig(block, rate, 2, 4);
    rig.engine.setSkipSilentChannels(skip);
    auto& changed = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
    auto& alone = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::outputPairId(2));
    rig.order();

    const int total = restBlocks * block;
    std::vector<Signal> in(2, Signal((size_t) total, 0.0f));
    const auto tone = Signals::sine(1000.0, rate, total - toneStart, 0.3f);
    std::copy(tone.begin(), tone.end(), in[0].begin() + toneStart);
    std::copy(tone.begin(), tone.end(), in[1].begin() + toneStart);

    ChannelSettings settings;
    settings.inputId = IoRouting::inputMonoId(1);
    settings.outputId = IoRouting::masterId(1);
    const RestRender::Changes changes{
        {4,
         [&]
         {
             settings.panValue = 60.0;
             ChannelEngine::applyPan(settings, -3.0f, changed);
         }},
        {400, [&] { ChannelEngine::applyFader(-6.0, changed, {}); }},
        {410,
         [&]
         {
             settings.inputGain = 4.0;
             settings.hpf = 120.0;
             ChannelEngine::applyLevels(settings, changed, {});
         }},
        {420, [&] { ChannelEngine::applySwitches(true, false, false, false, changed, {}); }},
        {430, [&] { ChannelEngine::applyFade(0.5f, changed); }},
        {440, [&] { ChannelEngine::applySwitches(false, false, false, false, changed, {}); }},
        {450, [&] { ChannelEngine::applyFader(-12.0, changed, {}); }},
    };
    auto r = run(rig, changed, in, restBlocks, changes);
    (void) alone;
    return r;
}
} // namespace

TEST(ChannelRest, AChannelChangedAtRestThenFedAToneSoundsAsOneNeverLeftOut)
{
    const auto full = renderChangedAtRest(false);
    const auto resting = renderChangedAtRest(true);
    for (size_t o = 0; o < full.out.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full.out[o], resting.out[o])) << "output " << o + 1;

    // It rested before the first change and again after each one (the pan's ease takes the longest to
    // come to a standstill), and sounded from the tone on.
    int leftOut = 0;
    for (int b = 0; b < toneStart / block; ++b)
        leftOut += resting.leftOut[(size_t) b] ? 1 : 0;
    EXPECT_GT(leftOut, toneStart / block / 2);
    for (int at : {3, 399, 409, 419, 429, 439, 449, 479})
        EXPECT_TRUE(resting.leftOut[(size_t) at]) << "block " << at;
    for (int b = toneStart / block; b < restBlocks; ++b)
        EXPECT_FALSE(resting.leftOut[(size_t) b]) << "block " << b;
    for (bool skipped : full.leftOut)
        EXPECT_FALSE(skipped);

    // Every change is heard: +4 dB in, -12 dB fader, the scene fade's -6 dB, the pan's right side.
    const int settledFrom = toneStart + 2 * block;
    const int length = restBlocks * block - settledFrom;
    const double toneDb = Signals::db(0.3 / std::sqrt(2.0));
    const double expectedLeftDb =
        toneDb + 4.0 - 12.0 + Signals::db(0.5) + Signals::db(std::cos((60.0 + 100.0) / 200.0 * M_PI / 2.0));
    EXPECT_NEAR(Signals::db(Signals::rms(resting.out[0], settledFrom, length)), expectedLeftDb, 0.5);
    EXPECT_GT(Signals::rms(resting.out[1], settledFrom, length),
              Signals::rms(resting.out[0], settledFrom, length));
    // The channel left alone plays the tone as it comes.
    EXPECT_NEAR(Signals::db(Signals::rms(resting.out[2], settledFrom, length)), toneDb, 0.1);
}

namespace
{
/** A reverb channel beside a plain one, both fed a burst and then silence. */
Render renderReverbTail(bool skip, std::vector<juce::int64>* plainSkips = nullptr)
{
    EngineRig rig(block, rate, 2, 4);
    rig.engine.setSkipSilentChannels(skip);
    auto& reverbed = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
    auto& plain = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::outputPairId(2));
    ReverbEffect reverb;
    reverb.prepare(rate, block);
    reverbed.setInsert(0, &reverb);
    reverbed.noteRecordChange();
    rig.order();
    constexpr int blocks = 600;
    std::vector<Signal> in(2, Signal((size_t) (blocks * block), 0.0f));
    const auto burst = Signals::noise(20 * block, 0.5f, 99u);
    std::copy(burst.begin(), burst.end(), in[0].begin() + 4 * block);
    std::copy(burst.begin(), burst.end(), in[1].begin() + 4 * block);
    auto r = run(rig, reverbed, in, blocks);
    if (plainSkips != nullptr)
        plainSkips->push_back(plain.skippedBlocks.load());
    reverbed.setInsert(0, nullptr);
    return r;
}
} // namespace

TEST(ChannelRest, AReverbTailRingsOutInFullWhileTheChannelsBesideItRest)
{
    std::vector<juce::int64> plainSkips;
    const auto full = renderReverbTail(false);
    const auto resting = renderReverbTail(true, &plainSkips);
    for (size_t o = 0; o < full.out.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full.out[o], resting.out[o])) << "output " << o + 1;
    for (bool skipped : resting.leftOut)
        EXPECT_FALSE(skipped);
    ASSERT_EQ(plainSkips.size(), 1u);
    EXPECT_GT(plainSkips[0], 500);

    // The tail after the burst (which ends at block 24) falls steadily and is still heard a second on.
    const int tailStart = 24 * block;
    const int window = (int) (0.1 * rate);
    // (It builds up over its first windows.)
    double last = 0.0;
    for (int w = 2; w < 10; ++w)
    {
        const double level = Signals::db(Signals::rms(resting.out[0], tailStart + w * window, window));
        if (w > 2)
            EXPECT_LT(level, last) << "window " << w;
        last = level;
    }
    EXPECT_GT(Signals::db(Signals::rms(resting.out[0], tailStart + 9 * window, window)), -90.0);
    EXPECT_LT(Signals::db(Signals::rms(resting.out[0], tailStart + 9 * window, window)),
              Signals::db(Signals::rms(resting.out[0], tailStart, window)) - 10.0);
}

TEST(ChannelRest, AMeterFallsToItsFloorAndStaysThereWhileTheChannelRests)
{
    EngineRig rig(block, rate, 1, 2);
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
    rig.order();
    constexpr int blocks = 200, toneBlocks = 20;
    std::vector<Signal> in(1, Signal((size_t) (blocks * block), 0.0f));
    const auto tone = Signals::sine(440.0, rate, toneBlocks * block, 0.5f);
    std::copy(tone.begin(), tone.end(), in[0].begin());

    // Taken and cleared after every block, as the strip's timer takes them.
    std::vector<float> in0, out0;
    const auto leftOut = RestRender::run(
        rig, {&c}, in, block, blocks, nullptr, {},
        [&](int)
        {
            in0.push_back(c.inPeakLeft.exchange(0.0f));
            out0.push_back(juce::jmax(c.outPeakLeft.exchange(0.0f), c.outPeakRight.exchange(0.0f)));
        })[0];
    // The tone's level while it plays, in and out.
    EXPECT_NEAR(in0[10], 0.5f, 0.01f);
    EXPECT_NEAR(Signals::db(out0[10]), Signals::db(0.5), 0.1);
    // Then the floor, at once and for good, with the channel at rest for most of the time.
    int rested = 0;
    for (int b = toneBlocks + 1; b < blocks; ++b)
    {
        EXPECT_EQ(in0[(size_t) b], 0.0f) << "block " << b;
        EXPECT_EQ(out0[(size_t) b], 0.0f) << "block " << b;
        rested += leftOut[(size_t) b] ? 1 : 0;
    }
    EXPECT_GT(rested, (blocks - toneBlocks) * 9 / 10);
}
