#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/BeatClock.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "platform/CycleClock.h"
#include "support/EngineRig.h"
#include "support/TestEffects.h"

namespace
{
using Channel = AudioEngine::Channel;
constexpr double rate = 48000.0;

/** The process-wide beat clock as every program start has it, restored afterwards. */
struct BeatClockReset
{
    BeatClockReset() { reset(); }
    ~BeatClockReset() { reset(); }
    static void reset()
    {
        BeatClock::bpm() = 120.0f;
        BeatClock::tempoSource() = BeatClock::manualTempo;
        BeatClock::position() = 0.0;
        BeatClock::running() = true;
        BeatClock::restartPending() = false;
    }
};

/** An insert that holds the audio thread for a while, as a plug-in with a heavy block would. */
class Stall : public TestEffects::Gain
{
public:
    explicit Stall(int stallMicroseconds) : TestEffects::Gain(1.0f, false, 994), stallUs(stallMicroseconds) {}
    void processWithKey(float* l, float* r, const float* kl, const float* kr, int n) override
    {
        const auto until = juce::Time::getHighResolutionTicks() + WorkerPool::ticksFromUs(stallUs);
        while (juce::Time::getHighResolutionTicks() < until)
            WorkerPool::pause();
        TestEffects::Gain::processWithKey(l, r, kl, kr, n);
    }
    int stallUs;
};

AudioEngine::BlockInfo blockInfo(AudioEngine& engine, int numSamples, double tookUs, double intervalUs)
{
    AudioEngine::BlockInfo info;
    info.engine = &engine;
    info.numSamples = numSamples;
    info.startTicks = juce::Time::getHighResolutionTicks() - WorkerPool::ticksFromUs(tookUs);
    info.startCycles = CycleClock::now() - (std::int64_t)(tookUs * 1.0e-6 * CycleClock::ticksPerSecond());
    info.intervalUs = intervalUs;
    return info;
}

/** The test's own clock for MIDI sync, which moves only when a test moves it. */
struct SyncClock
{
    explicit SyncClock(MidiSyncReader& reader) { reader.millisecondClock = &SyncClock::read; }
    static double read() noexcept { return now; }
    inline static double now = 100000.0;
};

/** MIDI clock at a tempo: start, then 24 ticks a beat whose last one arrives just now. */
void playClock(MidiSyncReader& sync, double bpm, int ticks)
{
    const double tickMs = 60000.0 / (bpm * MidiSyncReader::ticksPerBeat);
    const double last = sync.millisecondClock();
    sync.handleMessage(juce::MidiMessage::midiStart(), last - tickMs * ticks - 1.0);
    for (int i = 0; i < ticks; ++i)
        sync.handleMessage(juce::MidiMessage::midiClock(), last - tickMs * (ticks - 1 - i));
}

/** The eight quarter frames of a 25 fps time code position, arriving just now. */
void playTimecode(MidiSyncReader& sync, int seconds, int frames)
{
    const int values[8] = {frames & 15, frames >> 4, seconds & 15, seconds >> 4, 0, 0, 0, 1 << 1};
    const double now = sync.millisecondClock();
    for (int quarter = 0; quarter < 8; ++quarter)
        sync.handleMessage(juce::MidiMessage::quarterFrame(quarter, values[quarter]), now);
}
} // namespace

TEST(AudioEngineBeatClock, FreeRunningClockAdvancesEveryBlockEvenWhenTheLockIsBusy)
{
    const BeatClockReset clock;
    EngineRig rig(480, rate);
    BeatClock::bpm() = 90.0f;
    rig.runBlock(480);
    EXPECT_NEAR(BeatClock::position().load(), 90.0 / 60.0 * 0.01, 1e-9);
    {
        const AudioEngine::LockHolder hold(rig.engine, "updateOrder");
        rig.runBlock(480);
        rig.runBlock(480);
    }
    EXPECT_NEAR(BeatClock::position().load(), 3 * 90.0 / 60.0 * 0.01, 1e-9);
    // An oversized block is silent but the clock still moves on.
    rig.runBlock(2048);
    EXPECT_NEAR(BeatClock::position().load(), (3 * 480 + 2048) * 90.0 / 60.0 / rate, 1e-9);
    EXPECT_TRUE(BeatClock::running().load());
}

