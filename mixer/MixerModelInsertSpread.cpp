// The model's insert spread: a user's choice of an effect for one channel's slot, and a value of the
// effect there, carried to the selected and grouped channels, shown or held alone.
#include "mixer/MixerModel.h"

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/InsertEffect.h"
#include "engine/ChannelType.h"
#include "mixer/MixerChannel.h"

namespace
{
constexpr int emptyId = 1;

bool validSlot(int slot) noexcept
{
    return slot >= 0 && slot < ChannelSettings::numInsertSlots;
}
} // namespace

bool MixerModel::takesSpreadInsert(int type, int fromType, int slot) noexcept
{
    constexpr int instrument = (int) ChannelType::instrument;
    return slot != 0 || (type == instrument) == (fromType == instrument);
}

int MixerModel::spreadInsertChoice(int type, int number, int slot, int id)
{
    // A chooser's command is never a slot's content; a hosted plug-in's id lies above them.
    if (!validSlot(slot) || (id >= firstChooserCommandId && id < EffectRegistry::firstHostedTypeId))
        return 0;
    const int wanted = juce::jmax(emptyId, id);
    int count = 0;
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
    {
        if (!takesSpreadInsert(targetType, type, slot))
            continue;
        const auto settings = channelSettings(targetType, targetNumber);
        if (!settings || juce::jmax(emptyId, settings->insertId[(size_t) slot]) == wanted)
            continue;
        const bool taken = wanted == emptyId ? clearChannelInsert(targetType, targetNumber, slot)
                                             : chooseChannelInsert(targetType, targetNumber, slot, wanted);
        if (taken)
            ++count;
    }
    return count;
}

void MixerModel::spreadInsertParam(int type, int number, int slot, int index, float value)
{
    const auto* source = runningInsertEffect(type, number, slot);
    if (source == nullptr || index < 0 || index >= source->numParams() ||
        index == source->keySourceParamIndex())
        return;
    const int kind = source->typeId();
    for (const auto& [targetType, targetNumber] : spreadTargets(type, number))
    {
        auto* other = runningInsertEffect(targetType, targetNumber, slot);
        if (other == nullptr || other->typeId() != kind || index >= other->numParams())
            continue;
        // Heard as linked: the target keeps the value without spreading it again. Its record follows
        // from the effects' write path, shown or held.
        EffectEdit::write(*other, index, value, EffectEdit::Source::linked);
    }
}

InsertEffect* MixerModel::runningInsertEffect(int type, int number, int slot) const
{
    if (!validSlot(slot))
        return nullptr;
    auto* running = findChannel(type, number);
    return running != nullptr ? running->insertEffects()[(size_t) slot].get() : nullptr;
}
