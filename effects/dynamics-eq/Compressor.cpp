#include "effects/dynamics-eq/Compressor.h"

#include <algorithm>
#include <cmath>

namespace
{
const ParamInfo compressorParams[] = {
    {"Threshold", -60.0f, 0.0f, -18.0f, 0.0f, "dB", -24.0f, 1, "DYNAMICS", 0.0f, nullptr, -1, 0},
    {"Ratio", 1.0f, 20.0f, 4.0f, 0.0f, ":1", 4.0f, 1, "DYNAMICS", 0.0f, nullptr, -1, 0},
    {"Knee", 0.0f, 24.0f, 6.0f, 0.0f, "dB", 0.0f, 1, "DYNAMICS", 0.0f, nullptr, -1, 0},
    {"Attack", 0.1f, 200.0f, 10.0f, 0.0f, "ms", 10.0f, 1, "TIMING", 0.1f, nullptr, -1, 0},
    {"Release", 5.0f, 2000.0f, 120.0f, 0.0f, "ms", 150.0f, 1, "TIMING", 0.1f, nullptr, -1, 0},
    {"Makeup", 0.0f, 24.0f, 0.0f, 0.0f, "dB", 0.0f, 1, "OUTPUT", 0.0f, nullptr, -1, 0},
    {"Mix", 0.0f, 100.0f, 100.0f, 0.0f, "%", 0.0f, 0, "OUTPUT", 0.0f, nullptr, -1, 0},
    {"Key HP", 20.0f, 2000.0f, 20.0f, 0.0f, "Hz", 200.0f, 0, "KEY", 0.0f, nullptr, -1, 0},
    {"Key Listen", 0.0f, 1.0f, 0.0f, 0.0f, "", 0.0f, 0, "KEY", 1.0f, "Off|On", -1, 0},
    {"Key Source", 0.0f, 6000.0f, 0.0f, 0.0f, "", 0.0f, 0, "KEY", 1.0f, "@key", -1, 0},
};

constexpr double butterworthQ = 0.70710678;

float onePole(float ms, double rate) noexcept
{
    return std::exp(-1.0f / (float) ((double) ms * rate * 0.001));
}
} // namespace

Compressor::Compressor()
{
    for (int i = 0; i < numCompressorParams; ++i)
        params[i].exchange(compressorParams[i].defaultValue);
}

const ParamInfo& Compressor::paramInfo(int index) const
{
    return compressorParams[index];
}

void Compressor::prepare(double sampleRate, int)
{
    rate = sampleRate;
    reset();
}

void Compressor::reset()
{
    gainDb = 0.0f;
    keyFilterLeft.reset();
    keyFilterRight.reset();
}

void Compressor::process(float* left, float* right, int numSamples)
{
    processWithKey(left, right, nullptr, nullptr, numSamples);
}

void Compressor::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                int numSamples)
{
    const float keyHpHz = getParam(keyHp);
    const bool filterKey = keyHpHz > 20.5f;
    if (filterKey)
    {
        BiquadDesign::lowHighPass(keyFilterLeft, true, keyHpHz, rate, butterworthQ);
        BiquadDesign::lowHighPass(keyFilterRight, true, keyHpHz, rate, butterworthQ);
    }
    else
    {
        keyFilterLeft.reset();
        keyFilterRight.reset();
    }
    const bool listen = getParam(keyListen) > 0.5f;
    const float attackCoef = onePole(getParam(attack), rate);
    const float releaseCoef = onePole(getParam(release), rate);
    const float t = getParam(threshold);
    const float r = getParam(ratio);
    const float k = getParam(knee);
    const float makeupDb = getParam(makeup);
    const float wet = getParam(mix) * 0.01f;
    const float slope = 1.0f / r - 1.0f;
    const float halfKnee = k * 0.5f;
    float minGain = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = left[i];
        const float y = right[i];
        float kl = keyLeft != nullptr ? keyLeft[i] : x;
        float kr = keyRight != nullptr ? keyRight[i] : y;
        if (filterKey)
        {
            kl = keyFilterLeft.processSample(kl);
            kr = keyFilterRight.processSample(kr);
        }

        const float over = 20.0f * std::log10(std::max(std::abs(kl), std::abs(kr)) + 1.0e-9f) - t;
        float target = 0.0f;
        if (k > 0.0f && over > -halfKnee && over < halfKnee)
        {
            const float into = over + halfKnee;
            target = into * into * slope / (2.0f * k);
        }
        else if (over >= halfKnee || (k <= 0.0f && over > 0.0f))
        {
            target = over * slope;
        }

        const float c = gainDb > target ? attackCoef : releaseCoef;
        gainDb = (1.0f - c) * target + c * gainDb;
        const float g = std::exp((gainDb + makeupDb) * 0.11512925f);

        if (listen)
        {
            left[i] = kl;
            right[i] = kr;
        }
        else
        {
            left[i] = x + (g * x - x) * wet;
            right[i] = y + (g * y - y) * wet;
        }
        minGain = std::min(minGain, gainDb);
    }

    if (!std::isfinite(gainDb))
        gainDb = 0.0f;
    gainReductionDb.store(minGain, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeCompressor()
{
    auto fx = std::make_unique<Compressor>();
    fx->loadDefaults();
    return fx;
}
