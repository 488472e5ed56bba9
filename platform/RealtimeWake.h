#pragma once

#include <memory>

/** A wake-up call that a real-time thread can give without taking a lock or making a system call
    while nobody sleeps: one thread sleeps in `sleepFor`, any thread calls `wake`.

    Wakes do not pile up: any number given while the sleeper is awake make its next sleep return at
    once, one time. The framework's waitable event signals under a mutex, which the audio thread must
    never take; this is the service the audio workers sleep on instead.
*/
class RealtimeWake
{
public:
    /** Thread: message. */
    RealtimeWake();
    /** Nobody may sleep on it or wake it any more. Thread: message. */
    ~RealtimeWake();

    /** Ends the current or the next sleep. Thread: audio (no locks, no allocation). */
    void wake() noexcept;
    /** Sleeps until woken or until the time has passed; true when it was woken. Only one thread sleeps
        at a time. Thread: any. */
    bool sleepFor(double microseconds) noexcept;

    RealtimeWake(const RealtimeWake&) = delete;
    RealtimeWake& operator=(const RealtimeWake&) = delete;

private:
    struct Native;
    std::unique_ptr<Native> native;
};
