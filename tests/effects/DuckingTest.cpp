/*
 * Drives the ducking effect with a keyed tone and reads the resulting gain straight off a constant
 * programme signal. Scenes list key levels and durations, from which programme and key buffers of
 * equal length are built. The tests follow the gain through attack, hold and release, then cover
 * the range, the toolbar switch, listening without a key and infinite key samples. Many expected
 * values rest on the effect's default settings, so a changed default shows up here as a failure.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Ducking.h"
#include "effects/framework/EffectSwitches.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <cmath>
#include <limits>

namespace
{
class DuckingAtRate : public testing::TestWithParam<double>
{
protected:
    double rate = GetParam();

    std::unique_ptr<InsertEffect> prepared(std::initializer_list<std::pair<int, float>> settings = {})
    {
        return EffectBlocks::prepared(makeDucking, rate, settings);
    }

    // Rounds in the same way as scene does for its segments, so a time in milliseconds can be used
    // as an index into the output.
    int samples(double ms) const { return (int) std::lround(ms * rate * 0.001); }
};

using EffectBlocks::fromDb;

/** A steady programme and a 3 kHz key at the given levels for the given milliseconds, in turn (high enough
    that the 5 ms envelope barely ripples between its crests). */
struct Scene
{
    std::vector<float> programme, key;
};

// Appends one tone segment per pair of level and duration. At 48 kHz, {-200, 100} followed by
// {-20, 1500} gives 4800 silent samples and then 72000 of tone.
Scene scene(double rate, std::initializer_list<std::pair<double, double>> keyLevels)
{
    Scene s;
    for (auto [db, ms] : keyLevels)
    {
        const int n = (int) std::lround(ms * rate * 0.001);
        // Levels of -200 dB and below become true zeros instead of a very faint tone.
        const auto tone = Signals::sine(3000.0, rate, n, db <= -200 ? 0.0f : fromDb(db));
        s.key.insert(s.key.end(), tone.begin(), tone.end());
    }
    // With a constant programme, one output sample divided by 0.25 is the gain at that moment,
    // with no averaging needed.
    s.programme.assign(s.key.size(), 0.25f);
    return s;
}
} // namespace

TEST_P(DuckingAtRate, KeyAboveTheThresholdDucksByTheRangeWithTheAttackAndReleasesBelowTheHysteresis)
{
    auto s = scene(rate, {{-200, 100}, {-20, 1500}, {-200, 6000}});
    auto fx = prepared();
    const auto out = EffectBlocks::run(*fx, s.programme, s.programme, 128, &s.key, &s.key);
    auto gainDb = [&](double ms) { return Signals::db(out.left[(size_t) samples(ms)] / 0.25f); };
    EXPECT_NEAR(gainDb(100.0 + 1499.0), -12.0, 0.01);
    // The gain moves exponentially in linear terms, not in decibels. After one attack time it has
    // covered 63.2% of the way from 1 to 0.251, which leaves 0.527, or -5.57 dB.
    EXPECT_NEAR(gainDb(100.0 + 50.0), Signals::db(1.0 - (1.0 - fromDb(-12.0)) * (1.0 - std::exp(-1.0))), 0.15)
        << "one attack time after the key arrives";
    // The envelope decays 5 ms per e-fold; it crosses -28 dBFS about 10 ms after the key stops, then the
    // gain climbs back with the 1200 ms release.
    const double releaseStart = 1600.0 + 5.0 * std::log(fromDb(-20.0) / fromDb(-28.0));
    // After one release time 36.8% of the reduction is left: 1 - 0.749 x 0.368 = 0.725, or -2.8
    // dB.
    EXPECT_NEAR(gainDb(releaseStart + 1200.0), Signals::db(1.0 - (1.0 - fromDb(-12.0)) * std::exp(-1.0)),
                0.1);
    // This is the last millisecond of the 7600 ms scene, about five release times on. Roughly
    // 0.044 dB of reduction remains, just inside the tolerance.
    EXPECT_NEAR(gainDb(7599.0), 0.0, 0.05);
}

