#include "effects/framework/ReverbCore.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr float lineMs[ReverbCore::numLines] = {23.3f, 29.9f, 37.1f, 41.7f, 48.9f, 54.7f, 61.3f, 67.9f};
constexpr float lfoHz[ReverbCore::numLines] = {0.080f, 0.137f, 0.194f, 0.251f,
                                               0.308f, 0.365f, 0.422f, 0.479f};
constexpr double diffuserMs[ReverbCore::numDiffusers] = {4.9, 7.1, 10.3, 13.7};
constexpr double rightDiffuserScale = 1.09;
constexpr float earlyMsLeft[5] = {7.1f, 13.3f, 21.7f, 31.9f, 43.1f};
constexpr float earlyMsRight[5] = {9.7f, 16.9f, 25.3f, 36.7f, 47.9f};
constexpr float earlyWeight[5] = {0.8f, 0.6f, 0.5f, 0.35f, 0.25f};
/** The loop is set for a little longer than "Decay": the diffusers, the interpolated reads and the output
    filters take energy out of the tail on top of the loop gain, so that the measured fall of 60 dB of the
    whole tail takes what "Decay" says. */
constexpr double decayStretch = 1.12;
/** Input shares of the lines: which diffused side feeds each, and with which sign. */
alignas(16) constexpr float shareLeft[ReverbCore::numLines] = {0.5f, 0.0f, -0.5f, 0.0f,
                                                               0.5f, 0.0f, -0.5f, 0.0f};
alignas(16) constexpr float shareRight[ReverbCore::numLines] = {0.0f, 0.5f,  0.0f, -0.5f,
                                                                0.0f, -0.5f, 0.0f, 0.5f};

struct ModeConstants
{
    float lengthScale, earlyLevel, diffuserOffset;
};

ModeConstants modeConstants(int mode) noexcept
{
    if (mode == 0)
        return {0.8f, 0.55f, 0.0f};
    if (mode == 1)
        return {1.5f, 0.3f, 0.0f};
    return {0.6f, 0.0f, 0.05f};
}

int powerOfTwoAtLeast(int n) noexcept
{
    int size = 64;
    while (size < n)
        size *= 2;
    return size;
}

/** The smallest whole number of samples not below a delay of 0 or more, without a library call. */
template <typename T> inline int wholeSamplesAbove(T delay) noexcept
{
    const int whole = (int) delay;
    return (T) whole < delay ? whole + 1 : whole;
}

/** One frame of a glide: a share of the rest, but at least `least`, so that it lands on the target instead
    of stalling where the share of the rest falls below the float resolution of a long delay. */
inline float glide(float current, float target, float share, float least) noexcept
{
    const float rest = target - current;
    if (std::abs(rest) <= least)
        return target;
    const float step = rest * share;
    return current + (std::abs(step) >= least ? step : (rest > 0.0f ? least : -least));
}
/** The smallest glide steps per frame: 0.004 samples of delay (above half the float step of any delay
    these rings hold) or a ten-millionth of gain. */
constexpr float leastDelayStep = 0.004f, leastGainStep = 1.0e-7f;

} // namespace

ReverbCore::ReverbCore()
    : preDelayLeft(64 + preDelayCopy, 0.0f), preDelayRight(64 + preDelayCopy, 0.0f),
      lineRings((64 + ringCopy) * numLines, 0.0f)
{
}

ReverbCore::~ReverbCore() = default;

