/*
 * Drives an AudioEngine directly, without a real audio device, and checks its bookkeeping:
 * processing order, buffer sizes, channel maps, lock use, block statistics and queued order
 * updates. Most tests use a fixture that owns the channels while the engine keeps only pointers to
 * them, so a channel has to leave the engine before it is destroyed. A fake device passed to
 * audioDeviceAboutToStart supplies rate, block size and active channels. The statistics test runs
 * a writer thread against a reader, and the last tests pump the message queue to see posted work
 * arrive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "effects/framework/InsertEffect.h"
#include "engine/AudioEngineChannel.h"
#include "engine/PeerAudioLink.h"
#include "engine/IoRouting.h"
#include "support/FakeAudioDevice.h"
#include "support/TestEffects.h"
#include "support/MessagePump.h"

namespace
{
using Channel = AudioEngine::Channel;

/** An effect that records whether the engine lock was free when it was destroyed. */
class ProbeEffect : public TestEffects::WithoutParams
{
public:
    // The effect keeps references to the caller's variables, so results can still be read after
    // the engine has destroyed it. Those variables and the engine must outlive the effect.
    ProbeEffect(AudioEngine& e, bool& freedOutsideLock, double& preparedRate, int& preparedBlock)
        : engine(e), freed(freedOutsideLock), rate(preparedRate), block(preparedBlock)
    {
    }
    // Asks the engine at the moment of destruction: a caller still holding the lock while it frees
    // the effect leaves false here.
    ~ProbeEffect() override { freed = engine.engineLockIsFree(); }
    int typeId() const override { return 9999; }
    juce::String name() const override { return "Probe"; }
    void prepare(double sr, int maxBlock) override
    {
        rate = sr;
        block = maxBlock;
    }
    void reset() override { ++resets; }
    void process(float*, float*, int) override {}

    int resets = 0;

private:
    AudioEngine& engine;
    bool& freed;
    double& rate;
    int& block;
};

class AudioEngineFixture : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the channels in owned go before the engine.
    // Unregistering them here keeps the engine from being left with pointers to dead channels.
    void TearDown() override
    {
        for (auto& c : owned)
            engine.removeChannelFromEngine(*c);
    }

    // Each channel has its own heap allocation, so the returned reference stays valid while owned
    // grows, until remove() is called on it. Type and number are set before registration because
    // the type decides the place in the order.
    Channel& add(ChannelType type, int number = 1)
    {
        owned.push_back(std::make_unique<Channel>());
        auto& c = *owned.back();
        c.setType(type);
        c.setNumber(number);
        engine.addChannelToEngine(c);
        return c;
    }

    // Unregisters first, then destroys, so the caller's reference is dead afterwards. The channel
    // must have come from add(), since erase needs an iterator to an existing element.
    void remove(Channel& c)
    {
        engine.removeChannelFromEngine(c);
        owned.erase(std::find_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == &c; }));
    }

    // Flattens the levels to pairs that compare easily. Each pair is a half-open range of indices
    // into the order list: {1, 2} holds just the channel at index 1.
    std::vector<std::pair<int, int>> levelRanges() const
    {
        std::vector<std::pair<int, int>> result;
        for (auto& l : engine.getLevels())
            result.emplace_back(l.begin, l.end);
        return result;
    }

    // Declared before the engine, which is constructed from it, and therefore destroyed after it.
    PeerAudioLink jamBridge;
    AudioEngine engine{jamBridge};
    std::vector<std::unique_ptr<Channel>> owned;
};
} // namespace

