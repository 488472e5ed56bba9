#pragma once

#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/InsertEffect.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The holder of the inner effects of the FX Chain and the Channel Strip effect, and the per-slot
    processing both share.

    One inner effect per catalogue kind, created on the message thread when first needed and kept for
    the holder's life, so emptying a slot and refilling it restores its settings. The audio thread sees
    an effect only through its published pointer, set once the effect is complete, and takes no lock.
*/
class FxChainCore
{
public:
    static constexpr int numKinds = EffectCatalogue::numKinds;
    static constexpr int maxSlots = 6;
    static constexpr int eqKind = 5;
    static constexpr int minRingLength = 4096;

    /** Per-kind buffers of the processing. */
    struct TypeBuffers
    {
        /** Ring that aligns a bypassed kind's dry path with its latency; a power of two long. */
        std::vector<float> delayLeft, delayRight;
        int delayWrite = 0;
        /** Cross-fade position: 1 running, 0 bypassed; the processing ramps towards the target. */
        float wetGain = 1.0f;
        std::vector<float> wetLeft, wetRight, dryLeft, dryRight;
    };

    /** mode 0: the FX Chain (three slots, offered kinds only); 2: the Channel Strip (six slots, any
        kind). With createSlotEffects the default slot kinds are created at once. The inner effects follow
        the switches that the owner, the effect that holds this core, follows. Thread: message. */
    FxChainCore(const InsertEffect& owner, int mode, bool createSlotEffects);
    ~FxChainCore();

    /** Makes sure the kind's inner effect exists; false outside 0..71 or when the catalogue gives none.
        Thread: message. */
    bool ensure(int kind);
    /** Inner effects with a key parameter listen to the container's key input (true) or their own
        signal. Thread: message. */
    void setSidechainKeys(bool on);
    /** Hands the switches the owner now follows to every inner effect; each one made from now on takes
        them when it is made. Thread: message. */
    void handOnSwitches();
    /** Hands the owner's edit hub to every inner effect, so their edits reach the session the owner is
        placed in; each one made from now on takes it when it is made. Thread: message. */
    void handOnEditHub();
    /** Sets an inner parameter, clamped; keeps the EQ's 38 shared parameters equal in the dynamic EQ.
        Thread: any. */
    void setParam(int kind, int index, float value);
    /** Accepts the requested kinds the mode allows, each once; returns what each slot now runs.
        Thread: any. */
    std::array<int, maxSlots> setSlotTypes(const std::array<int, maxSlots>& requested);
    /** Thread: message. */
    void prepare(double rate, int maxBlock);
    void reset();
    /** Sum of the latencies the visible slots run, in full. Thread: any. */
    int totalLatency() const;
    /** The latency of the kind's running effect (the dynamic EQ for the EQ in its mode). Thread: any. */
    int innerLatency(int kind) const;
    /** The 72 inner effects, then the dynamic EQ; null where none. Thread: message. */
    std::array<InsertEffect*, numKinds + 1> effectPointers() const;
    void resetTypeBuffers(int kind);

    /** True when the kind may sit in a slot of this mode. */
    bool offered(int kind) const noexcept;
    int visibleSlots() const noexcept { return mode == 0 ? 3 : maxSlots; }
    /** The published effect of the kind, or null. Thread: any. */
    InsertEffect* published(int kind) const noexcept;
    /** The effect a slot of this kind runs now (the dynamic EQ for the EQ while in Dynamic mode). */
    InsertEffect* running(int kind) const noexcept;
    InsertEffect* dynamicEqEffect() const noexcept
    {
        return publishedDynamicEq.load(std::memory_order_acquire);
    }
    bool prepared() const noexcept { return sampleRate > 0.0; }

    /** The slots in order over one chunk of at most blockSize samples, from the input trim to the output
        trim. chainKeyLeft may be null (no chain key). Thread: audio (no locks, no allocation). */
    void processChunk(float* left, float* right, const float* chainKeyLeft, const float* chainKeyRight,
                      int offset, int count) noexcept;
    /** Forgets the slot keys the engine handed over for this block. Thread: audio. */
    void clearInnerKeys() noexcept;

    const int mode;
    std::array<std::atomic<int>, maxSlots> slotTypes;
    std::array<std::atomic<bool>, numKinds> typeBypassed;
    std::atomic<bool> dynamicEqMode{false};
    std::atomic<bool> sidechainKeys{false};
    /** While set, the Gate, Expander and Limiter look-ahead values live in lookaheadValue. */
    std::atomic<bool> lookaheadLinked{false};
    std::array<const float*, maxSlots> innerKeyLeft{}, innerKeyRight{};
    std::atomic<float> inTrimDb{0.0f}, outTrimDb{0.0f};
    std::atomic<float> inputLevelDb{-100.0f}, outputLevelDb{-100.0f};
    /** For kinds 1, 2 and 8: the effect and the index of its "Lookahead" parameter. */
    std::array<InsertEffect*, 3> lookaheadTarget{};
    std::array<int, 3> lookaheadIndex{-1, -1, -1};
    std::array<float, 3> lookaheadValue{1.0f, 1.0f, 2.0f};
    static constexpr int lookaheadKinds[3] = {1, 2, 8};

private:
    void adopt(InsertEffect& fx);
    /** Grows the kind's rings to hold its current latency. Thread: message. */
    void sizeRings(int kind);

    std::array<std::unique_ptr<InsertEffect>, numKinds> effects;
    std::unique_ptr<InsertEffect> dynamicEq;
    std::array<std::atomic<InsertEffect*>, numKinds> publishedEffects;
    std::atomic<InsertEffect*> publishedDynamicEq{nullptr};
    double sampleRate = 0.0;
    std::vector<float> keyMixLeft, keyMixRight, silentKey;
    std::array<TypeBuffers, numKinds> typeBuffers;
    float rampStep = 0.01f;
    float inTrimGain = 1.0f, outTrimGain = 1.0f;
    int blockSize = 512;
    const InsertEffect& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FxChainCore)
};