void ReverbCore::prepare(double rate)
{
    sampleRate = rate;
    for (int i = 0; i < numLines; ++i)
        lines.lfoStep[i] = (float) (lfoHz[i] / rate);
    settingsValid = false;

    // 200 ms of pre-delay together with the latest early-reflection tap.
    const int preDelaySize = powerOfTwoAtLeast((int) std::ceil(0.26 * rate) + 8);
    preDelayLeft.assign((size_t) (preDelaySize + preDelayCopy), 0.0f);
    preDelayRight.assign((size_t) (preDelaySize + preDelayCopy), 0.0f);
    preDelayMask = preDelaySize - 1;

    // The longest line at size 1 in Hall mode with full modulation on top.
    lineSize = powerOfTwoAtLeast((int) std::ceil(0.17 * rate) + 16);
    lineMask = lineSize - 1;
    lineRings.assign((size_t) (lineStride() * numLines), 0.0f);

    for (int chain = 0; chain < 2; ++chain)
        for (int d = 0; d < numDiffusers; ++d)
        {
            const double ms = diffuserMs[d] * (chain == 0 ? 1.0 : rightDiffuserScale);
            auto& diffuser = diffusers[chain][d];
            diffuser.length = std::max(8, (int) std::lround(ms * 0.001 * rate));
            diffuser.buffer.assign((size_t) diffuser.length, 0.0f);
            diffuser.position = 0;
        }

    reset();
    snapPending = true;
}

void ReverbCore::reset() noexcept
{
    std::fill(preDelayLeft.begin(), preDelayLeft.end(), 0.0f);
    std::fill(preDelayRight.begin(), preDelayRight.end(), 0.0f);
    std::fill(lineRings.begin(), lineRings.end(), 0.0f);
    for (auto& chain : diffusers)
        for (auto& d : chain)
        {
            std::fill(d.buffer.begin(), d.buffer.end(), 0.0f);
            d.position = 0;
        }
    preDelayWrite = lineWrite = 0;
    for (int i = 0; i < numLines; ++i)
    {
        lines.dampState[i] = 0.0;
        // Phases spread round the cycle so the lines never swing together.
        lines.lfoPhase[i] = (float) i / (float) numLines;
    }
    highState[0] = highState[1] = lowState[0] = lowState[1] = 0.0f;
    snapPending = true;
}

void ReverbCore::setParameters(const Settings& s) noexcept
{
    if (!snapPending && settingsValid && s == applied)
    {
        if (settled)
            return;
        bool within = std::abs(preDelayTarget - preDelayCurrent) <= 0.01f;
        for (int i = 0; i < numLines; ++i)
            within = within && std::abs(lines.delayTarget[i] - lines.delayCurrent[i]) <= 0.01f &&
                     std::abs(lines.gainTarget[i] - lines.gainCurrent[i]) <= 0.00001f;
        if (within)
        {
            preDelayCurrent = preDelayTarget;
            snapLines();
            settled = true;
        }
        return;
    }

    applied = s;
    settingsValid = true;
    settled = false;
    computeTargets();

    if (snapPending)
    {
        preDelayCurrent = preDelayTarget;
        snapLines();
        snapPending = false;
    }
}

void ReverbCore::snapLines() noexcept
{
    std::copy(lines.delayTarget, lines.delayTarget + numLines, lines.delayCurrent);
    std::copy(lines.gainTarget, lines.gainTarget + numLines, lines.gainCurrent);
    placeTaps();
}

void ReverbCore::Tap::place(double delay) noexcept
{
    whole = wholeSamplesAbove(delay);
    fraction = (float) ((double) whole - delay);
}

void ReverbCore::placeTaps() noexcept
{
    // In double: a tap's time and the pre-delay add up without losing the tap's fraction, so a whole
    // pre-delay shifts the reflections by exactly its samples.
    const double msToSamples = sampleRate / 1000.0;
    taps[0].place(preDelayCurrent);
    for (int k = 0; k < 5; ++k)
    {
        taps[1 + k].place(msToSamples * earlyMsLeft[k] + preDelayCurrent);
        taps[6 + k].place(msToSamples * earlyMsRight[k] + preDelayCurrent);
    }
}

