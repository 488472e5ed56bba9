#pragma once

#include <atomic>
#include <cstdint>

#include "engine/AudioEngineChannel.h"
#include "engine/SignalPair.h"

class EngineRouting;
class InsertEffect;
class WorkerPool;
struct Biquad;
struct FilterSc;

/** What the block does with one channel.

    The parallel part, the channel's job, reads its input by source id (with the extra inputs, the
    input delay, gain and filters), runs its insert chain, then renders scene fade, fader, polarity
    and pan into the channel's own pairs and plans its sends and outputs; it touches only the
    channel's own state, so a worker may run it. The in-order part runs the monitor and the planned
    sends and sums through the engine's routing, one channel after the other in processing order, so
    the mix does not depend on which thread rendered a channel. The engine owns one.
*/
class ChannelProcessing
{
    using Channel = AudioEngine::Channel;
    using LaneScratch = AudioEngine::LaneScratch;

public:
    ChannelProcessing(AudioEngine& engine, EngineRouting& routing);

    /** Designs the pan ease for the device rate. Thread: message (under the engine lock at device
        start). */
    void prepare(double sampleRate) noexcept;

    /** A channel's main input as the block looked it up a few jobs ahead, to ask for its samples early:
        the input id it read and the pair that id gave. */
    struct InputAhead
    {
        int id = 0;
        SignalPair pair;
    };

    // The block's steps for one channel. Thread: audio (no locks, no allocation).
    /** A channel's parallel part: input, inserts and its fader into its own pair. summedInRuns says
        that the channel's level is cut into runs, whose sums (`addToRun`) take every rendered channel
        before its finish: a channel that goes only to a master then leaves its fader pass to its run.
        ahead, when given, is the channel's input as looked up earlier in this level, which the job takes
        instead of looking it up again while the channel still reads from that id. */
    void renderChannelJob(Channel& channel, LaneScratch& lane, bool summedInRuns,
                          const InputAhead* ahead = nullptr) noexcept;
    /** renderChannelJob of a channel its lean plan does not take. */
    void renderFullJob(Channel& channel, LaneScratch& lane, bool summedInRuns,
                       const InputAhead* ahead) noexcept;
    /** A rendered channel's in-order part: the monitor, its sends and its planned output sums. */
    void finishChannel(Channel& channel) noexcept;
    /** finishChannel timed from mark, the clock reading before it, which becomes the reading after it. */
    void finishChannelFrom(Channel& channel, std::int64_t& mark) noexcept;
    /** Adds up, in order, the unity sums into one master bus of a run of rendered channels (the master
        of the first such sum), marks each channel's mix as taken and notes whether the run's channels
        have anything else left to finish. */
    void sumRun(AudioEngine::RunSum& run, Channel* const* channels, int count) noexcept;
    /** `sumRun`'s step for the channel at `place` in its run, after those before it; the first one
        starts the sum afresh. */
    void addToRun(AudioEngine::RunSum& run, Channel& channel, int place) noexcept;
    /** addToRun's step for a channel with a sum that may go to a master. */
    void addMixesToRun(AudioEngine::RunSum& run, Channel& channel) noexcept;
    /** Finishes the run's channels in order (only the monitored one when nothing else is left), then
        adds the run's sum into its master bus, in the run's place in the order; timed from mark, the
        clock reading before it, which becomes the reading after its last step (unchanged when it had
        none). */
    void finishRun(const AudioEngine::RunSum& run, Channel* const* channels, int count,
                   std::int64_t& mark) noexcept;
    /** The master channels, each on its master bus, onto their device outputs. */
    void runMasters(LaneScratch& lane) noexcept;

