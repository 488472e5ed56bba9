#include <gtest/gtest.h>

#include "support/TestEffects.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <thread>

#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/ProcessThreads.h"
#include "support/Signals.h"

namespace
{
using Channel = AudioEngine::Channel;

/** A gain that costs time: it spins for a while before it scales, so levels are worth a fork. */
class CostlyGain : public TestEffects::WithoutParams
{
public:
    CostlyGain(float gainValue, int spinMicroseconds) : gain(gainValue), spinUs(spinMicroseconds) {}

    int typeId() const override { return 993; }
    juce::String name() const override { return "Test Costly Gain"; }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float* l, float* r, int n) override
    {
        const auto until = juce::Time::getHighResolutionTicks() + WorkerPool::ticksFromUs(spinUs);
        while (juce::Time::getHighResolutionTicks() < until)
            WorkerPool::pause();
        for (int i = 0; i < n; ++i)
        {
            l[i] *= gain;
            r[i] *= gain;
        }
    }

    float gain;
    int spinUs;
};

/** Keeps the loudest sample the monitor handed it. */
class MonitorProbe : public TestEffects::WithoutParams
{
public:
    int typeId() const override { return 994; }
    juce::String name() const override { return "Test Monitor Probe"; }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float* l, float* r, int n) override
    {
        for (int i = 0; i < n; ++i)
            peak = std::max({peak.load(), std::abs(l[i]), std::abs(r[i])});
    }

    std::atomic<float> peak{0.0f};
};

/** A mixer that exercises every kind of sum: sixteen channels on four inputs with costly inserts,
    sends into a bus read by an aux, two groups, a master, panning and faders of their own. */
struct MixGraph
{
    explicit MixGraph(EngineRig& rig)
    {
        for (int i = 0; i < 16; ++i)
        {
            const int output = i % 4 == 0 ? IoRouting::groupId(1) : i % 4 == 1 ? IoRouting::groupId(2) : 1;
            auto& c = rig.add(
                ChannelType::audio, i + 1,
                i % 2 == 0 ? IoRouting::inputMonoId(1 + i % 4) : IoRouting::inputPairId(1 + i % 2), output);
            c.setFaderGain(0.3f + 0.04f * (float) i);
            c.setPanMatrixA(1, 0.1f * (float) (i % 5));
            c.setSendTarget(0, IoRouting::sendIdForBus(1 + i % 2));
            c.setSendGain(0, 0.25f + 0.01f * (float) i);
            effects.push_back(std::make_unique<CostlyGain>(0.9f - 0.01f * (float) i, 25));
            c.setInsert(0, effects.back().get());
        }
        rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::groupId(1)).setFaderGain(0.7f);
        rig.add(ChannelType::aux, 2, IoRouting::busSourceId(2), IoRouting::masterId(1)).setFaderGain(0.6f);
        rig.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::masterId(1)).setFaderGain(0.8f);
        rig.add(ChannelType::group, 2, IoRouting::noInputId, IoRouting::masterId(1)).setFaderGain(0.9f);
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.order();
    }

    std::vector<std::unique_ptr<CostlyGain>> effects;
};

/** Renders 4096 samples with that many workers and returns the outputs; the rig's first slots are
    emptied afterwards, since their effects go before the rig. */
std::vector<std::vector<float>>
renderOnPool(EngineRig& rig, int workers, const std::vector<std::vector<float>>& inputs, juce::int64* forked)
{
    rig.engine.setMultiCore(workers);
    auto out = rig.render(inputs, 4096);
    if (forked != nullptr)
        *forked = rig.engine.forkedLevelCount();
    rig.engine.setMultiCore(0);
    for (auto& c : rig.owned)
        c->setInsert(0, nullptr);
    return out;
}

std::vector<std::vector<float>> renderMix(int workers, bool rotate, bool sums64,
                                          juce::int64* forked = nullptr)
{
    EngineRig rig(128, 48000.0, 4, 4);
    rig.engine.effectSwitches().processing64 = sums64;
    MixGraph graph(rig);
    rig.engine.setRotateLanes(rotate);
    return renderOnPool(rig, workers,
                        {Signals::noise(4096, 0.5f, 11u), Signals::noise(4096, 0.5f, 22u),
                         Signals::sine(440.0, 48000.0, 4096, 0.4f), Signals::noise(4096, 0.3f, 33u)},
                        forked);
}
} // namespace

TEST(AudioEngineMultiCore, PoolOnAndOffGiveBitIdenticalOutputs)
{
    // Single-precision sums, where a different order of the same terms shows in the bits.
    juce::int64 forked = 0;
    const auto single = renderMix(0, false, false, &forked);
    EXPECT_EQ(forked, 0);
    ASSERT_GT(Signals::peak(single[0], 0, 4096), 0.1f);

    struct Case
    {
        int workers;
        bool rotate;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{4, false}, Case{7, false}, Case{3, true}})
    {
        SCOPED_TRACE("workers " + std::to_string(c.workers) + (c.rotate ? ", rotated lanes" : ""));
        const auto multi = renderMix(c.workers, c.rotate, false, &forked);
        EXPECT_GT(forked, 0) << "no level ran on the pool";
        ASSERT_EQ(multi.size(), single.size());
        for (size_t o = 0; o < single.size(); ++o)
        {
            ASSERT_EQ(multi[o].size(), single[o].size());
            // Bit for bit: memcmp, not a tolerance.
            EXPECT_EQ(std::memcmp(multi[o].data(), single[o].data(), single[o].size() * sizeof(float)), 0)
                << "output " << o + 1;
        }
    }
}

