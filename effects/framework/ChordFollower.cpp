/*
 * Turns 12-bin chromas into a steady chord. ChordFollower::update drives the chain:
 * pitchClassSalience removes overtones from the chroma, the result is smoothed into the follower's
 * salience, and matchChord ranks the shapes on all roots against it. The winner must then beat the
 * chord in place, which currentScore rates against the same salience. The free functions keep no
 * state between calls beyond constant tables, so the history lies in the follower alone.
 */
#include "effects/framework/ChordFollower.h"

#include <algorithm>
#include <cmath>

namespace
{
struct ChordShape
{
    int count;
    int intervals[4];
    float weights[4];
    // Added after the cosine, so a score can pass 1. It settles close calls: equal C, E and G give
    // the major triad 0.996 + 0.03, against 0.930 for the dominant seventh.
    float bias;
};

constexpr ChordShape shapes[7] = {
    {3, {0, 4, 7}, {1.0f, 0.9f, 0.8f}, 0.03f},          {3, {0, 3, 7}, {1.0f, 0.9f, 0.8f}, 0.03f},
    {4, {0, 4, 7, 10}, {1.0f, 0.9f, 0.8f, 0.6f}, 0.0f}, {4, {0, 4, 7, 11}, {1.0f, 0.9f, 0.8f, 0.6f}, 0.0f},
    {4, {0, 3, 7, 10}, {1.0f, 0.9f, 0.8f, 0.6f}, 0.0f}, {3, {0, 5, 7}, {1.0f, 0.8f, 0.8f}, -0.02f},
    {3, {0, 3, 6}, {1.0f, 0.9f, 0.8f}, -0.02f},
};

// Divides by norm, the length of s, so callers turn away an empty vector first. root must not be
// negative and type must be 0..6; neither is checked here.
float chordScore(const float* s, float norm, int root, int type) noexcept
{
    const auto& shape = shapes[type];
    float sum = 0.0f, weights = 0.0f;
    for (int i = 0; i < shape.count; ++i)
    {
        sum += shape.weights[i] * s[(root + shape.intervals[i]) % 12];
        weights += shape.weights[i] * shape.weights[i];
    }
    return sum / (std::sqrt(weights) * norm) + shape.bias;
}

float norm12(const float* s) noexcept
{
    float sum = 0.0f;
    for (int k = 0; k < 12; ++k)
        sum += s[k] * s[k];
    return std::sqrt(sum);
}
} // namespace

const HarmonicTemplate& harmonicTemplate()
{
    static const HarmonicTemplate m = []
    {
        HarmonicTemplate t{};
        auto h = [](double n) { return (float) std::pow(n, -0.7); };
        for (int c = 0; c < 12; ++c)
        {
            // Harmonics 1, 2, 4 and 8 are octaves and stay on the note's own class; 3 and 6 fall 7
            // semitones above it, 5 falls 4 above and 7 falls 10 above.
            t[(size_t) c][(size_t) c] = 1.0f + h(2) + h(4) + h(8);
            t[(size_t) ((c + 7) % 12)][(size_t) c] = h(3) + h(6);
            t[(size_t) ((c + 4) % 12)][(size_t) c] = h(5);
            t[(size_t) ((c + 10) % 12)][(size_t) c] = h(7);
        }
        return t;
    }();
    return m;
}

std::array<float, 12> pitchClassSalience(const float* c)
{
    const auto& M = harmonicTemplate();
    float a[12], b[12], mtm[12][12];
    for (int i = 0; i < 12; ++i)
    {
        // The fit below only multiplies, so an entry that started at 0 could never grow; hence the
        // floor.
        a[i] = std::max(1.0e-4f, c[i]);
        b[i] = 0.0f;
        for (int r = 0; r < 12; ++r)
            b[i] += M[(size_t) r][(size_t) i] * c[r];
        for (int j = 0; j < 12; ++j)
        {
            mtm[i][j] = 0.0f;
            for (int r = 0; r < 12; ++r)
                mtm[i][j] += M[(size_t) r][(size_t) i] * M[(size_t) r][(size_t) j];
        }
    }
    for (int iteration = 0; iteration < 80; ++iteration)
    {
        float next[12];
        for (int i = 0; i < 12; ++i)
        {
            float denominator = 0.0f;
            for (int j = 0; j < 12; ++j)
                denominator += mtm[i][j] * a[j];
            // The factor nears 1 as the fit settles, and a non-negative chroma keeps the entries
            // non-negative. Results go to next because the whole step must use the old a.
            next[i] = a[i] * b[i] / (denominator + 1.0e-6f);
        }
        std::copy(next, next + 12, a);
    }
    std::array<float, 12> out{};
    float sum = 0.0f;
    for (float v : a)
        sum += v;
    if (sum > 1.0e-9f)
        for (int i = 0; i < 12; ++i)
            out[(size_t) i] = a[i] / sum;
    return out;
}

ChordMatch matchChord(const float* s) noexcept
{
    const float n = norm12(s);
    if (n < 1.0e-9f)
        return {};
    ChordMatch best{-1, 0, -1.0f};
    for (int t = 0; t < 7; ++t)
        for (int r = 0; r < 12; ++r)
        {
            const float score = chordScore(s, n, r, t);
            // Strictly greater, so a tie stays with the earlier type, then the lower root.
            if (score > best.score)
                best = {r, t, score};
        }
    return best;
}

std::array<bool, 12> chordNoteMask(int root, int type) noexcept
{
    std::array<bool, 12> mask{};
    if (root < 0)
        return mask;
    const auto& shape = shapes[std::clamp(type, 0, 6)];
    for (int i = 0; i < shape.count; ++i)
        mask[(size_t) ((root + shape.intervals[i]) % 12)] = true;
    return mask;
}

float ChordFollower::currentScore() const noexcept
{
    const float n = norm12(salience);
    return n < 1.0e-9f || root < 0 ? 0.0f : chordScore(salience, n, root, std::clamp(type, 0, 6));
}

bool ChordFollower::update(const float* chroma, bool silent, int holdUpdates, float smoothing)
{
    if (silent)
    {
        // The 13th silent update in a row drops the chord. The salience is kept, so smoothing
        // resumes from it when sound returns.
        if (++silentCount > 12 && root >= 0)
        {
            root = -1;
            type = 0;
            score = 0.0f;
            return true;
        }
        return false;
    }
    silentCount = 0;
    const auto s = pitchClassSalience(chroma);
    for (int k = 0; k < 12; ++k)
        salience[k] += (s[(size_t) k] - salience[k]) * smoothing;

    const auto best = matchChord(salience);
    if (best.score < 0.7f)
        return false;
    if (root < 0)
    {
        root = best.root;
        type = best.type;
        score = best.score;
        pendingCount = 0;
        return true;
    }
    if (best.root == root && best.type == type)
    {
        score = best.score;
        pendingCount = 0;
        return false;
    }
    // A lead below the margin also clears the count, so a challenger has to earn its updates
    // again.
    if (best.score < currentScore() + 0.015f)
    {
        pendingCount = 0;
        return false;
    }
    if (best.root == pendingRoot && best.type == pendingType)
    {
        ++pendingCount;
    }
    else
    {
        pendingRoot = best.root;
        pendingType = best.type;
        pendingScore = best.score;
        pendingCount = 1;
    }
    // With holdUpdates at 3, the challenger's first win counts 1 and its third makes the change;
    // at 1 it changes at once.
    if (pendingCount >= holdUpdates)
    {
        root = best.root;
        type = best.type;
        score = best.score;
        pendingCount = 0;
        return true;
    }
    return false;
}