void ReverbCore::computeTargets() noexcept
{
    const double rate = sampleRate;
    const auto mode = modeConstants(applied.mode);
    const double g = (double) applied.size + 0.5;
    const double t = (double) std::max(applied.decaySeconds, 0.1f) * decayStretch;
    for (int i = 0; i < numLines; ++i)
    {
        const double seconds = mode.lengthScale * lineMs[i] * g * 0.001;
        lines.delayTarget[i] = (float) (rate * seconds);
        lines.gainTarget[i] = (float) std::pow(10.0, -3.0 * seconds / t);
    }

    const double damping = std::clamp((double) applied.damping, 0.0, 1.0);
    const double fc = std::min(0.45 * rate, 20000.0 * std::pow(0.06, damping));
    dampCoeff = 1.0 - std::exp(-twoPi * fc / rate);

    diffusionGain = std::clamp(applied.diffusion, 0.0f, 1.0f) * 0.4f + 0.35f + mode.diffuserOffset;
    earlyLevel = mode.earlyLevel;

    modulationAmount = std::clamp(applied.modulation, 0.0f, 1.0f) * 0.0012f * (float) rate;
    for (int i = 0; i < numLines; ++i)
        lines.modDepth[i] = (i % 2 == 1) ? modulationAmount : 0.6f * modulationAmount;

    // In double, so that a pre-delay of whole samples lands on them exactly.
    preDelayTarget = (float) ((double) std::clamp(applied.preDelayMs, 0.0f, 200.0f) * 0.001 * rate);
    width = std::clamp(applied.width, 0.0f, 1.0f);

    const float lowCut = std::clamp(applied.lowCutHz, 20.0f, 1000.0f);
    const float highCut = std::min(std::clamp(applied.highCutHz, 1000.0f, 20000.0f), (float) (0.45 * rate));
    const float twoPiOverRate = (float) (twoPi / rate);
    lowCutCoeff = 1.0f - std::exp(-twoPiOverRate * lowCut);
    highCutCoeff = 1.0f - std::exp(-twoPiOverRate * highCut);
}

void ReverbCore::processSample(float inL, float inR, float& outL, float& outR) noexcept
{
    processBlock(&inL, &inR, &outL, &outR, 1);
}

void ReverbCore::sweepLines(float* delay) noexcept
{
    // A parabolic sine of each phase, refined: cheap and smooth enough for a slow sweep.
    auto& L = lines;
#if defined(__SSE2__)
    const __m128 one = _mm_set1_ps(1.0f), two = _mm_set1_ps(2.0f), half = _mm_set1_ps(0.5f);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    for (int g = 0; g < numLines; g += 4)
    {
        __m128 phase = _mm_add_ps(_mm_load_ps(L.lfoPhase + g), _mm_load_ps(L.lfoStep + g));
        phase = _mm_sub_ps(phase, _mm_and_ps(_mm_cmpge_ps(phase, one), one));
        _mm_store_ps(L.lfoPhase + g, phase);
        const __m128 twice = _mm_mul_ps(two, phase);
        const __m128 s = _mm_sub_ps(twice, _mm_and_ps(_mm_cmpge_ps(phase, half), two));
        const __m128 y =
            _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(4.0f), s), _mm_sub_ps(one, _mm_andnot_ps(signBit, s)));
        const __m128 lfo = _mm_add_ps(
            y, _mm_mul_ps(_mm_set1_ps(0.225f), _mm_sub_ps(_mm_mul_ps(_mm_andnot_ps(signBit, y), y), y)));
        const __m128 d =
            _mm_add_ps(_mm_mul_ps(_mm_load_ps(L.modDepth + g), lfo), _mm_load_ps(L.delayCurrent + g));
        _mm_store_ps(delay + g, _mm_max_ps(_mm_set1_ps(4.0f), d));
    }
#else
    for (int i = 0; i < numLines; ++i)
    {
        float phase = L.lfoPhase[i] + L.lfoStep[i];
        phase = phase >= 1.0f ? phase - 1.0f : phase;
        L.lfoPhase[i] = phase;
        const float s = phase < 0.5f ? 2.0f * phase : 2.0f * phase - 2.0f;
        const float y = 4.0f * s * (1.0f - std::abs(s));
        const float lfo = y + 0.225f * (std::abs(y) * y - y);
        delay[i] = std::max(4.0f, L.modDepth[i] * lfo + L.delayCurrent[i]);
    }
