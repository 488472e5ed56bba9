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
    for (int i = 0; i < numSamples; ++i)
    {
        float wl, wr;
        core.processSample(left[i], right[i], wl, wr);
        left[i] = left[i] * m.dry + wl * m.wet;
        right[i] = right[i] * m.dry + wr * m.wet;
    }
}
