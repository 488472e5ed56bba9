#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>

#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectSwitches.h"
#include "effects/time-pitch-colour/MeterSuiteRegistry.h"
#include "engine/BlockStatsRing.h"
#include "engine/EngineRate.h"
#include "engine/EngineRecorders.h"
#include "engine/EngineRouting.h"
#include "engine/EngineSources.h"
#include "engine/IoNames.h"
#include "engine/LatencyCompensation.h"
#include "engine/MidiSyncReader.h"
#include "engine/SignalPair.h"
#include "engine/SoloSwitch.h"
#include "engine/TempoTracker.h"
#include "engine/AudioThreadPriority.h"
#include "engine/WorkerPool.h"
#include "engine/WorkerPoolRetirer.h"

class ChannelBlockArena;
class ChannelProcessing;
class EngineOrder;
class InsertEffect;
class PeerAudioLink;
class EngineHost;

/** The one object that the audio device calls once per block.

    It owns every buffer and bus that the audio thread touches, the list of registered channels and
    their processing order. Each channel is a `Channel` record that lives inside its strip: the strip
    fills the record's targets, the engine reads them. One spin lock guards the channel graph:
    message-thread operations that change it record their name as the holder and take it; the block
    only tries it once and leaves the block silent when it is busy.
*/
class alignas(128) AudioEngine : public juce::AudioIODeviceCallback
{
public:
    struct Channel;

    /** A half-open range of the processing order (`EngineOrder::orderList`) whose channels may run in
        parallel. */
    struct Level
    {
        int begin = 0;
        int end = 0;

        bool operator==(const Level&) const = default;
    };

    /** The work buffers of one lane (lane 0 is the audio thread): the inner keys of an FX Chain (8 pairs)
        and seven stereo pairs, all sized to the engine's maximum block. */
    struct LaneScratch
    {
        juce::AudioBuffer<float> innerKeys{16, 0};
        juce::AudioBuffer<float> key{2, 0};
        juce::AudioBuffer<float> extraSum{2, 0};
        juce::AudioBuffer<float> insertA{2, 0};
        juce::AudioBuffer<float> insertB{2, 0};
        juce::AudioBuffer<float> inputFade{2, 0};
        juce::AudioBuffer<float> delayed{2, 0};
        juce::AudioBuffer<float> filterFade{2, 0};

        /** Thread: message. */
        void setSize(int numSamples);
    };

    /** The monitor channel's tempo as the visualiser reads it. */
    struct MonitorTempo
    {
        /** Folded into 75..170 BPM; 0 when there is none. */
        float bpm = 0.0f;
        float confidence = 0.0f;
        bool locked = false;
        int onsetCount = 0;
        /** High-resolution milliseconds at the block that found the latest onset. */
        double lastOnsetMs = 0.0;
    };

    /** What the block hands to the beat-clock step. */
    struct BlockInfo
    {
        AudioEngine* engine = nullptr;
        int numSamples = 0;
        juce::int64 startTicks = 0;
        /** The block's start on `CycleClock`, which times its parts: a read of it costs a fraction of
            the system clock's, and a block at rest takes little more than its few readings. */
        std::int64_t startCycles = 0;
        double intervalUs = 0.0;
    };

    static constexpr int statsRingSize = BlockStatsRing::size;
    static constexpr int numMasters = EngineRouting::numMasters;
    static constexpr int numGroups = EngineRouting::numGroups;
    static constexpr int numBuses = EngineRouting::numBuses;
    static constexpr int numDoubleSlots = EngineRouting::numDoubleSlots;
    static constexpr int maxPendingTails = 32;
    static constexpr int maxActiveTails = 16;
    static constexpr int maxFinishedTails = 32;
    static constexpr int maxHardwareChannels = EngineRouting::maxHardwareChannels;
    static constexpr int minMaxBlock = 512;
    /** While the pool can fork, each channel's and insert's processing time is taken in one block of
        this many, the channels staggered so the clock reads spread evenly: the pool's planning weighs
        them. */
    static constexpr int insertTimingPeriod = 4;
    /** The same without a running pool for the masters and the channels' finishes, where only the
        figures shown and the late-block records read the times: a clock read costs as much as a small
        insert, and read in every fourth block they took about 3 % of a realistic desk's block. The
        other channels' jobs are timed one a block then, in turn (`ChannelProcessing::timedChannel`). */
    static constexpr int unpooledTimingPeriod = 16;

