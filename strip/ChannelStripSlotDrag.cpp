// Several slots at once: bypass and mute one or all, sweeps across rows and strips, the slot selection,
// dragging sends and whole insert or send areas (and the icon) onto another strip, and the key commands
// that copy or move them to the neighbouring strip.
#include "strip/ChannelStrip.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/SmoothViewport.h"
#include "strip/InsertSlotState.h"
#include "strip/QuietInsertBypass.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripListeners.h"

#include <algorithm>

namespace
{
constexpr int emptyId = 1;
constexpr int rowHeight = 22;
constexpr int headerHeight = 16;
constexpr int iconElement = 8;

bool validSlot(int slot) noexcept
{
    return slot >= 0 && slot < 4;
}

void announce(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}

/** The slot's bypass as the model holds the channel's record, whichever strip of the channel asks. */
bool bypassHeld(MixerModel& model, MixerModel::ChannelKey channel, int slot)
{
    const auto held =
        validSlot(slot) ? model.channelInsert(channel.first, channel.second, slot) : std::nullopt;
    return held && held->bypassed;
}

int rowAt(juce::Component& rows, juce::Point<int> screenPoint)
{
    return juce::jlimit(0, 3, rows.getLocalPoint(nullptr, screenPoint).y / rowHeight);
}
} // namespace

void ChannelStrip::installSlotDragCallbacks()
{
    for (int i = 0; i < numSendSlots; ++i)
    {
        auto& box = *sendBoxes[(size_t) i];
        box.onShiftClick = [this, i] { toggleSlotSelected(true, i); };
        box.onPlainClick = [this] { clearSlotSelection(); };
        box.onDragStart = [this, i](const juce::MouseEvent&)
        {
            if (!sendSlotSelected[(size_t) i])
                clearSlotSelection();
            mixer.sendDragSource() = {this, i};
        };
        box.onDrop = [this](const juce::MouseEvent& e) { dropSendDrag(e); };
        box.onCtrlMouseDown = [this, i](const juce::MouseEvent& e) { toggleSlotOff(true, i, e); };
        box.onCtrlMouseDrag = [this](const juce::MouseEvent& e) { slotDragged(e); };
        box.onCtrlMouseUp = [this](const juce::MouseEvent&) { endSlotOffSweep(); };
    }
}

// Bypass and mute --------------------------------------------------------------------------------------

void ChannelStrip::setInsertBypass(int slot, bool on)
{
    if (!validSlot(slot))
        return;
    // The model bypasses the slot, from the next block, and the selected and grouped channels with the
    // same effect there, shown or not; every strip of each channel only shows it (`showInsertBypass`),
    // this one too when it is not the strip the model shows the channel through.
    const auto [type, number] = viewedChannel();
    const auto held = mixer.model().channelInsert(type, number, slot);
    if (held && held->id > emptyId)
    {
        // Held already (the model's own spread, or the menu's bypass followed by the switch's click):
        // the model spread it as it changed.
        if (held->bypassed == on)
        {
            bypassButtons[(size_t) slot]->setToggleState(on, juce::dontSendNotification);
            return;
        }
        const QuietInsertBypass quiet(mixer.allStrips(), slot);
        mixer.model().setChannelInsertBypass(type, number, slot, on);
        return;
    }
    // An empty slot: its switch alone, which the record of the channel keeps where this strip is the
    // one the model shows the channel through.
    bypassButtons[(size_t) slot]->setToggleState(on, juce::dontSendNotification);
    if (!showsModelChannel())
        return;
    if (mixer.model().shownValues(*this).settings.insertBypassed[(size_t) slot] != on)
    {
        mixer.model().editShownValues(*this).settings.insertBypassed[(size_t) slot] = on;
        noteRecordEdit();
    }
}

void ChannelStrip::showInsertBypass(int slot, bool bypassed)
{
    if (!validSlot(slot))
        return;
    // The model holds the new state already and calls only on a change.
    auto& bypass = *bypassButtons[(size_t) slot];
    bypass.setToggleState(bypassed, juce::dontSendNotification);
    if (insertSlot(slot).bypassFromMenu)
    {
        // The strip's own slot menu or effect window asked: as the switch's click, which the model
        // spread already (an Alt held takes every slot along).
        if (bypass.onClick)
            bypass.onClick();
        return;
    }
    // Set elsewhere (the phone, a scene, undo): only shown. A press would hand the model the state
    // again and spread it to the strips this one acts with.
    bypass.repaint();
    repaint();
    if (!insertSlot(slot).bypassAsked)
        speakSwitch(bypass, bypassed);
}