TEST(AudioEngineBeatClock, MidiClockSetsTheTempoOnlyWithin30To300Bpm)
{
    struct Case
    {
        double clockBpm;
        float expectedBpm;
        int expectedSource;
    };
    const Case cases[] = {
        {120.04, 120.0f, BeatClock::midiClockTempo},
        {97.46, 97.5f, BeatClock::midiClockTempo},
        {25.0, 133.0f, BeatClock::manualTempo}, // left as it was
        {310.0, 133.0f, BeatClock::manualTempo},
    };
    for (const auto& c : cases)
    {
        const BeatClockReset clock;
        BeatClock::bpm() = 133.0f;
        EngineRig rig(480, rate);
        const SyncClock syncClock(rig.engine.midiSync());
        rig.engine.midiSync().setPort("*");
        playClock(rig.engine.midiSync(), c.clockBpm, 20);
        rig.runBlock(480);
        EXPECT_FLOAT_EQ(BeatClock::bpm().load(), c.expectedBpm) << c.clockBpm;
        EXPECT_EQ(BeatClock::tempoSource().load(), c.expectedSource) << c.clockBpm;
        EXPECT_TRUE(BeatClock::running().load()) << "a running, receiving clock is locked";
    }
}

TEST(AudioEngineBeatClock, MidiClockPositionFollowsTheTicks)
{
    const BeatClockReset clock;
    BeatClock::position() = 40.0;
    EngineRig rig(480, rate);
    auto& sync = rig.engine.midiSync();
    const SyncClock syncClock(sync);
    sync.setPort("*");
    playClock(sync, 120.0, 48); // two beats since start
    rig.runBlock(480);
    // Far from where the clock was: taken at once (the last tick arrived just now).
    EXPECT_NEAR(BeatClock::position().load(), 2.0, 1e-9);

    // Half a tick after the last one, the external position is half a tick further on.
    const double tickMs = 60000.0 / (120.0 * MidiSyncReader::ticksPerBeat);
    SyncClock::now += tickMs / 2;
    const double before = BeatClock::position().load();
    rig.runBlock(480);
    const double blockBeats = 480 / rate * 2.0;
    EXPECT_GT(BeatClock::position().load(), before + blockBeats) << "eased towards the later position";

    sync.handleMessage(juce::MidiMessage::midiStop(), sync.millisecondClock());
    rig.runBlock(480);
    EXPECT_FALSE(BeatClock::running().load());
}

TEST(AudioEngineBeatClock, TimecodeJumpsAreTakenAtOnceAndSmallDifferencesEasedIn)
{
    const BeatClockReset clock;
    EngineRig rig(480, rate);
    auto& sync = rig.engine.midiSync();
    const SyncClock syncClock(sync);
    sync.setPort("mtc:*");

    // 10 s (the decoded time is two frames old: 10.08 s) at 120 BPM is beat 20.16.
    playTimecode(sync, 10, 0);
    rig.runBlock(480);
    EXPECT_TRUE(BeatClock::running().load());
    EXPECT_NEAR(BeatClock::position().load(), 20.16, 0.001);

    // One frame later: 20.24 beats against a prediction of 20.16 + 0.02; 15 % of the difference.
    playTimecode(sync, 10, 1);
    rig.runBlock(480);
    EXPECT_NEAR(BeatClock::position().load(), 20.18 + 0.15 * (20.24 - 20.18), 0.001);

    // Time code that stops: received for 250 ms after the last quarter frame, then the clock stops.
    SyncClock::now += 249.0;
    rig.runBlock(480);
    EXPECT_TRUE(BeatClock::running().load());
    SyncClock::now += 2.0;
    rig.runBlock(480);
    EXPECT_FALSE(BeatClock::running().load());
}

