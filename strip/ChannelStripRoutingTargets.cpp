// A routing choice made on one strip: the pickers' change handlers, copying the choice to the strips it
// acts for, and the port rename menus that the pickers open.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/ArrowSafeComboBox.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngineRecord.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"

namespace
{
using IoRouting::DestinationKind;
using IoRouting::SendKind;
using IoRouting::SourceKind;

bool altHeld()
{
    return juce::ModifierKeys::currentModifiers.isAltDown();
}

/** The id that a target `step` places to the right gets when choices ascend; 0 when it runs out. */
int steppedId(const ChannelStrip& strip, int kind, int id, int step)
{
    int n = 0;
    auto pick = [](int v, int limit, int low, int lowBase, int highBase) {
        return v > limit ? 0 : v <= low ? lowBase + v : highBase + v;
    };
    const int outs = strip.hardwareOutputs(), ins = strip.hardwareInputs();
    if (kind == 0)
    {
        switch (IoRouting::decodeSource(id, n))
        {
            case SourceKind::inputMono:
                return pick(n + step, ins, 8, 0, 1000);
            case SourceKind::inputPair:
                return pick(n + step, ins / 2, 4, 8, 2000);
            case SourceKind::bus:
                return n > IoRouting::numUserBuses ? 0 : pick(n + step, IoRouting::numUserBuses, 4, 12, 5000);
            default:
                return id;
        }
    }
    if (kind == 1)
    {
        switch (IoRouting::decodeDestination(id, n))
        {
            case DestinationKind::group:
                return pick(n + step, 16, 4, 1, 9);
            case DestinationKind::outputMono:
                return pick(n + step, outs, 4, 5, 3000);
            case DestinationKind::outputPair:
                return pick(n + step, outs / 2, 4, 9, 4000);
            case DestinationKind::bus:
                return n > IoRouting::numUserBuses ? 0
                                                   : pick(n + step, IoRouting::numUserBuses, 0, 7000, 7000);
            default:
                return id;
        }
    }
    switch (IoRouting::decodeSend(id, n))
    {
        case SendKind::bus:
            return n > IoRouting::numUserBuses ? 0 : pick(n + step, IoRouting::numUserBuses, 8, 1, 6000);
        case SendKind::outputPair:
            return pick(n + step, juce::jmax(2, outs / 2), 2, 9, 8000);
        case SendKind::none:
            return id < 2 ? id : 0;
    }
    return 0;
}

bool takes(const ChannelStrip& t, int kind, int id)
{
    const auto type = t.getType();
    if (kind == 0)
        return type == ChannelType::audio || type == ChannelType::aux;
    if (kind == 2)
        return true;
    int n = 0;
    const auto d = IoRouting::decodeDestination(id, n);
    const bool hardware = d == DestinationKind::outputMono || d == DestinationKind::outputPair;
    switch (type)
    {
        case ChannelType::group:
            return d == DestinationKind::none || d == DestinationKind::master || hardware;
        case ChannelType::master:
            return d == DestinationKind::none || hardware;
        default:
            return true;
    }
}

/** After a choice made with notification: copies it to the action targets from a message of its own
    (with the Alt key as it is now), refreshes the lists, then runs `then` while the strip lives. */
void spreadLater(ChannelStrip* strip, int kind, int slot, std::function<void(ChannelStrip&)> then)
{
    juce::Component::SafePointer<ChannelStrip> safe(strip);
    const bool ascending = altHeld();
    juce::MessageManager::callAsync(
        [safe, kind, slot, ascending, then]
        {
            if (safe == nullptr)
                return;
            safe->applyRoutingToTargets(kind, slot, ascending);
            ChannelStrip::refreshRoutingListsIfChanged(safe->mixerScreen());
            if (safe != nullptr && then)
                then(*safe);
        });
}

int busOf(int kind, int id)
{
    return kind == 0   ? IoRouting::busOfSource(id)
           : kind == 1 ? IoRouting::busOfDestination(id)
                       : IoRouting::busOfSend(id);
}
} // namespace

