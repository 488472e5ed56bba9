// The mixer model's insert slots: which effect each slot of a channel holds, bypassed or not, with what
// stored values, and their order.
#include "mixer/MixerModel.h"

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/InsertRecordWatch.h"
#include "mixer/MixerChannel.h"
#include "mixer/RunningInserts.h"

namespace
{
constexpr int emptyId = 1;
constexpr int numSlots = ChannelSettings::numInsertSlots;
constexpr int firstCommandId = MixerModel::firstChooserCommandId;

bool validSlot(int slot) noexcept
{
    return slot >= 0 && slot < numSlots;
}

bool builtIn(int id) noexcept
{
    return id > emptyId && id < EffectRegistry::firstHostedTypeId;
}

bool hosted(int id) noexcept
{
    return id >= EffectRegistry::firstHostedTypeId;
}

/** Every other view of the shown view's channel (a second strip of it, as while the first is on its
    way out) is shown what the shown one is: the slots it shows are the same running channel's. */
template <typename Show>
void showOtherViews(const std::vector<MixerModel::ChannelView*>& views, const MixerModel::ChannelView& shown,
                    Show&& show)
{
    const auto key = shown.viewedChannel();
    for (auto* other : views)
        if (other != &shown && other->viewedChannel() == key)
            show(*other);
}

/** The running channel's slot holds what the choice names, as far as it is made here: a built-in
    effect of that type (one already there stays, values and all), nothing for an empty slot, and
    nothing yet for a hosted plug-in, which comes through the model's plug-in loads (the one running
    there stays). A load for another choice is given up, and a failure of another plug-in forgotten. What
    plays stays while a stored plug-in replaces it (`MixerModel::loadStoredPlugin`). The effect that
    leaves does so under the bypass it had; the new one sounds from its first block as bypassed as the
    choice. Whoever shows the slot is told first (`MixerChannel::tellLeaving`). */
void runInsertChoice(MixerChannel& running, int slot, const MixerModel::InsertChoice& choice,
                     EffectEdit::Hub& hub)
{
    auto& load = running.pluginLoads()[(size_t) slot];
    if (load.pluginId != choice.id)
        load.waitingFor = 0;
    if (load.failedId != choice.id)
    {
        load.failedId = 0;
        load.error.clear();
    }
    const auto* current = running.insertEffects()[(size_t) slot].get();
    if (hosted(choice.id) && choice.carriesState())
        return;
    if (choice.id > emptyId && current != nullptr && current->typeId() == choice.id)
        return;
    auto made = builtIn(choice.id) ? running.makeInsert(choice.id) : nullptr;
    if (current == nullptr && made == nullptr)
        return;
    running.tellLeaving(slot);
    if (current != nullptr)
        running.placeInsert(slot, nullptr, &hub);
    running.setInsertBypass(slot, made != nullptr && choice.bypassed);
    if (made != nullptr)
    {
        running.keptInserts()[(size_t) slot] = {};
        running.placeInsert(slot, std::move(made), &hub);
    }
}

/** The effects a new order of the slots leaves out, with the bypass each played under. */
struct DroppedInserts
{
    std::array<std::unique_ptr<InsertEffect>, numSlots> effects;
    std::array<bool, numSlots> wasBypassed{};
};

/** The running channel's effects, what a slot keeps without one and its plug-ins on their way follow a
    new order of its slots, each effect whole (the same one, its values and all), under the bypass its new
   slot's record has. What drops out is handed back, for it to go once no view shows it any more. */
DroppedInserts moveRunningInserts(MixerChannel& running, const MixerModel::InsertOrder& order,
                                  const ChannelSettings& settings, EffectEdit::Hub& hub)
{
    DroppedInserts taken;
    // The audio thread lets go of every slot before any effect shows up in another one.
    for (int i = 0; i < numSlots; ++i)
    {
        taken.wasBypassed[(size_t) i] = running.engineChannel().insertBypassed[(size_t) i].load();
        taken.effects[(size_t) i] = running.takeInsert(i);
    }
    const auto kept = running.keptInserts();
    for (int i = 0; i < numSlots; ++i)
    {
        const int from = order[(size_t) i];
        running.setInsertBypass(i, settings.insertBypassed[(size_t) i]);
        running.placeInsert(i, validSlot(from) ? std::move(taken.effects[(size_t) from]) : nullptr, &hub);
        running.keptInserts()[(size_t) i] =
            validSlot(from) ? kept[(size_t) from] : MixerChannel::KeptInsert{};
    }
    // A plug-in on its way goes where its slot went.
    const auto loads = running.pluginLoads();
    for (int i = 0; i < numSlots; ++i)
        running.pluginLoads()[(size_t) i] =
            validSlot(order[(size_t) i]) ? loads[(size_t) order[(size_t) i]] : MixerChannel::PluginLoad{};
    return taken;
}

void disposeDropped(MixerChannel& running, DroppedInserts& dropped)
{
    for (int i = 0; i < numSlots; ++i)
        running.disposeInsert(std::move(dropped.effects[(size_t) i]), dropped.wasBypassed[(size_t) i]);
}

/** The effects a new order of a channel's slots leaves out, kept until every view of the channel was
    shown the order (a view lets go of an effect that drops out before it goes), then gone as they
    left: rung out or retired in the engine their channel plays in. */
struct PendingDrop
{
    MixerChannel* running = nullptr;
    DroppedInserts dropped;