namespace
{
/** One level with more sums than the block keeps for the lanes: 640 channels, each with six sends to
    buses read by aux channels and its main output to the master, 14 sums a channel. */
std::vector<std::vector<float>> renderCrowdedLevel(int workers, bool sums64, juce::int64& forked)
{
    EngineRig rig(128, 48000.0, 4, 4);
    rig.engine.effectSwitches().processing64 = sums64;
    std::vector<std::unique_ptr<CostlyGain>> gains;
    for (int i = 0; i < 640; ++i)
    {
        auto& c =
            rig.add(ChannelType::audio, i + 1, IoRouting::inputMonoId(1 + i % 4), IoRouting::masterId(1));
        c.setFaderGain(0.01f + 0.0001f * (float) i);
        c.setPanMatrixA(1, 0.001f * (float) (i % 100));
        for (int s = 0; s < 6; ++s)
        {
            c.setSendTarget(s, IoRouting::sendIdForBus(1 + s));
            c.setSendGain(s, 0.002f * (float) (1 + (i + s) % 7));
        }
        gains.push_back(std::make_unique<CostlyGain>(0.9f, 1));
        c.setInsert(0, gains.back().get());
    }
    for (int b = 1; b <= 6; ++b)
        rig.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1)).setFaderGain(0.5f);
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();
    return renderOnPool(rig, workers,
                        {Signals::noise(4096, 0.5f, 51u), Signals::sine(220.0, 48000.0, 4096, 0.4f),
                         Signals::noise(4096, 0.4f, 52u), Signals::sine(910.0, 48000.0, 4096, 0.3f)},
                        &forked);
}

/** Renders a level without workers and on 3, with single-precision sums (where a different order of
    the same terms shows in the bits), and expects the same bits from both. */
void expectTheSameBitsOnThePool(std::vector<std::vector<float>> (*render)(int workers, bool sums64,
                                                                          juce::int64& forked))
{
    juce::int64 forked = 0;
    const auto single = render(0, false, forked);
    ASSERT_EQ(forked, 0);
    ASSERT_GT(Signals::peak(single[0], 512, 3584), 0.05f);
    const auto pooled = render(3, false, forked);
    EXPECT_GT(forked, 0) << "the level never ran on the pool";
    ASSERT_EQ(pooled.size(), single.size());
    for (size_t o = 0; o < single.size(); ++o)
        EXPECT_EQ(std::memcmp(pooled[o].data(), single[o].data(), single[o].size() * sizeof(float)), 0)
            << "output " << o + 1;
}
} // namespace

// Guards a crowded level: its many sums into the same destinations are run in order on the audio thread
// while the lanes still render later channels; a sum run early, twice or out of order changes bits.
TEST(AudioEngineMultiCore, ACrowdedLevelGivesTheSameBitsOnThePool)
{
    expectTheSameBitsOnThePool(renderCrowdedLevel);
}

namespace
{
/** One wide level of 128 cheap channels (runs of four) but for the second channel of one run, which
    takes longer than all the others together: the lanes that run dry take that run's later channels
    and get them done before it. */
std::vector<std::vector<float>> renderSlowChannelInARun(int workers, bool sums64, juce::int64& forked)
{
    EngineRig rig(128, 48000.0, 4, 4);
    rig.engine.effectSwitches().processing64 = sums64;
    std::vector<std::unique_ptr<CostlyGain>> gains;
    for (int i = 0; i < 128; ++i)
    {
        auto& c =
            rig.add(ChannelType::audio, i + 1, IoRouting::inputMonoId(1 + i % 4), IoRouting::masterId(1));
        c.setFaderGain(0.05f + 0.001f * (float) i);
        c.setPanMatrixA(1, 0.002f * (float) (i % 50));
        gains.push_back(std::make_unique<CostlyGain>(0.9f, i == 5 ? 400 : 1));
        c.setInsert(0, gains.back().get());
    }
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();
    return renderOnPool(rig, workers,
                        {Signals::noise(4096, 0.5f, 61u), Signals::sine(330.0, 48000.0, 4096, 0.4f),
                         Signals::noise(4096, 0.4f, 62u), Signals::sine(1250.0, 48000.0, 4096, 0.3f)},
                        &forked);
}
} // namespace

// Guards the lanes' adding of a run's channels as they are done: one done before a channel ahead of it
// in its run must be left to the run's last job, which adds the rest in order.
TEST(AudioEngineMultiCore, ARunsChannelsDoneOutOfOrderGiveTheSameBitsOnThePool)
{
    expectTheSameBitsOnThePool(renderSlowChannelInARun);
}

namespace
{
/** A mix in which every per-channel stage after the inserts moves from block to block: pans glide,
    faders ramp, polarity flips, scene fades run, pre- and post-fader sends (two of one channel delayed) feed
   buses read by aux channels, one aux is the input of a later channel, channels are muted and soloed, one has
   an output delay, two feed groups, and the master is mono. */
struct MovingMix
{
    static constexpr int numAudio = 24;

