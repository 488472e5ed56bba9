#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <pthread.h>

/** The audio thread's real-time priority, which the engine's workers share. A device whose thread runs
    at normal priority (a JACK server started without real-time scheduling hands its clients none; the
    framework's ALSA thread has none of its own) leaves every block to wait behind the machine's other
    work, and a busy machine then makes it late: the engine raises such a thread to real time at the
    priority a JACK server of the default settings gives its clients, where the system allows it. The
    workers, which the audio thread waits for, run at the audio thread's own priority: above it they
    would push it aside while they spin, below it they would wait behind it. Each engine keeps its own,
    which its worker pool follows. */
class AudioThreadPriority
{
public:
    /** What a JACK server started with its default priority gives the process threads of its clients. */
    static constexpr int fallbackPriority = 5;

    /** Whether the device about to start runs its blocks on a thread of its own that should be real-time
        (the system's JACK and ALSA devices), not on a caller's thread as an offline render or a test's
        device does. Thread: message, before the device's first block. */
    void expectDeviceThread(bool realtimeWanted) noexcept;

    /** Whether a device of that type (the framework's type name) calls its blocks from a thread of its
        own that should be real-time. */
    static bool wantsRealtime(const juce::String& deviceTypeName);

    /** Called at the top of every block: on a thread not seen before (a device started again), reads its
        scheduling and, for a device that expects it, raises it to real time when it runs at normal
        priority. Only plain system calls of the calling thread, no lock, and none at all on the blocks
        after the first. Thread: audio. */
    void noteCallingThread() noexcept;

    /** The real-time priority of the audio thread last noted; 0 while none is known or it could not be
        made real-time. Thread: any. */
    int current() const noexcept { return priority.load(std::memory_order_acquire); }

    /** Puts the calling thread at the given real-time priority (first-in-first-out, as the audio thread
        of a JACK client runs); false when the system refuses it. Thread: the one it is about. */
    static bool applyToCallingThread(int priority) noexcept;

    /** The calling thread's real-time priority, 0 when it runs at normal priority. */
    static int ofCallingThread() noexcept;

private:
    // pthread_self() reads the thread pointer and takes no lock, unlike the library's own scheduling
    // calls on a thread handle.
    std::atomic<pthread_t> lastThread{};
    std::atomic<bool> anyThread{false};
    std::atomic<int> priority{0};
    std::atomic<bool> raiseWanted{false};
};
