#include "effects/dynamics-eq/Gate.h"

#include "effects/dynamics-eq/WideLanes.h"
#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"
#include "platform/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace
{
/** Samples per pass of the wide form; its buffers live on the stack. */
constexpr int chunk = 128;

/** Where the gain heads for at the detector's new envelope: open above the threshold, closed below the
    closing level once the hold has run out, the state kept in between. Advances the hold. */
inline float gateTarget(float envelope, const GateSettings& s, GateState& state) noexcept
{
    if (envelope > s.openLevel)
    {
        state.open = true;
        state.holdCounter = s.holdSamples;
        return 1.0f;
    }
    if (envelope < s.closeLevel)
    {
        if (state.holdCounter > 0)
        {
            --state.holdCounter;
            return state.open ? 1.0f : s.floorGain;
        }
        state.open = false;
        return s.floorGain;
    }
    if (state.open)
    {
        state.holdCounter = s.holdSamples;
        return 1.0f;
    }
    return s.floorGain;
}

/** The gate on the baseline instruction set, sample by sample. */
template <bool mono>
void plainGate(const GateSettings& s, GateState& state, LookaheadDelay& delay, KeyFilter& keyFilter,
               float* left, float* right, const float* keyLeft, const float* keyRight, int numSamples,
               float& minGain) noexcept
{
    float envelope = state.envelope;
    float gain = state.gain;

    auto keyLevel = [](float kl, float kr)
    { return mono ? std::abs(kl) : std::max(std::abs(kl), std::abs(kr)); };
    // The look-ahead's output at the current gain, into sample i.
    auto writeDelayed = [&](int i)
    {
        float dl, dr;
        delay.read(s.lookaheadSamples, dl, dr);
        left[i] = gain * dl;
        if constexpr (!mono)
            right[i] = gain * dr;
    };

    int i = 0;
    // Fully open and settled: while the detector stays at or above the closing level every target is 1
    // and the hold is full, and a gain that its smoothing towards 1 leaves where it is (1, or the value
    // just below where the float recursion comes to rest) stays exactly that; so only the detector and
    // the look-ahead run. The first sample that dips below goes through the full loop, from the same state.
    const float settled =
        1.0f > gain ? s.attackRest * 1.0f + s.attackCoef * gain : s.releaseRest * 1.0f + s.releaseCoef * gain;
    if (state.open && settled == gain && !s.listen && !keyFilter.isActive())
    {
        for (; i < numSamples; ++i)
        {
            const float x = finiteOrSilence(left[i]);
            const float y = mono ? x : finiteOrSilence(right[i]);
            const float kl = keyLeft != nullptr ? finiteOrSilence(keyLeft[i]) : x;
            const float kr = keyRight != nullptr ? finiteOrSilence(keyRight[i]) : y;
            const float next = std::max(s.detectorCoef * envelope, keyLevel(kl, kr));
            if (!(next >= s.closeLevel))
                break;
            envelope = next;
            delay.write(x, y);
            writeDelayed(i);
            delay.advance();
        }
        if (i > 0)
            state.holdCounter = s.holdSamples;
    }

    for (; i < numSamples; ++i)
    {
        const float x = finiteOrSilence(left[i]);
        // A mono block stands for two equal channels: the right ring and key filter get the same samples,
        // so their states stay those of the left.
        const float y = mono ? x : finiteOrSilence(right[i]);
        delay.write(x, y);

        float kl = keyLeft != nullptr ? finiteOrSilence(keyLeft[i]) : x;
        float kr = keyRight != nullptr ? finiteOrSilence(keyRight[i]) : y;
        keyFilter.process(kl, kr);

        envelope = std::max(s.detectorCoef * envelope, keyLevel(kl, kr));
        const float target = gateTarget(envelope, s, state);

        // Both candidates, then the choice: the choice no longer waits in front of the multiply, which
        // shortens the one recursion every sample waits on.
        const float attacked = s.attackRest * target + s.attackCoef * gain;
        const float released = s.releaseRest * target + s.releaseCoef * gain;
        gain = target > gain ? attacked : released;

        if (s.listen)
        {
            left[i] = kl;
            if constexpr (!mono)
                right[i] = kr;
        }
        else
        {
            writeDelayed(i);
        }
        delay.advance();
        minGain = std::min(minGain, gain);
    }
    state.envelope = envelope;
    state.gain = gain;
}

/** The gain's next value on AVX2 and FMA: each candidate one fused multiply-add. */
TESSARO_WIDE inline float smoothWide(float gain, float target, const GateSettings& s) noexcept
{
    const float attacked = __builtin_fmaf(s.attackCoef, gain, s.attackRest * target);
    const float released = __builtin_fmaf(s.releaseCoef, gain, s.releaseRest * target);
    return target > gain ? attacked : released;
}

/** finiteOrSilence of n samples, eight at a time; the buffers hold a whole number of groups. */
TESSARO_WIDE inline void finiteCopy(const float* from, float* to, int n) noexcept
{
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 largest = _mm256_set1_ps(3.40282347e38f);
    for (int i = 0; i < n; i += 8)
    {
        const __m256 v =
            n - i >= 8 ? _mm256_loadu_ps(from + i) : _mm256_maskload_ps(from + i, WideLanes::first(n - i));
        _mm256_store_ps(to + i,
                        _mm256_and_ps(v, _mm256_cmp_ps(_mm256_and_ps(v, magnitude), largest, _CMP_LE_OQ)));
    }
}

/** The key filters over a run in the wide form: compiled for AVX2 and FMA whole, with their multiply-adds
    fused, whether or not the compiler would have inlined them into the kernel. */
TESSARO_WIDE __attribute__((flatten)) void filterKeyWide(KeyFilter& keyFilter, const float* left,
                                                         const float* right, float* outLeft, float* outRight,
                                                         int n) noexcept
{
    keyFilter.processRun(left, right, outLeft, outRight, n);
}

/** The largest of eight lanes. */
TESSARO_WIDE inline float largestLane(__m256 v) noexcept
{
    __m128 four = _mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    four = _mm_max_ps(four, _mm_movehl_ps(four, four));
    return _mm_cvtss_f32(_mm_max_ss(four, _mm_shuffle_ps(four, four, 1)));
}

/** Whether the detector, from `envelope`, stays at or above the closing level at each of n samples whose
    levels at `holdingLevel` are the bits of `holding`. Each decay rounds down at most a little, so such a
    level keeps it there for the seven samples after, and a start at `holdingEnvelope` for the first
    eight: a run in which every eight samples hold one surely stays above. A run that does not is left to
    the full rule. */
inline bool staysAboveClosing(unsigned __int128 holding, int n, float envelope,
                              const GateSettings& s) noexcept
{
    static_assert(chunk <= 128, "a chunk's samples are the bits of one word");
    // A sample is covered when one of itself and the seven before it holds.
    unsigned __int128 covered = holding | holding << 1;
    covered |= covered << 2;
    covered |= covered << 4;
    if (envelope >= s.holdingEnvelope)
        covered |= 0xff;
    const unsigned __int128 one = 1;
    const unsigned __int128 run = n >= 128 ? ~(unsigned __int128) 0 : (one << n) - 1;
    return (covered & run) == run;
}

/** The envelope after n levels (n at most a chunk) from `envelope`, bit for bit what the detector's
    recursion gives sample by sample.

    The recursion leaves the largest of every level decayed over the samples after it and of the start
    decayed over all of them, each decay rounded. So each of those terms is first estimated in one scale,
    level j times the coefficient to the power -j (`estimate`, with `largestEstimate` the largest), and
    only the terms whose estimate comes within the rounding of the largest are decayed one sample at a
    time: in a signal that is one or two terms, not the run's whole chain of multiplies. */
TESSARO_WIDE float envelopeAfter(const float* level, const float* estimate, float largestEstimate, int n,
                                 float envelope, float coef) noexcept
{
    // The start stands one sample before the first level.
    const float startEstimate = envelope * coef;
    const float largest = std::max(largestEstimate, startEstimate);
    // The estimates' error bound holds only well inside the normal range.
    if (!(largest >= 1.0e-30f && largest <= 1.0e30f))
    {
        for (int j = 0; j < n; ++j)
            envelope = std::max(coef * envelope, level[j]);
        return envelope;
    }
    // Each estimate is off by at most two roundings, each decayed term by one a sample (at most a chunk's
    // worth): a term that could be the largest is estimated within twice their sum of the largest
    // estimate. The margin is twice that again.
    const float least = largest * (1.0f - 4.0f * (chunk + 8) * 0x1p-24f);
    auto decayed = [coef](float v, int samples)
    {
        for (int k = 0; k < samples; ++k)
            v = coef * v;
        return v;
    };
    float result = startEstimate >= least ? decayed(envelope, n) : 0.0f;
    const __m256 mark = _mm256_set1_ps(least);
    for (int j = 0; j < n; j += 8)
    {
        auto near =
            (unsigned) _mm256_movemask_ps(_mm256_cmp_ps(_mm256_load_ps(estimate + j), mark, _CMP_GE_OQ));
        while (near != 0)
        {
            const int at = j + __builtin_ctz(near);
            near &= near - 1;
            result = std::max(result, decayed(level[at], n - 1 - at));
        }
    }
    return result;
}

/** The first n samples of `from` times the gain into `to`, which may be `from`. */
TESSARO_WIDE inline void scaleRun(const float* from, float* to, int n, float gain) noexcept
{
    const __m256 g = _mm256_set1_ps(gain);
    int j = 0;
    for (; j + 8 <= n; j += 8)
        _mm256_storeu_ps(to + j, _mm256_mul_ps(g, _mm256_loadu_ps(from + j)));
    for (; j < n; ++j)
        to[j] = gain * from[j];
}

/** The gate on AVX2 and FMA, a chunk at a time: the input guard and the key's level eight samples at a
    time; then the detector and the gain over the whole chunk where the gate stays open or shut
    throughout, else the detector and the gate's state sample by sample; then the look-ahead and the
    gain. */
template <bool mono>
TESSARO_WIDE void wideGate(const GateSettings& s, const float* growth, GateState& state,
                           LookaheadDelay& delay, KeyFilter& keyFilter, float* left, float* right,
                           const float* keyLeft, const float* keyRight, int numSamples,
                           float& minGain) noexcept
{
    alignas(32) float xs[chunk], ys[chunk], kls[chunk], krs[chunk], level[chunk], estimate[chunk];
    alignas(32) float gains[chunk], delayedLeft[chunk], delayedRight[chunk];
    const bool filtered = keyFilter.isActive();
    const float settled = smoothWide(state.gain, 1.0f, s);
    bool fast = state.open && settled == state.gain && !s.listen && !filtered;
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 holdingMark = _mm256_set1_ps(s.holdingLevel);
    __m256 least = _mm256_set1_ps(minGain);
    float leastResting = minGain;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min(chunk, numSamples - start);
        finiteCopy(left + start, xs, n);
        // A mono block stands for two equal channels: the right ring and key filter get the same samples,
        // so their states stay those of the left.
        const float* y = xs;
        if constexpr (!mono)
        {
            finiteCopy(right + start, ys, n);
            y = ys;
        }
        const float* kl = xs;
        const float* kr = y;
        if (keyLeft != nullptr)
        {
            finiteCopy(keyLeft + start, kls, n);
            kl = kls;
        }
        if (keyRight != nullptr)
        {
            finiteCopy(keyRight + start, krs, n);
            kr = krs;
        }
        if (filtered || s.listen)
        {
            filterKeyWide(keyFilter, kl, kr, kls, krs, n);
            kl = kls;
            kr = krs;
        }
        // The look-ahead first: its ring was last touched a block ago and may have left the nearest cache,
        // and its loads then overlap the work below. The delayed samples go straight to the output, to be
        // scaled there once the gains are known, unless the pair shares one buffer.
        float* outLeft = left + start;
        float* outRight = right + start;
        const bool direct = mono || left != right;
        const float* fromLeft = xs;
        const float* fromRight = y;
        if (s.lookaheadSamples > 0)
        {
            float* toLeft = direct ? outLeft : delayedLeft;
            float* toRight = direct ? outRight : delayedRight;
            if constexpr (mono)
                delay.writeAndReadMono(xs, toLeft, n, s.lookaheadSamples);
            else
                delay.writeAndRead(xs, y, toLeft, toRight, n, s.lookaheadSamples);
            fromLeft = toLeft;
            fromRight = toRight;
        }
        else if constexpr (mono)
        {
            delay.writeBlockMono(xs, n);
        }
        else
        {
            delay.writeBlock(xs, y, n);
        }
        // The levels, and what the whole-chunk forms below ask of them: the samples that hold the gate
        // open, the largest level and each level's estimate at the chunk's end. Lanes past the chunk are
        // zero.
        unsigned char holdingBits[chunk / 8] = {};
        __m256 peak = _mm256_setzero_ps(), best = _mm256_setzero_ps();
        for (int i = 0; i < n; i += 8)
        {
            __m256 l = _mm256_and_ps(_mm256_load_ps(kl + i), magnitude);
            if constexpr (!mono)
                l = _mm256_max_ps(l, _mm256_and_ps(_mm256_load_ps(kr + i), magnitude));
            if (n - i < 8)
                l = _mm256_and_ps(l, _mm256_castsi256_ps(WideLanes::first(n - i)));
            _mm256_store_ps(level + i, l);
            holdingBits[i / 8] =
                (unsigned char) _mm256_movemask_ps(_mm256_cmp_ps(l, holdingMark, _CMP_GE_OQ));
            const __m256 e = _mm256_mul_ps(l, _mm256_loadu_ps(growth + i));
            _mm256_store_ps(estimate + i, e);
            best = _mm256_max_ps(best, e);
            peak = _mm256_max_ps(peak, l);
        }
        unsigned __int128 holding;
        static_assert(sizeof holding == sizeof holdingBits);
        std::memcpy(&holding, holdingBits, sizeof holding);

        float envelope = state.envelope, gain = state.gain;
        bool resting = false;
        int i = 0;
        if (s.detectorRuns && state.open && smoothWide(gain, 1.0f, s) == gain &&
            staysAboveClosing(holding, n, envelope, s))
        {
            // Open all through: every sample re-arms the hold, every target is 1 and the gain rests; only
            // the detector's last envelope is needed.
            envelope = envelopeAfter(level, estimate, largestLane(best), n, envelope, s.detectorCoef);
            state.holdCounter = s.holdSamples;
            resting = true;
            i = n;
        }
        else if (s.detectorRuns && !state.open && state.holdCounter <= 0 && envelope <= s.openLevel &&
                 largestLane(peak) <= s.openLevel)
        {
            // Shut all through: the envelope is never above the larger of its start and the levels, so
            // it never opens, and every target is the floor; the hold is spent.
            envelope = envelopeAfter(level, estimate, largestLane(best), n, envelope, s.detectorCoef);
            if (smoothWide(gain, s.floorGain, s) == gain)
            {
                resting = true;
            }
            else if (s.floorGain == 0.0f)
            {
                // Towards silence each step is the release's multiply alone (a gain is never below 0),
                // which is what both candidates' choice would give.
                for (int j = 0; j < n; ++j)
                {
                    gain = s.releaseCoef * gain;
                    gains[j] = gain;
                }
            }
            else
            {
                for (int j = 0; j < n; ++j)
                {
                    gain = smoothWide(gain, s.floorGain, s);
                    gains[j] = gain;
                }
            }
            i = n;
        }
        // Fully open and settled: while the detector stays at or above the closing level every target is 1
        // and the hold is full, and the gain stays where its smoothing leaves it; only the detector runs.
        if (fast && i < n)
        {
            for (; i < n; ++i)
            {
                const float next = std::max(s.detectorCoef * envelope, level[i]);
                if (!(next >= s.closeLevel))
                    break;
                envelope = next;
                gains[i] = gain;
            }
            if (i > 0)
                state.holdCounter = s.holdSamples;
            fast = i == n;
        }
        for (; i < n; ++i)
        {
            envelope = std::max(s.detectorCoef * envelope, level[i]);
            gain = smoothWide(gain, gateTarget(envelope, s, state), s);
            gains[i] = gain;
        }
        state.envelope = envelope;
        state.gain = gain;
        if (resting)
        {
            leastResting = std::min(leastResting, gain);
        }
        else
        {
            for (int j = 0; j < n; j += 8)
            {
                const __m256i lanes = WideLanes::first(n - j);
                least = _mm256_min_ps(
                    _mm256_blendv_ps(least, _mm256_load_ps(gains + j), _mm256_castsi256_ps(lanes)), least);
            }
        }

        if (s.listen)
        {
            std::copy_n(kl, n, outLeft);
            if constexpr (!mono)
                std::copy_n(kr, n, outRight);
            continue;
        }
        if (resting)
        {
            if (fromLeft != outLeft || gain != 1.0f)
            {
                scaleRun(fromLeft, outLeft, n, gain);
                if constexpr (!mono)
                    scaleRun(fromRight, outRight, n, gain);
            }
            continue;
        }
        for (int j = 0; j < n; j += 8)
        {
            const int count = std::min(8, n - j);
            const __m256 g = _mm256_load_ps(gains + j);
            if (count == 8)
            {
                _mm256_storeu_ps(outLeft + j, _mm256_mul_ps(g, _mm256_loadu_ps(fromLeft + j)));
                if constexpr (!mono)
                    _mm256_storeu_ps(outRight + j, _mm256_mul_ps(g, _mm256_loadu_ps(fromRight + j)));
            }
            else
            {
                for (int k = 0; k < count; ++k)
                {
                    outLeft[j + k] = gains[j + k] * fromLeft[j + k];
                    if constexpr (!mono)
                        outRight[j + k] = gains[j + k] * fromRight[j + k];
                }
            }
        }
    }
    __m128 least4 = _mm_min_ps(_mm256_castps256_ps128(least), _mm256_extractf128_ps(least, 1));
    least4 = _mm_min_ps(least4, _mm_movehl_ps(least4, least4));
    minGain = std::min(leastResting, _mm_cvtss_f32(_mm_min_ss(least4, _mm_shuffle_ps(least4, least4, 1))));
}
} // namespace

