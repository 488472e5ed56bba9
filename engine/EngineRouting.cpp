// The block's ids made into memory: the source ids a channel reads and the destination ids it sums
// into, with the buses between them.

#include "engine/EngineRouting.h"

#include "engine/AudioEngineChannel.h"
#include "engine/EngineSources.h"
#include "engine/IoRouting.h"
#include "platform/CpuFeatures.h"

#include <algorithm>
#include <cstdint>
#include <emmintrin.h>
#include <immintrin.h>

namespace
{
// The wide forms of the 64-bit bus sums: four samples per register with the very per-sample operations
// of the two-wide forms (a float product widened, then a double add; no fused multiply-add), so a sum
// keeps its bits on either form. Only intrinsics inside: an inline library function compiled here for
// AVX2 could be chosen by the linker for every caller.
__attribute__((target("avx2"))) void addScaledToDoubleWide(double* destination, const float* source, int n,
                                                           double gain) noexcept
{
    // The index outlives the loops, so the scalar tail picks up where the registers stopped. With
    // n = 19 and a gain of one, the step of eight covers samples 0 to 15 and the tail takes 16, 17
    // and 18; with another gain, the step of four ends at the same place.
    int i = 0;
    if (gain == 1.0)
    {
        // A unity sum (an aux channel's into its master, a bus's into its reader): a widened float times
        // one is that very double, so the product is left out; eight a step, the step's count and branch
        // half as often.
        for (; i + 8 <= n; i += 8)
        {
            // Each load takes just the four floats it widens. The loads and stores are the
            // unaligned kind, so a caller may pass a pointer into the middle of a buffer.
            const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(source + i));
            const __m256d y = _mm256_cvtps_pd(_mm_loadu_ps(source + i + 4));
            _mm256_storeu_pd(destination + i, _mm256_add_pd(_mm256_loadu_pd(destination + i), x));
            _mm256_storeu_pd(destination + i + 4, _mm256_add_pd(_mm256_loadu_pd(destination + i + 4), y));
        }
        for (; i < n; ++i)
            destination[i] += (double) source[i];
        return;
    }
    const __m256d gains = _mm256_set1_pd(gain);
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(source + i));
        _mm256_storeu_pd(destination + i,
                         _mm256_add_pd(_mm256_loadu_pd(destination + i), _mm256_mul_pd(x, gains)));
    }
    for (; i < n; ++i)
        destination[i] += (double) source[i] * gain;
}

/** The ramp over a block of n samples; sample i gets startGain + i x step. */
__attribute__((target("avx2"))) void addRampToDoubleWide(double* destination, const float* source, int n,
                                                         float startGain, float step) noexcept
{
    // Gain and product are worked out in float, and only the product is widened for the add. This
    // matches the scalar tail below, which multiplies in float inside the cast; widening earlier
    // would change the last bits and make the result depend on the processor.
    const __m128 start = _mm_set1_ps(startGain), steps = _mm_set1_ps(step), four = _mm_set1_ps(4.0f);
    __m128 index = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 y = _mm_mul_ps(_mm_loadu_ps(source + i), _mm_add_ps(start, _mm_mul_ps(index, steps)));
        _mm256_storeu_pd(destination + i,
                         _mm256_add_pd(_mm256_loadu_pd(destination + i), _mm256_cvtps_pd(y)));
        index = _mm_add_ps(index, four); // exact: block lengths are far below 2^24
    }
    for (; i < n; ++i)
        destination[i] += (double) (source[i] * (startGain + (float) i * step));
}

/** addScaledToDoubleWide into two sums at once. */
__attribute__((target("avx2"))) void
addScaledToDoublePairWide(double* left, double* right, const float* source, int n, double gain) noexcept
{
    const __m256d gains = _mm256_set1_pd(gain);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        // The product is made once and added to both sums. The sums themselves may already differ
        // from each other; only what is added now is the same for both sides.
        const __m256d y = _mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(source + i)), gains);
        _mm256_storeu_pd(left + i, _mm256_add_pd(_mm256_loadu_pd(left + i), y));
        _mm256_storeu_pd(right + i, _mm256_add_pd(_mm256_loadu_pd(right + i), y));
    }
    for (; i < n; ++i)
    {
        const double y = (double) source[i] * gain;
        left[i] += y;
        right[i] += y;
    }
}

// Adds a 64-bit sum into floats by widening the destination, adding in double and narrowing the
// result. Narrowing the source first and then adding in float would round twice and could give
// other bits.
__attribute__((target("avx2"))) void addDoubleToFloatWide(float* destination, const double* source,
                                                          int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(destination + i,
                      _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(destination + i)),
                                                    _mm256_loadu_pd(source + i))));
    for (; i < n; ++i)
        destination[i] = (float) ((double) destination[i] + source[i]);
}

__attribute__((target("avx2"))) void addDoubleWide(double* destination, const double* source, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(destination + i,
                         _mm256_add_pd(_mm256_loadu_pd(destination + i), _mm256_loadu_pd(source + i)));
    for (; i < n; ++i)
        destination[i] += source[i];
}

