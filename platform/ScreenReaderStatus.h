#pragma once

#include <atomic>

/** Asks the desktop whether a screen reader is running.

    Thread: any (it blocks the caller for at most a fraction of a second; callers cache the answer)
*/
namespace ScreenReaderStatus
{
/** True when the desktop reports a running screen reader or switched-on assistive technology. Any
    failure to ask (no session bus, no accessibility service, a broken reply) counts as false. */
bool query();

/** How long one question waits for each answer of the bus: 200 ms, since it is asked on the message
    thread. Tests that talk to a bus of their own on a loaded machine give it longer. */
std::atomic<int>& replyTimeoutMs() noexcept;
} // namespace ScreenReaderStatus