TEST(AudioEngineBeatClock, OverrunRecordNamesTheSlowestChannelAndInsert)
{
    EngineRig rig(480, rate); // a 10 ms block
    auto& light = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    auto& heavy = rig.add(ChannelType::instrument, 3, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    TestEffects::Gain eq(1.0f, false, 30), compressor(1.0f, false, 31);
    heavy.setInsert(0, &eq);
    heavy.setInsert(4, &compressor);
    rig.order();
    rig.runBlock(480);
    // That block ran on the real clock and may itself have overrun on a loaded machine; only the
    // blocks below are this test's.
    const int overrunsBefore = rig.engine.loadFigures().overruns;
    auto figures = rig.engine.loadFigures();
    figures.peakLoad = 0.0f;
    rig.engine.setLoadFigures(figures);

    light.lastCostUs = 120.0f;
    heavy.lastCostUs = 900.0f;
    eq.processingUs = 200.0f;
    compressor.processingUs = 650.0f;
    rig.engine.advanceBeatClock(blockInfo(rig.engine, 480, 12000.0, 10000.0));

    // The engine reads the real clock at the block's end, so a loaded machine adds the time between
    // making the block's start and that read: at least the 12 ms given, never less.
    EXPECT_EQ(rig.engine.loadFigures().overruns, overrunsBefore + 1);
    EXPECT_GE(rig.engine.loadFigures().peakLoad, 1.2f - 1.0e-4f);
    EXPECT_LT(rig.engine.loadFigures().peakLoad, 1.7f);
    const auto stats = rig.engine.recentBlockStats();
    ASSERT_FALSE(stats.empty());
    const auto& s = stats.back();
    EXPECT_EQ(s.kind, BlockStats::overrun);
    EXPECT_GE(s.blockUs, 12000.0f - 1.0f);
    EXPECT_LT(s.blockUs, 17000.0f);
    EXPECT_FLOAT_EQ(s.budgetUs, 10000.0f);
    EXPECT_FLOAT_EQ(s.intervalUs, 10000.0f);
    EXPECT_EQ(s.slowestType, 1);
    EXPECT_EQ(s.slowestNumber, 3);
    EXPECT_FLOAT_EQ(s.slowestUs, 900.0f);
    EXPECT_EQ(s.slowestInsertTypeId, 31);
    EXPECT_FLOAT_EQ(s.slowestInsertUs, 650.0f);
    EXPECT_EQ(s.poolWorkers, 0);
    EXPECT_STREQ(s.text, "");
    EXPECT_EQ(s.sequence, (int) stats.size());

    // The lock busy at that moment: the record names no channel rather than walk a changing list.
    {
        const AudioEngine::LockHolder hold(rig.engine, "addChannel");
        rig.engine.advanceBeatClock(blockInfo(rig.engine, 480, 11000.0, 10000.0));
    }
    EXPECT_EQ(rig.engine.recentBlockStats().back().slowestType, -1);
    EXPECT_EQ(rig.engine.loadFigures().overruns, overrunsBefore + 2);
    for (auto& c : rig.owned)
    {
        c->setInsert(0, nullptr);
        c->setInsert(4, nullptr);
    }
}

TEST(AudioEngineBeatClock, LateCallbacksAreRecordedUnlessTheyAlsoOverran)
{
    struct Case
    {
        double tookUs, intervalUs;
        int expectedKind; // 0: no record
    };
    const Case cases[] = {
        {500.0, 20000.0, BlockStats::late},      // 20 ms after a 10 ms block
        {500.0, 15000.0, 0},                     // within 1.6 block durations
        {500.0, 0.0, 0},                         // the first call
        {12000.0, 20000.0, BlockStats::overrun}, // late and overran: one record, the overrun
    };
    for (const auto& c : cases)
    {
        EngineRig rig(480, rate);
        rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        rig.engine.advanceBeatClock(blockInfo(rig.engine, 480, c.tookUs, c.intervalUs));
        const auto stats = rig.engine.recentBlockStats();
        if (c.expectedKind == 0)
        {
            EXPECT_TRUE(stats.empty()) << c.intervalUs;
            continue;
        }
        ASSERT_EQ(stats.size(), 1u) << c.intervalUs;
        EXPECT_EQ(stats[0].kind, c.expectedKind);
        EXPECT_FLOAT_EQ(stats[0].intervalUs, (float) c.intervalUs);
        if (c.expectedKind == BlockStats::late)
        {
            // At least the 500 us given; the real clock read at the block's end can add more.
            EXPECT_GE(stats[0].blockUs, 499.0f);
            EXPECT_LT(stats[0].blockUs, 5000.0f);
            EXPECT_FLOAT_EQ(stats[0].budgetUs, 10000.0f);
            EXPECT_EQ(stats[0].slowestType, -1);
            EXPECT_EQ(stats[0].slowestInsertTypeId, -1);
            EXPECT_EQ(stats[0].maxFinishType, -1);
            EXPECT_EQ(stats[0].slowestUs, 0.0f);
            EXPECT_EQ(stats[0].preChannelsUs, 0.0f);
            EXPECT_EQ(rig.engine.loadFigures().overruns, 0);
        }
    }
}

TEST(AudioEngineBeatClock, EveryOverrunRecordNamesTheSlowestFinisher)
{
    // Without workers the finishes are timed in one block of a few; the blocks between keep the last
    // timed figures, so no record of a run of overruns comes without its slowest finisher.
    EngineRig rig(64, rate);
    auto& c = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    Stall stall(2000);
    c.setInsert(1, &stall);
    rig.order();
    const std::vector<std::vector<float>> sound = {std::vector<float>(64, 0.25f)};
    constexpr int blocks = 2 * AudioEngine::unpooledTimingPeriod + 1;
    for (int b = 0; b < blocks; ++b)
        rig.runBlock(64, sound);
    const auto stats = rig.engine.recentBlockStats();
    ASSERT_EQ(stats.size(), (size_t) blocks);
    for (size_t b = 0; b < stats.size(); ++b)
    {
        EXPECT_EQ(stats[b].kind, BlockStats::overrun) << b;
        EXPECT_EQ(stats[b].maxFinishType, 0) << b;
        EXPECT_EQ(stats[b].maxFinishNumber, 2) << b;
        EXPECT_GT(stats[b].finishUs, 0.0f) << b;
        EXPECT_GE(stats[b].finishUs, stats[b].maxFinishUs) << b;
    }
}

TEST(AudioEngineBeatClock, RealBlocksLeaveOverrunAndLateRecords)
{
    EngineRig rig(64, rate); // 1.33 ms blocks
    auto& c = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    Stall stall(3000);
    c.setInsert(1, &stall);
    rig.order();
    const std::vector<std::vector<float>> sound = {std::vector<float>(64, 0.25f)};
    rig.runBlock(64, sound);
    auto stats = rig.engine.recentBlockStats();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].kind, BlockStats::overrun);
    EXPECT_GT(stats[0].blockUs, 3000.0f);
    EXPECT_GT(stats[0].channelsUs, 3000.0f);
    EXPECT_EQ(stats[0].slowestType, 0);
    EXPECT_EQ(stats[0].slowestNumber, 2);
    EXPECT_EQ(stats[0].slowestInsertTypeId, 994);
    EXPECT_GT(stats[0].slowestInsertUs, 3000.0f);
    EXPECT_EQ(stats[0].maxFinishType, 0);
    EXPECT_EQ(stats[0].maxFinishNumber, 2);
    EXPECT_GT(rig.engine.loadFigures().peakLoad, 2.0f);
    EXPECT_GT(rig.engine.loadFigures().smoothedBlockUs, 0.0f);
    // The last block's own time, unsmoothed, as the CPU panel shows it; no level was forked.
    EXPECT_GT(rig.engine.loadFigures().lastBlockUs, 3000.0f);
    EXPECT_EQ(rig.engine.loadFigures().lastForkedUs, 0.0f);

    // A light block's own time replaces it: no more than the block took as the test saw it, which a
    // loaded machine may stretch past the stalled block's.
    c.setInsert(1, nullptr);
    const auto lightStart = std::chrono::steady_clock::now();
    rig.runBlock(64, sound);
    const auto lightUs =
        std::chrono::duration<float, std::micro>(std::chrono::steady_clock::now() - lightStart).count();
    EXPECT_GT(rig.engine.loadFigures().lastBlockUs, 0.0f);
    EXPECT_LE(rig.engine.loadFigures().lastBlockUs, lightUs) << "a light block's time replaces it";

    // The block after a pause of the device is late, unless its own time ran over as well (an overrun
    // wins, tested apart): a loaded machine may run the first block after a pause slowly, so the pause
    // is made again until a block fits its budget.
    bool fitted = false;
    for (int pause = 0; pause < 20 && !fitted; ++pause)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        rig.runBlock(64, sound);
        stats = rig.engine.recentBlockStats();
        ASSERT_FALSE(stats.empty());
        ASSERT_GT(stats.back().intervalUs, 30000.0f) << "the block after a pause is recorded";
        fitted = stats.back().blockUs <= stats.back().budgetUs;
        if (fitted)
            EXPECT_EQ(stats.back().kind, BlockStats::late);
    }
    EXPECT_TRUE(fitted) << "no block after a pause fitted its budget";

    // A device start clears the counts.
    rig.engine.audioDeviceAboutToStart(&rig.device);
    EXPECT_EQ(rig.engine.loadFigures().overruns, 0);
    EXPECT_EQ(rig.engine.loadFigures().peakLoad, 0.0f);
}