void ChannelStrip::installRoutingHandlers()
{
    inputPicker->onPopupOverride = [this]
    {
        showInputMenu();
        return true;
    };
    outputPicker->onPopupOverride = [this]
    {
        showOutputMenu();
        return true;
    };
    inputPicker->onChange = [this] { inputPickerChanged(); };
    outputPicker->onChange = [this]
    {
        repaint();
        spreadLater(this, 1, 0, {});
    };
    for (int i = 0; i < numSendSlots; ++i)
    {
        auto& box = *sendBoxes[(size_t) i];
        box.onPopupOverride = [this, i]
        {
            showSendMenu(i);
            return true;
        };
        box.onChange = [this, i]
        {
            updateVisibleSendSlots(mixer);
            if (sendBoxes[(size_t) i]->getSelectedId() <= 1)
            {
                sendKnobs[(size_t) i]->setValue(-96.0f);
                repaint();
            }
            spreadLater(this, 2, i,
                        [i](ChannelStrip& strip)
                        {
                            int bus = 0;
                            if (IoRouting::decodeSend(strip.sendBoxes[(size_t) i]->getSelectedId(), bus) ==
                                    SendKind::bus &&
                                strip.sendToBusHook)
                                strip.sendToBusHook(bus);
                        });
        };
    }

    appCaptureButton = std::make_unique<juce::TextButton>(Lang::tr("APP"));
    appCaptureButton->getProperties().set("tinyText", true);
    appCaptureButton->onClick = [this] { showAppCaptureMenu(); };
    addChildComponent(*appCaptureButton);
    updateAppCaptureButton();
}

void ChannelStrip::inputPickerChanged()
{
    repaint();
    const int id = inputId();
    int hash = 0;
    if (appMono && IoRouting::decodeSource(id, hash) != SourceKind::application)
    {
        appMono = false;
        mixer.model().publishCaptureMono(*this);
    }
    for (auto& v : extraAppSources.edit())
    {
        if (v == IoRouting::extraCodeSamplePads && id != IoRouting::samplePadsId)
            continue;
        if (v == IoRouting::extraCodeMediaPlayer && id != IoRouting::mediaPlayerId)
            continue;
        v = -1;
    }
    updateAppCaptureButton();
    spreadLater(this, 0, 0, {});
}

void ChannelStrip::applyRoutingToTargets(int kind, int sendSlot, bool ascending)
{
    auto targets = actionTargets();
    if (targets.empty() || kind < 0 || kind > 2 || (kind == 2 && (sendSlot < 0 || sendSlot >= numSendSlots)))
        return;
    const int h = kind == 0   ? inputId()
                  : kind == 1 ? outputId()
                              : mixer.model().shownValues(*this).settings.sendId[(size_t) sendSlot];
    std::stable_sort(targets.begin(), targets.end(),
                     [](const ChannelStrip* a, const ChannelStrip* b) { return a->getX() < b->getX(); });
    std::vector<int> buses;
    int count = 0;
    for (auto* t : targets)
    {
        int id = h;
        if (ascending)
        {
            if (t->getX() <= getX())
                continue;
            id = steppedId(*this, kind, h, count + 1);
            if (id == 0)
                continue;
        }
        if (!takes(*t, kind, id))
            continue;
        const int bus = busOf(kind, id);
        if (bus > 0 && t->wouldCreateLoop(kind, sendSlot, id))
            continue;
        if (kind == 0)
        {
            if (const int aux = IoRouting::auxOfSource(id); aux > 0)
                if ((t->getType() == ChannelType::aux && t->getNumber() == aux) ||
                    t->wouldCreateLoop(0, 0, id))
                    continue;
            t->rebuildIoLists(id, -1);
        }
        else if (kind == 1)
        {
            t->rebuildIoLists(-1, id);
        }
        else
        {
            auto ids = t->mixer.model().shownValues(*t).settings.sendId;
            ids[(size_t) sendSlot] = id;
            t->rebuildSendLists(ids);
            updateVisibleSendSlots(mixer);
            if (bus > 0 && std::find(buses.begin(), buses.end(), bus) == buses.end())
                buses.push_back(bus);
        }
        t->repaint();
        ++count;
    }
    refreshRoutingListsIfChanged(mixer);
    if (sendToBusHook)
        for (int bus : buses)
            sendToBusHook(bus);
}

// Port names
// ---------------------------------------------------------------------------------------------------

juce::String ChannelStrip::hardwareOutName(int pair) const
{
    const auto own = ioNames().customName(IoNames::outputPair, pair);
    if (own.isNotEmpty())
        return own;
    // The device's names only when it names both channels of the pair.
    if (ioNames().hardwareChannelName(false, 2 * pair - 1).isNotEmpty() &&
        ioNames().hardwareChannelName(false, 2 * pair).isNotEmpty())
        return ioNames().portName(IoNames::outputPair, pair);
    return Lang::tr("HW Out ") + juce::String(2 * pair - 1) + "-" + juce::String(2 * pair);
}