    explicit MovingMix(EngineRig& rig)
    {
        for (int i = 0; i < numAudio; ++i)
        {
            const int output = i % 4 == 0   ? IoRouting::groupId(1 + (i / 4) % 2)
                               : i % 4 == 1 ? IoRouting::busDestinationId(2)
                                            : IoRouting::masterId(1);
            auto& c = rig.add(
                ChannelType::audio, i + 1,
                i % 3 == 0 ? IoRouting::inputPairId(1 + i % 2) : IoRouting::inputMonoId(1 + i % 4), output);
            c.setFaderGain(0.2f + 0.05f * (float) i);
            c.setSendTarget(0, IoRouting::sendIdForBus(1));
            c.setSendGain(0, 0.3f + 0.02f * (float) i);
            c.setSendPre(0, i % 2 == 0);
            c.setSendTarget(1, IoRouting::sendIdForBus(3));
            c.setSendGain(1, 0.5f);
            c.setSendPre(1, true);
            if (i == 4)
            {
                c.setSendDelay(0, 53);
                c.setSendDelay(1, 37);
            }
            effects.push_back(std::make_unique<CostlyGain>(0.95f - 0.02f * (float) i, 30));
            c.setInsert(0, effects.back().get());
            audio.push_back(&c);
        }
        audio[5]->setOutputDelay(211);
        // The aux channels cost enough for their level to be forked too.
        const int auxOutputs[3] = {IoRouting::masterId(1), IoRouting::groupId(2), IoRouting::masterId(1)};
        for (int a = 1; a <= 3; ++a)
        {
            auto& aux = rig.add(ChannelType::aux, a, IoRouting::busSourceId(a), auxOutputs[a - 1]);
            aux.setFaderGain(0.8f - 0.15f * (float) a);
            aux.setPanMatrixA(1, 0.2f);
            effects.push_back(std::make_unique<CostlyGain>(0.9f, 140));
            aux.setInsert(0, effects.back().get());
        }
        // Reads aux 1's output, so it runs a level after it.
        rig.add(ChannelType::audio, numAudio + 1, IoRouting::auxSourceId(1), IoRouting::masterId(1))
            .setFaderGain(0.5f);
        rig.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::masterId(1)).setFaderGain(0.8f);
        rig.add(ChannelType::group, 2, IoRouting::noInputId, IoRouting::masterId(1)).setFaderGain(0.9f);
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1)).setMonoMaster(true);
        rig.order();
    }

    /** The changes made before block b: the same for every run, different for most blocks. */
    void change(int b)
    {
        for (int i = 0; i < numAudio; ++i)
        {
            auto& c = *audio[(size_t) i];
            const int phase = (b + i) % 8;
            if (phase == 0)
            {
                const float pan = 0.1f * (float) ((b / 8 + i) % 7);
                c.setPanMatrixA(0, 1.0f - pan);
                c.setPanMatrixA(3, 0.3f + pan);
            }
            if (phase == 2)
                c.setFaderGain(0.1f + 0.07f * (float) ((b + 3 * i) % 11));
            if (phase == 4 && i % 3 == 1)
                c.setPolarity(!c.polarity.load());
            if (phase == 5 && i % 4 == 2)
            {
                c.fadeTarget = c.fadeTarget.load() < 1.0f ? 1.0f : 0.25f;
                c.fadeRequested = c.fadeRequested.load() + 1;
            }
            if (phase == 6)
                c.setSendGain(0, 0.05f * (float) ((b + i) % 13));
        }
        audio[3]->setMute(b % 10 >= 6);
        audio[7]->solo = b % 17 >= 12;
        audio[9]->setSendTarget(0, IoRouting::sendIdForBus(b % 12 < 6 ? 1 : 3));
    }

    std::vector<std::unique_ptr<CostlyGain>> effects;
    std::vector<Channel*> audio;
};

std::vector<std::vector<float>> renderMovingMix(int workers, bool sums64, juce::int64& forked)
{
    EngineRig rig(128, 48000.0, 4, 4);
    rig.engine.effectSwitches().processing64 = sums64;
    MovingMix mix(rig);
    rig.engine.setMultiCore(workers);
    const std::vector<std::vector<float>> inputs{
        Signals::noise(4096, 0.5f, 41u), Signals::sine(330.0, 48000.0, 4096, 0.4f),
        Signals::noise(4096, 0.4f, 42u), Signals::sine(1250.0, 48000.0, 4096, 0.3f)};
    std::vector<std::vector<float>> out;
    for (int b = 0; b < 32; ++b)
    {
        mix.change(b);
        rig.runBlock(128, inputs, b * 128, &out);
    }
    forked = rig.engine.forkedLevelCount();
    rig.engine.setMultiCore(0);
    for (auto& c : rig.owned)
        c->setInsert(0, nullptr);
    return out;
}
} // namespace

// Guards the split of a channel into its job (fader, pan, fades into its own pair) and the in-order
// part (sends, sums): a pair rendered into a shared buffer, summed out of order, or read after a delay
// rewrote it, changes bits.
class AudioEngineMultiCoreSums : public ::testing::TestWithParam<bool>
{
};

