#include "effects/dynamics-eq/EqEffect.h"

#include "effects/framework/CaptureRing.h"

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
        EqStage sections[EqLayout::numSections];
        designEqStages(*this, rate, sections);
        planEqSections(sections, plan, sectionState);
        outGain = std::pow(10.0f, getParam(EqLayout::outGainIndex) / 20.0f);
    }
}

void EqEffect::processMono(float* data, int numSamples)
{
    designIfChanged();
    runEqSectionsMono(plan, sectionState, data, numSamples);
    // The output gain and the analyser's feed in one pass, the last over the block.
    BlockPeaks peaks;
    scaleAndCapture(capture.get(), captureWrite, data, data, numSamples, outGain, peaks);
    tellOutputPeaks(peaks);
}

void EqEffect::process(float* left, float* right, int numSamples)
{
    designIfChanged();
    runEqSections(plan, sectionState, left, right, numSamples);
    BlockPeaks peaks;
    scaleAndCapture(capture.get(), captureWrite, left, right, numSamples, outGain, peaks);
    tellOutputPeaks(peaks);
}

bool EqEffect::restsOnSilence() const noexcept
{
    // Sections that hold nothing give nothing for nothing, and stay so; the design and the output gain
    // act only on what the sections give. The design waits for its next block either way.
    for (const auto& stage : sectionState)
        for (const double v : stage)
            if (v != 0.0)
                return false;
    return true;
}

std::unique_ptr<InsertEffect> makeEqEffect()
{
    return makeEffect<EqEffect>();
}
