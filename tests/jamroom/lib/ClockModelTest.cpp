#include "jamroom/lib/clock/ClockModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using norvex::veyra::ClockModel;

namespace
{

/** A remote member whose clock runs offsetUs ahead of ours and drifts by ppm, reached over a path of
    baseUs each way plus random queueing; times are simulated, never slept. */
struct SimulatedMember
{
    double offsetUs = 0.0;
    double ppm = 0.0;
    double baseUs = 4000.0;
    double queueUs = 1500.0;
    std::mt19937 random{7};

    int64_t memberClock(int64_t local) const
    {
        return local + std::llround(offsetUs + static_cast<double>(local) * ppm * 1e-6);
    }

    /** One ping sent at t1; the four times of its exchange. */
    void exchange(ClockModel& model, int64_t t1)
    {
        std::uniform_real_distribution<double> queue(0.0, queueUs);
        const auto out = static_cast<int64_t>(baseUs + queue(random));
        const auto back = static_cast<int64_t>(baseUs + queue(random));
        const int64_t t2 = memberClock(t1 + out);
        const int64_t t3 = t2 + 50;
        const int64_t t4 = t1 + out + 50 + back;
        model.addProbe(t1, t2, t3, t4);
    }
};

} // namespace

TEST(ClockModel, MeasuresAnOffsetAndADriftOfASimulatedMemberWithinAFractionOfAMillisecond)
{
    SimulatedMember member;
    member.offsetUs = 12345.0;
    member.ppm = 80.0;
    ClockModel model;
    const int64_t start = 1000000000;
    int64_t t = start;
    for (int i = 0; i < 1200; ++i, t += 100000) // two minutes of pings every 100 ms
        member.exchange(model, t);

    ASSERT_TRUE(model.usable());
    const ClockModel::Fit fit = model.fit(t, t);
    const double expected = member.offsetUs + static_cast<double>(t) * member.ppm * 1e-6;
    EXPECT_NEAR(fit.offsetUs, expected, 300.0);
    EXPECT_NEAR(fit.slope * 1e6, member.ppm, 8.0);

    int64_t local = 0;
    ASSERT_TRUE(model.fromMember(member.memberClock(t), local));
    EXPECT_NEAR(static_cast<double>(local), static_cast<double>(t), 300.0);
    int64_t remote = 0;
    ASSERT_TRUE(model.toMember(t, remote));
    EXPECT_NEAR(static_cast<double>(remote), static_cast<double>(member.memberClock(t)), 300.0);
}

TEST(ClockModel, BecomesUsableAtTheEighthProbe)
{
    SimulatedMember member;
    ClockModel model;
    for (int i = 0; i < 7; ++i)
        member.exchange(model, 1000000 + i * 100000);
    EXPECT_FALSE(model.usable());
    int64_t unused = 0;
    EXPECT_FALSE(model.fromMember(5000000, unused));
    member.exchange(model, 1800000);
    EXPECT_TRUE(model.usable());
    EXPECT_EQ(model.probeCount(), 8);
}

TEST(ClockModel, DropsAProbeWithANegativeRoundTrip)
{
    ClockModel model;
    // The member claims to have held the ping longer than the whole exchange took.
    EXPECT_FALSE(model.addProbe(1000, 5000, 9000, 3000));
    EXPECT_FALSE(model.addProbe(5000, 5000, 5000, 4000));
    EXPECT_EQ(model.probeCount(), 0);
}

TEST(ClockModel, UncertaintyAddsTwoAndAHalfMillisecondsUpToThreePointsAndHalfAMillisecondFromFour)
{
    ClockModel model;
    // Exact probes: zero residual, one point per 4-second window.
    const auto probe = [&](int64_t t1) { model.addProbe(t1, t1 + 1000, t1 + 1000, t1 + 2000); };
    for (int window = 0; window < 3; ++window)
        probe(window * ClockModel::windowUs);
    ClockModel::Fit fit = model.fit(0, 0);
    EXPECT_EQ(fit.points, 3);
    EXPECT_NEAR(fit.uncertaintyUs, fit.residualUs + 2500.0, 1e-6);
    probe(3 * ClockModel::windowUs);
    fit = model.fit(0, 0);
    EXPECT_EQ(fit.points, 4);
    EXPECT_NEAR(fit.uncertaintyUs, fit.residualUs + 500.0, 1e-6);
}

TEST(ClockModel, ThreeWindowsSixMillisecondsAboveTheShortestStartANewRoute)
{
    ClockModel model;
    const auto probe = [&](int window, int64_t rtt)
    {
        const int64_t t1 = window * ClockModel::windowUs + 1000;
        model.addProbe(t1, t1 + rtt / 2, t1 + rtt / 2, t1 + rtt);
    };
    for (int window = 0; window < 5; ++window)
        probe(window, 10000);
    EXPECT_EQ(model.routeChanges(), 0);
    // Windows 5, 6 and 7 are 6 ms slower; storing the third of them (when window 8 begins) is the cut.
    probe(5, 16000);
    probe(6, 16000);
    probe(7, 16000);
    EXPECT_EQ(model.routeChanges(), 0);
    probe(8, 16000);
    EXPECT_EQ(model.routeChanges(), 1);
    // Two stored windows are kept, plus the one appended and the current one.
    EXPECT_EQ(model.pointCount(), 4);
    EXPECT_NEAR(model.fit(0, 0).shortestRttUs, 16000.0, 1e-6);
}
