/*
 * Finds the session bus and opens private, registered connections to it, with the handles closing
 * and freeing what libdbus hands out. An address from sessionBusAddress() goes to open(), which
 * sends its greeting through call(), the same path later requests can take, so the time limit and
 * the meaning of `unanswered` are the same for both.
 */
#include "platform/linux/DBusSession.h"

void DBusSession::ConnectionCloser::operator()(DBusConnection* connection) const
{
    // A private connection has to be closed before its last reference goes; libdbus does not close
    // it on unref.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

juce::String DBusSession::sessionBusAddress()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS", {});
    // An address in the environment settles the matter: an autolaunch one gives empty and does not
    // fall through to the socket below.
    if (fromEnvironment.isNotEmpty())
        return fromEnvironment.startsWith("autolaunch:") ? juce::String() : fromEnvironment;

    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    if (!juce::File::isAbsolutePath(runtime))
        return {};

    // With a runtime folder of /run/user/1000 this ends as "unix:path=/run/user/1000/bus".
    const auto socket = juce::File(runtime).getChildFile("bus");
    if (!socket.exists())
        return {};

    // Bus addresses reserve some characters, so the path is escaped. The result belongs to libdbus
    // and goes back through dbus_free once copied.
    char* escaped = dbus_address_escape_value(socket.getFullPathName().toRawUTF8());
    if (escaped == nullptr)
        return {};
    const auto address = "unix:path=" + juce::String::fromUTF8(escaped);
    dbus_free(escaped);
    return address;
}

// Blocks the calling thread. An error reply also comes back as null, since the library turns it
// into the DBusError.
DBusSession::Message DBusSession::call(DBusConnection* connection, DBusMessage* request, int timeoutMs,
                                       bool* unanswered)
{
    ScopedError error;
    Message reply(dbus_connection_send_with_reply_and_block(connection, request, timeoutMs, &error.error));
    if (unanswered != nullptr)
        // The library reports its own time-out as NoReply, which is also what the bus sends for a
        // recipient that went without answering.
        *unanswered = reply == nullptr && (dbus_error_has_name(&error.error, DBUS_ERROR_NO_REPLY) ||
                                           dbus_error_has_name(&error.error, DBUS_ERROR_TIMEOUT) ||
                                           dbus_error_has_name(&error.error, DBUS_ERROR_TIMED_OUT));
    return reply;
}

// Registers by hand: dbus_bus_register would wait 25 seconds for a bus that does not answer.
DBusSession::Connection DBusSession::open(const juce::String& address, int timeoutMs, bool* unanswered)
{
    // Cleared first, so that the exits before call() do not report a silent bus.
    if (unanswered != nullptr)
        *unanswered = false;
    if (address.isEmpty())
        return {};

    ScopedError error;
    Connection connection(dbus_connection_open_private(address.toRawUTF8(), &error.error));
    if (connection == nullptr)
        return {};

    // Losing the bus must not make the library end the whole process.
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);

    Message hello(
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    if (hello == nullptr)
        return {};

    const auto reply = call(connection.get(), hello.get(), timeoutMs, unanswered);
    // Points into the reply, which therefore has to live until the name has been set on the
    // connection.
    const char* uniqueName = nullptr;
    if (reply == nullptr ||
        !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_STRING, &uniqueName, DBUS_TYPE_INVALID) ||
        !dbus_bus_set_unique_name(connection.get(), uniqueName))
        return {};

    return connection;
}
