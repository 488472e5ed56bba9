/*
 * Turns the chain's flat parameter list into settings of the shared core and its inner effects,
 * and runs audio through that core. Each block starts with syncParams, which compares parameters
 * with the values last applied and passes on the differences; the audio then goes to the core in
 * chunks. Inner effects are created elsewhere, in ensureSlotEffects, and wireNewEffect brings a
 * new one up to the state the chain already holds. Key sources and toolbar flags sit outside the
 * parameters as pairs of wanted and applied values, and are saved through the extra state together
 * with the denoiser's own state.
 */
#include "effects/dynamics-eq/FxChainEffect.h"

#include "effects/dynamics-eq/DynEqEffect.h"
#include "effects/framework/ExtraKeySources.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int denoiseKind = 0;
constexpr int maxSourceId = 6000;

/** The hidden-state size of the Voice Denoise, whose learned profile the chain stores. */
int innerStateSize()
{
    // Builds one throwaway effect on the first call and remembers its size, so the extra-state
    // layout is known before any denoiser sits in a slot. Without such an effect the size is 0 and
    // the chain's own entries start at index 0.
    static const int size = []
    {
        auto fx = createCatalogueEffect(denoiseKind);
        return fx != nullptr ? fx->extraStateSize() : 0;
    }();
    return size;
}

const FxChainParams& table()
{
    return fxChainParams();
}

int rounded(double v)
{
    return (int) std::lround(v);
}
} // namespace

FxChainEffect::FxChainEffect() : core(*this, 0, true)
{
    core.setSidechainKeys(true);
    // -1 means no source; the extra state saves it as 0.
    for (auto& k : typeExtraKeySources)
        k.fill(-1);
    for (int i = 0; i < FxChainCore::numKinds; ++i)
    {
        // Source 1 is the chain's own key. The applied values start at -1, which no clamped source
        // (0 to 6000) and no flag (0 or 1) can equal, so the first syncParams that finds a running
        // effect hands both over.
        typeKeySource[(size_t) i].store(1);
        appliedKeySource[(size_t) i].store(-1);
        typeFlag[(size_t) i].store(false);
        appliedFlag[(size_t) i].store(-1);
    }
    // NaN equals nothing, itself included, so the next syncParams sees every parameter as changed
    // and applies it once.
    for (auto& c : paramCache)
        c.store(std::numeric_limits<float>::quiet_NaN());
    loadDefaults();
    // Timers need JUCE's message loop. Without one, slot effects are created only by the core's
    // constructor, prepare and direct calls of ensureSlotEffects.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer(40);
}

FxChainEffect::~FxChainEffect()
{
    // Stops the callbacks while the core still exists; the Timer base is destroyed only after the
    // members.
    stopTimer();
}

int FxChainEffect::numParams() const
{
    return (int) table().records.size();
}

const ParamInfo& FxChainEffect::paramInfo(int index) const
{
    return table().records[(size_t) index];
}

void FxChainEffect::prepare(double sampleRate, int maxBlock)
{
    rate = sampleRate;
    this->sampleRate.exchange(sampleRate);
    for (auto& c : paramCache)
        c.store(std::numeric_limits<float>::quiet_NaN());
    // Effects come before syncParams, so the values it applies find the effects the slots name.
    ensureSlotEffects();
    syncParams();
    core.prepare(sampleRate, maxBlock);
}

void FxChainEffect::reset()
{
    core.reset();
}

void FxChainEffect::process(float* left, float* right, int numSamples)
{
    processWithKey(left, right, nullptr, nullptr, numSamples);
}

void FxChainEffect::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                   int numSamples)
{
    syncParams();
    if (core.prepared())
    {
        // A missing left channel means no chain key at all; a missing right channel makes the left
        // serve both sides.
        const bool chainKey = core.sidechainKeys.load(std::memory_order_relaxed) && keyLeft != nullptr;
        // 1200 samples run as 512, 512 and 176. The chain key is advanced here, while the slot
        // keys stay pointers to the start of the block, so the core also gets the offset o.
        for (int o = 0; o < numSamples; o += 512)
        {
            const int m = std::min(512, numSamples - o);
            core.processChunk(left + o, right + o, chainKey ? keyLeft + o : nullptr,
                              chainKey ? (keyRight != nullptr ? keyRight : keyLeft) + o : nullptr, o, m);
        }
    }
    // Runs even when nothing was processed, so a key pointer handed over for this block is not
    // read in the next one.
    core.clearInnerKeys();
}

