#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/** Holds a `BackgroundTask`'s work at one of its steps until released, through the task's
    `betweenSteps`: the test looks at the window's thread while the work is half way. */
struct TaskHold
{
    explicit TaskHold(int atStep) : at(atStep) {}

    std::function<void()> step()
    {
        return [this]
        {
            if (++steps == at)
            {
                reached.signal();
                release.wait(60000);
            }
        };
    }

    const int at;
    std::atomic<int> steps{0};
    juce::WaitableEvent reached, release;
};
