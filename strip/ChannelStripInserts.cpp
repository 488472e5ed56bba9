// Insert slots: from a choice in a slot's chooser to a running effect, its editor window, and the
// effect's way out as an engine tail or through deferred deletion.
#include "strip/ChannelStrip.h"
#include "strip/StripRecordWatch.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/SmoothViewport.h"
#include "app/TessaroLookAndFeel.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/time-pitch-colour/CableOutEffect.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/EffectWindow.h"
#include "engine/PeerAudioLink.h"
#include "mixer/ChannelEngineRecord.h"
#include "plugins/PluginHost.h"
#include "strip/InsertChooser.h"
#include "strip/InsertSlotState.h"
#include "strip/QuietInsertBypass.h"
#include "strip/StripButtons.h"

namespace
{
constexpr int emptyId = InsertChooser::emptyId;
constexpr int firstCommandId = MixerModel::firstChooserCommandId;
constexpr int lastSortCommandId = 0x3FFFFF03;
constexpr int lastCommandId = 0x3FFFFF06;
constexpr int firstPluginId = PluginHost::firstPluginId;
constexpr juce::uint32 reopenWindowMs = 30000;

/** A menu that opens shows the plug-ins, the recent choices and the grouping as they are now: a scan,
    a removal or a changed preference since the chooser was last built leaves no trace of the old list.
    The next refresh of the slot builds it anew. */
void rebuildInsertChooser(ChannelStrip::InsertSlotState& state) noexcept
{
    state.chooserBuilt = false;
}

bool isCommand(int id) noexcept
{
    return id >= firstCommandId && id <= lastCommandId;
}

bool validSlot(int slot) noexcept
{
    return slot >= 0 && slot < ChannelStrip::numInsertSlots;
}
} // namespace

ChannelStrip::InsertSlotState& ChannelStrip::insertSlot(int slot) noexcept
{
    return *insertSlots[(size_t) (validSlot(slot) ? slot : 0)];
}

juce::Component* ChannelStrip::insertEditorWindow(int slot) const noexcept
{
    return validSlot(slot) ? insertSlots[(size_t) slot]->editor.get() : nullptr;
}

void ChannelStrip::buildInsertRow(int slot)
{
    insertSlots[(size_t) slot] = std::make_unique<InsertSlotState>();
    auto& box = *(insertBoxes[(size_t) slot] = std::make_unique<InsertSlotBox>());
    if (const auto empty = Lang::tr("- Empty -"); empty.isNotEmpty())
        box.addItem(empty, emptyId);
    box.beforePopup = [this, slot]
    {
        insertSlot(slot).userChoice = true;
        rebuildInsertChooser(insertSlot(slot));
        insertSlotChanged(slot);
    };
    box.onChange = [this, slot] { insertChosen(slot); };
    box.onOpenClick = [this, slot] { return openInsertEditor(slot); };
    box.onRightClickSlot = [this, slot] { return showInsertSlotMenu(slot); };
    box.onShiftClick = [this, slot] { toggleSlotSelected(false, slot); };
    box.onPlainClick = [this] { clearSlotSelection(); };
    box.onDragStart = [this, slot](const juce::MouseEvent& e)
    {
        if (!insertSlotSelected[(size_t) slot])
            clearSlotSelection();
        beginInsertDrag(slot, e);
    };
    box.onDragMove = [this](const juce::MouseEvent& e) { updateSlotDropTarget(e); };
    box.onDrop = [this](const juce::MouseEvent& e) { dropInsertDrag(e); };
    box.onCtrlMouseDown = [this, slot](const juce::MouseEvent& e) { toggleSlotOff(false, slot, e); };
    box.onCtrlMouseDrag = [this](const juce::MouseEvent& e) { slotDragged(e); };
    box.onCtrlMouseUp = [this](const juce::MouseEvent&) { endSlotOffSweep(); };
    box.setSelectedId(emptyId, juce::dontSendNotification);
    box.getProperties().set("recessed", true);
    insertRows->addChildComponent(box);

    // The slot box draws the bypass state and takes the clicks; the button serves screen readers,
    // learn, key commands and the slot menu.
    auto& bypass = *(bypassButtons[(size_t) slot] = std::make_unique<juce::ToggleButton>());
    bypass.onClick = [this, slot]
    {
        const bool state = bypassButtons[(size_t) slot]->getToggleState();
        setInsertBypass(slot, state);
        if (juce::ModifierKeys::getCurrentModifiers().isAltDown())
            setAllSlotsOff(false, state);
    };
    bypass.setAlpha(0.0f);
    bypass.setInterceptsMouseClicks(false, false);
    insertRows->addChildComponent(bypass);
}

