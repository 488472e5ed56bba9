#include "effects/framework/InsertEffect.h"

#include "effects/framework/CaptureRing.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectLevels.h"
#include "effects/framework/EffectSwitches.h"
#include "effects/framework/ExtraKeySources.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

InsertEffect::InsertEffect()
{
    for (auto& k : extraKeySources)
        k.store(-1, std::memory_order_relaxed);
    for (int ring = 0; ring < 4; ++ring)
        for (int point = 0; point < historyLength; ++point)
            history[ring][point].store(ring < 3 ? -100.0f : 0.0f, std::memory_order_relaxed);
    for (int p = 0; p < maxParams; ++p)
        params[p].store(0.0f, std::memory_order_relaxed);
}

InsertEffect::~InsertEffect() = default;

namespace
{
/** Asked without the framework's own check, which takes a lock the audio thread may not wait on: the
    message thread is named once, as the program starts. */
bool onMessageThread() noexcept
{
    const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages != nullptr && messages->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();
}
} // namespace

void InsertEffect::followSwitches(const EffectSwitches* switches)
{
    followed.store(switches, std::memory_order_release);
}

void InsertEffect::useEditHub(EffectEdit::Hub* hub)
{
    edits.store(hub, std::memory_order_release);
}

void InsertEffect::noteMovedElsewhere() const noexcept
{
    if (auto* hub = editHub())
        hub->noteMovedElsewhere();
}

bool InsertEffect::switchedDucking() const noexcept
{
    const auto* switches = followedSwitches();
    return switches == nullptr || switches->duckingEnabled.load(std::memory_order_relaxed);
}

bool InsertEffect::switchedLiveMode() const noexcept
{
    const auto* switches = followedSwitches();
    return switches != nullptr && switches->liveMode.load(std::memory_order_relaxed);
}

bool InsertEffect::switchedProcessing64() const noexcept
{
    const auto* switches = followedSwitches();
    return switches == nullptr || switches->processing64.load(std::memory_order_relaxed);
}

float InsertEffect::switchedPanLawDb() const noexcept
{
    const auto* switches = followedSwitches();
    return switches != nullptr ? switches->panLawDb.load(std::memory_order_relaxed)
                               : EffectSwitches::panLawStartDb;
}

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

    // Only an effect that sized the ring asks for its dry/wet parameter: the others pay one test.
    const bool blend = !dryRing[0].empty() && dryWetParamIndex() >= 0;
    if (blend)
        keepDry(left, right, numSamples);
    peaksTold = false;
    processWithKey(left, right, keyLeft, keyRight, numSamples);
    if (blend)
        blendDry(left, right, numSamples);
    if (peaksTold && !blend)
        finishBlock(inPeak, keyPeak, toldPeakLeft, toldPeakRight, numSamples);
    else
        finishBlock(inPeak, keyPeak, blockPeak(left, numSamples), blockPeak(right, numSamples), numSamples);
}

bool InsertEffect::atRestOnSilence() const noexcept
{
    // A blend takes its dry samples from a ring that moves on with every block.
    return (dryRing[0].empty() || dryWetParamIndex() < 0) && restsOnSilence();
}

void InsertEffect::runAtRest(int numSamples) noexcept
{
    // The analyser reads on from where the ring's writer is: it goes on taking the silence it was fed.
    if (capture != nullptr && numSamples > 0)
        capture->pushSilence(captureWrite, numSamples);
    finishBlock(0.0f, 0.0f, 0.0f, 0.0f, numSamples);
}

bool InsertEffect::lookAtMonoKeys(std::uint32_t stamp) noexcept
{
    monoKeyStamp = stamp;
    monoKeyChecks = -1;
    if (!runsMono())
        return false;
    // Fixed for an object, as its mono kernel is.
    const int keyParam = keySourceParamIndex();
    // A key source rounds to a source from 0.5 up (0 is none); no library rounding.
    if (keyParam >= 0 && getParam(keyParam) >= 0.5f)
        return false;
    const int offered = keyParam >= 0 ? offeredExtraKeySources(*this) : 0;
    for (int i = 0; i < offered; ++i)
        if (extraKeySources[i].load(std::memory_order_relaxed) >= 0)
            return false;
    monoKeyChecks = (std::int8_t) offered;
    return true;
}

float InsertEffect::runMono(float* data, int numSamples)
{
    return runMono(data, numSamples, blockPeak(data, numSamples));
}

float InsertEffect::runMono(float* data, int numSamples, float inputPeak)
{
    bool finite = true;
    return runMono(data, numSamples, inputPeak, finite);
}

