/*
 * Turns drawn nodes into levels, and evenly spaced samples back into nodes. simplify keeps the end
 * samples and lets keepBetween split each span at its worst-fitting sample. Indices are appended
 * in rising order, so the nodes come out sorted by x, as evaluate needs. They have zero bend and
 * step, so evaluate joins them with straight lines.
 */
#include "effects/dynamics-eq/EnvShaperCurves.h"

#include <algorithm>
#include <cmath>

namespace EnvShaperCurves
{
namespace
{
constexpr float tolerance = 0.012f;

/** Adds the kept samples strictly between start and end, in order. */
void keepBetween(const std::vector<float>& samples, int start, int end, std::vector<int>& kept)
{
    // The left half recurses; the right half goes round the loop, so a long ramp of steps stays shallow.
    while (end - start > 1)
    {
        const float a = samples[(size_t) start], b = samples[(size_t) end];
        int farthest = -1;
        float distance = 0.0f;
        for (int i = start + 1; i < end; ++i)
        {
            const float onLine = a + (b - a) * (float) (i - start) / (float) (end - start);
            const float d = std::abs(samples[(size_t) i] - onLine);
            if (d > distance)
            {
                distance = d;
                farthest = i;
            }
        }
        if (farthest < 0 || !(distance > tolerance))
            return;
        keepBetween(samples, start, farthest, kept);
        kept.push_back(farthest);
        start = farthest;
    }
}
} // namespace

float evaluate(const std::vector<Node>& nodes, float x) noexcept
{
    if (nodes.empty())
        return 1.0f;
    if (x <= nodes.front().x)
        return nodes.front().level;
    if (x >= nodes.back().x)
        return nodes.back().level;
    size_t i = 0;
    // Stops at the last pair so that nodes[i + 1] exists. With nodes at 0, 0.5 and 1, x = 0.7
    // moves i to 1 and ends there.
    while (i + 2 < nodes.size() && x > nodes[i + 1].x)
        ++i;
    const auto& from = nodes[i];
    const auto& to = nodes[i + 1];
    if (from.step != 0)
        return from.level;
    float t = (x - from.x) / std::max(to.x - from.x, 1e-6f);
    // Bend becomes an exponent: 0.5 gives exp(-1), about 0.37, which lifts t = 0.25 to about 0.6.
    // Since t runs from 0 to 1, both end levels stay put.
    if (std::abs(from.bend) > 0.001f)
        t = std::pow(t, std::exp(-2.0f * from.bend));
    return from.level + (to.level - from.level) * t;
}

std::vector<Node> simplify(const std::vector<float>& samples)
{
    const int n = (int) samples.size();
    if (n == 0)
        return {};
    std::vector<int> kept{0};
    if (n > 1)
    {
        keepBetween(samples, 0, n - 1, kept);
        kept.push_back(n - 1);
    }
    std::vector<Node> nodes;
    nodes.reserve(kept.size());
    for (int i : kept)
        nodes.push_back({.x = n > 1 ? (float) i / (float) (n - 1) : 0.0f, .level = samples[(size_t) i]});
    return nodes;
}
} // namespace EnvShaperCurves