void ChannelStrip::insertChosen(int slot)
{
    auto& box = *insertBoxes[(size_t) slot];
    auto& state = insertSlot(slot);
    const int a = box.getSelectedId();
    if (isCommand(a))
    {
        // Commands never stay chosen: back to what the slot holds.
        const auto* effect = slotEffects()[(size_t) slot].get();
        const int back = effect != nullptr           ? effect->typeId()
                         : state.failedPluginId != 0 ? state.failedPluginId
                                                     : emptyId;
        if (box.indexOfItemId(back) >= 0)
            box.setSelectedId(back, juce::dontSendNotification);
        if (const int scope = insertMenuSearchKind(a); scope >= 0)
        {
            // The search panel hands its choice back as if it had been chosen in this slot's menu.
            juce::Component::SafePointer<ChannelStrip> weak(this);
            const bool instrumentSlot = getType() == ChannelType::instrument && slot == 0;
            mixer.plugins().listPlugins(
                &box,
                [weak, slot](int id)
                {
                    auto* strip = weak.getComponent();
                    if (strip == nullptr || id <= emptyId)
                        return;
                    strip->ensureInsertItem(slot, id, {});
                    strip->insertSlot(slot).userChoice = true;
                    strip->insertBox(slot).setSelectedId(id, juce::sendNotificationSync);
                },
                instrumentSlot, scope);
        }
        if (a <= lastSortCommandId && a > firstCommandId)
            juce::MessageManager::callAsync(
                [a, sorted = juce::WeakReference<MixerStrips>(&mixer)]
                {
                    if (sorted == nullptr)
                        return;
                    auto& host = sorted->plugins();
                    if (a == lastSortCommandId)
                        host.setGroupBuiltIn(!host.groupBuiltIn());
                    else
                        host.setMenuView(a == firstCommandId + 1 ? 0 : 1);
                });
        return;
    }
    // The chooser shows the choice already; the model makes the effect in the channel's running channel
    // and has every strip of the channel show it, as it does for every choice the model makes.
    // A strip going away keeps its effects for the window to ring out.
    if (goingAway)
        return;
    const auto [type, number] = viewedChannel();
    const int id = juce::jmax(emptyId, a);
    if (!mixer.model().chooseChannelInsert(type, number, slot, id))
        followInsertChoice(slot, id);
}

void ChannelStrip::showInsertLeaving(int slot)
{
    if (!validSlot(slot))
        return;
    // The editor shows the effect that goes; a new one opens for the new effect, if at all. A second
    // strip of the channel shows the same effect: its editor goes too.
    for (auto* other : mixer.allStrips())
        if (other != this && other->viewedChannel() == viewedChannel())
            other->closeInsertEditor(slot);
    closeInsertEditor(slot);
    fxWindowSizes.set((size_t) (2 * slot), 0);
    fxWindowSizes.set((size_t) (2 * slot + 1), 0);
    insertSlot(slot).effectArriving = true;
}

