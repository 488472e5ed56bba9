// A channel after its inserts. Its job renders scene fade, fader, polarity, pan and output delay into
// the channel's own pairs and plans its sums; the serial part then runs the sends and the sums into
// buses, groups, masters and device outputs, one channel after the other in processing order, so the
// result does not depend on which thread computed a channel.

#include "engine/ChannelProcessing.h"

#include "engine/EngineOrder.h"
#include "engine/EngineRouting.h"

#include "effects/framework/EffectLevels.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "platform/CpuFeatures.h"
#include "platform/CycleClock.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <immintrin.h>

namespace
{
constexpr float panMoveThreshold = 0.00001f;
constexpr double sceneFadeSeconds = 0.006;
constexpr double panEaseSeconds = 0.025;

/** Hardware output pair named by a send id, 0 when the id names none. */
int sendOutputPair(int sendId) noexcept
{
    int pair = 0;
    return IoRouting::decodeSend(sendId, pair) == IoRouting::SendKind::outputPair ? pair : 0;
}

/** Whether a channel of this type may feed this destination through an extra output. */
bool extraOutputAllowed(ChannelType type, IoRouting::DestinationKind kind, int index) noexcept
{
    using Kind = IoRouting::DestinationKind;
    const bool isMaster = type == ChannelType::master;
    const bool isGroup = type == ChannelType::group;
    switch (kind)
    {
        case Kind::master:
            return !isMaster;
        case Kind::group:
            return !isMaster && !isGroup;
        case Kind::outputMono:
        case Kind::outputPair:
        case Kind::jamSend:
        case Kind::outputRouter:
            return true;
        case Kind::bus:
            return !isMaster && !isGroup && index >= 1 && index <= IoRouting::numUserBuses;
        case Kind::none:
        default:
            return false;
    }
}

/** A block through a delay ring pair of a power-of-two length: each input sample is written at the
    write position, then the sample `delay` behind it is read out. */
void runDelayRing(float* ringLeft, float* ringRight, int ringLength, int& write, int delay,
                  const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) noexcept
{
    int w = write;
    for (int i = 0; i < n; ++i)
    {
        const int r = (w - delay) & (ringLength - 1);
        ringLeft[w] = inLeft[i];
        ringRight[w] = inRight[i];
        outLeft[i] = ringLeft[r];
        outRight[i] = ringRight[r];
        w = (w + 1) & (ringLength - 1);
    }
    write = w;
}

/** Samples i..i+7 of a x ga + b x gb, their magnitudes taken into largest: the products and sum of the
    baseline form (no fused multiply-add), which every wide kernel of the pair shares. */
__attribute__((target("avx2"))) inline __m256 twoScaledEight(const float* a, __m256 va, const float* b,
                                                             __m256 vb, int i, __m256& largest) noexcept
{
    const __m256 y =
        _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(a + i), va), _mm256_mul_ps(_mm256_loadu_ps(b + i), vb));
    largest = _mm256_max_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), y), largest);
    return y;
}

/** out = a x ga + b x gb, and out's peak. Eight samples to a register, with the very products and sum
    of the baseline form (no fused multiply-add), so either form gives the same bits; returns the
    samples done (a whole number of eights) and leaves the rest to the baseline. */
__attribute__((target("avx2"))) int mixTwoScaledWide(float* out, const float* a, float ga, const float* b,
                                                     float gb, int n, __m128& peak) noexcept
{
    const __m256 va = _mm256_set1_ps(ga), vb = _mm256_set1_ps(gb);
    __m256 largest = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(out + i, twoScaledEight(a, va, b, vb, i, largest));
    peak = _mm_max_ps(_mm256_castps256_ps128(largest), _mm256_extractf128_ps(largest, 1));
    return i;
}

/** One pass instead of a scaled copy and a scaled add, with the same two roundings; the peak is taken
    on the way (a NaN leaves it as it was, as in blockPeak). */
float mixTwoScaled(float* out, const float* a, float ga, const float* b, float gb, int n) noexcept
{
    __m128 peak = _mm_setzero_ps();
    int i = CpuFeatures::wideKernels() ? mixTwoScaledWide(out, a, ga, b, gb, n, peak) : 0;
    const __m128 va = _mm_set1_ps(ga), vb = _mm_set1_ps(gb);
    const __m128 sign = _mm_set1_ps(-0.0f);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 y = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(a + i), va), _mm_mul_ps(_mm_loadu_ps(b + i), vb));
        _mm_storeu_ps(out + i, y);
        peak = _mm_max_ps(_mm_andnot_ps(sign, y), peak);
    }
    float largest = EffectLevels::largestLane(peak);
    for (; i < n; ++i)
    {
        out[i] = a[i] * ga + b[i] * gb;
        const float m = std::abs(out[i]);
        largest = m > largest ? m : largest;
    }
    return largest;
}

/** Samples at..at+7 of a x ga + b x gb (twoScaledEight) widened and added into sum, and with Both into
    sameSum too, as the sums add a written sample. */
template <bool Both>
__attribute__((target("avx2"))) inline void addTwoScaledEight(double* sum, double* sameSum, const float* a,
                                                              __m256 va, const float* b, __m256 vb, int at,
                                                              __m256& largest) noexcept
{
    const __m256 y = twoScaledEight(a, va, b, vb, at, largest);
    const __m256d low = _mm256_cvtps_pd(_mm256_castps256_ps128(y));
    const __m256d high = _mm256_cvtps_pd(_mm256_extractf128_ps(y, 1));
    _mm256_storeu_pd(sum + at, _mm256_add_pd(_mm256_loadu_pd(sum + at), low));
    _mm256_storeu_pd(sum + at + 4, _mm256_add_pd(_mm256_loadu_pd(sum + at + 4), high));
    if constexpr (Both)
    {
        _mm256_storeu_pd(sameSum + at, _mm256_add_pd(_mm256_loadu_pd(sameSum + at), low));
        _mm256_storeu_pd(sameSum + at + 4, _mm256_add_pd(_mm256_loadu_pd(sameSum + at + 4), high));
    }
}

/** addTwoScaledWide's loop, into one sum or (Both) the same into two, each a loop of its own. */
template <bool Both>
__attribute__((target("avx2"))) inline int addTwoScaledSteps(double* sum, double* sameSum, const float* a,
                                                             float ga, const float* b, float gb, int n,
                                                             __m128& peak) noexcept
{
    const __m256 va = _mm256_set1_ps(ga), vb = _mm256_set1_ps(gb);
    __m256 largest = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= n; i += 8)
        addTwoScaledEight<Both>(sum, sameSum, a, va, b, vb, i, largest);
    peak = _mm_max_ps(_mm256_castps256_ps128(largest), _mm256_extractf128_ps(largest, 1));
    return i;
}

/** mixTwoScaled's samples added into one sum, or the same into two, instead of written out: eight to a
    register with its very products and sums, each then widened and added as the sums add a written
    sample, so the sums get the same bits. Returns the samples done and leaves the rest to the baseline. */
__attribute__((target("avx2"))) int addTwoScaledWide(double* sum, double* sameSum, const float* a, float ga,
                                                     const float* b, float gb, int n, __m128& peak) noexcept
{
    return sameSum != nullptr ? addTwoScaledSteps<true>(sum, sameSum, a, ga, b, gb, n, peak)
                              : addTwoScaledSteps<false>(sum, nullptr, a, ga, b, gb, n, peak);
}

/** sum[i] += a[i] x ga + b[i] x gb as mixTwoScaled rounds it (and sameSum[i] the same, when given), in
    one pass instead of a pass that writes the samples and one that adds them; returns their peak as
    mixTwoScaled does. */
