// The serial part of a channel: scene fade, fader, polarity, pan, sends, output delay and the sums into
// buses, groups, masters and device outputs. Every shared sum of a block is made here, one channel after
// the other in processing order, so the result does not depend on which thread computed a channel.

#include "engine/AudioEngine.h"

#include "effects/framework/EffectLevels.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "platform/CpuFeatures.h"
#include "platform/CycleClock.h"

#include <cmath>
#include <emmintrin.h>
#include <immintrin.h>

namespace
{
// Matrix coefficients closer than this to their targets are copied onto them, which ends the ease.
// The one-pole approach alone would keep the per-sample path running for many more blocks.
constexpr float panMoveThreshold = 0.00001f;
constexpr double sceneFadeSeconds = 0.006;
constexpr double panEaseSeconds = 0.025;

/** Hardware output pair named by a send id, 0 when the id names none. */
int sendOutputPair(int sendId) noexcept
{
    int pair = 0;
    return IoRouting::decodeSend(sendId, pair) == IoRouting::SendKind::outputPair ? pair : 0;
}

/** Whether a channel of this type may feed this destination through an extra output. */
bool extraOutputAllowed(ChannelType type, IoRouting::DestinationKind kind, int index) noexcept
{
    using Kind = IoRouting::DestinationKind;
    // A master may feed no master, group or bus; a group may feed a master but no group or bus;
    // the remaining types may feed all three. A bus also needs an index from 1 to numUserBuses.
    const bool isMaster = type == ChannelType::master;
    const bool isGroup = type == ChannelType::group;
    switch (kind)
    {
        case Kind::master:
            return !isMaster;
        case Kind::group:
            return !isMaster && !isGroup;
        case Kind::outputMono:
        case Kind::outputPair:
        case Kind::jamSend:
        case Kind::outputRouter:
            return true;
        case Kind::bus:
            return !isMaster && !isGroup && index >= 1 && index <= IoRouting::numUserBuses;
        case Kind::none:
        default:
            return false;
    }
}

// The wide forms of the 64-bit bus sums: four samples per register with the very per-sample operations
// of the two-wide forms (a float product widened, then a double add; no fused multiply-add), so a sum
// keeps its bits on either form. Only intrinsics inside: an inline library function compiled here for
// AVX2 could be chosen by the linker for every caller.
__attribute__((target("avx2"))) void addScaledToDoubleWide(double* destination, const float* source, int n,
                                                           double gain) noexcept
{
    const __m256d gains = _mm256_set1_pd(gain);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(source + i));
        _mm256_storeu_pd(destination + i,
                         _mm256_add_pd(_mm256_loadu_pd(destination + i), _mm256_mul_pd(x, gains)));
    }
    // Takes the up to three samples the wide loop leaves: with n = 10 that loop covers 0 to 7 and
    // this one 8 and 9.
    for (; i < n; ++i)
        destination[i] += (double) source[i] * gain;
}

__attribute__((target("avx2"))) void addRampToDoubleWide(double* destination, const float* source, int n,
                                                         float startGain, float step) noexcept
{
    const __m128 start = _mm_set1_ps(startGain), steps = _mm_set1_ps(step), four = _mm_set1_ps(4.0f);
    __m128 index = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        // The product is rounded to float here and widened for the add, as in the scalar tail
        // below. A product made in double would have other low bits, and the result would then
        // depend on the processor and on a sample's place in the block.
        const __m128 y = _mm_mul_ps(_mm_loadu_ps(source + i), _mm_add_ps(start, _mm_mul_ps(index, steps)));
        _mm256_storeu_pd(destination + i,
                         _mm256_add_pd(_mm256_loadu_pd(destination + i), _mm256_cvtps_pd(y)));
        index = _mm_add_ps(index, four); // exact: block lengths are far below 2^24
    }
    for (; i < n; ++i)
        destination[i] += (double) (source[i] * (startGain + (float) i * step));
}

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

