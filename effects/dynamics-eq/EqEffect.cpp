#include "effects/dynamics-eq/EqEffect.h"

#include <cmath>
#include <cstring>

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
    if (!paramsChangedSince(designed, rate))
        return;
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