    void take(MixerChannel* channel, const MixerModel::InsertOrder& order, const ChannelSettings& settings,
              EffectEdit::Hub& hub)
    {
        running = channel;
        if (running != nullptr)
            dropped = moveRunningInserts(*running, order, settings, hub);
    }
    void dispose()
    {
        if (running != nullptr)
            disposeDropped(*running, dropped);
        running = nullptr;
    }
};
} // namespace

void MixerModel::insertLeaving(const MixerChannel& channel, int slot)
{
    const auto key = channel.key();
    // Only the running channel the views show the slots of: a view's own one on its way out shows none.
    if (findChannel(key.first, key.second) != &channel)
        return;
    // Every view lets go of what it shows of the slot, even of an empty one that an effect is about to
    // fill; the listeners hear only of an effect that leaves while it still runs.
    for (auto* view : views)
        if (view->viewedChannel() == key)
            view->showInsertLeaving(slot);
    if (channel.insertEffects()[(size_t) slot] != nullptr)
        tellListeners([key, slot](Listener& l) { l.mixerInsertLeaving(key.first, key.second, slot); });
}

void MixerModel::endInsertStep()
{
    deliverChannelChanges();
}

MixerModel::InsertOrder MixerModel::unchangedInsertOrder() noexcept
{
    InsertOrder order{};
    for (int i = 0; i < numSlots; ++i)
        order[(size_t) i] = i;
    return order;
}

MixerModel::InsertChoice MixerModel::insertChoiceOf(const ChannelSettings& settings, int slot)
{
    if (!validSlot(slot))
        return {};
    const auto s = (size_t) slot;
    if (settings.insertId[s] <= emptyId)
        return {};
    return {.id = settings.insertId[s],
            .bypassed = settings.insertBypassed[s],
            .params = settings.insertParams[s],
            .np = settings.insertNp[s],
            .pluginState = settings.insertPluginState[s],
            .pluginName = settings.insertPluginName[s],
            .presetName = settings.insertPresetName[s],
            .keys = settings.insertKeys[s]};
}

MixerModel::InsertChoice MixerModel::insertCopyOf(const ChannelSettings& settings, int slot)
{
    auto copy = insertChoiceOf(settings, slot);
    if (copy.id >= EffectTypeId::firstHosted)
    {
        copy.params.clear();
        copy.np = 0;
        copy.keys.clear();
    }
    return copy;
}

void MixerModel::putInsertChoice(ChannelSettings& settings, int slot, const InsertChoice& choice)
{
    if (!validSlot(slot))
        return;
    const auto s = (size_t) slot;
    const auto kept = choice.id > emptyId ? choice : InsertChoice{};
    settings.insertId[s] = kept.id;
    settings.insertBypassed[s] = kept.bypassed;
    putInsertValues(settings, s, kept);
}

