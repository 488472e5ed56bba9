/*
 * Asks the accessibility bus service for its status properties in one D-Bus call and reduces the
 * reply to on, off or unanswered. query() connects, builds the request and sends it, and
 * anyFlagSet() walks the reply. Connecting and calling are each given timeoutMs, so the two waits
 * can add up.
 */
#include "platform/ScreenReaderStatus.h"

#include <juce_core/juce_core.h>

#include <dbus/dbus.h>

#include "platform/linux/DBusSession.h"

namespace
{
using DBusSession::Message;

constexpr const char* serviceName = "org.a11y.Bus";
constexpr const char* objectPath = "/org/a11y/bus";
constexpr const char* statusInterface = "org.a11y.Status";

// Reads the booleans of an a{sv} property reply; anything of another shape reads as false.
bool anyFlagSet(DBusMessage* reply)
{
    // An error reply carries no flags and so ends as off, not as unanswered.
    if (dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN)
        return false;

    DBusMessageIter args;
    if (!dbus_message_iter_init(reply, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
        return false;

    DBusMessageIter entries;
    dbus_message_iter_recurse(&args, &entries);

    bool isEnabled = false;
    bool screenReaderEnabled = false;

    // The iterator reports an invalid type past the last entry, which ends the loop; a malformed
    // entry is skipped and the rest are still read.
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries))
    {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;

        // Points into the reply and is not freed here; it is valid only as long as the message.
        const char* name = nullptr;
        dbus_message_iter_get_basic(&entry, &name);
        if (!dbus_message_iter_next(&entry) || dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;

        DBusMessageIter variant;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN)
            continue;

        // libdbus writes a dbus_bool_t, which is four bytes wide, so a C++ bool would be too small
        // to receive it.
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

ScreenReaderStatus::Answer ScreenReaderStatus::query() const
{
    bool unanswered = false;
    const auto connection = DBusSession::open(DBusSession::sessionBusAddress(), timeoutMs, &unanswered);
    // No connection reads as off unless the flag was raised, which keeps a missing answer apart
    // from a plain no.
    if (connection == nullptr)
        return unanswered ? Answer::unanswered : Answer::off;

    Message request(
        dbus_message_new_method_call(serviceName, objectPath, DBUS_INTERFACE_PROPERTIES, "GetAll"));
    if (request == nullptr)
        return Answer::unanswered;

    // libdbus takes a string argument as the address of a pointer to it, hence the local variable.
    const char* interface = statusInterface;
    if (!dbus_message_append_args(request.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID))
        return Answer::unanswered;

    // Starting the accessibility service on demand could take seconds; when it does not run, no screen
    // reader does either.
    dbus_message_set_auto_start(request.get(), FALSE);

    const auto reply = DBusSession::call(connection.get(), request.get(), timeoutMs, &unanswered);
    if (reply == nullptr)
        return unanswered ? Answer::unanswered : Answer::off;
    return anyFlagSet(reply.get()) ? Answer::on : Answer::off;
}
