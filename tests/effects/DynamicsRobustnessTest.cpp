// What every dynamics effect owes the audio thread, checked on each of them at every test rate: a NaN or
// infinite sample (in the audio or the key) counts as silence, so nothing stays stuck after it, and
// processing allocates nothing.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/BusComp.h"
#include "effects/dynamics-eq/Compander.h"
#include "effects/dynamics-eq/DeEsser.h"
#include "effects/dynamics-eq/Ducking.h"
#include "effects/dynamics-eq/Expander.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/dynamics-eq/Limiter.h"
#include "effects/dynamics-eq/MultibandComp.h"
#include "effects/dynamics-eq/SibilanceControl.h"
#include "effects/dynamics-eq/VoiceDenoise.h"
#include "support/AllocationCounter.h"
#include "support/EffectBlocks.h"
#include "support/KernelForms.h"
#include "support/Signals.h"

#include <limits>
#include <tuple>

namespace
{
struct Maker
{
    const char* name;
    std::unique_ptr<InsertEffect> (*make)();
};

// An effect added here gets both tests at every rate. The name becomes part of the test name, so
// it must be unique and use only letters, digits and underscores.
const Maker makers[] = {
    {"Gate", makeGate},
    {"Limiter", makeLimiter},
    {"Expander", makeExpander},
    {"DeEsser", makeDeEsser},
    {"Compander", makeCompander},
    {"BusComp", makeBusComp},
    {"Ducking", makeDucking},
    {"SibilanceControl", makeSibilanceControl},
    {"VoiceDenoise", makeVoiceDenoise},
    {"MultibandComp", makeMultibandComp},
};

constexpr int block = 128;

class DynamicsRobustness : public testing::TestWithParam<std::tuple<Maker, double>>
{
protected:
    Maker maker = std::get<0>(GetParam());
    double rate = std::get<1>(GetParam());

    // Each call builds a new instance, so two effects prepared in a row start from the same state
    // and can be compared sample by sample.
    std::unique_ptr<InsertEffect> prepared() const
    {
        auto fx = maker.make();
        fx->prepare(rate, block);
        return fx;
    }
};

/** A loud, moving programme: a swelling tone and a sibilant one over noise, so detectors open, close and
    reduce. */
std::vector<float> programme(double rate, int n, uint32_t seed)
{
    auto x = Signals::sine(330.0, rate, n, 0.8f);
    const auto ess = Signals::sine(6500.0, rate, n, 0.3f);
    const auto hiss = Signals::noise(n, 0.05f, seed);
    for (int i = 0; i < n; ++i)
    {
        // Swings between 0 and 1 about once every 1.05 seconds (6 radians per second). The
        // sibilant tone gets the complement, so one tone grows while the other fades.
        const float swell = (float) (0.5 + 0.5 * std::sin(i * 6.0 / rate));
        x[(size_t) i] = x[(size_t) i] * swell + ess[(size_t) i] * (1.0f - swell) + hiss[(size_t) i];
    }
    return x;
}
} // namespace

