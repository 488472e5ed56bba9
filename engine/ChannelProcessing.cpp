// The parallel part of a channel: its input, input delay, gain, filters and insert chain.

#include "engine/ChannelProcessing.h"

#include "engine/EngineRouting.h"

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/Ducking.h"
#include "effects/framework/EffectLevels.h"
#include "effects/framework/ExtraKeySources.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "engine/WorkerPool.h"
#include "platform/CpuFeatures.h"
#include "platform/CycleClock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <emmintrin.h>
#include <immintrin.h>

namespace
{
constexpr int inputFadeInSamples = 10;
constexpr int changeFadeSamples = 256;
constexpr float highPassOffBelowHz = 20.5f;
constexpr float lowPassOffAboveHz = 19950.0f;
// Two cascaded sections with these Q values make a 4th-order Butterworth response.
constexpr double butterworthQ[2] = {0.5411961, 1.3065630};
/** The clock mark of a block whose inserts are not timed. */
constexpr std::int64_t untimed = std::numeric_limits<std::int64_t>::min();

bool allFinite(const float* data, int n) noexcept
{
    if (data == nullptr)
        return true;
    // On the exponent bits rather than with std::isfinite, four samples at a time and without a branch
    // per sample: this runs on every key and after every insert.
    constexpr std::uint32_t exponentMask = 0x7f800000u;
    const __m128i mask = _mm_set1_epi32((int) exponentMask);
    __m128i anyNonFinite = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128i bits = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), mask);
        anyNonFinite = _mm_or_si128(anyNonFinite, _mm_cmpeq_epi32(bits, mask));
    }
    bool tail = false;
    for (; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy(&bits, data + i, sizeof bits);
        tail |= (bits & exponentMask) == exponentMask;
    }
    return !tail && _mm_movemask_epi8(anyNonFinite) == 0;
}

/** Replaces NaN and infinite samples by silence, so that none reaches a filter's state. */
/** The peaks at the end of an insert chain. A chain that stayed mono carries its last output peak in
    peakLeft, and the channel stays mono: its right is its left, never copied. One that went stereo is
    measured. */
void takeChainEndPeaks(bool stayedMono, const float* left, const float* right, int n, float& peakLeft,
                       float& peakRight) noexcept
{
    if (stayedMono)
    {
        peakRight = peakLeft;
        return;
    }
    peakLeft = blockPeak(left, n);
    peakRight = blockPeak(right, n);
}

void silenceNonFinite(float* data, int n) noexcept
{
    if (data == nullptr || allFinite(data, n))
        return;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(data[i]))
            data[i] = 0.0f;
}

void raiseTo(std::atomic<float>& held, float value) noexcept
{
    if (value > held.load(std::memory_order_relaxed))
        held.store(value, std::memory_order_relaxed);
}

/** Crossfades from `from` to `to` over the first fadeLength samples into destination (which may be either
    of them); afterwards destination carries `to`. */
void crossfade(float* destination, const float* from, const float* to, int n, int fadeLength) noexcept
{
    const int m = juce::jmin(n, fadeLength);
    for (int i = 0; i < m; ++i)
    {
        const float h = (float) (i + 1) / (float) m;
        destination[i] = (1.0f - h) * (from != nullptr ? from[i] : 0.0f) + h * (to != nullptr ? to[i] : 0.0f);
    }
    if (destination != to)
    {
        if (to != nullptr)
            std::copy(to + m, to + n, destination + m);
        else
            std::fill(destination + m, destination + n, 0.0f);
    }
}

/** A filter state below this never reaches a sample. Fed silence, such a state gives zeros (and may
    circle for good just above where flush-to-zero would end it); fed a signal, its first sample is at
    least a float's smallest normal number times a coefficient above 1e-6 in double, so about 2e-60 is
    half the last place of the smallest product the state is added to, and it changes no bit. */
constexpr double inaudibleFilterState = 1.0e-64;

/** Every sample +0.0 (no sign, no NaN); a missing signal counts as silent. */
bool exactlySilent(const float* data, int n) noexcept
{
    if (data == nullptr)
        return true;
    // In whole runs of 16 (a cache line) ORed in a tree rather than one sample after the other, so a live
    // signal is told at its first run and an idle desk's inputs are read at the speed of the memory.
    constexpr int run = 16;
    int start = 0;
    for (; start + run <= n; start += run)
    {
        const auto w = [at = data + start](int k)
        {
            std::uint64_t pair;
            std::memcpy(&pair, at + 2 * k, sizeof(pair));
            return pair;
        };
        if (((w(0) | w(1)) | (w(2) | w(3))) | ((w(4) | w(5)) | (w(6) | w(7))))
            return false;
    }
    std::uint32_t rest = 0;
    for (int i = start; i < n; ++i)
    {
        std::uint32_t b;
        std::memcpy(&b, data + i, sizeof(b));
        rest |= b;
    }
    return rest == 0;
}

/** Whether the first run of samples (as many as exactlySilent reads first) is all +0.0: false tells a
    live signal from a read of one line. */
bool leadsWithZeros(const float* data, int n) noexcept
{
    constexpr int run = 16;
    return exactlySilent(data, juce::jmin(n, run));
}

/** The samples done of copyWithPeak's eight-wide form, a whole number of sixteens; peak holds their
    peak. */
__attribute__((target("avx2"))) int copyWithPeakWide(float* destination, const float* source, int n,
                                                     float& peak) noexcept
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    __m256 a = _mm256_setzero_ps(), b = _mm256_setzero_ps();
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 x = _mm256_loadu_ps(source + i);
        const __m256 y = _mm256_loadu_ps(source + i + 8);
        _mm256_storeu_ps(destination + i, x);
        _mm256_storeu_ps(destination + i + 8, y);
        a = _mm256_max_ps(_mm256_andnot_ps(sign, x), a);
        b = _mm256_max_ps(_mm256_andnot_ps(sign, y), b);
    }
    const __m256 both = _mm256_max_ps(a, b);
    peak =
        EffectLevels::largestLane(_mm_max_ps(_mm256_castps256_ps128(both), _mm256_extractf128_ps(both, 1)));
    return i;
}

/** Copies a block and returns its peak as blockPeak gives it, in one pass over the samples instead of a
    read for the peak and another for the copy: a peak is a largest magnitude, the same in any order. */
float copyWithPeak(float* destination, const float* source, int n) noexcept
{
    float peak = 0.0f;
    int i = CpuFeatures::wideKernels() ? copyWithPeakWide(destination, source, n, peak) : 0;
    const __m128 sign = _mm_set1_ps(-0.0f);
    __m128 a = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
    {
        const __m128 x = _mm_loadu_ps(source + i);
        _mm_storeu_ps(destination + i, x);
        a = _mm_max_ps(_mm_andnot_ps(sign, x), a);
    }
    peak = juce::jmax(peak, EffectLevels::largestLane(a));
    for (; i < n; ++i)
    {
        destination[i] = source[i];
        const float m = std::abs(source[i]);
        peak = m > peak ? m : peak;
    }
    return peak;
}

void copyOrClear(float* destination, const float* source, int n) noexcept
{
    if (source == nullptr)
        juce::FloatVectorOperations::clear(destination, n);
    else if (source != destination)
        juce::FloatVectorOperations::copy(destination, source, n);
}
} // namespace

void ChannelProcessing::runInputFilter(Biquad* sections, bool highPass, float cutoffHz, float* data,
                                       int numSamples) const noexcept
{
    // An idle strip's filters are at rest and fed zeros: they would give the same zeros back.
    bool zeros = Biquad::allZero(data, numSamples);
    for (int s = 0; s < 2; ++s)
    {
        BiquadDesign::lowHighPass(sections[s], highPass, cutoffHz, engine.sampleRate, butterworthQ[s]);
        zeros = !Biquad::processBlockUnlessResting(sections[s], data, numSamples, zeros) && zeros;
    }
}

SignalPair ChannelProcessing::resolveKeySource(const Channel& asking, int keyId) const noexcept
{
    const int n = engine.blockSamples;
    ChannelType type{};
    int number = 0;
    if (IoRouting::recordingChannel(keyId, type, number))
    {
        for (auto* channel : engine.channels)
        {
            if (channel == &asking || channel->getType() != type ||
                channel->number.load(std::memory_order_relaxed) != number)
                continue;
            if ((int) channel->postLeft.size() < n || (int) channel->postRight.size() < n)
                return {};
            const int loop = asking.keyLoop.load(std::memory_order_acquire);
            if (loop != 0 && channel->keyLoop.load(std::memory_order_acquire) == loop &&
                (int) channel->keyDelayLeft.size() >= n && (int) channel->keyDelayRight.size() >= n)
                return {channel->keyDelayLeft.data(), channel->keyDelayRight.data()};
            return channel->postPair();
        }
        return {};
    }
    return routing.recordingBus(keyId);
}

