#include "effects/framework/EffectLevels.h"

#include "effects/framework/InsertEffect.h"

#include <juce_audio_basics/juce_audio_basics.h>

float stereoPeakDb(const float* left, const float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return -100.0f;
    const auto l = juce::FloatVectorOperations::findMinAndMax(left, numSamples);
    const auto r = juce::FloatVectorOperations::findMinAndMax(right, numSamples);
    const float peak = juce::jmax(-l.getStart(), l.getEnd(), -r.getStart(), r.getEnd());
    return InsertEffect::toDb(peak);
}

void rampGain(float* left, float* right, int numSamples, float fromGain, float toGain) noexcept
{
    if (fromGain == 1.0f && toGain == 1.0f)
        return;
    const float step = (toGain - fromGain) / (float) juce::jmax(1, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = fromGain + step * (float) (i + 1);
        left[i] *= g;
        right[i] *= g;
    }
}
