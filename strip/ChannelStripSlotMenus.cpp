// The context menus of a used insert slot and a used send slot.
#include "strip/ChannelStrip.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/IoNames.h"
#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"
#include "strip/InsertSlotState.h"
#include "strip/QuietInsertBypass.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"

namespace
{
// The two menus never share a result handler, so bypassItem and muteItem can both be 1. Ids start
// at 1 because a PopupMenu reports 0 when it is dismissed, and the slot's own ids must stay below
// learnBase, since the handlers pass what they don't recognise on to the learn code.
constexpr int bypassItem = 1, muteItem = 1, renameItem = 2, resetNameItem = 3;
// The learn items of the slot's bypass or mute start here.
constexpr int learnBase = 20;

/** The slot as the model holds the channel's record, whichever strip of the channel asks; empty for a
    missing channel or slot. */
MixerModel::InsertChoice heldSlot(MixerModel& model, MixerModel::ChannelKey channel, int slot)
{
    return model.channelInsert(channel.first, channel.second, slot).value_or(MixerModel::InsertChoice{});
}

// Returns at once; `done` runs later, when the user chooses or dismisses, so it must not rely on a
// raw strip pointer.
void showAtPopupPoint(juce::PopupMenu menu, std::function<void(int)> done)
{
    const auto at = A11y::popupPoint().toInt();
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea({at.x, at.y, 1, 1})
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       std::move(done));
}
} // namespace

ChannelStrip::NamedPort ChannelStrip::sendPort(int slot) const
{
    const int id = mixer.model().shownValues(*this).settings.sendId[(size_t) slot];
    // The short and long id ranges join into one numbering: id 2 is bus 1 and id 9 is bus 8, then
    // 6009 carries on as bus 9.
    if ((id >= 2 && id <= 9) || (id >= 6009 && id <= 6999))
        return {IoNames::bus, id <= 9 ? id - 1 : id - 6000};
    // Pairs join up the same way: ids 10 and 11 give pairs 1 and 2, and 8003 gives pair 3.
    if (id == 10 || id == 11 || (id >= 8003 && id <= 8999))
        return {IoNames::outputPair, id <= 11 ? id - 9 : id - 8000};
    // Any other id, 12 for instance, names no port; callers compare the kind with `noPort` before
    // using the number.
    return {};
}

juce::PopupMenu ChannelStrip::insertSlotMenu(int slot) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Insert ") + juce::String(slot + 1));
    menu.addItem(bypassItem, Lang::tr("Bypass (mute this effect)"), true,
                 heldSlot(mixer.model(), viewedChannel(), slot).bypassed);
    menu.addSectionHeader(Lang::tr("MIDI / Key Learn of the bypass"));
    // insertSlotMenuResult must pass the same target id and base, or a chosen learn item would act
    // on a different target.
    FaderMidi::addLearnItems(mixer.commands(), menu, learnTargetId(learnSuffix("bypass", slot)), learnBase);
    addChannelMenuItems(mixer, menu);
    return menu;
}

void ChannelStrip::insertSlotMenuResult(int slot, int result)
{
    // The channel items get the first look at the result; what remains is either the bypass or a
    // learn item.
    if (result <= 0 || handleChannelMenuItems(result))
        return;
    if (result != bypassItem)
    {
        FaderMidi::handleLearnMenuResult(mixer.commands(), learnTargetId(learnSuffix("bypass", slot)), result,
                                         learnBase,
                                         FaderMidi::learnOutlineFor(*bypassButtons[(size_t) slot]));
        return;
    }
    // Read again now rather than kept from when the menu opened, as the bypass may have changed
    // while it was up. The choice inverts the present state.
    const bool on = !heldSlot(mixer.model(), viewedChannel(), slot).bypassed;
    // The model bypasses the slot and has every strip of the channel follow, as the switch does on its
    // click, so its listeners and the undo history hear of it as of a bypass made anywhere else.
    const auto [type, number] = viewedChannel();
    bool byModel = false;
    {
        // While this flag is set, showInsertBypass runs the switch's onClick instead of only
        // repainting. The block ends the flag and the quiet before the fallback and the
        // announcement below.
        const juce::ScopedValueSetter<bool> fromMenu(insertSlot(slot).bypassFromMenu, true);
        const QuietInsertBypass quiet(mixer.allStrips(), slot);
        byModel = mixer.model().setChannelInsertBypass(type, number, slot, on);
    }
    if (!byModel)
    {
        auto& bypass = *bypassButtons[(size_t) slot];
        // Setting the state without notification does not call onClick, so it is called by hand.
        bypass.setToggleState(on, juce::dontSendNotification);
        if (bypass.onClick)
            bypass.onClick();
    }
    // Speaks the state the model holds afterwards, not the one requested.
    if (A11y::screenReaderActive())
        A11y::announce(
            *this,
            Lang::tr("Insert ") + juce::String(slot + 1) +
                Lang::tr(heldSlot(mixer.model(), viewedChannel(), slot).bypassed ? " bypassed" : " active"),
            false);
}