bool ChannelProcessing::anyExtraInput(Channel& channel) noexcept
{
    const auto changes = channel.extraInputChanges.load(std::memory_order_acquire);
    if (changes == channel.extraInputsSeen)
        return channel.hasExtraInputs;
    bool any = false;
    for (auto& code : channel.extraAppCodes)
        any = any || code.load(std::memory_order_relaxed) >= 0;
    for (auto& id : channel.extraInputIds)
        any = any || id.load(std::memory_order_relaxed) != 0;
    channel.extraInputsSeen = changes;
    channel.hasExtraInputs = any;
    return any;
}

SignalPair ChannelProcessing::busInput(const Channel& channel) const noexcept
{
    const int number = channel.number.load(std::memory_order_relaxed);
    if (channel.getType() == ChannelType::master)
    {
        const auto& bus = routing.settledMaster(juce::jlimit(1, engine.numMasters, number));
        return {bus.getReadPointer(0), bus.getReadPointer(1)};
    }
    if (number < 1 || number > engine.numGroups)
        return {};
    const auto& bus = routing.settledGroup(number);
    return {bus.getReadPointer(0), bus.getReadPointer(1)};
}

SignalPair ChannelProcessing::resolveInput(int sourceId, const InputAhead* ahead) const noexcept
{
    if (ahead != nullptr && ahead->id == sourceId)
        return ahead->pair;
    return routing.resolveSource(sourceId);
}

template <typename Work> void ChannelProcessing::timeJob(Channel& channel, Work&& work) noexcept
{
    // A clock read costs as much as a small insert: a channel is timed in the blocks its inserts are,
    // one of a few, and in its first block after one that left it out or after its start.
    if (!timedThisBlock(channel) && channel.lastCostUs.load(std::memory_order_relaxed) != 0.0f)
    {
        work();
        return;
    }
    const auto start = CycleClock::now();
    work();
    keepJobCost(channel, start);
}

void ChannelProcessing::keepJobCost(Channel& channel, std::int64_t start) noexcept
{
    const auto us = (float) CycleClock::toMicroseconds(CycleClock::now() - start);
    channel.lastCostUs.store(us, std::memory_order_relaxed);
    const float cost = channel.costUs.load(std::memory_order_relaxed);
    channel.costUs.store(cost + 0.25f * (us - cost), std::memory_order_relaxed);
}

void ChannelProcessing::processChannelTimed(Channel& channel, LaneScratch& lane,
                                            const InputAhead* ahead) noexcept
{
    timeJob(channel, [&] { processChannel(channel, lane, ahead); });
}

void ChannelProcessing::processChannel(Channel& channel, LaneScratch& lane, const InputAhead* ahead) noexcept
{
    if (!channel.ready.load(std::memory_order_acquire))
        return;
    const int n = engine.blockSamples;

    if (channel.getType() == ChannelType::group)
    {
        const int number = channel.number.load(std::memory_order_relaxed);
        if (number >= 1 && number <= engine.numGroups)
        {
            const auto& bus = routing.settledGroup(number);
            processInputAndInserts(channel, bus.getReadPointer(0), bus.getReadPointer(1), n, lane);
        }
        else
        {
            processInputAndInserts(channel, nullptr, nullptr, n, lane);
        }
        return;
    }

    const int inputId = channel.inputId.load(std::memory_order_relaxed);
    const bool silenced =
        channel.removing.load(std::memory_order_relaxed) || channel.mute.load(std::memory_order_relaxed);
    const int effectiveId = silenced ? -2 : inputId;
    SignalPair in = resolveInput(effectiveId, ahead);

    // Extra inputs are summed onto the main input.
    if (effectiveId != -2)
    {
        if (anyExtraInput(channel))
        {
            float* sumLeft = lane.extraSum.getWritePointer(0);
            float* sumRight = lane.extraSum.getWritePointer(1);
            copyOrClear(sumLeft, in.left, n);
            copyOrClear(sumRight, in.right, n);
            auto addSource = [&](int sourceId)
            {
                const auto extra = routing.resolveSource(sourceId);
                if (extra.left == nullptr)
                    return;
                juce::FloatVectorOperations::add(sumLeft, extra.left, n);
                if (extra.right != nullptr)
                    juce::FloatVectorOperations::add(sumRight, extra.right, n);
            };
            for (auto& code : channel.extraAppCodes)
            {
                const int c = code.load(std::memory_order_relaxed);
                if (c >= 0)
                    addSource(IoRouting::extraInputSource(c));
            }
            for (auto& id : channel.extraInputIds)
            {
                const int extraId = id.load(std::memory_order_relaxed);
                if (extraId != 0)
                    addSource(extraId);
            }
            in = {sumLeft, sumRight};
        }
    }

    int kindIndex = 0;
    if (channel.appMono.load(std::memory_order_relaxed) && in.left != nullptr && in.right != nullptr &&
        in.left != in.right &&
        IoRouting::decodeSource(inputId, kindIndex) == IoRouting::SourceKind::application)
    {
        float* mono = lane.extraSum.getWritePointer(0);
        const float* right = in.right;
        for (int i = 0; i < n; ++i)
            mono[i] = (in.left[i] + right[i]) * 0.5f;
        in = {mono, mono};
    }

    if (in.left == nullptr && channel.generatesSound.load(std::memory_order_relaxed))
        in = routing.silence();

    // A change of input glides instead of clicking.
    if (channel.lastInputId < 0)
    {
        if (in.left != nullptr)
        {
            const int m = juce::jmin(n, inputFadeInSamples);
            const bool mono = in.left == in.right;
            float* left = lane.inputFade.getWritePointer(0);
            float* right = lane.inputFade.getWritePointer(1);
            juce::FloatVectorOperations::copy(left, in.left, n);
            if (!mono && in.right != nullptr)
                juce::FloatVectorOperations::copy(right, in.right, n);
            for (int i = 0; i < m; ++i)
            {
                const float g = (float) (i + 1) / (float) m;
                left[i] *= g;
                if (!mono && in.right != nullptr)
                    right[i] *= g;
            }
            in = {left, mono ? left : (in.right != nullptr ? right : nullptr)};
        }
    }
    else if (effectiveId != channel.lastInputId)
    {
        const SignalPair old = routing.resolveSource(channel.lastInputId);
        if (old.left != nullptr || in.left != nullptr)
        {
            const bool bothMono =
                old.left != nullptr && old.left == old.right && in.left != nullptr && in.left == in.right;
            float* left = lane.inputFade.getWritePointer(0);
            float* right = lane.inputFade.getWritePointer(1);
            crossfade(left, old.left, in.left, n, changeFadeSamples);
            if (bothMono)
            {
                in = {left, left};
            }
            else
            {
                const float* oldRight = old.right != nullptr ? old.right : nullptr;
                const float* newRight = in.right;
                crossfade(right, oldRight, newRight, n, changeFadeSamples);
                in = {left, right};
            }
        }
    }
    storeIfChanged(channel.lastInputId, effectiveId);

    processInputAndInserts(channel, in.left, in.right, n, lane);
}

namespace
{
/** Where the lines asked for first end: after the insert slots, so that the insert prefetch a step
    later finds them in. A channel at rest reads only the first two of them, and its plan's first line. */
const char* recordStartEnd(const AudioEngine::Channel& channel) noexcept
{
    return reinterpret_cast<const char*>(&channel.insertBypassed) + sizeof(channel.insertBypassed);
}
} // namespace

void ChannelProcessing::prefetchRecord(const Channel& channel) noexcept
{
    prefetchRecordStart(channel);
    prefetchRecordRest(channel);
}

void ChannelProcessing::prefetchRecordStart(const Channel& channel) noexcept
{
    const auto* lines = reinterpret_cast<const char*>(&channel);
    for (const char* at = lines; at < recordStartEnd(channel); at += 64)
        __builtin_prefetch(at, 0, 3);
    __builtin_prefetch(&channel.plan, 0, 3);
}