void MixerModel::putInsertValues(ChannelSettings& settings, size_t s, const InsertChoice& choice)
{
    settings.insertParams[s] = choice.params;
    settings.insertNp[s] = choice.np;
    settings.insertPluginState[s] = choice.pluginState;
    settings.insertPluginName[s] = choice.pluginName;
    settings.insertPresetName[s] = choice.presetName;
    settings.insertKeys[s] = choice.keys;
}

void MixerModel::reorderInserts(ChannelSettings& settings, const InsertOrder& order)
{
    std::array<InsertChoice, numSlots> was;
    for (int i = 0; i < numSlots; ++i)
        was[(size_t) i] = insertChoiceOf(settings, i);
    for (int i = 0; i < numSlots; ++i)
    {
        const int from = order[(size_t) i];
        putInsertChoice(settings, i, validSlot(from) ? was[(size_t) from] : InsertChoice{});
    }
}

MixerModel::InsertOrder
MixerModel::insertMoveOrder(const std::array<int, ChannelSettings::numInsertSlots>& ids, int from, int to)
{
    auto order = unchangedInsertOrder();
    if (!validSlot(from) || !validSlot(to) || from == to)
        return order;
    const auto idAt = [&ids](int source) { return validSlot(source) ? ids[(size_t) source] : emptyId; };
    int last = -1;
    for (int i = 0; i < numSlots; ++i)
        if (ids[(size_t) i] > emptyId)
            last = i;

    // The slots after the moved one close up; the last slot is empty then.
    InsertOrder row{};
    row.fill(-1);
    for (int i = 0, at = 0; i < numSlots; ++i)
        if (i != from)
            row[(size_t) at++] = i;

    int n = 0;
    for (int i = 0; i < numSlots - 1; ++i)
        if (idAt(row[(size_t) i]) > emptyId)
            n = i + 1;
    const bool lastOneDown = from == last && to == last + 1;
    const int at = n >= to || ids[(size_t) from] <= emptyId || lastOneDown ? to : n;
    for (int i = numSlots - 2; i >= at; --i)
        row[(size_t) i + 1] = row[(size_t) i];
    row[(size_t) at] = from;
    return row;
}

MixerModel::InsertOrder MixerModel::insertRemoveOrder(int slot) noexcept
{
    auto order = unchangedInsertOrder();
    if (!validSlot(slot))
        return order;
    for (int i = slot; i < numSlots - 1; ++i)
        order[(size_t) i] = i + 1;
    order[(size_t) numSlots - 1] = -1;
    return order;
}

MixerModel::InsertOrder MixerModel::insertOpenOrder(int at) noexcept
{
    auto order = unchangedInsertOrder();
    if (!validSlot(at))
        return order;
    for (int i = numSlots - 1; i > at; --i)
        order[(size_t) i] = i - 1;
    order[(size_t) at] = -1;
    return order;
}

std::optional<MixerModel::InsertChoice> MixerModel::channelInsert(int type, int number, int slot)
{
    if (!validSlot(slot))
        return std::nullopt;
    const auto settings = channelSettings(type, number);
    if (!settings)
        return std::nullopt;
    return insertChoiceOf(*settings, slot);
}

