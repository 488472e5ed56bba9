/*
 * Supplies a service socket with hooks that record its states, messages, log lines and unsent
 * texts, and with pauses short enough for tests. The hooks and the pause observer write into the
 * rig through a captured pointer, so the rig must stay in place and outlive the socket. Tests then
 * wait on the recorder or read a locked copy of the pauses.
 */
#pragma once

#include "FakeService.h"
#include "Recorder.h"

#include "jamroom/lib/service/ServiceSocket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace veyratest
{

using namespace std::chrono_literals;
using norvex::veyra::ServiceSocket;
using norvex::veyra::ServiceToken;

/** Hooks and short timings for a service socket under test, with everything it reports recorded. */
struct SocketRig
{
    Recorder record;
    std::vector<std::chrono::milliseconds> pauses;
    std::mutex pauseLock;
    ServiceToken token{0, "tok", ""};
    std::atomic<int> unsent{0};

    ServiceSocket::Hooks hooks(const std::string& deviceId = {})
    {
        ServiceSocket::Hooks h;
        // Hands out a copy of the current token at each call, so a test can change the field
        // between two requests.
        h.token = [this] { return token; };
        h.onState = [this](ServiceSocket::State s, const std::string& text)
        {
            EXPECT_TRUE(text.empty());
            record.state(static_cast<int>(s));
        };
        h.onMessage = [this](const std::string& text) { record.message(text); };
        h.log = [this](const std::string& line)
        {
            if (std::getenv("VEYRA_TEST_LOG"))
                std::fprintf(stderr, "%s\n", line.c_str());
            record.line(line);
        };
        h.onUnsent = [this](const std::string&) { ++unsent; };
        h.deviceId = deviceId;
        return h;
    }

    ServiceSocket::Timing timing()
    {
        ServiceSocket::Timing t;
        t.pauses = {20ms, 40ms, 60ms, 80ms};
        t.observePause = [this](std::chrono::milliseconds p)
        {
            std::lock_guard<std::mutex> guard(pauseLock);
            pauses.push_back(p);
        };
        return t;
    }

    std::vector<std::chrono::milliseconds> pausesSoFar()
    {
        std::lock_guard<std::mutex> guard(pauseLock);
        return pauses;
    }

    bool waitForState(ServiceSocket::State s, size_t count = 1)
    {
        return record.waitFor(
            [&] { return Recorder::countIn(record.states, std::to_string(static_cast<int>(s))) >= count; });
    }
};

/** A socket of the rig connected to a fake service of its own. */
struct LiveSocket
{
    FakeService service;
    SocketRig rig;
    // Built last, since it needs the service's address and the rig's hooks, and destroyed first,
    // before the things its hooks write to.
    ServiceSocket socket{service.url(), rig.hooks(), rig.timing()};

    LiveSocket()
    {
        // GoogleTest's fatal ASSERT macros can't be used in a constructor, so a failed start marks
        // the test as failed but the body of the test still runs.
        EXPECT_TRUE(socket.start());
        EXPECT_TRUE(rig.record.waitForLine("service socket connected"));
    }
};

} // namespace veyratest