void ChannelProcessing::prefetchRecordRest(const Channel& channel) noexcept
{
    if (channel.resting.load(std::memory_order_relaxed))
        return;
    // Up to the plan's main-output mixes: a job reads the extra outputs' mixes, the planned sends and
    // everything behind them (the filter states, the delays' rings, a send's settings) only when an
    // extra output, a send, a filter or a delay is on.
    const auto* lines = reinterpret_cast<const char*>(&channel);
    const auto* end = reinterpret_cast<const char*>(&channel.plan.mixes[2]);
    // From the line after the last one asked for first (the record starts a line).
    const auto first = (recordStartEnd(channel) - lines + 63) / 64 * 64;
    for (const char* at = lines + first; at < end; at += 64)
        __builtin_prefetch(at, 0, 3);
}

namespace
{
/** The bytes of an effect's own state, right behind its shared part, that its block reads first. */
constexpr std::size_t insertOwnState = 320;
} // namespace

void ChannelProcessing::prefetchInserts(const Channel& channel) noexcept
{
    // Each block of a cold effect begins with misses on its shared part and on its own state right
    // behind it. Only the shared part is asked for here: the misses one job can have in flight are
    // few, and a job's worth of asks at once waits for them; the own state follows a step later. A
    // channel at rest has none.
    if (channel.resting.load(std::memory_order_relaxed))
        return;
    for (const auto& slot : channel.inserts)
    {
        const auto* insert = slot.load(std::memory_order_relaxed);
        if (insert == nullptr)
            continue;
        const auto* effect = reinterpret_cast<const char*>(insert);
        for (std::size_t at = 0; at < sizeof(InsertEffect); at += 64)
            __builtin_prefetch(effect + at, 0, 3);
    }
}

void ChannelProcessing::prefetchInsertParams(const Channel& channel) noexcept
{
    // The parameters lie in a block of their own, whose place is on an effect's first line: asked for
    // in the same step as that line, its read would wait for it. The job reads a keyed effect's key
    // source among the first ones.
    constexpr int keyParams = 16;
    if (channel.resting.load(std::memory_order_relaxed))
        return;
    for (const auto& slot : channel.inserts)
        if (const auto* insert = slot.load(std::memory_order_relaxed))
        {
            __builtin_prefetch(&insert->params[0], 0, 3);
            __builtin_prefetch(&insert->params[keyParams - 1], 0, 3);
            const auto* own = reinterpret_cast<const char*>(insert) + sizeof(InsertEffect);
            for (std::size_t at = 0; at < insertOwnState; at += 64)
                __builtin_prefetch(own + at, 0, 3);
        }
}

template <typename Visit>
void ChannelProcessing::visitWrittenPairs(const Channel& channel, Visit&& visit) noexcept
{
    visit(channel.workLeft);
    if (channel.stereo)
        visit(channel.workRight);
    if (channel.plan.faderInRun)
        return;
    visit(channel.faderLeft);
    if (!channel.faderMono)
        visit(channel.faderRight);
}

void ChannelProcessing::prefetchBlockBuffers(const Channel& channel, int numSamples) noexcept
{
    const auto ask = [numSamples](const Channel::BlockBuffer& buffer)
    {
        const auto* at = reinterpret_cast<const char*>(buffer.data());
        const auto* end =
            reinterpret_cast<const char*>(buffer.data() + juce::jmin((int) buffer.size(), numSamples));
        for (; at < end; at += 64)
            __builtin_prefetch(at, 1, 3);
    };
    // A channel whose last job met only silence may be left out of this block and write nothing.
    if (channel.resting.load(std::memory_order_relaxed) || channel.silentFrames > 0)
        return;
    visitWrittenPairs(channel, ask);
}

void ChannelProcessing::noteJobMemory(WorkerPool& pool, int lane, const Channel& channel,
                                      int numSamples) noexcept
{
    if (lane == 0)
        return;
    pool.noteTouched(lane, &channel, (int) sizeof(channel));
    if (channel.resting.load(std::memory_order_relaxed))
        return;
    for (const auto& slot : channel.inserts)
        if (const auto* insert = slot.load(std::memory_order_relaxed))
        {
            const auto bytes = insert->objectBytes();
            pool.noteTouched(lane, insert, (int) (bytes > 0 ? bytes : sizeof(InsertEffect) + insertOwnState));
            pool.noteTouched(lane, &insert->params[0], 64);
        }
    const auto note = [&](const Channel::BlockBuffer& buffer) {
        pool.noteTouched(lane, buffer.data(),
                         juce::jmin((int) buffer.size(), numSamples) * (int) sizeof(float));
    };
    if (channel.silentFrames > 0)
        return;
    visitWrittenPairs(channel, note);
}

namespace
{
/** The insert a slot runs this block: its effect unless bypassed. */
InsertEffect* runningInsert(const AudioEngine::Channel& channel, int slot) noexcept
{
    auto* effect = channel.inserts[(size_t) slot].load(std::memory_order_acquire);
    return effect != nullptr && !channel.insertBypassed[(size_t) slot].load(std::memory_order_relaxed)
               ? effect
               : nullptr;
}

/** Whether the effect is keyed on the channel's own signal alone, as `runInsertMono` tells it. */
bool keyedOnItself(const InsertEffect& effect) noexcept
{
    if (effect.numInnerSlots() > 0)
        return false;
    const int keyParam = effect.keySourceParamIndex();
    if (keyParam < 0)
        return true;
    if (effect.getParam(keyParam) >= 0.5f)
        return false;
    for (int i = 0, offered = offeredExtraKeySources(effect); i < offered; ++i)
        if (effect.extraKeySources[i].load(std::memory_order_relaxed) >= 0)
            return false;
    return true;
}
} // namespace

bool ChannelProcessing::insertsAsAtRest(const Channel& channel) noexcept
{
    for (int i = 0; i < Channel::numInserts; ++i)
    {
        const auto* effect = runningInsert(channel, i);
        // A key source set moves no parameter count, and the effect would follow the key though its
        // output stayed silent.
        if (effect != channel.previousInserts[i] ||
            (effect != nullptr &&
             (effect->paramChanges() != channel.restInsertStamps[i] || !keyedOnItself(*effect))))
            return false;
    }
    return true;
}

bool ChannelProcessing::insertsStillAtRest(const Channel& channel, const RestCheck& rest) noexcept
{
    // The job ran the very inserts found at rest (a slot changed meanwhile moved them on), and they
    // came out of it as they went in.
    for (int i = 0; i < Channel::numInserts; ++i)
    {
        auto* effect = rest.inserts[i];
        if (effect != channel.previousInserts[i] || effect != runningInsert(channel, i))
            return false;
        if (effect != nullptr && (!keyedOnItself(*effect) || !effect->atRestOnSilence()))
            return false;
    }
    return true;
}

void ChannelProcessing::restInserts(const Channel& channel) const noexcept
{
    if (!channel.restWithInserts)
        return;
    for (auto* effect : channel.previousInserts)
        if (effect != nullptr)
        {
            effect->runAtRest(engine.blockSamples);
            // Its kernel is not asked: the time its last run took is not what it costs now. Written only
            // as it comes to rest, so a resting block leaves the effect's memory as it is.
            if (effect->processingUs.load(std::memory_order_relaxed) != 0.0f)
                effect->processingUs.store(0.0f, std::memory_order_relaxed);
        }
}

