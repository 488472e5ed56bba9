#pragma once

#include <functional>

/** The seconds that pass between the ticks of an editor's timer, so that moving pictures (needles,
    turning records) follow the time that elapsed rather than the number of ticks, which a busy message
    thread delivers late. Tests replace `now` to step time by hand.
    Thread: message
*/
class ElapsedClock
{
public:
    ElapsedClock();

    /** Seconds since the previous call (or since construction), limited to 0 .. maxSeconds so that a
        long stall does not make a picture jump. */
    double advance(double maxSeconds = 0.25);

    /** The time source in seconds; the system's high-resolution counter by default. */
    std::function<double()> now;

private:
    double last = -1.0;
};