__attribute__((noinline)) float addTwoScaledBaseline(double* sum, double* sameSum, const float* a, float ga,
                                                     const float* b, float gb, int n) noexcept
{
    __m128 peak = _mm_setzero_ps();
    int i = CpuFeatures::wideKernels() ? addTwoScaledWide(sum, sameSum, a, ga, b, gb, n, peak) : 0;
    const __m128 va = _mm_set1_ps(ga), vb = _mm_set1_ps(gb);
    const __m128 sign = _mm_set1_ps(-0.0f);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 y = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(a + i), va), _mm_mul_ps(_mm_loadu_ps(b + i), vb));
        peak = _mm_max_ps(_mm_andnot_ps(sign, y), peak);
        const __m128d low = _mm_cvtps_pd(y);
        const __m128d high = _mm_cvtps_pd(_mm_movehl_ps(y, y));
        _mm_storeu_pd(sum + i, _mm_add_pd(_mm_loadu_pd(sum + i), low));
        _mm_storeu_pd(sum + i + 2, _mm_add_pd(_mm_loadu_pd(sum + i + 2), high));
        if (sameSum != nullptr)
        {
            _mm_storeu_pd(sameSum + i, _mm_add_pd(_mm_loadu_pd(sameSum + i), low));
            _mm_storeu_pd(sameSum + i + 2, _mm_add_pd(_mm_loadu_pd(sameSum + i + 2), high));
        }
    }
    float largest = EffectLevels::largestLane(peak);
    for (; i < n; ++i)
    {
        const float y = a[i] * ga + b[i] * gb;
        sum[i] += (double) y;
        if (sameSum != nullptr)
            sameSum[i] += (double) y;
        const float m = std::abs(y);
        largest = m > largest ? m : largest;
    }
    return largest;
}

/** addTwoScaledBaseline, a block of whole eights (as the device gives them) straight to the wide form. */
inline float addTwoScaled(double* sum, double* sameSum, const float* a, float ga, const float* b, float gb,
                          int n) noexcept
{
    if (!CpuFeatures::wideKernels() || (n & 7) != 0)
        return addTwoScaledBaseline(sum, sameSum, a, ga, b, gb, n);
    __m128 peak;
    addTwoScaledWide(sum, sameSum, a, ga, b, gb, n, peak);
    return EffectLevels::largestLane(peak);
}

/** The peaks copyAndMixTwoScaled takes: of its two inputs and of its two outputs. */
struct FourPeaks
{
    float a = 0.0f, b = 0.0f, left = 0.0f, right = 0.0f;
};

/** The largest of eight lanes, as the kernels fold their peaks. */
__attribute__((target("avx2"))) inline float largestOfEight(__m256 v) noexcept
{
    return EffectLevels::largestLane(_mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1)));
}

/** copyAndMixTwoScaled eight samples to a register, each output with the very products and sum of
    mixTwoScaled's (twoScaledEight), so either form gives the same bits. Returns the samples done (a
    whole number of eights) and leaves the rest to the baseline. */
__attribute__((target("avx2"))) int copyAndMixTwoScaledWide(const float* a, const float* b, float* copyA,
                                                            float* copyB, float* left, float* right,
                                                            float* copyLeft, float* copyRight, const float* g,
                                                            int n, FourPeaks& peaks) noexcept
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 g0 = _mm256_set1_ps(g[0]), g1 = _mm256_set1_ps(g[1]);
    const __m256 g2 = _mm256_set1_ps(g[2]), g3 = _mm256_set1_ps(g[3]);
    __m256 pa = _mm256_setzero_ps(), pb = _mm256_setzero_ps();
    __m256 pl = _mm256_setzero_ps(), pr = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 x = _mm256_loadu_ps(a + i);
        _mm256_storeu_ps(copyA + i, x);
        pa = _mm256_max_ps(_mm256_andnot_ps(sign, x), pa);
        if (copyB != nullptr)
        {
            const __m256 y = _mm256_loadu_ps(b + i);
            _mm256_storeu_ps(copyB + i, y);
            pb = _mm256_max_ps(_mm256_andnot_ps(sign, y), pb);
        }
        const __m256 l = twoScaledEight(a, g0, b, g1, i, pl);
        _mm256_storeu_ps(left + i, l);
        if (copyLeft != nullptr)
            _mm256_storeu_ps(copyLeft + i, l);
        if (right != nullptr)
        {
            const __m256 r = twoScaledEight(a, g2, b, g3, i, pr);
            _mm256_storeu_ps(right + i, r);
            if (copyRight != nullptr)
                _mm256_storeu_ps(copyRight + i, r);
        }
    }
    peaks = {largestOfEight(pa), largestOfEight(pb), largestOfEight(pl), largestOfEight(pr)};
    return i;
}

/** The copy of a channel's input pair (a, and b unless copyB is null) into its work pair and the fader
    pass over it in one pass: left = a x g[0] + b x g[1] and, unless right is null, right = a x g[2] +
    b x g[3], rounded as mixTwoScaled rounds them, instead of one pass that copies and one that scales
    the copy. With copyLeft (and copyRight beside a right), the pair is stored there too, as an aux
    channel's readers take it, instead of a pass that copies it after. Returns the four peaks as blockPeak
    gives them (a NaN leaves a peak as it was). */
FourPeaks copyAndMixTwoScaled(const float* a, const float* b, float* copyA, float* copyB, float* left,
                              float* right, const float* g, int n, float* copyLeft = nullptr,
                              float* copyRight = nullptr) noexcept
{
    FourPeaks peaks;
    const int wide = CpuFeatures::wideKernels() ? copyAndMixTwoScaledWide(a, b, copyA, copyB, left, right,
                                                                          copyLeft, copyRight, g, n, peaks)
                                                : 0;
    int i = wide;
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 g0 = _mm_set1_ps(g[0]), g1 = _mm_set1_ps(g[1]);
    const __m128 g2 = _mm_set1_ps(g[2]), g3 = _mm_set1_ps(g[3]);
    __m128 pa = _mm_setzero_ps(), pb = _mm_setzero_ps(), pl = _mm_setzero_ps(), pr = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
    {
        const __m128 x = _mm_loadu_ps(a + i);
        const __m128 y = _mm_loadu_ps(b + i);
        _mm_storeu_ps(copyA + i, x);
        pa = _mm_max_ps(_mm_andnot_ps(sign, x), pa);
        if (copyB != nullptr)
        {
            _mm_storeu_ps(copyB + i, y);
            pb = _mm_max_ps(_mm_andnot_ps(sign, y), pb);
        }
        const __m128 l = _mm_add_ps(_mm_mul_ps(x, g0), _mm_mul_ps(y, g1));
        _mm_storeu_ps(left + i, l);
        pl = _mm_max_ps(_mm_andnot_ps(sign, l), pl);
        if (right != nullptr)
        {
            const __m128 r = _mm_add_ps(_mm_mul_ps(x, g2), _mm_mul_ps(y, g3));
            _mm_storeu_ps(right + i, r);
            pr = _mm_max_ps(_mm_andnot_ps(sign, r), pr);
        }
    }
    peaks.a = juce::jmax(peaks.a, EffectLevels::largestLane(pa));
    peaks.b = juce::jmax(peaks.b, EffectLevels::largestLane(pb));
    peaks.left = juce::jmax(peaks.left, EffectLevels::largestLane(pl));
    peaks.right = juce::jmax(peaks.right, EffectLevels::largestLane(pr));
    const auto raise = [](float& peak, float v)
    {
        const float m = std::abs(v);
        peak = m > peak ? m : peak;
    };
    for (; i < n; ++i)
    {
        copyA[i] = a[i];
        raise(peaks.a, a[i]);
        if (copyB != nullptr)
        {
            copyB[i] = b[i];
            raise(peaks.b, b[i]);
        }
        left[i] = a[i] * g[0] + b[i] * g[1];
        raise(peaks.left, left[i]);
        if (right != nullptr)
        {
            right[i] = a[i] * g[2] + b[i] * g[3];
            raise(peaks.right, right[i]);
        }
    }
    // The samples the wide form did not store twice.
    if (copyLeft != nullptr)
        std::copy_n(left + wide, n - wide, copyLeft + wide);
    if (copyRight != nullptr && right != nullptr)
        std::copy_n(right + wide, n - wide, copyRight + wide);
    return peaks;
}

/** Acknowledges the fade count the block saw, storing only a new one: the count's line then stays clean
    in the blocks between two fades, and need not go back to memory when the desk's records push it out. */
