/*
 * Shifts pitch by reading a ring of recent audio through overlapping grains that step through it
 * faster or slower than it was written. process() stores a sample, starts a grain every half
 * window and sums the active ones; startGrain() asks alignmentOffset() where the new grain best
 * continues the previous one. Wet and dry share the delay from grainDelay(), which leaves room for
 * the search and for the fastest read. prepare() allocates the buffers and must run before audio
 * is processed.
 */
#include "effects/time-pitch-colour/TransposerEffect.h"

#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
// The delay and the candidate buffer are sized for these extremes, not for the current ratio, so
// the latency does not move with the pitch.
constexpr double highestRatio = 2.07493; // 12.64 semitones up
constexpr double lowestRatio = 0.48569;  // 12.50 semitones down
} // namespace

TransposerEffect::TransposerEffect()
{
    SincKernelTable::get();
    // Gives latencySamples() its rate-dependent figures before the engine's own prepare(). That
    // later call finds the emptied rings at a different size and allocates them again.
    prepare(48000.0, 0);
    // Until the engine prepares it, the effect leaves the audio alone.
    ringLeft.clear();
    ringRight.clear();
    ringMono.clear();
}

void TransposerEffect::prepare(double sampleRate, int)
{
    rate = sampleRate;
    // At 48 kHz the stride is 2 and the reference has 480 points over 960 samples; at 96 kHz the
    // stride is 4 over 1920 samples, so the number of points to compare stays the same.
    decimationFactor = std::max(1, (int) std::lround(rate / 48000.0));
    stride = 2 * decimationFactor;
    longestSearch = std::max(16, (int) std::lround(rate * 0.02));
    shortestSearch = std::min(std::max(16, (int) std::lround(rate * 0.01)), longestSearch);
    referenceSpan = std::max((int) std::lround(rate * 0.02), 8 * stride);
    referencePoints = referenceSpan / stride;

    int length = 1;
    // A power of two lets `& mask` wrap an index, negative ones included. At 48 kHz, 0.4 s is
    // 19200 samples and the ring holds 32768.
    while (length < rate * 0.4)
        length *= 2;
    if ((int) ringLeft.size() != length)
    {
        ringLeft.assign((size_t) length, 0.0f);
        ringRight.assign((size_t) length, 0.0f);
        ringMono.assign((size_t) length, 0.0f);
    }
    mask = length - 1;

    const auto P = (size_t) referencePoints;
    pointOffsets.resize(P);
    uint32_t state = 12345u;
    for (size_t i = 0; i < P; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // One pseudo-random point in each stride, the same on each run. The offsets keep rising,
        // so the last is the furthest, which alignmentOffset() relies on for its copy length.
        pointOffsets[i] = (int) ((state >> 16) % (uint32_t) stride) + (int) i * stride;
    }
    reference.assign(P + 8, 0.0f);
    candidatePositions.assign(P + 8, 0.0);
    candidateWhole.assign(P, 0);
    candidateFraction.assign(P + 8, 0.0f);
    coarseScores.assign((size_t) (longestSearch / (2 * stride)) * 2 + 8, 0.0);
    candidates.assign((size_t) std::ceil(referenceSpan * highestRatio) + 2 * (size_t) longestSearch + 32,
                      0.0f);

    for (int i = 0; i <= 2048; ++i)
    {
        const double s = std::sin(i * 3.141592653589793 / 2048.0);
        // Two squared sines half a length apart sum to 1, so evenly overlapped grains keep a
        // steady level.
        windowTable[i] = (float) (s * s);
    }
    reset();
}

void TransposerEffect::reset()
{
    std::fill(ringLeft.begin(), ringLeft.end(), 0.0f);
    std::fill(ringRight.begin(), ringRight.end(), 0.0f);
    std::fill(ringMono.begin(), ringMono.end(), 0.0f);
    counter = 0;
    for (auto& g : grains)
    {
        g.active = false;
        g.filter = -1;
    }
    for (auto& f : filters)
        f.clear();
    hopCounter = 0;
    grainLength = 0;
    // Negative means unset: process() then takes the target delay at once instead of gliding to
    // it.
    dryDelay = -1.0;
    lastGrain = 0;
}

int TransposerEffect::grainLengthFor(float windowMs) const noexcept
{
    const int half = (int) std::lround(std::clamp(windowMs, 20.0f, 100.0f) * 0.001 * rate * 0.5);
    // Doubling the half keeps the length even, so a hop of half a grain is exact: 50 ms at 48 kHz
    // gives 2400.
    return 2 * half <= 256 ? 256 : 2 * half;
}