void FxChainEffect::syncParams()
{
    const auto& t = table();
    // Asking is also acknowledging: a true answer stores the value as applied, so a second call
    // for the same parameter returns false. Call it only where the change is then handled.
    auto changed = [this](int p)
    {
        const float v = getParam(p);
        const float cached = paramCache[(size_t) p].load(std::memory_order_relaxed);
        if (v == cached)
            return false;
        paramCache[(size_t) p].store(v, std::memory_order_relaxed);
        return true;
    };

    // Slot order: rejected, repeated and (here) fourth to sixth choices read "- Empty -" again.
    std::array<int, FxChainCore::maxSlots> wanted;
    bool differs = false;
    for (int i = 0; i < FxChainCore::maxSlots; ++i)
    {
        // Parameter 0 is an empty slot, kind -1; parameter 6 is kind 5, the EQ.
        wanted[(size_t) i] = rounded(getParam(i)) - 1;
        differs = differs || wanted[(size_t) i] != core.slotTypes[(size_t) i].load(std::memory_order_relaxed);
    }
    if (differs)
    {
        const auto accepted = core.setSlotTypes(wanted);
        // Writing the accepted kinds back makes the parameters agree with slotTypes, otherwise the
        // difference would be found again in each block. With 6, 6, 0 in the first three slots the
        // request is 5, 5, -1; one of the two EQs comes back as -1 and its parameter as 0.
        if (accepted != wanted)
            for (int i = 0; i < FxChainCore::maxSlots; ++i)
                setParam(i, (float) (accepted[(size_t) i] + 1));
    }

    // "EQ Mode": the chosen mode stays; Standard takes over the dynamic EQ's shared settings.
    if (changed(FxChainParams::eqModeIndex))
    {
        const bool dynamic = getParam(FxChainParams::eqModeIndex) >= 0.5f;
        auto* eq = core.published(FxChainCore::eqKind);
        auto* dyn = core.dynamicEqEffect();
        // core.dynamicEqMode still holds the previous mode here, which tells a real switch from a
        // reapplied value; it must therefore be stored last. The EQ's indices mean the same in
        // both effects, so the copy goes index by index.
        if (!dynamic && core.dynamicEqMode.load() && eq != nullptr && dyn != nullptr)
        {
            for (int i = 0; i < EqLayout::numParams; ++i)
                eq->setParam(i, dyn->getParam(i));
            eq->reset();
        }
        if (dynamic && !core.dynamicEqMode.load() && dyn != nullptr)
            dyn->reset();
        core.dynamicEqMode.store(dynamic && dyn != nullptr);
    }

    for (int kind = 0; kind < FxChainCore::numKinds; ++kind)
        if (const int p = t.bypassIndex[(size_t) kind]; changed(p))
            core.typeBypassed[(size_t) kind].store(getParam(p) >= 0.5f);

    if (changed(FxChainParams::inTrimIndex))
        core.inTrimDb.store(juce::jlimit(-24.0f, 24.0f, getParam(FxChainParams::inTrimIndex)));
    if (changed(FxChainParams::outTrimIndex))
        core.outTrimDb.store(juce::jlimit(-24.0f, 24.0f, getParam(FxChainParams::outTrimIndex)));

    // A negative kind marks a position that mirrors no inner parameter. changed() counts a value
    // as applied even if its kind has no effect yet, which is why wireNewEffect sends a kind's
    // values again.
    for (int p = FxChainParams::firstMirrorIndex; p < (int) t.records.size(); ++p)
        if (t.mappings[(size_t) p].kind >= 0 && changed(p))
            applyMirror(p, getParam(p));

    if (changed(FxChainParams::liveIndex))
    {
        const bool live = getParam(FxChainParams::liveIndex) >= 0.5f;
        // After prepare the parameter counts as changed although Live did not move. Without this
        // comparison the pass would save the 0 already set in the effect over the look-ahead kept
        // for later.
        if (live != core.lookaheadLinked.load())
            for (int e = 0; e < 3; ++e)
            {
                auto* fx = core.lookaheadTarget[(size_t) e];
                const int index = core.lookaheadIndex[(size_t) e];
                if (fx == nullptr || index < 0)
                    continue;
                // A look-ahead of 5 is kept in lookaheadValue while the effect gets 0; switching
                // Live off gives the effect 5 again.
                if (live)
                {
                    core.lookaheadValue[(size_t) e] = fx->getParam(index);
                    fx->setParam(index, 0.0f);
                }
                else
                    fx->setParam(index, core.lookaheadValue[(size_t) e]);
            }
        core.lookaheadLinked.store(live);
    }

    for (int kind = 0; kind < FxChainCore::numKinds; ++kind)
    {
        auto* fx = core.running(kind);
        if (fx == nullptr)
            continue;
        const int source = typeKeySource[(size_t) kind].load(std::memory_order_relaxed);
        if (fx->keySourceParamIndex() >= 0 && source != appliedKeySource[(size_t) kind].load())
        {
            fx->setParam(fx->keySourceParamIndex(), (float) source);
            appliedKeySource[(size_t) kind].store(source);
        }
        const int flag = typeFlag[(size_t) kind].load() ? 1 : 0;
        if (const int toolbar = fx->toolbarParamIndex();
            toolbar >= 0 && flag != appliedFlag[(size_t) kind].load())
        {
            fx->setParam(toolbar, (float) flag);
            appliedFlag[(size_t) kind].store(flag);
        }
    }
}

