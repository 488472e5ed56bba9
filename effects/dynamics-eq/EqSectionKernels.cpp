#include "effects/dynamics-eq/EqSectionKernels.h"

#include "effects/dynamics-eq/WideLanes.h"
#include "platform/CpuFeatures.h"

#include <algorithm>
#include <immintrin.h>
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
void runSectionsMono(const double (*coefficients)[4], double* const* states, float* data,
                     int numSamples) noexcept
{
    constexpr int pairs = (count + 1) / 2;
    __m128d b0[pairs], b1[pairs], b2[pairs], a1[pairs], a2[pairs], z1[pairs], z2[pairs], y[pairs];
    // An odd count pairs the last section with an identity whose state is never stored.
    double rest[4] = {};
    auto section = [&](int which, int s) {
        return s < count ? coefficients[which][s] : which == 0 ? 1.0 : 0.0;
    };
    auto state = [&](int s) -> double* { return s < count ? states[s] : rest; };
    for (int v = 0; v < pairs; ++v)
    {
        b0[v] = _mm_set_pd(section(0, 2 * v + 1), section(0, 2 * v));
        b1[v] = _mm_set_pd(section(1, 2 * v + 1), section(1, 2 * v));
        b2[v] = _mm_set_pd(section(2, 2 * v + 1), section(2, 2 * v));
        a1[v] = _mm_set_pd(section(3, 2 * v + 1), section(3, 2 * v));
        a2[v] = _mm_set_pd(section(4, 2 * v + 1), section(4, 2 * v));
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

/** Clears the states of the inactive sections, so each starts from rest when it returns. */
void clearInactive(const EqSectionPlan& plan, double (*states)[4]) noexcept
{
    for (unsigned rest = plan.inactive; rest != 0; rest &= rest - 1)
    {
        double* state = states[__builtin_ctz(rest)];
        state[0] = state[1] = state[2] = state[3] = 0.0;
    }
}

/** The states of a group's sections, in its order. */
struct GroupStates
{
    double* of[4];

    GroupStates(const EqSectionPlan::Group& group, double (*states)[4]) noexcept
    {
        for (int k = 0; k < 4; ++k)
            of[k] = states[group.index[k]];
    }
};

// The wide form: AVX2 registers of four doubles and fused multiply-adds.
#define EQ_WIDE_INLINE TESSARO_WIDE __attribute__((always_inline)) inline

// Each section runs rewritten in the wide form. With y = b0 x + s1, the section's two states follow
//     s1' = -a1 s1 + s2 + c1 x,    s2' = -a2 s1 + c2 x,    c1 = b1 - a1 b0, c2 = b2 - a2 b0,
// so that s1 one sample on is -a1 s1 + (-a2 s1_before + c2 x_before + c1 x): everything but the last
// product is known a sample early, and the recursion waits on one fused multiply-add per sample
// instead of a multiply and two additions. The plan holds b0, c1, c2, -a1 and -a2.

/** How many steps each section in a wide register works behind the one before it: its input is then
    the output of a step that finished that long ago, which covers the shuffle into place and the
    chain from a section's input to its output on the next sample. It is also the number of samples
    read and written at once, so a section's samples stay in whole groups. */
constexpr int wideSkew = 4;

/** `count` cascaded sections in wide registers. Mono: four sections to a register, lane j of register
    v is section 4v + j. Stereo: two sections to a register, lanes j and 2 + j of register v are the
    left and right channel of section 2v + j, so a sample goes from section to section within a half
    of the register and never waits on a move across the halves, which only one of the processor's
    pipes can make and which it would otherwise need at every step beside its share of the
    multiply-adds. Section d works `wideSkew` * d steps behind the first,
    so at every step each section has a sample of its own and the registers move as one. In the first
    and last steps of a block some sections have no sample yet or any more: their lanes either keep
    their states step by step (a mask), or, where the block is whole groups of four, run on what
    their predecessor hands them (which no section with a sample ever reads) and take the block's
    starting state when their first sample arrives, their state being kept after their last one. A
    lane does the same operations on the same values in either layout, so a mono run is the stereo
    run's left channel bit for bit. */
template <int count, bool stereo> struct WideCascade
{
    static constexpr int perRegister = stereo ? 2 : 4;
    static constexpr int registers = (count + perRegister - 1) / perRegister;
    /** Steps from a sample entering the first section to it leaving the last: whole groups. */
    static constexpr int latency = wideSkew * (count - 1);

    __m256d b0[registers], c1[registers], c2[registers], na1[registers], na2[registers];
    /** Per lane, the steps [first, end) in which its section has a sample of the block. */
    __m256d first[registers], end[registers];
    /** Per lane: s1 now, s1 one sample before, and c2 x one sample before; at the start of a block
        s1 before is zero and the stored s2 stands in for c2 x, which gives the same next s1. */
    __m256d s1[registers], s1Before[registers], c2xBefore[registers];
    /** The states the block starts from, and those each lane kept after its last sample. */
    __m256d startS1[registers], startC2x[registers];
    __m256d keptS1[registers], keptS1Before[registers], keptC2x[registers];
    /** The outputs of the last `wideSkew` steps, step i in slot i % wideSkew. */
    __m256d out[wideSkew][registers];

    static constexpr int sectionOf(int v, int lane) { return v * perRegister + (stereo ? lane % 2 : lane); }
    static constexpr int channelOf(int lane) { return stereo ? lane / 2 : 0; }

    /** One of the group's coefficients (which: b0, c1, c2, -a1, -a2) for register v. */
    static EQ_WIDE_INLINE __m256d coefficients(const EqSectionPlan::Group& group, bool settled, int which,
                                               int v) noexcept
    {
        const double* lane = group.mono[which];
        if (settled)
            return _mm256_load_pd(stereo ? group.stereo[which][v] : lane);
        if (stereo)
            return _mm256_set_pd(lane[2 * v + 1], lane[2 * v], lane[2 * v + 1], lane[2 * v]);
        return _mm256_set_pd(lane[3], lane[2], lane[1], lane[0]);
    }

    /** Takes the group's coefficients and states. A plan kept from block to block (settled) is read as
        vectors; one made for this block alone is read as scalars, since a vector read of four fresh
        scalar stores waits for them to reach the cache. */
    EQ_WIDE_INLINE void load(const EqSectionPlan::Group& group, bool settled, double* const* states,
                             int numSamples) noexcept
    {
        for (int v = 0; v < registers; ++v)
        {
            // Lanes past the last section run the plan's identity, from a state of rest that is never
            // stored.
            auto state = [&](int lane, int which) {
                return sectionOf(v, lane) < count ? states[sectionOf(v, lane)][which + channelOf(lane)] : 0.0;
            };
            b0[v] = coefficients(group, settled, 0, v);
            c1[v] = coefficients(group, settled, 1, v);
            c2[v] = coefficients(group, settled, 2, v);
            na1[v] = coefficients(group, settled, 3, v);
            na2[v] = coefficients(group, settled, 4, v);
            // The states the last block stored, likewise built from scalars.
            s1[v] = _mm256_set_pd(state(3, 0), state(2, 0), state(1, 0), state(0, 0));
            c2xBefore[v] = _mm256_set_pd(state(3, 2), state(2, 2), state(1, 2), state(0, 2));
            s1Before[v] = _mm256_setzero_pd();
            startS1[v] = keptS1[v] = s1[v];
            startC2x[v] = keptC2x[v] = c2xBefore[v];
            keptS1Before[v] = s1Before[v];
            first[v] = _mm256_set_pd(wideSkew * sectionOf(v, 3), wideSkew * sectionOf(v, 2),
                                     wideSkew * sectionOf(v, 1), wideSkew * sectionOf(v, 0));
            end[v] = _mm256_add_pd(first[v], _mm256_set1_pd((double) numSamples));
            // One by one: as a loop the compiler clears them through memory, in a string store whose
            // start costs more than the rest of the block's setup.
            out[0][v] = out[1][v] = out[2][v] = out[3][v] = _mm256_setzero_pd();
        }
    }

    EQ_WIDE_INLINE void store(double* const* states) const noexcept
    {
        for (int v = 0; v < registers; ++v)
        {
            alignas(32) double z1[4], z2[4];
            _mm256_store_pd(z1, keptS1[v]);
            _mm256_store_pd(z2, _mm256_fmadd_pd(na2[v], keptS1Before[v], keptC2x[v]));
            for (int lane = 0; lane < 4; ++lane)
            {
                const int s = sectionOf(v, lane);
                if (s >= count)
                    continue;
                states[s][channelOf(lane)] = z1[lane];
                states[s][2 + channelOf(lane)] = z2[lane];
                if (!stereo)
                {
                    // Both channels' states, as the stereo run leaves them for two equal channels.
                    states[s][1] = z1[lane];
                    states[s][3] = z2[lane];
                }
            }
        }
    }

    /** One step: each section takes the output its predecessor made `wideSkew` steps ago; the first
        takes the group's sample for this slot from `input` (mono: the group's four samples; stereo:
        left samples 0 and 1 and right samples 0 and 1 of the group, or of its samples 2 and 3, as the
        slot needs). A masked step moves on only the lanes whose section has a sample of the block at
        step i. */
    template <int slot, bool masked> EQ_WIDE_INLINE void step(__m256d input, int i) noexcept
    {
        auto& previous = out[slot];
        __m256d x[registers];
#pragma GCC unroll 4
        for (int v = 0; v < registers; ++v)
        {
            if constexpr (stereo)
            {
                // Lanes 0 and 2 from the slot's left and right sample or from the register before's
                // lanes 1 and 3, lanes 1 and 3 from this register's lanes 0 and 2.
                x[v] = v > 0 ? _mm256_shuffle_pd(previous[v - 1], previous[v], 5)
                             : _mm256_shuffle_pd(input, previous[v], slot % 2 == 0 ? 0 : 5);
                continue;
            }
            // The input's half that holds this slot's sample, or the register before's upper half.
            const __m256d below = v == 0 ? input : previous[v - 1];
            const __m256d pair = v == 0 && slot < 2 ? _mm256_permute2f128_pd(below, previous[v], 0x20)
                                                    : _mm256_permute2f128_pd(below, previous[v], 0x21);
            if (v == 0 && slot % 2 == 0)
                // Lane 0 from the pair's lower sample, lanes 1-3 from this register's lanes 0-2.
                x[v] = _mm256_shuffle_pd(pair, previous[v], 4);
            else
                x[v] = _mm256_shuffle_pd(pair, previous[v], 5);
        }
#pragma GCC unroll 4
        for (int v = 0; v < registers; ++v)
        {
            const __m256d y = _mm256_fmadd_pd(b0[v], x[v], s1[v]);
            const __m256d ahead =
                _mm256_fmadd_pd(na2[v], s1Before[v], _mm256_fmadd_pd(c1[v], x[v], c2xBefore[v]));
            const __m256d next = _mm256_fmadd_pd(na1[v], s1[v], ahead);
            const __m256d c2x = _mm256_mul_pd(c2[v], x[v]);
            if constexpr (masked)
            {
                const __m256d at = _mm256_set1_pd((double) i);
                const __m256d has = _mm256_and_pd(_mm256_cmp_pd(at, first[v], _CMP_GE_OQ),
                                                  _mm256_cmp_pd(at, end[v], _CMP_LT_OQ));
                s1Before[v] = _mm256_blendv_pd(s1Before[v], s1[v], has);
                s1[v] = _mm256_blendv_pd(s1[v], next, has);
                c2xBefore[v] = _mm256_blendv_pd(c2xBefore[v], c2x, has);
            }
            else
            {
                s1Before[v] = s1[v];
                s1[v] = next;
                c2xBefore[v] = c2x;
            }
            previous[v] = y;
        }
    }

    /** Lanes whose section's first sample is that of step base take the block's starting state. */
    EQ_WIDE_INLINE void start(int base) noexcept
    {
        for (int v = 0; v < registers; ++v)
        {
            const __m256d now = _mm256_cmp_pd(first[v], _mm256_set1_pd((double) base), _CMP_EQ_OQ);
            s1[v] = _mm256_blendv_pd(s1[v], startS1[v], now);
            s1Before[v] = _mm256_blendv_pd(s1Before[v], _mm256_setzero_pd(), now);
            c2xBefore[v] = _mm256_blendv_pd(c2xBefore[v], startC2x[v], now);
        }
    }

    /** Lanes whose section's last sample was in the four steps from base keep their state. */
    EQ_WIDE_INLINE void keepFinished(int base) noexcept
    {
        for (int v = 0; v < registers; ++v)
        {
            const __m256d done =
                _mm256_cmp_pd(end[v], _mm256_set1_pd((double) (base + wideSkew)), _CMP_EQ_OQ);
            keptS1[v] = _mm256_blendv_pd(keptS1[v], s1[v], done);
            keptS1Before[v] = _mm256_blendv_pd(keptS1Before[v], s1Before[v], done);
            keptC2x[v] = _mm256_blendv_pd(keptC2x[v], c2xBefore[v], done);
        }
    }

    /** The states reached, for a block run with masked steps at its edges. */
    EQ_WIDE_INLINE void keepAll() noexcept
    {
        for (int v = 0; v < registers; ++v)
        {
            keptS1[v] = s1[v];
            keptS1Before[v] = s1Before[v];
            keptC2x[v] = c2xBefore[v];
        }
    }

    /** Four steps from `base`, a multiple of `wideSkew`, on the group's samples a (and b, right). */
    template <bool masked> EQ_WIDE_INLINE void group(__m128 a4, __m128 b4, int base) noexcept
    {
        if constexpr (stereo)
        {
            // Paired as the steps take them while still floats, where the pairing stays in halves.
            const __m256d first2 = _mm256_cvtps_pd(_mm_movelh_ps(a4, b4));
            const __m256d last2 = _mm256_cvtps_pd(_mm_movehl_ps(b4, a4));
            step<0, masked>(first2, base);
            step<1, masked>(first2, base + 1);
            step<2, masked>(last2, base + 2);
            step<3, masked>(last2, base + 3);
        }
        else
        {
            const __m256d a = _mm256_cvtps_pd(a4);
            step<0, masked>(a, base);
            step<1, masked>(a, base + 1);
            step<2, masked>(a, base + 2);
            step<3, masked>(a, base + 3);
        }
    }

    /** The last section's outputs of the last four steps as four samples (and four right ones). */
    EQ_WIDE_INLINE void output(__m128& to, __m128& toRight) const noexcept
    {
        constexpr int last = count - 1;
        constexpr int r = last / perRegister;
        if constexpr (stereo)
        {
            // Left 0, 1 and right 0, 1, then the same of samples 2 and 3, paired back as floats.
            const __m256d t01 = last % 2 == 0 ? _mm256_unpacklo_pd(out[0][r], out[1][r])
                                              : _mm256_unpackhi_pd(out[0][r], out[1][r]);
            const __m256d t23 = last % 2 == 0 ? _mm256_unpacklo_pd(out[2][r], out[3][r])
                                              : _mm256_unpackhi_pd(out[2][r], out[3][r]);
            const __m128 f01 = _mm256_cvtpd_ps(t01), f23 = _mm256_cvtpd_ps(t23);
            to = _mm_movelh_ps(f01, f23);
            toRight = _mm_movehl_ps(f23, f01);
        }
        else
        {
            constexpr int lane = last % 4;
            const __m256d t01 = lane % 2 == 0 ? _mm256_unpacklo_pd(out[0][r], out[1][r])
                                              : _mm256_unpackhi_pd(out[0][r], out[1][r]);
            const __m256d t23 = lane % 2 == 0 ? _mm256_unpacklo_pd(out[2][r], out[3][r])
                                              : _mm256_unpackhi_pd(out[2][r], out[3][r]);
            to = _mm256_cvtpd_ps(_mm256_permute2f128_pd(t01, t23, lane < 2 ? 0x20 : 0x31));
        }
    }
};

/** The lanes of a group of four samples from `at` that lie before `numSamples`, as a load/store mask. */
EQ_WIDE_INLINE __m128i samplesBefore(int numSamples, int at) noexcept
{
    return _mm_cmpgt_epi32(_mm_set1_epi32(numSamples - at), _mm_setr_epi32(0, 1, 2, 3));
}

/** Four steps of the cascade from `base`, a multiple of `wideSkew`: reads the group of samples at
    base and writes the one that leaves the last section, at base - latency. A group that runs past
    the block's end reads zeros there and writes nothing there; with `masked`, lanes without a sample
    keep their states. */
template <bool masked, int count, bool stereo>
EQ_WIDE_INLINE void runGroup(WideCascade<count, stereo>& cascade, float* left, float* right, int base,
                             int numSamples) noexcept
{
    __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
    if (base + wideSkew <= numSamples)
    {
        a = _mm_loadu_ps(left + base);
        if constexpr (stereo)
            b = _mm_loadu_ps(right + base);
    }
    else if (base < numSamples)
    {
        const __m128i in = samplesBefore(numSamples, base);
        a = _mm_maskload_ps(left + base, in);
        if constexpr (stereo)
            b = _mm_maskload_ps(right + base, in);
    }
    cascade.template group<masked>(a, b, base);

    const int o = base - WideCascade<count, stereo>::latency;
    if (o < 0)
        return;
    cascade.output(a, b);
    if (o + wideSkew <= numSamples)
    {
        _mm_storeu_ps(left + o, a);
        if constexpr (stereo)
            _mm_storeu_ps(right + o, b);
    }
    else
    {
        const __m128i to = samplesBefore(numSamples, o);
        _mm_maskstore_ps(left + o, to, a);
        if constexpr (stereo)
            _mm_maskstore_ps(right + o, to, b);
    }
}

/** Runs `count` sections in the wide form over left and right, or over left alone (right unused). */
template <int count, bool stereo>
TESSARO_WIDE void runSectionsWide(const EqSectionPlan::Group& group, bool settled, double* const* states,
                                  float* left, float* right, int numSamples) noexcept
{
    using Cascade = WideCascade<count, stereo>;
    Cascade cascade;
    cascade.load(group, settled, states, numSamples);
    const int steps = numSamples + Cascade::latency;
    // Three loops, so the middle one, where every section has a sample, keeps the cascade in registers.
    int base = 0;
    if (numSamples % wideSkew == 0)
    {
        // Each section's samples start and end at group edges, so the edges are handled per group.
        // The last section's first sample arrives at step latency.
        for (; base <= Cascade::latency && base < steps; base += wideSkew)
        {
            cascade.start(base);
            runGroup<false>(cascade, left, right, base, numSamples);
            if (base + wideSkew >= numSamples)
                cascade.keepFinished(base);
        }
        for (; base + wideSkew < numSamples; base += wideSkew)
            runGroup<false>(cascade, left, right, base, numSamples);
        for (; base < steps; base += wideSkew)
        {
            runGroup<false>(cascade, left, right, base, numSamples);
            cascade.keepFinished(base);
        }
    }
    else
    {
        for (; base < Cascade::latency && base < steps; base += wideSkew)
            runGroup<true>(cascade, left, right, base, numSamples);
        for (; base + wideSkew <= numSamples; base += wideSkew)
            runGroup<false>(cascade, left, right, base, numSamples);
        for (; base < steps; base += wideSkew)
            runGroup<true>(cascade, left, right, base, numSamples);
        cascade.keepAll();
    }
    cascade.store(states);
}

/** Runs a group in the wide form over left and right or (stereo false) over left alone. */
template <bool stereo>
void wideGroup(const EqSectionPlan::Group& group, bool settled, double (*states)[4], float* left,
               float* right, int numSamples) noexcept
{
    const GroupStates groupStates(group, states);
    withCount(group.count, [&](auto n)
              { runSectionsWide<n.value, stereo>(group, settled, groupStates.of, left, right, numSamples); });
}

void plainStereoGroup(const EqSectionPlan::Group& group, double (*states)[4], float* left, float* right,
                      int numSamples) noexcept
{
    StereoSection run[4];
    const auto& c = group.plain;
    for (int k = 0; k < group.count; ++k)
        run[k] = {_mm_set1_pd(c[0][k]), _mm_set1_pd(c[1][k]), _mm_set1_pd(c[2][k]),
                  _mm_set1_pd(c[3][k]), _mm_set1_pd(c[4][k]), states[group.index[k]]};
    withCount(group.count, [&](auto n) { runSections<n.value>(run, left, right, numSamples); });
}

void plainMonoGroup(const EqSectionPlan::Group& group, double (*states)[4], float* data,
                    int numSamples) noexcept
{
    const GroupStates groupStates(group, states);
    withCount(group.count,
              [&](auto n) { runSectionsMono<n.value>(group.plain, groupStates.of, data, numSamples); });
}

/** The layouts a group holds: all of them in a plan kept from block to block, whose form may change
    between blocks; only what the form at hand reads in one that runs at once (and is read as scalars,
    so it needs no wide stereo layout). */
enum Layouts : unsigned
{
    plainLayout = 1,
    wideLayout = 2,
    wideStereoLayout = 4,
    allLayouts = 7
};

/** Adds a section to the group, after those it holds. */
void addSection(EqSectionPlan::Group& group, int s, const BiquadCoefficients& c, unsigned layouts) noexcept
{
    const int k = group.count++;
    group.index[k] = s;
    if (layouts & plainLayout)
    {
        const double designed[5] = {c.b0, c.b1, c.b2, c.a1, c.a2};
        for (int which = 0; which < 5; ++which)
            group.plain[which][k] = designed[which];
    }
    if (layouts & wideLayout)
    {
        // Worked out in the build's baseline, which has no fused multiply-add: each product is rounded
        // on its own, whichever form planned it.
        const double wide[5] = {c.b0, c.b1 - c.a1 * c.b0, c.b2 - c.a2 * c.b0, -c.a1, -c.a2};
        for (int which = 0; which < 5; ++which)
            group.mono[which][k] = wide[which];
    }
}

/** Completes a group once it holds its sections. */
void finishGroup(EqSectionPlan::Group& group, unsigned layouts) noexcept
{
    // Lanes past the last section: an identity, run from a state of rest that is never stored.
    for (int k = group.count; k < 4; ++k)
    {
        group.index[k] = group.index[0];
        if (layouts & wideLayout)
            for (int which = 0; which < 5; ++which)
                group.mono[which][k] = which == 0 ? 1.0 : 0.0;
    }
    if (layouts & wideStereoLayout)
        for (int which = 0; which < 5; ++which)
            for (int k = 0; k < 4; ++k)
                group.stereo[which][k / 2][k % 2] = group.stereo[which][k / 2][2 + k % 2] =
                    group.mono[which][k];
}

/** Hands the active sections of a design made for this block to run in groups of up to four, in order,
    each planned in the layouts given; an inactive section's state is cleared. One group at a time, so
    a design that lives for one block costs no more than the groups it has. */
template <typename Run>
void forEachGroup(const EqStage* sections, double (*states)[4], unsigned layouts, Run&& run) noexcept
{
    EqSectionPlan::Group group;
    group.count = 0;
    for (int s = 0; s < EqLayout::numSections; ++s)
    {
        if (!sections[s].active)
        {
            states[s][0] = states[s][1] = states[s][2] = states[s][3] = 0.0;
            continue;
        }
        addSection(group, s, sections[s], layouts);
        if (group.count == 4)
        {
            finishGroup(group, layouts);
            run(group);
            group.count = 0;
        }
    }
    if (group.count > 0)
    {
        finishGroup(group, layouts);
        run(group);
    }
}
} // namespace

void planEqSections(const EqStage* sections, EqSectionPlan& plan, double (*states)[4]) noexcept
{
    plan.groups = 0;
    plan.inactive = 0;
    for (int s = 0; s < EqLayout::numSections; ++s)
    {
        if (!sections[s].active)
        {
            plan.inactive |= 1u << s;
            continue;
        }
        if (plan.groups == 0 || plan.group[plan.groups - 1].count == 4)
            plan.group[plan.groups++].count = 0;
        addSection(plan.group[plan.groups - 1], s, sections[s], allLayouts);
    }
    for (int g = 0; g < plan.groups; ++g)
        finishGroup(plan.group[g], allLayouts);
    clearInactive(plan, states);
}

void runEqSections(const EqSectionPlan& plan, double (*states)[4], float* left, float* right,
                   int numSamples) noexcept
{
    const bool wide = CpuFeatures::wideKernels();
    for (int g = 0; g < plan.groups; ++g)
        if (wide)
            wideGroup<true>(plan.group[g], true, states, left, right, numSamples);
        else
            plainStereoGroup(plan.group[g], states, left, right, numSamples);
}

void runEqSectionsMono(const EqSectionPlan& plan, double (*states)[4], float* data, int numSamples) noexcept
{
    // The same groups as the stereo run in the same form, so the cascade leaves double at the same
    // places.
    const bool wide = CpuFeatures::wideKernels();
    for (int g = 0; g < plan.groups; ++g)
        if (wide)
            wideGroup<false>(plan.group[g], true, states, data, nullptr, numSamples);
        else
            plainMonoGroup(plan.group[g], states, data, numSamples);
}

void runEqSections(const EqStage* sections, double (*states)[4], float* left, float* right,
                   int numSamples) noexcept
{
    if (CpuFeatures::wideKernels())
        forEachGroup(sections, states, wideLayout,
                     [&](const EqSectionPlan::Group& group)
                     { wideGroup<true>(group, false, states, left, right, numSamples); });
    else
        forEachGroup(sections, states, plainLayout,
                     [&](const EqSectionPlan::Group& group)
                     { plainStereoGroup(group, states, left, right, numSamples); });
}

void runEqSectionsMono(const EqStage* sections, double (*states)[4], float* data, int numSamples) noexcept
{
    if (CpuFeatures::wideKernels())
        forEachGroup(sections, states, wideLayout,
                     [&](const EqSectionPlan::Group& group)
                     { wideGroup<false>(group, false, states, data, nullptr, numSamples); });
    else
        forEachGroup(sections, states, plainLayout,
                     [&](const EqSectionPlan::Group& group)
                     { plainMonoGroup(group, states, data, numSamples); });
}
