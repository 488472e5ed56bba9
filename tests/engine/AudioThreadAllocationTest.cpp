#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/Gate.h"
#include "engine/IoRouting.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/EngineRig.h"
#include "support/Signals.h"
#include "support/TestEffects.h"

#include <array>
#include <thread>

namespace
{
using Signal = std::vector<float>;
constexpr double rate = 48000.0;

std::shared_ptr<const PadSample> padTone()
{
    auto sample = std::make_shared<PadSample>();
    sample->left = Signals::sine(440.0, rate, 48000, 0.5f);
    sample->right = sample->left;
    sample->length = (int) sample->left.size();
    sample->sampleRate = rate;
    return sample;
}
} // namespace

// Guards against the tail scratch pair growing on the audio thread the first time a tail sounds.
TEST(AudioThreadAllocation, SoundingTailAllocatesNothingInTheBlock)
{
    EngineRig rig(128, rate, 2, 2);
    auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::masterId(1));
    auto echo = std::make_unique<TestEffects::Echo>();
    channel.setInsert(0, echo.get());
    rig.order();
    const std::vector<Signal> signals{Signals::sine(500.0, rate, 4096, 0.5f),
                                      Signals::sine(500.0, rate, 4096, 0.5f)};
    for (int b = 0; b < 8; ++b)
        rig.runBlock(128, signals, b * 128);

    channel.setInsert(0, nullptr);
    rig.engine.addTailToEngine(std::move(echo), 1.0f);
    std::vector<Signal> out;
    {
        AllocationCounter counter;
        for (int b = 0; b < 8; ++b)
            rig.runBlock(128);
        EXPECT_EQ(counter.count(), 0);
    }
    rig.runBlock(128, {}, 0, &out);
    EXPECT_EQ(rig.engine.activeTailCount(), 1);
    EXPECT_GT(Signals::peak(out[0], 0, 128), 0.01f) << "the tail must really be sounding";
    // The work above still ran under the sanitizers; only the count itself means nothing here.
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
}

// Guards against allocation or a lock in the block with the pool forking levels, the dynamics and EQ kernels
// in the slots and the pads, a capture slot and the retrospective ring all running.
TEST(AudioThreadAllocation, BlockWithPoolEffectsAndSourcesAllocatesNothing)
{
    EngineRig rig(128, rate, 4, 4);
    rig.engine.setMultiCore(2);
    std::vector<std::unique_ptr<InsertEffect>> effects;
    std::vector<AudioEngine::Channel*> strips;
    for (int i = 0; i < 6; ++i)
    {
        auto& c = rig.add(ChannelType::audio, i + 1,
                          i % 2 == 0 ? IoRouting::inputPairId(1) : IoRouting::inputMonoId(3),
                          IoRouting::masterId(1));
        c.costUs = 500.0f; // heavy enough that every level forks
        for (auto maker : {&makeGate, &makeEqEffect, &makeCompressor})
        {
            effects.push_back(maker());
            effects.back()->prepare(rate, rig.engine.getMaxBlock());
            c.setInsert((effects.size() - 1) % 3, effects.back().get());
        }
        strips.push_back(&c);
    }
    // Enough plain channels beside them for the level to be cut into runs that the lanes add up.
    for (int i = 0; i < 64; ++i)
        rig.add(ChannelType::audio, 100 + i, IoRouting::inputMonoId(1 + i % 4), IoRouting::masterId(1));
    auto& padStrip = rig.add(ChannelType::audio, 7, IoRouting::samplePadsId, IoRouting::masterId(1));
    auto& appStrip =
        rig.add(ChannelType::audio, 8, IoRouting::applicationSourceId(7), IoRouting::masterId(1));
    rig.order();

    rig.engine.samplePads().swapSample(0, padTone());
    auto& capture = rig.engine.appCaptures()[0];
    capture.startStream(rate);
    capture.tag = 7;
    const Signal interleaved = Signals::sine(300.0, rate, 2 * 8192, 0.25f);
    capture.write(interleaved.data(), 8192, 2);

    const Signal tone = Signals::sine(1000.0, rate, 4096, 0.5f);
    const std::vector<Signal> signals{tone, tone, tone, tone};
    for (int b = 0; b < 4; ++b)
        rig.runBlock(128, signals, b * 128);
    const auto forkedBefore = rig.engine.forkedLevelCount();
    {
        AllocationCounter counter;
        LockCounter locks;
        for (int b = 0; b < 24; ++b)
        {
            if (b % 8 == 0)
                rig.engine.samplePads().trigger(0, 1.0f);
            rig.runBlock(128, signals, (b % 24) * 128);
        }
        EXPECT_EQ(counter.count(), 0);
        EXPECT_EQ(locks.count(), 0) << "the block must never wait on a lock";
    }
    EXPECT_GT(rig.engine.forkedLevelCount(), forkedBefore) << "the pool must have run a level";
    EXPECT_GT(padStrip.inPeakLeft.load(), 0.0f);
    EXPECT_GT(appStrip.inPeakLeft.load(), 0.0f);
    for (auto* c : strips)
        for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
            c->setInsert(slot, nullptr);
    rig.engine.setMultiCore(0);
    // The work above still ran under the sanitizers; only the count itself means nothing here.
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
}