void acknowledgeFade(AudioEngine::Channel& channel, juce::uint32 serial) noexcept
{
    if (channel.fadeAcknowledged.load(std::memory_order_relaxed) != serial)
        channel.fadeAcknowledged.store(serial, std::memory_order_release);
}

/** The lean plan's unity sum, decoded again only once its output id or the masters' count moved. */
template <typename Plan>
EngineRouting::UnitySum keptUnitySum(const EngineRouting& routing, Plan& lean) noexcept
{
    const int masters = routing.getMasterCount();
    if (lean.sumOutputId != lean.outputId || lean.sumMasters != masters)
    {
        lean.sum = routing.unitySumOf(lean.outputId);
        lean.sumOutputId = lean.outputId;
        lean.sumMasters = masters;
    }
    return lean.sum;
}

void raisePeaks(AudioEngine::Channel& channel, float left, float right) noexcept
{
    if (left > channel.outPeakLeft.load(std::memory_order_relaxed))
        channel.outPeakLeft.store(left, std::memory_order_relaxed);
    if (right > channel.outPeakRight.load(std::memory_order_relaxed))
        channel.outPeakRight.store(right, std::memory_order_relaxed);
}

} // namespace

ChannelProcessing::ChannelProcessing(AudioEngine& owner, EngineRouting& engineRouting)
    : engine(owner), routing(engineRouting), panCoeff(panCoeffFor(EngineRate::fallback))
{
}

void ChannelProcessing::prepare(double sampleRate) noexcept
{
    panCoeff = panCoeffFor(sampleRate);
}

float ChannelProcessing::panCoeffFor(double rate) noexcept
{
    return (float) (1.0 - std::exp(-1.0 / (rate * panEaseSeconds)));
}

SignalPair ChannelProcessing::preFaderPair(Channel& channel) noexcept
{
    float* inLeft = channel.hasSignal ? channel.workLeft.data() : nullptr;
    float* inRight = channel.monoSource ? inLeft : (channel.stereo ? channel.workRight.data() : nullptr);
    if (inLeft == nullptr)
        inRight = nullptr;
    return {inLeft, inRight};
}

bool ChannelProcessing::panAtRest(const Channel& channel) const noexcept
{
    if (!channel.panStateValid)
        return false;
    for (int k = 0; k < 4; ++k)
    {
        const float target = channel.panMatrixA[(size_t) k].load(std::memory_order_relaxed);
        const float p = channel.panState[k];
        // Near enough, the ease puts the target in; further off, a step too small to round is no step.
        if (p != target && (std::abs(target - p) <= panMoveThreshold || p + panCoeff * (target - p) != p))
            return false;
    }
    return true;
}

bool ChannelProcessing::renderChannelOutput(Channel& channel, int n, bool muted, int sendMode,
                                            bool mayLeaveToRun) noexcept
{
    if ((int) channel.faderLeft.size() < n || (int) channel.faderRight.size() < n)
    {
        copyInputIntoWork(channel);
        return false;
    }
    const auto pre = preFaderPair(channel);
    float* inLeft = const_cast<float*>(pre.left);
    float* inRight = const_cast<float*>(pre.right);

    // Scene fade, in place, so pre-fader sends carry it too.
    const auto fadeSerial = channel.fadeRequested.load(std::memory_order_acquire);
    const float fadeTarget = channel.fadeTarget.load(std::memory_order_relaxed);
    if (fadeTarget != channel.fadeLevel || channel.fadeLevel < 1.0f)
    {
        copyInputIntoWork(channel);
        if (channel.postInWork)
        {
            // The post pair keeps the signal before the fade.
            juce::FloatVectorOperations::copy(channel.postLeft.data(), channel.workLeft.data(), n);
            if (channel.stereo)
                juce::FloatVectorOperations::copy(channel.postRight.data(), channel.workRight.data(), n);
            channel.postClearFrames = 0;
            channel.postInWork = false;
        }
        const float step = (float) (1.0 / (juce::jmax(engine.sampleRate, 8000.0) * sceneFadeSeconds));
        float level = channel.fadeLevel;
        const bool separateRight = inRight != nullptr && inRight != inLeft;
        for (int i = 0; i < n; ++i)
        {
            level = level < fadeTarget ? juce::jmin(fadeTarget, level + step)
                                       : juce::jmax(fadeTarget, level - step);
            if (inLeft != nullptr)
                inLeft[i] *= level;
            if (separateRight)
                inRight[i] *= level;
        }
        channel.fadeLevel = level;
    }
    if (channel.fadeLevel == fadeTarget)
        acknowledgeFade(channel, fadeSerial);

    float gainTarget = 0.0f;
    if (!muted && !channel.noInput)
    {
        gainTarget = channel.faderGain.load(std::memory_order_relaxed);
        if (channel.polarity.load(std::memory_order_relaxed))
            gainTarget = -gainTarget;
    }

    auto& matrix = channel.insertsActive ? channel.panMatrixB : channel.panMatrixA;
    // Gathered in a register and stored in one piece: the pan state takes the four targets whole, and a
    // read of four values stored one by one just before would wait for each store to reach the cache.
    const __m128 targets =
        _mm_setr_ps(matrix[0].load(std::memory_order_relaxed), matrix[1].load(std::memory_order_relaxed),
                    matrix[2].load(std::memory_order_relaxed), matrix[3].load(std::memory_order_relaxed));
    float target[4];
    _mm_storeu_ps(target, targets);
    if (!channel.panStateValid)
    {
        _mm_storeu_ps(channel.panState, targets);
        channel.panStateValid = true;
    }
    float* outLeft = channel.faderLeft.data();
    float* outRight = channel.faderRight.data();
    const auto type = channel.getType();
    channel.faderMono = false;
    const float g0 = channel.lastFaderGain;
    const float gStep = (gainTarget - g0) / (float) n;
    bool panMoving = false;
    float measured[2] = {-1.0f, -1.0f};
    // A gain the ease can no longer move (its step rounds to nothing) is where it will stay: left to
    // the ease, it would keep the others easing for good, and the channel from ever coming to rest.
    for (int k = 0; k < 4; ++k)
    {
        const float p = channel.panState[k];
        panMoving =
            panMoving || (std::abs(target[k] - p) > panMoveThreshold && p + panCoeff * (target[k] - p) != p);
    }

    float* p = channel.panState;
    channel.plan.faderInRun = false;
    const bool mayLeave = mayLeaveToRun && inLeft != nullptr && inRight != nullptr &&
                          type != ChannelType::master && type != ChannelType::aux;
    // Only the pass at a steady gain and pan into the fader pair copies the input on its way.
    if (panMoving || gStep != 0.0f || mayLeave)
        copyInputIntoWork(channel);
    if (panMoving || gStep != 0.0f)
        channel.faderClearFrames = 0;
    if (panMoving)
    {
        for (int i = 0; i < n; ++i)
        {
            for (int k = 0; k < 4; ++k)
                p[k] += panCoeff * (target[k] - p[k]);
            const float g = g0 + (float) i * gStep;
            const float l = inLeft != nullptr ? inLeft[i] : 0.0f;
            const float r = inRight != nullptr ? inRight[i] : 0.0f;
            outLeft[i] = (l * p[0] + r * p[1]) * g;
            outRight[i] = (l * p[2] + r * p[3]) * g;
        }
    }
    else
    {
        _mm_storeu_ps(p, targets);
        if (gStep == 0.0f)
        {
            // Returns the output's peak where its pass measured it, else -1.
            auto scaled = [n, g0](float* out, const float* a, float ga, const float* b, float gb) -> float
            {
                if (a != nullptr && b != nullptr)
                    return mixTwoScaled(out, a, ga * g0, b, gb * g0, n);
                if (a != nullptr)
                    juce::FloatVectorOperations::copyWithMultiply(out, a, ga * g0, n);
                else
                    juce::FloatVectorOperations::clear(out, n);
                if (b != nullptr)
                    juce::FloatVectorOperations::addWithMultiply(out, b, gb * g0, n);
                return -1.0f;
            };
            if (inLeft == nullptr && inRight == nullptr)
            {
                // A channel without signal renders zeros; a pair still clear from the last block stays.
                if (channel.faderClearFrames < n)
                {
                    juce::FloatVectorOperations::clear(outLeft, n);
                    juce::FloatVectorOperations::clear(outRight, n);
                    channel.faderClearFrames = n;
                }
                measured[0] = measured[1] = 0.0f;
            }
            else
            {
                // A mono source panned alike to both sides gets the very same right, sum for sum (an
                // addition's order does not change its result): its left stands for it. A master's
                // pair is written again on its way out.
                channel.faderMono = inLeft == inRight && type != ChannelType::master &&
                                    ((p[2] == p[0] && p[3] == p[1]) || (p[2] == p[1] && p[3] == p[0]));
                channel.faderClearFrames = 0;
                if (mayLeave)
                {
                    // Most channels of a wide level go to a master alone: their run's sum then makes
                    // the pass that scales them, and their samples never take a trip through memory.
                    auto& plan = channel.plan;
                    plan.faderInRun = true;
                    for (int k = 0; k < 4; ++k)
                        plan.faderGains[k] = p[k] * g0;
                }
                else if (const auto in = channel.inputToCopy; in.left != nullptr)
                {
                    channel.inputToCopy = {};
                    const float g[4] = {p[0] * g0, p[1] * g0, p[2] * g0, p[3] * g0};
                    const bool mono = in.right == in.left;
                    const auto peaks =
                        copyAndMixTwoScaled(in.left, in.right, inLeft, mono ? nullptr : inRight, outLeft,
                                            channel.faderMono ? nullptr : outRight, g, n);
                    takeInputPeaks(channel, peaks.a, mono ? -1.0f : peaks.b);
                    measured[0] = peaks.left;
                    measured[1] = channel.faderMono ? peaks.left : peaks.right;
                }
                else
                {
                    measured[0] = scaled(outLeft, inLeft, p[0], inRight, p[1]);
                    measured[1] =
                        channel.faderMono ? measured[0] : scaled(outRight, inLeft, p[2], inRight, p[3]);
                }
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const float g = g0 + (float) i * gStep;
                const float l = inLeft != nullptr ? inLeft[i] : 0.0f;
                const float r = inRight != nullptr ? inRight[i] : 0.0f;
                outLeft[i] = (l * p[0] + r * p[1]) * g;
                outRight[i] = (l * p[2] + r * p[3]) * g;
            }
        }
    }
    channel.lastFaderGain = gainTarget;
    outRight = channel.faderRightData();

    if (type == ChannelType::aux && (int) channel.auxLeft.size() >= n && (int) channel.auxRight.size() >= n)
    {
        juce::FloatVectorOperations::copy(channel.auxLeft.data(), outLeft, n);
        juce::FloatVectorOperations::copy(channel.auxRight.data(), outRight, n);
        channel.lastProcessedBlock.store(engine.processedBlocks.load(std::memory_order_relaxed),
                                         std::memory_order_relaxed);
    }

    // A pass left to the run measures its peaks there; the pair holds an earlier block's samples, and
    // reading it would only fetch lines of memory nothing else of this block wants.
    if (!channel.plan.faderInRun)
    {
        const bool monoMaster =
            type == ChannelType::master && channel.monoMaster.load(std::memory_order_relaxed);
        float peakLeft = 0.0f, peakRight = 0.0f;
        if (monoMaster)
        {
            for (int i = 0; i < n; ++i)
                peakLeft = juce::jmax(peakLeft, std::abs((outLeft[i] + outRight[i]) * 0.5f));
            peakRight = peakLeft;
        }
        else
        {
            peakLeft = measured[0] >= 0.0f ? measured[0] : blockPeak(outLeft, n);
            peakRight = measured[1] >= 0.0f ? measured[1] : blockPeak(outRight, n);
        }
        raisePeaks(channel, peakLeft, peakRight);
    }

    planSends(channel, muted, sendMode, n);
    channel.plan.output = {outLeft, outRight};
    return true;
}