juce::PopupMenu ChannelStrip::sendSlotMenu(int slot) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Send ") + juce::String(slot + 1));
    menu.addItem(muteItem, Lang::tr("Mute this send"), true, sendMuted[(size_t) slot]);
    menu.addSectionHeader(Lang::tr("MIDI / Key Learn of the mute"));
    FaderMidi::addLearnItems(mixer.commands(), menu, learnTargetId(learnSuffix("sendmute", slot)), learnBase);
    // Only a send to a bus or an output pair has a name to change.
    if (const auto port = sendPort(slot); port.kind != IoNames::noPort)
    {
        const auto custom = ioNames().customName(port.kind, port.number);
        menu.addSeparator();
        menu.addItem(renameItem,
                     Lang::tr("Rename \"") +
                         (custom.isNotEmpty() ? custom : ioNames().portName(port.kind, port.number)) + "\"");
        // Greyed out while the port still has its standard name.
        menu.addItem(resetNameItem, Lang::tr("Reset name"), custom.isNotEmpty());
    }
    addChannelMenuItems(mixer, menu);
    return menu;
}

void ChannelStrip::sendSlotMenuResult(int slot, int result)
{
    if (result <= 0 || handleChannelMenuItems(result))
        return;
    if (result == muteItem)
    {
        // The handler takes no on or off value, it flips the mute, so `sendMuted` is read only
        // afterwards for the announcement.
        if (auto& knob = *sendKnobs[(size_t) slot]; knob.onCtrlClick)
            knob.onCtrlClick();
        if (A11y::screenReaderActive())
            A11y::announce(*this,
                           Lang::tr("Send ") + juce::String(slot + 1) +
                               (sendMuted[(size_t) slot] ? Lang::tr(" muted") : juce::String(" on")),
                           false);
    }
    else if (result == renameItem || result == resetNameItem)
    {
        // Worked out afresh, since the slot may have been given another send while the menu was
        // open.
        const auto port = sendPort(slot);
        if (port.kind == IoNames::noPort)
            return;
        // The lists show the new name once the rename is done.
        juce::Component::SafePointer<ChannelStrip> weak(this);
        // The rename dialog can outlast the strip, hence the weak pointer.
        auto renamed = [weak]
        {
            if (auto* strip = weak.getComponent())
                strip->rebuildRoutingLists(true);
        };
        if (result == renameItem)
            showIoRenameDialog(port.kind, port.number, renamed);
        else
        {
            // A reset opens no dialog, so the lists are rebuilt straight away.
            ioNames().rename(port.kind, port.number, {});
            renamed();
        }
    }
    else
    {
        FaderMidi::handleLearnMenuResult(mixer.commands(), learnTargetId(learnSuffix("sendmute", slot)),
                                         result, learnBase,
                                         FaderMidi::learnOutlineFor(*sendMuteButtons[(size_t) slot]));
    }
}

bool ChannelStrip::showInsertSlotMenu(int slot)
{
    // Id 1 is the empty choice, which gets no slot menu; false tells the caller that nothing was
    // opened.
    if (slot < 0 || slot >= numInsertSlots || heldSlot(mixer.model(), viewedChannel(), slot).id <= 1)
        return false;
    juce::Component::SafePointer<ChannelStrip> weak(this);
    showAtPopupPoint(insertSlotMenu(slot),
                     [weak, slot](int result)
                     {
                         if (auto* strip = weak.getComponent(); strip != nullptr && result != 0)
                             strip->insertSlotMenuResult(slot, result);
                     });
    // True means the menu was opened, not that anything was chosen.
    return true;
}

bool ChannelStrip::showSendSlotMenu(int slot)
{
    // The range test has to come first: a slot of -1 cast to size_t would index far outside
    // `sendId`.
    if (slot < 0 || slot >= numSendSlots ||
        mixer.model().shownValues(*this).settings.sendId[(size_t) slot] <= 1)
        return false;
    juce::Component::SafePointer<ChannelStrip> weak(this);
    showAtPopupPoint(sendSlotMenu(slot),
                     [weak, slot](int result)
                     {
                         if (auto* strip = weak.getComponent(); strip != nullptr && result != 0)
                             strip->sendSlotMenuResult(slot, result);
                     });
    return true;
}
