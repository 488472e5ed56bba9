#pragma once

#include <array>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "engine/EngineRecorders.h"
#include "engine/SignalPair.h"

class AudioEngine;
class EngineSources;

/** The block's ids made into memory: where a source id reads (device inputs, internal buses, the
    engine's own sources, aux channels) and where a destination id sums (masters, groups, buses,
    hardware outputs, the jam-room send, the Output Router buses), with the buses themselves.

    Master, group and internal-bus sums run in double precision while the switch asks for it. The engine
    owns one and calls it from the block only.
*/
class EngineRouting
{
public:
    static constexpr int numMasters = 32;
    static constexpr int numGroups = 16;
    static constexpr int numBuses = 384;
    static constexpr int numDoubleSlots = 64;
    static constexpr int maxHardwareChannels = 512;

    EngineRouting(const AudioEngine& engine, const EngineSources& sources);

    /** Sizes and clears every bus, the silent pair and the send pairs for maxBlock samples.
        Thread: message (under the engine lock at device start). */
    void prepare(int maxBlock);
    /** Maps hardware channel numbers to the device's active input and output channels.
        Thread: message (under the engine lock at device start). */
    void mapDeviceChannels(const juce::BigInteger& activeInputs, const juce::BigInteger& activeOutputs);
    /** Forgets the device channels: every hardware id reads and writes nothing. Thread: message. */
    void clearDeviceChannels() noexcept;
    /** Fills map[i] with the position of device channel i among the active ones, -1 when inactive;
        returns the number of active channels. */
    static int buildChannelMap(const juce::BigInteger& active, std::array<int, maxHardwareChannels>& map);
    int inputMapAt(int index) const noexcept { return inputMap[(size_t) index]; }
    int outputMapAt(int index) const noexcept { return outputMap[(size_t) index]; }

    // The block. Thread: audio (no locks, no allocation).
    /** Opens a block: remembers the device's buffers and clears what this block can read (the masters
        up to masterCount, the groups, the buses the last block wrote). */
    void beginBlock(const float* const* inputs, int numInputs, int numSamples, int liveMasters,
                    bool sumInDouble) noexcept;
    /** Forgets the device's buffers at the end of the block. */
    void endBlock() noexcept;

    /** The pair a source id reads in this block; null sides read nothing. -2 is the silent pair. */
    SignalPair resolveSource(int sourceId) const noexcept;
    /** What a channel keeps of the look-up of its main input from one block to the next: for a device
        input, where its sides stand among the device's active inputs (-1: nowhere), good while the id
        and the count of the device's channel layout changes are those it was made with; -2 for an id of
        another kind, which is looked up in every block. Never a pointer: the device may hand other
        buffers to every callback. */
    struct KeptInput
    {
        int id = 0;
        juce::uint32 layout = 0;
        std::int16_t left = -2, right = -2;
    };
    /** resolveSource of a channel's main input, through what it kept: a device input's id is decoded and
        mapped again only once it or the layout moved, and its sides read from this block's buffers. */
    SignalPair resolveKeptSource(int sourceId, KeptInput& kept) const noexcept
    {
        // The kept device input with both sides among this block's buffers: read from them at once.
        if (kept.id == sourceId && kept.layout == layoutCount && blockInputs != nullptr &&
            (unsigned) kept.left < (unsigned) blockNumInputs &&
            (unsigned) kept.right < (unsigned) blockNumInputs)
            return {blockInputs[kept.left], blockInputs[kept.right]};
        return resolveKeptSourceAfresh(sourceId, kept);
    }
    /** A recording-source id resolved for this block (channel post-insert pairs, buses). */
    SignalPair resolveRecordingSource(int sourceId) const noexcept;
    /** The internal bus a recording-source id names, or nothing. */
    SignalPair recordingBus(int sourceId) const noexcept;
    SignalPair silence() const noexcept
    {
        return {silentPair.getReadPointer(0), silentPair.getReadPointer(1)};
    }
    const juce::AudioBuffer<float>& silentBuffers() const noexcept { return silentPair; }

    /** Sums a pair into a destination id with a gain ramp across the block; a group or master
        (groupMode) never feeds a bus or its own group: that sound goes to the master of its number. */
    void mixIntoDestination(SignalPair source, int destinationId, bool groupMode, int numSamples,
                            float* const* outputs, int numOutputs, int ownNumber, float startGain,
                            float endGain) noexcept;
    /** The master bus (0-based) a unity sum into this destination id lands on, -1 when the id names
        no master. */
    int masterBusOf(int destinationId) const noexcept;
    /** Where a unity sum into a destination id lands, from one look at the id: the master bus as
        masterBusOf gives it, and the internal bus (1..numBuses), 0 when the id names none. */
    struct UnitySum
    {
        int masterBus = -1, bus = 0;
    };
    UnitySum unitySumOf(int destinationId) const noexcept;
    /** Adds a run of channels' unity sums, added up in double precision, into master bus m (0-based),
        at the precision that bus sums in this block. */
    void addRunToMaster(int m, const double* left, const double* right, int numSamples) noexcept;
    void addToBus(int bus, const float* left, const float* right, int numSamples, float startGain,
                  float endGain) noexcept;
    /** A bus's two 64-bit sums of this block, which a caller adds a pair of its own making into, sample
        for sample as addToBus would add that pair written out. While `rightIsLeft` is set, every signal
        summed so far had one side for both at one gain and `left` stands for both sums: a caller that
        adds two different sides copies it into `right` first and clears the flag. */
    struct DoubleBusSum
    {
        double* left = nullptr;
        double* right = nullptr;
        bool* rightIsLeft = nullptr;
    };
    /** The sums of bus 1..numBuses, opened at their first use in the block and the bus marked used; none
        (null `left`) when the bus sums in single precision in this block. */
    DoubleBusSum doubleBusSum(int bus, int numSamples) noexcept
    {
        // A bus summed into since the level's last flush has its slot open, made for this very block and
        // the bus marked then: every channel into a bus but its first takes it from here.
        if ((unsigned) bus <= (unsigned) numBuses && numSamples == slotBlockLength)
            if (const int slot = busSlotOf[bus]; slot != 0)
                return {busSlots64.getWritePointer(2 * slot - 2), busSlots64.getWritePointer(2 * slot - 1),
                        &slotRightIsLeft[slot - 1]};
        return openDoubleBusSum(bus, numSamples);
    }
    void addToOutputChannel(int outputNumber, const float* source, int numSamples, float startGain,
                            float endGain, float* const* outputs, int numOutputs) noexcept;

