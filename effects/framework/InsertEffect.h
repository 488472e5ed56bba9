#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "effects/framework/ParamInfo.h"

class CaptureRing;
struct BlockPeaks;
struct EffectSwitches;
namespace EffectEdit
{
class Hub;
}

/** One entry of a key-source choice list. */
struct KeyOption
{
    int id = 0;
    juce::String label;
    bool enabled = true;
};

/** The base of every insert effect: built-in effects, the FX Chain, placeholders and hosted plug-ins.

    Parameter values live here as one array of atomic floats, so engine, editors, presets, scenes, undo
    and learn can read and write any effect's parameters by index. The engine calls `run` once per
    block; `run` measures levels, calls the kernel through `processWithKey` and keeps the live meters
    that the message thread reads without locks.
*/
class InsertEffect
{
public:
    static constexpr int maxParams = 1500;
    static constexpr int historyLength = 1024;
    static constexpr int historyPointSamples = 480;
    static constexpr int captureLength = 8192;
    static constexpr int numExtraKeySources = 7;
    static constexpr int numLiveMeters = 4;

    InsertEffect();
    virtual ~InsertEffect();

    virtual int typeId() const = 0;
    virtual juce::String name() const = 0;
    virtual int numParams() const = 0;
    virtual const ParamInfo& paramInfo(int index) const = 0;
    /** Allocates what the effect needs for blocks up to maxBlock, then resets. Thread: message. */
    virtual void prepare(double sampleRate, int maxBlock) = 0;
    /** Clears the signal state. */
    virtual void reset() = 0;
    /** Processes a stereo block in place. Thread: audio (no locks, no allocation). */
    virtual void process(float* left, float* right, int numSamples) = 0;
    virtual int latencySamples() const { return 0; }
    /** Housekeeping on the message thread. Thread: message. */
    virtual void maintainBuffers() {}
    virtual int extraStateSize() const { return 0; }
    virtual double getExtraState(int index) const { return 0.0; }
    virtual void setExtraState(int index, double value) {}
    virtual int keySourceParamIndex() const { return -1; }
    virtual int numInnerSlots() const { return 0; }
    virtual int innerKeySource(int slot) const { return 0; }
    virtual void setInnerKeyInput(int slot, const float* keyLeft, const float* keyRight) {}
    virtual void remapKeySources(const std::function<int(int)>& remap) {}
    virtual int innerExtraKeySource(int slot, int index) const { return 0; }
    virtual void forEachInnerEffect(
        const std::function<void(InsertEffect&, const std::function<void(int, float)>&)>& visit)
    {
    }
    virtual int storedParamCount(int storedSize) const { return numParams(); }
    virtual int mapStoredParamIndex(int storedIndex, int storedParamCount) const { return storedIndex; }
    virtual bool makesSound() const { return false; }
    /** True when the effect, fed silence and keyed on itself from here on, gives exact silence and leaves
        every state it holds where it is: nothing of it rings on, sounds of itself or moves, so its blocks
        may be left to `runAtRest` until a sample or a parameter comes. False unless the effect can tell
        for sure, as an effect with a tail cannot until it has rung out. Thread: audio (no locks, no
        allocation). */
    virtual bool restsOnSilence() const noexcept { return false; }
    /** `restsOnSilence`, where `run` blends in no dry ring of its own. Thread: audio. */
    bool atRestOnSilence() const noexcept;
    /** What `run` of a block of silence leaves of an effect at rest on it: its meters, level history and
        analyser feed go on as they would, and its kernel is not asked. Thread: audio (no locks, no
        allocation). */
    void runAtRest(int numSamples) noexcept;
    /** Hands the effect the switches of the session it plays in, which it follows from its next block;
        null: none, and it behaves as with every switch at its starting value. An effect that holds
        others hands them on as well. The switches outlive the effect's time in that session's slots.
        Thread: message. */
    virtual void followSwitches(const EffectSwitches* switches);
    /** Hands the effect the edit hub of the session it is placed in, whose listeners hear its writes and
        its own moves; null: none, and it tells nobody. An effect that holds others hands them on as well.
        The hub outlives the effect's time in that session. Thread: message. */
    virtual void useEditHub(EffectEdit::Hub* hub);
    /** The hub it tells; null while none. Thread: any. */
    EffectEdit::Hub* editHub() const noexcept { return edits.load(std::memory_order_acquire); }
    /** The effect changed values of its own on a thread that is not the message thread: marks its
        hub, without locking, allocating or sending anything. Thread: any (audio included) */
    void noteMovedElsewhere() const noexcept;
    /** The switches it follows; null while none. Thread: any. */
    const EffectSwitches* followedSwitches() const noexcept
    {
        return followed.load(std::memory_order_acquire);
    }
    /** The ducking switch, live mode, best-quality processing and pan law of the switches it follows, or
        their starting values while it follows none. Read once per block on the audio thread. Thread: any. */
    bool switchedDucking() const noexcept;
    bool switchedLiveMode() const noexcept;
    bool switchedProcessing64() const noexcept;
    float switchedPanLawDb() const noexcept;
    /** The kernel with its side-chain; either key pointer may be null. Thread: audio. */
    virtual void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                int numSamples);
    virtual int maxExtraKeySources() const { return 2; }
    virtual float meterRangeDb() const { return 24.0f; }
    /** The stereo output pairs of an instrument beyond its main pair; each can feed an Aux channel. */
    virtual int extraOutputPairs() const { return 0; }
    virtual bool hasGainReduction() const { return true; }
    virtual int gainReductionMeterCount() const { return hasGainReduction() ? 1 : 0; }
    /** The parameter that sets how much of the processed signal is heard (its range's minimum all dry,
        its maximum all processed); -1 for none, the effect blending dry and wet itself. An effect that
        names one sizes the dry ring in its `prepare` (`allocateDryRing`); `run` then blends the
        latency-aligned dry input with the processed block. */
    virtual int dryWetParamIndex() const { return -1; }
    /** True when `processMono` can stand in for `process` on two equal channels keyed on themselves:
        the effect then gives two equal channels, and a mono channel pays for one. */
    virtual bool hasMonoKernel() const { return false; }
    /** The kernel on one channel that stands for two equal ones, keyed on itself. Leaves the output and
        every state exactly as `process` with both channels equal would, so the channel can turn stereo
        at any block. Called only where `hasMonoKernel` is true. Thread: audio (no locks, no allocation). */
    virtual void processMono(float* data, int numSamples) {}
    /** Whether `processMono` may stand in for this effect's block: `hasMonoKernel` and no inner slots,
        both fixed for an object, asked once and kept, since the engine asks for every insert in every
        block. Thread: audio (no locks, no allocation). */
    bool runsMono() const noexcept
    {
        auto known = monoKernelKnown.load(std::memory_order_relaxed);
        if (known < 0)
        {
            known = hasMonoKernel() && numInnerSlots() == 0 ? 1 : 0;
            monoKernelKnown.store(known, std::memory_order_relaxed);
        }
        return known != 0;
    }

    /** Whether `runMono` may stand in for this block's `run` on a mono channel: `runsMono`, and keyed on
        its own input alone (no key source, none of the extra ones it offers set). The answer for the
        key parameter is kept with the parameter count it was found at, so a block mostly compares the
        count and looks at the offered extra sources, which move no count. Thread: the one running the
        effect's blocks (no locks, no allocation). */
    bool runsMonoOnItself() noexcept
    {
        const std::uint32_t stamp = paramStamp.load(std::memory_order_acquire);
        if (monoKeyChecks < 0 || stamp != monoKeyStamp)
            return lookAtMonoKeys(stamp);
        for (int i = 0; i < monoKeyChecks; ++i)
            if (extraKeySources[i].load(std::memory_order_relaxed) >= 0)
                return false;
        return true;
    }

    /** The per-block entry. A null key pair keys the effect on its own input.
        Thread: audio (no locks, no allocation). */
    void run(float* left, float* right, const float* keyLeft, const float* keyRight, int numSamples);
    /** `run` for a mono channel keyed on itself, through `processMono`; the meters read as `run` with two
        equal channels. Returns the output's block peak. Thread: audio (no locks, no allocation). */
    float runMono(float* data, int numSamples);
    /** `runMono` for a caller that already knows the input's block peak (the previous insert's output
        peak, say), which saves a scan. */
    float runMono(float* data, int numSamples, float inputPeak);
    /** `runMono` that also says whether every output sample is finite, from the same scan as the peak. */
    float runMono(float* data, int numSamples, float inputPeak, bool& outputFinite);

    /** Stores the value clamped to the parameter's range; a NaN stores the default, so a broken preset
        or remote value can never reach a kernel. The caller passes a valid index. Thread: any. */
    const ParamInfo& setParam(int index, float value);
    /** Tells the kernels that `params` changed, for a writer that stores into them directly. Thread: any. */
    void markParamsChanged() noexcept { paramStamp.fetch_add(1, std::memory_order_release); }

    /** The parameter stamp and rate a kernel last worked its derived values out for. */
    struct ParamsSeen
    {
        std::uint32_t stamp = 0;
        double rate = -1.0; // none yet
    };
    /** True, and `seen` brought up to date, when a parameter or the rate changed since `seen` was last
        brought up to date: the kernel then works out what it derives from them again. The stamp is taken
        before the caller reads the values, so a change meanwhile shows at the next call.
        Thread: audio (no locks, no allocation). */
    bool paramsChangedSince(ParamsSeen& seen, double rate) const noexcept
    {
        const std::uint32_t stamp = paramStamp.load(std::memory_order_acquire);
        if (stamp == seen.stamp && rate == seen.rate)
            return false;
        seen = {stamp, rate};
        return true;
    }
    /** Whether `seen` still stands for the parameters and the rate, without bringing it up to date. */
    bool paramsAsSeen(const ParamsSeen& seen, double rate) const noexcept
    {
        return paramStamp.load(std::memory_order_acquire) == seen.stamp && rate == seen.rate;
    }
    /** The count `markParamsChanged` moves. Thread: any. */
    std::uint32_t paramChanges() const noexcept { return paramStamp.load(std::memory_order_acquire); }
    float getParam(int index) const noexcept { return params[index].load(std::memory_order_relaxed); }
    void loadDefaults();
    /** Writes the key-source ids (the rounded key parameter first, then the extra sources >= 0) into
        at least 8 entries and returns their count. */
    int collectKeySources(int* out) const;
    int toolbarParamIndex() const;
    /** Copies the newest count capture samples, oldest first; false when no ring is allocated. A ring
        that has not yet been filled reads as silence where nothing was written; so does a stretch the
        writer took back while a slow reader was still on its way to it. Every sample read belongs to
        the lap asked for. Thread: any. */
    bool readCapture(float* destination, int count) const;
    /** Writes the block's mono mix to the ring, read or not, so a display that opens sees the recent
        past at once, and publishes the new position once. Thread: audio (no locks, no allocation). */
    void pushCapture(const float* left, const float* right, int numSamples);
    /** For a kernel whose last pass over the block measured its output peaks (`scaleAndCapture`): the
        `run` or `runMono` under way takes them instead of scanning the block once more. Nothing may
        change the block after it. Thread: audio (no locks, no allocation). */
    void tellOutputPeaks(const BlockPeaks& peaks) noexcept;
    /** True once `allocateCapture` made the ring. Thread: message. */
    bool hasCapture() const noexcept { return capture != nullptr; }

    /** Takes the held output peak and puts 0 back, so no peak is lost between two reads. */
    float takeOutPeakLeft() noexcept { return outPeakHoldLeft.exchange(0.0f); }
    float takeOutPeakRight() noexcept { return outPeakHoldRight.exchange(0.0f); }

    /** Allocates the 8192-sample capture ring; for effects that feed a spectrum display. */
    void allocateCapture();
    /** Sizes the dry ring that `run` blends from for blocks up to maxBlock and a latency up to
        maxLatency; for effects that name a dry/wet parameter. Thread: message. */
    void allocateDryRing(int maxBlock, int maxLatency);

    static float toDb(float linear) noexcept;

    /** The last block's input and output peaks in dB; -100 for silence. Thread: any. */
    float inputLevelDb() const noexcept { return toDb(inputPeak.load(std::memory_order_relaxed)); }
    float outputLevelDb() const noexcept { return toDb(outputPeak.load(std::memory_order_relaxed)); }

    /** Raises a held peak that a reader takes by exchanging it with 0, so no peak is lost between two
        reads. Thread: audio (no locks, no allocation). */
    static void raiseHeld(std::atomic<float>& held, float value) noexcept
    {
        float current = held.load(std::memory_order_relaxed);
        while (value > current && !held.compare_exchange_weak(current, value, std::memory_order_relaxed))
        {
        }
    }

    /** The level history's four readings of one point, side by side, so that a block adding a point
        writes one line. */
    struct HistoryPoint
    {
        std::atomic<float> readings[4];
    };
    /** One reading of every point of the level history. */
    class HistoryReading
    {
    public:
        std::atomic<float>& operator[](int point) const noexcept { return points[point].readings[reading]; }

        HistoryPoint* points;
        int reading;
    };
    /** The level history, read as history[reading][point]: the input, output and key peaks in dB and the
        gain reduction, one point per `historyPointSamples`; in a block of its own, made with the effect. */
    class LevelHistory
    {
    public:
        HistoryReading operator[](int reading) const noexcept { return {points.get(), reading}; }

    private:
        const std::unique_ptr<HistoryPoint[]> points = std::make_unique<HistoryPoint[]>(historyLength);
    };

    // Members below are read across threads without locks; the kernels write the meters. The small ones
    // that every block touches come first; the large arrays (parameters, level history) lie in blocks of
    // their own, so the shared part stays small and an effect's own state follows it at once: a block
    // then reaches few cache lines, all close together.
    /** Written through `setParam` or `loadDefaults`, or followed by `markParamsChanged`. */
    const std::unique_ptr<std::atomic<float>[]> params = std::make_unique<std::atomic<float>[]>(maxParams);
    std::atomic<int> extraKeySources[numExtraKeySources];
    /** Four readings each effect may fill for its display or editor, 0 until it does; the audio thread
        writes them once per block and readers take them as they are, at worst a block old. */
    std::atomic<float> liveMeters[numLiveMeters]{};
    /** The first of `liveMeters`: the gain reduction in dB (0 or below) of a dynamics effect, and the
        reading that `run` folds into the level history. */
    std::atomic<float>& gainReductionDb = liveMeters[0];
    std::atomic<float> outPeakHoldLeft{0.0f}, outPeakHoldRight{0.0f};
    /** The last block's input and output peaks, linear: the dB reading is taken where it is read. */
    std::atomic<float> inputPeak{0.0f}, outputPeak{0.0f};
    std::atomic<int> historyWrite{0};
    /** Counts parameter changes, so a kernel can tell a change from one integer instead of comparing
        every value in every block. */
    std::atomic<std::uint32_t> paramStamp{0};
    /** Processing time of the last timed run in microseconds, 0 while its channel rests with it (its
        kernel is not asked then); written by the engine. */
    std::atomic<float> processingUs{0.0f};