void ChannelProcessing::writeFaderPair(Channel& channel) noexcept
{
    auto& plan = channel.plan;
    if (!plan.faderInRun)
        return;
    plan.faderInRun = false;
    const int n = engine.blockSamples;
    const auto pre = preFaderPair(channel);
    const float* g = plan.faderGains;
    const float peakLeft = mixTwoScaled(channel.faderLeft.data(), pre.left, g[0], pre.right, g[1], n);
    const float peakRight = channel.faderMono
                                ? peakLeft
                                : mixTwoScaled(channel.faderRight.data(), pre.left, g[2], pre.right, g[3], n);
    raisePeaks(channel, peakLeft, peakRight);
}

void ChannelProcessing::planSends(Channel& channel, bool muted, int sendMode, int n) noexcept
{
    auto& plan = channel.plan;
    plan.sendCount = 0;
    const auto pre = preFaderPair(channel);
    if (sendMode == 0 || pre.left == nullptr)
    {
        for (int s = 0; s < Channel::numSends; ++s)
        {
            channel.sendGainState[s] = 0.0f;
            channel.sendTargetState[s] = 0;
        }
        return;
    }

    // Most channels send nowhere and never did: no target set, and every send's state as new, told by
    // one OR over the targets and one over the states' bits (a gain state of -0 takes the walk below,
    // which plans nothing for it either).
    int targets = 0;
    for (const auto& target : channel.sendTargets)
        targets |= target.load(std::memory_order_relaxed);
    if (targets == 0)
    {
        std::uint32_t states = 0;
        for (int s = 0; s < Channel::numSends; ++s)
        {
            std::uint32_t gainBits;
            std::memcpy(&gainBits, &channel.sendGainState[s], sizeof(gainBits));
            states |= gainBits | (std::uint32_t) channel.sendTargetState[s];
        }
        if (states == 0)
            return;
    }

    // Every send without a target and at rest there plans nothing and changes nothing, told in one pass
    // without a branch per send.
    bool anyToPlan = false;
    for (int s = 0; s < Channel::numSends; ++s)
    {
        const int targetId = channel.sendTargets[(size_t) s].load(std::memory_order_relaxed);
        anyToPlan |=
            (targetId >= 2) | (targetId != channel.sendTargetState[s]) | (channel.sendGainState[s] != 0.0f);
    }
    if (!anyToPlan)
        return;

    constexpr int ringLength = Channel::sendDelayRingLength;
    // Each send's delayed block has a place of its own, so its sums can wait and still read it.
    const auto stride = channel.faderLeft.size();
    // Asked only of a delayed send: the rings lie behind the lines every job reads.
    auto ringsExist = [&]
    {
        return (int) channel.sendDelayLeft.size() >= ringLength * Channel::numSends &&
               (int) channel.sendDelayRight.size() >= ringLength * Channel::numSends &&
               channel.sendBlockLeft.size() >= stride * Channel::numSends &&
               channel.sendBlockRight.size() >= stride * Channel::numSends;
    };
    for (int s = 0; s < Channel::numSends; ++s)
    {
        const int targetId = channel.sendTargets[(size_t) s].load(std::memory_order_relaxed);
        const float gain =
            targetId < 2 || muted || channel.sendMuted[(size_t) s].load(std::memory_order_relaxed)
                ? 0.0f
                : channel.sendGains[(size_t) s].load(std::memory_order_relaxed);
        if (targetId != channel.sendTargetState[s])
        {
            // A send moved to a new target fades in from silence there.
            channel.sendTargetState[s] = targetId;
            channel.sendGainState[s] = 0.0f;
        }
        if (channel.sendGainState[s] == 0.0f && gain == 0.0f)
            continue;

        // A send reads the fader pair (or runs it through its delay right here).
        if (plan.faderInRun)
            writeFaderPair(channel);
        auto& send = plan.sends[plan.sendCount++];
        send.start = channel.sendGainState[s];
        send.gain = gain;
        channel.sendGainState[s] = gain;
        send.source = {channel.faderLeft.data(), channel.faderRightData()};
        if (channel.sendPre[(size_t) s].load(std::memory_order_relaxed))
            send.source = {pre.left, pre.right != nullptr
                                         ? pre.right
                                         : (channel.monoSource ? pre.left : routing.silence().right)};

        const int delay =
            juce::jmin(channel.sendDelay[(size_t) s].load(std::memory_order_relaxed), ringLength - 1);
        if (delay > 0 && ringsExist())
        {
            float* ringLeft = channel.sendDelayLeft.data() + s * ringLength;
            float* ringRight = channel.sendDelayRight.data() + s * ringLength;
            if (send.start == 0.0f)
            {
                std::fill_n(ringLeft, ringLength, 0.0f);
                std::fill_n(ringRight, ringLength, 0.0f);
            }
            float* delayedLeft = channel.sendBlockLeft.data() + (size_t) s * stride;
            float* delayedRight = channel.sendBlockRight.data() + (size_t) s * stride;
            runDelayRing(ringLeft, ringRight, ringLength, channel.sendDelayWrite[s], delay, send.source.left,
                         send.source.right, delayedLeft, delayedRight, n);
            send.source = {delayedLeft, delayedRight};
        }

        // A bus send of a channel that may not feed buses still ran its delay, unheard.
        const int bus = IoRouting::busOfSend(targetId);
        const int pair = sendOutputPair(targetId);
        send.bus = bus >= 1 && sendMode == 2 ? bus : 0;
        send.pair = bus < 1 && pair >= 1 && pair <= engine.maxHardwareChannels / 2 ? pair : 0;
    }
}

