#include "effects/dynamics-eq/Gate.h"

#include "engine/MixSwitches.h"

#include <algorithm>
#include <cmath>

namespace
{
const ParamInfo gateParams[] = {
    {"Threshold", -80.0f, 0.0f, -40.0f, 0.0f, "dB", -40.0f, 1, "GATE", 0.0f, nullptr, -1, 0},
    {"Range", -80.0f, 0.0f, -80.0f, 0.0f, "dB", -30.0f, 1, "GATE", 0.0f, nullptr, -1, 0},
    {"Hyst", 0.0f, 12.0f, 4.0f, 0.0f, "dB", 0.0f, 1, "GATE", 0.0f, nullptr, -1, 0},
    {"Attack", 0.1f, 50.0f, 0.5f, 0.0f, "ms", 2.0f, 1, "TIMING", 0.1f, nullptr, -1, 0},
    {"Hold", 0.0f, 500.0f, 50.0f, 0.0f, "ms", 80.0f, 1, "TIMING", 0.1f, nullptr, -1, 0},
    {"Release", 5.0f, 2000.0f, 150.0f, 0.0f, "ms", 200.0f, 1, "TIMING", 0.1f, nullptr, -1, 0},
    {"Lookahead", 0.0f, 10.0f, 1.0f, 0.0f, "ms", 0.0f, 1, "TIMING", 0.1f, nullptr, -1, 0},
    {"Key HP", 20.0f, 2000.0f, 20.0f, 0.0f, "Hz", 200.0f, 0, "KEY", 0.0f, nullptr, -1, 0},
    {"Key LP", 1000.0f, 20000.0f, 20000.0f, 0.0f, "Hz", 8000.0f, 0, "KEY", 0.0f, nullptr, -1, 0},
    {"Key Listen", 0.0f, 1.0f, 0.0f, 0.0f, "", 0.0f, 0, "KEY", 1.0f, "Off|On", -1, 0},
    {"Key Source", 0.0f, 6000.0f, 0.0f, 0.0f, "", 0.0f, 0, "KEY", 1.0f, "@key", -1, 0},
    {"Live Mode", 0.0f, 1.0f, 0.0f, 0.0f, "", 0.0f, 0, "LOOK-AHEAD", 1.0f, "Follow|Always on", -1, 0},
};

constexpr double butterworthQ = 0.70710678;

float onePole(double seconds) noexcept
{
    return std::exp(-1.0f / (float) seconds);
}
} // namespace

Gate::Gate()
{
    for (int i = 0; i < numGateParams; ++i)
        params[i].exchange(gateParams[i].defaultValue);
}

const ParamInfo& Gate::paramInfo(int index) const
{
    return gateParams[index];
}

void Gate::prepare(double sampleRate, int)
{
    rate = sampleRate;
    const int needed = (int) std::ceil(sampleRate * 0.01) + 8;
    int length = 64;
    while (length < needed)
        length *= 2;
    delayMask = length - 1;
    delayLeft.assign((size_t) length, 0.0f);
    delayRight.assign((size_t) length, 0.0f);
    reset();
}

void Gate::reset()
{
    std::fill(delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill(delayRight.begin(), delayRight.end(), 0.0f);
    for (Biquad* f : {&keyHpLeft, &keyHpRight, &keyLpLeft, &keyLpRight})
        f->reset();
    writeCounter = 0;
    envelope = 0.0f;
    gain = 0.0f;
    open = false;
    holdCounter = 0;
}

int Gate::latencySamples() const
{
    if (delayMask <= 0)
        return 0;
    if (MixSwitches::liveMode().load(std::memory_order_relaxed) && getParam(liveMode) < 0.5f)
        return 0;
    const long samples = std::lround((double) getParam(lookahead) * rate * 0.001);
    return (int) std::clamp(samples, 0L, (long) delayMask - 2);
}

void Gate::process(float* left, float* right, int numSamples)
{
    processWithKey(left, right, nullptr, nullptr, numSamples);
}

void Gate::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                          int numSamples)
{
    if (delayLeft.empty())
        return;

    const float thresholdDb = getParam(threshold);
    const float openLevel = std::pow(10.0f, thresholdDb / 20.0f);
    const float closeLevel = std::pow(10.0f, (thresholdDb - getParam(hysteresis)) / 20.0f);
    const float rangeDb = getParam(range);
    const float floorGain = rangeDb <= -79.9f ? 0.0f : std::pow(10.0f, rangeDb / 20.0f);
    const float attackCoef = onePole((double) getParam(attack) * rate * 0.001);
    const float releaseCoef = onePole((double) getParam(release) * rate * 0.001);
    const float detectorCoef = onePole(0.005 * rate);
    const int holdSamples = (int) ((double) getParam(hold) * rate * 0.001);
    const uint64_t lookaheadSamples = (uint64_t) latencySamples();
    const uint64_t mask = (uint64_t) delayMask;

    const float hpHz = getParam(keyHp);
    const bool useHp = hpHz > 20.5f;
    if (useHp)
    {
        BiquadDesign::lowHighPass(keyHpLeft, true, hpHz, rate, butterworthQ);
        BiquadDesign::lowHighPass(keyHpRight, true, hpHz, rate, butterworthQ);
    }
    else
    {
        keyHpLeft.reset();
        keyHpRight.reset();
    }
    const float lpHz = getParam(keyLp);
    const bool useLp = lpHz < 19950.0f;
    if (useLp)
    {
        BiquadDesign::lowHighPass(keyLpLeft, false, lpHz, rate, butterworthQ);
        BiquadDesign::lowHighPass(keyLpRight, false, lpHz, rate, butterworthQ);
    }
    else
    {
        keyLpLeft.reset();
        keyLpRight.reset();
    }
    const bool listen = getParam(keyListen) > 0.5f;
    float minGain = 1.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const uint64_t w = writeCounter & mask;
        delayLeft[w] = left[i];
        delayRight[w] = right[i];

        float kl = keyLeft != nullptr ? keyLeft[i] : left[i];
        float kr = keyRight != nullptr ? keyRight[i] : right[i];
        if (useHp)
        {
            kl = keyHpLeft.processSample(kl);
            kr = keyHpRight.processSample(kr);
        }
        if (useLp)
        {
            kl = keyLpLeft.processSample(kl);
            kr = keyLpRight.processSample(kr);
        }

        envelope = std::max(detectorCoef * envelope, std::max(std::abs(kl), std::abs(kr)));

        float target;
        if (envelope > openLevel)
        {
            open = true;
            holdCounter = holdSamples;
            target = 1.0f;
        }
        else if (envelope < closeLevel)
        {
            if (holdCounter > 0)
            {
                --holdCounter;
                target = open ? 1.0f : floorGain;
            }
            else
            {
                open = false;
                target = floorGain;
            }
        }
        else if (open)
        {
            holdCounter = holdSamples;
            target = 1.0f;
        }
        else
        {
            target = floorGain;
        }

        const float c = target > gain ? attackCoef : releaseCoef;
        gain = (1.0f - c) * target + c * gain;

        if (listen)
        {
            left[i] = kl;
            right[i] = kr;
        }
        else
        {
            const uint64_t r = (writeCounter - lookaheadSamples) & mask;
            left[i] = gain * delayLeft[r];
            right[i] = gain * delayRight[r];
        }
        ++writeCounter;
        minGain = std::min(minGain, gain);
    }

    gainReductionDb.store(20.0f * std::log10(std::max(0.0001f, minGain)), std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeGate()
{
    auto fx = std::make_unique<Gate>();
    fx->loadDefaults();
    return fx;
}
