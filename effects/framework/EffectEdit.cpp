#include "effects/framework/EffectEdit.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<EffectEdit::Listener*>& listeners()
{
    static std::vector<EffectEdit::Listener*> all;
    return all;
}
} // namespace

namespace EffectEdit
{
const ParamInfo& write(InsertEffect& effect, int index, float value, Source source)
{
    // By position: a listener that goes while the others are told is not called after it went.
    auto& all = listeners();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->parameterWillChange(effect, index, source);
    const auto& info = effect.setParam(index, value);
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->parameterChanged(effect, index, source);
    return info;
}

void writeExtraKey(InsertEffect& effect, int slot, int id, Source source)
{
    auto& all = listeners();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->extraKeyWillChange(effect, slot, source);
    effect.extraKeySources[slot].store(id < 0 ? -1 : std::min(id, 6000));
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->extraKeyChanged(effect, slot, source);
}

void resetToDefaults(InsertEffect& effect, Source source)
{
    for (int i = 0; i < effect.numParams(); ++i)
        write(effect, i, effect.paramInfo(i).defaultValue, source);
}

void addListener(Listener& listener)
{
    auto& all = listeners();
    if (std::find(all.begin(), all.end(), &listener) == all.end())
        all.push_back(&listener);
}

void removeListener(Listener& listener)
{
    auto& all = listeners();
    all.erase(std::remove(all.begin(), all.end(), &listener), all.end());
}
} // namespace EffectEdit