TEST_P(AudioEngineMultiCoreSums, MovingFadersPansSendsAndFadesGiveTheSameBitsOnThePool)
{
    juce::int64 forked = 0;
    const auto single = renderMovingMix(0, GetParam(), forked);
    ASSERT_EQ(forked, 0);
    ASSERT_EQ(single.size(), 4u);
    ASSERT_EQ(single[0].size(), 32u * 128u);
    // The master is mono and its level moves with the changes.
    EXPECT_EQ(std::memcmp(single[0].data(), single[1].data(), single[0].size() * sizeof(float)), 0);
    ASSERT_GT(Signals::peak(single[0], 0, 4096), 0.05f);
    float quietest = 1.0e9f, loudest = 0.0f;
    for (int b = 4; b < 32; ++b)
    {
        const float p = Signals::peak(single[0], b * 128, 128);
        quietest = std::min(quietest, p);
        loudest = std::max(loudest, p);
    }
    EXPECT_GT(loudest, 1.5f * quietest) << "the changes must be heard in the mix";

    for (const int workers : {2, 3, 7})
    {
        SCOPED_TRACE("workers " + std::to_string(workers));
        const auto pooled = renderMovingMix(workers, GetParam(), forked);
        EXPECT_GT(forked, 0) << "no level ran on the pool";
        ASSERT_EQ(pooled.size(), single.size());
        for (size_t o = 0; o < single.size(); ++o)
        {
            ASSERT_EQ(pooled[o].size(), single[o].size());
            size_t firstDiff = 0;
            while (firstDiff < single[o].size() &&
                   std::memcmp(&pooled[o][firstDiff], &single[o][firstDiff], sizeof(float)) == 0)
                ++firstDiff;
            EXPECT_EQ(firstDiff, single[o].size())
                << "output " << o + 1 << " differs first at sample " << firstDiff;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Precision, AudioEngineMultiCoreSums, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sums64" : "Sums32"; });

namespace
{
/** A level wide enough to be cut into runs of four: 100 channels on one 1 kHz sine, most into master 1,
    every fifth into master 2, one into master 1 twice (an extra output), a run of four into a bus read
    by an aux, and one moved from master 1 to master 2 halfway. Returns the outputs and the amplitudes
    each master pair must carry at the end. */
struct WideLevel
{
    static constexpr int numChannels = 100;
    static constexpr float amplitude = 0.01f;
    std::vector<std::vector<float>> out;
    double expectedOne = 0.0, expectedTwo = 0.0;
    juce::int64 forked = 0;
    /** The monitored channel 14 (of a run whose channels all go to master 1 alone): what the monitor
        effect heard, and the channel's own level. */
    float monitored = 0.0f, monitoredLevel = 0.0f;

    WideLevel(int workers, bool sums64)
    {
        EngineRig rig(128, 48000.0, 4, 4);
        rig.engine.effectSwitches().processing64 = sums64;
        std::vector<std::unique_ptr<CostlyGain>> gains;
        Channel* moved = nullptr;
        Channel* watched = nullptr;
        for (int i = 0; i < numChannels; ++i)
        {
            const bool toBus = i >= 40 && i < 44;
            const int output = toBus        ? IoRouting::busDestinationId(1)
                               : i % 5 == 1 ? IoRouting::masterId(2)
                                            : IoRouting::masterId(1);
            auto& c = rig.add(ChannelType::audio, i + 1, IoRouting::inputMonoId(1), output);
            const float gain = 0.5f + 0.005f * (float) i;
            c.setFaderGain(gain);
            if (i == 7)
                c.setExtraOutputId(0, IoRouting::masterId(1));
            if (i == 22)
                moved = &c;
            gains.push_back(std::make_unique<CostlyGain>(1.0f, 2));
            c.setInsert(0, gains.back().get());
            const double heard = (double) gain * amplitude;
            if (i == 13)
            {
                watched = &c;
                monitoredLevel = (float) heard;
            }
            if (toBus || i == 7 || (i % 5 != 1 && i != 22))
                expectedOne += i == 7 ? 2.0 * heard : heard;
            else
                expectedTwo += heard;
        }
        rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.add(ChannelType::master, 2, IoRouting::noInputId, IoRouting::outputPairId(2));
        rig.order();
        auto probe = std::make_unique<MonitorProbe>();
        auto* listening = probe.get();
        rig.engine.setMonitorEffect(std::move(probe));
        rig.engine.setMonitorChannel(watched);
        rig.engine.setMultiCore(workers);
        const auto sine = Signals::sine(1000.0, 48000.0, 4096, amplitude);
        for (int b = 0; b < 32; ++b)
        {
            if (b == 16)
                moved->setOutputId(IoRouting::masterId(2));
            rig.runBlock(128, {sine}, b * 128, &out);
        }
        forked = rig.engine.forkedLevelCount();
        monitored = listening->peak;
        rig.engine.setMultiCore(0);
        rig.engine.setMonitorChannel(nullptr);
        rig.engine.setMonitorEffect(nullptr);
        for (auto& c : rig.owned)
            c->setInsert(0, nullptr);
    }
};
} // namespace

// A level cut into runs sums each run on a lane; every channel must still reach its own master once,
// a run with no master sum must add nothing, a channel leaving a run's master must arrive at the other,
// and the monitor still hears its channel when the run's finish has nothing else to do.
TEST(AudioEngineMultiCore, AWideLevelsRunsSumEveryChannelIntoItsMasterOnce)
{
    struct Case
    {
        int workers;
        bool sums64;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{0, false}, Case{3, false}})
    {
        SCOPED_TRACE("workers " + std::to_string(c.workers) + (c.sums64 ? ", 64-bit sums" : ", 32-bit sums"));
        const WideLevel mix(c.workers, c.sums64);
        if (c.workers > 0)
            EXPECT_GT(mix.forked, 0) << "the wide level never ran on the pool";
        ASSERT_EQ(mix.out.size(), 4u);
        const double expected[4] = {mix.expectedOne, mix.expectedOne, mix.expectedTwo, mix.expectedTwo};
        for (int o = 0; o < 4; ++o)
        {
            const double heard = Signals::amplitudeAt(mix.out[(size_t) o], 1000.0, 48000.0, 3072, 960);
            EXPECT_NEAR(heard, expected[o], 1.0e-4 * expected[o]) << "output " << o + 1;
        }
        EXPECT_NEAR(mix.monitored, mix.monitoredLevel, 0.01f * mix.monitoredLevel);
    }
}

namespace
{
/** A level of 128 channels into master 1, cut into runs of four: mono channels panned to the middle,
    whose two sides are one signal, and in every run's third place a channel panned hard left on input 2
    (through a costly insert, so the level forks) whose right is silent. With quietThirds the third
    places are mono channels on a silent input instead, panned to the middle and without an insert.
    Returns the master's two outputs and the levels run on the pool. */
std::vector<std::vector<float>> renderMonoRuns(int workers, bool sums64, bool quietThirds,
                                               juce::int64& forked)
{
    EngineRig rig(128, 48000.0, 2, 2);
    rig.engine.effectSwitches().processing64 = sums64;
    std::vector<std::unique_ptr<CostlyGain>> gains;
    for (int i = 0; i < 128; ++i)
    {
        const bool third = i % 4 == 2;
        auto& c =
            rig.add(ChannelType::audio, i + 1, IoRouting::inputMonoId(third ? 2 : 1), IoRouting::masterId(1));
        c.setFaderGain(0.2f + 0.003f * (float) i);
        if (third && !quietThirds)
        {
            // With an insert the channel pans by its second matrix.
            c.setPanMatrixA(3, 0.0f);
            c.setPanMatrixB(3, 0.0f);
            gains.push_back(std::make_unique<CostlyGain>(0.8f, 2));
            c.setInsert(0, gains.back().get());
        }
    }
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();
    rig.engine.setMultiCore(workers);
    const auto first = Signals::noise(4096, 0.3f, 5u);
    const auto second = quietThirds ? std::vector<float>(4096, 0.0f) : Signals::noise(4096, 0.4f, 6u);
    auto out = rig.render({first, second}, 4096);
    forked = rig.engine.forkedLevelCount();
    rig.engine.setMultiCore(0);
    for (auto& c : rig.owned)
        c->setInsert(0, nullptr);
    return out;
}
} // namespace

// Guards the run sums' one sum for both sides while every channel added gives both sides the same
// samples: a channel with a right of its own must start the right sum from what the left holds so far,
// and add only its right there. Panned hard left, it leaves the master's right exactly as silence in
// its place does.
TEST(AudioEngineMultiCore, MonoChannelsOfARunShareOneSumUntilAStereoOneComes)
{
    struct Case
    {
        int workers;
        bool sums64;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{0, false}, Case{3, false}})
    {
        SCOPED_TRACE("workers " + std::to_string(c.workers) + (c.sums64 ? ", 64-bit sums" : ", 32-bit sums"));
        juce::int64 forked = 0, quietForked = 0;
        const auto panned = renderMonoRuns(c.workers, c.sums64, false, forked);
        const auto quiet = renderMonoRuns(c.workers, c.sums64, true, quietForked);
        if (c.workers > 0)
            EXPECT_GT(forked, 0) << "the wide level never ran on the pool";
        ASSERT_EQ(panned.size(), 2u);
        ASSERT_EQ(quiet.size(), 2u);
        EXPECT_EQ(std::memcmp(panned[1].data(), quiet[1].data(), panned[1].size() * sizeof(float)), 0)
            << "the hard-left channels changed the master's right";
        const auto level = [](const std::vector<float>& x) { return Signals::rms(x, 0, (int) x.size()); };
        EXPECT_GT(level(quiet[1]), 0.1);
        EXPECT_GT(level(panned[0]), level(quiet[0]) * 1.02) << "the left lost the panned channels";
    }
}

namespace
{
/** A wide level of 96 channels into master 1, cut into runs: by turns a mono channel panned to the
    middle, a mono one panned by a matrix of its own and a stereo one, every fourth through a costly
    insert (so the level forks), at faders of their own; channel 11 also sends post-fader into bus 1,
    which an aux brings to master 2. Each channel's output peak of the last block, and the send's level
    on master 2's pair, against what its fader and pan make of the input. */
struct WideLevelPeaks
{
    static constexpr int numChannels = 96, block = 128, blocks = 32;
    juce::int64 forked = 0;
    std::vector<std::vector<float>> out;
    std::vector<float> peakLeft, peakRight, expectedLeft, expectedRight;
    double sendLeft = 0.0, sendRight = 0.0;

    WideLevelPeaks(int workers, bool sums64)
    {
        EngineRig rig(block, 48000.0, 2, 4);
        rig.engine.effectSwitches().processing64 = sums64;
        const auto one = Signals::sine(1000.0, 48000.0, block * blocks, 0.1f);
        const auto two = Signals::sine(1000.0, 48000.0, block * blocks, 0.05f, 0.5);
        std::vector<std::unique_ptr<CostlyGain>> gains;
        std::vector<Channel*> channels;
        std::vector<std::array<float, 4>> matrices;
        for (int i = 0; i < numChannels; ++i)
        {
            const int kind = i % 3;
            auto& c = rig.add(ChannelType::audio, i + 1,
                              kind == 2 ? IoRouting::inputPairId(1) : IoRouting::inputMonoId(1),
                              IoRouting::masterId(1));
            c.setFaderGain(0.3f + 0.005f * (float) i);
            const std::array<float, 4> matrix =
                kind == 1 ? std::array<float, 4>{0.8f, 0.0f, 0.0f, 0.3f} : std::array<float, 4>{1, 0, 0, 1};
            for (int k = 0; k < 4; ++k)
            {
                c.setPanMatrixA(k, matrix[(size_t) k]);
                c.setPanMatrixB(k, matrix[(size_t) k]);
            }
            if (i % 4 == 3)
            {
                gains.push_back(std::make_unique<CostlyGain>(1.0f, 20));
                c.setInsert(0, gains.back().get());
            }
            if (i == 10)
            {
                c.setSendTarget(0, IoRouting::sendIdForBus(1));
                c.setSendGain(0, 0.5f);
                sendLeft = 0.5 * 0.8 * c.faderGain.load() * 0.1;
                sendRight = 0.5 * 0.3 * c.faderGain.load() * 0.1;
            }
            channels.push_back(&c);
            matrices.push_back(matrix);
        }
        rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(2));
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.add(ChannelType::master, 2, IoRouting::noInputId, IoRouting::outputPairId(2));
        rig.order();
        rig.engine.setMultiCore(workers);
        for (int b = 0; b < blocks; ++b)
        {
            if (b == blocks - 1)
                for (auto* c : channels)
                    c->outPeakLeft = c->outPeakRight = 0.0f;
            rig.runBlock(block, {one, two}, b * block, &out);
        }
        forked = rig.engine.forkedLevelCount();
        rig.engine.setMultiCore(0);
        for (int i = 0; i < numChannels; ++i)
        {
            auto& c = *channels[(size_t) i];
            peakLeft.push_back(c.outPeakLeft);
            peakRight.push_back(c.outPeakRight);
            const bool stereo = i % 3 == 2;
            const auto& m = matrices[(size_t) i];
            const double g = c.faderGain.load();
            double left = 0.0, right = 0.0;
            for (int k = (blocks - 1) * block; k < blocks * block; ++k)
            {
                const double l = one[(size_t) k], r = stereo ? two[(size_t) k] : one[(size_t) k];
                left = std::max(left, std::abs((l * m[0] + r * m[1]) * g));
                right = std::max(right, std::abs((l * m[2] + r * m[3]) * g));
            }
            expectedLeft.push_back((float) left);
            expectedRight.push_back((float) right);
            c.setInsert(0, nullptr);
        }
    }
};
} // namespace

