/*
 * Follows the mixer's preset mode through its change hook, adds or removes the global mouse
 * listener to match, and ends the mode on an outside press.
 */
#include "strip/PresetModeWatcher.h"

#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

PresetModeWatcher::PresetModeWatcher(MixerStrips& model) : mixer(model)
{
    mixer.onPresetModeChanged = [this](ChannelStrip* strip) { watch(strip != nullptr); };
    // The mode may already be on.
    watch(mixer.presetModeStrip() != nullptr);
}

PresetModeWatcher::~PresetModeWatcher()
{
    // The hook captures this, so it must not outlive the watcher.
    mixer.onPresetModeChanged = nullptr;
    watch(false);
}

void PresetModeWatcher::watch(bool on)
{
    if (on == watching)
        return;
    watching = on;
    if (on)
        juce::Desktop::getInstance().addGlobalMouseListener(this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

void PresetModeWatcher::mouseDown(const juce::MouseEvent& e)
{
    auto* strip = mixer.presetModeStrip();
    // The strip went away in preset mode, which tells no one: the first press after it stops the watch.
    if (strip == nullptr)
    {
        watch(false);
        return;
    }
    // Compared in screen coordinates, since the press can land on any component.
    const auto row = strip->sectionRect(1) + strip->getScreenPosition();
    if (!row.contains(e.getScreenPosition()))
        mixer.setPresetModeStrip(nullptr);
}