void ChannelProcessing::sendChannel(Channel& channel, int n, float* const* outputs, int numOutputs) noexcept
{
    // A channel made the monitored one after its job had left its pair to the run: its work pair
    // still holds the block.
    if (channel.plan.faderInRun && engine.monitorChannel.load(std::memory_order_relaxed) == &channel)
        writeFaderPair(channel);
    const float* outLeft = channel.faderLeft.data();
    const float* outRight = channel.faderRightData();
    const bool monoMaster =
        channel.getType() == ChannelType::master && channel.monoMaster.load(std::memory_order_relaxed);

    if (engine.monitorChannel.load(std::memory_order_relaxed) == &channel &&
        engine.monitorEffectActive != nullptr && (int) engine.monitorLeft.size() >= n &&
        (int) engine.monitorRight.size() >= n)
    {
        for (int i = 0; i < n; ++i)
        {
            if (monoMaster)
                engine.monitorLeft[(size_t) i] = engine.monitorRight[(size_t) i] =
                    (outLeft[i] + outRight[i]) * 0.5f;
            else
            {
                engine.monitorLeft[(size_t) i] = outLeft[i];
                engine.monitorRight[(size_t) i] = outRight[i];
            }
        }
        engine.analyseMonitorTempo(engine.monitorLeft.data(), engine.monitorRight.data(), n);
        engine.monitorEffectActive->process(engine.monitorLeft.data(), engine.monitorRight.data(), n);
    }

    const auto& plan = channel.plan;
    for (int k = 0; k < plan.sendCount; ++k)
    {
        const auto& send = plan.sends[k];
        if (send.bus >= 1)
        {
            routing.addToBus(send.bus, send.source.left, send.source.right, n, send.start, send.gain);
        }
        else if (send.pair >= 1)
        {
            routing.addToOutputChannel(2 * send.pair - 1, send.source.left, n, send.start, send.gain, outputs,
                                       numOutputs);
            routing.addToOutputChannel(2 * send.pair, send.source.right, n, send.start, send.gain, outputs,
                                       numOutputs);
        }
    }
}

void ChannelProcessing::delayChannel(Channel& channel, int n) noexcept
{
    constexpr int ringLength = Channel::outputDelayRingLength;
    const int delay = juce::jmin(channel.outputDelay.load(std::memory_order_relaxed), ringLength - 1);
    if (delay <= 0 || (int) channel.outputDelayLeft.size() < ringLength ||
        (int) channel.outputDelayRight.size() < ringLength || (int) channel.delayedLeft.size() < n ||
        (int) channel.delayedRight.size() < n)
        return;
    // Into a pair of its own: the post-fader sends read the fader pair undelayed.
    runDelayRing(channel.outputDelayLeft.data(), channel.outputDelayRight.data(), ringLength,
                 channel.outputDelayWrite, delay, channel.faderLeft.data(), channel.faderRightData(),
                 channel.delayedLeft.data(), channel.delayedRight.data(), n);
    channel.plan.output = {channel.delayedLeft.data(), channel.delayedRight.data()};
}

void ChannelProcessing::routeMainOutput(Channel& channel, int ownNumber) noexcept
{
    auto& plan = channel.plan;
    const int last = channel.lastOutputId;
    const int now = channel.outputId.load(std::memory_order_relaxed);
    storeIfChanged(channel.lastOutputId, now);
    if (last != 0 && last != now)
    {
        plan.mixes[plan.numMixes++] = {last, ownNumber, 1.0f, 0.0f, -1};
        plan.mixes[plan.numMixes++] = {now, ownNumber, 0.0f, 1.0f, -1};
        return;
    }
    const auto sum = routing.unitySumOf(now);
    // A group's sum into a bus goes to a master instead.
    plan.mixes[plan.numMixes++] = {now, ownNumber, 1.0f, 1.0f, sum.masterBus, plan.groupMode ? 0 : sum.bus};
}

void ChannelProcessing::routeExtraOutputs(Channel& channel) noexcept
{
    // Most channels have none: every id below 1, told by their largest without a branch per id.
    int largest = 0;
    for (const auto& extra : channel.extraOutputIds)
        largest = juce::jmax(largest, extra.load(std::memory_order_relaxed));
    if (largest < 1)
        return;
    auto& plan = channel.plan;
    const auto type = channel.getType();
    for (auto& extra : channel.extraOutputIds)
    {
        const int id = extra.load(std::memory_order_relaxed);
        if (id < 1)
            continue;
        int index = 0;
        const auto kind = IoRouting::decodeDestination(id, index);
        if (extraOutputAllowed(type, kind, index))
            plan.mixes[plan.numMixes++] = {
                id, 0, 1.0f, 1.0f, kind == IoRouting::DestinationKind::master ? routing.masterBusOf(id) : -1};
    }
}

bool ChannelProcessing::busSumsFader(const Channel& channel) noexcept
{
    const auto& plan = channel.plan;
    return plan.numMixes == 1 && plan.mixes[0].bus > 0;
}

bool ChannelProcessing::sumFaderIntoBus(Channel& channel, int bus, int n) noexcept
{
    const auto sum = routing.doubleBusSum(bus, n);
    if (sum.left == nullptr)
        return false;
    const auto pre = preFaderPair(channel);
    const float* g = channel.plan.faderGains;
    bool& rightIsLeft = *sum.rightIsLeft;
    float peakLeft = 0.0f, peakRight = 0.0f;
    if (channel.faderMono)
    {
        // The same additions as the pair written out with its right as its left.
        peakLeft = peakRight =
            addTwoScaled(sum.left, rightIsLeft ? nullptr : sum.right, pre.left, g[0], pre.right, g[1], n);
    }
    else
    {
        if (rightIsLeft)
            std::copy_n(sum.left, n, sum.right);
        rightIsLeft = false;
        peakLeft = addTwoScaled(sum.left, nullptr, pre.left, g[0], pre.right, g[1], n);
        peakRight = addTwoScaled(sum.right, nullptr, pre.left, g[2], pre.right, g[3], n);
    }
    raisePeaks(channel, peakLeft, peakRight);
    return true;
}

void ChannelProcessing::mixPlannedOutputs(Channel& channel, int n, float* const* outputs,
                                          int numOutputs) noexcept
{
    const auto& plan = channel.plan;
    if (plan.faderInRun && plan.runMix < 0)
    {
        // The job left the pass to this sum: made straight into the bus, the samples never take a trip
        // through the pair.
        if (busSumsFader(channel) && sumFaderIntoBus(channel, plan.mixes[0].bus, n))
            return;
        writeFaderPair(channel);
    }
    mixPlannedPair(channel, n, outputs, numOutputs);
}