float InsertEffect::runMono(float* data, int numSamples, float inputPeak, bool& outputFinite)
{
    const bool blend = !dryRing[0].empty() && dryWetParamIndex() >= 0;
    if (blend)
        keepDry(data, nullptr, numSamples);
    peaksTold = false;
    processMono(data, numSamples);
    if (blend)
        blendDry(data, nullptr, numSamples);
    const bool told = peaksTold && !blend;
    if (told)
        outputFinite = toldFinite;
    const float outPeak = told ? toldPeakLeft : blockPeakAndFinite(data, numSamples, outputFinite);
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
        // The counter stays within the ring: however long the show runs, it never overflows.
        const int index = historyWrite.load(std::memory_order_relaxed) & (historyLength - 1);
        // An effect keyed on its own input (every one run on a mono channel) has the same key peak as
        // input peak: one logarithm serves both.
        const float inDb = toDb(blockInPeak);
        history[0][index].store(inDb, std::memory_order_relaxed);
        history[1][index].store(toDb(blockOutPeak), std::memory_order_relaxed);
        history[2][index].store(blockKeyPeak == blockInPeak ? inDb : toDb(blockKeyPeak),
                                std::memory_order_relaxed);
        history[3][index].store(blockMinGr, std::memory_order_relaxed);
        // The audio thread is the only writer: a plain release store, no locked add.
        historyWrite.store((index + 1) & (historyLength - 1), std::memory_order_release);
        blockInPeak = blockOutPeak = blockKeyPeak = blockMinGr = 0.0f;
        blockSamples = 0;
    }
}

const ParamInfo& InsertEffect::setParam(int index, float value)
{
    const auto& info = paramInfo(index);
    const float stored = std::isnan(value) ? info.defaultValue : juce::jlimit(info.min, info.max, value);
    // A value written again unchanged (a control surface refreshing, say) is no change.
    const float before = params[index].exchange(stored, std::memory_order_relaxed);
    if (std::bit_cast<std::uint32_t>(before) != std::bit_cast<std::uint32_t>(stored))
    {
        markParamsChanged();
        // The effect's own move on the audio thread (a trigger letting go, a learn that ended): the
        // controls that show it hear of it on the message thread.
        if (!onMessageThread())
            noteMovedElsewhere();
    }
    return info;
}

void InsertEffect::loadDefaults()
{
    for (int i = 0; i < numParams(); ++i)
        params[i].exchange(paramInfo(i).defaultValue);
    markParamsChanged();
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
    if (capture == nullptr)
        capture = std::make_unique<CaptureRing>();
}

void InsertEffect::allocateDryRing(int maxBlock, int maxLatency)
{
    const auto wanted = juce::nextPowerOfTwo(juce::jmax(1, maxBlock) + juce::jmax(0, maxLatency));
    for (auto& ring : dryRing)
        if ((int) ring.size() != wanted)
            ring.assign((size_t) wanted, 0.0f);
    dryWrite = 0;
}

void InsertEffect::keepDry(const float* left, const float* right, int numSamples) noexcept
{
    const auto mask = (std::uint32_t) dryRing[0].size() - 1;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto at = (dryWrite + (std::uint32_t) i) & mask;
        dryRing[0][at] = left[i];
        dryRing[1][at] = right != nullptr ? right[i] : left[i];
    }
}

void InsertEffect::blendDry(float* left, float* right, int numSamples) noexcept
{
    const int size = (int) dryRing[0].size();
    const int latency = latencySamples();
    const auto& info = paramInfo(dryWetParamIndex());
    const float span = info.max - info.min;
    const float wet =
        span > 0.0f ? juce::jlimit(0.0f, 1.0f, (getParam(dryWetParamIndex()) - info.min) / span) : 1.0f;
    // A latency or block the ring was not sized for keeps the processed block as it is.
    if (latency >= 0 && numSamples + latency <= size && wet < 1.0f)
    {
        const auto mask = (std::uint32_t) size - 1;
        const auto start = dryWrite - (std::uint32_t) latency;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto at = (start + (std::uint32_t) i) & mask;
            left[i] = dryRing[0][at] + (left[i] - dryRing[0][at]) * wet;
            if (right != nullptr)
                right[i] = dryRing[1][at] + (right[i] - dryRing[1][at]) * wet;
        }
    }
    dryWrite += (std::uint32_t) numSamples;
}

bool InsertEffect::readCapture(float* destination, int count) const
{
    if (capture == nullptr)
        return false;
    capture->read(captureWrite, destination, count);
    return true;
}

void InsertEffect::tellOutputPeaks(const BlockPeaks& peaks) noexcept
{
    peaksTold = peaks.measured;
    toldPeakLeft = peaks.left;
    toldPeakRight = peaks.right;
    toldFinite = peaks.finite;
}

void InsertEffect::pushCapture(const float* left, const float* right, int numSamples)
{
    if (capture != nullptr)
        capture->push(captureWrite, left, right, numSamples);
}