    /** True in a block whose finishes are timed: every block on the pool, whose planning weighs them,
        and one of `AudioEngine::unpooledTimingPeriod` without it, where a clock read around every
        channel's finish costs more than many a finish it times; an untimed block keeps the figures of
        the last timed one. Thread: audio. */
    bool timeFinishes = true;
    /** The channels and their inserts are timed in one block of this many (each channel in its own
        phase): `AudioEngine::insertTimingPeriod` with the pool; without it only the masters are, in one
        of `AudioEngine::unpooledTimingPeriod`. Thread: audio. */
    int timingPeriod = AudioEngine::insertTimingPeriod;
    /** Without the pool, one channel a block has its job and inserts timed, each in turn (timedChannel,
        null when there is none), rather than a few in every block: only the figures shown and the
        late-block records read the times then, and each clock read costs as much as a small insert. The
        masters keep their one block of `timingPeriod`. Thread: audio. */
    bool timesOneChannel = false;
    const Channel* timedChannel = nullptr;
    /** Asks for the lines every job reads of the record of a channel whose job comes soon: with many
        channels each record is cold when its job starts, and its first reads would each wait for memory.
        Reads nothing of the record itself. Thread: audio or a worker. */
    static void prefetchRecord(const Channel& channel) noexcept;
    /** prefetchRecord in two steps: the lines a channel at rest reads, then, a step later when those
        have come in, the rest unless the channel is at rest. Thread: audio or a worker. */
    static void prefetchRecordStart(const Channel& channel) noexcept;
    static void prefetchRecordRest(const Channel& channel) noexcept;
    /** Asks for the shared part of the channel's inserts, which every block of theirs reads first.
        Reads the record's insert slots, so it is for a channel whose record was asked for a while ago.
        Thread: audio or a worker. */
    static void prefetchInserts(const Channel& channel) noexcept;
    /** Asks for the first parameters of the channel's inserts and the opening lines of their own state,
        where the shared part ends; for a channel whose inserts were asked for a step before.
        Thread: audio or a worker. */
    static void prefetchInsertParams(const Channel& channel) noexcept;
    /** Asks, for writing, for the lines of the work and fader pairs that the channel's job writes first,
        numSamples long (only the sides the last block wrote): with many channels they have left the
        cache since the last block, and each first write would wait for memory. Reads the record's
        buffer places, so it is for a channel whose record was asked for a while ago. Thread: audio or a
        worker. */
    static void prefetchBlockBuffers(const Channel& channel, int numSamples) noexcept;
    /** Visits the pairs a channel's job writes in a block that is not silent: its work pair (one half when
        mono), then its fader pair unless its run sums straight from the work pair (one half when the fader is
        mono). The prefetch before a job and the worker's note of what a job used walk the same pairs. */
    template <typename Visit> static void visitWrittenPairs(const Channel& channel, Visit&& visit) noexcept;
    /** Notes, for the lane's warm-up after an idle sleep, what the channel's job just used that its next
        job uses again: the record, the inserts with the first of their parameters, and the pairs it
        wrote (the sides prefetchBlockBuffers asks for). Thread: the lane's worker, right after the job. */
    static void noteJobMemory(WorkerPool& pool, int lane, const Channel& channel, int numSamples) noexcept;
    /** The output stage and the sends (`AudioEngine::renderChannelOutput`); with mayLeaveToRun a fader
        pass at a steady gain and pan is left to the channel's run sum unless a send reads it. */
    bool renderChannelOutput(Channel& channel, int numSamples, bool muted, int sendMode,
                             bool mayLeaveToRun = false) noexcept;

private:
    /** Stores value into a field of a channel's record unless the field holds it already: a desk's
        records do not all stay in the cache, and a line written in every block goes back to memory each
        time it is pushed out, where one left clean is dropped. */
    template <typename T> static void storeIfChanged(T& field, T value) noexcept
    {
        if (field != value)
            field = value;
    }