void ChannelStrip::setSlotOff(bool isSend, int slot, bool off)
{
    if (!validSlot(slot))
        return;
    if (!isSend)
    {
        if (insertId(slot) > emptyId && bypassHeld(mixer.model(), viewedChannel(), slot) != off)
            setInsertBypass(slot, off);
        return;
    }
    if (mixer.model().shownValues(*this).settings.sendId[(size_t) slot] <= emptyId ||
        sendMuted[(size_t) slot] == off)
        return;
    if (auto& knob = *sendKnobs[(size_t) slot]; knob.onCtrlClick)
        knob.onCtrlClick();
    sendMuteButtons[(size_t) slot]->setToggleState(sendMuted[(size_t) slot], juce::dontSendNotification);
}

void ChannelStrip::setAllSlotsOff(bool isSend, bool off)
{
    for (int i = 0; i < 4; ++i)
        setSlotOff(isSend, i, off);
    announce(*this, isSend ? Lang::tr("All sends ") + Lang::tr(off ? "muted" : "unmuted")
                           : Lang::tr("All inserts ") + Lang::tr(off ? "bypassed" : "active"));
}

void ChannelStrip::toggleSlotOff(bool isSend, int slot, const juce::MouseEvent& e)
{
    if (!validSlot(slot))
        return;
    const auto& settings = mixer.model().shownValues(*this).settings;
    const bool used = isSend ? settings.sendId[(size_t) slot] > emptyId : insertId(slot) > emptyId;
    if (!used)
        return;
    const bool current = isSend ? sendMuted[(size_t) slot] : bypassHeld(mixer.model(), viewedChannel(), slot);
    if (e.getNumberOfClicks() >= 2)
    {
        offDrag = {};
        setAllSlotsOff(isSend, current);
        return;
    }
    offDrag = {};
    offDrag.active = true;
    offDrag.isSend = isSend;
    offDrag.target = !current;
    offDrag.row = offDrag.startSlot = slot;
    offDrag.lastX = e.getScreenX();
    offDrag.visited[(size_t) slot] = true;
    offDrag.earlier[(size_t) slot] = current;
    setSlotOff(isSend, slot, offDrag.target);
    const auto state =
        isSend ? (offDrag.target ? " muted" : " unmuted") : (offDrag.target ? " bypassed" : " active");
    announce(*this, Lang::tr(isSend ? "Send " : "Insert ") + juce::String(slot + 1) + Lang::tr(state));
}

void ChannelStrip::dragSlotOffAcross(const juce::MouseEvent& e)
{
    if (!offDrag.active)
        return;
    const bool isSend = offDrag.isSend;
    const auto screen = e.getScreenPosition();
    auto slotOn = [isSend](ChannelStrip& s, int i)
    { return isSend ? s.sendMuted[(size_t) i] : bypassHeld(s.mixer.model(), s.viewedChannel(), i); };

    if (const int row = rowAt(isSend ? *sendRows : *insertRows, screen); row != offDrag.row)
    {
        const int lo = juce::jmin(offDrag.startSlot, row), hi = juce::jmax(offDrag.startSlot, row);
        for (int i = 0; i < 4; ++i)
        {
            const auto s = (size_t) i;
            if (i < lo || i > hi)
            {
                if (offDrag.visited[s])
                {
                    setSlotOff(isSend, i, offDrag.earlier[s]);
                    offDrag.visited[s] = false;
                }
                continue;
            }
            if (!offDrag.visited[s])
            {
                offDrag.visited[s] = true;
                offDrag.earlier[s] = slotOn(*this, i);
            }
            setSlotOff(isSend, i, offDrag.target);
        }
        offDrag.row = row;
    }

    const int x0 = juce::jmin(offDrag.lastX, screen.x), x1 = juce::jmax(offDrag.lastX, screen.x);
    offDrag.lastX = screen.x;
    for (auto* other : mixerStrips())
    {
        if (other == this || !other->isShowing())
            continue;
        const auto bounds = other->getScreenBounds();
        if (bounds.getRight() <= x0 || bounds.getX() > x1)
            continue;
        auto& view = isSend ? *other->sendsView : *other->insertsView;
        const int slot = view.getScreenBounds().contains(screen)
                             ? rowAt(isSend ? *other->sendRows : *other->insertRows, screen)
                             : offDrag.startSlot;
        // An insert swept over is bypassed through the model (`setSlotOff`), which shows it there.
        other->setSlotOff(isSend, slot, offDrag.target);
    }
}

// Slot selection ---------------------------------------------------------------------------------------

void ChannelStrip::toggleSlotSelected(bool isSend, int slot)
{
    if (!validSlot(slot))
        return;
    (isSend ? insertSlotSelected : sendSlotSelected).fill(false);
    auto& flag = (isSend ? sendSlotSelected : insertSlotSelected)[(size_t) slot];
    flag = !flag;
    refreshSlotSelection();
    announce(*this, Lang::tr(isSend ? "Send " : "Insert ") + juce::String(slot + 1) +
                        Lang::tr(flag ? " selected" : " not selected"));
}

