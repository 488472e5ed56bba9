#include "app/DelayedCall.h"

#include <chrono>
#include <cmath>
#include <map>

namespace
{
using Clock = std::chrono::steady_clock;

/** Every waiting call, by due time, on one timer: calls asked for later with the same delay run later,
    and the framework's timer, whose first callback can come a tick early, never cuts a wait short. What
    still waits at shutdown goes with the framework's other objects. */
class PendingCalls final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    ~PendingCalls() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    void add(int delayMs, std::function<void()> function)
    {
        // Equal due times keep the order they were asked in.
        calls.emplace(Clock::now() + std::chrono::milliseconds(delayMs), std::move(function));
        arm();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(PendingCalls)

private:
    void arm()
    {
        if (calls.empty())
        {
            stopTimer();
            return;
        }
        // The steady clock's nanoseconds: the framework's millisecond counter is cut to whole
        // microseconds and can read a hair early.
        const double left =
            std::chrono::duration<double, std::milli>(calls.begin()->first - Clock::now()).count();
        startTimer(juce::jmax(1, (int) std::ceil(left)));
    }

    void timerCallback() override
    {
        // One at a time: a call may ask for another, or end the program's message loop.
        while (!calls.empty() && calls.begin()->first <= Clock::now())
        {
            auto call = std::move(calls.begin()->second);
            calls.erase(calls.begin());
            call();
        }
        arm();
    }

    std::multimap<Clock::time_point, std::function<void()>> calls;
};

JUCE_IMPLEMENT_SINGLETON(PendingCalls)
} // namespace

void DelayedCall::after(int delayMs, std::function<void()> function)
{
    if (function == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    PendingCalls::getInstance()->add(juce::jmax(1, delayMs), std::move(function));
}