bool ChannelProcessing::silentInput(Channel& channel, int& effectiveId, bool& settled, int& framesNeeded,
                                    const InputAhead* ahead, InsertEffect** restingInserts) const noexcept
{
    settled = true;
    // A group or a master hears its bus whole, as any channel hears its input. An instrument or a pad
    // channel makes its own sound; the monitored channel feeds the monitor's effect.
    const auto type = channel.getType();
    const bool master = type == ChannelType::master;
    const bool group = type == ChannelType::group || master;
    if ((!takesOwnInput(type) && !group) || !channel.ready.load(std::memory_order_acquire) ||
        channel.generatesSound.load(std::memory_order_relaxed) ||
        engine.monitorChannel.load(std::memory_order_relaxed) == &channel ||
        channel.appMono.load(std::memory_order_relaxed))
        return false;
    const int n = engine.blockSamples;
    if ((int) channel.workLeft.size() < n || (int) channel.workRight.size() < n ||
        (int) channel.postLeft.size() < n || (int) channel.postRight.size() < n ||
        (int) channel.faderLeft.size() < n || (int) channel.faderRight.size() < n)
        return false;

    // The same input as the last block (a new one fades from the old), nothing summed onto it. A group
    // or a master reads no input id, and its mute silences its output, not its bus.
    SignalPair in;
    if (group)
    {
        effectiveId = channel.lastInputId;
        in = busInput(channel);
    }
    else
    {
        const bool silenced =
            channel.removing.load(std::memory_order_relaxed) || channel.mute.load(std::memory_order_relaxed);
        effectiveId = silenced ? -2 : channel.inputId.load(std::memory_order_relaxed);
        if (effectiveId != channel.lastInputId || (effectiveId != -2 && anyExtraInput(channel)))
            return false;
        in = resolveInput(effectiveId, ahead);
    }
    // A live input is told by its first samples, which its job reads next anyway: the rest of the
    // record's settings need not be read for it.
    if (!exactlySilent(in.left, n) || (in.right != in.left && !exactlySilent(in.right, n)))
        return false;
    const bool hasInput = in.left != nullptr;
    const bool monoInput = hasInput && in.right == in.left;
    const bool stereoInput = hasInput && in.right != nullptr && in.right != in.left;
    settled = channel.noInput != hasInput && channel.hasSignal == hasInput &&
              channel.monoSource == monoInput && channel.stereo == stereoInput;

    // No insert but those keyed on the channel's own signal that pass silence on and stay as they are,
    // none fading in or out, and the filters at rest: nothing of the channel's own rings on.
    for (int i = 0; i < Channel::numInserts; ++i)
    {
        auto* effect = runningInsert(channel, i);
        if (effect != channel.previousInserts[i] ||
            (effect != nullptr && (!keyedOnItself(*effect) || !effect->atRestOnSilence())))
            return false;
        restingInserts[i] = effect;
    }
    // Sections as new hold nothing: only those that ran are looked at.
    for (int s = channel.highStatesClear ? 4 : 0; s < (channel.lowStatesClear ? 4 : 8); ++s)
    {
        const auto& section = channel.filterStates[s];
        if (std::abs(section.z1) >= inaudibleFilterState || std::abs(section.z2) >= inaudibleFilterState)
            return false;
    }

    // Whatever the gains do to silence, it stays silence; what follows is whether the job would leave
    // every state where it is.
    const bool inputDelayRuns = channel.inputDelay.load(std::memory_order_relaxed) > 0 && hasInput &&
                                (int) channel.inputDelayLeft.size() == Channel::inputDelayRingLength &&
                                (int) channel.inputDelayRight.size() == Channel::inputDelayRingLength;
    settled = settled && channel.inputDelayCleared == inputDelayRuns &&
              channel.inputGain == channel.inputGainTarget.load(std::memory_order_relaxed);
    for (const auto& sidechain : channel.sidechainFilters)
        settled = settled && !sidechain.isActive() &&
                  sidechain.envelope.load(std::memory_order_relaxed) == 0.0f &&
                  sidechain.cutoffHz.load(std::memory_order_relaxed) == 0.0f;
    const float highCut = channel.highPassHz.load(std::memory_order_relaxed);
    const float lowCut = channel.lowPassHz.load(std::memory_order_relaxed);
    const bool highOn = highCut > highPassOffBelowHz;
    const bool lowOn = lowCut < lowPassOffAboveHz;
    settled = settled && highOn == channel.highPassOn && lowOn == channel.lowPassOn &&
              (!highOn || highCut == channel.lastHighPassHz) && (!lowOn || lowCut == channel.lastLowPassHz);

    // Scene fade, fader and pan where they were heading, or where their ease no longer moves them.
    settled = settled && channel.fadeLevel == channel.fadeTarget.load(std::memory_order_relaxed);
    // A group or a master is muted only by its own mute, which its job reads as the fader's.
    const bool muted = group ? channel.mute.load(std::memory_order_relaxed)
                             : (engine.anySolo && !channel.solo.load(std::memory_order_relaxed) &&
                                !channel.soloSafe.load(std::memory_order_relaxed));
    float gainTarget = 0.0f;
    if (!muted && hasInput)
    {
        gainTarget = channel.faderGain.load(std::memory_order_relaxed);
        if (channel.polarity.load(std::memory_order_relaxed))
            gainTarget = -gainTarget;
    }
    settled = settled && channel.lastFaderGain == gainTarget && panAtRest(channel);

    // Sends idle where they are; a send that is heard, even of silence, takes the full path.
    for (int s = 0; s < Channel::numSends && settled; ++s)
    {
        if (channel.sendGainState[s] != 0.0f)
            settled = false;
        else if (!hasInput)
            settled = channel.sendTargetState[s] == 0;
        else
        {
            const int targetId = channel.sendTargets[(size_t) s].load(std::memory_order_relaxed);
            const bool heard = targetId >= 2 && !muted &&
                               !channel.sendMuted[(size_t) s].load(std::memory_order_relaxed) &&
                               channel.sendGains[(size_t) s].load(std::memory_order_relaxed) != 0.0f;
            settled = targetId == channel.sendTargetState[s] && !heard;
        }
    }

    // The main output where it was and into sums that zeros leave as they are; no extra outputs.
    const int outputId = channel.outputId.load(std::memory_order_relaxed);
    int index = 0;
    using Kind = IoRouting::DestinationKind;
    const auto kind = IoRouting::decodeDestination(outputId, index);
    // A master's job adds to its device outputs, which zeros leave as they are, wherever it goes.
    settled =
        settled && (master || (outputId == channel.lastOutputId &&
                               (kind == Kind::master || kind == Kind::group || kind == Kind::outputPair ||
                                kind == Kind::outputMono || kind == Kind::none)));
    for (auto& extra : channel.extraOutputIds)
        settled = settled && extra.load(std::memory_order_relaxed) < 1;

    // Its pairs hold the zeros of a block of this length; the delay rings need zeros all through.
    framesNeeded = n;
    if (inputDelayRuns)
        framesNeeded = juce::jmax(framesNeeded, Channel::inputDelayRingLength);
    if (channel.outputDelay.load(std::memory_order_relaxed) > 0)
        framesNeeded = juce::jmax(framesNeeded, Channel::outputDelayRingLength);
    return true;
}

bool ChannelProcessing::liveAhead(const Channel& channel, const InputAhead* ahead) const noexcept
{
    // A group or a master hears its bus, and a muted or leaving channel silence, whatever its id gives.
    if (ahead == nullptr || ahead->pair.left == nullptr)
        return false;
    if (const auto type = channel.getType(); type == ChannelType::group || type == ChannelType::master)
        return false;
    if (channel.removing.load(std::memory_order_relaxed) || channel.mute.load(std::memory_order_relaxed) ||
        channel.inputId.load(std::memory_order_relaxed) != ahead->id)
        return false;
    return !leadsWithZeros(ahead->pair.left, engine.blockSamples);
}

bool ChannelProcessing::stillAtRest(const Channel& channel, const InputAhead* ahead) const noexcept
{
    // The id as the job reads it; the count says it is the one the channel came to rest with.
    SignalPair in;
    if (const auto type = channel.getType(); type == ChannelType::group || type == ChannelType::master)
    {
        in = busInput(channel);
    }
    else
    {
        const bool silenced =
            channel.removing.load(std::memory_order_relaxed) || channel.mute.load(std::memory_order_relaxed);
        in = resolveInput(silenced ? -2 : channel.inputId.load(std::memory_order_relaxed), ahead);
    }
    const int n = engine.blockSamples;
    return shapeOf(in) == channel.restShape && exactlySilent(in.left, n) &&
           (in.right == in.left || exactlySilent(in.right, n));
}

bool ChannelProcessing::signalEnteredDuringJob(const Channel& channel, int effectiveId) noexcept
{
    if (channel.lastInputId != effectiveId)
        return true;
    // An extra input set while the job ran has moved the count past the one the job looked at; a group
    // or a master sums none.
    const auto type = channel.getType();
    return effectiveId != -2 && type != ChannelType::group && type != ChannelType::master &&
           (channel.hasExtraInputs ||
            channel.extraInputChanges.load(std::memory_order_relaxed) != channel.extraInputsSeen);
}