// Out of line: the sum into a bus above then saves and restores none of the registers its calls take.
__attribute__((noinline)) void
ChannelProcessing::mixPlannedPair(Channel& channel, int n, float* const* outputs, int numOutputs) noexcept
{
    const auto& plan = channel.plan;
    for (int k = 0; k < plan.numMixes; ++k)
    {
        if (k == plan.runMix)
            continue;
        const auto& mix = plan.mixes[k];
        routing.mixIntoDestination(plan.output, mix.destinationId, plan.groupMode, n, outputs, numOutputs,
                                   mix.ownNumber, mix.startGain, mix.endGain);
    }
}

void ChannelProcessing::renderChannelJob(Channel& channel, LaneScratch& lane, bool summedInRuns,
                                         const InputAhead* ahead) noexcept
{
    // The full path in a call of its own: a lean job then saves and restores none of its registers.
    if (!renderLeanJob(channel, lane, summedInRuns, ahead))
        renderFullJob(channel, lane, summedInRuns, ahead);
}

void ChannelProcessing::renderFullJob(Channel& channel, LaneScratch& lane, bool summedInRuns,
                                      const InputAhead* ahead) noexcept
{
    auto& plan = channel.plan;
    const int n = engine.blockSamples;
    // Read before the rest step reads the record: the lean plan this job may make holds from here.
    const auto changes = channel.recordChanges.load(std::memory_order_acquire);
    storeIfChanged(channel.lean.valid, false);
    channel.lean.heldByFinishPlan = false;
    RestCheck rest;
    if (leftOutAtRest(channel, ahead, rest))
        return;
    processChannelTimed(channel, lane, ahead);
    countSilence(channel, rest);
    plan.rendered = false;
    plan.runMix = -1;
    plan.faderInRun = false;
    if (!channel.ready.load(std::memory_order_acquire))
    {
        copyInputIntoWork(channel);
        return;
    }
    const auto type = channel.getType();
    const int number = channel.number.load(std::memory_order_relaxed);
    const bool mute = channel.mute.load(std::memory_order_relaxed);
    bool muted = mute;
    int sendMode = 2;
    if (type == ChannelType::group)
    {
        // A group is muted only by its own mute and sends only with a number of its own.
        sendMode = number >= 1 && number <= engine.numGroups ? 2 : 0;
    }
    else
    {
        muted = (channel.generatesSound.load(std::memory_order_relaxed) && mute) ||
                (engine.anySolo && !channel.solo.load(std::memory_order_relaxed) &&
                 !channel.soloSafe.load(std::memory_order_relaxed));
    }
    if (!renderChannelOutput(channel, n, muted, sendMode, true))
        return;

    // Everything the in-order part does is decided here, from the channel's own state.
    plan.number = number;
    plan.groupMode = type == ChannelType::group;
    plan.numMixes = 0;
    routeMainOutput(channel, number);
    routeExtraOutputs(channel);
    if (plan.faderInRun)
    {
        // Left to the run, or to the finish's sum into a bus, only for their kind of sum, with no other
        // reader of the pair.
        const auto& mix = plan.mixes[0];
        const bool runSums = summedInRuns && plan.numMixes == 1 && mix.startGain == 1.0f &&
                             mix.endGain == 1.0f && mix.masterBus >= 0;
        if ((!runSums && !busSumsFader(channel)) || channel.outputDelay.load(std::memory_order_relaxed) > 0 ||
            engine.monitorChannel.load(std::memory_order_relaxed) == &channel)
            writeFaderPair(channel);
    }
    delayChannel(channel, n);
    plan.rendered = true;
    makeLeanPlan(channel, changes);
}

void ChannelProcessing::startLeanOutput(Channel& channel, juce::uint32 fadeSerial) noexcept
{
    channel.plan.rendered = false;
    channel.plan.runMix = -1;
    storeIfChanged(channel.silentFrames, 0);
    acknowledgeFade(channel, fadeSerial);
}

void ChannelProcessing::leanOutput(Channel& channel, bool summedInRuns, juce::uint32 fadeSerial) noexcept
{
    const auto& lean = channel.lean;
    auto& plan = channel.plan;
    // renderChannelJob's steps and renderChannelOutput's steady pass left to the sums: no fade, the
    // fader and the pan at their targets, no send.
    startLeanOutput(channel, fadeSerial);
    // Only a chain without inserts has its input yet to copy.
    if (channel.inputToCopy.left != nullptr)
        copyInputIntoWork(channel);
    // A mono verdict of the inserts' may move the chain between mono and stereo in a lean block.
    channel.faderMono = channel.monoSource && lean.panAlike;
    channel.faderClearFrames = 0;
    // Cleared whenever the pair is written out.
    plan.faderInRun = true;
    plan.output = {channel.faderLeft.data(), channel.faderRightData()};
    // The rest stands as the last lean block left it until another writer or a new count of masters;
    // outputId moves only with a new lean plan, which only the full path makes.
    if (!lean.heldByFinishPlan || lean.sumMasters != routing.getMasterCount())
        holdLeanOutputPlan(channel);
    const auto& sum = lean.sum;
    // Left to the run or to the finish's sum into a bus, only for their kind of sum, with no other
    // reader of the pair.
    if ((!(summedInRuns && sum.masterBus >= 0) && sum.bus <= 0) ||
        engine.monitorChannel.load(std::memory_order_relaxed) == &channel)
        writeFaderPair(channel);
    plan.rendered = true;
}

// Out of line: the steady lean block, which skips it, then saves no registers for it.
__attribute__((noinline)) void ChannelProcessing::holdLeanOutputPlan(Channel& channel) noexcept
{
    auto& lean = channel.lean;
    auto& plan = channel.plan;
    for (int k = 0; k < 4; ++k)
        plan.faderGains[k] = lean.faderGains[k];
    plan.sendCount = 0;
    plan.number = lean.number;
    plan.groupMode = false;
    const auto sum = keptUnitySum(routing, lean);
    plan.mixes[0] = {lean.outputId, lean.number, 1.0f, 1.0f, sum.masterBus, sum.bus};
    plan.numMixes = 1;
    lean.heldByFinishPlan = true;
}

void ChannelProcessing::leanFaderPass(Channel& channel) noexcept
{
    const auto& lean = channel.lean;
    auto& plan = channel.plan;
    const int n = engine.blockSamples;
    // renderChannelOutput's steady pass into the fader pair: no fade, the fader and the pan at their
    // targets, no send.
    const bool master = lean.type == ChannelType::master;
    plan.faderInRun = false;
    float* inLeft = channel.workLeft.data();
    float* inRight = channel.monoSource ? inLeft : channel.workRight.data();
    float* outLeft = channel.faderLeft.data();
    channel.faderMono = !master && channel.monoSource && lean.panAlike;
    channel.faderClearFrames = 0;
    float* outRight = channel.faderMono ? nullptr : channel.faderRight.data();
    const float* g = lean.faderGains;
    float peakLeft = 0.0f, peakRight = 0.0f;
    const bool auxCopy = lean.type == ChannelType::aux && (int) channel.auxLeft.size() >= n &&
                         (int) channel.auxRight.size() >= n;
    bool auxCopied = false;
    if (const auto in = channel.inputToCopy; in.left != nullptr)
    {
        channel.inputToCopy = {};
        const bool mono = in.right == in.left;
        // An aux channel's pair of two sides is stored for its readers on the pass's way.
        auxCopied = auxCopy && outRight != nullptr;
        const auto peaks = copyAndMixTwoScaled(in.left, in.right, inLeft, mono ? nullptr : inRight, outLeft,
                                               outRight, g, n, auxCopied ? channel.auxLeft.data() : nullptr,
                                               auxCopied ? channel.auxRight.data() : nullptr);
        takeInputPeaks(channel, peaks.a, mono ? -1.0f : peaks.b);
        peakLeft = peaks.left;
        peakRight = channel.faderMono ? peaks.left : peaks.right;
    }
    else
    {
        peakLeft = mixTwoScaled(outLeft, inLeft, g[0], inRight, g[1], n);
        peakRight = channel.faderMono ? peakLeft : mixTwoScaled(outRight, inLeft, g[2], inRight, g[3], n);
    }
    outRight = channel.faderRightData();
    if (auxCopy)
    {
        if (!auxCopied)
        {
            juce::FloatVectorOperations::copy(channel.auxLeft.data(), outLeft, n);
            juce::FloatVectorOperations::copy(channel.auxRight.data(), outRight, n);
        }
        channel.lastProcessedBlock.store(engine.processedBlocks.load(std::memory_order_relaxed),
                                         std::memory_order_relaxed);
    }
    if (lean.monoMaster)
    {
        peakLeft = 0.0f;
        for (int i = 0; i < n; ++i)
            peakLeft = juce::jmax(peakLeft, std::abs((outLeft[i] + outRight[i]) * 0.5f));
        peakRight = peakLeft;
    }
    raisePeaks(channel, peakLeft, peakRight);
    plan.sendCount = 0;
    plan.output = {outLeft, outRight};
}