/** Adds a 64-bit sum into a float bus, rounding each sample once. */
void addDoubleToFloat(float* destination, const double* source, int n) noexcept
{
    // Both forms add in double and round to float at the store, so the choice changes the speed
    // and not the samples.
    if (CpuFeatures::wideKernels())
    {
        addDoubleToFloatWide(destination, source, n);
        return;
    }
    for (int i = 0; i < n; ++i)
        destination[i] = (float) ((double) destination[i] + source[i]);
}
} // namespace

void AudioEngine::addRamp(float* destination, const float* source, int n, float startGain,
                          float endGain) noexcept
{
    if (startGain == endGain)
    {
        juce::FloatVectorOperations::addWithMultiply(destination, source, startGain, n);
        return;
    }
    // Dividing by n, not n - 1, leaves the end gain to the first sample of the next block. From 0
    // to 1 over four samples the gains are 0, 0.25, 0.5 and 0.75, and a following block that
    // starts at 1 continues without a repeated step.
    const float step = (endGain - startGain) / (float) n;
    for (int i = 0; i < n; ++i)
        destination[i] += source[i] * (startGain + (float) i * step);
}

void AudioEngine::addRampToDouble(double* destination, const float* source, int n, float startGain,
                                  float endGain) noexcept
{
    // Two samples per register, with the very operations of the scalar tail, so the sums keep their bits.
    const bool wide = CpuFeatures::wideKernels();
    int i = 0;
    // A constant gain multiplies in double, while the ramp further down multiplies in float and
    // widens the product. Each branch therefore has its own wide function, and the two must not be
    // swapped or merged if the sums are to keep their bits.
    if (startGain == endGain)
    {
        const double g = startGain;
        if (wide)
        {
            addScaledToDoubleWide(destination, source, n, g);
            return;
        }
        const __m128d gains = _mm_set1_pd(g);
        for (; i + 2 <= n; i += 2)
        {
            // Loads exactly 64 bits, which is two floats, so the last pair of a block is read
            // without touching memory behind it. The casts only relabel the register; no value is
            // converted before _mm_cvtps_pd.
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
        // The index is rebuilt from i in every round, so no rounding error builds up along the
        // ramp; the upper two lanes stay unused.
        const __m128 index = _mm_setr_ps((float) i, (float) (i + 1), 0.0f, 0.0f);
        const __m128 x = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(source + i)));
        const __m128 y = _mm_mul_ps(x, _mm_add_ps(start, _mm_mul_ps(index, steps)));
        _mm_storeu_pd(destination + i, _mm_add_pd(_mm_loadu_pd(destination + i), _mm_cvtps_pd(y)));
    }
    for (; i < n; ++i)
        destination[i] += (double) (source[i] * (startGain + (float) i * step));
}

// Folds a block's 64-bit sum into the float bus on top of what is already there. Clearing the
// written flag makes the next addPair in mixIntoDestination zero the 64-bit buffer before it adds,
// so no block is summed twice; a sum without a writer leaves the bus and its clear flag alone.
void AudioEngine::addDoubleBus(juce::AudioBuffer<double>& doubleBus, bool& written,
                               juce::AudioBuffer<float>& bus, bool& busClear, int n) noexcept
{
    if (!written)
        return;
    for (int side = 0; side < 2; ++side)
        addDoubleToFloat(bus.getWritePointer(side), doubleBus.getReadPointer(side), n);
    written = false;
    busClear = false;
}

// Moves the slot sums that addToBus collected into the float buses and frees the slots. Buses
// count from 1 and s from 0: bus 3 in the second slot (s = 1) is read from slot channels 2 and 3
// and added to bus channels 4 and 5. Until this has run, a bus with a slot lacks that sound in
// busBuffer.
void AudioEngine::flushDoubleBuses() noexcept
{
    const int n = blockSamples;
    for (int s = 0; s < slotCount; ++s)
    {
        const int bus = slotBus[s];
        for (int side = 0; side < 2; ++side)
            addDoubleToFloat(busBuffer.getWritePointer(2 * bus - 2 + side),
                             busSlots64.getReadPointer(2 * s + side), n);
        busSlotOf[bus] = 0;
    }
    slotCount = 0;
}

