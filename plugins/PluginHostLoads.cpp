// The plug-in host as the mixer model's plug-in maker: the slot loads the model asks for, and the alert
// for one that failed.
#include "plugins/PluginHost.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "effects/framework/InsertEffect.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginStateStore.h"

void PluginHost::makePlugin(int pluginId, Made done)
{
    // Worked out as it is asked: the answer may come after a scan that forgot the plug-in.
    auto failure = Lang::tr("Could not load the plug-in");
    // With a known plug-in "Comp" the text begins: Could not load the plug-in "Comp". For an
    // unknown id the quoted name is left out and the sentence still reads whole.
    if (const auto known = pluginName(pluginId); known.isNotEmpty())
        failure << " \"" << known << "\"";
    failure << Lang::tr(". It may be unsupported, damaged, or not an effect.");
    // The reason createEffectAsync gives is dropped in favour of the text prepared above.
    createEffectAsync(
        pluginId,
        [done = std::move(done), failure](std::unique_ptr<InsertEffect> effect, const juce::String&)
        {
            // Decided before the effect is moved away; after the move the pointer would be null
            // and a success would look like a failure.
            const auto error = effect == nullptr ? failure : juce::String();
            if (done)
                done(std::move(effect), error);
        });
}

void PluginHost::restoreState(InsertEffect& effect, const juce::String& state)
{
    // Built-in effects are left alone, and so is a hosted one when the text resolves to nothing,
    // so an empty state never overwrites its settings.
    if (auto* hosted = dynamic_cast<HostedPluginEffect*>(&effect))
        if (const auto text = stateStore().resolve(state); text.isNotEmpty())
            hosted->setStateText(text);
}

juce::String PluginHost::stateInFull(InsertEffect* running, const juce::String& held)
{
    // The cast of a null pointer gives null, so a slot with nothing running takes the path through
    // the held text.
    if (auto* hosted = dynamic_cast<HostedPluginEffect*>(running))
        return hosted->getStateText();
    const auto text = stateStore().resolve(held);
    // What the store cannot resolve is handed back unchanged rather than lost.
    return text.isNotEmpty() ? text : held;
}

bool PluginHost::stateReadEarly(const InsertEffect& effect) const
{
    const auto* hosted = dynamic_cast<const HostedPluginEffect*>(&effect);
    return hosted != nullptr && hosted->stateReadEarly();
}

juce::String PluginHost::stateKey(InsertEffect& effect)
{
    auto* hosted = dynamic_cast<HostedPluginEffect*>(&effect);
    return hosted != nullptr ? hosted->getStateKey() : juce::String();
}

juce::String PluginHost::shortState(const juce::String& state)
{
    // Empty texts and existing keys pass straight through, so applying this twice gives the same
    // key as applying it once.
    return state.isNotEmpty() && !PluginStateStore::isKey(state) ? stateStore().intern(state) : state;
}

int PluginHost::stateChanges(const InsertEffect& effect) const
{
    const auto* hosted = dynamic_cast<const HostedPluginEffect*>(&effect);
    // Effects of other kinds report 0.
    return hosted != nullptr ? hosted->stateChanges() : 0;
}

void PluginHost::settleOwnMoves(InsertEffect& effect)
{
    if (auto* hosted = dynamic_cast<HostedPluginEffect*>(&effect))
        hosted->settleOwnMoves();
}

void PluginHost::reportFailure(const juce::String& error)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Plug-In"))
                              .withMessage(error)
                              .withButton(Lang::tr("OK")),
                          nullptr);
}
