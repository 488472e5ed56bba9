#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/** Runs the work on a thread of its own and waits for it to finish, at most the limit; false when it has
    not. A reader that loops for ever cannot be stopped from outside, so its thread is then left running
    until the test process ends: the work must own everything it uses (capture by value). */
inline bool finishesWithin(std::function<void()> work, int timeoutMs = 60000)
{
    struct State
    {
        std::mutex lock;
        std::condition_variable wake;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    std::thread runner(
        [state, work = std::move(work)]
        {
            work();
            std::lock_guard<std::mutex> guard(state->lock);
            state->done = true;
            state->wake.notify_all();
        });
    std::unique_lock<std::mutex> guard(state->lock);
    const bool finished =
        state->wake.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return state->done; });
    guard.unlock();
    if (finished)
        runner.join();
    else
        runner.detach();
    return finished;
}