// The first blocks after a device start meet whatever the start left unsized, and a device calls them
// from a thread of its own that has never run a block: they must allocate nothing either, whether the
// mixer was set up before the device started or after.
TEST(AudioThreadAllocation, FirstBlocksOnANewDeviceThreadAllocateNothing)
{
    for (const bool mixerBeforeStart : {true, false})
    {
        SCOPED_TRACE(mixerBeforeStart ? "mixer set up, then the device started" : "device started first");
        EngineRig rig(128, rate, 4, 4);
        std::vector<std::unique_ptr<InsertEffect>> effects;
        for (int i = 0; i < 16; ++i)
        {
            auto& c =
                rig.add(ChannelType::audio, i + 1, IoRouting::inputMonoId(1 + i % 4), IoRouting::masterId(1));
            for (auto maker : {&makeGate, &makeEqEffect, &makeCompressor})
            {
                effects.push_back(maker());
                effects.back()->prepare(rate, rig.engine.getMaxBlock());
                c.setInsert((effects.size() - 1) % 3, effects.back().get());
            }
        }
        auto& appStrip =
            rig.add(ChannelType::audio, 17, IoRouting::applicationSourceId(7), IoRouting::masterId(1));
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.order();
        if (mixerBeforeStart)
            rig.engine.audioDeviceAboutToStart(&rig.device);
        // A capture at another rate than the device's, so its reader resamples from the first block.
        auto& capture = rig.engine.appCaptures()[0];
        capture.startStream(44100.0);
        capture.tag = 7;
        const Signal interleaved = Signals::sine(300.0, 44100.0, 2 * 8192, 0.25f);
        capture.write(interleaved.data(), 8192, 2);

        const Signal tone = Signals::sine(1000.0, rate, 4096, 0.5f);
        const std::vector<Signal> signals{tone, tone, tone, tone};
        constexpr int blocks = 6;
        std::array<long, blocks> counts{};
        std::thread device(
            [&]
            {
                for (int b = 0; b < blocks; ++b)
                {
                    AllocationCounter counter;
                    rig.runBlock(128, signals, b * 128);
                    counts[(size_t) b] = counter.count();
                }
            });
        device.join();
        for (int b = 0; b < blocks; ++b)
            EXPECT_EQ(counts[(size_t) b], 0) << "block " << b << " after the start";
        EXPECT_GT(appStrip.inPeakLeft.load(), 0.0f) << "the capture must have been read";
        for (auto& c : rig.owned)
            for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
                c->setInsert(slot, nullptr);
    }
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
}