    /** An engine whose jam-room sources and send go through the session's audio bridge. */
    explicit AudioEngine(PeerAudioLink& jamBridge);
    ~AudioEngine() override;
    PeerAudioLink& jamBridge() noexcept { return bridge; }
    /** The application that answers the engine's questions (names, changes), set by the window that
        plays the engine before its first question and cleared before it goes; null for none. Its port
        names ask it. Thread: message. */
    void setHost(EngineHost* newHost) noexcept { names.setHost(newHost); }
    EngineHost* host() const noexcept { return names.host(); }
    /** The display names of this engine's sources and destinations and the user's port names, which the
        application stores with its settings and scenes. Thread: message. */
    IoNames& ioNames() noexcept { return names; }
    const IoNames& ioNames() const noexcept { return names; }
    /** The switches its session's main window sets, which this engine mixes and compensates latency by
        and the effects of its slots follow, handed to each effect as it is put in a slot. Thread: any. */
    EffectSwitches& effectSwitches() noexcept { return switches; }
    const EffectSwitches& effectSwitches() const noexcept { return switches; }
    /** The listeners of its session's effect edits and the marks of their own moves, handed to each
        effect as it is put in one of its slots; it outlives every effect that plays here, so the audio
        thread may mark it. Thread: message, marks from any. */
    EffectEdit::Hub& editHub() noexcept { return edits; }
    /** The Meter Suites that play in this engine (its slots' and its monitor's), which its session's
        meter views list; a suite is listed as it is put in one of its slots. Thread: message. */
    MeterSuiteRegistry& meterSuites() noexcept { return suites; }
    const MeterSuiteRegistry& meterSuites() const noexcept { return suites; }

    // Device callbacks.
    /** The block. Thread: audio (no locks, no allocation). */
    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels,
                                          int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    /** Thread: message (the framework calls it before the device starts). */
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

    /** Registers a channel, sized to the engine's blocks; a strip's goes to its mixer's engine.
        Thread: message. */
    void addChannelToEngine(Channel& channel);
    /** Unregisters a channel; removing one that is not registered changes nothing but the order
        signature. Thread: message. */
    void removeChannelFromEngine(Channel& channel);

    /** Thread: message. */
    void setMonitorChannel(Channel* channel);
    /** Installs, replaces or removes (null) the monitor effect; the engine takes ownership.
        Thread: message. */
    void setMonitorEffect(std::unique_ptr<InsertEffect> effect);

    /** Asks for the processing order and latency compensation to be rebuilt soon. Thread: message. */
    void requestOrderUpdate();
    /** Rebuilds the processing order when the channel graph changed. Thread: message. */
    void updateOrder();
    /** Recomputes every channel's insert latency and, while compensation is on, the compensation delays
        that line parallel paths up; also the media player's latency to the outputs. Thread: message. */
    void updatePdc();
    /** A channel's output stage and sends, after its inserts: scene fade, fader, polarity and pan into
        its own post-fader pair, its aux copy and output peaks, and the plan of its sends (send mode 0
        none, 1 hardware outputs only, 2 buses and hardware outputs). False, nothing rendered, when the
        channel's pair is not sized for that many samples. The channel step that runs it is
        `ChannelProcessing`'s. Thread: audio (no locks, no allocation). */
    bool renderChannelOutput(Channel& channel, int numSamples, bool muted, int sendMode) noexcept;
    /** The performance report's line on channels that run serially; also kept in serialReport.
        Thread: message. */
    juce::String describeSerialChannels();
    /** Samples from the media player to the outputs, as updatePdc found. Thread: any. */
    int playerPathLatency() const noexcept { return latency.playerPathLatency(); }
    /** How many of updatePdc's calls recomputed the figures (the others found nothing they read
        changed). Thread: message. */
    int pdcRecomputations() const noexcept { return latency.recomputations(); }

