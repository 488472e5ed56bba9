#include "effects/dynamics-eq/Gate.h"

#include "engine/MixSwitches.h"
#include "effects/framework/OnePole.h"
#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>

void Gate::prepare(double sampleRate, int)
{
    rate = sampleRate;
    delay.prepare(sampleRate);
    reset();
}

void Gate::reset()
{
    delay.clear();
    keyFilter.reset();
    envelope = 0.0f;
    gain = 0.0f;
    open = false;
    holdCounter = 0;
}

int Gate::latencySamples() const
{
    return delay.latency(getParam(lookahead), getParam(liveMode), rate);
}

void Gate::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                          int numSamples)
{
    kernel<false>(left, right, keyLeft, keyRight, numSamples);
}

void Gate::processMono(float* data, int numSamples)
{
    kernel<true>(data, data, nullptr, nullptr, numSamples);
}

template <bool mono>
void Gate::kernel(float* left, float* right, const float* keyLeft, const float* keyRight, int numSamples)
{
    if (!delay.ready())
        return;

    const float thresholdDb = getParam(threshold);
    const float openLevel = std::pow(10.0f, thresholdDb / 20.0f);
    const float closeLevel = std::pow(10.0f, (thresholdDb - getParam(hysteresis)) / 20.0f);
    const float rangeDb = getParam(range);
    const float floorGain = rangeDb <= -79.9f ? 0.0f : std::pow(10.0f, rangeDb / 20.0f);
    const float attackCoef = onePoleCoefficient(getParam(attack), rate);
    const float releaseCoef = onePoleCoefficient(getParam(release), rate);
    const float attackRest = 1.0f - attackCoef;
    const float releaseRest = 1.0f - releaseCoef;
    const float detectorCoef = onePoleCoefficient(5.0, rate);
    const int holdSamples = (int) ((double) getParam(hold) * rate * 0.001);
    const int lookaheadSamples = latencySamples();

    keyFilter.setFrequencies(getParam(keyHp), getParam(keyLp), rate);
    const bool listen = getParam(keyListen) > 0.5f;
    float minGain = 1.0f;

    // The running state lives in locals for the loop: as members, every sample written out could alias
    // them, and the recursions would wait on memory at each sample.
    float envelope = this->envelope;
    float gain = this->gain;
    bool open = this->open;
    int holdCounter = this->holdCounter;

    auto keyLevel = [](float kl, float kr)
    { return mono ? std::abs(kl) : std::max(std::abs(kl), std::abs(kr)); };
    // The look-ahead's output at the current gain, into sample i.
    auto writeDelayed = [&](int i)
    {
        float dl, dr;
        delay.read(lookaheadSamples, dl, dr);
        left[i] = gain * dl;
        if constexpr (!mono)
            right[i] = gain * dr;
    };

    int i = 0;
    // Fully open and settled: while the detector stays at or above the closing level every target is 1
    // and the hold is full, and a gain that its smoothing towards 1 leaves where it is (1, or the value
    // just below where the float recursion comes to rest) stays exactly that; so only the detector and
    // the look-ahead run. The first sample that dips below goes through the full loop, from the same state.
    const float settled =
        1.0f > gain ? attackRest * 1.0f + attackCoef * gain : releaseRest * 1.0f + releaseCoef * gain;
    if (open && settled == gain && !listen && !keyFilter.isActive())
    {
        for (; i < numSamples; ++i)
        {
            const float x = finiteOrSilence(left[i]);
            const float y = mono ? x : finiteOrSilence(right[i]);
            const float kl = keyLeft != nullptr ? finiteOrSilence(keyLeft[i]) : x;
            const float kr = keyRight != nullptr ? finiteOrSilence(keyRight[i]) : y;
            const float next = std::max(detectorCoef * envelope, keyLevel(kl, kr));
            if (!(next >= closeLevel))
                break;
            envelope = next;
            delay.write(x, y);
            writeDelayed(i);
            delay.advance();
        }
        if (i > 0)
            holdCounter = holdSamples;
    }

    for (; i < numSamples; ++i)
    {
        const float x = finiteOrSilence(left[i]);
        // A mono block stands for two equal channels: the right ring and key filter get the same samples,
        // so their states stay those of the left.
        const float y = mono ? x : finiteOrSilence(right[i]);
        delay.write(x, y);

        float kl = keyLeft != nullptr ? finiteOrSilence(keyLeft[i]) : x;
        float kr = keyRight != nullptr ? finiteOrSilence(keyRight[i]) : y;
        keyFilter.process(kl, kr);

        envelope = std::max(detectorCoef * envelope, keyLevel(kl, kr));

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

        // Both candidates, then the choice: the choice no longer waits in front of the multiply, which
        // shortens the one recursion every sample waits on.
        const float attacked = attackRest * target + attackCoef * gain;
        const float released = releaseRest * target + releaseCoef * gain;
        gain = target > gain ? attacked : released;

        if (listen)
        {
            left[i] = kl;
            if constexpr (!mono)
                right[i] = kr;
        }
        else
        {
            writeDelayed(i);
        }
        delay.advance();
        minGain = std::min(minGain, gain);
    }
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
