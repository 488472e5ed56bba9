// A bus fed from two levels of the processing order holds both feeds when a later level reads it: the
// second level's sum is added to what the first one left in the bus, whichever precision sums it.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/EngineRig.h"

namespace
{
using Channel = AudioEngine::Channel;
constexpr int block = 128;

/** What the reader of bus 1 hears (its input meter, left) after a few blocks: input 1 straight into
    bus 1, input 2 into bus 1 through an aux channel of its own bus, in the level after. */
float heardOnBusOne(bool directFeed, bool auxFeed, bool doubleSums)
{
    EngineRig rig(block, 48000.0, 2, 2);
    rig.engine.effectSwitches().processing64 = doubleSums;
    auto& direct = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::busDestinationId(1));
    rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::busDestinationId(2));
    auto& throughAux =
        rig.add(ChannelType::aux, 1, IoRouting::busSourceId(2), IoRouting::busDestinationId(1));
    auto& reader = rig.add(ChannelType::aux, 2, IoRouting::busSourceId(1), IoRouting::outputPairId(1));
    direct.setMute(!directFeed);
    throughAux.setMute(!auxFeed);
    rig.order();
    const std::vector<EngineRig::Signal> in{EngineRig::Signal(block, 0.25f),
                                            EngineRig::Signal(block, 0.125f)};
    for (int b = 0; b < 8; ++b)
    {
        reader.inPeakLeft.store(0.0f);
        rig.runBlock(block, in);
    }
    return reader.inPeakLeft.load();
}
} // namespace

TEST(BusSumLevels, ABusFedFromTwoLevelsHoldsBothFeeds)
{
    for (const bool doubleSums : {true, false})
    {
        SCOPED_TRACE(doubleSums ? "64-bit sums" : "32-bit sums");
        const float direct = heardOnBusOne(true, false, doubleSums);
        const float aux = heardOnBusOne(false, true, doubleSums);
        ASSERT_GT(direct, 0.0f);
        ASSERT_GT(aux, 0.0f);
        EXPECT_NEAR(heardOnBusOne(true, true, doubleSums), direct + aux, 1.0e-6f);
    }
}