    // The parallel part of a channel: input stage and inserts.
    SignalPair resolveKeySource(const Channel& asking, int keyId) const noexcept;
    void processChannel(Channel& channel, LaneScratch& lane, const InputAhead* ahead) noexcept;
    void processChannelTimed(Channel& channel, LaneScratch& lane, const InputAhead* ahead) noexcept;
    /** Runs work, a channel's input and inserts, and in the blocks the channel is timed keeps its
        measured cost (`lastCostUs`, `costUs`) for the pool's hand-out. */
    template <typename Work> void timeJob(Channel& channel, Work&& work) noexcept;
    /** timeJob's keeping of the cost of a job that started at the clock reading start. */
    static void keepJobCost(Channel& channel, std::int64_t start) noexcept;
    /** The channel's job from its lean plan (`Channel::LeanPlan`), with the very bits and meter values
        of the full path; false, with nothing done, when the plan does not hold for this block. */
    bool renderLeanJob(Channel& channel, LaneScratch& lane, bool summedInRuns,
                       const InputAhead* ahead) noexcept;
    /** Whether the channel's lean plan holds for this block: its record's change count, the engine's
        rest count and the block's length where they were when it was made, and no scene fade asked for. */
    bool leanPlanHolds(const Channel& channel) const noexcept;
    /** The lean job's input and inserts: processInputAndInserts for a settled channel. With faderInJob,
        an input nothing runs on is left for the job's fader pass to copy. */
    void leanInputAndInserts(Channel& channel, SignalPair in, LaneScratch& lane, bool faderInJob) noexcept;
    /** leanInputAndInserts where the caller knows whether this block times the channel's inserts. */
    void leanInputAndInserts(Channel& channel, SignalPair in, LaneScratch& lane, bool faderInJob,
                             bool timed) noexcept;
    /** The lean job's output stage and plan: renderChannelOutput and the plan's sums for a settled
        channel; fadeSerial is the fade count read before the plan was found to hold. */
    void leanOutput(Channel& channel, bool summedInRuns, juce::uint32 fadeSerial) noexcept;
    /** The finish plan's part that leanOutput leaves as it stands while its lean plan and sum hold. */
    void holdLeanOutputPlan(Channel& channel) noexcept;
    /** What every lean output stage does first: the block renders into the plan's sums rather than a
        pair of its own, the channel sounds, and the fade count its plan was checked against is
        acknowledged. */
    static void startLeanOutput(Channel& channel, juce::uint32 fadeSerial) noexcept;
    /** renderChannelOutput's steady pass into the fader pair of a settled aux channel or master, with its
        meters and its aux copy. */
    void leanFaderPass(Channel& channel) noexcept;
    /** leanOutput for an aux channel: its fader pass in the job and its one planned sum; fadeSerial is the
        fade count read before the plan was found to hold. */
    void leanAuxOutput(Channel& channel, juce::uint32 fadeSerial) noexcept;
    /** A settled master's block from its lean plan, as runMasters' full path gives it (recordsMasterOne:
        the retro recorder takes its pair); false, with nothing done, when the plan does not hold. */
    bool renderLeanMaster(Channel& master, LaneScratch& lane, bool recordsMasterOne) noexcept;
    /** The device output a master's output id sends its pair to, 0 for none. */
    static int masterDeviceOutput(int outputId) noexcept;
    /** After a job of the full path, read from the record when its change count stood at changes:
        makes the channel's lean plan when its next block may run from one. */
    void makeLeanPlan(Channel& channel, juce::uint32 changes) const noexcept;
    /** A group's or a master's input as its job reads it: its bus, settled (a group's number without one
        has nothing). */
    SignalPair busInput(const Channel& channel) const noexcept;
    /** What the rest step found before a channel's job, for the count after it. */
    struct RestCheck
    {
        bool silent = false;
        int effectiveId = 0;
        /** The inserts found running, each at rest on silence, when the input was found silent. */
        InsertEffect* inserts[Channel::numInserts] = {};
    };
    /** The rest step before a channel's job: true when the channel is left out of this block, at rest or
        coming to rest now; else rest says what its job's input was found to be. */
    bool leftOutAtRest(Channel& channel, const InputAhead* ahead, RestCheck& rest) noexcept;
    /** Whether the channel's input, as looked up ahead, is live by its first samples, so that the rest
        step would find it not silent whatever else it read: a playing desk's channels mostly carry one,
        and are told so from the line the ids lie on and the samples the job reads next anyway. */
    bool liveAhead(const Channel& channel, const InputAhead* ahead) const noexcept;
    /** After the channel's job: its run of silent frames counted on, or ended. */
    void countSilence(Channel& channel, const RestCheck& rest) noexcept;
    /** The pair the source id gives: the one looked up ahead when it was for this id. */
    SignalPair resolveInput(int sourceId, const InputAhead* ahead) const noexcept;
    /** Whether the channel's job, run now, would write nothing but zeros into the channel's pairs and
        delay rings: the same input as before and exactly silent, no insert running but those at rest on
        silence (given back in restingInserts, slot by slot), the filters at rest. Then
        settled says whether the job would also leave every state of the channel as it is, and the delay
        rings hold nothing but zeros once `Channel::silentFrames` reaches framesNeeded. effectiveId
        becomes the input id the job reads. */
    bool silentInput(Channel& channel, int& effectiveId, bool& settled, int& framesNeeded,
                     const InputAhead* ahead, InsertEffect** restingInserts) const noexcept;
    /** Whether the inserts a channel came to rest with still run in it, each with the parameters it had
        then. */
    static bool insertsAsAtRest(const Channel& channel) noexcept;
    /** Whether the inserts the rest step found at rest on silence are still the channel's, and still
        at rest, after its job. */
    static bool insertsStillAtRest(const Channel& channel, const RestCheck& rest) noexcept;
    /** The block of silence of the inserts of a channel left out at rest, in place of their runs. */
    void restInserts(const Channel& channel) const noexcept;
    /** Whether a channel at rest stays so in this block: nothing it depends on has changed since it
        came to rest (the caller compared the counts) and its input, read by the same id, still gives
        silence of the same shape. */
    bool stillAtRest(const Channel& channel, const InputAhead* ahead) const noexcept;
    /** What the job of a channel left out as silent does instead: its plan empty, its fade acknowledged
        (when acknowledge says so), its weights falling, the block counted. */
    static void leaveOut(Channel& channel, bool acknowledge) noexcept;
    /** The shape of an input pair as `Channel::restShape` keeps it. */
    static std::uint8_t shapeOf(const SignalPair& in) noexcept;
    /** Whether the job's pan ease leaves the channel's pan state as it is: at its targets, or where the
        ease's steps no longer move it. */
    bool panAtRest(const Channel& channel) const noexcept;
    /** Whether any extra input is set: looked up in the slots only after their change count moved.
        Thread: audio (no locks, no allocation). */
    static bool anyExtraInput(Channel& channel) noexcept;
    /** Whether an extra input or a new input came in while the job ran. */
    static bool signalEnteredDuringJob(const Channel& channel, int effectiveId) noexcept;
    void processInputAndInserts(Channel& channel, const float* left, const float* right, int numSamples,
                                LaneScratch& lane) noexcept;
    /** Runs one insert with its keys; mark is the clock reading its time counts from, and becomes the
        reading after it. */
    void runInsert(Channel& channel, InsertEffect& effect, float* left, float* right, LaneScratch& lane,
                   std::int64_t& mark) noexcept;
    /** Runs the insert on a mono channel's one signal where the effect has a mono kernel and keys on its
        own input; false (and nothing run) otherwise. peak holds the signal's block peak and becomes the
        output's. */
    bool runInsertMono(InsertEffect& effect, float* data, float& peak, std::int64_t& mark) noexcept;
    /** runInsertMono's run, for an insert known to run mono keyed on itself. */
    void runMonoKernel(InsertEffect& effect, float* data, float& peak, std::int64_t& mark) noexcept;
    /** After a mono run gave a non-finite sample: the block silenced, the effect reset, the reset counted. */
    void silenceBrokenMonoRun(InsertEffect& effect, float* data, float& peak) noexcept;
    /** Raises the channel's input and post-insert meters to the peaks of an input nothing ran on; a
        right below zero is the left's (a mono source). */
    static void takeInputPeaks(Channel& channel, float left, float right) noexcept;
    /** Makes the copy of the input into the work pair that the job left for the fader pass
        (`Channel::inputToCopy`), for a pass that cannot make it on its way; nothing when none is left. */
    void copyInputIntoWork(Channel& channel) noexcept;
    /** Stores the insert's processing time since mark and moves mark to now; nothing in a block whose
        inserts are not timed (mark is `untimed`). */
    static void markInsertTime(InsertEffect& effect, std::int64_t& mark) noexcept;
    /** Whether this block times the channel's job and inserts. */
    bool timedThisBlock(const Channel& channel) const noexcept;
    float filterScCutoff(const Channel& channel, FilterSc& settings, float baseHz) const noexcept;
    void runInputFilter(Biquad* sections, bool highPass, float cutoffHz, float* data,
                        int numSamples) const noexcept;

