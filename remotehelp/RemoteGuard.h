#pragma once

#include <cstdint>
#include <functional>

#include "app/ControlGuard.h"

/** The remote-control guard of one application session: while a remote helper controls the program,
    actions that only the person at the computer may take (quit, restart, sign-in and -out, mirroring,
    updates, imports) are refused with a notice, and a file dialog that the helper's own input would open
    is held back until the customer allows it. The customer help controller switches it; the input injector
   stamps each applied remote input; guarded actions ask it before they run.

    Times are values of the framework's millisecond counter, which wraps after 49 days: differences are
    taken in unsigned 32-bit arithmetic and a running permission is tested on the signed difference.

    Thread: message
*/
class RemoteGuard : public ControlGuard
{
public:
    RemoteGuard() = default;

    /** Asked right before a file or folder chooser opens: false (after running `consentHook`) when the
        dialog follows a remote input of the last 3000 ms and no permission runs; the caller then opens
        nothing. */
    bool mayOpenFileDialog();
    /** The same at the given counter time (the tests' clock). */
    bool mayOpenFileDialogAt(uint32_t nowMs);

    /** Called just before a remote click, drag, wheel, key or window command is applied. */
    void noteRemoteInput();
    void noteRemoteInputAt(uint32_t nowMs);

    /** Under control: runs `blockedHook` (when set) and answers true; the caller then returns at once. */
    bool blockUnderControl();

    bool underRemoteControl() const override { return underControl; }
    bool refuseUnderRemoteControl() override { return blockUnderControl(); }

    /** Switches control on or off; a switch drops the input stamp and any permission (switching on while
        on changes nothing). */
    void setUnderControl(bool on);

    /** Lets file dialogs open without asking for the next 60000 ms. */
    void allowFileDialogsFrom(uint32_t nowMs);

    static constexpr uint32_t heldBackWithinMs = 3000;
    static constexpr uint32_t permissionMs = 60000;

    /** True while a helper session is live (customer phases 6, 7 and 8). */
    bool underControl = false;
    /** At least one remote input was applied since control began. */
    bool remoteInputSeen = false;
    uint32_t lastRemoteInputMs = 0;
    /** When the customer's permission for file dialogs runs out; 0 = none given. */
    uint32_t consentUntilMs = 0;
    /** Run when a file dialog is held back; may be empty. */
    std::function<void()> consentHook;
    /** Run when a guarded action is refused; may be empty. */
    std::function<void()> blockedHook;

private:
    RemoteGuard(const RemoteGuard&) = delete;
    RemoteGuard& operator=(const RemoteGuard&) = delete;
};
