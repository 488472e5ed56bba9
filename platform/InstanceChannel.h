#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** One running copy per user and home folder, and the way a second start reaches it. The framework's
    own single-instance lock is machine-wide on this system (one user's copy would turn every other
    user's start away) and delivers nothing to the running copy; this channel holds a lock and a socket
    in the user's private folder and carries the second start's command line.

    Thread: any (the callback arrives on the message thread)
*/
namespace InstanceChannel
{
/** Claims the copy's place and listens while it exists; each message from a second start is handed to
    the callback. */
class Listener
{
public:
    Listener(const juce::String& applicationName, std::function<void(const juce::String&)> onMessage);
    ~Listener();

    /** False when the socket could not be made (another copy runs, or no private folder). */
    bool isListening() const noexcept;

    /** True when another copy of this user and home folder holds the place. */
    bool anotherCopyRuns() const noexcept;

    struct State;

private:
    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE(Listener)
};

/** Sends the command line to the running copy; false when no copy listens. */
bool sendToRunning(const juce::String& applicationName, const juce::String& commandLine);
} // namespace InstanceChannel
