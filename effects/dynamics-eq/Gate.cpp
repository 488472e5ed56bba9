#include "effects/dynamics-eq/Gate.h"

#include "effects/dynamics-eq/WideLanes.h"
#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"
#include "platform/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

namespace
{
/** Samples per pass of the wide form; its buffers live on the stack. */
constexpr int chunk = 64;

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
        const __m256i lanes = WideLanes::first(n - i);
        const __m256 v = _mm256_maskload_ps(from + i, lanes);
        _mm256_store_ps(to + i,
                        _mm256_and_ps(v, _mm256_cmp_ps(_mm256_and_ps(v, magnitude), largest, _CMP_LE_OQ)));
    }
}

/** The gate on AVX2 and FMA, a chunk at a time: the input guard and the key's level eight samples at a
    time, the detector and the gate's state sample by sample, then the look-ahead and the gain. */
template <bool mono>
TESSARO_WIDE void wideGate(const GateSettings& s, GateState& state, LookaheadDelay& delay,
                           KeyFilter& keyFilter, float* left, float* right, const float* keyLeft,
                           const float* keyRight, int numSamples, float& minGain) noexcept
{
    alignas(32) float xs[chunk], ys[chunk], kls[chunk], krs[chunk], level[chunk], gains[chunk];
    alignas(32) float delayedLeft[chunk], delayedRight[chunk];
    const bool filtered = keyFilter.isActive();
    const float settled = smoothWide(state.gain, 1.0f, s);
    bool fast = state.open && settled == state.gain && !s.listen && !filtered;
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 least = _mm256_set1_ps(minGain);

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
            keyFilter.processRun(kl, kr, kls, krs, n);
            kl = kls;
            kr = krs;
        }
        for (int i = 0; i < n; i += 8)
        {
            __m256 l = _mm256_and_ps(_mm256_load_ps(kl + i), magnitude);
            if constexpr (!mono)
                l = _mm256_max_ps(l, _mm256_and_ps(_mm256_load_ps(kr + i), magnitude));
            _mm256_store_ps(level + i, l);
        }

        float envelope = state.envelope, gain = state.gain;
        int i = 0;
        // Fully open and settled: while the detector stays at or above the closing level every target is 1
        // and the hold is full, and the gain stays where its smoothing leaves it; only the detector runs.
        if (fast)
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
        for (int j = 0; j < n; j += 8)
        {
            const __m256i lanes = WideLanes::first(n - j);
            least = _mm256_min_ps(
                _mm256_blendv_ps(least, _mm256_load_ps(gains + j), _mm256_castsi256_ps(lanes)), least);
        }

        // Without a look-ahead the delayed samples are the chunk itself: only the ring is written.
        const float* outLeft = xs;
        const float* outRight = y;
        if (s.lookaheadSamples > 0)
        {
            if constexpr (mono)
                delay.writeAndReadMono(xs, delayedLeft, n, s.lookaheadSamples);
            else
                delay.writeAndRead(xs, y, delayedLeft, delayedRight, n, s.lookaheadSamples);
            outLeft = delayedLeft;
            outRight = delayedRight;
        }
        else if constexpr (mono)
        {
            delay.writeBlockMono(xs, n);
        }
        else
        {
            delay.writeBlock(xs, y, n);
        }
        if (s.listen)
        {
            std::copy_n(kl, n, left + start);
            if constexpr (!mono)
                std::copy_n(kr, n, right + start);
            continue;
        }
        for (int j = 0; j < n; j += 8)
        {
            const int count = std::min(8, n - j);
            const __m256 g = _mm256_load_ps(gains + j);
            if (count == 8)
            {
                _mm256_storeu_ps(left + start + j, _mm256_mul_ps(g, _mm256_load_ps(outLeft + j)));
                if constexpr (!mono)
                    _mm256_storeu_ps(right + start + j, _mm256_mul_ps(g, _mm256_load_ps(outRight + j)));
            }
            else
            {
                for (int k = 0; k < count; ++k)
                {
                    left[start + j + k] = gains[j + k] * outLeft[j + k];
                    if constexpr (!mono)
                        right[start + j + k] = gains[j + k] * outRight[j + k];
                }
            }
        }
    }
    __m128 least4 = _mm_min_ps(_mm256_castps256_ps128(least), _mm256_extractf128_ps(least, 1));
    least4 = _mm_min_ps(least4, _mm_movehl_ps(least4, least4));
    minGain = _mm_cvtss_f32(_mm_min_ss(least4, _mm_shuffle_ps(least4, least4, 1)));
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
        settings = GateSettings{
            .openLevel = std::pow(10.0f, thresholdDb / 20.0f),
            .closeLevel = std::pow(10.0f, (thresholdDb - getParam(hysteresis)) / 20.0f),
            .floorGain = rangeDb <= -79.9f ? 0.0f : std::pow(10.0f, rangeDb / 20.0f),
            .attackCoef = attackCoef,
            .releaseCoef = releaseCoef,
            .attackRest = 1.0f - attackCoef,
            .releaseRest = 1.0f - releaseCoef,
            .detectorCoef = onePoleCoefficient(5.0, rate),
            .holdSamples = (int) ((double) getParam(hold) * rate * 0.001),
            .lookaheadSamples = 0,
            .listen = getParam(keyListen) > 0.5f,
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
        wideGate<mono>(s, state, delay, keyFilter, left, right, keyLeft, keyRight, numSamples, minGain);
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

std::unique_ptr<InsertEffect> makeGate()
{
    return makeEffect<Gate>();
}
