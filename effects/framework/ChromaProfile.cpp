/*
 * Estimates a musical key from a decaying pitch class profile and lists the notes of scales. blend
 * and addPitchClass feed the profile, and estimateKey correlates it with a major and a minor
 * template on all twelve tonics. The key, its confidence and any pending challenger live in the
 * ChromaProfile, so successive calls on the same object build on each other.
 */
#include "effects/framework/ChromaProfile.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float majorProfile[12] = {6.35f, 2.23f, 3.48f, 2.33f, 4.38f, 4.09f,
                                    2.52f, 5.19f, 2.39f, 3.66f, 2.29f, 2.88f};
constexpr float minorProfile[12] = {6.33f, 2.68f, 3.52f, 5.38f, 2.60f, 3.53f,
                                    2.54f, 4.75f, 3.98f, 2.69f, 3.34f, 3.17f};

struct Scale
{
    int count;
    int intervals[7];
};

constexpr Scale scales[10] = {
    {7, {0, 2, 4, 5, 7, 9, 11}}, {7, {0, 2, 3, 5, 7, 8, 10}}, {7, {0, 2, 3, 5, 7, 9, 10}},
    {7, {0, 2, 4, 5, 7, 9, 10}}, {7, {0, 2, 4, 6, 7, 9, 11}}, {7, {0, 1, 3, 5, 7, 8, 10}},
    {7, {0, 2, 3, 5, 7, 8, 11}}, {5, {0, 2, 4, 7, 9}},        {5, {0, 3, 5, 7, 10}},
    {6, {0, 3, 5, 6, 7, 10}},
};

int wrap12(int x) noexcept
{
    // The second modulo handles negative input: -1 % 12 is -1 in C++, and adding 12 gives 11.
    return (x % 12 + 12) % 12;
}
} // namespace

void ChromaProfile::blend(const float* chroma, float weight, float keep) noexcept
{
    for (int k = 0; k < 12; ++k)
        profile[k] = keep * profile[k] + weight * chroma[k];
}

void ChromaProfile::addPitchClass(int pitchClass, float weight, float keep) noexcept
{
    for (float& p : profile)
        p *= keep;
    profile[wrap12(pitchClass)] += weight;
}

bool estimateKey(ChromaProfile& p) noexcept
{
    double total = 0.0;
    for (float v : p.profile)
        total += v;
    // Too little evidence yet. With chromas that sum to 1, the total settles at weight / (1 -
    // keep) for a keep below 1, so that ratio must exceed 0.5 for a key ever to be found.
    if (total < 0.5)
        return false;
    const double mean = total / 12.0;
    double var = 0.0;
    for (float v : p.profile)
        var += (v - mean) * (v - mean);
    // A flat profile favours no key, and its variance is a divisor below.
    if (var < 1.0e-9)
        return false;

    // scores[minor][tonic]
    double scores[2][12];
    for (int mode = 0; mode < 2; ++mode)
    {
        const float* t = mode == 0 ? majorProfile : minorProfile;
        double tMean = 0.0;
        for (int k = 0; k < 12; ++k)
            tMean += t[k];
        tMean /= 12.0;
        double tVar = 0.0;
        for (int k = 0; k < 12; ++k)
            tVar += (t[k] - tMean) * (t[k] - tMean);
        for (int i = 0; i < 12; ++i)
        {
            double r = 0.0;
            // Entry 0 of the template is the tonic, so starting the profile at i tests tonic i.
            // Divided by both spreads, r is a correlation from -1 to 1, whatever the profile's
            // scale.
            for (int k = 0; k < 12; ++k)
                r += (p.profile[(i + k) % 12] - mean) * (t[k] - tMean);
            scores[mode][i] = r / std::sqrt(tVar * var);
        }
    }

    double best = -2.0, second = -2.0;
    int bestKey = 0;
    bool bestMinor = false;
    for (int mode = 0; mode < 2; ++mode)
        for (int i = 0; i < 12; ++i)
        {
            const double s = scores[mode][i];
            if (s > best)
            {
                second = best;
                best = s;
                bestKey = i;
                bestMinor = mode == 1;
            }
            else if (s > second)
            {
                second = s;
            }
        }
    // A lead of 0.1 over the runner-up gives 0.5, and 0.2 or more gives 1. This is updated even
    // when the key stays.
    p.confidence = (float) std::clamp(5.0 * (best - second), 0.0, 1.0);

    if (p.key < 0)
    {
        p.key = bestKey;
        p.minor = bestMinor;
        return true;
    }
    const double current = scores[p.minor ? 1 : 0][p.key];
    // A challenger less than 0.06 ahead counts as no challenge and clears the pending one.
    if ((bestKey == p.key && bestMinor == p.minor) || best - current < 0.06)
    {
        p.pendingKey = -1;
        p.pendingCount = 0;
        return false;
    }
    if (bestKey == p.pendingKey && bestMinor == p.pendingMinor)
    {
        // The first sighting set the count to 1, so the sixth makes the change; a different
        // challenger starts again at 1.
        if (++p.pendingCount < 6)
            return false;
        p.key = bestKey;
        p.minor = bestMinor;
        p.pendingKey = -1;
        p.pendingCount = 0;
        return true;
    }
    p.pendingKey = bestKey;
    p.pendingMinor = bestMinor;
    p.pendingCount = 1;
    return false;
}

std::array<bool, 12> scaleNoteMask(int tonic, int scale) noexcept
{
    std::array<bool, 12> mask{};
    const auto& s = scales[std::clamp(scale, 0, 9)];
    // Tonic 7 with scale 0 marks 7, 9, 11, 0, 2, 4 and 6.
    for (int i = 0; i < s.count; ++i)
        mask[(size_t) wrap12(tonic + s.intervals[i])] = true;
    return mask;
}
