/*
 * Builds small mixers in an EngineRig, plays known signals through them block by block and judges
 * the engine by what reaches the device outputs and by its own counters. Each test adds channels,
 * calls order() once they are all in place, then renders, either in one go with render or block by
 * block with runBlock where something has to change between blocks. Levels are measured on a tone
 * well after the start; tests of precision compare whole signals instead. Every rig has an engine
 * of its own, so settings made on one engine must not reach another.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "platform/CpuFeatures.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/Signals.h"
#include "support/TestEffects.h"

namespace
{
using Channel = AudioEngine::Channel;
constexpr double rate = 48000.0;
constexpr double toneHz = 750.0; // 64 samples a cycle: whole cycles in every 128-sample block

// The default window starts eight 128-sample blocks in, past the ramps of the first block, and
// spans 1536 samples, 24 whole cycles of the tone. Renders of 1024 samples must pass a shorter
// window, such as 512 and 512, which ends exactly at their last sample.
double level(const std::vector<float>& x, int start = 1024, int length = 1536)
{
    if (start + length > (int) x.size())
    {
        // ADD_FAILURE does not stop the test, so the caller goes on with -1, a value no amplitude
        // can have.
        ADD_FAILURE() << "measuring past the end of the signal";
        return -1.0;
    }
    return Signals::amplitudeAt(x, toneHz, rate, start, length);
}

std::vector<float> tone(float amplitude, int n = 4096)
{
    return Signals::sine(toneHz, rate, n, amplitude);
}
} // namespace

TEST(AudioEngineBlock, BusyLockLeavesTheBlockSilentAndRecordsTheHolder)
{
    EngineRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    auto played = rig.render({tone(0.5f)}, 1024);
    ASSERT_NEAR(level(played[0], 512, 512), 0.5, 1e-3);

    // The sounding render above has already counted blocks, so the checks below compare against
    // figures taken here rather than against zero.
    const auto skippedBefore = rig.engine.loadFigures().skippedLockBlocks;
    const auto processedBefore = rig.engine.processedBlockCount();
    std::vector<std::vector<float>> out;
    {
        // The lock is held only to the end of this scope, and the text given here is what the
        // skipped blocks must name as their holder.
        const AudioEngine::LockHolder hold(rig.engine, "sceneChange");
        for (int b = 0; b < 3; ++b)
            rig.runBlock(128, {tone(0.5f)}, 0, &out);
    }
    for (auto& o : out)
        EXPECT_EQ(Signals::peak(o, 0, (int) o.size()), 0.0f);
    EXPECT_EQ(rig.engine.loadFigures().skippedLockBlocks, skippedBefore + 3);
    EXPECT_EQ(rig.engine.processedBlockCount(), processedBefore);

    // A preempted test thread may add late or overrun records of its own; the skipped ones are exact.
    std::vector<BlockStats> stats;
    for (const auto& s : rig.engine.recentBlockStats())
        if (s.kind != BlockStats::late && s.kind != BlockStats::overrun)
            stats.push_back(s);
    // An ASSERT, since the loop below would pass without checking anything if no record were
    // found.
    ASSERT_EQ(stats.size(), 3u);
    for (const auto& s : stats)
    {
        EXPECT_EQ(s.kind, BlockStats::skipped);
        EXPECT_STREQ(s.text, "sceneChange");
        EXPECT_EQ(s.blockUs, 0.0f);
        // The budget is the time the block lasts: 128 samples at 48 kHz are 2666.67 us. It is
        // recorded even though the block did no work, while the time spent is zero and both
        // slowest entries stay at -1.
        EXPECT_NEAR(s.budgetUs, 128.0e6 / rate, 0.01);
        EXPECT_EQ(s.slowestType, -1);
        EXPECT_EQ(s.slowestInsertTypeId, -1);
    }

    // Sound resumes with the next block once the lock is free.
    auto after = rig.render({tone(0.5f)}, 1024);
    EXPECT_NEAR(level(after[0], 512, 512), 0.5, 1e-3);
}

TEST(AudioEngineBlock, BlocksOutsideTheBufferSizeAreSilentAndNotCounted)
{
    EngineRig rig; // 128-sample device: buffers hold 512
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();

    struct Case
    {
        int samples;
        bool sounds;
    };
    // 512 is the largest block that is still processed, 513 the first one refused, and 0 an empty
    // callback.
    for (auto [samples, sounds] : {Case{512, true}, Case{513, false}, Case{0, false}})
    {
        const auto processed = rig.engine.processedBlockCount();
        const auto callbacks = rig.engine.callbackCountSoFar();
        std::vector<std::vector<float>> out;
        // The input holds 1024 samples, so even the 513-sample block has signal to read and its
        // silence comes from the engine.
        rig.runBlock(samples, {Signals::sine(toneHz, rate, 1024, 0.5f)}, 0, &out);
        // A refused block still counts as a callback but not as a processed block, and the check
        // further down keeps it apart from the blocks skipped for a busy lock.
        EXPECT_EQ(rig.engine.callbackCountSoFar(), callbacks + 1);
        EXPECT_EQ(rig.engine.processedBlockCount(), processed + (sounds ? 1 : 0)) << samples;
        EXPECT_EQ(rig.engine.loadFigures().skippedLockBlocks, 0);
        // An empty block leaves no samples to measure, so only its counters are checked.
        if (samples > 0)
            EXPECT_EQ(Signals::peak(out[0], 0, samples) > 0.1f, sounds) << samples;
    }
    // The way out for a refused size must release the lock too; a lock left held would silence the
    // blocks that follow.
    EXPECT_TRUE(rig.engine.engineLockIsFree());
}

TEST(AudioEngineBlock, CallbackAllocatesNothingOnABusyGraph)
{
    // The graph brings together the paths a block can take: mono and stereo inputs, a bus, a
    // group, pre- and post-fader sends, delays, filters, extra outputs and inserts. A path left
    // out here would not be covered by the allocation count.
    EngineRig rig(128, rate, 4, 4);
    auto& mic = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::groupId(1));
    auto& keys = rig.add(ChannelType::audio, 2, IoRouting::inputPairId(1), IoRouting::busDestinationId(1));
    auto& aux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
    auto& group = rig.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::masterId(1));
    auto& master = rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    keys.setSendTarget(0, IoRouting::sendIdForBus(2));
    keys.setSendGain(0, 0.5f);
    keys.setSendPre(0, true);
    keys.setSendTarget(1, IoRouting::sendIdForOutputPair(2));
    keys.setSendGain(1, 0.7f);
    keys.setSendDelay(1, 100);
    keys.setOutputDelay(20);
    mic.setInputDelay(30);
    mic.setExtraOutputId(0, IoRouting::jamSendId);
    mic.setExtraOutputId(1, IoRouting::outputRouterId(1));
    mic.setHighPassHz(120.0f);
    mic.setLowPassHz(9000.0f);
    mic.setInputGainTarget(1.5f);
    group.setExtraOutputId(0, IoRouting::outputPairId(2));

    TestEffects::Gain gain(0.8f), keyed(1.0f, true, 4), chained(1.2f);
    keyed.setParam(TestEffects::Gain::keyParam, 2.0f); // keyed by audio 1
    master.setInsert(0, &gain);
    keys.setInsert(2, &keyed);
    aux.setInsert(1, &chained);
    rig.order();

    const auto noise = Signals::noise(4096, 0.3f);
    const std::vector<std::vector<float>> signals{noise, noise, noise};
    // The offset wraps after 30 blocks, so the last one read ends at 29 * 128 + 128 = 3840, inside
    // the 4096 samples of noise.
    auto runSome = [&](int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            rig.runBlock(128, signals, (b % 30) * 128);
    };

    // A removed echo becomes a tail: its scratch pair grows once, on the tail's first block.
    rig.engine.addTailToEngine(std::make_unique<TestEffects::Echo>(), 1.0f);
    runSome(12);

    for (bool summing64 : {true, false})
    {
        rig.engine.effectSwitches().processing64 = summing64;
        // Two blocks run after the switch of precision and before the counter is made, so the
        // count covers steady running and not the switch itself.
        runSome(2);
        AllocationCounter counter;
        for (int b = 0; b < 30; ++b)
        {
            // Targets change between blocks as the strips publish them.
            mic.setFaderGain(b % 2 == 0 ? 0.5f : 1.0f);
            // The changes below repeat over different numbers of blocks (2, 3, 10, 7, 4 and 5), so
            // they meet in many combinations instead of always falling in the same block.
            keys.setPanMatrixB(1, b % 3 == 0 ? 0.3f : 0.0f);
            mic.setInputId(b % 10 < 5 ? IoRouting::inputMonoId(1) : IoRouting::inputMonoId(2));
            keys.setOutputId(b % 7 == 0 ? IoRouting::busDestinationId(3) : IoRouting::busDestinationId(1));
            mic.setInsertBypassed(0, b % 4 == 0);
            mic.setInsert(0, b % 5 == 0 ? &gain : nullptr);
            rig.runBlock(128, signals, b * 128);
        }
        {
            // A block skipped for a busy lock takes a path of its own and records the holder's
            // name; that must not allocate either.
            const AudioEngine::LockHolder hold(rig.engine, "updateOrder");
            rig.runBlock(128, signals, 0);
        }
        EXPECT_EQ(counter.count(), 0) << "processing64 " << summing64;
    }
    mic.setInsert(0, nullptr);
    // The work above still ran under the sanitizers; only the count itself means nothing here.
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
}

TEST(AudioEngineBlock, WithoutAMasterChannelMasterBusOneReachesOutputsOneAndTwo)
{
    EngineRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::masterId(1));
    rig.order();
    // Different levels on the two sides would show a swap or a mix of left and right.
    auto out = rig.render({tone(0.5f), tone(0.25f)}, 4096);
    EXPECT_NEAR(level(out[0]), 0.5, 1e-4);
    EXPECT_NEAR(level(out[1]), 0.25, 1e-4);
    EXPECT_EQ(Signals::peak(out[2], 0, 4096), 0.0f);
    EXPECT_EQ(Signals::peak(out[3], 0, 4096), 0.0f);
}

TEST(AudioEngineBlock, MasterMainOutputGoesToHardwareOrPairOne)
{
    struct Case
    {
        const char* what;
        int masterOut;
        int extraOut;
        // Levels at outputs 1 to 4. A mono output gets the mean of both sides: (0.5 + 0.25) / 2 =
        // 0.375. A bus or a group is no valid target for a master, so those cases are expected on
        // pair 1.
        double expected[4];
    };
    // A channel feeds 0.5 on the left and 0.25 on the right into master 1.
    const Case cases[] = {
        {"hardware pair 2", IoRouting::outputPairId(2), 0, {0, 0, 0.5, 0.25}},
        {"a bus", IoRouting::busDestinationId(1), 0, {0.5, 0.25, 0, 0}},
        {"a group", IoRouting::groupId(1), 0, {0.5, 0.25, 0, 0}},
        {"none, with an extra output", IoRouting::noOutputId, IoRouting::outputPairId(2), {0, 0, 0.5, 0.25}},
        {"mono output 3", IoRouting::outputMonoId(3), 0, {0, 0, 0.375, 0}},
        {"pair 1 with an extra output to master 2 (ignored)",
         IoRouting::outputPairId(1),
         IoRouting::masterId(2),
         {0.5, 0.25, 0, 0}},
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::masterId(1));
        auto& master = rig.add(ChannelType::master, 1, IoRouting::noInputId, c.masterOut);
        master.setExtraOutputId(0, c.extraOut);
        rig.add(ChannelType::master, 2, IoRouting::noInputId,
                IoRouting::outputPairId(2)); // would sound on 3/4 if fed
        rig.order();
        auto out = rig.render({tone(0.5f), tone(0.25f)}, 4096);
        for (int o = 0; o < 4; ++o)
            EXPECT_NEAR(level(out[(size_t) o]), c.expected[o], 1e-4) << c.what << ", output " << o + 1;
    }
}

TEST(AudioEngineBlock, MonoMasterSumsBothSidesToTheMiddle)
{
    EngineRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::masterId(1));
    auto& master = rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    master.setMonoMaster(true);
    rig.order();
    // Signal on the left only: the mono sum is (0.6 + 0) / 2 = 0.3 on both sides.
    auto out = rig.render({tone(0.6f), std::vector<float>(4096, 0.0f)}, 4096);
    EXPECT_NEAR(level(out[0]), 0.3, 1e-4);
    EXPECT_NEAR(level(out[1]), 0.3, 1e-4);
    // The meters must show the signal after the mono sum, not the 0.6 and 0 that came in.
    EXPECT_NEAR(master.outPeakLeft.load(), 0.3f, 1e-3f);
    EXPECT_NEAR(master.outPeakRight.load(), 0.3f, 1e-3f);
}

TEST(AudioEngineBlock, ChannelsRoutedPastTheLiveMastersUseTheHighestOne)
{
    EngineRig rig;
    // Master 5 does not exist; of the live masters 1 and 3 the channel must end up in 3, heard on
    // outputs 3 and 4.
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(5));
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.add(ChannelType::master, 3, IoRouting::noInputId, IoRouting::outputPairId(2));
    rig.order();
    auto out = rig.render({tone(0.5f)}, 4096);
    // The count is the highest master number in use, not how many masters there are: two are live
    // here.
    EXPECT_EQ(rig.engine.getMasterCount(), 3);
    EXPECT_NEAR(level(out[0]), 0.0, 1e-6);
    EXPECT_NEAR(level(out[2]), 0.5, 1e-4);
    EXPECT_NEAR(level(out[3]), 0.5, 1e-4);
}

namespace
{
/** Six channels into a bus and a group, those two into master 1. */
void addSixChannelMix(EngineRig& rig)
{
    for (int i = 1; i <= 6; ++i)
    {
        // The inputs go round as 2, 3, 1, 2, 3, 1, with even channels into the bus and odd ones
        // into the group, so both sums hold several different signals.
        auto& c = rig.add(ChannelType::audio, i, IoRouting::inputMonoId(1 + i % 3),
                          i % 2 == 0 ? IoRouting::busDestinationId(1) : IoRouting::groupId(1));
        c.setFaderGain(0.1f * (float) i);
    }
    rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
    rig.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::masterId(1));
    rig.order();
}

