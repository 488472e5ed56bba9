#include "platform/ScreenReaderStatus.h"

#include <juce_core/juce_core.h>

#include <dbus/dbus.h>

#include <memory>

namespace
{
// Kept short: the question is asked on the message thread, and a hung bus must not freeze the mixer.
constexpr int replyTimeoutMs = 200;

constexpr const char* serviceName = "org.a11y.Bus";
constexpr const char* objectPath = "/org/a11y/bus";
constexpr const char* statusInterface = "org.a11y.Status";

struct ConnectionCloser
{
    void operator()(DBusConnection* connection) const
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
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

// The session bus of this login. libdbus's own lookup would fall back to "autolaunch:", which can
// start a bus daemon of its own from inside the mixer; a desktop without a bus has no screen reader.
juce::String sessionBusAddress()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS", {});
    if (fromEnvironment.isNotEmpty())
        return fromEnvironment.startsWith("autolaunch:") ? juce::String() : fromEnvironment;

    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    if (!juce::File::isAbsolutePath(runtime))
        return {};

    const auto socket = juce::File(runtime).getChildFile("bus");
    if (!socket.exists())
        return {};

    char* escaped = dbus_address_escape_value(socket.getFullPathName().toRawUTF8());
    if (escaped == nullptr)
        return {};
    const auto address = "unix:path=" + juce::String::fromUTF8(escaped);
    dbus_free(escaped);
    return address;
}

Message call(DBusConnection* connection, DBusMessage* request)
{
    ScopedError error;
    return Message(
        dbus_connection_send_with_reply_and_block(connection, request, replyTimeoutMs, &error.error));
}

// A private connection with our own short timeouts (dbus_bus_register would wait 25 seconds).
Connection openSessionBus()
{
    const auto address = sessionBusAddress();
    if (address.isEmpty())
        return {};

    ScopedError error;
    Connection connection(dbus_connection_open_private(address.toRawUTF8(), &error.error));
    if (connection == nullptr)
        return {};

    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);

    Message hello(
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    if (hello == nullptr || call(connection.get(), hello.get()) == nullptr)
        return {};

    return connection;
}

// Reads the booleans of an a{sv} property reply; anything of another shape reads as false.
bool anyFlagSet(DBusMessage* reply)
{
    if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN)
        return false;

    DBusMessageIter args;
    if (!dbus_message_iter_init(reply, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
        return false;

    DBusMessageIter entries;
    dbus_message_iter_recurse(&args, &entries);

    bool isEnabled = false;
    bool screenReaderEnabled = false;

    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries))
    {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;

        const char* name = nullptr;
        dbus_message_iter_get_basic(&entry, &name);
        if (!dbus_message_iter_next(&entry) || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;

        DBusMessageIter variant;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN)
            continue;

        dbus_bool_t value = FALSE;
        dbus_message_iter_get_basic(&variant, &value);

        const juce::String key(name);
        if (key == "ScreenReaderEnabled")
            screenReaderEnabled = value != FALSE;
        else if (key == "IsEnabled")
            isEnabled = value != FALSE;
    }

    // IsEnabled catches a screen reader started by hand, which switches the accessibility bus on without
    // always setting the desktop's screen-reader setting.
    return screenReaderEnabled || isEnabled;
}
} // namespace

bool ScreenReaderStatus::query()
{
    const auto connection = openSessionBus();
    if (connection == nullptr)
        return false;

    Message request(
        dbus_message_new_method_call(serviceName, objectPath, DBUS_INTERFACE_PROPERTIES, "GetAll"));
    if (request == nullptr)
        return false;

    const char* interface = statusInterface;
    if (!dbus_message_append_args(request.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID))
        return false;

    // Starting the accessibility service on demand could take seconds; when it does not run, no screen
    // reader does either.
    dbus_message_set_auto_start(request.get(), FALSE);

    const auto reply = call(connection.get(), request.get());
    return reply != nullptr && anyFlagSet(reply.get());
}