bool MixerModel::setChannelInsert(int type, int number, int slot, const InsertChoice& choice)
{
    if (!validSlot(slot) || (choice.id >= firstCommandId && choice.id < EffectRegistry::firstHostedTypeId))
        return false;
    const auto wanted = choice.id > emptyId ? choice : InsertChoice{};
    // One path for a shown channel and one held alone: its values and running channel take the choice,
    // then the view that shows it (if any) is shown the result, quietly.
    const auto take = [this, type, number, slot, &wanted](ChannelSettings& own)
    {
        // The same effect chosen again keeps its values; only the bypass can change.
        const bool kept = insertChoiceOf(own, slot) == wanted;
        if (!wanted.carriesState() && wanted.id > emptyId && own.insertId[(size_t) slot] == wanted.id)
            own.insertBypassed[(size_t) slot] = wanted.bypassed;
        else
            putInsertChoice(own, slot, wanted);
        auto* running = findChannel(type, number);
        if (running == nullptr)
            return;
        runInsertChoice(*running, slot, wanted, editHub());
        if (builtIn(wanted.id) && wanted.carriesState())
            RunningInserts::takeBuiltIn(*running, slot, wanted, editHub());
        const auto* current = running->insertEffects()[(size_t) slot].get();
        // The record keeps the values of the effect that plays, a fresh one's defaults or the stored
        // ones as it took them, shown or held alike, so that a copy, a scene or a project brings back
        // the effect as it was.
        if (builtIn(wanted.id) && current != nullptr)
            InsertRecordWatch::readInto(*current, own, slot);
        // The plug-in the slot runs already, state and all, is not loaded again. Asked once the
        // values are written (an answer given at once writes them again), before a view shows the
        // slot loading.
        if (!kept || current == nullptr || current->typeId() != wanted.id)
            loadChosenPlugin(*running, slot, wanted);
        if (wanted.carriesState())
            RunningInserts::keepHosted(*running, slot, wanted);
    };
    const auto show = [this, slot, &wanted](ChannelView& view, const ChannelSettings&)
    {
        view.showInsertChoice(slot, wanted);
        showOtherViews(views, view,
                       [slot, &wanted](ChannelView& other) { other.showInsertChoice(slot, wanted); });
    };
    const bool done = changeSettings(type, number, take, show);
    if (done)
        endInsertStep();
    return done;
}

bool MixerModel::setChannelInsertBypass(int type, int number, int slot, bool bypassed)
{
    if (slot < 0 || slot >= ChannelSettings::numInsertSlots)
        return false;
    const auto settings = channelSettings(type, number);
    if (!settings || settings->insertId[(size_t) slot] <= 1)
        return false;
    // The effect is left out from the next block, whatever shows the channel; every view of it only
    // shows it.
    const auto take = [this, slot, bypassed](int t, int n)
    {
        return changeSettings(
            t, n,
            [this, t, n, slot, bypassed](ChannelSettings& settings)
            {
                settings.insertBypassed[(size_t) slot] = bypassed;
                if (auto* running = findChannel(t, n))
                    running->setInsertBypass(slot, bypassed);
            },
            [this, slot, bypassed](ChannelView& view, const ChannelSettings&)
            {
                view.showInsertBypass(slot, bypassed);
                showOtherViews(views, view,
                               [slot, bypassed](ChannelView& other)
                               { other.showInsertBypass(slot, bypassed); });
            });
    };
    const bool taken = take(type, number);
    // As a click of the slot's switch: the selected and grouped channels with the same effect in that
    // slot follow a change, each written once by the model.
    if (taken && settings->insertBypassed[(size_t) slot] != bypassed)
        for (const auto& [t, n] : spreadTargets(type, number))
            if (const auto target = channelSettings(t, n);
                target && target->insertId[(size_t) slot] == settings->insertId[(size_t) slot] &&
                target->insertBypassed[(size_t) slot] != bypassed)
                take(t, n);
    // Heard as the switch is pressed, as the other insert operations are.
    endInsertStep();
    return taken;
}

bool MixerModel::chooseChannelInsert(int type, int number, int slot, int id)
{
    if (!validSlot(slot) || (id >= firstCommandId && id < EffectRegistry::firstHostedTypeId))
        return false;
    const auto settings = channelSettings(type, number);
    if (!settings)
        return false;
    InsertChoice choice;
    choice.id = juce::jmax(emptyId, id);
    choice.bypassed = id > emptyId && settings->insertBypassed[(size_t) slot];
    return setChannelInsert(type, number, slot, choice);
}

bool MixerModel::clearChannelInsert(int type, int number, int slot)
{
    return chooseChannelInsert(type, number, slot, emptyId);
}

