#pragma once

/** Asks the desktop whether a screen reader is running, waiting for each answer of the bus at most the
    time it was made with: its owner says how long it may block.

    Thread: any (it blocks the caller for at most a fraction of a second; callers cache the answer)
*/
class ScreenReaderStatus
{
public:
    /** 200 ms: the mixer asks on the message thread, and a hung bus must not freeze it. */
    static constexpr int defaultReplyTimeoutMs = 200;

    explicit ScreenReaderStatus(int replyTimeoutMs = defaultReplyTimeoutMs) noexcept
        : timeoutMs(replyTimeoutMs)
    {
    }

    /** True when the desktop reports a running screen reader or switched-on assistive technology. Any
        failure to ask (no session bus, no accessibility service, a broken reply, no answer in time)
        counts as false. */
    bool query() const;

    /** How long one question waits for each answer of the bus. */
    int replyTimeoutMs() const noexcept { return timeoutMs; }

private:
    int timeoutMs;
};
