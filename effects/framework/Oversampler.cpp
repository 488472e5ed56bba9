/*
 * Builds the 2x stage and decides when it is used.
 */
#include "effects/framework/Oversampler.h"

#include <cmath>

void Oversampler::prepare(int maxBlock)
{
    blockSize = juce::jmax(maxBlock, 1);
    stage = std::make_unique<juce::dsp::Oversampling<float>>(
        2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    stage->initProcessing((size_t) blockSize);
    latency = (int) std::lround(stage->getLatencyInSamples());
    // Makes process reset the new stage before its first oversampled block.
    primed = false;
}

bool Oversampler::active(bool bestQuality) const noexcept
{
    return stage != nullptr && bestQuality;
}
