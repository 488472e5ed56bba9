// Plug-ins reach a slot asynchronously, through the model: the slot stays empty and looks "loading"
// until the model places the plug-in and shows it; a late answer for a slot that moved on is thrown away
// there, a failure is reported once.
#include "strip/ChannelStrip.h"

#include "app/Lang.h"
#include "app/VellHelp.h"
#include "effects/framework/InsertEffect.h"
#include "plugins/PluginHost.h"
#include "strip/InsertSlotState.h"
#include "strip/StripButtons.h"

namespace
{
constexpr float loadingAlpha = 0.55f;
} // namespace

bool ChannelStrip::showPluginLoad(int slot, int pluginId, const juce::String& pluginName,
                                  const juce::String& stateText, const std::vector<double>& params,
                                  bool openEditor)
{
    if (slot < 0 || slot >= numInsertSlots)
        return false;
    auto& state = insertSlot(slot);
    state.failedPluginId = 0;
    auto& host = mixer.plugins();
    state.pluginName = pluginName.isNotEmpty() ? pluginName : host.pluginName(pluginId);
    // What a save takes of the slot while the plug-in comes.
    state.pendingState = stateText;
    state.keptState = stateText;
    state.pendingParams = params;
    state.editorOnArrival = openEditor;
    // A strip its model does not show the channel through plays nothing the model loads.
    bool loads = host.mayLoadStored(pluginId, pluginName);
    if (showsModelChannel())
    {
        const auto [type, number] = viewedChannel();
        loads = !mixer.model().channelPluginFailure(type, number, slot).has_value();
    }
    followPluginLoad(slot, pluginId);
    return loads;
}

void ChannelStrip::followPluginLoad(int slot, int id)
{
    if (slot < 0 || slot >= numInsertSlots)
        return;
    auto& state = insertSlot(slot);
    auto& box = *insertBoxes[(size_t) slot];
    const auto [type, number] = viewedChannel();
    const auto& model = mixer.model();
    const bool awaited =
        id >= PluginHost::firstPluginId && showsModelChannel() && slotEffects()[(size_t) slot] == nullptr;
    if (awaited && model.channelPluginFailure(type, number, slot).has_value())
        state.failedPluginId = id;
    if (awaited && model.channelPluginLoading(type, number, slot))
    {
        state.loadingPluginId = id;
        box.setAlpha(loadingAlpha);
        box.setTooltip(Lang::tr("Loading plug-in"));
        return;
    }
    if (std::exchange(state.loadingPluginId, 0) == 0)
        return;
    box.setAlpha(1.0f);
    box.setTooltip(VellHelp::text("h.s.insert"));
    const auto* effect = slotEffects()[(size_t) slot].get();
    const bool openEditor = std::exchange(state.editorOnArrival, false);
    if (id < PluginHost::firstPluginId || effect == nullptr || effect->typeId() != id)
        return;
    // What was kept for a save while it came is the plug-in's own now.
    state.pendingState.clear();
    state.pendingParams.clear();
    state.keptState.clear();
    state.pluginName.clear();
    if (openEditor)
        openInsertEditor(slot);
}
