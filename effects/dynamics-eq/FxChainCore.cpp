/*
 * Runs a series of effects chosen by kind, with at most one instance and one set of buffers per
 * kind. ensure creates an effect, readies it and publishes its pointer last; the slots hold only
 * kind numbers, which processChunk looks up afresh for each chunk. There the signal passes the
 * input trim, then each slot with its key and a crossfaded, latency-matched bypass, then the
 * output trim. The plain and dynamic EQ share one kind: running picks between them, and setParam
 * keeps their common parameters equal.
 */
#include "effects/dynamics-eq/FxChainCore.h"

#include "effects/dynamics-eq/DynEqEffect.h"
#include "effects/framework/EffectLevels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int ducking = 29;
constexpr int compressor = 4;

// Negative kinds pass this test too, so offered checks the range first.
bool offeredInChain(int kind) noexcept
{
    static constexpr int extra[] = {26, 28, 29, 30, 31, 33, 34, 35, 36, 39, 40, 41, 42, 44,
                                    45, 46, 47, 50, 56, 57, 58, 59, 62, 63, 64, 69, 70, 71};
    return kind < 24 || std::find(std::begin(extra), std::end(extra), kind) != std::end(extra);
}

float trimGain(float db) noexcept
{
    // At -100 dB and below the gain is exactly zero, a true mute; -20 dB gives 0.1.
    return db > -100.0f ? std::pow(10.0f, db / 20.0f) : 0.0f;
}

void setClamped(InsertEffect& fx, int index, float value)
{
    if (index >= 0 && index < fx.numParams())
        fx.setParam(index, value);
}

int ringLengthFor(int latency)
{
    // The length must exceed the latency, because the read position lies that many samples behind
    // the one just written. A latency equal to one length therefore takes the next doubling.
    int length = FxChainCore::minRingLength;
    while (length <= latency)
        length *= 2;
    return length;
}
} // namespace

FxChainCore::FxChainCore(const InsertEffect& holder, int coreMode, bool createSlotEffects)
    : mode(coreMode), owner(holder)
{
    // -1 marks an empty slot.
    constexpr int defaults[maxSlots] = {1, 5, 4, -1, -1, -1};
    for (int i = 0; i < maxSlots; ++i)
        slotTypes[(size_t) i].store(defaults[i]);
    for (auto& b : typeBypassed)
        b.store(false);
    for (auto& p : publishedEffects)
        p.store(nullptr);
    if (createSlotEffects)
        for (int kind : defaults)
            if (kind >= 0)
                ensure(kind);
}

FxChainCore::~FxChainCore() = default;

bool FxChainCore::offered(int kind) const noexcept
{
    // Mode 0 limits the choice to the chain's list; in other modes any kind in range will do.
    return kind >= 0 && kind < numKinds && (mode != 0 || offeredInChain(kind));
}

InsertEffect* FxChainCore::published(int kind) const noexcept
{
    // The acquire pairs with the release store in ensure, so a thread that sees the pointer also
    // sees the effect and buffers set up before it.
    return kind >= 0 && kind < numKinds ? publishedEffects[(size_t) kind].load(std::memory_order_acquire)
                                        : nullptr;
}

// Gives the instance that does the work for a kind. In dynamic mode the EQ kind yields the dynamic
// EQ, or the plain one while no dynamic EQ is available.
InsertEffect* FxChainCore::running(int kind) const noexcept
{
    if (kind == eqKind && dynamicEqMode.load(std::memory_order_relaxed))
        if (auto* dyn = dynamicEqEffect())
            return dyn;
    return published(kind);
}

// Brings a new effect in line with the owner and the current key setting. Before the first prepare
// the sample rate is not known, so preparing is left to that call.
void FxChainCore::adopt(InsertEffect& fx)
{
    fx.followSwitches(owner.followedSwitches());
    fx.useEditHub(owner.editHub());
    if (fx.keySourceParamIndex() >= 0)
    {
        fx.keyOptions = [] { return std::vector<KeyOption>{{0, "Internal", true}, {1, "Sidechain", true}}; };
        fx.setParam(fx.keySourceParamIndex(), sidechainKeys.load() ? 1.0f : 0.0f);
    }
    if (sampleRate > 0.0)
    {
        fx.prepare(sampleRate, blockSize);
        fx.reset();
    }
}

