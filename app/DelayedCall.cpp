#include "app/DelayedCall.h"

#include <cmath>

namespace
{
/** One waiting call; it deletes itself once it has run, or goes at shutdown. */
class PendingCall final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    PendingCall(int delayMs, std::function<void()> f)
        : function(std::move(f)), dueAt(juce::Time::getMillisecondCounterHiRes() + delayMs)
    {
        startTimer(delayMs);
    }
    ~PendingCall() override { stopTimer(); }

private:
    void timerCallback() override
    {
        // The framework counts a new timer from its thread's last tick, so the first callback can come
        // up to a tick early; a fixed wait must not be cut short, so an early call waits out the rest.
        const double left = dueAt - juce::Time::getMillisecondCounterHiRes();
        if (left > 0.0)
        {
            startTimer(juce::jmax(1, (int) std::ceil(left)));
            return;
        }
        stopTimer();
        const auto call = std::move(function);
        delete this;
        call();
    }

    std::function<void()> function;
    /** On the monotonic millisecond clock. */
    const double dueAt;

    JUCE_DECLARE_NON_COPYABLE(PendingCall)
};
} // namespace

void DelayedCall::after(int delayMs, std::function<void()> function)
{
    if (function == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    new PendingCall(juce::jmax(1, delayMs), std::move(function));
}
