#include "effects/framework/ReverbCore.h"

#include "effects/framework/Hadamard.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr float lineMs[ReverbCore::numLines] = {23.3f, 29.9f, 37.1f, 41.7f, 48.9f, 54.7f, 61.3f, 67.9f};
constexpr float modeScale[3] = {0.8f, 1.5f, 0.6f};
constexpr float sweepHz[ReverbCore::numLines] = {0.31f, 0.37f, 0.43f, 0.53f, 0.59f, 0.67f, 0.71f, 0.79f};
constexpr float diffuserMs[4] = {1.7f, 2.9f, 4.3f, 6.1f};
constexpr float rightDiffuserScale = 1.09f;
constexpr float earlyMsLeft[6] = {4.3f, 8.9f, 13.7f, 19.1f, 24.3f, 31.7f};
constexpr float earlyMsRight[6] = {5.9f, 10.7f, 16.1f, 21.3f, 27.5f, 35.3f};
constexpr float earlyGain[6] = {0.84f, -0.7f, 0.58f, -0.46f, 0.36f, -0.28f};
constexpr float earlyLevels[3] = {0.55f, 0.3f, 0.0f};
constexpr float maxPreDelayMs = 200.0f;
constexpr float maxSizeScale = 1.5f;    // size + 0.5 at size 1
constexpr float sweepPerRate = 0.0012f; // samples of sweep per hertz of rate at full modulation
constexpr float injection = 0.5f;
constexpr float lateLevel = 0.3f;
constexpr float hadamardScale = 0.35355339f; // 1 / sqrt(8): the mix keeps the loop's energy

Biquad& designed(Biquad& b, bool highPass, float hz, double rate)
{
    BiquadDesign::lowHighPass(b, highPass, hz, rate, BiquadDesign::butterworthQ);
    return b;
}
} // namespace

ReverbCore::ReverbCore()
{
    prepare(48000.0);
}

void ReverbCore::prepare(double sampleRate)
{
    rate = sampleRate;
    const auto samples = [&](float ms) { return (int) std::ceil(ms * 0.001 * rate); };
    preDelayLeft.setMaxDelay(samples(maxPreDelayMs) + 2);
    preDelayRight.setMaxDelay(samples(maxPreDelayMs) + 2);
    earlyLeft.setMaxDelay(samples(earlyMsRight[5] * maxSizeScale * modeScale[1]) + 2);
    earlyRight.setMaxDelay(samples(earlyMsRight[5] * maxSizeScale * modeScale[1]) + 2);
    for (int d = 0; d < numDiffusers; ++d)
    {
        diffuserLeft[d].delay = std::max(1, samples(diffuserMs[d]));
        diffuserRight[d].delay = std::max(1, samples(diffuserMs[d] * rightDiffuserScale));
        diffuserLeft[d].line.setMaxDelay(diffuserLeft[d].delay);
        diffuserRight[d].line.setMaxDelay(diffuserRight[d].delay);
    }
    const int longest = samples(lineMs[numLines - 1] * modeScale[1] * maxSizeScale) +
                        (int) std::ceil(sweepPerRate * rate) + 4;
    for (auto& l : lines)
        l.line.setMaxDelay(longest);
    reset();
}

void ReverbCore::reset() noexcept
{
    preDelayLeft.reset();
    preDelayRight.reset();
    earlyLeft.reset();
    earlyRight.reset();
    for (int d = 0; d < numDiffusers; ++d)
    {
        diffuserLeft[d].line.reset();
        diffuserRight[d].line.reset();
    }
    for (int i = 0; i < numLines; ++i)
    {
        auto& l = lines[i];
        l.line.reset();
        l.damp = 0.0f;
        // Sweeps start spread round the circle so the lines never move together.
        l.sinValue = (float) std::sin(twoPi * i / numLines);
        l.cosValue = (float) std::cos(twoPi * i / numLines);
    }
    for (auto* b : {&loCutLeft, &loCutRight, &hiCutLeft, &hiCutRight})
        b->reset();
    sweepCounter = 0;
    recompute();
}

void ReverbCore::setParameters(const Settings& settings) noexcept
{
    if (settings == current)
        return;
    current = settings;
    recompute();
}