void Gate::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                          int numSamples)
{
    kernel<false>(left, right, keyLeft, keyRight, numSamples);
}

void Gate::processMono(float* data, int numSamples)
{
    kernel<true>(data, data, nullptr, nullptr, numSamples);
}

template <bool mono>
void Gate::kernel(float* left, float* right, const float* keyLeft, const float* keyRight, int numSamples)
{
    if (!delay.ready())
        return;

    // The levels and coefficients take a few powers and exponentials: they are worked out again only
    // when a parameter changed. The look-ahead also follows the application's live mode, so it is asked
    // every block.
    if (paramsChangedSince(settingsSeen, rate))
    {
        const float thresholdDb = getParam(threshold);
        const float rangeDb = getParam(range);
        const float attackCoef = onePoleCoefficient(getParam(attack), rate);
        const float releaseCoef = onePoleCoefficient(getParam(release), rate);
        const float detectorCoef = onePoleCoefficient(5.0, rate);
        const float closeLevel = std::pow(10.0f, (thresholdDb - getParam(hysteresis)) / 20.0f);
        static_assert(std::tuple_size_v<decltype(detectorGrowth)> == chunk);
        // The powers follow the rate alone, not the parameters a moving control changes every block.
        if (detectorCoef != growthCoef)
        {
            growthCoef = detectorCoef;
            double power = 1.0;
            for (auto& g : detectorGrowth)
            {
                g = (float) power;
                power /= (double) detectorCoef;
            }
        }
        // Each decay is the exact product rounded once, at most one part in 2^24 low; the levels that keep
        // the detector above the closing level take a margin well above that.
        auto holding = [&](int samples) {
            return (float) ((double) closeLevel * (double) detectorGrowth[(size_t) samples] * (1.0 + 1.0e-5));
        };
        settings = GateSettings{
            .openLevel = std::pow(10.0f, thresholdDb / 20.0f),
            .closeLevel = closeLevel,
            .floorGain = rangeDb <= -79.9f ? 0.0f : std::pow(10.0f, rangeDb / 20.0f),
            .attackCoef = attackCoef,
            .releaseCoef = releaseCoef,
            .attackRest = 1.0f - attackCoef,
            .releaseRest = 1.0f - releaseCoef,
            .detectorCoef = detectorCoef,
            .holdingLevel = holding(7),
            .holdingEnvelope = holding(8),
            .holdSamples = (int) ((double) getParam(hold) * rate * 0.001),
            .lookaheadSamples = 0,
            .listen = getParam(keyListen) > 0.5f,
            .detectorRuns = std::isfinite(detectorGrowth.back()) && detectorGrowth.back() < 1.0e30f,
        };
    }
    GateSettings s = settings;
    s.lookaheadSamples = latencySamples();
    keyFilter.setFrequencies(getParam(keyHp), getParam(keyLp), rate);
    float minGain = 1.0f;
    // The running state goes into a local for the loops: as a member, every sample written out could
    // alias it, and the recursions would wait on memory at each sample.
    GateState state = detectorState;

    if (CpuFeatures::wideKernels())
        wideGate<mono>(s, detectorGrowth.data(), state, delay, keyFilter, left, right, keyLeft, keyRight,
                       numSamples, minGain);
    else
        plainGate<mono>(s, state, delay, keyFilter, left, right, keyLeft, keyRight, numSamples, minGain);

    detectorState = state;
    if (minGain != shownMinGain)
    {
        shownMinGain = minGain;
        shownMinGainDb = 20.0f * std::log10(std::max(0.0001f, minGain));
    }
    gainReductionDb.store(shownMinGainDb, std::memory_order_relaxed);
}

bool Gate::restsOnSilence() const noexcept
{
    // The settings the kernel works with must be those of the parameters as they stand.
    if (!delay.ready() || !paramsAsSeen(settingsSeen, rate))
        return false;
    const auto& s = settings;
    const auto& state = detectorState;
    if (s.listen || keyFilter.isActive() || state.open || state.holdCounter != 0 || state.envelope != 0.0f)
        return false;
    // Closed with nothing detected, every target is the floor: the gain must be where the kernel's own
    // smoothing towards it leaves it, and the block's least gain the one the meter shows.
    const float target = s.floorGain;
    const float gain = state.gain;
    float next = 0.0f;
    if (CpuFeatures::wideKernels())
        next = target > gain ? __builtin_fmaf(s.attackCoef, gain, s.attackRest * target)
                             : __builtin_fmaf(s.releaseCoef, gain, s.releaseRest * target);
    else
        next = target > gain ? s.attackRest * target + s.attackCoef * gain
                             : s.releaseRest * target + s.releaseCoef * gain;
    if (next != gain || std::min(1.0f, gain) != shownMinGain)
        return false;
    return delay.holdsOnlySilence();
}

std::unique_ptr<InsertEffect> makeGate()
{
    return makeEffect<Gate>();
}