    /** Takes a removed time-based insert to ring out at the given linear gain (the channel's output
        gain, 0 when muted). Thread: message. */
    void addTailToEngine(std::unique_ptr<InsertEffect> effect, float gain);
    /** Moves finished and surplus tails to the retire list. Thread: message. */
    void collectTails();
    /** Queues an object for deletion once the audio thread can no longer hold it. Thread: message. */
    template <typename Object> void retire(std::unique_ptr<Object> object)
    {
        if (object != nullptr)
            retireObject(std::shared_ptr<void>(std::move(object)));
    }
    /** Deletes the retired objects that are old enough in time and in audio blocks. Thread: message. */
    void deleteRetired();
    int retiredCount() const noexcept { return (int) retireList.size(); }
    int pendingTailCount() const noexcept { return (int) pendingTails.size(); }
    int activeTailCount() const noexcept { return (int) activeTails.size(); }
    int finishedTailCount() const noexcept { return (int) finishedTails.size(); }

    /** Replaces the monotonic millisecond clock of the retire list (tests). Thread: message. */
    void setMillisecondClock(juce::uint32 (*clock)()) noexcept { millisecondClock = clock; }

    /** Copies of the newest statistics records, oldest first. Thread: message. */
    std::vector<BlockStats> recentBlockStats() const;
    /** Thread: audio (no locks, no allocation). */
    void pushBlockStats(BlockStats stats) noexcept;

    /** Names one of the four device outputs (index clamped to 0..3) and connects its route to the shared
        device of that name; empty disables and disconnects it. A device that cannot be had leaves the
        output enabled but unheard (its route says why). Thread: message. */
    void setDeviceOut(int index, const juce::String& deviceName);
    EngineRecorders::DeviceOut& deviceOut(int index) noexcept { return recorders.deviceOut(index); }
    /** The shared output devices that this engine's device outputs and Output Routers connect among.
        Thread: message. */
    CableOut::Devices& cableDevices() noexcept { return cables; }
    const EngineRecorders::DeviceOut& deviceOut(int index) const noexcept
    {
        return recorders.deviceOut(index);
    }

    void setPlayerOutIds(const std::vector<int>& ids);
    std::vector<int> playerOutIds() const;
    /** The media player's linear output gain, followed by a second gain factor. */
    std::atomic<float>& playerGain() noexcept { return sources.retroPlayer().gain(); }
    RetroPlayer& retroPlayer() noexcept { return sources.retroPlayer(); }

    SamplePads& samplePads() noexcept { return sources.samplePads(); }
    RetroRecorder& retroRecorder() noexcept { return recorders.retroRecorder(); }
    /** The armed-channel recorder whose rings the media window drains. */
    ArmRecorder& armRecorder() noexcept { return recorders.armRecorder(); }
    /** What could not be had at the last device start and now runs without (the retrospective ring, a
        device output's delay ring), one line each; empty when everything was made. Thread: message. */
    juce::StringArray deviceStartProblems() const;
    /** The eight application-capture streams; a slot whose tag is not 0 carries that application. */
    std::array<ResamplingFifo, EngineSources::numCaptures>& appCaptures() noexcept
    {
        return sources.appCaptures();
    }

    /** Chooses the number of multi-core workers (clamped to 0..255; 0 is single-core): for a count
        above 0 a new pool with that many workers is started and the blocks take it from the next one
        on; the old pool is stopped off the message thread once the audio thread has let go of it.
        Never waits on the audio callback. Thread: message. */
    void setMultiCore(int count);
    /** The pool's lines of the performance report. Thread: message. */
    juce::String describePool() const;
    const WorkerPool& workerPool() const noexcept { return *pool; }
    /** Pools switched away from and not yet stopped. Thread: any. */
    int poolsBeingRetired() const noexcept { return poolRetirer.pending(); }
    /** Waits until every pool switched away from is stopped. Thread: message. */
    void finishPoolRetirement() { poolRetirer.finish(); }
    /** The priority of this engine's audio thread as its blocks found it. */
    const AudioThreadPriority& audioThreadPriority() const noexcept { return threadPriority; }
    /** The last block's serial finishing time of all channels, in `CycleClock` ticks. Thread: the
        block's, or whoever calls the block (benchmarks). */
    juce::int64 lastFinishTicks() const noexcept { return finishTicks; }

    /** The beat-clock step and load measurement at the end of every callback.
        Thread: audio (no locks, no allocation). */
    void advanceBeatClock(const BlockInfo& info) noexcept;
    /** External MIDI clock and time code, followed by the beat-clock step. */
    MidiSyncReader& midiSync() noexcept { return sync; }

