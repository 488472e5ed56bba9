#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <juce_events/juce_events.h>

#include "effects/framework/InsertEffect.h"

/** Small insert effects of the tests' own: a fixed gain with an optional side-chain key, an effect that
    turns its output into NaN on request, and a ringing echo that stands in for a reverb. */
namespace TestEffects
{
/** The base of the test effects that have no parameters. */
class WithoutParams : public InsertEffect
{
public:
    int numParams() const override { return 0; }
    const ParamInfo& paramInfo(int) const override
    {
        static const ParamInfo none{};
        return none;
    }
};

/** An instrument of the test's own, silent, with this many stereo pairs beyond its main one. */
template <int pairs> class ExtraOutputPairs : public WithoutParams
{
public:
    int typeId() const override { return 993; }
    juce::String name() const override { return "Test Outputs"; }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override {}
    int extraOutputPairs() const override { return pairs; }
};

/** Multiplies by its "Gain" parameter; with a key parameter it also remembers the key it was given. */
class Gain : public InsertEffect
{
public:
    enum
    {
        gainParam,
        keyParam
    };

    explicit Gain(float gain = 0.5f, bool keyed = false, int type = 990) : withKey(keyed), id(type)
    {
        setParam(gainParam, gain);
    }

    int typeId() const override { return id; }
    juce::String name() const override { return "Test Gain"; }
    int numParams() const override { return 2; }
    const ParamInfo& paramInfo(int i) const override
    {
        static const ParamInfo table[] = {
            {.name = "Gain", .max = 8, .defaultValue = 1, .unit = "x", .decimals = 2},
            {.name = "Key Source", .max = 6000, .step = 1, .choices = "@key"},
        };
        return table[i];
    }
    void prepare(double, int) override {}
    void reset() override { ++resets; }
    void process(float* l, float* r, int n) override { processWithKey(l, r, nullptr, nullptr, n); }
    int keySourceParamIndex() const override { return withKey ? keyParam : -1; }
    void processWithKey(float* l, float* r, const float* kl, const float* kr, int n) override
    {
        keyGiven = kl != nullptr;
        keyPeak = 0.0f;
        if (kl != nullptr)
            for (int i = 0; i < n; ++i)
                keyPeak = std::max({keyPeak, std::abs(kl[i]), std::abs(kr[i])});
        keyFirst.assign(kl != nullptr ? kl : l, (kl != nullptr ? kl : l) + n);
        const float g = getParam(gainParam);
        for (int i = 0; i < n; ++i)
        {
            l[i] *= g;
            r[i] *= g;
        }
        ++runs;
    }

    bool withKey;
    int id;
    int resets = 0;
    int runs = 0;
    bool keyGiven = false;
    float keyPeak = 0.0f;
    std::vector<float> keyFirst;
};

/** Passes sound through until asked to produce NaN for one block. */
class Nan : public WithoutParams
{
public:
    int typeId() const override { return 991; }
    juce::String name() const override { return "Test NaN"; }
    void prepare(double, int) override {}
    void reset() override { ++resets; }
    void process(float* l, float* r, int n) override
    {
        if (!breakNext)
            return;
        breakNext = false;
        l[n / 2] = std::numeric_limits<float>::quiet_NaN();
        r[0] = std::numeric_limits<float>::infinity();
    }

    bool breakNext = false;
    int resets = 0;
};

/** A feedback echo (type id 5, as a reverb): what goes in comes back every `delay` samples, each time
    `feedback` times quieter. Reports its destruction and the thread it happened on. */
class Echo : public WithoutParams
{
public:
    Echo(bool* deletedFlag = nullptr, bool* deletedOnMessageThread = nullptr, int delaySamples = 240,
         float feedbackGain = 0.7f)
        : deleted(deletedFlag), onMessageThread(deletedOnMessageThread), delay(delaySamples),
          feedback(feedbackGain), ringLeft((size_t) delaySamples, 0.0f),
          ringRight((size_t) delaySamples, 0.0f)
    {
    }
    ~Echo() override
    {
        if (deleted != nullptr)
            *deleted = true;
        if (onMessageThread != nullptr)
            *onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }
    int typeId() const override { return 5; }
    juce::String name() const override { return "Test Echo"; }
    void prepare(double, int) override { reset(); }
    void reset() override
    {
        std::fill(ringLeft.begin(), ringLeft.end(), 0.0f);
        std::fill(ringRight.begin(), ringRight.end(), 0.0f);
    }
    void process(float* l, float* r, int n) override
    {
        ++runs;
        for (int i = 0; i < n; ++i)
        {
            const float el = ringLeft[(size_t) pos], er = ringRight[(size_t) pos];
            ringLeft[(size_t) pos] = l[i] + feedback * el;
            ringRight[(size_t) pos] = r[i] + feedback * er;
            l[i] += el;
            r[i] += er;
            pos = (pos + 1) % delay;
        }
    }

    bool* deleted;
    bool* onMessageThread;
    int delay;
    float feedback;
    int pos = 0;
    int runs = 0;
    std::vector<float> ringLeft, ringRight;
};
} // namespace TestEffects

namespace TestEffects
{
/** Delays its input by a fixed number of samples and reports that as its latency, like a look-ahead. */
class Latency : public WithoutParams
{
public:
    explicit Latency(int samples)
        : delay(samples), ringLeft((size_t) samples + 1), ringRight((size_t) samples + 1)
    {
    }
    int typeId() const override { return 992; }
    juce::String name() const override { return "Test Latency"; }
    void prepare(double, int) override { reset(); }
    void reset() override
    {
        std::fill(ringLeft.begin(), ringLeft.end(), 0.0f);
        std::fill(ringRight.begin(), ringRight.end(), 0.0f);
    }
    void process(float* l, float* r, int n) override
    {
        const int size = (int) ringLeft.size();
        for (int i = 0; i < n; ++i)
        {
            ringLeft[(size_t) pos] = l[i];
            ringRight[(size_t) pos] = r[i];
            const int read = (pos + 1) % size;
            l[i] = ringLeft[(size_t) read];
            r[i] = ringRight[(size_t) read];
            pos = read;
        }
    }
    int latencySamples() const override { return delay; }

    int delay;
    int pos = 0;
    std::vector<float> ringLeft, ringRight;
};
} // namespace TestEffects
