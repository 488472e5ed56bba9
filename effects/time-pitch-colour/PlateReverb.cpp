/*
 * Turns a stereo block into a mono-fed reverb tail and mixes it back in place. For each sample the
 * two pre-delay taps are averaged, smeared by the diffusers in series and fed into eight
 * recirculating lines; the lines' outputs form the stereo wet signal and, once mixed and damped,
 * their own next inputs. The prepare call must come first because it sets the lengths that process
 * reads, and it ends in reset, which clears all of that state.
 */
#include "effects/time-pitch-colour/PlateReverb.h"

#include "effects/framework/Hadamard.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lengths in samples at 48 kHz, from about 21 ms to 63 ms; all are prime, so the lines' echoes
// seldom coincide.
constexpr int baseLineLengths[PlateReverb::numLines] = {1021, 1303, 1597, 1847, 2161, 2441, 2713, 3001};
constexpr int baseDiffuserLengths[PlateReverb::numDiffusers] = {113, 167, 233, 311};
constexpr float diffuserGain = 0.6f;
constexpr float inputGain = 0.35f;
constexpr float outputGain = 0.35f;
constexpr float hadamardScale = 0.35355339f; // 1 / sqrt(8)
} // namespace

void PlateReverb::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(sampleRate_);
    const double s = rate / 48000.0;
    for (int k = 0; k < numLines; ++k)
    {
        lineLengths[k] = std::max(2, (int) std::lround(baseLineLengths[k] * s));
        tankLines[k].setMaxDelay(lineLengths[k]);
    }
    for (int k = 0; k < numDiffusers; ++k)
    {
        diffuserLengths[k] = std::max(2, (int) std::lround(baseDiffuserLengths[k] * s));
        diffusers[k].setMaxDelay(diffuserLengths[k]);
    }
    // Holds the 100 ms maximum with a margin: at 48 kHz the furthest tap is 4801, inside a length
    // of about 4850.
    preDelayLength = 2 + (int) (0.101 * rate);
    preDelayLeft.setMaxDelay(preDelayLength);
    preDelayRight.setMaxDelay(preDelayLength);
    reset();
}

void PlateReverb::reset()
{
    for (auto& l : tankLines)
        l.reset();
    for (auto& d : diffusers)
        d.reset();
    preDelayLeft.reset();
    preDelayRight.reset();
    std::fill(std::begin(dampState), std::end(dampState), 0.0f);
    lowCutLeft.z1 = lowCutLeft.z2 = lowCutRight.z1 = lowCutRight.z2 = 0.0;
    // No Low Cut setting is negative, so the next process call computes the coefficients, for the
    // new rate after a prepare.
    lastLowCutHz = -1.0f;
}

void PlateReverb::process(float* left, float* right, int numSamples)
{
    if (preDelayLength == 0)
        return;

    const int preDelaySamples =
        std::clamp((int) std::lround(getParam(preDelay) * 0.001 * rate), 0, preDelayLength - 1);
    const float lowCutHz = getParam(lowCut);
    if (lowCutHz != lastLowCutHz)
    {
        lastLowCutHz = lowCutHz;
        const double w = 2.0 * 3.141592653589793 * lowCutHz / rate;
        const double alpha = std::sin(w) / 1.4142;
        const double a0 = 1.0 + alpha;
        BiquadCoefficients c;
        c.b0 = (1.0 + std::cos(w)) / 2.0 / a0;
        c.b1 = -(1.0 + std::cos(w)) / a0;
        c.b2 = c.b0;
        c.a1 = -2.0 * std::cos(w) / a0;
        c.a2 = (1.0 - alpha) / a0;
        lowCutLeft.setCoefficients(c);
        lowCutRight.setCoefficients(c);
    }

    const float decaySeconds = getParam(decay);
    const float hfDecay = std::max((1.0f - 0.9f * getParam(damping) / 100.0f) * decaySeconds, 0.05f);
    float g[numLines], c[numLines];
    for (int k = 0; k < numLines; ++k)
    {
        // The loop gain that makes the line fall 60 dB in "Decay"; the damping pole sets the highs'.
        const double passSeconds = lineLengths[k] / rate;
        g[k] = (float) std::pow(10.0, -3.0 * passSeconds / decaySeconds);
        const float r = std::clamp((float) std::pow(10.0, -3.0 * passSeconds / hfDecay) / g[k], 0.02f, 1.0f);
        c[k] = (1.0f - r) / (1.0f + r);
    }
    const float mixAmount = getParam(mix) / 100.0f;
    const float widthAmount = getParam(width) / 100.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        preDelayLeft.push(left[i]);
        preDelayRight.push(right[i]);
        float x = 0.5f * (preDelayLeft.tap(preDelaySamples + 1) + preDelayRight.tap(preDelaySamples + 1));

        for (int d = 0; d < numDiffusers; ++d)
        {
            const float delayed = diffusers[d].tap(diffuserLengths[d]);
            // A Schroeder allpass: the feedback here and the feedforward below must use the same
            // gain, or the stage would colour the spectrum.
            const float v = x + diffuserGain * delayed;
            diffusers[d].push(v);
            x = delayed - diffuserGain * v;
        }
        const float u = x * inputGain;

        float X[numLines], H[numLines];
        // All lines are read before any is pushed, since each input mixes all eight; X keeps the
        // unmixed outputs for the stereo taps.
        for (int k = 0; k < numLines; ++k)
            X[k] = H[k] = tankLines[k].tap(lineLengths[k]);
        hadamard8(H);
        for (int k = 0; k < numLines; ++k)
        {
            const float in = H[k] * hadamardScale * g[k] + (k % 2 == 0 ? u : -u);
            dampState[k] = in * (1.0f - c[k]) + c[k] * dampState[k];
            tankLines[k].push(dampState[k]);
        }

        const float tapLeft = X[0] + X[1] + X[2] + X[3] - X[4] - X[5] - X[6] - X[7];
        const float tapRight = X[0] - X[1] + X[2] - X[3] + X[4] - X[5] + X[6] - X[7];
        // The half sum leaves X0 + X2 - X5 - X7 and the half difference X1 + X3 - X4 - X6, so
        // Width 0 drops four lines and makes the wet signal mono.
        const float mid = outputGain * (tapLeft + tapRight) * 0.5f;
        const float side = outputGain * (tapLeft - tapRight) * 0.5f * widthAmount;
        const float wetLeft = lowCutLeft.processSample(mid + side);
        const float wetRight = lowCutRight.processSample(mid - side);
        left[i] = left[i] * (1.0f - mixAmount) + wetLeft * mixAmount;
        right[i] = right[i] * (1.0f - mixAmount) + wetRight * mixAmount;
    }
}