std::vector<EngineRig::Signal> sixChannelMixInputs()
{
    // The third input has a seed of its own, so it does not repeat the noise of the first.
    return {Signals::noise(2048, 0.5f), tone(0.3f), Signals::noise(2048, 0.4f, 7)};
}

std::vector<EngineRig::Signal> sixChannelMix(bool summing64)
{
    EngineRig rig;
    // The precision is set before the first block, so the whole render is summed in one form.
    rig.engine.effectSwitches().processing64 = summing64;
    addSixChannelMix(rig);
    return rig.render(sixChannelMixInputs(), 2048);
}
} // namespace

TEST(AudioEngineBlock, DoubleAndSinglePrecisionSumsAgree)
{
    const auto a = sixChannelMix(true);
    const auto b = sixChannelMix(false);
    double worst = 0.0;
    for (size_t i = 0; i < a[0].size(); ++i)
        worst = std::max(worst, (double) std::abs(a[0][i] - b[0][i]));
    EXPECT_LT(worst, 1e-6);
    // Two silent outputs would agree as well; this makes sure there was something to compare.
    EXPECT_GT(Signals::rms(a[0], 0, 2048), 0.1);
}

// Guards against the precision switch of one session deciding how another session's engine sums.
TEST(AudioEngineBlock, EachEngineSumsInThePrecisionOfItsOwnSwitch)
{
    const auto alone64 = sixChannelMix(true), alone32 = sixChannelMix(false);
    // If both precisions gave the same bits, the exact comparisons below could not tell which one
    // an engine used.
    ASSERT_NE(alone64[0], alone32[0]) << "the two precisions differ in the last bits of this mix";

    // Both engines live at once and the narrow one is switched last: a setting shared between them
    // would make the wide one sum in single precision too.
    EngineRig wide, narrow;
    wide.engine.effectSwitches().processing64 = true;
    narrow.engine.effectSwitches().processing64 = false;
    addSixChannelMix(wide);
    addSixChannelMix(narrow);
    EXPECT_EQ(wide.render(sixChannelMixInputs(), 2048)[0], alone64[0]) << "double precision";
    EXPECT_EQ(narrow.render(sixChannelMixInputs(), 2048)[0], alone32[0]) << "single precision";
}

