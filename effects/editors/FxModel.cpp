/*
 * Translates between effect types and the chain's flat parameter list, so that views can work with
 * slots, types and columns instead of raw indices. The chain holds the state: getters read it at
 * each call, and parameter setters write through EffectEdit. Slots store the type plus one, with 0
 * for empty, while this interface uses -1 for empty. An effect's own columns are reached through
 * mirrorOf(), which looks up the chain parameter standing in for each of them. The chain is held
 * by reference and must outlive the model.
 */
#include "effects/editors/FxModel.h"

#include "app/Lang.h"
#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EqSectionDesign.h"

#include <cmath>

namespace
{
constexpr int numKinds = FxChainCore::numKinds;

// Guards the tables indexed by type; -1, the empty slot, fails it too.
bool isKind(int type) noexcept
{
    return type >= 0 && type < numKinds;
}
} // namespace

FxModel::FxModel(FxChainEffect& c) : chain(c), table(&fxChainParams()) {}

// A stored 0 gives -1 and a stored 3 gives type 2. An invalid slot also reads as -1, so callers
// cannot tell it from an empty one.
int FxModel::slotType(int slot) const
{
    if (slot < 0 || slot >= FxChainParams::numSlots)
        return -1;
    return (int) std::lround(chain.getParam(slot)) - 1;
}

// Called with -1, it finds the first empty slot.
int FxModel::findSlot(int type) const
{
    for (int s = 0; s < numSlots(); ++s)
        if (slotType(s) == type)
            return s;
    return -1;
}

bool FxModel::setSlotType(int slot, int type)
{
    if (slot < 0 || slot >= numSlots())
        return false;
    if (type != -1 && !chain.core.offered(type))
        return false;
    const int old = slotType(slot);
    if (old == type)
        return true;
    // A type is kept in one slot only, so the slot that already has it receives this slot's old
    // type. With type 2 in slot 0 and type 5 in slot 1, putting 5 into slot 0 writes 3 to slot 1
    // and then 6 to slot 0. If this slot was empty, the other becomes empty and the type simply
    // moves.
    if (type != -1)
        if (const int other = findSlot(type); other >= 0)
            EffectEdit::write(chain, other, (float) (old + 1));
    EffectEdit::write(chain, slot, (float) (type + 1));
    return true;
}

bool FxModel::swapSlots(int a, int b)
{
    if (a < 0 || b < 0 || a >= numSlots() || b >= numSlots() || a == b)
        return false;
    // Both types are read before the first write, which would otherwise overwrite one of them.
    const int ta = slotType(a), tb = slotType(b);
    EffectEdit::write(chain, a, (float) (tb + 1));
    EffectEdit::write(chain, b, (float) (ta + 1));
    return true;
}

// Bypass belongs to the type, not the slot, so it stays with an effect when slots are swapped.
bool FxModel::isTypeBypassed(int type) const
{
    return isKind(type) && chain.getParam(table->bypassIndex[(size_t) type]) >= 0.5f;
}

void FxModel::setTypeBypassed(int type, bool bypassed)
{
    if (isKind(type))
        EffectEdit::write(chain, table->bypassIndex[(size_t) type], bypassed ? 1.0f : 0.0f);
}

bool FxModel::isDynamicEqMode() const
{
    return chain.getParam(FxChainParams::eqModeIndex) >= 0.5f;
}

bool FxModel::setDynamicEqMode(bool dynamic)
{
    EffectEdit::write(chain, FxChainParams::eqModeIndex, dynamic ? 1.0f : 0.0f);
    return true;
}

// Gives -1 for an unknown type, for a column beyond the type's list and for a column whose entry
// in the table is negative.
int FxModel::mirrorOf(int type, int column) const
{
    if (!isKind(type) || column < 0)
        return -1;
    const auto& mirrors = table->innerToChain[(size_t) type];
    return column < (int) mirrors.size() ? mirrors[(size_t) column] : -1;
}

bool FxModel::hasInnerParam(int type, int column) const
{
    return mirrorOf(type, column) >= 0;
}

// Tries the mirrored chain parameter, then the running effect's default, then a catalogue layout
// created for this call, and ends at 0. Without a mirror the result is a default, not a current
// setting.
float FxModel::innerParam(int type, int column) const
{
    if (const int m = mirrorOf(type, column); m >= 0)
        return chain.getParam(m);
    // Cells without a mirror (key source, "Toolbar"): the running effect's own default, else the
    // catalogue's.
    const auto* fx = effectForType(type);
    if (fx != nullptr && column >= 0 && column < fx->numParams())
        return fx->paramInfo(column).defaultValue;
    if (auto layout = createCatalogueLayout(type);
        layout != nullptr && column >= 0 && column < layout->numParams())
        return layout->paramInfo(column).defaultValue;
    return 0.0f;
}

// A column without a mirror is ignored; hasInnerParam() tells beforehand whether a write will
// land.
void FxModel::setInnerParam(int type, int column, float value)
{
    if (const int m = mirrorOf(type, column); m >= 0)
        EffectEdit::write(chain, m, value);
}