bool FxChainCore::ensure(int kind)
{
    if (kind < 0 || kind >= numKinds)
        return false;
    if (published(kind) != nullptr)
        return true;
    auto fx = createCatalogueEffect(kind);
    if (fx == nullptr)
        return false;
    adopt(*fx);
    // The dynamic EQ is made along with the plain one and takes over its parameters, so both start
    // with the same sections and a change of mode has an effect ready to run.
    if (kind == eqKind && dynamicEq == nullptr)
    {
        dynamicEq = std::make_unique<DynEqEffect>();
        for (int i = 0; i < EqLayout::numParams; ++i)
            dynamicEq->setParam(i, fx->getParam(i));
        adopt(*dynamicEq);
        publishedDynamicEq.store(dynamicEq.get(), std::memory_order_release);
    }
    effects[(size_t) kind] = std::move(fx);
    if (sampleRate > 0.0)
        resetTypeBuffers(kind);
    // The crossfade starts at its end point, so a new effect does not fade in and one already
    // bypassed stays silent.
    typeBuffers[(size_t) kind].wetGain = typeBypassed[(size_t) kind].load() ? 0.0f : 1.0f;
    for (int e = 0; e < 3; ++e)
    {
        // All three targets are looked up again, since the effect just created may be one of them.
        // An index of -1 means that there is no such effect yet or that it has no parameter of
        // that name.
        auto* target = effects[(size_t) lookaheadKinds[e]].get();
        lookaheadTarget[(size_t) e] = target;
        lookaheadIndex[(size_t) e] = -1;
        if (target != nullptr)
            for (int i = 0; i < target->numParams(); ++i)
                if (std::strcmp(target->paramInfo(i).name, "Lookahead") == 0)
                {
                    lookaheadIndex[(size_t) e] = i;
                    break;
                }
    }
    // Stored last: until then processChunk finds no effect for this kind and skips its slot.
    publishedEffects[(size_t) kind].store(effects[(size_t) kind].get(), std::memory_order_release);
    return true;
}

void FxChainCore::setSidechainKeys(bool on)
{
    // Stored before the loop so that effects created later pick up the same setting in adopt.
    sidechainKeys.store(on);
    for (auto* fx : effectPointers())
        if (fx != nullptr && fx->keySourceParamIndex() >= 0)
            fx->setParam(fx->keySourceParamIndex(), on ? 1.0f : 0.0f);
}

void FxChainCore::handOnSwitches()
{
    const auto* switches = owner.followedSwitches();
    for (auto* fx : effectPointers())
        if (fx != nullptr)
            fx->followSwitches(switches);
}

void FxChainCore::handOnEditHub()
{
    auto* hub = owner.editHub();
    for (auto* fx : effectPointers())
        if (fx != nullptr)
            fx->useEditHub(hub);
}

void FxChainCore::setParam(int kind, int index, float value)
{
    auto* fx = published(kind);
    if (fx == nullptr || index < 0)
        return;
    // While look-aheads are linked, a change to one is only noted here, limited to its range, and
    // does not reach the effect.
    if (lookaheadLinked.load(std::memory_order_relaxed))
        for (int e = 0; e < 3; ++e)
            if (lookaheadTarget[(size_t) e] == fx && lookaheadIndex[(size_t) e] == index)
            {
                const auto& info = fx->paramInfo(index);
                lookaheadValue[(size_t) e] = juce::jlimit(info.min, info.max, value);
                return;
            }
    auto* dyn = dynamicEqEffect();
    // The parameters of the common layout go to both EQs whichever is running, so switching the
    // mode keeps the settings. Indices beyond it go to the dynamic EQ alone while that mode is on.
    if (kind == eqKind && index < EqLayout::numParams)
    {
        setClamped(*fx, index, value);
        if (dyn != nullptr)
            setClamped(*dyn, index, value);
        return;
    }
    if (kind == eqKind && dyn != nullptr && dynamicEqMode.load(std::memory_order_relaxed))
        fx = dyn;
    setClamped(*fx, index, value);
}

std::array<int, FxChainCore::maxSlots> FxChainCore::setSlotTypes(const std::array<int, maxSlots>& requested)
{
    std::array<int, maxSlots> accepted;
    accepted.fill(-1);
    for (int i = 0; i < visibleSlots(); ++i)
    {
        const int b = requested[(size_t) i];
        // A kind may fill only one slot, as its effect and delay rings exist once. The first place
        // wins: a request of 4, 4, 1 becomes 4, -1, 1 where three slots are visible and both kinds
        // are offered.
        if (offered(b) && std::find(accepted.begin(), accepted.begin() + i, b) == accepted.begin() + i)
            accepted[(size_t) i] = b;
    }
    for (int i = 0; i < maxSlots; ++i)
        slotTypes[(size_t) i].exchange(accepted[(size_t) i]);
    return accepted;
}

