#include "app/DelayedCalls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace
{
/** Kept in a component's properties, so the calls go when the component's properties do. */
struct HeldCalls final : juce::ReferenceCountedObject
{
    DelayedCalls calls;
};

constexpr const char* heldCallsProperty = "tessaroDelayedCalls";
} // namespace

DelayedCalls::~DelayedCalls()
{
    stopTimer();
    // A function let go of here may own something whose destructor asks for a call: it is not taken.
    closing = true;
    auto dropped = std::move(calls);
    calls.clear();
}

void DelayedCalls::after(int delayMs, std::function<void()> function)
{
    if (closing || function == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    calls.emplace(Clock::now() + std::chrono::milliseconds(juce::jmax(1, delayMs)), std::move(function));
    arm();
}

DelayedCalls& DelayedCalls::heldBy(juce::Component& component)
{
    auto& properties = component.getProperties();
    if (auto* held = dynamic_cast<HeldCalls*>(properties[heldCallsProperty].getObject()))
        return held->calls;
    auto* held = new HeldCalls();
    properties.set(heldCallsProperty, juce::var(held));
    return held->calls;
}

void DelayedCalls::arm()
{
    if (calls.empty())
    {
        stopTimer();
        return;
    }
    // The steady clock's nanoseconds: the framework's millisecond counter is cut to whole milliseconds,
    // and its timer's first callback can come early.
    const double left =
        std::chrono::duration<double, std::milli>(calls.begin()->first - Clock::now()).count();
    startTimer(juce::jmax(1, (int) std::ceil(left)));
}

void DelayedCalls::timerCallback()
{
    // One at a time: a call may ask for another, end the program's message loop or delete the holder,
    // and with it this.
    const juce::WeakReference<DelayedCalls> self(this);
    while (!calls.empty() && calls.begin()->first <= Clock::now())
    {
        auto call = std::move(calls.begin()->second);
        calls.erase(calls.begin());
        call();
        if (self == nullptr)
            return;
    }
    arm();
}