private:
    /** `runsMonoOnItself`'s kept answer, beside the count it is checked against: -1 while there is none
        (none yet, or the effect ran keyed, when every block looks again), else how many extra key sources
        a block looks at, with monoKeyStamp the parameter count it holds for. */
    std::uint32_t monoKeyStamp = 0;
    std::int8_t monoKeyChecks = -1;
    /** `runsMonoOnItself`'s look at the parameters and extra sources, kept for the count stamp read
        before it. */
    bool lookAtMonoKeys(std::uint32_t stamp) noexcept;

public:
    /** The whole object's size in bytes where its class tells it (every built-in effect does), else 0:
        a worker whose caches went cold while it slept asks for that much of it again. */
    std::size_t objectBytes() const noexcept { return ownBytes; }
    /** Samples ever written; wraps, so positions are compared by their difference. */
    std::atomic<std::uint32_t> captureWrite{0};
    std::atomic<double> sampleRate{48000.0};
    /** Mono ring for analysers (effects/framework/CaptureRing.h); null until `allocateCapture`. */
    std::unique_ptr<CaptureRing> capture;
    /** Name of the preset last applied or saved; empty when none. Thread: message. */
    juce::String presetName;
    std::function<std::vector<KeyOption>()> keyOptions;
    std::function<juce::String(int)> keySourceName;
    const LevelHistory history;