    /** The latest monitor tempo. Thread: any. */
    MonitorTempo getMonitorTempo() const noexcept;
    /** Prepares the monitor tempo analysis and its FFT for a rate (the fallback rate when not above 0).
        Thread: message (under the engine lock while the device runs). */
    void prepareMonitorAnalysis(double rate);

    /** The number of logical processors minus one, limited to 1..255. */
    static int defaultWorkerCount();
    static int defaultWorkerCountFor(int logicalProcessors) noexcept;

    // Read-only views for the message thread and tests.
    const std::vector<Channel*>& getChannels() const noexcept { return channels; }
    const std::vector<Channel*>& getOrderList() const noexcept;
    const std::vector<Level>& getLevels() const noexcept;
    int getNonMasterCount() const noexcept;
    int getMaxBlock() const noexcept { return maxBlock; }
    double getSampleRate() const noexcept { return sampleRate; }
    Channel* getMonitorChannel() const noexcept { return monitorChannel.load(); }
    InsertEffect* getMonitorEffect() const noexcept { return monitorEffect.get(); }
    const char* getLockHolder() const noexcept { return lockHolder.load(); }
    /** True when nobody holds the engine lock at this moment (one try, as the block does). */
    bool engineLockIsFree() noexcept
    {
        if (!engineLock.tryEnter())
            return false;
        engineLock.exit();
        return true;
    }
    int inputMapAt(int index) const noexcept { return routing.inputMapAt(index); }
    int outputMapAt(int index) const noexcept { return routing.outputMapAt(index); }
    int getMasterCount() const noexcept { return routing.getMasterCount(); }
    const juce::AudioBuffer<float>& getBusBuffer() const noexcept { return routing.getBusBuffer(); }
    /** Moves with every change of the solo switch of a channel registered here, and only of those:
        the block looks at the records for solo again once it moved.
        Thread: any. */
    std::uint32_t soloChangeCount() const noexcept { return soloChanges.load(std::memory_order_acquire); }
    /** The blocks counted so far; a channel's last processed block equals it once it ran in this one.
        Thread: any. */
    juce::int64 processedBlockCount() const noexcept
    {
        return processedBlocks.load(std::memory_order_relaxed);
    }
    int laneScratchCount() const noexcept { return (int) laneScratch.size(); }

    /** The performance report's figures, as the blocks left them. */
    struct LoadFigures
    {
        /** Blocks whose processing took longer than the block lasts. */
        int overruns = 0;
        /** Blocks left silent because the engine lock was busy. */
        int skippedLockBlocks = 0;
        /** The largest ratio of a block's processing time to its length. */
        float peakLoad = 0.0f;
        float smoothedBlockUs = 0.0f, smoothedForkedUs = 0.0f;
        /** The high-resolution clock at the start of the last block; 0 after a reset. */
        juce::int64 lastCallbackTicks = 0;
        /** The last block's processing time and the part of it spent in the worker stage. */
        float lastBlockUs = 0.0f, lastForkedUs = 0.0f;
    };
    /** Thread: any. */
    LoadFigures loadFigures() const noexcept;
    /** Starts overruns, lock misses, peak load and the block interval again (the meter's reset).
        Thread: message. */
    void resetLoadFigures() noexcept;
    /** Puts the figures where a run of blocks would have left them (tests of the report).
        Thread: message. */
    void setLoadFigures(const LoadFigures& figures) noexcept;

