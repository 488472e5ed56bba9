// What a click in the input and output pickers does to the strip's routing.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/ArrowSafeComboBox.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngineRecord.h"

namespace
{
bool isNone(int id)
{
    return id <= 0 || id == IoRouting::noInputId;
}
} // namespace

void ChannelStrip::chooseInput(int id)
{
    int main = inputId();
    if (selected && mixer.model().selectedChannels().size() >= 2)
    {
        // One input for the whole selection, channels without a strip among it: the picker's change
        // handler spreads a new one, and the current one chosen again is copied at once (to the next
        // sources when Alt is held).
        extraInputs.fill(0);
        if (id != main)
        {
            inputPicker->setSelectedId(id, juce::sendNotificationSync);
            updateAppCaptureButton();
            return;
        }
        applyRoutingToTargets(0, 0, juce::ModifierKeys::currentModifiers.isAltDown());
        updateAppCaptureButton();
        repaint();
        return;
    }
    auto firstUsed = [](auto& slots, auto empty)
    { return std::find_if(slots.begin(), slots.end(), [&](int v) { return v != empty; }); };
    if (id == IoRouting::noInputId)
    {
        extraAppSources.fill(-1);
        extraInputs.fill(0);
        appMono = false;
        mixer.model().publishCaptureMono(*this);
        main = IoRouting::noInputId;
    }
    else if (id == main)
    {
        main = IoRouting::noInputId;
        for (auto& extra : extraInputs.edit())
        {
            if (extra == 0)
                continue;
            const int promoted = extra;
            extra = 0;
            if (promoted == IoRouting::noInputId)
                continue;
            main = promoted;
            break;
        }
        if (isNone(main))
            if (auto app = firstUsed(extraAppSources.edit(), -1); app != extraAppSources.end())
            {
                main = IoRouting::extraInputSource(*app);
                *app = -1;
            }
    }
    else if (auto slot = std::find(extraInputs.edit().begin(), extraInputs.edit().end(), id);
             slot != extraInputs.end())
    {
        *slot = 0;
    }
    else if (isNone(main))
    {
        main = id;
    }
    else if (auto empty = std::find(extraInputs.edit().begin(), extraInputs.edit().end(), 0);
             empty != extraInputs.end())
    {
        *empty = id;
    }
    rebuildIoLists(main, outputId());
    updateAppCaptureButton();
    refreshRoutingListsIfChanged(mixer);
    repaint();
}

void ChannelStrip::toggleOutput(int id)
{
    const auto outputs = ChannelRouting::toggledOutput(getType(), {outputId(), extraOutputs.get()}, id,
                                                       mixer.model().defaultMasterOut());
    if (!outputs)
        return;
    extraOutputs = outputs->extra;
    rebuildIoLists(inputId(), outputs->main);
    repaint();
}
