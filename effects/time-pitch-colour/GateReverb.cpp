#include "effects/time-pitch-colour/GateReverb.h"

#include "effects/framework/EqualPowerMix.h"

#include <algorithm>
#include <cmath>

void GateReverb::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(sampleRate_);
    core.prepare(sampleRate_);
    reset();
}

void GateReverb::reset()
{
    core.reset();
    keyEnvelope = 0.0f;
    gateGain = 0.0f;
    holdCounter = 0;
}

void GateReverb::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                int numSamples)
{
    ReverbCore::Settings s;
    s.mode = (int) std::clamp(std::lround(getParam(mode)), 0L, 2L);
    s.preDelayMs = getParam(preDelay);
    s.size = getParam(size) / 100.0f;
    s.decaySeconds = getParam(decay);
    s.damping = getParam(damping) / 100.0f;
    s.diffusion = 0.85f;
    s.modulation = 0.15f;
    s.width = getParam(width) / 100.0f;
    s.lowCutHz = getParam(loCut);
    s.highCutHz = getParam(hiCut);
    core.setParameters(s);

    const float thresholdLevel = std::pow(10.0f, getParam(threshold) / 20.0f);
    const float envelopeFall = (float) std::exp(-1.0 / (0.005 * rate));
    const int holdSamples = std::max(1, (int) (getParam(hold) * 0.001 * rate));
    const float openStep = (float) (1.0 / std::max(0.0005 * rate, 1.0));
    const float closeStep = (float) (1.0 / std::max(getParam(release) * 0.001 * rate, 1.0));
    const EqualPowerMix m(getParam(mix));
    const float* kl = keyLeft != nullptr ? keyLeft : left;
    const float* kr = keyRight != nullptr ? keyRight : right;
    float lowest = 1.0f;

    // The core runs a chunk at a time ahead of the gate, which only scales what it returns.
    float wetL[ReverbCore::chunkFrames], wetR[ReverbCore::chunkFrames];
    for (int start = 0; start < numSamples; start += ReverbCore::chunkFrames)
    {
        const int n = std::min(ReverbCore::chunkFrames, numSamples - start);
        float *l = left + start, *r = right + start;
        core.processBlock(l, r, wetL, wetR, n);
        for (int j = 0; j < n; ++j)
        {
            const int i = start + j;
            // The key is read before the sample is overwritten (it may be the input itself).
            const float level = std::max(std::abs(kl[i]), std::abs(kr[i]));
            keyEnvelope = std::max(keyEnvelope * envelopeFall, level);
            if (keyEnvelope > thresholdLevel)
                holdCounter = holdSamples;
            else if (holdCounter > 0)
                --holdCounter;
            gateGain =
                holdCounter > 0 ? std::min(gateGain + openStep, 1.0f) : std::max(gateGain - closeStep, 0.0f);
            lowest = std::min(lowest, gateGain);

            l[j] = l[j] * m.dry + wetL[j] * m.wet * gateGain;
            r[j] = r[j] * m.dry + wetR[j] * m.wet * gateGain;
        }
    }

    gainReductionDb.store(20.0f * std::log10(std::max(0.001f, lowest)), std::memory_order_relaxed);
    effectMeter1.store(20.0f * std::log10(std::max(0.00001f, keyEnvelope)), std::memory_order_relaxed);
}
