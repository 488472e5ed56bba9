#include <gtest/gtest.h>

#include "effects/time-pitch-colour/GateReverb.h"
#include "effects/time-pitch-colour/ReverbEffect.h"
#include "engine/IoRouting.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/ReverbMeasure.h"
#include "support/Signals.h"

namespace
{
constexpr int block = 128;

std::unique_ptr<ReverbEffect> prepared(double rate)
{
    auto fx = std::make_unique<ReverbEffect>();
    fx->prepare(rate, block);
    return fx;
}

struct DecayCase
{
    double rate;
    int mode;
    float decay;
};

class ReverbDecay : public ::testing::TestWithParam<DecayCase>
{
};
} // namespace

// Guards the loop gains: line lengths and "Decay" both in seconds, so the tail lasts what "Decay" says.
// "Decay" is the time below the damping, which shortens the highs by design; hence the 250 Hz octave.
TEST_P(ReverbDecay, Rt60OfTheImpulseResponseMatchesDecay)
{
    const auto c = GetParam();
    auto fx = prepared(c.rate);
    fx->setParam(ReverbEffect::mode, (float) c.mode);
    fx->setParam(ReverbEffect::decay, c.decay);
    const auto ir = ReverbMeasure::impulseResponse(*fx, c.decay * 1.5 + 0.5, c.rate);
    const double rt = ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 250.0, c.rate), c.rate);
    EXPECT_NEAR(rt, c.decay, 0.1 * c.decay);
}

INSTANTIATE_TEST_SUITE_P(RatesModesDecays, ReverbDecay,
                         ::testing::Values(DecayCase{48000, 1, 2.2f}, DecayCase{44100, 0, 0.6f},
                                           DecayCase{96000, 2, 1.5f}, DecayCase{48000, 0, 8.0f},
                                           DecayCase{44100, 1, 20.0f}, DecayCase{96000, 1, 4.0f}));

TEST(Reverb, DampingShortensTheHighsAndLeavesTheLows)
{
    auto measure = [](float damping)
    {
        auto fx = prepared(48000);
        fx->setParam(ReverbEffect::damping, damping);
        const auto ir = ReverbMeasure::impulseResponse(*fx, 4.0, 48000);
        return std::pair{ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 250.0, 48000), 48000),
                         ReverbMeasure::rt60(ReverbMeasure::bandPassed(ir, 4000.0, 48000), 48000)};
    };
    const auto [lowOpen, highOpen] = measure(0);
    const auto [lowDamped, highDamped] = measure(100);
    EXPECT_NEAR(lowDamped, lowOpen, 0.15 * lowOpen);
    EXPECT_LT(highDamped, 0.5 * highOpen);
}

TEST(Reverb, MixIsEqualPowerBetweenDryAndWet)
{
    // A 50 ms pre-delay keeps the wet part away from the impulse, so the first sample is the dry gain.
    struct Case
    {
        float mix;
        float dryGain;
        bool wetHeard;
    };
    for (const Case c : {Case{0, 1.0f, false}, Case{50, 0.70710678f, true}, Case{100, 0.0f, true}})
    {
        auto fx = prepared(48000);
        fx->setParam(ReverbEffect::mix, c.mix);
        fx->setParam(ReverbEffect::preDelay, 50);
        const auto ir = ReverbMeasure::impulseResponse(*fx, 1.0, 48000);
        EXPECT_NEAR(ir.left[0], c.dryGain, 1e-6) << c.mix;
        EXPECT_LT(Signals::peak(ir.left, 1, 2399), 1e-6) << c.mix; // nothing before the pre-delay
        EXPECT_EQ(Signals::peak(ir.left, 2400, 40000) > 0.01f, c.wetHeard) << c.mix;
    }
}

TEST(Reverb, PreDelayShiftsTheWholeResponseBySamplesAtEveryRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        auto responseWith = [rate](float preDelayMs)
        {
            auto fx = prepared(rate);
            fx->setParam(ReverbEffect::modulation, 0); // an unswept network is time-invariant
            fx->setParam(ReverbEffect::preDelay, preDelayMs);
            return ReverbMeasure::impulseResponse(*fx, 0.5, rate).left;
        };
        // 100 ms is a whole number of samples at each rate (125 ms would be 5512.5 at 44.1 kHz, which
        // the pre-delay reads between two samples).
        const auto none = responseWith(0), delayed = responseWith(100);
        const int shift = (int) std::lround(0.1 * rate);
        EXPECT_LT(Signals::peak(delayed, 0, shift), 1e-7f) << rate;
        double worst = 0.0;
        for (size_t i = (size_t) shift; i < delayed.size(); ++i)
            worst = std::max(worst, (double) std::abs(delayed[i] - none[i - (size_t) shift]));
        EXPECT_LT(worst, 1e-6) << rate;
    }
}

