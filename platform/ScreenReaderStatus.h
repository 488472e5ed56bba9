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

    /** What one question found out. */
    enum class Answer
    {
        /** The desktop reports a running screen reader or switched-on assistive technology. */
        on,
        /** It reports neither, or it has nothing that could: no session bus, no accessibility service,
            a reply of another shape. */
        off,
        /** The question went unanswered (none in time, or the service left without one) or could not
            be put: a loaded desktop does this now and then, so it says nothing of the state. */
        unanswered,
    };

    Answer query() const;

    /** How long one question waits for each answer of the bus. */
    int replyTimeoutMs() const noexcept { return timeoutMs; }

private:
    int timeoutMs;
};