/** A 64-bit sum made into the floats of a bus that holds only zeros, into both of its sides: the bits
    that adding the sum to the zeros would give (the sum plus zero, rounded once), without reading them. */
__attribute__((target("avx2"))) void storeDoubleAsFloatTwiceWide(float* left, float* right,
                                                                 const double* source, int n) noexcept
{
    // Adding zero is not a no-op: a sum of -0.0 plus 0.0 is +0.0, which is also what adding it to
    // a cleared bus gives. Dropping the add would let negative zeros through and break the match
    // with the adding form.
    const __m256d zero = _mm256_setzero_pd();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 y = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_loadu_pd(source + i), zero));
        _mm_storeu_ps(left + i, y);
        _mm_storeu_ps(right + i, y);
    }
    for (; i < n; ++i)
        left[i] = right[i] = (float) (source[i] + 0.0);
}

// The one-sided form of storeDoubleAsFloatTwiceWide, for a bus whose sides have different sums. It
// overwrites the destination, so it may be used only where nothing has been summed since the bus
// was cleared.
__attribute__((target("avx2"))) void storeDoubleAsFloatWide(float* destination, const double* source,
                                                            int n) noexcept
{
    const __m256d zero = _mm256_setzero_pd();
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(destination + i, _mm256_cvtpd_ps(_mm256_add_pd(_mm256_loadu_pd(source + i), zero)));
    for (; i < n; ++i)
        destination[i] = (float) (source[i] + 0.0);
}

/** Adds a 64-bit sum into a 64-bit bus, four samples a step where the processor has them: each run of a
    wide level is added into its master this way, once a side and block. */
void addDouble(double* destination, const double* source, int n) noexcept
{
    // The wide function is built from AVX2 instructions, which a processor without them cannot
    // execute, so the call has to stay behind this check. Both paths do one double add per sample
    // and give the same bits.
    if (CpuFeatures::wideKernels())
    {
        addDoubleWide(destination, source, n);
        return;
    }
    for (int i = 0; i < n; ++i)
        destination[i] += source[i];
}

/** Adds a 64-bit sum into a float bus, rounding each sample once. */
void addDoubleToFloat(float* destination, const double* source, int n) noexcept
{
    if (CpuFeatures::wideKernels())
    {
        addDoubleToFloatWide(destination, source, n);
        return;
    }
    for (int i = 0; i < n; ++i)
        destination[i] = (float) ((double) destination[i] + source[i]);
}

/** addDoubleToFloat into a float bus of zeros, into one side or, with right given, into both. */
void storeDoubleAsFloat(float* left, float* right, const double* source, int n) noexcept
{
    // A null right side means one destination only. With both given, the narrowing is done once
    // and its result goes to both sides, here through two stores and in the scalar path through a
    // copy of the finished left side.
    if (CpuFeatures::wideKernels())
    {
        if (right != nullptr)
            storeDoubleAsFloatTwiceWide(left, right, source, n);
        else
            storeDoubleAsFloatWide(left, source, n);
        return;
    }
    for (int i = 0; i < n; ++i)
        left[i] = (float) (source[i] + 0.0);
    if (right != nullptr)
        std::copy_n(left, n, right);
}
} // namespace

// Sets only the channel maps and the clear flags; the buffers get their size in prepare, which has
// to run before the first block. Until mapDeviceChannels is called, each hardware channel maps to
// -1 and device inputs resolve to null.
EngineRouting::EngineRouting(const AudioEngine& owner, const EngineSources& engineSources)
    : engine(owner), sources(engineSources)
{
    clearDeviceChannels();
    for (auto& clear : masterClear)
        clear = true;
    for (auto& clear : groupClear)
        clear = true;
}

// Sizes the buffers for the longest block and puts the flags in line with their zeroed contents.
// The allocation belongs here, since the block only clears and sums. beginBlock clears its sample
// count without comparing it with these sizes, so no block may be longer than maxBlock.
void EngineRouting::prepare(int maxBlock)
{
    const int n = maxBlock;
    for (auto* pair : {&silentPair, &jamSend})
    {
        pair->setSize(2, n);
        pair->clear();
    }
    routerBuses.setSize(2 * EngineRecorders::numDeviceOuts, n);
    routerBuses.clear();
    // Buses are numbered from one and lie as neighbouring channel pairs: bus b has its left side
    // in channel 2b - 2 and its right side in 2b - 1, so bus 3 uses channels 4 and 5.
    busBuffer.setSize(2 * numBuses, n);
    busBuffer.clear();
    for (int m = 0; m < numMasters; ++m)
    {
        masterBuffers[m].setSize(2, n);
        masterBuffers[m].clear();
        masterClear[m] = true;
        masterBuffers64[m].setSize(2, n);
        masterBuffers64[m].clear();
        masterWritten64[m] = false;
    }
    for (int g = 0; g < numGroups; ++g)
    {
        groupBuffers[g].setSize(2, n);
        groupBuffers[g].clear();
        groupClear[g] = true;
        groupBuffers64[g].setSize(2, n);
        groupBuffers64[g].clear();
        groupWritten64[g] = false;
    }
    busSlots64.setSize(2 * numDoubleSlots, n);
    busSlots64.clear();
    for (auto& used : busUsed)
        used = false;
    for (auto& written : busWritten)
        written = false;
    usedBusCount = 0;
    // Zero means that a bus has no 64-bit slot. Slots are therefore stored counted from one in
    // this table, while slotBus and slotRightIsLeft are indexed from zero.
    for (auto& slot : busSlotOf)
        slot = 0;
    slotCount = 0;
    slotBlockLength = 0;
}