    // Counters of the block. Thread: any.
    int nanResetCount() const noexcept { return nanResets.load(std::memory_order_relaxed); }
    /** Levels the block handed to the worker pool. */
    juce::int64 forkedLevelCount() const noexcept { return forkedLevels.load(std::memory_order_relaxed); }
    /** Device callbacks ever made, silent ones included. */
    juce::int64 callbackCountSoFar() const noexcept { return callbackCount.load(std::memory_order_relaxed); }
    /** Moves every lane assignment on by one each block (a test of the hand-out). Thread: any. */
    void setRotateLanes(bool rotate) noexcept { rotateLanes.store(rotate); }
    /** Whether this engine leaves a channel known to be silent out of its blocks (on from the start):
        one with an exactly silent input, no insert, nothing that makes sound, nothing ringing in its
        filters or delays and every gain and pan where it was heading. The mix is bit for bit the one
        its full processing gives; benchmarks and tests turn it off to compare. Thread: any. */
    void setSkipSilentChannels(bool skip) noexcept { skipSilent.store(skip, std::memory_order_relaxed); }
    bool skipsSilentChannels() const noexcept { return skipSilent.load(std::memory_order_relaxed); }
    /** Whether a channel whose record and state stand still runs its job from the plan an earlier job
        made (`Channel::LeanPlan`), rather than the full path. The mix and the meters are bit for bit the
        full path's; tests turn it off to compare. Thread: any. */
    void setLeanJobs(bool lean) noexcept { leanJobs.store(lean, std::memory_order_relaxed); }
    bool runsLeanJobs() const noexcept { return leanJobs.load(std::memory_order_relaxed); }

    // The processing order's reports. Thread: message.
    /** True while an order update is posted and not yet run. */
    bool orderUpdateIsPending() const noexcept { return orderUpdatePending.load(); }
    /** The signature of the graph the current order was built from; empty after add and remove. */
    const std::vector<juce::int64>& getOrderSignature() const noexcept;
    /** How many of updateOrder's calls found a changed graph and built an order from it. */
    int orderRebuilds() const noexcept;
    /** The channels caught in audio loops, as the last rebuild found them; empty when none. */
    const juce::String& getLoopReport() const noexcept;
    /** The text describeSerialChannels made last. */
    const juce::String& getSerialReport() const noexcept { return serialReport; }

    // The device as the last start found it. Thread: any.
    double getDeviceRate() const noexcept { return deviceRate.load(); }
    int getDeviceMaxBlock() const noexcept { return deviceMaxBlock.load(); }
    /** The device block plus its output latency, in samples. */
    int getPlayerOutputLatency() const noexcept { return playerOutputLatency.load(); }

    /** The multi-core workers chosen by setMultiCore (0: single-core). Thread: message. */
    int getWorkerCount() const noexcept { return workerCount; }
    /** True while the worker pool runs. Thread: any. */
    bool isPoolRunning() const noexcept { return livePool.load() != nullptr; }

    // Output fade. The whole output glides toward a target gain by a step per sample; a block that
    // reaches the target acknowledges the request it saw, which is how the message thread learns
    // that a ramp is done (instead of sleeping for its length).
    /** Sets the step, then the target; returns the request's serial. Thread: message. */
    juce::uint32 setOutputFade(float target, float stepPerSample) noexcept;
    /** True once a block reached the target of that request or a later one. Thread: any. */
    bool outputFadeReached(juce::uint32 serial) const noexcept;
    float outputFadeTarget() const noexcept { return fadeTarget.load(std::memory_order_relaxed); }
    /** The gain the last block ended at. Thread: any (for reports and tests). */
    float outputFadeGain() const noexcept { return fadeGainReached.load(std::memory_order_relaxed); }
    /** True when a device callback ran within the last 200 ms, so something may be sounding.
        Thread: message. */
    bool callbacksRunning() const noexcept;
    /** Waits on the message thread until done() holds, while the device keeps calling in; gives up
        when the callbacks stop or after the limit. Returns done(). Thread: message. */
    bool awaitAudioThread(const std::function<bool()>& done, int limitMs = 1000) const;

    /** Scope guard for message-thread holders of the engine lock: records the holder's name first. */
    class LockHolder
    {
    public:
        LockHolder(AudioEngine& e, const char* name) : engine(e)
        {
            engine.lockHolder.store(name);
            engine.engineLock.enter();
        }
        ~LockHolder() { engine.engineLock.exit(); }

    private:
        AudioEngine& engine;
        JUCE_DECLARE_NON_COPYABLE(LockHolder)
    };

private:
    struct ActiveTail
    {
        std::unique_ptr<InsertEffect> effect;
        float gain = 0.0f;
        int blocks = 0;
        int quietBlocks = 0;
    };

    struct RetiredEntry
    {
        std::shared_ptr<void> object;
        juce::uint32 stampMs = 0;
        juce::int64 callbacks = 0;
        juce::int64 blocks = 0;
    };