protected:
    /** Set once by the class that made the object, before it runs. */
    std::size_t ownBytes = 0;

private:
    /** `runsMono`'s answer: -1 until first asked, then 0 or 1. */
    mutable std::atomic<std::int8_t> monoKernelKnown{-1};

private:
    /** The meters and level history after a block. */
    void finishBlock(float inPeak, float keyPeak, float outLeft, float outRight, int numSamples) noexcept;

    /** Keeps the block's input in the dry ring; right may be null (a mono run). Thread: audio. */
    void keepDry(const float* left, const float* right, int numSamples) noexcept;
    /** Blends the kept input, delayed by the latency, into the processed block by the dry/wet
        parameter. Thread: audio (no locks, no allocation). */
    void blendDry(float* left, float* right, int numSamples) noexcept;

    /** The output peaks the kernel told during the block under way, when it measured them. */
    float toldPeakLeft = 0.0f, toldPeakRight = 0.0f;
    bool toldFinite = true, peaksTold = false;
    float blockInPeak = 0.0f, blockOutPeak = 0.0f, blockKeyPeak = 0.0f, blockMinGr = 0.0f;
    int blockSamples = 0;
    /** The dry input, left and right, a power of two long; empty unless the effect names a dry/wet
        parameter. */
    std::vector<float> dryRing[2];
    std::uint32_t dryWrite = 0;
    std::atomic<const EffectSwitches*> followed{nullptr};
    std::atomic<EffectEdit::Hub*> edits{nullptr};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InsertEffect)
};