    // A channel after its inserts: the job renders the fader and plans; the in-order part sends and
    // sums.
    // renderChannelOutput (public above) touches only the channel's own state, so it runs in the
    // channel's job.
    /** Makes the fader pass the job left to the run sum, for a reader of the pair other than the sum. */
    void writeFaderPair(Channel& channel) noexcept;
    /** The plan of the channel's sends, their delays run into the channel's own blocks. */
    void planSends(Channel& channel, bool muted, int sendMode, int numSamples) noexcept;
    /** The monitor effect and the planned sends of a rendered channel; they touch shared buses and
        scratch. */
    void sendChannel(Channel& channel, int numSamples, float* const* outputs, int numOutputs) noexcept;
    /** The channel's signal before the fader, as the block left it in its work buffers. */
    static SignalPair preFaderPair(Channel& channel) noexcept;
    static float panCoeffFor(double rate) noexcept;
    /** The output delay, from the fader pair into the channel's delayed pair, which the plan's mixes
        then read; the channel's own state only, so it runs in its job. */
    void delayChannel(Channel& channel, int numSamples) noexcept;
    /** Add the main output's destinations (a crossfade when it changed) to the plan. */
    void routeMainOutput(Channel& channel, int ownNumber) noexcept;
    /** Add the allowed extra outputs to the plan. */
    void routeExtraOutputs(Channel& channel) noexcept;
    void mixPlannedOutputs(Channel& channel, int numSamples, float* const* outputs, int numOutputs) noexcept;
    /** mixPlannedOutputs' sums of the written pair, each but the one the run took. */
    void mixPlannedPair(Channel& channel, int numSamples, float* const* outputs, int numOutputs) noexcept;
    /** Whether the job may leave the fader pass of this plan to the finish's sum into its one bus. */
    static bool busSumsFader(const Channel& channel) noexcept;
    /** The fader pass the job left, added into the bus's 64-bit sums with the bits its written samples
        would add; false, with nothing done, when the bus sums in single precision in this block. */
    bool sumFaderIntoBus(Channel& channel, int bus, int numSamples) noexcept;

    /** The block's state: its length, rate, solo, counters, monitor and outputs. */
    AudioEngine& engine;
    EngineRouting& routing;
    /** The pan ease's one-pole coefficient at the device rate. */
    float panCoeff;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelProcessing)
};
