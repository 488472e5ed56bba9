/*
 * Runs the signal through a fixed chain: polarity, swap, mutes, DC removal, monitoring mode, mono
 * sum, width, pan, gain. Each switch acts on what the earlier ones left, so with the sides swapped
 * Mute L silences what came in on the right. prepare() derives the DC coefficient and calls
 * reset(), after which the next process() starts at its targets; the smoothed values and DC states
 * then carry over from block to block.
 */
#include "effects/dynamics-eq/Utility.h"

#include <algorithm>
#include <cmath>

void Utility::prepare(double rate, int)
{
    sampleRate.store(rate);
    // One-pole step for 10 Hz, 62.83 being 2 pi times 10; at 48 kHz it comes to about 0.0013.
    dcCoeff = 1.0f - std::exp(-62.831856f / (float) rate);
    reset();
}

void Utility::reset()
{
    dcStateLeft = dcStateRight = 0.0f;
    // A gain target is never negative, so -1 marks all three values as unset. Pan may itself be
    // negative and cannot carry such a mark.
    smoothGain = smoothWidth = -1.0f;
    smoothPan = 0.0f;
}

void Utility::process(float* left, float* right, int numSamples)
{
    const bool invertLeft = getParam(phaseLeft) > 0.5f, invertRight = getParam(phaseRight) > 0.5f;
    const bool swapSides = getParam(swap) > 0.5f, monoSum = getParam(mono) > 0.5f;
    const bool silenceLeft = getParam(muteLeft) > 0.5f, silenceRight = getParam(muteRight) > 0.5f;
    const bool dc = getParam(dcFilter) > 0.5f;
    const long m = std::clamp(std::lround(getParam(mode)), 0L, 4L);
    const float gainDb = getParam(gain);
    const float gainTarget = gainDb <= -100.0f ? 0.0f : std::pow(10.0f, gainDb / 20.0f);
    const float widthTarget = getParam(width) * 0.01f;
    const float panTarget = getParam(pan) * 0.01f;
    if (smoothGain < 0.0f)
    {
        smoothGain = gainTarget;
        smoothWidth = widthTarget;
        smoothPan = panTarget;
    }

    // Once a smoothing step no longer moves a value it never will again for the same target, so a
    // block whose three values all rest takes its pan law once instead of at every sample.
    const bool resting = smoothGain + (gainTarget - smoothGain) * 0.002f == smoothGain &&
                         smoothWidth + (widthTarget - smoothWidth) * 0.002f == smoothWidth &&
                         smoothPan + (panTarget - smoothPan) * 0.002f == smoothPan;
    const float restingAngle = std::abs(smoothPan) * 1.5707964f;
    const float restingCos = std::cos(restingAngle), restingSin = std::sin(restingAngle) * 0.70710677f;

    for (int i = 0; i < numSamples; ++i)
    {
        if (!resting)
        {
            smoothGain += (gainTarget - smoothGain) * 0.002f;
            smoothWidth += (widthTarget - smoothWidth) * 0.002f;
            smoothPan += (panTarget - smoothPan) * 0.002f;
        }

        float l = invertLeft ? -left[i] : left[i];
        float r = invertRight ? -right[i] : right[i];
        if (swapSides)
            std::swap(l, r);
        if (silenceLeft)
            l = 0.0f;
        if (silenceRight)
            r = 0.0f;
        if (dc)
        {
            // The state follows the slowest part of the signal; subtracting it leaves a high-pass.
            dcStateLeft += (l - dcStateLeft) * dcCoeff;
            l -= dcStateLeft;
            dcStateRight += (r - dcStateRight) * dcCoeff;
            r -= dcStateRight;
        }
        switch (m)
        {
            case midSolo:
                l = r = (l + r) * 0.5f;
                break;
            case sideSolo:
                l = r = (l - r) * 0.5f;
                break;
            case leftOnly:
                r = l;
                break;
            case rightOnly:
                l = r;
                break;
            default:
                break;
        }
        if (monoSum)
            l = r = (l + r) * 0.5f;

        // Width scales the difference alone: 0 leaves both sides at mid, 1 gives l and r back, 2
        // doubles the side.
        const float mid = (l + r) * 0.5f, side = (l - r) * 0.5f * smoothWidth;
        float outL = mid + side, outR = mid - side;
        if (smoothPan != 0.0f)
        {
            float c = restingCos, s = restingSin;
            if (!resting)
            {
                const float a = std::abs(smoothPan) * 1.5707964f;
                c = std::cos(a);
                s = std::sin(a) * 0.70710677f;
            }
            // The side panned away from is folded into the other. At +50 the angle is 45 degrees:
            // the right gains 0.5 of the left, then the left drops to 0.707. The add comes first
            // because it needs the unscaled value.
            if (smoothPan > 0.0f)
            {
                outR += s * outL;
                outL *= c;
            }
            else
            {
                outL += s * outR;
                outR *= c;
            }
        }
        left[i] = outL * smoothGain;
        right[i] = outR * smoothGain;
    }
}

std::unique_ptr<InsertEffect> makeUtility()
{
    return makeEffect<Utility>();
}