    /** Adds the internal buses' 64-bit sums into their float buses, so the next level reads them. */
    void flushDoubleBuses() noexcept
    {
        if (slotCount > 0)
            flushDoubleSlots();
    }
    /** Master m (1..numMasters) with its 64-bit sum folded in: what a master channel reads. */
    const juce::AudioBuffer<float>& settledMaster(int m) noexcept;
    /** Group g (1..numGroups) with its 64-bit sum folded in: what a group channel reads. */
    const juce::AudioBuffer<float>& settledGroup(int g) noexcept;
    int getMasterCount() const noexcept { return masterCount; }
    const juce::AudioBuffer<float>& getBusBuffer() const noexcept { return busBuffer; }

    /** The jam-room send and the Output Router buses as the recorders send them on; an unwritten one
        is null. */
    const juce::AudioBuffer<float>* jamSendIfWritten() const noexcept
    {
        return jamSendWritten ? &jamSend : nullptr;
    }
    const juce::AudioBuffer<float>& routerBuffers() const noexcept { return routerBuses; }
    bool routerBusWritten(int index) const noexcept { return routerWritten[index]; }

    /** The gain ramps of every sum: sample i of a block of numSamples gets startGain + i x step. */
    static void addRamp(float* destination, const float* source, int numSamples, float startGain,
                        float endGain) noexcept;
    static void addRampToDouble(double* destination, const float* source, int numSamples, float startGain,
                                float endGain) noexcept;
    /** addRampToDouble of each side of source into its side of the destination pair, the bits the same;
        a source whose sides are one signal is read once for both. */
    static void addPairToDouble(double* left, double* right, SignalPair source, int numSamples,
                                float startGain, float endGain) noexcept;

private:
    int masterSlot(int masterNumber) const noexcept { return juce::jlimit(1, masterCount, masterNumber) - 1; }
    void markBusUsed(int bus) noexcept
    {
        if (busUsed[bus])
            return;
        busUsed[bus] = true;
        usedBuses[usedBusCount++] = (juce::int16) bus;
    }
    void flushDoubleSlots() noexcept;
    /** doubleBusSum of a bus whose slot is not open yet. */
    DoubleBusSum openDoubleBusSum(int bus, int numSamples) noexcept;
    SignalPair resolveKeptSourceAfresh(int sourceId, KeptInput& kept) const noexcept;
    /** Where a hardware input (from 1) stands among the device's active inputs; -1 for nowhere. */
    int inputPosition(int hardwareNumber) const noexcept;
    /** This block's buffer of the active input at that position; null for none. */
    const float* blockInput(int position) const noexcept;
    static void addDoubleBus(juce::AudioBuffer<double>& doubleBus, bool& written,
                             juce::AudioBuffer<float>& bus, bool& busClear, int numSamples) noexcept;

    const AudioEngine& engine;
    const EngineSources& sources;

    juce::AudioBuffer<float> busBuffer{2 * numBuses, 0};
    bool busUsed[numBuses + 1] = {};
    /** The bus holds more than the zeros the block cleared it to (a sum was added or stored into it). */
    bool busWritten[numBuses + 1] = {};
    /** The buses marked used, in the order they were marked, so a block clears them without a walk
        over every bus's mark. */
    juce::int16 usedBuses[numBuses] = {};
    int usedBusCount = 0;
    juce::AudioBuffer<float> masterBuffers[numMasters];
    bool masterClear[numMasters] = {};
    int masterCount = 1;
    juce::AudioBuffer<float> groupBuffers[numGroups];
    bool groupClear[numGroups] = {};
    juce::AudioBuffer<double> masterBuffers64[numMasters];
    juce::AudioBuffer<double> groupBuffers64[numGroups];
    bool masterWritten64[numMasters] = {};
    bool groupWritten64[numGroups] = {};
    bool doubleSumming = true;
    juce::AudioBuffer<double> busSlots64{2 * numDoubleSlots, 0};
    juce::int16 busSlotOf[numBuses + 1] = {};
    juce::int16 slotBus[numDoubleSlots] = {};
    /** The slot's right sum is its left one, kept only there (its right holds nothing of the block). */
    bool slotRightIsLeft[numDoubleSlots] = {};
    int slotCount = 0;
    int slotBlockLength = 0;

    juce::AudioBuffer<float> routerBuses{2 * EngineRecorders::numDeviceOuts, 0};
    bool routerWritten[EngineRecorders::numDeviceOuts] = {};
    juce::AudioBuffer<float> jamSend{2, 0};
    bool jamSendWritten = false;
    juce::AudioBuffer<float> silentPair{2, 0};

    std::array<int, maxHardwareChannels> inputMap;
    std::array<int, maxHardwareChannels> outputMap;
    /** Starts above 0, which no kept look-up is good for. */
    juce::uint32 layoutCount = 1;

    // Valid during one block only.
    const float* const* blockInputs = nullptr;
    int blockNumInputs = 0;
    int blockSamples = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EngineRouting)
};