float ChannelProcessing::filterScCutoff(const Channel& channel, FilterSc& settings,
                                        float baseHz) const noexcept
{
    const int sourceId = settings.sourceId.load(std::memory_order_relaxed);
    const float amount = settings.amount.load(std::memory_order_relaxed);
    if (sourceId <= 0 || amount == 0.0f)
    {
        // Written only when it moves: a line stored to in every block goes back to memory each time the
        // many records of a desk push it out of the cache.
        if (settings.envelope.load(std::memory_order_relaxed) != 0.0f)
            settings.envelope.store(0.0f, std::memory_order_relaxed);
        if (settings.cutoffHz.load(std::memory_order_relaxed) != 0.0f)
            settings.cutoffHz.store(0.0f, std::memory_order_relaxed);
        return baseHz;
    }
    const int n = engine.blockSamples;
    const auto key = resolveKeySource(channel, sourceId);
    const float level = juce::jmax(blockPeak(key.left, n), blockPeak(key.right, n));
    const float keyDb = level > 1.0e-6f ? 20.0f * std::log10(level) : -120.0f;
    settings.keyDb.store(keyDb, std::memory_order_relaxed);

    const float g =
        juce::jlimit(0.0f, 1.0f, (keyDb - settings.thresholdDb.load(std::memory_order_relaxed)) / 12.0f);
    float envelope = settings.envelope.load(std::memory_order_relaxed);
    const float timeMs = g > envelope ? settings.attackMs.load(std::memory_order_relaxed)
                                      : settings.releaseMs.load(std::memory_order_relaxed);
    const double rate = EngineRate::orFallback(engine.sampleRate);
    envelope +=
        (g - envelope) * (float) (1.0 - std::exp(-(double) n / (rate * 0.001 * juce::jmax(timeMs, 0.5f))));
    settings.envelope.store(envelope, std::memory_order_relaxed);

    const float cutoff =
        juce::jlimit(20.0f, 20000.0f,
                     juce::jmax(baseHz, 20.0f) *
                         std::pow(2.0f, amount * settings.range.load(std::memory_order_relaxed) * envelope));
    settings.cutoffHz.store(cutoff, std::memory_order_relaxed);
    return cutoff;
}