    std::atomic<bool> orderUpdatePending{false};
    std::shared_ptr<bool> aliveToken = std::make_shared<bool>(true);
    std::atomic<int> overruns{0};
    std::atomic<int> skippedLockBlocks{0};
    std::atomic<int> nanResets{0};
    std::atomic<juce::int64> forkedLevels{0};
    /** Whether the last block handed a level out to the pool. Thread: audio. */
    bool lastBlockHandedOut = false;
    std::atomic<bool> rotateLanes{false};
    std::atomic<bool> skipSilent{true};
    std::atomic<bool> leanJobs{true};
    std::atomic<float> smoothedBlockUs{0.0f}, smoothedForkedUs{0.0f};
    std::atomic<float> lastBlockUs{0.0f}, lastForkedUs{0.0f};
    std::atomic<float> peakLoad{0.0f};
    std::atomic<juce::int64> lastCallbackTicks{0};
    float preChannelsUs = 0.0f, channelsUs = 0.0f, postChannelsUs = 0.0f;
    std::atomic<juce::int64> processedBlocks{0};
    juce::String serialReport;
    std::atomic<juce::int64> callbackCount{0};
    std::atomic<double> deviceRate{EngineRate::fallback};
    std::atomic<int> deviceMaxBlock{minMaxBlock};
    std::atomic<int> playerOutputLatency{0};
    /** The block buffers could not be had at the last device start: every block is silent. */
    std::atomic<bool> blockBuffersFailed{false};
    /** The count chosen by setMultiCore. Thread: message; the block asks its own pool. */
    int workerCount = 0;

    /** The monotonic millisecond clock of the retire list. */
    juce::uint32 (*millisecondClock)() = &juce::Time::getMillisecondCounter;

    void retireObject(std::shared_ptr<void> object);
    /** Sizes every buffer the block uses for maxBlock; runs under the engine lock at device start.
        Thread: message. */
    void prepareBlockBuffers();
    /** The processing order rebuilt when the channel graph changed (`updateOrder`'s first step). */
    void rebuildOrder();
    /** Lays the block buffers of the channels out in the arena in processing order, unless they lie
        there so already. Thread: message. */
    void layOutBlockBuffers();
    /** Prepares the tempo tracker and its FFT buffer and returns a new FFT of the tracker's size; it
        allocates. Thread: message (under the engine lock while the device runs). */
    std::unique_ptr<juce::dsp::FFT> makeMonitorAnalysis(double rate);

    // Everything below up to the end of the block helpers runs inside the device callback.
    // Thread: audio (no locks, no allocation).

    // The block's stages.
    void runChannelLevels(LaneScratch& lane);
    void renderTails(float* const* outputs, int numOutputs, int numSamples) noexcept;
    bool poolCanFork() const noexcept;
    void runLevelOnPool(const Level& level, LaneScratch& lane) noexcept;
    static void runChannelJob(void* engine, int jobIndex, int lane) noexcept;

    // Sinks of the block that the engine keeps itself.
    void applyOutputFade(float* const* outputs, int numOutputs, int numSamples) noexcept;
    void analyseMonitorTempo(const float* left, const float* right, int numSamples) noexcept;

    BlockStatsRing blockStats;
    std::atomic<const char*> lockHolder{""};

    juce::SpinLock engineLock;
    std::vector<Channel*> channels;
    /** Made with the engine; a member by address, since it lists the engine's channel records. */
    std::unique_ptr<EngineOrder> order;
    /** The channels' block buffers in processing order; made with the engine. */
    std::unique_ptr<ChannelBlockArena> blockArena;

    std::unique_ptr<InsertEffect> monitorEffect;
    InsertEffect* monitorEffectActive = nullptr;
    std::atomic<Channel*> monitorChannel{nullptr};
    /** True while some channel has a side-chain loop cut: only then does the block walk the records for
        the copies such cuts read. Set before the channels' cuts are, cleared after they are. */
    std::atomic<bool> keyLoopsCut{false};
    std::vector<float> monitorLeft, monitorRight;

    /** The channels' finishing time in this block, in `CycleClock` ticks. On a line of their own: the
        audio thread adds to them after every channel it finishes, while the workers' jobs read the
        monitor's fields in front of them, and each store would take that line from every worker. */
    alignas(64) juce::int64 finishTicks = 0, maxFinishTicks = 0;
    int maxFinishType = -1, maxFinishNumber = 0;
    juce::int64 forkedTicks = 0;

