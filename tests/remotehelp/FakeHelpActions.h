#pragma once

#include "remotehelp/HelpActions.h"

#include <juce_core/juce_core.h>

/** The customer-side actions of a client, answering with the status the test sets and recording calls. */
struct FakeHelpActions : VeyraHelp::Actions
{
    VeyraHelp::Status helpStatus() override { return status; }
    void requestHelp() override { calls.add("request"); }
    void acceptHelper() override { calls.add("accept"); }
    void declineHelper() override { calls.add("decline"); }
    void pauseHelp(bool paused) override { calls.add(paused ? "pause" : "resume"); }
    void endHelp() override { calls.add("end"); }
    void closeHelp() override { calls.add("close"); }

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
    s.requestSecondsLeft = 12;
    s.connectedSeconds = 754;
    s.reconnectSecondsLeft = 25;
    return s;
}
