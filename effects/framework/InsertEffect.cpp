#include "effects/framework/InsertEffect.h"

#include "effects/framework/EffectLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <bit>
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

    // Only an effect that sized the ring asks for its dry/wet parameter: the others pay one test.
    const bool blend = !dryRing[0].empty() && dryWetParamIndex() >= 0;
    if (blend)
        keepDry(left, right, numSamples);
    processWithKey(left, right, keyLeft, keyRight, numSamples);
    if (blend)
        blendDry(left, right, numSamples);
    finishBlock(inPeak, keyPeak, blockPeak(left, numSamples), blockPeak(right, numSamples), numSamples);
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
    processMono(data, numSamples);
    if (blend)
        blendDry(data, nullptr, numSamples);
    const float outPeak = blockPeakAndFinite(data, numSamples, outputFinite);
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
        history[0][index].store(toDb(blockInPeak), std::memory_order_relaxed);
        history[1][index].store(toDb(blockOutPeak), std::memory_order_relaxed);
        history[2][index].store(toDb(blockKeyPeak), std::memory_order_relaxed);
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
        markParamsChanged();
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
    if ((int) capture.size() != captureLength / 2)
        capture.assign((size_t) captureLength / 2, 0);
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

namespace
{
constexpr std::uint32_t captureMask = (std::uint32_t) InsertEffect::captureLength - 1;

std::uint64_t loadPair(const std::uint64_t& pair) noexcept
{
    return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(pair)).load(std::memory_order_relaxed);
}

std::uint64_t packPair(const float* two) noexcept
{
    std::uint64_t pair;
    std::memcpy(&pair, two, sizeof(pair));
    return pair;
}
} // namespace

bool InsertEffect::readCapture(float* destination, int count) const
{
    if ((int) capture.size() != captureLength / 2)
        return false;
    if (count <= 0)
        return true;
    // More than the ring holds: the part before the ring's oldest sample reads as silence.
    const int before = juce::jmax(0, count - captureLength);
    std::fill(destination, destination + before, 0.0f);
    destination += before;
    count -= before;
    // The writer claims a block before it writes it. A sample read here is still the one asked for when
    // the claim seen after the read has not reached it again a whole ring later; otherwise the reader
    // was lapped and reads again, and after a few laps leaves the overwritten oldest part silent.
    for (int attempt = 0;; ++attempt)
    {
        const std::uint32_t write = captureWrite.load(std::memory_order_acquire);
        const std::uint32_t oldest = write - (std::uint32_t) count;
        for (int i = 0; i < count;)
        {
            const std::uint32_t at = (oldest + (std::uint32_t) i) & captureMask;
            float two[2];
            const std::uint64_t pair = loadPair(capture[at / 2]);
            std::memcpy(two, &pair, sizeof(two));
            const int half = (int) (at & 1u);
            destination[i++] = two[half];
            if (half == 0 && i < count)
                destination[i++] = two[1];
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        const std::uint32_t claimed = captureClaim.load(std::memory_order_relaxed);
        const auto overwritten = (std::int32_t)(claimed - (std::uint32_t) captureLength - oldest);
        if (overwritten <= 0)
            return true;
        if (attempt == 2)
        {
            std::fill(destination, destination + juce::jmin(count, (int) overwritten), 0.0f);
            return true;
        }
    }
}

void InsertEffect::pushCapture(const float* left, const float* right, int numSamples)
{
    if ((int) capture.size() != captureLength / 2 || numSamples <= 0)
        return;
    const std::uint32_t write = captureWrite.load(std::memory_order_relaxed);
    const std::uint32_t end = write + (std::uint32_t) numSamples;
    // The claim goes out before any sample, so a reader can tell whether the writer reached what it read.
    captureClaim.store(end, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    // A block longer than the ring leaves only its newest samples there.
    const int skipped = juce::jmax(0, numSamples - captureLength);
    std::uint32_t at = (write + (std::uint32_t) skipped) & captureMask;
    std::uint64_t* ring = capture.data();
    // The mono mix is worked out in a short stretch that starts on a pair of the ring, so it vectorises,
    // and goes into the ring one whole pair per store: a reader loads the same pairs and never sees a
    // torn value. A stretch that starts or ends inside a pair carries the pair's other sample as it is.
    constexpr int stretch = 256;
    alignas(16) float mono[stretch + 2];
    for (int done = skipped; done < numSamples;)
    {
        const int lead = (int) (at & 1u);
        const int run = std::min({numSamples - done, stretch, captureLength - (int) at});
        const float* l = left + done;
        const float* r = right + done;
        float* out = mono + lead;
        juce::FloatVectorOperations::add(out, l, r, run);
        juce::FloatVectorOperations::multiply(out, 0.5f, run);
        const std::uint32_t firstPair = at / 2;
        float edge[2];
        if (lead != 0)
        {
            const std::uint64_t pair = loadPair(ring[firstPair]);
            std::memcpy(edge, &pair, sizeof(edge));
            mono[0] = edge[0];
        }
        const int filled = lead + run;
        const int pairs = (filled + 1) / 2;
        if ((filled & 1) != 0)
        {
            const std::uint64_t pair = loadPair(ring[firstPair + (std::uint32_t) pairs - 1]);
            std::memcpy(edge, &pair, sizeof(edge));
            mono[filled] = edge[1];
        }
        for (int p = 0; p < pairs; ++p)
            std::atomic_ref<std::uint64_t>(ring[firstPair + (std::uint32_t) p])
                .store(packPair(mono + 2 * p), std::memory_order_relaxed);
        done += run;
        at = (at + (std::uint32_t) run) & captureMask;
    }
    captureWrite.store(end, std::memory_order_release);
}
