#include "effects/time-pitch-colour/Chorus.h"

#include "effects/framework/EqualPowerMix.h"
#include "effects/framework/Phasor.h"
#include "effects/framework/TempoSync.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr float glide = 0.002f; // a time constant of 500 samples
constexpr float silentVoice = 0.0005f;
constexpr double twoPi = 6.283185307179586;

/** True when the glide of `value` towards `target` has come to rest: a step leaves it as it is. */
bool atRest(float value, float target) noexcept
{
    return value + (target - value) * glide == value;
}
} // namespace

void Chorus::prepareOwn()
{
    // 40 ms of delay plus 6 ms of sweep, with room to spare.
    const int longest = (int) std::ceil(0.052 * rateHz) + 16;
    for (auto& line : lines)
        line.setMaxDelay(longest);
    smoothedDelayMs = getParam(delay);
    smoothedDepth = getParam(depth);
}

void Chorus::resetOwn() noexcept
{
    for (auto& line : lines)
        line.reset();
    lfoPhase = 0.0f;
    for (int c = 0; c < 2; ++c)
        feedbackSample[c] = toneState[c] = 0.0f;
    std::fill(std::begin(voiceGain), std::end(voiceGain), 0.0f);
    normGain = 1.0f;
}

void Chorus::process(float* left, float* right, int numSamples)
{
    if (lines[0].isEmpty())
        return;

    const int active = (int) std::clamp(std::lround(getParam(voices)), 1L, (long) maxVoices);
    const float fb = getParam(feedback) / 100.0f;
    const float spreadHalf = getParam(spread) / 100.0f * 0.5f;
    const EqualPowerMix m(getParam(mix));
    const float toneCoef = 1.0f - std::exp(-6.2831853f * getParam(hiCut) / (float) rateHz);
    const float samplesPerMs = (float) (rateHz * 0.001);
    const float targetDelay = getParam(delay), targetDepth = getParam(depth);

    float increment;
    if (synced())
    {
        const double beats = NoteValues::beats(getParam(note));
        lfoPhase = (float) TempoSync::fraction(BeatClock::position().load(std::memory_order_relaxed) / beats);
        increment = (float) (TempoSync::tempo() / 60.0 / beats / rateHz);
    }
    else
        increment = (float) (getParam(rate) / rateHz);

    // Voice gains that a glide step no longer moves keep the voices' phase offsets for the whole block:
    // each voice's sweep is then a phasor turned a step a sample instead of a sine call.
    bool resting = true;
    float restingSum = 0.0f;
    for (int k = 0; k < maxVoices; ++k)
    {
        const float target = k < active ? 1.0f : 0.0f;
        resting = resting && atRest(voiceGain[k], target);
        restingSum += voiceGain[k];
    }
    Phasor sweeps[2][maxVoices];
    if (resting)
    {
        const float total = std::max(restingSum, 1.0f);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < maxVoices; ++k)
                sweeps[c][k] = Phasor(
                    TempoSync::fraction((double) k / total + (c == 0 ? 0.0f : spreadHalf / total) + lfoPhase),
                    increment);
    }

    float* io[2] = {left, right};
    // A channel's frame once its voices are summed: the tone low-pass, the feedback it keeps, the mix.
    auto finish = [&](int c, float in, float sum)
    {
        toneState[c] += (sum * normGain - toneState[c]) * toneCoef;
        feedbackSample[c] = std::clamp(toneState[c], -2.0f, 2.0f);
        return in * m.dry + toneState[c] * m.wet;
    };
    // With every glide at rest as well (delay, depth and the voices' level), nothing but the sweeps moves
    // within the block: the per-sample glide steps, which would leave each value as it is, are left out
    // and each channel reads only the voices that sound.
    if (resting && atRest(smoothedDelayMs, targetDelay) && atRest(smoothedDepth, targetDepth) &&
        atRest(normGain, 1.0f / std::sqrt(std::max(restingSum, 1.0f))))
    {
        const float modDepthMs = std::min(smoothedDelayMs - 1.0f, smoothedDepth * 0.06f);
        int sounding[maxVoices], count = 0;
        for (int k = 0; k < maxVoices; ++k)
            if (voiceGain[k] >= silentVoice)
                sounding[count++] = k;
        // The sweeps side by side, so that their turns run over all of them at once.
        double sine[2][maxVoices], cosine[2][maxVoices], stepSine = sweeps[0][0].stepS,
                                                         stepCosine = sweeps[0][0].stepC;
        for (int c = 0; c < 2; ++c)
            for (int v = 0; v < maxVoices; ++v)
            {
                sine[c][v] = sweeps[c][v].s;
                cosine[c][v] = sweeps[c][v].c;
            }
        // Once both lines are full (after the first 52 ms of a run) no tap can be unwritten, so the reads
        // leave out the test for it; the values are the same.
        auto sweepBlock = [&](auto linesFull)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                for (int c = 0; c < 2; ++c)
                {
                    const float in = io[c][i];
                    lines[c].push(in + fb * feedbackSample[c]);
                    float sum = 0.0f;
                    for (int v = 0; v < count; ++v)
                    {
                        const int k = sounding[v];
                        const float delaySamples =
                            ((float) sine[c][k] * modDepthMs + smoothedDelayMs) * samplesPerMs;
                        if constexpr (decltype(linesFull)::value)
                            sum += voiceGain[k] * lines[c].readCubicFull(delaySamples + 1.0f);
                        else
                            sum += voiceGain[k] * lines[c].readCubic(delaySamples + 1.0f);
                    }
                    io[c][i] = finish(c, in, sum);
                }
                // The phase stays below one and the step is less than one: taking one off where it
                // reaches one is the floor, without the call.
                lfoPhase += increment;
                if (lfoPhase >= 1.0f)
                    lfoPhase -= 1.0f;
                for (int c = 0; c < 2; ++c)
                    for (int k = 0; k < maxVoices; ++k)
                    {
                        const double nextSine = sine[c][k] * stepCosine + cosine[c][k] * stepSine;
                        cosine[c][k] = cosine[c][k] * stepCosine - sine[c][k] * stepSine;
                        sine[c][k] = nextSine;
                    }
            }
        };
