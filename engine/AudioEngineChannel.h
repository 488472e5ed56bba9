#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>

#include "effects/framework/Biquad.h"
#include "engine/AudioEngine.h"
#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "engine/SoloSwitch.h"

class InsertEffect;

/** One side-chain filter of a channel: the strip writes the settings, the block writes back the run
    state for the strip's display. Active when sourceId > 0 and amount is not 0. */
struct FilterSc
{
    std::atomic<int> sourceId{0};
    std::atomic<float> amount{0.0f};
    std::atomic<float> range{3.0f};
    std::atomic<float> thresholdDb{-34.0f};
    std::atomic<float> attackMs{15.0f};
    std::atomic<float> releaseMs{400.0f};
    std::atomic<float> cutoffHz{0.0f};
    std::atomic<float> keyDb{-120.0f};
    std::atomic<float> envelope{0.0f};

    bool isActive() const noexcept
    {
        return sourceId.load(std::memory_order_relaxed) > 0 && amount.load(std::memory_order_relaxed) != 0.0f;
    }
};

/** One of the targets a channel's record holds for its block, read like an atomic. Only the record
    writes it (`AudioEngine::Channel`'s setters), and every write that changes it moves the record's
    change count after the value: a block that finds the count where it was knows every target is too.
    Thread: any (lock-free). */
template <typename Value> class ChannelTarget
{
public:
    ChannelTarget() noexcept = default;
    explicit ChannelTarget(Value initial) noexcept : value(initial) {}
    ChannelTarget(const ChannelTarget&) = delete;
    ChannelTarget& operator=(const ChannelTarget&) = delete;

    Value load(std::memory_order order = std::memory_order_seq_cst) const noexcept
    {
        return value.load(order);
    }
    operator Value() const noexcept { return value.load(); }

private:
    friend struct AudioEngine::Channel;
    std::atomic<Value> value{};
};

/** The engine's record of one mixer channel, owned by the channel's running channel in the mixer's
    model (`MixerChannel`).

    The running channel publishes its record's values here as targets, without a lock, shown or held;
    the block reads them with atomic loads, keeps its run state in the same record and writes back the
    meters. Fields marked "run state" belong to the audio thread; the latency fields are written by the
    message thread's latency compensation. Buffers are sized on the message thread only.
*/
struct AudioEngine::Channel
{
    static constexpr int numExtraOutputs = 7;
    static constexpr int numExtraAppCodes = 7;
    static constexpr int numExtraInputs = 15;
    static constexpr int numSends = 8;
    static constexpr int numInserts = 8;
    static constexpr int inputDelayRingLength = 32768;
    static constexpr int sendDelayRingLength = 4096;
    static constexpr int outputDelayRingLength = 8192;

    Channel();
    /** Leaves the engine's waiting list, so an engine set later never registers a gone record.
        Thread: message. */
    ~Channel();

    /** Sizes the block buffers (work, post-insert, post-fader and aux pairs) to maxBlock zeros.
        Thread: message. */
    void sizeBlockBuffers(int maxBlock);
    /** Sizes the compensation delay rings. Thread: message. */
    void sizeDelayRings();

    /** The channel's type; the record keeps the stored number. Thread: any. */
    ChannelType getType() const noexcept
    {
        return static_cast<ChannelType>(type.load(std::memory_order_relaxed));
    }
    /** Thread: message. */
    bool setType(ChannelType newType) noexcept { return change(type, static_cast<int>(newType)); }