void FxChainCore::prepare(double rate, int maxBlock)
{
    sampleRate = rate;
    blockSize = std::max(maxBlock, 512);
    keyMixLeft.assign((size_t) blockSize, 0.0f);
    keyMixRight.assign((size_t) blockSize, 0.0f);
    silentKey.assign((size_t) blockSize, 0.0f);
    // The effects are prepared before the rings are sized, because the ring length depends on the
    // latency they report.
    for (auto* fx : effectPointers())
        if (fx != nullptr)
        {
            fx->prepare(rate, blockSize);
            fx->reset();
        }
    for (int kind = 0; kind < numKinds; ++kind)
        if (effects[(size_t) kind] != nullptr)
            resetTypeBuffers(kind);
    // A bypass fade lasts 5 ms, 240 samples at 48 kHz, and never less than 16 samples.
    rampStep = 1.0f / (float) std::max(16, (int) (rate * 0.005));
    // The trims start at their targets, so the first chunk does not ramp up from an old gain.
    inTrimGain = trimGain(inTrimDb.load());
    outTrimGain = trimGain(outTrimDb.load());
}

void FxChainCore::reset()
{
    for (auto* fx : effectPointers())
        if (fx != nullptr)
            fx->reset();
    for (int kind = 0; kind < numKinds; ++kind)
    {
        auto& t = typeBuffers[(size_t) kind];
        std::fill(t.delayLeft.begin(), t.delayLeft.end(), 0.0f);
        std::fill(t.delayRight.begin(), t.delayRight.end(), 0.0f);
        t.wetGain = typeBypassed[(size_t) kind].load() ? 0.0f : 1.0f;
    }
}

void FxChainCore::sizeRings(int kind)
{
    auto& t = typeBuffers[(size_t) kind];
    const auto length = (size_t) ringLengthFor(innerLatency(kind));
    // A ring that already has the right length keeps its contents.
    if (t.delayLeft.size() != length)
    {
        t.delayLeft.assign(length, 0.0f);
        t.delayRight.assign(length, 0.0f);
    }
}

void FxChainCore::resetTypeBuffers(int kind)
{
    if (kind < 0 || kind >= numKinds)
        return;
    auto& t = typeBuffers[(size_t) kind];
    // Emptying one ring makes sizeRings see a wrong length and assign both afresh.
    t.delayLeft.clear();
    sizeRings(kind);
    std::fill(t.delayLeft.begin(), t.delayLeft.end(), 0.0f);
    std::fill(t.delayRight.begin(), t.delayRight.end(), 0.0f);
    t.delayWrite = 0;
    for (auto* v : {&t.wetLeft, &t.wetRight, &t.dryLeft, &t.dryRight})
        v->assign((size_t) blockSize, 0.0f);
    t.wetGain = typeBypassed[(size_t) kind].load() ? 0.0f : 1.0f;
}

int FxChainCore::innerLatency(int kind) const
{
    const auto* fx = running(kind);
    return fx != nullptr ? std::max(fx->latencySamples(), 0) : 0;
}

int FxChainCore::totalLatency() const
{
    int total = 0;
    // Bypassed slots count too, since their dry path is delayed by the same amount; the total does
    // not move when a bypass is switched.
    for (int i = 0; i < visibleSlots(); ++i)
        total += innerLatency(slotTypes[(size_t) i].load(std::memory_order_relaxed));
    return total;
}

std::array<InsertEffect*, FxChainCore::numKinds + 1> FxChainCore::effectPointers() const
{
    // Entries are null for kinds not yet created, so callers test each one. The dynamic EQ takes
    // the extra last place.
    std::array<InsertEffect*, numKinds + 1> all{};
    for (int i = 0; i < numKinds; ++i)
        all[(size_t) i] = effects[(size_t) i].get();
    all[numKinds] = dynamicEq.get();
    return all;
}

void FxChainCore::clearInnerKeys() noexcept
{
    innerKeyLeft.fill(nullptr);
    innerKeyRight.fill(nullptr);
}