#if defined(__SSE2__)
        // With full lines a channel's sounding voices are read side by side, one in each of four lanes (a
        // lane past the last voice repeats the first and is left out of the sum), and their sweeps turn
        // two at a time; each lane rounds as the single read does, so the output is the same to the bit.
        auto sweepLanes = [&]
        {
            alignas(16) double laneSine[2][4], laneCosine[2][4];
            float laneGain[4];
            for (int v = 0; v < 4; ++v)
            {
                const int k = sounding[v < count ? v : 0];
                laneGain[v] = voiceGain[k];
                for (int c = 0; c < 2; ++c)
                {
                    laneSine[c][v] = sine[c][k];
                    laneCosine[c][v] = cosine[c][k];
                }
            }
            const __m128 depthMs = _mm_set1_ps(modDepthMs), delayMs = _mm_set1_ps(smoothedDelayMs),
                         perMs = _mm_set1_ps(samplesPerMs), one = _mm_set1_ps(1.0f);
            const __m128d stepS = _mm_set1_pd(stepSine), stepC = _mm_set1_pd(stepCosine);
            for (int i = 0; i < numSamples; ++i)
            {
                for (int c = 0; c < 2; ++c)
                {
                    const float in = io[c][i];
                    lines[c].push(in + fb * feedbackSample[c]);
                    const __m128 sweep = _mm_movelh_ps(_mm_cvtpd_ps(_mm_load_pd(laneSine[c])),
                                                       _mm_cvtpd_ps(_mm_load_pd(laneSine[c] + 2)));
                    const __m128 delaySamples =
                        _mm_mul_ps(_mm_add_ps(_mm_mul_ps(sweep, depthMs), delayMs), perMs);
                    alignas(16) float read[4];
                    _mm_store_ps(read, lines[c].readCubicFull4(_mm_add_ps(delaySamples, one)));
                    float sum = 0.0f;
                    for (int v = 0; v < count; ++v)
                        sum += laneGain[v] * read[v];
                    io[c][i] = finish(c, in, sum);
                }
                lfoPhase += increment;
                if (lfoPhase >= 1.0f)
                    lfoPhase -= 1.0f;
                for (int c = 0; c < 2; ++c)
                    for (int v = 0; v < 4; v += 2)
                    {
                        const __m128d s = _mm_load_pd(laneSine[c] + v), co = _mm_load_pd(laneCosine[c] + v);
                        _mm_store_pd(laneSine[c] + v,
                                     _mm_add_pd(_mm_mul_pd(s, stepC), _mm_mul_pd(co, stepS)));
                        _mm_store_pd(laneCosine[c] + v,
                                     _mm_sub_pd(_mm_mul_pd(co, stepC), _mm_mul_pd(s, stepS)));
                    }
            }
        };
        if (count > 0 && lines[0].full() && lines[1].full())
        {
            sweepLanes();
            return;
        }
#endif
        if (lines[0].full() && lines[1].full())
            sweepBlock(std::true_type{});
        else
            sweepBlock(std::false_type{});
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        smoothedDelayMs += (targetDelay - smoothedDelayMs) * glide;
        smoothedDepth += (targetDepth - smoothedDepth) * glide;
        // At most 6 ms, and never so deep that a read passes the write position.
        const float modDepthMs = std::min(smoothedDelayMs - 1.0f, smoothedDepth * 0.06f);

        float sumGains = 0.0f;
        for (int k = 0; k < maxVoices; ++k)
        {
            voiceGain[k] += ((k < active ? 1.0f : 0.0f) - voiceGain[k]) * glide;
            sumGains += voiceGain[k];
        }
        const float total = std::max(sumGains, 1.0f);
        normGain += (1.0f / std::sqrt(total) - normGain) * glide;

        for (int c = 0; c < 2; ++c)
        {
            const float in = io[c][i];
            lines[c].push(in + fb * feedbackSample[c]);
            const float offset = c == 0 ? 0.0f : spreadHalf / total;
            float sum = 0.0f;
            for (int k = 0; k < maxVoices; ++k)
            {
                if (voiceGain[k] < silentVoice)
                    continue;
                float sine;
                if (resting)
                {
                    sine = (float) sweeps[c][k].s;
                }
                else
                {
                    const double phase = TempoSync::fraction((double) k / total + offset + lfoPhase);
                    // Single precision: the phase is already reduced to one cycle.
                    sine = std::sin((float) (twoPi * phase));
                }
                const float delaySamples = (sine * modDepthMs + smoothedDelayMs) * samplesPerMs;
                // The sample just written is one push back.
                sum += voiceGain[k] * lines[c].readCubic(delaySamples + 1.0f);
            }
            io[c][i] = finish(c, in, sum);
        }
        lfoPhase += increment;
        lfoPhase -= std::floor(lfoPhase);
        if (resting)
            for (auto& channel : sweeps)
                for (auto& sweep : channel)
                    sweep.turn();
    }
}