// Sums a stereo pair into a bus, in 64 bits while a slot can be had. The first writer of a bus
// claims and clears a slot, later writers find it through busSlotOf, and flushDoubleBuses adds it
// to the float bus. Bus numbers outside 1 to numBuses are dropped.
void AudioEngine::addToBus(int bus, const float* left, const float* right, int n, float startGain,
                           float endGain) noexcept
{
    if (bus < 1 || bus > numBuses)
        return;
    if (doubleSumming && n == slotBlockLength && busSlots64.getNumSamples() >= n)
    {
        int slot = busSlotOf[bus];
        if (slot == 0 && slotCount < numDoubleSlots)
        {
            // Slot numbers are stored from 1 so that 0 in busSlotOf can mean that the bus has
            // none. The first slot is number 1 and uses channels 0 and 1. Only the first n samples
            // are cleared, which is enough because the length was checked against slotBlockLength.
            slot = ++slotCount;
            slotBus[slot - 1] = (juce::int16) bus;
            busSlotOf[bus] = (juce::int16) slot;
            busSlots64.clear(2 * slot - 2, 0, n);
            busSlots64.clear(2 * slot - 1, 0, n);
        }
        if (slot != 0)
        {
            addRampToDouble(busSlots64.getWritePointer(2 * slot - 2), left, n, startGain, endGain);
            addRampToDouble(busSlots64.getWritePointer(2 * slot - 1), right, n, startGain, endGain);
            busUsed[bus] = true;
            return;
        }
    }
    // Single precision when the slots are used up for this block.
    addRamp(busBuffer.getWritePointer(2 * bus - 2), left, n, startGain, endGain);
    addRamp(busBuffer.getWritePointer(2 * bus - 1), right, n, startGain, endGain);
    busUsed[bus] = true;
}

// Adds one signal to a hardware output, numbered from 1. The number goes through outputMap to an
// index into the callback's buffers; a number that is out of range, unmapped or without a buffer
// is dropped silently, so callers need not know which outputs are open.
void AudioEngine::addToOutputChannel(int outputNumber, const float* source, int n, float startGain,
                                     float endGain, float* const* outputs, int numOutputs) const noexcept
{
    if (outputNumber < 1 || outputNumber > maxHardwareChannels || outputs == nullptr)
        return;
    const int index = outputMap[(size_t) (outputNumber - 1)];
    if (index < 0 || index >= numOutputs || outputs[index] == nullptr)
        return;
    addRamp(outputs[index], source, n, startGain, endGain);
}

