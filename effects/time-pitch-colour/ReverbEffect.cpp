#include "effects/time-pitch-colour/ReverbEffect.h"

#include "effects/framework/EqualPowerMix.h"

#include <algorithm>
#include <cmath>

void ReverbEffect::prepare(double rate, int)
{
    sampleRate.store(rate);
    core.prepare(rate);
}

void ReverbEffect::reset()
{
    core.reset();
}

void ReverbEffect::process(float* left, float* right, int numSamples)
{
    ReverbCore::Settings s;
    s.mode = (int) std::clamp(std::lround(getParam(mode)), 0L, 2L);
    s.preDelayMs = getParam(preDelay);
    s.size = getParam(size) / 100.0f;
    s.decaySeconds = getParam(decay);
    s.damping = getParam(damping) / 100.0f;
    s.diffusion = getParam(diffusion) / 100.0f;
    s.modulation = getParam(modulation) / 100.0f;
    s.width = getParam(width) / 100.0f;
    s.lowCutHz = getParam(loCut);
    s.highCutHz = getParam(hiCut);
    core.setParameters(s);

    const EqualPowerMix m(getParam(mix));
    float wetL[ReverbCore::chunkFrames], wetR[ReverbCore::chunkFrames];
    for (int start = 0; start < numSamples; start += ReverbCore::chunkFrames)
    {
        const int n = std::min(ReverbCore::chunkFrames, numSamples - start);
        float *l = left + start, *r = right + start;
        core.processBlock(l, r, wetL, wetR, n);
        for (int i = 0; i < n; ++i)
        {
            l[i] = l[i] * m.dry + wetL[i] * m.wet;
            r[i] = r[i] * m.dry + wetR[i] * m.wet;
        }
    }
}