// offset applies only to the inner keys, which are held for the whole block; the audio and the
// chain key already point at this chunk.
void FxChainCore::processChunk(float* left, float* right, const float* chainKeyLeft,
                               const float* chainKeyRight, int offset, int m) noexcept
{
    const float gIn = trimGain(inTrimDb.load(std::memory_order_relaxed));
    rampGain(left, right, m, inTrimGain, gIn);
    inTrimGain = gIn;
    inputLevelDb.store(stereoPeakDb(left, right, m), std::memory_order_relaxed);

    for (int k = 0; k < visibleSlots(); ++k)
    {
        const int kind = slotTypes[(size_t) k].load(std::memory_order_relaxed);
        if (published(kind) == nullptr)
            continue;
        InsertEffect& e = *running(kind);
        auto& t = typeBuffers[(size_t) kind];
        if ((int) t.wetLeft.size() < m || t.delayLeft.empty())
            continue; // created after the last prepare and not sized yet: the signal passes

        // The key this slot's effect hears.
        const float* keyL = nullptr;
        const float* keyR = nullptr;
        if (const int keyParam = e.keySourceParamIndex(); keyParam >= 0)
        {
            // Source 2 and above hears the inner key alone. Sources 0 and 1 hear it added to the
            // slot's own input or to the chain key. Without an inner key, source 1 takes the chain
            // key as it is and source 0 leaves both pointers null.
            const int s = (int) std::lround(e.getParam(keyParam));
            const float* pl =
                innerKeyLeft[(size_t) k] != nullptr ? innerKeyLeft[(size_t) k] + offset : nullptr;
            // A key with only a left side serves both channels.
            const float* pr = innerKeyRight[(size_t) k] != nullptr ? innerKeyRight[(size_t) k] + offset : pl;
            if (s >= 2)
            {
                if (pl != nullptr)
                {
                    keyL = pl;
                    keyR = pr;
                }
                else if ((e.typeId() == compressor || e.typeId() == ducking) && (int) silentKey.size() >= m)
                    keyL = keyR = silentKey.data();
            }
            else if (pl != nullptr && (int) keyMixLeft.size() >= m)
            {
                const float* bl = s == 0 ? left : chainKeyLeft;
                const float* br = s == 0 ? right : (chainKeyRight != nullptr ? chainKeyRight : chainKeyLeft);
                for (int i = 0; i < m; ++i)
                {
                    keyMixLeft[(size_t) i] = pl[i] + (bl != nullptr ? bl[i] : 0.0f);
                    keyMixRight[(size_t) i] = pr[i] + (br != nullptr ? br[i] : 0.0f);
                }
                keyL = keyMixLeft.data();
                keyR = keyMixRight.data();
            }
            else if (s == 1)
            {
                keyL = chainKeyLeft;
                keyR = chainKeyRight;
            }
        }

        const int mask = (int) t.delayLeft.size() - 1;
        // The mask can reach back at most one sample less than the ring's length, so the latency
        // is held to that.
        const int latency = std::min(innerLatency(kind), mask);
        const bool bypassed = typeBypassed[(size_t) kind].load(std::memory_order_relaxed);
        float f = t.wetGain;
        // A bypassed effect runs on until its fade-out has ended, and then costs only the delay.
        const bool active = !bypassed || f > 0.0f;
        if (latency > 0)
        {
            // The ring is fed even in full bypass, so the dry signal stays in time with the effect
            // when it returns.
            int w = t.delayWrite;
            for (int i = 0; i < m; ++i)
            {
                t.delayLeft[(size_t) w] = left[i];
                t.delayRight[(size_t) w] = right[i];
                // The mask wraps negative positions: in a ring of 1024, writing at 2 with a
                // latency of 5 reads position 1021.
                const int r = (w - latency) & mask;
                t.dryLeft[(size_t) i] = t.delayLeft[(size_t) r];
                t.dryRight[(size_t) i] = t.delayRight[(size_t) r];
                w = (w + 1) & mask;
            }
            t.delayWrite = w;
            if (!active)
            {
                std::copy_n(t.dryLeft.data(), m, left);
                std::copy_n(t.dryRight.data(), m, right);
                continue;
            }
        }
        else
        {
            if (!active)
                continue;
            if (f < 1.0f)
            {
                std::copy_n(left, m, t.dryLeft.data());
                std::copy_n(right, m, t.dryRight.data());
            }
        }

        if (!bypassed && f == 0.0f)
            e.reset(); // back from full bypass: no stale tail
        std::copy_n(left, m, t.wetLeft.data());
        std::copy_n(right, m, t.wetRight.data());
        e.run(t.wetLeft.data(), t.wetRight.data(), keyL, keyR, m);

        if (!bypassed && f >= 1.0f)
        {
            std::copy_n(t.wetLeft.data(), m, left);
            std::copy_n(t.wetRight.data(), m, right);
            continue;
        }
        for (int i = 0; i < m; ++i)
        {
            // The fade may span several chunks: at 48 kHz one of 120 samples moves it by half, and
            // wetGain carries the rest to the next.
            f = bypassed ? std::max(f - rampStep, 0.0f) : std::min(f + rampStep, 1.0f);
            left[i] = (1.0f - f) * t.dryLeft[(size_t) i] + f * t.wetLeft[(size_t) i];
            right[i] = (1.0f - f) * t.dryRight[(size_t) i] + f * t.wetRight[(size_t) i];
        }
        t.wetGain = f;
    }

    const float gOut = trimGain(outTrimDb.load(std::memory_order_relaxed));
    rampGain(left, right, m, outTrimGain, gOut);
    outTrimGain = gOut;
    // Measured after the trim, so the meter shows the level that leaves the chain.
    outputLevelDb.store(stereoPeakDb(left, right, m), std::memory_order_relaxed);
}
