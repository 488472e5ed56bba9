#pragma once

#include "effects/framework/EffectTypes.h"
#include "effects/dynamics-eq/FxChainCore.h"
#include "effects/dynamics-eq/FxChainParams.h"

#include <juce_events/juce_events.h>

#include <array>
#include <memory>
#include <vector>

/** The FX Chain: up to three built-in effects in series inside one insert slot, with input and output
    trims, a click-free bypass per kind aligned to its latency, side-chain routing per inner effect and
    a Live switch that takes the look-ahead out of its Gate, Expander and Limiter.

    Its parameter values are the chain's truth: every kind's parameters are mirrored in one flat list
    (`fxChainParams`), so scenes and presets store a chain by position; the audio thread applies what
    changed to the inner effects at the start of each block. A 40 ms timer creates the effects the
    slots name.
*/
class FxChainEffect : public InsertEffect, private juce::Timer
{
public:
    static constexpr int typeIdValue = EffectTypeId::fxChain;
    static constexpr int hiddenKeyBlock = 128;
    static constexpr int hiddenExtraState = 760;

    FxChainEffect();
    ~FxChainEffect() override;

    int typeId() const override { return typeIdValue; }
    juce::String name() const override { return EffectTypes::identityOf(typeIdValue).name; }
    int numParams() const override;
    const ParamInfo& paramInfo(int index) const override;
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    int latencySamples() const override { return core.totalLatency(); }
    void maintainBuffers() override;
    int extraStateSize() const override;
    double getExtraState(int index) const override;
    /** Thread: message. */
    void setExtraState(int index, double value) override;
    int keySourceParamIndex() const override { return FxChainParams::keySourceIndex; }
    int numInnerSlots() const override { return FxChainCore::maxSlots; }
    int innerKeySource(int slot) const override;
    void setInnerKeyInput(int slot, const float* keyLeft, const float* keyRight) override;
    void remapKeySources(const std::function<int(int)>& remap) override;
    int innerExtraKeySource(int slot, int index) const override;
    void forEachInnerEffect(
        const std::function<void(InsertEffect&, const std::function<void(int, float)>&)>& visit) override;
    int storedParamCount(int storedSize) const override;
    int mapStoredParamIndex(int storedIndex, int storedParamCount) const override;
    bool hasGainReduction() const override { return false; }
    /** Thread: message. */
    void followSwitches(const EffectSwitches* switches) override
    {
        InsertEffect::followSwitches(switches);
        core.handOnSwitches();
    }
    /** Its inner effects tell the same hub. Thread: message. */
    void useEditHub(EffectEdit::Hub* hub) override
    {
        InsertEffect::useEditHub(hub);
        core.handOnEditHub();
    }

    /** The key source a kind listens to (1: the chain's own key), clamped to 0..6000; the chain hands
        it to the kind's effect at the next block. Thread: message. */
    void setTypeKeySource(int kind, int id);
    /** The "Toolbar" flag of a kind, handed to its effect at the next block. Thread: message. */
    void setTypeFlag(int kind, bool on);

    /** Creates the inner effects the slot parameters name. Thread: message. */
    void ensureSlotEffects();

    FxChainCore core;

private:
    void timerCallback() override;
    /** Applies changed parameter values to the core and the inner effects. Thread: audio. */
    void syncParams();
    void applyMirror(int position, float value);
    void wireNewEffect(int kind);
    /** The seven extra key sources of a kind: its effect's own when it exists. */
    int extraKeySource(int kind, int index) const;
    void setExtraKeySource(int kind, int index, int id);

    std::vector<double> storedInnerState;
    std::array<std::array<int, numExtraKeySources>, FxChainCore::numKinds> typeExtraKeySources;
    std::array<std::atomic<int>, FxChainCore::numKinds> typeKeySource;
    std::array<std::atomic<int>, FxChainCore::numKinds> appliedKeySource;
    std::array<std::atomic<bool>, FxChainCore::numKinds> typeFlag;
    std::array<std::atomic<int>, FxChainCore::numKinds> appliedFlag;
    double rate = 48000.0;
    std::array<std::atomic<float>, maxParams> paramCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FxChainEffect)
};

/** A new FX Chain with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeFxChain();