void ChannelProcessing::processInputAndInserts(Channel& channel, const float* left, const float* right, int n,
                                               LaneScratch& lane) noexcept
{
    channel.inputToCopy = {};
    if ((int) channel.workLeft.size() < n || (int) channel.workRight.size() < n)
        left = nullptr; // buffers not sized for this block yet: the channel stays silent
    channel.noInput = left == nullptr;
    if (left == nullptr)
        right = nullptr;

    InsertEffect* active[Channel::numInserts];
    bool anyActive = false, anyChanged = false;
    for (int i = 0; i < Channel::numInserts; ++i)
    {
        auto* effect = channel.inserts[(size_t) i].load(std::memory_order_acquire);
        active[i] = effect != nullptr && !channel.insertBypassed[(size_t) i].load(std::memory_order_relaxed)
                        ? effect
                        : nullptr;
        anyActive = anyActive || active[i] != nullptr;
        anyChanged = anyChanged || active[i] != channel.previousInserts[i];
    }
    channel.insertsActive = anyActive || anyChanged;

    // Latency compensation at the input.
    const int inputDelay = channel.inputDelay.load(std::memory_order_relaxed);
    constexpr int ringLength = Channel::inputDelayRingLength;
    if (inputDelay > 0 && left != nullptr && (int) channel.inputDelayLeft.size() == ringLength &&
        (int) channel.inputDelayRight.size() == ringLength)
    {
        if (!channel.inputDelayCleared)
        {
            std::fill(channel.inputDelayLeft.begin(), channel.inputDelayLeft.end(), 0.0f);
            std::fill(channel.inputDelayRight.begin(), channel.inputDelayRight.end(), 0.0f);
            channel.inputDelayCleared = true;
        }
        const int d = juce::jmin(inputDelay, ringLength - 1);
        const bool separateRight = right != nullptr && right != left;
        float* outLeft = lane.delayed.getWritePointer(0);
        float* outRight = lane.delayed.getWritePointer(1);
        int w = channel.inputDelayWrite;
        for (int i = 0; i < n; ++i)
        {
            const int r = (w - d) & (ringLength - 1);
            channel.inputDelayLeft[(size_t) w] = left[i];
            outLeft[i] = channel.inputDelayLeft[(size_t) r];
            if (separateRight)
            {
                channel.inputDelayRight[(size_t) w] = right[i];
                outRight[i] = channel.inputDelayRight[(size_t) r];
            }
            w = (w + 1) & (ringLength - 1);
        }
        channel.inputDelayWrite = w;
        right = separateRight ? outRight : (right != nullptr ? outLeft : nullptr);
        left = outLeft;
    }
    else
    {
        channel.inputDelayCleared = false;
    }

    const float gainTarget = channel.inputGainTarget.load(std::memory_order_relaxed);
    float peakLeft = 0.0f, peakRight = 0.0f;
    // Without inserts the input's peaks are taken where its samples are next read: by the gain stage,
    // or by the copy into the work pair, which the fader pass may make on its way.
    bool peaksLater = left != nullptr && !channel.insertsActive;
    if (left != nullptr && channel.insertsActive)
    {
        // The inserts run on the work pair, so the input goes there now, measured on the way; the
        // gain stage and the chain then find it in place.
        float* workLeft = channel.workLeft.data();
        peakLeft = copyWithPeak(workLeft, left, n);
        if (right == left)
            peakRight = peakLeft;
        else if (right != nullptr)
            peakRight = copyWithPeak(channel.workRight.data(), right, n);
        right = right == left ? workLeft : (right != nullptr ? channel.workRight.data() : nullptr);
        left = workLeft;
        raiseTo(channel.inPeakLeft, peakLeft * gainTarget);
        raiseTo(channel.inPeakRight, peakRight * gainTarget);
    }

    // Input gain and the two input filters.
    const float highCut = filterScCutoff(channel, channel.sidechainFilters[0],
                                         channel.highPassHz.load(std::memory_order_relaxed));
    const float lowCut = filterScCutoff(channel, channel.sidechainFilters[1],
                                        channel.lowPassHz.load(std::memory_order_relaxed));
    const bool highOn = highCut > highPassOffBelowHz;
    const bool lowOn = lowCut < lowPassOffAboveHz;
    // A filter that stays off starts as new when it comes on; its sections are cleared once.
    if (!channel.highPassOn && !highOn && !channel.highStatesClear)
    {
        for (int s = 0; s < 4; ++s)
            channel.filterStates[s] = Biquad{};
        channel.highStatesClear = true;
    }
    if (!channel.lowPassOn && !lowOn && !channel.lowStatesClear)
    {
        for (int s = 4; s < 8; ++s)
            channel.filterStates[s] = Biquad{};
        channel.lowStatesClear = true;
    }
    const bool highChanged = highOn != channel.highPassOn;
    const bool lowChanged = lowOn != channel.lowPassOn;

    if (left != nullptr &&
        (lowOn || highOn || gainTarget != 1.0f || channel.inputGain != 1.0f || highChanged || lowChanged))
    {
        if (peaksLater)
        {
            peakLeft = blockPeak(left, n);
            peakRight = right == left ? peakLeft : blockPeak(right, n);
            raiseTo(channel.inPeakLeft, peakLeft * gainTarget);
            raiseTo(channel.inPeakRight, peakRight * gainTarget);
            peaksLater = false;
        }
        const bool mono = right == left;
        const bool hasRight = right != nullptr && !mono;
        float* workLeft = channel.workLeft.data();
        float* workRight = channel.workRight.data();
        copyOrClear(workLeft, left, n);
        if (hasRight)
            copyOrClear(workRight, right, n);

        const float g0 = channel.inputGain;
        const float step = (gainTarget - g0) / (float) n;
        if (step == 0.0f)
        {
            juce::FloatVectorOperations::multiply(workLeft, g0, n);
            if (hasRight)
                juce::FloatVectorOperations::multiply(workRight, g0, n);
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const float g = g0 + (float) i * step;
                workLeft[i] *= g;
                if (hasRight)
                    workRight[i] *= g;
            }
        }

        auto runFilter = [&](bool high, float cutoff, float* l, float* r)
        {
            Biquad* states = channel.filterStates + (high ? 0 : 4);
            (high ? channel.highStatesClear : channel.lowStatesClear) = false;
            runInputFilter(states, high, cutoff, l, n);
            if (r != nullptr)
                runInputFilter(states + 2, high, cutoff, r, n);
        };
        float* rightOrNull = hasRight ? workRight : nullptr;
        if (highOn || lowOn || highChanged || lowChanged)
        {
            // One bad sample would stay in the recursive filter state for good, and with it the channel
            // and every bus it reaches; without it the filters lose one sample and nothing else.
            silenceNonFinite(workLeft, n);
            silenceNonFinite(rightOrNull, n);
        }
        if (highOn && channel.highPassOn)
            runFilter(true, highCut, workLeft, rightOrNull);
        if (lowOn && channel.lowPassOn)
            runFilter(false, lowCut, workLeft, rightOrNull);
        if (highChanged || lowChanged)
        {
            float* oldLeft = lane.filterFade.getWritePointer(0);
            float* oldRight = lane.filterFade.getWritePointer(1);
            juce::FloatVectorOperations::copy(oldLeft, workLeft, n);
            if (hasRight)
                juce::FloatVectorOperations::copy(oldRight, workRight, n);
            float* oldRightOrNull = hasRight ? oldRight : nullptr;
            if (highChanged)
            {
                if (highOn)
                    runFilter(true, highCut, workLeft, rightOrNull);
                else
                    runFilter(true, channel.lastHighPassHz, oldLeft, oldRightOrNull);
            }
            if (lowChanged)
            {
                if (lowOn)
                    runFilter(false, lowCut, workLeft, rightOrNull);
                else
                    runFilter(false, channel.lastLowPassHz, oldLeft, oldRightOrNull);
            }
            crossfade(workLeft, oldLeft, workLeft, n, changeFadeSamples);
            if (hasRight)
                crossfade(workRight, oldRight, workRight, n, changeFadeSamples);
        }
        channel.inputGain = gainTarget;
        left = workLeft;
        right = hasRight ? workRight : (mono ? workLeft : nullptr);
        peakLeft = blockPeak(left, n);
        peakRight = right == left ? peakLeft : blockPeak(right, n);
    }
    storeIfChanged(channel.highPassOn, highOn);
    storeIfChanged(channel.lowPassOn, lowOn);
    if (highOn)
        channel.lastHighPassHz = highCut;
    if (lowOn)
        channel.lastLowPassHz = lowCut;

    // The insert chain, with crossfades wherever a slot changed since the last block.
    if (left != nullptr && channel.insertsActive)
    {
        float* workLeft = channel.workLeft.data();
        float* workRight = channel.workRight.data();
        // A mono channel runs its inserts on one channel for as long as they can; the right is written
        // only when an insert needs both or the chain ends.
        bool rightFollowsLeft = right == left;
        if (!rightFollowsLeft)
            copyOrClear(workRight, right, n);
        copyOrClear(workLeft, left, n);
        // One clock read after each insert: an insert's time runs from the read before it. A clock read
        // costs as much as a small insert, so the inserts are timed in one block of a few, and in the
        // block they change so a new insert shows its time at once.
        std::int64_t mark = anyChanged || timedThisBlock(channel) ? CycleClock::now() : untimed;
        auto writeRight = [&]
        {
            if (rightFollowsLeft)
                juce::FloatVectorOperations::copy(workRight, workLeft, n);
            rightFollowsLeft = false;
        };

        float* aLeft = lane.insertA.getWritePointer(0);
        float* aRight = lane.insertA.getWritePointer(1);
        float* bLeft = lane.insertB.getWritePointer(0);
        float* bRight = lane.insertB.getWritePointer(1);
        for (int i = 0; i < Channel::numInserts; ++i)
        {
            auto* current = active[i];
            auto* previous = channel.previousInserts[i];
            if (current == nullptr && previous == nullptr)
                continue;
            if (current == previous && rightFollowsLeft && runInsertMono(*current, workLeft, peakLeft, mark))
                continue;
            writeRight();
            if (current == previous)
            {
                runInsert(channel, *current, workLeft, workRight, lane, mark);
            }
            else if (previous == nullptr)
            {
                current->reset();
                juce::FloatVectorOperations::copy(aLeft, workLeft, n);
                juce::FloatVectorOperations::copy(aRight, workRight, n);
                runInsert(channel, *current, aLeft, aRight, lane, mark);
                crossfade(workLeft, workLeft, aLeft, n, changeFadeSamples);
                crossfade(workRight, workRight, aRight, n, changeFadeSamples);
            }
            else if (current == nullptr)
            {
                juce::FloatVectorOperations::copy(aLeft, workLeft, n);
                juce::FloatVectorOperations::copy(aRight, workRight, n);
                runInsert(channel, *previous, aLeft, aRight, lane, mark);
                crossfade(workLeft, aLeft, workLeft, n, changeFadeSamples);
                crossfade(workRight, aRight, workRight, n, changeFadeSamples);
            }
            else
            {
                juce::FloatVectorOperations::copy(aLeft, workLeft, n);
                juce::FloatVectorOperations::copy(aRight, workRight, n);
                juce::FloatVectorOperations::copy(bLeft, workLeft, n);
                juce::FloatVectorOperations::copy(bRight, workRight, n);
                runInsert(channel, *previous, aLeft, aRight, lane, mark);
                runInsert(channel, *current, bLeft, bRight, lane, mark);
                crossfade(workLeft, aLeft, bLeft, n, changeFadeSamples);
                crossfade(workRight, aRight, bRight, n, changeFadeSamples);
            }
        }
        takeChainEndPeaks(rightFollowsLeft, workLeft, workRight, n, peakLeft, peakRight);
        left = workLeft;
        right = rightFollowsLeft ? workLeft : workRight;
    }
    if (anyChanged)
        for (int i = 0; i < Channel::numInserts; ++i)
            channel.previousInserts[i] = active[i];

    if (!peaksLater)
    {
        raiseTo(channel.postPeakLeft, peakLeft);
        raiseTo(channel.postPeakRight, peakRight);
    }

    const bool holdsBlock = (int) channel.postLeft.size() >= n && (int) channel.postRight.size() >= n &&
                            (int) channel.workLeft.size() >= n && (int) channel.workRight.size() >= n;
    if (!holdsBlock)
    {
        channel.hasSignal = channel.stereo = channel.monoSource = false;
        if (peaksLater)
            takeInputPeaks(channel, blockPeak(left, n), right == left ? -1.0f : blockPeak(right, n));
        return;
    }
    channel.hasSignal = left != nullptr;
    channel.stereo = right != nullptr && right != left;
    channel.monoSource = left != nullptr && right == left;
    // The post pair is the work pair until a scene fade scales that in place: no copy of every block.
    // A signal with a left only gets its left on both sides of the post pair, as a copy.
    const bool mute = channel.mute.load(std::memory_order_relaxed);
    channel.postInWork = left != nullptr && !mute && (right != nullptr || channel.monoSource);
    if (peaksLater)
    {
        // Nothing ran on the input: it still is where its source left it, until the block ends.
        channel.inputToCopy = {left, channel.stereo ? right : (channel.monoSource ? left : nullptr)};
        if (channel.postInWork)
            return;
        copyInputIntoWork(channel);
    }
    else
    {
        if (left != nullptr)
            copyOrClear(channel.workLeft.data(), left, n);
        if (channel.stereo)
            copyOrClear(channel.workRight.data(), right, n);
    }
    if (channel.postInWork)
        return;
    if (left != nullptr && !mute)
    {
        juce::FloatVectorOperations::copy(channel.postLeft.data(), left, n);
        juce::FloatVectorOperations::copy(channel.postRight.data(), right != nullptr ? right : left, n);
        channel.postClearFrames = 0;
    }
    else if (channel.postClearFrames < n)
    {
        juce::FloatVectorOperations::clear(channel.postLeft.data(), n);
        juce::FloatVectorOperations::clear(channel.postRight.data(), n);
        channel.postClearFrames = n;
    }
}

bool ChannelProcessing::timedThisBlock(const Channel& channel) const noexcept
{
    if (timesOneChannel && channel.getType() != ChannelType::master)
        return &channel == timedChannel;
    // Each channel in its own phase, so the clock reads spread over the period's blocks.
    const auto phase = (juce::uint64) engine.processedBlocks.load(std::memory_order_relaxed) +
                       (juce::uint64) channel.number.load(std::memory_order_relaxed);
    return phase % (juce::uint64) timingPeriod == 0;
}

void ChannelProcessing::takeInputPeaks(Channel& channel, float left, float right) noexcept
{
    // Nothing ran on the input: it is also the signal after the inserts, and its gain was unity.
    right = right < 0.0f ? left : right;
    raiseTo(channel.inPeakLeft, left);
    raiseTo(channel.inPeakRight, right);
    raiseTo(channel.postPeakLeft, left);
    raiseTo(channel.postPeakRight, right);
}