void ChannelStrip::showInsertChoice(int slot, const MixerModel::InsertChoice& choice)
{
    if (!validSlot(slot) || goingAway)
        return;
    const int id = juce::jmax(emptyId, choice.id);
    auto& slotState = insertSlot(slot);
    const bool arrived = std::exchange(slotState.effectArriving, false);
    if (arrived)
    {
        // The model put another effect in the slot, or none, and its record follows what runs there.
        // The values are snapshotted as it comes, so that the first value it moves of its own is spread
        // too.
        if (slot == 0 && getType() == ChannelType::instrument)
            resized();
        takeInsertSnapshots();
    }
    // The plug-in the slot holds already (one that just arrived, whose state the model holds): nothing
    // is loaded again.
    if (const auto* running = slotEffects()[(size_t) slot].get();
        choice.carriesState() && choice.id >= firstPluginId && running != nullptr &&
        running->typeId() == choice.id)
        return;
    if (choice.carriesState())
    {
        // Stored values: the model made the effect with them (a built-in one) or loads the plug-in with
        // them, and holds them: the slot shows them without its editor, as for stored settings.
        auto s = InsertSlotState::slotsSettings(*this);
        MixerModel::putInsertChoice(s, slot, choice);
        showStoredInsert(slot, s);
        // Snapshotted as it comes, so that the first value it moves of its own is spread too.
        takeInsertSnapshots();
        if (slot == 0 && getType() == ChannelType::instrument)
            resized();
        auto& state = insertSlot(slot);
        state.userChoice = false;
        state.noAutoEditor = false;
        updateVisibleInsertSlots(mixer);
        repaint();
        return;
    }
    auto& box = *insertBoxes[(size_t) slot];
    if (box.getSelectedId() != id)
    {
        // Chosen elsewhere (the web remote, a scene, another strip): the effect comes without its editor.
        if (id > emptyId)
            ensureInsertItem(slot, id, choice.pluginName);
        insertSlot(slot).noAutoEditor = id > emptyId && !insertSlot(slot).userChoice;
        box.setSelectedId(id, juce::dontSendNotification);
    }
    bypassButtons[(size_t) slot]->setToggleState(id > emptyId && choice.bypassed, juce::dontSendNotification);
    bypassButtons[(size_t) slot]->repaint();
    if (arrived && id < firstPluginId && slotEffects()[(size_t) slot] != nullptr)
    {
        if (!slotState.noAutoEditor)
            openInsertEditor(slot);
        slotState.noAutoEditor = false;
    }
    followOwnInsertChoice(slot, id);
    followInsertChoice(slot, id);
    followPluginLoad(slot, id);
}

void ChannelStrip::followInsertChoice(int slot, int id)
{
    auto& state = insertSlot(slot);
    const bool fromMenu = state.userChoice;
    state.userChoice = false;
    if (id <= emptyId)
    {
        bypassButtons[(size_t) slot]->setToggleState(false, juce::dontSendNotification);
        bypassButtons[(size_t) slot]->repaint();
        fxWindowSizes.set((size_t) (2 * slot), 0);
        fxWindowSizes.set((size_t) (2 * slot + 1), 0);
        state.failedPluginId = 0;
    }
    updateVisibleInsertSlots(mixer);
    if (fromMenu)
    {
        mixer.plugins().addRecent(id);
        applyInsertToOthers(slot, id);
    }
}

void ChannelStrip::applyInsertToOthers(int slot, int id)
{
    auto& running = mixer.insertSpreadRunning();
    if (!validSlot(slot) || running || id <= 0 || isCommand(id))
        return;
    // The model puts the choice in the selected and grouped channels, shown or not; their strips are
    // only shown it, without its editor.
    const auto [type, number] = viewedChannel();
    int count = 0;
    {
        const juce::ScopedValueSetter<bool> guard(running, true);
        count = mixer.model().spreadInsertChoice(type, number, slot, id);
    }
    if (count > 0 && A11y::screenReaderActive())
        A11y::announce(*this,
                       Lang::tr(id == emptyId ? "Slot also cleared in " : "Plug-in also put in ") +
                           juce::String(count) + Lang::tr(count == 1 ? " other channel" : " other channels"),
                       false);
}

void ChannelStrip::followOwnInsertChoice(int slot, int id)
{
    if (goingAway || !validSlot(slot))
        return;
    // The model's operations write the choice into the channel's record; every strip of the channel
    // only shows it.
    const bool second = &slotsChannel() != &played();
    auto& state = insertSlot(slot);
    if (id <= emptyId)
    {
        state.failedPluginId = 0;
        return;
    }
    // The model made the built-in effect chosen already, or loads the plug-in chosen
    // (`MixerModel::setChannelInsert`): the slot only shows it. A second strip of the channel shows
    // the model's load as the model's strip does.
    const auto* effect = slotEffects()[(size_t) slot].get();
    if (second || isCommand(id) || id < firstPluginId || (effect != nullptr && effect->typeId() == id))
        return;
    if (id != state.loadingPluginId)
        state.editorOnArrival = !state.noAutoEditor;
    followPluginLoad(slot, id);
}

