/*
 * Checks that a registry lists a suite exactly as long as the suite is placed there, and that
 * listeners hear of each change once. Suites enter and leave through listIn, by being destroyed,
 * or by becoming and ceasing to be an engine's monitor effect. A listener records the list's
 * length at each notice, so the recorded sequence shows both the order of changes and that none
 * was sent twice.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/MeterSuite.h"
#include "effects/time-pitch-colour/MeterSuiteRegistry.h"
#include "engine/AudioEngine.h"
#include "engine/PeerAudioLink.h"

#include <memory>

namespace
{
/** Counts the notices of a registry and what it listed at each. */
struct Notices : MeterSuiteRegistry::Listener
{
    // The destructor reaches back into the registry, so a Notices must be declared after the
    // registry it watches and thus go first.
    explicit Notices(MeterSuiteRegistry& r) : registry(r) { registry.addListener(this); }
    ~Notices() override { registry.removeListener(this); }
    void meterSuitesChanged() override
    {
        ++count;
        // Reads the list from inside the notice, so a change has to be complete before listeners
        // are told: the first listing must give 1 here, not 0.
        sizes.push_back((int) registry.suites().size());
    }
    MeterSuiteRegistry& registry;
    int count = 0;
    std::vector<int> sizes;
};

MeterSuiteEffect* asSuite(const std::unique_ptr<InsertEffect>& effect)
{
    return dynamic_cast<MeterSuiteEffect*>(effect.get());
}
} // namespace

TEST(MeterSuiteRegistry, ASuiteListedAndDeletedIsListedAndUnlistedWithANoticeEach)
{
    MeterSuiteRegistry suites;
    Notices notices(suites);
    auto first = std::make_unique<MeterSuite>(), second = std::make_unique<MeterSuite>();
    EXPECT_TRUE(suites.empty()) << "a suite made is listed only where it is placed";

    first->listIn(&suites);
    second->listIn(&suites);
    EXPECT_EQ(suites.suites(), (std::vector<MeterSuiteEffect*>{first.get(), second.get()}));
    EXPECT_EQ(first->registry(), &suites);
    first->listIn(&suites);
    EXPECT_EQ(notices.count, 2) << "listing it again where it is changes nothing";

    // Kept only as an address to look up: after the reset it points to nothing and must not be
    // dereferenced.
    auto* gone = first.get();
    first.reset();
    EXPECT_FALSE(suites.contains(gone));
    EXPECT_EQ(suites.suites(), (std::vector<MeterSuiteEffect*>{second.get()}));
    second->listIn(nullptr);
    EXPECT_TRUE(suites.empty());
    EXPECT_EQ(notices.sizes, (std::vector<int>{1, 2, 1, 0}));
}

TEST(MeterSuiteRegistry, ASuiteMovedToAnotherListLeavesTheFirstAndMayOutliveIt)
{
    auto suite = std::make_unique<MeterSuite>();
    MeterSuiteRegistry one;
    {
        MeterSuiteRegistry other;
        Notices toldOne(one), toldOther(other);
        suite->listIn(&other);
        suite->listIn(&one);
        EXPECT_TRUE(other.empty());
        EXPECT_TRUE(one.contains(suite.get()));
        EXPECT_EQ(toldOther.sizes, (std::vector<int>{1, 0}));
        EXPECT_EQ(toldOne.sizes, (std::vector<int>{1}));

        // Listed in the inner registry again, so that the end of the scope destroys a list which
        // still holds a suite.
        suite->listIn(&other);
    }
    // The list went first: the suite is unlisted and does not reach back into it as it goes.
    EXPECT_EQ(suite->registry(), nullptr);
    suite.reset();
    EXPECT_TRUE(one.empty());
}

TEST(MeterSuiteRegistry, TwoEnginesListOnlyTheirOwnMonitorSuites)
{
    // Regression: every engine of the process shared one list, so a second session's meters showed the
    // first one's suites.
    PeerAudioLink bridgeA, bridgeB;
    AudioEngine a(bridgeA), b(bridgeB);
    Notices toldA(a.meterSuites()), toldB(b.meterSuites());
    a.setMonitorEffect(makeMeterSuite());
    auto* first = dynamic_cast<MeterSuiteEffect*>(a.getMonitorEffect());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(a.meterSuites().suites(), (std::vector<MeterSuiteEffect*>{first}));
    EXPECT_TRUE(b.meterSuites().empty());

    auto made = makeMeterSuite();
    // The pointer is taken before the move, since made is empty afterwards.
    auto* second = asSuite(made);
    b.setMonitorEffect(std::move(made));
    EXPECT_EQ(b.meterSuites().suites(), (std::vector<MeterSuiteEffect*>{second}));
    EXPECT_EQ(a.meterSuites().suites(), (std::vector<MeterSuiteEffect*>{first}));

    a.setMonitorEffect(nullptr);
    EXPECT_TRUE(a.meterSuites().empty()) << "the monitor suite that went left its engine's list";
    EXPECT_EQ(toldA.sizes, (std::vector<int>{1, 0}));
    // Checked while b still has its suite: one notice for its own listing, and none for what
    // happened in a.
    EXPECT_EQ(toldB.sizes, (std::vector<int>{1}));
    b.setMonitorEffect(nullptr);
}
