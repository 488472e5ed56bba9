#include "effects/framework/ui/EffectWindowsController.h"

EffectWindowsController::EffectWindowsController(EffectWindow::Host& windowsHost, Frame& owner)
    : host(windowsHost), frame(owner)
{
}

void EffectWindowsController::loadOnTop()
{
    if (auto* s = frame.effectWindowsSettings())
        host.setEffectWindowsOnTop(s->getBoolValue(onTopKey, true));
}

void EffectWindowsController::onTopChosen(bool on)
{
    if (auto* s = frame.effectWindowsSettings())
    {
        s->setValue(onTopKey, on);
        s->saveIfNeeded();
    }
}
