#include "effects/dynamics-eq/Eq32Effect.h"

#include "effects/framework/Biquad.h"
#include "effects/framework/CaptureRing.h"

#include <cmath>

void Eq32Effect::prepare(double newRate, int)
{
    rate = newRate;
    sampleRate.store(newRate);
    if (!hasCapture())
        allocateCapture();
    designedQ = -1.0f;
    reset();
}

void Eq32Effect::reset()
{
    for (auto& channel : bands)
        for (auto& b : channel)
        {
            b.section.z1 = b.section.z2 = 0.0;
            b.designedGain = noDesign;
        }
}

void Eq32Effect::processChannel(float* data, int numSamples, Band* channelBands, int firstGainParam) noexcept
{
    for (int k = 0; k < numBands; ++k)
    {
        auto& b = channelBands[k];
        const float g = getParam(firstGainParam + k);
        // A band centred at or above the highest designable frequency has nothing to shape at this rate;
        // capped instead, the top bands of a low-rate device would pile their boosts onto one frequency.
        if (!(std::abs(g) >= 0.01f) || centreHz[k] >= BiquadDesign::maxFrequencyRatio * rate)
        {
            b.section.z1 = b.section.z2 = 0.0;
            b.designedGain = noDesign;
            continue;
        }
        if (g != b.designedGain)
        {
            BiquadCoefficients c;
            b.section.setCoefficients(BiquadDesign::peaking(c, centreHz[k], g, designedQ, rate));
            b.designedGain = g;
        }
        Biquad::processBlock(b.section, data, numSamples);
    }
}

void Eq32Effect::process(float* left, float* right, int numSamples)
{
    const float qNow = getParam(q);
    const bool dualMono = getParam(mode) > 0.5f;
    if (qNow != designedQ)
    {
        designedQ = qNow;
        for (auto& channel : bands)
            for (auto& b : channel)
                b.designedGain = noDesign;
    }
    processChannel(left, numSamples, bands[0], firstBand);
    processChannel(right, numSamples, bands[1], dualMono ? firstRightBand : firstBand);

    const float g = std::pow(10.0f, getParam(outGain) / 20.0f);
    // The output gain and the analyser's feed in one pass, the last over the block.
    BlockPeaks peaks;
    scaleAndCapture(capture.get(), captureWrite, left, right, numSamples, g, peaks);
    tellOutputPeaks(peaks);
}

std::unique_ptr<InsertEffect> makeEq32Effect()
{
    return makeEffect<Eq32Effect>();
}
