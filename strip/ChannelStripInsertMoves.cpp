// The insert chain as a whole: apply a row of four slots, remove one and close the gap, insert a copy,
// move one within the strip, and the mouse drag of insert slots within and between strips.
#include "strip/ChannelStrip.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/SmoothViewport.h"
#include "app/VellHelp.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/ChannelEngineRecord.h"
#include "plugins/PluginHost.h"
#include "strip/InsertSlotState.h"
#include "strip/StripButtons.h"

namespace
{
constexpr int emptyId = 1;
constexpr int rowHeight = 22;
constexpr int lastSlot = ChannelStrip::numInsertSlots - 1;

bool validSlot(int slot) noexcept
{
    return slot >= 0 && slot < ChannelStrip::numInsertSlots;
}

} // namespace

/** What the strip carries of each slot when the slots are rearranged: a plug-in on its way. Which
    effect a slot holds and its bypass are the model's, moved already in the running channel when the
    row is put back (a second strip of the channel shows the same running channel's); a slot that takes
    no other slot's content is shown empty until it is shown its choice. */
struct ChannelStrip::InsertRow
{
    std::array<bool, numInsertSlots> carried{};
    std::array<int, numInsertSlots> failed{};
    /** A plug-in without its effect yet: the state text it loads with, its name and stored values. */
    std::array<juce::String, numInsertSlots> pluginState, pluginName;
    std::array<std::vector<double>, numInsertSlots> pluginParams;

    /** Slot `from` of the other row becomes slot `to` here. */
    void takeFrom(InsertRow& other, int from, int to)
    {
        carried[(size_t) to] = true;
        failed[(size_t) to] = other.failed[(size_t) from];
        pluginState[(size_t) to] = std::move(other.pluginState[(size_t) from]);
        pluginName[(size_t) to] = std::move(other.pluginName[(size_t) from]);
        pluginParams[(size_t) to] = std::move(other.pluginParams[(size_t) from]);
    }
};

ChannelStrip::InsertRow ChannelStrip::takeInsertRow()
{
    InsertRow row;
    for (int i = 0; i < numInsertSlots; ++i)
    {
        const auto s = (size_t) i;
        closeInsertEditor(i);
        auto& state = insertSlot(i);
        row.failed[s] = state.failedPluginId;
        row.pluginState[s] = state.pendingState.isNotEmpty() ? state.pendingState : state.keptState;
        row.pluginName[s] = state.pluginName;
        row.pluginParams[s] = state.pendingParams;
    }
    return row;
}

void ChannelStrip::putInsertRow(InsertRow& row)
{
    const bool second = &slotsChannel() != &played();
    for (int i = 0; i < numInsertSlots; ++i)
    {
        const auto s = (size_t) i;
        closeInsertEditor(i);
        const auto& held = InsertSlotState::slotsSettings(*this);
        const int id = row.carried[s] ? juce::jmax(emptyId, held.insertId[s]) : emptyId;
        const bool bypassed = id > emptyId && held.insertBypassed[s];
        const auto* effect = slotEffects()[s].get();
        const auto& kept = keptSlots()[s];
        const auto name = effect != nullptr ? effect->name() : kept.pluginName;
        selectInsertItem(i, id, name, kept.held && effect == nullptr);
        bypassButtons[s]->setToggleState(bypassed, juce::dontSendNotification);
        auto& state = insertSlot(i);
        state.failedPluginId = row.failed[s];
        state.keptState = row.pluginState[s];
        // A built-in effect that could not be duplicated is made afresh by the next update, quietly.
        state.noAutoEditor = id > emptyId && effect == nullptr;
        const bool reload =
            !second && id >= PluginHost::firstPluginId && effect == nullptr && row.failed[s] != id;
        // The model moved the effect here already, values and all, and its record with it; the
        // editor's size was its old slot's.
        fxWindowSizes.set((size_t) (2 * i), 0);
        fxWindowSizes.set((size_t) (2 * i + 1), 0);
        if (i == 0 && getType() == ChannelType::instrument)
            resized();
        // A plug-in still on its way went to its new place with its load in the model: the slot shows
        // it loading there, with its state kept for a save.
        if (reload)
            showPluginLoad(i, id, row.pluginName[s], row.pluginState[s], row.pluginParams[s], false);
        else
            followPluginLoad(i, id);
    }
    resetInsertSnapshots();
    updateVisibleInsertSlots(mixer);
    repaint();
}

bool ChannelStrip::showsModelChannel() const
{
    // A strip fading out has handed its channel on: a strip that came for the channel meanwhile is the
    // model's, though the leaving one stands before it among the views.
    const auto [type, number] = viewedChannel();
    return mixer.model().viewOf(type, number) == this;
}

void ChannelStrip::removeInsertAndShift(int slot)
{
    if (!validSlot(slot))
        return;
    // The model takes the slot out and has every strip of the channel follow (`showInsertOrder`).
    const auto [type, number] = viewedChannel();
    mixer.model().removeChannelInsert(type, number, slot);
}

