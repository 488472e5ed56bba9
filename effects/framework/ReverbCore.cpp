#include "effects/framework/ReverbCore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr float lineMs[ReverbCore::numLines] = {23.3f, 29.9f, 37.1f, 41.7f, 48.9f, 54.7f, 61.3f, 67.9f};
constexpr float lfoHz[ReverbCore::numLines] = {0.080f, 0.137f, 0.194f, 0.251f,
                                               0.308f, 0.365f, 0.422f, 0.479f};
constexpr double diffuserMs[ReverbCore::numDiffusers] = {4.9, 7.1, 10.3, 13.7};
constexpr double rightDiffuserScale = 1.09;
constexpr float earlyMsLeft[5] = {7.1f, 13.3f, 21.7f, 31.9f, 43.1f};
constexpr float earlyMsRight[5] = {9.7f, 16.9f, 25.3f, 36.7f, 47.9f};
constexpr float earlyWeight[5] = {0.8f, 0.6f, 0.5f, 0.35f, 0.25f};
/** The loop is set for a little longer than "Decay": the diffusers, the interpolated reads and the output
    filters take energy out of the tail on top of the loop gain, so that the measured fall of 60 dB of the
    whole tail takes what "Decay" says. */
constexpr double decayStretch = 1.12;
/** Input shares of the lines: which diffused side feeds each, and with which sign. */
constexpr float shareLeft[ReverbCore::numLines] = {0.5f, 0.0f, -0.5f, 0.0f, 0.5f, 0.0f, -0.5f, 0.0f};
constexpr float shareRight[ReverbCore::numLines] = {0.0f, 0.5f, 0.0f, -0.5f, 0.0f, -0.5f, 0.0f, 0.5f};

struct ModeConstants
{
    float lengthScale, earlyLevel, diffuserOffset;
};

ModeConstants modeConstants(int mode) noexcept
{
    if (mode == 0)
        return {0.8f, 0.55f, 0.0f};
    if (mode == 1)
        return {1.5f, 0.3f, 0.0f};
    return {0.6f, 0.0f, 0.05f};
}

int powerOfTwoAtLeast(int n) noexcept
{
    int size = 64;
    while (size < n)
        size *= 2;
    return size;
}

/** The smallest whole number of samples not below a delay of 0 or more, without a library call. */
template <typename T> inline int wholeSamplesAbove(T delay) noexcept
{
    const int whole = (int) delay;
    return (T) whole < delay ? whole + 1 : whole;
}

/** Four-point Catmull-Rom read of a power-of-two ring a fractional delay before the write index. */
inline float readCubic(const float* ring, int mask, int write, float delay) noexcept
{
    const int whole = wholeSamplesAbove(delay);
    const int n = write - whole;
    const float t = (float) whole - delay;
    const float xm1 = ring[(n - 1) & mask], x0 = ring[n & mask], x1 = ring[(n + 1) & mask],
                x2 = ring[(n + 2) & mask];
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}
} // namespace

ReverbCore::ReverbCore() : preDelayLeft(64, 0.0f), preDelayRight(64, 0.0f), lineRings(64 * numLines, 0.0f) {}

ReverbCore::~ReverbCore() = default;

void ReverbCore::prepare(double rate)
{
    sampleRate = rate;
    for (int i = 0; i < numLines; ++i)
        lines.lfoStep[i] = (float) (lfoHz[i] / rate);
    settingsValid = false;

    // 200 ms of pre-delay together with the latest early-reflection tap.
    const int preDelaySize = powerOfTwoAtLeast((int) std::ceil(0.26 * rate) + 8);
    preDelayLeft.assign((size_t) preDelaySize, 0.0f);
    preDelayRight.assign((size_t) preDelaySize, 0.0f);
    preDelayMask = preDelaySize - 1;

    // The longest line at size 1 in Hall mode with full modulation on top.
    lineSize = powerOfTwoAtLeast((int) std::ceil(0.17 * rate) + 16);
    lineMask = lineSize - 1;
    lineRings.assign((size_t) (lineSize * numLines), 0.0f);

    for (int chain = 0; chain < 2; ++chain)
        for (int d = 0; d < numDiffusers; ++d)
        {
            const double ms = diffuserMs[d] * (chain == 0 ? 1.0 : rightDiffuserScale);
            auto& diffuser = diffusers[chain][d];
            diffuser.length = std::max(8, (int) std::lround(ms * 0.001 * rate));
            diffuser.buffer.assign((size_t) diffuser.length, 0.0f);
            diffuser.position = 0;
        }

    reset();
    snapPending = true;
}