// The channels of a wide level going to a master alone leave their fader pass to their run's sum: their
// meters must still show what fader and pan made of the input, and a post-fader send must still hear it.
TEST(AudioEngineMultiCore, AWideLevelsChannelsMeterTheirOutputAndFeedTheirPostFaderSends)
{
    struct Case
    {
        int workers;
        bool sums64;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{0, false}, Case{3, false}})
    {
        SCOPED_TRACE("workers " + std::to_string(c.workers) + (c.sums64 ? ", 64-bit sums" : ", 32-bit sums"));
        const WideLevelPeaks mix(c.workers, c.sums64);
        if (c.workers > 0)
            EXPECT_GT(mix.forked, 0) << "the wide level never ran on the pool";
        for (int i = 0; i < WideLevelPeaks::numChannels; ++i)
        {
            EXPECT_NEAR(mix.peakLeft[(size_t) i], mix.expectedLeft[(size_t) i], 1.0e-6f)
                << "channel " << i + 1;
            EXPECT_NEAR(mix.peakRight[(size_t) i], mix.expectedRight[(size_t) i], 1.0e-6f)
                << "channel " << i + 1;
        }
        ASSERT_EQ(mix.out.size(), 4u);
        const int last = (WideLevelPeaks::blocks - 8) * WideLevelPeaks::block;
        EXPECT_NEAR(Signals::amplitudeAt(mix.out[2], 1000.0, 48000.0, last, 960), mix.sendLeft,
                    1.0e-4 * mix.sendLeft);
        EXPECT_NEAR(Signals::amplitudeAt(mix.out[3], 1000.0, 48000.0, last, 960), mix.sendRight,
                    1.0e-4 * mix.sendRight);
    }
}

