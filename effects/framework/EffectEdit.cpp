/*
 * Carries parameter edits to an effect and to the listeners of its hub. A write looks up the hub,
 * tells the listeners, stores the value and tells them again; without a hub it only stores. Moves
 * from other threads merely set a flag, which the hub's timer or its owner turns into effectsMoved
 * on the message thread.
 */
#include "effects/framework/EffectEdit.h"

#include <algorithm>

namespace EffectEdit
{
Hub::~Hub()
{
    stopTimer();
    // Clears the back pointer, so a membership that outlives the hub finds nothing to leave and
    // does not touch freed memory.
    for (auto* member : members)
        member->joined = nullptr;
}

void Hub::add(Membership& member)
{
    // A membership is listed once at most, otherwise its listener would hear each change twice.
    if (std::find(members.begin(), members.end(), &member) == members.end())
        members.push_back(&member);
    relayIfNeeded();
}

void Hub::setDeliveredByOwner(bool byOwner)
{
    ownerDelivers = byOwner;
    if (byOwner)
        stopTimer();
    else
        relayIfNeeded();
}

void Hub::relayIfNeeded()
{
    // Without a message loop (a tool, the engine's own tests) nobody could be told anyway.
    if (!ownerDelivers && !members.empty() && !isTimerRunning() &&
        juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer(40);
}

void Hub::remove(Membership& member)
{
    members.erase(std::remove(members.begin(), members.end(), &member), members.end());
    // With nobody left to tell, the timer has no work; the next add starts it again if needed.
    if (members.empty())
        stopTimer();
}

void Hub::deliverMoves()
{
    // The flag is taken before anyone is told, so a mark set during the telling stays for the next
    // delivery. Several marks between two deliveries become one notice.
    if (!movedElsewhere.exchange(false, std::memory_order_acq_rel))
        return;
    tellEach([](Listener& listener) { listener.effectsMoved(); });
}

void Membership::join(Hub* next)
{
    // Joining the same hub again keeps the listener's place in the order.
    if (next == joined)
        return;
    if (joined != nullptr)
        joined->remove(*this);
    joined = next;
    if (joined != nullptr)
        joined->add(*this);
}

const ParamInfo& write(InsertEffect& effect, int index, float value, Source source)
{
    auto* hub = effect.editHub();
    if (hub == nullptr)
        return effect.setParam(index, value);
    // Told before the store, so a listener can still read the old value from the effect, as an
    // undo step needs.
    hub->tellEach([&](Listener& listener) { listener.parameterWillChange(effect, index, source); });
    const auto& info = effect.setParam(index, value);
    hub->tellEach([&](Listener& listener) { listener.parameterChanged(effect, index, source); });
    return info;
}

void writeExtraKey(InsertEffect& effect, int slot, int id, Source source)
{
    auto* hub = effect.editHub();
    if (hub != nullptr)
        hub->tellEach([&](Listener& listener) { listener.extraKeyWillChange(effect, slot, source); });
    effect.extraKeySources[slot].store(id < 0 ? -1 : std::min(id, 6000));
    if (hub != nullptr)
        hub->tellEach([&](Listener& listener) { listener.extraKeyChanged(effect, slot, source); });
}

void resetToDefaults(InsertEffect& effect, Source source)
{
    // Each parameter is a write of its own, so listeners get a before and after notice for each.
    for (int i = 0; i < effect.numParams(); ++i)
        write(effect, i, effect.paramInfo(i).defaultValue, source);
}

void noteStateChanged(InsertEffect& effect, Source source)
{
    if (auto* hub = effect.editHub())
        hub->tellEach([&](Listener& listener) { listener.stateChanged(effect, source); });
}

namespace
{
void tellGesture(InsertEffect& effect, int index, bool began)
{
    if (auto* hub = effect.editHub())
        hub->tellEach([&](Listener& listener) { listener.gestureChanged(effect, index, began); });
}
} // namespace

void beginGesture(InsertEffect& effect, int index)
{
    tellGesture(effect, index, true);
}

void endGesture(InsertEffect& effect, int index)
{
    tellGesture(effect, index, false);
}
} // namespace EffectEdit