void ReverbCore::reset() noexcept
{
    std::fill(preDelayLeft.begin(), preDelayLeft.end(), 0.0f);
    std::fill(preDelayRight.begin(), preDelayRight.end(), 0.0f);
    std::fill(lineRings.begin(), lineRings.end(), 0.0f);
    for (auto& chain : diffusers)
        for (auto& d : chain)
        {
            std::fill(d.buffer.begin(), d.buffer.end(), 0.0f);
            d.position = 0;
        }
    preDelayWrite = lineWrite = 0;
    for (int i = 0; i < numLines; ++i)
    {
        lines.dampState[i] = 0.0;
        // Phases spread round the cycle so the lines never swing together.
        lines.lfoPhase[i] = (float) i / (float) numLines;
    }
    highState[0] = highState[1] = lowState[0] = lowState[1] = 0.0f;
    snapPending = true;
}

void ReverbCore::setParameters(const Settings& s) noexcept
{
    if (!snapPending && settingsValid && s == applied)
    {
        if (settled)
            return;
        bool within = std::abs(preDelayTarget - preDelayCurrent) <= 0.01f;
        for (int i = 0; i < numLines; ++i)
            within = within && std::abs(lines.delayTarget[i] - lines.delayCurrent[i]) <= 0.01f &&
                     std::abs(lines.gainTarget[i] - lines.gainCurrent[i]) <= 0.00001f;
        if (within)
        {
            preDelayCurrent = preDelayTarget;
            snapLines();
            settled = true;
        }
        return;
    }

    applied = s;
    settingsValid = true;
    settled = false;
    computeTargets();

    if (snapPending)
    {
        preDelayCurrent = preDelayTarget;
        snapLines();
        snapPending = false;
    }
}

void ReverbCore::snapLines() noexcept
{
    std::copy(lines.delayTarget, lines.delayTarget + numLines, lines.delayCurrent);
    std::copy(lines.gainTarget, lines.gainTarget + numLines, lines.gainCurrent);
    placeTaps();
}

void ReverbCore::Tap::place(double delay) noexcept
{
    whole = wholeSamplesAbove(delay);
    fraction = (float) ((double) whole - delay);
}

void ReverbCore::placeTaps() noexcept
{
    // In double: a tap's time and the pre-delay add up without losing the tap's fraction, so a whole
    // pre-delay shifts the reflections by exactly its samples.
    const double msToSamples = sampleRate / 1000.0;
    taps[0].place(preDelayCurrent);
    for (int k = 0; k < 5; ++k)
    {
        taps[1 + k].place(msToSamples * earlyMsLeft[k] + preDelayCurrent);
        taps[6 + k].place(msToSamples * earlyMsRight[k] + preDelayCurrent);
    }
}

void ReverbCore::computeTargets() noexcept
{
    const double rate = sampleRate;
    const auto mode = modeConstants(applied.mode);
    const double g = (double) applied.size + 0.5;
    const double t = (double) std::max(applied.decaySeconds, 0.1f) * decayStretch;
    for (int i = 0; i < numLines; ++i)
    {
        const double seconds = mode.lengthScale * lineMs[i] * g * 0.001;
        lines.delayTarget[i] = (float) (rate * seconds);
        lines.gainTarget[i] = (float) std::pow(10.0, -3.0 * seconds / t);
    }

    const double damping = std::clamp((double) applied.damping, 0.0, 1.0);
    const double fc = std::min(0.45 * rate, 20000.0 * std::pow(0.06, damping));
    dampCoeff = 1.0 - std::exp(-twoPi * fc / rate);

    diffusionGain = std::clamp(applied.diffusion, 0.0f, 1.0f) * 0.4f + 0.35f + mode.diffuserOffset;
    earlyLevel = mode.earlyLevel;

    modulationAmount = std::clamp(applied.modulation, 0.0f, 1.0f) * 0.0012f * (float) rate;
    for (int i = 0; i < numLines; ++i)
        lines.modDepth[i] = (i % 2 == 1) ? modulationAmount : 0.6f * modulationAmount;

    // In double, so that a pre-delay of whole samples lands on them exactly.
    preDelayTarget = (float) ((double) std::clamp(applied.preDelayMs, 0.0f, 200.0f) * 0.001 * rate);
    width = std::clamp(applied.width, 0.0f, 1.0f);

    const float lowCut = std::clamp(applied.lowCutHz, 20.0f, 1000.0f);
    const float highCut = std::min(std::clamp(applied.highCutHz, 1000.0f, 20000.0f), (float) (0.45 * rate));
    const float twoPiOverRate = (float) (twoPi / rate);
    lowCutCoeff = 1.0f - std::exp(-twoPiOverRate * lowCut);
    highCutCoeff = 1.0f - std::exp(-twoPiOverRate * highCut);
}