// Rebuilds both maps for the device's active channels. The layout count goes up so that positions
// kept by resolveKeptSourceAfresh under the earlier layout no longer match and are looked up
// again.
void EngineRouting::mapDeviceChannels(const juce::BigInteger& activeInputs,
                                      const juce::BigInteger& activeOutputs)
{
    buildChannelMap(activeInputs, inputMap);
    buildChannelMap(activeOutputs, outputMap);
    ++layoutCount;
}

void EngineRouting::clearDeviceChannels() noexcept
{
    inputMap.fill(-1);
    outputMap.fill(-1);
    ++layoutCount;
}

// Maps hardware channels to their place among the active ones, as the block's channel arrays are
// indexed by that place. Active bits 0, 2 and 3 give 0, -1, 1, 2 and a count of 3. With no bit set
// the highest bit is -1, so the loop does not run and the map stays at -1.
int EngineRouting::buildChannelMap(const juce::BigInteger& active, std::array<int, maxHardwareChannels>& map)
{
    map.fill(-1);
    const int highest = active.getHighestBit();
    int count = 0;
    for (int i = 0; i < maxHardwareChannels && i <= highest; ++i)
        if (active[i])
            map[(size_t) i] = count++;
    return count;
}

// Opens a block and must run before anything is resolved or summed in it. The input pointers are
// kept, not the samples, so they have to stay valid until endBlock. The comparison with the
// previous length has to come before blockSamples is overwritten.
void EngineRouting::beginBlock(const float* const* inputs, int numInputs, int numSamples, int liveMasters,
                               bool sumInDouble) noexcept
{
    const int n = numSamples;
    // A bus is clear for as long as the block that cleared it; one that nobody wrote since is clear for
    // a block no longer than that.
    const bool longer = n > blockSamples;
    blockInputs = inputs;
    blockNumInputs = numInputs;
    blockSamples = n;
    // Router buses and the jam send are not zeroed here; only their flags fall. The first sum of
    // the block clears them in mixIntoDestination, so until then they hold old audio, and a reader
    // has to look at the flag first.
    for (auto& written : routerWritten)
        written = false;
    jamSendWritten = false;

    // Buses: only what can be read this block is cleared.
    masterCount = juce::jlimit(1, numMasters, liveMasters);
    // The length test matters after a short block. If a bus is written over 512 samples, then
    // cleared over 256 and left alone, its flag says clear while samples 256 to 511 are still old;
    // a following block of 512 has to clear it again.
    for (int m = 0; m < masterCount; ++m)
        if (!masterClear[m] || longer)
        {
            masterBuffers[m].clear(0, n);
            masterClear[m] = true;
        }
    for (int g = 0; g < numGroups; ++g)
        if (!groupClear[g] || longer)
        {
            groupBuffers[g].clear(0, n);
            groupClear[g] = true;
        }
    doubleSumming = sumInDouble;
    // The 64-bit sums keep their old samples; a lowered flag is enough, because the first sum into
    // one clears it and no reader folds in a sum whose flag is down.
    for (auto& written : masterWritten64)
        written = false;
    for (auto& written : groupWritten64)
        written = false;
    // Gives back slots that were opened but not flushed, dropping their sums. This has to come
    // before the count is zeroed, as slotBus is only meaningful below slotCount, and a leftover
    // entry would point a bus at a slot that another bus may take.
    for (int s = 0; s < slotCount; ++s)
        busSlotOf[slotBus[s]] = 0;
    slotCount = 0;
    slotBlockLength = n;
    if (longer)
    {
        // A longer block reaches samples that earlier clears did not cover, even in buses unused
        // last time, so the list of used buses is not enough and all of them are cleared.
        for (int bus = 1; bus <= numBuses; ++bus)
        {
            busBuffer.clear(2 * bus - 2, 0, n);
            busBuffer.clear(2 * bus - 1, 0, n);
            busUsed[bus] = false;
            busWritten[bus] = false;
        }
    }
    else
    {
        // Clears only the buses listed as used in the previous block, so the cost follows the
        // buses in use rather than numBuses. A bus that is written without being marked used would
        // carry its audio into the next block.
        for (int u = 0; u < usedBusCount; ++u)
        {
            const int bus = usedBuses[u];
            busBuffer.clear(2 * bus - 2, 0, n);
            busBuffer.clear(2 * bus - 1, 0, n);
            busUsed[bus] = false;
            busWritten[bus] = false;
        }
    }
    usedBusCount = 0;
}