    alignas(64) std::vector<RetiredEntry> retireList;

    juce::SpinLock tailLock;
    std::vector<std::unique_ptr<InsertEffect>> pendingTails;
    std::vector<float> pendingTailGains;
    std::vector<juce::int64> pendingTailBlocks;
    std::vector<juce::int64> pendingTailProcessed;
    std::vector<ActiveTail> activeTails;
    std::vector<std::unique_ptr<InsertEffect>> finishedTails;
    juce::AudioBuffer<float> tailScratch{2, 0};

    juce::AudioBuffer<float> channelOut{2, 0};
    std::vector<std::unique_ptr<LaneScratch>> laneScratch;
    /** Counts the levels handed to the pool; a channel's job stores it as its done flag. */
    juce::int64 handOutStamp = 0;
    /** The audio thread's priority, which this engine's workers take; before the pool, which reads it. */
    AudioThreadPriority threadPriority;
    /** The pool the message thread keeps, without workers while single-core. */
    std::unique_ptr<WorkerPool> pool = std::make_unique<WorkerPool>(&threadPriority);
    /** The pool a block takes at its start, nullptr while single-core: published without a lock. */
    std::atomic<WorkerPool*> livePool{nullptr};
    /** The pool the current block took, nullptr between blocks: a pool switched away from is stopped
        only once the audio thread has let go of it. */
    std::atomic<WorkerPool*> poolInUse{nullptr};
    /** The current block's pool. Thread: audio. */
    WorkerPool* blockPool = nullptr;
    /** Lane scratch sets the block may use: a set is ready before the count says so. */
    std::atomic<int> lanesReady{0};
    WorkerPoolRetirer poolRetirer{poolInUse};
    /** Takes the live pool for the block, so that it stays until the block lets go. Thread: audio. */
    void takeBlockPool() noexcept;
    /** Thread: audio. */
    void letGoOfBlockPool() noexcept;
    /** Starts a pool of `count` workers (none for 0), publishes it and hands the old one to be
        stopped. Thread: message. */
    void replacePool(int count);
    int forkedLevelBegin = 0, forkedLevelEnd = 0;

    /** A run of consecutive channels of a wide level and their unity sums into one master bus, added up
        in double precision where the run was rendered. The audio thread then reads one pair per run
        instead of one per channel, each just written on another core; the runs are cut from the level's
        width alone, so a level gives the same sums whether it is forked or not. */
    struct alignas(64) RunSum
    {
        /** Jobs of the run finished in this hand-out; the job that brings it to the run's length adds what
            is left of the run, publishes its tally and sets this and `added` back to 0 for the next
            hand-out, so the hand-out itself never writes these lines, which the workers hold. */
        std::atomic<int> finished{0};
        /** How many of the run's channels, from its first on, are in the sum so far in this hand-out. */
        std::atomic<int> added{0};
        /** What the channels added so far make: kept here while they are added, so that the line the
            audio thread polls is written once, when the run is done. */
        struct Tally
        {
            int master = -1;
            bool nothingLeft = true;
            /** Every channel added so far gave both sides the very same samples: the right sum is the
                left one, and only the left is written. */
            bool rightIsLeft = true;
            float costUs = 0.0f;
        } tally;
        /** The hand-out whose run this sum is; on a line of its own, which the audio thread polls while
            the run's jobs count down. */
        alignas(64) std::atomic<juce::int64> done{0};
        /** The master bus (0-based) the sum goes to, -1 when none of the run's channels had a sum for it. */
        int master = -1;
        /** No channel of the run has a send or another sum: its finish need not read their records. */
        bool nothingLeft = false;
        /** The right sum is the left one (as in the tally), and `right` holds nothing of it. */
        bool rightIsLeft = false;
        /** The run's channels' cost, read where they were rendered, for the next hand-out's weights. */
        float costUs = 0.0f;
        std::vector<double> left, right;

