#pragma once

#include <juce_core/juce_core.h>

#include <dbus/dbus.h>

#include <memory>

/** The small pieces of libdbus that the desktop services share: owning handles, the session bus address
    without autolaunch, and private connections that never wait longer than the caller allows.

    Thread: any (each connection is used by one thread at a time)
*/
namespace DBusSession
{
struct ConnectionCloser
{
    void operator()(DBusConnection* connection) const;
};

struct MessageUnref
{
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};

using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

/** Frees a DBusError however the call that filled it ended. */
struct ScopedError
{
    ScopedError() { dbus_error_init(&error); }
    ~ScopedError() { dbus_error_free(&error); }
    DBusError error;
};

/** The session bus of this login, or empty. Never "autolaunch:", which could start a bus daemon of its
    own from inside the mixer. */
juce::String sessionBusAddress();

/** Opens a private connection to the bus at that address and registers on it, waiting at most
    timeoutMs for the bus's answer. Null on any failure; `unanswered`, when given, tells whether the
    failure was the bus's silence (see call). */
Connection open(const juce::String& address, int timeoutMs, bool* unanswered = nullptr);

/** Sends the request and waits at most timeoutMs for its reply; null on error or time-out.
    `unanswered`, when given, is set true when no answer came: none in time, or the recipient left the
    bus without one. Any other failure (an error reply, a bus that is gone) is an answer and sets it
    false. */
Message call(DBusConnection* connection, DBusMessage* request, int timeoutMs, bool* unanswered = nullptr);
} // namespace DBusSession