void AudioEngine::mixIntoDestination(int destinationId, bool groupMode, int n, float* const* outputs,
                                     int numOutputs, int ownNumber, float startGain, float endGain) noexcept
{
    using Kind = IoRouting::DestinationKind;
    int index = 0;
    auto kind = IoRouting::decodeDestination(destinationId, index);
    // A group (or master) may not feed a bus or itself: that sound goes to the master of that number.
    if (groupMode && (kind == Kind::bus || (kind == Kind::group && index == ownNumber)))
        kind = Kind::master;

    const float* left = channelOut.getReadPointer(0);
    const float* right = channelOut.getReadPointer(1);

    // The first writer of a block clears the 64-bit pair, so an unused master or group costs no
    // clearing. In this mode busClear is left as it is, because the float bus receives nothing
    // until addDoubleBus folds the sum in and resets the flag.
    auto addPair =
        [&](juce::AudioBuffer<float>& bus, bool& busClear, juce::AudioBuffer<double>& bus64, bool& written64)
    {
        if (doubleSumming)
        {
            if (!written64)
            {
                bus64.clear(0, n);
                written64 = true;
            }
            addRampToDouble(bus64.getWritePointer(0), left, n, startGain, endGain);
            addRampToDouble(bus64.getWritePointer(1), right, n, startGain, endGain);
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
            // The number is clamped, not rejected, so sound sent to a master is not lost. With two
            // masters, group 5 routed to itself arrives here as index 5 and lands on master 2.
            const int m = juce::jlimit(1, masterCount, index) - 1;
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
                // Both sides go to the same output at half gain, so equal sides keep their level:
                // 0.8 left and 0.8 right give 0.4 + 0.4 = 0.8.
                addToOutputChannel(index, left, n, startGain * 0.5f, endGain * 0.5f, outputs, numOutputs);
                addToOutputChannel(index, right, n, startGain * 0.5f, endGain * 0.5f, outputs, numOutputs);
            }
            break;
        case Kind::outputPair:
            if (index >= 1 && index <= maxHardwareChannels / 2)
            {
                // Pairs count from 1 and cover an odd and an even output: pair 3 is outputs 5 and
                // 6.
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
                // Whoever writes first in the block clears the buffer. The flag has to be reset
                // between blocks, or new sound would pile up on the old.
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
            if (index >= 1 && index <= numDeviceOuts && routerBuses.getNumSamples() >= n)
            {
                const int r = index - 1;
                if (!routerWritten[r])
                {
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

// Turns a channel's work buffers into its post-fader stereo signal in channelOut, then feeds the
// meters, the monitor effect and the sends. channelOut is shared by all channels, so delayChannel
// and the routing must use it before the next channel is rendered. With sendMode 0 no send runs, 2
// runs them all, and another value would skip those that go to buses.
void AudioEngine::renderChannelOutput(Channel& channel, int n, bool muted, int sendMode,
                                      float* const* outputs, int numOutputs) noexcept
{
    float* inLeft = channel.hasSignal ? channel.workLeft.data() : nullptr;
    // A mono source uses one buffer for both sides, so the two pointers may be equal. A channel
    // that is neither a mono source nor stereo has no right side, and the pan matrix places its
    // left one.
    float* inRight = channel.monoSource ? inLeft : (channel.stereo ? channel.workRight.data() : nullptr);
    if (inLeft == nullptr)
        inRight = nullptr;

    // Scene fade, in place, so pre-fader sends carry it too.
    const auto fadeSerial = channel.fadeRequested.load(std::memory_order_acquire);
    const float fadeTarget = channel.fadeTarget.load(std::memory_order_relaxed);
    // Runs without a signal as well, so a silent channel still reaches its target and acknowledges
    // the request. A level resting below 1 has to be applied in each block.
    if (fadeTarget != channel.fadeLevel || channel.fadeLevel < 1.0f)
    {
        // At 48000 Hz this is 1 / 288, so a full fade takes 288 samples whatever the block length.
        // The floor of 8000 Hz keeps the divisor above zero.
        const float step = (float) (1.0 / (juce::jmax(sampleRate, 8000.0) * sceneFadeSeconds));
        float level = channel.fadeLevel;
        // When both sides share a buffer it must be scaled once: a level of 0.5 applied twice
        // would give 0.25.
        const bool separateRight = inRight != nullptr && inRight != inLeft;
        for (int i = 0; i < n; ++i)
        {
            level = level < fadeTarget ? juce::jmin(fadeTarget, level + step)
                                       : juce::jmax(fadeTarget, level - step);
            if (inLeft != nullptr)
                inLeft[i] *= level;
            if (separateRight)
                inRight[i] *= level;
        }
        channel.fadeLevel = level;
    }
    if (channel.fadeLevel == fadeTarget)
        channel.fadeAcknowledged.store(fadeSerial, std::memory_order_release);

    float gainTarget = 0.0f;
    if (!muted && !channel.noInput)
    {
        gainTarget = channel.faderGain.load(std::memory_order_relaxed);
        // Polarity is a negative gain, so switching it ramps through zero within one block, for
        // example from 0.8 to -0.8, instead of jumping.
        if (channel.polarity.load(std::memory_order_relaxed))
            gainTarget = -gainTarget;
    }

    auto& matrix = channel.insertsActive ? channel.panMatrixB : channel.panMatrixA;
    float target[4];
    for (int k = 0; k < 4; ++k)
        target[k] = matrix[(size_t) k].load(std::memory_order_relaxed);
    // The first block takes the pan as it is; there is no earlier position to ease from.
    if (!channel.panStateValid)
    {
        std::copy(target, target + 4, channel.panState);
        channel.panStateValid = true;
    }
    if (panCoeffRate != sampleRate)
    {
        panCoeffRate = sampleRate;
        // One-pole coefficient for a time constant of 25 ms, about 0.00083 at 48000 Hz. It is kept
        // with the rate it was made for, so std::exp runs again just when the rate changes.
        panCoeff = (float) (1.0 - std::exp(-1.0 / (sampleRate * panEaseSeconds)));
    }

    float* outLeft = channelOut.getWritePointer(0);
    float* outRight = channelOut.getWritePointer(1);
    const float g0 = channel.lastFaderGain;
    const float gStep = (gainTarget - g0) / (float) n;
    bool panMoving = false;
    for (int k = 0; k < 4; ++k)
        panMoving = panMoving || std::abs(target[k] - channel.panState[k]) > panMoveThreshold;

    float* p = channel.panState;
    if (panMoving)
    {
        for (int i = 0; i < n; ++i)
        {
            // The four coefficients ease per sample, so a pan move does not depend on the block
            // length. p[0] and p[1] weigh left and right into the left output, p[2] and p[3] into
            // the right one.
            for (int k = 0; k < 4; ++k)
                p[k] += panCoeff * (target[k] - p[k]);
            const float g = g0 + (float) i * gStep;
            const float l = inLeft != nullptr ? inLeft[i] : 0.0f;
            const float r = inRight != nullptr ? inRight[i] : 0.0f;
            outLeft[i] = (l * p[0] + r * p[1]) * g;
            outRight[i] = (l * p[2] + r * p[3]) * g;
        }
    }
    else
    {
        // Closes the remaining gap, so the fast path below works with the exact coefficients and
        // the next block starts from them.
        std::copy(target, target + 4, p);
        if (gStep == 0.0f)
        {
            auto scaled = [n, g0](float* out, const float* a, float ga, const float* b, float gb)
            {
                // Both loops must form the gain as one product before the multiply; regrouping the
                // factors would round differently in the vector part and in the tail.
                if (a != nullptr && b != nullptr)
                {
                    // One pass instead of a scaled copy and a scaled add, with the same two roundings.
                    const __m128 va = _mm_set1_ps(ga * g0), vb = _mm_set1_ps(gb * g0);
                    int i = 0;
                    for (; i + 4 <= n; i += 4)
                        _mm_storeu_ps(out + i, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(a + i), va),
                                                          _mm_mul_ps(_mm_loadu_ps(b + i), vb)));
                    for (; i < n; ++i)
                        out[i] = a[i] * (ga * g0) + b[i] * (gb * g0);
                    return;
                }
                if (a != nullptr)
                    juce::FloatVectorOperations::copyWithMultiply(out, a, ga * g0, n);
                else
                    juce::FloatVectorOperations::clear(out, n);
                if (b != nullptr)
                    juce::FloatVectorOperations::addWithMultiply(out, b, gb * g0, n);
            };
            scaled(outLeft, inLeft, p[0], inRight, p[1]);
            scaled(outRight, inLeft, p[2], inRight, p[3]);
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const float g = g0 + (float) i * gStep;
                const float l = inLeft != nullptr ? inLeft[i] : 0.0f;
                const float r = inRight != nullptr ? inRight[i] : 0.0f;
                outLeft[i] = (l * p[0] + r * p[1]) * g;
                outRight[i] = (l * p[2] + r * p[3]) * g;
            }
        }
    }
    // The ramp stops one step short of the target, so the next block has to start from it.
    channel.lastFaderGain = gainTarget;

    const auto type = channel.getType();
    // Keeps the aux signal after fader and pan but before the output delay, which is applied to
    // channelOut later. The block number stored after the copy tells which block the buffers
    // belong to.
    if (type == ChannelType::aux && (int) channel.auxLeft.size() >= n && (int) channel.auxRight.size() >= n)
    {
        juce::FloatVectorOperations::copy(channel.auxLeft.data(), outLeft, n);
        juce::FloatVectorOperations::copy(channel.auxRight.data(), outRight, n);
        channel.lastProcessedBlock.store(processedBlocks.load(std::memory_order_relaxed),
                                         std::memory_order_relaxed);
    }

    const bool monoMaster = type == ChannelType::master && channel.monoMaster.load(std::memory_order_relaxed);
    float peakLeft = 0.0f, peakRight = 0.0f;
    if (monoMaster)
    {
        // Mono shapes the meter and the monitor copy below, while channelOut stays stereo.
        // Opposite sides such as 0.6 and -0.6 therefore read 0.
        for (int i = 0; i < n; ++i)
            peakLeft = juce::jmax(peakLeft, std::abs((outLeft[i] + outRight[i]) * 0.5f));
        peakRight = peakLeft;
    }
    else
    {
        peakLeft = blockPeak(outLeft, n);
        peakRight = blockPeak(outRight, n);
    }
    // Peaks are only raised here, so a short peak survives until the value is lowered elsewhere,
    // even when several blocks pass in between.
    if (peakLeft > channel.outPeakLeft.load(std::memory_order_relaxed))
        channel.outPeakLeft.store(peakLeft, std::memory_order_relaxed);
    if (peakRight > channel.outPeakRight.load(std::memory_order_relaxed))
        channel.outPeakRight.store(peakRight, std::memory_order_relaxed);

    if (monitorChannel.load(std::memory_order_relaxed) == &channel && monitorEffectActive != nullptr &&
        (int) monitorLeft.size() >= n && (int) monitorRight.size() >= n)
    {
        for (int i = 0; i < n; ++i)
        {
            if (monoMaster)
                monitorLeft[(size_t) i] = monitorRight[(size_t) i] = (outLeft[i] + outRight[i]) * 0.5f;
            else
            {
                monitorLeft[(size_t) i] = outLeft[i];
                monitorRight[(size_t) i] = outRight[i];
            }
        }
        analyseMonitorTempo(monitorLeft.data(), monitorRight.data(), n);
        monitorEffectActive->process(monitorLeft.data(), monitorRight.data(), n);
    }

    // Forgetting gain and target makes each send start from silence when sends run again. With the
    // old gain kept, the first ramp would begin at that level and click.
    if (sendMode == 0 || inLeft == nullptr)
    {
        for (int s = 0; s < Channel::numSends; ++s)
        {
            channel.sendGainState[s] = 0.0f;
            channel.sendTargetState[s] = 0;
        }
        return;
    }

    constexpr int ringLength = Channel::sendDelayRingLength;
    // All sends share one vector per side, and send s owns the ringLength samples from s *
    // ringLength on. Without vectors of full size the send goes out undelayed.
    const bool ringsExist = (int) channel.sendDelayLeft.size() >= ringLength * Channel::numSends &&
                            (int) channel.sendDelayRight.size() >= ringLength * Channel::numSends;
    for (int s = 0; s < Channel::numSends; ++s)
    {
        const int targetId = channel.sendTargets[(size_t) s].load(std::memory_order_relaxed);
        // Ids below 2 count as no target. Mute brings pre-fader sends to zero too, since they
        // bypass the fader gain that mute sets to 0.
        const float gain =
            targetId < 2 || muted || channel.sendMuted[(size_t) s].load(std::memory_order_relaxed)
                ? 0.0f
                : channel.sendGains[(size_t) s].load(std::memory_order_relaxed);
        if (targetId != channel.sendTargetState[s])
        {
            // A send moved to a new target fades in from silence there.
            channel.sendTargetState[s] = targetId;
            channel.sendGainState[s] = 0.0f;
        }
        // Both ends of the ramp must be zero to skip the send. One that has just been turned off,
        // say from 0.5 to 0, still gets a block that ramps it down.
        if (channel.sendGainState[s] == 0.0f && gain == 0.0f)
            continue;
        const float start = channel.sendGainState[s];
        channel.sendGainState[s] = gain;

        const float* sendLeft = outLeft;
        const float* sendRight = outRight;
        // Taken after the scene fade but before fader, polarity and pan. A channel with a left
        // side alone sends silence on the right, because the pan matrix that would spread it is
        // bypassed.
        if (channel.sendPre[(size_t) s].load(std::memory_order_relaxed))
        {
            sendLeft = inLeft;
            sendRight =
                inRight != nullptr ? inRight : (channel.monoSource ? inLeft : silentPair.getReadPointer(1));
        }

        const int delay =
            juce::jmin(channel.sendDelay[(size_t) s].load(std::memory_order_relaxed), ringLength - 1);
        if (delay > 0 && ringsExist)
        {
            float* ringLeft = channel.sendDelayLeft.data() + s * ringLength;
            float* ringRight = channel.sendDelayRight.data() + s * ringLength;
            // A send that starts from silence gets an empty ring, as nothing was written while it
            // was skipped and the old samples would be heard as an echo of earlier sound.
            if (start == 0.0f)
            {
                std::fill(ringLeft, ringLeft + ringLength, 0.0f);
                std::fill(ringRight, ringRight + ringLength, 0.0f);
            }
            float* delayedLeft = sendDelayScratch.getWritePointer(0);
            float* delayedRight = sendDelayScratch.getWritePointer(1);
            int w = channel.sendDelayWrite[s];
            for (int i = 0; i < n; ++i)
            {
                // The mask wraps the index, also below zero, which needs a ring length that is a
                // power of two. In a ring of 8, w = 2 and delay = 5 give -3 & 7 = 5. The delay
                // limit of ringLength - 1 keeps the read off the sample just written.
                const int r = (w - delay) & (ringLength - 1);
                ringLeft[w] = sendLeft[i];
                ringRight[w] = sendRight[i];
                delayedLeft[i] = ringLeft[r];
                delayedRight[i] = ringRight[r];
                w = (w + 1) & (ringLength - 1);
            }
            channel.sendDelayWrite[s] = w;
            sendLeft = delayedLeft;
            sendRight = delayedRight;
        }

        // A target that is a bus ends here in either case, so a send held back by sendMode is not
        // taken for an output pair.
        const int bus = IoRouting::busOfSend(targetId);
        if (bus >= 1)
        {
            if (sendMode == 2)
                addToBus(bus, sendLeft, sendRight, n, start, gain);
            continue;
        }
        const int pair = sendOutputPair(targetId);
        if (pair >= 1 && pair <= maxHardwareChannels / 2)
        {
            addToOutputChannel(2 * pair - 1, sendLeft, n, start, gain, outputs, numOutputs);
            addToOutputChannel(2 * pair, sendRight, n, start, gain, outputs, numOutputs);
        }
    }
}

// Delays channelOut in place, so it has to run after renderChannelOutput and before the routing.
// Main and extra outputs get the delayed sound; sends, meters, monitor and the aux copy were taken
// before and stay undelayed. A delay of 0 or less, or rings that are too short, leave the signal
// as it is.
void AudioEngine::delayChannel(Channel& channel, int n) noexcept
{
    constexpr int ringLength = Channel::outputDelayRingLength;
    const int delay = juce::jmin(channel.outputDelay.load(std::memory_order_relaxed), ringLength - 1);
    if (delay <= 0 || (int) channel.outputDelayLeft.size() < ringLength ||
        (int) channel.outputDelayRight.size() < ringLength)
        return;
    float* left = channelOut.getWritePointer(0);
    float* right = channelOut.getWritePointer(1);
    int w = channel.outputDelayWrite;
    for (int i = 0; i < n; ++i)
    {
        const int r = (w - delay) & (ringLength - 1);
        channel.outputDelayLeft[(size_t) w] = left[i];
        channel.outputDelayRight[(size_t) w] = right[i];
        left[i] = channel.outputDelayLeft[(size_t) r];
        right[i] = channel.outputDelayRight[(size_t) r];
        w = (w + 1) & (ringLength - 1);
    }
    channel.outputDelayWrite = w;
}

// Crossfades over one block when the output changes: the old destination ramps from 1 to 0 and the
// new one from 0 to 1, with gains that add up to 1 at each sample. The remembered id is updated
// first, so the next block runs at full gain. An id of 0 means no earlier output, and the first
// block starts without a fade.
void AudioEngine::routeMainOutput(Channel& channel, bool groupMode, int n, float* const* outputs,
                                  int numOutputs, int ownNumber) noexcept
{
    const int last = channel.lastOutputId;
    const int now = channel.outputId.load(std::memory_order_relaxed);
    channel.lastOutputId = now;
    if (last != 0 && last != now)
    {
        mixIntoDestination(last, groupMode, n, outputs, numOutputs, ownNumber, 1.0f, 0.0f);
        mixIntoDestination(now, groupMode, n, outputs, numOutputs, ownNumber, 0.0f, 1.0f);
        return;
    }
    mixIntoDestination(now, groupMode, n, outputs, numOutputs, ownNumber, 1.0f, 1.0f);
}

// Adds the channel to its extra destinations at full gain, without a crossfade when an id changes.
// Ids below 1 are empty places. Passing 0 as own number is enough, because extraOutputAllowed
// already refuses a group every group destination.
void AudioEngine::routeExtraOutputs(Channel& channel, bool groupMode, int n, float* const* outputs,
                                    int numOutputs) noexcept
{
    const auto type = channel.getType();
    for (auto& extra : channel.extraOutputIds)
    {
        const int id = extra.load(std::memory_order_relaxed);
        if (id < 1)
            continue;
        int index = 0;
        const auto kind = IoRouting::decodeDestination(id, index);
        if (extraOutputAllowed(type, kind, index))
            mixIntoDestination(id, groupMode, n, outputs, numOutputs, 0, 1.0f, 1.0f);
    }
}

// Serial end of a channel's block: render into channelOut, delay it there, then route it. The
// order is fixed because each step works on the buffer the one before left behind, and two
// channels must not be in here at once. A channel that is not ready is left untouched.
void AudioEngine::finishChannel(Channel& channel) noexcept
{
    if (!channel.ready.load(std::memory_order_acquire))
        return;
    const auto start = CycleClock::now();
    const int n = blockSamples;
    const auto type = channel.getType();
    const int number = channel.number.load(std::memory_order_relaxed);
    const bool mute = channel.mute.load(std::memory_order_relaxed);

    if (type == ChannelType::group)
    {
        // A group whose number lies outside 1 to numGroups still renders and routes, but runs no
        // sends. Groups follow their own mute and ignore solo.
        renderChannelOutput(channel, n, mute, number >= 1 && number <= numGroups ? 2 : 0, blockOutputs,
                            blockNumOutputs);
        delayChannel(channel, n);
        routeMainOutput(channel, true, n, blockOutputs, blockNumOutputs, number);
        routeExtraOutputs(channel, true, n, blockOutputs, blockNumOutputs);
    }
    else
    {
        // Mute counts just for channels that generate sound, while solo silences every channel
        // here that is neither soloed nor solo-safe. A channel without generated sound thus plays
        // on with mute set, yet goes quiet when another one is soloed.
        const bool muted = (channel.generatesSound.load(std::memory_order_relaxed) && mute) ||
                           (anySolo && !channel.solo.load(std::memory_order_relaxed) &&
                            !channel.soloSafe.load(std::memory_order_relaxed));
        renderChannelOutput(channel, n, muted, 2, blockOutputs, blockNumOutputs);
        delayChannel(channel, n);
        routeMainOutput(channel, false, n, blockOutputs, blockNumOutputs, number);
        routeExtraOutputs(channel, false, n, blockOutputs, blockNumOutputs);
    }

    const auto ticks = CycleClock::now() - start;
    finishTicks += ticks;
    // Type and number are stored together with a new maximum, so they name the channel that caused
    // it.
    if (ticks > maxFinishTicks)
    {
        maxFinishTicks = ticks;
        maxFinishType = static_cast<int>(type);
        maxFinishNumber = number;
    }
}
