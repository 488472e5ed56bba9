#include "effects/dynamics-eq/EqEffect.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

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

void runGroup(const StereoSection* sections, int count, float* left, float* right, int numSamples) noexcept
{
    switch (count)
    {
        case 1:
            runSections<1>(sections, left, right, numSamples);
            break;
        case 2:
            runSections<2>(sections, left, right, numSamples);
            break;
        case 3:
            runSections<3>(sections, left, right, numSamples);
            break;
        default:
            runSections<4>(sections, left, right, numSamples);
            break;
    }
}
} // namespace

void runEqSections(const EqSection* sections, double (*states)[4], float* left, float* right,
                   int numSamples) noexcept
{
    // Four sections fit the registers; more run as further groups.
    constexpr int groupSize = 4;
    StereoSection group[groupSize];
    int inGroup = 0;
    for (int s = 0; s < EqLayout::numSections; ++s)
    {
        double* state = states[s];
        if (!sections[s].active)
        {
            // A section that drops out starts from rest when it returns.
            state[0] = state[1] = state[2] = state[3] = 0.0;
            continue;
        }
        const auto& c = sections[s];
        group[inGroup++] = {_mm_set1_pd(c.b0), _mm_set1_pd(c.b1), _mm_set1_pd(c.b2),
                            _mm_set1_pd(c.a1), _mm_set1_pd(c.a2), state};
        if (inGroup == groupSize)
        {
            runGroup(group, inGroup, left, right, numSamples);
            inGroup = 0;
        }
    }
    if (inGroup > 0)
        runGroup(group, inGroup, left, right, numSamples);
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

void EqEffect::process(float* left, float* right, int numSamples)
{
    float live[EqLayout::numParams];
    for (int p = 0; p < EqLayout::numParams; ++p)
        live[p] = getParam(p);
    if (rate != designedRate || std::memcmp(live, designedParams, sizeof live) != 0)
    {
        designEqStages(*this, rate, sections);
        std::memcpy(designedParams, live, sizeof live);
        designedRate = rate;
    }

    runEqSections(sections, sectionState, left, right, numSamples);

    const float g = std::pow(10.0f, getParam(EqLayout::outGainIndex) / 20.0f);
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