void ChannelProcessing::leanAuxOutput(Channel& channel, juce::uint32 fadeSerial) noexcept
{
    const auto& lean = channel.lean;
    auto& plan = channel.plan;
    // renderChannelJob's steps for an aux channel into one output, its fader pass in the job.
    startLeanOutput(channel, fadeSerial);
    leanFaderPass(channel);
    plan.number = lean.number;
    plan.groupMode = false;
    const auto sum = keptUnitySum(routing, channel.lean);
    plan.mixes[0] = {lean.outputId, lean.number, 1.0f, 1.0f, sum.masterBus, sum.bus};
    plan.numMixes = 1;
    plan.rendered = true;
}

bool ChannelProcessing::renderLeanMaster(Channel& master, LaneScratch& lane, bool recordsMasterOne) noexcept
{
    const auto& lean = master.lean;
    const int n = engine.blockSamples;
    // As the full path: the fade count before the target it stands for.
    const auto fadeSerial = master.fadeRequested.load(std::memory_order_acquire);
    if (!leanPlanHolds(master))
        return false;
    // Settled once in the block, whichever path reads it; a bus that starts with silence may be coming
    // to rest, which the full path tells.
    const auto bus = busInput(master);
    if (bus.left == nullptr || bus.right == nullptr || leadsWithZeros(bus.left, n))
        return false;
    leanInputAndInserts(master, bus, lane, true);
    storeIfChanged(master.silentFrames, 0);
    acknowledgeFade(master, fadeSerial);
    leanFaderPass(master);
    auto* left = master.faderLeft.data();
    auto* right = master.faderRightData();
    if (recordsMasterOne)
        engine.recorders.recordMasterOne(left, right, n);
    if (lean.monoMaster)
    {
        for (int i = 0; i < n; ++i)
            left[i] = right[i] = (left[i] + right[i]) * 0.5f;
    }
    if (lean.outputId != 0)
        routing.mixIntoDestination({left, right}, lean.outputId, true, n, engine.blockOutputs,
                                   engine.blockNumOutputs, juce::jlimit(1, engine.numMasters, lean.number),
                                   1.0f, 1.0f);
    master.plan.groupMode = true;
    master.plan.numMixes = 0;
    return true;
}

int ChannelProcessing::masterDeviceOutput(int outputId) noexcept
{
    // A master feeds a device output; anything else it names but none takes the first pair.
    int index = 0;
    const auto kind = IoRouting::decodeDestination(outputId, index);
    if (kind == IoRouting::DestinationKind::outputMono || kind == IoRouting::DestinationKind::outputPair)
        return outputId;
    return kind != IoRouting::DestinationKind::none ? IoRouting::outputPairId(1) : 0;
}

bool ChannelProcessing::leftOutAtRest(Channel& channel, const InputAhead* ahead, RestCheck& rest) noexcept
{
    const int n = engine.blockSamples;
    // Read before anything else of the record: a change made after this read moves the count past it.
    const auto changes = channel.recordChanges.load(std::memory_order_acquire);
    if (channel.resting.load(std::memory_order_relaxed))
    {
        if (changes == channel.restChanges && channel.restEpoch == engine.restEpoch &&
            stillAtRest(channel, ahead) && (!channel.restWithInserts || insertsAsAtRest(channel)))
        {
            // Its fade reached the target it came to rest at, and a new one moves the count.
            leaveOut(channel, false);
            restInserts(channel);
            return true;
        }
        channel.resting.store(false, std::memory_order_relaxed);
    }
    if (liveAhead(channel, ahead))
        return false;
    int framesNeeded = 0;
    bool settled = false;
    rest.silent = silentInput(channel, rest.effectiveId, settled, framesNeeded, ahead, rest.inserts);
    if (rest.silent && settled && engine.skipsSilentChannels() && channel.silentBlockLength == n &&
        channel.silentFrames >= framesNeeded)
    {
        leaveOut(channel, true);
        channel.restWithInserts = false;
        for (int i = 0; i < Channel::numInserts; ++i)
            if (const auto* effect = rest.inserts[i])
            {
                channel.restWithInserts = true;
                channel.restInsertStamps[i] = effect->paramChanges();
            }
        restInserts(channel);
        // Nothing of it moves now until its record, the engine's state or its input does.
        channel.resting.store(true, std::memory_order_relaxed);
        channel.restChanges = changes;
        channel.restEpoch = engine.restEpoch;
        channel.restShape = !channel.hasSignal ? 0 : (channel.monoSource ? 1 : (channel.stereo ? 2 : 3));
        return true;
    }
    return false;
}

void ChannelProcessing::countSilence(Channel& channel, const RestCheck& rest) noexcept
{
    const int n = engine.blockSamples;
    // Counted on from a job that found nothing but silence coming and let nothing in while it ran: it
    // wrote only zeros into the pairs and the delay rings.
    if (rest.silent && !signalEnteredDuringJob(channel, rest.effectiveId) &&
        insertsStillAtRest(channel, rest))
    {
        channel.silentFrames = channel.silentBlockLength == n
                                   ? juce::jmin(channel.silentFrames + n, Channel::inputDelayRingLength)
                                   : n;
        channel.silentBlockLength = n;
    }
    else
    {
        storeIfChanged(channel.silentFrames, 0);
    }
}

std::uint8_t ChannelProcessing::shapeOf(const SignalPair& in) noexcept
{
    if (in.left == nullptr)
        return 0;
    if (in.right == in.left)
        return 1;
    return in.right != nullptr ? 2 : 3;
}

void ChannelProcessing::leaveOut(Channel& channel, bool acknowledge) noexcept
{
    // Its pairs still hold this very block's zeros, and zeros added to a sum leave it as it is: the
    // channel's finish and its share of the sums are left out with its job.
    auto& plan = channel.plan;
    plan.rendered = false;
    plan.runMix = -1;
    plan.faderInRun = false;
    // As the full path: the count first, then the target it stands for.
    if (acknowledge)
    {
        const auto fadeSerial = channel.fadeRequested.load(std::memory_order_acquire);
        if (channel.fadeLevel == channel.fadeTarget.load(std::memory_order_relaxed))
            acknowledgeFade(channel, fadeSerial);
    }
    // Stored only while they move, as the acknowledgement: an idle desk's records stay clean.
    if (channel.lastCostUs.load(std::memory_order_relaxed) != 0.0f)
        channel.lastCostUs.store(0.0f, std::memory_order_relaxed);
    const float cost = channel.costUs.load(std::memory_order_relaxed);
    if (cost != 0.0f)
        channel.costUs.store(0.75f * cost, std::memory_order_relaxed);
    channel.skippedBlocks.store(channel.skippedBlocks.load(std::memory_order_relaxed) + 1,
                                std::memory_order_relaxed);
}

void ChannelProcessing::finishChannel(Channel& channel) noexcept
{
    // Every path runs a channel's job before its finish in the same block, and the job sets the flag.
    if (!channel.plan.rendered)
        return;
    auto mark = timeFinishes ? CycleClock::now() : std::int64_t{0};
    finishChannelFrom(channel, mark);
}