double TransposerEffect::grainDelay(int z) const noexcept
{
    // Must match the search width in startGrain(), or the search could read samples not yet
    // written.
    const int s = std::clamp((int) std::lround(0.75 * z), shortestSearch, longestSearch);
    auto F = [&](double x)
    {
        // First limit: at a grain's start, the search looks ahead by the reference span times the
        // ratio.
        const double A = std::max(0.0, (1.0 - x) * z / 2.0) + referenceSpan * x + 1.0;
        // Second limit: by its last sample a fast grain has gained (z / 2 - 1) * (x - 1) on the
        // input, and its filter needs a margin beyond that. At 48 kHz with z = 2400 the first
        // limit wins, and the delay is about 2955 samples.
        const double B =
            std::max(0.0, (z / 2.0 - 1.0) * (x - 1.0)) + std::ceil(std::max(x, 1.0) * 12.0) + 2.0;
        return s + 2 + std::max(A, B);
    };
    return std::max(F(highestRatio), F(lowestRatio));
}

int TransposerEffect::latencySamples() const
{
    return (int) std::ceil(grainDelay(grainLengthFor(getParam(window))));
}

float TransposerEffect::monoAt(double position) const noexcept
{
    const double f = std::floor(position);
    const auto i = (int64_t) f;
    const float a = ringMono[(size_t) (i & mask)], b = ringMono[(size_t) ((i + 1) & mask)];
    return a + (b - a) * (float) (position - f);
}

int TransposerEffect::filterFor(double ratio) noexcept
{
    // Grains at the same ratio share a filter; a new ratio looks for one that no active grain
    // refers to, so that sounding grains keep theirs.
    for (int i = 0; i < (int) filters.size(); ++i)
        if (filters[(size_t) i].ratio == ratio)
            return i;
    for (int i = 0; i < (int) filters.size(); ++i)
    {
        bool used = false;
        for (const auto& g : grains)
            used = used || (g.active && g.filter == i);
        if (!used)
        {
            filters[(size_t) i].build(ratio);
            return i;
        }
    }
    filters[0].build(ratio);
    return 0;
}

// Correlates the reference with the candidate and divides by the candidate's level, so a loud
// passage does not win by loudness. The reference's level is left to the caller, since it does not
// depend on the offset. The 1e-9 prevents a division by zero on silence.
double TransposerEffect::score(double offset, int s, bool everyPoint) const noexcept
{
    const int step = everyPoint ? 1 : 2;
    if (!everyPoint)
    {
        // The coarse pass: whole offsets, single precision.
        const int o = (int) offset;
        float num = 0.0f, energy = 0.0f;
        for (int j = 0; j < referencePoints; j += step)
        {
            const int at = s + 2 + o + candidateWhole[(size_t) j];
            const float c =
                candidates[(size_t) at] +
                (candidates[(size_t) at + 1] - candidates[(size_t) at]) * candidateFraction[(size_t) j];
            num += reference[(size_t) j] * c;
            energy += c * c;
        }
        return num / std::sqrt(1.0e-9 + energy);
    }
    double num = 0.0, energy = 0.0;
    for (int j = 0; j < referencePoints; ++j)
    {
        const double pos = s + 2 + offset + candidatePositions[(size_t) j];
        const double f = std::floor(pos);
        const auto at = (size_t) f;
        const double c = candidates[at] + (candidates[at + 1] - candidates[at]) * (pos - f);
        num += reference[(size_t) j] * c;
        energy += c * c;
    }
    return num / std::sqrt(1.0e-9 + energy);
}