void ChannelProcessing::copyInputIntoWork(Channel& channel) noexcept
{
    const auto in = channel.inputToCopy;
    if (in.left == nullptr)
        return;
    channel.inputToCopy = {};
    const int n = engine.blockSamples;
    const float peakLeft = copyWithPeak(channel.workLeft.data(), in.left, n);
    float peakRight = 0.0f;
    if (in.right == in.left)
        peakRight = -1.0f;
    else if (in.right != nullptr)
        peakRight = copyWithPeak(channel.workRight.data(), in.right, n);
    takeInputPeaks(channel, peakLeft, peakRight);
}

void ChannelProcessing::markInsertTime(InsertEffect& effect, std::int64_t& mark) noexcept
{
    if (mark == untimed)
        return;
    const std::int64_t now = CycleClock::now();
    effect.processingUs.store((float) CycleClock::toMicroseconds(now - mark), std::memory_order_relaxed);
    mark = now;
}

void ChannelProcessing::silenceBrokenMonoRun(InsertEffect& effect, float* data, float& peak) noexcept
{
    juce::FloatVectorOperations::clear(data, engine.blockSamples);
    peak = 0.0f;
    effect.reset();
    engine.nanResets.fetch_add(1, std::memory_order_relaxed);
}

inline void ChannelProcessing::runMonoKernel(InsertEffect& effect, float* data, float& peak,
                                             std::int64_t& mark) noexcept
{
    bool finite = true;
    peak = effect.runMono(data, engine.blockSamples, peak, finite);
    markInsertTime(effect, mark);
    if (!finite) [[unlikely]]
        silenceBrokenMonoRun(effect, data, peak);
}

inline bool ChannelProcessing::runInsertMono(InsertEffect& effect, float* data, float& peak,
                                             std::int64_t& mark) noexcept
{
    if (!effect.runsMonoOnItself())
        return false;
    runMonoKernel(effect, data, peak, mark);
    return true;
}

void ChannelProcessing::runInsert(Channel& channel, InsertEffect& effect, float* left, float* right,
                                  LaneScratch& lane, std::int64_t& mark) noexcept
{
    const int n = engine.blockSamples;
    const float* keyLeft = nullptr;
    const float* keyRight = nullptr;

    auto sanitiseInto = [&](float* outLeft, float* outRight)
    {
        // A key with a non-finite sample is copied with those samples replaced by 0.
        if (allFinite(keyLeft, n) && allFinite(keyRight, n))
            return;
        std::copy_n(keyLeft, n, outLeft);
        std::copy_n(keyRight, n, outRight);
        silenceNonFinite(outLeft, n);
        silenceNonFinite(outRight, n);
        keyLeft = outLeft;
        keyRight = outRight;
    };

    const int keyParam = effect.keySourceParamIndex();
    if (keyParam >= 0)
    {
        // Only the sources the effect offers are heard: the user sees and clears those alone.
        const int offered = offeredExtraKeySources(effect);
        bool anyExtra = false;
        for (int i = 0; i < offered; ++i)
            anyExtra = anyExtra || effect.extraKeySources[i].load(std::memory_order_relaxed) >= 0;
        const int mainKey = (int) std::lround(effect.getParam(keyParam));
        float* sumLeft = lane.key.getWritePointer(0);
        float* sumRight = lane.key.getWritePointer(1);
        if (anyExtra)
        {
            juce::FloatVectorOperations::clear(sumLeft, n);
            juce::FloatVectorOperations::clear(sumRight, n);
            auto addKey = [&](int id)
            {
                if (id > 0)
                {
                    const auto key = resolveKeySource(channel, id);
                    if (key.left != nullptr)
                        juce::FloatVectorOperations::add(sumLeft, key.left, n);
                    if (key.right != nullptr)
                        juce::FloatVectorOperations::add(sumRight, key.right, n);
                }
                else
                {
                    juce::FloatVectorOperations::add(sumLeft, left, n);
                    juce::FloatVectorOperations::add(sumRight, right, n);
                }
            };
            addKey(mainKey);
            for (int i = 0; i < offered; ++i)
            {
                const int id = effect.extraKeySources[i].load(std::memory_order_relaxed);
                if (id >= 0)
                    addKey(id);
            }
            keyLeft = sumLeft;
            keyRight = sumRight;
        }
        else if (mainKey > 0)
        {
            const auto key = resolveKeySource(channel, mainKey);
            if (key.left != nullptr && key.right != nullptr)
            {
                keyLeft = key.left;
                keyRight = key.right;
            }
            else if (effect.typeId() == Compressor::identity.typeId ||
                     effect.typeId() == Ducking::identity.typeId)
            {
                // A missing key channel means silence to duck on, not the effect's own input.
                keyLeft = routing.silence().left;
                keyRight = routing.silence().right;
            }
        }
        if (keyLeft != nullptr)
            sanitiseInto(sumLeft, sumRight);
    }

    const int innerSlots = effect.numInnerSlots();
    for (int s = 0; s < innerSlots; ++s)
    {
        int extras[InsertEffect::numExtraKeySources];
        int extraCount = 0;
        for (int j = 0; j < InsertEffect::numExtraKeySources; ++j)
        {
            const int id = effect.innerExtraKeySource(s, j);
            if (id > 1)
                extras[extraCount++] = id;
        }
        const int innerKey = effect.innerKeySource(s);
        if (extraCount == 0 || s > 7)
        {
            SignalPair key;
            if (innerKey >= 2)
                key = resolveKeySource(channel, innerKey);
            if (!allFinite(key.left, n) || !allFinite(key.right, n))
                key = {};
            effect.setInnerKeyInput(s, key.left, key.right);
            continue;
        }
        float* sumLeft = lane.innerKeys.getWritePointer(2 * s);
        float* sumRight = lane.innerKeys.getWritePointer(2 * s + 1);
        juce::FloatVectorOperations::clear(sumLeft, n);
        juce::FloatVectorOperations::clear(sumRight, n);
        auto addKey = [&](int id)
        {
            const auto key = resolveKeySource(channel, id);
            if (key.left != nullptr)
                juce::FloatVectorOperations::add(sumLeft, key.left, n);
            if (key.right != nullptr)
                juce::FloatVectorOperations::add(sumRight, key.right, n);
        };
        if (innerKey > 1)
            addKey(innerKey);
        for (int j = 0; j < extraCount; ++j)
            addKey(extras[j]);
        if (!allFinite(sumLeft, n) || !allFinite(sumRight, n))
        {
            juce::FloatVectorOperations::clear(sumLeft, n);
            juce::FloatVectorOperations::clear(sumRight, n);
        }
        effect.setInnerKeyInput(s, sumLeft, sumRight);
    }

    effect.run(left, right, keyLeft, keyRight, n);
    markInsertTime(effect, mark);

    if (!allFinite(left, n) || !allFinite(right, n))
    {
        juce::FloatVectorOperations::clear(left, n);
        juce::FloatVectorOperations::clear(right, n);
        effect.reset();
        engine.nanResets.fetch_add(1, std::memory_order_relaxed);
    }
}

bool ChannelProcessing::leanPlanHolds(const Channel& channel) const noexcept
{
    const auto& lean = channel.lean;
    // The count first: a change made after this read moves it past the plan's. A scene fade's target
    // is looked at on its own, as its writers need not move the count. The block size needs no look of
    // its own: a block of another size than the last moves the rest count.
    return lean.valid && engine.runsLeanJobs() &&
           channel.recordChanges.load(std::memory_order_acquire) == lean.changes &&
           lean.epoch == engine.restEpoch && channel.fadeTarget.load(std::memory_order_relaxed) == 1.0f;
}

void ChannelProcessing::leanInputAndInserts(Channel& channel, SignalPair in, LaneScratch& lane,
                                            bool faderInJob) noexcept
{
    leanInputAndInserts(channel, in, lane, faderInJob, timedThisBlock(channel));
}