namespace
{
/** Eight channels whose low-pass filters ring an impulse down into the denormal range, after which a
    huge insert gain lifts whatever is left of the tail back into plain sight. */
std::vector<std::vector<float>> renderDecayingTails(int workers, juce::int64& forked)
{
    EngineRig rig(128, 48000.0, 4, 4);
    std::vector<std::unique_ptr<CostlyGain>> gains;
    for (int i = 0; i < 8; ++i)
    {
        auto& c =
            rig.add(ChannelType::audio, i + 1, IoRouting::inputMonoId(1 + i % 4), IoRouting::masterId(1));
        c.setLowPassHz(1500.0f + 250.0f * (float) i);
        gains.push_back(std::make_unique<CostlyGain>(1.0e20f, 60));
        c.setInsert(0, gains.back().get());
    }
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();
    const auto impulse = Signals::impulse(4096, 1024, 1.0e-20f); // after the first-block fades
    return renderOnPool(rig, workers, {impulse, impulse, impulse, impulse}, &forked);
}
} // namespace

// Guards against workers running channels without flush-to-zero: the tails' last bits would differ.
TEST(AudioEngineMultiCore, DecayingTailsGiveTheSameBitsOnThePoolAsOnTheAudioThread)
{
    juce::int64 forked = 0;
    const auto single = renderDecayingTails(0, forked);
    ASSERT_GT(Signals::peak(single[0], 1024, 512), 1.0e-3f) << "the tails must be heard";
    ASSERT_EQ(Signals::firstAbove(single[0], 0.0f, 3584), -1) << "on the audio thread the tails end in zeros";
    const auto pooled = renderDecayingTails(3, forked);
    ASSERT_GT(forked, 0) << "no level ran on the pool";
    for (size_t o = 0; o < 2; ++o)
        EXPECT_EQ(std::memcmp(pooled[o].data(), single[o].data(), single[o].size() * sizeof(float)), 0)
            << "output " << o + 1;
}

namespace
{
/** Runs blocks until 15 of them have been checked: a block is checked when the level's measured cost
    was below the fork's threshold as it began and the block before did not fork (its lanes may go out
    once more, ahead of the weighing), and none of them may fork the level. A loaded or instrumented
    machine that pre-empts a timed channel lifts its cost over the threshold for a few blocks, which are
    left out and made up for by more blocks; blocks are counted, never timed. */
void expectCheapBlocksStayHere(EngineRig& rig, const std::vector<const AudioEngine::Channel*>& level,
                               const std::function<void()>& block)
{
    const float thresholdUs = 0.12f * 128.0f * 1.0e6f / 48000.0f;
    constexpr int wanted = 15, mostBlocks = 2000;
    int checked = 0, blocks = 0;
    float cheapest = std::numeric_limits<float>::max();
    bool lastForked = false;
    for (; blocks < mostBlocks && checked < wanted; ++blocks)
    {
        float costUs = 0.0f;
        for (const auto* channel : level)
            costUs += channel->costUs.load();
        cheapest = std::min(cheapest, costUs);
        const auto before = rig.engine.forkedLevelCount();
        block();
        const bool forked = rig.engine.forkedLevelCount() != before;
        if (costUs < thresholdUs && !lastForked)
        {
            ++checked;
            EXPECT_FALSE(forked) << "block " << blocks << ", the level measured at " << costUs << " us";
        }
        lastForked = forked;
    }
    EXPECT_EQ(checked, wanted) << "the level stayed costly in " << blocks << " blocks, at best " << cheapest
                               << " us";
}
} // namespace

TEST(AudioEngineMultiCore, CheapOrSingleChannelLevelsStayOnTheAudioThread)
{
    EngineRig rig(128, 48000.0);
    const std::vector<const AudioEngine::Channel*> level = {
        &rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1)),
        &rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1))};
    rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1)); // a level of its own
    rig.order();
    rig.engine.setMultiCore(2);
    // A new channel is costed at 1000 us until measured: the first blocks fork the two-channel level.
    rig.render({}, 128 * 40);
    EXPECT_GT(rig.engine.forkedLevelCount(), 0);
    // Measured at a few microseconds, far below 12 % of a 2.67 ms block, it runs here again.
    expectCheapBlocksStayHere(rig, level, [&] { rig.render({}, 128); });
    rig.engine.setMultiCore(0);
}

// Guards the hand-out that goes out before its level is weighed: it repeats last block's lanes only while
// they stand, so a level grown too cheap to fork stops forking one block later, not never.
TEST(AudioEngineMultiCore, ALevelGrownCheapStopsForkingThoughItsLastHandOutGoesOutFirst)
{
    EngineRig rig(128, 48000.0, 4, 4);
    // One level of costly channels into the master, one for each lane of three workers and the audio
    // thread (the early hand-out needs as many): few, so that without their inserts' cost they stay
    // far below the threshold even where every memory access is instrumented.
    std::vector<std::unique_ptr<CostlyGain>> gains;
    std::vector<const AudioEngine::Channel*> level;
    for (int i = 0; i < 4; ++i)
    {
        auto& c =
            rig.add(ChannelType::audio, i + 1, IoRouting::inputMonoId(1 + i % 4), IoRouting::masterId(1));
        gains.push_back(std::make_unique<CostlyGain>(0.9f, 120));
        c.setInsert(0, gains.back().get());
        level.push_back(&c);
    }
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();
    // Channels left out as silent keep their costs: these play.
    const std::vector<EngineRig::Signal> inputs = {
        Signals::noise(4096, 0.5f, 71u), Signals::noise(4096, 0.5f, 72u),
        Signals::sine(440.0, 48000.0, 4096, 0.4f), Signals::noise(4096, 0.3f, 73u)};
    const auto play = [&](int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            rig.runBlock(128, inputs, 128 * (b % 32));
    };
    rig.engine.setMultiCore(3);
    play(20);
    const auto forkedWhileCostly = rig.engine.forkedLevelCount();
    EXPECT_GT(forkedWhileCostly, 0);
    // Costs move a quarter of the way to what a block measures: within a dozen blocks the level is far
    // below its threshold.
    for (auto& gain : gains)
        gain->spinUs = 0;
    play(60);
    expectCheapBlocksStayHere(rig, level, [&] { play(1); });
    rig.engine.setMultiCore(0);
    for (auto& c : rig.owned)
        c->setInsert(0, nullptr);
}

