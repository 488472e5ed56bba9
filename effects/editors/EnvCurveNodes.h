#pragma once

#include <array>
#include <vector>

/** One node of an envelope curve as the Envelope Shaper's editor edits it. */
struct EnvCurveNode
{
    float x = 0.0f;     // 0..1 in the cycle
    float level = 0.0f; // 0..1
    float bend = 0.0f;  // -1..1, 0 straight
    bool step = false;  // hold this level up to the next node
};

/** The curve's level at x: the segment's start for a step, else a straight or bent line between nodes;
    1 for no nodes. Thread: any. */
float evaluateEnvCurve(const std::vector<EnvCurveNode>& nodes, float x) noexcept;

/** The fewest straight nodes that stay within 0.012 of n evenly spaced samples. Thread: any. */
std::vector<EnvCurveNode> simplifyEnvCurve(const float* samples, int n);

/** The 16 stored levels (0..1) resampled to 64 through a Catmull-Rom spline, as the 16-point curve
    sounds. Thread: any. */
std::array<float, 64> resampleSixteenLevels(const float* sixteen) noexcept;

/** The Envelope Shaper's preset curves: a name and 16 levels in percent. */
struct EnvCurvePreset
{
    const char* name;
    float percent[16];
};
extern const EnvCurvePreset envShaperPresetCurves[7];
