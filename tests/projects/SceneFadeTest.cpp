#include <gtest/gtest.h>

#include "projects/SceneFade.h"
#include "support/BlockDriver.h"
#include "support/DelayedWitness.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/Signals.h"

#include <numbers>
#include <stdexcept>

namespace
{
constexpr float amplitude = 0.5f;
constexpr double toneHz = 500.0;
const float toneSlope = (float) (2.0 * std::numbers::pi * toneHz / 48000.0 * amplitude);

/** A tone on input 1 through Audio 1 to the outputs, its blocks called from a device thread. */
struct FadeRig
{
    FadeRig()
    {
        rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputPairId(1));
        rig.order();
        driver = std::make_unique<BlockDriver>(rig.engine, Signals::sine(toneHz, 48000.0, 96, amplitude));
        EXPECT_TRUE(pumpMessagesUntil([&] { return driver->written() > 4800; }, 5000));
    }
    ~FadeRig() { driver.reset(); }

    EngineRig rig{64, 48000.0, 2, 2};
    std::unique_ptr<BlockDriver> driver;
};
} // namespace

TEST(SceneFade, BeginReturnsOnlyOnceTheAudioThreadReachedSilenceAndEndBringsTheToneBack)
{
    FadeRig f;
    SceneFade fade(f.rig.engine);
    const int generation = fade.begin();
    EXPECT_EQ(f.rig.engine.outputFadeGain(), 0.0f) << "begin waits for the audio thread's silence";
    const auto silentFrom = f.driver->written();

    fade.end(generation);
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.rig.engine.outputFadeGain() == 1.0f; }, 5000));
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.driver->written() > silentFrom + 9600; }, 5000));
    f.driver->stop();

    const auto out = f.driver->output();
    EXPECT_LE(largestStep(out), toneSlope * 1.05f);
    // Silent from the block after the one that acknowledged (which may not have been counted yet when
    // begin returned) until the fade back, then at full level after the ramp.
    const size_t from = silentFrom + 64;
    size_t firstSound = from;
    while (firstSound < out.size() && out[firstSound] == 0.0f)
        ++firstSound;
    EXPECT_GE(firstSound, from + 240);
    EXPECT_NEAR(Signals::peak(out, (int) out.size() - 2400, 2400), amplitude, 0.02);
}

TEST(SceneFade, ALaterFadeOvertakesAnEarlierOnesEnd)
{
    FadeRig f;
    SceneFade fade(f.rig.engine);
    const int first = fade.begin();
    const int second = fade.begin();
    EXPECT_EQ(fade.currentGeneration(), second);

    fade.end(first);
    ASSERT_TRUE(pumpMessagesPast(SceneFade::holdMs + 20, 5000));
    EXPECT_EQ(f.rig.engine.outputFadeTarget(), 0.0f) << "the overtaken fade does not bring the output back";

    fade.end(second);
    EXPECT_TRUE(pumpMessagesUntil([&] { return f.rig.engine.outputFadeGain() == 1.0f; }, 5000));
}

// Guards against an error during a scene change leaving the whole output silent.
TEST(SceneFade, TheScopeBringsTheOutputBackWhenTheWorkInsideFails)
{
    FadeRig f;
    SceneFade fade(f.rig.engine);
    try
    {
        const SceneFade::Scope scope(fade);
        EXPECT_EQ(f.rig.engine.outputFadeGain(), 0.0f);
        throw std::runtime_error("device failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_TRUE(pumpMessagesUntil([&] { return f.rig.engine.outputFadeGain() == 1.0f; }, 5000));
}
