#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

/** The Envelope Shaper's curves as its editor sees them: the preset curves it offers, and the nodes it
    draws, which it turns into the effect's stored points and back. */
namespace EnvShaperCurves
{
/** One node of a drawn curve; a curve is a list of them sorted by x. */
struct Node
{
    float x = 0.0f;     // position, 0..1
    float level = 0.0f; // 0..1
    float bend = 0.0f;  // positive rises early towards the next node, negative late
    int32_t step = 0;   // non-zero: the level holds until the next node
};
static_assert(sizeof(Node) == 16);

static constexpr int presetPoints = 16;

/** A named curve of 16 points in percent, as "P1" .. "P16" store it. */
struct Preset
{
    const char* name;
    float points[presetPoints];
};

// clang-format off
static constexpr Preset presets[] = {
    {"Kick", {0, 18, 40, 58, 72, 82, 89, 94, 97, 99, 100, 100, 100, 100, 100, 100}},
    {"Pump", {0, 5, 12, 22, 34, 47, 60, 72, 82, 90, 96, 100, 100, 100, 100, 100}},
    {"Fast", {0, 45, 78, 93, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
    {"Gate", {100, 100, 100, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Swell", {100, 93, 86, 79, 71, 64, 57, 50, 43, 36, 29, 21, 14, 7, 0, 0}},
    {"Ramp", {0, 7, 13, 20, 27, 33, 40, 47, 53, 60, 67, 73, 80, 87, 93, 100}},
    {"Flat", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
};
// clang-format on
static constexpr int presetCount = (int) std::size(presets);

/** The level of the drawn curve at x: 1 without nodes, the end levels beyond the ends, and between two
    nodes the first one's level held (a step) or a glide bent by its bend. Thread: any. */
float evaluate(const std::vector<Node>& nodes, float x) noexcept;

/** The fewest nodes that follow evenly spaced samples of a curve to within 0.012: the first and last
    samples, and recursively the sample farthest from the line between a span's ends while it lies
    farther than that. Thread: any. */
std::vector<Node> simplify(const std::vector<float>& samples);
} // namespace EnvShaperCurves