// Drops the device's input pointers so that blockInput gives null between blocks. blockSamples
// stays, because the next beginBlock compares its length with it.
void EngineRouting::endBlock() noexcept
{
    blockInputs = nullptr;
    blockNumInputs = 0;
}

// Folds the pending 64-bit sum into the float bus and returns that bus; the number counts from one
// and is clamped. Calling it again adds nothing, since the fold lowers the written flag. Sound
// summed into the master afterwards starts a new 64-bit sum, which the next call adds on top.
const juce::AudioBuffer<float>& EngineRouting::settledMaster(int m) noexcept
{
    const int i = juce::jlimit(1, numMasters, m) - 1;
    addDoubleBus(masterBuffers64[i], masterWritten64[i], masterBuffers[i], masterClear[i], blockSamples);
    return masterBuffers[i];
}

const juce::AudioBuffer<float>& EngineRouting::settledGroup(int g) noexcept
{
    const int i = juce::jlimit(1, numGroups, g) - 1;
    addDoubleBus(groupBuffers64[i], groupWritten64[i], groupBuffers[i], groupClear[i], blockSamples);
    return groupBuffers[i];
}

// Turns a source id into two read pointers for the current block without copying samples. An empty
// pair or a null side means there is nothing to read, whereas the silent pair gives real zeros.
// The pointers are only good for this block and must not be kept.
SignalPair EngineRouting::resolveSource(int sourceId) const noexcept
{
    const int n = blockSamples;
    if (sourceId == -2)
        return {silentPair.getReadPointer(0), silentPair.getReadPointer(1)};

    auto deviceInput = [this](int hardwareNumber) { return blockInput(inputPosition(hardwareNumber)); };

    int index = 0;
    switch (IoRouting::decodeSource(sourceId, index))
    {
        case IoRouting::SourceKind::inputMono:
        {
            // Both sides get the very same pointer. addToBus and addPairToDouble compare the
            // pointers to recognise such a source and make its products once.
            const float* p = deviceInput(index);
            return {p, p};
        }
        case IoRouting::SourceKind::inputPair:
            // Pair 2 is hardware inputs 3 and 4. Only the upper end is tested here; a number below
            // one is turned into -1 by inputPosition and so ends as null. If just one input of the
            // pair is active, only the other side is null.
            if (2 * index > maxHardwareChannels)
                return {};
            return {deviceInput(2 * index - 1), deviceInput(2 * index)};
        case IoRouting::SourceKind::bus:
            // These are the float sums. What has gone into a 64-bit slot shows up here only after
            // flushDoubleSlots, so the flush has to come between the channels that write a bus and
            // those that read it.
            if (index < 1 || index > numBuses)
                return {};
            return {busBuffer.getReadPointer(2 * index - 2), busBuffer.getReadPointer(2 * index - 1)};
        case IoRouting::SourceKind::samplePads:
            return sources.padBus();
        case IoRouting::SourceKind::mediaPlayer:
            return sources.playerBus();
        case IoRouting::SourceKind::jamPeer:
            return sources.peerBus(index);
        case IoRouting::SourceKind::auxChannel:
        {
            // An aux channel can be read only if it already ran in this block, which makes the
            // order of channels matter: a reader that comes before its aux gets an empty pair
            // instead of the previous block's sound. The size test keeps the reader within the aux
            // buffers.
            const auto block = engine.processedBlockCount();
            for (auto* channel : engine.getChannels())
                if (channel->getType() == ChannelType::aux &&
                    channel->number.load(std::memory_order_relaxed) == index)
                {
                    // One at rest still holds the zeros of its last block, which it would give again.
                    if ((channel->lastProcessedBlock.load(std::memory_order_relaxed) != block &&
                         !channel->resting.load(std::memory_order_relaxed)) ||
                        (int) channel->auxLeft.size() < n || (int) channel->auxRight.size() < n)
                        return {};
                    return {channel->auxLeft.data(), channel->auxRight.data()};
                }
            return {};
        }
        case IoRouting::SourceKind::application:
            return sources.capture(index);
        case IoRouting::SourceKind::none:
        default:
            return {};
    }
}

