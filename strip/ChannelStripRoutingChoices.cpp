// What a click in the input and output pickers does to the strip's routing.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/ArrowSafeComboBox.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngineRecord.h"

namespace
{
using IoRouting::DestinationKind;

bool isNone(int id)
{
    return id <= 0 || id == IoRouting::noInputId;
}
} // namespace

void ChannelStrip::chooseInput(int id)
{
    int main = inputId();
    if (selected && mixer.selectedStrips().size() >= 2)
    {
        // One input for the whole selection: the picker's change handler spreads a new one, and the
        // current one chosen again is copied at once (to the next sources when Alt is held).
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
    const auto type = getType();
    const bool master = type == ChannelType::master;
    int n = 0;
    const auto kind = IoRouting::decodeDestination(id, n);
    const bool busCarrier =
        type == ChannelType::audio || type == ChannelType::instrument || type == ChannelType::aux;
    bool combinable = false;
    switch (kind)
    {
        case DestinationKind::outputMono:
        case DestinationKind::outputPair:
        case DestinationKind::jamSend:
        case DestinationKind::outputRouter:
            combinable = true;
            break;
        case DestinationKind::master:
            combinable = !master;
            break;
        case DestinationKind::group:
            combinable = busCarrier;
            break;
        case DestinationKind::bus:
            combinable = busCarrier && n <= IoRouting::numUserBuses;
            break;
        case DestinationKind::none:
            break;
    }

    auto list = outputIds();
    auto has = [&](int x) { return std::find(list.begin(), list.end(), x) != list.end(); };
    if (combinable)
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](int x)
                                  { return IoRouting::busOfDestination(x) > IoRouting::numUserBuses; }),
                   list.end());
        if (!has(id))
        {
            bool overlaps = false;
            if (kind == DestinationKind::outputMono)
                overlaps = has(IoRouting::outputPairId((n + 1) / 2));
            else if (kind == DestinationKind::outputPair)
                overlaps = has(IoRouting::outputMonoId(2 * n - 1)) || has(IoRouting::outputMonoId(2 * n));
            if (overlaps)
                return;
            if ((int) list.size() < 1 + numExtraOutputs)
                list.push_back(id);
        }
        else if (!(master && list.size() == 1))
        {
            list.erase(std::find(list.begin(), list.end(), id));
        }
    }
    else if (list == std::vector<int>{id} && !master)
        list.clear();
    else
        list = {id};

    const int main = !list.empty() ? list.front()
                     : master      ? mixer.model().defaultMasterOut()
                                   : IoRouting::noOutputId;
    extraOutputs.fill(0);
    for (size_t k = 1; k < list.size() && k <= extraOutputs.size(); ++k)
        extraOutputs.edit()[k - 1] = list[k];
    rebuildIoLists(inputId(), main);
    repaint();
}