void FxChainEffect::applyMirror(int position, float value)
{
    const auto& m = table().mappings[(size_t) position];
    // Parameters only the dynamic EQ has lie behind its shared ones, hence the offset. All others
    // go through the core, which also keeps the two EQs equal.
    if (m.dynEqExtra)
    {
        if (auto* dyn = core.dynamicEqEffect())
            dyn->setParam(DynEq::firstDynamicsIndex + m.innerIndex, value);
        return;
    }
    core.setParam(m.kind, m.innerIndex, value);
}

void FxChainEffect::setTypeKeySource(int kind, int id)
{
    if (kind >= 0 && kind < FxChainCore::numKinds)
        typeKeySource[(size_t) kind].store(juce::jlimit(0, maxSourceId, id));
}

void FxChainEffect::setTypeFlag(int kind, bool on)
{
    if (kind >= 0 && kind < FxChainCore::numKinds)
        typeFlag[(size_t) kind].store(on);
}

void FxChainEffect::ensureSlotEffects()
{
    for (int i = 0; i < FxChainCore::maxSlots; ++i)
    {
        const int kind = rounded(getParam(i)) - 1;
        // The check for a published effect limits the wiring to newly made ones, though the timer
        // comes here every 40 ms. The kinds are read from the parameters because slotTypes follows
        // only at the next syncParams.
        if (core.offered(kind) && core.published(kind) == nullptr && core.ensure(kind))
            wireNewEffect(kind);
    }
}

void FxChainEffect::wireNewEffect(int kind)
{
    auto* fx = core.published(kind);
    if (fx == nullptr)
        return;
    const auto& t = table();
    // The stored state is empty until setExtraState has supplied some, and then the new effect
    // keeps its own.
    if (kind == denoiseKind)
        for (int i = 0; i < (int) storedInnerState.size(); ++i)
            fx->setExtraState(i, storedInnerState[(size_t) i]);
    core.typeBypassed[(size_t) kind].store(getParam(t.bypassIndex[(size_t) kind]) >= 0.5f);
    for (int j = 0; j < numExtraKeySources; ++j)
        fx->extraKeySources[j].store(
            juce::jlimit(-1, maxSourceId, typeExtraKeySources[(size_t) kind][(size_t) j]));
    if (fx->keySourceParamIndex() >= 0)
    {
        const int source = typeKeySource[(size_t) kind].load();
        fx->setParam(fx->keySourceParamIndex(), (float) source);
        appliedKeySource[(size_t) kind].store(source);
    }
    if (const int toolbar = fx->toolbarParamIndex(); toolbar >= 0)
    {
        const int flag = typeFlag[(size_t) kind].load() ? 1 : 0;
        fx->setParam(toolbar, (float) flag);
        appliedFlag[(size_t) kind].store(flag);
    }
    // innerToChain gives the chain position of each inner parameter, negative where there is none.
    // Filling the cache as well spares the next syncParams from sending the same values again.
    for (int p : t.innerToChain[(size_t) kind])
        if (p >= 0)
        {
            applyMirror(p, getParam(p));
            paramCache[(size_t) p].store(getParam(p));
        }
    // The dynamic EQ's additional band parameters form one run from dynEqFirst and are sent on top
    // of the mirrored EQ values.
    if (kind == FxChainCore::eqKind)
        for (int k = 0; k < EqLayout::numBands * DynEq::paramsPerBand; ++k)
        {
            const int p = t.dynEqFirst + k;
            applyMirror(p, getParam(p));
            paramCache[(size_t) p].store(getParam(p));
        }
}