        /** Makes the tally the run's, before its done flag is raised. */
        void publishTally() noexcept
        {
            master = tally.master;
            nothingLeft = tally.nothingLeft;
            rightIsLeft = tally.rightIsLeft;
            costUs = tally.costUs;
        }
    };
    static constexpr int maxRuns = 32;
    /** The summed cost of a level's channels, in microseconds, below which a hand-out to the pool never
        pays: the block forks from the larger of this and a share of its own length, the pool's and the
        serial channels' reports count from this alone. */
    static constexpr float forkWorthUs = 60.0f;
    /** Levels narrower than this have runs of one channel: every sum in its place. */
    static constexpr int minRunLevel = 64;
    /** The run length for a level this wide: 1, or as long as keeps the level within maxRuns runs. */
    int runLengthFor(int levelWidth) const noexcept;
    /** Runs a level on this thread, run by run: renders the run's channels, adds them up and finishes
        them in order. warm says that this thread alone runs every job, so what they read of their
        records, inserts and pairs is still in its caches from the last block and is not asked for
        ahead. */
    void runLevelHere(const Level& level, LaneScratch& lane, bool warm = false) noexcept;
    /** runLevelHere with warm known where it is compiled: the one-core walk asks for nothing ahead and
        tests for it in no step. */
    template <bool warm> void runLevelSteps(const Level& level, LaneScratch& lane) noexcept;
    /** Finishes the added-up run that starts at order entry `first` and keeps its weights there. */
    void finishRunAt(int first, int count, const RunSum& run) noexcept;
    /** maxRuns sums of maxBlock samples, sized with the block buffers. */
    std::vector<std::unique_ptr<RunSum>> runSums;
    int forkedRunLength = 1;

    PeerAudioLink& bridge;
    IoNames names;
    EffectSwitches switches;
    EffectEdit::Hub edits;
    MeterSuiteRegistry suites;
    // The pads' errors are told in the language of the host the engine has when they happen.
    EngineSources sources{bridge,
                          EngineText([this](const juce::String& english) { return names.tr(english); })};
    // Before the recorders: their device outputs connect among these and leave them as they go.
    CableOut::Devices cables;
    EngineRecorders recorders{*this};
    LatencyCompensation latency;
    EngineRouting routing{*this, sources};
    /** Made with the engine; a member by address, since its steps take the engine's channel record. */
    std::unique_ptr<ChannelProcessing> processing;

    std::vector<float> jamSendInterleaved;

    MidiSyncReader sync;

    TempoTracker monitorTempo;
    std::unique_ptr<juce::dsp::FFT> monitorSpectrum;
    std::vector<float> monitorSpectrumBuffer;
    int publishedOnsetCount = 0;
    std::atomic<float> monitorTempoBpm{0.0f}, monitorTempoConfidence{0.0f};
    std::atomic<bool> monitorTempoLocked{false};
    std::atomic<int> monitorTempoOnsets{0};
    std::atomic<double> monitorTempoLastOnsetMs{0.0};

    double sampleRate = EngineRate::fallback;
    std::atomic<float> fadeTarget{1.0f}, fadeStep{1.0f}, fadeGainReached{1.0f};
    std::atomic<juce::uint32> fadeRequested{0}, fadeAcknowledged{0};
    float fadeGain = 1.0f;
    int maxBlock = 0;

    // Valid during one block only.
    float* const* blockOutputs = nullptr;
    int blockNumOutputs = 0;
    int blockSamples = 0;

    /** Whether some channel is soloed, as the block last looked; it looks again after the channel list
        changed (set under the lock) or the solo switches' change count moved. Thread: audio. */
    bool anySolo = false;
    bool soloListChanged = true;
    std::uint32_t soloChangesSeen = 0;
    /** Moved by every change of a registered channel's solo switch; the engine's own, so another
        engine's switches never make this block look again. */
    SoloSwitch::Count soloChanges{0};
    /** What every channel's rest depends on besides its own record (the solo switches, the channel list,
        the monitored channel, the skip itself, the block's length, a device start), as it stood in the
        last block; restEpoch moves with any change of them, which wakes every channel at rest.
        Thread: audio, or the message thread under the lock. */
    juce::uint32 restEpoch = 1;
    const void* restMonitor = nullptr;
    bool restSkip = true;
    int restBlockSamples = 0;

    // The recorders read the block's channels, the routing's buses and send pairs and the jam scratch.
    friend class EngineRecorders;
    // The channel steps read the block's length, rate, solo, monitor and outputs and count into it.
    friend class ChannelProcessing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioEngine)
};
