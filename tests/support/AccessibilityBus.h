#pragma once

#include "support/ChildProgram.h"
#include "support/FakeSessionBus.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <dbus/dbus.h>

#include <csignal>
#include <filesystem>
#include <optional>

/** The desktop's accessibility service on a session bus of the test's own, as a desktop with a screen
    reader has it: at-spi2-core's bus launcher, switched on, with its accessibility bus and the registry
    that bus starts on demand. Everything the launcher starts ends with it and the session bus. */
class AccessibilityBus
{
public:
    AccessibilityBus()
    {
        runtime.emplace("XDG_RUNTIME_DIR", folder.folder.getFullPathName().toRawUTF8());
        launcher.start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"});
    }

    ~AccessibilityBus()
    {
        answerAgain(); // a held launcher could not end
        launcher.stop();
        forgetAddressOnDisplay();
        // The launcher's socket is left behind, and the framework's file calls do not see it.
        std::error_code ignored;
        std::filesystem::remove_all(folder.folder.getFullPathName().toStdString(), ignored);
    }

    /** Waits (up to the limit) until the launcher hands out the accessibility bus's address. */
    bool waitUntilReady(int timeoutMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (address().isNotEmpty())
                return true;
            if (launcher.hasEnded() || !session.isRunning())
                return false;
            juce::Thread::sleep(10);
        }
        return false;
    }

    /** Starts a screen reader's first look: a client that walks every accessible object of every
        program on the bus once, as Orca does when it starts. */
    static void startWalk(juce::ChildProcess& walker)
    {
        walker.start(juce::StringArray{"/usr/bin/python3", "-c",
                                       "import pyatspi\n"
                                       "def walk(n):\n"
                                       "    for c in n: walk(c)\n"
                                       "for a in pyatspi.Registry.getDesktop(0): walk(a)\n"});
    }

    /** Switches the accessibility service on or off, as a screen reader's start or end does. */
    bool setEnabled(bool on)
    {
        auto* connection = connect();
        if (connection == nullptr)
            return false;
        DBusMessage* call =
            dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", DBUS_INTERFACE_PROPERTIES, "Set");
        DBusMessageIter args, variant;
        dbus_message_iter_init_append(call, &args);
        const char* interface = "org.a11y.Status";
        const char* property = "IsEnabled";
        dbus_bool_t value = on ? TRUE : FALSE;
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &interface);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &property);
        dbus_message_iter_open_container(&args, DBUS_TYPE_VARIANT, "b", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &value);
        dbus_message_iter_close_container(&args, &variant);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, call, 5000, nullptr);
        dbus_message_unref(call);
        const bool done = reply != nullptr && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
        if (reply != nullptr)
            dbus_message_unref(reply);
        close(connection);
        return done;
    }

    /** Holds the launcher, as a loaded desktop does now and then: questions about the service's state go
        unanswered, while the accessibility bus it started carries on. */
    bool stopAnswering() { return launcher.processId() > 0 && ::kill(launcher.processId(), SIGSTOP) == 0; }

    /** Lets a held launcher go on; it then answers what it was asked meanwhile. */
    void answerAgain()
    {
        if (launcher.processId() > 0)
            ::kill(launcher.processId(), SIGCONT);
    }

    /** The accessibility bus's address, or empty while the launcher does not answer. */
    juce::String address()
    {
        auto* connection = connect();
        if (connection == nullptr)
            return {};
        DBusMessage* call =
            dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
        dbus_message_set_auto_start(call, FALSE);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection, call, 1000, nullptr);
        dbus_message_unref(call);
        juce::String result;
        const char* text = nullptr;
        if (reply != nullptr &&
            dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
            result = juce::String::fromUTF8(text);
        if (reply != nullptr)
            dbus_message_unref(reply);
        close(connection);
        return result;
    }

private:
    // The launcher also leaves its bus's address on the display's root window, where the next client
    // would find a bus that is gone and wait for it.
    static void forgetAddressOnDisplay()
    {
        juce::ChildProcess xprop;
        if (xprop.start(juce::StringArray{"xprop", "-root", "-remove", "AT_SPI_BUS"}, 0))
            xprop.waitForProcessToFinish(10000);
    }

    DBusConnection* connect()
    {
        DBusConnection* connection = dbus_connection_open_private(session.getAddress().c_str(), nullptr);
        if (connection == nullptr)
            return nullptr;
        dbus_connection_set_exit_on_disconnect(connection, FALSE);
        if (!dbus_bus_register(connection, nullptr))
        {
            close(connection);
            return nullptr;
        }
        return connection;
    }

    static void close(DBusConnection* connection)
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }

    FakeSessionBus session;
    TempFolder folder;
    std::optional<ScopedEnvironment> runtime;
    ChildProgram launcher;
};
