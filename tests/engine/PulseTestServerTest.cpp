// The tests' own sound servers.
#include <gtest/gtest.h>

#include "support/ChildProgram.h"
#include "support/AppStart.h"
#include "support/PulseTestServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <memory>

namespace
{
/** A session bus on a private socket, named by DBUS_SESSION_BUS_ADDRESS while it lives: the bus that
    libdbus starts for a whole display when the tests run on one. */
struct SharedSessionBus
{
    SharedSessionBus()
    {
        const auto address = "unix:path=" + temp.file("bus").getFullPathName();
        const auto printed = temp.file("address");
        // The daemon prints its address once it accepts connections.
        if (daemon.start({"dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address",
                          "--address=" + address},
                         printed))
            listening = waitUntil([&] { return printed.loadFileAsString().startsWith("unix:"); }, 20000);
        environment = std::make_unique<ScopedEnvironment>("DBUS_SESSION_BUS_ADDRESS", address.toRawUTF8());
    }

    TempFolder temp;
    ChildProgram daemon;
    bool listening = false;
    std::unique_ptr<ScopedEnvironment> environment;
};

bool answers(const PulseTestServer& server)
{
    ChildProgram info;
    return info.start({findProgram("pactl").getFullPathName(),
                       "--server=unix:" + server.socket().getFullPathName(), "info"}) &&
           info.waitForExit(10000) == 0;
}
} // namespace

// Guards against the servers of tests that run at once meeting on one session bus, where the second quits
// because the first holds the sound server's name on it.
TEST(PulseTestServer, TwoServersRunningAtOnceBesideOneSessionBusBothAnswer)
{
    ASSERT_TRUE(PulseTestServer::installed()) << "pulseaudio, paplay or pactl is not installed";
    SharedSessionBus bus;
    ASSERT_TRUE(bus.listening) << "dbus-daemon did not start";
    PulseTestServer first;
    ASSERT_TRUE(first.start()) << first.problem.toStdString();
    PulseTestServer second;
    ASSERT_TRUE(second.start()) << second.problem.toStdString();
    EXPECT_TRUE(answers(first));
    EXPECT_TRUE(answers(second));
}