SignalPair EngineRouting::resolveKeptSourceAfresh(int sourceId, KeptInput& kept) const noexcept
{
    // The id is decoded again only when it or the device layout has changed. Positions are kept
    // rather than pointers, as the input pointers are handed over anew with each block.
    if (kept.id != sourceId || kept.layout != layoutCount)
    {
        const auto position = [this](int hardwareNumber)
        { return (std::int16_t) inputPosition(hardwareNumber); };
        int index = 0;
        switch (IoRouting::decodeSource(sourceId, index))
        {
            case IoRouting::SourceKind::inputMono:
                kept.left = kept.right = position(index);
                break;
            case IoRouting::SourceKind::inputPair:
                kept.left = 2 * index > maxHardwareChannels ? (std::int16_t) -1 : position(2 * index - 1);
                kept.right = 2 * index > maxHardwareChannels ? (std::int16_t) -1 : position(2 * index);
                break;
            default:
                // Marks a source that is not a device input. It differs from -1, which stands for
                // an input that is inactive or out of range; the marked ones go through
                // resolveSource on each call, because their pointers can depend on the block.
                kept.left = kept.right = -2;
                break;
        }
        kept.id = sourceId;
        kept.layout = layoutCount;
    }
    if (kept.left == -2)
        return resolveSource(sourceId);
    return {blockInput(kept.left), blockInput(kept.right)};
}

// Hardware numbers count from one, the map from zero. The range is tested before indexing, so
// out-of-range numbers from a decoded id can be passed in and give -1.
int EngineRouting::inputPosition(int hardwareNumber) const noexcept
{
    return hardwareNumber >= 1 && hardwareNumber <= maxHardwareChannels
               ? inputMap[(size_t) (hardwareNumber - 1)]
               : -1;
}

// A position from the map may lie beyond the channels the current block brought, so it is compared
// with the block's own count as well. Outside a block the answer is null.
const float* EngineRouting::blockInput(int position) const noexcept
{
    return position >= 0 && position < blockNumInputs && blockInputs != nullptr ? blockInputs[position]
                                                                                : nullptr;
}

// An id that names a channel gives that channel's post pair, provided both sides hold a full
// block; other ids are tried as a bus. A channel id without a matching channel ends in an empty
// pair and is not tried as a bus.
SignalPair EngineRouting::resolveRecordingSource(int sourceId) const noexcept
{
    const int n = blockSamples;
    ChannelType type{};
    int number = 0;
    if (IoRouting::recordingChannel(sourceId, type, number))
    {
        for (auto* channel : engine.getChannels())
            if (channel->getType() == type && channel->number.load(std::memory_order_relaxed) == number)
            {
                if ((int) channel->postLeft.size() < n || (int) channel->postRight.size() < n)
                    return {};
                return channel->postPair();
            }
        return {};
    }
    return recordingBus(sourceId);
}

SignalPair EngineRouting::recordingBus(int id) const noexcept
{
    int bus = 0;
    if (IoRouting::decodeRecordingSource(id, bus) == IoRouting::RecordingKind::bus && bus <= numBuses)
        return {busBuffer.getReadPointer(2 * bus - 2), busBuffer.getReadPointer(2 * bus - 1)};
    return {};
}

// Adds the source with a gain moving linearly from startGain towards endGain. The end itself is
// not reached: from 0 to 1 over 4 samples the gains are 0, 0.25, 0.5 and 0.75, so a next block
// starting at 1 carries on without repeating a step.
void EngineRouting::addRamp(float* destination, const float* source, int n, float startGain,
                            float endGain) noexcept
{
    if (n <= 0)
        return;
    if (startGain == endGain)
    {
        // A float times one is itself: a unity sum (a master onto its device output) is a plain add.
        if (startGain == 1.0f)
            juce::FloatVectorOperations::add(destination, source, n);
        else
            juce::FloatVectorOperations::addWithMultiply(destination, source, startGain, n);
        return;
    }
    const float step = (endGain - startGain) / (float) n;
    for (int i = 0; i < n; ++i)
        destination[i] += source[i] * (startGain + (float) i * step);
}

void EngineRouting::addRampToDouble(double* destination, const float* source, int n, float startGain,
                                    float endGain) noexcept
{
    // Two samples per register, with the very operations of the scalar tail, so the sums keep their bits.
    const bool wide = CpuFeatures::wideKernels();
    int i = 0;
    if (startGain == endGain)
    {
        // At a steady gain the product is made in double. Two floats have 24 significant bits
        // each, so their product needs at most 48 and fits a double exactly; the add is the only
        // step that rounds.
        const double g = startGain;
        if (wide)
        {
            addScaledToDoubleWide(destination, source, n, g);
            return;
        }
        const __m128d gains = _mm_set1_pd(g);
        for (; i + 2 <= n; i += 2)
        {
            // Moves eight bytes, which are two neighbouring floats, into the low half of the
            // register and widens them. The double type serves only for the move. A full
            // four-float load would read past the end when exactly two samples are left.
            const __m128d x =
                _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(source + i))));
            _mm_storeu_pd(destination + i, _mm_add_pd(_mm_loadu_pd(destination + i), _mm_mul_pd(x, gains)));
        }
        for (; i < n; ++i)
            destination[i] += (double) source[i] * g;
        return;
    }
    const float step = (endGain - startGain) / (float) n;
    if (wide)
    {
        addRampToDoubleWide(destination, source, n, startGain, step);
        return;
    }
    const __m128 start = _mm_set1_ps(startGain), steps = _mm_set1_ps(step);
    for (; i + 2 <= n; i += 2)
    {
        // The index is rebuilt from i at each step and computed in float, like the scalar tail, so
        // both give sample i the same gain.
        const __m128 index = _mm_setr_ps((float) i, (float) (i + 1), 0.0f, 0.0f);
        const __m128 x = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(source + i)));
        const __m128 y = _mm_mul_ps(x, _mm_add_ps(start, _mm_mul_ps(index, steps)));
        _mm_storeu_pd(destination + i, _mm_add_pd(_mm_loadu_pd(destination + i), _mm_cvtps_pd(y)));
    }
    for (; i < n; ++i)
        destination[i] += (double) (source[i] * (startGain + (float) i * step));
}