bool ChannelStrip::copyInsertFrom(ChannelStrip* source, int sourceSlot, int position, bool exact)
{
    if (source == nullptr || !validSlot(sourceSlot) || !validSlot(position) ||
        source->insertId(sourceSlot) <= emptyId)
        return false;
    // The copy is made from the source's record: a hosted plug-in's state as it is now is read into it
    // first, so that a state the plug-in took since the last reading (a parameter it moved without a
    // word) is copied rather than the key of an older one.
    const auto from = source->viewedChannel(), to = viewedChannel();
    source->mixer.model().readPluginStates(from.first, from.second);
    if (&source->mixer == &mixer)
        return mixer.model().copyChannelInsert(from, sourceSlot, to, position, exact) >= 0;
    // From another mixer's strip: this model opens the slot and puts the copy in by the same rule.
    const auto copy = MixerModel::insertCopyOf(source->captureSettings(), sourceSlot);
    int used = 0;
    for (int i = 0; i < numInsertSlots; ++i)
        if (insertId(i) > emptyId)
            used = i + 1;
    const int at = MixerModel::insertCopySlot(used, position, exact);
    // The empty last slot moved up to the copy's place opens it, as the model's own copy does.
    if (insertId(lastSlot) <= emptyId)
        mixer.model().moveChannelInsert(to.first, to.second, lastSlot, at);
    return mixer.model().setChannelInsert(to.first, to.second, at, copy);
}

void ChannelStrip::moveInsertWithin(int from, int to)
{
    if (!validSlot(from) || !validSlot(to) || from == to)
        return;
    // The model moves the slot's choice and effect and has every strip of the channel follow
    // (`showInsertOrder`).
    const auto [type, number] = viewedChannel();
    mixer.model().moveChannelInsert(type, number, from, to);
}

void ChannelStrip::showInsertOrder(const MixerModel::InsertOrder& order)
{
    if (goingAway)
        return;
    // The model reordered the channel's record and its effects: every strip of the channel only shows
    // them.
    auto was = takeInsertRow();
    InsertRow row;
    for (int i = 0; i < numInsertSlots; ++i)
        if (const int from = order[(size_t) i]; validSlot(from))
            row.takeFrom(was, from, i);
    putInsertRow(row);
}

ChannelStrip::SlotTarget ChannelStrip::findInsertDropTarget(juce::Point<int> screenPoint) const
{
    for (auto* strip : mixerStrips())
    {
        if (!strip->isShowing())
            continue;
        auto& view = *strip->insertsView;
        if (!view.isShowing() || !view.getScreenBounds().contains(screenPoint))
            continue;
        const int y = strip->insertRows->getLocalPoint(nullptr, screenPoint).y;
        int last = -1;
        for (int i = 0; i < numInsertSlots; ++i)
            if (strip->insertId(i) > emptyId)
                last = i;
        return {strip, juce::jlimit(0, juce::jmin(last + 1, lastSlot), y / rowHeight)};
    }
    return {};
}

void ChannelStrip::beginInsertDrag(int slot, const juce::MouseEvent& e)
{
    if (!validSlot(slot) || insertId(slot) <= emptyId)
        return;
    auto& drag = mixer.insertDrag();
    drag.active = true;
    drag.source = drag.target = this;
    drag.sourceSlot = drag.targetSlot = slot;
    updateSlotDropTarget(e);
}

void ChannelStrip::updateSlotDropTarget(const juce::MouseEvent& e)
{
    auto& drag = mixer.insertDrag();
    if (!drag.active)
        return;
    const auto found = findInsertDropTarget(e.getScreenPosition());
    if (found.strip == drag.target.getComponent() && found.slot == drag.targetSlot)
        return;
    for (auto* s : {drag.target.getComponent(), found.strip, drag.source.getComponent()})
        if (s != nullptr)
            s->repaint();
    drag.target = found.strip;
    drag.targetSlot = found.slot;
}

void ChannelStrip::dropInsertDrag(const juce::MouseEvent& e)
{
    updateSlotDropTarget(e);
    auto& drag = mixer.insertDrag();
    auto* source = drag.source.getComponent();
    auto* target = drag.target.getComponent();
    const int from = drag.sourceSlot, to = drag.targetSlot;
    drag = {};
    if (source == nullptr)
        return;
    if (target == nullptr || !validSlot(to))
    {
        source->repaint();
        return;
    }
    const bool copy = copyHeld(e);
    if (target == source)
    {
        if (copy)
            target->copyInsertFrom(source, from, to, false);
        else
            target->moveInsertWithin(from, to);
    }
    else
    {
        std::vector<int> dragged;
        if (source->insertSlotSelected[(size_t) from])
            for (int i = 0; i < numInsertSlots; ++i)
                if (source->insertSlotSelected[(size_t) i] && source->insertId(i) > emptyId)
                    dragged.push_back(i);
        if (dragged.empty())
            dragged.push_back(from);
        const bool exact = dragged.size() > 1;
        // Only what arrives leaves the source: slots that would fall past the target's last slot stay.
        std::vector<int> arrived;
        for (int s : dragged)
        {
            const int at = to + (s - dragged.front());
            if (at <= lastSlot && target->copyInsertFrom(source, s, at, exact))
                arrived.push_back(s);
        }
        if (!copy)
            for (auto it = arrived.rbegin(); it != arrived.rend(); ++it)
                source->removeInsertAndShift(*it);
        if (dragged.size() > 1 && A11y::screenReaderActive())
            A11y::announce(*this,
                           juce::String((int) arrived.size()) +
                               Lang::tr(copy ? " inserts copied" : " inserts moved"),
                           false);
    }
    source->clearSlotSelection();
    source->repaint();
    target->repaint();
}
