/*
 * Reads and raises the scheduling of the calling thread through the system's sched calls, and
 * publishes the resulting priority for other threads. Each block compares its thread with the last
 * one noted and normally returns there. Only a changed thread has its priority read, raised if
 * expectDeviceThread asked for that beforehand, and stored.
 */
#include "engine/AudioThreadPriority.h"

#include <sched.h>

int AudioThreadPriority::ofCallingThread() noexcept
{
    const int policy = sched_getscheduler(0);
    if (policy != SCHED_FIFO && policy != SCHED_RR)
        return 0;
    sched_param param{};
    return sched_getparam(0, &param) == 0 ? param.sched_priority : 0;
}

bool AudioThreadPriority::applyToCallingThread(int wanted) noexcept
{
    if (wanted <= 0)
        return false;
    sched_param param{};
    param.sched_priority = wanted;
    // sched_setscheduler(0, ...) acts on the calling thread alone.
    return sched_setscheduler(0, SCHED_FIFO, &param) == 0;
}

void AudioThreadPriority::noteCallingThread() noexcept
{
    const auto self = pthread_self();
    if (anyThread.load(std::memory_order_relaxed) &&
        pthread_equal(lastThread.load(std::memory_order_relaxed), self) != 0)
        return;
    lastThread.store(self, std::memory_order_relaxed);
    anyThread.store(true, std::memory_order_relaxed);
    int now = ofCallingThread();
    // A refused raise leaves 0 to be published, and it is not tried again until a different thread
    // calls.
    if (now == 0 && raiseWanted.load(std::memory_order_relaxed) && applyToCallingThread(fallbackPriority))
        now = fallbackPriority;
    priority.store(now, std::memory_order_release);
}

void AudioThreadPriority::expectDeviceThread(bool realtimeWanted) noexcept
{
    raiseWanted.store(realtimeWanted, std::memory_order_relaxed);
}

bool AudioThreadPriority::wantsRealtime(const juce::String& deviceTypeName)
{
    return deviceTypeName == "JACK" || deviceTypeName == "ALSA";
}