// Sums a stereo pair into two 64-bit sides. Each side goes its own way unless both point at the
// same samples and the gain is steady; then each product is made once and added twice, with the
// same bits as two separate sums.
void EngineRouting::addPairToDouble(double* left, double* right, SignalPair source, int n, float startGain,
                                    float endGain) noexcept
{
    if (source.left != source.right || startGain != endGain || source.left == nullptr)
    {
        addRampToDouble(left, source.left, n, startGain, endGain);
        addRampToDouble(right, source.right, n, startGain, endGain);
        return;
    }
    const double g = startGain;
    if (CpuFeatures::wideKernels())
    {
        addScaledToDoublePairWide(left, right, source.left, n, g);
        return;
    }
    const __m128d gains = _mm_set1_pd(g);
    int i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const __m128d y = _mm_mul_pd(
            _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(source.left + i)))),
            gains);
        _mm_storeu_pd(left + i, _mm_add_pd(_mm_loadu_pd(left + i), y));
        _mm_storeu_pd(right + i, _mm_add_pd(_mm_loadu_pd(right + i), y));
    }
    for (; i < n; ++i)
    {
        const double y = (double) source.left[i] * g;
        left[i] += y;
        right[i] += y;
    }
}

// Folds a 64-bit sum into its float bus, or does nothing if no sum was written in it. The flags
// change only after both sides are done, so left and right take the same path.
void EngineRouting::addDoubleBus(juce::AudioBuffer<double>& doubleBus, bool& written,
                                 juce::AudioBuffer<float>& bus, bool& busClear, int n) noexcept
{
    if (!written)
        return;
    // Into a bus still holding the zeros of the block's start, the sums are stored rather than added.
    for (int side = 0; side < 2; ++side)
        if (busClear)
            storeDoubleAsFloat(bus.getWritePointer(side), nullptr, doubleBus.getReadPointer(side), n);
        else
            addDoubleToFloat(bus.getWritePointer(side), doubleBus.getReadPointer(side), n);
    // Lowering this flag keeps a second call from adding the same sum again. The bus no longer
    // counts as clear, so a later fold in the same block adds to it instead of overwriting it.
    written = false;
    busClear = false;
}

// Moves the open 64-bit bus sums into the float buses and frees their slots. It has to run after
// the writers of those buses and before their readers. The freed slots can be opened again in the
// same block, so numDoubleSlots limits the buses open between two flushes, not those of a whole
// block.
void EngineRouting::flushDoubleSlots() noexcept
{
    const int n = blockSamples;
    for (int s = 0; s < slotCount; ++s)
    {
        const int bus = slotBus[s];
        float* left = busBuffer.getWritePointer(2 * bus - 2);
        float* right = busBuffer.getWritePointer(2 * bus - 1);
        const double* sumLeft = busSlots64.getReadPointer(2 * s);
        // While the flag is set, the slot's right channel was never filled and holds old samples,
        // so the left sum is used for both sides.
        const double* sumRight = slotRightIsLeft[s] ? sumLeft : busSlots64.getReadPointer(2 * s + 1);
        if (!busWritten[bus])
        {
            // The bus still holds the zeros the block started it with: the sums are stored, not added,
            // and a sum that stands for both sides is made into floats once.
            storeDoubleAsFloat(left, sumRight == sumLeft ? right : nullptr, sumLeft, n);
            if (sumRight != sumLeft)
                storeDoubleAsFloat(right, nullptr, sumRight, n);
        }
        else
        {
            addDoubleToFloat(left, sumLeft, n);
            addDoubleToFloat(right, sumRight, n);
        }
        busWritten[bus] = true;
        busSlotOf[bus] = 0;
    }
    slotCount = 0;
}