// Index 0..35 counts from the start of the dynamic EQ's block in the chain's parameters.
float FxModel::chainParam(int index) const
{
    if (index < 0 || index >= 36)
        return 0.0f;
    return chain.getParam(table->dynEqFirst + index);
}

void FxModel::setChainParam(int index, float value)
{
    if (index >= 0 && index < 36)
        EffectEdit::write(chain, table->dynEqFirst + index, value);
}

bool FxModel::hasEffect(int type) const
{
    return isKind(type) && chain.core.published(type) != nullptr;
}

// The EQ type has two possible effects. The mode parameter is asked first, then the core's own
// flag, so the dynamic one is still returned while the parameter is off but the flag is set.
// Callers must expect null.
InsertEffect* FxModel::effectForType(int type) const
{
    if (!isKind(type))
        return nullptr;
    if (type != FxChainCore::eqKind)
        return chain.core.published(type);
    if (isDynamicEqMode() && chain.core.published(type) != nullptr)
        return chain.core.dynamicEqEffect();
    if (chain.core.dynamicEqMode.load() && chain.core.dynamicEqEffect() != nullptr)
        return chain.core.dynamicEqEffect();
    return chain.core.published(type);
}

InsertEffect* FxModel::dynamicEqEffect() const
{
    return chain.core.dynamicEqEffect();
}

bool FxModel::isLive() const
{
    return chain.getParam(FxChainParams::liveIndex) >= 0.5f;
}

void FxModel::setLive(bool live)
{
    EffectEdit::write(chain, FxChainParams::liveIndex, live ? 1.0f : 0.0f);
}

float FxModel::inTrimDb() const
{
    return chain.getParam(FxChainParams::inTrimIndex);
}

void FxModel::setInTrimDb(float db)
{
    EffectEdit::write(chain, FxChainParams::inTrimIndex, juce::jlimit(-24.0f, 24.0f, db));
}

float FxModel::outTrimDb() const
{
    return chain.getParam(FxChainParams::outTrimIndex);
}

void FxModel::setOutTrimDb(float db)
{
    EffectEdit::write(chain, FxChainParams::outTrimIndex, juce::jlimit(-24.0f, 24.0f, db));
}

float FxModel::inputLevel() const
{
    // Relaxed order is enough for a single displayed number that no other data depends on.
    return chain.core.inputLevelDb.load(std::memory_order_relaxed);
}

float FxModel::outputLevel() const
{
    return chain.core.outputLevelDb.load(std::memory_order_relaxed);
}

int FxModel::latencySamples() const
{
    return chain.latencySamples();
}

double FxModel::sampleRate() const
{
    return chain.sampleRate.load(std::memory_order_relaxed);
}

void FxModel::setTypeKeySource(int type, int id)
{
    chain.setTypeKeySource(type, id);
    // Kept in the chain's own state, not a parameter: its history and views hear it as such.
    EffectEdit::noteStateChanged(chain, EffectEdit::Source::control);
}

void FxModel::setTypeFlag(int type, bool on)
{
    // The change is made before it is announced, so a listener that reads back at once finds the
    // new value.
    chain.setTypeFlag(type, on);
    EffectEdit::noteStateChanged(chain, EffectEdit::Source::control);
}

InsertEffect& FxModel::chainEffect() const
{
    return chain;
}

void FxModel::innerGesture(int type, int column, bool began)
{
    // The dynamic EQ's band columns are chain parameters of their own; a column kept nowhere still
    // brackets its gesture, so every begin has its end.
    int index = mirrorOf(type, column);
    // A column past the EQ's own parameters maps into the dynamic block: EqLayout::numParams + 5
    // becomes dynEqFirst + 5.
    if (index < 0 && type == FxChainCore::eqKind && column >= EqLayout::numParams &&
        column < EqLayout::numParams + 36)
        index = table->dynEqFirst + column - EqLayout::numParams;
    // A column without an index brackets its gesture on parameter 0. Begin and end must pass the
    // same type and column to reach the same index.
    index = juce::jmax(0, index);
    if (began)
        EffectEdit::beginGesture(chain, index);
    else
        EffectEdit::endGesture(chain, index);
}

void FxModel::wireInnerKey(InsertEffect& inner)
{
    if (inner.keySourceParamIndex() < 0)
        return;
    // The callbacks capture the chain and not this model, so they stay usable after the model is
    // gone, but not after the chain is.
    auto& fx = chain;
    inner.keyOptions = [&fx]
    {
        std::vector<KeyOption> options{{0, Lang::tr("Internal (input)"), true},
                                       {1, Lang::tr("FX Chain KEY"), true}};
        // Asked when the list is requested, so a provider set later is picked up. Ids 0 and 1 are
        // dropped because the two entries above take their place.
        if (fx.keyOptions)
            for (const auto& option : fx.keyOptions())
                if (option.id > 1)
                    options.push_back(option);
        return options;
    };
    inner.keySourceName = [&fx](int id) -> juce::String
    {
        if (id == 1)
            return Lang::tr("FX Chain KEY");
        return fx.keySourceName ? fx.keySourceName(id) : juce::String();
    };
}
