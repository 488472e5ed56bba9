#include "effects/dynamics-eq/EqEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <type_traits>

namespace
{
/** One section's coefficients, each in both lanes of a register, and its state, left in the low lane. */
struct StereoSection
{
    __m128d b0, b1, b2, a1, a2;
    double* state;
};

/** Runs `count` cascaded sections over both channels in one pass. Each register holds the left sample
    in its low lane and the right in its high lane, so both channels run the very same double-precision
    operations; keeping all sections in one loop lets the processor overlap their recursions across
    samples instead of waiting on one section's feedback at a time. The cascade stays in double from
    the first section to the last: a sample waits on every section in turn, and narrowing it to float
    in between would add two conversions to that wait at each one. */
template <int count>
void runSections(const StereoSection* sections, float* left, float* right, int numSamples) noexcept
{
    __m128d z1[count], z2[count];
    for (int s = 0; s < count; ++s)
    {
        z1[s] = _mm_loadu_pd(sections[s].state);
        z2[s] = _mm_loadu_pd(sections[s].state + 2);
    }
    for (int i = 0; i < numSamples; ++i)
    {
        __m128d x = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(left + i), _mm_load_ss(right + i)));
        for (int s = 0; s < count; ++s)
        {
            const auto& c = sections[s];
            const __m128d y = _mm_add_pd(_mm_mul_pd(c.b0, x), z1[s]);
            // The feed-forward part first: only the feedback product then waits on y, which keeps
            // the section's recursion to one multiply and one subtraction per sample.
            z1[s] = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(c.b1, x), z2[s]), _mm_mul_pd(c.a1, y));
            z2[s] = _mm_sub_pd(_mm_mul_pd(c.b2, x), _mm_mul_pd(c.a2, y));
            x = y;
        }
        const __m128 out = _mm_cvtpd_ps(x);
        _mm_store_ss(left + i, out);
        _mm_store_ss(right + i, _mm_shuffle_ps(out, out, 1));
    }
    for (int s = 0; s < count; ++s)
    {
        _mm_storeu_pd(sections[s].state, z1[s]);
        _mm_storeu_pd(sections[s].state + 2, z2[s]);
    }
}

/** Runs `count` cascaded sections over one channel, two sections to a register: lane j of register v is
    section 2v + j, which works one sample behind the section before it, so the cascade moves forward one
    sample per step with every section busy. Each lane does the very same double-precision operations as
    the stereo kernel, so the output and the states match the left channel there bit for bit. The first
    and last steps, where some sections have no sample yet or any more, keep those sections' states. */
template <int count>
void runSectionsMono(const EqSection* const* sections, double* const* states, float* data,
                     int numSamples) noexcept
{
    constexpr int pairs = (count + 1) / 2;
    __m128d b0[pairs], b1[pairs], b2[pairs], a1[pairs], a2[pairs], z1[pairs], z2[pairs], y[pairs];
    // An odd count pairs the last section with an identity whose state is never stored.
    const EqSection identity{};
    double rest[4] = {};
    auto section = [&](int s) -> const EqSection& { return s < count ? *sections[s] : identity; };
    auto state = [&](int s) -> double* { return s < count ? states[s] : rest; };
    for (int v = 0; v < pairs; ++v)
    {
        const auto& lo = section(2 * v);
        const auto& hi = section(2 * v + 1);
        b0[v] = _mm_set_pd(hi.b0, lo.b0);
        b1[v] = _mm_set_pd(hi.b1, lo.b1);
        b2[v] = _mm_set_pd(hi.b2, lo.b2);
        a1[v] = _mm_set_pd(hi.a1, lo.a1);
        a2[v] = _mm_set_pd(hi.a2, lo.a2);
        z1[v] = _mm_set_pd(state(2 * v + 1)[0], state(2 * v)[0]);
        z2[v] = _mm_set_pd(state(2 * v + 1)[2], state(2 * v)[2]);
        y[v] = _mm_setzero_pd();
    }

    // Inlined, so the registers stay registers across the steps.
    auto step = [&](double input, bool edge, int i) __attribute__((always_inline))
    {
        __m128d x[pairs];
        x[0] = _mm_unpacklo_pd(_mm_set_sd(input), y[0]);
#pragma GCC unroll 2
        for (int v = 1; v < pairs; ++v)
            x[v] = _mm_shuffle_pd(y[v - 1], y[v], 1);
#pragma GCC unroll 2
        for (int v = 0; v < pairs; ++v)
        {
            const __m128d out = _mm_add_pd(_mm_mul_pd(b0[v], x[v]), z1[v]);
            const __m128d n1 = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(b1[v], x[v]), z2[v]), _mm_mul_pd(a1[v], out));
            const __m128d n2 = _mm_sub_pd(_mm_mul_pd(b2[v], x[v]), _mm_mul_pd(a2[v], out));
            if (edge)
            {
                // Section d holds sample i - d this step.
                const bool loIn = i - 2 * v >= 0 && i - 2 * v < numSamples;
                const bool hiIn = i - 2 * v - 1 >= 0 && i - 2 * v - 1 < numSamples;
                const __m128d keep = _mm_castsi128_pd(_mm_set_epi64x(hiIn ? -1 : 0, loIn ? -1 : 0));
                z1[v] = _mm_or_pd(_mm_and_pd(keep, n1), _mm_andnot_pd(keep, z1[v]));
                z2[v] = _mm_or_pd(_mm_and_pd(keep, n2), _mm_andnot_pd(keep, z2[v]));
            }
            else
            {
                z1[v] = n1;
                z2[v] = n2;
            }
            y[v] = out;
        }
        const int o = i - (count - 1);
        if (o >= 0)
        {
            const __m128d last = y[(count - 1) / 2];
            data[o] = (float) ((count - 1) % 2 == 0 ? _mm_cvtsd_f64(last)
                                                    : _mm_cvtsd_f64(_mm_unpackhi_pd(last, last)));
        }
    };

    const int steps = numSamples + count - 1;
    const int head = std::min(count - 1, steps);
    int i = 0;
    for (; i < head; ++i)
        step(i < numSamples ? (double) data[i] : 0.0, true, i);
    for (; i < numSamples; ++i)
        step((double) data[i], false, i);
    for (; i < steps; ++i)
        step(0.0, true, i);

    for (int s = 0; s < count; ++s)
    {
        const __m128d a = z1[s / 2], b = z2[s / 2];
        // Both channels' states, as the stereo kernel leaves them for two equal channels.
        states[s][0] = states[s][1] = s % 2 == 0 ? _mm_cvtsd_f64(a) : _mm_cvtsd_f64(_mm_unpackhi_pd(a, a));
        states[s][2] = states[s][3] = s % 2 == 0 ? _mm_cvtsd_f64(b) : _mm_cvtsd_f64(_mm_unpackhi_pd(b, b));
    }
}

