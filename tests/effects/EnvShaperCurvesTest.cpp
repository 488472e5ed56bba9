/*
 * Checks the curve helpers of the envelope shaper: the presets, the evaluation of a curve given as
 * nodes, and the reduction of samples to nodes. Presets and effect parameters hold levels in
 * percent, whereas nodes use 0 to 1 for both position and level, so values are scaled on the way
 * between them. One test plays a preset through the real effect, and the last sends every preset
 * through simplify and evaluate to bound the error of the round trip.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/EnvShaper.h"
#include "effects/dynamics-eq/EnvShaperCurves.h"
#include "support/ModulationMeasure.h"
#include "support/Signals.h"

#include <cmath>

using EnvShaperCurves::Node;

TEST(EnvShaperCurves, PresetsAreOfferedInOrderAndKickIsTheEffectsDefault)
{
    const char* names[] = {"Kick", "Pump", "Fast", "Gate", "Swell", "Ramp", "Flat"};
    ASSERT_EQ(EnvShaperCurves::presetCount, 7);
    for (int p = 0; p < EnvShaperCurves::presetCount; ++p)
    {
        EXPECT_STREQ(EnvShaperCurves::presets[p].name, names[p]);
        // Written as a positive condition, so a NaN fails it too.
        for (float v : EnvShaperCurves::presets[p].points)
            EXPECT_TRUE(v >= 0.0f && v <= 100.0f) << names[p];
    }
    EnvShaper fx;
    for (int i = 0; i < EnvShaperCurves::presetPoints; ++i)
        EXPECT_EQ(fx.getParam(EnvShaper::firstPoint + i), EnvShaperCurves::presets[0].points[i]) << i;
}

TEST(EnvShaperCurves, TheGatePresetPassesTheFirstHalfOfEachNoteAndSilencesTheSecond)
{
    const ModulationMeasure::BeatClockScope clock(120, 1e-6);
    auto fx = ModulationMeasure::prepared<EnvShaper>(48000.0, {{EnvShaper::smooth, 0}});
    const auto& gate = EnvShaperCurves::presets[3];
    for (int i = 0; i < EnvShaperCurves::presetPoints; ++i)
        fx->setParam(EnvShaper::firstPoint + i, gate.points[i]);
    // One second of a constant 0.5 holds two beats, and any departure from 0.5 in the output is
    // the curve's doing.
    const std::vector<float> level(48000, 0.5f);
    const auto out = ModulationMeasure::run(*fx, level, level, 48000.0);
    // "1/4" at 120 BPM: a beat of 24000 samples, open for its first half, shut for most of its second.
    for (int beat = 0; beat < 2; ++beat)
    {
        // The curve changes at 12000 samples into the beat. This window spans 1000 to 9000 and the
        // next one 14000 to 22000, so both stay clear of the edges.
        EXPECT_NEAR(Signals::rms(out.left, beat * 24000 + 1000, 8000), 0.5, 0.005) << beat;
        EXPECT_LT(Signals::peak(out.left, beat * 24000 + 14000, 8000), 0.005f) << beat;
    }
}

TEST(EnvShaperCurves, EvaluateFollowsNodesStepsAndBends)
{
    // The nodes stop short of both ends on purpose: before the first and after the last, the curve
    // holds that node's level. Between them, 0.4 is halfway, which gives 0.2 + 0.5 * 0.8 = 0.6.
    const std::vector<Node> line = {{.x = 0.2f, .level = 0.2f}, {.x = 0.6f, .level = 1.0f}};
    const std::vector<Node> stepped = {
        {.x = 0.0f, .level = 0.3f, .step = 1}, {.x = 0.5f, .level = 0.9f}, {.x = 1.0f, .level = 0.1f}};
    // A bend turns the position t between two nodes into t to the power exp(-2 * bend). At 0.5 a
    // bend of 1 gives about 0.91 and a bend of -1 about 0.006.
    const std::vector<Node> early = {{.x = 0.0f, .level = 0.0f, .bend = 1.0f}, {.x = 1.0f, .level = 1.0f}};
    const std::vector<Node> late = {{.x = 0.0f, .level = 0.0f, .bend = -1.0f}, {.x = 1.0f, .level = 1.0f}};
    // By the power law this bend would give about 0.3007 at 0.3. The expected 0.3, within 1e-5,
    // means so slight a bend is treated as a straight line.
    const std::vector<Node> barely = {{.x = 0.0f, .level = 0.0f, .bend = 0.001f}, {.x = 1.0f, .level = 1.0f}};
    struct Case
    {
        const std::vector<Node>* nodes;
        float x, expected;
    };
    // A curve without nodes evaluates to 1, so it leaves the level alone.
    const std::vector<Node> none;
    const Case cases[] = {
        {&none, 0.5f, 1.0f},
        {&line, 0.0f, 0.2f},
        {&line, 0.9f, 1.0f},
        {&line, 0.4f, 0.6f},
        {&stepped, 0.49f, 0.3f},
        {&stepped, 0.75f, 0.5f},
        {&early, 0.5f, std::pow(0.5f, std::exp(-2.0f))},
        {&late, 0.5f, std::pow(0.5f, std::exp(2.0f))},
        {&barely, 0.3f, 0.3f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EnvShaperCurves::evaluate(*c.nodes, c.x), c.expected, 1e-5f)
            << c.nodes->size() << " nodes at " << c.x;
    EXPECT_GT(EnvShaperCurves::evaluate(early, 0.5f), 0.5f) << "a positive bend rises early";
    EXPECT_LT(EnvShaperCurves::evaluate(late, 0.5f), 0.5f);
}

TEST(EnvShaperCurves, SimplifyKeepsOnlyTheCornersThatMatter)
{
    // Spreads n samples evenly with the first at 0 and the last at 1, so n must be at least 2 or
    // the division has no meaning.
    auto sampled = [](int n, auto curve)
    {
        std::vector<float> v((size_t) n);
        for (int i = 0; i < n; ++i)
            v[(size_t) i] = curve((float) i / (float) (n - 1));
        return v;
    };
    const auto ramp = EnvShaperCurves::simplify(sampled(64, [](float x) { return x; }));
    ASSERT_EQ(ramp.size(), 2u);
    EXPECT_EQ(ramp[0].x, 0.0f);
    EXPECT_EQ(ramp[1].x, 1.0f);
    EXPECT_EQ(ramp[1].level, 1.0f);

    // A tent: its peak is the one corner.
    const auto tent =
        EnvShaperCurves::simplify(sampled(65, [](float x) { return 1.0f - std::abs(2.0f * x - 1.0f); }));
    // With 65 samples, number 32 lies exactly on 32 / 64 = 0.5, so the tip itself is sampled. An
    // even count would miss it and blunt the corner.
    ASSERT_EQ(tent.size(), 3u);
    EXPECT_FLOAT_EQ(tent[1].x, 0.5f);
    EXPECT_FLOAT_EQ(tent[1].level, 1.0f);

    // Input too short to form a line is still valid: no samples give no nodes, and one sample
    // gives one node.
    EXPECT_TRUE(EnvShaperCurves::simplify({}).empty());
    EXPECT_EQ(EnvShaperCurves::simplify({0.4f}).size(), 1u);

    // A curve drawn from nodes survives the trip through samples and back to within the tolerance.
    for (const auto& preset : EnvShaperCurves::presets)
    {
        SCOPED_TRACE(preset.name);
        std::vector<float> points(preset.points, preset.points + EnvShaperCurves::presetPoints);
        // Brings the preset from percent to the 0 to 1 levels of the nodes. The tolerance below is
        // in that scale, so 0.012 is 1.2 percent.
        for (auto& p : points)
            p *= 0.01f;
        const auto nodes = EnvShaperCurves::simplify(points);
        EXPECT_LE(nodes.size(), points.size());
        // Sixteen points span 0 to 1 in fifteen steps, so point i sits at i / 15. The extra 1e-6
        // leaves room for float rounding.
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(EnvShaperCurves::evaluate(nodes, (float) i / 15.0f), points[i], 0.012f + 1e-6f) << i;
        // Positions must rise strictly, as two nodes at one position would leave a segment without
        // width.
        for (size_t i = 1; i < nodes.size(); ++i)
            EXPECT_LT(nodes[i - 1].x, nodes[i].x);
    }
}
