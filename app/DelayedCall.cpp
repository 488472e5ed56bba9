#include "app/DelayedCall.h"

#include <chrono>
#include <cmath>

namespace
{
/** One waiting call; it deletes itself once it has run, or goes at shutdown. */
class PendingCall final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    PendingCall(int delayMs, std::function<void()> f)
        : function(std::move(f)), dueAt(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs))
    {
        startTimer(delayMs);
    }
    ~PendingCall() override { stopTimer(); }

private:
    void timerCallback() override
    {
        // The framework counts a new timer from its thread's last tick, so the first callback can come
        // up to a tick early; a fixed wait must not be cut short, so an early call waits out the rest.
        // The framework's millisecond counter is cut to whole microseconds, which can read a hair early;
        // the steady clock does not.
        const auto left = dueAt - std::chrono::steady_clock::now();
        if (left > std::chrono::steady_clock::duration::zero())
        {
            const double ms = std::chrono::duration<double, std::milli>(left).count();
            startTimer(juce::jmax(1, (int) std::ceil(ms)));
            return;
        }
        stopTimer();
        const auto call = std::move(function);
        delete this;
        call();
    }

    std::function<void()> function;
    const std::chrono::steady_clock::time_point dueAt;

    JUCE_DECLARE_NON_COPYABLE(PendingCall)
};
} // namespace

void DelayedCall::after(int delayMs, std::function<void()> function)
{
    if (function == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    new PendingCall(juce::jmax(1, delayMs), std::move(function));
}