#endif
}

void ReverbCore::readLines(const float* delay, float* o) const noexcept
{
    // Each line's four samples lie side by side (the rings carry a copy of their first three samples
    // past the end), so four lines are read as four rows and turned into columns.
    const float* rings = lineRings.data();
    const int stride = lineStride();
    alignas(16) int base[numLines];
    alignas(16) float t[numLines];
#if defined(__SSE2__)
    // Delays are at least 4, so truncation and one step up give the whole samples above.
    const __m128i mask = _mm_set1_epi32(lineMask), before = _mm_set1_epi32(lineWrite - 1);
    for (int g = 0; g < numLines; g += 4)
    {
        const __m128 d = _mm_load_ps(delay + g);
        __m128i whole = _mm_cvttps_epi32(d);
        const __m128 truncated = _mm_cvtepi32_ps(whole);
        whole = _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmplt_ps(truncated, d)));
        _mm_store_si128(reinterpret_cast<__m128i*>(base + g),
                        _mm_and_si128(_mm_sub_epi32(before, whole), mask));
        _mm_store_ps(t + g, _mm_sub_ps(_mm_cvtepi32_ps(whole), d));
    }
    for (int g = 0; g < numLines; g += 4)
    {
        __m128 xm1 = _mm_loadu_ps(rings + (size_t) (g * stride + base[g]));
        __m128 x0 = _mm_loadu_ps(rings + (size_t) ((g + 1) * stride + base[g + 1]));
        __m128 x1 = _mm_loadu_ps(rings + (size_t) ((g + 2) * stride + base[g + 2]));
        __m128 x2 = _mm_loadu_ps(rings + (size_t) ((g + 3) * stride + base[g + 3]));
        _MM_TRANSPOSE4_PS(xm1, x0, x1, x2);
        const __m128 tt = _mm_load_ps(t + g);
        const __m128 half = _mm_set1_ps(0.5f);
        const __m128 c1 = _mm_mul_ps(half, _mm_sub_ps(x1, xm1));
        const __m128 c2 = _mm_sub_ps(
            _mm_add_ps(_mm_sub_ps(xm1, _mm_mul_ps(_mm_set1_ps(2.5f), x0)), _mm_mul_ps(_mm_set1_ps(2.0f), x1)),
            _mm_mul_ps(half, x2));
        const __m128 c3 = _mm_add_ps(_mm_mul_ps(half, _mm_sub_ps(x2, xm1)),
                                     _mm_mul_ps(_mm_set1_ps(1.5f), _mm_sub_ps(x0, x1)));
        const __m128 r = _mm_add_ps(
            _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(c3, tt), c2), tt), c1), tt), x0);
        _mm_storeu_ps(o + g, r);
    }
#else
    for (int i = 0; i < numLines; ++i)
    {
        const int whole = wholeSamplesAbove(delay[i]);
        base[i] = (lineWrite - whole - 1) & lineMask;
        t[i] = (float) whole - delay[i];
    }
    for (int i = 0; i < numLines; ++i)
    {
        const float* x = rings + (size_t) (i * stride + base[i]);
        const float c1 = 0.5f * (x[2] - x[0]);
        const float c2 = x[0] - 2.5f * x[1] + 2.0f * x[2] - 0.5f * x[3];
        const float c3 = 0.5f * (x[3] - x[0]) + 1.5f * (x[1] - x[2]);
        o[i] = ((c3 * t[i] + c2) * t[i] + c1) * t[i] + x[1];
    }
#endif
}