void FxChainEffect::timerCallback()
{
    ensureSlotEffects();
    maintainBuffers();
}

void FxChainEffect::maintainBuffers()
{
    // Covers effects whose slot was emptied too, since they are kept for reuse.
    for (int kind = 0; kind < FxChainCore::numKinds; ++kind)
        if (auto* fx = core.running(kind))
            fx->maintainBuffers();
}

int FxChainEffect::extraStateSize() const
{
    // Behind the denoiser's state, entries 0 to 71 hold key sources, 128 to 199 toolbar flags and
    // 256 to 759 the extra key sources, seven for each of 72 kinds. The gaps read 0.
    return innerStateSize() + hiddenExtraState;
}

int FxChainEffect::extraKeySource(int kind, int index) const
{
    if (const auto* fx = core.published(kind))
        return fx->extraKeySources[index].load();
    return typeExtraKeySources[(size_t) kind][(size_t) index];
}

void FxChainEffect::setExtraKeySource(int kind, int index, int id)
{
    id = juce::jlimit(-1, maxSourceId, id);
    // The chain's copy is kept even without an effect; wireNewEffect hands it over later.
    typeExtraKeySources[(size_t) kind][(size_t) index] = id;
    if (auto* fx = core.published(kind))
        fx->extraKeySources[index].store(id);
}

double FxChainEffect::getExtraState(int index) const
{
    const int n = innerStateSize();
    if (index < 0)
        return 0.0;
    if (index < n)
    {
        // The running denoiser may have learned since the state was stored, so its own values come
        // first.
        if (const auto* fx = core.published(denoiseKind))
            return fx->getExtraState(index);
        return index < (int) storedInnerState.size() ? storedInnerState[(size_t) index] : 0.0;
    }
    const int i = index - n;
    if (i < FxChainCore::numKinds)
    {
        const int source = typeKeySource[(size_t) i].load();
        // The default source 1 is saved as 0, so a state of zeros means defaults. Others are
        // shifted by one: 0 becomes 1 and 2 becomes 3.
        return source == 1 ? 0.0 : source + 1.0;
    }
    if (i < hiddenKeyBlock)
        return 0.0;
    if (i < hiddenKeyBlock + FxChainCore::numKinds)
        return typeFlag[(size_t) (i - hiddenKeyBlock)].load() ? 1.0 : 0.0;
    if (i < 2 * hiddenKeyBlock)
        return 0.0;
    if (i < hiddenExtraState)
    {
        const int j = i - 2 * hiddenKeyBlock;
        return extraKeySource(j / numExtraKeySources, j % numExtraKeySources) + 1.0;
    }
    return 0.0;
}

void FxChainEffect::setExtraState(int index, double value)
{
    const int n = innerStateSize();
    // NaN and infinity are dropped before rounding, which has no defined result for them.
    if (index < 0 || !std::isfinite(value))
        return;
    if (index < n)
    {
        if (storedInnerState.empty())
            storedInnerState.assign((size_t) n, 0.0);
        storedInnerState[(size_t) index] = value;
        if (auto* fx = core.published(denoiseKind))
            fx->setExtraState(index, value);
        return;
    }
    const int i = index - n;
    if (i < FxChainCore::numKinds)
    {
        const int s = rounded(value);
        // Reverses getExtraState: 0 gives source 1, 1 gives 0 and 3 gives 2.
        typeKeySource[(size_t) i].store(s <= 0 ? 1 : std::min(s - 1, maxSourceId));
    }
    else if (i >= hiddenKeyBlock && i < hiddenKeyBlock + FxChainCore::numKinds)
        typeFlag[(size_t) (i - hiddenKeyBlock)].store(rounded(value) == 1);
    else if (i >= 2 * hiddenKeyBlock && i < hiddenExtraState)
    {
        // Entry 271 gives j = 15, which is kind 2, extra source 1.
        const int j = i - 2 * hiddenKeyBlock;
        setExtraKeySource(j / numExtraKeySources, j % numExtraKeySources, rounded(value) - 1);
    }
}