void ChannelStrip::setSlotEffect(int slot, std::unique_ptr<InsertEffect> effect)
{
    if (!validSlot(slot))
        return;
    auto& current = slotEffects()[(size_t) slot];
    if (effect == nullptr && current == nullptr && record().inserts[(size_t) slot].load() == nullptr)
        return;
    closeInsertEditor(slot);
    fxWindowSizes.set((size_t) (2 * slot), 0);
    fxWindowSizes.set((size_t) (2 * slot + 1), 0);
    noteRecordEdit();
    played().placeInsert(slot, std::move(effect), &mixer.model().editHub());
    if (slot == 0 && getType() == ChannelType::instrument)
        resized();
    // Snapshotted as it comes, so that the first value it moves of its own is spread too.
    takeInsertSnapshots();
}

void ChannelStrip::followEngineSwitches()
{
    played().followEngine(&mixer.model().editHub());
    if (recordWatch != nullptr)
        recordWatch->listenTo(mixer.model().editHub());
}

bool ChannelStrip::openInsertEditor(int slot)
{
    if (!validSlot(slot))
        return false;
    auto* effect = slotEffects()[(size_t) slot].get();
    if (effect == nullptr)
        return false;
    auto& state = insertSlot(slot);
    if (state.editor != nullptr)
    {
        state.editor->toFront(true);
        return true;
    }

    juce::Component::SafePointer<ChannelStrip> weak(this);
    effect->keyOptions = [weak, slot]
    {
        if (auto* strip = weak.getComponent())
            return strip->keySourceOptions(slot);
        return std::vector<KeyOption>{{0, "Internal", true}};
    };
    effect->keySourceName = [weak](int id)
    {
        auto* strip = weak.getComponent();
        return strip != nullptr ? strip->keySourceName(id) : juce::String();
    };

    auto close = [weak, slot]
    {
        juce::MessageManager::callAsync(
            [weak, slot]
            {
                if (auto* strip = weak.getComponent())
                    strip->closeInsertEditor(slot);
            });
    };
    auto isBypassed = [weak, slot]
    {
        auto* strip = weak.getComponent();
        if (strip == nullptr)
            return false;
        // The channel's record as the model holds it, whichever strip of the channel the window is of.
        const auto [type, number] = strip->viewedChannel();
        const auto held = strip->mixer.model().channelInsert(type, number, slot);
        return held && held->bypassed;
    };
    auto setBypassed = [weak, slot](bool on)
    {
        auto* strip = weak.getComponent();
        if (strip == nullptr)
            return;
        // The model bypasses the slot, from the next block, and has every strip of the channel and its
        // action targets follow, as from the slot menu, so its listeners and the undo history hear of it
        // at once; the window says what it did.
        const auto [type, number] = strip->viewedChannel();
        bool byModel = false;
        {
            const juce::ScopedValueSetter<bool> fromMenu(strip->insertSlot(slot).bypassFromMenu, true);
            const QuietInsertBypass quiet(strip->mixer.allStrips(), slot);
            byModel = strip->mixer.model().setChannelInsertBypass(type, number, slot, on);
        }
        if (!byModel)
            strip->setInsertBypass(slot, on);
        strip->repaint();
    };
    state.editor =
        std::make_unique<EffectWindow>(getName() + " - " + effect->name(), createEffectEditor(*effect), close,
                                       isBypassed, setBypassed, this, effect, mixer.effectWindowsHost());
    auto& box = *insertBoxes[(size_t) slot];
    box.getProperties().set("fxOpen", true);
    box.repaint();

    auto& window = *state.editor;
    const int rememberedWidth = fxWindowSizes[(size_t) (2 * slot)];
    if (rememberedWidth > 0)
        window.resizeAroundCentre(rememberedWidth, fxWindowSizes[(size_t) (2 * slot + 1)]);

    const auto now = juce::Time::getMillisecondCounter();
    if (state.reopenDeadline != 0 && now < state.reopenDeadline)
    {
        const auto* display =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint(state.reopenPosition);
        auto area = display != nullptr ? display->userArea : window.getBounds();
        const int w = juce::jmin(window.getWidth(), area.getWidth());
        const int h = juce::jmin(window.getHeight(), area.getHeight());
        window.setBounds(juce::jlimit(area.getX(), area.getRight() - w, state.reopenPosition.x),
                         juce::jlimit(area.getY(), area.getBottom() - h, state.reopenPosition.y), w, h);
    }
    else if (isShowing())
    {
        // Beside the strip, level with its inserts: over the strip it would take the clicks meant for the
        // strip's own controls.
        const auto shown = getScreenBounds().getIntersection(getTopLevelComponent()->getScreenBounds());
        placeEffectWindowBeside(window, shown, insertsViewport().getScreenBounds().getY());
    }
    state.reopenDeadline = 0;

    window.insertMenuRequested = [weak, slot](juce::Component* from)
    {
        if (auto* strip = weak.getComponent())
            strip->showInsertMenuFrom(slot, from);
    };
    window.onResized = [weak, slot](int width, int height)
    {
        if (auto* strip = weak.getComponent())
        {
            auto sizes = strip->fxWindowSizes.get();
            sizes[(size_t) (2 * slot)] = width;
            sizes[(size_t) (2 * slot + 1)] = height;
            strip->fxWindowSizes = sizes;
        }
    };
    return true;
}

