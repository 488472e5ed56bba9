/*
 * Starts the published readings at silence, tracks which registry lists a suite, and hands views
 * their scope samples and falling peak levels. listIn moves a suite between registries, and the
 * destructor uses it to leave. Readers take no locks: scope samples are copied and stay in the
 * ring, while reading a peak slot empties it, so two readers must not share a slot.
 */
#include "effects/time-pitch-colour/MeterSuiteEffect.h"

#include <algorithm>
#include <cmath>

namespace
{
float peakToDb(float linear) noexcept
{
    return linear > 1e-6f ? std::max(20.0f * std::log10(linear), -100.0f) : -100.0f;
}
} // namespace

MeterSuiteEffect::MeterSuiteEffect()
{
    for (auto& v : rmsDb)
        v.store(-100.0f, std::memory_order_relaxed);
    for (auto& slot : peakHold)
        for (auto& v : slot)
            v.store(0.0f, std::memory_order_relaxed);
    for (auto& v : shortTermHistory)
        v.store(0.0f, std::memory_order_relaxed);
}

MeterSuiteEffect::~MeterSuiteEffect()
{
    listIn(nullptr);
}

void MeterSuiteEffect::listIn(MeterSuiteRegistry* registry)
{
    // A repeated call with the same registry ends here, so its listeners hear nothing.
    auto* old = listedIn.exchange(registry);
    if (old == registry)
        return;
    if (old != nullptr)
        old->remove(this);
    if (registry != nullptr)
        registry->add(this);
}

bool MeterSuiteEffect::readScope(const MeterSuiteEffect& suite, float* left, float* right, int count)
{
    if ((int) suite.scopeLeft.size() != scopeLength || (int) suite.scopeRight.size() != scopeLength)
        return false;
    count = std::clamp(count, 0, scopeLength);
    // start may be negative; the mask wraps it because scopeLength is a power of two. With
    // scopeWrite 3 and count 8, start is -5 and the slots read are 2043 to 2047, then 0 to 2.
    const int start = suite.scopeWrite.load(std::memory_order_acquire) - count;
    for (int i = 0; i < count; ++i)
    {
        const auto at = (size_t) ((start + i) & (scopeLength - 1));
        left[i] =
            std::atomic_ref<float>(const_cast<float&>(suite.scopeLeft[at])).load(std::memory_order_relaxed);
        right[i] =
            std::atomic_ref<float>(const_cast<float&>(suite.scopeRight[at])).load(std::memory_order_relaxed);
    }
    return true;
}

void MeterSuiteEffect::takePeaksDb(PeakLevels& levels, MeterSuiteEffect& suite, float secondsPerTick,
                                   int slot)
{
    const int s = std::clamp(slot, 0, readerSlots - 1);
    // At 0.0625 s per tick the level falls 1.25 dB a tick and a new hold stands for 24 ticks.
    const float fall = 20.0f * secondsPerTick;
    for (int c = 0; c < 2; ++c)
    {
        const float db = peakToDb(suite.peakHold[s][c].exchange(0.0f));
        levels.level[c] = db >= levels.level[c] ? db : std::max(levels.level[c] - fall, db);
        levels.max[c] = std::max(levels.max[c], db);
        if (db >= levels.hold[c])
        {
            levels.hold[c] = db;
            levels.counter[c] = (int) (1.5f / std::max(secondsPerTick, 0.001f));
        }
        else if (levels.counter[c] > 0)
            --levels.counter[c];
        else
            levels.hold[c] = std::max(levels.hold[c] - fall, levels.level[c]);
    }
}