    // The targets' setters: each tells whether the value moved, which moved the change count after it.
    // Thread: any but the audio thread (lock-free, no allocation).
    bool setNumber(int value) noexcept { return change(number, value); }
    bool setKeyLoop(int value) noexcept { return change(keyLoop, value); }
    bool setInputId(int value) noexcept { return change(inputId, value); }
    bool setOutputId(int value) noexcept { return change(outputId, value); }
    bool setAppMono(bool value) noexcept { return change(appMono, value); }
    bool setReady(bool value) noexcept { return change(ready, value); }
    bool setGeneratesSound(bool value) noexcept { return change(generatesSound, value); }
    bool setPolarity(bool value) noexcept { return change(polarity, value); }
    bool setMute(bool value) noexcept { return change(mute, value); }
    bool setSoloSafe(bool value) noexcept { return change(soloSafe, value); }
    bool setMonoMaster(bool value) noexcept { return change(monoMaster, value); }
    bool setRemoving(bool value) noexcept { return change(removing, value); }
    bool setFaderGain(float value) noexcept { return change(faderGain, value); }
    bool setInputGainTarget(float value) noexcept { return change(inputGainTarget, value); }
    bool setHighPassHz(float value) noexcept { return change(highPassHz, value); }
    bool setLowPassHz(float value) noexcept { return change(lowPassHz, value); }
    bool setInputDelay(int value) noexcept { return change(inputDelay, value); }
    bool setOutputDelay(int value) noexcept { return change(outputDelay, value); }
    bool setMeterSource(int value) noexcept { return change(meterSource, value); }
    /** Gains k of the pan matrices: A while no insert runs, B while one does. */
    bool setPanMatrixA(int k, float value) noexcept { return change(panMatrixA, k, value); }
    bool setPanMatrixB(int k, float value) noexcept { return change(panMatrixB, k, value); }
    bool setInsert(int slot, InsertEffect* effect) noexcept { return change(inserts, slot, effect); }
    bool setInsertBypassed(int slot, bool value) noexcept { return change(insertBypassed, slot, value); }
    bool setSendTarget(int slot, int id) noexcept { return change(sendTargets, slot, id); }
    bool setSendGain(int slot, float value) noexcept { return change(sendGains, slot, value); }
    bool setSendPre(int slot, bool value) noexcept { return change(sendPre, slot, value); }
    bool setSendMuted(int slot, bool value) noexcept { return change(sendMuted, slot, value); }
    bool setSendDelay(int slot, int value) noexcept { return change(sendDelay, slot, value); }
    bool setExtraOutputId(int slot, int id) noexcept { return change(extraOutputIds, slot, id); }
    /** The post-insert left channel of this block: the work pair itself unless a scene fade changed
        that in place, so the block does not copy it. Thread: audio (after the channel ran in this
        block). */
    const float* postLeftData() const noexcept { return postInWork ? workLeft.data() : postLeft.data(); }
    /** The post-insert right channel of this block: a mono channel's is its left, which is not copied.
        Thread: as postLeftData. */
    const float* postRightData() const noexcept
    {
        if (monoSource)
            return postLeftData();
        return postInWork ? workRight.data() : postRight.data();
    }
    /** This block's post-insert pair (what keys and recorders read). Thread: audio (after the channel
        ran in this block), or the message thread once the blocks stopped. */
    SignalPair postPair() const noexcept { return {postLeftData(), postRightData()}; }
    /** The right channel after fader and pan: a mono source whose pan gives both sides the same
        samples renders only the left. Thread: as postPair. */
    float* faderRightData() noexcept { return faderMono ? faderLeft.data() : faderRight.data(); }
    const float* faderRightData() const noexcept { return faderMono ? faderLeft.data() : faderRight.data(); }
    /** This block's pair after fader and pan. Thread: as postPair. */
    SignalPair faderPair() const noexcept { return {faderLeft.data(), faderRightData()}; }
    /** What the last block found of the channel's input: two sides, or one side fed to both.
        Thread: as postPair. */
    bool isStereo() const noexcept { return stereo; }
    bool isMonoSource() const noexcept { return monoSource; }
    /** The input id the last block read; -1 after a device start, so the input fades in again.
        Thread: as postPair. */
    int lastReadInputId() const noexcept { return lastInputId; }

    /** The lengths of the record's buffers as the engine sized them (the send rings: all eight). */
    struct BufferLengths
    {
        int work = 0, post = 0, aux = 0, fader = 0;
        int inputDelay = 0, sendDelay = 0, outputDelay = 0, keyDelay = 0;
    };
    /** Thread: message. */
    BufferLengths bufferLengths() const noexcept;
    /** Sets the application summed onto the input in that slot (a code below 0 is none).
        Thread: message. */
    void setExtraAppCode(int slot, int code) noexcept;
    /** Sets the source id summed onto the input in that slot (0 is none). Thread: message. */
    void setExtraInputId(int slot, int sourceId) noexcept;