// Guards the lanes' shares of a level: each lane's channels lie in a row of the level's order, the audio
// thread's first. Handed round the lanes one by one, every lane's channels lay spread over the whole
// level's memory, and the lanes spent far longer on the same jobs.
TEST(AudioEngineMultiCore, ALevelsChannelsGoToTheLanesInRowsTheAudioThreadsFirst)
{
    EngineRig rig(128, 48000.0, 4, 4);
    std::vector<std::unique_ptr<CostlyGain>> gains;
    std::vector<const AudioEngine::Channel*> level;
    for (int i = 0; i < 12; ++i)
    {
        auto& c =
            rig.add(ChannelType::audio, i + 1, IoRouting::inputMonoId(1 + i % 4), IoRouting::masterId(1));
        gains.push_back(std::make_unique<CostlyGain>(0.9f, 40));
        c.setInsert(0, gains.back().get());
        level.push_back(&c);
    }
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();
    const std::vector<EngineRig::Signal> inputs = {
        Signals::noise(4096, 0.5f, 81u), Signals::noise(4096, 0.5f, 82u),
        Signals::sine(440.0, 48000.0, 4096, 0.4f), Signals::noise(4096, 0.3f, 83u)};
    rig.engine.setMultiCore(3);
    for (int b = 0; b < 20; ++b)
        rig.runBlock(128, inputs, 128 * (b % 32));
    ASSERT_GT(rig.engine.forkedLevelCount(), 0);

    std::vector<int> lanes;
    for (const auto* c : level)
        lanes.push_back(c->handOutLane());
    const auto shown = ::testing::PrintToString(lanes);
    EXPECT_TRUE(std::is_sorted(lanes.begin(), lanes.end())) << shown;
    EXPECT_EQ(lanes.front(), 0) << shown;
    EXPECT_GT(lanes.back(), 0) << shown;
    EXPECT_LE(lanes.back(), 3) << shown;
    rig.engine.setMultiCore(0);
    for (auto& c : rig.owned)
        c->setInsert(0, nullptr);
}

// Guards the same early hand-out across changes of the pool between blocks: a layout made for other
// lanes, or for rotated ones, must never go out again, and every channel must still run once a block.
TEST(AudioEngineMultiCore, ChangingTheWorkersAndTheRotationBetweenBlocksGivesTheSameBits)
{
    const auto single = renderMix(0, false, false);
    EngineRig rig(128, 48000.0, 4, 4);
    rig.engine.effectSwitches().processing64 = false; // as the reference: a reordered sum shows in the bits
    MixGraph graph(rig);
    const std::vector<EngineRig::Signal> inputs = {
        Signals::noise(4096, 0.5f, 11u), Signals::noise(4096, 0.5f, 22u),
        Signals::sine(440.0, 48000.0, 4096, 0.4f), Signals::noise(4096, 0.3f, 33u)};
    struct Phase
    {
        int workers;
        bool rotate;
    };
    const Phase phases[] = {{7, false}, {3, false},  {3, true}, {3, false},
                            {1, false}, {15, false}, {4, false}};
    std::vector<EngineRig::Signal> out;
    const juce::int64 forkedBefore = rig.engine.forkedLevelCount();
    int offset = 0;
    for (int p = 0; p < 8; ++p)
    {
        const auto& phase = phases[(size_t) p % std::size(phases)];
        rig.engine.setMultiCore(phase.workers);
        rig.engine.setRotateLanes(phase.rotate);
        for (int b = 0; b < 4; ++b, offset += 128)
            rig.runBlock(128, inputs, offset, &out);
    }
    EXPECT_GT(rig.engine.forkedLevelCount(), forkedBefore) << "no level ran on the pool";
    ASSERT_EQ(out.size(), single.size());
    for (size_t o = 0; o < single.size(); ++o)
    {
        ASSERT_EQ(out[o].size(), single[o].size());
        EXPECT_EQ(std::memcmp(out[o].data(), single[o].data(), single[o].size() * sizeof(float)), 0)
            << "output " << o + 1;
    }
    rig.engine.setMultiCore(0);
    for (auto& c : rig.owned)
        c->setInsert(0, nullptr);
}

TEST(AudioEngineMultiCore, WorkerCountIsClampedAndLaneScratchSetsAreKept)
{
    EngineRig rig;
    struct Case
    {
        int asked, workers, scratchSets;
    };
    const Case cases[] = {
        {-3, 0, 1}, // single-core still has the audio thread's set
        {8, 8, 9},  //
        {2, 2, 9},  // lowering keeps the sets
        {300, 255, 256}, {0, 0, 256},
    };
    for (const auto& c : cases)
    {
        rig.engine.setMultiCore(c.asked);
        EXPECT_EQ(rig.engine.getWorkerCount(), c.workers) << c.asked;
        EXPECT_EQ(rig.engine.workerPool().numWorkers(), c.workers) << c.asked;
        EXPECT_EQ(rig.engine.isPoolRunning(), c.workers > 0) << c.asked;
        EXPECT_EQ(rig.engine.laneScratchCount(), c.scratchSets) << c.asked;
    }
}

namespace
{
/** Passes its input on; once armed, its next block tells that it runs and then keeps the audio thread
    in it until released. */
class HoldingInsert : public TestEffects::WithoutParams
{
public:
    int typeId() const override { return 995; }
    juce::String name() const override { return "Test Hold"; }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override
    {
        if (!armed.exchange(false))
            return;
        entered.set_value();
        while (!released.load())
            std::this_thread::yield();
    }