// Out of line: a bus's first sum in a level opens it, and the callers' frames stay sized for the rest.
__attribute__((noinline)) EngineRouting::DoubleBusSum EngineRouting::openDoubleBusSum(int bus, int n) noexcept
{
    // An empty result tells the caller to sum in single precision instead. The length has to equal
    // the one given to beginBlock, because a slot is cleared only over the length of its first sum
    // while the flush reads a full block.
    if (bus < 1 || bus > numBuses || !doubleSumming || n != slotBlockLength || busSlots64.getNumSamples() < n)
        return {};
    // Slots count from one here, so slot 1 uses channels 0 and 1, and slot 3 uses channels 4 and
    // 5. A bus that already has a slot gets the same one back, uncleared, and its sum goes on.
    int slot = busSlotOf[bus];
    if (slot == 0)
    {
        if (slotCount >= numDoubleSlots)
            return {};
        slot = ++slotCount;
        slotBus[slot - 1] = (juce::int16) bus;
        busSlotOf[bus] = (juce::int16) slot;
        // Only the left side is cleared. The right one stays stale until a signal with different
        // sides arrives, when addToBus fills it from the left; whoever writes the right side
        // directly has to do that copy first.
        busSlots64.clear(2 * slot - 2, 0, n);
        slotRightIsLeft[slot - 1] = true;
    }
    // Marked here because addToBus does not mark the bus itself when it takes the 64-bit path.
    // Without the mark, the next block would not clear the bus.
    markBusUsed(bus);
    return {busSlots64.getWritePointer(2 * slot - 2), busSlots64.getWritePointer(2 * slot - 1),
            &slotRightIsLeft[slot - 1]};
}

void EngineRouting::addToBus(int bus, const float* left, const float* right, int n, float startGain,
                             float endGain) noexcept
{
    if (bus < 1 || bus > numBuses)
        return;
    if (const auto sum = doubleBusSum(bus, n); sum.left != nullptr)
    {
        // While every signal summed into the bus had one side for both at one gain, the two sums are the
        // same additions in the same order: the left one stands for both.
        bool& rightIsLeft = *sum.rightIsLeft;
        // Sameness is judged by pointer, not by sample values. A moving gain also ends the shared
        // state, even for a source with one side, since addPairToDouble then works out each side
        // by itself.
        if (rightIsLeft && left == right && left != nullptr && startGain == endGain)
        {
            addRampToDouble(sum.left, left, n, startGain, endGain);
        }
        else
        {
            // The right side first takes over all that has been summed so far, then the new signal
            // is added. The copy has to come before the add and happens once per slot; afterwards
            // the sides stay separate until the flush.
            if (rightIsLeft)
                std::copy_n(sum.left, n, sum.right);
            rightIsLeft = false;
            addPairToDouble(sum.left, sum.right, {left, right}, n, startGain, endGain);
        }
        return;
    }
    // Single precision when the slots are used up for this block.
    addRamp(busBuffer.getWritePointer(2 * bus - 2), left, n, startGain, endGain);
    addRamp(busBuffer.getWritePointer(2 * bus - 1), right, n, startGain, endGain);
    // Tells flushDoubleSlots that the float bus already holds sound. If the bus gets a slot later
    // in the block, its sum is then added; without the flag it would be stored over what was
    // summed here.
    busWritten[bus] = true;
    markBusUsed(bus);
}

// Adds a signal to a device output given by its hardware number, counted from one. An output that
// is inactive, or missing from the outputs passed in, is skipped silently. The samples are added
// to what the output already holds, so it has to be cleared beforehand.
void EngineRouting::addToOutputChannel(int outputNumber, const float* source, int n, float startGain,
                                       float endGain, float* const* outputs, int numOutputs) noexcept
{
    if (outputNumber < 1 || outputNumber > maxHardwareChannels || outputs == nullptr)
        return;
    const int index = outputMap[(size_t) (outputNumber - 1)];
    if (index < 0 || index >= numOutputs || outputs[index] == nullptr)
        return;
    addRamp(outputs[index], source, n, startGain, endGain);
}

// Gives the master's index counted from zero, ready for addRunToMaster, or -1 for any other kind
// of destination; addRunToMaster ignores a -1.
int EngineRouting::masterBusOf(int destinationId) const noexcept
{
    int index = 0;
    return IoRouting::decodeDestination(destinationId, index) == IoRouting::DestinationKind::master
               ? masterSlot(index)
               : -1;
}

// Answers with a master index and a bus number. The two use different marks for none, because
// masters count from zero and buses from one: -1 for the master and 0 for the bus. A bus number
// out of range becomes 0.
EngineRouting::UnitySum EngineRouting::unitySumOf(int destinationId) const noexcept
{
    int index = 0;
    switch (IoRouting::decodeDestination(destinationId, index))
    {
        case IoRouting::DestinationKind::master:
            return {masterSlot(index), 0};
        case IoRouting::DestinationKind::bus:
            return {-1, index >= 1 && index <= numBuses ? index : 0};
        default:
            return {};
    }
}

// Adds a finished 64-bit run to a master at unity gain. In double mode the run joins the master's
// 64-bit sum and is rounded only when the master is settled; otherwise each sample is rounded once
// into the float bus.
void EngineRouting::addRunToMaster(int m, const double* left, const double* right, int n) noexcept
{
    if (m < 0 || m >= numMasters || n <= 0)
        return;
    if (doubleSumming)
    {
        auto& bus = masterBuffers64[m];
        if (!masterWritten64[m])
        {
            // The first sum of the block clears what an earlier block left behind.
            // mixIntoDestination uses the same flag, so whichever of the two comes first does the
            // clearing and the other adds.
            bus.clear(0, n);
            masterWritten64[m] = true;
        }
        addDouble(bus.getWritePointer(0), left, n);
        addDouble(bus.getWritePointer(1), right, n);
        return;
    }
    addDoubleToFloat(masterBuffers[m].getWritePointer(0), left, n);
    addDoubleToFloat(masterBuffers[m].getWritePointer(1), right, n);
    masterClear[m] = false;
}