void ChannelStrip::clearSlotSelection()
{
    insertSlotSelected.fill(false);
    sendSlotSelected.fill(false);
    refreshSlotSelection();
}

void ChannelStrip::refreshSlotSelection()
{
    for (int i = 0; i < 4; ++i)
    {
        for (auto [box, flag] : {std::pair{insertBoxes[(size_t) i].get(), insertSlotSelected[(size_t) i]},
                                 std::pair{sendBoxes[(size_t) i].get(), sendSlotSelected[(size_t) i]}})
        {
            auto& props = box->getProperties();
            if ((bool) props["slotSel"] == flag && props.contains("slotSel"))
                continue;
            props.set("slotSel", flag);
            box->repaint();
        }
    }
}

// Sends ------------------------------------------------------------------------------------------------

bool ChannelStrip::sendOffered(int slot, int id) const
{
    const auto& box = *sendBoxes[(size_t) slot];
    return id > emptyId && box.indexOfItemId(id) >= 0 && box.isItemEnabled(id);
}

void ChannelStrip::clearSendSlot(int slot)
{
    const auto s = (size_t) slot;
    takeSendChoice(s, emptyId);
    sendBoxes[s]->setSelectedId(emptyId, juce::dontSendNotification);
    sendKnobs[s]->setValue(sendKnobs[s]->minDb);
    takeSendPre(s, false);
    setSendMuted(s, false);
}

void ChannelStrip::copySendSlot(ChannelStrip& from, int fromSlot, int toSlot)
{
    const auto s = (size_t) toSlot, f = (size_t) fromSlot;
    // The copy is of the source's send as its model holds it, read before this strip's controls write
    // into a model that may be the same.
    const auto& held = from.mixer.model().shownValues(from).settings;
    const int id = held.sendId[f];
    const double level = held.sendLevel[f];
    const bool pre = held.sendPre[f];
    if (!sendOffered(toSlot, id))
    {
        clearSendSlot(toSlot);
        return;
    }
    // Set without notification: a dropped send belongs to this strip alone, not to its action targets.
    takeSendChoice(s, id);
    sendBoxes[s]->setSelectedId(id, juce::dontSendNotification);
    sendKnobs[s]->setValue((float) level);
    takeSendPre(s, pre);
    setSendMuted(s, from.sendMuted[f]);
}

int ChannelStrip::transferSends(ChannelStrip& source, ChannelStrip& target, int firstRow,
                                const std::vector<int>& sourceSlots, bool copy)
{
    if (&source == &target || &source.mixer != &target.mixer)
        return 0;
    // The model moves the sends, shown or held alone, and the strips show them.
    const int count = source.mixer.model().transferSends(source.viewedChannel(), target.viewedChannel(),
                                                         firstRow, sourceSlots, copy);
    if (count > 0)
    {
        updateVisibleSendSlots(target.mixer);
        refreshRoutingListsIfChanged(target.mixer);
    }
    return count;
}

void ChannelStrip::dropSendDrag(const juce::MouseEvent& e)
{
    auto dragged = mixer.sendDragSource();
    mixer.sendDragSource() = {};
    auto* source = dragged.strip.getComponent();
    if (source == nullptr)
        source = this;
    const auto screen = e.getScreenPosition();
    ChannelStrip* target = nullptr;
    for (auto* other : source->mixerStrips())
        if (other != source && other->isShowing() && other->sendsView->isShowing() &&
            other->sendsView->getScreenBounds().contains(screen))
        {
            target = other;
            break;
        }
    if (target == nullptr || !validSlot(dragged.slot))
    {
        source->clearSlotSelection();
        return;
    }
    std::vector<int> slots;
    if (source->sendSlotSelected[(size_t) dragged.slot])
        for (int i = 0; i < numSendSlots; ++i)
            if (source->sendSlotSelected[(size_t) i] &&
                source->mixer.model().shownValues(*source).settings.sendId[(size_t) i] > emptyId)
                slots.push_back(i);
    if (slots.empty())
        slots.push_back(dragged.slot);
    const bool copy = copyHeld(e);
    const int count = transferSends(*source, *target, rowAt(*target->sendRows, screen), slots, copy);
    source->clearSlotSelection();
    source->repaint();
    target->repaint();
    if (count > 0)
        announce(*this, juce::String(count) + Lang::tr(copy ? " sends copied" : " sends moved"));
}

// Whole areas and the icon -----------------------------------------------------------------------------