// Finds the shift within -s..s at which the new grain best matches what the previous grain `c` is
// about to play: first on a coarse grid, then by whole samples, then by fractions. `quality`
// receives the correlation there, 0..1, which later shapes the crossfade.
double TransposerEffect::alignmentOffset(const Grain& c, double p0, double ratio, int s,
                                         float& quality) noexcept
{
    const int P = referencePoints;
    referenceEnergy = 1.0e-9;
    for (int j = 0; j < P; ++j)
    {
        const float r = monoAt((pointOffsets[(size_t) j] + c.age) * c.ratio + c.start);
        reference[(size_t) j] = r;
        referenceEnergy += (double) r * r;
    }
    for (int j = 0; j < P; ++j)
    {
        const double pos = pointOffsets[(size_t) j] * ratio;
        candidatePositions[(size_t) j] = pos;
        candidateWhole[(size_t) j] = (int) std::floor(pos);
        candidateFraction[(size_t) j] = (float) (pos - std::floor(pos));
    }
    // The copy starts s + 2 samples before p0, so index s + 2 stands for offset 0 and the furthest
    // shift back still lands at index 2.
    const auto first = (int64_t) p0 - s - 2;
    const int count = std::min((int) candidates.size(), candidateWhole[(size_t) P - 1] + 2 * s + 6);
    for (int i = 0; i < count; ++i)
        candidates[(size_t) i] = ringMono[(size_t) ((first + i) & mask)];

    // Coarse pass on a grid of 2g, every second point; scanned from 0 outward, negative first.
    const int grid = 2 * stride;
    const int K = s / grid;
    auto coarse = [&](int k) -> double& { return coarseScores[(size_t) (k + K)]; };
    for (int k = -K; k <= K; ++k)
        coarse(k) = score(k * grid, s, false);
    auto outward = [K](auto&& visit)
    {
        visit(0);
        for (int distance = 1; distance <= K; ++distance)
        {
            visit(-distance);
            visit(distance);
        }
    };
    int bestK = 0;
    double globalMax = coarse(0);
    outward(
        [&](int k)
        {
            if (coarse(k) > globalMax + 1.0e-9)
            {
                globalMax = coarse(k);
                bestK = k;
            }
        });
    // The smallest shift that is nearly as good as the best.
    bool found = false;
    outward(
        [&](int k)
        {
            if (found)
                return;
            // The first local peak met within 0.03 of the best wins: with a best of 6.00, a peak
            // of 5.98 nearer to 0 is taken. A missing neighbour at either end counts as lower.
            const double left = k > -K ? coarse(k - 1) : -1.0e9, right = k < K ? coarse(k + 1) : -1.0e9;
            if (coarse(k) >= left && coarse(k) >= right && coarse(k) >= globalMax - 0.03)
            {
                bestK = k;
                found = true;
            }
        });

    double best = bestK * grid;
    // Scored again with every point, since the coarse figure used half of them and cannot be
    // compared with the finer ones below.
    double bestScore = score(best, s, true);
    auto tryOffset = [&](double o)
    {
        if (std::abs(o) > s)
            return;
        const double sc = score(o, s, true);
        if (sc > bestScore + 1.0e-9)
        {
            bestScore = sc;
            best = o;
        }
    };
    const double centre = best;
    // Tries the whole offsets around the grid point, 3 on either side at 48 kHz; the loop after it
    // refines with steps halving from 1 to 1/32 sample.
    for (int u = -(grid - 1); u <= grid - 1; ++u)
        if (u != 0)
            tryOffset(centre + u);
    for (double delta = 1.0; delta > 0.03; delta *= 0.5)
    {
        const double around = best;
        tryOffset(around - delta);
        tryOffset(around + delta);
    }

    double q = bestScore / std::sqrt(referenceEnergy);
    // Below 0.5 the match is too weak to justify a shift, so the grain stays in place and reports
    // the correlation found there.
    if (q < 0.5)
    {
        best = 0.0;
        q = score(0.0, s, true) / std::sqrt(referenceEnergy);
    }
    quality = (float) std::clamp(q, 0.0, 1.0);
    return best;
}

void TransposerEffect::startGrain(int64_t t, double ratio, int z, double delay) noexcept
{
    int slot = -1;
    for (int i = 0; i < 4 && slot < 0; ++i)
        if (!grains[(size_t) i].active)
            slot = i;
    if (slot < 0)
    {
        // With all four slots sounding, the grain of greatest age gives up its place.
        slot = 0;
        for (int i = 1; i < 4; ++i)
            if (grains[(size_t) i].age > grains[(size_t) slot].age)
                slot = i;
    }

    // Puts the grain's middle `delay` behind the input whatever the ratio: at ratio 2 and z = 2400
    // it starts 1200 samples further back and has caught up after 1200 outputs. Flooring makes an
    // unshifted start fall on a whole sample.
    const double p0 = std::floor((double) t - delay + z * (1.0 - ratio) * 0.5);
    double offset = 0.0;
    auto& c = grains[(size_t) lastGrain];
    // With both grains at ratio 1 the search is skipped, which leaves the offset at 0 and lets the
    // new grain copy the ring without a filter.
    if (c.active && c.age > 2 && (ratio != 1.0 || c.ratio != 1.0))
    {
        const int s = std::clamp((int) std::lround(0.75 * z), shortestSearch, longestSearch);
        float quality = 1.0f;
        offset = alignmentOffset(c, p0, ratio, s, quality);
        c.correlation = quality;
    }
    else if (c.active)
    {
        c.correlation = 1.0f;
    }

    auto& g = grains[(size_t) slot];
    g.active = false; // while its filter slot is chosen, the replaced grain no longer holds one
    g.start = p0 + offset;
    g.ratio = ratio;
    g.age = 0;
    g.length = z;
    g.correlation = 1.0f;
    g.direct = ratio == 1.0 && offset == 0.0;
    g.filter = g.direct ? -1 : filterFor(ratio);
    g.active = true;
    lastGrain = slot;
}

