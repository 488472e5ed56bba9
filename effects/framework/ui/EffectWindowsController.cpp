/*
 * Passes what the effect windows report on to the main window and the settings file. Loading the
 * on-top choice applies it without saving; a user's switch is only saved here, not applied to the
 * windows.
 */
#include "effects/framework/ui/EffectWindowsController.h"

#include "app/SettingsFile.h"

EffectWindowsController::EffectWindowsController(EffectClipboard& sharedClipboard, SettingsFile& settingsFile,
                                                 juce::Component& window)
    : clipboard(sharedClipboard), settings(settingsFile), mainWindow(window)
{
}

void EffectWindowsController::loadOnTop()
{
    if (auto* s = settings.get())
        setEffectWindowsOnTop(s->getBoolValue(onTopKey, true));
}

bool EffectWindowsController::keyFromEffectWindow(const juce::KeyPress& key)
{
    return mainWindow.keyPressed(key);
}

void EffectWindowsController::effectWindowsOnTopChosen(bool on)
{
    settings.save(onTopKey, on);
}
