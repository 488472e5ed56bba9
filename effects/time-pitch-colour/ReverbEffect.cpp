/*
 * Takes the engine's settings from the parameters once per block, before the block is rendered in
 * chunks.
 */
#include "effects/time-pitch-colour/ReverbEffect.h"

void ReverbEffect::process(float* left, float* right, int numSamples)
{
    if (!prepared)
        return;
    core.setParameters(spaceSettings(percent(getParam(diffusion)), percent(getParam(modulation))));
    runChunks(left, right, numSamples, EqualPowerMix(getParam(mix)), ownInput, [](int) { return 1.0f; });
}