void TransposerEffect::process(float* left, float* right, int numSamples)
{
    if (ringLeft.empty())
        return;
    const double ratio = std::exp2(((double) getParam(transpose) + (double) getParam(fine) / 100.0) / 12.0);
    const int z = grainLengthFor(getParam(window));
    const float wetMix = std::clamp(getParam(mix) / 100.0f, 0.0f, 1.0f);
    const double delay = grainDelay(z);
    // A new window length applies from the next grain on; grains already sounding keep their own.
    if (z != grainLength)
    {
        grainLength = z;
        hop = z / 2;
    }
    if (dryDelay < 0.0)
        dryDelay = delay;

    const float* L = ringLeft.data();
    const float* R = ringRight.data();
    for (int i = 0; i < numSamples; ++i)
    {
        // A non-finite sample enters as silence: kept in the rings it would sound for a whole grain
        // delay and poison every effect after this one.
        const float l = finiteOrSilence(left[i]), r = finiteOrSilence(right[i]);
        const auto w = (size_t) (counter & mask);
        ringLeft[w] = l;
        ringRight[w] = r;
        ringMono[w] = (l + r) * 0.5f;

        if (hopCounter == 0)
            startGrain(counter, ratio, z, delay);

        float wetL = 0.0f, wetR = 0.0f, windowSum = 0.0f;
        for (auto& g : grains)
        {
            if (!g.active)
                continue;
            const float f = (float) g.age * 2048.0f / (float) g.length;
            const int k = std::min((int) f, 2047);
            const float wv = windowTable[k] + (windowTable[k + 1] - windowTable[k]) * (f - (float) k);
            float gain = wv;
            if (2 * g.age >= g.length)
            {
                // In its second half a grain fades against the next one, whose rising gain is c.
                // This solves gain^2 + 2 * q * gain * c + c^2 = 1, which holds the power steady: q
                // = 1 gives a linear fade, q = 0 gives 0.866 against 0.5 midway.
                const float c = 1.0f - wv, q = g.correlation;
                gain = std::sqrt(std::max(0.0f, 1.0f - (1.0f - q * q) * c * c)) - q * c;
            }
            const double x = g.start + g.age * g.ratio;
            float sl, sr;
            if (g.direct)
            {
                const auto at = (size_t) ((int64_t) std::floor(x) & mask);
                sl = L[at];
                sr = R[at];
            }
            else
            {
                filters[(size_t) g.filter].readStereo(L, R, mask, x, sl, sr);
            }
            wetL += sl * gain;
            wetR += sr * gain;
            windowSum += wv;
            if (++g.age >= g.length)
                g.active = false;
        }

        // Moves by at most 0.03 samples per sample, so a new window length bends the dry pitch
        // slightly instead of making it jump; a change of 480 samples takes 16000.
        dryDelay += std::clamp(delay - dryDelay, -0.03, 0.03);
        const double pos = (double) counter - dryDelay;
        const double fl = std::floor(pos);
        const auto base = (int64_t) fl;
        const float t = (float) (pos - fl);
        auto catmullRom = [&](const float* ring)
        {
            const float ym = ring[(size_t) ((base - 1) & mask)], y0 = ring[(size_t) (base & mask)],
                        y1 = ring[(size_t) ((base + 1) & mask)], y2 = ring[(size_t) ((base + 2) & mask)];
            return y0 + t * ((y1 - ym) * 0.5f + t * (ym - 2.5f * y0 + 2.0f * y1 - y2 * 0.5f +
                                                     t * (1.5f * (y0 - y1) + (y2 - ym) * 0.5f)));
        };
        const float dryL = catmullRom(L), dryR = catmullRom(R);
        // After the window is shortened, a long grain can overlap several short ones and the
        // windows sum to more than 1. Lower sums are left alone, so the first grain after a reset
        // fades in.
        if (windowSum > 1.0f)
        {
            wetL /= windowSum;
            wetR /= windowSum;
        }
        left[i] = dryL * (1.0f - wetMix) + wetL * wetMix;
        right[i] = dryR * (1.0f - wetMix) + wetR * wetMix;

        // A shorter window can put hop below the count already reached, so equality alone would
        // miss it.
        if (++hopCounter >= hop)
            hopCounter = 0;
        ++counter;
    }
}

std::unique_ptr<InsertEffect> makeTransposerEffect()
{
    return makeEffect<TransposerEffect>();
}
