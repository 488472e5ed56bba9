/*
 * Turns the input into a mono, pre-delayed signal that feeds both a set of fixed taps and eight
 * recirculating lines, then blends the two into a stereo wet signal. In the loop, all line outputs
 * are mixed by the matrix, given separate losses for lows and highs, damped and pushed back.
 * `prepare` only reserves room; the working line lengths are set in `process` when the program
 * differs from the last one applied. `reset` clears that record, so the next block sets the
 * lengths again, which a new sample rate depends on.
 */
#include "effects/time-pitch-colour/DigitalHall.h"

#include "effects/framework/Hadamard.h"

#include <algorithm>
#include <cmath>

namespace
{
// Samples at 48 kHz, about 23 to 79 ms. No two lengths share a factor, which keeps their repeats
// from falling together.
constexpr int baseLengths[DigitalHall::numLines] = {1087, 1423, 1783, 2111, 2503, 2917, 3331, 3779};
constexpr float programScale[3] = {1.0f, 0.4f, 0.65f};
constexpr int numTaps = 6;
constexpr float tapMsLeft[numTaps] = {7, 13, 21, 33, 47, 61};
constexpr float tapMsRight[numTaps] = {9, 17, 27, 39, 53, 67};
constexpr float tapGains[numTaps] = {0.8f, -0.65f, 0.55f, -0.45f, 0.35f, -0.28f};
constexpr float hadamardScale = 0.35355339f; // 1 / sqrt(8)
constexpr double twoPi = 6.283185307179586;
} // namespace

void DigitalHall::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(rate);
    const double ratio = rate / 48000.0;
    for (int i = 0; i < numLines; ++i)
    {
        // Sized for the largest program scale, 1.0, so a program change in `process` never needs
        // more room.
        lineSizes[i] = std::max(4, (int) std::lround(ratio * baseLengths[i]) + 8);
        lines[i].setMaxDelay(lineSizes[i]);
    }
    // 260 ms covers the longest pre-delay of 255 ms, just as 90 ms for the tap line covers its
    // last tap at 67 ms.
    preDelaySize = std::max(4, (int) (0.26 * rate) + 4);
    preDelayLeft.setMaxDelay(preDelaySize);
    preDelayRight.setMaxDelay(preDelaySize);
    tapLine.setMaxDelay(std::max(4, (int) (0.09 * rate) + 4));
    reset();
}

void DigitalHall::reset()
{
    for (auto& l : lines)
        l.reset();
    preDelayLeft.reset();
    preDelayRight.reset();
    tapLine.reset();
    std::fill(std::begin(crossoverState), std::end(crossoverState), 0.0f);
    std::fill(std::begin(trebleState), std::end(trebleState), 0.0f);
    // No program has this number, so the next block applies its program even if it is the same as
    // before.
    currentProgram = -1;
}