TEST(AudioEngineBlock, TheWideBusSumsKeepEveryBitOfTheNarrowOnes)
{
    if (!CpuFeatures::processorHasWideKernels())
        GTEST_SKIP() << "no AVX2 here: one form only";
    // Steady sums and the ramps of channels moving between buses, at a block length with tails.
    auto mix = [](bool wide, int block)
    {
        // The choice of kernels is not tied to a rig, so it is made before the engine is built and
        // put back to wide after each pair of mixes.
        CpuFeatures::allowWideKernels(wide);
        EngineRig rig(block, rate, 4, 2);
        std::vector<AudioEngine::Channel*> moving;
        for (int i = 1; i <= 8; ++i)
        {
            auto& c = rig.add(ChannelType::audio, i, IoRouting::inputMonoId(1 + i % 3),
                              IoRouting::busDestinationId(1 + i % 2));
            c.setFaderGain(0.1f * (float) i);
            // Channels 3 and 6 move. They start on buses 2 and 1, so at each move they change
            // places and both buses have one channel leaving and one arriving.
            if (i % 3 == 0)
                moving.push_back(&c);
        }
        for (int b = 1; b <= 2; ++b)
            rig.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1));
        rig.order();
        const std::vector<EngineRig::Signal> inputs{Signals::noise(40 * block, 0.5f), tone(0.3f, 40 * block),
                                                    Signals::noise(40 * block, 0.4f, 7)};
        std::vector<EngineRig::Signal> out;
        for (int b = 0; b < 40; ++b)
        {
            // Moves fall in blocks 5, 15, 25 and 35, with steady blocks between them.
            if (b % 10 == 5)
                for (auto* c : moving)
                    c->setOutputId(c->outputId.load() == IoRouting::busDestinationId(1)
                                       ? IoRouting::busDestinationId(2)
                                       : IoRouting::busDestinationId(1));
            rig.runBlock(block, inputs, b * block, &out);
        }
        return out;
    };
    // An AVX2 register holds eight floats: 128 divides evenly, while 131 leaves three samples over
    // for the tail.
    for (const int block : {128, 131})
    {
        const auto narrow = mix(false, block);
        const auto wide = mix(true, block);
        CpuFeatures::allowWideKernels(true);
        EXPECT_TRUE(narrow == wide) << block;
        EXPECT_GT(Signals::rms(wide[0], 0, (int) wide[0].size()), 0.1) << block;
    }
}