inline void ChannelProcessing::leanInputAndInserts(Channel& channel, SignalPair in, LaneScratch& lane,
                                                   bool faderInJob, bool timed) noexcept
{
    const auto& lean = channel.lean;
    const int n = engine.blockSamples;
    const float* left = in.left;
    const float* right = in.right;
    channel.inputToCopy = {};
    storeIfChanged(channel.insertsActive, lean.insertCount > 0);
    channel.hasSignal = true;
    channel.postInWork = true;
    if (lean.insertCount == 0)
    {
        // Nothing runs on the input: a fader pass in the job copies it on its way; one left to the sum
        // takes the copy and its peaks now.
        channel.stereo = right != left;
        channel.monoSource = right == left;
        channel.inputToCopy = {left, channel.stereo ? right : left};
        if (!faderInJob)
            copyInputIntoWork(channel);
        return;
    }
    float* workLeft = channel.workLeft.data();
    float* workRight = channel.workRight.data();
    bool rightFollowsLeft = right == left;
    float peakLeft = copyWithPeak(workLeft, left, n);
    float peakRight = rightFollowsLeft ? peakLeft : copyWithPeak(workRight, right, n);
    raiseTo(channel.inPeakLeft, peakLeft);
    raiseTo(channel.inPeakRight, peakRight);

    std::int64_t mark = timed ? CycleClock::now() : untimed;
    for (int k = 0; k < lean.insertCount; ++k)
    {
        auto& effect = *lean.inserts[k];
        if (rightFollowsLeft && runInsertMono(effect, workLeft, peakLeft, mark))
            continue;
        if (rightFollowsLeft)
            juce::FloatVectorOperations::copy(workRight, workLeft, n);
        rightFollowsLeft = false;
        runInsert(channel, effect, workLeft, workRight, lane, mark);
    }
    takeChainEndPeaks(rightFollowsLeft, workLeft, workRight, n, peakLeft, peakRight);
    raiseTo(channel.postPeakLeft, peakLeft);
    raiseTo(channel.postPeakRight, peakRight);
    channel.stereo = !rightFollowsLeft;
    channel.monoSource = rightFollowsLeft;
}

bool ChannelProcessing::renderLeanJob(Channel& channel, LaneScratch& lane, bool summedInRuns,
                                      const InputAhead* ahead) noexcept
{
    const auto& lean = channel.lean;
    const int n = engine.blockSamples;
    // The fade count before the plan's look at the target, as on the full path: a fade asked for between
    // the two reads is then acknowledged only by the block that ramps to it, not by this one, which would
    // tell a waiting mute that the channel fell silent while it still plays at full level.
    const bool auxChannel = lean.type == ChannelType::aux;
    const auto fadeSerial = channel.fadeRequested.load(std::memory_order_acquire);
    if (!leanPlanHolds(channel))
        return false;
    const SignalPair in = resolveInput(lean.inputId, ahead);
    // An input that starts with silence may be coming to rest, which the full path tells.
    if (in.left == nullptr || in.right == nullptr || leadsWithZeros(in.left, n))
        return false;
    // Timed as the full path's input and inserts are (timeJob), the block's verdict asked once for both.
    const bool timed = timedThisBlock(channel);
    const bool costed = timed || channel.lastCostUs.load(std::memory_order_relaxed) == 0.0f;
    const std::int64_t start = costed ? CycleClock::now() : 0;
    leanInputAndInserts(channel, in, lane, auxChannel, timed);
    if (costed)
        keepJobCost(channel, start);
    if (auxChannel)
        leanAuxOutput(channel, fadeSerial);
    else
        leanOutput(channel, summedInRuns, fadeSerial);
    return true;
}

void ChannelProcessing::makeLeanPlan(Channel& channel, juce::uint32 changes) const noexcept
{
    auto& lean = channel.lean;
    lean.valid = false;
    const int n = engine.blockSamples;
    const auto type = channel.getType();
    // A master hears its bus, which its full path reads as it is, and is muted by its own mute alone.
    const bool master = type == ChannelType::master;
    if ((!takesOwnInput(type) && !master) || channel.resting.load(std::memory_order_relaxed) ||
        channel.silentFrames != 0 || !channel.ready.load(std::memory_order_relaxed) ||
        channel.removing.load(std::memory_order_relaxed) || channel.mute.load(std::memory_order_relaxed) ||
        channel.generatesSound.load(std::memory_order_relaxed) ||
        channel.appMono.load(std::memory_order_relaxed) ||
        engine.monitorChannel.load(std::memory_order_relaxed) == &channel)
        return;
    // A channel of its own input, live and read by the same id as in this block, nothing summed onto it.
    if (!master && (!channel.plan.rendered || channel.hasExtraInputs ||
                    channel.extraInputChanges.load(std::memory_order_relaxed) != channel.extraInputsSeen))
        return;
    const int inputId = channel.inputId.load(std::memory_order_relaxed);
    if ((!master && channel.lastInputId != inputId) || !channel.hasSignal || channel.noInput ||
        !channel.postInWork)
        return;
    if ((int) channel.workLeft.size() < n || (int) channel.workRight.size() < n ||
        (int) channel.postLeft.size() < n || (int) channel.postRight.size() < n ||
        (int) channel.faderLeft.size() < n || (int) channel.faderRight.size() < n)
        return;
    // No input delay, gain or filter, and nothing of them left to settle.
    if (channel.inputDelay.load(std::memory_order_relaxed) != 0 || channel.inputDelayCleared ||
        channel.inputGainTarget.load(std::memory_order_relaxed) != 1.0f || channel.inputGain != 1.0f)
        return;
    for (const auto& sidechain : channel.sidechainFilters)
        if (sidechain.isActive() || sidechain.envelope.load(std::memory_order_relaxed) != 0.0f ||
            sidechain.cutoffHz.load(std::memory_order_relaxed) != 0.0f)
            return;
    if (channel.highPassHz.load(std::memory_order_relaxed) > highPassOffBelowHz ||
        channel.lowPassHz.load(std::memory_order_relaxed) < lowPassOffAboveHz || channel.highPassOn ||
        channel.lowPassOn || !channel.highStatesClear || !channel.lowStatesClear)
        return;
    // The inserts this job ran are the slots' still, none fading in or out.
    int count = 0;
    for (int i = 0; i < Channel::numInserts; ++i)
    {
        auto* effect = runningInsert(channel, i);
        if (effect != channel.previousInserts[i])
            return;
        if (effect != nullptr)
            lean.inserts[count++] = effect;
    }
    // No scene fade, and the fader at its target.
    if (channel.fadeLevel != 1.0f || channel.fadeTarget.load(std::memory_order_relaxed) != 1.0f)
        return;
    const bool muted = !master && engine.anySolo && !channel.solo.load(std::memory_order_relaxed) &&
                       !channel.soloSafe.load(std::memory_order_relaxed);
    float gainTarget = 0.0f;
    if (!muted)
    {
        gainTarget = channel.faderGain.load(std::memory_order_relaxed);
        if (channel.polarity.load(std::memory_order_relaxed))
            gainTarget = -gainTarget;
    }
    if (channel.lastFaderGain != gainTarget)
        return;
    // The pan state at the very targets the next block takes (those with inserts when any runs).
    const auto& matrix = count > 0 ? channel.panMatrixB : channel.panMatrixA;
    float target[4];
    for (int k = 0; k < 4; ++k)
        target[k] = matrix[(size_t) k].load(std::memory_order_relaxed);
    if (!channel.panStateValid || std::memcmp(target, channel.panState, sizeof(target)) != 0)
        return;
    // No send, none as much as fading out, and no extra output or output delay; the main output as it was.
    for (int s = 0; s < Channel::numSends; ++s)
    {
        std::uint32_t gainBits;
        std::memcpy(&gainBits, &channel.sendGainState[s], sizeof(gainBits));
        if (channel.sendTargets[(size_t) s].load(std::memory_order_relaxed) != 0 ||
            channel.sendTargetState[s] != 0 || gainBits != 0)
            return;
    }
    for (const auto& extra : channel.extraOutputIds)
        if (extra.load(std::memory_order_relaxed) >= 1)
            return;
    // A master's pair goes to its device output alone and runs through no output delay.
    int outputId = channel.outputId.load(std::memory_order_relaxed);
    if (master)
        outputId = masterDeviceOutput(outputId);
    else if (channel.outputDelay.load(std::memory_order_relaxed) != 0 || channel.lastOutputId != outputId)
        return;

    const float* p = channel.panState;
    lean.panAlike = (p[2] == p[0] && p[3] == p[1]) || (p[2] == p[1] && p[3] == p[0]);
    for (int k = 0; k < 4; ++k)
        lean.faderGains[k] = p[k] * channel.lastFaderGain;
    lean.insertCount = count;
    lean.type = type;
    lean.monoMaster = master && channel.monoMaster.load(std::memory_order_relaxed);
    lean.inputId = inputId;
    lean.outputId = outputId;
    lean.number = channel.number.load(std::memory_order_relaxed);
    lean.changes = changes;
    lean.epoch = engine.restEpoch;
    lean.valid = true;
}