    std::atomic<bool> armed{false}, released{false};
    std::promise<void> entered;
};
} // namespace

// Under load a block can last long; a switch of the workers must not wait for it, nor for the old
// workers to end, on the message thread. The pool the held block took is stopped only after it ends.
TEST(AudioEngineMultiCore, SwitchingTheWorkersReturnsWhileTheAudioCallbackIsHeld)
{
    EngineRig rig;
    auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::masterId(1));
    HoldingInsert hold;
    channel.setInsert(0, &hold);
    rig.order();
    const auto tone = Signals::sine(750.0, rig.sampleRate, 2048, 0.5f);
    rig.engine.setMultiCore(2);
    rig.runBlock(rig.block, {tone, tone});
    rig.engine.finishPoolRetirement();
    ASSERT_EQ(rig.engine.poolsBeingRetired(), 0);

    hold.armed = true;
    auto entered = hold.entered.get_future();
    std::thread audio([&] { rig.runBlock(rig.block, {tone, tone}); });
    ASSERT_EQ(entered.wait_for(std::chrono::seconds(60)), std::future_status::ready);

    auto switched = std::async(std::launch::async, [&] { rig.engine.setMultiCore(3); });
    const bool returned = switched.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    const int retiringWhileHeld = rig.engine.poolsBeingRetired();
    hold.released = true;
    audio.join();
    switched.wait();
    EXPECT_TRUE(returned) << "the switch waited for the held audio callback";
    EXPECT_EQ(retiringWhileHeld, 1) << "the held block's pool is not stopped under it";
    EXPECT_EQ(rig.engine.workerPool().numWorkers(), 3);
    EXPECT_TRUE(rig.engine.isPoolRunning());

    rig.engine.finishPoolRetirement();
    EXPECT_EQ(rig.engine.poolsBeingRetired(), 0);
    // The blocks go on with the new pool and pass the signal as before.
    const auto out = rig.render({tone, tone}, 2048);
    EXPECT_NEAR(Signals::amplitudeAt(out[0], 750.0, rig.sampleRate, 1024, 1024), 0.5, 1e-3);
    channel.setInsert(0, nullptr);
}

TEST(AudioEngineMultiCore, DeviceStartRestartsThePoolWithItsPeriodAndNoThreadIsLeftBehind)
{
    // The engine's workers, by the name each gives itself: other threads of the process are not its own.
    const juce::String workers = "Tessaro wkr ";
    const int baseline = ProcessThreads::settled(workers);
    {
        EngineRig rig(256, 48000.0);
        rig.engine.setMultiCore(3);
        EXPECT_NEAR(rig.engine.workerPool().getPeriodMs(), 5.333, 0.001);
        EXPECT_EQ(ProcessThreads::settleAt(workers, baseline + 3), baseline + 3);

        for (int round = 0; round < 10; ++round)
        {
            FakeAudioDevice device(round % 2 == 0 ? 1024 : 32, 48000.0);
            rig.engine.audioDeviceAboutToStart(&device);
            EXPECT_EQ(rig.engine.workerPool().numWorkers(), 3);
            EXPECT_TRUE(rig.engine.isPoolRunning());
            EXPECT_NEAR(rig.engine.workerPool().getPeriodMs(), round % 2 == 0 ? 21.333 : 5.333, 0.001);
            rig.runBlock(device.block);
            if (round % 3 == 0)
            {
                rig.engine.setMultiCore(0);
                EXPECT_EQ(ProcessThreads::settleAt(workers, baseline), baseline) << "round " << round;
                rig.engine.setMultiCore(3);
            }
        }
        // The engine's end stops its workers.
    }
    EXPECT_EQ(ProcessThreads::settleAt(workers, baseline), baseline);
}

TEST(AudioEngineMultiCore, DescribePoolReportsTheOrderAndThePool)
{
    EngineRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    rig.add(ChannelType::audio, 3, IoRouting::inputMonoId(3), IoRouting::groupId(1));
    rig.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::masterId(1));
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    rig.order();
    // Fresh channels are costed at 1000 us each; the group's level of one channel is not worth a fork.
    EXPECT_EQ(
        rig.engine.describePool(),
        "loop: none\npool: mcActive 0, workers 0, works 1, jobPerm 5 / order 5, levels 2, widest level 3 "
        "(3000 us), levels worth a fork 1, levels run on the pool 0");

    rig.engine.setMultiCore(2);
    rig.runBlock(128);
    const float costs[] = {100.2f, 20.4f, 5.3f};
    for (int i = 0; i < 3; ++i)
        rig.engine.getOrderList()[(size_t) i]->costUs = costs[i];
    EXPECT_EQ(
        rig.engine.describePool(),
        "loop: none\npool: mcActive 1, workers 2, works 3, jobPerm 5 / order 5, levels 2, widest level 3 "
        "(126 us), levels worth a fork 1, levels run on the pool 1");
    for (int i = 0; i < 3; ++i)
        rig.engine.getOrderList()[(size_t) i]->costUs = 19.0f; // 57 us: below the 60 us a fork is worth
    EXPECT_TRUE(
        rig.engine.describePool().endsWith("(57 us), levels worth a fork 0, levels run on the pool 1"));

    // Two channels feeding each other's buses: the loop report comes first.
    auto& a = rig.add(ChannelType::audio, 4, IoRouting::busSourceId(6), IoRouting::masterId(1));
    auto& b = rig.add(ChannelType::audio, 5, IoRouting::busSourceId(5), IoRouting::masterId(1));
    a.setSendTarget(0, IoRouting::sendIdForBus(5));
    a.setSendGain(0, 1.0f);
    b.setSendTarget(0, IoRouting::sendIdForBus(6));
    b.setSendGain(0, 1.0f);
    rig.order();
    EXPECT_TRUE(
        rig.engine.describePool().startsWith("loop: 2 channels in a loop; first ones: [type 0 idx 4 in 5006"))
        << rig.engine.describePool();
    rig.engine.setMultiCore(0);
}
