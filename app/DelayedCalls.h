#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <map>

namespace juce
{
class Component;
} // namespace juce

/** Functions called once each on the message thread after a delay, on behalf of the object that holds
    this as a member: a call still waiting when its holder goes is dropped, never run, so a function may
    use its holder without a guard. The calls of one holder run one at a time, in the order they are due
    and those due together in the order they were asked for; none runs before its full delay has passed
    by the steady clock, whatever the framework's timer does. Calls of different holders each keep to
    their own holder's order.

    Thread: message
*/
class DelayedCalls final : private juce::Timer
{
public:
    DelayedCalls() = default;
    /** Drops the calls still waiting. */
    ~DelayedCalls() override;

    /** Calls the function once, on the message thread, at least `delayMs` (at least 1) from now. Nothing
        is called without a message loop. */
    void after(int delayMs, std::function<void()> function);

    /** The calls still waiting. */
    int waiting() const noexcept { return (int) calls.size(); }

    /** The calls a component holds for as long as it lives, for code that acts on a component it does
        not own (a dialog it looks after, a control whose menu it opened): they go with the component. */
    static DelayedCalls& heldBy(juce::Component& component);

private:
    using Clock = std::chrono::steady_clock;

    void arm();
    void timerCallback() override;

    // By due time; equal due times keep the order they were asked in.
    std::multimap<Clock::time_point, std::function<void()>> calls;
    bool closing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DelayedCalls)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DelayedCalls)
};