TEST_F(AudioEngineFixture, MastersGoLastAndOtherChannelsGetALevelOfTheirOwn)
{
    auto& master = add(ChannelType::master);
    auto& a = add(ChannelType::audio, 1);
    auto& b = add(ChannelType::audio, 2);
    auto& master2 = add(ChannelType::master, 2);
    auto& group = add(ChannelType::group, 1);

    // Masters move behind the others, and both groups keep the order in which they were added.
    // Only the three non-masters get levels, so the ranges stop at 3 although the list holds five
    // channels.
    const std::vector<Channel*> expectedOrder{&a, &b, &group, &master, &master2};
    EXPECT_EQ(engine.getOrderList(), expectedOrder);
    EXPECT_EQ(engine.getNonMasterCount(), 3);
    EXPECT_EQ(levelRanges(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
    // The plain channel list, unlike the order list, stays in the order of registration.
    EXPECT_EQ(engine.getChannels(), (std::vector<Channel*>{&master, &a, &b, &master2, &group}));
    EXPECT_TRUE(engine.getOrderSignature().empty());
}

TEST_F(AudioEngineFixture, RemovingTheOnlyChannelOfALevelDropsItAndShiftsTheRest)
{
    auto& a = add(ChannelType::audio, 1);
    auto& b = add(ChannelType::audio, 2);
    auto& c = add(ChannelType::audio, 3);
    auto& master = add(ChannelType::master);

    // b alone filled level {1, 2}. That level disappears and c's level {2, 3} moves down to {1,
    // 2}, so the ranges stay contiguous.
    remove(b);
    EXPECT_EQ(engine.getOrderList(), (std::vector<Channel*>{&a, &c, &master}));
    EXPECT_EQ(levelRanges(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    EXPECT_EQ(engine.getNonMasterCount(), 2);

    // A master lies behind all the levels, so removing it changes neither the ranges nor the
    // non-master count.
    remove(master);
    EXPECT_EQ(engine.getNonMasterCount(), 2);
    EXPECT_EQ(levelRanges(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));

    // A channel that was never registered changes nothing.
    Channel stranger;
    engine.removeChannelFromEngine(stranger);
    EXPECT_EQ(engine.getOrderList(), (std::vector<Channel*>{&a, &c}));
}

TEST_F(AudioEngineFixture, OperationsNameThemselvesAsLockHolder)
{
    add(ChannelType::audio);
    EXPECT_STREQ(engine.getLockHolder(), "addChannel");
    FakeAudioDevice device(128, 48000.0);
    engine.audioDeviceAboutToStart(&device);
    EXPECT_STREQ(engine.getLockHolder(), "audioDeviceAboutToStart");
    remove(*owned.front());
    EXPECT_STREQ(engine.getLockHolder(), "removeChannel");
    // The holder's name outlasts the lock: it still reads as the last operation when the lock is
    // already free.
    EXPECT_TRUE(engine.engineLockIsFree());
}

TEST_F(AudioEngineFixture, RemovingTheMonitorChannelClearsIt)
{
    auto& a = add(ChannelType::audio);
    engine.setMonitorChannel(&a);
    EXPECT_EQ(engine.getMonitorChannel(), &a);
    // remove() also destroys the channel, so a monitor pointer left in place would dangle.
    remove(a);
    EXPECT_EQ(engine.getMonitorChannel(), nullptr);
}

TEST_F(AudioEngineFixture, DeviceStartSizesBuffersFromTheDeviceBlock)
{
    auto& early = add(ChannelType::audio);
    EXPECT_EQ(early.bufferLengths().work, 0); // no device known yet

    // The expected size is twice the device block but at least 512: 64 gives 128 and is raised to
    // 512, 480 gives 960, 1024 gives 2048.
    const std::pair<int, int> cases[] = {{64, 512}, {480, 960}, {1024, 2048}};
    for (auto [block, expected] : cases)
    {
        FakeAudioDevice device(block, 44100.0);
        device.outputLatency = 32;
        engine.audioDeviceAboutToStart(&device);
        EXPECT_EQ(engine.getMaxBlock(), expected);
        EXPECT_EQ(engine.getDeviceMaxBlock(), expected);
        EXPECT_EQ(engine.getDeviceRate(), 44100.0);
        // One device block plus the latency the device reports, so 64 + 32 = 96 in the first case.
        EXPECT_EQ(engine.getPlayerOutputLatency(), block + 32);
        EXPECT_EQ(early.bufferLengths().work, expected);
        EXPECT_EQ(early.bufferLengths().post, expected);
        EXPECT_EQ(early.bufferLengths().aux, expected);
        EXPECT_EQ(early.lastReadInputId(), -1);
    }

    // A channel added later gets buffers and delay rings straight away.
    auto& late = add(ChannelType::audio);
    // The size comes from the last device start in the loop, with a block of 1024.
    EXPECT_EQ(late.bufferLengths().work, 2048);
    EXPECT_EQ(late.bufferLengths().inputDelay, 32768);
    EXPECT_EQ(late.bufferLengths().sendDelay, 32768);
    EXPECT_EQ(late.bufferLengths().outputDelay, 8192);
}

TEST_F(AudioEngineFixture, DeviceStartMapsOnlyActiveChannels)
{
    FakeAudioDevice device(256, 48000.0, 0, 0);
    // Active channels are numbered without gaps. Inputs 1 and 3 become 0 and 1, outputs 0 and 5
    // become 0 and 1, and an inactive channel maps to -1.
    device.activeInputs.setBit(1);
    device.activeInputs.setBit(3);
    device.activeOutputs.setBit(0);
    device.activeOutputs.setBit(5);
    engine.audioDeviceAboutToStart(&device);
    EXPECT_EQ(engine.inputMapAt(0), -1);
    EXPECT_EQ(engine.inputMapAt(1), 0);
    EXPECT_EQ(engine.inputMapAt(2), -1);
    EXPECT_EQ(engine.inputMapAt(3), 1);
    EXPECT_EQ(engine.outputMapAt(0), 0);
    EXPECT_EQ(engine.outputMapAt(5), 1);
    EXPECT_EQ(engine.outputMapAt(6), -1);
}

TEST_F(AudioEngineFixture, DeviceStartResetsCountersAndPreparesInserts)
{
    // Non-zero figures go in first, so the zeros found after the start prove a reset.
    engine.setLoadFigures({.overruns = 3, .skippedLockBlocks = 4, .peakLoad = 1.5f});
    bool freed = false;
    double rate = 0;
    int block = 0;
    auto fx = std::make_unique<ProbeEffect>(engine, freed, rate, block);
    auto& c = add(ChannelType::audio);
    // The channel gets a plain pointer while the test keeps ownership. Slot 2 is used with nothing
    // put in the slots before it, so preparing must not stop at the first empty one.
    c.setInsert(2, fx.get());

    FakeAudioDevice device(300, 96000.0);
    engine.audioDeviceAboutToStart(&device);
    EXPECT_EQ(engine.loadFigures().overruns, 0);
    EXPECT_EQ(engine.loadFigures().skippedLockBlocks, 0);
    EXPECT_EQ(engine.loadFigures().peakLoad, 0.0f);
    EXPECT_EQ(rate, 96000.0);
    EXPECT_EQ(block, 600);
    EXPECT_EQ(engine.samplePads().getSampleRate(), 96000.0);
    // The channel lives until TearDown but fx ends with this scope, so the slot has to be emptied
    // first.
    c.setInsert(2, nullptr);
}

TEST_F(AudioEngineFixture, MonitorEffectIsPreparedAndTheOldOneFreedOutsideTheLock)
{
    bool firstFreedOutside = false, secondFreedOutside = false;
    double rate1 = 0, rate2 = 0;
    int block1 = 0, block2 = 0;
    engine.setMonitorEffect(std::make_unique<ProbeEffect>(engine, firstFreedOutside, rate1, block1));
    // No device has started yet, so the effect is prepared with the engine's defaults of 48000 Hz
    // and 512 samples.
    EXPECT_EQ(rate1, 48000.0);
    EXPECT_EQ(block1, 512);
    EXPECT_STREQ(engine.getLockHolder(), "setMonitorEffect");

    // Replacing the effect destroys the first one, whose destructor reports on the lock. Freeing
    // it under the lock would make others wait for the lock during the deallocation.
    engine.setMonitorEffect(std::make_unique<ProbeEffect>(engine, secondFreedOutside, rate2, block2));
    EXPECT_TRUE(firstFreedOutside);

    auto& c = add(ChannelType::audio);
    engine.setMonitorChannel(&c);
    // Choosing a monitor channel resets the effect, so it does not carry over state from another
    // signal. A count of exactly 1 also shows that installing the effect did not call reset().
    EXPECT_EQ(static_cast<ProbeEffect*>(engine.getMonitorEffect())->resets, 1);

    engine.setMonitorEffect(nullptr);
    EXPECT_EQ(engine.getMonitorEffect(), nullptr);
    EXPECT_TRUE(secondFreedOutside);
}

TEST_F(AudioEngineFixture, DeviceOutIndexIsClampedAndAnEmptyNameDisables)
{
    // Slots run from 0 to 3, and an index outside lands on the nearest end: 7 becomes 3, -2
    // becomes 0.
    engine.setDeviceOut(7, "Speakers");
    EXPECT_EQ(engine.deviceOut(3).deviceName, "Speakers");
    EXPECT_TRUE(engine.deviceOut(3).enabled);
    engine.setDeviceOut(-2, "Phones");
    EXPECT_EQ(engine.deviceOut(0).deviceName, "Phones");
    engine.setDeviceOut(3, "");
    EXPECT_FALSE(engine.deviceOut(3).enabled);
    EXPECT_TRUE(engine.deviceOut(0).enabled);
}

TEST_F(AudioEngineFixture, PlayerOutIdsFillSlotsAndSkipEmptyOnes)
{
    const int pair1 = IoRouting::outputPairId(1), pair2 = IoRouting::outputPairId(2);
    const int bus1 = IoRouting::busDestinationId(1);
    // Zero and negative ids take no slot, and the ids behind them close up in their given order.
    engine.setPlayerOutIds({pair1, 0, pair2, -4, bus1});
    EXPECT_EQ(engine.playerOutIds(), (std::vector<int>{pair1, pair2, bus1}));
    // A new call replaces the whole list, so the two further ids from before must be gone.
    engine.setPlayerOutIds({IoRouting::outputPairId(3)});
    EXPECT_EQ(engine.playerOutIds(), (std::vector<int>{IoRouting::outputPairId(3)}));
    EXPECT_FLOAT_EQ(engine.playerGain(), 1.0f);
}

TEST_F(AudioEngineFixture, StatisticsRingKeepsTheNewest128OldestFirst)
{
    // blockUs repeats the sequence number the engine will assign, counting from 1, so a record can
    // be matched to its push.
    for (int i = 1; i <= 5; ++i)
    {
        BlockStats s;
        s.kind = BlockStats::late;
        s.blockUs = (float) i;
        engine.pushBlockStats(s);
    }
    auto five = engine.recentBlockStats();
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five.front().sequence, 1);
    // Seconds since 1970 are well above 1e9, while an unset field or a time since startup would
    // fall short.
    EXPECT_GT(five.front().wallClockSeconds, 1.0e9);

    for (int i = 6; i <= 300; ++i)
    {
        BlockStats s;
        s.blockUs = (float) i;
        engine.pushBlockStats(s);
    }
    auto all = engine.recentBlockStats();
    ASSERT_EQ(all.size(), 128u);
    for (size_t i = 0; i < all.size(); ++i)
    {
        // Of 300 records the newest 128 remain, so the oldest is 300 - 128 + 1 = 173.
        EXPECT_EQ(all[i].sequence, 173 + (int) i);
        EXPECT_EQ(all[i].blockUs, (float) (173 + i));
    }
}

// Guards against the report copying a record while the block overwrites it: half old, half new.
TEST_F(AudioEngineFixture, StatisticsRecordsAreNeverReadHalfWritten)
{
    // Every field of record n says n (within the range a float holds exactly).
    auto expected = [](int sequence) { return sequence % 1000000; };
    std::atomic<bool> done{false};
    std::thread block(
        [&]
        {
            // The engine is new and this thread is the only writer, so push n receives sequence n.
            // The upper bound ends the thread even if done is never set.
            for (int n = 1; !done.load(std::memory_order_relaxed) && n < 100000000; ++n)
            {
                BlockStats s;
                const int v = expected(n);
                s.kind = v;
                s.blockUs = s.budgetUs = s.intervalUs = s.preChannelsUs = s.channelsUs = s.postChannelsUs =
                    s.slowestUs = s.slowestInsertUs = s.forkedUs = s.finishUs = s.maxFinishUs = (float) v;
                s.slowestType = s.slowestNumber = s.slowestInsertTypeId = s.maxFinishType =
                    s.maxFinishNumber = s.poolWorkers = v;
                engine.pushBlockStats(s);
            }
        });
    // Waiting for a full ring makes the reads below meet slots that are being overwritten, not
    // just filled for the first time.
    while (engine.recentBlockStats().size() < (size_t) AudioEngine::statsRingSize)
        std::this_thread::yield(); // the block has filled the ring once
    // Faults are counted and checked after the join. A fatal assertion inside the loop would leave
    // the test with the thread still joinable, which terminates the process.
    int torn = 0, outOfOrder = 0;
    size_t seen = 0;
    for (int read = 0; read < 4000; ++read)
    {
        const auto records = engine.recentBlockStats();
        seen += records.size();
        for (size_t i = 0; i < records.size(); ++i)
        {
            const auto& r = records[i];
            // The expected value comes from the record's own sequence, so a record numbered 133
            // with a 5 left in any field counts as torn.
            const int v = expected(r.sequence);
            const float f = (float) v;
            const bool whole = r.kind == v && r.blockUs == f && r.budgetUs == f && r.intervalUs == f &&
                               r.preChannelsUs == f && r.channelsUs == f && r.postChannelsUs == f &&
                               r.slowestUs == f && r.slowestInsertUs == f && r.forkedUs == f &&
                               r.finishUs == f && r.maxFinishUs == f && r.slowestType == v &&
                               r.slowestNumber == v && r.slowestInsertTypeId == v && r.maxFinishType == v &&
                               r.maxFinishNumber == v && r.poolWorkers == v;
            torn += whole ? 0 : 1;
            // Sequences must rise strictly, but gaps are allowed, since the writer may overtake a
            // read.
            outOfOrder += i > 0 && r.sequence <= records[i - 1].sequence ? 1 : 0;
        }
    }
    done = true;
    block.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(outOfOrder, 0);
    // Without this, reads that returned nothing would pass both checks above.
    EXPECT_GT(seen, 0u);

    // At a block's own pace (here one record each 20 us, faster than any device calls) a read keeps
    // nearly the whole ring. A writer without pause, as above, may lap a slow reader (a sanitizer build
    // on a loaded machine) on most records, so how many it keeps there says nothing.
    done = false;
    // The flag is cleared only after the first thread has been joined, so there is one writer at a
    // time. Only the number of records is checked here, so it does not matter that n restarts at 1
    // while the engine's sequence runs on.
    std::thread pacedBlock(
        [&]
        {
            for (int n = 1; !done.load(std::memory_order_relaxed); ++n)
            {
                BlockStats s;
                s.kind = expected(n);
                engine.pushBlockStats(s);
                // Spins instead of sleeping, because a sleep this short can last far longer than
                // 20 us.
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
                while (std::chrono::steady_clock::now() < until)
                    WorkerPool::pause();
            }
        });
    size_t kept = 0;
    constexpr int pacedReads = 200;
    for (int read = 0; read < pacedReads; ++read)
        kept += engine.recentBlockStats().size();
    done = true;
    pacedBlock.join();
    // The reads must return more than 200 * 128 / 2 = 12800 records in total, an average above
    // half the ring.
    EXPECT_GT(kept, (size_t) pacedReads * AudioEngine::statsRingSize / 2)
        << "the ring must stay readable while it is written";
}

TEST(AudioEngineStatic, DefaultWorkerCountIsProcessorsMinusOneWithinLimits)
{
    // One processor would leave 0 workers and is raised to 1, and 300 would give 299 and is capped
    // at 255.
    EXPECT_EQ(AudioEngine::defaultWorkerCountFor(1), 1);
    EXPECT_EQ(AudioEngine::defaultWorkerCountFor(2), 1);
    EXPECT_EQ(AudioEngine::defaultWorkerCountFor(8), 7);
    EXPECT_EQ(AudioEngine::defaultWorkerCountFor(300), 255);
    EXPECT_GE(AudioEngine::defaultWorkerCount(), 1);
}

TEST(AudioEngineStatic, EngineIsAlignedFor128ByteLaneRecords)
{
    PeerAudioLink jamBridge;
    // Allocated on the heap because there the alignment depends on the allocation honouring the
    // type's requirement.
    auto engine = std::make_unique<AudioEngine>(jamBridge);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(engine.get()) % 128, 0u);
}

TEST(AudioEngineStatic, OrderUpdateRequestPostsOneMessageThatClearsThePendingFlag)
{
    PeerAudioLink jamBridge;
    AudioEngine engine{jamBridge};
    engine.requestOrderUpdate();
    // The flag is set by the request itself, while clearing it takes the message loop, so it must
    // still be set before any pumping.
    EXPECT_TRUE(engine.orderUpdateIsPending());
    EXPECT_TRUE(pumpMessagesUntil([&] { return !engine.orderUpdateIsPending(); }));
}

// Guards against a use-after-free when the engine dies with an order update still queued.
TEST(AudioEngineStatic, OrderUpdateMessageDoesNothingOnceTheEngineIsGone)
{
    PeerAudioLink jamBridge;
    auto engine = std::make_unique<AudioEngine>(jamBridge);
    engine->requestOrderUpdate();
    EXPECT_TRUE(engine->orderUpdateIsPending());
    engine->requestOrderUpdate(); // one message at a time
    // Destroys the engine while its message is still queued, and the link it was built on outlives
    // it.
    engine.reset();
    // Deliver the queued message: it must find the engine gone and not touch it.
    pumpMessages(50);
    // There is no value to compare: a message that touched the dead engine would show as a crash
    // or a sanitizer report.
    SUCCEED();
}
