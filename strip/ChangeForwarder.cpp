/*
 * Turns change messages into plain calls, dropping the sender.
 */
#include "strip/ChangeForwarder.h"

ChangeForwarder::ChangeForwarder(std::function<void()> callback) : onChange(std::move(callback)) {}

void ChangeForwarder::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Calling an empty std::function would throw.
    if (onChange)
        onChange();
}
