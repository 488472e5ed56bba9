#pragma once

/** Counts the display connections opened and closed on the calling thread while it is alive, so a test
    can show how many connections a piece of code opens and that it closes them. The test binary's own
    `XOpenDisplay` and `XCloseDisplay` count them and hand each call on to the X library; the framework
    finds its connection's entry points in the library itself, so its own connection is not counted. */
class DisplayConnectionCounter
{
public:
    DisplayConnectionCounter();
    ~DisplayConnectionCounter();

    /** Connections opened since the counter was made. */
    long opened() const noexcept;
    /** How many more connections are open now than when the counter was made, as far as this thread
        opened and closed them meanwhile. */
    long stillOpen() const noexcept;

    DisplayConnectionCounter(const DisplayConnectionCounter&) = delete;
    DisplayConnectionCounter& operator=(const DisplayConnectionCounter&) = delete;

private:
    long openedAtStart = 0, closedAtStart = 0;
};
