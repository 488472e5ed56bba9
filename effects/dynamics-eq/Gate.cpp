#include "effects/dynamics-eq/Gate.h"

#include "engine/MixSwitches.h"
#include "effects/framework/OnePole.h"

#include <algorithm>
#include <cmath>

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
    keyFilter.reset();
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
    const float attackCoef = onePoleCoefficient(getParam(attack), rate);
    const float releaseCoef = onePoleCoefficient(getParam(release), rate);
    const float detectorCoef = onePoleCoefficient(5.0, rate);
    const int holdSamples = (int) ((double) getParam(hold) * rate * 0.001);
    const uint64_t lookaheadSamples = (uint64_t) latencySamples();
    const uint64_t mask = (uint64_t) delayMask;

    keyFilter.setFrequencies(getParam(keyHp), getParam(keyLp), rate);
    const bool listen = getParam(keyListen) > 0.5f;
    float minGain = 1.0f;

    // The running state lives in locals for the loop: as members, every sample written out could alias
    // them, and the recursions would wait on memory at each sample.
    float* ringLeft = delayLeft.data();
    float* ringRight = delayRight.data();
    uint64_t writeCounter = this->writeCounter;
    float envelope = this->envelope;
    float gain = this->gain;
    bool open = this->open;
    int holdCounter = this->holdCounter;

    for (int i = 0; i < numSamples; ++i)
    {
        const uint64_t w = writeCounter & mask;
        ringLeft[w] = left[i];
        ringRight[w] = right[i];

        float kl = keyLeft != nullptr ? keyLeft[i] : left[i];
        float kr = keyRight != nullptr ? keyRight[i] : right[i];
        keyFilter.process(kl, kr);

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
            left[i] = gain * ringLeft[r];
            right[i] = gain * ringRight[r];
        }
        ++writeCounter;
        minGain = std::min(minGain, gain);
    }
    this->writeCounter = writeCounter;
    this->envelope = envelope;
    this->gain = gain;
    this->open = open;
    this->holdCounter = holdCounter;

    gainReductionDb.store(20.0f * std::log10(std::max(0.0001f, minGain)), std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeGate()
{
    return makeEffect<Gate>();
}