/** Calls run with the count, 1 to 4, as a compile-time constant; more than four run as four. */
template <typename Run> void withCount(int count, Run&& run)
{
    switch (count)
    {
        case 1:
            run(std::integral_constant<int, 1>{});
            break;
        case 2:
            run(std::integral_constant<int, 2>{});
            break;
        case 3:
            run(std::integral_constant<int, 3>{});
            break;
        default:
            run(std::integral_constant<int, 4>{});
            break;
    }
}

/** Hands the active sections to run in groups of up to four (the most that fit the registers), in
    order, as their indexes; an inactive section's state is cleared, so it starts from rest when it
    returns. */
template <typename Run> void forEachGroup(const EqSection* sections, double (*states)[4], Run&& run)
{
    constexpr int groupSize = 4;
    int group[groupSize];
    int inGroup = 0;
    for (int s = 0; s < EqLayout::numSections; ++s)
    {
        if (!sections[s].active)
        {
            states[s][0] = states[s][1] = states[s][2] = states[s][3] = 0.0;
            continue;
        }
        group[inGroup++] = s;
        if (inGroup == groupSize)
        {
            run(group, inGroup);
            inGroup = 0;
        }
    }
    if (inGroup > 0)
        run(group, inGroup);
}
} // namespace

void runEqSections(const EqSection* sections, double (*states)[4], float* left, float* right,
                   int numSamples) noexcept
{
    forEachGroup(sections, states,
                 [&](const int* indexes, int count)
                 {
                     StereoSection group[4];
                     for (int k = 0; k < count; ++k)
                     {
                         const auto& c = sections[indexes[k]];
                         group[k] = {_mm_set1_pd(c.b0), _mm_set1_pd(c.b1), _mm_set1_pd(c.b2),
                                     _mm_set1_pd(c.a1), _mm_set1_pd(c.a2), states[indexes[k]]};
                     }
                     withCount(count, [&](auto n) { runSections<n.value>(group, left, right, numSamples); });
                 });
}

void runEqSectionsMono(const EqSection* sections, double (*states)[4], float* data, int numSamples) noexcept
{
    // The same groups as the stereo run, so the cascade leaves double at the same places.
    forEachGroup(sections, states,
                 [&](const int* indexes, int count)
                 {
                     const EqSection* group[4];
                     double* groupStates[4];
                     for (int k = 0; k < count; ++k)
                     {
                         group[k] = sections + indexes[k];
                         groupStates[k] = states[indexes[k]];
                     }
                     withCount(count, [&](auto n)
                               { runSectionsMono<n.value>(group, groupStates, data, numSamples); });
                 });
}

void EqEffect::prepare(double sampleRate, int)
{
    rate = sampleRate;
    this->sampleRate.exchange(sampleRate);
    allocateCapture();
    reset();
}

void EqEffect::reset()
{
    for (auto& stage : sectionState)
        for (auto& v : stage)
            v = 0.0;
}

void EqEffect::designIfChanged() noexcept
{
    const std::uint32_t stamp = paramStamp.load(std::memory_order_acquire);
    if (stamp == designedStamp && rate == designedRate)
        return;
    // Taken before the values are read: a change while designing shows in the next block.
    designedStamp = stamp;
    designedRate = rate;
    designEqStages(*this, rate, sections);
    outGain = std::pow(10.0f, getParam(EqLayout::outGainIndex) / 20.0f);
}

void EqEffect::processMono(float* data, int numSamples)
{
    designIfChanged();
    runEqSectionsMono(sections, sectionState, data, numSamples);
    const float g = outGain;
    if (g != 1.0f)
        for (int i = 0; i < numSamples; ++i)
            data[i] *= g;
    pushCapture(data, data, numSamples);
}

void EqEffect::process(float* left, float* right, int numSamples)
{
    designIfChanged();
    runEqSections(sections, sectionState, left, right, numSamples);

    const float g = outGain;
    if (g != 1.0f)
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= g;
            right[i] *= g;
        }

    pushCapture(left, right, numSamples);
}

std::unique_ptr<InsertEffect> makeEqEffect()
{
    return makeEffect<EqEffect>();
}
