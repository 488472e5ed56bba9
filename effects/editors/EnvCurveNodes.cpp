/*
 * Converts between an envelope's node list and evenly spaced samples: a level is read off the
 * nodes, samples are reduced to a few straight nodes, and 16 stored levels are widened to 64.
 * Evaluation needs the nodes in ascending x, since it walks from the front and takes the first
 * segment that reaches x. Nothing is kept between calls.
 */
#include "effects/editors/EnvCurveNodes.h"

#include <algorithm>
#include <cmath>

float evaluateEnvCurve(const std::vector<EnvCurveNode>& nodes, float x) noexcept
{
    if (nodes.empty())
        return 1.0f;
    if (x <= nodes.front().x)
        return nodes.front().level;
    if (x >= nodes.back().x)
        return nodes.back().level;
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
    {
        const auto& a = nodes[i];
        const auto& b = nodes[i + 1];
        if (x > b.x)
            continue;
        if (a.step)
            return a.level;
        // The floor on the width keeps two nodes at nearly the same x from dividing by zero.
        float t = (x - a.x) / std::max(b.x - a.x, 1.0e-6f);
        // A bend of 0.5 gives the exponent exp(-1), about 0.37, so t = 0.25 becomes about 0.60 and
        // the line nears its end level early; a negative bend delays it.
        if (std::abs(a.bend) > 0.001f)
            t = std::pow(t, std::exp(-2.0f * a.bend));
        return a.level + (b.level - a.level) * t;
    }
    return nodes.back().level;
}

namespace
{
// Recurses into the part left of the farthest sample and loops on over the part right of it, so
// indices are appended in ascending order. The caller adds both ends itself.
void keepFarthest(const float* s, int n, int start, int end, std::vector<int>& kept)
{
    while (end - start > 1)
    {
        int best = -1;
        float bestDistance = 0.0f;
        for (int i = start + 1; i < end; ++i)
        {
            const float t = (float) (i - start) / (float) (end - start);
            const float d = std::abs(s[i] - (s[start] + (s[end] - s[start]) * t));
            if (d > bestDistance)
            {
                best = i;
                bestDistance = d;
            }
        }
        if (best < 0 || bestDistance <= 0.012f)
            return;
        keepFarthest(s, n, start, best, kept);
        kept.push_back(best);
        start = best;
    }
}
} // namespace

std::vector<EnvCurveNode> simplifyEnvCurve(const float* samples, int n)
{
    std::vector<EnvCurveNode> nodes;
    if (n <= 0)
        return nodes;
    std::vector<int> kept{0};
    if (n > 1)
    {
        keepFarthest(samples, n, 0, n - 1, kept);
        kept.push_back(n - 1);
    }
    for (int i : kept)
        nodes.push_back({n > 1 ? (float) i / (float) (n - 1) : 0.0f, samples[i], 0.0f, false});
    return nodes;
}

std::array<float, 64> resampleSixteenLevels(const float* v) noexcept
{
    std::array<float, 64> out{};
    for (int i = 0; i < 64; ++i)
    {
        const float u = (float) i / 63.0f * 15.0f;
        // The last sample has u = 15; capping s at 14 gives it t = 1 and keeps v[s + 1] inside the
        // 16 levels.
        const int s = std::min((int) u, 14);
        const float t = u - (float) s;
        const float a = v[std::max(0, s - 1)], b = v[s], c = v[s + 1], d = v[std::min(s + 2, 15)];
        const float y = 0.5f * (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t * t +
                                (3.0f * b - a - 3.0f * c + d) * t * t * t);
        // The spline can overshoot beside a steep jump, hence the clamp.
        out[(size_t) i] = std::clamp(y, 0.0f, 1.0f);
    }
    return out;
}

const EnvCurvePreset envShaperPresetCurves[7] = {
    {"Kick", {0, 18, 40, 58, 72, 82, 89, 94, 97, 99, 100, 100, 100, 100, 100, 100}},
    {"Pump", {0, 5, 12, 22, 34, 47, 60, 72, 82, 90, 96, 100, 100, 100, 100, 100}},
    {"Fast", {0, 45, 78, 93, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
    {"Gate", {100, 100, 100, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Swell", {100, 93, 86, 79, 71, 64, 57, 50, 43, 36, 29, 21, 14, 7, 0, 0}},
    {"Ramp", {0, 7, 13, 20, 27, 33, 40, 47, 53, 60, 67, 73, 80, 87, 93, 100}},
    {"Flat", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100}},
};