    /** Asks for the plan, which another core wrote, ahead of the channel's finish.
        Thread: audio (no locks, no allocation). */
    void prefetchPlan() const noexcept
    {
        const auto* lines = reinterpret_cast<const char*>(&plan);
        __builtin_prefetch(lines, 0, 3);
        __builtin_prefetch(lines + 64, 0, 3);
    }

    // Everything a job reads of the record in every block, and all a channel left out as silent reads
    // besides the plan's first line, lies on the lines from here to the plan: with many channels each of
    // these lines is a read from memory in each block; a channel at rest reads only the first two. What only
    // some channels use (a send's settings, a filter's sections, the delays' rings, the extra inputs' slots)
    // lies behind the plan.

    // Targets written by the strip, on the record's first line, which no job writes: the block's serial
    // walks over every record (solo, the masters, a key's source, the key loops' copies) read only this
    // line.
    /** The stored number of a `ChannelType`; compared through getType. */
    ChannelTarget<int> type{0};
    ChannelTarget<int> number{1};
    SoloSwitch solo;
    /** Side-chain loop cut, given by the processing order. */
    ChannelTarget<int> keyLoop{0};
    ChannelTarget<int> inputId{IoRouting::noInputId};
    ChannelTarget<int> outputId{IoRouting::masterOneId};
    /** Moved by every change of the extra inputs (`setExtraAppCode`, `setExtraInputId`): the block looks
        at the 22 slots again only when it moved, and else knows from its last look whether any is set. */
    std::atomic<juce::uint32> extraInputChanges{0};
    ChannelTarget<bool> appMono{false};
    ChannelTarget<bool> ready{false};
    ChannelTarget<bool> generatesSound{false};
    ChannelTarget<bool> polarity{false};
    ChannelTarget<bool> mute{false};
    ChannelTarget<bool> soloSafe{false};
    ChannelTarget<bool> monoMaster{false};
    ChannelTarget<bool> removing{false};
    ChannelTarget<float> faderGain{1.0f};
    ChannelTarget<float> inputGainTarget{1.0f};
    ChannelTarget<float> highPassHz{20.0f};
    ChannelTarget<float> lowPassHz{20000.0f};

    /** Moved by every writer of the record after its change (`noteRecordChange`): a channel at rest
        reads nothing else of its record while the count holds still. */
    std::atomic<juce::uint32> recordChanges{0};
    /** Worker-pool weights, on one line with the lane and the finishing time the hand-out reads with
        them. */
    std::atomic<float> costUs{1000.0f};
    std::atomic<float> lastCostUs{0.0f};

    /** The block's look-up of the main input, kept beside the change count every job reads (run state). */
    EngineRouting::KeptInput keptInput;

    /** Tells the block that something it reads of the record may have changed. Called after the change,
        by the thread that made it. Thread: any (lock-free). */
    void noteRecordChange() noexcept { recordChanges.fetch_add(1, std::memory_order_release); }

