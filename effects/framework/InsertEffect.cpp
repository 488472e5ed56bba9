#include "effects/framework/InsertEffect.h"

#include "effects/framework/EffectLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <cstring>

InsertEffect::InsertEffect()
{
    for (auto& k : extraKeySources)
        k.store(-1, std::memory_order_relaxed);
    for (int ring = 0; ring < 4; ++ring)
        for (auto& v : history[ring])
            v.store(ring < 3 ? -100.0f : 0.0f, std::memory_order_relaxed);
    for (auto& p : params)
        p.store(0.0f, std::memory_order_relaxed);
}

InsertEffect::~InsertEffect() = default;

float InsertEffect::toDb(float linear) noexcept
{
    if (!(linear > 0.0f))
        return -100.0f;
    return juce::jmax(20.0f * std::log10(linear), -100.0f);
}

void InsertEffect::processWithKey(float* left, float* right, const float*, const float*, int numSamples)
{
    process(left, right, numSamples);
}

void InsertEffect::run(float* left, float* right, const float* keyLeft, const float* keyRight, int numSamples)
{
    const float inPeak = stereoBlockPeak(left, right, numSamples);
    float keyPeak = inPeak;
    if (keyLeft != nullptr && keyRight != nullptr)
        keyPeak = stereoBlockPeak(keyLeft, keyRight, numSamples);

    processWithKey(left, right, keyLeft, keyRight, numSamples);
    finishBlock(inPeak, keyPeak, blockPeak(left, numSamples), blockPeak(right, numSamples), numSamples);
}

float InsertEffect::runMono(float* data, int numSamples)
{
    return runMono(data, numSamples, blockPeak(data, numSamples));
}

float InsertEffect::runMono(float* data, int numSamples, float inputPeak)
{
    processMono(data, numSamples);
    const float outPeak = blockPeak(data, numSamples);
    finishBlock(inputPeak, inputPeak, outPeak, outPeak, numSamples);
    return outPeak;
}

void InsertEffect::finishBlock(float inPeak, float keyPeak, float outLeft, float outRight,
                               int numSamples) noexcept
{
    if (outLeft > outPeakHoldLeft.load(std::memory_order_relaxed))
        outPeakHoldLeft.store(outLeft, std::memory_order_relaxed);
    if (outRight > outPeakHoldRight.load(std::memory_order_relaxed))
        outPeakHoldRight.store(outRight, std::memory_order_relaxed);
    const float outPeak = juce::jmax(outLeft, outRight);

    inputPeak.store(inPeak, std::memory_order_relaxed);
    outputPeak.store(outPeak, std::memory_order_relaxed);

    blockInPeak = juce::jmax(blockInPeak, inPeak);
    blockOutPeak = juce::jmax(blockOutPeak, outPeak);
    blockKeyPeak = juce::jmax(blockKeyPeak, keyPeak);
    blockMinGr = juce::jmin(blockMinGr, juce::jmin(gainReductionDb.load(std::memory_order_relaxed), 0.0f));
    blockSamples += numSamples;

    if (blockSamples >= historyPointSamples)
    {
        const int index = historyWrite.load(std::memory_order_relaxed) & (historyLength - 1);
        history[0][index].store(toDb(blockInPeak), std::memory_order_relaxed);
        history[1][index].store(toDb(blockOutPeak), std::memory_order_relaxed);
        history[2][index].store(toDb(blockKeyPeak), std::memory_order_relaxed);
        history[3][index].store(blockMinGr, std::memory_order_relaxed);
        // The audio thread is the only writer: a plain release store, no locked add.
        historyWrite.store(historyWrite.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        blockInPeak = blockOutPeak = blockKeyPeak = blockMinGr = 0.0f;
        blockSamples = 0;
    }
}

const ParamInfo& InsertEffect::setParam(int index, float value)
{
    const auto& info = paramInfo(index);
    const float stored = std::isnan(value) ? info.defaultValue : juce::jlimit(info.min, info.max, value);
    params[index].store(stored, std::memory_order_relaxed);
    return info;
}

void InsertEffect::loadDefaults()
{
    for (int i = 0; i < numParams(); ++i)
        params[i].exchange(paramInfo(i).defaultValue);
}

int InsertEffect::collectKeySources(int* out) const
{
    const int keyIndex = keySourceParamIndex();
    if (keyIndex < 0)
        return 0;
    int count = 0;
    out[count++] = (int) std::lround(getParam(keyIndex));
    for (const auto& k : extraKeySources)
    {
        const int id = k.load(std::memory_order_relaxed);
        if (id >= 0)
            out[count++] = id;
    }
    return count;
}

int InsertEffect::toolbarParamIndex() const
{
    for (int i = 0; i < numParams(); ++i)
        if (std::strcmp(paramInfo(i).name, "Toolbar") == 0)
            return i;
    return -1;
}

void InsertEffect::allocateCapture()
{
    if ((int) capture.size() != captureLength)
        capture.assign((size_t) captureLength, 0.0f);
}

bool InsertEffect::readCapture(float* destination, int count) const
{
    if ((int) capture.size() != captureLength)
        return false;
    const int write = captureWrite.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        auto& sample = const_cast<float&>(capture[(size_t) ((write - count + i) & (captureLength - 1))]);
        destination[i] = std::atomic_ref<float>(sample).load(std::memory_order_relaxed);
    }
    return true;
}

void InsertEffect::pushCapture(const float* left, const float* right, int numSamples)
{
    if ((int) capture.size() != captureLength)
        return;
    const int write = captureWrite.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
        std::atomic_ref<float>(capture[(size_t) ((write + i) & (captureLength - 1))])
            .store((left[i] + right[i]) * 0.5f, std::memory_order_relaxed);
    captureWrite.store(write + numSamples, std::memory_order_release);
}
