// The model's record of what the inserts of a shown channel hold, kept from the effects' write path.
#include "mixer/InsertRecordWatch.h"

#include "effects/framework/EffectRegistry.h"

InsertRecordWatch::InsertRecordWatch(MixerModel& owner) : model(owner)
{
    listenTo(model.editHub());
}

InsertRecordWatch::~InsertRecordWatch() = default;

void InsertRecordWatch::track(const MixerModel::ChannelView& view, int slot, const InsertEffect* effect)
{
    if (slot < 0 || slot >= ChannelSettings::numInsertSlots)
        return;
    auto& seen = shown[&view][(size_t) slot];
    seen.effect = effect;
    seen.stamp = effect != nullptr ? effect->paramStamp.load(std::memory_order_acquire) : 0u;
}

void InsertRecordWatch::forget(const MixerModel::ChannelView& view)
{
    shown.erase(&view);
}

void InsertRecordWatch::readInto(const InsertEffect& effect, ChannelSettings& settings, int slot)
{
    const auto s = (size_t) slot;
    auto& values = settings.insertParams[s];
    values.clear();
    const int count = effect.numParams();
    values.reserve((size_t) count);
    for (int j = 0; j < count; ++j)
        values.push_back(effect.getParam(j));
    settings.insertNp[s] = count;
    const int extra = effect.extraStateSize();
    bool anyKey = false;
    for (const auto& k : effect.extraKeySources)
        anyKey = anyKey || k.load() >= 0;
    const bool keysKept = effect.keySourceParamIndex() >= 0 && anyKey;
    if (extra > 0)
        for (int k = 0; k < extra; ++k)
            values.push_back(effect.getExtraState(k));
    else if (keysKept)
        for (const auto& k : effect.extraKeySources)
            values.push_back(k.load());
    // The extra state takes the place after the parameters, so the key sources have one of their own.
    auto& keys = settings.insertKeys[s];
    keys.clear();
    if (keysKept)
        for (const auto& k : effect.extraKeySources)
            keys.push_back(k.load());
    settings.insertPresetName[s] = effect.presetName;
    if (effect.typeId() < EffectRegistry::firstHostedTypeId)
    {
        settings.insertPluginName[s] = {};
        settings.insertPluginState[s] = {};
    }
}

void InsertRecordWatch::take(const MixerModel::ChannelView& view, int slot, Seen& seen)
{
    seen.stamp = seen.effect->paramStamp.load(std::memory_order_acquire);
    auto& settings = model.editShownValues(view).settings;
    const auto before = MixerModel::insertChoiceOf(settings, slot);
    readInto(*seen.effect, settings, slot);
    if (!(MixerModel::insertChoiceOf(settings, slot) == before))
        model.viewInsertsEdited(view);
}

void InsertRecordWatch::edited(const InsertEffect* effect)
{
    // A view may go while the model hears of its change: the list is walked by its keys.
    std::vector<const MixerModel::ChannelView*> views;
    for (const auto& entry : shown)
        views.push_back(entry.first);
    for (const auto* view : views)
    {
        const auto found = shown.find(view);
        if (found == shown.end())
            continue;
        for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
        {
            auto& seen = found->second[(size_t) slot];
            if (seen.effect == nullptr)
                continue;
            if (seen.effect == effect ||
                seen.effect->paramStamp.load(std::memory_order_acquire) != seen.stamp)
                take(*view, slot, seen);
        }
    }
}

void InsertRecordWatch::parameterChanged(InsertEffect& effect, int, EffectEdit::Source)
{
    edited(&effect);
}

void InsertRecordWatch::extraKeyChanged(InsertEffect& effect, int, EffectEdit::Source)
{
    edited(&effect);
}

void InsertRecordWatch::stateChanged(InsertEffect& effect, EffectEdit::Source)
{
    edited(&effect);
}

void InsertRecordWatch::effectsMoved()
{
    edited(nullptr);
}
