#include "remotehelp/RemoteGuard.h"

#include <juce_core/juce_core.h>

bool RemoteGuard::mayOpenFileDialog()
{
    return mayOpenFileDialogAt(juce::Time::getMillisecondCounter());
}

bool RemoteGuard::mayOpenFileDialogAt(uint32_t nowMs)
{
    if (!underControl || !remoteInputSeen)
        return true;
    if (consentUntilMs != 0 && (int32_t) (consentUntilMs - nowMs) > 0)
        return true;
    if ((uint32_t) (nowMs - lastRemoteInputMs) < heldBackWithinMs)
    {
        if (consentHook)
            consentHook();
        return false;
    }
    // A dialog the customer opens with their own mouse or keys, well after the helper's last input.
    return true;
}

void RemoteGuard::noteRemoteInput()
{
    noteRemoteInputAt(juce::Time::getMillisecondCounter());
}

void RemoteGuard::noteRemoteInputAt(uint32_t nowMs)
{
    remoteInputSeen = true;
    lastRemoteInputMs = nowMs;
}

bool RemoteGuard::blockUnderControl()
{
    if (!underControl)
        return false;
    if (blockedHook)
        blockedHook();
    return true;
}

void RemoteGuard::setUnderControl(bool on)
{
    // Refreshes while control lasts keep the running permission and the input stamp.
    if (on && underControl)
        return;
    underControl = on;
    remoteInputSeen = false;
    consentUntilMs = 0;
}

void RemoteGuard::allowFileDialogsFrom(uint32_t nowMs)
{
    // 0 means "no permission", so a deadline that lands on 0 after the wrap is moved by a millisecond.
    consentUntilMs = nowMs + permissionMs;
    if (consentUntilMs == 0)
        consentUntilMs = 1;
}
