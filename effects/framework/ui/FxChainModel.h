#pragma once

class InsertEffect;

/** How every panel of the FX Chain editor sees the chain: a short row of slots that each hold one
    catalogue kind (0..71) or nothing (-1), the chain's own controls and its readings. Panels never
    touch the effect itself, so they can be tested and reused over any chain.
    Thread: message
*/
class FxChainModel
{
public:
    virtual ~FxChainModel() = default;

    virtual int numSlots() const = 0;
    /** The kind in the slot, -1 when it is empty or outside the chain. */
    virtual int slotType(int slot) const = 0;
    /** The first visible slot holding the kind, else -1. */
    virtual int findSlot(int type) const = 0;
    /** Puts the kind (-1: nothing) into the slot; a kind already in another slot moves, the two slots
        exchanging contents. False, and nothing changed, for a refused request. */
    virtual bool setSlotType(int slot, int type) = 0;
    virtual bool swapSlots(int a, int b) = 0;
    virtual bool isTypeBypassed(int type) const = 0;
    virtual void setTypeBypassed(int type, bool bypassed) = 0;
    virtual bool isDynamicEqMode() const = 0;
    virtual bool setDynamicEqMode(bool dynamic) = 0;
    /** True when the kind's parameter column is mirrored by a chain parameter. */
    virtual bool hasInnerParam(int type, int column) const = 0;
    virtual float innerParam(int type, int column) const = 0;
    virtual void setInnerParam(int type, int column, float value) = 0;
    /** One of the 36 dynamic-EQ band values (band x 6 + k). */
    virtual float chainParam(int index) const = 0;
    virtual void setChainParam(int index, float value) = 0;
    virtual bool hasEffect(int type) const = 0;
    /** The inner effect that runs for the kind (the dynamic EQ for the EQ in its mode); may be null. */
    virtual InsertEffect* effectForType(int type) const = 0;
    virtual InsertEffect* dynamicEqEffect() const = 0;
    virtual bool isLive() const = 0;
    virtual void setLive(bool live) = 0;
    virtual float inTrimDb() const = 0;
    virtual void setInTrimDb(float db) = 0;
    virtual float outTrimDb() const = 0;
    virtual void setOutTrimDb(float db) = 0;
    /** Peak of the last block after the input trim, in dB (-100 for silence). */
    virtual float inputLevel() const = 0;
    /** Peak of the last block after the output trim, in dB (-100 for silence). */
    virtual float outputLevel() const = 0;
    virtual int latencySamples() const = 0;
    virtual double sampleRate() const = 0;
    /** The key source a kind listens to inside the chain, clamped to 0..6000. */
    virtual void setTypeKeySource(int type, int id) = 0;
    virtual void setTypeFlag(int type, bool on) = 0;
    /** Lets an inner effect's key chooser offer the chain's sources; called before its editor is built. */
    virtual void wireInnerKey(InsertEffect& inner) = 0;
    /** The chain's own effect, whose changes from anywhere a view hears through the one write path. */
    virtual InsertEffect& chainEffect() const = 0;
    /** A control of a kind's editor began (true) or ended (false) a gesture on a column: the chain's
        parameter that keeps the column is in the same gesture, so the chain's history makes a drag in
        the inner editor one step. */
    virtual void innerGesture(int type, int column, bool began) = 0;
};
