#pragma once

/** What an action that only the person at the computer may take asks before it runs: whether a remote
    helper controls the program, and the refusal that tells the user so. The session's remote guard
    answers it. Thread: message */
class ControlGuard
{
public:
    virtual ~ControlGuard() = default;
    /** True while a remote helper controls the program. */
    virtual bool underRemoteControl() const = 0;
    /** While a remote helper controls the program, tells the user that the action is blocked and answers
        true; otherwise answers false. */
    virtual bool refuseUnderRemoteControl() = 0;
};
