/*
 * Holds every effect type in the list at the bottom to one contract: pass-through before prepare,
 * a reset that allocates nothing, bounded output while settings move, and a tail that outlives its
 * slot. Each test takes its own instances from make() and knows them only as InsertEffect, so
 * parameters are reached by index or by name. A new Member line is enough to run the four tests on
 * another type.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "engine/IoRouting.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/ReverbMeasure.h"
#include "support/Signals.h"

// What every reverb of the Digital Hall, Halo, Non-Lin and Vocal family owes the engine, run through the
// registry as the mixer makes them.
namespace
{
constexpr int block = 128;

struct Member
{
    int typeId;
    // Becomes the suffix of the generated test name, so googletest needs it unique and
    // alphanumeric.
    const char* name;
};

class ReverbFamily : public ::testing::TestWithParam<Member>
{
protected:
    // The default rate of 0 leaves the effect unprepared, and a null from createEffect is passed
    // on for the caller to assert.
    std::unique_ptr<InsertEffect> make(double rate = 0.0) const
    {
        auto fx = createEffect(GetParam().typeId);
        if (fx != nullptr && rate > 0.0)
            fx->prepare(rate, block);
        return fx;
    }
};

} // namespace

TEST_P(ReverbFamily, BeforePrepareTheAudioPassesUntouched)
{
    auto fx = make();
    ASSERT_NE(fx, nullptr);
    auto l = Signals::noise(512, 0.5f, 3u), r = Signals::noise(512, 0.5f, 4u);
    const auto inL = l, inR = r;
    fx->run(l.data(), r.data(), nullptr, nullptr, 512);
    EXPECT_EQ(l, inL);
    EXPECT_EQ(r, inR);
}

TEST_P(ReverbFamily, ResetCostsNoClearingAndSoundsLikeANewEffect)
{
    // The engine resets an insert on the audio thread: forgetting the lines must take no allocation and
    // no clearing, and what was in them must never come back.
    auto used = make(48000), fresh = make(48000);
    ReverbMeasure::runNoise(*used, 96000);
    {
        // Scoped to the reset alone, because the impulse responses below build vectors of their
        // own.
        AllocationCounter allocations;
        used->reset();
        EXPECT_EQ(allocations.count(), 0);
    }
    const auto after = ReverbMeasure::impulseResponse(*used, 1.5, 48000);
    const auto reference = ReverbMeasure::impulseResponse(*fresh, 1.5, 48000);
    EXPECT_EQ(after.left, reference.left);
    EXPECT_EQ(after.right, reference.right);
    // Two silent responses would also compare equal, so the reference must be heard too.
    EXPECT_GT(Signals::rms(after.left, 0, 24000), 1e-4);
}

TEST_P(ReverbFamily, EverySettingMovingAtEveryBlockAllocatesNothingAndStaysFinite)
{
    for (double rate : {44100.0, 96000.0})
    {
        auto fx = make(rate);
        auto l = Signals::noise(block, 1.0f), r = Signals::noise(block, 1.0f, 9u);
        AllocationCounter allocations;
        for (int b = 0; b < 300; ++b)
        {
            for (int p = 0; p < fx->numParams(); ++p)
            {
                const auto& info = fx->paramInfo(p);
                // The step (b * 7 + p * 3) % 11 runs from 0 to 10: parameter 1 sits at 30% of its
                // range in block 0 and at its maximum in block 1. As 7 and 11 share no factor, 11
                // blocks visit every step.
                fx->setParam(p, info.min + (info.max - info.min) * (float) ((b * 7 + p * 3) % 11) / 10.0f);
            }
            fx->run(l.data(), r.data(), nullptr, nullptr, block);
            ASSERT_TRUE(Signals::allFinite(l) && Signals::allFinite(r)) << rate << " block " << b;
            // The buffers are processed in place and never refilled, so each block feeds on the
            // last one's output; the bound catches a build-up that is still finite.
            ASSERT_LT(Signals::peak(l, 0, block), 100.0f) << rate << " block " << b;
        }
        EXPECT_EQ(allocations.count(), 0) << rate;
    }
}

TEST_P(ReverbFamily, RemovedFromItsSlotTheTailRingsOutThroughTheEngine)
{
    EngineRig rig(block, 48000.0, 2, 2);
    auto owned = make(48000);
    for (int p = 0; p < owned->numParams(); ++p)
        if (juce::String(owned->paramInfo(p).name) == "Mix")
            owned->setParam(p, 100);
    auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::noOutputId);
    channel.setInsert(0, owned.get());
    rig.order();
    const auto burst = Signals::noise(4096, 0.5f);
    for (int b = 0; b < 32; ++b)
        rig.runBlock(block, {burst, burst}, b * block);

    // The slot drops its raw pointer before the engine takes ownership.
    channel.setInsert(0, nullptr);
    rig.engine.addTailToEngine(std::move(owned), 1.0f);
    std::vector<EngineRig::Signal> out;
    for (int b = 0; b < 38; ++b) // 0.1 s of silence in: what comes out is the tail
        rig.runBlock(block, {}, 0, &out);
    EXPECT_GT(Signals::rms(out[0], 0, 4800), 0.003);
    // The cap, about 53 seconds of audio, ends the loop if a tail never finishes; the count below
    // then fails.
    for (int b = 0; b < 20000 && rig.engine.activeTailCount() > 0; ++b)
        rig.runBlock(block);
    EXPECT_EQ(rig.engine.finishedTailCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Members, ReverbFamily,
                         ::testing::Values(Member{81, "DigitalHall"}, Member{106, "Halo"},
                                           Member{39, "NonLinReverb"}, Member{40, "VocalReverb"}),
                         [](const auto& info) { return std::string(info.param.name); });
