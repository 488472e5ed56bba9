#include "effects/framework/ui/EffectWindowsController.h"

EffectWindowsController::EffectWindowsController(EffectClipboard& sharedClipboard, Frame& owner)
    : clipboard(sharedClipboard), frame(owner)
{
}

void EffectWindowsController::loadOnTop()
{
    if (auto* s = frame.effectWindowsSettings())
        setEffectWindowsOnTop(s->getBoolValue(onTopKey, true));
}

bool EffectWindowsController::keyFromEffectWindow(const juce::KeyPress& key)
{
    return frame.keyFromEffectWindow(key);
}

void EffectWindowsController::effectWindowsOnTopChosen(bool on)
{
    if (auto* s = frame.effectWindowsSettings())
    {
        s->setValue(onTopKey, on);
        s->saveIfNeeded();
    }
}
