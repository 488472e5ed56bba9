#include "mixer/StoredInsertValues.h"

#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"

#include <cmath>
#include <optional>

namespace
{
/** The highest key source id a stored value may name. */
constexpr int maxKeySourceId = 6000;
} // namespace

void StoredInsertValues::restore(InsertEffect& effect, const std::vector<double>& stored, int np,
                                 const std::vector<int>& keys)
{
    const int size = (int) stored.size();
    const int count = effect.numParams();
    int n = effect.storedParamCount(size);
    int base;
    bool complete;
    if (np < 1)
    {
        base = count;
        complete = n >= count;
    }
    else
    {
        base = np;
        complete = size >= np;
        n = juce::jmin(np, count);
    }
    // Never beyond the effect's own parameters, whatever the stored list or the mapping claims.
    n = juce::jmin(n, count);
    for (int j = 0; j < size && j < n; ++j)
    {
        // Without a stored count, a list shorter than the effect's own is an earlier layout of it.
        const int target = np >= 1     ? effect.mapStoredParamIndex(j, np)
                           : n < count ? effect.mapStoredParamIndex(j, n)
                                       : j;
        if (target >= 0 && target < count)
        {
            const auto& info = effect.paramInfo(target);
            EffectEdit::write(effect, target, juce::jlimit(info.min, info.max, (float) stored[(size_t) j]),
                              EffectEdit::Source::restore);
        }
    }
    auto at = [&](int index) -> std::optional<double>
    {
        if (index < 0 || index >= size || std::isnan(stored[(size_t) index]))
            return std::nullopt;
        return stored[(size_t) index];
    };
    const int extra = effect.extraStateSize();
    // Key sources stored on their own come first; without them an effect that keeps extra state has
    // none stored, and one without it may have them after its parameters.
    const bool ownKeys = !keys.empty();
    if (ownKeys || !complete || (extra > 0 && effect.keySourceParamIndex() >= 0))
        for (int i = 0; i < InsertEffect::numExtraKeySources; ++i)
        {
            const int id = i < (int) keys.size() ? keys[(size_t) i] : -1;
            EffectEdit::writeExtraKey(effect, i, id < 0 ? -1 : juce::jmin(id, maxKeySourceId),
                                      EffectEdit::Source::restore);
        }
    if (!complete)
        return;
    if (extra < 1)
    {
        if (ownKeys)
            return;
        for (int i = 0; i < InsertEffect::numExtraKeySources; ++i)
        {
            const auto v = at(base + i);
            EffectEdit::writeExtraKey(effect, i,
                                      !v || *v < 0.0 ? -1 : (int) juce::jmin(*v, (double) maxKeySourceId),
                                      EffectEdit::Source::restore);
        }
        return;
    }
    for (int i = 0; i < extra; ++i)
        effect.setExtraState(i, at(base + i).value_or(0.0));
}
