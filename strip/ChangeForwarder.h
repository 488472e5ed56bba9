#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** A change listener that runs one function on every change message of the broadcaster it is registered
    with; nothing when the function is empty. The broadcaster must lose it before it goes (a broadcaster
    sends pending messages synchronously when it is destroyed). Thread: message */
class ChangeForwarder : public juce::ChangeListener
{
public:
    explicit ChangeForwarder(std::function<void()> callback);

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    std::function<void()> onChange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChangeForwarder)
};