void ReverbCore::recompute() noexcept
{
    const int mode = std::clamp(current.mode, 0, 2);
    const float size = std::clamp(current.size, 0.0f, 1.0f);
    const float scale = modeScale[mode] * (size + 0.5f);
    const double decay = std::max((double) current.decaySeconds, 0.1);
    const float sweep = std::clamp(current.modulation, 0.0f, 1.0f) * sweepPerRate * (float) rate;

    for (int i = 0; i < numLines; ++i)
    {
        auto& l = lines[i];
        l.length = lineMs[i] * scale * 0.001f * (float) rate;
        l.sweep = (i % 2 == 0 ? 1.0f : 0.6f) * sweep;
        // A pass through the line takes length / rate seconds and must lose 60 dB x that / decay.
        l.gain = (float) std::pow(10.0, -3.0 * (l.length / rate) / decay);
        const double w = twoPi * sweepHz[i] / rate;
        l.rotSin = (float) std::sin(w);
        l.rotCos = (float) std::cos(w);
    }

    const double dampHz =
        std::min(0.45 * rate, 20000.0 * std::pow(0.06, std::clamp(current.damping, 0.0f, 1.0f)));
    dampCoefficient = (float) std::exp(-twoPi * dampHz / rate);
    diffusionGain = 0.35f + 0.4f * std::clamp(current.diffusion, 0.0f, 1.0f) + (mode == 2 ? 0.05f : 0.0f);
    earlyLevel = earlyLevels[mode];
    for (int k = 0; k < numTaps; ++k)
    {
        earlyTapLeft[k] = std::max(1, (int) (earlyMsLeft[k] * scale * 0.001f * (float) rate));
        earlyTapRight[k] = std::max(1, (int) (earlyMsRight[k] * scale * 0.001f * (float) rate));
    }
    preDelaySamples = (int) std::lround(std::clamp(current.preDelayMs, 0.0f, maxPreDelayMs) * 0.001 * rate);
    width = std::clamp(current.width, 0.0f, 1.0f);

    const float loCut = std::clamp(current.loCutHz, 20.0f, 1000.0f);
    const float hiCut = std::min(std::clamp(current.hiCutHz, 1000.0f, 20000.0f), (float) (0.45 * rate));
    designed(loCutLeft, true, loCut, rate);
    designed(loCutRight, true, loCut, rate);
    designed(hiCutLeft, false, hiCut, rate);
    designed(hiCutRight, false, hiCut, rate);
}

void ReverbCore::processSample(float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    const float pl = preDelaySamples > 0 ? preDelayLeft.tap(preDelaySamples) : inLeft;
    const float pr = preDelaySamples > 0 ? preDelayRight.tap(preDelaySamples) : inRight;
    preDelayLeft.push(inLeft);
    preDelayRight.push(inRight);

    float erL = 0.0f, erR = 0.0f;
    if (earlyLevel > 0.0f)
    {
        earlyLeft.push(pl);
        earlyRight.push(pr);
        for (int k = 0; k < numTaps; ++k)
        {
            erL += earlyGain[k] * earlyLeft.tap(earlyTapLeft[k]);
            erR += earlyGain[k] * earlyRight.tap(earlyTapRight[k]);
        }
        erL *= earlyLevel;
        erR *= earlyLevel;
    }

    float dl = pl, dr = pr;
    const float g = diffusionGain;
    for (int d = 0; d < numDiffusers; ++d)
    {
        const float wl = diffuserLeft[d].line.tap(diffuserLeft[d].delay);
        const float vl = dl + g * wl;
        diffuserLeft[d].line.push(vl);
        dl = wl - g * vl;
        const float wr = diffuserRight[d].line.tap(diffuserRight[d].delay);
        const float vr = dr + g * wr;
        diffuserRight[d].line.push(vr);
        dr = wr - g * vr;
    }

    float x[numLines], y[numLines];
    const float damp = dampCoefficient;
    for (int i = 0; i < numLines; ++i)
    {
        auto& l = lines[i];
        const float s = l.sinValue * l.rotCos + l.cosValue * l.rotSin;
        l.cosValue = l.cosValue * l.rotCos - l.sinValue * l.rotSin;
        l.sinValue = s;
        x[i] = l.line.readLinear(l.length + l.sweep * s);
        l.damp = x[i] + (l.damp - x[i]) * damp;
        y[i] = l.damp * l.gain;
    }
    if (++sweepCounter >= 4096)
    {
        // Rounding lets the oscillators' amplitude drift; put them back on the unit circle now and then.
        sweepCounter = 0;
        for (auto& l : lines)
        {
            const float r = 1.0f / std::sqrt(l.sinValue * l.sinValue + l.cosValue * l.cosValue);
            l.sinValue *= r;
            l.cosValue *= r;
        }
    }

    hadamard8(y);
    for (int i = 0; i < numLines; ++i)
        lines[i].line.push(y[i] * hadamardScale + injection * (i % 2 == 0 ? dl : dr));

    const float lateL = x[0] + x[1] + x[2] + x[3] - x[4] - x[5] - x[6] - x[7];
    const float lateR = x[0] - x[1] + x[2] - x[3] + x[4] - x[5] + x[6] - x[7];
    const float wetL = erL + lateLevel * lateL;
    const float wetR = erR + lateLevel * lateR;
    const float mid = 0.5f * (wetL + wetR);
    const float side = 0.5f * (wetL - wetR) * width;
    outLeft = hiCutLeft.processSample(loCutLeft.processSample(mid + side));
    outRight = hiCutRight.processSample(loCutRight.processSample(mid - side));
}