TEST_P(DuckingAtRate, KeyBetweenTheTwoLevelsKeepsTheState)
{
    // -26 dBFS lies between the -24 dB threshold and the -28 dB release level.
    auto fromQuiet = scene(rate, {{-26, 3000}});
    auto fx = prepared();
    auto out =
        EffectBlocks::run(*fx, fromQuiet.programme, fromQuiet.programme, 128, &fromQuiet.key, &fromQuiet.key);
    EXPECT_EQ(out.meter.back(), 0.0f) << "released stays released";

    // The final key level equals that of the first scene, so only the loud second before it can
    // account for the different result.
    auto fromLoud = scene(rate, {{-20, 1000}, {-26, 3000}});
    auto held = prepared();
    out = EffectBlocks::run(*held, fromLoud.programme, fromLoud.programme, 128, &fromLoud.key, &fromLoud.key);
    EXPECT_NEAR(out.meter.back(), -12.0f, 0.01f) << "ducked stays ducked";
}

TEST_P(DuckingAtRate, RangeToolbarAndOwnInput)
{
    auto s = scene(rate, {{-10, 3000}});
    enum Follows
    {
        none,
        switchOn,
        switchOff
    };
    struct Case
    {
        const char* what;
        float range, toolbar;
        Follows follows;
        float meter;
    };
    // The key is above the threshold in all of these cases. Ducking is skipped only when the
    // toolbar parameter is on and a followed session has its switch off; either one alone leaves
    // the -12 dB in place.
    for (const Case c :
         {Case{"full range mutes", -60, 0, switchOn, -80}, Case{"toolbar switch off", -12, 1, switchOff, 0},
          Case{"toolbar switch on", -12, 1, switchOn, -12}, Case{"toolbar param off", -12, 0, switchOff, -12},
          Case{"toolbar without a session's switch", -12, 1, none, -12}})
    {
        SCOPED_TRACE(c.what);
        // Declared before the effect that receives its address, so it is destroyed after it.
        EffectSwitches session;
        session.duckingEnabled.store(c.follows != switchOff);
        auto fx = prepared({{Ducking::range, c.range}, {Ducking::toolbar, c.toolbar}});
        if (c.follows != none)
            fx->followSwitches(&session);
        const auto out = EffectBlocks::run(*fx, s.programme, s.programme, 128, &s.key, &s.key);
        EXPECT_NEAR(out.meter.back(), c.meter, 0.01f);
        // A gain of -80 dB would still leave 0.000025 of the 0.25 programme, so the limit of 1e-6
        // demands a real mute and not just the meter's lowest value.
        if (c.meter == -80)
            EXPECT_LT(std::abs(out.left.back()), 1e-6f);
    }

    // Without a key the effect listens to its own input.
    auto own = prepared();
    const auto loud = Signals::sine(300.0, rate, samples(3000.0), fromDb(-10.0));
    EXPECT_NEAR(EffectBlocks::runMono(*own, loud).meter.back(), -12.0f, 0.01f);
    float l = 0, r = 0;
    own->run(&l, &r, nullptr, nullptr, 0);
    EXPECT_EQ(own->gainReductionDb.load(), 0.0f) << "an empty block writes 0 dB";
}

// Guards against a positive infinite key holding the envelope up, and so the ducking, for good.
TEST_P(DuckingAtRate, AnInfiniteKeyDoesNotLockTheDucking)
{
    auto s = scene(rate, {{-200, 4000}});
    // Puts 43 infinities into an otherwise silent key, so any ducking could only come from them.
    for (int i = 0; i < 128; i += 3)
        s.key[(size_t) (samples(100.0) + i)] = std::numeric_limits<float>::infinity();
    auto fx = prepared();
    const auto out = EffectBlocks::run(*fx, s.programme, s.programme, 128, &s.key, &s.key);
    // Reduction is metered as a negative number, so a minimum of 0 proves that no block ducked,
    // not even for a moment.
    EXPECT_EQ(*std::min_element(out.meter.begin(), out.meter.end()), 0.0f);
    EXPECT_EQ(out.left.back(), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Rates, DuckingAtRate, testing::ValuesIn(testRates));
