#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Calls a function once on the message thread after a delay, as `juce::Timer::callAfterDelay` does,
    except that a call still waiting when the framework shuts down is deleted with the framework's other
    objects instead of being left behind. Callers guard what the function touches (a `SafePointer`, a
    `WeakReference`) as they would for any later call.

    Thread: message
*/
namespace DelayedCall
{
/** Nothing is called without a message loop. */
void after(int delayMs, std::function<void()> function);
} // namespace DelayedCall