    /** The pool lane the channel's job was given last (0 is the audio thread), -1 before any or in a
        level cut into runs. Thread: audio, or any between blocks. */
    int handOutLane() const noexcept { return lane; }
    /** Whether the channel's next job may run from its lean plan (`LeanPlan`). Thread: audio, or any
        between blocks. */
    bool hasLeanPlan() const noexcept { return lean.valid; }

private:
    template <typename Value, typename Given> bool change(ChannelTarget<Value>& target, Given given) noexcept
    {
        const auto value = static_cast<Value>(given);
        if (target.value.load(std::memory_order_relaxed) == value)
            return false;
        target.value.store(value);
        noteRecordChange();
        return true;
    }
    template <typename Value, std::size_t size, typename Given>
    bool change(std::array<ChannelTarget<Value>, size>& targets, int slot, Given given) noexcept
    {
        if (slot < 0 || slot >= (int) size)
            return false;
        return change(targets[(size_t) slot], given);
    }

private:
    /** The pool lane the channel's job was given last (0 is the audio thread), -1 before any; a run's
        lane is kept in its weight instead. */
    int lane = -1;
    /** Smoothed time of the channel's in-order finish on the audio thread, in microseconds: what the
        audio thread spends on it besides jobs, so a forked level gives the audio thread that much less
        of its jobs. A level cut into runs is weighed by its runs' own finishing instead. */
    float finishUs = 0.0f;
    /** Run state of a channel at rest: its job left it out as silent and settled, and nothing but its
        input's samples can change that while the record's change count (restChanges) and the engine's
        own count of what every channel's rest depends on (restEpoch) stay where they were then. The
        shape is what the input id gave: 0 nothing, 1 one side for both, 2 two sides. The flag is read
        by other lanes too, which prefetch a channel another lane may be rendering: relaxed, since it
        only tells them what is worth asking memory for. */
    juce::uint32 restChanges = 0, restEpoch = 0;
    std::atomic<bool> resting{false};
    std::uint8_t restShape = 0;
    /** A channel that came to rest with inserts running (each at rest on silence) keeps their
        parameter counts of then, slot by slot, so a change to any of them ends the rest; the inserts
        themselves are those its last job ran (`previousInserts`). */
    bool restWithInserts = false;
    std::uint32_t restInsertStamps[numInserts] = {};

public:
    /** Blocks whose job left the channel out as known silent. Thread: written by the audio thread. */
    std::atomic<juce::int64> skippedBlocks{0};
    std::atomic<float> fadeTarget{1.0f};
    /** The message thread counts a new fade target up; a render that reaches the target copies the
        count it saw, acknowledging the ramp. */
    std::atomic<juce::uint32> fadeRequested{0}, fadeAcknowledged{0};
    // Latency compensation, written by the message thread; every job reads the two delays.
    ChannelTarget<int> inputDelay{0};
    ChannelTarget<int> outputDelay{0};
    std::array<ChannelTarget<float>, 4> panMatrixA;
    std::array<ChannelTarget<float>, 4> panMatrixB;
    std::array<ChannelTarget<InsertEffect*>, numInserts> inserts;

private:
    /** The inserts the channel's last job ran, slot by slot (run state). Every job compares the slots
        with them: on the line after the slots, which the lines asked for first take in, rather than
        among the run state behind, where that compare waited on a line of its own. */
    InsertEffect* previousInserts[numInserts] = {};

public:
    std::array<ChannelTarget<bool>, numInserts> insertBypassed;
    /** Every job reads the targets; a send's other settings (behind the plan) only while it has one. */
    std::array<ChannelTarget<int>, numSends> sendTargets;
    // Peaks held by the audio thread, read and cleared by the strip.
    std::atomic<float> inPeakLeft{0.0f}, inPeakRight{0.0f};
    std::atomic<float> postPeakLeft{0.0f}, postPeakRight{0.0f};
    std::atomic<float> outPeakLeft{0.0f}, outPeakRight{0.0f};
    std::array<ChannelTarget<int>, numExtraOutputs> extraOutputIds;
    FilterSc sidechainFilters[2];

private:
    // Run state of the block.
    float fadeLevel = 1.0f;
    int lastOutputId = 0;
    int lastInputId = -1;
    float inputGain = 1.0f;
    float lastFaderGain = 0.0f;
    /** Frames in a row, in blocks of `silentBlockLength`, that the channel's job ran on an exactly silent
        input with nothing in the channel ringing or moving: its delay rings hold only zeros once this
        reaches their length, and the job may leave the channel out. */
    int silentFrames = 0, silentBlockLength = 0;

public:
    /** One of the block buffers every job may write: a place in the record's own storage, or in the
        engine's arena, which lays a desk's buffers out one after the other in processing order. */
    class BlockBuffer
    {
    public:
        float* data() noexcept { return samples; }
        const float* data() const noexcept { return samples; }
        std::size_t size() const noexcept { return (std::size_t) length; }

    private:
        friend struct AudioEngine::Channel;
        float* samples = nullptr;
        int length = 0;
    };
    static constexpr int numBlockBuffers = 6;

    /** Moves the block buffers, with the samples they hold, to places[k] (in the order of
        `blockBuffers`), each as long as they are now. Thread: message (under the engine lock). */
    void placeBlockBuffers(float* const* places) noexcept;
    /** Moves the block buffers back into the record's own storage with the samples they hold, unless
        they are there. Thread: message (under the engine lock). */
    void bringBlockBuffersHome() noexcept;
    /** The block buffers' first place, where the arena looks to tell whether it still holds them. */
    const float* firstBlockBuffer() const noexcept { return workLeft.data(); }
    /** Their length, the same for all six. */
    int blockBufferLength() const noexcept { return workLeft.length; }

private:
    /** The six block buffers in one list, the order places are given in. */
    std::array<BlockBuffer*, numBlockBuffers> blockBuffers() noexcept
    {
        return {&workLeft, &workRight, &faderLeft, &faderRight, &postLeft, &postRight};
    }

