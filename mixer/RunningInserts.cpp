/*
 * Brings the insert slots of a running channel in line with stored choices. For each slot, follow
 * first drops the load and failure notes that belong to another id, then either hands a built-in
 * effect to takeBuiltIn, empties the slot, or leaves a hosted plug-in's stored values with
 * keepHosted. The slot's entry in keptInserts holds what was stored for an effect that is not
 * running there, and it is cleared as soon as one of that type is.
 */
#include "mixer/RunningInserts.h"

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/MixerChannel.h"
#include "mixer/StoredInsertValues.h"

namespace
{
constexpr int emptyId = 1;

bool validSlot(int slot) noexcept
{
    return slot >= 0 && slot < ChannelSettings::numInsertSlots;
}

// Ids strictly between the empty id and the first hosted one; the empty id 1 and the first hosted
// id itself both fail the test.
bool builtIn(int id) noexcept
{
    return id > emptyId && id < EffectRegistry::firstHostedTypeId;
}

/** The slot's effect goes, told first. */
void empty(MixerChannel& running, int slot, EffectEdit::Hub& hub)
{
    if (running.insertEffects()[(size_t) slot] == nullptr)
        return;
    // The effect must still be in its slot when its leaving is told, so this comes before the null
    // is placed.
    running.tellLeaving(slot);
    running.placeInsert(slot, nullptr, &hub);
}
} // namespace

void RunningInserts::takeBuiltIn(MixerChannel& running, int slot, const MixerModel::InsertChoice& choice,
                                 EffectEdit::Hub& hub)
{
    if (!validSlot(slot) || !builtIn(choice.id))
        return;
    const auto s = (size_t) slot;
    const auto* current = running.insertEffects()[s].get();
    // An effect of the same type stays in place and only takes the new values below, so its
    // processing is not replaced.
    if (current == nullptr || current->typeId() != choice.id)
    {
        // Made before the old effect goes; the old one leaves in either case, and the null is
        // looked at after that.
        auto made = running.makeInsert(choice.id);
        empty(running, slot, hub);
        if (made == nullptr)
        {
            // A type not built in here (a record of a later version) is kept as it was stored.
            running.keptInserts()[s] = {true,
                                        choice.id,
                                        choice.params,
                                        choice.np,
                                        choice.pluginState,
                                        choice.pluginName,
                                        choice.presetName};
            running.setInsertBypass(slot, choice.bypassed);
            return;
        }
        // The new one sounds from its first block as bypassed as the choice.
        running.setInsertBypass(slot, choice.bypassed);
        running.placeInsert(slot, std::move(made), &hub);
    }
    // Reached with an effect of the chosen type in the slot, new or already there. It now carries
    // the values itself, so nothing stays kept beside it.
    running.keptInserts()[s] = {};
    running.setInsertBypass(slot, choice.bypassed);
    auto& effect = *running.insertEffects()[s];
    effect.presetName = choice.presetName;
    StoredInsertValues::restore(effect, choice.params, choice.np, choice.keys);
}

void RunningInserts::keepHosted(MixerChannel& running, int slot, const MixerModel::InsertChoice& choice)
{
    if (!validSlot(slot) || choice.id < EffectRegistry::firstHostedTypeId)
        return;
    const auto s = (size_t) slot;
    const auto* current = running.insertEffects()[s].get();
    if (current != nullptr && current->typeId() == choice.id)
    {
        running.keptInserts()[s] = {};
        return;
    }
    running.keptInserts()[s] = {
        true, choice.id, choice.params, choice.np, choice.pluginState, choice.pluginName, choice.presetName};
}

void RunningInserts::follow(MixerChannel& running, const ChannelSettings& settings, EffectEdit::Hub& hub)
{
    for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
    {
        const auto s = (size_t) slot;
        // Stored ids of 0 or below count as the empty id, so the comparisons below see one value
        // for an empty slot.
        const int id = juce::jmax(emptyId, settings.insertId[s]);
        auto& load = running.pluginLoads()[s];
        if (load.pluginId != id)
            load.waitingFor = 0;
        // A failure of the very id still named is left standing, with its text.
        if (load.failedId != id)
        {
            load.failedId = 0;
            load.error.clear();
        }
        if (builtIn(id))
        {
            // takeBuiltIn also sets the bypass and clears the kept entry, so the rest of the loop
            // is for empty and hosted slots.
            takeBuiltIn(running, slot, MixerModel::insertChoiceOf(settings, slot), hub);
            continue;
        }
        // An effect of another type leaves before the kept entry and the bypass change; a hosted
        // plug-in already running under this id plays on.
        if (const auto* current = running.insertEffects()[s].get();
            current != nullptr && current->typeId() != id)
            empty(running, slot, hub);
        if (id == emptyId)
            running.keptInserts()[s] = {};
        else
            keepHosted(running, slot, MixerModel::insertChoiceOf(settings, slot));
        // An empty slot is set to not bypassed, whatever the record says.
        running.setInsertBypass(slot, id > emptyId && settings.insertBypassed[s]);
    }
}
