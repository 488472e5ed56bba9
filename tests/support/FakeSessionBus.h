#pragma once

#include <juce_core/juce_core.h>

#include <dbus/dbus.h>

#include "support/ScopedEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

/** A D-Bus session bus of the test's own (a dbus-daemon on a private socket), pointed at by
    DBUS_SESSION_BUS_ADDRESS while it lives. */
class FakeSessionBus
{
public:
    FakeSessionBus()
    {
        folder.getFile().createDirectory();
        address = "unix:path=" + folder.getFile().getChildFile("bus").getFullPathName().toStdString();
        // The daemon prints its address once it listens: its socket file appears a moment earlier, when a
        // client that connects is still refused.
        started =
            daemon.start(juce::StringArray{"dbus-daemon", "--session", "--nofork", "--nosyslog",
                                           "--print-address", juce::String("--address=") + address.c_str()},
                         juce::ChildProcess::wantStdOut) &&
            readsAddressLine();
        environment = std::make_unique<ScopedEnvironment>("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    }

    ~FakeSessionBus()
    {
        environment.reset();
        daemon.kill();
        daemon.waitForProcessToFinish(2000);
        // The daemon leaves its socket behind, which the framework's file calls do not see as a file,
        // so the folder would stay.
        ::unlink(folder.getFile().getChildFile("bus").getFullPathName().toRawUTF8());
    }

    bool isRunning() const { return started && folder.getFile().getChildFile("bus").exists(); }
    const std::string& getAddress() const { return address; }

private:
    // Blocks until the daemon's first line, or its end when it fails to start.
    bool readsAddressLine()
    {
        std::string line;
        char c = 0;
        while (daemon.readProcessOutput(&c, 1) == 1)
        {
            if (c == '\n')
                return line.rfind("unix:", 0) == 0;
            line += c;
        }
        return false;
    }

    juce::TemporaryFile folder;
    std::string address;
    juce::ChildProcess daemon;
    bool started = false;
    std::unique_ptr<ScopedEnvironment> environment;
};

/** The desktop's accessibility status service (org.a11y.Bus with its org.a11y.Status properties) on a
    bus, answering from its own thread, each answer `replyDelayMs` after the question came. With answering
    off it owns the name and never replies. */
class FakeA11yStatusService
{
public:
    /** How long a test's asker waits for each answer of a service that answers: as long as a loaded
        machine needs. A hung service is asked with the mixer's own short limit, which is what its tests
        measure. */
    static constexpr int answerTimeoutMs = 10000;

    FakeA11yStatusService(const std::string& busAddress, bool isEnabled, bool screenReaderEnabled,
                          bool answering = true, int replyDelayMs = 0)
        : isEnabled(isEnabled), screenReaderEnabled(screenReaderEnabled), answering(answering),
          replyDelayMs(replyDelayMs)
    {
        DBusError error;
        dbus_error_init(&error);
        connection = dbus_connection_open_private(busAddress.c_str(), &error);
        if (connection != nullptr && dbus_bus_register(connection, &error))
            owned = dbus_bus_request_name(connection, "org.a11y.Bus", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
                    DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
        dbus_error_free(&error);

        if (owned)
            worker = std::thread([this] { serve(); });
    }

    ~FakeA11yStatusService()
    {
        stopping = true;
        if (worker.joinable())
            worker.join();
        if (connection != nullptr)
        {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        }
    }

    bool ownsName() const { return owned; }

    std::atomic<bool> isEnabled, screenReaderEnabled;

private:
    void serve()
    {
        while (!stopping)
        {
            if (!answering)
            {
                juce::Thread::sleep(10);
                continue;
            }
            dbus_connection_read_write(connection, 10);
            while (auto* message = dbus_connection_pop_message(connection))
            {
                answer(message);
                dbus_message_unref(message);
            }
        }
    }

    static void appendProperty(DBusMessageIter& dict, const char* name, bool value)
    {
        DBusMessageIter entry, variant;
        dbus_bool_t flag = value ? TRUE : FALSE;
        dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &flag);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&dict, &entry);
    }

    void answer(DBusMessage* message)
    {
        if (!dbus_message_is_method_call(message, DBUS_INTERFACE_PROPERTIES, "GetAll") ||
            !dbus_message_has_path(message, "/org/a11y/bus"))
            return;
        if (replyDelayMs > 0)
            juce::Thread::sleep(replyDelayMs);

        DBusMessage* reply = dbus_message_new_method_return(message);
        DBusMessageIter args, dict;
        dbus_message_iter_init_append(reply, &args);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
        appendProperty(dict, "IsEnabled", isEnabled);
        appendProperty(dict, "ScreenReaderEnabled", screenReaderEnabled);
        dbus_message_iter_close_container(&args, &dict);
        dbus_connection_send(connection, reply, nullptr);
        dbus_connection_flush(connection);
        dbus_message_unref(reply);
    }

    DBusConnection* connection = nullptr;
    bool owned = false;
    const bool answering;
    const int replyDelayMs;
    std::atomic<bool> stopping{false};
    std::thread worker;
};