    // Block buffers, maxBlock samples each.
    BlockBuffer postLeft, postRight;
    BlockBuffer workLeft, workRight;
    /** After fader and pan, rendered by the channel's job; output delay, sends and sums read it. */
    BlockBuffer faderLeft, faderRight;

    /** How many leading frames of the post pair and of the fader pair hold only zeros from their last
        clear, nothing having written them since: a silent block no longer than that need not clear them
        again (a longer one would find an earlier block's samples past them). */
    int postClearFrames = 0, faderClearFrames = 0;
    float panState[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float lastHighPassHz = 20.0f, lastLowPassHz = 20000.0f;
    /** The extra inputs' change count at the block's last look at them, and whether any was set then. */
    juce::uint32 extraInputsSeen = 0;
    bool hasExtraInputs = false;
    bool noInput = true;
    bool insertsActive = false;
    bool hasSignal = false, stereo = false, monoSource = false;
    /** The post-insert pair is the work pair (no scene fade touched it this block). */
    bool postInWork = false;
    /** The input a job has yet to copy into the work pair, with its peaks, where nothing ran on it (no
        insert, gain or filter): the fader pass then copies it on its way through the samples, instead
        of a pass for the copy and one for the fader. Null once copied, and outside a job. */
    SignalPair inputToCopy;
    /** The fader pair's right is its left (a mono source panned alike to both sides). */
    bool faderMono = false;
    bool panStateValid = false;
    bool highPassOn = false, lowPassOn = false;
    /** The high-pass (left and right) or the low-pass sections are as new, nothing having run them
        since: a filter that stays off need not clear them again, nor a silent channel's test read them. */
    bool highStatesClear = true, lowStatesClear = true;
    bool inputDelayCleared = false;
    float sendGainState[numSends] = {};
    int sendTargetState[numSends] = {};

    /** What the job of a channel at a standstill does in every block, made by a job of the full path
        that found its record and run state settled: a live input read by one id (a master's: its bus),
        nothing summed onto it, no input delay, gain or filter, the same inserts running, no fade, fader
        or pan moving, no send and no extra output. While the record's change count and the engine's
        rest count stay where they were then, the job runs from it and reads nothing else of the
        record's settings; anything else takes the full path, which makes it again (run state). An aux
        channel and a master write their fader pair in the job, as their full path does. */
    struct LeanPlan
    {
        juce::uint32 changes = 0, epoch = 0;
        bool valid = false;
        /** A mono chain panned alike to both sides renders its left only. */
        bool panAlike = false;
        /** A master's pair is made mono on its way out. */
        bool monoMaster = false;
        ChannelType type = ChannelType::audio;
        /** A master's outputId is the device output its pair goes to, 0 for none. */
        int inputId = 0, outputId = 0, number = 0;
        int insertCount = 0;
        /** The pan gains times the fader's, as the fader pass takes them. */
        float faderGains[4] = {};
        /** The running inserts in slot order. */
        InsertEffect* inserts[numInserts] = {};
        /** Where a unity sum into outputId lands, as the lean job last decoded it: good while outputId
            and the masters' count (a master's bus moves with it) are those it was decoded for, which no
            count of the record's changes tells; sumMasters 0 before any. */
        EngineRouting::UnitySum sum;
        int sumOutputId = 0, sumMasters = 0;
        /** The finish plan holds what a lean channel's output writes into it from this plan and this sum:
            cleared by the full path, the plan's one other writer for a channel of that output (a type of
            its own moves it onto the full path first), so a lean block writes it only when it is new. */
        bool heldByFinishPlan = false;
    };
    LeanPlan lean;

private:
    /** A send the serial part sums: its source pair (a delayed send's block, already delayed), and a bus
        or an output pair to sum into (neither: the delay ran unheard). */
    struct PlannedSend
    {
        SignalPair source;
        int bus = 0, pair = 0;
        float start = 0.0f, gain = 0.0f;
    };
    /** One sum of the post-fader pair into a destination. */
    struct PlannedMix
    {
        int destinationId = 0, ownNumber = 0;
        float startGain = 1.0f, endGain = 1.0f;
        /** The master bus (0-based) of a unity sum into a master, -1 for any other sum: decoded once
            where the plan is made, for the run sums that look for it. */
        int masterBus = -1;
        /** The internal bus (1-based) of a channel's unity sum into a bus, 0 for any other sum: the
            finish may add the fader pass into that bus's sums without writing the pair out. */
        int bus = 0;
    };
    /** What the channel's job decided for the serial part, from the targets it read; written by the
        job, read by the audio thread in processing order. On lines of its own, so the serial part
        fetches a few lines the job wrote instead of picking through the record. */
    struct alignas(64) FinishPlan
    {
        /** The pool hand-out whose job rendered this plan: the channel's done flag. */
        std::atomic<juce::int64> done{0};
        bool rendered = false, groupMode = false;
        int number = 0, numMixes = 0, sendCount = 0;
        /** The pair the planned mixes read: the fader pair, or the output delay's block. */
        SignalPair output;
        /** The mix the channel's run took into its sum (the finish leaves it out), -1 when none. */
        int runMix = -1;
        /** The job left the fader pass to the run sum, the pair's one reader: the sum adds the work pair
            scaled by these gains (left out = left in x 0 + right in x 1, right out = left in x 2 +
            right in x 3) and measures the output peaks, and the fader pair holds nothing of this block.
            Whatever else comes to read the pair first writes it. */
        bool faderInRun = false;
        float faderGains[4] = {};
        /** The main output's one or two (a crossfade) first, on the plan's first two lines with all of
            the above; the extra outputs' behind them. */
        PlannedMix mixes[2 + numExtraOutputs];
        PlannedSend sends[Channel::numSends];
    };
    FinishPlan plan;
    /** Two sections each: high-pass left, high-pass right, low-pass left, low-pass right. Behind the
        plan, with the other state the job reads only while it is in use, so the lines asked for ahead
        of a job end with the plan's first ones. */
    Biquad filterStates[8];

    // What follows is read only while in use: a filter on, a delay set, a key loop cut, an aux channel's
    // copy for its readers.
    /** The output delay's block, when the channel has one. */
    std::vector<float> delayedLeft, delayedRight;
    /** The delayed sends' blocks, one block-sized place per send. */
    std::vector<float> sendBlockLeft, sendBlockRight;
    std::vector<float> keyDelayLeft, keyDelayRight;
    std::vector<float> auxLeft, auxRight;
    std::atomic<juce::int64> lastProcessedBlock{0};
    std::vector<float> inputDelayLeft, inputDelayRight;
    int inputDelayWrite = 0;

public:
    /** Which peaks the strip's meter shows: 0 input, 1 pre fader, 2 post fader. */
    ChannelTarget<int> meterSource{2};
    /** The inserts' latency, which the message thread's latency compensation keeps. */
    std::atomic<int> insertLatency{0};
    /** What is summed onto the input: applications by code, and sources by id. Written only through
        `setExtraAppCode` and `setExtraInputId`, which move `extraInputChanges`. */
    std::array<std::atomic<int>, numExtraAppCodes> extraAppCodes;
    std::array<std::atomic<int>, numExtraInputs> extraInputIds;
    std::array<ChannelTarget<float>, numSends> sendGains;
    std::array<ChannelTarget<bool>, numSends> sendPre;
    std::array<ChannelTarget<bool>, numSends> sendMuted;
    std::array<ChannelTarget<int>, numSends> sendDelay;

private:
    std::vector<float> sendDelayLeft, sendDelayRight;
    int sendDelayWrite[numSends] = {};

    std::vector<float> outputDelayLeft, outputDelayRight;
    int outputDelayWrite = 0;

    /** The block buffers' own storage, numBlockBuffers of them one after the other; kept while they
        lie in the engine's arena, so they can come back without an allocation. */
    std::vector<float> ownBlockBuffers;

private:
    // The block's run state and buffers belong to the engine's steps.
    friend class AudioEngine;
    friend class ChannelProcessing;
    friend class EngineRouting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Channel)
};
