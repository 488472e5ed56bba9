// Plug-ins reach a slot asynchronously: the slot stays empty and looks "loading" until the host calls
// back; a late answer for a slot that moved on is thrown away, a failure is reported once.
#include "strip/ChannelStrip.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/VellHelp.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginStateStore.h"
#include "strip/InsertSlotState.h"
#include "strip/StripButtons.h"

namespace
{
constexpr float loadingAlpha = 0.55f;
constexpr int maxKeySourceId = 6000;
} // namespace

void ChannelStrip::startPluginLoad(int slot, int pluginId, const juce::String& pluginName,
                                   const juce::String& stateText, const std::vector<double>& params,
                                   bool openEditor)
{
    if (slot < 0 || slot >= numInsertSlots)
        return;
    if (insertEffects[(size_t) slot] != nullptr)
        setSlotEffect(slot, nullptr);
    auto& state = insertSlot(slot);
    const int generation = ++state.loadGeneration;
    state.loadingPluginId = pluginId;
    state.failedPluginId = 0;
    auto& host = mixer.plugins();
    state.pluginName = pluginName.isNotEmpty() ? pluginName : host.pluginName(pluginId);
    state.pendingState = stateText;
    state.keptState = stateText;
    state.pendingParams = params;

    auto& box = *insertBoxes[(size_t) slot];
    box.setAlpha(loadingAlpha);
    box.setTooltip(Lang::tr("Loading plug-in"));

    juce::Component::SafePointer<ChannelStrip> weak(this);
    host.createEffectAsync(pluginId,
                           [weak, slot, pluginId, generation,
                            openEditor](std::unique_ptr<InsertEffect> effect, const juce::String&)
                           {
                               // A strip that is gone takes the effect with it: it is deleted here.
                               if (auto* strip = weak.getComponent())
                                   strip->finishPluginLoad(slot, pluginId, generation, openEditor,
                                                           std::move(effect));
                           });
}

void ChannelStrip::finishPluginLoad(int slot, int pluginId, int generation, bool openEditor,
                                    std::unique_ptr<InsertEffect> effect)
{
    auto& state = insertSlot(slot);
    if (state.loadGeneration != generation)
        return;
    state.loadingPluginId = 0;
    auto& box = *insertBoxes[(size_t) slot];
    box.setAlpha(1.0f);
    box.setTooltip(VellHelp::text("h.s.insert"));
    // Chosen away while it loaded: the slot's choice is the model's, else (a strip the model does not
    // show the channel through) the strip's own as its chooser shows it.
    const int chosen = showsModelChannel() ? mixer.model().shownValues(*this).settings.insertId[(size_t) slot]
                                           : box.getSelectedId();
    if (chosen != pluginId)
        return;

    auto& host = mixer.plugins();
    if (effect == nullptr)
    {
        state.failedPluginId = pluginId;
        auto message = Lang::tr("Could not load the plug-in");
        if (const auto known = host.pluginName(pluginId); known.isNotEmpty())
            message << " \"" << known << "\"";
        message << Lang::tr(". It may be unsupported, damaged, or not an effect.");
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                                  .withTitle(Lang::tr("Plug-In"))
                                  .withMessage(message)
                                  .withButton(Lang::tr("OK")),
                              nullptr);
        return;
    }

    if (auto* engine = mixer.engine(); engine != nullptr && engine->getSampleRate() > 0.0)
        effect->prepare(engine->getSampleRate(), juce::jmax(AudioEngine::minMaxBlock, engine->getMaxBlock()));
    // The stored values of a plug-in with a side-chain input: its key source, then the extra ones.
    if (effect->keySourceParamIndex() >= 0)
    {
        const auto& list = state.pendingParams;
        const int count = effect->numParams();
        for (int i = 0; i < count && i < (int) list.size(); ++i)
        {
            const auto& info = effect->paramInfo(i);
            EffectEdit::write(*effect, i, juce::jlimit(info.min, info.max, (float) list[(size_t) i]),
                              EffectEdit::Source::restore);
        }
        for (int j = 0; j < InsertEffect::numExtraKeySources; ++j)
        {
            const auto at = (size_t) (count + j);
            const int v = at < list.size() ? (int) list[at] : -1;
            EffectEdit::writeExtraKey(*effect, j, v < 0 ? -1 : juce::jmin(v, maxKeySourceId),
                                      EffectEdit::Source::restore);
        }
    }
    // The stored state (its short key resolved) goes into the new instance before it sounds.
    if (auto* hosted = dynamic_cast<HostedPluginEffect*>(effect.get()))
        if (const auto text = mixer.plugins().stateStore().resolve(state.pendingState); text.isNotEmpty())
            hosted->setStateText(text);
    state.pendingState.clear();
    state.pendingParams.clear();
    state.keptState.clear();
    state.pluginName.clear();
    keptInserts[(size_t) slot] = {};
    setSlotEffect(slot, std::move(effect));
    resetInsertSnapshots();
    // The slot's content, the plug-in's name and state now with it, becomes the model's as any choice
    // does, so its listeners and the undo history take the arrived plug-in at once; the strip holds it
    // already and makes nothing again.
    if (showsModelChannel())
    {
        const auto [type, number] = viewedChannel();
        mixer.model().setChannelInsert(type, number, slot,
                                       MixerModel::insertChoiceOf(captureSettings(), slot));
    }
    if (openEditor)
        openInsertEditor(slot);
}
