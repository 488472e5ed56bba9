// What every effect of the colour, EQ and utility families owes the audio thread and the engine.
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"
#include "support/StereoRun.h"

namespace
{
// Both tests walk this list, so an id added here gets the allocation check and the finiteness
// check together. Each id must be one that createEffect can build.
constexpr int familyTypeIds[] = {20, 23, 24, 25, 33, 45, 46, 49, 57, 60, 67, 68, 69, 72, 74, 114, 121};
} // namespace

TEST(ColourEffects, ProcessWithoutAllocatingAtEitherQualityAndWithEveryParameterAtItsEnds)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "this build does not count allocations";
    for (bool bestQuality : {false, true})
        for (int id : familyTypeIds)
        {
            SCOPED_TRACE(testing::Message() << "type " << id << " best quality " << bestQuality);
            // Declared before the effect, which is handed its address, so it is destroyed after
            // the effect.
            const QualitySwitches quality(bestQuality);
            auto fx = createEffect(id);
            ASSERT_NE(fx, nullptr);
            fx->followSwitches(&quality);
            fx->prepare(48000.0, 256);
            auto l = Signals::noise(1024, 0.9f, 5), r = Signals::noise(1024, 0.9f, 6);
            // A first block after prepare settles what runs once after a reset.
            fx->run(l.data(), r.data(), nullptr, nullptr, 256);
            // Counting starts only now, so creation, prepare, the noise buffers and the first
            // block may allocate. Parameter changes below are counted along with the audio.
            AllocationCounter counter;
            for (int corner = 0; corner < 3; ++corner)
            {
                for (int p = 0; p < fx->numParams(); ++p)
                {
                    const auto& info = fx->paramInfo(p);
                    // Corner 0 sets every minimum, 1 every maximum, 2 every default. No prepare
                    // comes between them, so the moves from one corner to the next are counted
                    // too.
                    fx->setParam(p, corner == 0 ? info.min : corner == 1 ? info.max : info.defaultValue);
                }
                // Longer than prepared, and odd sizes: effects that cut blocks into pieces must manage.
                fx->run(l.data(), r.data(), nullptr, nullptr, 1024);
                fx->run(l.data(), r.data(), nullptr, nullptr, 7);
            }
            EXPECT_EQ(counter.count(), 0);
        }
}

TEST(ColourEffects, StayFiniteAtEveryParameterEndAtEverySupportedRate)
{
    for (double rate : {16000.0, 44100.0, 96000.0})
        for (int id : familyTypeIds)
            for (int corner = 0; corner < 2; ++corner)
            {
                SCOPED_TRACE(testing::Message() << "type " << id << " rate " << rate << " corner " << corner);
                auto fx = createEffect(id);
                fx->prepare(rate, 128);
                for (int p = 0; p < fx->numParams(); ++p)
                {
                    const auto& info = fx->paramInfo(p);
                    // All parameters sit at the same end together; mixed ends are not tried.
                    fx->setParam(p, corner == 0 ? info.min : info.max);
                }
                const auto out = runStereo(*fx, Signals::noise(8192, 0.9f, 7), Signals::noise(8192, 0.9f, 8));
                ASSERT_TRUE(Signals::allFinite(out.left) && Signals::allFinite(out.right));
                // Only the second half is measured, which skips the first 4096 samples: 256 ms at
                // 16 kHz, about 43 ms at 96 kHz. The limit, 60 dB above full scale, catches
                // runaway growth rather than mere loudness.
                EXPECT_LT(Signals::peak(out.left, 4096, 4096), 1000.0f);
            }
}