int ChannelStrip::copyOrMoveSlots(ChannelStrip& source, ChannelStrip& target, int kind, bool copy)
{
    if (&source == &target || &source.mixer != &target.mixer)
        return 0;
    return transferSlots(source.mixer, source.viewedChannel(), target.viewedChannel(), kind, copy, target);
}

int ChannelStrip::transferSlots(MixerStrips& mixer, MixerModel::ChannelKey from, MixerModel::ChannelKey to,
                                int kind, bool copy, juce::Component& announcer)
{
    if (from == to || (kind != 1 && kind != 2))
        return 0;
    auto& model = mixer.model();
    auto* source = mixer.findStrip(from.first, from.second);
    int count = 0;
    if (kind == 1)
    {
        // A hosted plug-in's state as it is now is copied, not one it had before it last moved a
        // parameter without a word.
        model.readPluginStates(from.first, from.second);
        count = model.transferInserts(from, to, copy);
    }
    else if (const auto settings = model.channelSettings(from.first, from.second))
    {
        std::vector<int> listed;
        for (int i = 0; i < numSendSlots; ++i)
            if (settings->sendId[(size_t) i] > emptyId)
                listed.push_back(i);
        count = model.transferSends(from, to, 0, listed, copy);
        if (count > 0)
        {
            updateVisibleSendSlots(mixer);
            refreshRoutingListsIfChanged(mixer);
        }
    }
    if (source != nullptr)
    {
        source->clearSlotSelection();
        source->repaint();
    }
    if (auto* target = mixer.findStrip(to.first, to.second))
        target->repaint();
    if (count < 1)
        announce(announcer, Lang::tr("Nothing to ") + Lang::tr(copy ? "copy" : "move"));
    else
        announce(announcer, juce::String(count) + Lang::tr(kind == 1 ? " inserts " : " sends ") +
                                Lang::tr(copy ? "copied to " : "moved to ") +
                                model.channelName(to.first, to.second).value_or(juce::String()));
    return count;
}

bool ChannelStrip::copyHeld(const juce::MouseEvent& e)
{
    const auto now = juce::ModifierKeys::getCurrentModifiersRealtime();
    return e.mods.isCtrlDown() || e.mods.isAltDown() || now.isCtrlDown() || now.isAltDown();
}

int ChannelStrip::partAt(juce::Point<int> p) const
{
    const auto inserts = sectionRect(insertElement), sends = sectionRect(sendsElement);
    if (inserts.withHeight(juce::jmin(headerHeight, inserts.getHeight())).contains(p))
        return 1;
    if (sends.withHeight(juce::jmin(headerHeight, sends.getHeight())).contains(p))
        return 2;
    return sectionRect(iconElement).contains(p) ? 3 : 0;
}

ChannelStrip* ChannelStrip::siblingStripAt(juce::Point<int> screenPoint) const
{
    for (auto* other : mixerStrips())
        if (other != this && other->isShowing() && other->getScreenBounds().contains(screenPoint))
            return other;
    return nullptr;
}

void ChannelStrip::dropPart(int kind, juce::Point<int> screen, bool copy)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    if (kind == 1 || kind == 2)
    {
        for (auto* other : mixerStrips())
        {
            if (other == this || !other->isShowing())
                continue;
            const auto area = other->sectionRect(kind == 1 ? insertElement : sendsElement);
            if (area.isEmpty() || !other->localAreaToGlobal(area).contains(screen))
                continue;
            copyOrMoveSlots(*this, *other, kind, copy);
            return;
        }
        return;
    }
    if (kind != 3)
        return;
    auto* target = siblingStripAt(screen);
    if (auto* highlighted = mixer.iconDropTarget().getComponent())
        highlighted->repaint();
    mixer.iconDropTarget() = nullptr;
    repaint();
    if (icon < 1 || target == nullptr)
        return;
    target->setIcon(icon);
    if (!copy)
        setIcon(0);
    announce(*this, Lang::tr("Icon ") + Lang::tr(copy ? "copied to " : "moved to ") + target->getName());
}

bool ChannelStrip::runSlotTransferCommand(MixerStrips& mixer, const juce::String& commandId,
                                          juce::Component& announcer)
{
    // The model's first selected channel and the next channel it shows, with a strip or without.
    auto& model = mixer.model();
    if (model.selectedChannels().empty())
        return false;
    const auto source = model.selectedChannels().front();
    const auto target = model.neighbourShownChannel(source);
    if (!target.has_value())
        return false;
    auto* shownTarget = mixer.findStrip(target->first, target->second);
    transferSlots(mixer, source, *target, commandId.contains("Inserts") ? 1 : 2, commandId.contains("copy"),
                  shownTarget != nullptr ? *shownTarget : announcer);
    return true;
}