// Sends one signal pair to whatever its destination id names, with the gain moving as in addRamp.
// Masters, groups and buses can be summed in double; device outputs, the jam send and the router
// buses take single precision. A destination out of range or of no kind drops the sound.
void EngineRouting::mixIntoDestination(SignalPair source, int destinationId, bool groupMode, int n,
                                       float* const* outputs, int numOutputs, int ownNumber, float startGain,
                                       float endGain) noexcept
{
    using Kind = IoRouting::DestinationKind;
    int index = 0;
    auto kind = IoRouting::decodeDestination(destinationId, index);
    // A group (or master) may not feed a bus or itself: that sound goes to the master of that number.
    if (groupMode && (kind == Kind::bus || (kind == Kind::group && index == ownNumber)))
        kind = Kind::master;

    const float* left = source.left;
    const float* right = source.right;

    auto addPair =
        [&](juce::AudioBuffer<float>& bus, bool& busClear, juce::AudioBuffer<double>& bus64, bool& written64)
    {
        // In double mode the float bus is left untouched, so its clear flag stays as it is.
        // addDoubleBus relies on that to decide between storing the sum and adding it.
        if (doubleSumming)
        {
            if (!written64)
            {
                bus64.clear(0, n);
                written64 = true;
            }
            addPairToDouble(bus64.getWritePointer(0), bus64.getWritePointer(1), {left, right}, n, startGain,
                            endGain);
            return;
        }
        addRamp(bus.getWritePointer(0), left, n, startGain, endGain);
        addRamp(bus.getWritePointer(1), right, n, startGain, endGain);
        busClear = false;
    };

    switch (kind)
    {
        case Kind::master:
        {
            const int m = masterSlot(index);
            addPair(masterBuffers[m], masterClear[m], masterBuffers64[m], masterWritten64[m]);
            break;
        }
        case Kind::group:
            if (index >= 1 && index <= numGroups)
                addPair(groupBuffers[index - 1], groupClear[index - 1], groupBuffers64[index - 1],
                        groupWritten64[index - 1]);
            break;
        case Kind::outputMono:
            if (index >= 1 && index <= maxHardwareChannels)
            {
                // A mono output gets half of each side. Equal sides of 0.8 give 0.4 + 0.4 = 0.8,
                // so centred sound keeps its level, while a signal present on one side only comes
                // out at half.
                addToOutputChannel(index, left, n, startGain * 0.5f, endGain * 0.5f, outputs, numOutputs);
                addToOutputChannel(index, right, n, startGain * 0.5f, endGain * 0.5f, outputs, numOutputs);
            }
            break;
        case Kind::outputPair:
            if (index >= 1 && index <= maxHardwareChannels / 2)
            {
                // Pair 2 goes to hardware outputs 3 and 4. The two sides are looked up separately,
                // so if only one of them is active that side still sounds.
                addToOutputChannel(2 * index - 1, left, n, startGain, endGain, outputs, numOutputs);
                addToOutputChannel(2 * index, right, n, startGain, endGain, outputs, numOutputs);
            }
            break;
        case Kind::bus:
            addToBus(index, left, right, n, startGain, endGain);
            break;
        case Kind::jamSend:
            if (jamSend.getNumSamples() >= n)
            {
                // Cleared by the first sender of the block only, so further senders add to it. If
                // nobody sends, the flag stays down and the buffer keeps its old samples.
                if (!jamSendWritten)
                {
                    jamSend.clear(0, n);
                    jamSendWritten = true;
                }
                addRamp(jamSend.getWritePointer(0), left, n, startGain, endGain);
                addRamp(jamSend.getWritePointer(1), right, n, startGain, endGain);
            }
            break;
        case Kind::outputRouter:
            if (index >= 1 && index <= EngineRecorders::numDeviceOuts && routerBuses.getNumSamples() >= n)
            {
                const int r = index - 1;
                if (!routerWritten[r])
                {
                    // Router output 1 uses channels 0 and 1, output 4 uses channels 6 and 7. Only
                    // the current block's samples are cleared, so those beyond n are not to be
                    // read.
                    routerBuses.clear(2 * r, 0, n);
                    routerBuses.clear(2 * r + 1, 0, n);
                    routerWritten[r] = true;
                }
                addRamp(routerBuses.getWritePointer(2 * r), left, n, startGain, endGain);
                addRamp(routerBuses.getWritePointer(2 * r + 1), right, n, startGain, endGain);
            }
            break;
        case Kind::none:
        default:
            break;
    }
}
