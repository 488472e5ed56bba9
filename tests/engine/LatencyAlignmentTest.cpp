#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/Signals.h"
#include "support/TestEffects.h"

namespace
{
/** The samples of a signal that are not silent, as (position, value) pairs. */
std::vector<std::pair<int, float>> nonSilent(const std::vector<float>& x)
{
    std::vector<std::pair<int, float>> found;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs(x[i]) > 1.0e-6f)
            found.emplace_back((int) i, x[i]);
    return found;
}
} // namespace

TEST(LatencyCompensation, ImpulseThroughInsertsSendsAndAnAuxArrivesAtTheMasterInOneSample)
{
    // Input 1: a 128-sample insert, main output to master 1 and a send to bus 1, which an aux with a
    // 512-sample insert reads; input 2 goes straight to master 1. The same click on both inputs.
    struct Case
    {
        bool compensation;
        std::vector<std::pair<int, float>> expected;
    };
    const Case cases[] = {
        {true, {{1640, 2.5f}}},                              // 1000 + 128 + 512, all three paths together
        {false, {{1000, 1.0f}, {1128, 1.0f}, {1640, 0.5f}}}, // each path at its own latency
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.compensation ? "compensation on" : "compensation off");
        EngineRig rig(128, 48000.0);
        rig.engine.effectSwitches().pdcEnabled = c.compensation;
        TestEffects::Latency lookAhead(128), aux(512);
        auto& slow = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        slow.setInsert(0, &lookAhead);
        slow.setSendTarget(0, IoRouting::sendIdForBus(1));
        slow.setSendGain(0, 0.5f);
        rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
        auto& reader = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
        reader.setInsert(0, &aux);
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.order();
        rig.engine.updatePdc();

        const auto click = Signals::impulse(4096, 1000);
        const auto out = rig.render({click, click}, 4096);
        const auto found = nonSilent(out[0]);
        ASSERT_EQ(found.size(), c.expected.size());
        for (size_t i = 0; i < found.size(); ++i)
        {
            EXPECT_EQ(found[i].first, c.expected[i].first);
            EXPECT_NEAR(found[i].second, c.expected[i].second, 1.0e-5f);
        }
        slow.setInsert(0, nullptr);
        reader.setInsert(0, nullptr);
    }
}