int FxChainEffect::innerKeySource(int slot) const
{
    if (slot < 0 || slot >= FxChainCore::maxSlots)
        return 0;
    const int kind = core.slotTypes[(size_t) slot].load();
    if (kind < 0)
        return 0;
    const int source = typeKeySource[(size_t) kind].load();
    // Only ids from 2 up name a source to be fetched for the slot; 1 is the chain's own key.
    return source >= 2 ? source : 0;
}

void FxChainEffect::setInnerKeyInput(int slot, const float* keyLeft, const float* keyRight)
{
    if (slot < 0 || slot >= FxChainCore::maxSlots)
        return;
    // Only the pointers are kept, so the buffers must live until processWithKey has run, and each
    // block needs a new call.
    core.innerKeyLeft[(size_t) slot] = keyLeft;
    core.innerKeyRight[(size_t) slot] = keyRight != nullptr ? keyRight : keyLeft;
}

int FxChainEffect::innerExtraKeySource(int slot, int index) const
{
    if (slot < 0 || slot >= FxChainCore::maxSlots || index < 0 || index >= numExtraKeySources)
        return 0;
    const auto* fx = core.published(core.slotTypes[(size_t) slot].load());
    // An index beyond what the effect offers answers 0 even if an id is stored there.
    if (fx == nullptr || index >= offeredExtraKeySources(*fx))
        return 0;
    const int id = fx->extraKeySources[index].load();
    return id >= 2 ? id : 0;
}

void FxChainEffect::remapKeySources(const std::function<int(int)>& remap)
{
    for (int kind = 0; kind < FxChainCore::numKinds; ++kind)
    {
        if (const int old = typeKeySource[(size_t) kind].load(); old >= 2)
        {
            const int now = remap(old);
            // Results below 2 become 0, not 1, so a source that is gone does not turn into the
            // chain's own key. The effect gets the new id at the next syncParams.
            typeKeySource[(size_t) kind].store(now < 2 ? 0 : std::min(now, maxSourceId));
        }
        for (int j = 0; j < numExtraKeySources; ++j)
            if (const int id = extraKeySource(kind, j); id > 0)
                setExtraKeySource(kind, j, remap(id));
    }
}

void FxChainEffect::forEachInnerEffect(
    const std::function<void(InsertEffect&, const std::function<void(int, float)>&)>& visit)
{
    const auto& t = table();
    for (int slot = 0; slot < core.visibleSlots(); ++slot)
    {
        const int kind = core.slotTypes[(size_t) slot].load();
        auto* fx = core.running(kind);
        if (fx == nullptr)
            continue;
        visit(*fx,
              [this, &t, kind](int innerIndex, float value)
              {
                  const auto& toChain = t.innerToChain[(size_t) kind];
                  // A write without a chain position is dropped whole. Otherwise both sides are
                  // set: the chain's parameter is what gets saved, and the direct call updates the
                  // effect without waiting for a block.
                  if (innerIndex < 0 || innerIndex >= (int) toChain.size() ||
                      toChain[(size_t) innerIndex] < 0)
                      return;
                  setParam(toChain[(size_t) innerIndex], value);
                  core.setParam(kind, innerIndex, value);
              });
    }
}

int FxChainEffect::storedParamCount(int storedSize) const
{
    const int count = numParams();
    if (storedSize == count || storedSize == count + numExtraKeySources)
        return count;
    // An earlier, shorter list is read whole (its positions are mapped), not only its shared start.
    const auto& t = table();
    // A stored list may carry the extra key sources at its end, so the size is tried with and
    // without them.
    for (int size : {storedSize, storedSize - numExtraKeySources})
        if (t.storedLayoutKinds(size) >= 0)
            return size;
    // For an unknown layout only the positions before kind 9's bypass are read.
    return t.bypassIndex[9];
}

int FxChainEffect::mapStoredParamIndex(int storedIndex, int storedCount) const
{
    const auto& t = table();
    const int kinds = t.storedLayoutKinds(storedCount);
    // Bypass switches from kind 9 on are contiguous, so positions up to the last stored one stay
    // put and later ones move by the number of added kinds. With 60 stored kinds and B =
    // bypassIndex[9], B + 50 stays, while B + 51 becomes B + 63, just behind the 63 switches of
    // kinds 9 to 71.
    if (kinds < 0 || storedIndex < t.bypassIndex[9] + kinds - 9)
        return storedIndex;
    return storedIndex - kinds + FxChainCore::numKinds;
}

std::unique_ptr<InsertEffect> makeFxChain()
{
    return std::make_unique<FxChainEffect>();
}