void ReverbCore::feedLines(const float* o, float aL, float aR, double damp, float* v) noexcept
{
    auto& L = lines;
#if defined(__SSE2__)
    const __m128d c = _mm_set1_pd(damp);
    __m128 f[2];
    for (int g = 0; g < 2; ++g)
    {
        const __m128 x = _mm_load_ps(o + 4 * g);
        double* state = L.dampState + 4 * g;
        __m128d low = _mm_load_pd(state), high = _mm_load_pd(state + 2);
        low = _mm_add_pd(low, _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(x), low), c));
        high = _mm_add_pd(high, _mm_mul_pd(_mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), high), c));
        _mm_store_pd(state, low);
        _mm_store_pd(state + 2, high);
        f[g] = _mm_mul_ps(_mm_load_ps(L.gainCurrent + 4 * g),
                          _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
    }
    // Summed in pairs rather than in a row of eight additions, each waiting for the last.
    const __m128 four = _mm_add_ps(f[0], f[1]);
    const __m128 two = _mm_add_ps(four, _mm_movehl_ps(four, four));
    const float sum = _mm_cvtss_f32(_mm_add_ss(two, _mm_shuffle_ps(two, two, 1)));
    // Householder feedback: each line gets its own return minus a quarter of all eight.
    const __m128 u = _mm_set1_ps(0.25f * sum), left = _mm_set1_ps(aL), right = _mm_set1_ps(aR);
    for (int g = 0; g < 2; ++g)
        _mm_store_ps(v + 4 * g, _mm_add_ps(_mm_add_ps(_mm_sub_ps(f[g], u),
                                                      _mm_mul_ps(_mm_load_ps(shareLeft + 4 * g), left)),
                                           _mm_mul_ps(_mm_load_ps(shareRight + 4 * g), right)));
#else
    float f[numLines];
    for (int i = 0; i < numLines; ++i)
    {
        L.dampState[i] += ((double) o[i] - L.dampState[i]) * damp;
        f[i] = L.gainCurrent[i] * (float) L.dampState[i];
    }
    const float sum = ((f[0] + f[4]) + (f[2] + f[6])) + ((f[1] + f[5]) + (f[3] + f[7]));
    const float u = 0.25f * sum;
    for (int i = 0; i < numLines; ++i)
        v[i] = f[i] - u + shareLeft[i] * aL + shareRight[i] * aR;
#endif
}

void ReverbCore::writePreDelay(float* ring, const float* in, int at, int n) const noexcept
{
    const int size = preDelayMask + 1;
    const int first = std::min(n, size - at);
    std::copy(in, in + first, ring + at);
    std::copy(in + first, in + n, ring);
    if (at < preDelayCopy || at + n > size)
        std::copy(ring, ring + preDelayCopy, ring + size);
}

namespace
{
/** A tap's reads of n frames from ring index base on, ring[base + n] being the last sample they use:
    each frame as the tap's single read gives it. */
template <typename Use>
inline void tapReads(const float* ring, int base, float fraction, int n, Use&& use) noexcept
{
    const float rest = 1.0f - fraction;
    int f = 0;
#if defined(__SSE2__)
    const __m128 a = _mm_set1_ps(fraction), b = _mm_set1_ps(rest);
    for (; f + 4 <= n; f += 4)
        use(f, _mm_add_ps(_mm_mul_ps(a, _mm_loadu_ps(ring + base + f + 1)),
                          _mm_mul_ps(b, _mm_loadu_ps(ring + base + f))));
#endif
    for (; f < n; ++f)
        use(f, fraction * ring[base + f + 1] + rest * ring[base + f]);
}
} // namespace

void ReverbCore::addTapReads(const Tap& tap, const float* ring, int w, float weight, float* sum,
                             int n) const noexcept
{
#if defined(__SSE2__)
    const __m128 g = _mm_set1_ps(weight);
#endif
    tapReads(ring, (w - tap.whole) & preDelayMask, tap.fraction, n,
             [&](int f, auto x)
             {
                 if constexpr (std::is_same_v<decltype(x), float>)
                     sum[f] += weight * x;
#if defined(__SSE2__)
                 else
                     _mm_storeu_ps(sum + f, _mm_add_ps(_mm_loadu_ps(sum + f), _mm_mul_ps(g, x)));
#endif
             });
}

