#include "app/DelayedCall.h"

namespace
{
/** One waiting call; it deletes itself once it has run, or goes at shutdown. */
class PendingCall final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    PendingCall(int delayMs, std::function<void()> f) : function(std::move(f)) { startTimer(delayMs); }
    ~PendingCall() override { stopTimer(); }

private:
    void timerCallback() override
    {
        stopTimer();
        const auto call = std::move(function);
        delete this;
        call();
    }

    std::function<void()> function;

    JUCE_DECLARE_NON_COPYABLE(PendingCall)
};
} // namespace

void DelayedCall::after(int delayMs, std::function<void()> function)
{
    if (function == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    new PendingCall(juce::jmax(1, delayMs), std::move(function));
}
