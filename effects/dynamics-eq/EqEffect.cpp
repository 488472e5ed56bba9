#include "effects/dynamics-eq/EqEffect.h"

#include <cmath>

namespace
{
/** Runs one section over both channels; the two recursions are independent, so interleaving them lets
    the processor overlap their latencies while each channel sees exactly its own filter. */
void runSection(const EqSection& st, double* state, float* left, float* right, int numSamples) noexcept
{
    const double b0 = st.b0, b1 = st.b1, b2 = st.b2, a1 = st.a1, a2 = st.a2;
    double l1 = state[0], l2 = state[1], r1 = state[2], r2 = state[3];
    for (int i = 0; i < numSamples; ++i)
    {
        const double xl = left[i], xr = right[i];
        const double yl = b0 * xl + l1;
        const double yr = b0 * xr + r1;
        l1 = b1 * xl - a1 * yl + l2;
        r1 = b1 * xr - a1 * yr + r2;
        l2 = b2 * xl - a2 * yl;
        r2 = b2 * xr - a2 * yr;
        left[i] = (float) yl;
        right[i] = (float) yr;
    }
    state[0] = l1;
    state[1] = l2;
    state[2] = r1;
    state[3] = r2;
}
} // namespace

void runEqSections(const EqSection* sections, double (*states)[4], float* left, float* right,
                   int numSamples) noexcept
{
    for (int s = 0; s < EqLayout::numSections; ++s)
    {
        double* state = states[s];
        if (!sections[s].active)
        {
            // A section that drops out starts from rest when it returns.
            state[0] = state[1] = state[2] = state[3] = 0.0;
            continue;
        }
        runSection(sections[s], state, left, right, numSamples);
    }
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
    EqSection sections[EqLayout::numSections];
    designEqStages(*this, rate, sections);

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