void ReverbCore::readPreDelay(const float* inL, const float* inR, float* dL, float* dR, float* erL,
                              float* erR, int n) noexcept
{
    float* const ringL = preDelayLeft.data();
    float* const ringR = preDelayRight.data();
    const int size = preDelayMask + 1;
    const bool early = earlyLevel > 0.0f;
    std::fill(erL, erL + n, 0.0f);
    std::fill(erR, erR + n, 0.0f);

    // Frame by frame while the taps glide, or while the pre-delay read takes the frame just written.
    const bool chunkReads = settled && taps[0].whole >= 1;
    if (!settled || !chunkReads)
        for (int f = 0; f < n; ++f)
        {
            if (!settled)
            {
                preDelayCurrent = glide(preDelayCurrent, preDelayTarget, 0.001f, leastDelayStep);
                placeTaps();
            }
            const int w = preDelayWrite;
            ringL[w] = inL[f];
            ringR[w] = inR[f];
            if (w < preDelayCopy)
            {
                ringL[size + w] = inL[f];
                ringR[size + w] = inR[f];
            }
            dL[f] = taps[0].read(ringL, preDelayMask, w);
            dR[f] = taps[0].read(ringR, preDelayMask, w);
            if (early && !settled)
            {
                for (int e = 0; e < 5; ++e)
                {
                    erL[f] += earlyWeight[e] * taps[1 + e].read(ringL, preDelayMask, w);
                    erR[f] += earlyWeight[e] * taps[6 + e].read(ringR, preDelayMask, w);
                }
                erL[f] *= 0.35f;
                erR[f] *= 0.35f;
            }
            preDelayWrite = (w + 1) & preDelayMask;
        }
    if (!settled)
        return;

    // Settled taps read whole chunks: every tap lies at least one frame back (and less than the ring
    // minus a chunk), so writing the chunk first gives each frame the samples its own read found.
    int w = preDelayWrite;
    if (chunkReads)
    {
        writePreDelay(ringL, inL, w, n);
        writePreDelay(ringR, inR, w, n);
        const auto& tap = taps[0];
        const int base = (w - tap.whole) & preDelayMask;
        for (const auto& side : {std::pair{ringL, dL}, std::pair{ringR, dR}})
            tapReads(side.first, base, tap.fraction, n,
                     [out = side.second](int f, auto x)
                     {
                         if constexpr (std::is_same_v<decltype(x), float>)
                             out[f] = x;
#if defined(__SSE2__)
                         else
                             _mm_storeu_ps(out + f, x);
#endif
                     });
        preDelayWrite = (w + n) & preDelayMask;
    }
    else
    {
        w = (preDelayWrite - n) & preDelayMask;
    }
    if (!early)
        return;
    for (int e = 0; e < 5; ++e)
    {
        addTapReads(taps[1 + e], ringL, w, earlyWeight[e], erL, n);
        addTapReads(taps[6 + e], ringR, w, earlyWeight[e], erR, n);
    }
    for (int f = 0; f < n; ++f)
    {
        erL[f] *= 0.35f;
        erR[f] *= 0.35f;
    }
}