bool MixerModel::reorderChannelInserts(int type, int number, const InsertOrder& order)
{
    if (order == unchangedInsertOrder())
        return false;
    PendingDrop leaving;
    const bool done = changeSettings(
        type, number,
        [this, type, number, &order, &leaving](ChannelSettings& own)
        {
            reorderInserts(own, order);
            leaving.take(findChannel(type, number), order, own, editHub());
        },
        [this, &order](ChannelView& view, const ChannelSettings&)
        {
            view.showInsertOrder(order);
            showOtherViews(views, view, [&order](ChannelView& other) { other.showInsertOrder(order); });
        });
    leaving.dispose();
    if (done)
        endInsertStep();
    return done;
}

bool MixerModel::moveChannelInsert(int type, int number, int from, int to)
{
    const auto settings = channelSettings(type, number);
    if (!settings)
        return false;
    return reorderChannelInserts(type, number, insertMoveOrder(settings->insertId, from, to));
}

bool MixerModel::swapChannelInserts(int type, int number, int a, int b)
{
    if (!validSlot(a) || !validSlot(b) || a == b)
        return false;
    const auto settings = channelSettings(type, number);
    if (!settings || (settings->insertId[(size_t) a] <= emptyId && settings->insertId[(size_t) b] <= emptyId))
        return false;
    auto order = unchangedInsertOrder();
    std::swap(order[(size_t) a], order[(size_t) b]);
    return reorderChannelInserts(type, number, order);
}

bool MixerModel::removeChannelInsert(int type, int number, int slot)
{
    if (!validSlot(slot))
        return false;
    const auto settings = channelSettings(type, number);
    if (!settings)
        return false;
    bool used = false;
    for (int i = slot; i < numSlots; ++i)
        used = used || settings->insertId[(size_t) i] > emptyId;
    return used && reorderChannelInserts(type, number, insertRemoveOrder(slot));
}

int MixerModel::copyChannelInsert(ChannelKey from, int fromSlot, ChannelKey to, int position, bool exact)
{
    if (!validSlot(position))
        return -1;
    const auto source = channelSettings(from.first, from.second);
    const auto target = channelSettings(to.first, to.second);
    if (!source || !target)
        return -1;
    const auto copy = insertCopyOf(*source, fromSlot);
    if (copy.id <= emptyId)
        return -1;
    int used = 0;
    for (int i = 0; i < numSlots; ++i)
        if (target->insertId[(size_t) i] > emptyId)
            used = i + 1;
    const int at = insertCopySlot(used, position, exact);
    const auto order = insertOpenOrder(at);
    PendingDrop leaving;
    const auto take = [this, to, &order, at, &copy, &leaving](ChannelSettings& own)
    {
        reorderInserts(own, order);
        putInsertChoice(own, at, copy);
        auto* running = findChannel(to.first, to.second);
        leaving.take(running, order, own, editHub());
        // The copy plays with the values it carries before a view shows it, a plug-in on its way; the
        // record keeps them as the effect took them.
        if (running != nullptr && builtIn(copy.id))
        {
            RunningInserts::takeBuiltIn(*running, at, copy, editHub());
            if (const auto* placed = running->insertEffects()[(size_t) at].get())
                InsertRecordWatch::readInto(*placed, own, at);
        }
        else if (running != nullptr)
        {
            loadChosenPlugin(*running, at, copy);
            RunningInserts::keepHosted(*running, at, copy);
        }
    };
    const auto show = [this, &order, at, &copy](ChannelView& view, const ChannelSettings&)
    {
        view.showInsertOrder(order);
        view.showInsertChoice(at, copy);
        showOtherViews(views, view,
                       [&order, at, &copy](ChannelView& other)
                       {
                           other.showInsertOrder(order);
                           other.showInsertChoice(at, copy);
                       });
    };
    const bool done = changeSettings(to.first, to.second, take, show);
    leaving.dispose();
    if (!done)
        return -1;
    endInsertStep();
    return at;
}