void ChannelStrip::closeInsertEditor(int slot)
{
    if (!validSlot(slot))
        return;
    insertSlot(slot).editor.reset();
    auto& box = *insertBoxes[(size_t) slot];
    box.getProperties().set("fxOpen", false);
    box.repaint();
}

void ChannelStrip::showInsertMenuFrom(int slot, juce::Component* from)
{
    if (!validSlot(slot))
        return;
    rebuildInsertChooser(insertSlot(slot));
    insertSlotChanged(slot);
    auto& box = *insertBoxes[(size_t) slot];
    const int openedWith = box.getSelectedId();
    juce::Component::SafePointer<ChannelStrip> weak(this);
    auto options = juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    if (from != nullptr)
        options = options.withTargetComponent(from);
    box.getRootMenu()->showMenuAsync(options,
                                     [weak, slot, openedWith](int result)
                                     {
                                         auto* strip = weak.getComponent();
                                         if (strip == nullptr || result == 0 || result == openedWith)
                                             return;
                                         strip->chooseInsertFromMenu(slot, result);
                                     });
}

void ChannelStrip::chooseInsertFromMenu(int slot, int id)
{
    auto& state = insertSlot(slot);
    if (state.editor != nullptr)
    {
        state.reopenPosition = state.editor->getPosition();
        state.reopenDeadline = juce::Time::getMillisecondCounter() + reopenWindowMs;
    }
    state.userChoice = true;
    insertBoxes[(size_t) slot]->setSelectedId(id, juce::sendNotificationSync);
}

void ChannelStrip::insertSlotChanged(int slot)
{
    if (!validSlot(slot))
        return;
    auto& state = insertSlot(slot);
    auto& box = *insertBoxes[(size_t) slot];
    const int selected = juce::jmax(emptyId, box.getSelectedId());
    if (state.chooserBuilt && selected == state.chooserBuiltId)
        return;
    state.chooserBuilt = true;
    state.chooserBuiltId = selected;

    box.clear(juce::dontSendNotification);
    fillInsertChooser(box, slot, selected);
    auto& host = mixer.plugins();
    const auto* described = host.describe(selected);
    const bool instrumentSlot = getType() == ChannelType::instrument && slot == 0;
    if (selected >= firstPluginId && (described == nullptr || described->isInstrument != instrumentSlot))
    {
        const auto* effect = slotEffects()[(size_t) slot].get();
        auto label = effect != nullptr               ? effect->name()
                     : state.pluginName.isNotEmpty() ? state.pluginName
                     : keptSlots()[(size_t) slot].pluginName.isNotEmpty()
                         ? keptSlots()[(size_t) slot].pluginName
                         : juce::String("plug-in");
        box.addItem(described == nullptr ? Lang::tr("(missing) ") + label : label, selected);
    }
    box.setSelectedId(selected, juce::dontSendNotification);
}

void ChannelStrip::forgetInsertChoosers() noexcept
{
    for (auto& state : insertSlots)
        state->chooserBuilt = false;
}

void ChannelStrip::ensureInsertItem(int slot, int id, const juce::String& pluginName)
{
    if (!validSlot(slot) || id <= emptyId)
        return;
    auto& box = *insertBoxes[(size_t) slot];
    if (box.indexOfItemId(id) >= 0)
        return;
    if (id < firstPluginId)
    {
        box.addItem(effectTypeName(id), id);
        return;
    }
    auto& host = mixer.plugins();
    auto label = pluginName.isNotEmpty()            ? pluginName
                 : host.pluginName(id).isNotEmpty() ? host.pluginName(id)
                                                    : juce::String("plug-in");
    box.addItem(host.isPluginId(id) ? label : Lang::tr("(missing) ") + label, id);
}
