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
using IoRouting::SendKind;
using IoRouting::SourceKind;

bool altHeld()
{
    return juce::ModifierKeys::currentModifiers.isAltDown();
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
    // A choice told with a notice is the model's; a quiet set of a picker only shows the model's.
    inputPicker->onChange = [this]
    {
        takeChoice(&ChannelSettings::inputId, inputPicker->getSelectedId());
        inputPickerChanged();
    };
    outputPicker->onChange = [this]
    {
        takeChoice(&ChannelSettings::outputId, outputPicker->getSelectedId());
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
            takeSendChoice((size_t) i, juce::jmax(1, sendBoxes[(size_t) i]->getSelectedId()));
            updateVisibleSendSlots(mixer);
            if (mixer.model().shownValues(*this).settings.sendId[(size_t) i] <= 1)
            {
                sendKnobs[(size_t) i]->setValue(-96.0f);
                repaint();
            }
            spreadLater(this, 2, i,
                        [i](ChannelStrip& strip)
                        {
                            int bus = 0;
                            if (IoRouting::decodeSend(
                                    strip.mixerModel().shownValues(strip).settings.sendId[(size_t) i], bus) ==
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
    if (kind < 0 || kind > 2)
        return;
    const auto buses = mixer.model().spreadRouting((int) getType(), getNumber(), (ChannelRouting::Part) kind,
                                                   sendSlot, ascending);
    if (kind == 2)
        updateVisibleSendSlots(mixer);
    refreshRoutingListsIfChanged(mixer);
    if (sendToBusHook)
        for (int bus : buses)
            sendToBusHook(bus);
}

void ChannelStrip::showRouting(ChannelRouting::Part part, const ChannelSettings& settings)
{
    // The model holds the routing already: the lists are made again around it, quietly.
    if (part == ChannelRouting::Part::send)
        rebuildSendLists(settings.sendId);
    else
        rebuildIoLists(-1, -1);
    repaint();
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