void DigitalHall::process(float* left, float* right, int numSamples)
{
    if (preDelaySize == 0)
        return;

    const int prog = (int) std::clamp(std::lround(getParam(program)), 0L, 2L);
    if (prog != currentProgram)
    {
        currentProgram = prog;
        // The loop filters hold the old tail too: without them the change would not be silent.
        std::fill(std::begin(crossoverState), std::end(crossoverState), 0.0f);
        std::fill(std::begin(trebleState), std::end(trebleState), 0.0f);
        for (int i = 0; i < numLines; ++i)
        {
            lines[i].reset();
            const long len =
                std::lround(programScale[prog] * (float) baseLengths[i] * (float) (rate / 48000.0));
            lengths[i] = len <= 15 ? 16 : (int) std::min(len, (long) lineSizes[i] - 2);
        }
    }

    const float t = getParam(reverbTime);
    // The limits act at the extremes: 3 x 12 s is held at 30 s, and 0.3 x 0.2 s is raised to 0.2
    // s.
    const float tb = std::clamp(getParam(bassTime) * t, 0.2f, 30.0f);
    const int c =
        (int) std::clamp(std::lround(getParam(preDelay) * 0.001 * rate), 0L, (long) preDelaySize - 2);
    const float ax = (float) std::exp(-twoPi * getParam(crossover) / rate);
    const float at = (float) std::exp(-twoPi * getParam(trebleDecay) / rate);
    float gHigh[numLines], gLow[numLines];
    for (int i = 0; i < numLines; ++i)
    {
        // Per-pass gains from the line length in seconds, so each band falls 60 dB in its own time.
        const double passSeconds = lengths[i] / rate;
        // The first Hall line takes 1087 / 48000 = 0.0226 s per pass, so a 2.4 s reverb time gives
        // a gain of about 0.937. Longer lines lose more per pass, so all of them decay at the same
        // speed.
        gHigh[i] = (float) std::pow(10.0, -3.0 * passSeconds / t);
        gLow[i] = (float) std::pow(10.0, -3.0 * passSeconds / tb);
    }
    int tapLeft[numTaps], tapRight[numTaps];
    for (int k = 0; k < numTaps; ++k)
    {
        tapLeft[k] = std::max(1, (int) (tapMsLeft[k] * 0.001f * (float) rate));
        tapRight[k] = std::max(1, (int) (tapMsRight[k] * 0.001f * (float) rate));
    }
    const float lateAmount = getParam(depth) * 0.01f;
    // At 60 % depth the early gain is 0.56 * 0.4 = 0.224 and the late gain 0.35 * 0.6 = 0.21.
    const float earlyGain = 2.0f * 0.28f * (1.0f - lateAmount), lateGain = 0.35f * lateAmount;
    const float mixAmount = getParam(mix) * 0.01f;

    for (int j = 0; j < numSamples; ++j)
    {
        preDelayLeft.push(left[j]);
        preDelayRight.push(right[j]);
        // The sample just pushed is one back, so a pre-delay of zero reads the current input.
        const float e = 0.5f * (preDelayLeft.tap(c + 1) + preDelayRight.tap(c + 1));

        float y[numLines], h[numLines];
        // All lines are read before any is pushed, so the matrix sees eight outputs of the same
        // moment. `y` keeps them unmixed for the output.
        for (int i = 0; i < numLines; ++i)
            y[i] = h[i] = lines[i].tap(lengths[i]);
        hadamard8(h);
        for (int i = 0; i < numLines; ++i)
        {
            // The scale makes the matrix preserve energy, leaving the decay to the band gains and
            // the damping.
            const float x = hadamardScale * h[i] + (i % 2 == 0 ? 0.3f : -0.3f) * e;
            crossoverState[i] += (x - crossoverState[i]) * (1.0f - ax);
            // The low-pass state is the low band and the remainder the high band. With equal gains
            // they add up to `x` times that gain, so a bass time of 1 leaves no step at the
            // crossover.
            const float d = gHigh[i] * (x - crossoverState[i]) + gLow[i] * crossoverState[i];
            trebleState[i] += (d - trebleState[i]) * (1.0f - at);
            lines[i].push(trebleState[i]);
        }

        tapLine.push(e);
        float erL = 0.0f, erR = 0.0f;
        for (int k = 0; k < numTaps; ++k)
        {
            erL += tapLine.tap(tapLeft[k]) * tapGains[k];
            // The right side subtracts taps at its own times, so the early reflections differ
            // between the ears in both timing and polarity.
            erR -= tapLine.tap(tapRight[k]) * tapGains[k];
        }

        // The two sign patterns agree on four lines and differ on four, so the left and right
        // tails share little even though they come from the same lines.
        const float wetL =
            earlyGain * erL + lateGain * (y[0] + y[1] + y[2] + y[3] - y[4] - y[5] - y[6] - y[7]);
        const float wetR =
            earlyGain * erR + lateGain * (y[0] - y[1] + y[2] - y[3] + y[4] - y[5] + y[6] - y[7]);
        left[j] = (1.0f - mixAmount) * left[j] + mixAmount * wetL;
        right[j] = (1.0f - mixAmount) * right[j] + mixAmount * wetR;
    }
}