TEST_P(DynamicsRobustness, NonFiniteSamplesCountAsSilence)
{
    // Guards against a NaN or an infinity poisoning a filter, envelope or delay line for good.
    const int n = block * 64;
    // The damage starts at block 20 of 64, after the detectors have been running and with more
    // than 40 blocks left in which a lasting effect would show.
    const int bad = block * 20;
    auto left = programme(rate, n, 1), right = programme(rate, n, 2), key = programme(rate, n, 3);
    auto cleanLeft = left, cleanRight = right, cleanKey = key;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The offsets 0, 3 and 1 never coincide at a step of 7, so no frame has more than one bad
    // signal. The right channel's last bad sample falls just into the following block, still well
    // inside the buffer.
    for (int i = bad; i < bad + block; i += 7)
    {
        left[(size_t) i] = i % 2 == 0 ? nan : inf;
        right[(size_t) (i + 3)] = -inf;
        key[(size_t) (i + 1)] = i % 3 == 0 ? inf : nan;
        // The reference buffers get zeros at exactly the positions that were damaged, which turns
        // the rule that bad samples count as silence into a direct comparison.
        cleanLeft[(size_t) i] = cleanRight[(size_t) (i + 3)] = cleanKey[(size_t) (i + 1)] = 0.0f;
    }

    for (const auto form : KernelForms::available())
        for (const bool keyed : {false, true})
        {
            SCOPED_TRACE(testing::Message() << form.name << (keyed ? ", with a key" : ", on its own input"));
            // Selects the kernel form for as long as it lives, so it is created before both
            // effects, which are then prepared and run in the same form.
            const KernelForms::Use use(form.wide);
            auto hit = prepared();
            auto reference = prepared();
            const auto out =
                EffectBlocks::run(*hit, left, right, block, keyed ? &key : nullptr, keyed ? &key : nullptr);
            const auto expected = EffectBlocks::run(*reference, cleanLeft, cleanRight, block,
                                                    keyed ? &cleanKey : nullptr, keyed ? &cleanKey : nullptr);
            // Comes before the comparisons because a NaN is unequal even to itself and would only
            // show up there as a confusing mismatch.
            ASSERT_TRUE(Signals::allFinite(out.left) && Signals::allFinite(out.right));
            // Equality is exact, without tolerance: a bad sample has to behave as a zero in every
            // later computation too.
            EXPECT_EQ(out.left, expected.left);
            EXPECT_EQ(out.right, expected.right);
            EXPECT_EQ(out.meter, expected.meter);
            // Two silent outputs would also be equal, so the last eight blocks must carry a
            // signal.
            EXPECT_GT(Signals::rms(out.left, n - block * 8, block * 8), 0.01) << "the effect still sounds";
        }
}

TEST_P(DynamicsRobustness, ProcessingAllocatesNothing)
{
    auto fx = prepared();
    const int n = block * 96;
    // All buffers are created before the counter starts, so only the effect's own work is counted.
    const auto left = programme(rate, n, 4), right = programme(rate, n, 5), key = programme(rate, n, 6);
    auto l = left, r = right;
    {
        // Settings change on the way (modes, look-ahead, learning): none of that may allocate either.
        AllocationCounter counter;
        for (int i = 0, b = 0; i < n; i += block, ++b)
        {
            // One setting changes in every third block. Block 2 sets parameter 0, block 5
            // parameter 1, and so on, which makes 32 changes over the 96 blocks.
            if (b % 3 == 2)
            {
                const int p = (b / 3) % fx->numParams();
                const auto& info = fx->paramInfo(p);
                // The first pass over the parameters sets each to its maximum, the next to its
                // minimum. With 10 parameters, changes 0 to 9 go up and 10 to 19 go down. The key
                // source parameter is left out.
                if (fx->keySourceParamIndex() != p)
                    fx->setParam(p, (b / 3 / fx->numParams()) % 2 == 0 ? info.max : info.min);
            }
            // Every eighth block, starting with the first, runs without a key, so the switch
            // between key and own input is covered as well.
            fx->run(l.data() + i, r.data() + i, i % (block * 8) == 0 ? nullptr : key.data() + i,
                    i % (block * 8) == 0 ? nullptr : key.data() + i, block);
        }
        EXPECT_EQ(counter.count(), 0);
    }
    EXPECT_NE(l, left) << "the effect must really have worked";
    // The skip comes last, so the processing and the check above still run where allocations
    // cannot be counted.
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";
}

INSTANTIATE_TEST_SUITE_P(Effects, DynamicsRobustness,
                         testing::Combine(testing::ValuesIn(makers), testing::ValuesIn(testRates)),
                         [](const testing::TestParamInfo<DynamicsRobustness::ParamType>& info) {
                             // Builds names such as Gate_48000. The rate is cut to a whole number
                             // because a decimal point is not allowed in a test name.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string((int) std::get<1>(info.param));
                         });
