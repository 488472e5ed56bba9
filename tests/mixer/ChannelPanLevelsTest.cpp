// The levels a channel's pan gives at the main outputs, with the gains the mixer hands the engine, a
// tone through the whole block, a flat EQ in a slot or none: a flat insert must not move the level.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/EqEffect.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelEngineRecord.h"
#include "support/EngineRig.h"
#include "support/Signals.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;
constexpr double toneHz = 750.0;      // whole cycles in every block
constexpr float toneAmplitude = 0.1f; // -20 dB
constexpr int total = 8192;
constexpr double silent = -std::numeric_limits<double>::infinity();

struct Levels
{
    double left, right;
};

/** A channel's left and right main-output levels in dB relative to its input tone, the pan handed
    over as the strip hands it. */
Levels measure(bool monoInput, double pan, float lawDb, bool withInsert)
{
    EngineRig rig(block, rate, 4, 4);
    const int inputId = monoInput ? IoRouting::inputMonoId(1) : IoRouting::inputPairId(1);
    auto& channel = rig.add(ChannelType::audio, 1, inputId, IoRouting::masterId(1));
    ChannelSettings settings;
    settings.inputId = inputId;
    settings.panValue = pan;
    settings.panMode = 0;
    ChannelEngine::applyPan(settings, lawDb, channel);

    std::unique_ptr<InsertEffect> eq;
    if (withInsert)
    {
        eq = makeEqEffect(); // every band at 0 dB, both filters off
        eq->prepare(rate, block);
        channel.setInsert(0, eq.get());
    }
    rig.order();
    const auto tone = Signals::sine(toneHz, rate, total, toneAmplitude);
    const auto out = rig.render({tone, tone}, total);
    channel.setInsert(0, nullptr);

    auto levelOf = [](const std::vector<float>& x)
    {
        const double a = Signals::amplitudeAt(x, toneHz, rate, total / 2, total / 2);
        return a < 1e-6 ? silent : Signals::db(a / toneAmplitude);
    };
    return {levelOf(out[0]), levelOf(out[1])};
}

void expectLevel(double measured, double expected, const char* side)
{
    if (expected == silent)
        EXPECT_EQ(measured, silent) << side;
    else
        EXPECT_NEAR(measured, expected, 0.05) << side;
}
} // namespace

TEST(ChannelPanLevels, AFlatInsertLeavesEveryPanAtTheLevelItHasWithoutOne)
{
    struct Case
    {
        bool mono;
        float law;
        double pan;
        Levels expected;
    };
    // A mono channel follows the pan law on each side; a stereo one is a balance, whatever the law.
    const Case cases[] = {
        {true, -3.0f, -100.0, {0.0, silent}},    {true, -3.0f, -50.0, {-0.685, -8.315}},
        {true, -3.0f, 0.0, {-3.0, -3.0}},        {true, -3.0f, 50.0, {-8.315, -0.685}},
        {true, -3.0f, 100.0, {silent, 0.0}},     {true, -6.0f, -100.0, {0.0, silent}},
        {true, -6.0f, -50.0, {-1.371, -16.629}}, {true, -6.0f, 0.0, {-6.0, -6.0}},
        {true, -6.0f, 50.0, {-16.629, -1.371}},  {true, -6.0f, 100.0, {silent, 0.0}},
        {false, -3.0f, -100.0, {0.0, silent}},   {false, -3.0f, -50.0, {0.0, -3.010}},
        {false, -3.0f, 0.0, {0.0, 0.0}},         {false, -3.0f, 50.0, {-3.010, 0.0}},
        {false, -3.0f, 100.0, {silent, 0.0}},    {false, -6.0f, -100.0, {0.0, silent}},
        {false, -6.0f, -50.0, {0.0, -3.010}},    {false, -6.0f, 0.0, {0.0, 0.0}},
        {false, -6.0f, 50.0, {-3.010, 0.0}},     {false, -6.0f, 100.0, {silent, 0.0}},
    };
    for (const auto& c : cases)
    {
        for (bool withInsert : {false, true})
        {
            SCOPED_TRACE(juce::String(c.mono ? "mono" : "stereo") + " input, pan " + juce::String(c.pan) +
                         " at " + juce::String(c.law) + " dB" + (withInsert ? ", flat EQ in a slot" : ""));
            const auto levels = measure(c.mono, c.pan, c.law, withInsert);
            expectLevel(levels.left, c.expected.left, "left");
            expectLevel(levels.right, c.expected.right, "right");
        }
    }
}