void ReverbCore::processSample(float inL, float inR, float& outL, float& outR) noexcept
{
    if (!settled)
    {
        preDelayCurrent += (preDelayTarget - preDelayCurrent) * 0.001f;
        placeTaps();
    }

    const int w = preDelayWrite;
    preDelayLeft[(size_t) w] = inL;
    preDelayRight[(size_t) w] = inR;
    const float* ringL = preDelayLeft.data();
    const float* ringR = preDelayRight.data();
    const float dL = taps[0].read(ringL, preDelayMask, w);
    const float dR = taps[0].read(ringR, preDelayMask, w);

    float erL = 0.0f, erR = 0.0f;
    if (earlyLevel > 0.0f)
    {
        for (int k = 0; k < 5; ++k)
        {
            erL += earlyWeight[k] * taps[1 + k].read(ringL, preDelayMask, w);
            erR += earlyWeight[k] * taps[6 + k].read(ringR, preDelayMask, w);
        }
        erL *= 0.35f;
        erR *= 0.35f;
    }

    const float k = diffusionGain;
    float aL = dL, aR = dR;
    for (int d = 0; d < numDiffusers; ++d)
    {
        for (int chain = 0; chain < 2; ++chain)
        {
            auto& diffuser = diffusers[chain][d];
            float& x = chain == 0 ? aL : aR;
            const float v = diffuser.buffer[(size_t) diffuser.position];
            const float u = x - k * v;
            diffuser.buffer[(size_t) diffuser.position] = u;
            x = k * u + v;
            if (++diffuser.position >= diffuser.length)
                diffuser.position = 0;
        }
    }

    // Glides and sweeps of all eight lines first, then their reads, then their damping: each step runs
    // over the eight lines at once.
    auto& L = lines;
    if (!settled)
        for (int i = 0; i < numLines; ++i)
        {
            L.delayCurrent[i] += (L.delayTarget[i] - L.delayCurrent[i]) * 0.0004f;
            L.gainCurrent[i] += (L.gainTarget[i] - L.gainCurrent[i]) * 0.002f;
        }
    alignas(16) float delay[numLines];
    for (int i = 0; i < numLines; ++i)
    {
        float phase = L.lfoPhase[i] + L.lfoStep[i];
        phase = phase >= 1.0f ? phase - 1.0f : phase;
        L.lfoPhase[i] = phase;
        // A parabolic sine of the phase, refined: cheap and smooth enough for a slow sweep.
        const float s = phase < 0.5f ? 2.0f * phase : 2.0f * phase - 2.0f;
        const float y = 4.0f * s * (1.0f - std::abs(s));
        const float lfo = y + 0.225f * (std::abs(y) * y - y);
        delay[i] = std::max(4.0f, L.modDepth[i] * lfo + L.delayCurrent[i]);
    }
    alignas(16) float o[numLines], f[numLines];
    for (int i = 0; i < numLines; ++i)
        o[i] = readCubic(lineRings.data() + (size_t) (i * lineSize), lineMask, lineWrite, delay[i]);
    float sum = 0.0f;
    for (int i = 0; i < numLines; ++i)
    {
        L.dampState[i] += ((double) o[i] - L.dampState[i]) * dampCoeff;
        f[i] = L.gainCurrent[i] * (float) L.dampState[i];
        sum += f[i];
    }

    // Householder feedback: each line gets its own return minus a quarter of all eight.
    const float u = 0.25f * sum;
    for (int i = 0; i < numLines; ++i)
        lineRings[(size_t) (i * lineSize + lineWrite)] = f[i] - u + shareLeft[i] * aL + shareRight[i] * aR;

    const float rawL = 0.55f * (o[0] - o[2] + o[4] - o[6]) + earlyLevel * erL;
    const float rawR = 0.55f * (o[1] - o[3] - o[5] + o[7]) + earlyLevel * erR;
    const float h = width * 0.5f;
    const float m[2] = {(0.5f + h) * rawL + (0.5f - h) * rawR, (0.5f + h) * rawR + (0.5f - h) * rawL};
    float out[2];
    for (int c = 0; c < 2; ++c)
    {
        highState[c] += (m[c] - highState[c]) * highCutCoeff;
        lowState[c] += (highState[c] - lowState[c]) * lowCutCoeff;
        out[c] = highState[c] - lowState[c];
    }
    outL = out[0];
    outR = out[1];

    preDelayWrite = (preDelayWrite + 1) & preDelayMask;
    lineWrite = (lineWrite + 1) & lineMask;
}
