#pragma once

#include "remotehelp/HelpActions.h"

#include <juce_core/juce_core.h>

/** The customer-side actions of a client, answering with the status the test sets and recording calls. */
struct FakeHelpActions : VeyraHelp::Actions
{
    VeyraHelp::Status helpStatus() override { return status; }
    int requestHelp() override
    {
        calls.add("request");
        return 1;
    }
    int acceptHelper() override
    {
        calls.add("accept");
        return 1;
    }
    int declineHelper() override
    {
        calls.add("decline");
        return 1;
    }
    int pauseHelp(bool paused) override
    {
        calls.add(paused ? "pause" : "resume");
        return 1;
    }
    int endHelp() override
    {
        calls.add("end");
        return 1;
    }
    int closeHelp() override
    {
        calls.add("close");
        return 1;
    }

    VeyraHelp::Status status;
    juce::StringArray calls;
};

inline VeyraHelp::Status helpStatus(int phase, juce::String peer = {}, bool mirror = false)
{
    VeyraHelp::Status s;
    s.phase = phase;
    s.peerName = peer;
    s.mirror = mirror;
    s.code = "482913";
    s.codeSecondsLeft = 421;
    s.answerSecondsLeft = 12;
    s.elapsedSeconds = 754;
    s.reconnectSecondsLeft = 25;
    return s;
}
