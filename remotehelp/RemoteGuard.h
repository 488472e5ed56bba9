#pragma once

#include <atomic>
#include <functional>

/** The process-wide remote-control guard: while a remote helper controls the program, actions that a
    helper must not trigger (updates, file dialogs, sign-in) are refused and the user is told why.

    Thread: message (the under-control flag may be read from any thread)
*/
class RemoteGuard
{
public:
    /** The one guard of the process, created on first use. */
    static RemoteGuard& get();

    /** True while a remote helper controls the program. */
    std::atomic<bool> underControl{false};

    /** Run by a refused action to tell the user why nothing happened; may be empty. */
    std::function<void()> blockedAction;

private:
    RemoteGuard() = default;
    RemoteGuard(const RemoteGuard&) = delete;
    RemoteGuard& operator=(const RemoteGuard&) = delete;
};
