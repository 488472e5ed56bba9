/*
 * Derives a gate gain from the key and hands it to runChunks one frame at a time, which applies it
 * to the reverb's wet signal. Envelope, hold counter and gain carry over between blocks, so the
 * gate's timing does not depend on block size.
 */
#include "effects/time-pitch-colour/GateReverb.h"

#include <algorithm>
#include <cmath>

void GateReverb::resetOwn() noexcept
{
    keyEnvelope = 0.0f;
    gateGain = 0.0f;
    holdCounter = 0;
}

void GateReverb::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                int numSamples)
{
    if (!prepared)
        return;
    core.setParameters(spaceSettings(0.85f, 0.15f));

    const float thresholdLevel = std::pow(10.0f, getParam(threshold) / 20.0f);
    const float envelopeFall = (float) std::exp(-1.0 / (0.005 * rate));
    const int holdSamples = std::max(1, (int) (getParam(hold) * 0.001 * rate));
    const float openStep = (float) (1.0 / std::max(0.0005 * rate, 1.0));
    const float closeStep = (float) (1.0 / std::max(getParam(release) * 0.001 * rate, 1.0));
    const EqualPowerMix m(getParam(mix));
    // Each key side falls back to its own input channel separately.
    const float* kl = keyLeft != nullptr ? keyLeft : left;
    const float* kr = keyRight != nullptr ? keyRight : right;
    float lowest = 1.0f;

    // The engine runs a chunk at a time ahead of the gate, which only scales what it returns; the key is
    // read before its frame is overwritten (it may be the input itself).
    runChunks(left, right, numSamples, m, ownInput,
              [&](int i)
              {
                  const float level = std::max(std::abs(kl[i]), std::abs(kr[i]));
                  // The envelope rises at once and falls with a 5 ms time constant, which bridges
                  // the zero crossings of the key.
                  keyEnvelope = std::max(keyEnvelope * envelopeFall, level);
                  // The counter is refilled while the key is above the threshold, so Hold counts
                  // from the last loud frame: 250 ms is 12000 frames at 48 kHz.
                  if (keyEnvelope > thresholdLevel)
                      holdCounter = holdSamples;
                  else if (holdCounter > 0)
                      --holdCounter;
                  // Both ramps start from the current gain, so reopening during a release makes no
                  // jump.
                  gateGain = holdCounter > 0 ? std::min(gateGain + openStep, 1.0f)
                                             : std::max(gateGain - closeStep, 0.0f);
                  lowest = std::min(lowest, gateGain);
                  return gateGain;
              });

    // The floor of 0.001 is -60 dB, the end of the meter's range.
    gainReductionDb.store(20.0f * std::log10(std::max(0.001f, lowest)), std::memory_order_relaxed);
    liveMeters[1].store(20.0f * std::log10(std::max(0.00001f, keyEnvelope)), std::memory_order_relaxed);
}
