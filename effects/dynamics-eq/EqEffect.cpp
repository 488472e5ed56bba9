#include "effects/dynamics-eq/EqEffect.h"

#include <cmath>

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
    designed = {};
}

void EqEffect::designIfChanged() noexcept
{
    if (paramsChangedSince(designed, rate))
    {
        designEqStages(*this, rate, sections);
        outGain = std::pow(10.0f, getParam(EqLayout::outGainIndex) / 20.0f);
    }
}

namespace
{
void applyGain(float* data, int n, float gain) noexcept
{
    if (gain == 1.0f)
        return;
    for (int i = 0; i < n; ++i)
        data[i] *= gain;
}
} // namespace

void EqEffect::processMono(float* data, int numSamples)
{
    designIfChanged();
    runEqSectionsMono(sections, sectionState, data, numSamples);
    applyGain(data, numSamples, outGain);
    pushCapture(data, data, numSamples);
}

void EqEffect::process(float* left, float* right, int numSamples)
{
    designIfChanged();
    runEqSections(sections, sectionState, left, right, numSamples);
    applyGain(left, numSamples, outGain);
    applyGain(right, numSamples, outGain);
    pushCapture(left, right, numSamples);
}

std::unique_ptr<InsertEffect> makeEqEffect()
{
    return makeEffect<EqEffect>();
}