void ReverbCore::diffuse(Diffuser* chain, float k, float* x, int n) noexcept
{
    // Each diffuser's cell is read and written once per frame and the frames of one diffuser do not
    // depend on each other, so a diffuser runs over the whole chunk before the next takes it.
#if defined(__SSE2__)
    const __m128 kk = _mm_set1_ps(k);
#endif
    for (int d = 0; d < numDiffusers; ++d)
    {
        auto& diffuser = chain[d];
        for (int done = 0; done < n;)
        {
            const int run = std::min(n - done, diffuser.length - diffuser.position);
            float* const cell = diffuser.buffer.data() + diffuser.position;
            float* const xs = x + done;
            int i = 0;
#if defined(__SSE2__)
            for (; i + 4 <= run; i += 4)
            {
                const __m128 v = _mm_loadu_ps(cell + i);
                const __m128 u = _mm_sub_ps(_mm_loadu_ps(xs + i), _mm_mul_ps(kk, v));
                _mm_storeu_ps(cell + i, u);
                _mm_storeu_ps(xs + i, _mm_add_ps(_mm_mul_ps(kk, u), v));
            }
#endif
            for (; i < run; ++i)
            {
                const float v = cell[i];
                const float u = xs[i] - k * v;
                cell[i] = u;
                xs[i] = k * u + v;
            }
            diffuser.position += run;
            if (diffuser.position >= diffuser.length)
                diffuser.position = 0;
            done += run;
        }
    }
}

void ReverbCore::processBlock(const float* inL, const float* inR, float* outL, float* outR,
                              int numFrames) noexcept
{
    for (int start = 0; start < numFrames; start += chunkFrames)
        processChunk(inL + start, inR + start, outL + start, outR + start,
                     std::min(chunkFrames, numFrames - start));
}

void ReverbCore::processChunk(const float* inL, const float* inR, float* outL, float* outR,
                              int numFrames) noexcept
{
    alignas(16) float aL[chunkFrames], aR[chunkFrames], erL[chunkFrames], erR[chunkFrames];
    readPreDelay(inL, inR, aL, aR, erL, erR, numFrames);
    diffuse(diffusers[0], diffusionGain, aL, numFrames);
    diffuse(diffusers[1], diffusionGain, aR, numFrames);

    // The states the frames carry from one to the next live in locals for the chunk, so that they stay
    // in registers instead of being read back after every ring write.
    float* const rings = lineRings.data();
    const int stride = lineStride();
    const float early = earlyLevel, h = width * 0.5f, hc = highCutCoeff, lc = lowCutCoeff;
    const double damp = dampCoeff;
    float high0 = highState[0], high1 = highState[1], low0 = lowState[0], low1 = lowState[1];
    auto& L = lines;

    for (int frame = 0; frame < numFrames; ++frame)
    {
        // Glides and sweeps of all eight lines first, then their reads, then their damping: each step
        // runs over the eight lines at once.
        if (!settled)
            for (int i = 0; i < numLines; ++i)
            {
                L.delayCurrent[i] = glide(L.delayCurrent[i], L.delayTarget[i], 0.0004f, leastDelayStep);
                L.gainCurrent[i] = glide(L.gainCurrent[i], L.gainTarget[i], 0.002f, leastGainStep);
            }
        alignas(16) float delay[numLines];
        sweepLines(delay);
        alignas(16) float o[numLines];
        readLines(delay, o);
        alignas(16) float v[numLines];
        feedLines(o, aL[frame], aR[frame], damp, v);
        const int lw = lineWrite;
        for (int i = 0; i < numLines; ++i)
        {
            rings[(size_t) (i * stride + lw)] = v[i];
            if (lw < ringCopy)
                rings[(size_t) (i * stride + lineSize + lw)] = v[i];
        }

        const float rawL = 0.55f * (o[0] - o[2] + o[4] - o[6]) + early * erL[frame];
        const float rawR = 0.55f * (o[1] - o[3] - o[5] + o[7]) + early * erR[frame];
        const float mL = (0.5f + h) * rawL + (0.5f - h) * rawR, mR = (0.5f + h) * rawR + (0.5f - h) * rawL;
        high0 += (mL - high0) * hc;
        low0 += (high0 - low0) * lc;
        high1 += (mR - high1) * hc;
        low1 += (high1 - low1) * lc;
        outL[frame] = high0 - low0;
        outR[frame] = high1 - low1;

        lineWrite = (lw + 1) & lineMask;
    }
    highState[0] = high0;
    highState[1] = high1;
    lowState[0] = low0;
    lowState[1] = low1;
}
