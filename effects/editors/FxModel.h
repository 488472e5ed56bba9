#pragma once

#include "effects/framework/ui/FxChainModel.h"

#include <memory>

class FxChainEffect;
struct FxChainParams;
namespace juce
{
class Component;
}

/** The FX Chain editor's model over one FX Chain: every answer is read from the chain when asked and
    every change written into its parameters at once (clamped), so the editor keeps no copy that could
    drift from what the chain plays. The chain must outlive the model.
    Thread: message
*/
class FxModel : public FxChainModel
{
public:
    explicit FxModel(FxChainEffect& chain);

    int numSlots() const override { return 3; }
    int slotType(int slot) const override;
    int findSlot(int type) const override;
    bool setSlotType(int slot, int type) override;
    bool swapSlots(int a, int b) override;
    bool isTypeBypassed(int type) const override;
    void setTypeBypassed(int type, bool bypassed) override;
    bool isDynamicEqMode() const override;
    bool setDynamicEqMode(bool dynamic) override;
    bool hasInnerParam(int type, int column) const override;
    float innerParam(int type, int column) const override;
    void setInnerParam(int type, int column, float value) override;
    float chainParam(int index) const override;
    void setChainParam(int index, float value) override;
    bool hasEffect(int type) const override;
    InsertEffect* effectForType(int type) const override;
    InsertEffect* dynamicEqEffect() const override;
    bool isLive() const override;
    void setLive(bool live) override;
    float inTrimDb() const override;
    void setInTrimDb(float db) override;
    float outTrimDb() const override;
    void setOutTrimDb(float db) override;
    float inputLevel() const override;
    float outputLevel() const override;
    int latencySamples() const override;
    double sampleRate() const override;
    void setTypeKeySource(int type, int id) override;
    void setTypeFlag(int type, bool on) override;

    /** Lets an inner effect's key chooser offer its own signal, the chain's key and the chain's
        sources; call before its editor is built. */
    void wireInnerKey(InsertEffect& inner) override;
    InsertEffect& chainEffect() const override;
    void innerGesture(int type, int column, bool began) override;

private:
    /** The chain parameter of a kind's column, -1 without one. */
    int mirrorOf(int type, int column) const;

    FxChainEffect& chain;
    const FxChainParams* table;
};