void ChannelProcessing::finishChannelFrom(Channel& channel, std::int64_t& mark) noexcept
{
    if (!channel.plan.rendered)
        return;
    const auto start = mark;
    const int n = engine.blockSamples;

    // Without a send or the monitor, sendChannel has nothing to do.
    if (channel.plan.sendCount > 0 || engine.monitorChannel.load(std::memory_order_relaxed) == &channel)
        sendChannel(channel, n, engine.blockOutputs, engine.blockNumOutputs);
    mixPlannedOutputs(channel, n, engine.blockOutputs, engine.blockNumOutputs);
    if (!timeFinishes)
        return;

    mark = CycleClock::now();
    const auto ticks = mark - start;
    engine.finishTicks += ticks;
    channel.finishUs += 0.25f * ((float) CycleClock::toMicroseconds(ticks) - channel.finishUs);
    if (ticks > engine.maxFinishTicks)
    {
        engine.maxFinishTicks = ticks;
        engine.maxFinishType = static_cast<int>(channel.getType());
        engine.maxFinishNumber = channel.plan.number;
    }
}

void ChannelProcessing::sumRun(AudioEngine::RunSum& run, Channel* const* channels, int count) noexcept
{
    for (int c = 0; c < count; ++c)
        addToRun(run, *channels[c], c);
    run.publishTally();
}

void ChannelProcessing::addToRun(AudioEngine::RunSum& run, Channel& channel, int place) noexcept
{
    auto& tally = run.tally;
    if (place == 0)
        tally = {};
    tally.costUs += channel.costUs.load(std::memory_order_relaxed);
    auto& plan = channel.plan;
    if (!plan.rendered)
        return;
    // One sum, and not into a master (most channels of a wide level into buses): nothing for the run.
    // Its finish makes the pass into its bus, or sums the pair, which is then written here.
    if (plan.numMixes == 1 && plan.mixes[0].masterBus < 0)
    {
        if (plan.runMix < 0 && !busSumsFader(channel))
            writeFaderPair(channel);
        if (plan.sendCount > 0 || plan.runMix < 0)
            tally.nothingLeft = false;
        return;
    }
    addMixesToRun(run, channel);
}

void ChannelProcessing::addMixesToRun(AudioEngine::RunSum& run, Channel& channel) noexcept
{
    auto& tally = run.tally;
    auto& plan = channel.plan;
    const int n = engine.blockSamples;
    for (int k = 0; k < plan.numMixes; ++k)
    {
        const auto& mix = plan.mixes[k];
        if (mix.startGain != 1.0f || mix.endGain != 1.0f)
            continue;
        const int m = mix.masterBus;
        if (m < 0 || (tally.master >= 0 && m != tally.master))
            continue;
        if (tally.master < 0)
        {
            std::fill_n(run.left.data(), n, 0.0);
            tally.master = m;
        }
        // A mono channel panned alike to both sides adds the same samples to both sums: while every
        // channel before it did too, the one sum stands for both (the same additions in the same order).
        const bool oneSide =
            tally.rightIsLeft && plan.output.left == plan.output.right && plan.output.left != nullptr;
        if (!oneSide)
        {
            if (tally.rightIsLeft)
                std::copy_n(run.left.data(), n, run.right.data());
            tally.rightIsLeft = false;
        }
        if (plan.faderInRun)
        {
            // The fader pass into the sums themselves, with the bits its written samples would add.
            const auto pre = preFaderPair(channel);
            const float* g = plan.faderGains;
            double* left = run.left.data();
            double* right = run.right.data();
            float peakLeft = 0.0f, peakRight = 0.0f;
            if (channel.faderMono)
            {
                peakLeft = peakRight =
                    addTwoScaled(left, oneSide ? nullptr : right, pre.left, g[0], pre.right, g[1], n);
            }
            else
            {
                peakLeft = addTwoScaled(left, nullptr, pre.left, g[0], pre.right, g[1], n);
                peakRight = addTwoScaled(right, nullptr, pre.left, g[2], pre.right, g[3], n);
            }
            raisePeaks(channel, peakLeft, peakRight);
        }
        else if (oneSide)
        {
            EngineRouting::addRampToDouble(run.left.data(), plan.output.left, n, 1.0f, 1.0f);
        }
        else
        {
            EngineRouting::addPairToDouble(run.left.data(), run.right.data(), plan.output, n, 1.0f, 1.0f);
        }
        plan.runMix = k;
        break;
    }
    // Not taken into this run's sum (it goes to another master): its finish sums the pair, or makes
    // the pass into its bus.
    if (plan.runMix < 0 && !busSumsFader(channel))
        writeFaderPair(channel);
    if (plan.sendCount > 0 || plan.numMixes > (plan.runMix >= 0 ? 1 : 0))
        tally.nothingLeft = false;
}

void ChannelProcessing::finishRun(const AudioEngine::RunSum& run, Channel* const* channels, int count,
                                  std::int64_t& mark) noexcept
{
    // One clock read between two steps: each one's time runs from the end of the one before.
    if (run.nothingLeft)
    {
        // Only the monitor's effect may still want one of them.
        const auto* monitor = engine.monitorChannel.load(std::memory_order_relaxed);
        for (int c = 0; c < count; ++c)
            if (channels[c] == monitor)
                finishChannelFrom(*channels[c], mark);
    }
    else
    {
        for (int c = 0; c < count; ++c)
            finishChannelFrom(*channels[c], mark);
    }
    if (run.master < 0)
        return;
    routing.addRunToMaster(run.master, run.left.data(), run.rightIsLeft ? run.left.data() : run.right.data(),
                           engine.blockSamples);
    if (!timeFinishes)
        return;
    const auto now = CycleClock::now();
    engine.finishTicks += now - mark;
    mark = now;
}

void ChannelProcessing::runMasters(LaneScratch& lane) noexcept
{
    const int n = engine.blockSamples;
    // From the order's end: no walk over every record, which the channels' jobs have pushed out of this
    // core's caches by now.
    for (auto* channel : engine.order->masters())
    {
        auto& ch = *channel;
        if (ch.getType() != ChannelType::master || !ch.ready.load(std::memory_order_acquire) ||
            ch.removing.load(std::memory_order_relaxed))
            continue;
        const bool recordsMasterOne =
            ch.number.load(std::memory_order_relaxed) < 2 &&
            engine.recorders.retroRecorder().source.load(std::memory_order_relaxed) == 0;
        if (renderLeanMaster(ch, lane, recordsMasterOne))
            continue;
        // Read before the rest step reads the record: the lean plan this block may make holds from here.
        const auto changes = ch.recordChanges.load(std::memory_order_acquire);
        storeIfChanged(ch.lean.valid, false);
        // A master at rest adds nothing to its outputs; the recorder still takes its silence.
        RestCheck rest;
        if (leftOutAtRest(ch, nullptr, rest))
        {
            if (recordsMasterOne)
                engine.recorders.recordMasterOne(routing.silence().left, routing.silence().right, n);
            continue;
        }
        const auto bus = busInput(ch);
        processInputAndInserts(ch, bus.left, bus.right, n, lane);
        countSilence(ch, rest);
        if (!renderChannelOutput(ch, n, ch.mute.load(std::memory_order_relaxed), 1))
            continue;
        sendChannel(ch, n, engine.blockOutputs, engine.blockNumOutputs);
        auto* left = ch.faderLeft.data();
        auto* right = ch.faderRightData();
        const int m = juce::jlimit(1, engine.numMasters, ch.number.load(std::memory_order_relaxed));
        if (recordsMasterOne)
            engine.recorders.recordMasterOne(left, right, n);

        if (ch.monoMaster.load(std::memory_order_relaxed))
        {
            for (int i = 0; i < n; ++i)
                left[i] = right[i] = (left[i] + right[i]) * 0.5f;
            ch.faderClearFrames = 0;
        }
        const SignalPair out{left, right};

        if (const int output = masterDeviceOutput(ch.outputId.load(std::memory_order_relaxed)); output != 0)
            routing.mixIntoDestination(out, output, true, n, engine.blockOutputs, engine.blockNumOutputs, m,
                                       1.0f, 1.0f);
        ch.plan.groupMode = true;
        ch.plan.numMixes = 0;
        routeExtraOutputs(ch);
        mixPlannedOutputs(ch, n, engine.blockOutputs, engine.blockNumOutputs);
        makeLeanPlan(ch, changes);
    }
}