TEST(Reverb, WidthTurnsTheStereoTailIntoMono)
{
    for (float width : {0.0f, 100.0f})
    {
        auto fx = prepared(48000);
        fx->setParam(ReverbEffect::width, width);
        const auto ir = ReverbMeasure::impulseResponse(*fx, 1.0, 48000, block, true);
        double sumLL = 0, sumRR = 0, sumLR = 0, tailLL = 0, tailRR = 0;
        const size_t tailFrom = 48000 / 5; // the feedback matrix has spread the left's lines by then
        for (size_t i = 0; i < ir.left.size(); ++i)
        {
            sumLL += (double) ir.left[i] * ir.left[i];
            sumRR += (double) ir.right[i] * ir.right[i];
            sumLR += (double) ir.left[i] * ir.right[i];
            if (i >= tailFrom)
            {
                tailLL += (double) ir.left[i] * ir.left[i];
                tailRR += (double) ir.right[i] * ir.right[i];
            }
        }
        const double correlation = sumLR / std::sqrt(sumLL * sumRR);
        if (width == 0.0f)
            EXPECT_NEAR(correlation, 1.0, 1e-6);
        else
            EXPECT_LT(std::abs(correlation), 0.5); // a left-only impulse fills both sides, decorrelated
        EXPECT_GT(tailRR, 0.3 * tailLL) << width;
    }
}

TEST(Reverb, ResetSilencesTheTailAtOnceAndRunsLikeNew)
{
    // The reset must not clear seconds of line in one block: it only forgets what was written, and a
    // reset effect has to sound exactly like a new one.
    auto used = prepared(48000);
    ReverbMeasure::runNoise(*used, 48000);
    {
        AllocationCounter allocations;
        used->reset();
        EXPECT_EQ(allocations.count(), 0);
    }
    const auto after = ReverbMeasure::impulseResponse(*used, 1.0, 48000);
    auto fresh = prepared(48000);
    const auto reference = ReverbMeasure::impulseResponse(*fresh, 1.0, 48000);
    EXPECT_EQ(after.left, reference.left);
    EXPECT_EQ(after.right, reference.right);
}

TEST(Reverb, ProcessingAllocatesNothingAndStaysFiniteWhileEverySettingMoves)
{
    auto fx = prepared(96000);
    auto l = Signals::noise(block, 1.0f), r = Signals::noise(block, 1.0f, 9u);
    AllocationCounter allocations;
    for (int b = 0; b < 400; ++b)
    {
        for (int p = 0; p < fx->numParams(); ++p)
        {
            const auto& info = fx->paramInfo(p);
            fx->setParam(p, info.min + (info.max - info.min) * (float) ((b * 7 + p * 3) % 11) / 10.0f);
        }
        fx->run(l.data(), r.data(), nullptr, nullptr, block);
        ASSERT_TRUE(std::isfinite(l[0]) && std::isfinite(r[block - 1])) << b;
    }
    EXPECT_EQ(allocations.count(), 0);
}

TEST(Reverb, RemovedFromItsSlotTheTailRingsOutThroughTheEngine)
{
    EngineRig rig(block, 48000.0, 2, 2);
    auto owned = std::make_unique<ReverbEffect>();
    owned->setParam(ReverbEffect::decay, 1.0f);
    owned->prepare(48000.0, block);
    auto* reverb = owned.get();
    auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::noOutputId);
    channel.setInsert(0, reverb);
    rig.order();
    const auto burst = Signals::noise(4096, 0.5f);
    for (int b = 0; b < 32; ++b)
        rig.runBlock(block, {burst, burst}, b * block);

    channel.setInsert(0, nullptr);
    rig.engine.addTailToEngine(std::move(owned), 1.0f);
    std::vector<EngineRig::Signal> out;
    for (int b = 0; b < 375; ++b) // one second
        rig.runBlock(block, {}, 0, &out);
    // The tail keeps falling at the reverb's own rate: about 60 dB per second.
    const double early = Signals::rms(out[0], 4800, 4800), late = Signals::rms(out[0], 28800, 4800);
    EXPECT_GT(early, 0.005);
    EXPECT_NEAR(Signals::db(late / early), -30.0, 6.0);
    for (int b = 0; b < 2000 && rig.engine.activeTailCount() > 0; ++b)
        rig.runBlock(block);
    EXPECT_EQ(rig.engine.finishedTailCount(), 1);
}

// Before prepare the engine's rings are not sized: the reverb and the gate reverb leave the audio as it
// came instead of running it through them.
TEST(Reverb, BeforePrepareItAndTheGateReverbPassTheAudioUntouched)
{
    std::unique_ptr<InsertEffect> unprepared[] = {std::make_unique<ReverbEffect>(),
                                                  std::make_unique<GateReverb>()};
    for (auto& fx : unprepared)
    {
        auto l = Signals::noise(512, 0.5f, 3u), r = Signals::noise(512, 0.5f, 4u);
        const auto inL = l, inR = r;
        fx->run(l.data(), r.data(), nullptr, nullptr, 512);
        EXPECT_EQ(l, inL) << fx->name();
        EXPECT_EQ(r, inR) << fx->name();
    }
}