// Guards against buses beyond the 64 double-precision slots losing their sound.
TEST(AudioEngineBlock, BusesBeyondTheDoubleSlotsAreSummedInSinglePrecision)
{
    EngineRig rig(128, rate, 2, 2);
    // Six buses more than the 64 double slots. Each brings 1/70 of the tone, so all together give
    // 0.5; without the last six the level would be 0.5 * 64 / 70, about 0.457.
    constexpr int buses = 70;
    for (int b = 1; b <= buses; ++b)
    {
        auto& c = rig.add(ChannelType::audio, b, IoRouting::inputMonoId(1), IoRouting::busDestinationId(b));
        c.setFaderGain(1.0f / buses);
        rig.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1));
    }
    rig.order();
    auto out = rig.render({tone(0.5f)}, 4096);
    EXPECT_NEAR(level(out[0]), 0.5, 1e-4);
}

TEST(AudioEngineBlock, MissingDeviceChannelsAreSkipped)
{
    EngineRig rig(128, rate, 2, 4);
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::outputPairId(1));
    // The send copies the channel to outputs 3 and 4, which both have buffers, so the missing
    // input can be told apart from the missing output.
    c.setSendTarget(0, IoRouting::sendIdForOutputPair(2));
    c.setSendGain(0, 1.0f);
    rig.order();
    rig.outputPointers[1] = nullptr; // the device hands no buffer for output 2
    rig.inputPointers[1] = nullptr;  // nor for input 2
    std::vector<std::vector<float>> out;
    const auto in = tone(0.5f);
    for (int b = 0; b < 32; ++b)
        rig.runBlock(128, {in, in}, b * 128, &out);
    // Output 2 has no buffer to look at; its neighbour must still carry the left side at full
    // level.
    EXPECT_NEAR(level(out[0]), 0.5, 1e-4);
    EXPECT_NEAR(level(out[2]), 0.5, 1e-4);
    EXPECT_EQ(Signals::peak(out[3], 1024, 1024), 0.0f); // its right side had no input
}
