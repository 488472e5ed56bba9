#pragma once

#include "app/DelayedCalls.h"
#include "support/MessagePump.h"

/** Delivers messages until a call of its own, asked for now with that delay, has run: a call of any
    holder that came due well before it has come due by then, and one dropped has had its chance. */
inline bool pumpMessagesPast(int delayMs, int timeoutMs = 20000)
{
    DelayedCalls witness;
    bool ran = false;
    witness.after(delayMs, [&ran] { ran = true; });
    return pumpMessagesUntil([&ran] { return ran; }, timeoutMs);
}
